// The materials a new mesh starts with.
#pragma once

// The default smooth material of a stand-alone mesh.
void MeshDefaultSmoothMaterialApply(int mesh);
// The colour-only debug material of a bounding-box mesh.
void MeshDebugColorMaterialApply(int mesh);
