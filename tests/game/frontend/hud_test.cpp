// The race HUD over the real game, headless: the kill feed, the frame's slide, the panels' texts, the
// weapon panels' strokes, the spectator panel and the scoreboard. The game stands on the menu track
// and the HUD is made for it, with the race values each case needs set by hand.
#include "frontend/hud.h"

#include "KestraneEngine2.h"
#include "frontend/menu.h"
#include "game/frontend/print_spy.h"
#include "game/race/game_fixture.h"
#include "race/engine_lock.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace drovane;

// Each test sets race globals by hand, runs a few HUD frames and then looks at the recorded
// prints, the sprites or the HUD's own globals. The player is the bike with index gAICount; lower
// indices are AI bikes.
class HudTest : public drovane_test::GameTest {
  protected:
    // The order matters: the HUD belongs to the track that is current when HudCreate() runs, so
    // the menu track has to be up first. The flags after it open what the HUD tests before
    // drawing: no menu, no restart, the racing phase, a simulated bike, and weapons and lap timing
    // on.
    void SetUp() override {
        GameTest::SetUp();
        ToMenu();
        HudCreate();
        gMenuOpen = 0;
        gRestartRequest = 0;
        gRacePhase = kRaceRacing;
        gPlayerBikeEnabled = 1;
        gWeaponsEnabled = 1;
        gLapTiming = 1;
    }
    void TearDown() override {
        // The HUD's sprites go while the game they were made in is still there; the base class
        // takes that down last.
        HudDestroy();
        for (AIBikeRecord& b : gAIBikes)
            b.diedThisFrame = 0;
        GameTest::TearDown();
    }
    // HUD frames alone; each starts with an empty print queue, and the last one's prints stay recorded.
    static void HudFrames(int n) {
        // Only HudUpdate() runs here, no race step, so values a test has set by hand stay as they
        // are from frame to frame.
        for (int i = 0; i < n; ++i) {
            iPrintsHide();
            printspy::Clear();
            HudUpdate();
        }
    }
    // Marks a death as the race would. The mark stays until KillsDone(), so a test runs exactly
    // one HUD frame between the two; with more frames the same kill would be reported again. A
    // killer equal to gAICount is the player and reads as "You".
    static void Kill(int victim, int killer) {
        gAIBikes[victim].diedThisFrame = 1;
        gAIBikes[victim].lastKiller = killer;
    }
    static void KillsDone() {
        for (AIBikeRecord& b : gAIBikes)
            b.diedThisFrame = 0;
    }
    // y of the one coloured print of `text`, NAN when it is not drawn.
    static float LineY(const std::string& text) {
        const auto prints = printspy::Of(text);
        // NAN compares unequal to everything, so a missing or doubled line fails any
        // EXPECT_FLOAT_EQ on the result without a check of its own.
        return prints.size() == 1 ? prints[0].y : NAN;
    }
    static bool Drawn(const std::string& text) { return !printspy::Of(text).empty(); }
};

// Five deaths fall in one frame. They enter the feed by rising victim index, so bike 4 is the
// newest and bike 0 is pushed out of the four places. Lines go down from 9.25 in steps of 0.75:
// the fourth stands at 9.25 - 3 * 0.75 = 7.
TEST_F(HudTest, KillFeedFiveKillsLeaveTheFourNewestEachLineLower) {
    Kill(0, gAICount); // the oldest of the frame: dropped
    Kill(1, 7);
    Kill(2, gAICount);
    Kill(3, 12);
    Kill(4, 2);
    HudFrames(1);
    KillsDone();
    EXPECT_FALSE(Drawn("You Destroyed #0"));
    const struct {
        const char* text;
        float y;
    } lines[] = {{"#2 Destroyed #4", 9.25f},
                 {"#12 Destroyed #3", 8.5f},
                 {"You Destroyed #2", 7.75f},
                 {"#7 Destroyed #1", 7.0f}};
    for (const auto& line : lines) {
        const auto prints = printspy::Of(line.text);
        ASSERT_EQ(prints.size(), 1u) << line.text;
        EXPECT_FLOAT_EQ(prints[0].y, line.y) << line.text;
        EXPECT_FLOAT_EQ(prints[0].x, 0.0f);
        EXPECT_FLOAT_EQ(prints[0].colour[3], 0.7f); // a new line at full strength
        EXPECT_EQ(prints[0].font, gFontUbuntu);
    }
    // Each line's black shadow at (+0.025, -0.025), alpha 1.
    int shadows = 0;
    // The raw record is searched here because printspy::Of() leaves the shadow out: it gave
    // exactly one print for this same text above.
    for (const printspy::Print& p : printspy::gPrints)
        if (p.text == "#2 Destroyed #4" && p.colour[0] == 0 && p.colour[3] == 1) {
            EXPECT_FLOAT_EQ(p.x, 0.025f);
            EXPECT_FLOAT_EQ(p.y, 9.25f - 0.025f);
            ++shadows;
        }
    EXPECT_EQ(shadows, 1);
    // Slot 0 of the feed holds the newest line.
    EXPECT_EQ(gKillFeedText[0], "#2 Destroyed #4");
}

