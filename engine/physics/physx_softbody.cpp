// Soft bodies.
#include "core/object_table.h"
#include "core/settings.h"
#include "physics/physx_internal.h"
#include "physics/services.h"

namespace {
struct PhysxSoftBodyRecord : ke2::TableSlot {};
ke2::ObjectTable<PhysxSoftBodyRecord> gPhysxSoftBodyDescTable(nullptr), gPhysxSoftBodyTable(nullptr);
} // namespace

void PhysxSoftBodyDescTableAllocate() {
    gPhysxSoftBodyDescTable.Allocate(gObjectLimits.PhysxSoftBodyDesc);
}
void PhysxSoftBodyTableAllocate() {
    gPhysxSoftBodyTable.Allocate(gObjectLimits.PhysxSoftBody);
}
void PhysxSoftBodyDescTableRelease() {
    gPhysxSoftBodyDescTable.Release();
}
void PhysxSoftBodyTableRelease() {
    gPhysxSoftBodyTable.Release();
}
void PhysxSoftBodyMeshesUpdate() {}
void PhysxSoftBodyDeferredDestroy() {}
