// Sprites: a table of small records over quad meshes. Most exports forward to the quad's mesh and
// instance operations; what is the sprite's own is the screen-unit location, the per-frame texture
// and viewport binding, the sprite pass of each camera and picking with the mouse.
#include "render/sprites.h"

#include "core/object_table.h"
#include "core/settings.h"
#include "core/window.h"
#include "ke2_input.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "ke2_sprites.h"
#include "mesh/mesh_notice.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/camera_record.h"
#include "render/mesh_draw.h"
#include "render/texture_lists.h"
#include "core/live_objects.h"

namespace {

// Holds each sprite as a record that ties a quad mesh to a texture and to the camera it is drawn
// for. The exports resolve the handle to the quad (QuadOf) or to one of its instances
// (SpriteInstance, SpriteImposter) and do nothing when that fails. Instance 0 is the sprite
// itself, and imposter i is instance i + 1. SpritesUpdate refreshes textures and viewport sizes
// for the frame, and SpriteMeshDrawnBy tells which quads belong to a camera. Locations are set in
// screen units but stored divided down, and picking converts them back to compare with the mouse.
struct SpriteRecord : ke2::TableSlot {
    // Made with the sprite and destroyed with it, unlike the texture and the camera, which the
    // record only names.
    MD5MESH* mesh = nullptr;
    TEXTURE2D* texture = nullptr;
    // The camera can die before the sprite, so CameraLive is asked before the camera's record is
    // used.
    CAMERA* camera = nullptr;
};

ke2::ObjectTable<SpriteRecord> gSpriteTable("Max Sprites Created!");

int CameraSlotOf(const SpriteRecord& s) {
    return static_cast<int>(reinterpret_cast<intptr_t>(s.camera));
}
bool CameraLive(const SpriteRecord& s) {
    return gCameraTable.Get(s.camera) != nullptr;
}

// The quad mesh's instance n when the sprite is live and n is one of its instances.
MeshInstanceState* SpriteInstance(SPRITE* sprite, int n) {
    SpriteRecord* s = gSpriteTable.Get(sprite);
    MeshRecord* m = s ? MeshGet(s->mesh) : nullptr;
    // Checked against the count and against the vector's size, so the index is good for both even
    // if the two differ.
    if (!m || n < 0 || n >= m->instanceCount || n >= static_cast<int>(m->instances.size())) return nullptr;
    return &m->instances[n];
}
// Instance i + 1 of an imposter export: only while the quad has imposters.
MeshInstanceState* SpriteImposter(SPRITE* sprite, int i) {
    SpriteRecord* s = gSpriteTable.Get(sprite);
    const MeshRecord* m = s ? MeshGet(s->mesh) : nullptr;
    if (!m || m->instanceCount <= 1) return nullptr;
    return SpriteInstance(sprite, i + 1);
}

MD5MESH* QuadOf(SPRITE* sprite) {
    SpriteRecord* s = gSpriteTable.Get(sprite);
    return s ? s->mesh : nullptr;
}

// Screen units to the stored range: x / 16 and y / 12, clamped to +-2.
D3DXVECTOR2 StoredLocation(const D3DXVECTOR2& units) {
    // (8, 6) becomes (0.5, 0.5), the screen edge at 16 becomes 1, and 40 is held at 2.
    return {iFloatInterpolate(units.x, -32, 32, -2, 2), iFloatInterpolate(units.y, -24, 24, -2, 2)};
}

// One setter for the three sprite vectors of an instance, picked by the member pointer; a null
// instance or value changes nothing.
void Vec2Set(MeshInstanceState* inst, D3DXVECTOR2 MeshInstanceState::*field, const D3DXVECTOR2* value) {
    if (inst && value) inst->*field = *value;
}

} // namespace

MD5MESH* SpriteMesh(SPRITE* sprite) {
    return QuadOf(sprite);
}

