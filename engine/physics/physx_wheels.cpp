// Wheels and their tire-force descriptors: wheel shapes hung on actors, each wheel's visual pose
// (steering and roll on top of the shape's pose) and instances of one shared wheel mesh.
#include "core/helpers.h"
#include "core/object_table.h"
#include "core/settings.h"
#include "core/window.h"
#include "ke2_mesh.h"
#include "mesh/mesh_record.h"
#include "physics/physx_internal.h"
#include "physics/services.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831854820251465f;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
const char* const kWheelMeshPath = "_res\\default\\Primitives\\wheel\\wheel.bin";
const char* const kDescriptorFull =
    "Max physx wheel descriptor limit reached.\nWheel descriptor not created.";
const char* const kWheelFull = "Max physx wheel limit reached.\nWheel object not created.";
const D3DXVECTOR3 kAwakeColour(0.392f, 0.49f, 0.592f);

// Only a store of values: iPhysxWheelCreate copies them into the shape's own descriptor, so a
// wheel goes on unchanged after its descriptor is destroyed. The spring, damper and target value
// are scaled on the way, the others are handed over as they are.
struct PhysxWheelDescRecord : ke2::TableSlot {
    float radius = 1.0f, suspensionTravel = 1.0f, spring = 1.0f, damper = 0.0f, targetValue = 0.0f,
          inverseWheelMass = 0.1f;
};

// Serves both the lateral and the longitudinal table. The record itself does not say which kind it
// is; only the table it sits in does.
struct PhysxWheelTireForceDescRecord : ke2::TableSlot {
    float extremumSlip = 1.0f, extremumValue = 0.02f, asymptoteSlip = 2.0f, asymptoteValue = 0.01f,
          stiffnessFactor = 1000000.0f;
};

// A record counts as a usable wheel only while its shape is set: WheelGet treats a record without
// one like a bad handle. The owner is kept as a slot number and looked up at each use, so no
// pointer to an actor record is held here.
struct PhysxWheelRecord : ke2::TableSlot {
    int ownerActor = 0;
    NxWheelShape* shape = nullptr;
    float rollAngle = 0; // radians, within +-2 pi
    D3DXVECTOR3 location{0, 0, 0};
    // All zeros until the first pose step, which is not a rotation. A caller that reads the
    // orientation between creation and the next PhysxWheelsUpdate gets these zeros.
    D3DXQUATERNION orientation{0, 0, 0, 0};
    // Copy of the shape's radius that sizes the visual instance. iPhysxWheelRadiusSet has to keep
    // it in step with the shape.
    float radius = 1.0f;
    // Has a meaning only while visual is true, because 0 is also a real instance number.
    int instanceIndex = 0;
    bool visual = false;
    bool posed = false; // the pose step has placed the wheel's instance at least once
    D3DXVECTOR3 awakeColour = kAwakeColour;
    D3DXVECTOR3 sleepingColour{1.0f, 0.0f, 0.0f};
};

ke2::ObjectTable<PhysxWheelDescRecord> gPhysxWheelDescTable(kDescriptorFull);
// Two separate tables of one record type, so slot 3 in one has nothing to do with slot 3 in the
// other. The distinct handle types of the public functions keep them apart.
ke2::ObjectTable<PhysxWheelTireForceDescRecord> gPhysxWheelTireForceLatDescTable(kDescriptorFull),
    gPhysxWheelTireForceLongDescTable(kDescriptorFull);
ke2::ObjectTable<PhysxWheelRecord> gPhysxWheelTable(kWheelFull);

// Module state: the frictionless material every wheel shape uses, the shared mesh and its instances.
NxMaterial* gWheelMaterial = nullptr;
// Can outlive the mesh it names, so it is read through WheelMesh, which checks it first.
MD5MESH* gWheelMesh = nullptr;
// Number of the next instance to hand out. InstancesRebuild counts afresh, so a value that is off
// in between does no lasting harm.
int gWheelInstanceCount = 0;
// False from the creation of a visual wheel until the next rebuild. While it is false an instance
// index may name an instance that the mesh does not have yet.
bool gWheelInstancesValid = true;

// A refresh rate of zero or less falls back to 60, which also keeps FrameScale from dividing by
// zero.
float RefreshRate() {
    return gRefreshRate > 0 ? gRefreshRate : 60.0f;
}

// Axle speed in radians per display frame.
float FrameScale() {
    // With a simulationFrq of 60 and a refresh rate of 120 the factor is 0.5, so an axle speed of
    // 0.2 adds 0.1 radians to the roll per update.
    return gPhysxSettings.simulationFrq / RefreshRate();
}

