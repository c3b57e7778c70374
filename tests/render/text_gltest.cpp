// Screen text, captures and tweak bars on the OpenGL back end (llvmpipe, off-screen): what the
// frame's pixels show, and the files a screenshot writes.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "anttweakbar/anttweakbar.h"
#include "core/globals.h"
#include "render/tweak_bars.h"
#include "support/gl_engine.h"
#include "win32/message_box.h"
#include "win32/messages.h"
#include "support/capture_readers.h"

namespace {

// The tests' pixel numbers rest on this size. The printed positions imply 10 pixels to a world
// unit, so x lands at 160 + 10x and y at 120 - 10y: the point (-16, 12) is the top-left corner. A
// change here moves those expectations.
constexpr int kWidth = 320, kHeight = 240;
using ke2test::Rgb;

// Lets string literals go to engine calls that take char*. Writing through the result would be
// undefined, so it suits arguments that the callee just reads.
char* Text(const char* s) {
    return const_cast<char*>(s);
}

// The box of the pixels that `pick` accepts; empty (x0 > x1) when there is none.
struct Box {
    // The start values lie beyond any pixel, so the first accepted pixel sets all four edges
    // through min and max. 1 << 30 rather than INT_MAX also keeps x0 + x1 within int.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
    // The edges are inclusive: pixels 80 to 83 give a centre of 81.5, and x1 - x0 is one less than
    // the width in pixels.
    float CentreX() const { return 0.5f * (x0 + x1); }
    float CentreY() const { return 0.5f * (y0 + y1); }
};
// `pixels` must hold kWidth * kHeight entries, row by row with the top row first; nothing here
// checks its size.
template <class Pick> Box BoxOf(const std::vector<Rgb>& pixels, Pick pick) {
    Box b;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (pick(pixels[size_t(y) * kWidth + x])) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}
// Needs a strong red and weak other channels, so neither black nor white passes. Faint glyph edges
// at 100 or less are left out too, which is one reason the position checks have a tolerance.
bool Reddish(const Rgb& p) {
    return p.r > 100 && p.g < 60 && p.b < 60;
}
bool Greenish(const Rgb& p) {
    return p.g > 100 && p.r < 60 && p.b < 60;
}

// Each test calls Begin itself instead of relying on SetUp, so that it can add its own settings.
// An ASSERT inside Begin returns from Begin alone, which is why the tests wrap the call in
// ASSERT_NO_FATAL_FAILURE.
class TextGlTest : public ke2test::GlEngineTest {
  protected:
    void Begin(const std::string& extraSettings = "") {
        LinkPrecompiledShaders();
        // Chosen before the engine starts and makes its device. The BackendOf check below confirms
        // it, since the pixel tests mean nothing unless something is really drawn.
        d3d11::ForceRecordingBackend(false);
        // `extraSettings` goes after the last key, so it falls in the same [DISPLAY SETTINGS]
        // section; each line in it must bring its own \r\n.
        WriteFile("_res\\settings\\display_settings.ini",
                  "[DISPLAY SETTINGS]\r\nWindowTitle=Text GL\r\nWindowed=1\r\nDeskTopResolution=0\r\n"
                  "WindowedMode_Width=" +
                      std::to_string(kWidth) + "\r\nWindowedMode_Height=" + std::to_string(kHeight) + "\r\n" +
                      extraSettings);
        ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
        ASSERT_EQ(d3d11::BackendOf(gD3DDevice), d3d11::Backend::OpenGL);
        ASSERT_TRUE(iKestraneEngine_GameLogicInitBegin());
        iKestraneEngine_GameLogicInitEnd();
        iVsyncEnable(false);
        // A black background fails all the colour tests of this file, so the pixels they accept
        // come from what a test draws.
        D3DXVECTOR4 black(0, 0, 0, 1);
        iBackgroundColorSet(&black);
        // The font is created with this camera, so the camera has to exist first.
        camera_ = iCameraCreate(0, 0, 1, 1);
        ASSERT_NE(camera_, nullptr);
        font_ = iFontCreate(Text("Ubuntu"), DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                            DWRITE_FONT_STRETCH_NORMAL, camera_);
        ASSERT_NE(font_, nullptr);
    }
    // The engine must exit before the count is taken, as its own device objects are alive until
    // then; whatever remains afterwards is a leak. The empty message log also makes any error box
    // shown during a test a failure.
    void TearDown() override {
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }
    // Queues text for the next frame. The vector and colour come by value so that a test can write
    // them as plain numbers, while iPrint gets the addresses of these local copies.
    void Print(const char* text, float x, float y, float size, D3DXVECTOR4 colour, bool centred) {
        D3DXVECTOR2 at(x, y);
        iPrint(Text(text), size, &at, &colour, font_, centred);
    }
    // Each call runs a whole engine frame before reading, so it uses up the queued prints and lets
    // the window take its posted messages. Call it once and keep the result when several checks
    // concern one frame.
    std::vector<Rgb> FramePixels() {
        std::vector<Rgb> pixels;
        ke2test::GlFrame();
        ke2test::ReadBackBufferRgb(pixels);
        return pixels;
    }
    // Both stay null until Begin has run. TearDown does not destroy them: iKestraneEngine_Exit has
    // to release what they hold.
    CAMERA* camera_ = nullptr;
    FONT* font_ = nullptr;
};

TEST_F(TextGlTest, PrintedTextShowsAtItsPositionInItsColourAndSize) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    // Left-aligned, its bottom on the point: (-8, 0) is pixel (80, 120).
    Print("HHHH", -8, 0, 32, {1, 0, 0, 1}, false);
    // Centred on (8, -6): pixel (240, 180).
    Print("HHHH", 8, -6, 16, {0, 1, 0, 1}, true);
    const std::vector<Rgb> pixels = FramePixels();
    const Box red = BoxOf(pixels, Reddish), green = BoxOf(pixels, Greenish);
    // The count checks come first because an empty box has edges near 1 << 30, and measuring it
    // would give nonsense.
    ASSERT_GT(red.count, 50);
    ASSERT_GT(green.count, 20);
    // The slack of 4 pixels leaves room for the blank space before the first letter.
    EXPECT_NEAR(red.x0, 80, 4);
    EXPECT_LE(red.y1, 120);
    EXPECT_GE(red.y1, 110); // the line's descent lies below the letters
    // The size is the line's height in pixels: with its bottom at 120 and a size of 32, nothing
    // may show above row 88.
    EXPECT_GE(red.y0, 120 - 32);
    EXPECT_NEAR(green.CentreX(), 240, 2);
    EXPECT_NEAR(green.CentreY(), 180, 3);
    // Half the size, about half the letters' height and width.
    const float heightRatio = float(green.y1 - green.y0) / float(red.y1 - red.y0);
    const float widthRatio = float(green.x1 - green.x0) / float(red.x1 - red.x0);
    // Small glyphs make coarse ratios. If the letters were 22 and 11 pixels high, one pixel more
    // or less on the smaller would shift the ratio by about 0.045, hence the wide tolerance.
    EXPECT_NEAR(heightRatio, 0.5f, 0.12f);
    EXPECT_NEAR(widthRatio, 0.5f, 0.1f);
    // A print lasts one frame.
    const Box after = BoxOf(FramePixels(), Reddish);
    EXPECT_EQ(after.count, 0);
}

