// The race HUD: the frame that slides into the four corners, the speed, energy, position, lap, time
// and kill panels, the weapon panels and lock-on sights, the kill feed, the spectator panel, the
// scoreboard and the name tags over network players' bikes. Created with a race track, updated
// once per rendered frame (60 a second assumed), destroyed with the track.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "race/bike_records.h"

struct FONT;
struct SPRITE;

namespace drovane {

// The watched bike of this frame: the spectated computer bike, else the player.
struct HudSource {
    int bike = 0; // bike index
    float screen[2] = {};
    float colour[3] = {}; // the bike's colour x 1.5
    float speed = 0;      // bike speed x 230
    float energy = 0;
    int kills = 0, deaths = 0;
    int position = 0, lap = 0;
    int secondary = -1; // SecondaryWeapon, -1 none
    int utility = -1;   // UtilityKind, -1 none
    uint8_t charging = 0;
    int charge = 0, chargeMax = 0;
    int utilityTime = 0, utilityTimeMax = 0;
    int lockFrames = 0;
};

constexpr int kKillFeedLines = 4;
constexpr int kKillFeedLife = 300; // frames a line stays
constexpr float kKillFeedTop = 9.25f;
constexpr float kKillFeedStep = 0.75f;
constexpr float kHudFrameHiddenX = -0.02f; // the slide out stops here

extern uint8_t gHudScoreboardOpen; // the scoreboard's key is held
extern uint8_t gHudHidden;         // the race panels stay hidden
extern HudSource gHudSource;
extern float gHudFrameOffset[2];
extern float gHudFrameAlpha;
extern std::string gKillFeedText[kKillFeedLines]; // newest first
extern int gKillFeedAge[kKillFeedLines];
// The names the network exchange gives its players' bikes, by bike index; empty: no tag.
extern std::string gBikeNameTags[kMaxBikes];

struct HudSprites {
    SPRITE* frame = nullptr; // 3 imposters: the other three corners
    SPRITE* utilityFrame[2] = {};
    SPRITE* secondaryFrame[2] = {};
    SPRITE* utilityIcon[4] = {};
    SPRITE* secondaryIcon[4] = {};
    SPRITE* sight[3] = {};
    SPRITE* lockOn = nullptr;
    SPRITE* scoreboard = nullptr;
};
extern HudSprites gHudSprites;

void HudGlobalsInit();
void HudCreate();
void HudUpdate();
void HudDestroy();

// A line at the top of the kill feed; the fourth line drops out. The player is bike gAICount.
void KillFeedAdd(int killer, int victim);
struct KillFeedLine {
    const std::string* text;
    float y;
    float alpha;
};
// The lines drawn this frame, newest first, expired lines taking no space; returns their count.
int KillFeedLayout(KillFeedLine out[kKillFeedLines]);

// One frame of the frame sprite's slide: in while `showing`, else out until x reaches -0.02.
// The shake values are this frame's hit shake, added to the offsets while showing.
void HudFrameSlide(bool showing, float shakeX, float shakeY);

// "m:ss.mmm", the milliseconds rounded with their carry.
void RaceTimeText(float seconds, char* out, size_t size);
void RaceTimePrint(float seconds, float x, float y, bool centred, float size, const float colour[4],
                   FONT* font);

void BikeNameTagsDraw();

} // namespace drovane