// A camera is required, while a null texture is accepted. The slot is reserved before the quad is
// built, so a full table costs no mesh, and committed only when the record and the mesh point at
// each other.
SPRITE* iSpriteCreate(TEXTURE2D* texture, CAMERA* camera) {
    if (!gSpriteTable.Allocated()) return nullptr;
    if (!camera) {
        ke2::ShowEngineMessage("Camera Not Found.Sprite Not Created!");
        return nullptr;
    }
    const int slot = gSpriteTable.ReserveSlot();
    if (!slot) return nullptr;
    // Half a screen unit in the stored x range: 0.5 / 16 = 0.03125. At scale 1 the quad is thus
    // one unit wide, which SpritePickedAt relies on.
    constexpr float h = 0.03125f;
    MESHVERTEX quad[4] = {};
    // x, y, u, v of each corner. v is 0 at the top, as texture rows run downwards.
    const float corners[4][4] = {{-h, -h, 0, 1}, {-h, h, 0, 0}, {h, -h, 1, 1}, {h, h, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        quad[k].position = quad[k].previousPosition = {corners[k][0], corners[k][1], 0};
        quad[k].u = corners[k][2];
        quad[k].v = corners[k][3];
    }
    // With x to the right and y up, both triangles run clockwise, Direct3D's default front face;
    // they share the edge from 1 to 2.
    MESHFACE faces[2] = {{{0, 1, 2}}, {{2, 1, 3}}};
    MD5MESH* mesh = iMeshFromBuffersCreate(quad, 4, faces, 2, true, true, true, 1, 1.0f, false);
    MeshRecord* m = MeshGet(mesh);
    if (!m) {
        ke2::ShowEngineMessage("Sprite Failed to load.\nmax meshes have been created!");
        return nullptr;
    }
    MeshNoticeSend(MeshNotice::SpriteBuilt, MeshSlot(mesh));
    SpriteRecord& s = gSpriteTable.Slot(slot);
    s.mesh = mesh;
    s.texture = texture;
    s.camera = camera;
    // The way back from mesh to sprite, which SpriteMeshDrawnBy follows. isSprite also keeps the
    // quad out of the bounding-box switch.
    m->isSprite = 1;
    m->sprite = slot;
    // Without the depth test the quad covers what was drawn before it, whatever its depth.
    MeshDepthTestDisable(mesh);
    gSpriteTable.CommitSlot(slot);
    return ke2::HandleFromSlot<SPRITE>(slot);
}

bool iSpriteDestroy(SPRITE*& sprite) {
    SpriteRecord* s = gSpriteTable.Get(sprite);
    if (!s) return false;
    iMeshDestroy(s->mesh);
    s->mesh = nullptr;
    s->texture = nullptr;
    s->camera = nullptr;
    // Needs the handle, so the caller's pointer is nulled only after it.
    gSpriteTable.MarkFreed(reinterpret_cast<intptr_t>(sprite));
    sprite = nullptr;
    return true;
}

// Instance 0 ----------------------------------------------------------------------------------------

void iSpriteShow(SPRITE* sprite) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshShow(m, false);
}
void iSpriteHide(SPRITE* sprite) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshHide(m, false);
}
bool iSpriteIsShown(SPRITE* sprite) {
    MD5MESH* m = QuadOf(sprite);
    return m && iMeshIsShown(m);
}
void iSpriteOrientationSet(SPRITE* sprite, float angle) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshEulerOrientationSet(m, 0, 0, angle, false);
}
void iSpriteLocationSet(SPRITE* sprite, D3DXVECTOR2* location) {
    if (MeshInstanceState* inst = SpriteInstance(sprite, 0); inst && location)
        inst->spriteLocation = StoredLocation(*location);
}
void iSpriteLocation(SPRITE* sprite, D3DXVECTOR2* out) {
    // Gives the stored form: after a set to (8, 6) this reads (0.5, 0.5).
    if (const MeshInstanceState* inst = SpriteInstance(sprite, 0); inst && out) *out = inst->spriteLocation;
}
void iSpriteScaleSet(SPRITE* sprite, D3DXVECTOR2* scale) {
    MD5MESH* m = QuadOf(sprite);
    if (!m || !scale) return;
    D3DXVECTOR3 s(scale->x, scale->y, 1.0f);
    iMeshScaleSet(m, &s, false);
}
void iSpriteScale(SPRITE* sprite, D3DXVECTOR2* out) {
    MD5MESH* m = QuadOf(sprite);
    if (!m || !out) return;
    // Starts from the caller's values, so `out` keeps them if iMeshScale writes nothing.
    D3DXVECTOR3 s(out->x, out->y, 1.0f);
    iMeshScale(m, &s);
    *out = {s.x, s.y};
}
void iSpriteColorSet(SPRITE* sprite, D3DXVECTOR4* color) {
    if (MeshInstanceState* inst = SpriteInstance(sprite, 0); inst && color) inst->color = *color;
}
void iSpriteColor(SPRITE* sprite, D3DXVECTOR4* out) {
    if (const MeshInstanceState* inst = SpriteInstance(sprite, 0); inst && out) *out = inst->color;
}
void iSpriteTextureSet(SPRITE* sprite, TEXTURE2D* texture) {
    // Null is taken here, unlike in the sky setters, and leaves the sprite without a texture.
    if (SpriteRecord* s = gSpriteTable.Get(sprite)) s->texture = texture;
}
void SpriteTexturesForget(TEXTURE2D* texture) {
    // A destroyed texture must not stay in a record, since SpritesUpdate binds it again every
    // frame.
    for (int slot = 1; slot < gSpriteTable.HighWater() && slot < gSpriteTable.Limit(); ++slot)
        if (SpriteRecord* s = gSpriteTable.Get(slot); s && s->texture == texture) s->texture = nullptr;
}
void iSpriteTileCountSet(SPRITE* sprite, D3DXVECTOR2* count) {
    Vec2Set(SpriteInstance(sprite, 0), &MeshInstanceState::spriteTileCount, count);
}
void iSpriteUVGridSet(SPRITE* sprite, D3DXVECTOR2* grid) {
    Vec2Set(SpriteInstance(sprite, 0), &MeshInstanceState::spriteUVGrid, grid);
}
void iSpriteUVGridPosSet(SPRITE* sprite, D3DXVECTOR2* position) {
    Vec2Set(SpriteInstance(sprite, 0), &MeshInstanceState::spriteUVGridPos, position);
}

