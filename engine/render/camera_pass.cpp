// The camera pass's pieces: the view build, the target rule and the scene and particle targets. The
// order in which a camera's passes run is frame/camera_pass.cpp.
#include "render/camera_pass.h"

#include "core/device.h"
#include "core/globals.h"
#include "core/settings.h"
#include "d3dx/d3dx_math.h"
#include "input/oculus_rift.h"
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

uint8_t gFinalDistortionPending = 0;
uint8_t gFinalFXAAPending = 0;

// The target rule: a texture camera's final image goes to colour 64 (the render loop copies it into
// the texture); while the chain still has FXAA or the headset distortion to draw, the image goes to
// colour 64 or 63; otherwise into the back buffer with the device's depth.
void CameraRenderTargetSet(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c || !gD3DDeviceContext) return;
    CameraPostProcessTargets& t = c->postProcessTargets;
    const bool headsetEye = c->eyeCamera && gOculusRiftState.started;
    D3D11_VIEWPORT viewport = c->viewport;
    ID3D11RenderTargetView* target = nullptr;
    ID3D11DepthStencilView* depth = nullptr;
    if (c->freed || c->rendersToTexture) {
        target = t.color[64].renderTargetView;
    } else if (headsetEye && gFinalDistortionPending) {
        viewport = t.viewports[0];
        target = t.color[64].renderTargetView;
    } else if (headsetEye && gFinalFXAAPending) {
        viewport = t.viewports[0];
        target = t.color[63].renderTargetView;
    } else if (gFinalFXAAPending) {
        viewport = t.viewports[0];
        target = t.color[64].renderTargetView;
    } else {
        target = gBackBufferTargetView;
        depth = gBackBufferDepthView;
    }
    gD3DDeviceContext->RSSetViewports(1, &viewport);
    c->renderTargetWidth = viewport.Width;
    c->renderTargetHeight = viewport.Height;
    c->renderTargetWidthInt = static_cast<int>(viewport.Width);
    c->renderTargetHeightInt = static_cast<int>(viewport.Height);
    // Camera 0 (the screen wipe) and every camera without a target set of its own draw into the back
    // buffer; a texture camera without a chain draws into its texture.
    if (!target && (c->freed || c->rendersToTexture) && !t.created) {
        if (!c->freed) CameraTextureTargetBind(camera);
        return;
    }
    gD3DDeviceContext->OMSetRenderTargets(1, &target, depth);
}

namespace {
// The scene pass's targets (cleared) or the particle pass's (not cleared), colour 50 or 0 first.
void SceneTargetsBind(CameraRecord& c, bool particles, bool clear = true) {
    CameraPostProcessTargets& t = c.postProcessTargets;
    const CameraPostProcessBlock& b = c.postProcess;
    ID3D11RenderTargetView* views[4] = {};
    int n = 0;
    views[n++] = t.color[b.cartoon ? 50 : 0].renderTargetView;
    if (b.motionMaskTarget) views[n++] = t.color[3].renderTargetView;
    if (particles ? (b.objectGlow && b.glowSecond) : b.glowSceneTarget)
        views[n++] = t.color[5].renderTargetView;
    if (particles ? (b.hbao && b.hbaoNormals) : b.hbao) views[n++] = t.color[6].renderTargetView;
    gD3DDeviceContext->RSSetViewports(1, &t.viewports[0]);
    gD3DDeviceContext->OMSetRenderTargets(static_cast<UINT>(n), views, t.depth[0].depthStencilView);
    c.renderTargetWidth = t.viewports[0].Width;
    c.renderTargetHeight = t.viewports[0].Height;
    if (particles || !clear) return;
    static const float black[4] = {0, 0, 0, 1};
    if (c.clearEachFrame)
        for (int k : {0, 50})
            if (t.color[k].renderTargetView)
                gD3DDeviceContext->ClearRenderTargetView(t.color[k].renderTargetView, gBackgroundColor);
    for (int k : {3, 5, 6, 61, 62, 63})
        if (t.color[k].renderTargetView)
            gD3DDeviceContext->ClearRenderTargetView(t.color[k].renderTargetView, black);
    for (int k = 0; k < 4; ++k)
        if (t.unordered[k].renderTargetView)
            gD3DDeviceContext->ClearRenderTargetView(t.unordered[k].renderTargetView, black);
    if (t.depth[0].depthStencilView)
        gD3DDeviceContext->ClearDepthStencilView(t.depth[0].depthStencilView, D3D11_CLEAR_DEPTH, 1.0f, 0);
}
} // namespace

void CameraSceneTargetsBind(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (c && !c->freed && gD3DDeviceContext) SceneTargetsBind(*c, false);
}

void CameraSceneTargetsRebind(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (c && !c->freed && gD3DDeviceContext) SceneTargetsBind(*c, false, false);
}

namespace {
// The particle target code of glow (G), motion mask (M), motion-blur mode (F) and HBAO (H); -1 where
// the code stays as it was (the mode without the mask, which no switch gives).
int ParticleTargetCode(bool g, bool m, bool f, bool h) {
    static const int kCodes[2][2][2][2] = {
        // [g][m][f][h]
        {{{0, 4}, {-1, -1}}, {{3, 11}, {2, 10}}},
        {{{1, 7}, {-1, -1}}, {{6, 9}, {5, 8}}},
    };
    return kCodes[g][m][f][h];
}
} // namespace

void CameraParticleTargetsBind(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c || c->freed || !gD3DDeviceContext) return;
    SceneTargetsBind(*c, true);
    CameraPostProcessBlock& b = c->postProcess;
    if (!b.particleCodeStale) return;
    const int code = ParticleTargetCode(b.objectGlow && b.glowSecond, b.motionMaskTarget, b.motionBlurMode,
                                        b.hbao && b.hbaoNormals);
    if (code >= 0) b.particleTargetCode = code;
    b.particleCodeStale = 0;
}