TEST_F(TextGlTest, AScreenshotWritesTheFrameAndACentredSquareThumbnail) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    std::filesystem::create_directories("shots");
    // A red bar at the frame's left edge lies outside the centre square; a green one inside it.
    Print("II", -16, 0, 40, {1, 0, 0, 1}, false);
    // The centre square of a 320 x 240 frame is 240 on a side and spans columns 40 to 279. The
    // centred green text falls inside it, and the red bar starts at column 0.
    Print("HHH", 0, 0, 40, {0, 1, 0, 1}, true);
    ke2test::GlFrame();
    // The number 3 becomes a suffix: SS_3.png for the frame and SS_Thumb_3.png for the thumbnail
    // of 64 x 64. The last argument, when true, leaves out the full-size file, as the call for
    // Plain.jpg shows.
    iScreenShotSave(Text("shots\\SS.png"), true, 3, true, 64, Text("png"), false);
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info("shots/SS_3.png", &w, &h, &n));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // The final 3 makes stb deliver three channels whatever the file holds, so indexing by 3 * i
    // below is right even if n differs.
    unsigned char* thumb = stbi_load("shots/SS_Thumb_3.png", &w, &h, &n, 3);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    int red = 0, green = 0;
    for (int i = 0; i < w * h; ++i) {
        // A thumbnail pixel stands for 3.75 x 3.75 frame pixels, so thin strokes come out dim; the
        // threshold is therefore 30 and not the 100 used on full frames.
        red += thumb[3 * i] > 30;
        green += thumb[3 * i + 1] > 30;
    }
    stbi_image_free(thumb);
    // No red at all shows that the frame was cropped to its centre: squeezing the whole frame into
    // the square would have kept the bar at the left.
    EXPECT_EQ(red, 0);
    EXPECT_GT(green, 5);
    // Unnumbered, thumbnail only; an upper-case or unwritable extension writes nothing.
    iScreenShotSave(Text("shots\\Plain.jpg"), false, 0, true, 32, Text("bmp"), true);
    EXPECT_FALSE(std::filesystem::exists("shots/Plain.jpg"));
    EXPECT_TRUE(std::filesystem::exists("shots/Plain_Thumb.bmp"));
    iScreenShotSave(Text("shots\\Upper.JPG"), false, 0, false, 32, Text("png"), false);
    // The extension is matched by case: .TIFF writes nothing here, although the next test saves a
    // .tiff.
    iScreenShotSave(Text("shots\\Upper.TIFF"), false, 0, false, 32, Text("png"), false);
    // The refusals are silent as well, since TearDown would fail the test on any message box.
    EXPECT_FALSE(std::filesystem::exists("shots/Upper.JPG"));
    EXPECT_FALSE(std::filesystem::exists("shots/Upper.TIFF"));
}

