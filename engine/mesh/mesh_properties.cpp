// Mesh properties and transforms (instance 0), and the shadow-casting flags.
#include "mesh/animation.h"
#include "mesh/mesh_record.h"
#include "mesh/scene_queries.h"

#include <algorithm>

// Changes and reads a mesh's placement, colour, lights, culling and shadow casting through its
// handle. A typical setter hands a lambda to ForMesh, which applies it to instance 0 and, for a
// main mesh when asked, to instance 0 of its sub-parts. Some values land in the instance, others
// in the mesh record that all its instances share. After the write, location and point-light
// changes are synced to the light-search entry, and orientation and location changes are carried
// to the animated joints. Scaling also rederives the bounding sphere from the mesh's unscaled one,
// its radius by the largest factor.
void MeshInstanceScaleSet(const MeshRecord& m, MeshInstanceState& inst, const D3DXVECTOR3& s) {
    inst.previousScale = inst.scale;
    inst.scale = s;
    const float values[3] = {s.x, s.y, s.z};
    inst.boundingSphereRadius = m.boundingSphereRadius * values[iFloatHighestValueInArrayIndex(values, 3)];
    inst.boundingSphereCentre = {m.boundingSphereCentre.x * s.x, m.boundingSphereCentre.y * s.y,
                                 m.boundingSphereCentre.z * s.z};
}

namespace {

// Returns true only when the instance really went from shown to hidden; iMeshHide relies on that
// to decide whether to go on to the sub-parts.
bool HideApply(MeshRecord& m, MeshInstanceState& inst) {
    if (!inst.shown || m.shownInstanceCount < 1) return false;
    inst.shown = 0;
    // A culled instance leaves the count alone, and ShowApply follows the same rule, so a hide and
    // a show under the same culled state cancel out.
    if (!inst.culled) --m.shownInstanceCount;
    return true;
}

bool ShowApply(MeshRecord& m, MeshInstanceState& inst) {
    // The count may not pass instanceCount: with one instance already counted, a further show is
    // refused and nothing changes.
    if (inst.shown || m.shownInstanceCount >= m.instanceCount) return false;
    inst.shown = 1;
    if (!inst.culled) ++m.shownInstanceCount;
    return true;
}

} // namespace

// The sub-parts are reached only if the main mesh itself changed: calling this on a mesh that is
// already hidden leaves its parts as they are.
void iMeshHide(MD5MESH* mesh, bool subParts) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->instances.empty() || !HideApply(*m, m->instances[0])) return;
    if (m->isSubPart || !subParts) return;
    for (int part : m->subParts)
        if (MeshRecord* p = MeshGet(part); p && !p->instances.empty()) HideApply(*p, p->instances[0]);
}

// Mirrors iMeshHide, with the same early return: a main mesh that is already shown does not pass
// the call on to its parts.
void iMeshShow(MD5MESH* mesh, bool subParts) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->instances.empty() || !ShowApply(*m, m->instances[0])) return;
    if (m->isSubPart || !subParts) return;
    for (int part : m->subParts)
        if (MeshRecord* p = MeshGet(part); p && !p->instances.empty()) ShowApply(*p, p->instances[0]);
}

void iMeshAABBAutoFrustumCullingEnable(MD5MESH* mesh, bool enable, float value, float margin, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord&, MeshInstanceState& i) {
        i.aabbAutoCull = enable;
        i.aabbCullMargin = margin;
        // Capped from above only: 1.5 is stored as 1.0, while 0.25 stays 0.25.
        i.aabbCullValue = std::min(value, 1.0f);
    });
}

void iMeshDirectionalLightEnableSet(MD5MESH* mesh, bool l0, bool l1, bool l2, bool l3, bool subParts) {
    // These flags belong to the mesh record, so they hold for all its instances and not just for
    // instance 0.
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        m.directionalLightEnabled[0] = l0;
        m.directionalLightEnabled[1] = l1;
        m.directionalLightEnabled[2] = l2;
        m.directionalLightEnabled[3] = l3;
    });
}

// Writes the instance only. The light search reads its own packed entry, so a caller must sync
// that entry afterwards, as iMeshPointLightEnableSet does.
void MeshInstancePointLightsSet(MeshInstanceState& inst, bool automatic, bool s0, int i0, bool s1, int i1,
                                bool s2, int i2, bool s3, int i3) {
    inst.pointLightAuto = automatic;
    const bool s[4] = {s0, s1, s2, s3};
    const int idx[4] = {i0, i1, i2, i3};
    for (int k = 0; k < 4; ++k) {
        inst.pointLightSlotEnabled[k] = s[k];
        inst.pointLightFixedIndex[k] = idx[k];
    }
}

