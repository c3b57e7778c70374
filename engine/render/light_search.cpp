// The closest point-light search, run by the host's worker thread between the gate's holds.
//
// The nearest lights are found through a grid of the lights built once a pass, keeping the best N
// by distance (ties to the lower index), so no light can be chosen twice however far it is.
#include "render/light_search.h"

#include "core/globals.h"
#include "core/light_search_gate.h"
#include "ke2_lights.h"
#include "mesh/mesh_record.h"
#include "render/lights.h"

#include <algorithm>
#include <bit>
#include <cmath>

std::mutex gLightSlotsMutex;

namespace {
constexpr float kLightsPerCellInverse = 1.0f; // about one light a cell

bool Searched(const MeshRecord& m) {
    return !m.isSprite && !m.isBoundingBoxMesh && !m.isSkyBoxMesh && !m.isSkyDomeMesh &&
           !m.isPointLightVisual && !m.subSurfaceObject;
}

void SlotFill(MeshInstanceState& inst, int slot, int light) {
    const PointLightRecord& l = gPointLightTable[light];
    inst.closestPointLights[slot] = light;
    inst.lightLocations[slot] = l.location;
    inst.lightColors[slot] = l.color;
    (&inst.lightThirdValues[0].x)[slot] = l.colorAlpha.x;
    inst.lightRanges[slot] = l.range;
    inst.lightFallOffs[slot] = l.fallOff;
    inst.spotDirections[slot] = {l.spotDirection.x, l.spotDirection.y, l.spotDirection.z, l.spotConeAngle};
    inst.spotFlags[slot] = l.isSpotLight ? 1 : 0;
}
} // namespace

LightGrid::LightGrid() = default;

void LightGrid::Build() {
    const int count = static_cast<int>(gPointLightTable.size());
    positions.resize(static_cast<size_t>(count));
    D3DXVECTOR3 lo{0, 0, 0}, hi{0, 0, 0};
    for (int k = 0; k < count; ++k) {
        const D3DXVECTOR4& at = gPointLightTable[k].location;
        positions[k] = {at.x, at.y, at.z};
        if (k == 0) lo = hi = positions[k];
        lo = {std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z)};
        hi = {std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z)};
    }
    origin = lo;
    // About one light a cell of the volume the lights span (thin axes count at a 64th of the
    // longest), at most 64 cells an axis.
    const float size[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    const float extent = std::max({size[0], size[1], size[2]});
    if (extent > 0 && std::isfinite(extent)) {
        float volume = 1;
        for (float e : size)
            volume *= std::max(e, extent / 64);
        cell = std::max(std::cbrt(volume / std::max(1.0f, count * kLightsPerCellInverse)), extent / 63);
    } else {
        cell = 1.0f;
    }
    for (int a = 0; a < 3; ++a)
        dims[a] = std::clamp(static_cast<int>(size[a] / cell) + 1, 1, 64);
    cellStart.assign(static_cast<size_t>(dims[0]) * dims[1] * dims[2] + 1, 0);
    lights.resize(static_cast<size_t>(count));
    std::vector<int> cellOf(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        cellOf[k] = CellIndex(positions[k]);
        ++cellStart[cellOf[k] + 1];
    }
    for (size_t c = 1; c < cellStart.size(); ++c)
        cellStart[c] += cellStart[c - 1];
    std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
    for (int k = 0; k < count; ++k)
        lights[fill[cellOf[k]]++] = k; // table order inside a cell
}

int LightGrid::Axis(float v, int a) const {
    const float o = a == 0 ? origin.x : a == 1 ? origin.y : origin.z;
    const float f = (v - o) / cell;
    if (!(f > 0)) return 0; // NaN and below the grid
    return std::min(static_cast<int>(f), dims[a] - 1);
}

int LightGrid::CellIndex(const D3DXVECTOR3& p) const {
    return (Axis(p.z, 2) * dims[1] + Axis(p.y, 1)) * dims[0] + Axis(p.x, 0);
}

namespace {
// The best n so far, ordered by distance and then by index.
struct Nearest {
    int n, found = 0;
    float best[4];
    int* chosen;
    void Offer(float d, int light) {
        int j = found < n ? found++ : n;
        while (j > 0 && (d < best[j - 1] || (d == best[j - 1] && light < chosen[j - 1]))) {
            if (j < n) {
                best[j] = best[j - 1];
                chosen[j] = chosen[j - 1];
            }
            --j;
        }
        if (j < n) {
            best[j] = d;
            chosen[j] = light;
        }
    }
};
} // namespace

int InstanceLightsChoose(const MeshInstanceState& inst, const LightGrid& grid, int chosen[4]) {
    if (!inst.pointLightAuto) return FixedLightsChoose(inst, chosen);
    int n = 0;
    for (int k = 0; k < 4; ++k)
        n += inst.pointLightSlotEnabled[k] ? 1 : 0;
    if (n == 0) return -1;
    return NearestLightsChoose(inst.location, n, grid, chosen);
}

int FixedLightsChoose(const MeshInstanceState& inst, int chosen[4]) {
    int m = 0;
    for (int k = 0; k < 4; ++k)
        if (inst.pointLightSlotEnabled[k]) chosen[m++] = PointLightIndexClamp(inst.pointLightFixedIndex[k]);
    return m;
}

