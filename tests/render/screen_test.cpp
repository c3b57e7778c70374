// Screen projection and screen rays on camera records of the recording back end: the mapping of
// the viewport onto screen units, points behind the camera, and rays that pass back through what
// was projected, for split viewports too.
#include "core/engine_fixture.h"
#include "d3dx/d3dx_math.h"
#include "mesh/mesh_record.h"

#include <cmath>

namespace {

class ScreenTest : public ke2test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplaySettings("", 1280, 720);
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
};

TEST_F(ScreenTest, APointAheadIsTheCentreAndOneBehindIsOutside) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    D3DXVECTOR3 eye(0, 0, -10);
    iCameraLocationSet(camera, &eye);
    Frame(); // the frustum check reads the planes of the last view
    D3DXVECTOR2 out(7, 7);
    D3DXVECTOR3 ahead(0, 0, 5), behind(0, 0, -20);
    EXPECT_TRUE(i3DLocationToScreen(&out, &ahead, camera));
    EXPECT_NEAR(out.x, 0, 1e-4);
    EXPECT_NEAR(out.y, 0, 1e-4);
    EXPECT_FALSE(i3DLocationToScreen(&out, &behind, camera));
    EXPECT_FLOAT_EQ(out.x, 1000000.0f);
    EXPECT_FLOAT_EQ(out.y, 1000000.0f);
    // A dead camera leaves the output alone.
    out = {3, 4};
    CAMERA* dead = camera;
    ASSERT_TRUE(iCameraDestroy(camera));
    EXPECT_FALSE(i3DLocationToScreen(&out, &ahead, dead));
    EXPECT_FLOAT_EQ(out.x, 3);
    D3DXVECTOR3 origin(9, 9, 9), direction(9, 9, 9);
    D3DXVECTOR2 centre(0, 0);
    iScreenRay(dead, &centre, &origin, &direction);
    EXPECT_FLOAT_EQ(origin.x, 9);
}

TEST_F(ScreenTest, TheCentreRayIsTheCamerasLocationAndForwardDirection) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    D3DXVECTOR3 eye(1, 2, 3);
    iCameraLocationSet(camera, &eye);
    iCameraEulerOrientationSet(camera, 0, 90, 0); // yaw a quarter turn: forward is +x
    D3DXVECTOR2 centre(0, 0);
    D3DXVECTOR3 origin, direction;
    iScreenRay(camera, &centre, &origin, &direction);
    EXPECT_NEAR(origin.x, 1, 1e-4);
    EXPECT_NEAR(origin.y, 2, 1e-4);
    EXPECT_NEAR(origin.z, 3, 1e-4);
    EXPECT_NEAR(direction.x, 1, 1e-4);
    EXPECT_NEAR(direction.y, 0, 1e-4);
    EXPECT_NEAR(direction.z, 0, 1e-4);
}

