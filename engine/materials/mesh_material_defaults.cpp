// Stand-in for the material techniques' default materials; the material work replaces it.
#include "materials/mesh_material_defaults.h"

void MeshDefaultSmoothMaterialApply(int) {}
void MeshDebugColorMaterialApply(int) {}
