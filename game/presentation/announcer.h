// The announcer: a voice that calls out pickups, energy, the countdowns, the final lap and the
// race's result, one round of checks at a time with a gap after each line. Silent on the menu track.
#pragma once
#include <cstdint>

struct SOUND;

namespace drovane {

enum AnnouncerLine : int {
    kLineShield = 0,
    kLineAutoPilot,
    kLineDoubleDamage,
    kLineWarp,
    kLineWeaponsOnline,
    kLineShoxWave,
    kLineEMBurst,
    kLineFusionMissile,
    kLineLancerRail,
    kLineBoostOnline,
    kLineEnergyCritical,
    kLineCountdown,
    kLineGameCompleted,
    kLineGameOver, // shares the result flag with game completed
    kLineFinalLap,
    kLinePositionPlaced,
    kAnnouncerLineCount
};

struct AnnouncerVoice {
    SOUND* sound;
    uint8_t played;
};

struct AnnouncerRecord {
    int frameCount;                            // frames since the last line
    float level;                               // 1.1, never faded
    int gap;                                   // 120
    AnnouncerVoice lines[kAnnouncerLineCount]; // lines[kLineGameOver].played is unused
    SOUND* callout;                            // the finishing position's number
    uint8_t calloutCreated;
};
extern AnnouncerRecord gAnnouncer;

// The line files under drovane_res\sound\voice_lumo\, in line order.
extern const char* const kAnnouncerFiles[kAnnouncerLineCount];
constexpr const char* kAnnouncerCalloutPattern = "drovane_res\\sound\\voice_lumo\\HumanPosition\\%d.wav";

void AnnouncerDefaults(AnnouncerRecord& record);
void AnnouncerSoundsCreate(AnnouncerRecord& record = gAnnouncer);
void AnnouncerUpdate(AnnouncerRecord& record = gAnnouncer);
void AnnouncerSoundsDestroy(AnnouncerRecord& record = gAnnouncer);

} // namespace drovane
