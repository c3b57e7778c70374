// The game running headless, frame by frame: the worker's hand-over, the input layer with real
// key, mouse and pad-record input, the pause key, the second counter, the bike-variant switches,
// what an unload counts and saves, and the F12 screenshot.
#include "KestraneEngine2.h"
#include "frontend/menu.h"
#include "frontend/player_profile.h"
#include "game/race/game_fixture.h"
#include "presentation/bike_visuals.h"
#include "race/engine_lock.h"
#include "race/game_input.h"
#include "race/game_state.h"
#include "race/main_loop.h"
#include "race/race_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace drovane;
using drovane_test::GameTest;

// The test's own engine calls take the game's engine lock, as the main thread's frame does, so a
// running worker's pass never overlaps them.
void Key(SDL_Keycode key, bool down) {
    std::lock_guard<EngineLock> engine(gEngineLock);
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(iWindow()));
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
    iKestraneEngine_HandleMessages();
}

void LeftButton(bool down) {
    std::lock_guard<EngineLock> engine(gEngineLock);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(iWindow()));
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
    iKestraneEngine_HandleMessages();
}

// One engine frame of logic time for the auto-repeat timers.
void Step() {
    iKestraneEngine_GameLogic_Update(1.0f);
    iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.1f, 0.1f);
}

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

class Worker : public GameTest, public ::testing::WithParamInterface<int> {};

// A request raised while no worker runs (a load frame) is served by the next worker's first pass;
// with either MultiThreading value the worker leaves when told, with no load or unload pending.
TEST_P(Worker, ServesARequestRaisedWhileStoppedAndLeavesWhenTold) {
    MultiThreading = static_cast<uint8_t>(GetParam());
    ASSERT_TRUE(Start());
    gNetTick = 0;
    gWorkerWorkRequest = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gWorkerWorkRequest, 1); // nobody there to serve it
    WorkerThreadStart();
    EXPECT_TRUE(WaitFor([] { return gWorkerWorkRequest == 0; }));
    EXPECT_EQ(gNetTick, 1);
    // Passes go on without requests, and serve each new one once.
    gWorkerWorkRequest = 1;
    EXPECT_TRUE(WaitFor([] { return gWorkerWorkRequest == 0; }));
    EXPECT_EQ(gNetTick, 2);
    WorkerThreadStop();
    EXPECT_EQ(gWorkerRunning, 0);
    // A pending load keeps a running worker idle.
    gTrackLoadRequest = 1;
    WorkerThreadStart();
    gWorkerWorkRequest = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gWorkerWorkRequest, 1);
    WorkerThreadStop();
    gTrackLoadRequest = 0;
    gWorkerWorkRequest = 0;
}

INSTANTIATE_TEST_SUITE_P(MultiThreading, Worker, ::testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "On" : "Off"; });

// A raised request's pass goes before the main thread's next taking of the lock even when the worker
// comes late to its turn (held up by the machine), as long as it is bound to serve every frame; when
// it is not (a load pending, no worker, MultiThreading 0) the main thread does not wait for it.
std::atomic<bool> gLockTestBound{false};

TEST(EngineLockTurns, ALateBoundWorkersPassGoesFirstAndAnUnboundOneIsNotWaitedFor) {
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound);
        std::atomic<uint8_t> due{1};
        gLockTestBound = bound;
        EngineLock lock(due, [] { return gLockTestBound.load(); });
        std::atomic<bool> passRan{false};
        std::thread worker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            lock.WorkerLock();
            passRan = true;
            due = 0;
            lock.unlock();
        });
        lock.lock();
        EXPECT_EQ(passRan.load(), bound);
        lock.unlock();
        worker.join();
        EXPECT_TRUE(passRan);
    }
}

class Input : public GameTest {};

TEST_F(Input, ArrowSteeringSmoothsTowardsTheKeyAndKeepsItsLevel) {
    ASSERT_TRUE(Start());
    gSteerKeyLevel = 0.0f;
    Key(SDLK_LEFT, true);
    const float want[] = {-0.333333f, -0.555556f, -0.703704f};
    for (float w : want)
        EXPECT_NEAR(InputSteerAxis(), w, 1e-5f);
    Key(SDLK_LEFT, false);
    EXPECT_EQ(InputSteerAxis(), 0.0f);
    EXPECT_NEAR(gSteerKeyLevel, -0.703704f, 1e-5f); // the next press starts from here
    Key(SDLK_RIGHT, true);
    EXPECT_NEAR(InputSteerAxis(), -0.703704f + (1.0f + 0.703704f) / 3.0f, 1e-5f);
    Key(SDLK_RIGHT, false);
    Key(SDLK_DOWN, true);
    EXPECT_EQ(InputThrottleAxis(), -1.0f);
    Key(SDLK_DOWN, false);
    EXPECT_EQ(InputThrottleAxis(), 0.0f);
}

