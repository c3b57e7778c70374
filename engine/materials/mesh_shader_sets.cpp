// The material set exports of the untessellated kinds: each gives a live mesh one variant's
// pipelines of scene path 1 and its material state and, when asked, does the same on the sub-parts
// of a main mesh (a sub-part never recurses further).
#include "core/device.h"
#include "core/window.h"
#include "effects/reflection_targets.h"
#include "core/render_views.h"
#include "ke2_materials.h"
#include "ke2_mesh.h"
#include "materials/material_sets.h"
#include "materials/mesh_material_defaults.h"
#include "mesh/mesh_record.h"

namespace {

using Group = MaterialGroup;

// Any kind other than emissive and normal map falls to the smooth records. The variant is not
// checked: it must be below 6 for emissive, 17 for normal map and 15 for smooth.
const MaterialPipelineSet& SetOf(MaterialKind kind, int variant) {
    switch (kind) {
    case kMaterialEmissive:
        return gEmissivePipelineSets[variant];
    case kMaterialNormalMap:
        return gNormalMapPipelineSets[variant];
    default:
        return gSmoothPipelineSets[variant];
    }
}

// What every untessellated set does first: the variant's pipelines, the previous material's state
// and targets gone. A glass set keeps the receiver entry and refraction view it already has.
void MaterialStateApply(int slot, MeshRecord& m, const MaterialChoice& c) {
    // This has to come first. It clears the sub-surface and tessellation fields, so running it
    // later would wipe what the lines below and the tessellated step store.
    MeshMaterialApply(m, c.kind, c.variant, SetOf(c.kind, c.variant));
    m.materialFeature[0] = m.materialFeature[1] = 0;
    m.tessellatedSmooth = m.tessellatedNormalMap = 0;
    m.planarMirrorMaterial = 0;
    // A mesh that leaves glass gives up its receiver entry, and its refraction view if one was
    // created. Clearing the flag lets GlassReceiverJoin build both again if the mesh returns to
    // glass.
    if (!c.planarGlass && m.planarGlassReceiver) {
        PlanarGlassReceiverRemove(slot);
        if (m.planarGlassView.created) RenderViewRelease(&m.planarGlassView);
        m.planarGlassReceiver = 0;
    }
    // True only for the cube-map sets; iMeshCubicEnvironmentMapSave relies on it.
    m.cubeMapMaterial = c.group == Group::CubeMap;
    m.subSurface3D = c.subSurface3D;
    m.subSurfaceMaterial = c.subSurface;
    // Only the mesh's reference to the cube is dropped here; the cube itself is not released.
    m.materialTextureCube = 0;
    // Runs while sharesParentCubeMap still holds the previous material's value. The flag is
    // cleared only two lines further down, so keep that order.
    MeshOwnCubeMapRelease(slot);
    RenderTexture2DRelease(&m.planarMirrorTarget);
    m.sharesParentCubeMap = 0;
    // Last, because it builds on the untessellated pipelines set above and keeps them as its
    // fallback.
    if (c.tessellated) MeshTessellatedMaterialApply(m, *c.tessellated);
}

// Returns one static buffer that is refilled on each call, with alpha fixed at 1. The pointer
// stays valid, but its contents follow the background colour of the latest call.
const float* BackgroundColour() {
    static float colour[4];
    colour[0] = gBackgroundColor[0];
    colour[1] = gBackgroundColor[1];
    colour[2] = gBackgroundColor[2];
    colour[3] = 1.0f;
    return colour;
}

// The parent's map or given cube for a sub-part that asks for it, else the given cube, else a map of
// the mesh's own. A map that could not be made leaves index 0 and nothing is set on slot 0.
void CubeMapApply(int slot, MeshRecord& m, const CubeArguments& a) {
    // MaterialSet handles the main mesh before its parts, so in a call with sub-parts the parent's
    // map or cube is already in place here. On a main mesh the request has no effect and the code
    // goes on to the given cube or a new map.
    if (a.useParentMap && m.isSubPart) {
        const MeshRecord* parent = MeshGet(m.parentMesh);
        if (!parent) return;
        // An environment map made for the parent takes precedence over a cube given to it.
        if (parent->cubicEnvironmentMap) {
            m.cubicEnvironmentMap = parent->cubicEnvironmentMap;
            // Marks the map as borrowed; its owner stays the parent.
            m.sharesParentCubeMap = 1;
        } else if (parent->materialTextureCube) {
            m.materialTextureCube = parent->materialTextureCube;
            m.sharesParentCubeMap = 1;
        }
        // Returns even when the parent has neither, so a part that asks for the parent's map never
        // falls back to the cube argument or a map of its own.
        return;
    }
    // With a given cube the map size and the two planes go unused.
    if (a.cube) {
        m.materialTextureCube = reinterpret_cast<intptr_t>(a.cube);
        return;
    }
    // Without a cube or a shared parent map, each mesh makes its own: a main mesh with three
    // sub-parts ends up with four maps.
    const int map = CubicEnvironmentMapCreate(a.mapSize);
    m.cubicEnvironmentMap = map;
    if (!map) return;
    CubicEnvironmentMapOwnerSet(map, slot);
    CubicEnvironmentMapPlanesSet(map, a.nearPlane, a.farPlane);
    CubicEnvironmentMapParamSet(map, 60.0f);
    CubicEnvironmentMapFilterReset(map);
    CubicEnvironmentMapClampSet(map);
    CubicEnvironmentMapClearColorSet(map, BackgroundColour());
}

void PlanarTargetApply(int slot, MeshRecord& m, const PlanarArguments& a) {
    // Must follow MaterialStateApply, which clears this flag and releases the previous target.
    m.planarMirrorMaterial = 1;
    m.flatPlane = a.flatPlane;
    // The target takes the display size at the moment of the call.
    const int target = RenderTexture2DCreate(a.level, gDisplayWidth, gDisplayHeight, a.targetFlag);
    // Stored before the test, so a failed creation leaves 0 here while the mesh still counts as a
    // planar mirror material.
    m.planarMirrorTarget = target;
    if (!target) return;
    static const float kBorder[4] = {0, 0, 0, 1};
    RenderTexture2DOwnerSet(target, slot);
    RenderTexture2DFilterReset(target);
    RenderTexture2DClampSet(target);
    RenderTexture2DBorderColorSet(target, kBorder);
    RenderTexture2DClearColorSet(target, BackgroundColour());
}

// A new glass receiver: its entry in the receiver list and its refraction map, made once.
void GlassReceiverJoin(int slot, MeshRecord& m, int level) {
    // Setting glass again on a glass mesh keeps the existing entry and refraction map, so a new
    // level then reaches only the planar target.
    if (m.planarGlassReceiver) return;
    PlanarGlassReceiverAdd(MeshHandle(slot));
    PlanarGlassRefractionMapCreate(level, MeshHandle(slot));
    m.planarGlassReceiver = 1;
    m.planarGlassView.ownerMesh = slot;
}

// A glass mesh casts no shadow.
void GlassShadowsOff(int slot) {
    MD5MESH* mesh = MeshHandle(slot);
    iMeshShadowMapCascadeEnable(mesh, false, true);
    // Switches off the cascade shadow and all four point and four spot indices, 0 to 3. The other
    // material sets here do not switch them on again.
    for (int i = 0; i < 4; ++i) {
        iMeshShadowMapPointEnable(mesh, i, false, true);
        iMeshShadowMapSpotEnable(mesh, i, false, true);
    }
}

// Runs apply on the mesh and then, one level down, on its sub-parts. It passes a slot number, not
// a record pointer, so each step looks up the record for itself.
template <class Apply>
void MaterialSet(MD5MESH* mesh, bool subParts, bool subSurfaceTest, const Apply& apply) {
    const MeshRecord* m = MeshGet(mesh);
    // A sub-surface object that is refused here also keeps its parts from being visited. Parts are
    // put through the same test, because the flag is passed on to them.
    if (!m || (subSurfaceTest && m->subSurfaceObject)) return;
    apply(MeshSlot(mesh));
    // Looked up again because apply creates and releases resources and calls other mesh functions;
    // the earlier pointer is not relied on after it.
    m = MeshGet(mesh);
    if (!m || m->isSubPart || !subParts) return;
    // A copy, so that work done on one part cannot disturb the loop over the rest.
    const std::vector<int> parts = m->subParts;
    for (int part : parts)
        MaterialSet(MeshHandle(part), false, subSurfaceTest, apply);
}

} // namespace

