// Character controllers: kinematic boxes and capsules that the controller library walks through the
// scene, driven once a frame by the engine's own model (gravity, walk, a rise-then-fall jump), with
// instanced debug visuals on shared primitive meshes.
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/window.h"
#include "ke2_material_textures.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "ke2_time.h"
#include "mesh/mesh_record.h"
#include "physics/physx_internal.h"
#include "physics/services.h"
#include "render/texture_tables.h"

#include <cmath>
#include <string>

namespace {

// Each controller lives in a table slot whose number is also its public handle, and the setters
// mostly write wishes into that record. Once a frame, PhysxCharacterControllersUpdate rebuilds
// outdated visual instances, poses the visuals, then turns each record's gravity, walk and jump
// state into one displacement for the library's sweep. The contact flags that sweep returns are
// stored and steer the next frame's gravity and landing. The scene must exist before a create, and
// the table must be released before the controller manager, because releasing a controller goes
// through that manager.
constexpr float kDegreesToRadians = 0.017453292f;
// A bit mask rather than a group number: (1 << 1) | (1 << 2) = 6. Shapes in other groups do not
// stop a controller's move.
constexpr NxU32 kWalkGroups = 6; // collision groups 1 and 2
// Shapes in this group still block the walk, since its bit is in the walk mask, but the hit report
// never pushes them.
constexpr NxCollisionGroup kNonPushableGroup = 1;

struct PhysxCharacterControllerRecord : ke2::TableSlot {
    NxController* controller = nullptr;
    D3DXVECTOR3 creationLocation{0, 0, 0};
    float skinWidth = 0;
    float stepOffset = 0;
    float slopeAngle = 0;
    uint8_t collisionEnabled = 1;
    uint8_t isBox = 0;
    D3DXVECTOR3 boxVisualSize{1, 1, 1};
    uint8_t isCapsule = 0;
    float capsuleDiameter = 0.5f;
    float capsuleVisualHeight = 1.0f;
    int32_t imposterIndex = 0;
    uint8_t hasVisual = 0;
    float colour[4] = {0.392f, 0.49f, 0.592f, 1.0f};
    D3DXVECTOR3 moveDirection{0, 0, 0};
    float moveSpeed = 10;
    // Switched together with jumpAllowed: turning gravity off also bars jumps.
    uint8_t gravityEnabled = 1;
    // Set from the previous move's contacts and read at the start of the next one, so a new
    // controller gets no gravity until its first move finds nothing below.
    uint8_t airborne = 0;
    uint8_t jumpAllowed = 1;
    uint8_t jumping = 0;
    int32_t jumpPhase = 0; // 0 none, 1 rising, 2 falling
    // Advanced on each rising or falling update by simulationFrq * jumpTimeRate and compared with
    // jumpDuration, so a larger rate gives a shorter jump.
    float jumpTimer = 0;
    float jumpDuration = 10;
    float jumpTimeRate = 0.25f;
    float jumpRiseSpeed = 1;
    float jumpForwardSpeed = 2;
    D3DXQUATERNION jumpOrientation{0, 0, 0, 0};
    uint8_t collisionUp = 0, collisionSide = 0, collisionDown = 0;
};
using Record = PhysxCharacterControllerRecord;

ke2::ObjectTable<Record> gPhysxCharacterControllerTable(nullptr);
// One manager serves all controllers. It is made on demand and stays null while there is no scene.
NxControllerManager* gPhysxControllerManager = nullptr;

// The debug meshes, in the order the mesh-wide switches number them.
enum DebugMesh { kBoxMesh, kCapsuleBodyMesh, kCapsuleTopMesh, kCapsuleBottomMesh };
// Indexed by DebugMesh, so the order must follow that enum. The capsule files are not in numeric
// order: the body is 001, the top 000 and the bottom 002.
const char* const kDebugMeshPaths[kPhysxControllerDebugMeshCount] = {
    "_res\\default\\Primitives\\Box\\box.bin", "_res\\default\\Primitives\\Capsule\\capsule_001.bin",
    "_res\\default\\Primitives\\Capsule\\capsule_000.bin",
    "_res\\default\\Primitives\\Capsule\\capsule_002.bin"};
// Shared by all controllers of a kind, each of which draws as one numbered instance of the mesh.
MD5MESH* gDebugMeshes[kPhysxControllerDebugMeshCount] = {};
// Live controllers of each kind that show a visual.
int gBoxInstances = 0, gCapsuleInstances = 0;
// Cleared by a create that adds a visual and set again by the next update, so many creates in one
// frame cost a single rebuild.
bool gVisualsBuilt = true;

// Pushes dynamic bodies the controllers walk into; never lifts or presses them.
class ControllerHitReport : public NxUserControllerHitReport {
  public:
    // The mass factor makes the resulting speed change independent of the body's weight: for a
    // mass of 2 and a length of 0.05 the impulse is 2 * 0.05 * 10 = 1, which changes the speed by
    // 1 / 2 = 0.5, and a mass of 20 also ends at 0.5.
    NxControllerAction onShapeHit(const NxControllerShapeHit& hit) override {
        if (!hit.shape || gExiting) return NX_ACTION_NONE;
        if (hit.shape->getGroup() == kNonPushableGroup) return NX_ACTION_NONE;
        NxActor& actor = hit.shape->getActor();
        if (!actor.isDynamic()) return NX_ACTION_NONE;
        // The test is exact, so any vertical part in the motion suppresses the push. Standing on a
        // body or stepping down onto it therefore adds no impulse.
        if (hit.dir.y == 0.0f)
            actor.addForceAtLocalPos(hit.dir * (actor.getMass() * hit.length * 10.0f), NxVec3(0, 0, 0),
                                     NX_IMPULSE, true);
        return NX_ACTION_NONE;
    }
    NxControllerAction onControllerHit(const NxControllersHit&) override { return NX_ACTION_NONE; }
};
ControllerHitReport gControllerHitReport;

// A handle is the slot number cast to a pointer type, not an address, and must never be
// dereferenced.
int SlotOf(PHYSXCHARACTERCONTROLLER* handle) {
    return static_cast<int>(reinterpret_cast<intptr_t>(handle));
}

// The record of a live controller, or null for any other handle.
Record* Live(PHYSXCHARACTERCONTROLLER* handle) {
    Record* r = gPhysxCharacterControllerTable.Get(handle);
    return r && r->controller ? r : nullptr;
}

// Both passes of the instance rebuild and the pose update share this test. They must agree on
// which records count, because an instance index is valid only for a record the numbering pass
// accepted.
bool LiveVisual(const Record& r) {
    return r.inUse && !r.freed && r.controller && r.hasVisual;
}

void ManagerEnsure() {
    // Creation can fail and leave the pointer null, so the creates test it again after this call.
    if (!gPhysxControllerManager) gPhysxControllerManager = NxCreateControllerManager(nullptr);
}

// Loads a debug mesh on first demand and gives it the physics visuals' light defaults.
MD5MESH* DebugMeshLoad(int kind) {
    // The cached handle is checked and not just compared with null, so a mesh that has been
    // destroyed elsewhere is loaded again.
    if (MeshGet(gDebugMeshes[kind])) return gDebugMeshes[kind];
    std::string path = kDebugMeshPaths[kind];
    MD5MESH* m = iMeshFromBinaryCreate(path.data());
    gDebugMeshes[kind] = m;
    if (!m) return nullptr;
    PhysxDebugVisualLightsApply(m);
    D3DXVECTOR3 zero(0, 0, 0), one(1, 1, 1), colour(0.392f, 0.49f, 0.592f);
    iMeshLocationSet(m, &zero, true);
    iMeshScaleSet(m, &one, true);
    iMeshColorSet(m, &colour, true);
    return m;
}

// Places one controller's instances (scale, colour, shown) on its kind's meshes.
void ImposterPlace(Record& r) {
    // Locations are not set here. They follow from the next pose update, which in the frame update
    // runs right after the rebuild.
    D3DXVECTOR3 colour(r.colour[0], r.colour[1], r.colour[2]);
    auto place = [&](int kind, D3DXVECTOR3 scale) {
        MD5MESH* m = gDebugMeshes[kind];
        iMeshImposterScaleSet(m, r.imposterIndex, &scale, false);
        iMeshImposterColorSet(m, r.imposterIndex, &colour, false);
        iMeshImposterShow(m, r.imposterIndex, false);
    };
    if (r.isBox) place(kBoxMesh, r.boxVisualSize);
    if (r.isCapsule) {
        // The caps take the diameter on all three axes and so stay round, while only the body is
        // stretched to the capsule's height.
        const float d = r.capsuleDiameter;
        place(kCapsuleBodyMesh, D3DXVECTOR3(d, r.capsuleVisualHeight, d));
        place(kCapsuleTopMesh, D3DXVECTOR3(d, d, d));
        place(kCapsuleBottomMesh, D3DXVECTOR3(d, d, d));
    }
}

// Drops one kind's instances and makes them again for its live visual controllers, numbered in slot
// order, so that no controller is left with an index past the new count.
void KindImpostersRebuild(bool box) {
    auto& table = gPhysxCharacterControllerTable;
    int count = 0;
    // Numbering closes the gaps: with slots 1, 3 and 4 at indices 0, 1 and 2, losing slot 3 leaves
    // slot 1 at 0, moves slot 4 to 1 and sets the count to 2.
    for (int i = 1; i < table.HighWater(); ++i) {
        Record& r = table.Slot(i);
        if (LiveVisual(r) && (box ? r.isBox : r.isCapsule)) r.imposterIndex = count++;
    }
    (box ? gBoxInstances : gCapsuleInstances) = count;
    // A box has one mesh, while a capsule runs over its three consecutive enum values and uses the
    // same instance index on each.
    for (int k = box ? kBoxMesh : kCapsuleBodyMesh; k <= (box ? kBoxMesh : kCapsuleBottomMesh); ++k) {
        if (!MeshGet(gDebugMeshes[k])) continue;
        iMeshImpostersDestroy(gDebugMeshes[k]);
        // With no controllers left, the mesh simply stays without instances.
        if (count > 0) iMeshImpostersCreate(gDebugMeshes[k], count);
    }
    // A second pass is needed because the instances must exist before their scale and colour can
    // be set.
    for (int i = 1; i < table.HighWater(); ++i) {
        Record& r = table.Slot(i);
        if (LiveVisual(r) && (box ? r.isBox : r.isCapsule)) ImposterPlace(r);
    }
}

void VisualsRebuild() {
    // One flag covers both kinds, so both are rebuilt whichever of them gained a controller.
    KindImpostersRebuild(true);
    KindImpostersRebuild(false);
}

// Shows the positions the previous frame's moves reached.
void VisualPosesUpdate() {
    auto& table = gPhysxCharacterControllerTable;
    for (int i = 1; i < table.HighWater(); ++i) {
        Record& r = table.Slot(i);
        if (!LiveVisual(r)) continue;
        const NxExtendedVec3& e = r.controller->getPosition();
        const D3DXVECTOR3 p(float(e.x), float(e.y), float(e.z));
        if (r.isBox) {
            MD5MESH* m = gDebugMeshes[kBoxMesh];
            // The visual is 2 * skin shorter than the box and sits 2 * skin lower, so its
            // underside lies one skin width below the box's own. With a half height of 1, a skin
            // of 0.1 and a centre at 5, it is 1.8 high around 4.8 and spans 3.9 to 5.7.
            D3DXVECTOR3 at(p.x, p.y - 2 * r.skinWidth, p.z);
            iMeshImposterLocationSet(m, r.imposterIndex, &at, false);
            // The scale is sent every frame, so a size changed by ExtentsSet shows up without
            // rebuilding the instances.
            iMeshImposterScaleSet(m, r.imposterIndex, &r.boxVisualSize, false);
        }
        if (r.isCapsule) {
            const float d = r.capsuleDiameter, hv = r.capsuleVisualHeight;
            D3DXVECTOR3 body(p.x, p.y - r.skinWidth / 2, p.z);
            D3DXQUATERNION q(0, 0, 0, 1);
            // The body mesh's orientation also turns the cap offsets below, which keeps the three
            // parts joined if that mesh is rotated.
            iMeshOrientation(gDebugMeshes[kCapsuleBodyMesh], &q);
            D3DXVECTOR3 bodyScale(d, hv, d), capScale(d, d, d);
            // The caps sit at the ends of the drawn body. With a height of 1, a skin of 0.2, a
            // centre at 2 and no rotation, the body is 1.1 long around 1.9, the top cap is at 2.45
            // and the bottom cap at 1.35.
            D3DXVECTOR3 up(0, hv / 2, 0), down(0, -hv / 2, 0);
            D3DXVECTOR3 top = iVectorLocationOffset(&body, &q, &up);
            D3DXVECTOR3 bottom = iVectorLocationOffset(&body, &q, &down);
            auto pose = [&](int kind, D3DXVECTOR3* at, D3DXVECTOR3* scale) {
                MD5MESH* m = gDebugMeshes[kind];
                iMeshImposterLocationSet(m, r.imposterIndex, at, false);
                iMeshImposterOrientationSet(m, r.imposterIndex, &q, false);
                iMeshImposterScaleSet(m, r.imposterIndex, scale, false);
            };
            pose(kCapsuleBodyMesh, &body, &bodyScale);
            pose(kCapsuleTopMesh, &top, &capScale);
            pose(kCapsuleBottomMesh, &bottom, &capScale);
        }
    }
}

// The groups mask of a mask handle (the all-zero mask for null or dead handles) on every shape of
// the controller's actor.
void GroupsMaskApply(NxController* c, PHYSXCOLLISIONMASK* mask) {
    NxGroupsMask words;
    if (PhysxCollisionMaskRecord* m = PhysxCollisionMaskGet(mask)) words = m->mask;
    NxActor* actor = c->getActor();
    if (!actor) return;
    NxShape* const* shapes = actor->getShapes();
    // The mask belongs to shapes, not to the actor, so each one needs it. Testing before the
    // decrement lets the unsigned index reach 0 without wrapping.
    for (NxU32 i = actor->getNbShapes(); i-- > 0;)
        shapes[i]->setGroupsMask(words);
}

enum Kind { kBox, kCapsule };

// The slot a create takes, or 0 after the kind's full-table message.
int SlotChoose(Kind kind) {
    // This only picks a slot. The record is filled and the slot committed in Commit, after the
    // library has made the controller.
    const int slot = gPhysxCharacterControllerTable.ReserveSlot();
    if (!slot)
        ke2::ShowEngineMessage(kind == kBox ? "Max Character controllers created.\nBox type."
                                            : "Max Character controllers created.\nCapsule type.");
    return slot;
}

void DescriptorFill(NxControllerDesc& desc, const D3DXVECTOR3* location, float skinWidth, float stepOffset,
                    float slopeAngle) {
    const D3DXVECTOR3 at = location ? *location : D3DXVECTOR3(0, 0, 0);
    desc.position = NxExtendedVec3(at.x, at.y, at.z);
    desc.upDirection = NX_Y;
    // Angles past a right angle would give a negative cosine, which the library refuses: walk all.
    desc.slopeLimit = std::fmax(0.0f, std::cos(slopeAngle * kDegreesToRadians));
    desc.skinWidth = skinWidth;
    desc.stepOffset = stepOffset;
    // The report is a global object, so the pointer stays valid for as long as any controller
    // exists.
    desc.callback = &gControllerHitReport;
    desc.interactionFlag = NXIF_INTERACTION_INCLUDE;
    desc.userData = nullptr;
}

// Fills a chosen slot with a controller the library made. A reused slot starts from the record's
// defaults, not from its previous occupant's walk, jump and collision state.
Record& Commit(int slot, NxController* c, const D3DXVECTOR3* location, float skinWidth, float stepOffset,
               float slopeAngle, PHYSXCOLLISIONMASK* mask) {
    Record& r = gPhysxCharacterControllerTable.Slot(slot);
    // The reset below would clear the table's freed flag before CommitSlot runs, so the flag is
    // carried across it.
    const uint8_t freed = r.freed;
    r = Record();
    r.freed = freed;
    r.controller = c;
    r.creationLocation = location ? *location : D3DXVECTOR3(0, 0, 0);
    r.skinWidth = skinWidth;
    r.stepOffset = stepOffset;
    r.slopeAngle = slopeAngle;
    // Matches the record's default of collisionEnabled = 1. The two must agree, since ExtentsSet
    // relies on the record to restore collision.
    c->setCollision(true);
    GroupsMaskApply(c, mask);
    gPhysxCharacterControllerTable.CommitSlot(slot);
    return r;
}

float DisplacementScale() {
    // The length of one display refresh in seconds, taking 60 Hz when the rate is not known.
    const float frame = 1.0f / (gRefreshRate > 0 ? gRefreshRate : 60.0f);
    if (gFixedStepPhysics) return frame;
    // Measured time is used only above 60 frames a second. Below that the step stays at one
    // refresh period, so movement slows down instead of taking longer steps: on a 60 Hz display at
    // 30 frames a second, controllers cover half their usual distance per second.
    return iFrameRate() > 60 ? gFrameSeconds : frame;
}

void ControllerUpdate(Record& r, const D3DXVECTOR3& gravity, float scale) {
    const D3DXVECTOR3 g = r.gravityEnabled && gPhysxScene ? gravity : D3DXVECTOR3(0, 0, 0);
    // d is a velocity until it is scaled at the end. Gravity is added as a constant velocity and
    // never accumulates, so a fall does not speed up.
    D3DXVECTOR3 d = r.airborne ? g : D3DXVECTOR3(0, 0, 0);
    // The walk is dropped for the whole jump and the jump's own forward speed replaces it. The
    // direction is normalised, so (3, 0, 4) at speed 10 moves by (6, 0, 8) a second.
    if (!r.jumping) {
        D3DXVECTOR3 dir;
        iVectorNormalize(&dir, &r.moveDirection);
        d += dir * r.moveSpeed;
    }
    if (r.jumpAllowed) {
        const D3DXVECTOR3 forward(0, 0, 1);
        D3DXVECTOR3 k;
        iVectorRotate(&k, &forward, &r.jumpOrientation);
        // The jump carries along the ground only. The vector is not normalised again, so a pitched
        // orientation shortens the carry: 60 degrees of pitch leaves half of it.
        k.y = 0;
        const float advance = gPhysxSettings.simulationFrq * r.jumpTimeRate;
        switch (r.jumpPhase) {
        case 0:
            // The update that notices a new jump only changes phase. The rise itself starts on the
            // next one.
            if (r.jumping) r.jumpPhase = 1;
            break;
        case 1:
            if (r.jumpDuration > r.jumpTimer) {
                r.jumpTimer += advance;
                d.x += r.jumpForwardSpeed * k.x;
                // Subtracting g.y cancels the gravity already in d when airborne: with g.y = -10
                // and a rise speed of 1, -10 + 1 + 10 = 1. On a step that starts from the ground
                // no gravity was added, so the same line gives 11.
                d.y += r.jumpRiseSpeed - g.y;
                d.z += r.jumpForwardSpeed * k.z;
            } else {
                r.jumpPhase = 2;
                // The fall counts its own time from zero, up to the same duration as the rise.
                r.jumpTimer = 0;
            }
            break;
        case 2:
            // This is the contact found by the previous move. Walking was already skipped above,
            // so it resumes on the update after the landing.
            if (r.collisionDown) {
                r.jumping = 0;
                r.jumpPhase = 0;
                r.jumpTimer = 0;
            } else if (r.jumpDuration > r.jumpTimer) {
                r.jumpTimer += advance;
                d.x += r.jumpForwardSpeed * k.x;
                d.z += r.jumpForwardSpeed * k.z;
            } else {
                r.jumpTimer = 0; // the carry resumes next frame
            }
            break;
        default:
            break;
        }
    }
    d *= scale;
    NxU32 flags = 0;
    // Groups outside the walk mask are ignored, 0.001 is the shortest distance worth moving, and a
    // sharpness of 1 leaves the motion unsmoothed. The contacts come back in flags.
    r.controller->move(ToNx(d), kWalkGroups, 0.001f, flags, 1.0f, nullptr);
    const bool down = (flags & NXCC_COLLISION_DOWN) != 0;
    r.airborne = down ? 0 : 1;
    r.collisionDown = down ? 1 : 0;
    // Side and upward contacts are kept only for the query functions. A rise that meets a ceiling
    // goes on until its timer runs out.
    r.collisionSide = (flags & NXCC_COLLISION_SIDES) ? 1 : 0;
    r.collisionUp = (flags & NXCC_COLLISION_UP) ? 1 : 0;
}

} // namespace