void iSpriteDepthBiasSet(SPRITE* sprite, int bias) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshDepthBiasSet(m, bias);
}
void iSpriteDepthBiasClampSet(SPRITE* sprite, float clamp) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshDepthBiasClampSet(m, clamp);
}
void iSpriteSlopeScaledDepthBiasSet(SPRITE* sprite, float bias) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshSlopeScaledDepthBiasSet(m, bias);
}
void iSpriteFillModeSet(SPRITE* sprite, unsigned long mode) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshFillModeSet(m, mode);
}
void iSpriteCullModeSet(SPRITE* sprite, unsigned long mode) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshCullModeSet(m, mode);
}
void iSpriteBlendEnableSet(SPRITE* sprite, bool enable) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshBlendEnableSet(m, enable);
}
void iSpriteBlendModeSet(SPRITE* sprite, unsigned long op, unsigned long source, unsigned long destination) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshBlendModeSet(m, op, source, destination);
}
void iSpriteBlendAlphaModeSet(SPRITE* sprite, unsigned long op, unsigned long source,
                              unsigned long destination) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshBlendAlphaModeSet(m, op, source, destination);
}
void iSpriteOcclusionQueryEnable(SPRITE* sprite, bool enable) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshOcclusionQueryEnable(m, enable);
}
unsigned long iSpriteOcclusionQuery(SPRITE* sprite) {
    MD5MESH* m = QuadOf(sprite);
    return m ? iMeshOcclusionQuery(m) : 0;
}

// Instances -----------------------------------------------------------------------------------------

