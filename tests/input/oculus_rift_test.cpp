// The head-mounted display on the simulated headset: start-up and its error codes, the eye
// cameras and the matrices the camera pass gives them, the tracker, the profile, the shutdown
// and the camera operations forwarded to the eyes.
#include "audio/audio_startup.h"
#include "core/fonts.h"
#include "input/oculus_rift.h"
#include "input/services.h"
#include "input_fixture.h"
#include "ke2_input.h"
#include "ke2_screen.h"
#include "ke2_sprites.h"
#include "ovr/ovr.h"
#include "render/camera_pose.h"
#include "render/camera_record.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using ke2test::InputTest;

// A camera handle is its slot number carried in a pointer type. The result refers to the table's
// own record, so it shows what later frames write there.
CameraRecord& Record(CAMERA* camera) {
    return gCameraTable.Slot(static_cast<int>(reinterpret_cast<intptr_t>(camera)));
}

class OculusRiftTest : public InputTest {
  protected:
    // The engine exits first, while the simulated headset is still attached. Removing the headset
    // afterwards keeps it from reaching the next test.
    void TearDown() override {
        InputTest::TearDown();
        ovr_sim::HeadsetRemove();
    }
    // The headset has to be attached before the engine starts, because start-up is where it is
    // looked for and where the error code is set.
    bool StartWithHeadset(const ovr_sim::Headset& h) {
        ovr_sim::HeadsetAttach(h);
        return StartEngine("OculusRift=1\r\n");
    }
};

TEST_F(OculusRiftTest, SwitchedOffEveryCallAnswersItsNotMetValue) {
    ovr_sim::HeadsetAttach(ovr_sim::TypicalHeadset()); // present, but the setting is 0
    ASSERT_TRUE(StartEngine());
    EXPECT_TRUE(OVR::System::IsInitialized());
    EXPECT_EQ(ovr_sim::LogMask(), 0x300u);
    EXPECT_FALSE(iOculusRiftDeviceCreate());
    // Being switched off is not an error: the create fails, yet the code stays 0.
    EXPECT_EQ(iOculusRiftDeviceCreate_ErrorReport(), 0);
    EXPECT_EQ(iOculusRiftCameraLeftGet(), nullptr);
    // The call is given no size, so the caller's buffer has to be large enough for the name.
    char name[260];
    iOculusRiftHMDProfile_Name(name);
    EXPECT_STREQ(name, "No Profile Name Found");
    EXPECT_EQ(iOculusRiftHMDProfile_PlayerGender(), 0);
    EXPECT_FLOAT_EQ(iOculusRiftHMDProfile_PlayerHeight(), 1.0f);
    EXPECT_FLOAT_EQ(iOculusRiftHMDProfile_PlayerIPD(), 0.064f);
    EXPECT_FLOAT_EQ(iOculusRiftHMDProfile_PlayerEyeHeight(), 0.9f);
    EXPECT_FLOAT_EQ(iOculusRiftHMDPrediction(), 0.0f);
    // The odd starting values here and below are markers. Finding them unchanged afterwards shows
    // that a call with no headset leaves its output arguments alone.
    D3DXQUATERNION q{9, 9, 9, 9};
    iOculusRiftHMDOrientation(&q, false);
    EXPECT_FLOAT_EQ(q.x, 9.0f);
    D3DXVECTOR3 root{7, 7, 7};
    iOculusRiftCameraRootLocation(&root);
    EXPECT_FLOAT_EQ(root.x, 7.0f);
    // The forwarded camera operations: the sphere checks pass, the rest do nothing.
    EXPECT_TRUE(iOculusRiftMeshBoundingSphereCheck(nullptr, nullptr));
    EXPECT_TRUE(iOculusRiftMeshImposterBoundingSphereCheck(nullptr, 0, nullptr));
    iListenerOculusRiftCameraSet();
    EXPECT_EQ(gListenerCamera, nullptr);
    EXPECT_EQ(iOculusRiftCameraLeftSpriteCreate(nullptr), nullptr);
    EXPECT_EQ(iOculusRiftCameraRightSpriteCreate(nullptr), nullptr);
    EXPECT_EQ(iOculusRiftCameraLeftFontCreate(const_cast<char*>("Ubuntu"), DWRITE_FONT_WEIGHT_NORMAL,
                                              DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL),
              nullptr);
    D3DXVECTOR2 screen{5, 5};
    D3DXVECTOR3 ahead{0, 0, 5}, origin{7, 7, 7}, direction{7, 7, 7};
    EXPECT_FALSE(iOculusRiftCameraRight3DLocationToScreen(&screen, &ahead));
    EXPECT_FLOAT_EQ(screen.x, 5.0f);
    iOculusRiftCameraLeftScreenRay(&screen, &origin, &direction);
    EXPECT_FLOAT_EQ(origin.x, 7.0f);
}

