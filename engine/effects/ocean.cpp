// Stand-in for the ocean and the planar glass and mirror passes.
// Replaced in place by the effects module's work.
#include "effects/services.h"

#include "effects/ocean_simulation.h"

OceanRecord* gOcean = nullptr;

void OceanUpdate() {}
void OceanRelease(OceanRecord*) {
    OceanSimulationRelease();
}
void OceanFrameUpdateFlagSet() {}
void OceanViewResize(int, int) {}
void CubicEnvironmentMapPassRender() {}
void FluidSeedMapsRender() {}
void FluidSurfaceDynamicsPass() {}
void FluidSurfaceSeedMapFinalPass() {}
void FluidSurfaceNormalMapPass() {}
void FluidSurfaceHeightFieldPass() {}
