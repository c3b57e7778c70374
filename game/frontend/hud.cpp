// The race HUD.
#include "frontend/hud.h"

#include "KestraneEngine2.h"
#include "frontend/display_modes.h"
#include "frontend/menu.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "presentation/game_textures.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace drovane {

// Draws the race overlay from sprites that live as long as the race and from text printed anew
// each frame. HudCreate makes the sprites and notes their track, HudUpdate runs once a frame, and
// HudDestroy releases them. Within a frame SourceTake first copies the watched bike's values into
// gHudSource, then the corner frame slides, and the panels read both the copy and the frame's
// offset, so that order matters. The kill feed keeps its own lines and ages, filled from the AI
// bikes' death flags.
uint8_t gHudScoreboardOpen = 0;
uint8_t gHudHidden = 0;
HudSource gHudSource;
float gHudFrameOffset[2] = {};
float gHudFrameAlpha = 0;
std::string gKillFeedText[kKillFeedLines];
// Counts the frames a line has been drawn for. Zero means a fresh line, so empty ones have to hold
// kKillFeedLife, the expired value, or KillFeedLayout would lay them out.
int gKillFeedAge[kKillFeedLines] = {};
std::string gBikeNameTags[kMaxBikes];
HudSprites gHudSprites;

namespace {

constexpr int kKeyTab = 9;
constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kWarning[4] = {1.0f, 0.25f, 0.1f, 1.0f};
// The three target sights: searching, tracking, locked.
constexpr float kLockOnColours[3][4] = {{1, 1, 1, 0.6f}, {1, 0.8f, 0, 0.8f}, {1, 0.1f, 0.1f, 1}};
constexpr const char* kSecondaryNames[4] = {"Fusion Missile", "Shoxwave", "EM Burst", "Lancer Rail"};
constexpr const char* kUtilityNames[4] = {"Shield Invunrability", "AutoPilot", "Double Damage", "Warp"};
// Compared with the unrounded energy: 74.6 prints as 75 but already in the warning colour.
constexpr float kLowEnergy = 75.0f;

// HudUpdate shows the race panels just while this equals gTrack, so sprites of a former track
// don't count as a running race; -1 stands for no sprites.
int gHudTrack = -1; // the track the sprites were made for

// printf's "%i" (and "%0.0f" of a whole value) without its parsing: most HUD texts are one number
// and the HUD prints a dozen every frame. `out` holds at least 12 characters.
char* IntText(char* out, int value) {
    // The longest int, -2147483648, takes 11 characters and the twelfth is for the terminator,
    // which to_chars does not write itself.
    char* end = std::to_chars(out, out + 11, value).ptr;
    *end = '\0';
    // The end is returned so that a caller can append, as the kills text and RaceTimeText do.
    return end;
}
// "%0.0f": rounded half to even, as printf rounds.
void WholeText(char* out, float value) {
    // Converting NaN, infinity or a value beyond int's range to int is undefined, so the first two
    // become 0 and the rest is held within a billion either way.
    const float v = std::isfinite(value) ? std::clamp(value, -1e9f, 1e9f) : 0.0f;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4; adding a half and cutting would
    // give 3 and 4.
    IntText(out, static_cast<int>(std::nearbyint(v)));
}

// AI bikes take the slots from 0 up and the player the one after them: with 5 AI bikes they are 0
// to 4 and the player is 5. This is why tests for "below PlayerBike()" in this file mean an AI
// bike.
int PlayerBike() {
    return std::clamp(gAICount, 0, kMaxBikes - 1);
}

// The three sizes are looked up at each call, so a new UI scale shows in the next text printed and
// nothing has to be told of the change.
float TitleSize() {
    return gTextSizes[3];
}
float ValueSize() {
    return gTextSizes[9];
}
float SmallSize() {
    return gTextSizes[1];
}

void Title(float x, float y, const char* text, float alpha = 1) {
    const float c[4] = {1, 1, 1, alpha};
    TextPrintShadowed(x, y, true, text, TitleSize(), c, gFontUbuntu);
}
void Value(float x, float y, const char* text, const float colour[4] = kWhite) {
    TextPrintShadowed(x, y, true, text, ValueSize(), colour, gFontNeuropol);
}
void Small(float x, float y, const char* text, const float colour[4] = kWhite, bool centred = true) {
    TextPrintShadowed(x, y, centred, text, SmallSize(), colour, gFontUbuntu);
}

// Makes a sprite on the game camera, scaled and with a white tint of the given alpha. The caller
// keeps the pointer in gHudSprites, from where HudDestroy releases it.
SPRITE* Sprite(GameSprite image, float sx, float sy, float alpha) {
    SPRITE* s = iSpriteCreate(gGameSprites[image], gCamera);
    D3DXVECTOR2 scale(sx, sy);
    iSpriteScaleSet(s, &scale);
    D3DXVECTOR4 colour(1, 1, 1, alpha);
    iSpriteColorSet(s, &colour);
    return s;
}

void Place(SPRITE* s, float x, float y) {
    D3DXVECTOR2 at(x, y);
    iSpriteLocationSet(s, &at);
}

void Tint(SPRITE* s, const float rgb[3], float alpha) {
    D3DXVECTOR4 c(rgb[0], rgb[1], rgb[2], alpha);
    iSpriteColorSet(s, &c);
}

// Takes one snapshot per frame, so that the panels show the same bike whether the player drives or
// watches another. It has to run before anything that reads gHudSource.
void SourceTake() {
    HudSource& s = gHudSource;
    // Spectating counts here just with a valid AI slot; with -1 or the player's own slot the
    // player's bike is shown.
    const bool spectating = gCameraState.spectating && gCameraState.spectatedBike >= 0 &&
                            gCameraState.spectatedBike < PlayerBike();
    s.bike = spectating ? gCameraState.spectatedBike : PlayerBike();
    const BikeRecord& b = BikeAt(s.bike);
    D3DXVECTOR2 screen(0, 0);
    // A watched bike is marked where its location falls on the screen, or at 0, 0 when it can't be
    // projected; the player's own bike already carries a crosshair position.
    if (spectating) {
        D3DXVECTOR3 at(b.location[0], b.location[1], b.location[2]);
        if (!i3DLocationToScreen(&screen, &at, gCamera)) screen = D3DXVECTOR2(0, 0);
    } else {
        screen = D3DXVECTOR2(b.crosshair[0], b.crosshair[1]);
    }
    s.screen[0] = screen.x;
    s.screen[1] = screen.y;
    for (int i = 0; i < 3; ++i)
        s.colour[i] = b.colour[i] * 1.5f;
    s.speed = b.speed * 230.0f;
    s.energy = b.energy;
    s.kills = b.kills;
    s.deaths = b.deaths;
    s.position = gBikePosition[s.bike];
    s.lap = gBikeLap[s.bike];
    s.secondary = b.secondary;
    s.utility = b.utility;
    s.charging = b.charging;
    s.charge = b.chargeFrames;
    s.chargeMax = b.chargeMax;
    s.utilityTime = b.utilityFrames;
    s.utilityTimeMax = b.utilityDuration;
    s.lockFrames = b.lockFrames;
}

// A lap number past the count means the race is done: with 3 laps, lap 3 is still racing and lap 4
// is finished. Without lap timing no bike finishes this way.
bool BikeFinished(int bike) {
    return gLapTiming && gBikeLap[bike] > gLapCount;
}

const char* BikeStatus(int bike) {
    return BikeFinished(bike) ? "Finished" : "Racing";
}

void RacePanels() {
    const HudSource& s = gHudSource;
    char text[64];
    // Top left: position and, with a time limit, the time left.
    Title(-13.0f, 10.8f, "- Position -");
    if (gRankByKills || gLapTiming) {
        IntText(text, s.position);
        Value(-14.0f, 9.6f, text);
        Value(-13.0f, 9.6f, "|");
        IntText(text, gBikesInRaceCount);
        Value(-12.0f, 9.6f, text);
    }
    {
        // The modes that end on their time limit.
        if (gGameMode == kAnnihilation || gGameMode == kDMArena) {
            // The remaining time counts 60 to the second: 3930 gives 65 seconds, printed as 1, a
            // colon and 05. A time below zero stays at 0:00.
            const int seconds = std::max(gRaceTimeRemaining, 0) / 60;
            Title(-13.0f, 8.2f, "- Time Remaning -");
            IntText(text, seconds / 60);
            Value(-13.8f, 7.0f, text);
            Value(-13.2f, 7.0f, ":");
            // "0%i" below ten seconds.
            text[0] = '0';
            // Under ten seconds the number goes behind the zero already in place, so 5 reads 05;
            // from ten on it overwrites that zero, so 42 reads 42.
            IntText(seconds % 60 < 10 ? text + 1 : text, seconds % 60);
            Value(-12.4f, 7.0f, text);
        }
    }
    // Top right: lap, then kills.
    Title(13.0f, 10.8f, "- Lap -");
    if (gLapTiming && gLapCount < 99) {
        // The lap counter moves past the last lap on finishing, so lap 4 of 3 is still shown as 3,
        // and lap 0 as 1.
        IntText(text, std::clamp(s.lap, 1, gLapCount));
        Value(12.0f, 9.6f, text);
        Value(13.0f, 9.6f, "|");
        IntText(text, gLapCount);
        Value(14.0f, 9.6f, text);
    } else {
        Value(13.0f, 9.6f, "Infinite");
    }
    if (gWeaponPickupsEnabled) {
        if (gGameMode == kAnnihilation) {
            Title(13.0f, 8.2f, "- Kills Required -");
            // Kills beyond the target leave 0 required, not a negative number.
            IntText(text, std::max(gAnnihilation.killTarget - s.kills, 0));
            Value(13.0f, 7.0f, text);
        } else {
            Title(13.0f, 8.2f, "- Kills | Deaths -");
            char* end = IntText(text, s.kills);
            // The separator is copied without a terminator; the next IntText writes on from its
            // end and closes the text, as in "12 | 3".
            end = std::copy_n(" | ", 3, end);
            IntText(end, s.deaths);
            Value(13.0f, 7.0f, text);
        }
    }
    // Bottom corners: speed and energy over the frame's corners.
    Title(-13.0f, -9.0f, "- Speed -");
    WholeText(text, std::fabs(s.speed));
    Value(-13.0f, -10.2f, text);
    Title(13.0f, -9.0f, "- Energy -");
    WholeText(text, std::max(s.energy, 0.0f));
    Value(13.0f, -10.2f, text, s.energy < kLowEnergy ? kWarning : kWhite);
    // The watched bike's state in the middle.
    const int bike = s.bike;
    // One state is shown at a time and the order decides which: a bike out of the race reads as
    // destroyed even if it had finished, and the wrong-way warning comes last.
    if (!gBikeInRace[bike]) {
        Value(0.0f, 3.0f, "Destroyed", kWarning);
    } else if (BikeFinished(bike)) {
        Value(0.0f, 3.0f, "Finished Race");
    } else if (BikeRespawningOf(bike)) {
        Value(0.0f, 3.0f, "Respawning");
        const BikeRecord& b = BikeAt(bike);
        // A bike that is alive and has never died can respawn too; it has no killer to name.
        if (!b.alive || b.deaths > 0) {
            Small(0.0f, 1.8f, "Killed by:");
            // The bike's own slot is tested first, so a player who destroyed himself reads as a
            // suicide. AI slots print their number, and the player's slot falls through to the
            // name.
            if (b.lastKiller == bike) {
                Small(0.0f, 1.0f, "Suicide?");
            } else if (b.lastKiller >= 0 && b.lastKiller < PlayerBike()) {
                std::snprintf(text, sizeof text, "Ai #%i", b.lastKiller);
                Small(0.0f, 1.0f, text);
            } else {
                Small(0.0f, 1.0f, gPlayerName);
            }
        }
    } else if (BikeAt(bike).reversing) {
        Value(0.0f, 3.0f, "Direction Invalid", kWarning);
    }
    // Lap times on the right.
    if (gLapTiming) {
        // The y position works as a cursor: each block printed moves it 1.8 down, so before the
        // first full lap "Current" takes the top place and no gap is left.
        float y = 4.0f;
        if (gBikeLastLapTime[bike] > 0) {
            Small(13.0f, y, "Previous");
            RaceTimePrint(gBikeLastLapTime[bike], 13.0f, y - 0.7f, true, SmallSize(), kWhite, gFontNeuropol);
            y -= 1.8f;
        }
        Small(13.0f, y, "Current");
        RaceTimePrint(gBikeLapTime[bike], 13.0f, y - 0.7f, true, SmallSize(), kWhite, gFontNeuropol);
        y -= 1.8f;
        // Lap records belong to the player's profile, so they are left out while another bike is
        // watched.
        if (bike == PlayerBike()) {
            const int index = LapRecordIndex(gTrack, gSpeedClass, gTrackReverse);
            // A negative index means this track, class and direction have no record slot. It is
            // turned into kNoLapRecord, which the next test rejects like a slot that was never
            // filled.
            const float record = index < 0 ? kNoLapRecord : gPlayerProfile.lapRecords[index];
            if (record < kNoLapRecord) {
                Small(13.0f, y, gBikeNewBestLap[bike] ? "New Personal Best" : "Personal Best");
                RaceTimePrint(record, 13.0f, y - 0.7f, true, SmallSize(), kWhite, gFontNeuropol);
            }
        }
    }
}

void SpectatorPanel() {
    const int bike = gHudSource.bike;
    Small(0.0f, -6.0f, "-Spectating-");
    Small(-3.0f, -6.8f, "[ = Disable");
    Small(3.0f, -6.8f, "] = Cycle  ");
    char name[32];
    std::snprintf(name, sizeof name, "Ai #%i", bike);
    // The player's name appears when spectating is on but no AI bike is validly selected, since
    // SourceTake then falls back to the player.
    Value(0.0f, -8.0f, bike == PlayerBike() ? gPlayerName : name);
    Small(0.0f, -9.0f, BikeStatus(bike));
}

// The board is open just while Tab is held. HudUpdate calls this outside the racing phase as well,
// so it also works before the start and after the end.
void Scoreboard() {
    gHudScoreboardOpen = iKeyDown(kKeyTab);
    if (!gHudScoreboardOpen) {
        iSpriteHide(gHudSprites.scoreboard);
        return;
    }
    iSpriteShow(gHudSprites.scoreboard);
    Place(gHudSprites.scoreboard, 0.0f, 0.0f);
    constexpr float kColumns[6] = {-9.0f, -5.0f, 0.0f, 3.0f, 6.0f, 9.5f};
    const char* heads[6] = {"Position", "Name", "Lap", "Kills", "Deaths", "Status"};
    for (int c = 0; c < 6; ++c)
        Small(kColumns[c], 10.0f, heads[c]);
    const int bikes = std::min(gAICount + 1, kMaxBikes);
    // Two columns of twenty rows would not fit the panel's width: one column, 0.45 apart.
    for (int p = 0; p < bikes; ++p) {
        // Rows run by place, so the bike is looked up from the position table. An entry outside
        // the field is skipped and its row stays blank, because y follows the place and not the
        // rows printed.
        const int bike = gBikeAtPosition[p];
        if (bike < 0 || bike >= bikes) continue;
        const float y = 9.2f - 0.45f * p;
        // The player's row in the menu colour.
        const float* colour = bike == PlayerBike() ? gMenuTint : kWhite;
        const float c[4] = {std::min(colour[0], 1.0f), std::min(colour[1], 1.0f), std::min(colour[2], 1.0f),
                            1};
        char text[32];
        // A destroyed bike loses its ordinal but keeps its row, with lap, kills and deaths.
        if (!gBikeInRace[bike]) {
            Small(kColumns[0], y, "------", c);
        } else {
            Small(kColumns[0], y, PositionOrdinalText(gBikePosition[bike]).c_str(), c);
        }
        if (bike == PlayerBike())
            Small(kColumns[1], y, "Player", c);
        else {
            std::snprintf(text, sizeof text, "Ai #%d", bike);
            Small(kColumns[1], y, text, c);
        }
        std::snprintf(text, sizeof text, "%d", gBikeLap[bike]);
        Small(kColumns[2], y, text, c);
        const BikeRecord& b = BikeAt(bike);
        std::snprintf(text, sizeof text, "%d", b.kills);
        Small(kColumns[3], y, text, c);
        std::snprintf(text, sizeof text, "%d", b.deaths);
        Small(kColumns[4], y, text, c);
        Small(kColumns[5], y, BikeStatus(bike), c);
    }
}

// Hides the sights and parks them at a fixed spot. WeaponPanels sets their place again before
// showing them, so the parked position is not seen.
void LockOnReset() {
    for (int i = 0; i < 3; ++i) {
        iSpriteHide(gHudSprites.sight[i]);
        D3DXVECTOR4 white(1, 1, 1, 1);
        iSpriteColorSet(gHudSprites.sight[i], &white);
        Place(gHudSprites.sight[i], 3.5f, 8.0f);
    }
    iSpriteHide(gHudSprites.lockOn);
    D3DXVECTOR4 white(1, 1, 1, 0.4f);
    iSpriteColorSet(gHudSprites.lockOn, &white);
    Place(gHudSprites.lockOn, 3.5f, 8.0f);
}

// Runs each frame the weapon panels aren't drawn, because sprites stay visible until they are
// hidden, unlike text, which has to be printed again every frame.
void WeaponPanelsHide() {
    for (int i = 0; i < 2; ++i) {
        iSpriteHide(gHudSprites.utilityFrame[i]);
        iSpriteHide(gHudSprites.secondaryFrame[i]);
    }
    for (int k = 0; k < 4; ++k) {
        iSpriteHide(gHudSprites.utilityIcon[k]);
        iSpriteHide(gHudSprites.secondaryIcon[k]);
    }
    LockOnReset();
}

// Builds a gauge out of repeated characters, 0.3 apart; a count of zero or less prints nothing.
void Strokes(float x, float y, int count, const char* stroke) {
    for (int i = 0; i < count; ++i)
        Small(x + 0.3f * i, y, stroke, kWhite, false);
}

void WeaponPanels() {
    const HudSource& s = gHudSource;
    // Both panels hang on the sliding corner frame, so they move in, out and shake with it. With
    // the frame at rest at -12, -10 the secondary panel is at -14, -7 and the utility panel at
    // -11, -4.5.
    const float secondary[2] = {gHudFrameOffset[0] + 1 - 3, gHudFrameOffset[1] + 3};
    const float utility[2] = {gHudFrameOffset[0] + 1, gHudFrameOffset[1] + 3 + 2.5f};
    for (int i = 0; i < 2; ++i) {
        iSpriteShow(gHudSprites.secondaryFrame[i]);
        iSpriteShow(gHudSprites.utilityFrame[i]);
        // The wide frame-1 sprites reach right of their small frame-0 box.
        const float dx = i == 0 ? 0.0f : 5.0f;
        Place(gHudSprites.secondaryFrame[i], secondary[0] + dx, secondary[1]);
        Place(gHudSprites.utilityFrame[i], utility[0] + dx, utility[1]);
        Tint(gHudSprites.secondaryFrame[i], s.colour, 0.1f);
        Tint(gHudSprites.utilityFrame[i], s.colour, 0.1f);
    }
    // At most one icon of each row is shown. A selection outside 0 to 3 matches none, so the row
    // is hidden, and the range tests further down keep the name tables from being read with it.
    for (int k = 0; k < 4; ++k) {
        SPRITE* icon = gHudSprites.secondaryIcon[k];
        if (k == s.secondary) {
            iSpriteShow(icon);
            Place(icon, secondary[0], secondary[1]);
            Tint(icon, s.colour, 0.1f);
        } else {
            iSpriteHide(icon);
        }
        icon = gHudSprites.utilityIcon[k];
        if (k == s.utility) {
            iSpriteShow(icon);
            Place(icon, utility[0], utility[1]);
            Tint(icon, s.colour, 0.1f);
        } else {
            iSpriteHide(icon);
        }
    }
    if (s.secondary >= 0 && s.secondary < 4) {
        Small(secondary[0] + 1.5f, secondary[1] + 0.2f, kSecondaryNames[s.secondary], kWhite, false);
        if (s.charging && s.chargeMax > 0) {
            // The gauge fills with the charge: no strokes at 0 and 12 at chargeMax. The test for
            // chargeMax above 0 keeps the input range from being empty.
            const int n = static_cast<int>(iFloatInterpolate(float(s.charge), 0, float(s.chargeMax), 0, 12));
            Strokes(secondary[0] + 1.5f, secondary[1] - 0.6f, n, "/");
        }
    }
    if (s.utility >= 0 && s.utility < 4) {
        Small(utility[0] + 1.5f, utility[1] + 0.2f, kUtilityNames[s.utility], kWhite, false);
        if (s.utilityTimeMax > 0) {
            // This gauge runs the other way, from 12 strokes at time 0 down to 1 at the full
            // duration, so it empties while the utility is in use.
            const int n =
                static_cast<int>(iFloatInterpolate(float(s.utilityTime), 0, float(s.utilityTimeMax), 12, 1));
            Strokes(utility[0] + 1.5f, utility[1] - 0.6f, n, "\\");
        }
    }
    // The lock-on sights over the player's lock target.
    const BikeRecord& player = BikeAt(PlayerBike());
    // A held target comes before a mere candidate; both are negative when there is none, which the
    // next test catches.
    const int target = player.lockTarget >= 0 ? player.lockTarget : player.lockCandidate;
    D3DXVECTOR2 screen(0, 0);
    bool onScreen = false;
    // Just AI slots are accepted, which rules out the player as his own target and keeps the index
    // for BikeAt in range.
    if (player.lockWeapon && target >= 0 && target < PlayerBike()) {
        const BikeRecord& t = BikeAt(target);
        D3DXVECTOR3 at(t.location[0], t.location[1], t.location[2]);
        onScreen = i3DLocationToScreen(&screen, &at, gCamera);
    }
    if (!onScreen) {
        LockOnReset();
        return;
    }
    // The stage picks both the sight and the text colour: 2 once the lock is complete, 1 while
    // lock frames are counting, 0 before that.
    const int stage = player.lockComplete ? 2 : (player.lockFrames > 0 ? 1 : 0);
    for (int i = 0; i < 3; ++i) {
        if (i == stage) {
            iSpriteShow(gHudSprites.sight[i]);
            Place(gHudSprites.sight[i], screen.x, screen.y);
        } else {
            iSpriteHide(gHudSprites.sight[i]);
        }
    }
    iSpriteShow(gHudSprites.lockOn);
    Place(gHudSprites.lockOn, screen.x, screen.y);
    Small(screen.x, screen.y - 2.0f, player.lockComplete ? "Locked" : "Tracking", kLockOnColours[stage]);
}

// The death flags hold for one frame, so this has to run once a frame: a second call would list a
// kill twice. Just AI victims are listed. It also runs while the feed isn't drawn, and lines added
// then wait with age 0, since KillFeedDraw does the ageing.
void KillFeedCollect() {
    const int bikes = std::min(gAICount, kAIBikeSlots);
    for (int k = 0; k < bikes; ++k)
        if (gAIBikes[k].diedThisFrame) KillFeedAdd(gAIBikes[k].lastKiller, k);
}

// Prints the lines KillFeedLayout chose, each over a shadow 0.025 lower and to the right, then
// ages them. The line pointers lead into gKillFeedText, so no kill may be added between layout and
// printing.
void KillFeedDraw() {
    KillFeedLine lines[kKillFeedLines];
    const int n = KillFeedLayout(lines);
    for (int i = 0; i < n; ++i) {
        const float c[4] = {1, 1, 1, lines[i].alpha};
        D3DXVECTOR2 shadowAt(0.025f, lines[i].y - 0.025f);
        D3DXVECTOR4 black(0, 0, 0, 1);
        iPrint(const_cast<char*>(lines[i].text->c_str()), SmallSize(), &shadowAt, &black, gFontUbuntu, true);
        D3DXVECTOR2 at(0.0f, lines[i].y);
        D3DXVECTOR4 white(c[0], c[1], c[2], c[3]);
        iPrint(const_cast<char*>(lines[i].text->c_str()), SmallSize(), &at, &white, gFontUbuntu, true);
    }
    // Ages stop at kKillFeedLife, so an expired line stays expired and the counter cannot
    // overflow.
    for (int& age : gKillFeedAge)
        if (age < kKillFeedLife) ++age;
}

void KillFeedClear() {
    for (int i = 0; i < kKillFeedLines; ++i) {
        gKillFeedText[i].clear();
        gKillFeedAge[i] = kKillFeedLife; // an empty line is an expired one
    }
}

// Mirrors one corner into the other three: with the offset at -12, -10 the copies go to 12, -10,
// then -12, 10, then 12, 10. The offset alone therefore drives the whole frame.
void FramePlace() {
    SPRITE* f = gHudSprites.frame;
    const float x = gHudFrameOffset[0], y = gHudFrameOffset[1];
    Place(f, x, y);
    D3DXVECTOR2 at[3] = {{-x, y}, {x, -y}, {-x, -y}};
    for (int i = 0; i < 3; ++i)
        iSpriteImposterLocationSet(f, i, &at[i]);
}

void FrameColour(const float rgb[3], float alpha) {
    D3DXVECTOR4 c(rgb[0], rgb[1], rgb[2], alpha);
    iSpriteColorSet(gHudSprites.frame, &c);
    for (int i = 0; i < 3; ++i)
        iSpriteImposterColorSet(gHudSprites.frame, i, &c);
}

} // namespace