// For projection and rays, the expected values come from the general camera calls on the same eye
// camera. The test therefore needs no worked-out coordinates, but it does need a frame first to
// fill in the matrices.
TEST_F(OculusRiftTest, EachEyesFontProjectionAndRaysAreThoseOfItsCamera) {
    ASSERT_TRUE(StartWithHeadset(ovr_sim::TypicalHeadset()));
    ASSERT_TRUE(iOculusRiftDeviceCreate());
    Frame(); // the eyes' matrices
    CAMERA* eyes[2] = {iOculusRiftCameraLeftGet(), iOculusRiftCameraRightGet()};
    FONT* fonts[2] = {iOculusRiftCameraLeftFontCreate(const_cast<char*>("Ubuntu"), DWRITE_FONT_WEIGHT_NORMAL,
                                                      DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL),
                      iOculusRiftCameraRightFontCreate(const_cast<char*>("Ubuntu"), DWRITE_FONT_WEIGHT_NORMAL,
                                                       DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL)};
    for (int k = 0; k < 2; ++k) {
        ASSERT_NE(fonts[k], nullptr);
        // The right edge of the font's camera is that eye's viewport width.
        D3DXVECTOR2 corner(16, -12);
        D3DXVECTOR4 white(1, 1, 1, 1);
        iPrint(const_cast<char*>("eye"), 10, &corner, &white, fonts[k], false);
        FontPrintEntryView e{};
        ASSERT_TRUE(FontPrintEntry(fonts[k], 0, &e));
        // The entry read back holds the position the text was given. Its x is the viewport width
        // of this eye's camera, not the 16 passed in, which ties the font to that camera.
        EXPECT_FLOAT_EQ(e.position.x, Record(eyes[k]).viewport.Width);
        D3DXVECTOR3 point(0.3f, 0.2f, 10.0f);
        D3DXVECTOR2 viaEye, direct;
        const bool seen = k == 0 ? iOculusRiftCameraLeft3DLocationToScreen(&viaEye, &point)
                                 : iOculusRiftCameraRight3DLocationToScreen(&viaEye, &point);
        // The visibility answer is compared as well as the position, so both calls must agree on
        // whether the point can be seen.
        EXPECT_EQ(seen, i3DLocationToScreen(&direct, &point, eyes[k]));
        EXPECT_FLOAT_EQ(viaEye.x, direct.x);
        EXPECT_FLOAT_EQ(viaEye.y, direct.y);
        D3DXVECTOR3 o1, d1, o2, d2;
        D3DXVECTOR2 at(4, -3);
        if (k == 0)
            iOculusRiftCameraLeftScreenRay(&at, &o1, &d1);
        else
            iOculusRiftCameraRightScreenRay(&at, &o1, &d1);
        iScreenRay(eyes[k], &at, &o2, &d2);
        EXPECT_FLOAT_EQ(o1.x, o2.x);
        EXPECT_FLOAT_EQ(d1.z, d2.z);
    }
}

