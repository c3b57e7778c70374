// The tables and exports of cube environment maps, fluid surfaces and seed maps on the recording back
// end: caster lists (repeats, sub-parts, skies, a released map), culling against the six faces,
// surface slots and constants, the one-frame requests and the seed map's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "d3dx/d3dx_math.h"
#include "effects/fluid_surfaces.h"
#include "effects/services.h"
#include "effects/reflection_targets.h"
#include "ke2_materials.h"
#include "ke2_water_reflections.h"
#include "mesh/mesh_fixture.h"
#include "render/sky.h"
#include "render/texture_tables.h"
#include "win32/message_box.h"

namespace {

using meshtest::MeshTest;

class CubeFluidTest : public MeshTest {
  protected:
    void Limits() override {
        WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nMesh=40\r\nFluidSurface=3\r\n");
        std::filesystem::create_directories("_res/default/SkyBox");
        std::filesystem::copy_file(oldDir_ + "/_res/default/SkyBox/default_skybox.bin",
                                   "_res/default/SkyBox/default_skybox.bin");
    }
    MD5MESH* Reflective(int size = 16) {
        MD5MESH* m = Quad();
        iMeshShaderSmoothReflectSet(m, nullptr, size, false, 0.5f, 50.0f, false, false);
        return m;
    }
    static int Map(MD5MESH* reflective) { return Record(reflective).cubicEnvironmentMap; }
    static std::vector<int32_t>& Casters(MD5MESH* m) { return Record(m).cubicEnvironmentMapCasters; }
    static FluidSurfaceRecord& Surface(FLUIDSURFACE* s) { return gFluidSurfaceTable.Slot(int(intptr_t(s))); }
    static FluidSeedMapRecord& Seed(FLUIDSURFACE* s) { return gFluidSeedMapTable.Slot(Surface(s).seedMap); }
};

TEST_F(CubeFluidTest, CubeMapCasterListsKeepRepeatsReachSubPartsAndForgetAReleasedMap) {
    MD5MESH* mirror = Reflective();
    MD5MESH* other = Reflective();
    MD5MESH* main = Quad();
    MD5MESH* part = Quad();
    ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(part)));
    const int map = Map(mirror);

    iMeshCubicEnvironmentMapCasterAdd(main, mirror, true);
    iMeshCubicEnvironmentMapCasterAdd(main, mirror, false);
    iMeshCubicEnvironmentMapCasterAdd(main, other, false);
    iMeshCubicEnvironmentMapCasterAdd(part, mirror, true); // a sub-part reaches only itself
    EXPECT_EQ(Casters(main), (std::vector<int32_t>{map, map, Map(other)}));
    EXPECT_EQ(Casters(part), (std::vector<int32_t>{map, map}));
    EXPECT_TRUE(MeshCastsIntoCubicEnvironmentMap(MeshSlot(main), map));

    // Nothing without a live reflective mesh with a map, or a live caster.
    MD5MESH* plain = Quad();
    iMeshCubicEnvironmentMapCasterAdd(main, plain, false);
    iMeshCubicEnvironmentMapCasterAdd(nullptr, mirror, false);
    EXPECT_EQ(Casters(main).size(), 3u);

    // One remove drops every entry of the map.
    iMeshCubicEnvironmentMapCasterRemove(main, mirror, false);
    EXPECT_EQ(Casters(main), (std::vector<int32_t>{Map(other)}));
    EXPECT_EQ(Casters(part).size(), 2u);

    // The mirror's next material releases its map: no caster keeps its index for the slot's next map.
    const int otherMap = Map(other);
    iMeshShaderSmoothSet(other, false);
    EXPECT_TRUE(Casters(main).empty());
    MD5MESH* reused = Reflective();
    EXPECT_EQ(Map(reused), otherMap);
    EXPECT_FALSE(MeshCastsIntoCubicEnvironmentMap(MeshSlot(main), otherMap));
    MD5MESH* doomed = mirror;
    iMeshDestroy(doomed);
    EXPECT_TRUE(Casters(part).empty());
}

