// Fonts and screen text on the recording back end: font creation and its messages, the print queue's
// mapping, scaling and drop rules, colour packing, and one draw per font and camera.
#include "core/engine_fixture.h"
#include "core/fonts.h"
#include "core/globals.h"

#include <algorithm>
#include <string>

namespace {

// Starts the whole engine for each test on a 1280 x 720 display with one camera covering all of
// it. The pixel positions and sizes expected below rest on those numbers.
class FontsTest : public ke2test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplaySettings("", 1280, 720);
        ASSERT_TRUE(Start());
        camera_ = iCameraCreate(0, 0, 1, 1);
        ASSERT_NE(camera_, nullptr);
        // Drops whatever start-up logged, so Messages() shows what the test itself caused.
        win32::MessageBoxLogClear();
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        // Checked after the engine's exit and before the base class goes away. The tests leave
        // most of their fonts undestroyed, so the exit has to release those too.
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        EngineTest::TearDown();
    }
    FONT* Font(CAMERA* camera) {
        return iFontCreate(const_cast<char*>("Ubuntu"), DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                           DWRITE_FONT_STRETCH_NORMAL, camera);
    }
    // The position and colour are locals that are gone when this returns, while the tests read the
    // queued entries later.
    static void Print(FONT* font, float x, float y, float size = 20, bool centred = false,
                      D3DXVECTOR4 colour = {1, 1, 1, 1}) {
        D3DXVECTOR2 p(x, y);
        iPrint(const_cast<char*>("Lap 1/3"), size, &p, &colour, font, centred);
    }
    // Ends each message with a bar, so one comparison checks the texts, their number and their
    // order. An empty string means no message was shown.
    static std::string Messages() {
        std::string all;
        for (const auto& m : win32::MessageBoxLog())
            all += m.text + "|";
        return all;
    }
    CAMERA* camera_ = nullptr;
};

TEST_F(FontsTest, AFamilyOfTheRunTreeOpensItsFileAndAnUnknownOneFallsBackToAnInstalledFont) {
    FONT* font = Font(camera_);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(std::string(FontFilePath(font)).find("_res/fonts/Ubuntu.ttf"), std::string::npos);
    FONT* other = iFontCreate(const_cast<char*>("No Such Family 12"), DWRITE_FONT_WEIGHT_BOLD,
                              DWRITE_FONT_STYLE_ITALIC, DWRITE_FONT_STRETCH_NORMAL, camera_);
    ASSERT_NE(other, nullptr);
    // The fallback depends on the fonts installed on the machine, so the test asks for some path
    // and not a certain one.
    EXPECT_NE(FontFilePath(other), nullptr);
    EXPECT_EQ(Messages(), "");
}

TEST_F(FontsTest, CreationFailuresShowTheirMessageAndTakeNoSlot) {
    // A null camera is refused before the table is looked at, full or not.
    EXPECT_EQ(Font(nullptr), nullptr);
    EXPECT_EQ(Messages(), "Camera Not Found.Font Not Created!|");
    win32::MessageBoxLogClear();
    std::vector<FONT*> fonts;
    // Runs until creation returns null. That last, refused call is the one that logs the message
    // expected below.
    for (FONT* f; (f = Font(camera_));)
        fonts.push_back(f);
    EXPECT_EQ(int(fonts.size()), 99); // arrays.ini missing: 100 records with slot 0 never given out
    EXPECT_EQ(Messages(), "Max Font Created!|");
    win32::MessageBoxLogClear();
    EXPECT_EQ(Font(nullptr), nullptr);
    EXPECT_EQ(Messages(), "Camera Not Found.Font Not Created!|");
    // The lowest destroyed slot is taken again.
    FONT* third = fonts[2];
    // iFontDestroy clears the handle it is given, so the old value was saved in `third` to compare
    // with the reused slot.
    ASSERT_TRUE(iFontDestroy(fonts[2]));
    EXPECT_EQ(fonts[2], nullptr);
    EXPECT_EQ(Font(camera_), third);
}

TEST_F(FontsTest, DestroyingADestroyedFontFailsAndLeavesTheHandle) {
    FONT* font = Font(camera_);
    FONT* copy = font;
    ASSERT_TRUE(iFontDestroy(font));
    // The copy still holds the old value, so the failure comes from the slot having been freed,
    // not from a null handle.
    EXPECT_FALSE(iFontDestroy(copy));
    EXPECT_NE(copy, nullptr);
    FONT* null = nullptr;
    EXPECT_FALSE(iFontDestroy(null));
}