// With the camera table full neither eye can be made: the create says so and can be tried again.
TEST_F(OculusRiftTest, NoEyeCamerasIsAFailedCreateThatCanBeTriedAgain) {
    ASSERT_TRUE(StartWithHeadset(ovr_sim::TypicalHeadset()));
    std::vector<CAMERA*> filling;
    // A null handle from the create means that the table is full, which ends the loop.
    while (CAMERA* c = iCameraCreate(0, 0, 1, 1))
        filling.push_back(c);
    ASSERT_GE(filling.size(), 2u);
    // With no free slot the create must fail as a whole and leave neither eye camera behind.
    EXPECT_FALSE(iOculusRiftDeviceCreate());
    EXPECT_EQ(iOculusRiftCameraLeftGet(), nullptr);
    EXPECT_EQ(iOculusRiftCameraRightGet(), nullptr);
    // Two slots are freed, one for each eye, which is just enough for the next create.
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(iCameraDestroy(filling.back()));
        filling.pop_back();
    }
    // A failed create does not use up the one create allowed per start-up.
    EXPECT_TRUE(iOculusRiftDeviceCreate());
    EXPECT_NE(iOculusRiftCameraLeftGet(), nullptr);
    EXPECT_NE(iOculusRiftCameraRightGet(), nullptr);
}

TEST_F(OculusRiftTest, FxaaSettingsReachBothEyeCamerasWithTheLevelClamped) {
    // The engine is not running yet, so there are no eye cameras; the call must simply return.
    iOculusRiftCameraFXAAEnable(true); // not started: nothing to reach
    ASSERT_TRUE(StartWithHeadset(ovr_sim::TypicalHeadset()));
    ASSERT_TRUE(iOculusRiftDeviceCreate());
    iOculusRiftCameraFXAAEnable(true);
    // The highest level is 5, so 9 is stored as 5 in both cameras.
    iOculusRiftCameraFXAALevelSet(9);
    for (CAMERA* eye : {iOculusRiftCameraLeftGet(), iOculusRiftCameraRightGet()}) {
        EXPECT_TRUE(Record(eye).postProcess.fxaa);
        EXPECT_EQ(Record(eye).postProcess.fxaaLevel, 5);
    }
    iOculusRiftCameraFXAAEnable(false);
    EXPECT_FALSE(Record(iOculusRiftCameraRightGet()).postProcess.fxaa);
}

TEST_F(OculusRiftTest, AMissingHeadsetOrTrackerOrDescriptionGivesItsErrorCode) {
    struct Case {
        bool attached, sensor, description;
        int code;
    };
    // Each case takes away one thing and keeps the others, so its code can only come from that
    // one: no headset gives 1, no tracker 3, no description 4.
    const Case cases[] = {{false, true, true, 1}, {true, false, true, 3}, {true, true, false, 4}};
    for (const Case& c : cases) {
        ovr_sim::Headset h = ovr_sim::TypicalHeadset();
        h.sensor = c.sensor;
        h.description = c.description;
        // The simulated headset outlives an engine run, so the case without one has to remove it
        // explicitly.
        if (c.attached)
            ovr_sim::HeadsetAttach(h);
        else
            ovr_sim::HeadsetRemove();
        DisplaySettings("OculusRift=1\r\n");
        // The engine itself still starts when the headset fails. Init is called directly, not
        // through StartEngine, so the fixture does not count the engine as started and each pass
        // must exit it itself.
        ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
        EXPECT_EQ(iOculusRiftDeviceCreate_ErrorReport(), c.code);
        EXPECT_FALSE(iOculusRiftDeviceCreate());
        EXPECT_FALSE(gOculusRiftHeadset.found);
        iKestraneEngine_Exit();
        // The exit clears the error code, so one run's failure does not show up in the next.
        EXPECT_EQ(iOculusRiftDeviceCreate_ErrorReport(), 0);
        // A start-up that stopped halfway must also have given back every library reference it
        // took.
        EXPECT_EQ(ovr_sim::ReferencesHeld(), 0);
    }
}

