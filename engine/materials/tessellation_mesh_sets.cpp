// The material set exports of the tessellated kinds. Each first gives the mesh the untessellated
// smooth or normal-map variant of the same number (its pixel stages, its RT2D and CEM pipelines, its
// cube map, planar target and glass state, exactly as the untessellated set does), then puts the
// tessellated pipelines of scene path 1 and combination 1 on BASE.
#include "ke2_materials.h"
#include "materials/material_sets.h"
#include "materials/services.h"
#include "materials/tessellation_pipeline_sets.h"
#include "mesh/mesh_record.h"

// Assigns tessellated materials to meshes through one exported function per material variant. Each
// export, generated by a macro, passes its variant number to PlainSet, CubeSet or PlanarSet, which
// builds a TessellatedChoice, wraps it in the MaterialChoice of the untessellated material beneath
// and hands both to the shared material set functions. MeshTessellatedMaterialApply works on a
// mesh whose BASE pipelines are already the untessellated ones: it saves them as the fallback,
// then replaces them from the choice's record. That order matters, because the fallback is read
// from the same cells that are overwritten.
void MeshTessellatedMaterialApply(MeshRecord& m, const TessellatedChoice& t) {
    int32_t* fallback = m.untessellatedPipelines;
    // This copy has to finish before the next loop writes the same BASE cells, or the fallback
    // would hold tessellated pipelines. Slot 1 + g belongs to group g, so the four groups take
    // slots 1 to 4.
    for (int g = 0; g < kPipelineGroups; ++g)
        fallback[1 + g] = m.groupPipelines[g][kRenderPathBase];
    // Slot 0 repeats the plain group's pipeline, so it mirrors m.pipeline, which is also taken
    // from the plain group below.
    fallback[0] = fallback[1];
    // The list returned for a group is indexed by combination, so this picks the pipeline of
    // vertex stage 0 with hull stage 0. Slot 0 of the list is never filled by the loaders.
    for (int g = 0; g < kPipelineGroups; ++g)
        m.groupPipelines[g][kRenderPathBase] =
            TessellationGroupPipelines(*t.set, g, kScenePathPlain)[kTessellationComboFirst];
    // The current pipeline has to follow the plain group's BASE cell, so it is set after the
    // replacement.
    m.pipeline = m.groupPipelines[kGroupPlain][kRenderPathBase];
    const bool displacement = t.kind == kMaterialTessellationDisplacement;
    // The fog and both clip-plane groups go back to the pipelines saved above, which is why the
    // fallback is complete before this point.
    if (displacement) {
        // Until the next camera puts its scene path's pipelines in, only the plain group tessellates.
        for (int g = kGroupFog; g < kPipelineGroups; ++g)
            m.groupPipelines[g][kRenderPathBase] = fallback[1 + g];
        m.flatPlane = t.flatPlane;
    }
    m.tessellationConstantMode = 0;
    m.tessellationDistanceMode = 1;
    m.tessellated = 1;
    // The three kind flags are all written on each call, so a mesh moved from one tessellated kind
    // to another keeps no flag of its former kind.
    m.tessellatedSmooth = t.kind == kMaterialTessellationSmooth;
    m.tessellatedNormalMap = t.kind == kMaterialTessellationNormalMap;
    m.tessellatedDisplacement = displacement;
    m.materialKind = t.kind;
    // For a flat-plane displacement material this is the offset number, such as 23 for variant 3.
    // That is the variant under which TessellationPipelineSetCopy files the flat-plane pipelines
    // in the material pipeline table.
    m.materialVariant = t.variant;
    // Has to name the same combination as the pipelines put on BASE above.
    m.tessellationCombo = kTessellationComboFirst;
}

