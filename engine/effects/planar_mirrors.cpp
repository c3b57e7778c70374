// Planar mirrors: the caster lists that say which meshes each mirror shows, the engine-wide mirror
// flags, the reflected camera with the projective texture matrix a mirror mesh samples its target
// through, and the pass that draws every visible mirror's reflected view into its target.
#include "effects/planar_mirrors.h"

#include "core/device.h"
#include "d3dx/d3dx_math.h"
#include "effects/planar_passes.h"
#include "effects/reflection_targets.h"
#include "effects/services.h"
#include "effects/shadow_maps.h"
#include "ke2_maths.h"
#include "ke2_shadows.h"
#include "ke2_sky.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/camera_pass.h"
#include "render/camera_record.h"
#include "render/frustum_culling.h"
#include "render/mesh_draw.h"
#include "render/services.h"

#include <algorithm>

// Both flags are as fresh as the last PlanarMirrorFlagsUpdate. While this one is false,
// PlanarMirrorCasterClipPlanesCompute returns without touching any instance.
bool gAnyPlanarMirrorActive = false;
bool gAnyPlanarMirrorShadows = false;

namespace {

// Gives null while the table is not allocated, so callers need to test only the pointer.
RenderTexture2DRecord* Target(int index) {
    return gRenderTexture2DTable.Allocated() ? gRenderTexture2DTable.Get(index) : nullptr;
}

// Glass counts as a reflector too: it can own a mirror target and gets a reflected camera in the
// same way as a mirror.
bool PlanarReflector(const MeshRecord& m) {
    return m.planarMirrorMaterial || m.planarGlassReceiver;
}

// The caster's drawn-into-a-mirror byte follows its list: set while an entry names a live target.
void CasterFlagRecompute(MeshRecord& c) {
    // Starting from zero lets the flag fall as well as rise. With entries for target 2, inactive,
    // and target 5, active, it ends at 1; once the entry for 5 is removed, it ends at 0.
    c.planarMirrorCaster = 0;
    for (const PlanarMirrorCasterEntry& e : c.planarMirrorCasters)
        if (const RenderTexture2DRecord* t = Target(e.target); t && t->active) c.planarMirrorCaster = 1;
}

// Every entry naming the target goes, however many there are; a list without one is left as it was.
void EntriesRemove(MeshRecord& c, int target) {
    std::vector<PlanarMirrorCasterEntry>& l = c.planarMirrorCasters;
    const size_t before = l.size();
    l.erase(std::remove_if(l.begin(), l.end(),
                           [&](const PlanarMirrorCasterEntry& e) { return e.target == target; }),
            l.end());
    // Without a removal the flag cannot have changed through this call, so the recount is skipped.
    if (l.size() == before) return;
    if (l.empty()) l.shrink_to_fit();
    // The flag is recounted, not just cleared, because entries for other live targets may remain.
    CasterFlagRecompute(c);
}

// The caster and, for a main mesh asked to, its sub-parts, with the mirror mesh's live target.
template <class Apply> void CasterAndParts(MD5MESH* caster, MD5MESH* mirror, bool subParts, Apply apply) {
    MeshRecord* c = MeshGet(caster);
    const MeshRecord* m = MeshGet(mirror);
    if (!c || !m) return;
    // The target is read from the mirror mesh, so it must exist before casters are added. Without
    // one the call does nothing, and nothing is kept for later.
    const int target = m->planarMirrorTarget;
    RenderTexture2DRecord* t = Target(target);
    if (!t) return;
    apply(*c, target, *t);
    if (!subParts || c->isSubPart) return;
    const std::vector<int> parts = c->subParts;
    for (int part : parts)
        if (MeshRecord* p = MeshGet(part)) apply(*p, target, *t);
}

const MeshRecord* Owner(const RenderTexture2DRecord& t) {
    return MeshGet(t.ownerMesh);
}

// The reflected view's projection: the camera's lens over the target's size.
void MirrorLens(const CameraRecord& c, const RenderTexture2DRecord& t, D3DXMATRIX* view,
                D3DXMATRIX* projection) {
    // The aspect ratio follows the target's texture, not the camera's viewport.
    CameraLensBuild(c, float(t.textureDesc.Width), float(t.textureDesc.Height), view, projection);
}

// view x projection x the texture bias of the target, transposed for the material block.
D3DXMATRIX TextureMatrix(const CameraRecord& c, const RenderTexture2DRecord& t, const D3DXVECTOR3& eye,
                         const D3DXQUATERNION& q) {
    D3DXMATRIX view = PoseView(eye, q, nullptr), projection;
    MirrorLens(c, t, &view, &projection);
    // At least one texel is assumed, which keeps the half-texel terms below from dividing by zero.
    const float w = float(std::max(t.textureDesc.Width, 1u)), h = float(std::max(t.textureDesc.Height, 1u));
    // Maps clip space to texture space: x from -1..1 to 0..1, y likewise but flipped because v
    // runs downwards, plus half a texel. In a 1024 x 512 target the top left corner (-1, 1) lands
    // on u = 0.5/1024 and v = 0.5/512, the centre of the first texel.
    const D3DXMATRIX bias(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f + 0.5f / w, 0.5f + 0.5f / h, 0, 1);
    D3DXMATRIX out = view * projection * bias, transposed;
    D3DXMatrixTranspose(&transposed, &out);
    return transposed;
}

D3DXQUATERNION Normalised(const D3DXQUATERNION& q) {
    // A zero quaternion has no direction to scale to unit length, so it becomes the identity.
    if (D3DXQuaternionLength(&q) == 0.0f) return {0, 0, 0, 1};
    D3DXQUATERNION n;
    D3DXQuaternionNormalize(&n, &q);
    return n;
}

// Handed to ViewInstancesCull by the mirror pass as its test of which meshes it may cull.
bool MirrorCullable(const MeshRecord& m) {
    return !m.subSurfaceObject;
}

bool Listed(const MeshRecord& m, int target) {
    for (const PlanarMirrorCasterEntry& e : m.planarMirrorCasters)
        if (e.target == target) return true;
    return false;
}

} // namespace