// Forgets the sprite pointers without destroying the sprites, so a live HUD has to go through
// HudDestroy first.
void HudGlobalsInit() {
    gHudScoreboardOpen = 0;
    gHudHidden = 0;
    gHudSource = HudSource();
    gHudFrameOffset[0] = gHudFrameOffset[1] = 0;
    gHudFrameAlpha = 0;
    gHudSprites = HudSprites();
    gHudTrack = -1;
    KillFeedClear();
    for (std::string& name : gBikeNameTags)
        name.clear();
}

// Makes the sprites for the current track. The pointers are overwritten, so an earlier set has to
// be destroyed before. Heights are multiplied by the aspect offset as it is now; HudUpdate does
// not rescale them when the resolution changes.
void HudCreate() {
    const float aspect = gAspectOffset;
    HudSprites& h = gHudSprites;
    h.frame = Sprite(kSpriteHudFrame, 5, 2.5f * aspect, 0);
    iSpriteShow(h.frame);
    iSpriteImpostersCreate(h.frame, 3);
    D3DXVECTOR4 clear(1, 1, 1, 0);
    // The three copies start fully transparent like the frame itself; HudFrameSlide brings the
    // alpha up once the race runs.
    for (int i = 0; i < 3; ++i) {
        iSpriteImposterShow(h.frame, i);
        iSpriteImposterColorSet(h.frame, i, &clear);
    }
    h.utilityFrame[0] = Sprite(kSpriteUtilityFrame0, 2, 2 * aspect, 1);
    h.secondaryFrame[0] = Sprite(kSpriteSecondaryFrame0, 2, 2 * aspect, 1);
    h.secondaryFrame[1] = Sprite(kSpriteSecondaryFrame1, 8, 2 * aspect, 1);
    h.utilityFrame[1] = Sprite(kSpriteUtilityFrame1, 8, 2 * aspect, 1);
    for (SPRITE* s : {h.utilityFrame[0], h.secondaryFrame[0], h.secondaryFrame[1], h.utilityFrame[1]})
        Place(s, -10, -6);
    for (int k = 0; k < 4; ++k) {
        // Counts on the four icon values of each kind following one another in GameSprite, in the
        // order of the name tables; the sights below need the same of their three.
        h.utilityIcon[k] = Sprite(static_cast<GameSprite>(kSpriteUtilityIcon0 + k), 2, 2 * aspect, 1);
        h.secondaryIcon[k] = Sprite(static_cast<GameSprite>(kSpriteSecondaryIcon0 + k), 2, 2 * aspect, 1);
    }
    for (int i = 0; i < 3; ++i) {
        h.sight[i] = Sprite(static_cast<GameSprite>(kSpriteLockOn0 + i), 3, 3, 1);
        D3DXVECTOR4 c(kLockOnColours[i][0], kLockOnColours[i][1], kLockOnColours[i][2], kLockOnColours[i][3]);
        iSpriteColorSet(h.sight[i], &c);
    }
    h.lockOn = Sprite(kSpriteLockOn2, 0.8f, 0.8f, 0.4f);
    h.scoreboard = Sprite(kSpriteScoreboard, 5, 5 * aspect, 0.4f);
    // The offset starts at the middle, so the frame's corners slide outwards as the race begins.
    gHudFrameOffset[0] = gHudFrameOffset[1] = 0;
    gHudFrameAlpha = 0;
    gHudScoreboardOpen = 0;
    gHudTrack = gTrack;
    KillFeedClear(); // the last race's kills are not this one's
}

