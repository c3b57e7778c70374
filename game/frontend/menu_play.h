// The Single Player and Upgrades screens: a race chosen and started, and upgrade points spent on
// the 24 upgrades while the bike stands in the showroom under the menu track.
#pragma once

namespace drovane {

// The six race-choice rows shared by Single Player and Network Host, from `firstRow` on: game
// mode, track, direction, speed class, AI count and AI difficulty, through their widgets.
void RaceChoiceValuesSet(int firstRow);

// One line of the Upgrades screen: an upgrade of gUpgradeTables beside a row's model.
struct UpgradeLine {
    int upgrade; // index into gUpgradeTables
    const char* name;
    const char* description;
    const char* unit;
};
constexpr int kUpgradeScreenRows = 7; // rows 0-6 have lines; row 7 is Back
constexpr int kUpgradeLinesMax = 6;
struct UpgradeRowLines {
    int count;
    UpgradeLine lines[kUpgradeLinesMax];
};
extern const UpgradeRowLines kUpgradeRowLines[kUpgradeScreenRows];

// The purchase rule by current level (0-2; level 3 cannot be bought).
int UpgradeCost(int level);
int UpgradeLevelRequired(int level);
// What a line's status shows: "Max", "Level %i+", "-------" or "Upgrade" (buyable).
const char* UpgradeStatusText(int level, int playerLevel, int points, char* buffer, int size);
bool UpgradeBuyable(int level, int playerLevel, int points);
// Spends the points on one level of the upgrade when the rule allows; true when bought.
bool UpgradeBuy(int upgrade);

} // namespace drovane
