// The physics module's own view of its SDK, scene, tables and actor records.
#pragma once
#include "core/object_table.h"
#include "ke2_physics.h"
#include "physx/physx.h"

#include <memory>
#include <string>
#include <vector>

extern NxPhysicsSDK* gPhysxSDK;
extern NxScene* gPhysxScene;
extern bool gPhysxHardware;

// Scene settings read when the scene is made and stepped.
struct PhysxSceneSettings {
    float simulationFrq = 1.0f;
    float simulationTiming = 1.0f;
    float skinWidth = 0.01f;
    float sleepLinearVelocitySquared = 0.0225f;
    float sleepAngularVelocitySquared = 0.0196f;
    bool continuousCollision = false;
    float ccdEpsilon = 0.01f;
    D3DXVECTOR3 gravity{0, -9.8f, 0};
};
extern PhysxSceneSettings gPhysxSettings;

struct PhysxMaterialRecord : ke2::TableSlot {
    NxMaterial* material = nullptr;
    NxMaterialIndex index = 0;
    float restitution = 0, staticFriction = 0, dynamicFriction = 0;
};
struct PhysxCollisionMaskRecord : ke2::TableSlot {
    NxGroupsMask mask;
};
PhysxMaterialRecord* PhysxMaterialGet(PHYSXMATERIAL* material);
PhysxCollisionMaskRecord* PhysxCollisionMaskGet(PHYSXCOLLISIONMASK* mask);

// A contact point and a force line as the debug visuals draw them.
struct PhysxContactPoint {
    float x, y, z, r, g, b;
};
struct PhysxForceLine {
    float x0, y0, z0, x1, y1, z1, r, g, b;
};

// Hung on every runtime actor. handle stays the actor's own; the trigger the actor is inside is
// kept apart in insideTrigger so ray casts and other lookups by handle keep working.
struct PhysxActorUserData {
    int handle = 0;
    uint32_t lastContactEvents = 0;
    uint32_t flags = 0;
    bool feedback = false;
    int insideTrigger = 0;
    std::vector<int> couplePartners;
    std::vector<uint8_t> coupleHit;
    std::vector<PhysxContactPoint> contactPoints;
    std::vector<PhysxForceLine> forceLines;
    std::vector<float> forceMagnitudes;
};
constexpr uint32_t kPhysxUserTrigger = 2;
constexpr uint32_t kPhysxUserInsideTrigger = 4;

struct PhysxActorRecord : ke2::TableSlot {
    std::string filePath;
    NxActor* actor = nullptr;
    std::vector<NxShape*> shapes;
    int handle = 0;
    bool groundPlaneSlot = false, groundPlane = false, box = false, sphere = false, capsule = false,
         convex = false, triangleMesh = false, multiShape = false, clothCore = false;
    PHYSXCOLLISIONMASK* collisionMask = nullptr;
    bool trigger = false, triggerEnabled = false, triggerContact = false, forceFieldPresent = false;
    NxForceField* forceField = nullptr;
    NxForceFieldShapeGroup* forceFieldShapeGroup = nullptr;
    NxForceFieldLinearKernel* forceFieldKernel = nullptr;
    bool hasVisual = false;
    D3DXVECTOR3 boxSize{1, 1, 1};
    float sphereDiameter = 1, capsuleDiameter = 1, capsuleHeight = 1;
    D3DXVECTOR3 lastPosition{0, 0, 0}, previousPosition{0, 0, 0};
    std::unique_ptr<PhysxActorUserData> userData;
};

// The live record of an actor handle, or null.
PhysxActorRecord* PhysxActorGet(PHYSXACTOR* actor);
ke2::ObjectTable<PhysxActorRecord>& PhysxActorTable();
// Empties every actor's contact arrays before a collection delivers its reports.
void PhysxActorContactsClear();
void PhysxActorReportsUnregister();

inline NxVec3 ToNx(const D3DXVECTOR3& v) {
    return NxVec3(v.x, v.y, v.z);
}
inline D3DXVECTOR3 FromNx(const NxVec3& v) {
    return D3DXVECTOR3(v.x, v.y, v.z);
}
