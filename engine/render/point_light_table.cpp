// Stand-in for the point-light table and the draw constant buffers. Replaced in place by the scene
// renderer's work.
#include "core/settings.h"
#include "render/services.h"

#include <vector>

namespace {
struct PointLightRecord {
    float position[3] = {};
};
std::vector<PointLightRecord> gPointLightTable; // numbered from 0, all present from the set-up on
} // namespace

void PointLightTableAllocate() {
    gPointLightTable.assign(gObjectLimits.PointLight < 4 ? 4 : gObjectLimits.PointLight, {});
}
void PointLightTableFree() {
    gPointLightTable.clear();
    gPointLightTable.shrink_to_fit();
}
void DrawConstantBuffersCreate() {}
void DrawConstantBuffersRelease() {}