// TIFF, GIF and Windows Media Photo captures hold the frame the PNG capture holds: TIFF and the
// lossless Windows Media Photo the same pixels, GIF within its 256-colour palette.
TEST_F(TextGlTest, TiffGifAndWmpCapturesHoldTheFrame) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    std::filesystem::create_directories("shots");
    Print("II", -16, 0, 40, {1, 0, 0, 1}, false);
    Print("HHH", 0, 0, 40, {0, 1, 0, 1}, true);
    ke2test::GlFrame();
    // All four files are taken from one drawn frame. Another GlFrame between them would lose the
    // text, as a print lasts a single frame, and the comparisons would fail.
    for (const char* name : {"shots\\F.png", "shots\\F.tiff", "shots\\F.gif", "shots\\F.wmp"})
        iScreenShotSave(Text(name), false, 0, false, 32, Text("png"), false);
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load("shots/F.png", &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    std::vector<uint8_t> expected(png, png + size_t(w) * h * 3);
    stbi_image_free(png);
    int coloured = 0;
    for (size_t i = 0; i < expected.size(); i += 3)
        coloured += expected[i] > 100 || expected[i + 1] > 100;
    // Guards the comparisons below: if the frame were black, captures that had lost their content
    // could still match it.
    ASSERT_GT(coloured, 100) << "the frame shows the text";
    // The largest and the mean channel difference from the PNG's pixels.
    auto compare = [&](const std::vector<uint8_t>& rgb, int& worst, double& mean) {
        // Reads expected.size() bytes of `rgb` unchecked; the size assertions before each call are
        // what guarantee them. The mean is taken over channels, not pixels.
        worst = 0;
        double sum = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const int d = std::abs(int(rgb[i]) - int(expected[i]));
            worst = std::max(worst, d);
            sum += d;
        }
        mean = sum / double(expected.size());
    };
    int worst = 0;
    double mean = 0;

    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ke2test::ReadTiffRgb("shots/F.tiff", &w, &h, &rgb));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    compare(rgb, worst, mean);
    EXPECT_EQ(worst, 0) << "TIFF";

    unsigned char* gif = stbi_load("shots/F.gif", &w, &h, &n, 3);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    std::vector<uint8_t> gifRgb(gif, gif + expected.size());
    stbi_image_free(gif);
    compare(gifRgb, worst, mean);
    // The two limits catch different faults. A shift of 10 in all channels would pass the limit on
    // the worst difference but not the one on the mean, while a few badly wrong pixels would do
    // the reverse.
    EXPECT_LT(worst, 48) << "GIF";
    EXPECT_LT(mean, 2.0) << "GIF";

    std::vector<uint8_t> wmp;
    ASSERT_TRUE(ke2test::ReadWmpRgb("shots/F.wmp", &w, &h, &wmp));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    compare(wmp, worst, mean);
    // One step of difference per channel is let through here, unlike for TIFF.
    EXPECT_LE(worst, 1) << "WMP";
}

