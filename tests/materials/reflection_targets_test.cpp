// The targets that reflective, mirror and glass materials make for their meshes: cube maps, planar
// targets, glass receivers and their refraction maps, what the next material and a destroy release,
// a sub-part sharing its parent's map, and a target that could not be made.
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/device.h"
#include "core/window.h"
#include "effects/reflection_targets.h"
#include "ke2_materials.h"
#include "ke2_shadows.h"
#include "materials/scene_paths.h"
#include "materials/services.h"
#include "mesh/mesh_fixture.h"
#include "win32/files.h"

namespace {

using meshtest::MeshTest;

// Passing a null cube texture makes the set create a map of its own, or borrow the parent's when
// useParentMap is true. The near and far planes are 0.5 and 80, which the first test reads back.
void Reflect(MD5MESH* m, bool useParentMap = false, int size = 256) {
    iMeshShaderSmoothReflectSet(m, nullptr, size, false, 0.5f, 80.0f, useParentMap, false);
}

// Counts occupied slots from 1, because index 0 means no map. A released slot reads as null, so
// this also catches a map that no mesh refers to any more.
int LiveCubeMaps() {
    int n = 0;
    for (int i = 1; i < gCubicEnvironmentMapTable.HighWater(); ++i)
        n += gCubicEnvironmentMapTable.Get(i) != nullptr;
    return n;
}

// The colour follows the engine's current background, while alpha must be 1 whatever that
// background is.
void ExpectBackground(const float* c) {
    EXPECT_FLOAT_EQ(c[0], gBackgroundColor[0]);
    EXPECT_FLOAT_EQ(c[1], gBackgroundColor[1]);
    EXPECT_FLOAT_EQ(c[2], gBackgroundColor[2]);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
}

// Walks one mesh through a chain of materials and counts the live maps after the changes, so both
// a leaked map and a missing one are noticed.
TEST_F(MeshTest, AReflectiveSetMakesItsOwnMapAndTheNextSetReleasesIt) {
    MD5MESH* m = Quad();
    Reflect(m);
    const int map = Record(m).cubicEnvironmentMap;
    // Zero would mean that no map was made, and the record is dereferenced on the next line.
    ASSERT_NE(map, 0);
    const CubicEnvironmentMapRecord& r = *gCubicEnvironmentMapTable.Get(map);
    EXPECT_EQ(r.width, 256);
    // A full mip chain from 256 down to 1 has nine levels: 256, 128, 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(r.mipCount, 9);
    EXPECT_EQ(r.ownerMesh, MeshSlot(m));
    EXPECT_FLOAT_EQ(r.nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(r.farPlane, 80.0f);
    EXPECT_FLOAT_EQ(r.parameter, 60.0f);
    EXPECT_NE(r.sampledCubeView, nullptr);
    EXPECT_NE(r.sampler, nullptr);
    ExpectBackground(r.clearColor);

    // A second reflective set replaces the map; a given cube or another material leaves none.
    iMeshShaderNormalMapRefractSet(m, nullptr, 64, false, 1, 10, false, false);
    // Still one live map, now 64 wide: the 256 map went when the new one came, so the count did
    // not grow.
    EXPECT_EQ(LiveCubeMaps(), 1);
    EXPECT_EQ(gCubicEnvironmentMapTable.Get(Record(m).cubicEnvironmentMap)->width, 64);
    // The cube texture argument is a table index in the form of a pointer. The 3 is stored as the
    // material's cube, and the mesh then needs no map of its own.
    iMeshShaderSmoothReflectSet(m, reinterpret_cast<TEXTURECUBE*>(intptr_t(3)), 64, false, 1, 10, false,
                                false);
    EXPECT_EQ(LiveCubeMaps(), 0);
    EXPECT_EQ(Record(m).cubicEnvironmentMap, 0);
    EXPECT_EQ(Record(m).materialTextureCube, 3);

    CubicEnvironmentMapParamSet(map, 75.0f); // a released slot takes nothing
    Reflect(m);
    // A negative parameter is raised to 0, not refused: the map no longer holds the 60 it started
    // with.
    CubicEnvironmentMapParamSet(Record(m).cubicEnvironmentMap, -3.0f);
    EXPECT_FLOAT_EQ(gCubicEnvironmentMapTable.Get(Record(m).cubicEnvironmentMap)->parameter, 0.0f);
    iMeshShaderSmoothSet(m, false);
    EXPECT_EQ(LiveCubeMaps(), 0);
}

// Sharing means holding the same index without owning it. Only the parent's changes may release
// the map, and when they do, each sharer must lose its index as well.
TEST_F(MeshTest, ASubPartSharingItsParentsMapNeverReleasesIt) {
    MD5MESH* main = Quad();
    MD5MESH* part = Quad();
    ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(part)));
    Reflect(main);
    const int map = Record(main).cubicEnvironmentMap;
    ASSERT_NE(map, 0);