void PhysxCharacterControllerTableAllocate() {
    gPhysxCharacterControllerTable.Allocate(gObjectLimits.PhysxCharacterController);
    // The mesh table went with any previous run.
    for (MD5MESH*& m : gDebugMeshes)
        m = nullptr;
    gBoxInstances = gCapsuleInstances = 0;
    gVisualsBuilt = true;
    // Without a scene nothing could use the manager, and nothing would release it.
    if (gPhysxScene) ManagerEnsure();
}

void PhysxCharacterControllerTableRelease() {
    auto& table = gPhysxCharacterControllerTable;
    // Slot 0 is visited here although the update loops start at 1, so that every record is reset
    // before the table's storage goes.
    for (int i = 0; i < table.HighWater() && i < table.Limit(); ++i) {
        Record& r = table.Slot(i);
        if (NxController* c = r.controller) {
            c->setCollision(false);
            c->reportSceneChanged();
            if (gPhysxControllerManager) gPhysxControllerManager->releaseController(*c);
        }
        r = Record();
    }
    table.Release();
    // The meshes are only forgotten here, not destroyed.
    for (MD5MESH*& m : gDebugMeshes)
        m = nullptr;
    gBoxInstances = gCapsuleInstances = 0;
    gVisualsBuilt = true;
}

