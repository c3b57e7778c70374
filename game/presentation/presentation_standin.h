// Stand-ins for the bike particle effects, the game's sounds, music and announcer, and the
// showroom, so the state machine and the menus can call them in their places around a track. The
// weapons and sound issue replaces them in place; until then each does nothing.
#pragma once
#include "presentation/bike_particles.h"
#include "presentation/bike_visuals.h"
#include "presentation/music.h"
#include "presentation/showroom.h"

#include <cstdint>

namespace drovane {

void SoundBarrierSoundsCreate();
void BikeSoundsCreate();
void WeaponSoundsCreate();
void AnnouncerSoundsCreate();
void GameSoundsUpdate();
void GameSoundsDestroy();
void AnnouncerUpdate();
void SoundBarrierUpdate();
void BikeSoundsUpdate();
void WeaponSoundsUpdate();

} // namespace drovane