// A line keeps its full 0.7 alpha until age 150, then fades over 150 frames along half a cosine
// wave. At age 224 it is 74 frames into the fade: 0.35 * (1 + cos(pi * 74 / 150)), about 0.357.
// The frame counts in this test add up from the first kill, which is frame 0.
TEST_F(HudTest, KillFeedLineLastsThreeHundredFramesAndExpiredLinesTakeNoSpace) {
    Kill(5, 9);
    HudFrames(1); // frame 0 of the first line
    KillsDone();
    // Frames 1 to 99, so that the second kill lands on frame 100 and the two lines' ages always
    // differ by 100.
    HudFrames(99);
    Kill(6, gAICount);
    HudFrames(1); // frame 100: the second line on top
    KillsDone();
    EXPECT_FLOAT_EQ(LineY("You Destroyed #6"), 9.25f);
    EXPECT_FLOAT_EQ(LineY("#9 Destroyed #5"), 8.5f);
    HudFrames(124); // frame 224: the first line's age 224, half way down its fade
    EXPECT_NEAR(printspy::Of("#9 Destroyed #5").at(0).colour[3],
                0.35f * (1 + std::cos(3.14159265f * 74 / 150)), 1e-4f);
    HudFrames(75); // frame 299: the first line's last frame
    EXPECT_FLOAT_EQ(LineY("#9 Destroyed #5"), 8.5f);
    EXPECT_NEAR(printspy::Of("#9 Destroyed #5").at(0).colour[3], 0.0f, 1e-4f);
    HudFrames(1); // frame 300: gone, and the line below it moves nothing up
    EXPECT_FALSE(Drawn("#9 Destroyed #5"));
    EXPECT_FLOAT_EQ(LineY("You Destroyed #6"), 9.25f);
    // This reaches frame 400, where the second line, begun at frame 100, is 300 frames old.
    HudFrames(100); // the second line's 300 frames are over
    EXPECT_FALSE(Drawn("You Destroyed #6"));
}

// All four settings of the two flags are tried; the line may appear only when both are 1. That
// case comes last, so no line drawn by an earlier round is still in the feed when nothing is
// expected.
TEST_F(HudTest, KillFeedIsDrawnOnlyWithWeaponsAndTheBikeSimulated) {
    for (int weapons = 0; weapons < 2; ++weapons)
        for (int enabled = 0; enabled < 2; ++enabled) {
            gWeaponsEnabled = weapons;
            gPlayerBikeEnabled = enabled;
            Kill(1, 3);
            HudFrames(1);
            KillsDone();
            EXPECT_EQ(Drawn("#3 Destroyed #1"), weapons && enabled) << weapons << enabled;
        }
}