// Adds one frame's turn to the roll angle and keeps it within +-2 pi. A step that is not a number
// or infinite is left out, and a huge one is reduced in one go, so the angle stays finite.
void RollAdvance(float& roll, float step) {
    if (!std::isfinite(step)) return;
    float angle = roll + step;
    // fmod keeps the sign of the angle: 7.0 becomes about 0.717 and -7.0 about -0.717. The wheel
    // looks the same after the cut, since whole turns are dropped.
    if (angle > kTwoPi || angle < -kTwoPi) angle = std::fmod(angle, kTwoPi);
    roll = angle;
}

// The gate for the public wheel functions: they reach a record or its shape through here, so a
// non-null result can be used without testing the shape again.
PhysxWheelRecord* WheelGet(PHYSXWHEEL* wheel) {
    PhysxWheelRecord* r = gPhysxWheelTable.Get(wheel);
    return r && r->shape ? r : nullptr;
}

NxWheelShape* ShapeOf(PHYSXWHEEL* wheel) {
    PhysxWheelRecord* r = WheelGet(wheel);
    return r ? r->shape : nullptr;
}

// A shape getter's value, 0 for a bad handle; a shape setter, nothing for one.
float ShapeRead(PHYSXWHEEL* wheel, NxReal (NxWheelShape::*get)() const) {
    // The getter arrives as a member pointer, which lets the public readers share this one handle
    // check. A result of 0 can therefore mean a bad handle or a real zero.
    NxWheelShape* s = ShapeOf(wheel);
    return s ? (s->*get)() : 0.0f;
}
void ShapeWrite(PHYSXWHEEL* wheel, void (NxWheelShape::*set)(NxReal), float value) {
    if (NxWheelShape* s = ShapeOf(wheel)) (s->*set)(value);
}

// Gives null when the owner's slot no longer holds an actor, so callers test the result. It must
// run before ownerActor is cleared.
PhysxActorRecord* OwnerOf(const PhysxWheelRecord& r) {
    return PhysxActorGet(ke2::HandleFromSlot<PHYSXACTOR>(r.ownerActor));
}

// Builds a separate copy, so a wheel keeps its tire curve when the descriptor goes away.
NxTireFunctionDesc TireFunction(const PhysxWheelTireForceDescRecord& d) {
    NxTireFunctionDesc f;
    f.extremumSlip = d.extremumSlip;
    f.extremumValue = d.extremumValue;
    f.asymptoteSlip = d.asymptoteSlip;
    f.asymptoteValue = d.asymptoteValue;
    f.stiffnessFactor = d.stiffnessFactor;
    return f;
}

// Null before the first load and also once the mesh handle is no longer valid. Callers then skip
// the drawing and carry on with the physics.
MD5MESH* WheelMesh() {
    return MeshGet(gWheelMesh) ? gWheelMesh : nullptr;
}

// Loads the shared wheel mesh on first demand and gives it the physics debug-visual defaults.
MD5MESH* WheelMeshLoad() {
    // A mesh that has since been destroyed fails this test, so the next visual wheel loads it
    // again.
    if (MD5MESH* m = WheelMesh()) return m;
    // The local string provides writable characters, which the constant path cannot.
    std::string path = kWheelMeshPath;
    gWheelMesh = iMeshFromBinaryCreate(path.data());
    // A newly loaded mesh has no instances. Older visual wheels still hold numbers from before,
    // but iPhysxWheelCreate marks the instances invalid after a load and the rebuild numbers them
    // all again.
    gWheelInstanceCount = 0;
    if (!gWheelMesh) return nullptr;
    PhysxDebugVisualLightsApply(gWheelMesh);
    D3DXVECTOR3 zero(0, 0, 0), one(1, 1, 1), colour = kAwakeColour;
    iMeshLocationSet(gWheelMesh, &zero, true);
    iMeshScaleSet(gWheelMesh, &one, true);
    iMeshColorSet(gWheelMesh, &colour, true);
    iMeshShadowMappingAABBAutoFrustumCullingEnable(gWheelMesh, true, true);
    iMeshAABBAutoFrustumCullingEnable(gWheelMesh, true, 1.0f, 0.0f, true);
    return gWheelMesh;
}

// The x axis is the axle, the one the roll turns about, so it gets the wheel's width: half the
// radius. A radius of 0.4 gives a scale of (0.2, 0.4, 0.4).
D3DXVECTOR3 VisualScale(float radius) {
    return D3DXVECTOR3(radius * 0.5f, radius, radius);
}

