// Stand-in for the ocean. Replaced in place by the effects module's work.
#include "effects/services.h"

#include "effects/ocean_simulation.h"

OceanRecord* gOcean = nullptr;

void OceanUpdate() {}
void OceanRelease(OceanRecord*) {
    OceanSimulationRelease();
}
void OceanFrameUpdateFlagSet() {}
void OceanViewResize(int, int) {}
