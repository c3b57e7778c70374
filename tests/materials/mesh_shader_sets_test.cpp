// The material set exports: each export's kind, variant and pipelines, the material state it leaves,
// sub-parts, sub-surface objects and the parent's cube map.
#include <functional>
#include <string>

#include "ke2_materials.h"
#include "materials/mesh_material_defaults.h"
#include "mesh/mesh_fixture.h"

namespace {

using meshtest::MeshTest;
using Set = std::function<void(MD5MESH*, bool)>;

// Fixes the cube exports' middle arguments so that they fit the common (mesh, sub-parts) form. The
// seventh argument, which asks for the parent's cube, stays false here. The lambda captures by
// value because it outlives this call inside the Members table.
Set Cube(void (*f)(MD5MESH*, TEXTURECUBE*, int, bool, float, float, bool, bool),
         TEXTURECUBE* cube = nullptr) {
    return [=](MD5MESH* m, bool sub) { f(m, cube, 256, false, 0.1f, 100.0f, false, sub); };
}
// Does the same for the planar exports: only the mesh and the sub-part switch vary between calls.
Set Planar(void (*f)(MD5MESH*, bool, bool, int, bool)) {
    return [=](MD5MESH* m, bool sub) { f(m, true, false, 1, sub); };
}

// One export together with the state it must leave. The three flags are compared with the mesh
// record's cubeMapMaterial, planarMirrorMaterial and subSurface3D, and the variant also indexes
// the kind's pipeline sets.
struct Member {
    const char* name;
    Set set;
    MaterialKind kind;
    int variant;
    uint8_t cube, planar, subSurface3D;
};

// Built once on the first call and shared by the tests that walk all exports. The emissive rows
// skip variant 3, whose setter takes only a mesh and is checked on its own. The order has a use: a
// plain material after a cube or planar one shows that the earlier flag was cleared.
const std::vector<Member>& Members() {
    static const std::vector<Member> members = {
        {"EmissiveSet", iMeshShaderEmissiveSet, kMaterialEmissive, 0, 0, 0, 0},
        {"EmissiveABSet", iMeshShaderEmissiveABSet, kMaterialEmissive, 1, 0, 0, 0},
        {"EmissiveABMapBlendSet", iMeshShaderEmissiveABMapBlendSet, kMaterialEmissive, 2, 0, 0, 0},
        {"EmissiveAlphaMaskSet", iMeshShaderEmissiveAlphaMaskSet, kMaterialEmissive, 4, 0, 0, 0},
        {"EmissiveABSecondaryAlphaMapSet", iMeshShaderEmissiveABSecondaryAlphaMapSet, kMaterialEmissive, 5, 0,
         0, 0},
        {"SmoothSet", iMeshShaderSmoothSet, kMaterialSmooth, 0, 0, 0, 0},
        {"SmoothReflectSet", Cube(iMeshShaderSmoothReflectSet), kMaterialSmooth, 1, 1, 0, 0},
        {"SmoothRefractSet", Cube(iMeshShaderSmoothRefractSet), kMaterialSmooth, 2, 1, 0, 0},
        {"SmoothGlassSolidSet", Cube(iMeshShaderSmoothGlassSolidSet), kMaterialSmooth, 3, 1, 0, 0},
        {"SmoothGlassHollowSet", Cube(iMeshShaderSmoothGlassHollowSet), kMaterialSmooth, 4, 1, 0, 0},
        {"SmoothPlanarMirrorSet", Planar(iMeshShaderSmoothPlanarMirrorSet), kMaterialSmooth, 5, 0, 1, 0},
        {"SmoothABSet", iMeshShaderSmoothABSet, kMaterialSmooth, 6, 0, 0, 0},
        {"SmoothSubSurfaceSet", iMeshShaderSmoothSubSurfaceSet, kMaterialSmooth, 7, 0, 0, 0},
        {"SmoothSubSurfaceABSet", iMeshShaderSmoothSubSurfaceABSet, kMaterialSmooth, 8, 0, 0, 0},
        {"SmoothSubSurface3DSet", iMeshShaderSmoothSubSurface3DSet, kMaterialSmooth, 9, 0, 0, 1},
        {"SmoothSubSurface3DABSet", iMeshShaderSmoothSubSurface3DABSet, kMaterialSmooth, 10, 0, 0, 1},
        {"SmoothABMapBlendSet", iMeshShaderSmoothABMapBlendSet, kMaterialSmooth, 11, 0, 0, 0},
        {"SmoothSubSurfaceABMapBlendSet", iMeshShaderSmoothSubSurfaceABMapBlendSet, kMaterialSmooth, 12, 0, 0,
         0},
        {"SmoothSubSurface3DABMapBlendSet", iMeshShaderSmoothSubSurface3DABMapBlendSet, kMaterialSmooth, 13,
         0, 0, 1},
        {"SmoothReflectABSet", Cube(iMeshShaderSmoothReflectABSet), kMaterialSmooth, 14, 1, 0, 0},
        {"NormalMapSet", iMeshShaderNormalMapSet, kMaterialNormalMap, 0, 0, 0, 0},
        {"NormalMapReflectSet", Cube(iMeshShaderNormalMapReflectSet), kMaterialNormalMap, 1, 1, 0, 0},
        {"NormalMapRefractSet", Cube(iMeshShaderNormalMapRefractSet), kMaterialNormalMap, 2, 1, 0, 0},
        {"NormalMapGlassSolidSet", Cube(iMeshShaderNormalMapGlassSolidSet), kMaterialNormalMap, 3, 1, 0, 0},
        {"NormalMapGlassHollowSet", Cube(iMeshShaderNormalMapGlassHollowSet), kMaterialNormalMap, 4, 1, 0, 0},
        {"NormalMapPlanarMirrorSet", Planar(iMeshShaderNormalMapPlanarMirrorSet), kMaterialNormalMap, 5, 0, 1,
         0},
        {"NormalMapABSet", iMeshShaderNormalMapABSet, kMaterialNormalMap, 6, 0, 0, 0},
        {"NormalMapSubSurfaceSet", iMeshShaderNormalMapSubSurfaceSet, kMaterialNormalMap, 7, 0, 0, 0},
        {"NormalMapSubSurfaceABSet", iMeshShaderNormalMapSubSurfaceABSet, kMaterialNormalMap, 8, 0, 0, 0},
        {"NormalMapSubSurface3DSet", iMeshShaderNormalMapSubSurface3DSet, kMaterialNormalMap, 9, 0, 0, 1},
        {"NormalMapSubSurface3DABSet", iMeshShaderNormalMapSubSurface3DABSet, kMaterialNormalMap, 10, 0, 0,
         1},
        {"NormalMapPlanarGlassSet", Planar(iMeshShaderNormalMapPlanarGlassSet), kMaterialNormalMap, 11, 0, 1,
         0},
        {"NormalMapABMapBlendSet", iMeshShaderNormalMapABMapBlendSet, kMaterialNormalMap, 12, 0, 0, 0},
        {"NormalMapSubSurfaceABMapBlendSet", iMeshShaderNormalMapSubSurfaceABMapBlendSet, kMaterialNormalMap,
         13, 0, 0, 0},
        {"NormalMapSubSurface3DABMapBlendSet", iMeshShaderNormalMapSubSurface3DABMapBlendSet,
         kMaterialNormalMap, 14, 0, 0, 1},
        {"NormalMapReflectABSet", Cube(iMeshShaderNormalMapReflectABSet), kMaterialNormalMap, 15, 1, 0, 0},
        {"NormalMapAlphaMaskSet", iMeshShaderNormalMapAlphaMaskSet, kMaterialNormalMap, 16, 0, 0, 0},
    };
    return members;
}

// Any kind other than emissive or smooth falls through to the normal-map sets, so call it only
// with the three kinds listed in Members and a variant within that kind's sets.
const MaterialPipelineSet& SetOf(MaterialKind kind, int variant) {
    return kind == kMaterialEmissive ? gEmissivePipelineSets[variant]
           : kind == kMaterialSmooth ? gSmoothPipelineSets[variant]
                                     : gNormalMapPipelineSets[variant];
}

TEST_F(MeshTest, EachSetExportGivesItsVariantsPipelinesOfScenePathOne) {
    MD5MESH* m = Quad();
    MeshRecord& r = Record(m);
    for (const Member& e : Members()) {
        // Put back to non-default values before every export. Without this, only the first export
        // would prove that it resets the topology to 4 and turns tessellation off, since the same
        // mesh is used throughout.
        r.topology[2] = 1;
        r.tessellated = 1;
        r.tessellationCombo = 5;
        e.set(m, false);
        const MaterialPipelineSet& s = SetOf(e.kind, e.variant);
        // Rows follow the pipeline groups (plain, fog, clip, fog with clip) and columns the render
        // paths (base, RT2D, CEM), matching groupPipelines[g][p]. Only the base column depends on
        // the scene path, hence the index 1 there.
        const int groups[4][3] = {{s.plainPipeline[1], s.rt2dPlainPipeline, s.cemPlainPipeline},
                                  {s.fogPipeline[1], s.rt2dFogPipeline, s.cemFogPipeline},
                                  {s.clipPipeline[1], s.rt2dClipPipeline, s.cemClipPipeline},
                                  {s.fogClipPipeline[1], s.rt2dFogClipPipeline, s.cemFogClipPipeline}};
        EXPECT_EQ(r.materialKind, e.kind) << e.name;
        EXPECT_EQ(r.materialVariant, e.variant) << e.name;
        EXPECT_EQ(r.tessellationCombo, 0) << e.name;
        EXPECT_EQ(r.tessellated, 0) << e.name;
        EXPECT_EQ(r.topology[2], 4) << e.name;
        EXPECT_EQ(r.pipeline, s.plainPipeline[1]) << e.name;
        // Zero means no pipeline. Without this check, a set that was never loaded would match a
        // record full of zeros.
        ASSERT_NE(r.pipeline, 0) << e.name;
        for (int g = 0; g < 4; ++g)
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(r.groupPipelines[g][p], groups[g][p]) << e.name << " " << g << " " << p;
        EXPECT_EQ(r.cubeMapMaterial, e.cube) << e.name;
        EXPECT_EQ(r.planarMirrorMaterial, e.planar) << e.name;
        EXPECT_EQ(r.subSurface3D, e.subSurface3D) << e.name;
        // The kind has to be tested along with the variant, because variant 11 of the smooth kind
        // is the AB map blend material and must leave this flag at 0.
        EXPECT_EQ(r.planarGlassReceiver, e.variant == 11 && e.kind == kMaterialNormalMap) << e.name;
    }
    // The trail material is variant 3 of the emissive kind.
    MeshShaderEmissiveTrailSet(m);
    EXPECT_EQ(r.materialVariant, 3);
    EXPECT_EQ(r.pipeline, gEmissivePipelineSets[3].plainPipeline[1]);
}

TEST_F(MeshTest, SubSurfaceObjectsTakeOnlyTheEmissiveBaseAndAlphaMaskMaterials) {
    MD5MESH* m = Quad();
    MeshRecord& r = Record(m);
    r.subSurfaceObject = 1;
    for (const Member& e : Members()) {
        // Debug is a kind that none of the listed exports gives, so it marks a mesh left
        // untouched. Without the reset, the emissive kind taken from the first row would still be
        // there when EmissiveABSet is refused, and the refusal could not be seen.
        r.materialKind = kMaterialDebug;
        e.set(m, false);
        // Two of the five emissive rows pass. EmissiveABSet, variant 1, has the right kind but
        // must still leave the mesh at debug.
        const bool taken = e.kind == kMaterialEmissive && (e.variant == 0 || e.variant == 4);
        EXPECT_EQ(r.materialKind, taken ? e.kind : kMaterialDebug) << e.name;
    }
}

TEST_F(MeshTest, SubPartsTakeTheMaterialOnlyFromTheirMainMeshWhenAsked) {
    MD5MESH* main = Quad();
    MD5MESH* parts[2] = {Quad(), Quad()};
    for (MD5MESH* p : parts)
        ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(p)));
    iMeshShaderSmoothSubSurface3DABSet(main, false);
    // Variant 0 is what a new mesh starts with, so the part has not followed its main mesh to
    // variant 10.
    EXPECT_EQ(Record(parts[0]).materialVariant, 0);
    iMeshShaderSmoothSubSurface3DABSet(main, true);
    for (MD5MESH* p : parts)
        EXPECT_EQ(Record(p).materialVariant, 10);
    // A sub-part asked to reach sub-parts changes only itself.
    iMeshShaderNormalMapSet(parts[0], true);
    // The part now differs from both its sibling and its main mesh, so the call went neither
    // sideways nor upwards.
    EXPECT_EQ(Record(parts[0]).materialKind, kMaterialNormalMap);
    EXPECT_EQ(Record(parts[1]).materialKind, kMaterialSmooth);
    EXPECT_EQ(Record(main).materialKind, kMaterialSmooth);
}