void iSpriteImpostersCreate(SPRITE* sprite, int count) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshImpostersCreate(m, count);
}
void iSpriteImpostersDestroy(SPRITE* sprite) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshImpostersDestroy(m);
}
void iSpriteImposterShow(SPRITE* sprite, int i) {
    // The mesh operations count imposters from 0 themselves, so i is passed on without the + 1 of
    // SpriteImposter.
    if (MD5MESH* m = QuadOf(sprite)) iMeshImposterShow(m, i, false);
}
void iSpriteImposterHide(SPRITE* sprite, int i) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshImposterHide(m, i, false);
}
bool iSpriteImposterIsShown(SPRITE* sprite, int i) {
    MD5MESH* m = QuadOf(sprite);
    return m && iMeshImposterIsShown(m, i);
}
void iSpriteImposterOrientationSet(SPRITE* sprite, int i, float angle) {
    if (MD5MESH* m = QuadOf(sprite)) iMeshImposterEulerOrientationSet(m, i, 0, 0, angle, false);
}
void iSpriteImposterScaleSet(SPRITE* sprite, int i, D3DXVECTOR2* scale) {
    MD5MESH* m = QuadOf(sprite);
    if (!m || !scale) return;
    D3DXVECTOR3 s(scale->x, scale->y, 1.0f);
    iMeshImposterScaleSet(m, i, &s, false);
}
void iSpriteImposterScale(SPRITE* sprite, int i, D3DXVECTOR2* out) {
    MD5MESH* m = QuadOf(sprite);
    if (!m || !out) return;
    D3DXVECTOR3 s(out->x, out->y, 1.0f);
    iMeshImposterScale(m, i, &s);
    *out = {s.x, s.y};
}
void iSpriteImposterLocationSet(SPRITE* sprite, int i, D3DXVECTOR2* location) {
    // Has no effect while the quad has no imposters, since SpriteImposter then gives null.
    if (MeshInstanceState* inst = SpriteImposter(sprite, i); inst && location)
        inst->spriteLocation = StoredLocation(*location);
}
void iSpriteImposterLocation(SPRITE* sprite, int i, D3DXVECTOR2* out) {
    if (const MeshInstanceState* inst = SpriteImposter(sprite, i); inst && out) *out = inst->spriteLocation;
}
void iSpriteImposterColorSet(SPRITE* sprite, int i, D3DXVECTOR4* color) {
    if (MeshInstanceState* inst = SpriteImposter(sprite, i); inst && color) inst->color = *color;
}
void iSpriteImposterColor(SPRITE* sprite, int i, D3DXVECTOR4* out) {
    if (const MeshInstanceState* inst = SpriteImposter(sprite, i); inst && out) *out = inst->color;
}
void iSpriteImposterTileCountSet(SPRITE* sprite, int i, D3DXVECTOR2* count) {
    Vec2Set(SpriteImposter(sprite, i), &MeshInstanceState::spriteTileCount, count);
}
void iSpriteImposterUVGridSet(SPRITE* sprite, int i, D3DXVECTOR2* grid) {
    Vec2Set(SpriteImposter(sprite, i), &MeshInstanceState::spriteUVGrid, grid);
}
void iSpriteImposterUVGridPosSet(SPRITE* sprite, int i, D3DXVECTOR2* position) {
    Vec2Set(SpriteImposter(sprite, i), &MeshInstanceState::spriteUVGridPos, position);
}

// Picking -------------------------------------------------------------------------------------------

bool SpritePickedAt(SPRITE* sprite, int n, float mouseX, float mouseY) {
    // The mouse position is a fraction of the window, from 0 to 1 starting at the top left.
    const SpriteRecord* s = gSpriteTable.Get(sprite);
    if (!s || !iSpriteIsShown(sprite)) return false;
    const MeshRecord* m = MeshGet(s->mesh);
    if (n > 0 && (m->instanceCount <= 1 || n >= m->instanceCount)) return false;
    if (n < 0 || n >= static_cast<int>(m->instances.size())) return false;
    // A dead camera has no viewport to pick in.
    const CameraRecord* c = CameraLive(*s) ? CameraSlot(CameraSlotOf(*s)) : nullptr;
    if (!c) return false;
    const float dw = static_cast<float>(gDisplayWidth), dh = static_cast<float>(gDisplayHeight);
    const D3D11_VIEWPORT& v = c->viewport;
    // The camera's viewport as fractions of the window: the right half of a 1920 wide window
    // starts at 960, so fx and fw are 0.5.
    const float fx = iFloatInterpolate(v.TopLeftX, 0, dw, 0, 1),
                fy = iFloatInterpolate(v.TopLeftY, 0, dh, 0, 1);
    const float fw = iFloatInterpolate(v.Width, 0, dw, 0, 1), fh = iFloatInterpolate(v.Height, 0, dh, 0, 1);
    // A sprite cannot be picked outside its camera's viewport, and a point exactly on the border
    // counts as outside.
    if (!(fx < mouseX && mouseX < fx + fw && fy < mouseY && mouseY < fy + fh)) return false;
    // Window fractions to screen units, with y turned upwards: (0.75, 0.25) is (8, 6).
    const float gx = 32 * mouseX - 16, gy = 12 - 24 * mouseY;
    const MeshInstanceState& inst = m->instances[n];
    // Undoes StoredLocation: 0.5 is 8 units again.
    const float lx = iFloatInterpolate(inst.spriteLocation.x, -2, 2, -32, 32);
    const float ly = iFloatInterpolate(inst.spriteLocation.y, -2, 2, -24, 24);
    // Moves the centre from the viewport's units into the window's. In the right half (fx and fw
    // 0.5) a sprite at 0 lies at 16 + 0 - 8 = 8, the middle of that half.
    const float cx = 32 * fx + fw * lx - 16 * (1 - fw);
    const float cy = 12 * (1 - fh) + fh * ly - 24 * fy;
    // The sprite shader draws scale.y units high on every back buffer, so the half height is that of
    // a 4:3 back buffer whatever the aspect.
    float hx = 0.5f * inst.scale.x, hy = 0.5f * inst.scale.y;
    // Both halves shrink by the width fraction: at fw 0.5 a scale of 2 leaves 0.5 each way.
    if (v.Width < dw) {
        hx *= fw;
        hy *= fw;
    }
    // An upright box test: the sprite's angle plays no part. A sprite at (8, 6) with scale (2, 2)
    // on a full-window viewport is hit for gx between 7 and 9 and gy between 5 and 7.
    return cx - hx < gx && gx < cx + hx && cy - hy < gy && gy < cy + hy;
}