TEST_F(Input, MenuUpRepeatsAfterTheDelayThenAtTheRateAndHidesTheCursor) {
    ASSERT_TRUE(Start());
    gMouseCursorHidden = 0;
    Key(SDLK_UP, true);
    std::vector<int> fired;
    for (int s = 0; s <= 40; ++s) {
        if (InputMenuUp()) fired.push_back(s);
        Step();
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 26, 31, 36}));
    EXPECT_EQ(gMouseCursorHidden, 1);
    Key(SDLK_UP, false);
    EXPECT_FALSE(InputMenuUp());
    // Left and right navigate without touching the cursor.
    gMouseCursorHidden = 0;
    Key(SDLK_RIGHT, true);
    EXPECT_TRUE(InputMenuRight());
    EXPECT_FALSE(InputMenuLeft());
    Key(SDLK_RIGHT, false);
    EXPECT_EQ(gMouseCursorHidden, 0);
}

// Which presses select, which sound answers, and what the chat entry blocks.
TEST_F(Input, SelectAndBackWithTheirSoundsAndTheChatLock) {
    ToMenu();
    WorkerThreadStop(); // no frames from here: the test's calls are the only ones
    SOUND* back = gMenuSounds[kMenuSoundBack].sound;
    SOUND* select = gMenuSounds[kMenuSoundSelect].sound;
    ASSERT_NE(back, nullptr);
    ASSERT_NE(select, nullptr);
    const char* labels[] = {"Race", "Back"};
    gMenuLabels[0] = labels[0];
    gMenuLabels[1] = labels[1];
    // The voices report a stop once the audio thread has taken it.
    auto stopBoth = [&] {
        iSoundStop(back);
        iSoundStop(select);
        ASSERT_TRUE(WaitFor([&] { return !iSoundPlaying(back) && !iSoundPlaying(select); }));
    };
    stopBoth();

    gMenuCursor = 0;
    Key(SDLK_RETURN, true);
    EXPECT_TRUE(InputMenuSelect());
    EXPECT_TRUE(iSoundPlaying(select));
    EXPECT_FALSE(iSoundPlaying(back));
    EXPECT_FALSE(InputMenuSelect()); // the click was taken
    Key(SDLK_RETURN, false);
    stopBoth();

    gMenuCursor = 1; // "Back" answers with the back sound
    Key(SDLK_RETURN, true);
    EXPECT_TRUE(InputMenuSelect());
    EXPECT_TRUE(iSoundPlaying(back));
    EXPECT_FALSE(iSoundPlaying(select));
    Key(SDLK_RETURN, false);
    stopBoth();

    gMenuMousePosition[0] = -7.0f;
    LeftButton(true);
    EXPECT_TRUE(InputMenuSelect());
    LeftButton(false);
    gMenuMousePosition[0] = -6.0f;
    LeftButton(true);
    EXPECT_FALSE(InputMenuSelect());
    LeftButton(false);
    stopBoth();

    Key(SDLK_ESCAPE, true);
    EXPECT_TRUE(InputMenuBack());
    EXPECT_TRUE(iSoundPlaying(back));
    Key(SDLK_ESCAPE, false);
    stopBoth();

    // Pad A counts while held: every frame.
    gGamepadCount = 1;
    gPadADown = 1;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(InputMenuSelect()) << frame;
    gPadADown = 0;
    stopBoth();

    // The chat entry: Enter, Escape, Space, Z and the pad do nothing here, and no sound plays; the
    // arrows still navigate.
    gInputLocked = 1;
    gPadADown = gPadBDown = gPadStartClick = 1;
    for (SDL_Keycode k : {SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE, SDLK_z})
        Key(k, true);
    EXPECT_FALSE(InputMenuSelect());
    EXPECT_FALSE(InputMenuBack());
    EXPECT_FALSE(InputStart());
    EXPECT_FALSE(InputBrake());
    EXPECT_FALSE(iSoundPlaying(back));
    EXPECT_FALSE(iSoundPlaying(select));
    for (SDL_Keycode k : {SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE, SDLK_z})
        Key(k, false);
    Key(SDLK_DOWN, true);
    EXPECT_TRUE(InputMenuDown());
    Key(SDLK_DOWN, false);
    gInputLocked = 0;
    GamepadStateReset();
    gMenuLabels[0] = gMenuLabels[1] = "";
}

