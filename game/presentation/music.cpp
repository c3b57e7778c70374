/*
 * Loads the current track's music, plays it and eases its volume. MusicCreate picks the pieces by
 * gTrack, MusicFadeStep then moves the shared fade level, and MusicRelease frees both pieces
 * before the next load. UpgradesMusicStop hands playback back to the race piece.
 */
#include "presentation/music.h"

#include "KestraneEngine2.h"
#include "frontend/settings_file.h"
#include "presentation/game_sounds.h"
#include "race/race_state.h"

#include <cstdio>

namespace drovane {

SOUND* gMusic = nullptr;
SOUND* gMusicUpgrades = nullptr;
float gMusicFade = 0.0f;
uint8_t gUpgradesMusicPlaying = 0;

namespace {

constexpr const char* kMusicFolder = "drovane_res\\sound\\music\\";

struct TrackMusic {
    int track;
    const char* music;
    const char* upgrades;
};
constexpr TrackMusic kTrackMusic[] = {{0, "morvel_empire.ogg", "tq_nullvoid.ogg"},
                                      {1, "morvel_neighb.ogg", nullptr},
                                      {2, "tq_level1.ogg", nullptr},
                                      {3, "wz_terraform.ogg", nullptr},
                                      {10, "brontal_electrov3.ogg", nullptr}};

SOUND* Piece(const char* file) {
    char path[260];
    std::snprintf(path, sizeof path, "%s%s", kMusicFolder, file);
    return iSoundCreate(path, false);
}

} // namespace

void MusicCreate() {
    for (const TrackMusic& t : kTrackMusic) {
        if (t.track != gTrack) continue;
        gMusic = Piece(t.music);
        if (t.upgrades) gMusicUpgrades = Piece(t.upgrades);
    }
    iSoundVolumeSet(gMusic, gMusicFade * gVolumeMusic);
    iSoundPlay(gMusic, 0, true);
}

// Covers a fixed share of the remaining distance per call, so it slows as it nears the target.
// From 0 the first step gives 1/45, about 0.022; from 1 at the barrier it gives 1 - 0.9/12 =
// 0.925.
void MusicFadeStep() {
    const double level = gMusicFade;
    const double target = gSoundBarrierActive ? 0.1 : 1.0, divisor = gSoundBarrierActive ? 12.0 : 45.0;
    gMusicFade = static_cast<float>(level + (target - level) / divisor);
    iSoundVolumeSet(gMusic, gMusicFade * gVolumeMusic);
}

void MusicStop() {
    iSoundStop(gMusic);
}

void UpgradesMusicStop() {
    // Without this check, each call would start the race music again.
    if (!gUpgradesMusicPlaying) return;
    iSoundStop(gMusicUpgrades);
    iSoundPlay(gMusic, 0, true);
    gUpgradesMusicPlaying = 0;
}

// The unload's part: the pieces stopped and freed.
void MusicRelease() {
    iSoundStop(gMusic);
    iSoundDestroy(gMusic);
    gMusic = nullptr;
    iSoundStop(gMusicUpgrades);
    iSoundDestroy(gMusicUpgrades);
    // MusicCreate sets this only for a track with an upgrades piece, so a stale pointer would
    // otherwise survive.
    gMusicUpgrades = nullptr;
}

} // namespace drovane
