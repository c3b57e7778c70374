// The tessellated material set exports: each member's kind, variant, record and untessellated
// material, the flat-plane forms of the displacement kind, the scene-path switch, the mode, and the
// targets a member makes or lets go of.
#include <functional>
#include <string>

#include "effects/reflection_targets.h"
#include "ke2_materials.h"
#include "materials/scene_paths.h"
#include "materials/services.h"
#include "materials/tessellation_pipeline_sets.h"
#include "mesh/mesh_fixture.h"

namespace {

using meshtest::MeshTest;
// A member applied with the flat-plane switch (ignored by the smooth and normal-map kinds).
using Set = std::function<void(MD5MESH*, bool flatPlane, bool subParts)>;

// These five adapters give exports of different signatures one common shape, so a single loop can
// run them all. This one drops the flat-plane argument, which its exports do not take.
Set Plain(void (*f)(MD5MESH*, bool)) {
    return [=](MD5MESH* m, bool, bool sub) { f(m, sub); };
}
// Null for the cube texture and false for the parent's map make each reflective member create its
// own 64-texel map.
Set Cube(void (*f)(MD5MESH*, TEXTURECUBE*, int, bool, float, float, bool, bool)) {
    return [=](MD5MESH* m, bool, bool sub) { f(m, nullptr, 64, false, 0.1f, 100.0f, false, sub); };
}
// The planar exports take the flat-plane switch in every kind. Level 1 asks for half the display
// size, and no shadows are requested.
Set Planar(void (*f)(MD5MESH*, bool, bool, int, bool)) {
    return [=](MD5MESH* m, bool flat, bool sub) { f(m, flat, false, 1, sub); };
}
// Unlike the plain smooth and normal-map exports, the displacement ones take the flat-plane
// switch, so it is passed on here.
Set DisplacementPlain(void (*f)(MD5MESH*, bool, bool)) {
    return [=](MD5MESH* m, bool flat, bool sub) { f(m, flat, sub); };
}
Set DisplacementCube(void (*f)(MD5MESH*, bool, TEXTURECUBE*, int, bool, float, float, bool, bool)) {
    return [=](MD5MESH* m, bool flat, bool sub) { f(m, flat, nullptr, 64, false, 0.1f, 100.0f, false, sub); };
}

// One row per export: how to call it, and what the mesh record should hold afterwards.
struct Member {
    const char* name;
    Set set;
    MaterialKind kind;
    // The index into the kind's pipeline sets. It leaves out the flat-plane form, whose offsets
    // the test adds itself.
    int variant;
    // The values expected in the record's cubeMapMaterial, planarMirrorMaterial and subSurface3D.
    uint8_t cube, planar, subSurface3D;
};

// The table is built once and shared. Variants run from 0 to 14 for the smooth kind and from 0 to
// 15 for the other two. The smooth kind has no planar glass, so its numbers are one lower from
// there on: the AB map blend is 11 for smooth but 12 for the normal-map and displacement kinds.
const std::vector<Member>& Members() {
    constexpr MaterialKind S = kMaterialTessellationSmooth, N = kMaterialTessellationNormalMap,
                           D = kMaterialTessellationDisplacement;
    static const std::vector<Member> members = {
        {"TessellationSmoothSet", Plain(iMeshShaderTessellationSmoothSet), S, 0, 0, 0, 0},
        {"TessellationSmoothReflectSet", Cube(iMeshShaderTessellationSmoothReflectSet), S, 1, 1, 0, 0},
        {"TessellationSmoothRefractSet", Cube(iMeshShaderTessellationSmoothRefractSet), S, 2, 1, 0, 0},
        {"TessellationSmoothGlassSolidSet", Cube(iMeshShaderTessellationSmoothGlassSolidSet), S, 3, 1, 0, 0},
        {"TessellationSmoothGlassHollowSet", Cube(iMeshShaderTessellationSmoothGlassHollowSet), S, 4, 1, 0,
         0},
        {"TessellationSmoothPlanarMirrorSet", Planar(iMeshShaderTessellationSmoothPlanarMirrorSet), S, 5, 0,
         1, 0},
        {"TessellationSmoothABSet", Plain(iMeshShaderTessellationSmoothABSet), S, 6, 0, 0, 0},
        {"TessellationSmoothSubSurfaceSet", Plain(iMeshShaderTessellationSmoothSubSurfaceSet), S, 7, 0, 0, 0},
        {"TessellationSmoothSubSurfaceABSet", Plain(iMeshShaderTessellationSmoothSubSurfaceABSet), S, 8, 0, 0,
         0},
        {"TessellationSmoothSubSurface3DSet", Plain(iMeshShaderTessellationSmoothSubSurface3DSet), S, 9, 0, 0,
         1},
        {"TessellationSmoothSubSurface3DABSet", Plain(iMeshShaderTessellationSmoothSubSurface3DABSet), S, 10,
         0, 0, 1},
        {"TessellationSmoothABMapBlendSet", Plain(iMeshShaderTessellationSmoothABMapBlendSet), S, 11, 0, 0,
         0},
        {"TessellationSmoothSubSurfaceABMapBlendSet",
         Plain(iMeshShaderTessellationSmoothSubSurfaceABMapBlendSet), S, 12, 0, 0, 0},
        {"TessellationSmoothSubSurface3DABMapBlendSet",
         Plain(iMeshShaderTessellationSmoothSubSurface3DABMapBlendSet), S, 13, 0, 0, 1},
        {"TessellationSmoothReflectABSet", Cube(iMeshShaderTessellationSmoothReflectABSet), S, 14, 1, 0, 0},
        {"TessellationNormalMapSet", Plain(iMeshShaderTessellationNormalMapSet), N, 0, 0, 0, 0},
        {"TessellationNormalMapReflectSet", Cube(iMeshShaderTessellationNormalMapReflectSet), N, 1, 1, 0, 0},
        {"TessellationNormalMapRefractSet", Cube(iMeshShaderTessellationNormalMapRefractSet), N, 2, 1, 0, 0},
        {"TessellationNormalMapGlassSolidSet", Cube(iMeshShaderTessellationNormalMapGlassSolidSet), N, 3, 1,
         0, 0},
        {"TessellationNormalMapGlassHollowSet", Cube(iMeshShaderTessellationNormalMapGlassHollowSet), N, 4, 1,
         0, 0},
        {"TessellationNormalMapPlanarMirrorSet", Planar(iMeshShaderTessellationNormalMapPlanarMirrorSet), N,
         5, 0, 1, 0},
        {"TessellationNormalMapABSet", Plain(iMeshShaderTessellationNormalMapABSet), N, 6, 0, 0, 0},
        {"TessellationNormalMapSubSurfaceSet", Plain(iMeshShaderTessellationNormalMapSubSurfaceSet), N, 7, 0,
         0, 0},
        {"TessellationNormalMapSubSurfaceABSet", Plain(iMeshShaderTessellationNormalMapSubSurfaceABSet), N, 8,
         0, 0, 0},
        {"TessellationNormalMapSubSurface3DSet", Plain(iMeshShaderTessellationNormalMapSubSurface3DSet), N, 9,
         0, 0, 1},
        {"TessellationNormalMapSubSurface3DABSet", Plain(iMeshShaderTessellationNormalMapSubSurface3DABSet),
         N, 10, 0, 0, 1},
        {"TessellationNormalMapPlanarGlassSet", Planar(iMeshShaderTessellationNormalMapPlanarGlassSet), N, 11,
         0, 1, 0},
        {"TessellationNormalMapABMapBlendSet", Plain(iMeshShaderTessellationNormalMapABMapBlendSet), N, 12, 0,
         0, 0},
        {"TessellationNormalMapSubSurfaceABMapBlendSet",
         Plain(iMeshShaderTessellationNormalMapSubSurfaceABMapBlendSet), N, 13, 0, 0, 0},
        {"TessellationNormalMapSubSurface3DABMapBlendSet",
         Plain(iMeshShaderTessellationNormalMapSubSurface3DABMapBlendSet), N, 14, 0, 0, 1},
        {"TessellationNormalMapReflectABSet", Cube(iMeshShaderTessellationNormalMapReflectABSet), N, 15, 1, 0,
         0},
        {"TessellationDisplacementSet", DisplacementPlain(iMeshShaderTessellationDisplacementSet), D, 0, 0, 0,
         0},
        {"TessellationDisplacementReflectSet",
         DisplacementCube(iMeshShaderTessellationDisplacementReflectSet), D, 1, 1, 0, 0},
        {"TessellationDisplacementRefractSet",
         DisplacementCube(iMeshShaderTessellationDisplacementRefractSet), D, 2, 1, 0, 0},
        {"TessellationDisplacementGlassSolidSet",
         DisplacementCube(iMeshShaderTessellationDisplacementGlassSolidSet), D, 3, 1, 0, 0},
        {"TessellationDisplacementGlassHollowSet",
         DisplacementCube(iMeshShaderTessellationDisplacementGlassHollowSet), D, 4, 1, 0, 0},
        {"TessellationDisplacementPlanarMirrorSet",
         Planar(iMeshShaderTessellationDisplacementPlanarMirrorSet), D, 5, 0, 1, 0},
        {"TessellationDisplacementABSet", DisplacementPlain(iMeshShaderTessellationDisplacementABSet), D, 6,
         0, 0, 0},
        {"TessellationDisplacementSubSurfaceSet",
         DisplacementPlain(iMeshShaderTessellationDisplacementSubSurfaceSet), D, 7, 0, 0, 0},
        {"TessellationDisplacementSubSurfaceABSet",
         DisplacementPlain(iMeshShaderTessellationDisplacementSubSurfaceABSet), D, 8, 0, 0, 0},
        {"TessellationDisplacementSubSurface3DSet",
         DisplacementPlain(iMeshShaderTessellationDisplacementSubSurface3DSet), D, 9, 0, 0, 1},
        {"TessellationDisplacementSubSurface3DABSet",
         DisplacementPlain(iMeshShaderTessellationDisplacementSubSurface3DABSet), D, 10, 0, 0, 1},
        {"TessellationDisplacementPlanarGlassSet", Planar(iMeshShaderTessellationDisplacementPlanarGlassSet),
         D, 11, 0, 1, 0},
        {"TessellationDisplacementABMapBlendSet",
         DisplacementPlain(iMeshShaderTessellationDisplacementABMapBlendSet), D, 12, 0, 0, 0},
        {"TessellationDisplacementSubSurfaceABMapBlendSet",
         DisplacementPlain(iMeshShaderTessellationDisplacementSubSurfaceABMapBlendSet), D, 13, 0, 0, 0},
        {"TessellationDisplacementSubSurface3DABMapBlendSet",
         DisplacementPlain(iMeshShaderTessellationDisplacementSubSurface3DABMapBlendSet), D, 14, 0, 0, 1},
        {"TessellationDisplacementReflectABSet",
         DisplacementCube(iMeshShaderTessellationDisplacementReflectABSet), D, 15, 1, 0, 0},
    };
    return members;
}

// The displacement sets hold their flat-plane forms 16 places after the ordinary ones, so variant
// 15 flat is entry 31. That offset differs from the 20 added to the material variant in the mesh
// record, where the same form is 35.
const TessellationPipelineSet& RecordOf(MaterialKind kind, int v, bool flat) {
    if (kind == kMaterialTessellationSmooth) return gTessellationSmoothPipelineSets[v];
    if (kind == kMaterialTessellationNormalMap) return gTessellationNormalMapPipelineSets[v];
    return gTessellationDisplacementPipelineSets[v + (flat ? 16 : 0)];
}
// The displacement kind has no untessellated sets of its own and shares those of the normal map.
// Its flat-plane form uses the same entry as the ordinary one, so no offset is needed.
const MaterialPipelineSet& UntessellatedOf(MaterialKind kind, int v) {
    return kind == kMaterialTessellationSmooth ? gSmoothPipelineSets[v] : gNormalMapPipelineSets[v];
}

// Runs every row on one mesh, and the displacement rows twice, so each set also has to overwrite
// whatever the previous material left. The record is checked first as the set leaves it and then
// again after a camera's scene path is applied.
TEST_F(MeshTest, EachTessellatedSetGivesItsRecordsPipelinesOverItsUntessellatedMaterial) {
    MD5MESH* m = Quad();
    MeshRecord& r = Record(m);
    for (const Member& e : Members())
        for (bool flat : {false, true}) {
            // Only the displacement kind has a flat-plane form, so the other kinds run once.
            if (flat && e.kind != kMaterialTessellationDisplacement) continue;
            const std::string at = std::string(e.name) + (flat ? " flat" : "");
            // These four fields are given values that differ from the ones expected below, so a
            // set that forgets to write one of them fails: the combination has to go from 7 to 1,
            // and the two mode flags have to swap.
            r.topology[1] = 1;
            r.tessellationCombo = 7;
            r.tessellationConstantMode = 1;
            r.tessellationDistanceMode = 0;
            e.set(m, flat, false);
            const TessellationPipelineSet& t = RecordOf(e.kind, e.variant, flat);
            const MaterialPipelineSet& u = UntessellatedOf(e.kind, e.variant);
            EXPECT_EQ(r.materialKind, e.kind) << at;
            // The flat-plane form is marked by adding 20, so variant 3 becomes 23.
            EXPECT_EQ(r.materialVariant, e.variant + (flat ? 20 : 0)) << at;
            EXPECT_EQ(r.tessellationCombo, 1) << at;
            EXPECT_EQ(r.tessellated, 1) << at;
            EXPECT_EQ(r.tessellatedSmooth, e.kind == kMaterialTessellationSmooth) << at;
            EXPECT_EQ(r.tessellatedNormalMap, e.kind == kMaterialTessellationNormalMap) << at;
            EXPECT_EQ(r.tessellatedDisplacement, e.kind == kMaterialTessellationDisplacement) << at;
            EXPECT_EQ(r.tessellationConstantMode, 0) << at;
            EXPECT_EQ(r.tessellationDistanceMode, 1) << at;
            // Checked for the displacement kind alone, since the other kinds' rows have no
            // flat-plane form to expect.
            if (e.kind == kMaterialTessellationDisplacement) EXPECT_EQ(r.flatPlane, flat) << at;
            EXPECT_EQ(r.topology[1], 4) << at;
            // Two missing pipelines would both be 0 and compare equal, so the expected one must
            // exist before the comparison counts.
            ASSERT_NE(t.halves[0].pipelines[1][1], 0) << at;
            EXPECT_EQ(r.pipeline, t.halves[0].pipelines[1][1]) << at;
            // BASE: combination 1 of path 1 (the displacement kind tessellates only its plain group
            // until a camera chooses); RT2D and CEM and the fallback: the untessellated variant's.
            const bool displacement = e.kind == kMaterialTessellationDisplacement;
            // In group order: plain, fog, clip, and fog with clip. The first half of a tessellated
            // set supplies the two groups without clipping, the second half the two with it.
            const int base[4] = {t.halves[0].pipelines[1][1],
                                 displacement ? u.fogPipeline[1] : t.halves[0].fogPipelines[1][1],
                                 displacement ? u.clipPipeline[1] : t.halves[1].pipelines[1][1],
                                 displacement ? u.fogClipPipeline[1] : t.halves[1].fogPipelines[1][1]};
            // The render-target and cube-map passes draw the mesh without tessellation, so their
            // cells come from the untessellated set for every kind.
            const int rt2d[4] = {u.rt2dPlainPipeline, u.rt2dFogPipeline, u.rt2dClipPipeline,
                                 u.rt2dFogClipPipeline};
            const int cem[4] = {u.cemPlainPipeline, u.cemFogPipeline, u.cemClipPipeline,
                                u.cemFogClipPipeline};
            // Five cells for four groups: the first repeats the plain pipeline, and group g is
            // found at 1 + g.
            const int fallback[5] = {u.plainPipeline[1], u.plainPipeline[1], u.fogPipeline[1],
                                     u.clipPipeline[1], u.fogClipPipeline[1]};
            for (int g = 0; g < 4; ++g) {
                // The second index is the pass: 0 for the base pass, 1 for the 2D render target
                // and 2 for the cube map.
                EXPECT_EQ(r.groupPipelines[g][0], base[g]) << at << " group " << g;
                EXPECT_EQ(r.groupPipelines[g][1], rt2d[g]) << at << " group " << g;
                EXPECT_EQ(r.groupPipelines[g][2], cem[g]) << at << " group " << g;
            }
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(r.untessellatedPipelines[k], fallback[k]) << at << " fallback " << k;
            EXPECT_EQ(r.cubeMapMaterial, e.cube) << at;
            EXPECT_EQ(r.planarMirrorMaterial, e.planar) << at;
            EXPECT_EQ(r.subSurface3D, e.subSurface3D) << at;
            // Variant 11 is planar glass in the normal-map and displacement kinds, but the AB map
            // blend in the smooth kind, so the number alone does not decide.
            EXPECT_EQ(r.planarGlassReceiver, e.variant == 11 && e.kind != kMaterialTessellationSmooth) << at;

            // A camera's scene path: every group's cell of the mesh's combination, and the fallback from
            // the untessellated kind (the flat-plane form's variant 20 down) at combination 0.
            MeshScenePathApply(MeshSlot(m), kScenePathHbao);
            // Displacement falls back to the normal-map kind here too, in line with the
            // untessellated sets used above.
            const int fallbackKind =
                e.kind == kMaterialTessellationSmooth ? kMaterialSmooth : kMaterialNormalMap;
            for (int g = 0; g < 4; ++g) {
                // Cell 1 is the mesh's current combination. From here on the displacement kind is
                // tessellated in all four groups, whereas the set alone tessellated only its plain
                // one.
                EXPECT_EQ(r.groupPipelines[g][0], TessellationGroupPipelines(t, g, kScenePathHbao)[1]) << at;
                // The lookup uses the plain variant number. Taking the record's variant for a
                // flat-plane form would be 20 too high.
                EXPECT_EQ(r.untessellatedPipelines[1 + g],
                          gMaterialPipelineTable[fallbackKind][e.variant][g][kScenePathHbao][0])
                    << at;
            }
        }
}

// The combination belongs to the current material: a mode is taken only while the mesh is
// tessellated, and each new material resets it.
TEST_F(MeshTest, TheModeChoosesACombinationOnlyOnceTheMeshIsTessellated) {
    MD5MESH* m = Quad();
    MeshRecord& r = Record(m);
    // The mesh still has an untessellated material, so the call leaves the combination at 0 and is
    // not remembered for later.
    iMeshTessellationModeSet(m, 2, false, true, true, false);
    EXPECT_EQ(r.tessellationCombo, 0);
    iMeshShaderTessellationNormalMapABSet(m, false);
    // A mode above the range counts as the highest one, 2, so passing 5 gives the same combination
    // as passing 2.
    iMeshTessellationModeSet(m, 5, false, true, true, false); // mode 2, b and c: hull stage 7
    EXPECT_EQ(r.tessellationCombo, 15);
    MeshScenePathApply(MeshSlot(m), kScenePathPlain);
    // Variant 6 is the AB material. Its pipeline comes from the plain scene path, at the
    // combination the mode has just chosen.
    EXPECT_EQ(r.pipeline, gTessellationNormalMapPipelineSets[6].halves[0].pipelines[1][15]);
    // Another material starts again from combination 1; an untessellated one from 0.
    iMeshShaderTessellationDisplacementSet(m, false, false);
    // The earlier mode is not carried over: a caller has to set the mode again after changing the
    // material.
    EXPECT_EQ(r.tessellationCombo, 1);
    iMeshShaderNormalMapSet(m, false);
    EXPECT_EQ(r.tessellationCombo, 0);
    EXPECT_EQ(r.tessellated, 0);
    // Going back to an untessellated material closes the mode again, just as before the first
    // tessellated one.
    iMeshTessellationModeSet(m, 1, true, false, false, false);
    EXPECT_EQ(r.tessellationCombo, 0);
}

// Follows one mesh from a cube map through planar glass to a plain material. The old index or
// texture is kept aside each time, because the record shows only the current one.
TEST_F(MeshTest, TessellatedMembersMakeAndLetGoOfTheirTargets) {
    MD5MESH* m = Quad();
    MeshRecord& r = Record(m);
    // A reflective member makes a map of its own; the next member releases it.
    iMeshShaderTessellationDisplacementReflectABSet(m, true, nullptr, 64, false, 0.1f, 50.0f, false, false);
    // Copied out of the record, as the next set clears the field and the table must still be asked
    // about the old slot.
    const int map = r.cubicEnvironmentMap;
    ASSERT_NE(map, 0);
    EXPECT_NE(gCubicEnvironmentMapTable.Get(map), nullptr);
    // Variant 15 in its flat-plane form: 15 + 20 = 35.
    EXPECT_EQ(r.materialVariant, 35);
    iMeshShaderTessellationDisplacementABMapBlendSet(m, false, false);
    EXPECT_EQ(r.cubicEnvironmentMap, 0);
    // The field being 0 shows only that the mesh let go; the empty slot shows that the map was
    // really released.
    EXPECT_EQ(gCubicEnvironmentMapTable.Get(map), nullptr);
    EXPECT_EQ(r.materialTextureCube, 0);

    // Planar glass twice: one receiver entry and refraction map, a new planar target each time.
    iMeshShaderTessellationDisplacementPlanarGlassSet(m, false, false, 1, false);
    const int target = r.planarMirrorTarget;
    ASSERT_NE(target, 0);
    // The texture pointer identifies the refraction map, so comparing it after the second set
    // tells a kept map from one made again.
    ID3D11Texture2D* refraction = r.planarGlassView.colour.texture;
    // The flat-plane switch and the level both change, yet the mesh must not be listed as a
    // receiver twice, nor have its refraction map replaced.
    iMeshShaderTessellationDisplacementPlanarGlassSet(m, true, false, 2, false);
    EXPECT_EQ(gPlanarGlassReceivers, std::vector<int32_t>{MeshSlot(m)});
    EXPECT_EQ(r.planarGlassView.colour.texture, refraction);
    EXPECT_NE(r.planarMirrorTarget, 0);
    // Planar glass is variant 11, so its flat-plane form is 31.
    EXPECT_EQ(r.materialVariant, 31);
    // Another tessellated member takes it off the list and lets go of both.
    iMeshShaderTessellationSmoothSubSurfaceSet(m, false);
    // Leaving glass has to undo three things together: the list entry, the refraction map and the
    // planar target. An entry left behind would name a mesh that is no longer glass.
    EXPECT_TRUE(gPlanarGlassReceivers.empty());
    EXPECT_EQ(r.planarGlassView.created, 0);
    EXPECT_EQ(r.planarMirrorTarget, 0);
    EXPECT_EQ(r.subSurfaceMaterial, 1);
}

// The last argument passes a set on to the sub-parts, except for those marked as sub-surface
// objects, which keep the material they have.
TEST_F(MeshTest, TessellatedSetsReachSubPartsAndPassOverSubSurfaceObjects) {
    MD5MESH* main = Quad();
    MD5MESH* part = Quad();
    ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(part)));
    // Variant 9 with the flat-plane switch gives 29, and the part receives the switch along with
    // the material.
    iMeshShaderTessellationDisplacementSubSurface3DSet(main, true, true);
    EXPECT_EQ(Record(part).materialVariant, 29);
    EXPECT_EQ(Record(part).flatPlane, 1);
    // Marked only after the first set has reached the part, so that it has a known material to
    // keep.
    Record(part).subSurfaceObject = 1;
    iMeshShaderTessellationSmoothSet(main, true);
    EXPECT_EQ(Record(main).materialKind, kMaterialTessellationSmooth);
    // The main mesh has changed to the smooth kind while the marked part still has its
    // displacement material, although sub-parts were asked for.
    EXPECT_EQ(Record(part).materialKind, kMaterialTessellationDisplacement);
}

} // namespace
