// The real game: the sound sets made and freed by the track loads leave no voice behind.
#include "game/race/game_fixture.h"

#include "KestraneEngine2.h"
#include "frontend/menu.h"
#include "frontend/settings_file.h"
#include "presentation/game_sounds.h"
#include "race/race_rules.h"

#include <cstring>

namespace {

using namespace drovane;

// Live engine sounds (one source voice each), found by asking the engine about every slot.
int LiveSounds() {
    int live = 0;
    char path[1024];
    for (intptr_t i = 1; i <= 1001; ++i) {
        iSoundFilePath(reinterpret_cast<SOUND*>(i), path);
        if (std::strcmp(path, "NULL") != 0) ++live;
    }
    return live;
}

class GameSoundsReload : public drovane_test::GameTest {};

TEST_F(GameSoundsReload, RaceSoundsAreFreedBackToTheMenusCount) {
    ToMenu();
    ASSERT_TRUE(Frames(30));
    const int menu = LiveSounds();
    // Barrier 3, the two menu pieces, 7 menu sounds and 16 voice lines.
    EXPECT_EQ(menu, 3 + 2 + 7 + 16);
    // The start-up levels of the menu sounds reach the sounds the load made.
    const float levels[kMenuSoundCount] = {0.35f, 0.35f, 0.4f, 0.45f, 0.4f, 0.4f, 0.45f};
    for (int i = 0; i < kMenuSoundCount; ++i)
        EXPECT_NEAR(iSoundVolume(gMenuSounds[i].sound), levels[i] * gVolumeFx, 1e-6f) << i;
    for (int round = 0; round < 2; ++round) {
        gGameModeSelected = kWeaponRace;
        Switch(1 + round);
        ASSERT_TRUE(Frames(60));
        // The track's one piece, the bike set and the weapon set instead of the menu pieces.
        EXPECT_EQ(LiveSounds(), menu - 2 + 1 + 16 + 27) << round;
        Switch(0);
        ASSERT_TRUE(Frames(30));
        EXPECT_EQ(LiveSounds(), menu) << round;
    }
}

} // namespace
