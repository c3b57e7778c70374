// What the front end does with the player's files at each track load and unload, in order, for
// the race simulation's state machine to call.
#pragma once

namespace drovane {

struct PlayerProfileRecord;

// The master-server status check, the profile reset and read from its files, then (after the
// race set-up, which the caller does between the two) the upgrades.
void ProfileTrackLoad();
void ProfileTrackLoadUpgrades();
// The race's time, kills, deaths and result (a win or loss on a race track) added to the profile.
void ProfileRaceAdd(PlayerProfileRecord& profile);
// The race's totals into the profile (as ProfileRaceAdd); the profile files; the statistics
// upload when due; the race names; the settings and upgrade files.
void ProfileTrackUnload();

} // namespace drovane
