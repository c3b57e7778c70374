// The game's saved files (playerstats.bin, laprecords_v2.bin, upgrades.bin, settings.bin) cut
// from one input, then what a race does with them: the profile and upgrades read, the race's XP
// and totals added (as large as a race can make them) and every file saved again.
#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/profile_cycle.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "fuzz_support.h"
#include "race/race_state.h"

#include <climits>
#include <cstdio>

using namespace drovane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ke2fuzz::Headless();
    GameFolderOverrideSet(ke2fuzz::ScratchDir().c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const struct {
        const char* name;
        size_t bytes; // 0: the rest
    } files[] = {{kPlayerStatsFile, sizeof(PlayerStatsFileRecord)},
                 {kLapRecordsFile, sizeof(LapRecordsFileRecord)},
                 {kUpgradesFile, sizeof(UpgradesFileRecord)},
                 {kSettingsFile, 0}};
    size_t at = 0;
    for (const auto& f : files) {
        const size_t n = f.bytes && size - at > f.bytes ? f.bytes : size - at;
        // A file the input does not reach is missing, as on a first start.
        if (n || !f.bytes)
            GameFileWrite(f.name, data + at, n);
        else
            std::remove(GameFilePath(f.name).c_str());
        at += n;
    }
    RaceStateReset();
    SettingsLoad();
    PlayerProfileReset(gPlayerProfile);
    PlayerStatsLoad(gPlayerProfile);
    ProfileTrackLoadUpgrades();
    gTrack = 1 + int(size % 3);
    gGameMode = 1 + int(size % 5);
    gRaceCompleted = size % 2;
    gWeaponsEnabled = 1;
    gRaceKills = 1000;
    gRaceDeaths = 1000;
    gRacePlayTime = INT_MAX;
    RaceXPAward(gPlayerProfile);
    ProfileTrackUnload();
    ke2fuzz::MessagesClear();
    return 0;
}
