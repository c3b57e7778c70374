// The physics tables: materials and collision masks here, the rest allocated for their modules.
#include "core/helpers.h"
#include "ke2_files.h"
#include "win32/files.h"
#include "core/settings.h"
#include "physics/physx_internal.h"
#include "physics/physx_joints.h"
#include "physics/physx_text_files.h"
#include "physics/services.h"

#include <algorithm>
#include <string>

// Keeps the records behind material and collision mask handles, and releases the physics tables in
// one fixed sequence. A handle is a slot number cast to a pointer, with slot 0 standing for
// failure, which is why the loops start at 1. Creation reserves a slot, fills its record and then
// commits it. Destruction first detaches the shapes that still use the object and then marks the
// slot freed. The tables must be allocated before anything is created, and materials also need a
// live scene.
PHYSXMATERIAL* gPhysxDefaultMaterial = nullptr;

namespace {
// The mask table gets no message of its own; iPhysxCollisionMaskCreate shows one when no slot can
// be reserved.
ke2::ObjectTable<PhysxMaterialRecord> gPhysxMaterialTable("Too Many Physx Materials Created : max is 128");
ke2::ObjectTable<PhysxCollisionMaskRecord> gPhysxCollisionMaskTable(nullptr);
} // namespace

void PhysxMaterialTableAllocate() {
    gPhysxMaterialTable.Allocate(gObjectLimits.PhysxMaterial);
}
void PhysxCollisionMaskTableAllocate() {
    gPhysxCollisionMaskTable.Allocate(gObjectLimits.PhysxCollisionMask);
}

void PhysxTablesRelease() {
    // The teardown order: descriptors and joints first, materials and masks late, then the bodies.
    PhysxSoftBodyDescTableRelease();
    PhysxClothDescTableRelease();
    PhysxJoint6DOFTableRelease();
    PhysxJointTableRelease();
    PhysxActorCCDSkeletonTableRelease();
    PhysxActorCoupleTableRelease();
    PhysxCharacterControllerTableRelease();
    PhysxWheelTableRelease();
    PhysxWheelTireForceLongDescTableRelease();
    PhysxWheelTireForceLatDescTableRelease();
    PhysxWheelDescTableRelease();
    gPhysxCollisionMaskTable.Release();
    gPhysxMaterialTable.Release();
    PhysxSoftBodyTableRelease();
    PhysxClothTableRelease();
    // A material handle is just a slot number, so this one would mean nothing once the material
    // table is released.
    gPhysxDefaultMaterial = nullptr;
}

PhysxMaterialRecord* PhysxMaterialGet(PHYSXMATERIAL* material) {
    return gPhysxMaterialTable.Get(material);
}
PhysxCollisionMaskRecord* PhysxCollisionMaskGet(PHYSXCOLLISIONMASK* mask) {
    return gPhysxCollisionMaskTable.Get(mask);
}

namespace {
// Expects a reserved slot and a live scene. If the scene refuses the material, it returns before
// the record is touched or the slot committed.
PHYSXMATERIAL* MaterialCreateAt(int slot, float restitution, float staticFriction, float dynamicFriction) {
    NxMaterialDesc desc;
    desc.dynamicFriction = dynamicFriction;
    desc.staticFriction = staticFriction;
    desc.restitution = restitution;
    NxMaterial* material = gPhysxScene->createMaterial(desc);
    if (!material) return nullptr;
    PhysxMaterialRecord& r = gPhysxMaterialTable.Slot(slot);
    r.material = material;
    // The SDK's index is cached because shapes refer to their material by index, and
    // iPhysxMaterialDestroy matches shapes against it.
    r.index = material->getMaterialIndex();
    r.restitution = restitution;
    r.staticFriction = staticFriction;
    r.dynamicFriction = dynamicFriction;
    gPhysxMaterialTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXMATERIAL>(slot);
}

} // namespace

PHYSXMATERIAL* iPhysxMaterialCreate(float restitution, float staticFriction, float dynamicFriction) {
    if (!gPhysxScene) return nullptr;
    int slot = gPhysxMaterialTable.ReserveSlot();
    if (!slot) return nullptr;
    return MaterialCreateAt(slot, restitution, staticFriction, dynamicFriction);
}