void HudDestroy() {
    HudSprites& h = gHudSprites;
    // The copies belong to the frame sprite, so they are released while it still exists.
    if (h.frame) iSpriteImpostersDestroy(h.frame);
    // A sprite added to HudSprites has to be listed here too: the reset below drops the pointers,
    // and one left out would leak. Null entries are skipped, so a second call does nothing more.
    SPRITE** all[] = {&h.frame,
                      &h.utilityFrame[0],
                      &h.utilityFrame[1],
                      &h.secondaryFrame[0],
                      &h.secondaryFrame[1],
                      &h.utilityIcon[0],
                      &h.utilityIcon[1],
                      &h.utilityIcon[2],
                      &h.utilityIcon[3],
                      &h.secondaryIcon[0],
                      &h.secondaryIcon[1],
                      &h.secondaryIcon[2],
                      &h.secondaryIcon[3],
                      &h.sight[0],
                      &h.sight[1],
                      &h.sight[2],
                      &h.lockOn,
                      &h.scoreboard};
    for (SPRITE** s : all)
        if (*s) iSpriteDestroy(*s);
    h = HudSprites();
    gHudTrack = -1;
    gHudScoreboardOpen = 0;
}

// Moves the frame a 25th of the remaining way per call, fast at first and then slower. From 0, 0
// with alpha 0 the first step while showing gives -0.48, -0.4 and 0.012. The speed depends on the
// frame rate.
void HudFrameSlide(bool showing, float shakeX, float shakeY) {
    float& x = gHudFrameOffset[0];
    float& y = gHudFrameOffset[1];
    if (showing) {
        x += (-12 - x) / 25;
        y += (-10 - y) / 25;
        gHudFrameAlpha += (0.3f - gHudFrameAlpha) / 25;
        // The shake is added after the step and stays in the offset, so a hit pushes the frame
        // aside and the following frames ease it back.
        x += shakeX;
        y += shakeY;
        return;
    }
    // Sliding back towards x = 0 gets ever closer without arriving, so the threshold ends it; from
    // there offset and alpha stay as they are.
    if (x < kHudFrameHiddenX) {
        x += (0 - x) / 25;
        y += (-5 - y) / 25;
        gHudFrameAlpha += (0 - gHudFrameAlpha) / 25;
    }
}