void PhysxControllerManagerRelease() {
    // Any controller still held by the manager would go with it and leave a dangling pointer in
    // its record, so the table has to be released first.
    if (gPhysxControllerManager) NxReleaseControllerManager(gPhysxControllerManager);
    gPhysxControllerManager = nullptr;
}

MD5MESH* PhysxControllerDebugMesh(int index) {
    return index >= 0 && index < kPhysxControllerDebugMeshCount ? gDebugMeshes[index] : nullptr;
}

void PhysxCharacterControllerVisualTexturesUpdate() {
    D3DXVECTOR2 scale(1, 1);
    if (MeshGet(gDebugMeshes[kBoxMesh]))
        iMeshShaderSmoothTextureUpdate(gDebugMeshes[kBoxMesh], gDefaultTextures.white, nullptr, &scale, true);
    if (MeshGet(gDebugMeshes[kCapsuleBodyMesh]))
        for (int k = kCapsuleBodyMesh; k <= kCapsuleBottomMesh; ++k)
            iMeshShaderSmoothTextureUpdate(gDebugMeshes[k], gDefaultTextures.white, nullptr, &scale, true);
}

void PhysxCharacterControllersUpdate() {
    // The rebuild must come before the poses, which address instances by the indices it assigns.
    if (!gVisualsBuilt) {
        VisualsRebuild();
        gVisualsBuilt = true;
    }
    VisualPosesUpdate();
    auto& table = gPhysxCharacterControllerTable;
    const float scale = DisplacementScale();
    for (int i = 1; i < table.HighWater(); ++i) {
        Record& r = table.Slot(i);
        if (r.inUse && !r.freed && r.controller) ControllerUpdate(r, gPhysxSettings.gravity, scale);
    }
    // The library's own per-frame controller step runs once, after all the moves have been made.
    if (gPhysxControllerManager) gPhysxControllerManager->updateControllers();
}