int NearestLightsChoose(const D3DXVECTOR3& p, int n, const LightGrid& grid, int chosen[4]) {
    n = std::min(n, static_cast<int>(grid.positions.size()));
    Nearest best{n, 0, {}, chosen};
    const int c[3] = {grid.Axis(p.x, 0), grid.Axis(p.y, 1), grid.Axis(p.z, 2)};
    const int reach = std::max({grid.dims[0], grid.dims[1], grid.dims[2]});
    for (int r = 0; r <= reach; ++r) {
        // Every light of shell r lies outside the block of shells below it, so no closer than
        // the nearest face of that block (the position clamped into the grid is never farther
        // from a cell inside it).
        if (best.found == n && r >= 1) {
            float bound = INFINITY;
            const float q[3] = {std::clamp(p.x, grid.origin.x, grid.origin.x + grid.dims[0] * grid.cell),
                                std::clamp(p.y, grid.origin.y, grid.origin.y + grid.dims[1] * grid.cell),
                                std::clamp(p.z, grid.origin.z, grid.origin.z + grid.dims[2] * grid.cell)};
            const float o[3] = {grid.origin.x, grid.origin.y, grid.origin.z};
            for (int a = 0; a < 3; ++a) {
                const float low = o[a] + static_cast<float>(c[a] - r + 1) * grid.cell;
                const float high = o[a] + static_cast<float>(c[a] + r) * grid.cell;
                // A side of the block at the grid's edge has no cells beyond it.
                if (c[a] - r + 1 > 0) bound = std::min(bound, q[a] - low);
                if (c[a] + r < grid.dims[a]) bound = std::min(bound, high - q[a]);
            }
            if (bound == INFINITY || (bound > 0 && best.best[n - 1] < bound * bound)) break;
        }
        for (int z = c[2] - r; z <= c[2] + r; ++z) {
            if (z < 0 || z >= grid.dims[2]) continue;
            for (int y = c[1] - r; y <= c[1] + r; ++y) {
                if (y < 0 || y >= grid.dims[1]) continue;
                const bool faceZY = std::abs(z - c[2]) == r || std::abs(y - c[1]) == r;
                for (int x = c[0] - r; x <= c[0] + r; x += (faceZY || r == 0) ? 1 : 2 * r) {
                    if (x < 0 || x >= grid.dims[0]) continue;
                    const int cellIndex = (z * grid.dims[1] + y) * grid.dims[0] + x;
                    for (int i = grid.cellStart[cellIndex]; i < grid.cellStart[cellIndex + 1]; ++i) {
                        const int light = grid.lights[i];
                        const D3DXVECTOR3 d = grid.positions[light] - p;
                        best.Offer(d.x * d.x + d.y * d.y + d.z * d.z, light);
                    }
                }
            }
        }
    }
    std::sort(chosen, chosen + best.found);
    return best.found;
}

void iKestraneEngine_LightPointSearch() {
    ke2::LightSearchPass pass;
    if (!pass || gMeshListChanged) return;
    // Slots already holding the chosen lights, unchanged since the last pass, are left alone.
    static uint32_t lastGeneration = ~0u;
    const uint32_t generation = gPointLightGeneration;
    const bool lightsSame = generation == lastGeneration;
    lastGeneration = generation;
    LightGrid grid;
    grid.Build();
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !Searched(*m)) continue;
        const size_t count = m->instances.size();
        // The entries are rebuilt with the instances; should they ever differ, the records decide.
        LightSearchEntry* entries =
            m->lightSearchEntries.size() == count ? m->lightSearchEntries.data() : nullptr;
        for (size_t i = 0; i < count; ++i) {
            int chosen[4];
            int n;
            if (!entries) {
                n = InstanceLightsChoose(m->instances[i], grid, chosen);
            } else if (entries[i].automatic) {
                n = std::popcount(static_cast<unsigned>(entries[i].slotsEnabled));
                if (n)
                    n = NearestLightsChoose(entries[i].location, n, grid, chosen);
                else
                    n = -1;
            } else {
                n = FixedLightsChoose(m->instances[i], chosen);
            }
            if (n < 0) continue;
            if (entries && lightsSame && entries[i].chosenCount == n &&
                std::equal(chosen, chosen + n, entries[i].chosen))
                continue;
            MeshInstanceState& inst = m->instances[i];
            if (!entries && lightsSame && inst.lightSlotCount == n &&
                std::equal(chosen, chosen + n, inst.closestPointLights))
                continue;
            {
                std::lock_guard<std::mutex> lock(gLightSlotsMutex);
                for (int j = 0; j < n; ++j)
                    SlotFill(inst, j, chosen[j]);
                inst.lightSlotCount = n;
            }
            if (entries) {
                entries[i].chosenCount = static_cast<int16_t>(n);
                std::copy(chosen, chosen + n, entries[i].chosen);
            }
        }
    }
}

void iKestraneEngine_LightPointSearch_ThreadHandleSet(void*) {
    // The first registration counts; shut-down and iExit forget it.
    gLightSearchThreadKnown = true;
}
