#include "presentation/presentation_standin.h"

namespace drovane {

uint8_t gShowroomBuilt = 0;
MD5MESH* gShowroomDisplayMeshes[kShowroomDisplayCount] = {};
void ShowroomCreate() { gShowroomBuilt = 1; }
void ShowroomDestroy() { gShowroomBuilt = 0; }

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

} // namespace drovane
