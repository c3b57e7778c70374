// The camera table: creation, destruction, the camera setters and queries, and the viewports'
// following of display changes. The post-process chain and the shadow buffers of a camera belong
// to their own modules.
#include "core/device.h"
#include "core/globals.h"
#include "core/live_objects.h"
#include "core/settings.h"
#include "core/shader_pipelines.h"
#include "ke2_camera.h"
#include "ke2_maths.h"
#include "ke2_postprocess.h"
#include "render/camera_notice.h"
#include "render/camera_record.h"
#include "render/services.h"

#include <algorithm>

// Keeps cameras in a slot table whose CAMERA handles are slot numbers cast to pointers, not
// addresses to dereference. CameraTableAllocate comes first, since it sizes the table and prepares
// slot 0. Creation reserves a slot, fills in its size and viewport, and lets CameraCreateFinish
// commit it; destruction wipes the record through Reset and then marks the slot freed. The plain
// setters and getters resolve their handle through Live and do nothing when it gives null. Other
// modules hear of creation, release and resizing through CameraNoticeSend.
ke2::ObjectTable<CameraRecord> gCameraTable("Max Camera Created!");
// Counted by CameraCreateFinish and iCameraDestroy, apart from the table's own LiveCount. Its fall
// to 0 in iCameraDestroy switches rendering off.
int gCameraLiveCount = 0;

namespace {
// Without a swap chain, or when GetDesc fails, both outputs keep what they held, so a fresh record
// stays at 640 by 480.
void BackBufferSize(int* width, int* height) {
    DXGI_SWAP_CHAIN_DESC d{};
    if (gDXGISwapChain && SUCCEEDED(gDXGISwapChain->GetDesc(&d))) {
        *width = static_cast<int>(d.BufferDesc.Width);
        *height = static_cast<int>(d.BufferDesc.Height);
    }
}

CameraRecord* Live(CAMERA* camera) {
    return gCameraTable.Get(camera);
}

// The record of a handle inside the table, live or not; null outside it.
CameraRecord* InTable(CAMERA* camera) {
    // Compared at full pointer width before the cast to int, so a large bogus value is rejected
    // rather than cut down to a valid slot. Null and slot 0 fail the same test.
    const intptr_t slot = reinterpret_cast<intptr_t>(camera);
    return slot > 0 && slot < gCameraTable.Limit() ? &gCameraTable.Slot(static_cast<int>(slot)) : nullptr;
}

// The record's post-process targets and quad go with it, so a destroyed camera holds no device memory.
void Reset(CameraRecord& c) {
    // The index comes from the distance to slot 0, so the record passed in must lie in the table
    // itself, not be a copy.
    const int slot = static_cast<int>(&c - &gCameraTable.Slot(0));
    CameraTextureRelease(c);
    CameraNoticeSend(CameraNotice::ShadowsReleasing, slot);
    // These two flags are the table's bookkeeping, so they are carried across the wipe; MarkFreed
    // and CommitSlot stay in charge of the slot's state.
    const uint8_t inUse = c.inUse, freed = c.freed;
    const int stack = c.pipelineStack;
    if (stack > 0) ShaderPipelineStackFree(stack);
    // Sent before the wipe, while the record still holds the targets to be released.
    CameraNoticeSend(CameraNotice::PostProcessReleasing, slot);
    c = CameraRecord{};
    c.inUse = inUse;
    c.freed = freed;
    c.pipelineStack = stack;
}
} // namespace

CameraRecord* CameraSlot(int camera) {
    // Slot 0 is accepted here, unlike in InTable, so the whole-screen record can be reached by
    // number.
    return camera >= 0 && camera < gCameraTable.Limit() ? &gCameraTable.Slot(camera) : nullptr;
}

