// Mesh material textures: the iMeshShader...TextureUpdate family. Each empties the mesh's texture
// lists and lists the given textures in the order its material's shaders sample them, a null
// texture standing for the engine's matching default (diffuse, specular, white, Fresnel, black,
// normal, grey); it stores the texture scales in the material block and, for reflective, glass and
// planar materials, lists the mesh's cube map or planar target too. The tessellated displacement
// updates only add to the displacement list, after the material's own update. A bad mesh handle
// makes every call a no-op; the last bool repeats the call on the sub-parts of a main mesh.
#pragma once
#include "ke2_types.h"

// Lists the textures that a mesh's material samples, through one call per material layout. The
// material comes first, from an iMeshShader...Set call in ke2_materials.h, because the reflective,
// glass and planar updates also list the cube map or target that the mesh holds by then. The
// matching update follows, and for a displacement material the displacement update comes last.
// Every call returns void, so a rejected handle shows only as textures that did not change. The
// forward declarations are enough because meshes and textures are passed only as pointers.
struct MD5MESH;
struct TEXTURE2D;

// All textures in this family share one pointer type, so a swapped diffuse and specular compiles
// and shows only on screen. With subParts on, the sub-parts get these same textures; a part that
// needs its own is updated afterwards through its own handle, since a later call on the main mesh
// would replace them.
KE2_API void iMeshShaderSmoothTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                            D3DXVECTOR2* scale, bool subParts);
// One entry covers both the reflecting and the refracting material. reflection is a 2D texture
// given beside the mesh's cube map and does not replace it. The cube is listed during this call,
// so after setting the material again with another cube, repeat the update.
KE2_API void iMeshShaderSmoothReflRefrTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                                    TEXTURE2D* reflection, D3DXVECTOR2* scale,
                                                    D3DXVECTOR3* offset, bool subParts);
// fresnel comes after scale, apart from the other textures, and offset follows it.
KE2_API void iMeshShaderSmoothGlassHollowTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                                       TEXTURE2D* reflection, D3DXVECTOR2* scale,
                                                       TEXTURE2D* fresnel, D3DXVECTOR3* offset,
                                                       bool subParts);
// The argument list is the same as the hollow call's, so the compiler cannot catch a mix-up;
// choose by the material that was set on the mesh.
KE2_API void iMeshShaderSmoothGlassSolidTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                                      TEXTURE2D* reflection, D3DXVECTOR2* scale,
                                                      TEXTURE2D* fresnel, D3DXVECTOR3* offset, bool subParts);
// Takes no offset, unlike the cube-map entries. The planar target comes from
// iMeshShaderSmoothPlanarMirrorSet, so repeat this update after choosing another level there.
KE2_API void iMeshShaderSmoothPlanarMirrorTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse,
                                                        TEXTURE2D* specular, TEXTURE2D* reflection,
                                                        D3DXVECTOR2* scale, bool subParts);
// The whole A group, with its scale, comes before the B group. A null texture is replaced by a
// default and not skipped, so leaving out specularA does not move the later textures up.
KE2_API void iMeshShaderSmoothABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* specularA,
                                              D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB, TEXTURE2D* specularB,
                                              D3DXVECTOR2* scaleB, bool subParts);
// thickness follows specular and has no scale argument of its own.
KE2_API void iMeshShaderSmoothSubSurfaceTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                                      TEXTURE2D* thickness, D3DXVECTOR2* scale,
                                                      bool subParts);
// Four arguments per group: diffuse, specular, thickness, scale. Each group has its own thickness.
KE2_API void iMeshShaderSmoothSubSurfaceABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA,
                                                        TEXTURE2D* specularA, TEXTURE2D* thicknessA,
                                                        D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB,
                                                        TEXTURE2D* specularB, TEXTURE2D* thicknessB,
                                                        D3DXVECTOR2* scaleB, bool subParts);
// blendMap comes after both groups and has no scale argument. The single blend amount for the
// whole mesh is a separate material value, set by iMeshTextureBlendABSet.
KE2_API void iMeshShaderSmoothABMapBlendTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA,
                                                      TEXTURE2D* specularA, D3DXVECTOR2* scaleA,
                                                      TEXTURE2D* diffuseB, TEXTURE2D* specularB,
                                                      D3DXVECTOR2* scaleB, TEXTURE2D* blendMap,
                                                      bool subParts);
