#include "presentation/presentation_standin.h"

namespace drovane {

uint8_t gShowroomBuilt = 0;
MD5MESH* gShowroomDisplayMeshes[kShowroomDisplayCount] = {};
void ShowroomCreate() { gShowroomBuilt = 1; }
void ShowroomDestroy() { gShowroomBuilt = 0; }

SOUND* gMusic = nullptr;
SOUND* gMusicUpgrades = nullptr;
float gMusicFade = 0.0f;
uint8_t gUpgradesMusicPlaying = 0;
void MusicCreate() {}
void MusicFadeStep() {}
void MusicStop() {}
void UpgradesMusicStop() { gUpgradesMusicPlaying = 0; }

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
