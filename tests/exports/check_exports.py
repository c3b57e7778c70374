#!/usr/bin/env python3
"""Checks that a shared library exports exactly the functions its public headers declare.

usage: check_exports.py <library.so> <export macro> <header>...
Every function declared with the macro must be defined and exported (by name; overloads count
once), and the library must export no other function.
"""
import re
import subprocess
import sys


def declared(headers, macro):
    names = set()
    pattern = re.compile(macro + r"\b[^;{]*?\b([A-Za-z_][A-Za-z0-9_]*)\s*\(", re.S)
    for h in headers:
        text = open(h, encoding="utf-8").read()
        text = re.sub(r"//[^\n]*", "", text)
        text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
        text = re.sub(r"#define[^\n]*", "", text)
        for m in pattern.finditer(text):
            names.add(m.group(1))
    return names


def exported(library):
    out = subprocess.run(["nm", "-DC", "--defined-only", library], check=True, capture_output=True,
                         text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) < 3 or parts[1] not in ("T", "W", "i"):
            continue
        sym = parts[2]
        base = re.sub(r"\[abi:[^\]]*\]", "", sym.split("(", 1)[0]).strip()
        names.add(base.split("::")[-1] if "::" in base else base)
    return names


def main():
    library, macro, headers = sys.argv[1], sys.argv[2], sys.argv[3:]
    want = declared(headers, macro)
    have = exported(library)
    missing = sorted(want - have)
    extra = sorted(n for n in have - want if not n.startswith("_"))
    for n in missing:
        print("declared but not exported:", n)
    for n in extra:
        print("exported but not declared:", n)
    print(f"{len(want)} declared, {len(have)} exported")
    return 1 if missing or extra or not want else 0


if __name__ == "__main__":
    sys.exit(main())