TEST_F(OculusRiftTest, TheDistortionFitPointFollowsTheScreenWidth) {
    struct Case {
        float width;
        float fitX, fitY;
    };
    // The two widths fall on different sides of a choice: the narrower screen is fitted at 0,1 and
    // the wider one at -1,0.
    const Case cases[] = {{0.14f, 0.0f, 1.0f}, {0.14976f, -1.0f, 0.0f}};
    for (const Case& c : cases) {
        ovr_sim::Headset h = ovr_sim::TypicalHeadset();
        h.info.HScreenSize = c.width;
        ovr_sim::HeadsetAttach(h);
        DisplaySettings("OculusRift=1\r\n");
        ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
        // The library works out the expected scale from the same screen data, viewport and stereo
        // mode, so the fit point is what this comparison puts to the test.
        OVR::StereoConfig expected;
        expected.SetHMDInfo(h.info);
        expected.SetFullViewport(0, 0, 1280, 800);
        expected.SetStereoMode(OVR::Stereo_LeftRight_Multipass);
        expected.SetDistortionFitPointVP(c.fitX, c.fitY);
        EXPECT_FLOAT_EQ(gOculusRiftState.stereo.GetDistortionConfig().Scale,
                        expected.GetDistortionConfig().Scale)
            << c.width;
        EXPECT_FLOAT_EQ(gOculusRiftState.eyeFieldOfView, 110.0f);
        iKestraneEngine_Exit();
    }
}

TEST_F(OculusRiftTest, TheEyeCamerasTakeTheHeadsetsProjectionsOffsetsAndPlaces) {
    ASSERT_TRUE(StartWithHeadset(ovr_sim::TypicalHeadset()));
    EXPECT_EQ(iOculusRiftDeviceCreate_ErrorReport(), 0);
    EXPECT_TRUE(gOculusRiftHeadset.found);
    EXPECT_EQ(gOculusRiftHeadset.resolutionWidth, 1280);
    ASSERT_TRUE(iOculusRiftDeviceCreate());
    EXPECT_FALSE(iOculusRiftDeviceCreate()); // once per start-up
    CAMERA* left = iOculusRiftCameraLeftGet();
    CAMERA* right = iOculusRiftCameraRightGet();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(Record(left).eyeCamera && Record(left).leftEye && !Record(left).rightEye);
    EXPECT_TRUE(Record(right).eyeCamera && Record(right).rightEye && !Record(right).leftEye);
    // This is the value from start-up. The first frame replaces it with the field of view computed
    // from the screen and lens distances.
    EXPECT_FLOAT_EQ(Record(left).fieldOfView, 110.0f);
    EXPECT_FLOAT_EQ(Record(left).nearDistance, 0.025f);

    D3DXVECTOR3 root{1, 2, 3};
    iOculusRiftCameraRootLocationSet(&root);
    Frame();
    // This is a reference to the live state, so the checks after later frames read the new values.
    const OculusRiftState& s = gOculusRiftState;
    // Each eye gets half of the 1280 pixel width, which makes the ratio 0.8.
    const float aspect = 640.0f / 800.0f;
    EXPECT_FLOAT_EQ(s.eyeAspectRatio, aspect);
    // The first update takes the field of view with scale 1.
    const float fov = 2.0f * std::atan(0.5f * 0.0936f / 0.041f);
    // The half angle is atan(0.0468 / 0.041), about 48.8 degrees, so the whole field of view is
    // about 97.6 degrees. The state keeps it in radians and the camera record in degrees.
    EXPECT_FLOAT_EQ(s.verticalFieldOfView, fov);
    EXPECT_FLOAT_EQ(Record(left).fieldOfView, fov * 57.29577951308232f);
    // A quarter of the width is 0.03744 and half the lens distance 0.03175. Four times the
    // difference, over the width, gives about 0.152. The right eye takes the same shift with the
    // opposite sign.
    const float offset = 4.0f * (0.14976f * 0.25f - 0.0635f * 0.5f) / 0.14976f;
    EXPECT_FLOAT_EQ(s.leftProjection[2], offset);
    EXPECT_FLOAT_EQ(s.rightProjection[2], -offset);
    EXPECT_FLOAT_EQ(s.leftProjection[5], 1.0f / std::tan(fov / 2));
    EXPECT_FLOAT_EQ(s.leftProjection[0], 1.0f / (aspect * std::tan(fov / 2)));
    // The 1 in the last row makes w the view depth itself, so points ahead have positive z.
    EXPECT_FLOAT_EQ(s.leftProjection[14], 1.0f);
    const float quarter = 0.14976f * 0.25f;
    EXPECT_FLOAT_EQ(s.leftViewOffset[0], quarter);
    // The matrix scales by a quarter of the screen width, 0.03744, and its translation is scaled
    // too: 0.032 * 0.03744, about 0.0012. The eyes move to opposite sides.
    EXPECT_FLOAT_EQ(s.leftViewOffset[3], 0.032f * quarter);
    EXPECT_FLOAT_EQ(s.rightViewOffset[3], -0.032f * quarter);
    // With no additional offset both eyes sit at the root.
    D3DXVECTOR3 l, r;
    iOculusRiftCameraLeftLocation(&l);
    iOculusRiftCameraRightLocation(&r);
    EXPECT_FLOAT_EQ(l.x, 1.0f);
    EXPECT_FLOAT_EQ(r.z, 3.0f);
    // The lens parameters of each eye.
    EXPECT_FLOAT_EQ(s.leftDistortion.lensCentre[0], 0.5f * (1.0f + s.distortion.XCenterOffset * 0.5f));
    // The two lens centres mirror each other about the middle, 0.5, so together they always add up
    // to 1.
    EXPECT_FLOAT_EQ(s.rightDistortion.lensCentre[0], 0.5f * (1.0f - s.distortion.XCenterOffset * 0.5f));
    EXPECT_FLOAT_EQ(s.leftDistortion.inputScale[1], 2.0f / aspect);

    // The camera pass draws the eyes with these matrices (for row vectors: transposed).
    const CameraRecord& lc = Record(left);
    // The state's arrays are stored row by row for column vectors. Element 2, in row 1 and column
    // 3, therefore turns up here as _31; likewise element 14 becomes _34 and element 11 becomes
    // _43.
    EXPECT_FLOAT_EQ(lc.projectionMatrix._31, offset);
    EXPECT_FLOAT_EQ(lc.projectionMatrix._34, 1.0f);
    EXPECT_FLOAT_EQ(lc.projectionMatrix._43, s.leftProjection[11]);
    EXPECT_FLOAT_EQ(Record(right).projectionMatrix._31, -offset);
    // The view: the look-at from the root, then the eye's offset (scaled as a whole).
    EXPECT_FLOAT_EQ(lc.viewMatrix._11, quarter);
    // The root's x of 1 enters the view as -1. The eye's 0.032 is added and the sum is scaled:
    // -0.968 * 0.03744, about -0.0362.
    EXPECT_FLOAT_EQ(lc.viewMatrix._41, (-1.0f + 0.032f) * quarter);

    // Later updates take the scale the update before copied.
    Frame();
    // The scale enters the field of view one update late, which is why the first frame was checked
    // without it and this one includes it.
    EXPECT_FLOAT_EQ(s.verticalFieldOfView, 2.0f * std::atan(0.5f * 0.0936f * s.distortion.Scale / 0.041f));

    // The offset applies to each eye, in opposite directions, so 0.5 puts the eyes 1.0 apart.
    iOculusRiftCameraAdditionalOffsetSet(0.5f);
    iOculusRiftCameraRootEulerOrientationSet(0.0f, 90.0f, 0.0f);
    Frame();
    iOculusRiftCameraLeftLocation(&l);
    iOculusRiftCameraRightLocation(&r);
    // The distance is taken in the x-z plane, so it holds whatever the yaw. The tolerance allows
    // for the rounding of a 90 degree turn.
    EXPECT_NEAR(std::hypot(l.x - r.x, l.z - r.z), 1.0f, 1e-5);
    EXPECT_NEAR(l.x, 1.0f, 1e-5); // turned a quarter: the offset runs along z
}

