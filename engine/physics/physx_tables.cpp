// Stand-in for the physics tables: empty tables of the configured sizes, released with the scene.
// Replaced in place by the physics module's work.
#include "core/object_table.h"
#include "core/settings.h"
#include "physics/services.h"

PHYSXMATERIAL* gPhysxDefaultMaterial = nullptr;

namespace {
struct PhysxMaterialRecord : ke2::TableSlot {
    float restitution = 0, staticFriction = 0, dynamicFriction = 0;
};
struct PhysxRecord : ke2::TableSlot {};

ke2::ObjectTable<PhysxMaterialRecord> gPhysxMaterialTable("Too Many Physx Materials Created : max is 128");
ke2::ObjectTable<PhysxRecord> gPhysxCollisionMaskTable(nullptr), gPhysxActorTable(nullptr),
    gPhysxActorCoupleTable(nullptr), gPhysxActorCCDSkeletonTable(nullptr), gPhysxJointTable(nullptr),
    gPhysxJoint6DOFTable(nullptr), gPhysxWheelDescTable(nullptr), gPhysxWheelTireForceLatDescTable(nullptr),
    gPhysxWheelTireForceLongDescTable(nullptr), gPhysxWheelTable(nullptr),
    gPhysxCharacterControllerTable(nullptr), gPhysxClothDescTable(nullptr), gPhysxClothTable(nullptr),
    gPhysxSoftBodyDescTable(nullptr), gPhysxSoftBodyTable(nullptr);
} // namespace

void PhysxMaterialTableAllocate() {
    gPhysxMaterialTable.Allocate(gObjectLimits.PhysxMaterial);
}
void PhysxCollisionMaskTableAllocate() {
    gPhysxCollisionMaskTable.Allocate(gObjectLimits.PhysxCollisionMask);
}
void PhysxActorTableAllocate() {
    gPhysxActorTable.Allocate(gObjectLimits.PhysxActor);
}
void PhysxActorCoupleTableAllocate() {
    gPhysxActorCoupleTable.Allocate(gObjectLimits.PhysxActorCouple);
}
void PhysxActorCCDSkeletonTableAllocate() {
    gPhysxActorCCDSkeletonTable.Allocate(gObjectLimits.PhysxActorCCDSkeleton);
}
void PhysxJointTableAllocate() {
    gPhysxJointTable.Allocate(gObjectLimits.PhysxJoint);
}
void PhysxJoint6DOFTableAllocate() {
    gPhysxJoint6DOFTable.Allocate(gObjectLimits.PhysxJoint6DOF);
}
void PhysxWheelDescTableAllocate() {
    gPhysxWheelDescTable.Allocate(gObjectLimits.PhysxWheelDesc);
}
void PhysxWheelTireForceLatDescTableAllocate() {
    gPhysxWheelTireForceLatDescTable.Allocate(gObjectLimits.PhysxWheelTireForceLatDesc);
}
void PhysxWheelTireForceLongDescTableAllocate() {
    gPhysxWheelTireForceLongDescTable.Allocate(gObjectLimits.PhysxWheelTireForceLongDesc);
}
void PhysxWheelTableAllocate() {
    gPhysxWheelTable.Allocate(gObjectLimits.PhysxWheel);
}
void PhysxCharacterControllerTableAllocate() {
    gPhysxCharacterControllerTable.Allocate(gObjectLimits.PhysxCharacterController);
}
void PhysxClothDescTableAllocate() {
    gPhysxClothDescTable.Allocate(gObjectLimits.PhysxClothDesc);
}
void PhysxClothTableAllocate() {
    gPhysxClothTable.Allocate(gObjectLimits.PhysxCloth);
}
void PhysxSoftBodyDescTableAllocate() {
    gPhysxSoftBodyDescTable.Allocate(gObjectLimits.PhysxSoftBodyDesc);
}
void PhysxSoftBodyTableAllocate() {
    gPhysxSoftBodyTable.Allocate(gObjectLimits.PhysxSoftBody);
}

void PhysxTablesRelease() {
    gPhysxMaterialTable.Release();
    for (auto* t :
         {&gPhysxCollisionMaskTable, &gPhysxActorTable, &gPhysxActorCoupleTable, &gPhysxActorCCDSkeletonTable,
          &gPhysxJointTable, &gPhysxJoint6DOFTable, &gPhysxWheelDescTable, &gPhysxWheelTireForceLatDescTable,
          &gPhysxWheelTireForceLongDescTable, &gPhysxWheelTable, &gPhysxCharacterControllerTable,
          &gPhysxClothDescTable, &gPhysxClothTable, &gPhysxSoftBodyDescTable, &gPhysxSoftBodyTable})
        t->Release();
    gPhysxDefaultMaterial = nullptr;
}

PHYSXMATERIAL* iPhysxMaterialCreate(float restitution, float staticFriction, float dynamicFriction) {
    int slot = gPhysxMaterialTable.ReserveSlot();
    if (!slot) return nullptr;
    PhysxMaterialRecord& r = gPhysxMaterialTable.Slot(slot);
    r.restitution = restitution;
    r.staticFriction = staticFriction;
    r.dynamicFriction = dynamicFriction;
    gPhysxMaterialTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXMATERIAL>(slot);
}
