#include "presentation/presentation_standin.h"

namespace drovane {

void BikeHitEffectsReset() {}

void BikeShapeParticlesCreate() {}
void BikeShapeParticlesUpdate() {}
void BikeShapeParticlesDestroy() {}
void BikeParticleCollisionCreate() {}
void BikeParticleCollisionUpdate() {}
void BikeParticleCollisionDestroy() {}
void BikeSphereParticlesCreate() {}
void BikeSphereParticlesUpdate() {}
void BikeSphereParticlesDestroy() {}

void SoundBarrierSoundsCreate() {}
void MusicCreate() {}
void BikeSoundsCreate() {}
void WeaponSoundsCreate() {}
void AnnouncerSoundsCreate() {}
void GameSoundsUpdate() {}
void GameSoundsDestroy() {}
void AnnouncerUpdate() {}
void SoundBarrierUpdate() {}
void MusicFadeStep() {}
void MusicStop() {}
void BikeSoundsUpdate() {}
void WeaponSoundsUpdate() {}

} // namespace drovane