void iMeshPointLightEnableSet(MD5MESH* mesh, bool automatic, bool s0, int i0, bool s1, int i1, bool s2,
                              int i2, bool s3, int i3, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState& inst) {
        MeshInstancePointLightsSet(inst, automatic, s0, i0, s1, i1, s2, i2, s3, i3);
        // Must follow the write above, because the entry is copied from the instance; synced
        // first, it would keep the old selection.
        MeshLightSearchEntrySync(m, inst);
    });
}

namespace {

// Picks which joint field is rewritten and where the joint count comes from: EulerOrientation
// takes the current animation set's count, the other two the mesh's own.
enum class JointFollow { EulerOrientation, Orientation, Location };

// An animated mesh's joints follow a new orientation or location at once, without waiting for the
// next animation step. Only main meshes hold joints, so the sub-part calls never reach here.
void JointsFollowTransform(MD5MESH* mesh, JointFollow kind) {
    MeshRecord* m = MeshGet(mesh);
    // A mesh that is not animated, or whose animation is not ready, has no pose to place, so the
    // setter's change to the instance stands alone.
    if (!m || !m->animated || !m->animationReady || m->instances.empty()) return;
    const int slot = MeshSlot(mesh);
    const MeshAnimationState* st = MeshAnimationStateGet(slot);
    MeshSkinningData* skin = MeshSkinningGet(slot);
    if (!st || st->finalSkeleton.empty() || !skin) return;
    // Clamped at zero before the cast, since a negative int would turn into a huge size_t.
    size_t count = static_cast<size_t>(std::max(m->jointCount, 0));
    if (kind == JointFollow::EulerOrientation) {
        // An index outside the sets gives a count of 0, so no joint is touched.
        const int current = m->currentAnimationSet;
        count = current >= 0 && current < static_cast<int>(st->sets.size())
                    ? static_cast<size_t>(std::max(st->sets[static_cast<size_t>(current)].jointCount, 0))
                    : 0;
    }
    // The smallest of the three sizes keeps both arrays in range: a count of 60 with 58 pose
    // joints and 60 skinning joints moves 58.
    count = std::min({count, st->finalSkeleton.size(), skin->joints.size()});
    const MeshInstanceState& i = m->instances[0];
    for (size_t j = 0; j < count; ++j) {
        const MeshJointRecord& pose = st->finalSkeleton[j];
        MeshJointRecord& joint = skin->joints[j];
        if (kind == JointFollow::Location)
            joint.worldPosition = MeshJointPlacedPosition(pose, i);
        else
            joint.worldOrientation = MeshJointPlacedOrientation(pose, i);
    }
}

} // namespace

// Scale, then rotation, then translation. With scale 2, no rotation and location (10, 0, 0), a
// pose joint at (1, 2, 3) lands at (12, 4, 6). Rotating first would stretch an unevenly scaled
// mesh along the wrong axes.
D3DXVECTOR3 MeshJointPlacedPosition(const MeshJointRecord& pose, const MeshInstanceState& instance) {
    const D3DXVECTOR3 scaled(pose.position.x * instance.scale.x, pose.position.y * instance.scale.y,
                             pose.position.z * instance.scale.z);
    D3DXVECTOR3 rotated;
    iVectorRotate(&rotated, &scaled, &instance.orientation);
    return rotated + instance.location;
}

// D3DXQuaternionMultiply applies its first operand first, so the inverted pose rotation comes
// before the instance's. For an unrotated instance the result is simply the inverse of the pose.
D3DXQUATERNION MeshJointPlacedOrientation(const MeshJointRecord& pose, const MeshInstanceState& instance) {
    D3DXQUATERNION inverse, out;
    D3DXQuaternionInverse(&inverse, &pose.orientation);
    D3DXQuaternionMultiply(&out, &inverse, &instance.orientation);
    return out;
}

void iMeshEulerOrientationSet(MD5MESH* mesh, float x, float y, float z, bool subParts) {
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, x, y, z);
    ForMesh(mesh, subParts, [&](MeshRecord&, MeshInstanceState& i) {
        // The old value is saved before it is overwritten. Each call does this, so after two calls
        // in a row the previous orientation is the one set by the first.
        i.previousOrientation = i.orientation;
        i.orientation = q;
    });
    // Has to come after ForMesh, because the joints are placed from the orientation now stored in
    // instance 0.
    JointsFollowTransform(mesh, JointFollow::EulerOrientation);
}

