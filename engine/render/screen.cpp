// The screen and the scene: projection of points into a camera's screen units, screen rays, image
// captures of the back buffer and of camera textures, and the bounding-box display switch.
#include "ke2_screen.h"

#include "core/device.h"
#include "core/helpers.h"
#include "ke2_core.h"
#include "d3dx/d3dx_math.h"
#include "d3dx/d3dx_texture.h"
#include "ke2_camera.h"
#include "ke2_files.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "mesh/mesh_record.h"
#include "render/camera_pass.h"
#include "render/camera_record.h"
#include "render/texture_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns scene points into a camera's screen units (x from -16 to 16, y from 12 at the top to -12)
// and screen points back into rays, writes textures to image files and switches the bounding-box
// meshes on and off. The camera exports look their handle up through LiveCamera first and give up
// when it yields null, as it does before the camera table exists. Both projections build their
// matrices afresh from the camera record. The two capture exports only find their texture;
// TextureToFileSave does the copying, scaling and naming for both.
CameraRecord* LiveCamera(CAMERA* camera) {
    return gCameraTable.Allocated() ? gCameraTable.Get(camera) : nullptr;
}

// The image format an extension names (lower case, exactly); false for any other.
bool ImageFormatOf(const char* extension, D3DX11_IMAGE_FILE_FORMAT* out) {
    static const struct {
        const char* extension;
        D3DX11_IMAGE_FILE_FORMAT format;
    } kFormats[] = {{"jpg", D3DX11_IFF_JPG}, {"bmp", D3DX11_IFF_BMP},   {"png", D3DX11_IFF_PNG},
                    {"dds", D3DX11_IFF_DDS}, {"tiff", D3DX11_IFF_TIFF}, {"gif", D3DX11_IFF_GIF},
                    {"wmp", D3DX11_IFF_WMP}};
    for (const auto& f : kFormats)
        if (extension && std::strcmp(extension, f.extension) == 0) {
            *out = f.format;
            return true;
        }
    return false;
}

void Save(ID3D11Texture2D* texture, const char* extension, const char* path) {
    // `format` gets a value only when ImageFormatOf succeeds, so the lookup stands before the save
    // in the condition.
    D3DX11_IMAGE_FILE_FORMAT format;
    if (texture && ImageFormatOf(extension, &format))
        D3DX11SaveTextureToFileA(gD3DDeviceContext, texture, format, path);
}

// The capture of one texture: a staging copy saved under the main name, and the centre square of
// side min(width, height) scaled into a size x size staging texture saved under the thumbnail name.
void TextureToFileSave(ID3D11Texture2D* source, char* path, bool numbered, int number, bool thumbnail,
                       int size, char* thumbnailExtension, bool thumbnailOnly) {
    if (!source || !gD3DDevice || !gD3DDeviceContext || !path) return;
    char folder[260] = {}, name[260] = {}, extension[260] = {};
    iFilePathOnly(path, folder);
    iFileNameOnly(path, name);
    iFileExtOnly(path, extension);
    D3D11_TEXTURE2D_DESC d{};
    source->GetDesc(&d);
    // Direct3D 11 lets the CPU map a staging texture but allows it no bind flags, so those of the
    // source are dropped along with its misc flags.
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    d.MiscFlags = 0;
    ID3D11Texture2D* copy = nullptr;
    if (SUCCEEDED(gD3DDevice->CreateTexture2D(&d, nullptr, &copy)))
        gD3DDeviceContext->CopyResource(copy, source);
    D3D11_TEXTURE2D_DESC t = d;
    // Direct3D refuses a texture of side 0, so a zero or negative size gives 1 x 1.
    t.Width = t.Height = static_cast<UINT>(std::max(size, 1));
    t.MipLevels = 1;
    t.ArraySize = 1;
    t.SampleDesc = {1, 0};
    // Filled by the resampling on the CPU, so it is written as well as read.
    t.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
    ID3D11Texture2D* thumb = nullptr;
    gD3DDevice->CreateTexture2D(&t, nullptr, &thumb);
    const char* thumbExt = thumbnailExtension ? thumbnailExtension : "";
    char mainName[ke2::kMessageBufferSize], thumbName[ke2::kMessageBufferSize];
    if (numbered) {
        // With folder "shots\", name "a" and number 7, a png with a jpg thumbnail becomes
        // shots\a_7.png and shots\a_Thumb_7.jpg.
        StringFormat(mainName, "%s%s_%d.%s", folder, name, number, extension);
        StringFormat(thumbName, "%s%s_Thumb_%d.%s", folder, name, number, thumbExt);
    } else {
        StringFormat(mainName, "%s", path);
        StringFormat(thumbName, "%s%s_Thumb.%s", folder, name, thumbExt);
    }
    // thumbnailOnly drops the main image but does not ask for a thumbnail: with `thumbnail` false
    // nothing is written.
    if (!thumbnailOnly) Save(copy, extension, mainName);
    if (thumbnail && copy && thumb) {
        // The square must fit whichever side is shorter, so a tall texture is cut top and bottom.
        const UINT side = std::min(d.Width, d.Height);
        // For 1920 x 1080 the side is 1080 and the box runs from x 420 to 1500 over the full
        // height. Back is 1 because a box with no depth is empty.
        D3D11_BOX box{(d.Width - side) / 2,        (d.Height - side) / 2,        0,
                      (d.Width - side) / 2 + side, (d.Height - side) / 2 + side, 1};
        D3DX11_TEXTURE_LOAD_INFO load;
        load.pSrcBox = &box;
        D3DX11LoadTextureFromTexture(gD3DDeviceContext, copy, &load, thumb);
        Save(thumb, thumbExt, thumbName);
    }
    if (thumb) thumb->Release();
    if (copy) copy->Release();
}

