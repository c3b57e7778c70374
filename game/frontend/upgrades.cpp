// The upgrade table, upgrades.bin, and the XP award of a race.
#include "frontend/upgrades.h"

#include "KestraneEngine2.h"
#include "frontend/game_files.h"
#include "frontend/settings_file.h"

#include <algorithm>

namespace drovane {

// Each record keeps the player's saved level apart from the per-bike levels, so a rebuild for a
// new track can overwrite the bikes' levels without losing what upgrades.bin holds.
UpgradeRecord gUpgradeTables[kUpgradeCount];
// Starts equal to the table's own upper value. UpgradesApply reads this variable instead of the
// table, so a change reaches the bikes' stats only at the next apply.
float gShoxWaveSpeedMax = 0.01f;

namespace {

// The range may run downwards, as with a lock-on time of 90 falling to 45. With one stat the
// second elements stay zero and are not read.
struct UpgradeDefinition {
    int32_t display[4];
    int stats;        // 1 or 2
    float from[2];    // at level 0
    float to[2];      // at level 3
    bool wholeFrames; // the stat is a frame count, kept whole
};

// A row's position is its identity: it is also the index into gUpgradeTables and into the levels
// of upgrades.bin, and the two constants below point at rows. Moving a row would give its saved
// level to another upgrade.
const UpgradeDefinition kUpgrades[kUpgradeCount] = {
    {{0, 25, 50, 75}, 2, {10, 15}, {20, 35}, false},    // primary weapon damage
    {{0, 10, 20, 30}, 1, {5.5f}, {6.75f}, false},       // primary weapon travel speed
    {{0, 16, 33, 50}, 1, {90}, {45}, true},             // fusion missile lock-on time
    {{0, 33, 66, 100}, 1, {100}, {200}, false},         // fusion missile damage
    {{0, 33, 66, 100}, 1, {40}, {80}, false},           // fusion missile explosion radius
    {{0, 15, 30, 45}, 1, {0.045f}, {0.06f}, false},     // fusion missile travel speed
    {{0, 50, 100, 150}, 1, {2}, {5}, false},            // shox wave damage
    {{0, 10, 20, 30}, 1, {0.0075f}, {0.01f}, false},    // shox wave travel speed (upper: shared)
    {{0, 50, 100, 150}, 1, {0.02f}, {0.03f}, false},    // shox wave slowdown
    {{0, 50, 100, 150}, 2, {1, 2}, {2, 4}, false},      // EM burst damage
    {{0, 16, 33, 50}, 1, {60}, {120}, false},           // EM burst explosion radius
    {{0, 25, 50, 75}, 1, {0.05f}, {0.08f}, false},      // EM burst slowdown
    {{0, 33, 66, 100}, 2, {15, 65}, {100, 200}, false}, // lancer rail damage
    {{0, 12, 25, 40}, 1, {10}, {14}, false},            // lancer rail travel speed
    {{5, 7, 8, 10}, 1, {300}, {600}, true},             // shield duration
    {{0, 25, 50, 75}, 1, {0}, {0.75f}, false},          // shield siphon damage
    {{5, 7, 8, 10}, 1, {300}, {600}, true},             // auto pilot duration
    {{5, 7, 8, 10}, 1, {300}, {600}, true},             // double damage duration
    {{0, 8, 16, 25}, 1, {0}, {0.24f}, false},           // double damage siphon energy
    {{20, 40, 60, 80}, 1, {0.8f}, {0.2f}, false},       // warp incoming damage factor
    {{250, 300, 350, 400}, 1, {250}, {400}, false},     // energy maximum
    {{30, 40, 50, 60}, 1, {30}, {60}, false},           // energy pickup
    {{0, 33, 66, 100}, 1, {1.6f}, {1.9f}, false},       // boost power
    {{1, 2, 3, 4}, 1, {1}, {4}, false},                 // energy regeneration
};
constexpr int kShoxWaveSpeed = 7;
// Rows from here to the end are the ones that the computer's bikes share with the player outside a
// network game.
constexpr int kFirstEnergySystem = 20;

int ClampLevel(int level) {
    return std::clamp(level, 0, kMaxUpgradeLevel);
}

float I(float x, float a, float b, float c, float d) {
    return iFloatInterpolate(x, a, b, c, d);
}

} // namespace

void UpgradeTablesInit() {
    for (UpgradeRecord& u : gUpgradeTables)
        u.savedLevel = 0;
    UpgradeTablesBuild();
}

// Difficulty 1 gives the computer's bikes level 0 and difficulty 4 level 3; values outside that
// range are clamped. Saved levels are not touched here.
void UpgradeTablesBuild() {
    const int aiLevel = ClampLevel(gAIDifficulty - 1);
    for (int u = 0; u < kUpgradeCount; ++u) {
        UpgradeRecord& r = gUpgradeTables[u];
        std::copy(kUpgrades[u].display, kUpgrades[u].display + 4, r.display);
        // Slots below the network player count keep the levels and stats they already have. The
        // zeroed stats of the others are filled in by UpgradesApply.
        for (int i = std::max(gNetPlayerCount, 0); i < kMaxBikes; ++i) {
            r.bikeLevel[i] = aiLevel;
            r.stat[0][i] = r.stat[1][i] = 0;
        }
    }
}

void UpgradesLoad() {
    UpgradesFileRecord file;
    const long long size = GameFileRead(kUpgradesFile, &file, sizeof file);
    if (size < 0) {
        UpgradesSave();
        return;
    }
    // Only levels wholly inside the bytes read are taken: 50 bytes give the first 12, and the
    // remaining upgrades keep their current saved level.
    for (long long u = 0; u < kUpgradeCount && (u + 1) * 4 <= size; ++u)
        gUpgradeTables[u].savedLevel = file.levels[u];
    // A level indexes the screen's level sprites and display values.
    for (UpgradeRecord& r : gUpgradeTables)
        r.savedLevel = ClampLevel(r.savedLevel);
}

void UpgradesSave() {
    UpgradesFileRecord file;
    for (int u = 0; u < kUpgradeCount; ++u)
        file.levels[u] = gUpgradeTables[u].savedLevel;
    GameFileWrite(kUpgradesFile, &file, sizeof file);
}

void UpgradesApply() {
    // The build has to come before the level loop below, because it writes the difficulty's level
    // over the slots that the loop then gives saved levels.
    UpgradeTablesBuild();
    UpgradesLoad();
    const bool networkGame = gNetServerState != 0 || gNetClientState != 0;
    for (int i = 0; i < kMaxBikes; ++i) {
        for (int u = 0; u < kUpgradeCount; ++u) {
            UpgradeRecord& r = gUpgradeTables[u];
            if (i == gAICount)
                r.bikeLevel[i] = r.savedLevel;
            else if (!networkGame && u >= kFirstEnergySystem)
                r.bikeLevel[i] = r.savedLevel;
        }
        for (int u = 0; u < kUpgradeCount; ++u) {
            UpgradeRecord& r = gUpgradeTables[u];
            const UpgradeDefinition& d = kUpgrades[u];
            // Clamped again because the build leaves the network players' slots alone, so their
            // levels have not passed through ClampLevel here.
            const float level = static_cast<float>(ClampLevel(r.bikeLevel[i]));
            for (int s = 0; s < d.stats; ++s) {
                const float to = u == kShoxWaveSpeed ? gShoxWaveSpeedMax : d.to[s];
                float v = I(level, 0, 3, d.from[s], to);
                // The cast drops any fraction, so the stat is a whole number of frames even when
                // the interpolation lands between two.
                if (d.wholeFrames) v = static_cast<float>(static_cast<int>(v));
                r.stat[s][i] = v;
            }
        }
    }
}

// Works out the race's XP from mode, position and kills, scales it by the profile's difficulty
// factor, then spends the accumulated XP on levels. Each call adds to the profile, so one race
// must be awarded once.
void RaceXPAward(PlayerProfileRecord& profile) {
    const int player = std::clamp(gAICount, 0, kMaxBikes - 1);
    const float p = static_cast<float>(gBikePosition[player]);
    const int kills = gRaceKills;
    const bool completed = gRaceCompleted != 0;
    float positionXP = 0;
    float killXP = 0;
    // Modes 3 and 5 pay for position even when the race was not completed; 1, 2 and 4 need
    // completion. Kills count in 2, 4 and 5. Winning a completed mode 2 race with 4 kills gives
    // 300 + 100 = 400 before the factor.
    switch (gGameMode) {
    case 1:
        positionXP = completed ? I(p, 1, 40, 400, 0) : 0;
        break;
    case 2:
        positionXP = completed ? I(p, 1, 40, 300, 0) : 0;
        killXP = 25.0f * kills;
        break;
    case 3:
        positionXP = I(p, 1, 6, 250, 0);
        break;
    case 4:
        positionXP = completed ? I(p, 1, 40, 150, 0) : 0;
        killXP = 25.0f * kills;
        break;
    case 5:
        positionXP = I(p, 1, 40, 150, 0);
        killXP = 25.0f * kills;
        break;
    default:
        break;
    }
    profile.positionXP = static_cast<int32_t>(positionXP);
    profile.raceXP = static_cast<int32_t>(profile.difficultyXPFactor * (positionXP + killXP));
    // Stored before the difficulty factor, unlike raceXP.
    if (gWeaponsEnabled) profile.killXP = 25 * kills;

    // The price of the next level runs from 50 XP at level 0 to 3000 at level 30.
    auto required = [](int level) {
        return static_cast<int32_t>(I(static_cast<float>(level), 0, 30, 50, 3000));
    };
    CounterAdd(profile.xp, profile.raceXP);
    profile.xpRequired = required(profile.level);
    if (profile.level >= kMaxLevel) profile.xp = 1337;
    // One race can gain several levels, and the remainder carries over: 60 XP at level 0 pays the
    // 50, leaving level 1 with 10 XP and 4 new points. The price is worked out again after each
    // step because it depends on the level.
    while (profile.level < kMaxLevel &&
           static_cast<uint32_t>(profile.xp) >= static_cast<uint32_t>(profile.xpRequired)) {
        profile.xp -= profile.xpRequired;
        profile.level += 1;
        CounterAdd(profile.pointsEarned, 4);
        CounterAdd(profile.points, 4);
        profile.levelGained = 1;
        profile.xpRequired = required(profile.level);
    }
    // Repeated for a profile that reached the top level inside the loop, where xp still holds the
    // remainder.
    if (profile.level >= kMaxLevel) profile.xp = 1337;
}

} // namespace drovane

namespace drovane {
namespace {
// The initialiser runs UpgradeTablesInit during static initialisation, so the display values are
// filled in without an explicit call.
const bool kTablesReady = (UpgradeTablesInit(), true);
} // namespace
} // namespace drovane
