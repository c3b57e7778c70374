// The 24 upgrades (levels 0 to 3) with their per-bike levels and stat values, upgrades.bin (the
// player's 24 saved levels, 96 bytes), and the experience rules that turn a race into XP, levels
// and upgrade points.
#pragma once
#include "frontend/player_profile.h"
#include "race/race_state.h"

#include <cstdint>

namespace drovane {

constexpr int kUpgradeCount = 24;
constexpr int kMaxUpgradeLevel = 3;

struct UpgradeRecord {
    int32_t bikeLevel[kMaxBikes];
    int32_t savedLevel;
    float stat[2][kMaxBikes]; // the second only for the upgrades with two stats
    int32_t display[4];       // the Upgrades screen's value by level
};

extern UpgradeRecord gUpgradeTables[kUpgradeCount];
// The upper bound of the Shox Wave's travel speed, shared with the post-process set-up.
extern float gShoxWaveSpeedMax;

#pragma pack(push, 1)
struct UpgradesFileRecord {
    int32_t levels[kUpgradeCount];
};
#pragma pack(pop)
static_assert(sizeof(UpgradesFileRecord) == 96);

constexpr const char* kUpgradesFile = "drovane_res\\settings\\upgrades.bin";

void UpgradeTablesInit();
void UpgradeTablesBuild();
// Reads the saved levels (writing the file with the current ones when it is missing) and brings
// each into 0 to 3.
void UpgradesLoad();
void UpgradesSave();
// At every track load: the player's bike takes the saved levels, the computer's bikes (outside a
// network game) the player's energy systems, and every bike's stats follow its levels.
void UpgradesApply();
// The XP, levels and points of the race just ended.
void RaceXPAward(PlayerProfileRecord& profile);

} // namespace drovane