// In the racing phase each frame covers 1/25 of the distance still left to (-12, -10) and alpha
// 0.3, so the first step from zero is -12/25 = -0.48. Outside that phase each frame keeps 24/25 of
// the value, which shrinks it towards zero without ever reaching it, hence the stop at -0.02.
TEST_F(HudTest, FrameSlidesInThenOutAndStopsAtMinusTwoHundredths) {
    HudFrames(1);
    EXPECT_FLOAT_EQ(gHudFrameOffset[0], -12.0f / 25);
    EXPECT_FLOAT_EQ(gHudFrameOffset[1], -10.0f / 25);
    EXPECT_FLOAT_EQ(gHudFrameAlpha, 0.3f / 25);
    // After 500 frames the distance left is 12 * (24/25)^500, far below the tolerances used here.
    HudFrames(499);
    EXPECT_NEAR(gHudFrameOffset[0], -12.0f, 1e-3f);
    EXPECT_NEAR(gHudFrameOffset[1], -10.0f, 1e-3f);
    EXPECT_NEAR(gHudFrameAlpha, 0.3f, 1e-4f);
    // The sprite and its imposters in the four corners (sprite locations read back divided by 16, 12).
    D3DXVECTOR2 at(0, 0), mirrored(0, 0);
    iSpriteLocation(gHudSprites.frame, &at);
    // Imposter 2 is the copy in the opposite corner, mirrored on both axes.
    iSpriteImposterLocation(gHudSprites.frame, 2, &mirrored);
    EXPECT_NEAR(at.x * 16, -12.0f, 1e-3f);
    EXPECT_NEAR(at.y * 12, -10.0f, 1e-3f);
    EXPECT_NEAR(mirrored.x * 16, 12.0f, 1e-3f);
    EXPECT_NEAR(mirrored.y * 12, 10.0f, 1e-3f);

    gRacePhase = kRaceFinished; // leaving the racing phase
    HudFrames(1);
    EXPECT_NEAR(gHudFrameOffset[0], -12.0f * 24 / 25, 1e-4f);
    // Far more frames than the slide needs. From -12, 156 steps of 24/25 leave about -0.0206 and
    // the 157th about -0.0198, the first value past the limit. That lies between -0.02 and
    // -0.0192, the range the next checks allow.
    HudFrames(2000);
    const float x = gHudFrameOffset[0], y = gHudFrameOffset[1], alpha = gHudFrameAlpha;
    EXPECT_GE(x, -0.02f);
    EXPECT_LT(x, -0.02f * 24 / 25); // the first step past -0.02, not beyond
    HudFrames(100);                 // stopped: nothing moves any more
    // Exact comparison is right here: once stopped, the values are not computed again, so not even
    // the last bit may change.
    EXPECT_EQ(gHudFrameOffset[0], x);
    EXPECT_EQ(gHudFrameOffset[1], y);
    EXPECT_EQ(gHudFrameAlpha, alpha);
    D3DXVECTOR4 colour(0, 0, 0, 0);
    iSpriteColor(gHudSprites.frame, &colour);
    EXPECT_EQ(colour.x, 1.0f); // white while hidden
    EXPECT_NEAR(colour.w, alpha, 1e-6f);
}

// The speed panel's heading stands for all the panels. It is seen once with nothing hiding it, so
// that its absence later means something.
TEST_F(HudTest, MenuOpenRestartOrAnotherTrackHideThePanels) {
    HudFrames(1);
    EXPECT_TRUE(Drawn("- Speed -"));
    // Pointers to the flags let one loop raise each flag alone and lower it again before the next
    // one is tried.
    const struct {
        uint8_t* flag;
        const char* name;
    } hiders[] = {{&gMenuOpen, "menu"}, {&gRestartRequest, "restart"}, {&gHudHidden, "hidden"}};
    for (const auto& h : hiders) {
        *h.flag = 1;
        HudFrames(1);
        EXPECT_FALSE(Drawn("- Speed -")) << h.name;
        *h.flag = 0;
    }
    gTrack = 2; // not the track the HUD was made for
    HudFrames(1);
    EXPECT_FALSE(Drawn("- Speed -"));
    // Back to track 0, the one this HUD was made for.
    gTrack = 0;
}

// Each case sets every value the panels read, because all cases share one HUD and one set of
// globals; a value left out would carry over from the case before. `shown` must all be drawn in
// the last frame and `absent` must not.
TEST_F(HudTest, PanelTexts) {
    const int player = gAICount;
    struct Case {
        int mode;
        uint8_t lapTiming, rankByKills, weaponPickups;
        int lapCount, lap, position, inRace, remaining, killTarget, kills;
        float speed, energy;
        std::vector<std::string> shown, absent;
    };
    // Speed 1.5 reads as 345, which is 230 times the value. Time left is counted in frames at 60 a
    // second: 3725 / 60 is 62 whole seconds, drawn as "1", ":" and "02", and 36000 gives 10 and
    // 00. Kills required is the target less the kills, 10 - 3 = 7. Lap counts of 99 and 999 read
    // "Infinite" in the time trial and the arena.
    const Case cases[] = {
        {kPureRace,
         1,
         0,
         0,
         3,
         2,
         7,
         40,
         1800,
         0,
         0,
         1.5f,
         250,
         {"- Position -", "7", "|", "40", "- Lap -", "2", "3", "345", "250"},
         {"Infinite", "- Time Remaning -", "- Kills | Deaths -"}},
        {kTimeTrial, 1, 0, 0, 99, 4, 1, 1, 1800, 0, 0, 0, 300, {"Infinite", "1"}, {"4", "99"}},
        // 3725 frames: 62 s left.
        {kDMArena,
         0,
         1,
         1,
         999,
         0,
         3,
         40,
         3725,
         0,
         2,
         0,
         100,
         {"Infinite", "- Time Remaning -", "1", ":", "02", "- Kills | Deaths -", "2 | 0"},
         {"- Kills Required -"}},
        {kAnnihilation,
         1,
         1,
         1,
         999,
         1,
         1,
         40,
         36000,
         10,
         3,
         0,
         100,
         {"- Kills Required -", "7", "- Time Remaning -", "10", "00"},
         {"- Kills | Deaths -"}},
    };
    for (const Case& c : cases) {
        gGameMode = c.mode;
        gLapTiming = c.lapTiming;
        gRankByKills = c.rankByKills;
        gWeaponPickupsEnabled = c.weaponPickups;
        gLapCount = c.lapCount;
        // The per-bike arrays also hold the player, at the index after the last AI bike.
        gBikeLap[player] = c.lap;
        gBikePosition[player] = c.position;
        gBikesInRaceCount = c.inRace;
        gRaceTimeRemaining = c.remaining;
        gAnnihilation.killTarget = c.killTarget;
        gPlayerBike.kills = c.kills;
        gPlayerBike.deaths = 0;
        gPlayerBike.speed = c.speed;
        gPlayerBike.energy = c.energy;
        HudFrames(1);
        for (const std::string& text : c.shown)
            EXPECT_TRUE(Drawn(text)) << "mode " << c.mode << ": " << text;
        for (const std::string& text : c.absent)
            EXPECT_FALSE(Drawn(text)) << "mode " << c.mode << ": " << text;
    }
}

