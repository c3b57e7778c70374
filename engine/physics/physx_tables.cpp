// The physics tables: materials and collision masks here, the rest allocated for their modules.
#include "core/helpers.h"
#include "ke2_files.h"
#include "win32/files.h"
#include "core/settings.h"
#include "physics/physx_internal.h"
#include "physics/physx_joints.h"
#include "physics/services.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

PHYSXMATERIAL* gPhysxDefaultMaterial = nullptr;

namespace {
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
    gPhysxDefaultMaterial = nullptr;
}

PhysxMaterialRecord* PhysxMaterialGet(PHYSXMATERIAL* material) {
    return gPhysxMaterialTable.Get(material);
}
PhysxCollisionMaskRecord* PhysxCollisionMaskGet(PHYSXCOLLISIONMASK* mask) {
    return gPhysxCollisionMaskTable.Get(mask);
}

namespace {
PHYSXMATERIAL* MaterialCreateAt(int slot, float restitution, float staticFriction, float dynamicFriction) {
    NxMaterialDesc desc;
    desc.dynamicFriction = dynamicFriction;
    desc.staticFriction = staticFriction;
    desc.restitution = restitution;
    NxMaterial* material = gPhysxScene->createMaterial(desc);
    if (!material) return nullptr;
    PhysxMaterialRecord& r = gPhysxMaterialTable.Slot(slot);
    r.material = material;
    r.index = material->getMaterialIndex();
    r.restitution = restitution;
    r.staticFriction = staticFriction;
    r.dynamicFriction = dynamicFriction;
    gPhysxMaterialTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXMATERIAL>(slot);
}

// The restitution, static and dynamic friction of one shape of a multi-shape text file: the last
// three lines of its record. A shape the file does not hold, or a file cut short, gives zeros.
void MultiShapeMaterialRead(const char* path, int shapeType, int shapeIndex, float values[3]) {
    values[0] = values[1] = values[2] = 0;
    static constexpr int kRecordLines[4] = {16, 14, 15, 14};
    if (shapeType < 1 || shapeType > 4 || shapeIndex < 0) return;
    std::ifstream in(win32::NativePath(path));
    std::string line;
    auto next = [&](std::string* out) {
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (out) *out = line;
        return true;
    };
    long long counts[4];
    for (long long& c : counts) {
        if (!next(nullptr)) return;
        c = std::strtoll(line.c_str(), nullptr, 10);
    }
    if (shapeIndex >= counts[shapeType - 1]) return;
    long long before = 0;
    for (int k = 0; k < shapeType - 1; ++k)
        before += std::max(0LL, counts[k]) * kRecordLines[k];
    before +=
        static_cast<long long>(shapeIndex) * kRecordLines[shapeType - 1] + kRecordLines[shapeType - 1] - 3;
    for (long long i = 0; i < before; ++i)
        if (!next(nullptr)) return;
    float read[3];
    for (float& v : read) {
        if (!next(nullptr)) return;
        v = std::strtof(line.c_str(), nullptr);
    }
    std::copy(read, read + 3, values);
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
    float values[3];
    MultiShapeMaterialRead(path, shapeType, shapeIndex, values);
    return MaterialCreateAt(slot, values[0], values[1], values[2]);
}

bool iPhysxMaterialDestroy(PHYSXMATERIAL* material) {
    PhysxMaterialRecord* r = gPhysxMaterialTable.Get(material);
    if (!r) return false;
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