// Every live visual wheel gets an instance again, numbered 0, 1, 2 ... in slot order, so no index
// is left past the end when a wheel in the middle goes. A wheel already posed keeps its place on
// screen; a new one stays hidden until the pose step places it.
void InstancesRebuild() {
    gWheelInstancesValid = true;
    int count = 0;
    // Slots start at 1 because 0 stands for no slot.
    for (int i = 1; i < gPhysxWheelTable.HighWater(); ++i) {
        PhysxWheelRecord& r = gPhysxWheelTable.Slot(i);
        // With visual wheels in slots 1, 2 and 4 the numbers are 0, 1 and 2. When slot 2 goes, the
        // wheel in slot 4 moves from 2 to 1.
        if (r.inUse && !r.freed && r.visual) r.instanceIndex = count++;
    }
    // Numbers and count are brought up to date even when there is no mesh to draw with, so only
    // the instance calls below depend on it.
    gWheelInstanceCount = count;
    MD5MESH* m = WheelMesh();
    if (!m) return;
    // The instances are thrown away as a set and made again, so scale, colour, pose and visibility
    // have to be given to each one afresh in the loop below.
    iMeshImpostersDestroy(m);
    if (count > 0) iMeshImpostersCreate(m, count);
    for (int i = 1; i < gPhysxWheelTable.HighWater(); ++i) {
        PhysxWheelRecord& r = gPhysxWheelTable.Slot(i);
        if (!r.inUse || r.freed || !r.visual) continue;
        D3DXVECTOR3 scale = VisualScale(r.radius);
        iMeshImposterScaleSet(m, r.instanceIndex, &scale, true);
        // A sleeping wheel gets its awake colour here too; the next WheelPose puts the right one
        // back.
        iMeshImposterColorSet(m, r.instanceIndex, &r.awakeColour, true);
        if (r.posed && OwnerOf(r)) {
            iMeshImposterLocationSet(m, r.instanceIndex, &r.location, true);
            iMeshImposterOrientationSet(m, r.instanceIndex, &r.orientation, true);
            iMeshImposterShow(m, r.instanceIndex, true);
        } else {
            iMeshImposterHide(m, r.instanceIndex, true);
        }
    }
}

// Takes a live wheel out: its instance (the others renumbered at once), its shape and its record.
// The owner's wheel list is the caller's business.
void WheelRelease(int slot) {
    PhysxWheelRecord* r = gPhysxWheelTable.Get(slot);
    if (!r) return;
    // What the later steps need is read out first, because the record is cleared before they run.
    // The owner in particular can no longer be found once ownerActor is 0.
    const bool hadVisual = r->visual;
    NxWheelShape* shape = r->shape;
    PhysxActorRecord* owner = OwnerOf(*r);
    r->visual = false;
    r->posed = false;
    r->instanceIndex = 0;
    r->rollAngle = 0;
    r->location = D3DXVECTOR3(0, 0, 0);
    r->orientation = D3DXQUATERNION(0, 0, 0, 0);
    r->radius = 1.0f;
    r->shape = nullptr;
    r->ownerActor = 0;
    gPhysxWheelTable.MarkFreed(slot);
    // Has to come after visual is cleared and the slot is marked freed, otherwise the rebuild
    // would count this wheel and make an instance for it.
    if (hadVisual) InstancesRebuild();
    // Without a live owner there is no actor to give the shape back to, and only the record and
    // the instance are taken out.
    if (owner && owner->actor && shape) owner->actor->releaseShape(*shape);
}

// The release the actor destroy calls for each wheel it had, after taking the list out of its
// record.
void PhysxWheelRelease(int& wheel) {
    WheelRelease(wheel);
    wheel = 0;
}

// Takes the slot by value to fit the gPhysxWheelDestroy hook, which PhysxWheelTableAllocate sets.
// The zero written by PhysxWheelRelease lands in this local copy only.
void PhysxWheelReleaseFromActor(int wheel) {
    PhysxWheelRelease(wheel);
}

// Shared way to create a descriptor: reserve a slot, fill it, commit it and turn its number into
// the handle. Values are stored as given, with no range check; unsuitable ones show up when a
// wheel is created from them.
template <class Record, class Handle>
Handle* DescriptorCommit(ke2::ObjectTable<Record>& table, const Record& values) {
    const int slot = table.ReserveSlot();
    if (!slot) return nullptr;
    Record& r = table.Slot(slot);
    // Assigning the whole record also overwrites its TableSlot base with the one in values, which
    // knows nothing of this slot. The table's own flags are saved here and put back right after
    // the copy.
    const ke2::TableSlot flags = r;
    r = values;
    static_cast<ke2::TableSlot&>(r) = flags;
    table.CommitSlot(slot);
    return ke2::HandleFromSlot<Handle>(slot);
}