    Reflect(part, true);
    EXPECT_EQ(Record(part).cubicEnvironmentMap, map);
    // This flag is what tells a borrowed index from an owned one, as the two indices are equal.
    EXPECT_EQ(Record(part).sharesParentCubeMap, 1);
    // A new material clears the part's index but must leave the parent's index and the map itself
    // alone.
    iMeshShaderSmoothSet(part, false);
    EXPECT_EQ(Record(part).cubicEnvironmentMap, 0);
    EXPECT_EQ(Record(main).cubicEnvironmentMap, map);
    EXPECT_NE(gCubicEnvironmentMapTable.Get(map), nullptr);

    // Nor does its destroy; and the parent letting its map go leaves the sharer no stale index.
    Reflect(part, true);
    MD5MESH* doomed = part;
    iMeshDestroy(doomed);
    EXPECT_NE(gCubicEnvironmentMapTable.Get(map), nullptr);
    // The first sharer has been destroyed, so a second one is needed to see what happens when the
    // parent gives up the map.
    MD5MESH* second = Quad();
    ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(second)));
    Reflect(second, true);
    iMeshShaderSmoothSet(main, false);
    EXPECT_EQ(gCubicEnvironmentMapTable.Get(map), nullptr);
    // Without this reset the part would keep an index to a free slot, which a later map could
    // occupy.
    EXPECT_EQ(Record(second).cubicEnvironmentMap, 0);
}

// The caller's extension is replaced rather than kept: a path ending in .png gives a .dds file and
// no .png.
TEST_F(MeshTest, AMeshsOwnCubeMapIsSavedBesideThePathAsDds) {
    namespace fs = std::filesystem;
    fs::create_directories("out");
    MD5MESH* m = Quad();
    char path[] = "out\\capture.png";
    iMeshCubicEnvironmentMapSave(m, path); // no map: no file
    EXPECT_FALSE(fs::exists("out/capture.dds"));
    // Sixteen texels a side keep the capture small; the content is not compared, only the file's
    // first bytes.
    Reflect(m, false, 16);
    iMeshCubicEnvironmentMapSave(m, path);
    ASSERT_TRUE(fs::exists("out/capture.dds"));
    std::string bytes;
    ASSERT_TRUE(win32::ReadWholeFile("out\\capture.dds", bytes));
    // A DDS file starts with these four characters, the trailing space included.
    EXPECT_EQ(bytes.substr(0, 4), "DDS ");
    EXPECT_FALSE(fs::exists("out/capture.png"));
}

// One quality level and the number by which the display size is expected to be divided.
struct PlanarCase {
    int level, divisor;
};

TEST_F(MeshTest, PlanarSetsMakeATargetOfTheDisplaySizeOverTheLevelsDivisor) {
    MD5MESH* m = Quad();
    // Levels 0 to 3 divide by 1, 2, 4 and 8. Levels outside that range take the nearest end, so -1
    // gives 1 and 5 gives 8.
    for (PlanarCase c : {PlanarCase{-1, 1}, {0, 1}, {1, 2}, {2, 4}, {3, 8}, {5, 8}}) {
        // Shadows are asked for at level 2 alone, so the flag in the record has to follow the
        // argument from one set to the next.
        iMeshShaderSmoothPlanarMirrorSet(m, true, c.level == 2, c.level, false);
        const int target = Record(m).planarMirrorTarget;
        ASSERT_NE(target, 0) << c.level;
        const RenderTexture2DRecord& r = *gRenderTexture2DTable.Get(target);
        // Integer division, so a remainder is dropped: a display 1366 wide gives 170 at a divisor
        // of 8.
        EXPECT_EQ(int(r.textureDesc.Width), gDisplayWidth / c.divisor) << c.level;
        EXPECT_EQ(int(r.textureDesc.Height), gDisplayHeight / c.divisor) << c.level;
        EXPECT_FLOAT_EQ(r.viewport.Width, float(gDisplayWidth / c.divisor)) << c.level;
        EXPECT_EQ(r.shadows, c.level == 2) << c.level;
        EXPECT_EQ(r.ownerMesh, MeshSlot(m));
        EXPECT_NE(r.shaderResourceView, nullptr);
        EXPECT_NE(r.depthStencilView, nullptr);
        EXPECT_FLOAT_EQ(r.samplerDesc.BorderColor[3], 1.0f);
        ExpectBackground(r.clearColor);
        EXPECT_EQ(Record(m).flatPlane, 1);
    }
    // Each set released the previous target: one lives.
    int live = 0;
    // The scan looks at the whole table instead of the mesh's index, which would not reveal a
    // target left behind by an earlier set.
    for (int i = 1; i < gRenderTexture2DTable.HighWater(); ++i)
        live += gRenderTexture2DTable.Get(i) != nullptr;
    EXPECT_EQ(live, 1);
    // The index is kept aside because the mesh record cannot be relied on after the destroy.
    const int target = Record(m).planarMirrorTarget;
    MD5MESH* doomed = m;
    iMeshDestroy(doomed);
    EXPECT_EQ(gRenderTexture2DTable.Get(target), nullptr);
}