void MouseFractionRead(float* x, float* y) {
    *x = iMouseX();
    *y = iMouseY();
}

bool iSpritePicked(SPRITE* sprite) {
    float x = 0, y = 0;
    MouseFractionRead(&x, &y);
    return SpritePickedAt(sprite, 0, x, y);
}
bool iSpriteImposterPicked(SPRITE* sprite, int i) {
    float x = 0, y = 0;
    MouseFractionRead(&x, &y);
    return SpritePickedAt(sprite, i + 1, x, y);
}

// Engine operations ---------------------------------------------------------------------------------

void SpriteTableAllocate() {
    gSpriteTable.Allocate(gObjectLimits.Sprite);
}

void SpriteTableFree() {
    for (int slot = 1; slot < gSpriteTable.HighWater() && slot < gSpriteTable.Limit(); ++slot) {
        SpriteRecord& s = gSpriteTable.Slot(slot);
        // A full reset per slot that spares the freed mark, as in the sky tables.
        const uint8_t freed = s.freed;
        s = SpriteRecord{};
        s.freed = freed;
    }
    // The quad meshes go with the mesh table.
    gSpriteTable.Release();
}

void SpritesUpdate() {
    for (int slot = 1; slot < gSpriteTable.HighWater() && slot < gSpriteTable.Limit(); ++slot) {
        const SpriteRecord* s = gSpriteTable.Get(slot);
        // Hidden sprites are not skipped, so one that is shown later already has its texture.
        if (!s) continue;
        MeshTextureListsClear(MeshSlot(s->mesh), true);
        MeshTexture2DAppend(s->mesh, reinterpret_cast<intptr_t>(s->texture), false);
        // A sprite whose camera is gone keeps its last viewport size.
        MeshRecord* m = MeshGet(s->mesh);
        if (!m || !CameraLive(*s)) continue;
        const CameraRecord* c = CameraSlot(CameraSlotOf(*s));
        // Copied every frame, so a camera that is resized passes its new size on to the quad.
        m->viewportSize[0] = c->viewport.Width;
        m->viewportSize[1] = c->viewport.Height;
    }
}

bool SpriteMeshDrawnBy(int mesh, int camera) {
    const MeshRecord* m = MeshGet(mesh);
    // The mesh's link alone is not enough: the sprite it leads to must also name this mesh, so a
    // leftover link to another sprite does not match.
    const SpriteRecord* s = m ? gSpriteTable.Get(m->sprite) : nullptr;
    return s && MeshSlot(s->mesh) == mesh && CameraSlotOf(*s) == camera && CameraLive(*s);
}

void SpritesRender(int camera) {
    SpriteMeshesRender(camera);
}

int ke2::SpriteLiveCount() {
    return gSpriteTable.LiveCount();
}
