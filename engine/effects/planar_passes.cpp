// The pieces the mirror, glass and thickness passes share: pose views, camera lenses for their
// targets, the published view and instance culling against a view.
#include "effects/planar_passes.h"

#include "d3dx/d3dx_math.h"
#include "input/oculus_rift.h"
#include "input/services.h"
#include "mesh/mesh_record.h"
#include "render/camera_record.h"
#include "render/draw_constants.h"
#include "render/frustum_culling.h"

#include <algorithm>
#include <cstring>

namespace {
// Prepares a second point of view for drawing and flags what that view cannot see. PoseView makes
// the view matrix, CameraLensBuild adds a projection and may adjust that view in place,
// PassFramePublish copies a finished frame block into the gPass globals, and ViewInstancesCull
// works from planes its caller supplies. Fields of view are held in degrees, hence this factor to
// radians.
constexpr float kDegrees = 0.017453292519943295f;
} // namespace

bool HeadsetStereo() {
    return gOculusRiftState.started;
}

D3DXMATRIX PoseView(const D3DXVECTOR3& eye, const D3DXQUATERNION& q, D3DXVECTOR3* lookAt) {
    D3DXMATRIX rotation, view;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    D3DXVECTOR3 forward{0, 0, 1}, up{0, 1, 0};
    D3DXVec3TransformCoord(&forward, &forward, &rotation);
    D3DXVec3TransformCoord(&up, &up, &rotation);
    const D3DXVECTOR3 target = eye + forward;
    if (lookAt) *lookAt = target;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    return view;
}

void CameraLensBuild(const CameraRecord& c, float width, float height, D3DXMATRIX* view,
                     D3DXMATRIX* projection) {
    D3DXMATRIX eyeOffset;
    // view is read as well as written here, so it must already hold the pose. If the eye matrices
    // are refused, control falls through to the ordinary lens and view stays as it was.
    if (c.eyeCamera && OculusRiftEyeMatrices(c.leftEye != 0, &eyeOffset, projection))
        D3DXMatrixMultiply(view, view, &eyeOffset);
    else if (c.fieldOfView >= 0)
        D3DXMatrixPerspectiveFovLH(projection, c.fieldOfView * kDegrees, width / height, c.nearDistance,
                                   c.farDistance);
    else
        D3DXMatrixOrthoLH(projection, -c.fieldOfView * width, -c.fieldOfView * height, 1.0f, c.farDistance);
}

void PassFramePublish(const RenderViewFrameBlock& f) {
    gPassCameraTarget = f.lookAt;
    gPassView = f.view;
    // The inverse view is the one matrix computed here; the other inverses are copied, so the
    // block must already hold them.
    D3DXMatrixInverse(&gPassViewInverse, nullptr, &f.view);
    gPassProjection = f.projection;
    gPassProjectionPrevious = f.previousProjection;
    gPassProjectionInverse = f.inverseProjection;
    gPassViewProjection = f.viewProjection;
    gPassViewProjectionPrevious = f.previousViewProjection;
    gPassViewProjectionInverse = f.inverseViewProjection;
    gPassCameraPosition = f.eye;
    std::memcpy(gPassFrustumPlanes, f.planes, sizeof gPassFrustumPlanes);
}

void ViewInstancesCull(const D3DXPLANE planes[6], bool (*takes)(const MeshRecord&), bool everyInstance) {
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || m->isSprite || m->isSkyBoxMesh || m->isSkyDomeMesh || m->isBoundingBoxMesh || !takes(*m))
            continue;
        const MeshRecord* box = gMeshTable.Get(m->boundingBoxMesh);
        if (!box || box->instances.empty()) continue;
        // Box and mesh instances pair up by index; the shorter list sets the limit, and instances
        // past it are left alone.
        const size_t n = std::min(box->instances.size(), m->instances.size());
        for (size_t i = 0; i < n; ++i) {
            MeshInstanceState& inst = m->instances[i];
            // Skipping instances already culled also keeps shownInstanceCount from being lowered
            // twice for the same one.
            if ((!everyInstance && !inst.aabbAutoCull) || inst.culled) continue;
            if (!BoxOutsideFrustum(planes, box->instances[i].aabbCorners, inst.aabbCullMargin)) continue;
            inst.culled = 1;
            if (m->shownInstanceCount >= 1 && inst.shown) --m->shownInstanceCount;
        }
    }
}

void MatrixScale(float* m, float s) {
    for (int i = 0; i < 16; ++i)
        m[i] *= s;
}

void MatrixMultiply4x4(float* out, const float* a, const float* b) {
    // The product is gathered in a local array so that out may be the same matrix as a or b.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = sum;
        }
    std::memcpy(out, r, sizeof r);
}
