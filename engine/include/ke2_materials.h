// Mesh materials: the iMeshShader...Set family. Each does nothing for a bad handle; the last bool
// repeats the call on the sub-parts of a main mesh.
#pragma once
#include "ke2_types.h"
#include "ke2_maths.h"

struct MD5MESH;

// The emissive (unlit) material, base variant. Applied to sub-surface objects too.
KE2_API void iMeshShaderEmissiveSet(MD5MESH* mesh, bool subParts);
// The smooth lit material, base variant. A sub-surface object keeps its material.
KE2_API void iMeshShaderSmoothSet(MD5MESH* mesh, bool subParts);

// Material parameters. Each stores into the mesh's material constants (or its fog and tessellation
// fields) and, with subParts on a main mesh, into each sub-part's; out-of-range values are clamped.
KE2_API void iMeshMaterialDiffuseSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts);
// Clamped to 0..1.
KE2_API void iMeshSpecularShadowOcclusionSet(MD5MESH* mesh, float amount, bool subParts);
KE2_API void iMeshShadowFresnelFadeSet(MD5MESH* mesh, float fade, bool subParts);
KE2_API void iMeshFresnelEdgeSet(MD5MESH* mesh, float bias, float scale, float power, bool subParts);
KE2_API void iMeshBumpScaleSet(MD5MESH* mesh, float scale, bool subParts);
// The texture coordinates turned by angle degrees (the inverse rotation is stored).
KE2_API void iMeshTextureRotationSet(MD5MESH* mesh, float angle, bool subParts);
KE2_API void iMeshTexturePanSet(MD5MESH* mesh, D3DXVECTOR2* pan1, D3DXVECTOR2* pan2, bool subParts);
KE2_API void iMeshTexturePanWithSecondaryAlphaSet(MD5MESH* mesh, D3DXVECTOR2* pan1, D3DXVECTOR2* pan2,
                                                  D3DXVECTOR2* pan3, D3DXVECTOR2* pan4, bool subParts);
// Clamped to 0..1.
KE2_API void iMeshTextureBlendABSet(MD5MESH* mesh, float blend, bool subParts);
// Clamped to 0..1.
KE2_API void iMeshAlphaToleranceSet(MD5MESH* mesh, float tolerance, bool subParts);
// Negative amounts count as 0.
KE2_API void iMeshReflectionAmountSet(MD5MESH* mesh, float amount, bool subParts);
KE2_API void iMeshReflRefrColorSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts);
// Negative amounts count as 0.
KE2_API void iMeshRefractionAmountSet(MD5MESH* mesh, float amount, bool subParts);
// Fog chooses the fog pipelines at draw time.
KE2_API void iMeshFogEnable(MD5MESH* mesh, bool on, bool subParts);
KE2_API void iMeshFogRangeSet(MD5MESH* mesh, float start, float end, bool subParts);
KE2_API void iMeshFogColorSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts);
KE2_API void iMeshSubSurfaceColorSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts);
// Tessellated meshes only: mode 0 to 2 (clamped) and three hull-shader switches choose the
// tessellation combination, used from the next camera on.
KE2_API void iMeshTessellationModeSet(MD5MESH* mesh, int mode, bool s1, bool s2, bool s3, bool subParts);
// Each factor at least 1.
KE2_API void iMeshTessellationFactorLODSet(MD5MESH* mesh, float near, float far, bool subParts);
KE2_API void iMeshTessellationFactorLODRangeSet(MD5MESH* mesh, float near, float far, bool subParts);
KE2_API void iMeshTessellationFrustumCullFactorSet(MD5MESH* mesh, float factor, bool subParts);
KE2_API void iMeshTessellationBackFaceCullFactorSet(MD5MESH* mesh, float factor, bool subParts);
KE2_API void iMeshTessellationEdgeSilhouetteFactorSet(MD5MESH* mesh, float factor, bool subParts);
KE2_API void iMeshTessellationDisplacementFactorSet(MD5MESH* mesh, float factor, bool subParts);