TEST_F(CubeFluidTest, SkyCastersNeedALiveSkyAndGoWithTheMap) {
    MD5MESH* mirror = Reflective();
    SKYBOX* box = iSkyBoxCreate(reinterpret_cast<TEXTURECUBE*>(intptr_t(1)));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(MeshGet(gSkyBoxMesh), nullptr);
    iSkyBoxCubicEnvironmentMapCasterAdd(reinterpret_cast<SKYBOX*>(intptr_t(7)), mirror);
    EXPECT_TRUE(Casters(gSkyBoxMesh).empty());
    iSkyBoxCubicEnvironmentMapCasterAdd(box, mirror);
    EXPECT_EQ(Casters(gSkyBoxMesh), (std::vector<int32_t>{Map(mirror)}));
    iSkyBoxCubicEnvironmentMapCasterRemove(box, mirror);
    EXPECT_TRUE(Casters(gSkyBoxMesh).empty());
    iSkyBoxCubicEnvironmentMapCasterAdd(box, mirror);
    MD5MESH* doomed = mirror;
    iMeshDestroy(doomed);
    EXPECT_TRUE(Casters(gSkyBoxMesh).empty());
}

TEST_F(CubeFluidTest, TheCubePassCullsOnlyInstancesNoFaceSees) {
    MD5MESH* mirror = Reflective();
    const int map = Map(mirror);
    MD5MESH* near = Quad(2);
    MD5MESH* far = Quad(300); // beyond the far plane of 50 in every direction
    for (MD5MESH* m : {near, far}) {
        iMeshShow(m, false);
        iMeshAABBAutoFrustumCullingEnable(m, true, 1.0f, 0.0f, false);
        iMeshCubicEnvironmentMapCasterAdd(m, mirror, false);
    }
    CubicEnvironmentMapPassRender();
    // The pass restores the counts it lowered; cull again to look at the flags.
    CubicEnvironmentMapRecord& r = *gCubicEnvironmentMapTable.Get(map);
    CubicEnvironmentMapInstancesCull(map);
    EXPECT_EQ(Record(near).instances[0].culled, 0);
    EXPECT_EQ(Record(far).instances[0].culled, 1);
    EXPECT_EQ(Record(far).shownInstanceCount, 0);

    // Face planes: the +x face's view sees (5, 0, 0) and not (-5, 0, 0) or (0, 0, 60).
    r.currentFace = 0;
    const D3DXVECTOR3 ahead(5, 0, 0), behind(-5, 0, 0), beyond(0, 0, 60);
    EXPECT_TRUE(CubicEnvironmentMapSphereInFrustum(&ahead, map, 0.1f));
    EXPECT_FALSE(CubicEnvironmentMapSphereInFrustum(&behind, map, 0.1f));
    EXPECT_FALSE(CubicEnvironmentMapSphereInFrustum(&beyond, map, 0.1f));
    EXPECT_FALSE(CubicEnvironmentMapSphereInFrustum(&ahead, 0, 0.1f));
    // The geometry block holds the six faces' view-projections.
    const CubeFaceGeometryConstants* g = CubicEnvironmentMapGeometryConstants(map);
    ASSERT_NE(g, nullptr);
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, &behind, &g->faces[1]);
    EXPECT_NEAR(clip.x, 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y, 0.0f, 1e-5f);
    EXPECT_EQ(CubicEnvironmentMapGeometryConstants(0), nullptr);
}

struct SizeCase {
    float width, height;
    D3DXVECTOR2 aspect;
};

