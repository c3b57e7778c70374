// The rules of one race: the per-mode settings made at the session start, the start sequence
// (information panel, ready lobby, countdown), the timers that bring weapons and boost online,
// eliminations, Annihilation's kill target, the results screen and the way back to the menus.
#pragma once
#include "race/race_state.h"

#include <cstdint>
#include <string>

namespace drovane {

enum GameMode : int32_t {
    kTimeTrial = 0,
    kPureRace = 1,
    kWeaponRace = 2,
    kElimination = 3,
    kAnnihilation = 4,
    kDMArena = 5
};
enum RacePhase : int32_t { kRaceBeforeStart = 0, kRaceRacing = 1, kRaceFinished = 2 };

// gLapCount, gRaceTimeRemaining, the mode flags and gNetRaceState are declared with the race state.
extern uint8_t gNetReady; // this machine's own ready flag in the lobby

struct RaceStartRecord {
    int32_t countdownFrames = 0;
    int32_t countdownLength = 200;
    uint8_t startConfirmed = 0;
    int32_t introFrames = 0;
    int32_t introLength = 120;
};
struct RaceResultsRecord {
    uint8_t left = 0;
    int32_t resultFrames = 0; // counts to 360
    int32_t exitCountdown = 1200;
    uint8_t begun = 0;
    std::string positionText;
};
struct EliminationRecord {
    uint8_t pending = 0;
    int32_t nextLap = 2;
};
struct AnnihilationRecord {
    int32_t timeLimit = 10800;
    int32_t killTarget = 0;
};
struct DelayCounter {
    int32_t counter = 0;
    int32_t limit = 0;
};

extern RaceStartRecord gRaceStart;
extern RaceResultsRecord gRaceResults;
extern EliminationRecord gElimination;
extern AnnihilationRecord gAnnihilation;
extern int gArenaTimeLimit;
extern DelayCounter gWeaponsDelay; // limit 600
extern DelayCounter gBoostDelay;   // limit 1200

// The display name of a mode ("Time Trial" ... "DM Arena"), "" for any other value.
const char* GameModeName(int mode);
// The mode fights with weapons (it has weapon pickups and weapon scoring).
bool GameModeHasWeapons();

// At every track load, before the track is built.
void RaceSessionStart();
// Late in every track load: the per-mode records, the start and results records, the pickups.
void RaceRulesLoad();
// Every frame on race tracks, after RaceProgressUpdate.
void RaceRulesUpdate();
void RaceStartUpdate();
void EliminationUpdate();
void RaceResultsUpdate();
void AnnihilationSetUp();

// "1st", "2nd", "3rd", "21st", "22nd", "23rd", "31st", "32nd", "33rd"; any other n with "th".
std::string PositionOrdinalText(int position);

// The rules' values back to their start-of-program values (tests and the program start).
void RaceRulesStateReset();

} // namespace drovane
