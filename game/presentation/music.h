// The track's music and the Upgrades screen's piece that stands in for the menu music.
#pragma once
#include <cstdint>

struct SOUND;

namespace drovane {

extern SOUND* gMusic;
extern SOUND* gMusicUpgrades;   // menu track only
extern float gMusicFade;
extern uint8_t gUpgradesMusicPlaying;

void MusicCreate();
void MusicFadeStep();
void MusicStop();
void UpgradesMusicStop();

} // namespace drovane