TEST_F(TextGlTest, ACameraTextureSavesWithATallSourcesSquareInside) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    std::filesystem::create_directories("shots");
    // Taller than wide, the case that the screenshot test does not reach: the largest square
    // inside 64 x 128 is 64 on a side, set by the width.
    CAMERA* tall = iCameraAsTextureCreate(64, 128, false);
    ASSERT_NE(tall, nullptr);
    ke2test::GlFrame();
    iCameraAsTextureToFileSave(tall, Text("shots\\Cam.png"), false, 0, true, 16, Text("png"), false);
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info("shots/Cam.png", &w, &h, &n));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 128);
    ASSERT_TRUE(stbi_info("shots/Cam_Thumb.png", &w, &h, &n));
    EXPECT_EQ(w, 16);
    // A camera drawing to the back buffer has no texture to save.
    iCameraAsTextureToFileSave(camera_, Text("shots\\None.png"), false, 0, false, 16, Text("png"), false);
    EXPECT_FALSE(std::filesystem::exists("shots/None.png"));
}

TEST_F(TextGlTest, ATweakBarDrawsAndAClickThroughTheWindowReachesTheBoundVariable) {
    ASSERT_NO_FATAL_FAILURE(Begin("AntTweakBar=1\r\n"));
    // Called before the test makes its bar, so that the colour counts concern that bar alone.
    iAntTweakBarHelpAndShortcutsHide();
    ANTTWEAKBAR* bar = iAntTweakBarCreate(Text("Tuning"));
    ASSERT_NE(bar, nullptr);
    iAntTweakBarShow(bar);
    // This point is the frame's top-left corner, and 16 x 12 units are 160 x 120 pixels, a quarter
    // of the frame. That is where the limits kWidth / 2 + 2 and kHeight / 2 + 2 come from.
    D3DXVECTOR2 at(-16, 12);
    iAntTweakBarLocationSet(bar, &at);
    iAntTweakBarSizeSet(bar, 16, 12);
    iAntTweakBarColorSet(bar, 0, 0, 255, 255);
    bool flag = false;
    int count = 4;
    // The values are declared again before each frame and bound by address, so a click changes the
    // locals `flag` and `count` directly. Both must outlive the frames that use them.
    auto frame = [&] {
        iAntTweakBarValueBoolRW(bar, Text("Switches"), Text("Flag"), &flag, Text("a switch"), false, false);
        iAntTweakBarValueIntRW(bar, Text("Switches"), Text("Count"), &count, 0, 10, Text(""), false, false);
        return FramePixels();
    };
    const std::vector<Rgb> pixels = frame();
    // The bar's blue fills its box and nothing lies far outside it.
    const Box blue = BoxOf(pixels, [](const Rgb& p) { return p.b > 150 && p.r < 80; });
    ASSERT_GT(blue.count, 1000);
    EXPECT_LE(blue.x0, 2);
    EXPECT_LE(blue.y0, 30);
    EXPECT_LE(blue.x1, kWidth / 2 + 2);
    EXPECT_LE(blue.y1, kHeight / 2 + 2);
    EXPECT_GT(TweakBarDrawCount(), 0);
    float x0, y0, x1, y1;
    // The entry goes by a name made of its kind and an index, not by its label "Flag". It exists
    // once a frame has declared it, so this has to follow the first frame().
    ASSERT_TRUE(tw::EntryRect(AntTweakBarLibraryBar(bar), "ValueBool_0", &x0, &y0, &x1, &y1));
    // Aims 6 pixels inside the entry's left edge at mid height. For a rectangle from (4, 40) to
    // (150, 56) that is (10, 48), packed with x in the low word and y in the high word.
    const LPARAM where = MAKELPARAM(int(x0 + 6), int(0.5f * (y0 + y1)));
    // Posted messages wait in the queue until a frame takes them. A frame after each one makes the
    // bar see the move, the press and the release as separate steps.
    PostMessageA(gWindow, WM_MOUSEMOVE, 0, where);
    frame();
    PostMessageA(gWindow, WM_LBUTTONDOWN, 1, where);
    frame();
    PostMessageA(gWindow, WM_LBUTTONUP, 0, where);
    frame();
    EXPECT_TRUE(flag);
    // The unchanged count shows that the click reached one entry and not its neighbour.
    EXPECT_EQ(count, 4);
}

