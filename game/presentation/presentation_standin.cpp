/*
 * Defines the music state and the sound calls with empty bodies, so nothing here creates a sound
 * and both music pointers start null.
 */
#include "presentation/presentation_standin.h"

namespace drovane {

SOUND* gMusic = nullptr;
SOUND* gMusicUpgrades = nullptr;
float gMusicFade = 0.0f;
uint8_t gUpgradesMusicPlaying = 0;
void MusicCreate() {}
void MusicFadeStep() {}
void MusicStop() {}
// The one call with an effect: code that reads the flag afterwards sees the piece as stopped.
void UpgradesMusicStop() { gUpgradesMusicPlaying = 0; }

void SoundBarrierSoundsCreate() {}
void BikeSoundsCreate() {}
void WeaponSoundsCreate() {}
void AnnouncerSoundsCreate() {}
void GameSoundsUpdate() {}
void GameSoundsDestroy() {}
void AnnouncerUpdate() {}
void SoundBarrierUpdate() {}
void BikeSoundsUpdate() {}
void WeaponSoundsUpdate() {}

} // namespace drovane