void HudUpdate() {
    // Without a frame sprite there is no HUD, before HudCreate or after HudDestroy, and the calls
    // below would work on null sprites.
    if (!gHudSprites.frame) return;
    SourceTake();
    const bool racing =
        !gMenuOpen && !gRestartRequest && gTrack == gHudTrack && gRacePhase == kRaceRacing && !gHudHidden;
    const BikeRecord& player = BikeAt(PlayerBike());
    const bool shaking = racing && player.hitThisFrame;
    const float shakeX = shaking ? iFloatRand(-0.4f, 0.4f) : 0.0f;
    const float shakeY = shaking ? iFloatRand(-0.4f, 0.4f) : 0.0f;
    // The slide comes before the panels, because WeaponPanels places itself by the offset set
    // here.
    HudFrameSlide(racing, shakeX, shakeY);
    FramePlace();
    if (racing) {
        FrameColour(gHudSource.colour, gHudFrameAlpha);
        RacePanels();
    } else {
        FrameColour(kWhite, gHudFrameAlpha);
    }
    if (gCameraState.spectating) SpectatorPanel();
    Scoreboard();
    if (gNetPlayerCount > 0) BikeNameTagsDraw();
    KillFeedCollect();
    if (racing && gPlayerBikeEnabled && gWeaponsEnabled) {
        WeaponPanels();
        KillFeedDraw();
    } else {
        WeaponPanelsHide();
    }
}

