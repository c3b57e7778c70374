#include "race/main_loop.h"

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "frontend/game_files.h"

#include <cstdlib>

namespace drovane {

namespace {

constexpr int kShowNormal = 1; // SW_SHOWNORMAL

// Test hook: DROVANE_TEST_FRAMES=N ends the program by itself after N frames (0 or unset: never).
long TestFrameLimit() {
    const char* text = std::getenv("DROVANE_TEST_FRAMES");
    return text ? std::strtol(text, nullptr, 10) : 0;
}

} // namespace

int MainLoopRun() {
    if (!iKestraneEngine_Init(nullptr, kShowNormal, false)) return 1;
    if (iKestraneEngine_GameLogicInitBegin()) iKestraneEngine_GameLogicInitEnd();

    iKestraneEngine2_Raknet_Init(iWindow());
    // The game's own process set-up goes here.
    GameFilesLeftoversRemove();

    const long frameLimit = TestFrameLimit();
    long frames = 0;
    LogicStepClock clock;
    float last = iTimeHighPrecision();
    while (iKestraneEngine_HandleMessages()) {
        // The worker thread starts here once the game is set up and no track load or unload is
        // pending, and stops otherwise.
        iKestraneEngine_GameLogic_Begin();
        float now = iTimeHighPrecision();
        int steps = clock.Advance(now - last);
        last = now;
        for (int i = 0; i < steps; ++i)
            iKestraneEngine_GameLogic_Update(kLogicStepFrames);
        iKestraneEngine_GameLogic_Interpolate(clock.lastFrameSeconds, clock.accumulator, kLogicStepSeconds);
        // The game's state machine runs its frame here (menus or race).
        iKestraneEngine_GameLogic_End();
        iKestraneEngine_Render();
        if (frameLimit > 0 && ++frames >= frameLimit) iExit();
    }
    iKestraneEngine_IsExiting();

    // Shut-down: the game releases its objects and stops its worker thread (here), the network
    // library ends, the game's web page opens (here; never headless), then the engine goes.
    iKestraneEngine2_Raknet_Exit();
    iKestraneEngine_Exit();
    return 0;
}

} // namespace drovane
