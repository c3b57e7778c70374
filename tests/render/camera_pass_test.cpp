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

// The particle target code follows the switches of the last Apply at the next particle target bind:
// glow counts with its second switch, HBAO with its normals, motion blur with or without its mode.
TEST_F(CameraPassTest, TheParticleTargetCodeFollowsTheSwitches) {
    CAMERA* c = iCameraCreate(0, 0, 1, 1);
    // glow: 0 off, 1 on, 2 on with the second switch; motion: 0 off, 1 on, 2 on in its mode;
    // hbao: 0 off, 1 on, 2 on with normals.
    struct Case {
        int glow, motion, hbao, code;
    } cases[] = {{0, 0, 0, 0}, {2, 0, 0, 1}, {1, 0, 0, 0},  {0, 2, 0, 2},  {0, 1, 0, 3},
                 {0, 0, 2, 4}, {0, 0, 1, 0}, {2, 2, 0, 5},  {2, 1, 0, 6},  {2, 0, 2, 7},
                 {2, 2, 2, 8}, {2, 1, 2, 9}, {0, 2, 2, 10}, {0, 1, 2, 11}, {1, 1, 1, 3}};
    for (const Case& k : cases) {
        iCameraPostProcessRemove(c, true);
        if (k.glow) iCameraPostProcess_ObjectGlow_Use(c, false, k.glow == 2);
        if (k.motion) iCameraPostProcess_MotionBlur_Use(c, k.motion == 2);
        if (k.hbao) iCameraPostProcess_HBAO_Use(c, k.hbao == 2);
        iCameraPostProcessApply(c);
        CameraParticleTargetsBind(Slot(c));
        EXPECT_EQ(Record(c).postProcess.particleTargetCode, k.code) << k.glow << k.motion << k.hbao;
    }
    // The mode without the mask, which no switch gives, keeps the code.
    CameraPostProcessBlock& b = Record(c).postProcess;
    b.motionMaskTarget = 0;
    b.motionBlurMode = 1;
    b.particleCodeStale = 1;
    CameraParticleTargetsBind(Slot(c));
    EXPECT_EQ(b.particleTargetCode, 3);
    EXPECT_EQ(b.particleCodeStale, 0);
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