// Puts a kill on top of the feed. The lines move down starting from the last, so none is
// overwritten before it has been passed on; the oldest drops out.
void KillFeedAdd(int killer, int victim) {
    for (int i = kKillFeedLines - 1; i > 0; --i) {
        gKillFeedText[i] = std::move(gKillFeedText[i - 1]);
        gKillFeedAge[i] = gKillFeedAge[i - 1];
    }
    char text[48];
    if (killer == PlayerBike())
        std::snprintf(text, sizeof text, "You Destroyed #%d", victim);
    else
        std::snprintf(text, sizeof text, "#%d Destroyed #%d", killer, victim);
    gKillFeedText[0] = text;
    gKillFeedAge[0] = 0;
}

int KillFeedLayout(KillFeedLine out[kKillFeedLines]) {
    int n = 0;
    for (int i = 0; i < kKillFeedLines; ++i) {
        // Expired lines are skipped and y counts the lines kept, not the slots, so those shown
        // stay closed up from the top.
        if (gKillFeedAge[i] >= kKillFeedLife) continue;
        out[n].text = &gKillFeedText[i];
        out[n].y = kKillFeedTop - kKillFeedStep * n;
        // The alpha falls from 0.7 at age 150 to 0 at age 300.
        out[n].alpha = iFloatInterpolateSmooth(float(gKillFeedAge[i]), 150, 300, 0.7f, 0);
        ++n;
    }
    return n;
}

