// Stand-in for the physics scene: no SDK, so physics stays off and every step is a no-op. Replaced
// in place by the physics module's work.
#include "physics/services.h"

void PhysxSceneCreate() {}
void PhysxSceneDestroy() {
    PhysxTablesRelease();
}
bool PhysxSceneExists() {
    return false;
}
void PhysxSceneResultsFetch() {}
void PhysxSceneSimulate() {}
void PhysxWheelsUpdate() {}
void PhysxActorVisualTexturesUpdate() {}
void PhysxDebugVisualMeshTextureRefresh() {}
void PhysxCharacterControllerVisualTexturesUpdate() {}
void PhysxActorVisualsUpdate() {}
void PhysxCharacterControllersUpdate() {}
void PhysxClothMeshesUpdate() {}
void PhysxClothDeferredDestroy() {}
void PhysxSoftBodyMeshesUpdate() {}
void PhysxSoftBodyDeferredDestroy() {}