PHYSXCHARACTERCONTROLLER* iPhysxCharacterControllerBoxCreate(D3DXVECTOR3* location, D3DXVECTOR3* halfExtents,
                                                             float skinWidth, float stepOffset,
                                                             float slopeAngle, PHYSXCOLLISIONMASK* mask,
                                                             bool visual) {
    // The slot is asked for before the other arguments are checked, so a full table is reported
    // even when the create would fail for another reason.
    const int slot = SlotChoose(kBox);
    if (!slot || !gPhysxScene || !halfExtents) return nullptr;
    ManagerEnsure();
    if (!gPhysxControllerManager) return nullptr;
    NxBoxControllerDesc desc;
    DescriptorFill(desc, location, skinWidth, stepOffset, slopeAngle);
    desc.extents = ToNx(*halfExtents);
    // A descriptor the library refuses leaves the slot empty: no operation meets a missing controller.
    NxController* c = gPhysxControllerManager->createController(gPhysxScene, desc);
    if (!c) return nullptr;
    Record& r = Commit(slot, c, location, skinWidth, stepOffset, slopeAngle, mask);
    // Doubles the half extents and takes a skin width off each end of the height: (0.5, 1, 0.5)
    // with a skin of 0.1 gives (1, 1.8, 1).
    r.boxVisualSize = D3DXVECTOR3(2 * halfExtents->x, 2 * halfExtents->y - 2 * skinWidth, 2 * halfExtents->z);
    r.isBox = 1;
    // If the mesh does not load, the controller still works and just has no visual.
    if (visual && DebugMeshLoad(kBoxMesh)) {
        // A provisional index at the end of the list. The rebuild in the next update renumbers the
        // whole kind in slot order.
        r.imposterIndex = gBoxInstances++;
        r.hasVisual = 1;
        gVisualsBuilt = false;
    }
    return ke2::HandleFromSlot<PHYSXCHARACTERCONTROLLER>(slot);
}

