// Sky boxes and sky domes: the shared mesh of each kind, the one shown sky, placement around the
// pass's eye and the texture handed to the shared mesh each logic frame.
#include "ke2_sky.h"
#include "render/sky.h"
#include "render/services.h"
#include "render/texture_lists.h"

#include <filesystem>

#include "mesh/mesh_fixture.h"

namespace {

// The number itself becomes the handle, so no texture has to be loaded. The tests recognise a
// texture by that number alone: `Cube(12)` shows up as 12 in the mesh's texture list.
TEXTURECUBE* Cube(intptr_t n) {
    return reinterpret_cast<TEXTURECUBE*>(n);
}
TEXTURE2D* Flat(intptr_t n) {
    return reinterpret_cast<TEXTURE2D*>(n);
}

// Leaves room for two skies of each kind, so a third creation fails, and puts the real mesh files
// where the engine looks for them.
class SkyTest : public meshtest::MeshTest {
  protected:
    void Limits() override {
        WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nSkyBox=2\r\nSkyDome=2\r\n");
        // `copy_file` without options fails when the target already exists, so this needs a
        // working directory that doesn't hold the files yet.
        for (const char* file : {"SkyBox/default_skybox.bin", "SkyDome/default_skydome.bin"}) {
            const std::filesystem::path to = std::string("_res/default/") + file;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(oldDir_ + "/_res/default/" + file, to);
        }
    }
    // Walks the mesh table from slot 1 up to, but not including, its high-water mark. Tests
    // compare counts taken before and after a step rather than absolute numbers.
    static int LiveMeshes() {
        int n = 0;
        for (int s = 1; s < gMeshTable.HighWater(); ++s)
            n += gMeshTable.Get(s) != nullptr;
        return n;
    }
};

TEST_F(SkyTest, TheSharedMeshLivesExactlyWhileASkyOfItsKindDoes) {
    const int before = LiveMeshes();
    SKYBOX* a = iSkyBoxCreate(Cube(1));
    ASSERT_NE(a, nullptr);
    // Kept in a local because the global becomes null with the last box, and the old handle is
    // still needed to prove the mesh itself is gone.
    MD5MESH* shared = gSkyBoxMesh;
    ASSERT_NE(MeshGet(shared), nullptr);
    EXPECT_TRUE(Record(shared).isSkyBoxMesh);
    EXPECT_FALSE(iMeshIsShown(shared));
    // Taken after the first load and compared only with "greater than", so the test doesn't depend
    // on how many mesh slots one load uses.
    const int loaded = LiveMeshes();
    EXPECT_GT(loaded, before);
    SKYBOX* b = iSkyBoxCreate(Cube(2));
    EXPECT_EQ(gSkyBoxMesh, shared); // read once
    EXPECT_EQ(LiveMeshes(), loaded);
    EXPECT_EQ(iSkyBoxMeshGet(b), shared);

    // Destroying nulls the caller's own variable. The mesh must outlive this call because `b`
    // still uses it.
    EXPECT_TRUE(iSkyBoxDestroy(a));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(MeshGet(gSkyBoxMesh), &Record(shared));
    EXPECT_TRUE(iSkyBoxDestroy(b));
    EXPECT_EQ(gSkyBoxMesh, nullptr);
    EXPECT_EQ(MeshGet(shared), nullptr);
    EXPECT_EQ(LiveMeshes(), before);
    // `b` was nulled by the destroy above, so this is a destroy of a null handle: it returns false
    // and changes nothing.
    EXPECT_FALSE(iSkyBoxDestroy(b));

    SKYBOX* c = iSkyBoxCreate(Cube(3)); // read again
    EXPECT_NE(MeshGet(gSkyBoxMesh), nullptr);
    EXPECT_EQ(gSkyBoxCount, 1);
    iSkyBoxDestroy(c);

    SKYDOME* d = iSkyDomeCreate(Flat(1));
    ASSERT_NE(MeshGet(gSkyDomeMesh), nullptr);
    EXPECT_TRUE(Record(gSkyDomeMesh).isSkyDomeMesh);
    EXPECT_TRUE(iSkyDomeDestroy(d));
    EXPECT_EQ(gSkyDomeMesh, nullptr);
}

TEST_F(SkyTest, AFullTableOrANullTextureCreatesNothing) {
    EXPECT_EQ(iSkyBoxCreate(nullptr), nullptr);
    EXPECT_EQ(MessageCount("SkyBox Not Created!"), 1);
    EXPECT_EQ(gSkyBoxCount, 0);
    EXPECT_EQ(gSkyBoxMesh, nullptr);
    // Both slots are filled with the same texture; two boxes may share one.
    SKYBOX* boxes[2] = {iSkyBoxCreate(Cube(1)), iSkyBoxCreate(Cube(1))};
    EXPECT_NE(boxes[1], nullptr);
    // The table test comes first, also for a null texture.
    EXPECT_EQ(iSkyBoxCreate(nullptr), nullptr);
    EXPECT_EQ(iSkyBoxCreate(Cube(1)), nullptr);
    // Two messages: one for the null texture and one for the valid one, both turned away by the
    // full table. The null-texture message therefore stays at the one from the empty table.
    EXPECT_EQ(MessageCount("Max SkyBoxes Created!"), 2);
    EXPECT_EQ(MessageCount("SkyBox Not Created!"), 1);
    EXPECT_EQ(gSkyBoxCount, 2);

    SKYDOME* domes[2] = {iSkyDomeCreate(Flat(1)), iSkyDomeCreate(Flat(1))};
    EXPECT_NE(domes[1], nullptr);
    EXPECT_EQ(iSkyDomeCreate(Flat(1)), nullptr);
    EXPECT_EQ(MessageCount("Max SkyDomees Created!"), 1);
    EXPECT_EQ(iSkyDomeCreate(nullptr), nullptr);
}

TEST_F(SkyTest, OneSkyIsShownAndHidingAnyHidesTheSharedMesh) {
    SKYBOX* a = iSkyBoxCreate(Cube(11));
    SKYBOX* b = iSkyBoxCreate(Cube(12));
    iSkyBoxShow(a);
    // Showing `b` takes over from `a`, without `a` being hidden first.
    iSkyBoxShow(b);
    EXPECT_TRUE(iMeshIsShown(gSkyBoxMesh));
    // Only the shown box's texture reaches the mesh.
    iKestraneEngine_GameLogic_Begin();
    // The list constants count from 1 while the array counts from 0, hence the minus one.
    const auto& cubes = Record(gSkyBoxMesh).textureLists[kPixelTextureCubeList - 1].textures;
    ASSERT_EQ(cubes.size(), 1u);
    EXPECT_EQ(cubes[0], 12);
    // `b` is the box on show, yet hiding `a` is enough to hide the mesh, since both draw through
    // the same one.
    iSkyBoxHide(a);
    EXPECT_FALSE(iMeshIsShown(gSkyBoxMesh));
    // A null texture keeps the old one; a new one is handed over at the next frame start.
    iSkyBoxTextureSet(b, nullptr);
    // The mesh has been hidden since the call on `a`, but the texture hand-over at frame start
    // goes on regardless.
    iKestraneEngine_GameLogic_Begin();
    EXPECT_EQ(Record(gSkyBoxMesh).textureLists[kPixelTextureCubeList - 1].textures.at(0), 12);
    iSkyBoxTextureSet(b, Cube(13));
    iKestraneEngine_GameLogic_Begin();
    EXPECT_EQ(Record(gSkyBoxMesh).textureLists[kPixelTextureCubeList - 1].textures.at(0), 13);

    SKYDOME* dome = iSkyDomeCreate(Flat(21));
    iSkyDomeShow(dome);
    iKestraneEngine_GameLogic_Begin();
    EXPECT_EQ(Record(gSkyDomeMesh).textureLists[kPixelTexture2DList - 1].textures.at(0), 21);
}

TEST_F(SkyTest, ColourAndDomeOrientationBelongToTheKindBoxOrientationToTheBox) {
    SKYBOX* a = iSkyBoxCreate(Cube(1));
    SKYBOX* b = iSkyBoxCreate(Cube(1));
    D3DXVECTOR4 colour(2, 0.5f, -1, 0.25f), out;
    iSkyBoxColorSet(a, &colour);
    iSkyBoxColor(b, &out);
    EXPECT_EQ(out, colour); // unclamped, shared
    SKYDOME* d1 = iSkyDomeCreate(Flat(1));
    SKYDOME* d2 = iSkyDomeCreate(Flat(1));
    // A quarter turn about y gives a quaternion with y = sin(45°), about 0.7071, which is the
    // value checked below. It is set on `d1` and read back through `d2` as well.
    iSkyDomeEulerOrientationSet(d1, 0, 90, 0);
    D3DXQUATERNION q1, q2;
    iSkyDomeOrientation(d1, &q1);
    iSkyDomeOrientation(d2, &q2);
    EXPECT_EQ(q1, q2);
    EXPECT_NEAR(q1.y, std::sqrt(0.5f), 1e-5f);

    // A box keeps its own orientation; a reused slot starts with its last owner's.
    D3DXQUATERNION q(0, 0.6f, 0, 0.8f), got;
    iSkyBoxOrientationSet(a, &q);
    iSkyBoxOrientation(b, &got);
    // A box in a fresh slot holds the all-zero quaternion, not the identity (0, 0, 0, 1).
    EXPECT_EQ(got, D3DXQUATERNION(0, 0, 0, 0));
    iSkyBoxDestroy(a);
    // The table holds two boxes and `b` is still alive, so `c` can only get the slot `a` gave up.
    SKYBOX* c = iSkyBoxCreate(Cube(1));
    iSkyBoxOrientation(c, &got);
    EXPECT_EQ(got, q);
}

TEST_F(SkyTest, SkiesArePlacedAroundTheEyeOfThePass) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    D3DXVECTOR3 at(5, 40, -3);
    iCameraLocationSet(camera, &at);
    // The far distance of 10000 is what the sky meshes are scaled to below.
    iCameraClipDistanceSet(camera, 1, 10000);
    SKYBOX* box = iSkyBoxCreate(Cube(1));
    SKYDOME* dome = iSkyDomeCreate(Flat(1));
    iSkyBoxShow(box);
    iSkyDomeShow(dome);
    // A camera handle is its slot number cast to a pointer, and the render passes take the plain
    // slot.
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(camera));
    const D3DXVECTOR3 zero(0, 0, 0);
    // With a real camera slot, the centre and distance passed here have no effect: location and
    // scale come from the camera.
    SkyBoxesRender(slot, &zero, 0);
    SkyDomesRender(slot, &zero, 0);
    // These are references into the mesh records, so the later checks see what each further render
    // call wrote, or didn't.
    const MeshInstanceState& b = Record(gSkyBoxMesh).instances[0];
    const MeshInstanceState& d = Record(gSkyDomeMesh).instances[0];
    EXPECT_EQ(b.location, at);
    EXPECT_EQ(b.scale, D3DXVECTOR3(10000, 10000, 10000));
    // The dome follows the eye in x and z only; its height stays 0 although the eye is at 40. The
    // box follows on all three axes.
    EXPECT_EQ(d.location, D3DXVECTOR3(5, 0, -3));
    EXPECT_EQ(d.scale, D3DXVECTOR3(10000, 10000, 10000));
    EXPECT_EQ(Record(gSkyBoxMesh).skyEyeLocation, at);
    // The zero quaternion of a new box turns nothing; a unit one reaches the shaders as its matrix.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(Record(gSkyBoxMesh).skyRotationMatrix, identity);
    D3DXQUATERNION q(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    iSkyBoxOrientationSet(box, &q);
    SkyBoxesRender(slot, &zero, 0);
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, &q);
    // Reads both matrices as 16 consecutive floats starting at `_11`, and compares with a
    // tolerance because the values are computed.
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR((&Record(gSkyBoxMesh).skyRotationMatrix._11)[k], (&r._11)[k], 1e-5f) << k;
    D3DXQUATERNION own;
    iMeshOrientation(gSkyBoxMesh, &own);
    EXPECT_EQ(own, D3DXQUATERNION(0, 0, 0, 1)); // the box turns only through its constants

    // Camera 0 is the caller's centre and distance; an orthographic camera draws no sky.
    const D3DXVECTOR3 centre(1, 2, 3);
    // Here the dome takes all of the given centre, y included, and the distance 50 as its scale.
    SkyDomesRender(0, &centre, 50);
    EXPECT_EQ(d.location, centre);
    EXPECT_EQ(d.scale, D3DXVECTOR3(50, 50, 50));
    // A negative field of view makes the camera orthographic. The camera is then moved, so a sky
    // that was still placed would show (9, 9, 9) instead of its earlier location.
    iCameraFOVSet(camera, -20);
    at = {9, 9, 9};
    iCameraLocationSet(camera, &at);
    SkyBoxesRender(slot, &zero, 0);
    SkyDomesRender(slot, &zero, 0);
    EXPECT_EQ(b.location, D3DXVECTOR3(5, 40, -3));
    EXPECT_EQ(d.location, centre);
}

TEST_F(SkyTest, WithoutItsFileASkyIsCountedButHasNoMesh) {
    // `Limits` copied the file in, so it has to be removed before the first box is created, which
    // is when the mesh is read.
    std::filesystem::remove("_res/default/SkyBox/default_skybox.bin");
    SKYBOX* box = iSkyBoxCreate(Cube(1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(gSkyBoxCount, 1);
    EXPECT_EQ(iSkyBoxMeshGet(box), nullptr);
    D3DXVECTOR4 colour(1, 0, 0, 1), out(7, 7, 7, 7);
    iSkyBoxShow(box);
    iSkyBoxColorSet(box, &colour);
    iSkyBoxColor(box, &out);
    // The colour is kept with the shared mesh. Without one, the setter has nowhere to store it and
    // the getter leaves `out` at its sevens.
    EXPECT_EQ(out, D3DXVECTOR4(7, 7, 7, 7));
    // The box is marked as shown by now, so the frame start has to cope with a shown sky that has
    // no mesh.
    iKestraneEngine_GameLogic_Begin();
    EXPECT_TRUE(iSkyBoxDestroy(box));
    EXPECT_EQ(gSkyBoxCount, 0);
}

} // namespace