// Entries are matched by index alone and the target is not looked up, so this also works for one
// whose record is already gone.
void PlanarMirrorTargetCasterRemove(int caster, int target) {
    if (MeshRecord* c = MeshGet(caster)) EntriesRemove(*c, target);
}

void PlanarMirrorTargetCastersForget(int target) {
    if (!gMeshTable.Allocated()) return;
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot)
        PlanarMirrorTargetCasterRemove(slot, target);
}

void iMeshPlanarMirrorCasterAdd(MD5MESH* caster, MD5MESH* mirror, bool projection, bool second, bool third,
                                bool fourth, float value, bool clip, bool subParts) {
    CasterAndParts(caster, mirror, subParts, [&](MeshRecord& c, int target, const RenderTexture2DRecord& t) {
        // The entry is stored even when the target is inactive; only the flag waits for a live
        // one. CasterFlagRecompute applies the same rule after a removal.
        if (t.active) c.planarMirrorCaster = 1;
        PlanarMirrorCasterEntry e;
        e.target = target;
        e.projection = projection;
        e.second = second;
        e.third = third;
        e.fourth = fourth;
        e.value = value;
        e.clip = clip;
        // Repeated adds append further entries for the same target. The queries below accept a
        // match in any of them, and one removal takes them all out.
        c.planarMirrorCasters.push_back(e);
    });
}

void iMeshPlanarMirrorCasterRemove(MD5MESH* caster, MD5MESH* mirror, bool subParts) {
    CasterAndParts(caster, mirror, subParts,
                   [](MeshRecord& c, int target, const RenderTexture2DRecord&) { EntriesRemove(c, target); });
}

void iSkyBoxPlanarMirrorCasterAdd(SKYBOX* box, MD5MESH* mirror) {
    // Sky casters ask for neither clipping nor texture projection, and bring no sub-parts.
    if (MD5MESH* mesh = iSkyBoxMeshGet(box))
        iMeshPlanarMirrorCasterAdd(mesh, mirror, false, false, false, false, 0.0f, false, false);
}
void iSkyBoxPlanarMirrorCasterRemove(SKYBOX* box, MD5MESH* mirror) {
    if (MD5MESH* mesh = iSkyBoxMeshGet(box)) iMeshPlanarMirrorCasterRemove(mesh, mirror, false);
}
void iSkyDomePlanarMirrorCasterAdd(SKYDOME* dome, MD5MESH* mirror) {
    if (MD5MESH* mesh = iSkyDomeMeshGet(dome))
        iMeshPlanarMirrorCasterAdd(mesh, mirror, false, false, false, false, 0.0f, false, false);
}
void iSkyDomePlanarMirrorCasterRemove(SKYDOME* dome, MD5MESH* mirror) {
    if (MD5MESH* mesh = iSkyDomeMeshGet(dome)) iMeshPlanarMirrorCasterRemove(mesh, mirror, false);
}