TEST_F(MeshTest, AGlassMeshJoinsTheReceiversOnceAndLeavesThemWithItsNextMaterial) {
    MD5MESH* glass = Quad();
    // Switched on first so that the set has something to clear; a glass mesh must end up casting
    // no cascade shadow.
    Record(glass).castsCascadeShadow = 1;
    iMeshShaderNormalMapPlanarGlassSet(glass, false, false, 1, false);
    // A reference to the live record, so the later checks see what each following set changed.
    const MeshRecord& g = Record(glass);
    EXPECT_EQ(gPlanarGlassReceivers, std::vector<int32_t>{MeshSlot(glass)});
    ASSERT_EQ(g.planarGlassView.created, 1);
    EXPECT_EQ(g.planarGlassView.ownerMesh, MeshSlot(glass));
    EXPECT_EQ(int(g.planarGlassView.colour.textureDesc.Width), gDisplayWidth / 2);
    EXPECT_NE(g.planarGlassView.sampler, nullptr);
    EXPECT_NE(g.planarMirrorTarget, 0);
    EXPECT_EQ(g.castsCascadeShadow, 0);

    // Set again: the same entry and map; another material: out of the list, map gone; back: made anew.
    ID3D11Texture2D* first = g.planarGlassView.colour.texture;
    // Asking for level 3 does not rebuild the refraction map: the texture made at level 1 stays. A
    // new size takes effect only after the mesh has left glass and come back, as the end of the
    // test shows.
    iMeshShaderNormalMapPlanarGlassSet(glass, false, false, 3, false);
    EXPECT_EQ(gPlanarGlassReceivers.size(), 1u);
    EXPECT_EQ(g.planarGlassView.colour.texture, first);
    iMeshShaderSmoothSet(glass, false);
    EXPECT_TRUE(gPlanarGlassReceivers.empty());
    EXPECT_EQ(g.planarGlassView.created, 0);
    EXPECT_EQ(g.planarGlassView.colour.texture, nullptr);
    EXPECT_EQ(g.planarMirrorTarget, 0);
    iMeshShaderNormalMapPlanarGlassSet(glass, false, false, 3, false);
    EXPECT_EQ(int(g.planarGlassView.colour.textureDesc.Width), gDisplayWidth / 8);

    MD5MESH* doomed = glass;
    iMeshDestroy(doomed);
    EXPECT_TRUE(gPlanarGlassReceivers.empty());
}