PHYSXCHARACTERCONTROLLER* iPhysxCharacterControllerCapsuleCreate(D3DXVECTOR3* location, float radius,
                                                                 float height, float skinWidth,
                                                                 float stepOffset, float slopeAngle,
                                                                 PHYSXCOLLISIONMASK* mask, bool visual) {
    const int slot = SlotChoose(kCapsule);
    if (!slot || !gPhysxScene) return nullptr;
    ManagerEnsure();
    if (!gPhysxControllerManager) return nullptr;
    NxCapsuleControllerDesc desc;
    DescriptorFill(desc, location, skinWidth, stepOffset, slopeAngle);
    desc.radius = radius;
    // The height is the distance between the cap centres, so the whole capsule is height + 2 *
    // radius tall.
    desc.height = height;
    // Holds the rounded underside to the step offset, where it could otherwise ride up over higher
    // edges.
    desc.climbingMode = CLIMB_CONSTRAINED;
    NxController* c = gPhysxControllerManager->createController(gPhysxScene, desc);
    if (!c) return nullptr;
    Record& r = Commit(slot, c, location, skinWidth, stepOffset, slopeAngle, mask);
    r.capsuleDiameter = 2 * radius;
    r.capsuleVisualHeight = height + skinWidth / 2;
    r.isCapsule = 1;
    if (visual) {
        bool loaded = true;
        // The load stands before the && so that each part is tried even after an earlier one has
        // failed. The visual is used only when all three are present.
        for (int k = kCapsuleBodyMesh; k <= kCapsuleBottomMesh; ++k)
            loaded = DebugMeshLoad(k) != nullptr && loaded;
        if (loaded) {
            r.imposterIndex = gCapsuleInstances++;
            r.hasVisual = 1;
            gVisualsBuilt = false;
        }
    }
    return ke2::HandleFromSlot<PHYSXCHARACTERCONTROLLER>(slot);
}

