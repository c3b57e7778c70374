// Wireframe markers of where each shadow map looks from: a cross at the light and a frustum along its
// view, one pair per kind with one instance per map, placed by the kind's pass every frame.
#include "effects/shadow_maps.h"
#include "ke2_mesh.h"
#include "ke2_shadows.h"
#include "mesh/mesh_notice.h"
#include "mesh/mesh_record.h"
#include "render/camera_record.h"

#include <cmath>
#include <cstdio>

// Each kind's Show loads a cross and a frustum mesh, its update moves them to the values in a
// camera's shadow block, and its Hide destroys them. The flags here are shared state: Show and
// Hide write them through the table of visuals, and callers have to test them, since the update
// functions do not. Show must come before an update, and the map count must not grow in between,
// because the instances are made for the count at load time.
bool gShadowMapCascadeDebugVisualShown = false, gShadowMapPointDebugVisualShown = false,
     gShadowMapSpotDebugVisualShown = false;

namespace {

struct DebugVisual {
    bool& shown;
    const char* frustumFile;
    const char* name;
    MD5MESH* cross = nullptr;
    MD5MESH* frustum = nullptr;
};

// Indexed by ShadowKind, so the rows must keep the order cascade, point, spot.
DebugVisual gVisuals[kShadowKindCount] = {
    {gShadowMapCascadeDebugVisualShown, "_res\\default\\debug_visuals\\shadowmap\\shadowmap.bin",
     "ShadowMap_Cascade_DebugVisual"},
    {gShadowMapPointDebugVisualShown, "_res\\default\\debug_visuals\\pointshadowmap\\pointshadowmap.bin",
     "ShadowMap_Point_DebugVisual"},
    {gShadowMapSpotDebugVisualShown, "_res\\default\\debug_visuals\\spotshadowmap\\spotshadowmap.bin",
     "ShadowMap_Spot_DebugVisual"},
};

// One colour per map: red, green, blue, yellow.
const D3DXVECTOR3 kColors[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};

MD5MESH* Load(const char* file, const char* name, int count) {
    char path[260];
    std::snprintf(path, sizeof path, "%s", file);
    MD5MESH* mesh = iMeshFromBinaryCreate(path);
    MeshRecord* m = MeshGet(mesh);
    if (!m) return nullptr;
    m->name = name;
    // ShadowMeshQualifies rejects meshes with this flag, which keeps the markers out of the caster
    // passes.
    m->isShadowMapDebugVisual = 1;
    iMeshFillModeSet(mesh, 2);
    iMeshCullModeSet(mesh, 1);
    D3DXVECTOR3 one(1, 1, 1);
    iMeshScaleSet(mesh, &one, false);
    iMeshShow(mesh, false);
    MeshNoticeSend(MeshNotice::DebugVisualBuilt, MeshSlot(mesh));
    // The mesh itself serves the first map, so 4 maps need 3 imposters and 1 map needs none.
    if (count > 1) iMeshImpostersCreate(mesh, count - 1);
    return mesh;
}

void Show(ShadowKind kind, bool created, int count) {
    DebugVisual& v = gVisuals[kind];
    // A second load while shown would overwrite the pointers to the first pair, and a set that is
    // not created has no maps to mark.
    if (v.shown || !created) return;
    char cross[] = "_res\\default\\debug_visuals\\cross\\cross.bin";
    v.cross = Load(cross, v.name, count);
    v.frustum = Load(v.frustumFile, v.name, count);
    v.shown = true;
}

void Hide(ShadowKind kind) {
    DebugVisual& v = gVisuals[kind];
    if (!v.shown) return;
    iMeshDestroy(v.cross);
    iMeshDestroy(v.frustum);
    // The mesh pointers are left as they were, so this flag alone tells whether they are live;
    // clearing it lets Show load a new pair.
    v.shown = false;
}

// Instance i of both meshes: at the light, turned with its view, the frustum scaled to what it covers.
void Place(ShadowKind kind, int i, D3DXVECTOR3 location, D3DXQUATERNION orientation, D3DXVECTOR3 scale) {
    DebugVisual& v = gVisuals[kind];
    D3DXVECTOR3 color = kColors[i & 3], one(1, 1, 1);
    for (MD5MESH* mesh : {v.cross, v.frustum}) {
        D3DXVECTOR3 s = mesh == v.frustum ? scale : one;
        // Map 0 is the mesh itself and map i is imposter i - 1, so map 3 sets imposter 2.
        if (i == 0) {
            iMeshLocationSet(mesh, &location, false);
            iMeshOrientationSet(mesh, &orientation, false);
            iMeshScaleSet(mesh, &s, false);
            iMeshColorSet(mesh, &color, false);
        } else {
            iMeshImposterLocationSet(mesh, i - 1, &location, false);
            iMeshImposterOrientationSet(mesh, i - 1, &orientation, false);
            iMeshImposterScaleSet(mesh, i - 1, &s, false);
            iMeshImposterColorSet(mesh, i - 1, &color, false);
        }
    }
}

} // namespace

void iShadowMapCascadeDebugVisualShow() {
    Show(kShadowCascade, gShadowMapCascade.created, gShadowMapCascade.count);
}
void iShadowMapCascadeDebugVisualHide() {
    Hide(kShadowCascade);
}
void iShadowMapPointDebugVisualShow() {
    Show(kShadowPoint, gShadowMapPoint.created, gShadowMapPoint.count);
}
void iShadowMapPointDebugVisualHide() {
    Hide(kShadowPoint);
}
void iShadowMapSpotDebugVisualShow() {
    Show(kShadowSpot, gShadowMapSpot.created, gShadowMapSpot.count);
}
void iShadowMapSpotDebugVisualHide() {
    Hide(kShadowSpot);
}

void ShadowMapCascadeDebugVisualUpdate(int camera) {
    const CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    const CameraShadowBlock& b = c->shadow;
    for (int i = 0; i < gShadowMapCascade.count; ++i)
        Place(kShadowCascade, i, b.cascadeFocusLocation[i], b.cascadeFocusOrientation[i],
              {b.cascadeExtent[i], b.cascadeExtent[i], b.cascadeDepth[i]});
}

void ShadowMapPointDebugVisualUpdate(int camera) {
    const CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    const CameraShadowBlock& b = c->shadow;
    for (int i = 0; i < gShadowMapPoint.count; ++i) {
        // A point light looks in all directions, so its marker gets the identity rotation and the
        // far clip distance as scale on each axis.
        const float r = b.pointClipFar[i];
        Place(kShadowPoint, i, b.pointLocation[i], {0, 0, 0, 1}, {r, r, r});
    }
}

void ShadowMapSpotDebugVisualUpdate(int camera) {
    const CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    const CameraShadowBlock& b = c->shadow;
    for (int i = 0; i < gShadowMapSpot.count; ++i) {
        const float far = b.spotClipFar[i];
        // Width of the cone at its far end. An angle of 90 times the factor is a quarter of pi,
        // whose tangent is 1, so a far distance of 10 gives 20 across and 10 deep.
        const float across = 2.0f * far * std::tan(b.spotConeAngle[i] * 0.0087266462599716f);
        Place(kShadowSpot, i, b.spotLocation[i], b.spotOrientation[i], {across, across, far});
    }
}