TEST_F(CubeFluidTest, SurfacesTakeSlotsLowestFreedFirstWithConstantsOfTheirSize) {
    for (SizeCase c : {SizeCase{256, 128, {2, 1}}, {128, 256, {1, 2}}, {64, 64, {1, 1}}}) {
        FLUIDSURFACE* s = iFluidSurfaceCreate(c.width, c.height, 1);
        ASSERT_NE(s, nullptr);
        const FluidSurfaceRecord& r = Surface(s);
        EXPECT_FLOAT_EQ(r.drop.aspect.x, c.aspect.x);
        EXPECT_FLOAT_EQ(r.drop.aspect.y, c.aspect.y);
        EXPECT_FLOAT_EQ(r.dynamicsVertexConstants.x, 0.5f / c.width);
        EXPECT_FLOAT_EQ(r.dynamicsVertexConstants.y, 0.5f / c.height);
        EXPECT_FLOAT_EQ(r.normalBlock.texelSize.x, 1.0f / c.width);
        EXPECT_FLOAT_EQ(r.heightBlock.texelSize.y, 1.0f / c.height);
        EXPECT_EQ(r.state.textureDesc.Format, DXGI_FORMAT_R16G16B16A16_FLOAT);
        EXPECT_EQ(r.heightField.textureDesc.Format, DXGI_FORMAT_R16_FLOAT);
        // Its three maps are textures of their kinds naming the surface.
        for (TEXTURE2D* t :
             {iFluidSurfaceNormalMapGet(s), iFluidSurfaceHeightFieldGet(s), iFluidSurfaceSeedGet(s)}) {
            const Texture2DRecord* tr = gTexture2DTable.Get(t);
            ASSERT_NE(tr, nullptr);
            EXPECT_EQ(tr->fluidSurface, int(intptr_t(s)));
        }
        EXPECT_TRUE(gTexture2DTable.Get(iFluidSurfaceHeightFieldGet(s))->isFluidHeightField);
        EXPECT_NE(gFluidSeedMapTable.Get(r.seedMap), nullptr);
    }
    // Full at three; zero or negative sizes are refused without a slot.
    EXPECT_EQ(iFluidSurfaceCreate(16, 16, 0), nullptr);
    EXPECT_EQ(MessageCount("Max fluid surfaces created!"), 1);
    EXPECT_TRUE(iFluidSurfaceDestroy(reinterpret_cast<FLUIDSURFACE*>(intptr_t(3))));
    EXPECT_TRUE(iFluidSurfaceDestroy(reinterpret_cast<FLUIDSURFACE*>(intptr_t(1))));
    EXPECT_EQ(iFluidSurfaceCreate(0, 16, 0), nullptr);
    EXPECT_EQ(iFluidSurfaceCreate(16, -1, 0), nullptr);
    FLUIDSURFACE* first = iFluidSurfaceCreate(16, 16, 0);
    EXPECT_EQ(intptr_t(first), 1);
    EXPECT_EQ(Surface(first).state.textureDesc.Format, DXGI_FORMAT_R32G32B32A32_FLOAT);
    EXPECT_EQ(intptr_t(iFluidSurfaceCreate(16, 16, 0)), 3);

    // A dead handle: no effect, null getters, false destroy.
    FLUIDSURFACE* dead = reinterpret_cast<FLUIDSURFACE*>(intptr_t(9));
    D3DXVECTOR2 p(0.2f, 0.2f);
    iFluidSurfacePaintDrop(dead, &p, 1);
    iFluidSurfacePaintDrop(nullptr, &p, 1);
    EXPECT_EQ(iFluidSurfaceNormalMapGet(dead), nullptr);
    EXPECT_EQ(iFluidSurfaceSeedGet(nullptr), nullptr);
    EXPECT_FALSE(iFluidSurfaceDestroy(dead));
    EXPECT_FALSE(iFluidSurfaceDestroy(nullptr));
}