void iMeshOrientationSet(MD5MESH* mesh, D3DXQUATERNION* orientation, bool subParts) {
    if (!orientation) return;
    // Copied once up front, so the mesh and its parts get the same value even if the pointer
    // refers to data changed by the writes below.
    const D3DXQUATERNION q = *orientation;
    ForMesh(mesh, subParts, [&](MeshRecord&, MeshInstanceState& i) {
        i.previousOrientation = i.orientation;
        i.orientation = q;
    });
    JointsFollowTransform(mesh, JointFollow::Orientation);
}

void iMeshLocationSet(MD5MESH* mesh, D3DXVECTOR3* location, bool subParts) {
    if (!location) return;
    const D3DXVECTOR3 v = *location;
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState& i) {
        i.previousLocation = i.location;
        i.location = v;
        // The light search works from the copied location in the entry, so it would go on choosing
        // lights for the old place without this.
        MeshLightSearchEntrySync(m, i);
    });
    JointsFollowTransform(mesh, JointFollow::Location);
}

void iMeshScaleSet(MD5MESH* mesh, D3DXVECTOR3* scale, bool subParts) {
    if (!scale) return;
    const D3DXVECTOR3 s = *scale;
    // Each part rescales its own mesh's bounding sphere, hence the record is passed along with the
    // instance.
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState& i) { MeshInstanceScaleSet(m, i, s); });
}

void iMeshScaleSet(MD5MESH* mesh, float scale, bool subParts) {
    D3DXVECTOR3 s(scale, scale, scale);
    iMeshScaleSet(mesh, &s, subParts);
}

void iMeshColorSet(MD5MESH* mesh, D3DXVECTOR3* rgb, bool subParts) {
    if (!rgb) return;
    // The alpha is always 1 here; iMeshColor accordingly returns only the three colour channels.
    const D3DXVECTOR4 c(rgb->x, rgb->y, rgb->z, 1.0f);
    ForMesh(mesh, subParts, [&](MeshRecord&, MeshInstanceState& i) { i.color = c; });
}

void iMeshCameraMotionBlurMaskEnable(MD5MESH* mesh, bool enable, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord&, MeshInstanceState& i) { i.motionBlurMask = enable; });
}

// Has no sub-part switch: ForMeshAndParts always goes on to the parts listed in the record.
void iMeshVectorMotionPauseIgnore(MD5MESH* mesh, bool ignore) {
    ForMeshAndParts(mesh, [&](MeshRecord& m, MeshInstanceState&) { m.motionPauseIgnore = ignore; });
}

void iMeshGlowEnable(MD5MESH* mesh, bool enable, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord&, MeshInstanceState& i) { i.glow = enable; });
}

// A null texture removes the mask. The global gAnyMeshHbaoMask is then rebuilt to match the table.
void iMeshCameraHBAOMaskSet(MD5MESH* mesh, TEXTURE2D* texture, bool subParts) {
    const intptr_t t = reinterpret_cast<intptr_t>(texture);
    bool changed = false;
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        m.hbaoMaskTexture = t;
        m.hasHbaoMask = t != 0;
        changed = true;
    });
    // Nothing was written when the handle is not live or has no instances, so the table scan can
    // be skipped.
    if (!changed) return;
    // Removing one mask does not tell whether another mesh still has one, so the flag is recounted
    // over the used slots: with two masked meshes, clearing one leaves it true.
    gAnyMeshHbaoMask = false;
    for (int i = 0; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i)
        if (gMeshTable.Slot(i).hasHbaoMask) gAnyMeshHbaoMask = true;
}

void iMeshShadowMapHaloBiasSet(MD5MESH* mesh, float bias, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord&, MeshInstanceState& i) { i.maskValues.z = bias; });
}

void iMeshShadowMappingAABBAutoFrustumCullingEnable(MD5MESH* mesh, bool enable, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord&, MeshInstanceState& i) { i.shadowAabbAutoCull = enable; });
}

void iMeshAllowRenderInCameraSet(MD5MESH* mesh, CAMERA* camera, bool allow, bool subParts) {
    // The handle is the slot number in pointer form, so camera handle 3 selects
    // cameraRenderFlags[3].
    const intptr_t c = reinterpret_cast<intptr_t>(camera);
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        // A handle outside the camera table names no flag.
        if (c >= 0 && c < static_cast<intptr_t>(m.cameraRenderFlags.size())) m.cameraRenderFlags[c] = allow;
    });
}