TEST_F(HudTest, EnergyTurnsToTheWarningColourBelowSeventyFive) {
    // The limit itself is still white: 75 is the last value without the warning, 74 the first with
    // it.
    for (const float energy : {75.0f, 74.0f}) {
        gPlayerBike.energy = energy;
        HudFrames(1);
        char text[8];
        std::snprintf(text, sizeof text, "%0.0f", energy);
        const auto prints = printspy::Of(text);
        ASSERT_FALSE(prints.empty()) << energy;
        // Green and blue decide it: both are 1 in white, and at least one is lower in the warning
        // colour.
        const bool white = prints.back().colour[1] == 1 && prints.back().colour[2] == 1;
        EXPECT_EQ(white, energy >= 75) << energy;
    }
}

// Each bar has twelve strokes. Charge strokes are 12 * charge / 180 rounded down: 179 gives 11.93,
// so 11, and only a full charge shows 12. Utility strokes count what is left of the duration:
// after 1 of 240 frames 12 * 239 / 240 = 11.95 gives 11, and at 240 one stroke still remains
// instead of none.
TEST_F(HudTest, WeaponPanelsNameTheWeaponsAndCountStrokes) {
    gPlayerBike.secondary = kLancerRail;
    gPlayerBike.utility = kAutoPilot;
    gPlayerBike.chargeMax = 180;
    gPlayerBike.utilityDuration = 240;
    const struct {
        int charge, utilityFrames;
        size_t slashes, backslashes;
    } cases[] = {{0, 0, 0, 12}, {90, 120, 6, 6}, {180, 240, 12, 1}, {179, 1, 11, 11}};
    for (const auto& c : cases) {
        // Charge strokes need this flag as well as the frame count; the check after the loop
        // clears it, leaves the count at 179 and finds no stroke.
        gPlayerBike.charging = 1;
        gPlayerBike.chargeFrames = c.charge;
        gPlayerBike.utilityFrames = c.utilityFrames;
        HudFrames(1);
        EXPECT_TRUE(Drawn("Lancer Rail"));
        EXPECT_TRUE(Drawn("AutoPilot"));
        EXPECT_EQ(printspy::Of("/").size(), c.slashes) << c.charge;
        EXPECT_EQ(printspy::Of("\\").size(), c.backslashes) << c.utilityFrames;
    }
    EXPECT_TRUE(iSpriteIsShown(gHudSprites.secondaryIcon[kLancerRail]));
    EXPECT_FALSE(iSpriteIsShown(gHudSprites.secondaryIcon[kFusionMissile]));
    EXPECT_TRUE(iSpriteIsShown(gHudSprites.utilityIcon[kAutoPilot]));
    gPlayerBike.charging = 0;
    HudFrames(1);
    EXPECT_TRUE(printspy::Of("/").empty());
    // Out of the racing phase both panels go and the sights are reset.
    gRacePhase = kRaceFinished;
    HudFrames(1);
    EXPECT_FALSE(Drawn("Lancer Rail"));
    EXPECT_FALSE(iSpriteIsShown(gHudSprites.secondaryIcon[kLancerRail]));
    EXPECT_FALSE(iSpriteIsShown(gHudSprites.utilityFrame[0]));
    // Sprite locations are read back as fractions of the 16 by 12 screen, so they are scaled up
    // before comparing with the sight's resting place.
    D3DXVECTOR2 at(0, 0);
    iSpriteLocation(gHudSprites.sight[1], &at);
    EXPECT_NEAR(at.x * 16, 3.5f, 1e-4f);
    EXPECT_NEAR(at.y * 12, 8.0f, 1e-4f);
}

