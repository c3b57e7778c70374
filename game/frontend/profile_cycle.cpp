// The profile steps of a track load and unload.
#include "frontend/profile_cycle.h"

#include "frontend/master_server.h"
#include "frontend/player_profile.h"
#include "frontend/race_names.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "race/race_state.h"

namespace drovane {

// Brings the profile in at track load and, at unload, adds the race's totals and saves it. The
// reset comes before the load so that values absent from a short or missing file start from
// defaults, not from the previous track.
void ProfileTrackLoad() {
    MasterServerStatusCheck();
    PlayerProfileReset(gPlayerProfile);
    PlayerStatsLoad(gPlayerProfile);
}

void ProfileTrackLoadUpgrades() {
    UpgradesApply();
}

void ProfileRaceAdd(PlayerProfileRecord& p) {
    CounterAdd(p.playTime, gRacePlayTime);
    CounterAdd(p.kills, gRaceKills);
    CounterAdd(p.deaths, gRaceDeaths);
    // Track 0 counts neither a win nor a loss.
    if (gTrack > 0) CounterAdd(gRaceCompleted ? p.wins : p.losses, 1);
}

void ProfileTrackUnload() {
    PlayerProfileRecord& p = gPlayerProfile;
    // Added before the save, so the file includes this race.
    ProfileRaceAdd(p);
    PlayerStatsSave(p);
    if (MasterServerStatsUploadDue()) MasterServerStatsUpload();
    RaceNamesUpdate();
    SettingsSave();
    UpgradesSave();
}

} // namespace drovane