void MaterialPlainSet(MD5MESH* mesh, bool subParts, const MaterialChoice& c, bool subSurfaceTest) {
    MaterialSet(mesh, subParts, subSurfaceTest, [&](int slot) {
        // The slot is resolved once more inside the step, and a mesh that is gone is passed over.
        if (MeshRecord* m = MeshGet(slot)) MaterialStateApply(slot, *m, c);
    });
}

void MaterialCubeSet(MD5MESH* mesh, bool subParts, const MaterialChoice& c, const CubeArguments& a) {
    MaterialSet(mesh, subParts, true, [&](int slot) {
        MeshRecord* m = MeshGet(slot);
        if (!m) return;
        // State first, cube second: the state step drops the old cube and releases the mesh's own
        // map, so the reverse order would throw away what CubeMapApply had just set.
        MaterialStateApply(slot, *m, c);
        CubeMapApply(slot, *m, a);
    });
}

void MaterialPlanarSet(MD5MESH* mesh, bool subParts, const MaterialChoice& c, const PlanarArguments& a) {
    MaterialSet(mesh, subParts, true, [&](int slot) {
        MeshRecord* m = MeshGet(slot);
        if (!m) return;
        // Marks the mesh as a receiver before the state step. That step sees planarGlass in the
        // choice and leaves the entry and its view alone.
        if (c.planarGlass) GlassReceiverJoin(slot, *m, a.level);
        MaterialStateApply(slot, *m, c);
        // Comes after the state step, which would otherwise release the new target and clear the
        // mirror flag.
        PlanarTargetApply(slot, *m, a);
        if (c.planarGlass) GlassShadowsOff(slot);
    });
}