TEST_F(FontsTest, PrintsMapScreenUnitsOntoTheCamerasPixelsAndDropWhatIsOutside) {
    FONT* font = Font(camera_);
    struct Case {
        float x, y;
        bool queued;
        float px, py;
    } cases[] = {{-16, 12, true, 0, 0},
                 {16, -12, true, 1280, 720},
                 {0, 0, true, 640, 360},
                 {16.01f, 0, false, 0, 0},
                 {0, -12.5f, false, 0, 0}};
    // The cases fit px = (x + 16) * 40 and py = (12 - y) * 30, so (0, 0) lands on (640, 360). The
    // edges themselves are accepted: 16 is queued and 16.01 is dropped.
    for (const Case& c : cases) {
        // The count before the print is also the index of the entry that print adds.
        const int before = FontPrintCount(font);
        Print(font, c.x, c.y);
        ASSERT_EQ(FontPrintCount(font), before + (c.queued ? 1 : 0)) << c.x << " " << c.y;
        if (!c.queued) continue;
        FontPrintEntryView e{};
        ASSERT_TRUE(FontPrintEntry(font, before, &e));
        EXPECT_FLOAT_EQ(e.position.x, c.px);
        EXPECT_FLOAT_EQ(e.position.y, c.py);
        EXPECT_FLOAT_EQ(e.size, 20.0f); // a camera as wide as the display keeps the size
        EXPECT_STREQ(e.text, "Lap 1/3");
    }
    // Nothing is queued while rendering is off or a screen wipe is pending.
    gRenderEnabled = false;
    Print(font, 0, 0);
    gRenderEnabled = true;
    gScreenWipePending = true;
    Print(font, 0, 0);
    gScreenWipePending = false;
    // Three of the five cases were queued, and neither of the two prints above added to them.
    EXPECT_EQ(FontPrintCount(font), 3);
    // The frame's end empties every queue.
    Frame();
    EXPECT_EQ(FontPrintCount(font), 0);
}

TEST_F(FontsTest, SizesScaleByTheViewportsShareOfTheDisplayExceptOnTextureCameras) {
    // Half the display's width at full height: size 30 becomes 15, and x = 16 lands on this
    // camera's right edge at 640 pixels.
    CAMERA* left = iCameraCreate(0, 0, 0.5f, 1);
    CAMERA* texture = iCameraAsTextureCreate(256, 256, false);
    FONT* onLeft = Font(left);
    FONT* onTexture = Font(texture);
    Print(onLeft, 16, -12, 30);
    // A texture camera keeps size 30 although it is far smaller than the display, while positions
    // still map onto its own 256 pixels.
    Print(onTexture, 16, -12, 30);
    FontPrintEntryView e{};
    ASSERT_TRUE(FontPrintEntry(onLeft, 0, &e));
    EXPECT_FLOAT_EQ(e.size, 15.0f);
    EXPECT_FLOAT_EQ(e.position.x, 640.0f);
    ASSERT_TRUE(FontPrintEntry(onTexture, 0, &e));
    EXPECT_FLOAT_EQ(e.size, 30.0f);
    EXPECT_FLOAT_EQ(e.position.x, 256.0f);
}

TEST_F(FontsTest, AFullQueueDropsThePrintInsteadOfWritingPastItsEnd) {
    FONT* font = Font(camera_);
    for (int i = 0; i < kFontQueueEntries; ++i)
        Print(font, -16, 12);
    EXPECT_EQ(FontPrintCount(font), kFontQueueEntries);
    // This print would land at x = (5 + 16) * 40 = 840, so the 0 read from the last entry shows it
    // was not overwritten.
    Print(font, 5, 5);
    EXPECT_EQ(FontPrintCount(font), kFontQueueEntries);
    FontPrintEntryView e{};
    ASSERT_TRUE(FontPrintEntry(font, kFontQueueEntries - 1, &e));
    EXPECT_FLOAT_EQ(e.position.x, 0.0f);
}

TEST(FontColourTest, ChannelsClampAndRoundIntoAbgr) {
    // Red clamps to FF in the lowest byte, green clamps to 00, blue is 0.5 * 255 = 127.5 rounded
    // up to 80 hex, and alpha FF is on top.
    EXPECT_EQ(FontColourPack({1.5f, -0.2f, 0.5f, 1}), 0xFF8000FFu);
    EXPECT_EQ(FontColourPack({0, 0, 0, 0}), 0u);
    EXPECT_EQ(FontColourPack({1.0f / 255, 0.999f, 1, 0.5f}), 0x80FFFF01u);
}

TEST_F(FontsTest, EachFontDrawsItsWholeQueueInOneDrawInItsCamerasPass) {
    CAMERA* second = iCameraCreate(0.5f, 0, 0.5f, 1);
    FONT* a = Font(camera_);
    FONT* b = Font(camera_);
    FONT* c = Font(second);
    // Never printed with, so it must add no draw: four fonts, three draws.
    FONT* idle = Font(second);
    (void)idle;
    // y runs from 10 down to -4.95, inside the visible 12 to -12, so no print is dropped for its
    // position.
    for (int i = 0; i < 300; ++i) {
        Print(a, -10, 10 - i * 0.05f);
        Print(b, 3, 10 - i * 0.05f, 14, true);
    }
    Print(c, 0, 0);
    // On the plain path the fonts' draws are the only instanced draws of the frame.
    iCameraPostProcessRemove(camera_, true);
    iCameraPostProcessRemove(second, true);
    d3d11::ClearRecordedCalls();
    Frame();
    const auto names = RecordedGpuCalls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "DrawIndexedInstanced"), 3);
}

} // namespace