// The last two fractions are sizes, not right and bottom edges: {0.5, 0, 0.5, 1} on 1280 by 720
// gives left 640, top 0, width 640, height 720.
D3D11_VIEWPORT CameraViewportFromFractions(const float fraction[4], int width, int height) {
    auto clamp = [](float f) { return std::clamp(f, 0.0f, 1.0f); };
    D3D11_VIEWPORT v{};
    v.TopLeftX = clamp(fraction[0]) * static_cast<float>(width);
    v.TopLeftY = clamp(fraction[1]) * static_cast<float>(height);
    v.Width = clamp(fraction[2]) * static_cast<float>(width);
    v.Height = clamp(fraction[3]) * static_cast<float>(height);
    v.MinDepth = 0;
    v.MaxDepth = 1;
    return v;
}

void CameraTableAllocate() {
    gCameraTable.Allocate(gObjectLimits.Camera);
    gCameraLiveCount = 0;
    // A table of no slots has no slot 0 to fill in.
    if (gCameraTable.Limit() == 0) return;
    // Slot 0 is never handed out: it is the whole back buffer, for the screen wipe.
    CameraRecord& whole = gCameraTable.Slot(0);
    BackBufferSize(&whole.backBufferWidth, &whole.backBufferHeight);
    whole.viewport =
        CameraViewportFromFractions(whole.viewportFraction, whole.backBufferWidth, whole.backBufferHeight);
    if (gD3DDeviceContext) gD3DDeviceContext->RSSetViewports(1, &whole.viewport);
}

void CameraTableRelease() {
    // Runs before the table's Release because Reset needs the records, and slot 0 as the base for
    // its index.
    for (int k = 0; k < gCameraTable.HighWater() && k < gCameraTable.Limit(); ++k)
        Reset(gCameraTable.Slot(k));
    gCameraTable.Release();
    gCameraLiveCount = 0;
}

int CameraCreateFinish(int slot) {
    CameraRecord& c = gCameraTable.Slot(slot);
    c.location = {0, 0, -10};
    c.shown = 1;
    iQuaternionFromEulerAngles(&c.orientation, 0, 0, 0);
    // Read before CommitSlot makes the slot live: a slot given up by an earlier camera takes its
    // clip distances from the defaults.
    if (c.freed) {
        c.nearDistance = c.defaultNearDistance;
        c.farDistance = c.defaultFarDistance;
    }
    gCameraTable.CommitSlot(slot);
    ++gCameraLiveCount;
    // Undoes the switch-off that iCameraDestroy makes when the last camera goes.
    gRenderEnabled = true;
    gRenderHeld = false;
    return slot;
}

CAMERA* iCameraCreate(float x, float y, float width, float height) {
    const int slot = gCameraTable.ReserveSlot();
    // Slot 0 is never handed out, so 0 can stand for failure.
    if (slot == 0) return nullptr;
    CameraRecord& c = gCameraTable.Slot(slot);
    BackBufferSize(&c.backBufferWidth, &c.backBufferHeight);
    // Stored as given, before clamping, so that CamerasDisplayResize can work the viewport out
    // again for a new size.
    c.viewportFraction[0] = x;
    c.viewportFraction[1] = y;
    c.viewportFraction[2] = width;
    c.viewportFraction[3] = height;
    c.viewport = CameraViewportFromFractions(c.viewportFraction, c.backBufferWidth, c.backBufferHeight);
    CameraCreateFinish(slot);
    // Sent last, so that whoever receives it finds a camera with its viewport, pose and live slot
    // in place.
    CameraNoticeSend(CameraNotice::Created, slot);
    return ke2::HandleFromSlot<CAMERA>(slot);
}

bool iCameraDestroy(CAMERA*& camera) {
    CameraRecord* c = Live(camera);
    if (!c) return false;
    Reset(*c);
    gCameraTable.MarkFreed(reinterpret_cast<intptr_t>(camera));
    // Reset has just put shown back to its default of 1, so it is cleared after that call.
    c->shown = 0;
    gCameraLiveCount = std::max(0, gCameraLiveCount - 1);
    // Clears the caller's variable alone; other copies of the handle keep the old slot number.
    // MarkFreed has to read the handle before this.
    camera = nullptr;
    if (gCameraLiveCount == 0) gRenderEnabled = false;
    gScreenWipePending = true;
    return true;
}