// Resets the record to its defaults, frees the slot and clears the caller's handle. Other copies
// of that handle are not touched, so they must not be used again. A bad handle returns false and
// is left as it was.
template <class Record, class Handle>
bool DescriptorDestroy(ke2::ObjectTable<Record>& table, Handle*& handle) {
    Record* r = table.Get(handle);
    if (!r) return false;
    *r = Record();
    r->inUse = 1; // MarkFreed wants the live record
    table.MarkFreed(reinterpret_cast<intptr_t>(handle));
    handle = nullptr;
    return true;
}

PhysxWheelTireForceDescRecord TireValues(float extremumSlip, float extremumValue, float asymptoteSlip,
                                         float asymptoteValue, float stiffnessFactor) {
    PhysxWheelTireForceDescRecord d;
    d.extremumSlip = extremumSlip;
    d.extremumValue = extremumValue;
    d.asymptoteSlip = asymptoteSlip;
    d.asymptoteValue = asymptoteValue;
    d.stiffnessFactor = stiffnessFactor;
    return d;
}

// Asks the shape for its current contact on each call. getContact returns the shape being touched,
// or null; without one the data is replaced, so nothing a failed query may have written gets out.
// The touching flag is the way to tell a wheel in the air from one whose values happen to be
// small.
NxWheelContactData ContactOf(PHYSXWHEEL* wheel, bool* touching = nullptr) {
    NxWheelContactData c;
    NxWheelShape* s = ShapeOf(wheel);
    NxShape* other = s ? s->getContact(c) : nullptr;
    if (!other) c = NxWheelContactData();
    if (touching) *touching = other != nullptr;
    return c;
}

// A bad handle or a null pointer leaves the caller's vector as it was, unlike FloatOf, which
// answers 0 for a bad handle.
void VectorOut(PHYSXWHEEL* wheel, D3DXVECTOR3* out, NxVec3 NxWheelContactData::*field) {
    if (!out || !WheelGet(wheel)) return;
    *out = FromNx(ContactOf(wheel).*field);
}

float FloatOf(PHYSXWHEEL* wheel, NxReal NxWheelContactData::*field) {
    return WheelGet(wheel) ? ContactOf(wheel).*field : 0.0f;
}