// The grouping of iMeshShaderSmoothSubSurfaceABTextureUpdate with the blend map added before
// subParts.
KE2_API void iMeshShaderSmoothSubSurfaceABMapBlendTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA,
                                                                TEXTURE2D* specularA, TEXTURE2D* thicknessA,
                                                                D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB,
                                                                TEXTURE2D* specularB, TEXTURE2D* thicknessB,
                                                                D3DXVECTOR2* scaleB, TEXTURE2D* blendMap,
                                                                bool subParts);
// Each group has its own reflection texture, but one offset is given for both.
KE2_API void iMeshShaderSmoothReflRefrABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA,
                                                      TEXTURE2D* specularA, TEXTURE2D* reflectionA,
                                                      D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB,
                                                      TEXTURE2D* specularB, TEXTURE2D* reflectionB,
                                                      D3DXVECTOR2* scaleB, D3DXVECTOR3* offset,
                                                      bool subParts);
// Unlit, so there is no specular argument. On a mesh that was lit before, this call replaces the
// longer lit list.
KE2_API void iMeshShaderEmissiveTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, D3DXVECTOR2* scale,
                                              bool subParts);
KE2_API void iMeshShaderEmissiveABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, D3DXVECTOR2* scaleA,
                                                TEXTURE2D* diffuseB, D3DXVECTOR2* scaleB, bool subParts);
// With no specular between them, each diffuse is followed directly by its scale.
KE2_API void iMeshShaderEmissiveABMapBlendTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA,
                                                        D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB,
                                                        D3DXVECTOR2* scaleB, TEXTURE2D* blendMap,
                                                        bool subParts);
// Each group runs diffuse, its scale, alpha map, its scale, so the alpha maps can tile apart from
// the colour. Of the updates here, this one alone takes four scales;
// iMeshTexturePanWithSecondaryAlphaSet likewise takes four pans.
KE2_API void iMeshShaderEmissiveABSecondaryAlphaMapTextureUpdate(
    MD5MESH* mesh, TEXTURE2D* diffuseA, D3DXVECTOR2* scaleA, TEXTURE2D* alphaMapA, D3DXVECTOR2* alphaScaleA,
    TEXTURE2D* diffuseB, D3DXVECTOR2* scaleB, TEXTURE2D* alphaMapB, D3DXVECTOR2* alphaScaleB, bool subParts);
// The mask comes before scale and shares it, whereas the blend maps come after the scales.
KE2_API void iMeshShaderEmissiveAlphaMaskTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse,
                                                       TEXTURE2D* alphaMask, D3DXVECTOR2* scale,
                                                       bool subParts);
// normal sits between diffuse and specular. A smooth call (mesh, d, s, scale, false) becomes
// (mesh, d, n, s, scale, false); putting n after s still compiles but hands the specular map over
// as normals.
KE2_API void iMeshShaderNormalMapTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                               TEXTURE2D* specular, D3DXVECTOR2* scale, bool subParts);
KE2_API void iMeshShaderNormalMapReflRefrTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                       TEXTURE2D* specular, TEXTURE2D* reflection,
                                                       D3DXVECTOR2* scale, D3DXVECTOR3* offset,
                                                       bool subParts);
// Four textures precede scale and fresnel follows it, so fresnel is the seventh argument here and
// the sixth in the smooth version.
KE2_API void iMeshShaderNormalMapGlassHollowTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse,
                                                          TEXTURE2D* normal, TEXTURE2D* specular,
                                                          TEXTURE2D* reflection, D3DXVECTOR2* scale,
                                                          TEXTURE2D* fresnel, D3DXVECTOR3* offset,
                                                          bool subParts);
KE2_API void iMeshShaderNormalMapGlassSolidTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                         TEXTURE2D* specular, TEXTURE2D* reflection,
                                                         D3DXVECTOR2* scale, TEXTURE2D* fresnel,
                                                         D3DXVECTOR3* offset, bool subParts);
// As in the smooth planar mirror, neither fresnel nor offset is taken.
KE2_API void iMeshShaderNormalMapPlanarMirrorTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse,
                                                           TEXTURE2D* normal, TEXTURE2D* specular,
                                                           TEXTURE2D* reflection, D3DXVECTOR2* scale,
                                                           bool subParts);