void BoundingBoxesShow(bool show) {
    if (!gMeshTable.Allocated()) return;
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || m->isSprite || m->isPointLightVisual || !m->isBoundingBoxMesh) continue;
        MD5MESH* mesh = MeshHandle(slot);
        // Instance 0 is the mesh itself: a count of 5 means imposters 0 to 3.
        const int imposters = m->instanceCount - 1;
        if (show)
            iMeshShow(mesh, false);
        else
            iMeshHide(mesh, false);
        for (int i = 0; i < imposters; ++i) {
            if (show)
                iMeshImposterShow(mesh, i, true);
            else
                iMeshImposterHide(mesh, i, true);
        }
    }
    gAABBVisible = show;
}

} // namespace

bool i3DLocationToScreen(D3DXVECTOR2* out, D3DXVECTOR3* location, CAMERA* camera) {
    const CameraRecord* c = LiveCamera(camera);
    if (!c || !out || !location) return false;
    // A point outside the frustum gets coordinates far off any screen as well as false; a dead
    // camera or a null argument leaves `out` untouched.
    if (!iCameraFrustumCheck(camera, location, 0.001f)) {
        *out = {1000000.0f, 1000000.0f};
        return false;
    }
    D3DXMATRIX view, projection, world;
    CameraMatricesBuild(*c, &view, &projection);
    D3DXMatrixIdentity(&world);
    const float w = std::round(c->viewport.Width), h = std::round(c->viewport.Height);
    // The corner is 0, 0 and not the viewport's own, so the result is relative to the camera's
    // view wherever that lies in the window.
    const D3DXVIEWPORT viewport{0, 0, w, h, c->viewport.MinDepth, c->viewport.MaxDepth};
    D3DXVECTOR3 p;
    D3DXVec3Project(&p, location, &viewport, &projection, &view, &world);
    // At a width of 1920, pixel 960 gives 0 and pixel 1920 gives 16. Pixel rows grow downwards, so
    // row 0 gives 12.
    out->x = iFloatInterpolate(p.x, 0, w, -16, 16);
    out->y = iFloatInterpolate(p.y, 0, h, 12, -12);
    return true;
}

void iScreenRay(CAMERA* camera, D3DXVECTOR2* point, D3DXVECTOR3* origin, D3DXVECTOR3* direction) {
    const CameraRecord* c = LiveCamera(camera);
    if (!c || !point || !origin || !direction) return;
    D3DXMATRIX view, projection, inverseView;
    CameraMatricesBuild(*c, &view, &projection);
    const float w = c->viewport.Width, h = c->viewport.Height;
    // The pixel position is already inside the viewport, so its offset is not taken off again.
    const float px = iFloatInterpolate(point->x, -16, 16, 0, w);
    const float py = iFloatInterpolate(point->y, 12, -12, 0, h);
    // Pixels to the -1 to 1 range of clip space: point (8, 6) at 1920 x 1080 is pixel (1440, 270),
    // which gives nx 0.5 and ny 0.5.
    const float nx = px * 2.0f / w - 1.0f, ny = py * -2.0f / h + 1.0f;
    D3DXMatrixInverse(&inverseView, nullptr, &view);
    // _34 carries view depth into w for the perspective divide, so 0 there means a projection
    // without one.
    if (projection._34 == 0.0f) {
        // Orthographic: parallel rays along the view axis, each from its own point of the camera's plane.
        const D3DXVECTOR3 start((nx - projection._41) / projection._11, (ny - projection._42) / projection._22, 0.0f);
        const D3DXVECTOR3 forward(0, 0, 1);
        D3DXVec3TransformCoord(origin, &start, &inverseView);
        D3DXVec3TransformNormal(direction, &forward, &inverseView);
    } else {
        // The point at view depth 1 that projects to nx, ny; the eye is the origin of view space,
        // so this vector is also the direction.
        const D3DXVECTOR3 v(nx / projection._11, ny / projection._22, 1.0f);
        const D3DXVECTOR3 zero(0, 0, 0);
        D3DXVec3TransformCoord(origin, &zero, &inverseView);
        D3DXVec3TransformNormal(direction, &v, &inverseView);
    }
    D3DXVec3Normalize(direction, direction);
}

void iScreenShotSave(char* path, bool numbered, int number, bool thumbnail, int thumbnailSize,
                     char* thumbnailExtension, bool thumbnailOnly) {
    if (!gDXGISwapChain) return;
    ID3D11Texture2D* backBuffer = nullptr;
    // GetBuffer adds a reference to the back buffer, which the Release at the end gives back.
    if (FAILED(gDXGISwapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer))))
        return;
    TextureToFileSave(backBuffer, path, numbered, number, thumbnail, thumbnailSize, thumbnailExtension,
                      thumbnailOnly);
    backBuffer->Release();
}

void iCameraAsTextureToFileSave(CAMERA* camera, char* path, bool numbered, int number, bool thumbnail,
                                int thumbnailSize, char* thumbnailExtension, bool thumbnailOnly) {
    const CameraRecord* c = LiveCamera(camera);
    if (!c || !c->rendersToTexture || !gTexture2DTable.Allocated()) return;
    const Texture2DRecord* t = gTexture2DTable.Get(c->texture);
    if (!t) return;
    // The texture stays the table's: no reference was taken, so none is released.
    TextureToFileSave(t->texture, path, numbered, number, thumbnail, thumbnailSize, thumbnailExtension,
                      thumbnailOnly);
}

void iAABBShow() {
    BoundingBoxesShow(true);
}

void iAABBHide() {
    BoundingBoxesShow(false);
}
