// Mesh materials: the iMeshShader...Set family. Each does nothing for a bad handle; the last bool
// repeats the call on the sub-parts of a main mesh.
#pragma once
#include "ke2_types.h"

struct MD5MESH;

// The emissive (unlit) material, base variant. Applied to sub-surface objects too.
KE2_API void iMeshShaderEmissiveSet(MD5MESH* mesh, bool subParts);
// The smooth lit material, base variant. A sub-surface object keeps its material.
KE2_API void iMeshShaderSmoothSet(MD5MESH* mesh, bool subParts);
