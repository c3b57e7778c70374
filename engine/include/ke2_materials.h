// Mesh materials: the iMeshShader...Set family. Each does nothing for a bad handle; the last bool
// repeats the call on the sub-parts of a main mesh.
#pragma once
#include "ke2_types.h"
#include "ke2_maths.h"

// Chooses how a mesh is drawn and stores the numbers its shaders use. A mesh is given a material
// by one iMeshShader...Set call, then its textures by the matching update in
// ke2_material_textures.h; the remaining calls tune colours, fog, texture movement and
// tessellation. The tessellated setters mirror the smooth and normal-map names and add a
// displacement family. Every call returns void and none reads a setting back, so a caller that
// wants to change one value of a group keeps its own copy of the others.
struct MD5MESH;
struct TEXTURECUBE;

// The emissive (unlit) materials. The base and alpha-mask ones also reach sub-surface objects.
KE2_API void iMeshShaderEmissiveSet(MD5MESH* mesh, bool subParts);
// The base call above reaches sub-surface objects, but this one is not among those that do.
KE2_API void iMeshShaderEmissiveABSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderEmissiveABMapBlendSet(MD5MESH* mesh, bool subParts);
// Goes with the texture update that gives both A and B an alpha map and a scale for it.
KE2_API void iMeshShaderEmissiveABSecondaryAlphaMapSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderEmissiveAlphaMaskSet(MD5MESH* mesh, bool subParts);

// The smooth and normal-map lit materials; a sub-surface object keeps its material. Cube-map members
// take a given cube (or, on a sub-part with useParentMap, the parent's map); planar members a target
// level 0 to 3 (the display size divided by 1, 2, 4 or 8).
KE2_API void iMeshShaderSmoothSet(MD5MESH* mesh, bool subParts);
// useParentMap matters on a sub-part and subParts on a main mesh. With both on, a call on a main
// mesh is repeated on its sub-parts, and those then take the parent's map. The two flags stand
// side by side, so swapping them compiles.
KE2_API void iMeshShaderSmoothReflectSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                         float nearPlane, float farPlane, bool useParentMap, bool subParts);
// Takes the same arguments as the reflecting call and shares its texture update,
// iMeshShaderSmoothReflRefrTextureUpdate.
KE2_API void iMeshShaderSmoothRefractSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                         float nearPlane, float farPlane, bool useParentMap, bool subParts);
// Unlike reflect and refract, solid and hollow glass each have their own texture update, so use
// the one of the same name.
KE2_API void iMeshShaderSmoothGlassSolidSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                            float nearPlane, float farPlane, bool useParentMap,
                                            bool subParts);
KE2_API void iMeshShaderSmoothGlassHollowSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                             float nearPlane, float farPlane, bool useParentMap,
                                             bool subParts);
// The types run bool, bool, int, bool, and C++ converts between them silently. With targetFlag and
// level swapped, a level of 2 becomes true and a flag of true becomes level 1. For a 1920 by 1080
// display, level 2 means a 480 by 270 target.
KE2_API void iMeshShaderSmoothPlanarMirrorSet(MD5MESH* mesh, bool flatPlane, bool targetFlag, int level,
                                              bool subParts);
KE2_API void iMeshShaderSmoothABSet(MD5MESH* mesh, bool subParts);
// Follow with iMeshShaderSmoothSubSurfaceTextureUpdate and not the plain smooth update, which has
// no thickness argument.
KE2_API void iMeshShaderSmoothSubSurfaceSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderSmoothSubSurfaceABSet(MD5MESH* mesh, bool subParts);
// A material of its own beside iMeshShaderSmoothSubSurfaceSet, with the same arguments, so only
// the name tells them apart at the call.
KE2_API void iMeshShaderSmoothSubSurface3DSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderSmoothSubSurface3DABSet(MD5MESH* mesh, bool subParts);
// Needs the AB update that takes blendMap; the plain AB update has no place for one.
KE2_API void iMeshShaderSmoothABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderSmoothSubSurfaceABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderSmoothSubSurface3DABMapBlendSet(MD5MESH* mesh, bool subParts);
// One cube serves both groups, while the texture update takes a separate 2D reflection texture for
// A and for B.
KE2_API void iMeshShaderSmoothReflectABSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                           float nearPlane, float farPlane, bool useParentMap, bool subParts);
// Needs iMeshShaderNormalMapTextureUpdate, whose third argument is the normal map and not the
// specular.
KE2_API void iMeshShaderNormalMapSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderNormalMapReflectSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                            float nearPlane, float farPlane, bool useParentMap,
                                            bool subParts);
KE2_API void iMeshShaderNormalMapRefractSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                            float nearPlane, float farPlane, bool useParentMap,
                                            bool subParts);