// Only the flags of live cameras are cleared; those of unused slots keep their value, so a camera
// created later is not covered by this call.
void iMeshPreventRenderInAllCameraSet(MD5MESH* mesh, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        for (int c = 0; c < static_cast<int>(m.cameraRenderFlags.size()); ++c)
            if (CameraSlotLive(c)) m.cameraRenderFlags[c] = 0;
    });
}

void iMeshAnimationPauseIgnore(MD5MESH* mesh, bool ignore) {
    ForMeshAndParts(mesh, [&](MeshRecord& m, MeshInstanceState&) { m.animationPauseIgnore = ignore; });
}

// Works on this mesh alone and only if it is already marked as a subsurface object. A null texture
// is ignored, whereas a non-null handle that is not live resets the stored texture to 0.
void iMeshSubSurfaceObjectTextureSet(MD5MESH* mesh, TEXTURE2D* texture) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || !texture || !m->subSurfaceObject) return;
    const intptr_t t = reinterpret_cast<intptr_t>(texture);
    m->subSurfaceTexture = Texture2DSlotLive(t) ? t : 0;
}

MD5MESH* iMeshSubPartGet(MD5MESH* mesh, int index) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->partCount <= 1 || m->subParts.empty()) return nullptr;
    // An index out of range gives the nearest part: with three parts, -1 returns the first and 99
    // the third. The empty check above is needed because std::clamp requires its upper bound not
    // to be below the lower.
    const int j = std::clamp(index, 0, static_cast<int>(m->subParts.size()) - 1);
    return MeshHandle(m->subParts[j]);
}

int iMeshSubPartCount(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || m->partCount <= 1 || m->subParts.empty()) return 0;
    // partCount includes the main mesh, so a value of 4 means three sub-parts.
    return m->partCount - 1;
}

// Reports the shown flag alone; a mesh that is shown but currently culled still returns true.
bool iMeshIsShown(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    return m && !m->instances.empty() && m->instances[0].shown;
}

bool iMeshIsCulled(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    // Reads culledQuery, a separate flag from the culled one that HideApply and ShowApply test.
    return m && !m->instances.empty() && m->instances[0].culledQuery;
}

// When the mesh is not live or has no instances, the output is left untouched, so callers should
// initialise it. The getters below that fill a pointer behave the same.
void iMeshOrientation(MD5MESH* mesh, D3DXQUATERNION* out) {
    if (MeshRecord* m = MeshGet(mesh); m && out && !m->instances.empty()) *out = m->instances[0].orientation;
}
void iMeshLocation(MD5MESH* mesh, D3DXVECTOR3* out) {
    if (MeshRecord* m = MeshGet(mesh); m && out && !m->instances.empty()) *out = m->instances[0].location;
}
void iMeshScale(MD5MESH* mesh, D3DXVECTOR3* out) {
    if (MeshRecord* m = MeshGet(mesh); m && out && !m->instances.empty()) *out = m->instances[0].scale;
}
void iMeshColor(MD5MESH* mesh, D3DXVECTOR3* out) {
    if (MeshRecord* m = MeshGet(mesh); m && out && !m->instances.empty()) {
        const D3DXVECTOR4& c = m->instances[0].color;
        *out = {c.x, c.y, c.z};
    }
}
// The centre is already scaled but neither rotated nor moved to the instance's location: a mesh
// centre of (0, 1, 0) at scale 2 reads (0, 2, 0).
void iMeshBoundingSphereCentreOriginal(MD5MESH* mesh, D3DXVECTOR3* out) {
    if (MeshRecord* m = MeshGet(mesh); m && out && !m->instances.empty())
        *out = m->instances[0].boundingSphereCentre;
}
float iMeshBoundingSphereRadius(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    // Returns twice the stored radius, so 1.5 reads as 3.0, and 0 when there is no instance to
    // read.
    return m && !m->instances.empty() ? 2.0f * m->instances[0].boundingSphereRadius : 0.0f;
}
bool iMeshBoundingSphereCheck(MD5MESH* mesh, CAMERA* camera, D3DXVECTOR3* offset) {
    MeshRecord* m = MeshGet(mesh);
    // Without a mesh, an instance or a camera there is nothing to test, and the answer is true.
    if (!m || !camera || m->instances.empty()) return true;
    const MeshInstanceState& i = m->instances[0];
    const D3DXVECTOR3 zero(0, 0, 0);
    // The tested centre comes from the location, orientation and the caller's offset; the stored
    // bounding sphere centre plays no part, only its radius.
    const D3DXVECTOR3 centre = iVectorLocationOffset(&i.location, &i.orientation, offset ? offset : &zero);
    return CameraFrustumSphereCheck(static_cast<int>(reinterpret_cast<intptr_t>(camera)), centre,
                                    i.boundingSphereRadius);
}
void iMeshClosetPointLights(MD5MESH* mesh, int& l0, int& l1, int& l2, int& l3) {
    MeshRecord* m = MeshGet(mesh);
    // The four references keep the caller's values on this path.
    if (!m || m->instances.empty()) return;
    const int* c = m->instances[0].closestPointLights;
    l0 = c[0];
    l1 = c[1];
    l2 = c[2];
    l3 = c[3];
}

