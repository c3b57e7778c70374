// Cameras that render into a 2D texture of their own size: creation, the texture itself, the target
// the camera draws into, and the per-frame mip-map refresh.
//
// A post-processed texture camera ends its frame in its colour 64, copied into the texture by the
// frame (frame/camera_pass.cpp); a camera whose chain was removed draws straight into its texture
// (with a depth buffer of its own).
#include "core/device.h"
#include "ke2_camera.h"
#include "ke2_textures.h"
#include "render/camera_notice.h"
#include "render/camera_record.h"
#include "render/services.h"
#include "render/texture_tables.h"

Texture2DRecord* CameraOwnTexture(const CameraRecord& c, int camera) {
    Texture2DRecord* r = gTexture2DTable.Get(c.texture);
    return r && r->ownerCamera == camera ? r : nullptr;
}

namespace {

// The camera's own texture record: a handle the host destroyed, whose slot another texture took, is
// not the camera's any more.
CameraRecord* LiveTextureCamera(CAMERA* camera) {
    CameraRecord* c = gCameraTable.Get(camera);
    return c && c->rendersToTexture ? c : nullptr;
}

} // namespace

CAMERA* iCameraAsTextureCreate(int width, int height, bool generateMips) {
    const int slot = gCameraTable.ReserveSlot();
    if (slot == 0) return nullptr;
    CameraRecord& c = gCameraTable.Slot(slot);
    c.generateMips = generateMips;
    c.rendersToTexture = 1;
    c.backBufferWidth = width;
    c.backBufferHeight = height;
    const float whole[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        c.viewportFraction[i] = whole[i];
    c.viewport = {0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    CameraCreateFinish(slot);
    c.texture = ke2::HandleFromSlot<TEXTURE2D>(CameraAsTexture(slot));
    CameraNoticeSend(CameraNotice::Created, slot);
    return ke2::HandleFromSlot<CAMERA>(slot);
}

TEXTURE2D* iCameraTexture2D(CAMERA* camera) {
    const CameraRecord* c = LiveTextureCamera(camera);
    return c ? c->texture : nullptr;
}

void iCameraAsTextureRenderModeSet(CAMERA* camera, bool render, bool clear) {
    if (CameraRecord* c = LiveTextureCamera(camera)) {
        c->renderEnabled = render;
        c->clearEachFrame = clear;
    }
}

int CameraAsTexture(int camera) {
    const int slot = gTexture2DTable.ReserveSlot();
    if (slot == 0) return 0;
    CameraRecord* c = CameraSlot(camera);
    if (!c || !c->inUse || c->freed) {
        ke2::ShowEngineMessage("Max Textures Created!");
        return 0;
    }
    const bool mips = c->generateMips;
    Texture2DRecord& r = gTexture2DTable.Slot(slot);
    D3D11_TEXTURE2D_DESC td{};
    td.Width = static_cast<UINT>(c->viewport.Width);
    td.Height = static_cast<UINT>(c->viewport.Height);
    td.MipLevels = mips ? 0 : 1;
    td.ArraySize = 1;
    td.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    td.SampleDesc = {1, 0};
    td.Usage = D3D11_USAGE_DEFAULT;
    td.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    td.MiscFlags = mips ? D3D11_RESOURCE_MISC_GENERATE_MIPS : 0;
    if (gD3DDevice) gD3DDevice->CreateTexture2D(&td, nullptr, &r.texture);
    if (r.texture) {
        r.texture->GetDesc(&r.textureDesc);
        r.renderTargetViewDesc.Format = td.Format;
        r.renderTargetViewDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
        r.renderTargetViewDesc.Texture2D.MipSlice = 0;
        gD3DDevice->CreateRenderTargetView(r.texture, &r.renderTargetViewDesc, &r.renderTargetView);
        D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
        vd.Format = td.Format;
        vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
        vd.Texture2D.MostDetailedMip = 0;
        vd.Texture2D.MipLevels = mips ? UINT(-1) : 1;
        gD3DDevice->CreateShaderResourceView(r.texture, &vd, &r.view);
    }
    if (!r.view) {
        // The slot stays free: what was made for it goes now rather than waiting for a reuse.
        Texture2DSlotClear(r);
        ke2::ShowEngineMessage("Camera As Texture Not Created!\nCamera As Texture");
        return 0;
    }
    r.ownerCamera = camera;
    Texture2DSlotCommit(slot, "Camera_Texture");
    DepthTargetCreate(&c->textureDepth, c->viewport.Width, c->viewport.Height);
    return slot;
}

void CameraTextureTargetBind(int camera) {
    CameraRecord* c = CameraSlot(camera);
    const Texture2DRecord* r = c ? CameraOwnTexture(*c, camera) : nullptr;
    if (!gD3DDeviceContext) return;
    // Without its texture (never made, or destroyed by the host) the camera draws nowhere rather
    // than into the last camera's target.
    if (!r || !r->renderTargetView) {
        gD3DDeviceContext->OMSetRenderTargets(0, nullptr, nullptr);
        return;
    }
    ID3D11RenderTargetView* target = r->renderTargetView;
    ID3D11DepthStencilView* depth = c->textureDepth.depthStencilView;
    gD3DDeviceContext->OMSetRenderTargets(1, &target, depth);
    if (c->clearEachFrame) gD3DDeviceContext->ClearRenderTargetView(target, gBackgroundColor);
    if (depth) gD3DDeviceContext->ClearDepthStencilView(depth, D3D11_CLEAR_DEPTH, 1.0f, 0);
}

void CameraTextureRelease(CameraRecord& c) {
    const int camera = static_cast<int>(&c - &gCameraTable.Slot(0));
    if (CameraOwnTexture(c, camera)) iTexture2DDestroy(c.texture);
    c.texture = nullptr;
    DepthTargetRelease(&c.textureDepth);
}