// Writes minutes, seconds and milliseconds: 83.456 becomes 83456 ms and then 1:23.456. Negative
// and non-finite times read 0:00.000, and times over 35999 s are held at 599:59.000, so the
// minutes never need more than three digits.
void RaceTimeText(float seconds, char* out, size_t size) {
    // Whole milliseconds first, so 59.9996 s reads 1:00.000 and never 0:59.1000.
    const int ms =
        std::isfinite(seconds) ? static_cast<int>(std::clamp(seconds, 0.0f, 35999.0f) * 1000.0f + 0.5f) : 0;
    // "%d:%02d.%03d", written digit by digit: the HUD prints two of these every frame.
    char text[24];
    char* end = IntText(text, ms / 60000);
    const int secs = ms / 1000 % 60, millis = ms % 1000;
    const char tail[] = {':',
                         char('0' + secs / 10),
                         char('0' + secs % 10),
                         '.',
                         char('0' + millis / 100),
                         char('0' + millis / 10 % 10),
                         char('0' + millis % 10),
                         '\0'};
    std::copy_n(tail, sizeof tail, end);
    // A size of 0 leaves the output untouched, as there is no room even for the terminator; a
    // short buffer gets a cut text, so 5 characters hold "1:23".
    if (size > 0) {
        const size_t n = std::min(std::strlen(text), size - 1);
        std::memcpy(out, text, n);
        out[n] = '\0';
    }
}