TEST_F(CubeFluidTest, DropsModesAndTheResetAreOneFrameRequestsThatAPausedSurfaceKeeps) {
    FLUIDSURFACE* s = iFluidSurfaceCreate(32, 32, 0);
    ASSERT_NE(s, nullptr);
    FluidSurfaceRecord& r = Surface(s);
    D3DXVECTOR2 a(0.1f, 0.2f), b(0.7f, 0.8f), tile(2, 3), scroll(0.5f, 0.25f);
    iFluidSurfacePaintDrop(s, &a, 0.3f);
    iFluidSurfacePaintDrop(s, &b, 0.05f);
    EXPECT_FLOAT_EQ(r.drop.position.x, 0.7f);
    EXPECT_FLOAT_EQ(r.drop.size, 0.05f);
    EXPECT_EQ(r.drop.pending, 1);

    // Texture 2 without texture 1 is ignored; two textures ask for variant 3 for one frame.
    TEXTURE2D* t = gDefaultTextures.white;
    iFluidSurfaceNormalMapGeneration(s, nullptr, &tile, &scroll, t, &tile, &scroll, 0.25f, 0);
    EXPECT_EQ(r.normalMode, 0);
    EXPECT_EQ(r.normalTextures[1], nullptr);
    iFluidSurfaceNormalMapGeneration(s, t, &tile, &scroll, t, &tile, nullptr, 0.75f, 90);
    EXPECT_EQ(r.normalMode, 2);
    EXPECT_FLOAT_EQ(r.normalBlock.pairA[1].y, 3.0f);
    EXPECT_FLOAT_EQ(r.normalBlock.pairB[1].x, 0.0f); // a null pair reads as its default
    EXPECT_FLOAT_EQ(r.normalBlock.weight, 0.75f);
    // The inverse of a quarter turn about z maps x onto -y.
    D3DXVECTOR3 x(1, 0, 0), turned;
    D3DXVec3TransformCoord(&turned, &x, &r.normalBlock.matrix);
    EXPECT_NEAR(std::fabs(turned.y), 1.0f, 1e-5f);
    iFluidSurfaceHeightFieldMapGeneration(s, t, &tile, &scroll, nullptr, nullptr, nullptr, 0.5f, 0);
    EXPECT_EQ(r.heightMode, 1);
    iFluidSurfaceTextureClear(s);

    iFluidSurfacePause(s, true);
    FluidSurfaceDynamicsPass();
    FluidSurfaceSeedMapFinalPass();
    FluidSurfaceNormalMapPass();
    FluidSurfaceHeightFieldPass();
    EXPECT_EQ(r.drop.pending, 1);
    EXPECT_EQ(r.normalMode, 2);
    EXPECT_EQ(r.reset, 1);

    // Texture handles are kept unchecked; one that names no texture binds white when the pass runs.
    TEXTURE2D* gone = reinterpret_cast<TEXTURE2D*>(intptr_t(100000));
    iFluidSurfaceBlockerTextureSet(s, gone);
    r.normalTextures[1] = gone;
    iFluidSurfacePause(s, false);
    FluidSurfaceDynamicsPass();
    FluidSurfaceSeedMapFinalPass();
    FluidSurfaceNormalMapPass();
    FluidSurfaceHeightFieldPass();
    EXPECT_EQ(r.drop.pending, 0);
    EXPECT_EQ(r.normalMode, 0);
    EXPECT_EQ(r.heightMode, 0);
    EXPECT_EQ(r.reset, 0);
    EXPECT_FLOAT_EQ(r.normalBlock.pairA[0].x, 2.0f); // pairs, weight and turn stay

    // Setters reach their fields.
    iFluidSurfacePropertiesSet(s, 0.9f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(r.properties.drop, 0.4f);
    iFluidSurfaceRippleNormalScaleSet(s, 0.5f);
    EXPECT_FLOAT_EQ(r.normalBlock.normalScale, 0.5f);
    EXPECT_FLOAT_EQ(r.heightBlock.normalScale, 0.1f);
}

TEST_F(CubeFluidTest, SeedMapViewsAndCasterLists) {
    FLUIDSURFACE* s = iFluidSurfaceCreate(512, 512, 0);
    ASSERT_NE(s, nullptr);
    FluidSeedMapRecord& seed = Seed(s);
    // Never turned: looks along +z with up +y.
    FluidSeedMapViewBuild(seed);
    EXPECT_FLOAT_EQ(seed.frame.lookAt.z, 1.0f);
    EXPECT_FLOAT_EQ(seed.frame.view._22, 1.0f);
    EXPECT_FLOAT_EQ(seed.frame.view._33, 1.0f);
    // A negative field of view: an orthographic window of -fov x the size, near 1.
    iFluidSurfaceSeedMapFOVSet(s, -0.05f);
    iFluidSurfaceSeedClipDistanceSet(s, 0.5f, 200.0f);
    FluidSeedMapViewBuild(seed);
    EXPECT_NEAR(seed.frame.projection._11, 2.0f / 25.6f, 1e-5f);
    EXPECT_NEAR(seed.frame.projection._22, 2.0f / 25.6f, 1e-5f);
    EXPECT_NEAR(seed.frame.projection._33, 1.0f / (200.0f - 1.0f), 1e-7f);

    MD5MESH* main = Quad();
    MD5MESH* part = Quad();
    MD5MESH* stranger = Quad();
    ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(part)));
    iMeshFluidSurfaceSeedMapCasterAdd(main, s, true, true);
    iMeshFluidSurfaceSeedMapCasterAdd(main, s, true, false);
    EXPECT_EQ(seed.casters, (std::vector<int32_t>{MeshSlot(main), MeshSlot(part), MeshSlot(main)}));
    EXPECT_EQ(Record(part).fluidSeedMapCaster, 1);

    // A mesh not in the list: nothing changes, not even its only-when-moved byte.
    iMeshFluidSurfaceSeedMapCasterAdd(stranger, nullptr, true, false);
    Record(stranger).fluidSeedMapCaster = 1;
    iMeshFluidSurfaceSeedMapCasterRemove(stranger, s, false);
    EXPECT_EQ(Record(stranger).fluidSeedMapCaster, 1);
    // One remove drops both entries; with sub-parts, the part's too.
    iMeshFluidSurfaceSeedMapCasterRemove(main, s, true);
    EXPECT_TRUE(seed.casters.empty());
    EXPECT_EQ(Record(main).fluidSeedMapCaster, 0);

    // A destroyed caster leaves the list.
    iMeshFluidSurfaceSeedMapCasterAdd(part, s, false, false);
    MD5MESH* doomed = part;
    iMeshDestroy(doomed);
    EXPECT_TRUE(seed.casters.empty());
}

} // namespace