void PlanarMirrorFlagsUpdate() {
    // Both flags are rebuilt from false, so they drop again when the last target that raised them
    // is gone. Without a table they stay false.
    gAnyPlanarMirrorActive = gAnyPlanarMirrorShadows = false;
    if (!gRenderTexture2DTable.Allocated()) return;
    for (int i = 1; i < gRenderTexture2DTable.HighWater() && i < gRenderTexture2DTable.Limit(); ++i) {
        const RenderTexture2DRecord& r = gRenderTexture2DTable.Slot(i);
        gAnyPlanarMirrorActive = gAnyPlanarMirrorActive || r.active;
        gAnyPlanarMirrorShadows = gAnyPlanarMirrorShadows || r.shadows;
    }
}

bool RenderTexture2DTakesRt2dTree(int index) {
    const RenderTexture2DRecord* t = Target(index);
    return t && t->castersOnly;
}

bool RenderTexture2DMasks(int index) {
    const RenderTexture2DRecord* t = Target(index);
    // The casters-only setting wins: a target with both settings takes the other route, so this
    // and RenderTexture2DTakesRt2dTree are not true for the same target at once.
    return t && !t->castersOnly && t->drawAll;
}

bool PlanarMirrorCasterClips(int mesh, int index) {
    const MeshRecord* m = MeshGet(mesh);
    if (!m) return false;
    for (const PlanarMirrorCasterEntry& e : m->planarMirrorCasters)
        if (e.target == index && e.clip) return true;
    return false;
}

bool PlanarMirrorCasterProjects(int mesh, int index) {
    const MeshRecord* m = MeshGet(mesh);
    if (!m) return false;
    for (const PlanarMirrorCasterEntry& e : m->planarMirrorCasters)
        if (e.target == index && e.projection) return true;
    return false;
}

bool RenderTexture2DShadows(int index) {
    const RenderTexture2DRecord* t = Target(index);
    return t && t->shadows;
}

bool MeshCastsIntoRenderTexture2D(int mesh, int index) {
    const MeshRecord* m = MeshGet(mesh);
    return m && Target(index) && Listed(*m, index);
}

bool RenderTexture2DBinding(int index, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler) {
    const RenderTexture2DRecord* t = Target(index);
    // On failure neither output is written, so the caller must not read them. On success they are
    // borrowed pointers with no reference added.
    if (!t || !t->shaderResourceView) return false;
    *view = t->shaderResourceView;
    *sampler = t->sampler;
    return true;
}

void PlanarMirrorCasterClipPlanesCompute(int mesh, int index) {
    MeshRecord* m = MeshGet(mesh);
    const RenderTexture2DRecord* t = Target(index);
    if (!m || !t || !gAnyPlanarMirrorActive) return;
    for (const PlanarMirrorCasterEntry& e : m->planarMirrorCasters)
        if (e.target == index && e.clip) {
            // The mirror's pose and the reflected eye are those left in the target by
            // PlanarMirrorReflectedCameraBuild, so that must have run for the current camera
            // first.
            MeshInstanceMirrorClipPlanesCompute(mesh, t->mirrorLocation, t->mirrorOrientation,
                                                t->reflectedEye);
            return;
        }
    // Unclipped here: no plane left over from another mirror's pass.
    if (m->instances.empty() || !m->instances[0].clipPlaneEnabled)
        for (MeshInstanceState& inst : m->instances)
            inst.clipPlane = {0, 0, 0, 0};
}