// Same argument list as iMeshShaderSmoothGlassSolidSet, so changing between smooth and normal-map
// glass changes only the name here, but the texture update gains a normal map.
KE2_API void iMeshShaderNormalMapGlassSolidSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                               float nearPlane, float farPlane, bool useParentMap,
                                               bool subParts);
KE2_API void iMeshShaderNormalMapGlassHollowSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                                float nearPlane, float farPlane, bool useParentMap,
                                                bool subParts);
// Same bool, bool, int, bool order as the smooth planar mirror, with the same silent conversions.
KE2_API void iMeshShaderNormalMapPlanarMirrorSet(MD5MESH* mesh, bool flatPlane, bool targetFlag, int level,
                                                 bool subParts);
KE2_API void iMeshShaderNormalMapABSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderNormalMapSubSurfaceSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderNormalMapSubSurfaceABSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderNormalMapSubSurface3DSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderNormalMapSubSurface3DABSet(MD5MESH* mesh, bool subParts);
// Planar glass exists in normal-map form and not in smooth form. It uses a planar target like the
// mirror, so it takes a level and no cube.
KE2_API void iMeshShaderNormalMapPlanarGlassSet(MD5MESH* mesh, bool flatPlane, bool targetFlag, int level,
                                                bool subParts);
KE2_API void iMeshShaderNormalMapABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderNormalMapSubSurfaceABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderNormalMapSubSurface3DABMapBlendSet(MD5MESH* mesh, bool subParts);
// As with the smooth version, a single cube is shared by A and B.
KE2_API void iMeshShaderNormalMapReflectABSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                              float nearPlane, float farPlane, bool useParentMap,
                                              bool subParts);
// The lit alpha-mask material has no smooth and no tessellated variant here.
KE2_API void iMeshShaderNormalMapAlphaMaskSet(MD5MESH* mesh, bool subParts);

// The tessellated materials: the smooth and normal-map variants of the same names drawn as patches
// through vertex, hull and domain stages (combination 1 until iMeshTessellationModeSet chooses another),
// with the same arguments. The displacement members take the flat-plane switch after the mesh: on, the
// height map lifts the surface along each patch's face normal instead of its vertex normals.
KE2_API void iMeshShaderTessellationSmoothSet(MD5MESH* mesh, bool subParts);
// The cube arguments keep the order of the untessellated call, so a mesh can move to patches by
// changing the name alone.
KE2_API void iMeshShaderTessellationSmoothReflectSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                     bool extraFlag, float nearPlane, float farPlane,
                                                     bool useParentMap, bool subParts);
KE2_API void iMeshShaderTessellationSmoothRefractSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                     bool extraFlag, float nearPlane, float farPlane,
                                                     bool useParentMap, bool subParts);
KE2_API void iMeshShaderTessellationSmoothGlassSolidSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                        bool extraFlag, float nearPlane, float farPlane,
                                                        bool useParentMap, bool subParts);
KE2_API void iMeshShaderTessellationSmoothGlassHollowSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                         bool extraFlag, float nearPlane, float farPlane,
                                                         bool useParentMap, bool subParts);
// flatPlane is here because the material is planar; the smooth and normal-map tessellated members
// without a planar target take none.
KE2_API void iMeshShaderTessellationSmoothPlanarMirrorSet(MD5MESH* mesh, bool flatPlane, bool targetFlag,
                                                          int level, bool subParts);
KE2_API void iMeshShaderTessellationSmoothABSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationSmoothSubSurfaceSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationSmoothSubSurfaceABSet(MD5MESH* mesh, bool subParts);
// The 3D variants exist in tessellated form too, again told apart from the others by name only.
KE2_API void iMeshShaderTessellationSmoothSubSurface3DSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationSmoothSubSurface3DABSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationSmoothABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationSmoothSubSurfaceABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationSmoothSubSurface3DABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationSmoothReflectABSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                       bool extraFlag, float nearPlane, float farPlane,
                                                       bool useParentMap, bool subParts);