// One Xbox 360 pad on SDL's virtual game controllers, attached before the game starts.
class PadInput : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = 6;
        d.nbuttons = 15;
        d.vendor_id = 0x045e;
        d.product_id = 0x028e;
        d.name = "Virtual Pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad_ = SDL_JoystickOpen(index);
        ASSERT_NE(pad_, nullptr);
        ToMenu();
    }
    void TearDown() override {
        GameTest::TearDown();
        if (pad_) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
            SDL_JoystickClose(pad_);
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    void Release() {
        for (int a = 0; a < 6; ++a)
            SDL_JoystickSetVirtualAxis(pad_, a, a >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? -32768 : 0);
        for (int b = 0; b < 15; ++b)
            SDL_JoystickSetVirtualButton(pad_, b, 0);
    }
    // The queries of a menu screen after this frame's poll, under the engine lock.
    template <class F> static auto Locked(F f) {
        std::lock_guard<EngineLock> engine(gEngineLock);
        return f();
    }
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(PadInput, PollFillsTheRecordWithTheEngineButtonNumbers) {
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 20000);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, -20000); // SDL's y points down
    for (int b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
                  SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_START})
        SDL_JoystickSetVirtualButton(pad_, b, 1);
    ASSERT_TRUE(Frames(1)); // the menu frame polls
    EXPECT_EQ(gGamepadCount, 1);
    EXPECT_EQ(gPadTriggerLeft, 255);
    EXPECT_EQ(gPadLeftTriggerDown, 1);
    EXPECT_EQ(gPadRightTriggerDown, 0);
    EXPECT_EQ(gPadStickLeftX, 20000);
    EXPECT_EQ(gPadStickLeftY, 20000);
    EXPECT_EQ(gPadADown, 1);
    EXPECT_EQ(gPadBDown, 0);
    EXPECT_EQ(gPadXDown, 1);
    EXPECT_EQ(gPadYClick, 1);
    EXPECT_EQ(gPadRightShoulderDown, 1);
    EXPECT_EQ(gPadLeftShoulderDown, 0);
    EXPECT_EQ(gPadStartClick, 1);
    EXPECT_EQ(gPadBackClick, 0);
    EXPECT_GT(Locked([] { return InputSteerAxis(); }), 0.5f);
    EXPECT_GT(Locked([] { return InputThrottleAxis(); }), 0.5f);
}

TEST_F(PadInput, MenuDirectionsFromTheStickThenTheDpad) {
    struct Case {
        const char* name;
        int axis, value, button;
        bool up, down, left, right;
    };
    const int none = -1;
    const Case cases[] = {
        {"stick up", SDL_CONTROLLER_AXIS_LEFTY, -23000, none, true, false, false, false},
        {"stick short of the threshold", SDL_CONTROLLER_AXIS_LEFTY, -22000, none, false, false, false, false},
        {"stick down", SDL_CONTROLLER_AXIS_LEFTY, 23000, none, false, true, false, false},
        {"stick left", SDL_CONTROLLER_AXIS_LEFTX, -23000, none, false, false, true, false},
        {"stick right", SDL_CONTROLLER_AXIS_LEFTX, 23000, none, false, false, false, true},
        {"d-pad up", none, 0, SDL_CONTROLLER_BUTTON_DPAD_UP, true, false, false, false},
        {"d-pad down", none, 0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, true, false, false},
        {"d-pad left", none, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, false, true, false},
        {"d-pad right", none, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, false, false, true},
    };
    for (const Case& c : cases) {
        Release();
        ASSERT_TRUE(Frames(1));
        if (c.axis != none) SDL_JoystickSetVirtualAxis(pad_, c.axis, static_cast<Sint16>(c.value));
        if (c.button != none) SDL_JoystickSetVirtualButton(pad_, c.button, 1);
        ASSERT_TRUE(Frames(1));
        gMouseCursorHidden = 0;
        EXPECT_EQ(Locked([] { return InputMenuUp(); }), c.up) << c.name;
        EXPECT_EQ(Locked([] { return InputMenuDown(); }), c.down) << c.name;
        EXPECT_EQ(Locked([] { return InputMenuLeft(); }), c.left) << c.name;
        EXPECT_EQ(Locked([] { return InputMenuRight(); }), c.right) << c.name;
        EXPECT_EQ(gMouseCursorHidden, c.up || c.down) << c.name;
    }
}

class Frame : public GameTest {};

TEST_F(Frame, PauseKeyOnlyWhileRacingAndNotWhileChatting) {
    ToMenu();
    struct Case {
        int phase;
        uint8_t locked;
        bool pauses;
    };
    const Case cases[] = {{1, 0, true}, {0, 0, false}, {2, 0, false}, {1, 1, false}};
    for (const Case& c : cases) {
        gRacePhase = c.phase;
        gInputLocked = c.locked;
        gRacePaused = gMenuOpen = 0;
        gRaceRunning = 1;
        Key(SDLK_p, true);
        ASSERT_TRUE(Frames(1));
        Key(SDLK_p, false);
        EXPECT_EQ(gRacePaused, c.pauses) << c.phase << " " << int(c.locked);
        EXPECT_EQ(gMenuOpen, c.pauses);
        EXPECT_EQ(gRaceRunning, !c.pauses); // no network game: the race stops
    }
    gInputLocked = 0;
    gRacePhase = 0;
}