bool PlanarMirrorHiddenTest(int index, int camera) {
    const RenderTexture2DRecord* t = Target(index);
    const CameraRecord* c = gCameraTable.Get(camera);
    // The fallbacks differ: with no target or camera there is nothing to draw, so the mirror
    // counts as hidden, whereas a mirror that has no box to test counts as visible.
    if (!t || !c) return true;
    const MeshRecord* m = Owner(*t);
    if (!m || m->isSprite || !PlanarReflector(*m)) return false;
    const MeshRecord* box = MeshGet(m->boundingBoxMesh);
    if (!box) return false;
    // Hidden only when every shown instance lies wholly outside one plane of the camera's view.
    const size_t n = std::min(box->instances.size(), m->instances.size());
    bool anyShown = false;
    for (size_t i = 0; i < n; ++i) {
        const MeshInstanceState& inst = m->instances[i];
        if (!inst.shown) continue;
        anyShown = true;
        // A single instance that is not outside settles it. With two shown, one outside and one
        // straddling a plane, the mirror is drawn.
        if (!BoxOutsideFrustum(c->frustumPlanes, box->instances[i].aabbCorners, inst.aabbCullMargin))
            return false;
    }
    // If no instance was shown, none was proved to be outside, so the answer is not hidden.
    return anyShown;
}

void PlanarMirrorReflectedCameraBuild(int camera, int index) {
    RenderTexture2DRecord* t = Target(index);
    const CameraRecord* c = gCameraTable.Get(camera);
    if (!t || !t->active || !c) return;
    // Finds the meshes that sample this target by searching the whole mesh table. If several share
    // it, each gets its own texture matrices, but the target keeps the pose and planes of the last
    // one.
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || m->isSprite || !PlanarReflector(*m) || m->planarMirrorTarget != index ||
            m->instances.empty())
            continue;
        // The mirror's pose: its first instance's, or an upright plane through it facing the camera.
        const MeshInstanceState& first = m->instances[0];
        D3DXVECTOR3 location = first.location;
        D3DXQUATERNION orientation = first.orientation;
        if (!m->flatPlane) {
            // With the plane's point at the camera's height, the line between the two is level,
            // which keeps the plane upright. For a camera at (3, 5, 0) and a mesh at (0, 1, 0),
            // the plane passes through (0, 5, 0).
            location.y = c->location.y;
            D3DXVECTOR3 up(0, 1, 0), euler;
            iQuaternionLookAt(&orientation, &c->location, &location, &up);
            iQuaternionToEulerAngles(&orientation, &euler);
            iQuaternionFromEulerAngles(&orientation, -euler.x, euler.y, euler.z);
        }
        const D3DXQUATERNION q = Normalised(orientation);
        D3DXMATRIX rotation;
        D3DXMatrixRotationQuaternion(&rotation, &q);
        const D3DXVECTOR3 front(0, 0, 1), back(0, 0, -1);
        D3DXVECTOR3 normal, opposite;
        D3DXVec3TransformNormal(&normal, &front, &rotation);
        D3DXVec3TransformNormal(&opposite, &back, &rotation);
        D3DXVec3Normalize(&normal, &normal);
        D3DXVec3Normalize(&opposite, &opposite);
        // Both planes are the same surface with opposite signs: for an unturned mirror at z = 2
        // they are z - 2 and 2 - z. RenderTexture2DPlaneSideTest picks whichever is positive on
        // the side away from the reflected eye.
        D3DXPlaneFromPointNormal(&t->plane, &location, &normal);
        D3DXPlaneFromPointNormal(&t->oppositePlane, &location, &opposite);
        t->mirrorLocation = location;
        t->mirrorOrientation = q;

        // The camera's world reflected in the plane has a mirrored basis. Its decomposition must keep
        // the reflected forward and up, so the sign goes on x: the reflected camera then looks where
        // the camera's reflection looks, away from the mirror, not back at it.
        D3DXMATRIX reflect, cameraRotation, cameraTranslation, reflected;
        D3DXMatrixReflect(&reflect, &t->plane);
        D3DXMatrixRotationQuaternion(&cameraRotation, &c->orientation);
        D3DXMatrixTranslation(&cameraTranslation, c->location.x, c->location.y, c->location.z);
        // Vectors are rows here, so the camera is turned, then moved, then reflected. With the
        // mirror in the plane z = 0, a camera at z = -10 ends up at z = 10.
        reflected = cameraRotation * cameraTranslation * reflect;
        D3DXVECTOR3 scale, eye;
        D3DXQUATERNION eyeOrientation;
        if (!D3DXMatrixDecompose(&scale, &eyeOrientation, &eye, &reflected)) continue;
        if (scale.z < 0) {
            // For an unturned camera and the plane z = 0, the rows are x, y and -z, which no
            // rotation can express. Negating the first row gives a half turn about y: up is
            // unchanged and forward is (0, 0, -1), the reflection of the camera's own forward.
            reflected._11 = -reflected._11, reflected._12 = -reflected._12, reflected._13 = -reflected._13;
            D3DXMatrixDecompose(&scale, &eyeOrientation, &eye, &reflected);
        }
        if (!HeadsetStereo()) eyeOrientation = Normalised(eyeOrientation);
        t->reflectedLocation = t->reflectedEye = eye;
        t->reflectedOrientation = t->reflectedEyeOrientation = eyeOrientation;

        // Must use the same pose and lens as the view PlanarMirrorPassRender draws with, or the
        // mesh would sample the target at places that do not match the picture in it.
        m->materialConstants.mirrorTextureMatrix = TextureMatrix(*c, *t, eye, eyeOrientation);
        if (m->isOcean) {
            D3DXVECTOR3 euler;
            D3DXQUATERNION turned;
            iQuaternionToEulerAngles(&eyeOrientation, &euler);
            iQuaternionFromEulerAngles(&turned, euler.x, euler.y, euler.z);
            // Exchanges y and z before the view is applied, so a point (1, 2, 3) enters it as (1,
            // 3, 2).
            const D3DXMATRIX swapYZ(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
            m->oceanReflectionViewMatrix = swapYZ * PoseView(eye, turned, nullptr);
        }
        if (m->planarGlassReceiver)
            m->materialConstants.refractionTextureMatrix = TextureMatrix(*c, *t, c->location, c->orientation);
    }
}

