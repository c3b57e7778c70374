#!/usr/bin/env python3
"""Counts the engine's upward include edges: a file in one module including a header of a module
above it in the floor order below. Lists them, one include line each.

  layer_check.py [--source DIR] [--max N]

With --max it fails (exit 1) when there are more than N, so that the layering stays.

The two that stay:
- render/camera_pass.cpp -> input/oculus_rift.h: an eye camera's view and projection are the
  headset's, and its target rule follows the headset's state, on every pass.
- effects/fluid_seed_maps.cpp -> materials/services.h: a seed map draws its casters with the
  emissive material's pipeline, read from the material pipeline table.
"""
import argparse
import os
import re
import sys

# Floors from the ground up; modules on one floor may include each other.
FLOORS = [["core"], ["mesh"], ["render"], ["physics", "audio", "input"], ["postprocess"], ["effects"],
          ["materials"], ["particles"], ["frame"]]
FLOOR = {m: i for i, mods in enumerate(FLOORS) for m in mods}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def upward_edges(engine_dir):
    edges = []
    for module in sorted(FLOOR):
        top = os.path.join(engine_dir, module)
        for root, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h", ".hpp", ".inl")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1).split("/")[0]
                        if target in FLOOR and FLOOR[target] > FLOOR[module]:
                            edges.append((os.path.relpath(path, engine_dir), number, m.group(1), module, target))
    return edges


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", default=os.path.dirname(here))
    parser.add_argument("--max", type=int)
    args = parser.parse_args()
    edges = upward_edges(os.path.join(args.source, "engine"))
    counts = {}
    for path, number, header, module, target in edges:
        print(f"engine/{path}:{number}: {module} -> {header}")
        counts[module] = counts.get(module, 0) + 1
    by_module = ", ".join(f"{m} {n}" for m, n in sorted(counts.items(), key=lambda kv: FLOOR[kv[0]]))
    print(f"upward include edges: {len(edges)}" + (f" ({by_module})" if by_module else ""))
    if args.max is not None and len(edges) > args.max:
        print(f"more than {args.max}: a lower module includes a higher one's header; "
              "tell the higher module through a notice function instead", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
