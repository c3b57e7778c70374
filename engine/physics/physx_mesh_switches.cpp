// Mesh-wide switches of the physics debug visuals: one mesh setting applied to the shared
// primitive meshes and to every actor's own visual mesh.
#include "ke2_mesh.h"
#include "ke2_physics.h"
#include "mesh/mesh_record.h"
#include "physics/physx_internal.h"

namespace {

constexpr int kPrimitiveKinds = 6; // ground plane, box, sphere, capsule body and its two caps
constexpr int kGroundPlane = 0;
constexpr float kHaloBias = 0.035f;

// apply(mesh, isGroundPlane) on each loaded primitive and, when asked, each actor visual mesh.
template <class Apply> void ForEachVisualMesh(bool actorMeshes, Apply apply) {
    // MeshGet filters every candidate, so a primitive that is not loaded yet is skipped rather
    // than passed on as null. Kind 0 is the one call in the whole walk that reports ground as
    // true.
    for (int kind = 0; kind < kPrimitiveKinds; ++kind)
        if (MD5MESH* m = PhysxDebugPrimitiveMesh(kind); MeshGet(m)) apply(m, kind == kGroundPlane);
    if (MD5MESH* m = PhysxWheelDebugMesh(); MeshGet(m)) apply(m, false);
    for (int i = 0; i < kPhysxControllerDebugMeshCount; ++i)
        if (MD5MESH* m = PhysxControllerDebugMesh(i); MeshGet(m)) apply(m, false);
    if (!actorMeshes) return;
    auto& table = PhysxActorTable();
    if (!table.Allocated()) return;
    // Slot 0 is not visited, and the walk stops at the lower of the two bounds: a high-water mark
    // of 5 with a limit of 100 visits slots 1 to 4.
    for (int slot = 1; slot < table.HighWater() && slot < table.Limit(); ++slot) {
        const PhysxActorRecord& r = table.Slot(slot);
        // Slots below the high-water mark may be unused or freed, so both flags are tested before
        // the visual mesh is looked up.
        if (r.inUse && !r.freed && MeshGet(r.visualMesh)) apply(r.visualMesh, false);
    }
}

// Gives every visited mesh except the ground plane the same halo bias. The switches that use it
// call it last, after their own setting has reached all the meshes.
void HaloBiasApply() {
    ForEachVisualMesh(true, [](MD5MESH* m, bool ground) {
        if (!ground) iMeshShadowMapHaloBiasSet(m, kHaloBias, true);
    });
}

} // namespace

void iPhysxGlobalShadowMapCascadeEnable(bool cast) {
    ForEachVisualMesh(true, [&](MD5MESH* m, bool) { iMeshShadowMapCascadeEnable(m, cast, true); });
}

void iPhysxGlobalShadowMapPointEnable(bool cast, int index) {
    ForEachVisualMesh(true, [&](MD5MESH* m, bool) { iMeshShadowMapPointEnable(m, index, cast, true); });
    HaloBiasApply();
}

void iPhysxGlobalShadowMapSpotEnable(bool cast, int index) {
    ForEachVisualMesh(true, [&](MD5MESH* m, bool) { iMeshShadowMapSpotEnable(m, index, cast, true); });
    HaloBiasApply();
}

// Unlike the point and spot mode setters below, this one applies the halo bias again after the
// mode change.
void iPhysxGlobalShadowMapCascadeModeSet(int mode) {
    ForEachVisualMesh(true, [&](MD5MESH* m, bool) { iMeshShadowMapCascadeModeSet(m, mode, true); });
    HaloBiasApply();
}

void iPhysxGlobalShadowMapPointModeSet(int mode) {
    ForEachVisualMesh(true, [&](MD5MESH* m, bool) { iMeshShadowMapPointModeSet(m, mode, true); });
}

void iPhysxGlobalShadowMapSpotModeSet(int mode) {
    ForEachVisualMesh(true, [&](MD5MESH* m, bool) { iMeshShadowMapSpotModeSet(m, mode, true); });
}

// The ground plane gets false whatever the argument is, so enabling the mask here also clears it
// on the ground.
void iPhysxGlobalCameraMotionBlurMaskEnable(bool enable) {
    ForEachVisualMesh(
        true, [&](MD5MESH* m, bool ground) { iMeshCameraMotionBlurMaskEnable(m, enable && !ground, true); });
}

// Passing false ends the walk after the shared primitive, wheel and controller meshes; the meshes
// held in actor records keep their setting.
void iPhysxActorVisualVectorMotionPauseIgnore(bool ignore) {
    ForEachVisualMesh(false, [&](MD5MESH* m, bool) { iMeshVectorMotionPauseIgnore(m, ignore); });
}