bool iPhysxCharacterControllerDestroy(PHYSXCHARACTERCONTROLLER*& handle) {
    Record* r = Live(handle);
    if (!r) return false;
    if (gPhysxControllerManager) gPhysxControllerManager->releaseController(*r->controller);
    r->controller = nullptr;
    // Has to come before the rebuild below, so that this record is no longer counted as live.
    gPhysxCharacterControllerTable.MarkFreed(SlotOf(handle));
    if (r->hasVisual) {
        r->hasVisual = 0;
        // Reads isBox, so the kind flags may only be cleared afterwards.
        KindImpostersRebuild(r->isBox != 0); // the others renumbered at once
    }
    const Record defaults;
    r->imposterIndex = 0;
    r->hasVisual = 0;
    r->boxVisualSize = defaults.boxVisualSize;
    r->capsuleDiameter = defaults.capsuleDiameter;
    r->capsuleVisualHeight = defaults.capsuleVisualHeight;
    r->isBox = r->isCapsule = 0;
    // Only the caller's variable is cleared. Other copies must be dropped too, because a handle is
    // a bare slot number and would name the slot's next occupant.
    handle = nullptr;
    return true;
}

void iPhysxCharacterControllerLocationSet(PHYSXCHARACTERCONTROLLER* handle, D3DXVECTOR3* location) {
    Record* r = Live(handle);
    if (!r || !location) return;
    // A direct placement, not a sweep: nothing on the way stops it, and walk and jump state carry
    // on unchanged.
    r->controller->setPosition(NxExtendedVec3(location->x, location->y, location->z));
}

