// What the playing frame prints with the game's font: the banner, the window-mode notice and the
// frame-rate warning, read from the font's queue of the frame.
#include "core/fonts.h"
#include "core/device.h"
#include "core/globals.h"
#include "frontend/display_modes.h"
#include "game/race/game_fixture.h"
#include "race/game_state.h"
#include "race/race_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace drovane;
using drovane_test::GameTest;

struct Printed {
    std::string text;
    D3DXVECTOR4 colour;
    bool centred;
};

// Copies the font's queue in print order. An entry that FontPrintEntry refuses is left out, so a
// size check against FontPrintCount also fails when an entry could not be read.
std::vector<Printed> Queue(FONT* font) {
    std::vector<Printed> out;
    for (int i = 0; i < FontPrintCount(font); ++i) {
        FontPrintEntryView v{};
        if (FontPrintEntry(font, i, &v)) out.push_back({v.text, v.colour, v.centred});
    }
    return out;
}

std::vector<std::string> Texts(const std::vector<Printed>& queue) {
    std::vector<std::string> texts;
    for (const Printed& p : queue)
        texts.push_back(p.text);
    return texts;
}

class GameTexts : public GameTest {};

TEST_F(GameTexts, BannerInFaintWhiteCentred) {
    ToMenu();
    ASSERT_NE(gFontUbuntu, nullptr);
    // Prints already queued by the menu frames are counted first, so only what BannerPrint adds is
    // judged.
    const int before = FontPrintCount(gFontUbuntu);
    BannerPrint();
    const std::vector<Printed> q = Queue(gFontUbuntu);
    // Fatal on a mismatch, because the iterator q.end() - 3 below needs at least three entries.
    ASSERT_EQ(q.size(), static_cast<size_t>(before + 3));
    const std::vector<Printed> banner(q.end() - 3, q.end());
    EXPECT_EQ(Texts(banner), (std::vector<std::string>{"Public Alpha", "v0.71", "24/03/14"}));
    for (const Printed& p : banner) {
        EXPECT_TRUE(p.centred);
        EXPECT_FLOAT_EQ(p.colour.w, 0.3f);
        EXPECT_FLOAT_EQ(p.colour.x, 1.0f);
    }
}

// In a window the window-mode notice shows (shadowed: each text twice); the warning follows the
// frame rate of the frame.
TEST_F(GameTexts, WindowModeNoticeAndTheFrameRateWarning) {
    ToMenu();
    ASSERT_NE(gDXGISwapChain, nullptr);
    struct Case {
        bool windowed;
        int frameRate;
        uint8_t hold;
        const char* warning; // null: none
    };
    // The warning starts below 50 and names the shortfall from 60: 49 gives 11, 12 gives 48, and
    // 50 gives none. A hold of 1 silences it even at 20.
    const Case cases[] = {{true, 49, 0, "Fps Drop 11"}, {true, 50, 0, nullptr},
                          {false, 60, 0, nullptr},      {false, 12, 0, "Fps Drop 48"},
                          {true, 20, 1, nullptr},       {false, 49, 0, "Fps Drop 11"}};
    for (const Case& c : cases) {
        // DXGI takes TRUE for fullscreen, hence the inverted flag; the null target leaves the
        // choice of output to DXGI.
        gDXGISwapChain->SetFullscreenState(c.windowed ? FALSE : TRUE, nullptr);
        ASSERT_TRUE(Frames(1)); // the engine takes the change in its frame
        // Set after the frame has run, so nothing that frame writes can replace the case's values
        // before WarningsPrint reads them.
        gFrameRateLast = c.frameRate;
        gFpsWarningHold = c.hold;
        const int before = FontPrintCount(gFontUbuntu);
        WarningsPrint();
        const std::vector<Printed> q = Queue(gFontUbuntu);
        // The expected order is notice, then warning: a windowed case at 49 adds 4 + 2 = 6
        // entries, a fullscreen one at 60 adds none.
        std::vector<std::string> want;
        if (c.windowed)
            want = {"Window Mode Not Currently Supported (ALPHA)",
                    "Window Mode Not Currently Supported (ALPHA)", "Press ALT+ENTER", "Press ALT+ENTER"};
        if (c.warning) {
            want.push_back(c.warning);
            want.push_back(c.warning);
        }
        // Fatal, since added[0], added[1] and added.back() below rely on this count.
        ASSERT_EQ(q.size(), before + want.size()) << c.frameRate;
        if (want.empty()) continue;
        const std::vector<Printed> added(q.begin() + before, q.end());
        EXPECT_EQ(Texts(added), want) << c.frameRate;
        if (c.windowed) {
            EXPECT_FLOAT_EQ(added[0].colour.x, 0.0f); // the black shadow first
            EXPECT_FLOAT_EQ(added[1].colour.x, 1.0f); // then red
            EXPECT_FLOAT_EQ(added[1].colour.y, 0.0f);
        }
        if (c.warning) {
            EXPECT_FLOAT_EQ(added.back().colour.x, 1.0f); // yellow
            EXPECT_FLOAT_EQ(added.back().colour.y, 1.0f);
            EXPECT_FLOAT_EQ(added.back().colour.z, 0.0f);
        }
    }
    // The hold is a global that outlives the test; left at 1 it would silence the warning for
    // whatever prints next.
    gFpsWarningHold = 0;
}

} // namespace