void RenderTexture2DTargetBind(int index) {
    const RenderTexture2DRecord* t = Target(index);
    // Without a colour view nothing is bound or cleared, and the previously bound targets stay in
    // place.
    if (!t || !gD3DDeviceContext || !t->renderTargetView) return;
    gD3DDeviceContext->RSSetViewports(1, &t->viewport);
    ID3D11RenderTargetView* colour = t->renderTargetView;
    gD3DDeviceContext->OMSetRenderTargets(1, &colour, t->depthStencilView);
    gD3DDeviceContext->ClearRenderTargetView(colour, t->clearColor);
    if (t->depthStencilView)
        gD3DDeviceContext->ClearDepthStencilView(t->depthStencilView, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL,
                                                 1.0f, 0);
}

bool RenderTexture2DPlaneSideTest(int index, const D3DXVECTOR3& point, float margin) {
    const RenderTexture2DRecord* t = Target(index);
    // An unknown target passes each point, so it gives no reason to cull.
    if (!t) return true;
    // Chooses the plane for which the reflected eye is on the negative side. With the plane z = 0
    // and the eye at z = 10 that is -z: a point at z = -3 passes, one at z = 2 with margin 1 gives
    // -1 and fails, and one at z = 0.5 with margin 1 gives 0.5 and passes.
    const D3DXPLANE& plane =
        D3DXPlaneDotCoord(&t->plane, &t->reflectedEye) >= 0 ? t->oppositePlane : t->plane;
    return D3DXPlaneDotCoord(&plane, &point) + margin >= 0;
}

void MirrorCasterInstancesCull(int index) {
    if (!Target(index)) return;
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        // Only meshes listed as casters of this target are touched, so other meshes keep whatever
        // cull state they had.
        if (!m || !ShadowMeshQualifies(*m) || !Listed(*m, index)) continue;
        const MeshRecord* box = gMeshTable.Get(m->boundingBoxMesh);
        if (!box) continue;
        const size_t n = std::min(box->instances.size(), m->instances.size());
        for (size_t i = 0; i < n; ++i) {
            MeshInstanceState& inst = m->instances[i];
            // Skipping instances that are already culled also keeps the shown count from being
            // lowered twice for the same one.
            if (inst.culled) continue;
            // One corner on the side the mirror shows keeps the whole instance, so a box that
            // crosses the plane stays.
            bool anySide = false;
            for (int k = 0; k < 8 && !anySide; ++k)
                anySide = RenderTexture2DPlaneSideTest(index, box->instances[i].aabbCorners[k],
                                                       inst.aabbCullMargin);
            if (anySide) continue;
            inst.culled = 1;
            // Hidden instances were not in the count, so only a shown one lowers it, and it does
            // not go below zero here.
            if (m->shownInstanceCount >= 1 && inst.shown) --m->shownInstanceCount;
        }
    }
}

