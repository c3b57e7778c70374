// The camera pass: the view build, the target rule and the plain path of one camera's frame. The
// post-processed path belongs to the post-process module (its stages stand in until it lands).
#include "render/camera_pass.h"

#include "core/device.h"
#include "core/globals.h"
#include "core/settings.h"
#include "particles/services.h"
#include "d3dx/d3dx_math.h"
#include "input/services.h"
#include "render/camera_record.h"
#include "render/draw_constants.h"
#include "render/frustum_culling.h"
#include "render/services.h"

#include <cstring>

namespace {
constexpr float kPi = 3.14159265358979323846f;
} // namespace

void CameraMatricesBuild(const CameraRecord& c, D3DXMATRIX* view, D3DXMATRIX* projection,
                         D3DXVECTOR3* lookAt) {
    const D3DXVECTOR3 eye = c.location;
    D3DXVECTOR3 forward{0, 0, 1}, up{0, 1, 0};
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &c.orientation);
    D3DXVec3TransformCoord(&forward, &forward, &rotation);
    D3DXVec3TransformCoord(&up, &up, &rotation);
    const D3DXVECTOR3 target = eye + forward;
    if (lookAt) *lookAt = target;
    D3DXMatrixLookAtLH(view, &eye, &target, &up);
    // Eye cameras take the headset's matrices: the eye's offset after the view, its own projection.
    const float width = c.viewport.Width, height = c.viewport.Height;
    D3DXMATRIX eyeOffset;
    if (c.eyeCamera && OculusRiftEyeMatrices(c.leftEye != 0, &eyeOffset, projection)) {
        D3DXMatrixMultiply(view, view, &eyeOffset);
    } else if (c.fieldOfView >= 0) {
        D3DXMatrixPerspectiveFovLH(projection, c.fieldOfView * kPi / 180.0f, width / height, c.nearDistance,
                                   c.farDistance);
    } else {
        const float s = -c.fieldOfView;
        D3DXMatrixOrthoLH(projection, s * width, s * height, 1.0f, c.farDistance);
    }
}

void CameraViewBuild(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    D3DXMATRIX view, projection;
    D3DXVECTOR3 target;
    CameraMatricesBuild(*c, &view, &projection, &target);
    D3DXMATRIX viewProjection, inverseProjection, inverseView, inverseViewProjection;
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    D3DXMatrixInverse(&inverseProjection, nullptr, &projection);
    D3DXMatrixInverse(&inverseView, nullptr, &view);
    D3DXMatrixInverse(&inverseViewProjection, nullptr, &viewProjection);
    D3DXMatrixIdentity(&c->worldMatrix);

    c->viewMatrix = view;
    c->inverseViewMatrix = inverseView;
    c->previousProjectionMatrix = c->projectionMatrix;
    c->projectionMatrix = projection;
    c->inverseProjectionMatrix = inverseProjection;
    c->previousViewProjectionMatrix = c->viewProjectionMatrix;
    c->viewProjectionMatrix = viewProjection;
    c->inverseViewProjectionMatrix = inverseViewProjection;
    c->lookAtPoint = target;
    CameraFrustumPlanesUpdate(&c->viewProjectionMatrix, camera);

    gPassCameraTarget = c->lookAtPoint;
    gPassView = c->viewMatrix;
    gPassViewInverse = c->inverseViewMatrix;
    gPassProjection = c->projectionMatrix;
    gPassProjectionPrevious = c->previousProjectionMatrix;
    gPassProjectionInverse = c->inverseProjectionMatrix;
    gPassViewProjection = c->viewProjectionMatrix;
    gPassViewProjectionPrevious = c->previousViewProjectionMatrix;
    gPassViewProjectionInverse = c->inverseViewProjectionMatrix;
    gPassCameraPosition = c->location;
    std::memcpy(gPassFrustumPlanes, c->frustumPlanes, sizeof gPassFrustumPlanes);
}

// The plain rows of the target rule: a camera draws into the back buffer with the device's depth, a
// texture camera into its texture; a destroyed slot takes its viewport only.
void CameraRenderTargetSet(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c || !gD3DDeviceContext) return;
    gD3DDeviceContext->RSSetViewports(1, &c->viewport);
    if (c->freed) return;
    if (c->rendersToTexture)
        CameraTextureTargetBind(camera);
    else
        gD3DDeviceContext->OMSetRenderTargets(1, &gBackBufferTargetView, gBackBufferDepthView);
}

// The physics step accumulator is reset here, once a frame whose logic end ran has drawn its
// particles: without it, fixed-step physics would step every frame once the first 1/60 s was in.
void CameraParticlePass(int camera) {
    if (gVsyncEnabled && gParticleLogicStep) gPhysicsStepAccumulator = 1.0f;
    ParticlesCameraRender(camera);
    if (gParticleLogicStep && (gVsyncEnabled || gPhysicsStepAccumulator >= 1.0f))
        gPhysicsStepAccumulator = 0.0f;
    gParticleLogicStep = false;
}

// Only the plain path draws today: the post-processed path is the post-process module's.
void CameraRender(int camera) {
    const CameraRecord* c = CameraSlot(camera);
    if (!c || c->postProcessApplied) return;
    CameraRenderTargetSet(camera);
    CameraViewBuild(camera);
}