namespace {
// Short names that keep the flag columns of the set tables below readable.
constexpr bool kNo = false, kYes = true;
} // namespace

// Takes a slot and goes straight to the state step. A mesh that was glass or had a cube map or
// planar target is still cleaned up on the way.
void MeshShaderEmissiveApply(int mesh) {
    if (MeshRecord* m = MeshGet(mesh))
        MaterialStateApply(mesh, *m, {kMaterialEmissive, 0, Group::Plain, kNo, kNo, kNo});
}

// The only user of emissive variant 3; the emissive exports below take 0, 1, 2, 4 and 5.
void MeshShaderEmissiveTrailSet(MD5MESH* mesh) {
    if (MeshRecord* m = MeshGet(mesh))
        MaterialStateApply(MeshSlot(mesh), *m, {kMaterialEmissive, 3, Group::Plain, kNo, kNo, kNo});
}

// Plain members: (mesh, subParts).
#define KE2_PLAIN_SET(name, kind, variant, subSurface, subSurface3D)                                         \
    void name(MD5MESH* mesh, bool subParts) {                                                                \
        MaterialPlainSet(mesh, subParts, {kind, variant, Group::Plain, subSurface, subSurface3D, kNo});      \
    }
// Cube-map members: (mesh, cube, mapSize, extraFlag, near, far, useParentMap, subParts).
#define KE2_CUBE_SET(name, kind, variant)                                                                    \
    void name(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool, float nearPlane, float farPlane,          \
              bool useParentMap, bool subParts) {                                                            \
        MaterialCubeSet(mesh, subParts, {kind, variant, Group::CubeMap, kNo, kNo, kNo},                      \
                        {cube, mapSize, nearPlane, farPlane, useParentMap});                                 \
    }
// Planar members: (mesh, flatPlane, targetFlag, level, subParts).
#define KE2_PLANAR_SET(name, kind, variant, glass)                                                           \
    void name(MD5MESH* mesh, bool flatPlane, bool targetFlag, int level, bool subParts) {                    \
        MaterialPlanarSet(mesh, subParts, {kind, variant, Group::Planar, kNo, kNo, glass},                   \
                          {flatPlane, targetFlag, level});                                                   \
    }

void iMeshShaderEmissiveSet(MD5MESH* mesh, bool subParts) {
    // The final false drops the sub-surface test, so a sub-surface object, as a main mesh or as a
    // part, accepts this material.
    MaterialPlainSet(mesh, subParts, {kMaterialEmissive, 0, Group::Plain, kNo, kNo, kNo}, false);
}
// Sets made with the macro keep the default test, so these two blend variants skip sub-surface
// objects, unlike the plain emissive set above.
KE2_PLAIN_SET(iMeshShaderEmissiveABSet, kMaterialEmissive, 1, kNo, kNo)
KE2_PLAIN_SET(iMeshShaderEmissiveABMapBlendSet, kMaterialEmissive, 2, kNo, kNo)
void iMeshShaderEmissiveAlphaMaskSet(MD5MESH* mesh, bool subParts) {
    // Like the plain emissive set, this one also applies to sub-surface objects, which is why it
    // is written out and not made with the macro.
    MaterialPlainSet(mesh, subParts, {kMaterialEmissive, 4, Group::Plain, kNo, kNo, kNo}, false);
}
// In the lists from here on, the number is the index into the kind's pipeline records and must
// match the order in which they are loaded. Smooth and normal map agree from 0 to 10 and then
// part: 11 is the map blend for smooth but planar glass for normal map, whose map blend is 12.
KE2_PLAIN_SET(iMeshShaderEmissiveABSecondaryAlphaMapSet, kMaterialEmissive, 5, kNo, kNo)