// Iconified bars are squares of their colour in a row from the corner that IconPos names, IconMargin
// in from its edges, along IconAlign; a click on one opens the bar again.
TEST_F(TextGlTest, IconifiedBarsLineUpAtTheirCornerMarginAndAlignment) {
    ASSERT_NO_FATAL_FAILURE(Begin("AntTweakBar=1\r\n"));
    iAntTweakBarHelpAndShortcutsHide();
    // The order of creation matters: blue, made first, takes the corner and red comes next to it.
    ANTTWEAKBAR* blue = iAntTweakBarCreate(Text("Blue"));
    ANTTWEAKBAR* red = iAntTweakBarCreate(Text("Red"));
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(red, nullptr);
    iAntTweakBarColorSet(blue, 0, 0, 255, 255);
    iAntTweakBarColorSet(red, 255, 0, 0, 255);
    for (ANTTWEAKBAR* b : {blue, red}) {
        iAntTweakBarShow(b);
        iAntTweakBarIconifiedSet(b, true);
    }
    auto isBlue = [](const Rgb& p) { return p.b > 200 && p.r < 60 && p.g < 60; };
    auto isRed = [](const Rgb& p) { return p.r > 200 && p.b < 60 && p.g < 60; };
    // The two margins differ in each case, so swapping the horizontal and the vertical one would
    // show.
    const struct {
        const char* position;
        bool vertical;
        int marginX, marginY;
    } cases[] = {{"BottomRight", true, 10, 20}, {"TopLeft", false, 6, 12}, {"BottomLeft", false, 30, 4}};
    for (const auto& c : cases) {
        // These three settings name no bar: they apply to the whole row of icons.
        iAntTweakBarIconifiedPositionSet(Text(c.position));
        iAntTweakBarIconifiedAlignSet(c.vertical);
        iAntTweakBarIconifiedMarginSet(c.marginX, c.marginY);
        const std::vector<Rgb> pixels = FramePixels();
        const Box first = BoxOf(pixels, isBlue), second = BoxOf(pixels, isRed);
        ASSERT_GT(first.count, 500) << c.position;
        ASSERT_GT(second.count, 500) << c.position;
        const std::string where = c.position;
        // The first icon at the corner, the margin in from both edges.
        if (where == "BottomRight") {
            // For margins of 10 and 20, the icon's last column should be near 320 - 1 - 10 = 309
            // and its last row near 240 - 1 - 20 = 219.
            EXPECT_NEAR(first.x1, kWidth - 1 - c.marginX, 2);
            EXPECT_NEAR(first.y1, kHeight - 1 - c.marginY, 2);
        } else if (where == "TopLeft") {
            EXPECT_NEAR(first.x0, c.marginX, 2);
            EXPECT_NEAR(first.y0, c.marginY, 2);
        } else {
            EXPECT_NEAR(first.x0, c.marginX, 2);
            EXPECT_NEAR(first.y1, kHeight - 1 - c.marginY, 2);
        }
        // The second beside it, away from the corner along the alignment.
        if (c.vertical) {
            EXPECT_NEAR(second.x0, first.x0, 2) << where;
            EXPECT_LT(second.y1, first.y0) << where; // bottom corner: upward
        } else {
            EXPECT_NEAR(second.y0, first.y0, 2) << where;
            EXPECT_GT(second.x0, first.x1) << where; // left corner: rightward
        }
        // Together with the count of more than 500 pixels this brackets the size: a square icon is
        // at least 23 pixels and at most 40 on a side, so an open bar would not pass as one.
        EXPECT_LT(first.x1 - first.x0, 40) << where;
    }
    // A click on the blue icon opens its bar.
    const std::vector<Rgb> pixels = FramePixels();
    // The last case's layout, BottomLeft, is still in force. Finding the icon by its pixels keeps
    // the click right if the cases change.
    const Box icon = BoxOf(pixels, isBlue);
    const LPARAM where = MAKELPARAM(int(icon.CentreX()), int(icon.CentreY()));
    PostMessageA(gWindow, WM_MOUSEMOVE, 0, where);
    FramePixels();
    PostMessageA(gWindow, WM_LBUTTONDOWN, 1, where);
    FramePixels();
    PostMessageA(gWindow, WM_LBUTTONUP, 0, where);
    FramePixels();
    EXPECT_FALSE(iAntTweakBarIsIconified(blue));
    EXPECT_TRUE(iAntTweakBarIsIconified(red));
}

