// The camera table: slot reuse, viewports from fractions, the render and wipe flags, handle checks.
#include "render_fixture.h"

#include "core/globals.h"
#include "render/camera_record.h"

namespace {

// Checks camera creation, destruction and handle lookups against a table cut down to two slots, so
// that two creates fill it. A handle is the slot number cast to a pointer, which lets Record read
// the stored fields behind it. The tests change state through the exported calls, then compare the
// record, the getters and the global render and wipe flags.
class CameraTableTest : public rendertest::RenderTest {
  protected:
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nCamera=2\r\n"); }
    static CameraRecord& Record(CAMERA* c) {
        return gCameraTable.Slot(static_cast<int>(reinterpret_cast<intptr_t>(c)));
    }
};

// A camera in a reused slot starts as one in a fresh slot: clip distances and the HBAO radius.
TEST_F(CameraTableTest, ADestroyedSlotIsReusedWithItsDefaultClipDistances) {
    CAMERA* first = iCameraCreate(0, 0, 1, 1);
    CAMERA* second = iCameraCreate(0, 0, 1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The second camera is never altered, so its radius stands for a fresh slot when the reused
    // one is compared below.
    const float freshRadius = Record(second).postProcess.hbaoRadius;
    EXPECT_EQ(freshRadius, 1.0f);
    iCameraClipDistanceSet(first, 5, 50);
    iPostProcessHBAORadiusSet(first, 3.0f);
    // iCameraDestroy sets the caller's variable to null, so the old value is copied first to
    // compare with the new handle.
    CAMERA* old = first;
    EXPECT_TRUE(iCameraDestroy(first));
    EXPECT_EQ(first, nullptr);
    CAMERA* third = iCameraCreate(0, 0, 1, 1);
    EXPECT_EQ(third, old);
    EXPECT_EQ(Record(third).nearDistance, 1.0f);
    EXPECT_EQ(Record(third).farDistance, 10000.0f);
    EXPECT_EQ(Record(third).postProcess.hbaoRadius, freshRadius);
    D3DXVECTOR3 at;
    iCameraLocation(third, &at);
    EXPECT_EQ(at, D3DXVECTOR3(0, 0, -10));
}

TEST_F(CameraTableTest, AFullTableShowsItsMessageAndGivesNull) {
    ASSERT_NE(iCameraCreate(0, 0, 1, 1), nullptr);
    ASSERT_NE(iCameraCreate(0, 0, 1, 1), nullptr);
    EXPECT_EQ(iCameraCreate(0, 0, 1, 1), nullptr);
    EXPECT_EQ(MessageCount("Max Camera Created!"), 1);
}

TEST_F(CameraTableTest, TheViewportClampsTheFractionsButKeepsThemAsGiven) {
    // Worked through on 800 x 600: left -0.5 clamps to 0, top is 0.25 * 600 = 150, width 2 clamps
    // to 1 and gives 800, height is 0.5 * 600 = 300.
    CAMERA* c = iCameraCreate(-0.5f, 0.25f, 2, 0.5f);
    const CameraRecord& r = Record(c);
    EXPECT_EQ(r.viewport.TopLeftX, 0.0f);
    EXPECT_EQ(r.viewport.TopLeftY, 150.0f); // the 800 x 600 back buffer
    EXPECT_EQ(r.viewport.Width, 800.0f);
    EXPECT_EQ(r.viewport.Height, 300.0f);
    EXPECT_EQ(r.viewportFraction[0], -0.5f);
    EXPECT_EQ(r.viewportFraction[2], 2.0f);
    float w = 0, h = 0;
    iCameraViewPortDimensions(c, w, h);
    EXPECT_EQ(w, 800.0f);
    EXPECT_EQ(h, 300.0f);
}

TEST_F(CameraTableTest, DestroyingTheLastCameraStopsRenderingAndAsksForAWipe) {
    CAMERA* c = iCameraCreate(0, 0, 1, 1);
    EXPECT_TRUE(gRenderEnabled);
    gScreenWipePending = false;
    CAMERA* copy = c;
    EXPECT_TRUE(iCameraDestroy(c));
    EXPECT_FALSE(gRenderEnabled);
    EXPECT_TRUE(gScreenWipePending);
    EXPECT_FALSE(iCameraDestroy(copy));
    EXPECT_EQ(gCameraLiveCount, 0);

    // Hiding a destroyed camera still asks for the wipe; a handle outside the table does nothing.
    gScreenWipePending = false;
    iCameraHide(copy);
    EXPECT_TRUE(gScreenWipePending);
    gScreenWipePending = false;
    // With a limit of two, 3 is the first number past the last slot; the others lie far outside on
    // either side.
    for (intptr_t bad : {intptr_t(-1), intptr_t(3), intptr_t(100000)}) {
        iCameraHide(reinterpret_cast<CAMERA*>(bad));
        iCameraShow(reinterpret_cast<CAMERA*>(bad));
    }
    EXPECT_FALSE(gScreenWipePending);
}

TEST_F(CameraTableTest, DeadHandlesLeaveOutputsAlone) {
    CAMERA* c = iCameraCreate(0, 0, 1, 1);
    iCameraFOVSet(c, -20);
    EXPECT_EQ(iCameraFOV(c), -20.0f);
    CAMERA* dead = c;
    iCameraDestroy(c);
    EXPECT_EQ(iCameraFOV(dead), 0.0f);
    EXPECT_EQ(iCameraFOV(nullptr), 0.0f);
    // Nonzero starting values show that a dead handle leaves the output unwritten, rather than
    // zeroed.
    D3DXVECTOR3 at{7, 7, 7};
    iCameraLocation(dead, &at);
    EXPECT_EQ(at, D3DXVECTOR3(7, 7, 7));
    float w = 3, h = 4;
    iCameraViewPortDimensions(dead, w, h);
    EXPECT_EQ(w, 3.0f);
    EXPECT_EQ(h, 4.0f);
}

} // namespace
