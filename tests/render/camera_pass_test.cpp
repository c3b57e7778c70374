// The camera pass's view build: orientation, perspective and orthographic lenses, the previous
// matrices and the published pass state.
#include "render_fixture.h"

#include "render/camera_pass.h"
#include "render/camera_record.h"
#include "core/globals.h"

#include <algorithm>

namespace {

class CameraPassTest : public rendertest::RenderTest {
  protected:
    static CameraRecord& Record(CAMERA* c) {
        return gCameraTable.Slot(static_cast<int>(reinterpret_cast<intptr_t>(c)));
    }
    static int Slot(CAMERA* c) { return static_cast<int>(reinterpret_cast<intptr_t>(c)); }
};

TEST_F(CameraPassTest, TheViewLooksAlongTheTurnedForwardAxis) {
    CAMERA* c = iCameraCreate(0, 0, 1, 1);
    iCameraEulerOrientationSet(c, 0, 90, 0); // yaw a quarter turn: forward becomes +x
    CameraViewBuild(Slot(c));
    const CameraRecord& r = Record(c);
    EXPECT_NEAR(r.lookAtPoint.x, 1, 1e-5f);
    EXPECT_NEAR(r.lookAtPoint.z, -10, 1e-5f);
    D3DXVECTOR3 ahead{20, 0, -10}, behind{-20, 0, -10}, beyondFar{20000, 0, -10};
    EXPECT_TRUE(iCameraFrustumCheck(c, &ahead, 0));
    EXPECT_FALSE(iCameraFrustumCheck(c, &behind, 0));
    EXPECT_FALSE(iCameraFrustumCheck(c, &beyondFar, 0));
    // The pass state is the camera's.
    EXPECT_EQ(gPassCameraPosition, D3DXVECTOR3(0, 0, -10));
    EXPECT_EQ(gPassCameraTarget, r.lookAtPoint);
    EXPECT_EQ(gPassViewProjection, r.viewProjectionMatrix);
    EXPECT_EQ(gPassFrustumPlanes[0], r.frustumPlanes[0]);
}

TEST_F(CameraPassTest, ANegativeFieldOfViewIsAnOrthographicBoxFromOne) {
    CAMERA* c = iCameraCreate(0, 0, 1, 1);
    CameraRecord& r = Record(c);
    r.viewport.Width = 1280;
    r.viewport.Height = 720;
    iCameraFOVSet(c, -0.05f);
    iCameraClipDistanceSet(c, 0.01f, 101);
    CameraViewBuild(Slot(c));
    const D3DXMATRIX p = r.projectionMatrix;
    EXPECT_NEAR(p._11, 2.0f / 64, 1e-6f);
    EXPECT_NEAR(p._22, 2.0f / 36, 1e-6f);
    EXPECT_NEAR(p._33, 1.0f / 100, 1e-6f); // near 1.0 whatever the near distance
    EXPECT_NEAR(p._43, -1.0f / 100, 1e-6f);
    EXPECT_EQ(p._44, 1.0f);
}

TEST_F(CameraPassTest, PreviousMatricesAreThoseOfThePassBefore) {
    CAMERA* c = iCameraCreate(0, 0, 1, 1);
    CameraViewBuild(Slot(c));
    const CameraRecord& r = Record(c);
    EXPECT_EQ(gPassViewProjectionPrevious, D3DXMATRIX{}); // the first pass after the create
    const D3DXMATRIX first = r.viewProjectionMatrix;
    D3DXVECTOR3 moved{3, 0, -10};
    iCameraLocationSet(c, &moved);
    CameraViewBuild(Slot(c));
    EXPECT_EQ(r.previousViewProjectionMatrix, first);
    EXPECT_EQ(gPassViewProjectionPrevious, first);
    EXPECT_NE(r.viewProjectionMatrix, first);
}

} // namespace

// Fixed-step physics without vertical sync: a step is due once 1/60 s has gathered, and a camera's
// particle pass starts the gathering again, so 8 frames of 1/120 s make 4 steps (not 7).
class FixedStepTest : public ke2test::EngineTest {
  protected:
    void TearDown() override {
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
};

TEST_F(FixedStepTest, EightFramesOfAHundredAndTwentiethMakeOneStepEveryTwoFrames) {
    DisplaySettings();
    ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, true));
    ASSERT_TRUE(iKestraneEngine_GameLogicInitBegin());
    iKestraneEngine_GameLogicInitEnd();
    ASSERT_TRUE(gFixedStepPhysics);
    iVsyncEnable(false);
    ASSERT_NE(iCameraCreate(0, 0, 1, 1), nullptr);
    Frame(); // collects the scene's first step
    ke2::CallTraceStart();
    std::vector<int> stepped;
    for (int f = 1; f <= 8; ++f) {
        const size_t before = Trace().size();
        Frame(1.0f / 120.0f);
        const std::vector<std::string> t = Trace();
        if (std::find(t.begin() + long(before), t.end(), "PhysxSceneSimulate") != t.end())
            stepped.push_back(f);
    }
    EXPECT_EQ(stepped, (std::vector<int>{2, 4, 6, 8}));
}