KE2_PLAIN_SET(iMeshShaderSmoothSet, kMaterialSmooth, 0, kNo, kNo)
KE2_CUBE_SET(iMeshShaderSmoothReflectSet, kMaterialSmooth, 1)
KE2_CUBE_SET(iMeshShaderSmoothRefractSet, kMaterialSmooth, 2)
KE2_CUBE_SET(iMeshShaderSmoothGlassSolidSet, kMaterialSmooth, 3)
KE2_CUBE_SET(iMeshShaderSmoothGlassHollowSet, kMaterialSmooth, 4)
KE2_PLANAR_SET(iMeshShaderSmoothPlanarMirrorSet, kMaterialSmooth, 5, kNo)
KE2_PLAIN_SET(iMeshShaderSmoothABSet, kMaterialSmooth, 6, kNo, kNo)
KE2_PLAIN_SET(iMeshShaderSmoothSubSurfaceSet, kMaterialSmooth, 7, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderSmoothSubSurfaceABSet, kMaterialSmooth, 8, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderSmoothSubSurface3DSet, kMaterialSmooth, 9, kYes, kYes)
KE2_PLAIN_SET(iMeshShaderSmoothSubSurface3DABSet, kMaterialSmooth, 10, kYes, kYes)
KE2_PLAIN_SET(iMeshShaderSmoothABMapBlendSet, kMaterialSmooth, 11, kNo, kNo)
KE2_PLAIN_SET(iMeshShaderSmoothSubSurfaceABMapBlendSet, kMaterialSmooth, 12, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderSmoothSubSurface3DABMapBlendSet, kMaterialSmooth, 13, kYes, kYes)
KE2_CUBE_SET(iMeshShaderSmoothReflectABSet, kMaterialSmooth, 14)

KE2_PLAIN_SET(iMeshShaderNormalMapSet, kMaterialNormalMap, 0, kNo, kNo)
KE2_CUBE_SET(iMeshShaderNormalMapReflectSet, kMaterialNormalMap, 1)
KE2_CUBE_SET(iMeshShaderNormalMapRefractSet, kMaterialNormalMap, 2)
KE2_CUBE_SET(iMeshShaderNormalMapGlassSolidSet, kMaterialNormalMap, 3)
KE2_CUBE_SET(iMeshShaderNormalMapGlassHollowSet, kMaterialNormalMap, 4)
KE2_PLANAR_SET(iMeshShaderNormalMapPlanarMirrorSet, kMaterialNormalMap, 5, kNo)
KE2_PLAIN_SET(iMeshShaderNormalMapABSet, kMaterialNormalMap, 6, kNo, kNo)
KE2_PLAIN_SET(iMeshShaderNormalMapSubSurfaceSet, kMaterialNormalMap, 7, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderNormalMapSubSurfaceABSet, kMaterialNormalMap, 8, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderNormalMapSubSurface3DSet, kMaterialNormalMap, 9, kYes, kYes)
KE2_PLAIN_SET(iMeshShaderNormalMapSubSurface3DABSet, kMaterialNormalMap, 10, kYes, kYes)
KE2_PLANAR_SET(iMeshShaderNormalMapPlanarGlassSet, kMaterialNormalMap, 11, kYes)
KE2_PLAIN_SET(iMeshShaderNormalMapABMapBlendSet, kMaterialNormalMap, 12, kNo, kNo)
KE2_PLAIN_SET(iMeshShaderNormalMapSubSurfaceABMapBlendSet, kMaterialNormalMap, 13, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderNormalMapSubSurface3DABMapBlendSet, kMaterialNormalMap, 14, kYes, kYes)
KE2_CUBE_SET(iMeshShaderNormalMapReflectABSet, kMaterialNormalMap, 15)
KE2_PLAIN_SET(iMeshShaderNormalMapAlphaMaskSet, kMaterialNormalMap, 16, kNo, kNo)

void iMeshCubicEnvironmentMapSave(MD5MESH* mesh, char* path) {
    const MeshRecord* m = MeshGet(mesh);
    // Saves only a map made by the engine. A mesh drawing with a given cube has no such index, so
    // nothing is written, and a part that shares its parent's map saves that map.
    if (m && m->cubeMapMaterial && m->cubicEnvironmentMap)
        CubicEnvironmentMapSave(m->cubicEnvironmentMap, path);
}