// A caster must be drawn with the plain scene path for the refraction map, even while the camera
// has chosen another path for everything else.
TEST_F(MeshTest, GlassCastersTakeScenePathOneAndOtherMeshesKeepTheCamerasPath) {
    MD5MESH* glass = Quad();
    MD5MESH* caster = Quad();
    MD5MESH* other = Quad();
    iMeshShaderNormalMapPlanarGlassSet(glass, false, false, 0, false);
    iMeshPlanarGlassRefractionMapCasterAdd(caster, glass, false);
    iMeshPlanarGlassRefractionMapCasterAdd(other, glass, false);
    // Adding the same caster again is not filtered out, so the list holds three entries for two
    // meshes.
    iMeshPlanarGlassRefractionMapCasterAdd(caster, glass, false);
    EXPECT_EQ(Record(glass).planarGlassView.casters.size(), 3u);
    EXPECT_EQ(Record(caster).planarGlassRefractionTarget, MeshSlot(glass));
    // Removing takes out the named mesh and leaves the rest in order, both entries of the repeated
    // caster included.
    iMeshPlanarGlassRefractionMapCasterRemove(other, glass, false);
    EXPECT_EQ(Record(glass).planarGlassView.casters,
              (std::vector<int32_t>{MeshSlot(caster), MeshSlot(caster)}));

    // The camera's choice goes to all three meshes first, and the receivers' pass then moves the
    // casters to the plain path. In the other order the camera's choice would overwrite theirs.
    CameraScenePathApply(true, false, false);
    GlassReceiverPipelinesApply();
    const int path4 = gMaterialPipelineTable[kMaterialSmooth][0][kGroupFog][kScenePathHbao][0];
    const int path1 = gMaterialPipelineTable[kMaterialSmooth][0][kGroupFog][kScenePathPlain][0];
    // If both paths had the same pipeline, the checks below would pass without proving anything.
    ASSERT_NE(path4, path1);
    EXPECT_EQ(Record(caster).groupPipelines[kGroupFog][kRenderPathBase], path1);
    EXPECT_EQ(Record(other).groupPipelines[kGroupFog][kRenderPathBase], path4);
    EXPECT_EQ(Record(glass).groupPipelines[kGroupFog][kRenderPathBase],
              gMaterialPipelineTable[kMaterialNormalMap][11][kGroupFog][kScenePathHbao][0]);

    // A destroyed caster leaves every list it was in.
    MD5MESH* doomed = caster;
    // The caster stood in the list twice, so the destroy has to remove both entries, not just the
    // first one found.
    iMeshDestroy(doomed);
    EXPECT_TRUE(Record(glass).planarGlassView.casters.empty());
}

// Four meshes: eight cube-map slots and four planar-target slots.
class SmallTargetTables : public MeshTest {
  protected:
    // A small limit lets the test fill both tables with a handful of creates.
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nMesh=4\r\n"); }
};

// A failed create returns index 0. The set must not go on to write owner, planes or colours
// through that index, or it would alter slot 0.
TEST_F(SmallTargetTables, AMapOrTargetThatCannotBeMadeLeavesIndexZeroAndSlotZeroUntouched) {
    // Creates maps until the table is full; the zero that ends the loop is the failure wanted
    // later.
    while (CubicEnvironmentMapCreate(16) != 0) {
    }
    while (RenderTexture2DCreate(0, 64, 64, false) != 0) {
    }
    // Filling the tables has already logged messages, so the log is emptied to let the counts
    // below cover the sets alone.
    win32::MessageBoxLogClear();
    MD5MESH* m = Quad();
    Reflect(m);
    EXPECT_EQ(Record(m).cubicEnvironmentMap, 0);
    // The missing map does not stop the material: kind and variant are applied as usual, and the
    // message appears once.
    EXPECT_EQ(Record(m).materialKind, kMaterialSmooth);
    EXPECT_EQ(Record(m).materialVariant, 1);
    EXPECT_EQ(MessageCount("Max CubicEnvironmentMap's Created!"), 1);
    iMeshShaderNormalMapPlanarMirrorSet(m, false, true, 0, false);
    EXPECT_EQ(Record(m).planarMirrorTarget, 0);
    EXPECT_EQ(Record(m).materialVariant, 5);
    EXPECT_EQ(MessageCount("Max RenderTexture2D's Created!"), 1);

    // Slot 0 is read directly to look for stray writes. A set writing through index 0 would have
    // left the mesh's slot as owner and 0.5 as the near plane.
    const CubicEnvironmentMapRecord& cube = gCubicEnvironmentMapTable.Slot(0);
    EXPECT_EQ(cube.ownerMesh, 0);
    EXPECT_FLOAT_EQ(cube.nearPlane, 1.0f);
    EXPECT_FLOAT_EQ(cube.clearColor[1], 0.0f);
    EXPECT_EQ(cube.sampler, nullptr);
    const RenderTexture2DRecord& planar = gRenderTexture2DTable.Slot(0);
    EXPECT_EQ(planar.ownerMesh, 0);
    EXPECT_FLOAT_EQ(planar.clearColor[1], 0.0f);
    // A planar set that has a target gives the border an alpha of 1, so 0 here shows that the
    // sampler description was not touched.
    EXPECT_FLOAT_EQ(planar.samplerDesc.BorderColor[3], 0.0f);
    EXPECT_EQ(planar.sampler, nullptr);
}

} // namespace