// Project, then cast the ray through the result: it must pass through the point, whichever rectangle
// of the back buffer the camera covers (a right-half viewport must not lose its offset twice), for a
// perspective camera and for an orthographic one (negative field of view), whose rays all run along
// its forward axis.
TEST_F(ScreenTest, ProjectionAndRayInvertEachOtherForSplitViewports) {
    struct Case {
        float x, y, w, h, yaw, pitch, fov;
    } cases[] = {{0, 0, 1, 1, 0, 0, 60},
                 {0, 0, 0.5f, 1, 20, 0, 60},
                 {0.5f, 0, 0.5f, 1, -30, 10, 75},
                 {0.5f, 0.5f, 0.5f, 0.5f, 0, -15, 45},
                 {0.25f, 0.1f, 0.6f, 0.3f, 170, 5, 90},
                 {0, 0, 1, 1, 0, 0, -0.01f},
                 {0.5f, 0, 0.5f, 1, -30, 10, -0.01f},
                 {0.25f, 0.1f, 0.6f, 0.3f, 170, 5, -0.02f}};
    const D3DXVECTOR3 points[] = {{0.4f, 0.3f, 8}, {-1.5f, 0.8f, 12}, {2, -1, 20}};
    for (const Case& c : cases) {
        CAMERA* camera = iCameraCreate(c.x, c.y, c.w, c.h);
        ASSERT_NE(camera, nullptr);
        iCameraFOVSet(camera, c.fov);
        iCameraEulerOrientationSet(camera, c.pitch, c.yaw, 0);
        // The two frames after a camera goes away clear the screen and draw no camera: the third
        // builds this camera's view, whose planes the frustum check reads.
        for (int i = 0; i < 3; ++i)
            Frame();
        D3DXQUATERNION q;
        iCameraOrientation(camera, &q);
        D3DXMATRIX rotation;
        D3DXMatrixRotationQuaternion(&rotation, &q);
        D3DXVECTOR3 eye;
        iCameraLocation(camera, &eye);
        for (D3DXVECTOR3 local : points) {
            // Each point in front of the camera, in its own frame.
            D3DXVECTOR3 world;
            D3DXVec3TransformCoord(&world, &local, &rotation);
            world += eye;
            D3DXVECTOR2 screen;
            ASSERT_TRUE(i3DLocationToScreen(&screen, &world, camera))
                << c.x << " " << c.y << " " << c.w << " " << c.h << " point " << local.x << " " << local.y;
            D3DXVECTOR3 origin, direction;
            iScreenRay(camera, &screen, &origin, &direction);
            const D3DXVECTOR3 toPoint = world - origin;
            const float along = D3DXVec3Dot(&toPoint, &direction);
            const D3DXVECTOR3 off = toPoint - direction * along;
            EXPECT_GT(along, 0.0f);
            EXPECT_LT(D3DXVec3Length(&off), 2e-3f * D3DXVec3Length(&toPoint))
                << c.x << " " << c.y << " " << c.w << " " << c.h << " fov " << c.fov;
            if (c.fov < 0) {
                D3DXVECTOR3 forward(0, 0, 1);
                D3DXVec3TransformNormal(&forward, &forward, &rotation);
                EXPECT_NEAR(D3DXVec3Dot(&direction, &forward), 1.0f, 1e-5f) << "fov " << c.fov;
            }
        }
        ASSERT_TRUE(iCameraDestroy(camera));
    }
}

TEST_F(ScreenTest, TheViewportsTopLeftCornerIsMinusSixteenTwelve) {
    CAMERA* camera = iCameraCreate(0.5f, 0.5f, 0.5f, 0.5f);
    Frame();
    // The ray through the corner, projected back, lands on the corner.
    D3DXVECTOR2 corner(-16, 12), out;
    D3DXVECTOR3 origin, direction;
    iScreenRay(camera, &corner, &origin, &direction);
    D3DXVECTOR3 far = origin + direction * 50.0f;
    // Just inside, as the frustum check takes a small sphere.
    far += D3DXVECTOR3(0.01f, -0.01f, 0);
    ASSERT_TRUE(i3DLocationToScreen(&out, &far, camera));
    EXPECT_NEAR(out.x, -16, 0.05);
    EXPECT_NEAR(out.y, 12, 0.05);
}

} // namespace

namespace {

TEST_F(ScreenTest, BoundingBoxesShowAndHideWithTheirImposters) {
    MESHVERTEX v[3] = {};
    v[1].position = {1, 0, 0};
    v[2].position = {0, 1, 0};
    MESHFACE f[1] = {{{0, 1, 2}}};
    MD5MESH* mesh = iMeshFromBuffersCreate(v, 3, f, 1, true, true, true, 1, 1.0f, true);
    ASSERT_NE(mesh, nullptr);
    iMeshImpostersCreate(mesh, 2);
    MD5MESH* box = MeshHandle(MeshGet(mesh)->boundingBoxMesh);
    ASSERT_NE(MeshGet(box), nullptr);
    ASSERT_TRUE(MeshGet(box)->isBoundingBoxMesh);
    EXPECT_FALSE(iMeshIsShown(box));
    iAABBShow();
    EXPECT_TRUE(gAABBVisible);
    EXPECT_TRUE(iMeshIsShown(box));
    EXPECT_TRUE(iMeshImposterIsShown(box, 0));
    EXPECT_TRUE(iMeshImposterIsShown(box, 1));
    EXPECT_FALSE(iMeshIsShown(mesh)); // the mesh itself is left alone
    iAABBHide();
    EXPECT_FALSE(gAABBVisible);
    EXPECT_FALSE(iMeshIsShown(box));
    EXPECT_FALSE(iMeshImposterIsShown(box, 1));
}

} // namespace