void RaceTimePrint(float seconds, float x, float y, bool centred, float size, const float colour[4],
                   FONT* font) {
    char text[32];
    RaceTimeText(seconds, text, sizeof text);
    TextPrintShadowed(x, y, centred, text, size, colour, font);
}

// Remote players ride in AI slots marked kBikeNetPlayer. Their names are printed 3 units above the
// bike, smaller and fainter with distance; bikes that can't be projected on the screen are
// skipped.
void BikeNameTagsDraw() {
    D3DXVECTOR3 eye(0, 0, 0);
    iCameraLocation(gCamera, &eye);
    const int bikes = std::min(gAICount, kAIBikeSlots);
    for (int k = 0; k < bikes; ++k) {
        const AIBikeRecord& b = gAIBikes[k];
        if (b.controlMode != kBikeNetPlayer || gBikeNameTags[k].empty()) continue;
        D3DXVECTOR3 above(b.location[0], b.location[1] + 3.0f, b.location[2]);
        D3DXVECTOR2 screen(0, 0);
        if (!i3DLocationToScreen(&screen, &above, gCamera)) continue;
        const float dx = above.x - eye.x, dy = above.y - eye.y, dz = above.z - eye.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Near tags use text size 8 and those at 300 units size 0, where the alpha has also
        // reached 0 and the tag is dropped.
        const float size = iFloatInterpolate(distance, 1, 300, gTextSizes[8], gTextSizes[0]);
        const float colour[4] = {1, 1, 1, iFloatInterpolate(distance, 1, 300, 1, 0)};
        if (colour[3] <= 0) continue;
        // A peer's name is data: printed as it is, never as a format.
        TextPrintShadowed(screen.x, screen.y, true, gBikeNameTags[k].c_str(), size, colour, gFontUbuntu);
    }
}

} // namespace drovane
