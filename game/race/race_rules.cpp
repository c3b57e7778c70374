// Race rules and the six game modes.
#include "race/race_rules.h"

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "frontend/display_modes.h"
#include "frontend/hud.h"
#include "frontend/menu.h"
#include "frontend/network_game.h"
#include "frontend/player_profile.h"
#include "frontend/race_names.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "frontend/upgrades.h"
#include "presentation/music.h"
#include "presentation/post_process.h"
#include "race/bike_records.h"
#include "race/checkpoints.h"
#include "race/game_input.h"
#include "race/pickups.h"
#include "race/race_camera.h"
#include "race/race_session.h"
#include "race/race_state.h"
#include "race/race_tables.h"

#include <algorithm>
#include <cstdio>

namespace drovane {

// Sets up a race from the selected track and mode and then runs its rules frame by frame.
// RaceSessionStart turns a row of the mode table into global switches, RaceRulesLoad reads them to
// set timers and place pickups, and RaceRulesUpdate moves the race from waiting for the start,
// through racing, to the results. The player's in-race flag overrides the phase: once it is
// cleared, the results run even while others still race. Time limits count down in frames, 60 to a
// second, and the text on screen is drawn by the same functions that decide the rules.
uint8_t gNetReady = 0;

RaceStartRecord gRaceStart;
RaceResultsRecord gRaceResults;
EliminationRecord gElimination;
AnnihilationRecord gAnnihilation;
// In frames: 18000 / 60 is 300 seconds, or five minutes.
int gArenaTimeLimit = 18000;
// Counts up from 0 to its limit while racing; reaching the limit brings the weapons online.
DelayCounter gWeaponsDelay;
DelayCounter gBoostDelay;

namespace {

// Six seconds during which the results cannot be left and spectating is held off.
constexpr int kResultsHoldFrames = 360;
constexpr int kResultsPositionFrame = 200;
// The most time the others have, 60 seconds, once the first bike is out of a network race.
constexpr int kNetClosingTime = 3600;
uint8_t gClosingCountdownStarted = 0; // the host's closing countdown began this race
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kOrangeRed[4] = {1.0f, 0.3f, 0.0f, 1.0f};

// One row per mode, indexed directly by gGameMode, so the row order is part of the meaning.
struct ModeSettings {
    const char* name;
    int laps; // -1: by track and class; -2: the field
    uint8_t weaponPickups, energyPickups, lapTiming, finishCountdown, rankByKills, respawn;
};
// Elimination takes one bike per lap, so its lap count equals the number of other bikes: 10
// computer bikes and the player need 10 eliminations to leave one.
constexpr ModeSettings kModes[6] = {
    {"Time Trial", 99, 0, 1, 1, 0, 0, 1},    {"Pure Race", -1, 0, 1, 1, 1, 0, 1},
    {"Weapon Race", -1, 1, 1, 1, 1, 0, 1},   {"Elimination", -2, 0, 1, 1, 0, 0, 0},
    {"Annihilation", 999, 1, 1, 1, 0, 1, 1}, {"DM Arena", 999, 1, 1, 0, 0, 1, 1},
};

float TextSize() {
    return gTextSizes[6];
}

void Text(float x, float y, const char* text, const float colour[4], bool centred = false) {
    TextPrintShadowed(x, y, centred, text, TextSize(), colour, gFontUbuntu);
}

void Row(float y, const char* label, const char* value) {
    Text(-6.0f, y, label, kWhite);
    Text(1.0f, y, value, kWhite);
}

// The player's bike comes right after the computer bikes. The clamp keeps the index inside the
// per-bike arrays.
int PlayerIndex() {
    return std::clamp(gAICount, 0, kMaxBikes - 1);
}

// A negative index means the track, class and direction have no record slot; kNoLapRecord then
// stands in and the array is not read.
float PlayerLapRecord() {
    const int index = LapRecordIndex(gTrack, gSpeedClass, gTrackReverse);
    return index < 0 ? kNoLapRecord : gPlayerProfile.lapRecords[index];
}

void InformationPanel() {
    Row(4.0f, "Track :", gRaceNames.track.c_str());
    Row(3.0f, "Mode :", GameModeName(gGameMode));
    Row(2.0f, "SpeedClass :", gRaceNames.speedClass.c_str());
    Row(1.0f, "Ai Difficulty :", gRaceNames.difficulty.c_str());
    if (gLapTiming) {
        char time[32];
        RaceTimeText(PlayerLapRecord(), time, sizeof time);
        Row(0.0f, "Personal Best", time);
    }
}

// Alone, the start button confirms; in a network game the lobby's ready flags decide.
void StartConfirm() {
    // Clients watch this state in ReadyLobby, so setting it on the host starts the countdown for
    // them as well.
    gNetRaceState = 1;
    gRaceStart.startConfirmed = 1;
}

// The colour a bike shows: before the race runs its colour has not eased in yet and the bike
// shows the one it was given (as the bike visuals draw it).
const float* ShownColour(const BikeRecord& bike) {
    return gRaceRunning || gRacePaused ? bike.colour : bike.colourTarget;
}

// Draws the list and counts the players who are not ready in the same pass. The host starts when
// that count is 0; a client waits for the host's race state and ignores its own count.
void ReadyLobby() {
    if (!gInputLocked && (iKeyClick(kKeyEnter) || iKeyClick(kKeySpace) || gPadStartClick))
        gNetReady = !gNetReady;
    int notReady = 0;
    const float* own = ShownColour(BikeAt(PlayerIndex()));
    const float ownColour[4] = {own[0], own[1], own[2], 1.0f};
    Text(-6.0f, -1.0f, gPlayerName, ownColour);
    Text(1.0f, -1.0f, gNetReady ? "Ready" : "Not Ready", gNetReady ? kGreen : kOrangeRed);
    if (!gNetReady) ++notReady;
    // Then every connected player with its received flag, in its bike's colour.
    for (int j = 0; j < gNetPlayerCount && j < gAICount && j < kNetMaxClients; ++j) {
        // j is the bike slot while p is the network player number, and the two differ. Names and
        // ready flags go by p, colours by j.
        const int p = gNetServerState == 2 ? j + 1 : NetClientRecordPlayer(j, gNetMachineId);
        const float* c = ShownColour(gAIBikes[j]);
        const float colour[4] = {c[0], c[1], c[2], 1.0f};
        const bool ready = gNetPlayerReady[p] != 0;
        Text(-6.0f, -2.0f - j, gNetPlayerNames[p].c_str(), colour);
        Text(1.0f, -2.0f - j, ready ? "Ready" : "Not Ready", ready ? kGreen : kOrangeRed);
        if (!ready) ++notReady;
    }
    Text(0.0f, -6.0f, gNetReady ? "Waiting for Players" : "Not Ready - Press Start",
         gNetReady ? kGreen : kWhite, true);
    if (gNetServerState == 2 && notReady == 0) StartConfirm();
    if (gNetClientState == 2 && gNetRaceState == 1) gRaceStart.startConfirmed = 1;
}

// Counts the player and the connected bikes that are out of the race. With 3 connected players the
// race ends at 4; zeroing the time then lets the results screen go on to its exit countdown.
void NetFinishCheck() {
    const int player = PlayerIndex();
    int out = gBikeInRace[player] ? 0 : 1;
    // Stops before the player's index, so the player's own bike is not counted twice.
    for (int b = 0; b < gNetPlayerCount && b < player; ++b)
        if (!gBikeInRace[b]) ++out;
    if (out >= gNetPlayerCount + 1) {
        gCameraState.spectating = 0;
        gCameraState.spectatedBike = 0;
        gRaceTimeRemaining = 0;
        gRacePhase = kRaceFinished;
        return;
    }
    // Applies to modes with a finish countdown. The host caps the time at 3600 when the first bike
    // is out and takes off one frame in each later call; a client only shows the value it has.
    if (gFinishCountdown && out > 0 && gRaceTimeRemaining > 0) {
        if (gNetServerState == 2) {
            if (!gClosingCountdownStarted)
                gRaceTimeRemaining = std::min(gRaceTimeRemaining, kNetClosingTime);
            else
                gRaceTimeRemaining -= 1;
            gClosingCountdownStarted = 1;
        }
        char text[64];
        std::snprintf(text, sizeof text, "Time Remaning #%i", gRaceTimeRemaining / 60);
        Text(0.0f, 8.0f, text, kWhite, true);
    }
}

void ResultsScreen() {
    float y = 6.0f;
    Text(0.0f, y, GameModeName(gGameMode), kWhite, true);
    y -= 1.0f;
    Text(0.0f, y, gRaceCompleted ? "Game Completed" : "Game Over", gRaceCompleted ? kWhite : kOrangeRed,
         true);
    y -= 1.0f;
    // The row below moves down whether or not the position is shown, so the layout stays put when
    // it appears at frame 201.
    if (gRaceResults.resultFrames > kResultsPositionFrame)
        Row(y, "Position", gRaceResults.positionText.c_str());
    y -= 1.0f;
    if (gRaceResults.resultFrames < kResultsHoldFrames || gCameraState.spectating) return;
    const PlayerProfileRecord& p = gPlayerProfile;
    char value[32];
    // Reuses one buffer for all rows, which works because each row is drawn before the next is
    // formatted.
    auto number = [&](float at, const char* label, int v) {
        std::snprintf(value, sizeof value, "%d", v);
        Row(at, label, value);
    };
    if (gWeaponPickupsEnabled) {
        // y-- hands over the current height and then moves down one row, so rows left out by mode
        // leave no gap.
        if (gGameMode == kAnnihilation) number(y--, "Kills Required", gAnnihilation.killTarget);
        const BikeRecord& player = BikeAt(PlayerIndex());
        number(y--, "Kill Total", player.kills);
        number(y--, "Damage Output", player.damageDealtTotal);
        number(y--, "XP - Kills", p.killXP);
    }
    number(y--, "XP - Position", p.positionXP);
    Row(y--, "Ai Difficulty", gRaceNames.difficulty.c_str());
    std::snprintf(value, sizeof value, "x%0.2f", p.difficultyXPFactor);
    Row(y--, "XP - Multiplier", value);
    number(y--, "XP - Total", p.raceXP);
    // The top level is tested first, since there is no next level to show XP for.
    if (p.level >= kMaxLevel)
        number(y--, "Level Max", p.level);
    else if (p.levelGained)
        number(y--, "Level Up!", p.level);
    else
        number(y--, "XP For Next Level", p.xpRequired - p.xp);
    if (gLapTiming) {
        char time[32];
        RaceTimeText(PlayerLapRecord(), time, sizeof time);
        Row(y--, "Personal Best", time);
    }
}

void RaceLeave() {
    MusicStop();
    MenuSoundsVolumeApply();
    SOUND* second = gMenuSounds[kMenuSoundSelect].sound;
    if (second && iSoundPlaying(second)) iSoundStop(second);
    if (SOUND* select = gMenuSounds[3].sound) iSoundPlay(select, 0, false);
    gTrackSelected = 0;
    if (gNetServerState == 2) gNetRaceState = -1; // the clients leave with the host
    gLeaveTrackRequest = 1;
    // Stops RaceResultsUpdate from leaving a second time; RaceRulesLoad clears it for the next
    // race.
    gRaceResults.left = 1;
}

} // namespace

const char* GameModeName(int mode) {
    return mode >= 0 && mode < 6 ? kModes[mode].name : "";
}

// Answers for the running session, not from the mode table, so it is false on the menu track
// whatever mode is selected.
bool GameModeHasWeapons() {
    return gWeaponPickupsEnabled != 0;
}

void RaceSessionStart() {
    // Has to come first, because the selected track and mode are copied and used just below.
    RaceSessionValuesClamp();
    gTrack = gTrackSelected;
    gGameMode = gGameModeSelected;
    gMenuCursor = 0;
    gMenuOpen = 0;
    // The race counts as completed until a rule says otherwise: RaceRulesUpdate clears this for a
    // lost Elimination or a missed kill target.
    gRaceCompleted = 1;
    gRacePhase = kRaceBeforeStart;
    gRacePaused = 0;
    gRaceRunning = gWeaponsOnline = gBoostOnline = gLapTiming = gRankByKills = gFinishCountdown = 0;
    gRaceTimeRemaining = 3600;
    gNetRaceState = 0;
    gNetReady = 0;
    NetLobbyReset();
    if (gTrack == kTrackMenu) {
        gLapCount = 10;
        gAICount = 29;
        gWeaponPickupsEnabled = gEnergyPickupsEnabled = 0;
        gRespawnEnabled = 0;
        gTrackReverse = 0;
        gMenuCursor = 0;
        gMenuOpen = 1;
    } else if (gGameMode >= 0 && gGameMode < 6) {
        // The lobby screens and the first run's Video screen stop the player's bike on the menu
        // track; a race track drives it again.
        gPlayerBikeEnabled = 1;
        const ModeSettings& m = kModes[gGameMode];
        int field = gAICountSelected;
        // Alone, a time trial therefore has no other bikes.
        if (gGameMode == kTimeTrial) field = gNetPlayerCount;
        if (gGameMode == kElimination) field = std::max(5, gNetPlayerCount);
        // Leaves the last slot free for the player's bike. Elimination's lap count reads gAICount,
        // so the clamp has to come before it.
        gAICount = std::clamp(field, 0, kMaxBikes - 1);
        gLapCount = m.laps == -1 ? RaceLapCount(gTrack, gSpeedClass) : m.laps == -2 ? gAICount : m.laps;
        gWeaponPickupsEnabled = m.weaponPickups;
        gEnergyPickupsEnabled = m.energyPickups;
        gLapTiming = m.lapTiming;
        gFinishCountdown = m.finishCountdown;
        gRankByKills = m.rankByKills;
        gRespawnEnabled = m.respawn;
    }
    gWeaponsEnabled = gWeaponPickupsEnabled;
}

void AnnihilationSetUp() {
    gAnnihilation.timeLimit = 10800;
    // Spreads difficulty 0..4 over 5..15 kills: difficulty 2 asks for 10, and difficulty 1 gives
    // 7.5, which the cast cuts to 7.
    gAnnihilation.killTarget =
        static_cast<int>(iFloatInterpolate(static_cast<float>(gAIDifficulty), 0, 4, 5, 15));
    gRaceTimeRemaining = gAnnihilation.timeLimit;
}

// Needs RaceSessionStart to have run, since it reads the track, the mode and the pickup switches,
// and its time limits replace the 3600 set there.
void RaceRulesLoad() {
    if (gTrack != kTrackMenu) {
        if (gGameMode == kElimination) gElimination = EliminationRecord();
        if (gGameMode == kAnnihilation) AnnihilationSetUp();
        if (gGameMode == kDMArena) {
            gArenaTimeLimit = 18000;
            gRaceTimeRemaining = gArenaTimeLimit;
        }
    }
    gClosingCountdownStarted = 0;
    gRaceStart = RaceStartRecord();
    gRaceResults.left = 0;
    gRaceResults.begun = 0;
    gRaceResults.positionText.clear();
    gRaceResults.resultFrames = 0;
    // 20 seconds; the first call already takes one frame off, so the text begins at 19.
    gRaceResults.exitCountdown = 1200;
    if (gWeaponPickupsEnabled) {
        // Ten seconds of racing before weapons come online; the boost delay below is twice that.
        gWeaponsDelay = {0, 600};
        WeaponPickupsPlace();
        UtilityPickupsPlace();
    } else {
        // Without a reset, spots placed for an earlier race would stay in the sets.
        WeaponPickupsReset();
        UtilityPickupsReset();
    }
    if (gEnergyPickupsEnabled) {
        gBoostDelay = {0, 1200};
        EnergyPickupsPlace();
    } else {
        EnergyPickupsReset();
    }
}

void EliminationUpdate() {
    const int last = PlayerIndex();
    int n = 0;
    for (int b = 0; b <= last; ++b)
        if (gBikeInRace[b]) ++n;
    // One bike left means there is nobody more to eliminate.
    if (n <= 1) return;
    // The bike at the last position; between rankings the positions may be stale, so the
    // in-race bike with the highest position stands in (the highest index on ties).
    int loser = -1;
    for (int b = 0; b <= last; ++b)
        if (gBikeInRace[b] && (loser < 0 || gBikePosition[b] >= gBikePosition[loser])) loser = b;
    // The loser is left out of the count. With 6 bikes in the race, it goes as soon as the other 5
    // have reached nextLap.
    int reached = 0;
    for (int b = 0; b <= last; ++b)
        if (b != loser && gBikeInRace[b] && gBikeLap[b] >= gElimination.nextLap) ++reached;
    if (reached == n - 1) gElimination.pending = 1;
    if (gElimination.pending) {
        BikeRecord& bike = BikeAt(loser);
        bike.energy = -1.0f;
        bike.alive = 0;
        // Raising the lap here keeps the next call from taking another bike for the same lap.
        gElimination.nextLap += 1;
        gElimination.pending = 0;
    }
}

// Runs in three stages: the intro wait, the confirmation, then the countdown. The early returns
// keep a start press during the intro from counting.
void RaceStartUpdate() {
    if (!gRaceStart.startConfirmed) InformationPanel();
    if (gRaceStart.introFrames < gRaceStart.introLength) {
        gRaceStart.introFrames += 1;
        return;
    }
    if (!gRaceStart.startConfirmed) {
        if (gNetPlayerCount < 1) {
            Text(0.0f, -6.0f, "Press Start", kWhite, true);
            if (InputStart()) StartConfirm();
        } else {
            ReadyLobby();
        }
        return;
    }
    if (gRaceStart.countdownFrames < gRaceStart.countdownLength) gRaceStart.countdownFrames += 1;
    // Checked in the same call as the increment, so racing begins on the frame that completes the
    // countdown.
    if (gRaceStart.countdownFrames >= gRaceStart.countdownLength) {
        gRacePhase = kRaceRacing;
        gRaceRunning = 1;
    }
}

// Moves on one stage per call: begin, award XP and set the position text, hold for 360 frames,
// then wait for the exit. The empty position text marks the award as still to do.
void RaceResultsUpdate() {
    RaceResultsRecord& r = gRaceResults;
    if (!r.begun) {
        gPlayerBike.firstControlFrame = 1;
        r.begun = 1;
        return;
    }
    if (r.positionText.empty()) {
        // The flag lives in the profile and keeps one race from being paid twice.
        if (!gPlayerProfile.xpAwarded) {
            RaceXPAward(gPlayerProfile);
            gPlayerProfile.xpAwarded = 1;
        }
        r.positionText = PositionOrdinalText(gBikePosition[PlayerIndex()]);
        return;
    }
    if (r.resultFrames < kResultsHoldFrames) {
        r.resultFrames += 1;
        gCameraState.spectating = 0;
        gHudScoreboardOpen = 0;
        ResultsScreen();
        return;
    }
    // From here on the scoreboard may be opened, and it replaces the results while it is.
    if (!gHudScoreboardOpen) ResultsScreen();
    if (r.left) return;
    if (iNetworkIsActive()) {
        // Time left means others may still be racing, so the player waits and can spectate.
        if (gRaceTimeRemaining > 0) {
            if (!gCameraState.spectating)
                Text(0.0f, -6.0f, "Waiting for Race To Finish - Press ] to spectate", kWhite, true);
            return;
        }
        r.exitCountdown = std::max(r.exitCountdown - 1, 0);
        gCameraState.spectating = 0;
        char text[32];
        std::snprintf(text, sizeof text, "Exit in #%i Seconds", r.exitCountdown / 60);
        Text(0.0f, -6.0f, text, kWhite, true);
        // Only the host leaves by itself here; RaceLeave sets the race state that takes the
        // clients along.
        if (r.exitCountdown == 0 && gNetServerState == 2) RaceLeave();
        return;
    }
    Text(0.0f, -6.0f, "Press Start", kWhite, true);
    if (InputStart()) RaceLeave();
}

void RaceRulesUpdate() {
    // Comes first because it can end the race, and the code below should see the new phase in the
    // same frame.
    if (iNetworkIsActive()) NetFinishCheck();
    const int player = PlayerIndex();
    // Being out of the race leads to the results in any phase. In Elimination the remaining bikes
    // still have to be ranked out, so that update goes on.
    if (!gBikeInRace[player]) {
        gRacePhase = kRaceFinished;
        if (gGameMode == kElimination) {
            if (gBikePosition[player] > 1) gRaceCompleted = 0;
            EliminationUpdate();
        }
        if (gGameMode == kAnnihilation && BikeAt(player).kills < gAnnihilation.killTarget) gRaceCompleted = 0;
        RaceResultsUpdate();
        return;
    }
    if (gGameMode == kElimination) EliminationUpdate();
    switch (gRacePhase) {
    case kRaceBeforeStart:
        RaceStartUpdate();
        break;
    case kRaceRacing:
        if (!gRaceRunning) break;
        // Only the two timed modes count down here; closing time in a network race is handled by
        // NetFinishCheck.
        if ((gGameMode == kAnnihilation || gGameMode == kDMArena) && gRaceTimeRemaining > 0)
            gRaceTimeRemaining -= 1;
        if (gWeaponPickupsEnabled) {
            // Online from the 600th racing frame. The updates are called before that too, but the
            // pickup sets stay closed until gWeaponsOnline is set.
            if (gWeaponsDelay.counter < gWeaponsDelay.limit) gWeaponsDelay.counter += 1;
            if (gWeaponsDelay.counter >= gWeaponsDelay.limit) gWeaponsOnline = 1;
            WeaponPickupsUpdate();
            UtilityPickupsUpdate();
        }
        if (gEnergyPickupsEnabled) {
            if (!gBoostOnline) {
                if (gBoostDelay.counter < gBoostDelay.limit) gBoostDelay.counter += 1;
                if (gBoostDelay.counter >= gBoostDelay.limit) gBoostOnline = 1;
            }
            // Energy spots do not wait for the boost delay; they open with the first racing frame.
            EnergyPickupsUpdate();
        }
        break;
    default:
        RaceResultsUpdate();
        break;
    }
}

// 11, 12 and 13 fall through to the default and get "th", while 21 gives "21st". The result is
// never empty, which RaceResultsUpdate relies on to award XP once and move on.
std::string PositionOrdinalText(int position) {
    switch (position) {
    case 1:
    case 21:
    case 31:
        return std::to_string(position) + "st";
    case 2:
    case 22:
    case 32:
        return std::to_string(position) + "nd";
    case 3:
    case 23:
    case 33:
        return std::to_string(position) + "rd";
    default: {
        char text[kTextShortSize];
        TextFormatShort(text, "%i", position);
        return std::string(text) + "th";
    }
    }
}

// Returns the rule globals to values from before any session; RaceSessionStart and RaceRulesLoad
// set the real ones for a race.
void RaceRulesStateReset() {
    gLapCount = 3;
    gRaceTimeRemaining = 1800;
    gWeaponsOnline = gBoostOnline = gWeaponPickupsEnabled = gEnergyPickupsEnabled = 0;
    gLapTiming = gFinishCountdown = gRankByKills = gRespawnEnabled = 0;
    gNetRaceState = 0;
    gNetReady = 0;
    gRaceStart = RaceStartRecord();
    gRaceResults = RaceResultsRecord();
    gElimination = EliminationRecord();
    gAnnihilation = AnnihilationRecord();
    gArenaTimeLimit = 18000;
    gWeaponsDelay = DelayCounter();
    gBoostDelay = DelayCounter();
}

} // namespace drovane