// Shadow-casting flags ------------------------------------------------------------------------------

namespace {
bool AnyCasting(const MeshRecord& m) {
    bool any = m.castsCascadeShadow;
    for (int k = 0; k < 4; ++k)
        any = any || m.castsPointShadow[k] || m.castsSpotShadow[k];
    return any;
}
// The flags array is one of the record's own, so the write on the first line is already visible to
// AnyCasting. The index is clamped: 7 changes slot 3.
void CastSet(MeshRecord& m, uint8_t (&flags)[4], uint8_t& anyFlag, int index, bool cast) {
    flags[std::clamp(index, 0, 3)] = cast;
    if (cast) {
        anyFlag = 1;
        m.shadowMapBound = 1;
        return;
    }
    anyFlag = flags[0] || flags[1] || flags[2] || flags[3];
    // The binding is dropped only when no cascade, point or spot flag remains. With point slot 0
    // and spot slot 2 on, switching off the point slot clears its any-flag but keeps
    // shadowMapBound at 1.
    if (!AnyCasting(m)) m.shadowMapBound = 0;
}
} // namespace

void iMeshShadowMapCascadeEnable(MD5MESH* mesh, bool cast, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        m.castsCascadeShadow = cast;
        m.shadowMapBound = cast;
    });
}
// Modes run from 0 to 3 here, so 5 becomes 3; the point and spot modes stop at 2.
void iMeshShadowMapCascadeModeSet(MD5MESH* mesh, int mode, bool subParts) {
    ForMesh(mesh, subParts,
            [&](MeshRecord& m, MeshInstanceState&) { m.cascadeShadowMode = std::clamp(mode, 0, 3); });
}
void iMeshShadowMapPointEnable(MD5MESH* mesh, int index, bool cast, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        CastSet(m, m.castsPointShadow, m.castsAnyPointShadow, index, cast);
    });
}
void iMeshShadowMapPointModeSet(MD5MESH* mesh, int mode, bool subParts) {
    ForMesh(mesh, subParts,
            [&](MeshRecord& m, MeshInstanceState&) { m.pointShadowMode = std::clamp(mode, 0, 2); });
}
void iMeshShadowMapSpotEnable(MD5MESH* mesh, int index, bool cast, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        CastSet(m, m.castsSpotShadow, m.castsAnySpotShadow, index, cast);
    });
}
void iMeshShadowMapSpotModeSet(MD5MESH* mesh, int mode, bool subParts) {
    ForMesh(mesh, subParts,
            [&](MeshRecord& m, MeshInstanceState&) { m.spotShadowMode = std::clamp(mode, 0, 2); });
}
void iMeshShadowMapTexture2DAlphaSet(MD5MESH* mesh, TEXTURE2D* texture, TEXTURE2DVIDEO* video,
                                     float threshold, bool subParts) {
    // With neither source given nothing changes, the threshold included, so the threshold cannot
    // be set by itself.
    if (!texture && !video) return;
    const intptr_t t = reinterpret_cast<intptr_t>(texture), v = reinterpret_cast<intptr_t>(video);
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        // The texture takes precedence: if both are given the video is ignored, even when the
        // texture is not live. A handle that is not live leaves the earlier source in place.
        if (t) {
            if (Texture2DSlotLive(t)) m.shadowAlphaTexture = t;
        } else if (Texture2DVideoSlotLive(v)) {
            m.shadowAlphaVideo = v;
        }
        // Stored whether or not the handle above was accepted.
        m.shadowAlphaThreshold = threshold;
    });
}