// With spectating on, the HUD takes its values from the watched bike, so 17 is bike 5's position
// and not the player's. The status follows the lap: lap 1 of 3 is racing, lap 4 is past the last
// one and so finished. An index outside the field falls back to the player.
TEST_F(HudTest, SpectatorPanelWatchesTheSpectatedBike) {
    gCameraState.spectating = 1;
    gCameraState.spectatedBike = 5;
    gBikePosition[5] = 17;
    gBikeLap[5] = 1;
    gLapCount = 3;
    HudFrames(1);
    EXPECT_EQ(gHudSource.bike, 5);
    for (const char* text : {"-Spectating-", "[ = Disable", "] = Cycle  ", "Ai #5", "Racing", "17"})
        EXPECT_TRUE(Drawn(text)) << text;
    gBikeLap[5] = 4; // over the line
    HudFrames(1);
    EXPECT_TRUE(Drawn("Finished"));
    gCameraState.spectatedBike = 400; // out of range: the player is watched
    HudFrames(1);
    EXPECT_EQ(gHudSource.bike, gAICount);
    gCameraState.spectating = 0;
}

// Sends one Tab press or release by way of SDL's queue and has the engine take it in at once, so
// the next HUD frame already sees it. The engine lock covers both steps. The key stays down until
// a release is sent, so calls come in pairs.
void TabKey(bool down) {
    std::lock_guard<EngineLock> engine(gEngineLock);
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(iWindow()));
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_TAB;
    e.key.keysym.scancode = SDL_SCANCODE_TAB;
    SDL_PushEvent(&e);
    iKestraneEngine_HandleMessages();
}

// The board follows the key with no toggle: one frame after the press it is open, one frame after
// the release it is gone.
TEST_F(HudTest, ScoreboardWhileItsKeyIsHeld) {
    HudFrames(1);
    EXPECT_EQ(gHudScoreboardOpen, 0);
    EXPECT_FALSE(Drawn("Position"));
    gBikeInRace[3] = 0; // eliminated
    TabKey(true);
    HudFrames(1);
    EXPECT_EQ(gHudScoreboardOpen, 1);
    EXPECT_TRUE(iSpriteIsShown(gHudSprites.scoreboard));
    // The menu track's field: the player is bike gAICount, last on the grid.
    const std::string lastAi = "Ai #" + std::to_string(gAICount - 1);
    // The field is gAICount AI bikes and the player, so the last place is gAICount + 1.
    const std::string playerPlace = PositionOrdinalText(gAICount + 1);
    for (const std::string& text :
         {std::string("Position"), std::string("Name"), std::string("Lap"), std::string("Kills"),
          std::string("Deaths"), std::string("Status"), std::string("Player"), std::string("Ai #0"), lastAi,
          std::string("1st"), std::string("2nd"), std::string("3rd"), playerPlace, std::string("------")})
        EXPECT_TRUE(Drawn(text)) << text;
    // The player's own index must not turn up as an AI name; that row reads "Player".
    EXPECT_FALSE(Drawn("Ai #" + std::to_string(gAICount)));
    TabKey(false);
    HudFrames(1);
    EXPECT_EQ(gHudScoreboardOpen, 0);
    EXPECT_FALSE(iSpriteIsShown(gHudSprites.scoreboard));
}

// Times are rounded to whole milliseconds before they are split into minutes and seconds. So
// 59.9996 becomes 60000 ms and carries to 1:00.000 where splitting first would give 0:60.000, and
// 0.0099 rounds up to 10 ms. Negative, NaN and infinite times read as zero. No game is needed, so
// this is a plain TEST.
TEST(RaceTimeText, Table) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0.0f, "0:00.000"},      {9.5f, "0:09.500"},    {61.042f, "1:01.042"},
                 {59.9996f, "1:00.000"},  {0.0004f, "0:00.000"}, {0.0099f, "0:00.010"},
                 {817.123f, "13:37.123"}, {-3.0f, "0:00.000"},   {NAN, "0:00.000"},
                 {INFINITY, "0:00.000"}};
    for (const auto& c : cases) {
        char text[32];
        RaceTimeText(c.seconds, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
}

} // namespace
