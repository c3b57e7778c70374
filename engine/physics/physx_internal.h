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
    float restitution = 0.5f, staticFriction = 0.5f, dynamicFriction = 0.5f;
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
    // The partner handle of each contact point, so a couple reads only its own pair's points.
    std::vector<int> contactPartners;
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
    // Wheels hung on the actor (handles of the wheel table).
    bool hasWheels = false;
    std::vector<int> wheels;
    bool hasVisual = false;
    D3DXVECTOR3 awakeColour{0.392f, 0.49f, 0.592f};
    D3DXVECTOR3 sleepingColour{1, 0, 0};
    int imposterIndex = 0;
    MD5MESH* visualMesh = nullptr;
    bool visualMeshAttached = false;
    // Multi-shape actors: per-kind imposter indices and sizes, and the convex hull meshes.
    std::vector<int> boxImposters, sphereImposters, capsuleImposters;
    std::vector<MD5MESH*> convexMeshes;
    int boxCount = 0, sphereCount = 0, capsuleCount = 0, convexCount = 0;
    std::vector<D3DXVECTOR3> boxSizes;
    std::vector<float> sphereDiameters, capsuleDiameters, capsuleHeights;
    D3DXVECTOR3 boxSize{1, 1, 1};
    float sphereDiameter = 1, capsuleDiameter = 1, capsuleHeight = 1;
    D3DXVECTOR3 lastPosition{0, 0, 0}, previousPosition{0, 0, 0};
    std::unique_ptr<PhysxActorUserData> userData;
};

// The slot a create would take, or 0 when the table is full or the slot is blocked.
int PhysxActorSlotChoose();
// Fills the slot for a created runtime actor (shape list, user data, handle) and commits it.
PHYSXACTOR* PhysxActorCommit(int slot, NxActor* actor);
// Called by the actor destroy for each wheel the actor had; the wheel code installs it. The list is
// taken out of the record before the first call, so a wheel destroy that reaches back into the
// actor finds no wheels and nothing can loop.
extern void (*gPhysxWheelDestroy)(int wheel);
// Couples and skeletons forget an actor that is being destroyed.
void PhysxActorCouplesForget(int actor);
void PhysxActorCCDSkeletonsForget(int actor);
// Shared primitive meshes and imposters of the debug visuals.
void PhysxActorVisualCreated(PhysxActorRecord& r);
void PhysxActorVisualDestroyed(PhysxActorRecord& r);
void PhysxActorVisualPoseUpdate(PhysxActorRecord& r);
// A ground plane, box, sphere or capsule asks for its shared primitive (loaded on first use).
void PhysxActorPrimitiveVisualAdd(PhysxActorRecord& r);
// Rebuilds the imposters when a create has asked for it since the last frame.
void PhysxActorVisualsPrepare();
bool PhysxActorImpostersBuilt();
// Light defaults and shared meshes back to their start-up state (the actor table's allocation).
void PhysxVisualsReset();
// The light defaults of the physics visuals, given to any debug or deformable mesh when it is made.
void PhysxDebugVisualLightsApply(MD5MESH* mesh);
// 0 ground plane, 1 box, 2 sphere, 3 capsule body, 4 and 5 its caps; null until loaded.
MD5MESH* PhysxDebugPrimitiveMesh(int kind);
MD5MESH* PhysxVisualMeshFromHull(const NxVec3* points, int pointCount, const NxU32* triangles,
                                 int triangleCount);
// The engine meshes' records name the source file.
void PhysxVisualMeshName(MD5MESH* mesh, const std::string& name);
// A pose from an optional location and orientation (origin and identity when absent).
NxMat34 PhysxPoseOf(const D3DXVECTOR3* location, const D3DXQUATERNION* orientation);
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

// Table releases of the controller, wheel, cloth and soft-body modules (the scene teardown's order).
void PhysxCharacterControllerTableRelease();
void PhysxWheelTableRelease();
void PhysxWheelTireForceLongDescTableRelease();
void PhysxWheelTireForceLatDescTableRelease();
void PhysxWheelDescTableRelease();
void PhysxClothDescTableRelease();
void PhysxClothTableRelease();
void PhysxSoftBodyDescTableRelease();
void PhysxSoftBodyTableRelease();
// The controller manager goes after the tables, before the scene.
void PhysxControllerManagerRelease();
// The debug meshes the controllers and wheels own (null until loaded), for the mesh-wide switches:
// the controller box, capsule body, top and bottom; the wheel.
constexpr int kPhysxControllerDebugMeshCount = 4;
MD5MESH* PhysxControllerDebugMesh(int index);
MD5MESH* PhysxWheelDebugMesh();