// A destroyed camera still asks for the wipe; a handle outside the table does nothing.
void iCameraHide(CAMERA* camera) {
    if (CameraRecord* c = InTable(camera)) {
        c->shown = 0;
        gScreenWipePending = true;
    }
}
void iCameraShow(CAMERA* camera) {
    if (CameraRecord* c = InTable(camera)) c->shown = 1;
}

void iCameraFOVSet(CAMERA* camera, float degrees) {
    if (CameraRecord* c = Live(camera)) c->fieldOfView = degrees;
}
float iCameraFOV(CAMERA* camera) {
    const CameraRecord* c = Live(camera);
    // A handle that does not resolve reads as 0, which is also a value the setter would store.
    return c ? c->fieldOfView : 0.0f;
}
void iCameraClipDistanceSet(CAMERA* camera, float nearDistance, float farDistance) {
    if (CameraRecord* c = Live(camera)) {
        c->nearDistance = nearDistance;
        c->farDistance = farDistance;
    }
}
void iCameraEulerOrientationSet(CAMERA* camera, float x, float y, float z) {
    if (CameraRecord* c = Live(camera)) iQuaternionFromEulerAngles(&c->orientation, x, y, z);
}
void iCameraOrientationSet(CAMERA* camera, D3DXQUATERNION* orientation) {
    // Copied without normalising, and the pointer is not checked, so the caller must pass a valid,
    // usable quaternion.
    if (CameraRecord* c = Live(camera)) c->orientation = *orientation;
}
void iCameraOrientation(CAMERA* camera, D3DXQUATERNION* orientation) {
    if (const CameraRecord* c = Live(camera)) *orientation = c->orientation;
}
void iCameraLocationSet(CAMERA* camera, D3DXVECTOR3* location) {
    if (CameraRecord* c = Live(camera)) c->location = *location;
}
void iCameraLocation(CAMERA* camera, D3DXVECTOR3* location) {
    // When the handle does not resolve the output is left untouched, so callers should set it
    // beforehand.
    if (const CameraRecord* c = Live(camera)) *location = c->location;
}
void iCameraViewPortDimensions(CAMERA* camera, float& width, float& height) {
    if (const CameraRecord* c = Live(camera)) {
        width = c->viewport.Width;
        height = c->viewport.Height;
    }
}

void CamerasDisplayResize() {
    // Starts at 0 so that the whole-screen record follows the new size too.
    for (int k = 0; k < gCameraTable.HighWater() && k < gCameraTable.Limit(); ++k) {
        CameraRecord& c = gCameraTable.Slot(k);
        // A texture camera's size is that of its texture, not of the back buffer.
        if (c.freed || c.rendersToTexture) continue;
        BackBufferSize(&c.backBufferWidth, &c.backBufferHeight);
        // Worked out from the fractions rather than by scaling the old viewport, so repeated
        // resizes add no drift: half of 1280 is 640, and half of 1920 is then 960.
        c.viewport = CameraViewportFromFractions(c.viewportFraction, c.backBufferWidth, c.backBufferHeight);
        if (c.postProcessApplied) {
            c.postProcess.luminanceLatch = 0;
            CameraNoticeSend(CameraNotice::DisplayResized, k);
        }
    }
}

int CameraHighWater() {
    return gCameraTable.HighWater();
}

bool CameraFrameInfoGet(int camera, CameraFrameInfo* info) {
    // A slot that is not live still succeeds; inUse and freed are copied out so the caller can
    // tell.
    if (!info || camera <= 0 || camera >= gCameraTable.Limit()) return false;
    const CameraRecord& r = gCameraTable.Slot(camera);
    info->inUse = r.inUse;
    info->freed = r.freed;
    info->shown = r.shown;
    info->renderEnabled = r.renderEnabled;
    info->postProcessApplied = r.postProcessApplied;
    info->hbao = r.postProcess.hbao;
    info->objectGlow = r.postProcess.objectGlow;
    info->motionBlur = r.postProcess.motionBlur;
    return true;
}

int ke2::CameraLiveCount() {
    return gCameraTable.LiveCount();
}
