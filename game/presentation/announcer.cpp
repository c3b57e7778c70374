/*
 * Speaks by polling the race state at each update, with no events sent to it. A played flag per
 * line keeps a lasting condition from repeating, and pickups and low energy arm their lines again
 * once the condition clears. A spoken line also resets a shared frame counter, which holds back
 * the next round of checks until the gap has passed. When the race is finished a separate sequence
 * takes over and ignores that gap. The sounds must be created before the first update and
 * destroyed before they are created again.
 */
#include "presentation/announcer.h"

#include "KestraneEngine2.h"
#include "frontend/settings_file.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <cstdio>

namespace drovane {

AnnouncerRecord gAnnouncer;

const char* const kAnnouncerFiles[kAnnouncerLineCount] = {
    "shield_inv.wav",     "autopilot.wav",    "double_damage.wav", "warp.wav",
    "weapons_online.wav", "shox_wave.wav",    "emburst.wav",       "fusionmissile.wav",
    "lancer_rail.wav",    "boost_online.wav", "energy_crit.wav",   "321.wav",
    "game_completed.wav", "game_over.wav",    "final_lap.wav",     "position_placed.wav"};

namespace {

constexpr const char* kVoiceFolder = "drovane_res\\sound\\voice_lumo\\";
constexpr int kResultPlacedFrame = 120;
constexpr int kResultCalloutFrame = 200;
constexpr int kRespawnCountdownFrame = 240; // 180 frames before the respawn at 420
// Two thresholds keep energy hovering near the limit from repeating the warning: 74, 80, 74 speaks
// once, and only a rise above 112.5 arms it again.
constexpr float kEnergyCritical = 75.0f, kEnergyRecovered = 112.5f;

// Worked out for each line, so a changed effects volume is heard from the next one.
float Volume(const AnnouncerRecord& r) {
    return r.level * gVolumeFx;
}

void Say(AnnouncerRecord& r, int line) {
    SOUND* s = r.lines[line].sound;
    iSoundVolumeSet(s, Volume(r));
    iSoundPlay(s, 0, false);
    r.frameCount = 0;
}

// A line said once while `held` is true, armed again when `rearm` is.
void Once(AnnouncerRecord& r, int line, bool held, bool rearm = false) {
    AnnouncerVoice& v = r.lines[line];
    // Without a rearm condition the flag stays set until AnnouncerDefaults clears it, so such a
    // line is said once per set of sounds.
    if (rearm) v.played = 0;
    if (held && !v.played) {
        Say(r, line);
        v.played = 1;
    }
}

void RaceEnd(AnnouncerRecord& r) {
    AnnouncerVoice& result = r.lines[kLineGameCompleted];
    // This one flag stands for both outcomes, so only one result line is played.
    if (!result.played) {
        iSoundVolumeSet(r.lines[kLineGameCompleted].sound, Volume(r));
        iSoundVolumeSet(r.lines[kLineGameOver].sound, Volume(r));
        iSoundPlay(r.lines[gRaceCompleted ? kLineGameCompleted : kLineGameOver].sound, 0, false);
        r.frameCount = 0;
        result.played = 1;
        return;
    }
    const int t = gRaceResults.resultFrames;
    if (t == kResultPlacedFrame) Once(r, kLinePositionPlaced, true);
    // The flag stops a second sound from being created if the result counter stays on this frame.
    // Third place loads 3.wav.
    if (t == kResultCalloutFrame && !r.calloutCreated) {
        char path[1024];
        const int player = gAICount >= 0 && gAICount < kMaxBikes ? gAICount : 0;
        std::snprintf(path, sizeof path, kAnnouncerCalloutPattern, gBikePosition[player]);
        r.callout = iSoundCreate(path, false);
        iSoundVolumeSet(r.callout, Volume(r));
        iSoundPlay(r.callout, 0, false);
        r.calloutCreated = 1;
    }
}

} // namespace

void AnnouncerDefaults(AnnouncerRecord& r) {
    r.level = 1.1f;
    r.gap = 120;
    // Equal to the gap, so the first update may speak without waiting.
    r.frameCount = 120;
    // Handles are dropped here, not destroyed, so AnnouncerSoundsDestroy has to come first when
    // sounds exist.
    for (AnnouncerVoice& v : r.lines)
        v = AnnouncerVoice{nullptr, 0};
    r.callout = nullptr;
    r.calloutCreated = 0;
}

void AnnouncerSoundsCreate(AnnouncerRecord& r) {
    AnnouncerDefaults(r);
    for (int i = 0; i < kAnnouncerLineCount; ++i) {
        char path[260];
        std::snprintf(path, sizeof path, "%s%s", kVoiceFolder, kAnnouncerFiles[i]);
        r.lines[i].sound = iSoundCreate(path, false);
    }
}

void AnnouncerUpdate(AnnouncerRecord& r) {
    if (gRacePhase == kRaceFinished) {
        RaceEnd(r);
        return;
    }
    // After a line, 120 updates only count. A condition that holds for a single frame within them
    // goes unspoken.
    if (r.frameCount < r.gap) {
        ++r.frameCount;
        return;
    }
    if (gTrack == 0) return;
    const PlayerBikeRecord& p = gPlayerBike;
    const bool noUtility = p.utility == kUtilityNone;
    Once(r, kLineShield, p.utility == kShield && p.utilityDuration != 180, noUtility);
    Once(r, kLineAutoPilot, p.utility == kAutoPilot, noUtility);
    Once(r, kLineDoubleDamage, p.utility == kDoubleDamage, noUtility);
    Once(r, kLineWarp, p.utility == kWarp, noUtility);
    Once(r, kLineEnergyCritical, p.energy <= kEnergyCritical && gWeaponsEnabled, p.energy > kEnergyRecovered);
    Once(r, kLineBoostOnline, gBoostOnline);
    Once(r, kLineWeaponsOnline, gWeaponsOnline);
    const RaceStartRecord& start = gRaceStart;
    // True on the frame when 180 countdown frames have passed: with a length of 360, when 180
    // remain.
    Once(r, kLineCountdown,
         start.countdownFrames > 0 && start.countdownLength - start.countdownFrames == 180);
    // Uses Say directly because this call has to come back at every respawn; the gap it starts
    // prevents a repeat on the next frame.
    if (gRespawnEnabled && p.respawnFrames == kRespawnCountdownFrame) Say(r, kLineCountdown);
    const int player = gAICount >= 0 && gAICount < kMaxBikes ? gAICount : 0;
    Once(r, kLineFinalLap, gBikeLap[player] == gLapCount);
    const bool noSecondary = p.secondary == kSecondaryNone;
    Once(r, kLineFusionMissile, p.secondary == kFusionMissile, noSecondary);
    Once(r, kLineShoxWave, p.secondary == kShoxWave, noSecondary);
    Once(r, kLineEMBurst, p.secondary == kEMBurst, noSecondary);
    Once(r, kLineLancerRail, p.secondary == kLancerRail, noSecondary);
}

void AnnouncerSoundsDestroy(AnnouncerRecord& r) {
    for (AnnouncerVoice& v : r.lines)
        if (v.sound) {
            iSoundStop(v.sound);
            iSoundDestroy(v.sound);
            v.sound = nullptr;
        }
    // The callout exists only if the result sequence reached its frame. Clearing handle and flag
    // makes a second call do nothing.
    if (r.calloutCreated || r.callout) {
        iSoundStop(r.callout);
        iSoundDestroy(r.callout);
        r.callout = nullptr;
        r.calloutCreated = 0;
    }
}

} // namespace drovane
