// The closest point-light search, run by the host's worker thread between the gate's holds.
//
// The nearest lights are found in one pass over the table per instance, keeping the best N by
// distance (ties to the lower index), so no light can be chosen twice however far the lights are.
#include "render/light_search.h"

#include "core/globals.h"
#include "core/light_search_gate.h"
#include "ke2_lights.h"
#include "mesh/mesh_record.h"
#include "render/lights.h"

#include <algorithm>

std::mutex gLightSlotsMutex;

namespace {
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

int InstanceLightsChoose(const MeshInstanceState& inst, int chosen[4]) {
    if (!inst.pointLightAuto) {
        int m = 0;
        for (int k = 0; k < 4; ++k)
            if (inst.pointLightSlotEnabled[k])
                chosen[m++] = PointLightIndexClamp(inst.pointLightFixedIndex[k]);
        return m;
    }
    int n = 0;
    for (int k = 0; k < 4; ++k)
        n += inst.pointLightSlotEnabled[k] ? 1 : 0;
    if (n == 0) return -1;
    const int count = static_cast<int>(gPointLightTable.size());
    n = std::min(n, count);
    float best[4];
    int found = 0;
    const D3DXVECTOR3& p = inst.location;
    for (int light = 0; light < count; ++light) {
        const D3DXVECTOR4& at = gPointLightTable[light].location;
        const float dx = at.x - p.x, dy = at.y - p.y, dz = at.z - p.z;
        const float d = dx * dx + dy * dy + dz * dz;
        // Strictly closer only: an equal distance keeps the lower index ahead.
        int j = found < n ? found++ : n;
        while (j > 0 && d < best[j - 1]) {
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
    std::sort(chosen, chosen + n);
    return n;
}

void iKestraneEngine_LightPointSearch() {
    ke2::LightSearchPass pass;
    if (!pass || gMeshListChanged) return;
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !Searched(*m)) continue;
        for (MeshInstanceState& inst : m->instances) {
            int chosen[4];
            const int n = InstanceLightsChoose(inst, chosen);
            if (n < 0) continue;
            std::lock_guard<std::mutex> lock(gLightSlotsMutex);
            for (int j = 0; j < n; ++j)
                SlotFill(inst, j, chosen[j]);
            inst.lightSlotCount = n;
        }
    }
}

void iKestraneEngine_LightPointSearch_ThreadHandleSet(void*) {
    // The first registration counts; shut-down and iExit forget it.
    gLightSearchThreadKnown = true;
}