bool PlanarMirrorReflectedView(int index, D3DXVECTOR3* eye, D3DXQUATERNION* orientation, int* camera) {
    const RenderTexture2DRecord* t = Target(index);
    // Each output is optional. When the target does not exist, none of them is written.
    if (!t) return false;
    if (eye) *eye = t->reflectedEye;
    if (orientation) *orientation = t->reflectedEyeOrientation;
    if (camera) *camera = t->camera;
    return true;
}

void PlanarMirrorPassRender(int camera) {
    CameraRecord* c = gCameraTable.Get(camera);
    if (!c || !gRenderTexture2DTable.Allocated()) return;
    // The camera's planes of this frame (its own pass has not built its view yet).
    D3DXMATRIX cameraView, cameraProjection;
    CameraMatricesBuild(*c, &cameraView, &cameraProjection);
    const D3DXMATRIX cameraViewProjection = cameraView * cameraProjection;
    // PlanarMirrorHiddenTest reads these planes from the camera record, so they must be current
    // before the loop starts.
    CameraFrustumPlanesUpdate(&cameraViewProjection, camera);
    for (int i = 1; i < gRenderTexture2DTable.HighWater() && i < gRenderTexture2DTable.Limit(); ++i) {
        RenderTexture2DRecord* t = Target(i);
        if (!t) continue;
        const int owner = t->ownerMesh;
        MeshRecord* m = MeshGet(owner);
        if (!m || m->shownInstanceCount <= 0) continue;
        // The box is brought up to date before the hidden test, which reads its corners. Meshes
        // with animation sets, and bounding boxes themselves, are left out of this update.
        if (!m->isBoundingBoxMesh && m->animationSetCount == 0)
            MeshBoundingBoxUpdate(m->aabbMin, m->aabbMax, owner);
        if (PlanarMirrorHiddenTest(i, camera)) continue;
        t->camera = camera;
        // Everything below reads the reflected eye or the mirror's planes that this stores in the
        // target, so it has to come first.
        PlanarMirrorReflectedCameraBuild(camera, i);
        // The shadow, thickness and projection passes run before the mirror's frame is published
        // and its target bound, so whatever they bind or publish is replaced before the reflected
        // view is drawn.
        if (t->shadows) {
            ShadowMapCascadeMirrorPassRender(camera, i);
            ShadowMapPointMirrorPassRender(camera, i);
            ShadowMapSpotMirrorPassRender(camera, i);
            ShadowBufferPassRender(camera);
        }
        SubSurfaceThicknessMapRender(i, camera, true);
        TextureProjectionMirrorPassRender(camera, i);

        D3DXVECTOR3 lookAt;
        D3DXMATRIX view = PoseView(t->reflectedEye, t->reflectedEyeOrientation, &lookAt), projection;
        MirrorLens(*c, *t, &view, &projection);
        RenderViewFrameFill(t->frame, view, projection, t->reflectedEye, lookAt);
        // The planes come from the matrix that RenderViewFrameFill has just stored, so these two
        // calls cannot change places.
        FrustumPlanesFromMatrix(t->frame.viewProjection, t->frame.planes);
        PassFramePublish(t->frame);
        // Culls against the reflected view and not the camera's, because a mesh outside the
        // camera's view can still be seen in the mirror.
        ViewInstancesCull(t->frame.planes, MirrorCullable, false);
        RenderTexture2DTargetBind(i);
        const D3DXVECTOR3 noOffset(0, 0, 0);
        SkyBoxesRender(camera, &noOffset, 0.0f, true, i);
        SkyDomesRender(camera, &noOffset, 0.0f, true, i);
        MeshesRender(camera, true, i);
        // Undoes the culling done for this reflected view before the next mirror, or a later pass,
        // draws from another eye.
        MeshInstancesCullReset();
        t->passValue = 0.0f;
    }
}
