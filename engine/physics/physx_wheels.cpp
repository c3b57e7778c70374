// Wheels and their tire-force descriptors.
#include "core/object_table.h"
#include "core/settings.h"
#include "physics/physx_internal.h"
#include "physics/services.h"

namespace {
struct PhysxWheelRecord : ke2::TableSlot {};
ke2::ObjectTable<PhysxWheelRecord> gPhysxWheelDescTable(nullptr), gPhysxWheelTireForceLatDescTable(nullptr),
    gPhysxWheelTireForceLongDescTable(nullptr), gPhysxWheelTable(nullptr);
} // namespace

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
void PhysxWheelTableRelease() {
    gPhysxWheelTable.Release();
}
void PhysxWheelTireForceLongDescTableRelease() {
    gPhysxWheelTireForceLongDescTable.Release();
}
void PhysxWheelTireForceLatDescTableRelease() {
    gPhysxWheelTireForceLatDescTable.Release();
}
void PhysxWheelDescTableRelease() {
    gPhysxWheelDescTable.Release();
}
void PhysxWheelsUpdate() {}
MD5MESH* PhysxWheelDebugMesh() {
    return nullptr;
}