// One wheel's visual pose from its shape: the roll, the hanging or resting height, the steering.
void WheelPose(PhysxWheelRecord& r, PhysxActorRecord& owner) {
    NxWheelShape* s = r.shape;
    // Each call adds a full frame's turn, so this must run once per wheel and frame; a second call
    // would roll the wheel at double speed.
    RollAdvance(r.rollAngle, s->getAxleSpeed() * FrameScale());
    NxMat34 pose = s->getGlobalPose();
    NxWheelContactData contact;
    const bool touching = s->getContact(contact) != nullptr;
    const float radius = s->getRadius(), travel = s->getSuspensionTravel();
    // d is -1 for an upright wheel: on the ground it rests one radius above the contact, in the air
    // it hangs one travel below its shape.
    const float d = -pose.M(1, 1);
    // A contact whose force is -1000 or lower is handled like a wheel in the air.
    if (touching && contact.contactForce > -1000.0f)
        pose.t.y = contact.contactPoint.y - d * radius;
    else
        pose.t.y += d * travel;
    NxQuat q;
    pose.M.toQuat(q);
    const D3DXQUATERNION poseRotation(q.x, q.y, q.z, q.w);
    D3DXQUATERNION spin;
    // All angles are in radians. Yaw is the steering about y and pitch is the roll about x; D3DX
    // applies pitch before yaw, so the wheel spins about its own axle and is then steered.
    D3DXQuaternionRotationYawPitchRoll(&spin, s->getSteerAngle(), r.rollAngle, -0.0f);
    // D3DX applies the left factor first: the spin happens in the wheel's own frame and the
    // shape's pose then carries it into the world. Swapping the two would steer and roll about the
    // world axes.
    D3DXQuaternionMultiply(&r.orientation, &spin, &poseRotation);
    r.location = FromNx(pose.t);
    MD5MESH* m = WheelMesh();
    // Location and orientation are already stored at this point, so the public getters also work
    // for wheels without a visual. Only the instance work is skipped.
    if (!r.visual || !m) return;
    r.posed = true;
    // Set on every update, which is how a new radius reaches the screen.
    D3DXVECTOR3 scale = VisualScale(r.radius);
    // Sleep is asked only of dynamic actors; wheels on any other actor keep the awake colour.
    const bool asleep = owner.actor->isDynamic() && owner.actor->isSleeping();
    D3DXVECTOR3 colour = asleep ? r.sleepingColour : r.awakeColour;
    iMeshImposterLocationSet(m, r.instanceIndex, &r.location, true);
    iMeshImposterOrientationSet(m, r.instanceIndex, &r.orientation, true);
    iMeshImposterScaleSet(m, r.instanceIndex, &scale, true);
    iMeshImposterColorSet(m, r.instanceIndex, &colour, true);
    iMeshImposterShow(m, r.instanceIndex, true);
}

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
    // The material and the mesh of a previous run went with its scene and mesh table.
    gWheelMaterial = nullptr;
    gWheelMesh = nullptr;
    gWheelInstanceCount = 0;
    gWheelInstancesValid = true;
    // The actor code reaches the wheel release through this pointer, so it has to be set before an
    // actor with wheels is destroyed.
    gPhysxWheelDestroy = PhysxWheelReleaseFromActor;
}
// Drops the records and the instance count. The shapes are not released one by one, and the
// material and mesh pointers keep their values until the next PhysxWheelTableAllocate clears them.
void PhysxWheelTableRelease() {
    gPhysxWheelTable.Release();
    gWheelInstanceCount = 0;
    gWheelInstancesValid = true;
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

// Never loads the mesh: null until a visual wheel has been created.
MD5MESH* PhysxWheelDebugMesh() {
    return WheelMesh();
}

// At frame begin, after the results are collected: instances, then every wheel's roll and pose.
void PhysxWheelsUpdate() {
    if (!gPhysxWheelTable.Allocated()) return;
    // Must come before the poses, since WheelPose writes to the instance each index names and a
    // wheel created since the last update has none yet.
    if (!gWheelInstancesValid) InstancesRebuild();
    for (int i = 1; i < gPhysxWheelTable.HighWater(); ++i) {
        PhysxWheelRecord& r = gPhysxWheelTable.Slot(i);
        if (!r.inUse || r.freed || !r.shape) continue;
        // A wheel whose owner cannot be found keeps its last pose.
        if (PhysxActorRecord* owner = OwnerOf(r)) WheelPose(r, *owner);
    }
}

PHYSXWHEELDESC* iPhysxWheelDescriptorCreate(float radius, float suspensionTravel, float spring, float damper,
                                            float targetValue, float inverseWheelMass) {
    PhysxWheelDescRecord d;
    d.radius = radius;
    d.suspensionTravel = suspensionTravel;
    d.spring = spring;
    d.damper = damper;
    d.targetValue = targetValue;
    d.inverseWheelMass = inverseWheelMass;
    return DescriptorCommit<PhysxWheelDescRecord, PHYSXWHEELDESC>(gPhysxWheelDescTable, d);
}

bool iPhysxWheelDescriptorDestroy(PHYSXWHEELDESC*& descriptor) {
    return DescriptorDestroy(gPhysxWheelDescTable, descriptor);
}

PHYSXWHEELTYREFORCELONGDESC*
iPhysxWheelLongitudalTireForceriptorCreate(float extremumSlip, float extremumValue, float asymptoteSlip,
                                           float asymptoteValue, float stiffnessFactor) {
    return DescriptorCommit<PhysxWheelTireForceDescRecord, PHYSXWHEELTYREFORCELONGDESC>(
        gPhysxWheelTireForceLongDescTable,
        TireValues(extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffnessFactor));
}

PHYSXWHEELTYREFORCELATDESC* iPhysxWheelLateralTireForceriptorCreate(float extremumSlip, float extremumValue,
                                                                    float asymptoteSlip, float asymptoteValue,
                                                                    float stiffnessFactor) {
    return DescriptorCommit<PhysxWheelTireForceDescRecord, PHYSXWHEELTYREFORCELATDESC>(
        gPhysxWheelTireForceLatDescTable,
        TireValues(extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffnessFactor));
}

bool iPhysxWheelLongitudalTireForceriptorDestroy(PHYSXWHEELTYREFORCELONGDESC*& descriptor) {
    return DescriptorDestroy(gPhysxWheelTireForceLongDescTable, descriptor);
}

bool iPhysxWheelLateralTireForceriptorDestroy(PHYSXWHEELTYREFORCELATDESC*& descriptor) {
    return DescriptorDestroy(gPhysxWheelTireForceLatDescTable, descriptor);
}

// Checks the handles, builds the shape on the owner's actor, enters the slot in the owner's wheel
// list and fills the record. Nothing is changed in the owner or the record until the shape exists,
// so the failing paths have nothing to undo. Null means no wheel was made.
PHYSXWHEEL* iPhysxWheelCreate(D3DXVECTOR3* localPosition, D3DXQUATERNION* localOrientation, PHYSXACTOR* owner,
                              PHYSXWHEELDESC* descriptor, PHYSXWHEELTYREFORCELONGDESC* longitudinal,
                              PHYSXWHEELTYREFORCELATDESC* lateral, PHYSXCOLLISIONMASK* mask, bool visual) {
    // Done first, so a full table ends the call before a shape is created that no record could
    // hold.
    const int slot = gPhysxWheelTable.ReserveSlot();
    if (!slot) return nullptr;
    // Every handle is checked: a stale or foreign one would read outside its table or a freed record.
    PhysxActorRecord* actor = PhysxActorGet(owner);
    const PhysxWheelDescRecord* d = gPhysxWheelDescTable.Get(descriptor);
    const PhysxWheelTireForceDescRecord* lng = gPhysxWheelTireForceLongDescTable.Get(longitudinal);
    const PhysxWheelTireForceDescRecord* lat = gPhysxWheelTireForceLatDescTable.Get(lateral);
    // The mask is optional: null leaves the shape descriptor's own setting in place, while a mask
    // that is given but not valid refuses the wheel.
    const PhysxCollisionMaskRecord* k = mask ? PhysxCollisionMaskGet(mask) : nullptr;
    if (!actor || !d || !lng || !lat || (mask && !k)) {
        ke2::ShowEngineMessage("Physx wheel not created.\nActor, descriptor or collision mask not valid.");
        return nullptr;
    }
    // Made once, with the first wheel, and shared by the later ones. Friction is off because the
    // wheel's grip comes from the two tire-force functions set below.
    if (!gWheelMaterial && gPhysxScene) {
        NxMaterialDesc m;
        m.dynamicFriction = m.staticFriction = m.restitution = 0;
        m.dynamicFrictionV = m.staticFrictionV = 0;
        m.dirOfAnisotropy = NxVec3(1, 0, 0);
        m.flags = NX_MF_DISABLE_FRICTION;
        m.frictionCombineMode = m.restitutionCombineMode = NX_CM_AVERAGE;
        gWheelMaterial = gPhysxScene->createMaterial(m);
    }
    NxWheelShapeDesc desc;
    desc.localPose = PhysxPoseOf(localPosition, localOrientation);
    desc.materialIndex = gWheelMaterial ? gWheelMaterial->getMaterialIndex() : 0;
    if (k) desc.groupsMask = k->mask;
    desc.radius = d->radius;
    desc.suspensionTravel = d->suspensionTravel;
    // The spring pushes over the travel but holds the wheel's radius too. Without a travel there is
    // nothing to share out and the values go through as they are.
    const float share =
        d->suspensionTravel > 0 ? (d->radius + d->suspensionTravel) / d->suspensionTravel : 1.0f;
    // With a radius of 0.4 and a travel of 0.2 the share is 0.6 / 0.2 = 3, so a descriptor spring
    // of 1000 reaches the shape as 3000. iPhysxWheelSuspension reads back the 3000, not the 1000.
    desc.suspension = NxSpringDesc(d->spring * share, d->damper * share, d->targetValue * share);
    desc.longitudalTireForceFunction = TireFunction(*lng);
    desc.lateralTireForceFunction = TireFunction(*lat);
    desc.inverseWheelMass = d->inverseWheelMass;
    NxShape* created = actor->actor->createShape(desc);
    NxWheelShape* shape = created ? created->isWheel() : nullptr;
    if (!shape) {
        ke2::ShowEngineMessage("Physx wheel not created.\nThe actor is not dynamic or the wheel values are "
                               "not valid.");
        return nullptr;
    }
    // The owner's list holds slot numbers, and the actor destroy releases wheels from it. It has
    // to match the live wheels, which is why iPhysxWheelDestroy takes the slot out again.
    actor->wheels.push_back(slot);
    actor->hasWheels = true;
    PhysxWheelRecord& r = gPhysxWheelTable.Slot(slot);
    r.ownerActor = actor->handle;
    r.shape = shape;
    r.rollAngle = 0;
    r.location = D3DXVECTOR3(0, 0, 0);
    r.orientation = D3DXQUATERNION(0, 0, 0, 0);
    r.radius = d->radius;
    r.visual = false;
    r.posed = false;
    r.instanceIndex = 0;
    // If the mesh cannot be loaded the wheel is still created and works, just without a visual.
    if (visual && WheelMeshLoad()) {
        // Only a provisional number: the instance itself is made by the rebuild at the next
        // PhysxWheelsUpdate, which may number the wheel differently.
        r.instanceIndex = gWheelInstanceCount++;
        gWheelInstancesValid = false;
        r.visual = true;
    }
    gPhysxWheelTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PHYSXWHEEL>(slot);
}

bool iPhysxWheelDestroy(PHYSXWHEEL*& wheel) {
    PhysxWheelRecord* r = WheelGet(wheel);
    if (!r) return false;
    // The handle is the slot number in pointer form, and the owner's list stores that number.
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(wheel));
    // The list is cleaned before WheelRelease, which clears ownerActor and leaves the list alone.
    // A slot left behind would be released again with the actor, perhaps after another wheel had
    // taken it.
    if (PhysxActorRecord* owner = OwnerOf(*r)) {
        auto& list = owner->wheels;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        owner->hasWheels = !list.empty();
    }
    WheelRelease(slot);
    wheel = nullptr;
    return true;
}