TEST_F(OculusRiftTest, TheTrackerProfileAndPrediction) {
    ASSERT_TRUE(StartWithHeadset(ovr_sim::TypicalHeadset()));
    char name[260];
    iOculusRiftHMDProfile_Name(name);
    EXPECT_STREQ(name, "Tester");
    EXPECT_EQ(iOculusRiftHMDProfile_PlayerGender(), 1);
    EXPECT_FLOAT_EQ(iOculusRiftHMDProfile_PlayerEyeHeight(), 1.66f);
    EXPECT_FLOAT_EQ(iOculusRiftHMDPrediction(), 0.05f);
    iOculusRiftHMDPredictionSet(0.02f);
    EXPECT_FLOAT_EQ(iOculusRiftHMDPrediction(), 0.02f);

    // A sensor at rest reads the identity.
    D3DXQUATERNION q;
    iOculusRiftHMDOrientation(&q, false);
    // A quaternion and its negative describe the same rotation, so only the size of w is fixed.
    // The checks below settle the sign before comparing y.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-5);
    // A turn about y in the library's frame is the mirrored turn in the engine's.
    const float h = 0.5f * 30.0f * 0.0174532924f;
    // The current orientation turns 30 degrees about y and the predicted one 30 degrees about x,
    // so a mix-up of the two shows in the axis. After them come the angular velocity and the
    // acceleration.
    ovr_sim::TrackerSet({0, std::sin(h), 0, std::cos(h)}, {std::sin(h), 0, 0, std::cos(h)}, {1, 0, 0},
                        {0, 9.81f, 0});
    iOculusRiftHMDOrientation(&q, false);
    const float sign = q.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(sign * q.y, -std::sin(h), 1e-5);
    EXPECT_NEAR(sign * q.w, std::cos(h), 1e-5);
    iOculusRiftHMDOrientation(&q, true); // the predicted one
    EXPECT_NEAR(std::abs(q.x), std::sin(h), 1e-5);
    D3DXVECTOR3 v;
    iOculusRiftHMDAngularVelocity(&v);
    // The tracker's 1 radian per second is handed out in degrees per second.
    EXPECT_FLOAT_EQ(v.x, 57.29577951308232f);
    iOculusRiftHMDAcceleration(&v);
    // Acceleration is handed out in units of gravity: 9.81 / 9.81 = 1.
    EXPECT_FLOAT_EQ(v.y, 1.0f);
    iOculusRiftHMDForwardOrientationReset();
    EXPECT_TRUE(ovr_sim::FusionResetCalled());
}

