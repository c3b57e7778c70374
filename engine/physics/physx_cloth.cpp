// Cloth.
#include "core/object_table.h"
#include "core/settings.h"
#include "physics/physx_internal.h"
#include "physics/services.h"

namespace {
struct PhysxClothRecord : ke2::TableSlot {};
ke2::ObjectTable<PhysxClothRecord> gPhysxClothDescTable(nullptr), gPhysxClothTable(nullptr);
} // namespace

void PhysxClothDescTableAllocate() {
    gPhysxClothDescTable.Allocate(gObjectLimits.PhysxClothDesc);
}
void PhysxClothTableAllocate() {
    gPhysxClothTable.Allocate(gObjectLimits.PhysxCloth);
}
void PhysxClothDescTableRelease() {
    gPhysxClothDescTable.Release();
}
void PhysxClothTableRelease() {
    gPhysxClothTable.Release();
}
void PhysxClothMeshesUpdate() {}
void PhysxClothDeferredDestroy() {}
