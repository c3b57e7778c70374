// What the frame calls of the physics module: the scene's life, the per-frame steps and the
// module's tables.
#pragma once
#include "ke2_physics.h"

void PhysxSceneCreate();
void PhysxSceneDestroy();
bool PhysxSceneExists();
void PhysxSceneResultsFetch();
void PhysxSceneSimulate();
void PhysxWheelsUpdate();
void PhysxActorVisualTexturesUpdate();
// The shared debug visual mesh that shows actors gets the default white texture again.
void PhysxDebugVisualMeshTextureRefresh();
void PhysxCharacterControllerVisualTexturesUpdate();
void PhysxActorVisualsUpdate();
void PhysxCharacterControllersUpdate();
void PhysxClothMeshesUpdate();
void PhysxClothDeferredDestroy();
void PhysxSoftBodyMeshesUpdate();
void PhysxSoftBodyDeferredDestroy();

extern PHYSXMATERIAL* gPhysxDefaultMaterial;
void PhysxMaterialTableAllocate();
void PhysxCollisionMaskTableAllocate();
void PhysxActorTableAllocate();
void PhysxActorCoupleTableAllocate();
void PhysxActorCCDSkeletonTableAllocate();
void PhysxActorCoupleTableRelease();
void PhysxActorCCDSkeletonTableRelease();
void PhysxJointTableAllocate();
void PhysxJoint6DOFTableAllocate();
void PhysxWheelDescTableAllocate();
void PhysxWheelTireForceLatDescTableAllocate();
void PhysxWheelTireForceLongDescTableAllocate();
void PhysxWheelTableAllocate();
void PhysxCharacterControllerTableAllocate();
void PhysxClothDescTableAllocate();
void PhysxClothTableAllocate();
void PhysxSoftBodyDescTableAllocate();
void PhysxSoftBodyTableAllocate();
// Every physics table back to unallocated (part of the scene's destruction).
void PhysxTablesRelease();