// Moves the shape within its actor's frame. It is not the counterpart of iPhysxWheelLocation,
// which reports the drawn world position.
void iPhysxWheelLocalPositionSet(PHYSXWHEEL* wheel, D3DXVECTOR3* position) {
    if (NxWheelShape* s = ShapeOf(wheel); s && position) s->setLocalPosition(ToNx(*position));
}

// Gives the position from the last PhysxWheelsUpdate, (0, 0, 0) before the first one. A change
// made since then does not show yet.
void iPhysxWheelLocation(PHYSXWHEEL* wheel, D3DXVECTOR3* out) {
    if (PhysxWheelRecord* r = WheelGet(wheel); r && out) *out = r->location;
}

void iPhysxWheelOrientation(PHYSXWHEEL* wheel, D3DXQUATERNION* out) {
    if (PhysxWheelRecord* r = WheelGet(wheel); r && out) *out = r->orientation;
}

float iPhysxWheelRollAngle(PHYSXWHEEL* wheel) {
    PhysxWheelRecord* r = WheelGet(wheel);
    // Stored in radians, given out in degrees: a roll of 3.1416 reads as 180. The range is -360 to
    // 360, so full turns cannot be counted from it.
    return r ? static_cast<float>(r->rollAngle * kRadToDeg) : 0.0f;
}