TEST_F(MeshTest, ASubPartUsesItsParentsCubeWhenAsked) {
    MD5MESH* main = Quad();
    MD5MESH* part = Quad();
    ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(part)));
    // A made-up handle: the number 7 carried in a pointer type. The record stores the same number,
    // which lets the checks below follow it from mesh to mesh.
    TEXTURECUBE* cube = reinterpret_cast<TEXTURECUBE*>(intptr_t(7));
    iMeshShaderSmoothReflectSet(main, cube, 128, false, 0.1f, 50.0f, false, false);
    EXPECT_EQ(Record(main).materialTextureCube, 7);

    // The cube argument is null and the parent switch is true, so the 7 found in the part can only
    // have come from the main mesh.
    iMeshShaderSmoothReflectSet(part, nullptr, 128, false, 0.1f, 50.0f, true, false);
    EXPECT_EQ(Record(part).materialTextureCube, 7);
    EXPECT_EQ(Record(part).sharesParentCubeMap, 1);
    // The next material lets go of the shared cube.
    iMeshShaderSmoothSet(part, false);
    // Only the part's reference is dropped. The main mesh must keep its 7, since the cube was
    // borrowed from it.
    EXPECT_EQ(Record(part).materialTextureCube, 0);
    EXPECT_EQ(Record(part).sharesParentCubeMap, 0);
    EXPECT_EQ(Record(main).materialTextureCube, 7);

    // A parent with neither map nor cube leaves the sub-part with none; a main mesh ignores the switch.
    iMeshShaderSmoothSet(main, false);
    // This must come after the main mesh has gone back to the plain smooth material, which took
    // its cube away. Otherwise the part would pick up 7 again.
    iMeshShaderNormalMapReflectABSet(part, nullptr, 128, false, 0.1f, 50.0f, true, false);
    EXPECT_EQ(Record(part).materialTextureCube, 0);
    // The flag records whether a cube is really shared, not whether sharing was asked for: the
    // switch was true, yet it stays 0.
    EXPECT_EQ(Record(part).sharesParentCubeMap, 0);
    // A main mesh has no parent to borrow from, so the cube passed in is used although the switch
    // is true.
    iMeshShaderSmoothReflectSet(main, cube, 128, false, 0.1f, 50.0f, true, false);
    EXPECT_EQ(Record(main).materialTextureCube, 7);
}

} // namespace
