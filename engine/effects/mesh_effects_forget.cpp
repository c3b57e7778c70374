// Stand-in until the shadows, reflections and water module exists; that work replaces it in place.
// No effect record exists yet, so a destroyed mesh has nothing to leave.
#include "effects/services.h"

void MeshGlassAndFluidForget(int) {}
void MeshMirrorsCubeMapsAndProjectionsForget(int) {}
void PlanarMirrorTargetCasterRemove(int, int) {}