// Takes degrees while the shape holds radians: 90 is stored as about 1.571. The drawn wheel turns
// at the next update.
void iPhysxWheelSteeringAngleSet(PHYSXWHEEL* wheel, float degrees) {
    if (NxWheelShape* s = ShapeOf(wheel)) s->setSteerAngle(static_cast<float>(degrees * kDegToRad));
}

float iPhysxWheelSteeringAngle(PHYSXWHEEL* wheel) {
    return static_cast<float>(ShapeRead(wheel, &NxWheelShape::getSteerAngle) * kRadToDeg);
}

// The same amount that WheelPose adds to the roll per update, in radians, although the roll and
// steering getters answer in degrees.
float iPhysxWheelAxleSpeed(PHYSXWHEEL* wheel) {
    return ShapeRead(wheel, &NxWheelShape::getAxleSpeed) * FrameScale();
}

void iPhysxWheelMotorTorqueSet(PHYSXWHEEL* wheel, float torque) {
    ShapeWrite(wheel, &NxWheelShape::setMotorTorque, torque);
}
float iPhysxWheelMotorTorque(PHYSXWHEEL* wheel) {
    return ShapeRead(wheel, &NxWheelShape::getMotorTorque);
}

void iPhysxWheelBreakTorqueSet(PHYSXWHEEL* wheel, float torque) {
    ShapeWrite(wheel, &NxWheelShape::setBrakeTorque, torque);
}
float iPhysxWheelBreakTorque(PHYSXWHEEL* wheel) {
    return ShapeRead(wheel, &NxWheelShape::getBrakeTorque);
}

// Mind the order: damper comes first here, while NxSpringDesc takes the spring first. The values
// go to the shape as given, without the share that iPhysxWheelCreate multiplies in.
void iPhysxWheelSuspensionSet(PHYSXWHEEL* wheel, float damper, float spring, float targetValue) {
    if (NxWheelShape* s = ShapeOf(wheel)) s->setSuspension(NxSpringDesc(spring, damper, targetValue));
}

void iPhysxWheelSuspension(PHYSXWHEEL* wheel, float& damper, float& spring, float& targetValue) {
    NxWheelShape* s = ShapeOf(wheel);
    // A bad handle leaves all three outputs as the caller had them.
    if (!s) return;
    const NxSpringDesc d = s->getSuspension();
    damper = d.damper;
    spring = d.spring;
    targetValue = d.targetValue;
}