void iPhysxCharacterControllerLocation(PHYSXCHARACTERCONTROLLER* handle, D3DXVECTOR3* out) {
    Record* r = Live(handle);
    if (!r || !out) return;
    const NxExtendedVec3& p = r->controller->getPosition();
    *out = D3DXVECTOR3(float(p.x), float(p.y), float(p.z));
}

void iPhysxCharacterControllerCollisionEnable(PHYSXCHARACTERCONTROLLER* handle, bool enable) {
    Record* r = Live(handle);
    if (!r) return;
    r->controller->setCollision(enable);
    // Remembered so that ExtentsSet, which switches collision off for its overlap test, turns it
    // back on only where it was on.
    r->collisionEnabled = enable ? 1 : 0;
}

void iPhysxCharacterControllerGravityEnable(PHYSXCHARACTERCONTROLLER* handle, bool enable) {
    Record* r = Live(handle);
    if (!r) return;
    r->gravityEnabled = enable ? 1 : 0;
    r->jumpAllowed = enable ? 1 : 0;
}

void iPhysxCharacterControllerMove(PHYSXCHARACTERCONTROLLER* handle, D3DXVECTOR3* direction, float speed) {
    Record* r = Live(handle);
    if (!r) return;
    // The direction holds until the next call, and null stops the walk. Its y part is kept, so a
    // tilted direction also moves the controller up or down.
    r->moveDirection = direction ? *direction : D3DXVECTOR3(0, 0, 0);
    r->moveSpeed = speed;
}

void iPhysxCharacterControllerJumpConfigureSet(PHYSXCHARACTERCONTROLLER* handle, float duration,
                                               float timeRate, float riseSpeed, float forwardSpeed) {
    Record* r = Live(handle);
    if (!r) return;
    // The update reads these values directly, so a change also affects a jump already under way.
    r->jumpDuration = duration;
    r->jumpTimeRate = timeRate;
    r->jumpRiseSpeed = riseSpeed;
    r->jumpForwardSpeed = forwardSpeed;
}

void iPhysxCharacterControllerJump(PHYSXCHARACTERCONTROLLER* handle, D3DXQUATERNION* orientation) {
    Record* r = Live(handle);
    // A call during a jump is ignored. Ground contact is not required, so a jump can also start in
    // mid-air.
    if (!r || !r->jumpAllowed || r->jumping) return;
    // The phase stays 0 until the next update, so for that moment IsJumping is true while
    // IsJumpingUp is still false.
    r->jumping = 1;
    r->jumpOrientation = orientation ? *orientation : D3DXQUATERNION(0, 0, 0, 1);
}

void iPhysxCharacterControllerDoubleJump(PHYSXCHARACTERCONTROLLER* handle) {
    Record* r = Live(handle);
    if (!r || !r->jumpAllowed || !r->jumping) return;
    // Restarts the rise with a full duration from whichever phase the jump is in. Repeated calls
    // are not counted or limited.
    r->jumpTimer = 0;
    r->jumpPhase = 1;
}

void iPhysxCharacterControllerJumpOrientationSet(PHYSXCHARACTERCONTROLLER* handle,
                                                 D3DXQUATERNION* orientation) {
    Record* r = Live(handle);
    // Steers a running jump. Outside one it does nothing, since Jump sets the orientation itself.
    if (!r || !r->jumping || !orientation) return;
    r->jumpOrientation = *orientation;
}

bool iPhysxCharacterControllerIsJumping(PHYSXCHARACTERCONTROLLER* handle) {
    Record* r = Live(handle);
    return r && r->jumping;
}
bool iPhysxCharacterControllerIsJumpingUp(PHYSXCHARACTERCONTROLLER* handle) {
    Record* r = Live(handle);
    return r && r->jumpPhase == 1;
}
bool iPhysxCharacterControllerIsJumpingDown(PHYSXCHARACTERCONTROLLER* handle) {
    Record* r = Live(handle);
    return r && r->jumpPhase == 2;
}
bool iPhysxCharacterControllerCollisionDown(PHYSXCHARACTERCONTROLLER* handle) {
    Record* r = Live(handle);
    // The contact found by the last update's move, so it does not reflect a location set since
    // then.
    return r && r->collisionDown;
}
bool iPhysxCharacterControllerCollisionUp(PHYSXCHARACTERCONTROLLER* handle) {
    Record* r = Live(handle);
    return r && r->collisionUp;
}
bool iPhysxCharacterControllerCollisionSide(PHYSXCHARACTERCONTROLLER* handle) {
    Record* r = Live(handle);
    return r && r->collisionSide;
}