TEST_F(OculusRiftTest, TheListenerFollowsTheLeftEyeAndTheShutdownRestoresTheDefaults) {
    ASSERT_TRUE(StartWithHeadset(ovr_sim::TypicalHeadset()));
    ASSERT_TRUE(iOculusRiftDeviceCreate());
    iListenerOculusRiftCameraSet();
    EXPECT_EQ(gListenerCamera, iOculusRiftCameraLeftGet());
    D3DXVECTOR3 root{4, 5, 6};
    iOculusRiftCameraRootLocationSet(&root);
    D3DXVECTOR3 at;
    // No frame runs after the root is moved, so the listener's pose must come from the current
    // root location. The second output may be null when only the place is wanted.
    EXPECT_TRUE(HeadsetListenerPoseGet(&at, nullptr));
    EXPECT_FLOAT_EQ(at.y, 5.0f);
    // A mesh check with no mesh passes for either eye.
    EXPECT_TRUE(iOculusRiftMeshBoundingSphereCheck(nullptr, nullptr));
    // Each eye's sprite is a sprite of that eye's camera.
    SPRITE* left = iOculusRiftCameraLeftSpriteCreate(nullptr);
    SPRITE* right = iOculusRiftCameraRightSpriteCreate(nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_NE(left, right);
    EXPECT_TRUE(iSpriteDestroy(left));
    EXPECT_TRUE(iSpriteDestroy(right));

    // The engine is stopped here by hand so that the reset state can be read, but the fixture
    // still counts it as started.
    iKestraneEngine_Exit();
    const OculusRiftState& s = gOculusRiftState;
    EXPECT_FALSE(s.started);
    EXPECT_FALSE(s.eyeCamerasCreated);
    EXPECT_EQ(s.profileName, "NULL");
    // The field of view goes back to its default of 85 from the 110 that start-up had set.
    EXPECT_FLOAT_EQ(s.eyeFieldOfView, 85.0f);
    EXPECT_FLOAT_EQ(s.rootLocation.y, 0.0f);
    EXPECT_EQ(s.info.displayName, "NULL");
    EXPECT_EQ(ovr_sim::ReferencesHeld(), 0);
    EXPECT_FALSE(OVR::System::IsInitialized());
    // After the exit a create is refused, as the headset is no longer started.
    EXPECT_FALSE(iOculusRiftDeviceCreate());
    ASSERT_TRUE(StartEngine()); // the fixture's tear-down exits again
}

} // namespace
