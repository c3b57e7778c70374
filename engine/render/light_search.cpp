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
#include <atomic>
#include <climits>
#include <bit>
#include <cmath>

std::mutex gLightSlotsMutex;

namespace {
constexpr float kLightsPerCellInverse = 1.0f; // about one light a cell
constexpr double kMaxCells = 1 << 18;

bool Searched(const MeshRecord& m) {
    return !m.isSprite && !m.isBoundingBoxMesh && !m.isSkyBoxMesh && !m.isSkyDomeMesh &&
           !m.isPointLightVisual && !m.subSurfaceObject;
}

// The instance's slots already hold the chosen lights, unchanged since they were written.
bool SlotsHold(const LightSearchEntry* entry, const MeshInstanceState& inst, bool lightsSame,
               const int* chosen, int n) {
    if (!lightsSame) return false;
    const int* held = entry ? entry->chosen : inst.closestPointLights;
    if ((entry ? entry->chosenCount : inst.lightSlotCount) != n) return false;
    bool same = true;
    for (int j = 0; j < n; ++j)
        same &= held[j] == chosen[j];
    return same;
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
    // About one light a cell of the volume the lights span (thin axes count at a 64th of the
    // longest), at most 64 cells an axis inside the span to begin with.
    const float size[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    const float extent = std::max({size[0], size[1], size[2]});
    if (extent > 0 && std::isfinite(extent)) {
        float volume = 1;
        for (float e : size)
            volume *= std::max(e, extent / 64);
        cell = std::max(std::cbrt(volume / std::max(1.0f, count * kLightsPerCellInverse)), extent / 63);
        // Lights along a line or a loop crowd the few cells they pass through: halve the cells
        // while those hold more than about one light and a pass's grid stays small.
        for (int round = 0; round < 4; ++round) {
            const float finer = cell / 2;
            double cells = 1;
            for (float e : size)
                cells *= std::floor(e / finer) + 3;
            if (cells > kMaxCells || extent / finer > 250) break;
            std::vector<uint64_t> keys(static_cast<size_t>(count));
            for (int k = 0; k < count; ++k) {
                const D3DXVECTOR3 d = positions[k] - lo;
                keys[k] = (static_cast<uint64_t>(d.x / cell) << 40) |
                          (static_cast<uint64_t>(d.y / cell) << 20) | static_cast<uint64_t>(d.z / cell);
            }
            std::sort(keys.begin(), keys.end());
            const auto occupied = std::unique(keys.begin(), keys.end()) - keys.begin();
            if (static_cast<float>(count) < 1.2f * static_cast<float>(occupied)) break;
            cell = finer;
        }
    } else {
        cell = 1.0f;
    }
    // One cell more on every side, so that instances just off the lights' span (below the lowest
    // light, say) still lie inside a cell.
    origin = {lo.x - cell, lo.y - cell, lo.z - cell};
    for (int a = 0; a < 3; ++a)
        dims[a] = std::clamp(static_cast<int>(size[a] / cell) + 3, 1, 256);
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
    candidateBegin.assign(cellStart.size() - 1, -1);
    candidateCount.assign(cellStart.size() - 1, 0);
    candidatePool.clear();
}

int LightGrid::CellContaining(const D3DXVECTOR3& p) const {
    const float at[3] = {p.x, p.y, p.z}, o[3] = {origin.x, origin.y, origin.z};
    int i[3];
    for (int a = 0; a < 3; ++a) {
        const float f = (at[a] - o[a]) / cell;
        if (!(f >= 0 && f < static_cast<float>(dims[a]))) return -1; // also NaN
        i[a] = std::min(static_cast<int>(f), dims[a] - 1);
        // The box the candidates are made for, as they compute it.
        const float lo = o[a] + static_cast<float>(i[a]) * cell;
        if (!(at[a] >= lo && at[a] <= lo + cell)) return -1;
    }
    return (i[2] * dims[1] + i[1]) * dims[0] + i[0];
}

const LightGrid::Candidate* LightGrid::Candidates(int c, int* count) const {
    if (candidateBegin[c] < 0) {
        const int i[3] = {c % dims[0], (c / dims[0]) % dims[1], c / (dims[0] * dims[1])};
        const float o[3] = {origin.x, origin.y, origin.z};
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = o[a] + static_cast<float>(i[a]) * cell;
            hi[a] = lo[a] + cell;
        }
        // The fourth smallest farthest distance: every point of the box has four lights that near.
        float far4[4] = {INFINITY, INFINITY, INFINITY, INFINITY};
        const int n = static_cast<int>(positions.size());
        for (int k = 0; k < n; ++k) {
            const float l[3] = {positions[k].x, positions[k].y, positions[k].z};
            float d = 0;
            for (int a = 0; a < 3; ++a) {
                const float e = std::max(std::abs(l[a] - lo[a]), std::abs(l[a] - hi[a]));
                d += e * e;
            }
            if (d < far4[3]) {
                int j = 3;
                for (; j > 0 && d < far4[j - 1]; --j)
                    far4[j] = far4[j - 1];
                far4[j] = d;
            }
        }
        // A margin for rounding: a light too many costs a distance, one too few a wrong choice.
        const float reach = far4[3] * 1.001f + 1e-6f;
        candidateBegin[c] = static_cast<int>(candidatePool.size());
        for (int k = 0; k < n; ++k) {
            const float l[3] = {positions[k].x, positions[k].y, positions[k].z};
            float d = 0;
            for (int a = 0; a < 3; ++a) {
                const float e = std::max({lo[a] - l[a], 0.0f, l[a] - hi[a]});
                d += e * e;
            }
            if (!(d > reach)) candidatePool.push_back({positions[k], k}); // NaN positions stay in
        }
        candidateCount[c] = static_cast<int>(candidatePool.size()) - candidateBegin[c];
        // Nearest the cell's centre first: the first few are mostly the ones chosen, and the rest
        // fail the first comparison.
        const D3DXVECTOR3 centre((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2);
        std::stable_sort(candidatePool.begin() + candidateBegin[c], candidatePool.end(),
                         [&centre](const Candidate& a, const Candidate& b) {
                             const D3DXVECTOR3 da = a.position - centre, db = b.position - centre;
                             return da.x * da.x + da.y * da.y + da.z * da.z <
                                    db.x * db.x + db.y * db.y + db.z * db.z;
                         });
    }
    *count = candidateCount[c];
    return candidatePool.data() + candidateBegin[c];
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
// Ascending order of at most four indices, by a network of compare-exchanges (no branches to
// mispredict).
void SmallSort(int* v, int n) {
    int w[4] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    for (int i = 0; i < n; ++i)
        w[i] = v[i];
    const auto exchange = [&w](int a, int b) {
        const int lo = std::min(w[a], w[b]), hi = std::max(w[a], w[b]);
        w[a] = lo;
        w[b] = hi;
    };
    exchange(0, 1);
    exchange(2, 3);
    exchange(0, 2);
    exchange(1, 3);
    exchange(1, 2);
    for (int i = 0; i < n; ++i)
        v[i] = w[i];
}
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
    // Inside the grid, the cell's candidates hold every light that can be chosen.
    if (const int cellIndex = grid.CellContaining(p); cellIndex >= 0) {
        int count = 0;
        const LightGrid::Candidate* candidates = grid.Candidates(cellIndex, &count);
        bool finite = true;
        for (int k = 0; k < count; ++k) {
            const D3DXVECTOR3 d = candidates[k].position - p;
            const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
            finite &= std::isfinite(distance);
            const int light = candidates[k].light;
            // By distance, then by table index.
            const auto before = [&](int j) {
                return distance < best.best[j] || (distance == best.best[j] && light < chosen[j]);
            };
            if (best.found == n && !before(n - 1)) continue;
            int j = best.found < n ? best.found++ : n - 1;
            for (; j > 0 && before(j - 1); --j) {
                best.best[j] = best.best[j - 1];
                chosen[j] = chosen[j - 1];
            }
            best.best[j] = distance;
            chosen[j] = light;
        }
        if (finite) {
            SmallSort(chosen, best.found);
            return best.found;
        }
        // A light too far for a float distance, or at no position: the shells' order decides.
        best.found = 0;
    }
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
    SmallSort(chosen, best.found);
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
    // The grid and its cells' candidates last while the lights stay where they are.
    static LightGrid grid;
    if (!lightsSame) grid.Build();
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !Searched(*m)) continue;
        const size_t count = m->instances.size();
        // The entries are rebuilt with the instances; should they ever differ, the records decide.
        LightSearchEntry* entries =
            m->lightSearchEntries.size() == count ? m->lightSearchEntries.data() : nullptr;
        for (size_t i = 0; i < count; ++i) {
            uint32_t version = 0;
            if (entries) {
                version = std::atomic_ref<uint32_t>(entries[i].version).load(std::memory_order_acquire);
                // Nothing the choice depends on has changed since it was made.
                if (lightsSame && entries[i].searchedVersion == version) continue;
            }
            int chosen[4];
            int n;
            if (!entries) {
                n = InstanceLightsChoose(m->instances[i], grid, chosen);
            } else if (entries[i].automatic) {
                n = std::popcount(static_cast<unsigned>(entries[i].slotsEnabled));
                n = n ? NearestLightsChoose(entries[i].location, n, grid, chosen) : -1;
            } else {
                n = FixedLightsChoose(m->instances[i], chosen);
            }
            if (n >= 0 &&
                !SlotsHold(entries ? &entries[i] : nullptr, m->instances[i], lightsSame, chosen, n)) {
                MeshInstanceState& inst = m->instances[i];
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
            if (entries) entries[i].searchedVersion = version;
        }
    }
}

void iKestraneEngine_LightPointSearch_ThreadHandleSet(void*) {
    // The first registration counts; shut-down and iExit forget it.
    gLightSearchThreadKnown = true;
}