void iPhysxCharacterControllerExtents(PHYSXCHARACTERCONTROLLER* handle, D3DXVECTOR3* out) {
    Record* r = Live(handle);
    if (!r || !out) return;
    // A box answers with its half extents, a capsule with its height in x, its radius in y and 0
    // in z.
    if (r->controller->getType() == NX_CONTROLLER_BOX) {
        *out = FromNx(static_cast<NxBoxController*>(r->controller)->getExtents());
    } else {
        auto* c = static_cast<NxCapsuleController*>(r->controller);
        *out = D3DXVECTOR3(c->getHeight(), c->getRadius(), 0);
    }
}

bool iPhysxCharacterControllerExtentsSet(PHYSXCHARACTERCONTROLLER* handle, D3DXVECTOR3* extents) {
    Record* r = Live(handle);
    if (!r || !extents || !gPhysxScene) return false;
    NxController* c = r->controller;
    const bool box = c->getType() == NX_CONTROLLER_BOX;
    // Sizes the library would refuse are refused before anything moves.
    if (box ? !(extents->x > 0 && extents->y > 0 && extents->z > 0) : !(extents->x > 0 && extents->y >= 0))
        return false;
    NxExtendedVec3 centre = c->getPosition();
    NxVec3 half;
    if (box) {
        const NxVec3 old = static_cast<NxBoxController*>(c)->getExtents();
        // Moves the centre by the change in half height so that the feet stay put: going from 1 to
        // 0.6 lowers it by 0.4, and the underside remains 1 below the old centre.
        centre.y += extents->y - old.y;
        half = ToNx(*extents);
    } else {
        auto* capsule = static_cast<NxCapsuleController*>(c);
        const float r0 = capsule->getRadius(), h0 = capsule->getHeight();
        const float radius = extents->x, height = extents->y;
        // The same rule for the full capsule height: from height 1 and radius 0.5 to height 0.5,
        // the total goes from 2 to 1.5 and the centre drops by 0.25.
        centre.y += ((height + 2 * radius) - (h0 + 2 * r0)) / 2;
        // The capsule's own half extent along its axis: half the cap-to-cap length plus a cap.
        half = NxVec3(radius, height / 2 + radius, radius);
    }
    NxBounds3 bounds;
    bounds.setCenterExtents(NxVec3(float(centre.x), float(centre.y), float(centre.z)), half);
    if (r->collisionEnabled) c->setCollision(false); // it must not find itself
    // Tests static and dynamic shapes of all groups, so it can refuse a size because of a shape
    // the walk itself would pass through.
    const bool overlap = gPhysxScene->checkOverlapAABB(bounds, NX_ALL_SHAPES, 0xffffffffu, nullptr);
    // Restored before the result is looked at, so that a refusal leaves the controller as it was.
    if (r->collisionEnabled) c->setCollision(true);
    if (overlap) return false;
    c->setPosition(centre);
    if (box) {
        r->boxVisualSize = D3DXVECTOR3(2 * extents->x, 2 * extents->y - 2 * r->skinWidth, 2 * extents->z);
        static_cast<NxBoxController*>(c)->setExtents(half);
    } else {
        auto* capsule = static_cast<NxCapsuleController*>(c);
        r->capsuleDiameter = 2 * extents->x;
        r->capsuleVisualHeight = extents->y + r->skinWidth / 2;
        capsule->setRadius(extents->x);
        capsule->setHeight(extents->y);
    }
    return true;
}

void iPhysxCharacterControllerStepOffsetSet(PHYSXCHARACTERCONTROLLER* handle, float offset) {
    Record* r = Live(handle);
    if (!r) return;
    r->controller->setStepOffset(offset);
    // Read back from the controller, so the record holds the value the library reports and not the
    // one asked for.
    r->stepOffset = r->controller->getStepOffset();
}

void iPhysxCharacterControllerReportSceneChanged(PHYSXCHARACTERCONTROLLER* handle) {
    // The library caches the geometry around a controller and does not notice changed static
    // shapes by itself, so callers report them here.
    if (Record* r = Live(handle)) r->controller->reportSceneChanged();
}

void iPhysxCharacterControllerInteractionSet(PHYSXCHARACTERCONTROLLER* handle, int interaction) {
    Record* r = Live(handle);
    if (!r || interaction < 0 || interaction > 2) return;
    // The order fixes what the public numbers mean: 0 includes other controllers, 1 excludes them
    // and 2 leaves it to the filter. The range check above keeps the index inside the table.
    static const NxCCTInteractionFlag kFlags[3] = {NXIF_INTERACTION_INCLUDE, NXIF_INTERACTION_EXCLUDE,
                                                   NXIF_INTERACTION_USE_FILTER};
    r->controller->setInteraction(kFlags[interaction]);
}