TEST_F(Frame, EverySixtiethFrameCompletesASecond) {
    ToMenu();
    gRaceRunning = 1;
    gRacePhase = 1;
    const int seconds = gTrackPlaySeconds;
    std::vector<int> ticks;
    for (int frame = 1; frame <= 120; ++frame) {
        ASSERT_TRUE(Frames(1));
        if (gRaceSecondTick) ticks.push_back(frame);
    }
    EXPECT_EQ(gTrackPlaySeconds, seconds + 2);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[1] - ticks[0], 60);
    gRaceRunning = 0; // a second without a running race ticks no race second
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_TRUE(Frames(1));
        EXPECT_EQ(gRaceSecondTick, 0);
    }
    EXPECT_EQ(gTrackPlaySeconds, seconds + 3);
    gRacePhase = 0;
}

TEST_F(Frame, BikeVariantsForLevelFifteenOnTheMenuOrTheFastClasses) {
    ToMenu();
    struct Case {
        int track, level, speedClass;
        uint8_t want;
    };
    const Case cases[] = {{0, 15, 0, 1}, {0, 14, 0, 0}, {1, 15, 0, 0},
                          {1, 1, 2, 1},  {2, 1, 3, 1},  {0, 1, 1, 0}};
    std::error_code ec;
    for (const Case& c : cases) {
        // The profile is read from its file at every load: write the level there.
        gPlayerProfile.level = c.level;
        PlayerStatsSave(gPlayerProfile);
        gSpeedClass = c.speedClass;
        Switch(c.track);
        EXPECT_EQ(gBikeVariantSwitchA, c.want) << c.track << " " << c.level << " " << c.speedClass;
        EXPECT_EQ(gBikeVariantSwitchB, c.want);
    }
}

TEST_F(Frame, OnlyARaceUnloadCountsARaceAndAnExitSavesThenEnds) {
    ToMenu();
    const PlayerProfileRecord before = gPlayerProfile;
    Switch(1); // leaving the menu counts nothing
    EXPECT_EQ(gPlayerProfile.wins + gPlayerProfile.losses, before.wins + before.losses);
    gRaceCompleted = 1;
    Switch(0);
    EXPECT_EQ(gPlayerProfile.wins, before.wins + 1);
    EXPECT_EQ(gPlayerProfile.losses, before.losses);
    Switch(3);
    gRaceCompleted = 0;
    Switch(0);
    EXPECT_EQ(gPlayerProfile.losses, before.losses + 1);

    for (const char* f : {"settings.bin", "upgrades.bin"})
        std::filesystem::remove(files_ + "/drovane_res/settings/" + f);
    gExitRequest = 1;
    gTrackUnloadRequest = 1;
    ASSERT_TRUE(Frames(1)); // the unload saves, then asks the engine to end
    EXPECT_TRUE(std::filesystem::exists(files_ + "/drovane_res/settings/settings.bin"));
    EXPECT_TRUE(std::filesystem::exists(files_ + "/drovane_res/settings/upgrades.bin"));
    EXPECT_FALSE(Frames(1));
}

// The window closing during a race ends the loop with the worker still running; the shut-down
// stops and joins it before the game's objects and the network library go.
TEST_F(Frame, QuitDuringARaceStopsTheWorkerBeforeTheExit) {
    MultiThreading = 1;
    ToMenu();
    Switch(2);
    ASSERT_TRUE(Frames(3));
    ASSERT_EQ(gWorkerRunning, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Frames(1));
    EXPECT_EQ(gWorkerRunning, 1);
    GameShutdown();
    started_ = false;
    EXPECT_EQ(gWorkerRunning, 0);
    EXPECT_EQ(WorkerHandleGiven(), nullptr);
    EXPECT_EQ(gCamera, nullptr); // the game's exit ran
    EXPECT_EQ(gFontUbuntu, nullptr);
    MultiThreading = 0;
}

TEST_F(Frame, F12SavesTheNextScreenshot) {
    ToMenu();
    const std::filesystem::path folder = "drovane_res/#screenshots";
    const int n = ScreenShotNumberNext();
    Key(SDLK_F12, true);
    ASSERT_TRUE(Frames(1));
    Key(SDLK_F12, false);
    const std::filesystem::path shot = folder / ("SS_" + std::to_string(n) + ".jpg");
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
}

} // namespace
