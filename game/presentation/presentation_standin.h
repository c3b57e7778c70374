// Stand-ins for the bike visuals, the bike particle effects and the game's sounds, music and
// announcer, so the state machine can call them in their places around a track. The weapons and
// sound issue and the race issue replace them in place; until then each does nothing.
#pragma once
#include "presentation/bike_visuals.h"

#include <cstdint>

namespace drovane {

void BikeHitEffectsReset();

void BikeShapeParticlesCreate();
void BikeShapeParticlesUpdate();
void BikeShapeParticlesDestroy();
void BikeParticleCollisionCreate();
void BikeParticleCollisionUpdate();
void BikeParticleCollisionDestroy();
void BikeSphereParticlesCreate();
void BikeSphereParticlesUpdate();
void BikeSphereParticlesDestroy();

void SoundBarrierSoundsCreate();
void MusicCreate();
void BikeSoundsCreate();
void WeaponSoundsCreate();
void AnnouncerSoundsCreate();
void GameSoundsUpdate();
void GameSoundsDestroy();
void AnnouncerUpdate();
void SoundBarrierUpdate();
void MusicFadeStep();
void MusicStop();
void BikeSoundsUpdate();
void WeaponSoundsUpdate();

} // namespace drovane
