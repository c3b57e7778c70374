// The Single Player and Upgrades screens.
#include "frontend/menu_play.h"

#include "KestraneEngine2.h"
#include "frontend/display_modes.h"
#include "frontend/menu.h"
#include "frontend/menu_widgets.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "frontend/upgrades.h"
#include "presentation/music.h"
#include "presentation/showroom.h"
#include "race/bike_records.h"
#include "race/race_state.h"

#include <algorithm>
#include <cstdio>

namespace drovane {

// Runs the Single Player screen and the Upgrades shop. The focused shop row picks its entry in
// this table, whose leading numbers index gUpgradeTables; UpgradeLineDraw shows each line and
// passes a click to UpgradeBuy, which turns profile points into a level. The status word, the
// click test and the purchase share the same price and level rules, so they agree on what can be
// bought. Entering the shop creates the showroom and swaps the music, and UpgradesLeave must be
// the way out because it undoes both.
const UpgradeRowLines kUpgradeRowLines[kUpgradeScreenRows] = {
    {4,
     {{22, "Boost Power:", "Increases Boost Factor by:", "%"},
      {20, "Energy - Max:", "Increases Max Capacity to:", "Energy"},
      {21, "Energy - Pickup:", "Increases Pickup Amount to:", "Energy"},
      {23, "Energy - Regen:", "Increases Regen Amount to:", "Energy/Second"}}},
    {2, {{0, "Damage:", "Increases Damage by:", "%"}, {1, "Travel Speed:", "Increases Velocity by:", "%"}}},
    {4,
     {{3, "Damage:", "Increases Damage by:", "%"},
      {2, "Lock-on Time:", "Reduces Lock Time by:", "%"},
      {4, "Explosion Radius:", "Increases Radius by:", "%"},
      {5, "Travel Speed:", "Increases Velocity by:", "%"}}},
    {3,
     {{6, "Damage:", "Increases Damage by:", "%"},
      {7, "Travel Speed:", "Increases Velocity by:", "%"},
      {8, "Slowdown Effect:", "Increases Slowdown by:", "%"}}},
    {3,
     {{9, "Damage:", "Increases Damage by:", "%"},
      {10, "Explosion Radius:", "Increases Radius by:", "%"},
      {11, "Slowdown Effect:", "Increases Slowdown by:", "%"}}},
    {2, {{12, "Damage:", "Increases Damage by:", "%"}, {13, "Travel Speed:", "Increases Velocity by:", "%"}}},
    {6,
     {{14, "Shield:", "Increases Duration to:", "Seconds"},
      {15, "Shield:", "Siphon Damage:", "% Energy"},
      {17, "Double Damage:", "Increases Duration to:", "Seconds"},
      {18, "Double Damage:", "Siphon Energy:", "% Damage"},
      {16, "Auto Pilot:", "Increases Duration to:", "Seconds"},
      {19, "Warp:", "Incoming Damage Reduced:", "%"}}},
};

namespace {

// Indexed by the level already owned: the first step is open to everyone, the second needs player
// level 7 and the third 15.
constexpr int kLevelRequired[kMaxUpgradeLevel] = {0, 7, 15};
const float kWhite[4] = {1, 1, 1, 1};
const float kBlack[4] = {0, 0, 0, 1};

// The showroom lies far below the menu track: where the weapons stand.
const float kPrimaryPoint[3] = {0.0f, -4998.0f, 6.4f};
const float kProjectilePoint[3] = {0.0f, -4997.0f, 6.0f};

void Print(const char* text, float x, float y, float size, const float colour[4]) {
    D3DXVECTOR2 at(x, y);
    D3DXVECTOR4 c(colour[0], colour[1], colour[2], colour[3]);
    iPrint(const_cast<char*>(text), size, &at, &c, gFontUbuntu, false);
}

// The clamp keeps the saved level usable as an index into the level sprites and the display
// values; a saved 9 counts as the maximum.
int LevelOf(int upgrade) {
    return std::clamp(static_cast<int>(gUpgradeTables[upgrade].savedLevel), 0, kMaxUpgradeLevel);
}

void RaceStart() {
    MenuRaceStartSounds();
    gMenuOpen = 0;
}

void UpgradesMusicStart() {
    // Keeps a repeated call from starting the track again.
    if (gUpgradesMusicPlaying) return;
    if (gMusic) iSoundStop(gMusic);
    if (gMusicUpgrades) {
        // Plays a little below the music setting: a volume of 0.5 gives 0.45.
        iSoundVolumeSet(gMusicUpgrades, gVolumeMusic * 0.9f);
        iSoundPlay(gMusicUpgrades, 0, true);
    }
    // Set even when there is no upgrades track, because gMusic has been stopped and UpgradesLeave
    // restarts it only if this flag is up.
    gUpgradesMusicPlaying = 1;
}

// The back input swaps the music back right here, while the Back row leaves that to
// UpgradesMusicStop. Either way the showroom goes as soon as the leaving starts.
void UpgradesLeave(bool byBackInput) {
    MenuLeave(kScreenMain);
    ShowroomDestroy();
    if (!byBackInput) {
        UpgradesMusicStop();
    } else if (gUpgradesMusicPlaying) {
        if (gMusicUpgrades) iSoundStop(gMusicUpgrades);
        if (gMusic) iSoundPlay(gMusic, 0, true);
        gUpgradesMusicPlaying = 0;
    }
}

void MeshPlace(MD5MESH* mesh, const float at[3], const float colour[3]) {
    // A model that is not loaded is skipped, so callers pass table entries untested.
    if (!mesh) return;
    D3DXVECTOR3 location(at[0], at[1], at[2]);
    iMeshLocationSet(mesh, &location, true);
    D3DXVECTOR3 rgb(colour[0], colour[1], colour[2]);
    iMeshColorSet(mesh, &rgb, true);
    iMeshShow(mesh, true);
}

void MeshScale(ShowroomDisplay d, float x, float y, float z) {
    if (MD5MESH* mesh = gShowroomDisplayMeshes[d]) {
        D3DXVECTOR3 scale(x, y, z);
        iMeshScaleSet(mesh, &scale, true);
    }
}

// Hides every weapon model, eases the bike's shown colour to its own and shows the focused row's.
void ShowroomModelsUpdate() {
    // Hiding all of them first means the previously focused row need not be remembered; the switch
    // below shows only what the current row needs.
    for (MD5MESH* mesh : gShowroomDisplayMeshes)
        if (mesh) iMeshHide(mesh, true);
    PlayerBikeRecord& bike = gPlayerBike;
    // Moves a fifteenth of the remaining gap per frame: a gap of 1 becomes 0.933, then 0.871, and
    // about 0.36 is left after 15 frames. The steps shrink as the colour nears its target.
    for (int i = 0; i < 3; ++i)
        bike.colour[i] += (bike.colourTarget[i] - bike.colour[i]) / 15.0f;
    MeshScale(kShowroomPrimary, 0.75f, 0.75f, 0.75f);
    MeshScale(kShowroomMissile, 1.5f, 1.5f, 1.5f);
    MeshScale(kShowroomMissileTrim, 1.5f, 1.5f, 1.5f);
    MeshScale(kShowroomShoxWave, 1.25f, 1.0f, 1.0f);
    MeshScale(kShowroomLancerRail, 0.5f, 0.5f, 2.0f);
    MeshScale(kShowroomEmBurst, 0.3f, 0.3f, 0.3f);
    // Models drawn in this colour fade along with the bike; the primary weapon and the missile
    // body take the target colour at once.
    const float* shown = bike.colour;
    switch (gMenuCursor) {
    case 1:
        if (MD5MESH* mesh = gShowroomDisplayMeshes[kShowroomPrimary]) {
            D3DXQUATERNION q(bike.orientation[0], bike.orientation[1], bike.orientation[2],
                             bike.orientation[3]);
            iMeshOrientationSet(mesh, &q, true);
        }
        MeshPlace(gShowroomDisplayMeshes[kShowroomPrimary], kPrimaryPoint, bike.colourTarget);
        break;
    case 2:
        MeshPlace(gShowroomDisplayMeshes[kShowroomMissile], kProjectilePoint, bike.colourTarget);
        MeshPlace(gShowroomDisplayMeshes[kShowroomMissileTrim], kProjectilePoint, shown);
        break;
    case 3:
        MeshPlace(gShowroomDisplayMeshes[kShowroomShoxWave], kProjectilePoint, shown);
        break;
    // The burst hangs from the bike: the offset, 1 down and 0.3 along z, is applied with the
    // bike's own orientation, so the point turns with it.
    case 4: {
        const D3DXVECTOR3 location(bike.location[0], bike.location[1], bike.location[2]);
        const D3DXQUATERNION q(bike.orientation[0], bike.orientation[1], bike.orientation[2],
                               bike.orientation[3]);
        const D3DXVECTOR3 offset(0.0f, -1.0f, 0.3f);
        const D3DXVECTOR3 at = iVectorLocationOffset(&location, &q, &offset);
        const float point[3] = {at.x, at.y, at.z};
        MeshPlace(gShowroomDisplayMeshes[kShowroomEmBurst], point, shown);
        break;
    }
    case 5:
        MeshPlace(gShowroomDisplayMeshes[kShowroomLancerRail], kProjectilePoint, shown);
        break;
    case 6:
        MeshPlace(gShowroomDisplayMeshes[kShowroomUtility], bike.location, shown);
        break;
    // Energy Systems and Back have no model, so nothing is shown for them.
    default:
        break;
    }
}

void UpgradeLineDraw(int j, const UpgradeLine& line) {
    const float x = gMenuRowPosition[j][0];
    const float y = gMenuRowPosition[j][1];
    // Every line uses the value size of row 0, so the text stays equal in size whichever row has
    // the focus.
    const float size = gMenuValueSize[0];
    const int level = LevelOf(line.upgrade);
    // The line number doubles as the sprite instance, which lets up to six lines show the same
    // level picture at once.
    if (gMenuSprites.upgradeLevel[level]) iSpriteImposterShow(gMenuSprites.upgradeLevel[level], j);
    if (gMenuSprites.upgradeFrame) iSpriteImposterShow(gMenuSprites.upgradeFrame, j);

    char text[32];
    TextPrintShadowed(x + 5.5f, y - 0.5f, false, line.name, size, gMenuTint, gFontUbuntu);
    TextPrintShadowed(x + 8.5f, y - 0.5f, false, line.description, size, kWhite, gFontUbuntu);
    std::snprintf(text, sizeof text, "%i", static_cast<int>(gUpgradeTables[line.upgrade].display[level]));
    TextPrintShadowed(x + 13.5f, y - 0.5f, false, text, size, gMenuTint, gFontUbuntu);
    TextPrintShadowed(x + 14.25f, y - 0.5f, false, line.unit, size, kWhite, gFontUbuntu);

    const PlayerProfileRecord& p = gPlayerProfile;
    // Reuses the buffer that held the display value, so that number has to be printed before this
    // call, which may write a text such as "Level 7+" over it.
    const char* status = UpgradeStatusText(level, p.level, p.points, text, sizeof text);
    Print(status, x + 15.0f, y + 0.5f, size, level >= kMaxUpgradeLevel ? kWhite : kBlack);
    if (level >= kMaxUpgradeLevel) return;
    char cost[16];
    std::snprintf(cost, sizeof cost, "%i", UpgradeCost(level));
    TextPrintShadowed(x + 12.25f, y + 0.5f, false, "Cost", size, kWhite, gFontUbuntu);
    TextPrintShadowed(x + 13.0f, y + 0.5f, false, cost, size, kWhite, gFontUbuntu);

    // True exactly when the status word is "Upgrade"; other lines ignore the mouse.
    if (!UpgradeBuyable(level, p.level, p.points)) return;
    const float* pointer = MenuPointerNow();
    // The button's height follows the line but its x range is fixed on the screen. For a line at y
    // 4, a pointer at (2, 4.5) hits and one at (2, 4.9) misses.
    const bool inside = pointer[1] > y && pointer[1] < y + 0.8f && pointer[0] > 1.2f && pointer[0] < 4.2f;
    // The order matters: the purchase is tried only on a click inside the button, and the sound
    // plays only if it succeeds.
    if (inside && iMouseButtonClick(1) && UpgradeBuy(line.upgrade)) MenuSoundPlay(kMenuSoundSelect);
}

} // namespace

// The price is one more than the level owned, so the first three steps cost 1, 2 and 3 points, 6
// in all. A level with no next step gives 0.
int UpgradeCost(int level) {
    return level >= 0 && level < kMaxUpgradeLevel ? level + 1 : 0;
}

int UpgradeLevelRequired(int level) {
    return level >= 0 && level < kMaxUpgradeLevel ? kLevelRequired[level] : 0;
}

bool UpgradeBuyable(int level, int playerLevel, int points) {
    // The range test is needed because cost and required level are both 0 outside the range, which
    // would otherwise pass. Owning level 1, a player needs level 7 and 2 points.
    return level >= 0 && level < kMaxUpgradeLevel && UpgradeLevelRequired(level) <= playerLevel &&
           UpgradeCost(level) <= points;
}

const char* UpgradeStatusText(int level, int playerLevel, int points, char* buffer, int size) {
    if (level >= kMaxUpgradeLevel) return "Max";
    // The player level is tested before the points, so a player short of both sees the level to
    // reach. Only this branch writes the buffer, and the returned pointer is then good only as
    // long as the caller's buffer.
    if (UpgradeLevelRequired(level) > playerLevel) {
        std::snprintf(buffer, static_cast<size_t>(size), "Level %i+", UpgradeLevelRequired(level));
        return buffer;
    }
    if (UpgradeCost(level) > points) return "-------";
    return "Upgrade";
}

bool UpgradeBuy(int upgrade) {
    if (upgrade < 0 || upgrade >= kUpgradeCount) return false;
    UpgradeRecord& u = gUpgradeTables[upgrade];
    const int level = LevelOf(upgrade);
    PlayerProfileRecord& p = gPlayerProfile;
    if (!UpgradeBuyable(level, p.level, p.points)) return false;
    // Taken from the old level before anything changes. With level 1 and 5 points, the cost is 2,
    // 3 points stay, pointsSpent grows by 2 and the level becomes 2.
    const int cost = UpgradeCost(level);
    p.points -= cost;
    CounterAdd(p.pointsSpent, cost);
    u.savedLevel = level + 1;
    return true;
}

// Fills six rows in a fixed order that the labels of the calling screen must match. With ten rows
// in the menu, firstRow can be at most 4.
void RaceChoiceValuesSet(int firstRow) {
    int row = firstRow;
    gMenuValues[row] = GameModeWidget(row), ++row;
    gMenuValues[row] = TrackWidget(row), ++row;
    gMenuValues[row] = ReverseWidget(row), ++row;
    gMenuValues[row] = SpeedClassWidget(row), ++row;
    gMenuValues[row] = AICountWidget(row), ++row;
    gMenuValues[row] = AIDifficultyWidget(row);
}

void MenuScreenSinglePlayer() {
    if (gMenuEntering)
        MenuRowsSet("Single Player", {"Start", "GameMode", "Track", "Reverse", "Speed Class", "Ai - Count",
                                      "Ai - Difficulty", "Back"});
    if (gMenuIdle) {
        // Rows 1 to 6, between Start and Back.
        RaceChoiceValuesSet(1);
        if (InputMenuBack()) {
            MenuLeave(kScreenMain);
            return;
        }
    }
    MenuCursorWrap(7);
    if (!gMenuIdle) return;
    if (gMenuCursor == 0 && InputMenuSelect())
        RaceStart();
    else if (gMenuCursor == 7 && InputMenuSelect())
        MenuLeave(kScreenMain);
}

void MenuScreenUpgrades() {
    if (gMenuEntering) {
        MenuRowsSet("Upgrades", {"Energy Systems", "Primary Weapon", "Fusion Missile", "Shox Wave",
                                 "EM Burst", "Lancer Rail", "Utility", "Back"});
        ShowroomCreate();
        UpgradesMusicStart();
        gMenuCameraView = 1;
    }
    if (gMenuIdle && InputMenuBack()) {
        UpgradesLeave(true);
        // Returns at once, so the models are not touched in the frame that destroyed the showroom.
        return;
    }
    MenuCursorWrap(7);
    ShowroomModelsUpdate();
    // Back is row 7 and fails this test: it draws no lines and leaves the camera view as the last
    // row set it.
    if (gMenuCursor >= 0 && gMenuCursor < kUpgradeScreenRows) {
        gMenuCameraView = 2;
        if (gMenuIdle) {
            const UpgradeRowLines& row = kUpgradeRowLines[gMenuCursor];
            for (int j = 0; j < row.count; ++j)
                UpgradeLineDraw(j, row.lines[j]);
        }
    }
    // Comes last because it destroys the showroom, which the model update above still uses.
    if (gMenuIdle && gMenuCursor == 7 && InputMenuSelect()) UpgradesLeave(false);
}

} // namespace drovane