PHYSXMATERIAL* iPhysxMaterialFromMultiShapeFileCreate(char* path, int shapeType, int shapeIndex) {
    if (!path || !iFileExists(path)) {
        ke2::ShowEngineMessage("MultiShape filepath does not exist, material not created.");
        return nullptr;
    }
    if (!gPhysxScene) return nullptr;
    int slot = gPhysxMaterialTable.ReserveSlot();
    if (!slot) return nullptr;
    // A file that cannot be read gives zeros, as one that does not hold the shape.
    float values[3] = {0, 0, 0};
    std::string text;
    if (win32::ReadWholeFile(path, text)) MultiShapeFileMaterialRead(text, shapeType, shapeIndex, values);
    return MaterialCreateAt(slot, values[0], values[1], values[2]);
}

bool iPhysxMaterialDestroy(PHYSXMATERIAL* material) {
    PhysxMaterialRecord* r = gPhysxMaterialTable.Get(material);
    if (!r) return false;
    // Index 0 is the scene's default material, the one shapes fall back to, so it is not released.
    // Otherwise the shapes must be moved off the material before the release.
    if (gPhysxScene && r->material && r->index != 0) {
        // Shapes that used it fall back to the scene's default material.
        auto& actors = PhysxActorTable();
        for (int i = 1; i < actors.HighWater() && i < actors.Limit(); ++i) {
            PhysxActorRecord& a = actors.Slot(i);
            if (!a.inUse || a.freed) continue;
            for (NxShape* s : a.shapes)
                if (s && s->getMaterial() == r->index) s->setMaterial(0);
        }
        gPhysxScene->releaseMaterial(*r->material);
    }
    r->material = nullptr;
    r->index = 0;
    r->restitution = r->staticFriction = r->dynamicFriction = 0.5f;
    gPhysxMaterialTable.MarkFreed(reinterpret_cast<intptr_t>(material));
    // The cached indices of the remaining materials are read again after the release, so that
    // later comparisons with a shape's material use current values.
    for (int i = 1; i < gPhysxMaterialTable.HighWater() && i < gPhysxMaterialTable.Limit(); ++i) {
        PhysxMaterialRecord& other = gPhysxMaterialTable.Slot(i);
        if (other.inUse && !other.freed && other.material) other.index = other.material->getMaterialIndex();
    }
    return true;
}

PHYSXCOLLISIONMASK* iPhysxCollisionMaskCreate(int g0, int g1, int g2, int g3) {
    if (!gPhysxCollisionMaskTable.Allocated()) return nullptr;
    int slot = gPhysxCollisionMaskTable.ReserveSlot();
    if (!slot) {
        ke2::ShowEngineMessage("Collision Mask Not Created: Too many created");
        return nullptr;
    }
    // Group 0 is refused, so each mask word has exactly one bit set. The upper bound keeps the
    // shift inside 32 bits: group 5 gives 0x20 and group 31 the top bit.
    for (int g : {g0, g1, g2, g3})
        if (g < 1 || g > 31) {
            ke2::ShowEngineMessage("Collision Mask Not Created: out of range (1 - 31)");
            return nullptr;
        }
    PhysxCollisionMaskRecord& r = gPhysxCollisionMaskTable.Slot(slot);
    r.mask.bits0 = 1u << g0;
    r.mask.bits1 = 1u << g1;
    r.mask.bits2 = 1u << g2;
    r.mask.bits3 = 1u << g3;
    gPhysxCollisionMaskTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXCOLLISIONMASK>(slot);
}

bool iPhysxCollisionMaskDestroy(PHYSXCOLLISIONMASK* mask) {
    if (!gPhysxCollisionMaskTable.Get(mask)) return false;
    auto& actors = PhysxActorTable();
    // Actors hold the mask by handle, so those with this handle have their shapes' masks replaced
    // and the handle cleared before the slot is marked freed.
    for (int i = 1; i < actors.HighWater(); ++i) {
        PhysxActorRecord& a = actors.Slot(i);
        if (!a.inUse || a.collisionMask != mask) continue;
        for (NxShape* s : a.shapes)
            s->setGroupsMask(NxGroupsMask());
        a.collisionMask = nullptr;
    }
    gPhysxCollisionMaskTable.Slot(static_cast<int>(reinterpret_cast<intptr_t>(mask))).mask = NxGroupsMask();
    gPhysxCollisionMaskTable.MarkFreed(reinterpret_cast<intptr_t>(mask));
    return true;
}