// Planar glass takes fresnel like the cube-map glass, but no offset. It has no smooth counterpart.
KE2_API void iMeshShaderNormalMapPlanarGlassTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse,
                                                          TEXTURE2D* normal, TEXTURE2D* specular,
                                                          TEXTURE2D* reflection, D3DXVECTOR2* scale,
                                                          TEXTURE2D* fresnel, bool subParts);
KE2_API void iMeshShaderNormalMapABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* normalA,
                                                 TEXTURE2D* specularA, D3DXVECTOR2* scaleA,
                                                 TEXTURE2D* diffuseB, TEXTURE2D* normalB,
                                                 TEXTURE2D* specularB, D3DXVECTOR2* scaleB, bool subParts);
// Five arguments per group, in the order diffuse, normal, specular, thickness, scale. Eight of the
// ten are textures of one type, so check the order by hand.
KE2_API void iMeshShaderNormalMapSubSurfaceABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA,
                                                           TEXTURE2D* normalA, TEXTURE2D* specularA,
                                                           TEXTURE2D* thicknessA, D3DXVECTOR2* scaleA,
                                                           TEXTURE2D* diffuseB, TEXTURE2D* normalB,
                                                           TEXTURE2D* specularB, TEXTURE2D* thicknessB,
                                                           D3DXVECTOR2* scaleB, bool subParts);
KE2_API void iMeshShaderNormalMapABMapBlendTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA,
                                                         TEXTURE2D* normalA, TEXTURE2D* specularA,
                                                         D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB,
                                                         TEXTURE2D* normalB, TEXTURE2D* specularB,
                                                         D3DXVECTOR2* scaleB, TEXTURE2D* blendMap,
                                                         bool subParts);
KE2_API void iMeshShaderNormalMapSubSurfaceABMapBlendTextureUpdate(
    MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* normalA, TEXTURE2D* specularA, TEXTURE2D* thicknessA,
    D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB, TEXTURE2D* normalB, TEXTURE2D* specularB, TEXTURE2D* thicknessB,
    D3DXVECTOR2* scaleB, TEXTURE2D* blendMap, bool subParts);
// offset comes after both groups and is shared by them, as in the smooth AB version.
KE2_API void iMeshShaderNormalMapReflRefrABTextureUpdate(
    MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* normalA, TEXTURE2D* specularA, TEXTURE2D* reflectionA,
    D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB, TEXTURE2D* normalB, TEXTURE2D* specularB,
    TEXTURE2D* reflectionB, D3DXVECTOR2* scaleB, D3DXVECTOR3* offset, bool subParts);
// Here alphaMask takes the place that thickness has in the sub-surface update. The two signatures
// are identical in type, so calling the wrong one compiles.
KE2_API void iMeshShaderNormalMapAlphaMaskTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                        TEXTURE2D* specular, TEXTURE2D* alphaMask,
                                                        D3DXVECTOR2* scale, bool subParts);
KE2_API void iMeshShaderNormalMapSubSurfaceTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                         TEXTURE2D* specular, TEXTURE2D* thickness,
                                                         D3DXVECTOR2* scale, bool subParts);
// Because this only adds, run the material's own update first and pair each repeat with a repeat
// of it; two calls in a row would add the texture twice. No scale is taken here.
KE2_API void iMeshShaderTessellationDisplacementTextureUpdate(MD5MESH* mesh, TEXTURE2D* displacement,
                                                              bool subParts);
// A is given before B, in the same order as the groups of the material's AB update.
KE2_API void iMeshShaderTessellationDisplacementABTextureUpdate(MD5MESH* mesh, TEXTURE2D* displacementA,
                                                                TEXTURE2D* displacementB, bool subParts);
// The blend map is given here as well as to the material's update, since the displacement list is
// separate. Pass the same map to both, so that the heights blend where the colours do.
KE2_API void iMeshShaderTessellationDisplacementABMapBlendTextureUpdate(MD5MESH* mesh,
                                                                        TEXTURE2D* displacementA,
                                                                        TEXTURE2D* displacementB,
                                                                        TEXTURE2D* blendMap, bool subParts);
