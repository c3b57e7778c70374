// Character controllers.
#include "core/object_table.h"
#include "core/settings.h"
#include "physics/physx_internal.h"
#include "physics/services.h"

namespace {
struct PhysxCharacterControllerRecord : ke2::TableSlot {};
ke2::ObjectTable<PhysxCharacterControllerRecord> gPhysxCharacterControllerTable(nullptr);
} // namespace

void PhysxCharacterControllerTableAllocate() {
    gPhysxCharacterControllerTable.Allocate(gObjectLimits.PhysxCharacterController);
}
void PhysxCharacterControllerTableRelease() {
    gPhysxCharacterControllerTable.Release();
}
void PhysxControllerManagerRelease() {}
void PhysxCharacterControllerVisualTexturesUpdate() {}
void PhysxCharacterControllersUpdate() {}
MD5MESH* PhysxControllerDebugMesh(int) {
    return nullptr;
}
