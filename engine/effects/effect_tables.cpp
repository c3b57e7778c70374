// Stand-in for the shadow, reflection and water tables and pipelines: empty tables of the configured
// sizes. Replaced in place by the effects module's work.
#include "core/object_table.h"
#include "core/settings.h"
#include "effects/services.h"

namespace {
struct EffectRecord : ke2::TableSlot {};
ke2::ObjectTable<EffectRecord> gFluidSurfaceTable("Max Fluid Surfaces Created!"), gFluidSeedMapTable(nullptr),
    gCubicEnvironmentMapTable(nullptr), gRenderTexture2DTable(nullptr), gTextureProjectionTable(nullptr);
} // namespace

void ShadowPipelinesLoad() {}
void TextureProjectionPipelinesLoad() {}
void FluidPipelinesLoad() {}
void FluidSurfaceTableCreate() {
    gFluidSurfaceTable.Allocate(gObjectLimits.FluidSurface);
}
void FluidSeedMapTableCreate() {
    gFluidSeedMapTable.Allocate(gObjectLimits.FluidSeedMap);
}
void CubicEnvironmentMapTableCreate() {
    gCubicEnvironmentMapTable.Allocate(gObjectLimits.CubicEnvironmentMap);
}
void RenderTexture2DTableCreate() {
    gRenderTexture2DTable.Allocate(gObjectLimits.RenderTexture2D);
}
void TextureProjectionTableCreate() {
    gTextureProjectionTable.Allocate(gObjectLimits.TextureProjection);
}
void TextureProjectionTableDestroy() {
    gTextureProjectionTable.Release();
}
int RenderTexture2DOwnerCamera(int) {
    return 0;
}
bool RenderTexture2DTakesRt2dTree(int) {
    return false;
}
bool RenderTexture2DMasks(int) {
    return false;
}
bool MeshCastsIntoRenderTexture2D(int, int) {
    return false;
}
bool MeshCastsIntoCubicEnvironmentMap(int, int) {
    return false;
}
void RenderTexture2DTableDestroy() {
    gRenderTexture2DTable.Release();
}
void CubicEnvironmentMapTableDestroy() {
    gCubicEnvironmentMapTable.Release();
}
void FluidSurfaceTableDestroy() {
    gFluidSurfaceTable.Release();
}
void FluidSeedMapTableDestroy() {
    gFluidSeedMapTable.Release();
}
void iShadowMapSpotDestroy() {}
void iShadowMapPointDestroy() {}
void iShadowMapCascadeDestroy() {}
