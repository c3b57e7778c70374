// Stand-in for the fluid tables and pipelines and the reflection queries: empty tables of the configured
// sizes. Replaced in place by the effects module's work.
#include "core/object_table.h"
#include "core/settings.h"
#include "effects/services.h"

namespace {
struct EffectRecord : ke2::TableSlot {};
ke2::ObjectTable<EffectRecord> gFluidSurfaceTable("Max Fluid Surfaces Created!"), gFluidSeedMapTable(nullptr);
} // namespace

void FluidPipelinesLoad() {}
void FluidSurfaceTableCreate() {
    gFluidSurfaceTable.Allocate(gObjectLimits.FluidSurface);
}
void FluidSeedMapTableCreate() {
    gFluidSeedMapTable.Allocate(gObjectLimits.FluidSeedMap);
}
bool MeshCastsIntoCubicEnvironmentMap(int, int) {
    return false;
}
bool FluidSurfaceMapBinding(int, int, ID3D11ShaderResourceView**, ID3D11SamplerState**) {
    return false;
}
void FluidSurfaceTableDestroy() {
    gFluidSurfaceTable.Release();
}
void FluidSeedMapTableDestroy() {
    gFluidSeedMapTable.Release();
}