namespace {

constexpr bool kNo = false, kYes = true;
using Group = MaterialGroup;

// Finds the record behind a kind and variant. The number indexes the record array without a range
// check, so v must stay below the kind's variant count: 15 for smooth, 16 for the other two.
// Smooth and normal map have no flat-plane records, so they drop the switch and report false.
TessellatedChoice Tessellated(MaterialKind kind, int v, bool flatPlane) {
    switch (kind) {
    case kMaterialTessellationSmooth:
        return {kind, v, &gTessellationSmoothPipelineSets[v], false};
    case kMaterialTessellationNormalMap:
        return {kind, v, &gTessellationNormalMapPipelineSets[v], false};
    default: {
        // The table variant and the record index move by different offsets. Variant 3 with the
        // flat plane on becomes variant 23 but record 19; with it off both stay 3.
        const int form = flatPlane ? 1 : 0;
        return {kind, v + form * kFlatPlaneVariantOffset,
                &gTessellationDisplacementPipelineSets[v + form * kFlatPlaneRecordOffset], flatPlane};
    }
    }
}

// The untessellated material under a tessellated one: smooth for tessellated smooth, else normal map.
MaterialChoice Under(const TessellatedChoice& t, int v, Group group, bool subSurface, bool subSurface3D,
                     bool glass) {
    // The number passed on is the plain v and not t.variant, because the offset of 20 exists only
    // in the displacement kind. The result keeps a pointer to t, so t has to outlive every use of
    // the returned choice.
    const MaterialKind kind = t.kind == kMaterialTessellationSmooth ? kMaterialSmooth : kMaterialNormalMap;
    return {kind, v, group, subSurface, subSurface3D, glass, &t};
}

void PlainSet(MD5MESH* mesh, bool subParts, MaterialKind kind, int v, bool flatPlane, bool subSurface,
              bool subSurface3D) {
    // The choice is a local that the MaterialChoice points to, so that pointer is good only until
    // this function returns. The same holds in CubeSet and PlanarSet.
    const TessellatedChoice t = Tessellated(kind, v, flatPlane);
    MaterialPlainSet(mesh, subParts, Under(t, v, Group::Plain, subSurface, subSurface3D, kNo));
}

void CubeSet(MD5MESH* mesh, bool subParts, MaterialKind kind, int v, bool flatPlane, const CubeArguments& a) {
    const TessellatedChoice t = Tessellated(kind, v, flatPlane);
    MaterialCubeSet(mesh, subParts, Under(t, v, Group::CubeMap, kNo, kNo, kNo), a);
}

void PlanarSet(MD5MESH* mesh, bool subParts, MaterialKind kind, int v, bool glass, const PlanarArguments& a) {
    // The flat-plane switch comes from the planar arguments here. It selects the record for
    // displacement only, yet it still travels on in a for every kind.
    const TessellatedChoice t = Tessellated(kind, v, a.flatPlane);
    MaterialPlanarSet(mesh, subParts, Under(t, v, Group::Planar, kNo, kNo, glass), a);
}

} // namespace

// Smooth and normal map: the untessellated sets' arguments.
#define KE2_PLAIN_SET(name, kind, v, subSurface, subSurface3D)                                               \
    void name(MD5MESH* mesh, bool subParts) {                                                                \
        PlainSet(mesh, subParts, kind, v, kNo, subSurface, subSurface3D);                                    \
    }
// The unnamed bool keeps its place in the exported signature, but its value is ignored.
#define KE2_CUBE_SET(name, kind, v)                                                                          \
    void name(MD5MESH* mesh, TEXTURECUBE* cube, int mapSize, bool, float nearPlane, float farPlane,          \
              bool useParentMap, bool subParts) {                                                            \
        CubeSet(mesh, subParts, kind, v, kNo, {cube, mapSize, nearPlane, farPlane, useParentMap});           \
    }
// Planar members of every kind: (mesh, flatPlane, targetFlag, level, subParts).
#define KE2_PLANAR_SET(name, kind, v, glass)                                                                 \
    void name(MD5MESH* mesh, bool flatPlane, bool targetFlag, int level, bool subParts) {                    \
        PlanarSet(mesh, subParts, kind, v, glass, {flatPlane, targetFlag, level});                           \
    }
// Displacement: the flat-plane switch after the mesh.
#define KE2_DISPLACEMENT_PLAIN_SET(name, v, subSurface, subSurface3D)                                        \
    void name(MD5MESH* mesh, bool flatPlane, bool subParts) {                                                \
        PlainSet(mesh, subParts, kMaterialTessellationDisplacement, v, flatPlane, subSurface, subSurface3D); \
    }
// The kind is fixed, so rows using this macro leave it out; the unnamed bool is ignored here too.
#define KE2_DISPLACEMENT_CUBE_SET(name, v)                                                                   \
    void name(MD5MESH* mesh, bool flatPlane, TEXTURECUBE* cube, int mapSize, bool, float nearPlane,          \
              float farPlane, bool useParentMap, bool subParts) {                                            \
        CubeSet(mesh, subParts, kMaterialTessellationDisplacement, v, flatPlane,                             \
                {cube, mapSize, nearPlane, farPlane, useParentMap});                                         \
    }

#define KS kMaterialTessellationSmooth
// The number in each row is both the tessellated record index and the untessellated variant, so it
// must match the loaders' numbering. Smooth has no planar glass row, so from 11 on its numbers run
// one behind the other kinds: the AB map blend is 11 here and 12 there. The two flags are
// subSurface, then subSurface3D; 3D rows set both.
KE2_PLAIN_SET(iMeshShaderTessellationSmoothSet, KS, 0, kNo, kNo)
KE2_CUBE_SET(iMeshShaderTessellationSmoothReflectSet, KS, 1)
KE2_CUBE_SET(iMeshShaderTessellationSmoothRefractSet, KS, 2)
KE2_CUBE_SET(iMeshShaderTessellationSmoothGlassSolidSet, KS, 3)
KE2_CUBE_SET(iMeshShaderTessellationSmoothGlassHollowSet, KS, 4)
KE2_PLANAR_SET(iMeshShaderTessellationSmoothPlanarMirrorSet, KS, 5, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationSmoothABSet, KS, 6, kNo, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationSmoothSubSurfaceSet, KS, 7, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationSmoothSubSurfaceABSet, KS, 8, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationSmoothSubSurface3DSet, KS, 9, kYes, kYes)
KE2_PLAIN_SET(iMeshShaderTessellationSmoothSubSurface3DABSet, KS, 10, kYes, kYes)
KE2_PLAIN_SET(iMeshShaderTessellationSmoothABMapBlendSet, KS, 11, kNo, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationSmoothSubSurfaceABMapBlendSet, KS, 12, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationSmoothSubSurface3DABMapBlendSet, KS, 13, kYes, kYes)
KE2_CUBE_SET(iMeshShaderTessellationSmoothReflectABSet, KS, 14)
#undef KS