// A bar shows its variables as read at its refresh period: a change shows only once the period
// has passed.
TEST_F(TextGlTest, ABarShowsItsValuesAsReadAtItsRefreshPeriod) {
    ASSERT_NO_FATAL_FAILURE(Begin("AntTweakBar=1\r\n"));
    iAntTweakBarHelpAndShortcutsHide();
    ANTTWEAKBAR* bar = iAntTweakBarCreate(Text("Values"));
    ASSERT_NE(bar, nullptr);
    iAntTweakBarShow(bar);
    D3DXVECTOR2 at(-16, 12);
    iAntTweakBarLocationSet(bar, &at);
    iAntTweakBarSizeSet(bar, 16, 12);
    // The period is in seconds, far longer than the test takes, so no second reading falls due by
    // itself.
    iAntTweakBarRefreshRateSet(bar, 1000.0f);
    int value = 1;
    auto frame = [&] {
        // The first of the two closing flags makes the entry read-only; the tuning test above
        // passes false there so that its click can write.
        iAntTweakBarValueIntRW(bar, Text(""), Text("Value"), &value, 0, 0, Text(""), true, false);
        return FramePixels();
    };
    frame();
    // The reference is the second frame, taken after the bar has already been drawn once with its
    // entry.
    const std::vector<Rgb> one = frame();
    float x0, y0, x1, y1;
    ASSERT_TRUE(tw::EntryRect(AntTweakBarLibraryBar(bar), "ValueInt_0", &x0, &y0, &x1, &y1));
    // Compares the entry's rectangle alone, so changes elsewhere in the frame do not count. It
    // uses the corners by reference, so EntryRect must have filled them before the first call.
    auto region = [&](const std::vector<Rgb>& px) {
        std::vector<int> out;
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = int(x0); x < int(x1); ++x) {
                const Rgb& p = px[size_t(y) * kWidth + x];
                out.push_back(p.r + p.g + p.b);
            }
        return out;
    };
    // Five wide digits in place of a single 1, so that a fresh reading must change the pixels.
    value = 88888;
    EXPECT_EQ(region(frame()), region(one)) << "read 1000 s ago at most: not yet";
    iAntTweakBarRefreshRateSet(bar, 0.0f);
    const std::vector<Rgb> now = frame();
    EXPECT_NE(region(now), region(one)) << "read again";
    // Read-only: the bar never writes the variable.
    EXPECT_EQ(value, 88888);
}

} // namespace