// Leaves the spring, damper and target value alone. They keep the share worked out from the travel
// and radius at creation, so a large change may call for iPhysxWheelSuspensionSet as well.
void iPhysxWheelSuspensionTravelSet(PHYSXWHEEL* wheel, float travel) {
    ShapeWrite(wheel, &NxWheelShape::setSuspensionTravel, travel);
}
float iPhysxWheelSuspensionTravel(PHYSXWHEEL* wheel) {
    return ShapeRead(wheel, &NxWheelShape::getSuspensionTravel);
}

void iPhysxWheelRadiusSet(PHYSXWHEEL* wheel, float radius) {
    PhysxWheelRecord* r = WheelGet(wheel);
    if (!r) return;
    // Changes the shape first and reads the result back, so the drawn size and the physical one
    // stay equal even when the value is refused.
    r->shape->setRadius(radius);
    r->radius = r->shape->getRadius(); // what the shape took: it refuses a radius that is not positive
}
float iPhysxWheelRadius(PHYSXWHEEL* wheel) {
    return ShapeRead(wheel, &NxWheelShape::getRadius);
}

// Copies the curve into the shape. The wheel keeps its old one if either handle is bad.
void iPhysxWheelLateralTireForceSet(PHYSXWHEEL* wheel, PHYSXWHEELTYREFORCELATDESC* descriptor) {
    NxWheelShape* s = ShapeOf(wheel);
    const PhysxWheelTireForceDescRecord* d = gPhysxWheelTireForceLatDescTable.Get(descriptor);
    if (s && d) s->setLateralTireForceFunction(TireFunction(*d));
}

void iPhysxWheelLongitudalTireForceSet(PHYSXWHEEL* wheel, PHYSXWHEELTYREFORCELONGDESC* descriptor) {
    NxWheelShape* s = ShapeOf(wheel);
    const PhysxWheelTireForceDescRecord* d = gPhysxWheelTireForceLongDescTable.Get(descriptor);
    if (s && d) s->setLongitudalTireForceFunction(TireFunction(*d));
}

bool iPhysxWheelContact(PHYSXWHEEL* wheel) {
    bool touching = false;
    ContactOf(wheel, &touching);
    return touching;
}

// A bad handle gives 0, as do the other float readers below. Use iPhysxWheelContact to learn
// whether there is a contact at all.
float iPhysxWheelContactForce(PHYSXWHEEL* wheel) {
    return FloatOf(wheel, &NxWheelContactData::contactForce);
}
float iPhysxWheelContactLongitudalSlip(PHYSXWHEEL* wheel) {
    return FloatOf(wheel, &NxWheelContactData::longitudalSlip);
}
float iPhysxWheelContactLateralSlip(PHYSXWHEEL* wheel) {
    return FloatOf(wheel, &NxWheelContactData::lateralSlip);
}
float iPhysxWheelContactLongitudalImpulse(PHYSXWHEEL* wheel) {
    return FloatOf(wheel, &NxWheelContactData::longitudalImpulse);
}
float iPhysxWheelContactLateralImpulse(PHYSXWHEEL* wheel) {
    return FloatOf(wheel, &NxWheelContactData::lateralImpulse);
}
void iPhysxWheelContactPoint(PHYSXWHEEL* wheel, D3DXVECTOR3* out) {
    VectorOut(wheel, out, &NxWheelContactData::contactPoint);
}
void iPhysxWheelContactNormal(PHYSXWHEEL* wheel, D3DXVECTOR3* out) {
    VectorOut(wheel, out, &NxWheelContactData::contactNormal);
}
void iPhysxWheelContactLongitudalDirection(PHYSXWHEEL* wheel, D3DXVECTOR3* out) {
    VectorOut(wheel, out, &NxWheelContactData::longitudalDirection);
}
void iPhysxWheelContactLateralDirection(PHYSXWHEEL* wheel, D3DXVECTOR3* out) {
    VectorOut(wheel, out, &NxWheelContactData::lateralDirection);
}

// Null and a stale handle are not the same here: null replaces the wheel's mask, a stale handle
// leaves it as it is.
void iPhysxWheelCollisionMaskSet(PHYSXWHEEL* wheel, PHYSXCOLLISIONMASK* mask) {
    NxWheelShape* s = ShapeOf(wheel);
    if (!s) return;
    if (!mask) {
        s->setGroupsMask(NxGroupsMask());
        return;
    }
    // A stale mask handle is ignored rather than read.
    if (const PhysxCollisionMaskRecord* k = PhysxCollisionMaskGet(mask)) s->setGroupsMask(k->mask);
}