#define KN kMaterialTessellationNormalMap
KE2_PLAIN_SET(iMeshShaderTessellationNormalMapSet, KN, 0, kNo, kNo)
KE2_CUBE_SET(iMeshShaderTessellationNormalMapReflectSet, KN, 1)
KE2_CUBE_SET(iMeshShaderTessellationNormalMapRefractSet, KN, 2)
KE2_CUBE_SET(iMeshShaderTessellationNormalMapGlassSolidSet, KN, 3)
KE2_CUBE_SET(iMeshShaderTessellationNormalMapGlassHollowSet, KN, 4)
KE2_PLANAR_SET(iMeshShaderTessellationNormalMapPlanarMirrorSet, KN, 5, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationNormalMapABSet, KN, 6, kNo, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationNormalMapSubSurfaceSet, KN, 7, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationNormalMapSubSurfaceABSet, KN, 8, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationNormalMapSubSurface3DSet, KN, 9, kYes, kYes)
KE2_PLAIN_SET(iMeshShaderTessellationNormalMapSubSurface3DABSet, KN, 10, kYes, kYes)
KE2_PLANAR_SET(iMeshShaderTessellationNormalMapPlanarGlassSet, KN, 11, kYes)
KE2_PLAIN_SET(iMeshShaderTessellationNormalMapABMapBlendSet, KN, 12, kNo, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationNormalMapSubSurfaceABMapBlendSet, KN, 13, kYes, kNo)
KE2_PLAIN_SET(iMeshShaderTessellationNormalMapSubSurface3DABMapBlendSet, KN, 14, kYes, kYes)
KE2_CUBE_SET(iMeshShaderTessellationNormalMapReflectABSet, KN, 15)
#undef KN

#define KD kMaterialTessellationDisplacement
KE2_DISPLACEMENT_PLAIN_SET(iMeshShaderTessellationDisplacementSet, 0, kNo, kNo)
KE2_DISPLACEMENT_CUBE_SET(iMeshShaderTessellationDisplacementReflectSet, 1)
KE2_DISPLACEMENT_CUBE_SET(iMeshShaderTessellationDisplacementRefractSet, 2)
KE2_DISPLACEMENT_CUBE_SET(iMeshShaderTessellationDisplacementGlassSolidSet, 3)
KE2_DISPLACEMENT_CUBE_SET(iMeshShaderTessellationDisplacementGlassHollowSet, 4)
KE2_PLANAR_SET(iMeshShaderTessellationDisplacementPlanarMirrorSet, KD, 5, kNo)
KE2_DISPLACEMENT_PLAIN_SET(iMeshShaderTessellationDisplacementABSet, 6, kNo, kNo)
KE2_DISPLACEMENT_PLAIN_SET(iMeshShaderTessellationDisplacementSubSurfaceSet, 7, kYes, kNo)
KE2_DISPLACEMENT_PLAIN_SET(iMeshShaderTessellationDisplacementSubSurfaceABSet, 8, kYes, kNo)
KE2_DISPLACEMENT_PLAIN_SET(iMeshShaderTessellationDisplacementSubSurface3DSet, 9, kYes, kYes)
KE2_DISPLACEMENT_PLAIN_SET(iMeshShaderTessellationDisplacementSubSurface3DABSet, 10, kYes, kYes)
KE2_PLANAR_SET(iMeshShaderTessellationDisplacementPlanarGlassSet, KD, 11, kYes)
KE2_DISPLACEMENT_PLAIN_SET(iMeshShaderTessellationDisplacementABMapBlendSet, 12, kNo, kNo)
KE2_DISPLACEMENT_PLAIN_SET(iMeshShaderTessellationDisplacementSubSurfaceABMapBlendSet, 13, kYes, kNo)
KE2_DISPLACEMENT_PLAIN_SET(iMeshShaderTessellationDisplacementSubSurface3DABMapBlendSet, 14, kYes, kYes)
KE2_DISPLACEMENT_CUBE_SET(iMeshShaderTessellationDisplacementReflectABSet, 15)
#undef KD