// Tessellation alone does not add a height map: this takes no displacement switch, and the
// displacement updates belong to the displacement members below.
KE2_API void iMeshShaderTessellationNormalMapSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapReflectSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                        bool extraFlag, float nearPlane, float farPlane,
                                                        bool useParentMap, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapRefractSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                        bool extraFlag, float nearPlane, float farPlane,
                                                        bool useParentMap, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapGlassSolidSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                           bool extraFlag, float nearPlane, float farPlane,
                                                           bool useParentMap, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapGlassHollowSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                            bool extraFlag, float nearPlane, float farPlane,
                                                            bool useParentMap, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapPlanarMirrorSet(MD5MESH* mesh, bool flatPlane, bool targetFlag,
                                                             int level, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapABSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapSubSurfaceSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapSubSurfaceABSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapSubSurface3DSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapSubSurface3DABSet(MD5MESH* mesh, bool subParts);
// As in the untessellated family, planar glass comes with a normal map and has no smooth form.
KE2_API void iMeshShaderTessellationNormalMapPlanarGlassSet(MD5MESH* mesh, bool flatPlane, bool targetFlag,
                                                            int level, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapSubSurfaceABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapSubSurface3DABMapBlendSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShaderTessellationNormalMapReflectABSet(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize,
                                                          bool extraFlag, float nearPlane, float farPlane,
                                                          bool useParentMap, bool subParts);
// Face normals suit a flat sheet, where every patch has the same one. On a curved or angled mesh,
// neighbouring patches would push a shared edge in different directions and open cracks, while
// shared vertex normals move both sides together. Both arguments after the mesh are bools, so
// swapping them compiles.
KE2_API void iMeshShaderTessellationDisplacementSet(MD5MESH* mesh, bool flatPlane, bool subParts);
// flatPlane comes before cube here, so the cube arguments sit one place later than in the smooth
// and normal-map reflect calls.
KE2_API void iMeshShaderTessellationDisplacementReflectSet(MD5MESH* mesh, bool flatPlane, TEXTURECUBE* cube,
                                                           int mapSize, bool extraFlag, float nearPlane,
                                                           float farPlane, bool useParentMap, bool subParts);
KE2_API void iMeshShaderTessellationDisplacementRefractSet(MD5MESH* mesh, bool flatPlane, TEXTURECUBE* cube,
                                                           int mapSize, bool extraFlag, float nearPlane,
                                                           float farPlane, bool useParentMap, bool subParts);
// After this, the glass textures and the displacement texture are listed by two separate updates,
// the displacement one last.
KE2_API void iMeshShaderTessellationDisplacementGlassSolidSet(MD5MESH* mesh, bool flatPlane,
                                                              TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                                              float nearPlane, float farPlane,
                                                              bool useParentMap, bool subParts);
KE2_API void iMeshShaderTessellationDisplacementGlassHollowSet(MD5MESH* mesh, bool flatPlane,
                                                               TEXTURECUBE* cube, int mapSize, bool extraFlag,
                                                               float nearPlane, float farPlane,
                                                               bool useParentMap, bool subParts);
// There is one flatPlane, though both the planar and the displacement members take such a switch.
// The signature therefore equals that of the untessellated planar mirror, and the two uses cannot
// be set apart here.
KE2_API void iMeshShaderTessellationDisplacementPlanarMirrorSet(MD5MESH* mesh, bool flatPlane,
                                                                bool targetFlag, int level, bool subParts);
// Goes with the displacement update that takes an A and a B height texture.
KE2_API void iMeshShaderTessellationDisplacementABSet(MD5MESH* mesh, bool flatPlane, bool subParts);
KE2_API void iMeshShaderTessellationDisplacementSubSurfaceSet(MD5MESH* mesh, bool flatPlane, bool subParts);
KE2_API void iMeshShaderTessellationDisplacementSubSurfaceABSet(MD5MESH* mesh, bool flatPlane, bool subParts);
KE2_API void iMeshShaderTessellationDisplacementSubSurface3DSet(MD5MESH* mesh, bool flatPlane, bool subParts);
KE2_API void iMeshShaderTessellationDisplacementSubSurface3DABSet(MD5MESH* mesh, bool flatPlane,
                                                                  bool subParts);
// Combines the planar target of the glass with the height map, and like the planar mirror it has a
// single flatPlane argument.
KE2_API void iMeshShaderTessellationDisplacementPlanarGlassSet(MD5MESH* mesh, bool flatPlane, bool targetFlag,
                                                               int level, bool subParts);
// Its displacement update takes the blend map too, in addition to the one given to the material's
// own update.
KE2_API void iMeshShaderTessellationDisplacementABMapBlendSet(MD5MESH* mesh, bool flatPlane, bool subParts);
KE2_API void iMeshShaderTessellationDisplacementSubSurfaceABMapBlendSet(MD5MESH* mesh, bool flatPlane,
                                                                        bool subParts);
KE2_API void iMeshShaderTessellationDisplacementSubSurface3DABMapBlendSet(MD5MESH* mesh, bool flatPlane,
                                                                          bool subParts);
// The longest setter here, with nine arguments: flatPlane in second place, then the cube group,
// then the two sub-part flags.
KE2_API void iMeshShaderTessellationDisplacementReflectABSet(MD5MESH* mesh, bool flatPlane, TEXTURECUBE* cube,
                                                             int mapSize, bool extraFlag, float nearPlane,
                                                             float farPlane, bool useParentMap,
                                                             bool subParts);

// Material parameters. Each stores into the mesh's material constants (or its fog and tessellation
// fields) and, with subParts on a main mesh, into each sub-part's; out-of-range values are clamped.
KE2_API void iMeshMaterialDiffuseSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts);
// Clamped to 0..1.
KE2_API void iMeshSpecularShadowOcclusionSet(MD5MESH* mesh, float amount, bool subParts);
// With subParts on, the sub-parts get the same fade as the main mesh; for a different one, set the
// part through its own handle afterwards.
KE2_API void iMeshShadowFresnelFadeSet(MD5MESH* mesh, float fade, bool subParts);
// All three numbers are stored together, so changing only the power from 5 to 3 after (0, 1, 5)
// means passing (0, 1, 3).
KE2_API void iMeshFresnelEdgeSet(MD5MESH* mesh, float bias, float scale, float power, bool subParts);
// One value for the mesh: the normal maps of an AB material cannot be given separate scales here.
KE2_API void iMeshBumpScaleSet(MD5MESH* mesh, float scale, bool subParts);
// The texture coordinates turned by angle degrees (the inverse rotation is stored).
KE2_API void iMeshTextureRotationSet(MD5MESH* mesh, float angle, bool subParts);
// Both pans are given at each call, so to move only one, pass the current value of the other
// again.
KE2_API void iMeshTexturePanSet(MD5MESH* mesh, D3DXVECTOR2* pan1, D3DXVECTOR2* pan2, bool subParts);
// The form for the material with secondary alpha maps, where two colour textures and two alpha
// maps make four pans. The pans are numbered and not lettered A and B.
KE2_API void iMeshTexturePanWithSecondaryAlphaSet(MD5MESH* mesh, D3DXVECTOR2* pan1, D3DXVECTOR2* pan2,
                                                  D3DXVECTOR2* pan3, D3DXVECTOR2* pan4, bool subParts);
// Clamped to 0..1.
KE2_API void iMeshTextureBlendABSet(MD5MESH* mesh, float blend, bool subParts);
// Clamped to 0..1.
KE2_API void iMeshAlphaToleranceSet(MD5MESH* mesh, float tolerance, bool subParts);
// Negative amounts count as 0.
KE2_API void iMeshReflectionAmountSet(MD5MESH* mesh, float amount, bool subParts);
// One colour serves reflection and refraction alike, while their amounts are stored by separate
// calls.
KE2_API void iMeshReflRefrColorSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts);
// Negative amounts count as 0.
KE2_API void iMeshRefractionAmountSet(MD5MESH* mesh, float amount, bool subParts);
// Fog chooses the fog pipelines at draw time.
KE2_API void iMeshFogEnable(MD5MESH* mesh, bool on, bool subParts);
// Stores the range without switching fog on; that is left to iMeshFogEnable, so the range can be
// prepared while fog is off.
KE2_API void iMeshFogRangeSet(MD5MESH* mesh, float start, float end, bool subParts);
// Like the range, the colour is kept apart from the switch, so toggling fog does not need it to be
// given again.
KE2_API void iMeshFogColorSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts);
// A value for the whole mesh; variation over the surface comes from the thickness texture of the
// sub-surface updates.
KE2_API void iMeshSubSurfaceColorSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts);
// Tessellated meshes only: mode 0 to 2 (clamped) and three hull-shader switches choose the
// tessellation combination, used from the next camera on.
KE2_API void iMeshTessellationModeSet(MD5MESH* mesh, int mode, bool s1, bool s2, bool s3, bool subParts);
// Each factor at least 1.
KE2_API void iMeshTessellationFactorLODSet(MD5MESH* mesh, float near, float far, bool subParts);
// Takes the range, whereas iMeshTessellationFactorLODSet takes the factors, so a complete setup
// needs both calls. Windows headers define near and far as empty macros: a declaration then merely
// has unnamed parameters, but a definition that uses these names would lose them, so name them
// differently there.
KE2_API void iMeshTessellationFactorLODRangeSet(MD5MESH* mesh, float near, float far, bool subParts);
// Stores a number, not a switch: the hull-shader switches are chosen by iMeshTessellationModeSet.
KE2_API void iMeshTessellationFrustumCullFactorSet(MD5MESH* mesh, float factor, bool subParts);
// Kept apart from the frustum factor, so each can be tuned without giving the other again.
KE2_API void iMeshTessellationBackFaceCullFactorSet(MD5MESH* mesh, float factor, bool subParts);
// Like the two cull factors, this leaves the tessellation combination as it was.
KE2_API void iMeshTessellationEdgeSilhouetteFactorSet(MD5MESH* mesh, float factor, bool subParts);
// One amount for the mesh. The displacement texture updates take no strength argument, so an AB
// material's two height maps share this factor.
KE2_API void iMeshTessellationDisplacementFactorSet(MD5MESH* mesh, float factor, bool subParts);

// Writes the mesh's own cube environment map (of a reflective material) as a DDS file beside `path`,
// named as its file with the extension dds; nothing for a mesh without one.
KE2_API void iMeshCubicEnvironmentMapSave(MD5MESH* mesh, char* path);
