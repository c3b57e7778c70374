// Sky boxes and sky domes: their tables over one shared mesh per kind, loaded with the first sky of
// the kind and destroyed with the last, the per-frame texture binding and the placement around the
// eye of a pass.
#include "render/sky.h"

#include "core/helpers.h"
#include "core/object_table.h"
#include "core/settings.h"
#include "d3dx/d3dx_math.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "ke2_sky.h"
#include "mesh/mesh_notice.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/camera_record.h"
#include "render/mesh_draw.h"
#include "render/texture_lists.h"
#include "core/live_objects.h"

#include <cstdio>

// Keeps each sky box and sky dome as a small record over one shared mesh per kind. The SkyKind
// bundles let one set of templates serve both kinds: create, destroy, show, hide, colour and table
// release take the bundle, and the exports only pass the right one. A count per kind decides when
// the shared mesh is loaded and destroyed. Each frame the update step binds the shown sky's
// texture to that mesh, then a pass places the mesh around its eye and draws it. Because the mesh
// is shared, its colour, and for domes its orientation, belong to the whole kind.
MD5MESH* gSkyBoxMesh = nullptr;
MD5MESH* gSkyDomeMesh = nullptr;
int gSkyBoxCount = 0;
int gSkyDomeCount = 0;

namespace {

struct SkyBoxRecord : ke2::TableSlot {
    // The kind's shared mesh as it was at creation, null when its file did not load; not owned by
    // the record.
    MD5MESH* mesh = nullptr;
    TEXTURECUBE* texture = nullptr;
    // Stays with the box; SkyBoxPlace turns it into the mesh record's sky matrix on each pass.
    D3DXQUATERNION orientation{0, 0, 0, 0};
    // At most one record of a kind has this set, since SkyShow clears all the others.
    uint8_t shown = 0;
};
// Has no orientation of its own: the dome exports read and write that of the shared mesh.
struct SkyDomeRecord : ke2::TableSlot {
    MD5MESH* mesh = nullptr;
    TEXTURE2D* texture = nullptr;
    uint8_t shown = 0;
};

ke2::ObjectTable<SkyBoxRecord> gSkyBoxTable("Max SkyBoxes Created!");
ke2::ObjectTable<SkyDomeRecord> gSkyDomeTable("Max SkyDomees Created!");

// What differs between the two kinds.
template <class Record> struct SkyKind {
    ke2::ObjectTable<Record>& table;
    // References, so the templates change the very globals that sky.h declares.
    MD5MESH*& sharedMesh;
    int& count;
    const char* notCreated;
    const char* file;
    uint8_t MeshRecord::*flag;
    MeshNotice built;
};
SkyKind<SkyBoxRecord> gBoxKind{gSkyBoxTable,
                               gSkyBoxMesh,
                               gSkyBoxCount,
                               "SkyBox Not Created!",
                               "_res\\default\\SkyBox\\default_skybox.bin",
                               &MeshRecord::isSkyBoxMesh,
                               MeshNotice::SkyBoxBuilt};
SkyKind<SkyDomeRecord> gDomeKind{gSkyDomeTable,
                                 gSkyDomeMesh,
                                 gSkyDomeCount,
                                 "SkyDome Not Created!",
                                 "_res\\default\\SkyDome\\default_skydome.bin",
                                 &MeshRecord::isSkyDomeMesh,
                                 MeshNotice::SkyDomeBuilt};

// Returns the new slot, or 0 when the table is missing, no slot is to be had or no texture is
// given. Only the first sky of a kind loads the mesh; the record is filled in before CommitSlot is
// called.
template <class Record, class Texture> int SkyCreate(SkyKind<Record>& kind, Texture* texture) {
    if (!kind.table.Allocated()) return 0;
    const int slot = kind.table.ReserveSlot();
    if (!slot) return 0;
    if (!texture) {
        ke2::ShowEngineMessage(kind.notCreated);
        return 0;
    }
    // A failed load is not retried by the next create, because the count has gone up by then; it
    // is tried again once the count is back at 0.
    if (kind.count == 0) {
        char path[ke2::kMessageBufferSize];
        std::snprintf(path, sizeof path, "%s", kind.file);
        kind.sharedMesh = iMeshFromBinaryCreate(path);
        if (MeshRecord* m = MeshGet(kind.sharedMesh)) {
            m->*kind.flag = 1;
            MeshNoticeSend(kind.built, MeshSlot(kind.sharedMesh));
            // The mesh stays hidden until SkyShow is called for a sky.
            iMeshHide(kind.sharedMesh, false);
        } else {
            kind.sharedMesh = nullptr; // counted all the same; nothing of the kind draws
        }
    }
    ++kind.count;
    Record& r = kind.table.Slot(slot);
    r.mesh = kind.sharedMesh;
    r.texture = texture;
    kind.table.CommitSlot(slot);
    return slot;
}

// False for a handle that is not live. The mirror notices go out first, while the shared mesh
// still exists; the mesh itself goes only with the last sky, so of three boxes destroyed in turn
// the third takes it along.
template <class Record> bool SkyDestroy(SkyKind<Record>& kind, intptr_t handle) {
    Record* r = kind.table.Get(handle);
    if (!r) return false;
    // The remaining skies of the kind stop drawing into every mirror too.
    const int shared = MeshSlot(kind.sharedMesh);
    for (int slot = 1; shared && slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot)
        if (const int target = gMeshTable.Slot(slot).planarMirrorTarget)
            MeshNoticeSend(MeshNotice::MirrorCasterLeaving, shared, target);
    r->mesh = nullptr;
    r->texture = nullptr;
    r->shown = 0;
    kind.table.MarkFreed(handle);
    if (--kind.count == 0) {
        MD5MESH* mesh = kind.sharedMesh;
        // The global is cleared before the mesh is destroyed, so code that runs during the
        // destruction finds no shared mesh.
        kind.sharedMesh = nullptr;
        if (mesh) iMeshDestroy(mesh);
    }
    return true;
}

template <class Record> void SkyShow(SkyKind<Record>& kind, intptr_t handle) {
    Record* r = kind.table.Get(handle);
    if (!r) return;
    iMeshShow(r->mesh, false);
    // Clears this sky's mark too, so its own is set after the loop. Two shown skies would rebind
    // and place the one mesh over each other.
    for (int slot = 1; slot < kind.table.HighWater() && slot < kind.table.Limit(); ++slot)
        kind.table.Slot(slot).shown = 0;
    r->shown = 1;
}

template <class Record> void SkyHide(SkyKind<Record>& kind, intptr_t handle) {
    if (Record* r = kind.table.Get(handle)) {
        // Hides the mesh of the whole kind, while only this record loses its mark.
        iMeshHide(r->mesh, false);
        r->shown = 0;
    }
}

// Element 0 of the shared mesh's instance colour, only while that mesh lives.
template <class Record> void SkyColorSet(SkyKind<Record>& kind, intptr_t handle, const D3DXVECTOR4* color) {
    // Two boxes share the one colour: what is set through the first is read back through the
    // second.
    Record* r = kind.table.Get(handle);
    MeshRecord* m = r ? MeshGet(r->mesh) : nullptr;
    if (m && color && !m->instances.empty()) m->instances[0].color = *color;
}
template <class Record> void SkyColor(SkyKind<Record>& kind, intptr_t handle, D3DXVECTOR4* out) {
    Record* r = kind.table.Get(handle);
    const MeshRecord* m = r ? MeshGet(r->mesh) : nullptr;
    if (m && out && !m->instances.empty()) *out = m->instances[0].color;
}

template <class Record> void SkyTableFree(SkyKind<Record>& kind) {
    for (int slot = 1; slot < kind.table.HighWater() && slot < kind.table.Limit(); ++slot) {
        Record& r = kind.table.Slot(slot);
        // The freed mark survives the reset; all else goes back to its defaults.
        const uint8_t freed = r.freed;
        r = Record{};
        r.freed = freed;
    }
    kind.table.Release();
    // The mesh table's teardown releases the shared meshes.
    kind.sharedMesh = nullptr;
    // Back at 0, so the first sky made after a new allocation loads the mesh again.
    kind.count = 0;
}

intptr_t H(const void* handle) {
    // Handles carry a slot number in place of an address; as an integer, one template can take
    // either kind.
    return reinterpret_cast<intptr_t>(handle);
}

// The eye of the pass: a camera's location and far distance, or the caller's for camera 0.
void PlacementFor(int camera, const D3DXVECTOR3* centre, float farDistance, D3DXVECTOR3& p, float& s) {
    // A camera number without a record falls back to the caller's centre and distance, and a null
    // centre to the world origin.
    const CameraRecord* c = camera != 0 ? CameraSlot(camera) : nullptr;
    if (c) {
        p = c->location;
        s = c->farDistance;
    } else {
        p = centre ? *centre : D3DXVECTOR3(0, 0, 0);
        s = farDistance;
    }
}

// Camera 0: a pass of its own (a cube map) with a perspective view around its centre.
bool PassDrawsSky(int camera) {
    if (camera == 0) return true;
    const CameraRecord* c = CameraSlot(camera);
    // A negative field of view marks an orthographic camera, and a camera without a record draws
    // no sky either.
    return c && c->fieldOfView >= 0.0f;
}

} // namespace

// Creation and destruction ------------------------------------------------------------------------

SKYBOX* iSkyBoxCreate(TEXTURECUBE* texture) {
    return ke2::HandleFromSlot<SKYBOX>(SkyCreate(gBoxKind, texture));
}
SKYDOME* iSkyDomeCreate(TEXTURE2D* texture) {
    return ke2::HandleFromSlot<SKYDOME>(SkyCreate(gDomeKind, texture));
}
bool iSkyBoxDestroy(SKYBOX*& box) {
    // The caller's handle is nulled only when a box was really destroyed.
    if (!SkyDestroy(gBoxKind, H(box))) return false;
    box = nullptr;
    return true;
}
bool iSkyDomeDestroy(SKYDOME*& dome) {
    if (!SkyDestroy(gDomeKind, H(dome))) return false;
    dome = nullptr;
    return true;
}

// Properties ----------------------------------------------------------------------------------------

void iSkyBoxShow(SKYBOX* box) {
    SkyShow(gBoxKind, H(box));
}
void iSkyBoxHide(SKYBOX* box) {
    SkyHide(gBoxKind, H(box));
}
void iSkyDomeShow(SKYDOME* dome) {
    SkyShow(gDomeKind, H(dome));
}
void iSkyDomeHide(SKYDOME* dome) {
    SkyHide(gDomeKind, H(dome));
}

void iSkyBoxEulerOrientationSet(SKYBOX* box, float x, float y, float z) {
    if (SkyBoxRecord* r = gSkyBoxTable.Get(box)) iQuaternionFromEulerAngles(&r->orientation, x, y, z);
}
void iSkyBoxOrientationSet(SKYBOX* box, D3DXQUATERNION* orientation) {
    SkyBoxRecord* r = gSkyBoxTable.Get(box);
    if (r && orientation) r->orientation = *orientation;
}
void iSkyBoxOrientation(SKYBOX* box, D3DXQUATERNION* out) {
    const SkyBoxRecord* r = gSkyBoxTable.Get(box);
    if (r && out) *out = r->orientation;
}
void iSkyDomeEulerOrientationSet(SKYDOME* dome, float x, float y, float z) {
    // Turns the shared mesh at once, and with it every dome; a box's angles wait in its record
    // until it is placed.
    if (SkyDomeRecord* r = gSkyDomeTable.Get(dome)) iMeshEulerOrientationSet(r->mesh, x, y, z, false);
}
void iSkyDomeOrientationSet(SKYDOME* dome, D3DXQUATERNION* orientation) {
    if (SkyDomeRecord* r = gSkyDomeTable.Get(dome)) iMeshOrientationSet(r->mesh, orientation, false);
}
void iSkyDomeOrientation(SKYDOME* dome, D3DXQUATERNION* out) {
    if (SkyDomeRecord* r = gSkyDomeTable.Get(dome)) iMeshOrientation(r->mesh, out);
}

void iSkyBoxColorSet(SKYBOX* box, D3DXVECTOR4* color) {
    SkyColorSet(gBoxKind, H(box), color);
}
void iSkyBoxColor(SKYBOX* box, D3DXVECTOR4* out) {
    SkyColor(gBoxKind, H(box), out);
}
void iSkyDomeColorSet(SKYDOME* dome, D3DXVECTOR4* color) {
    SkyColorSet(gDomeKind, H(dome), color);
}
void iSkyDomeColor(SKYDOME* dome, D3DXVECTOR4* out) {
    SkyColor(gDomeKind, H(dome), out);
}

void iSkyBoxTextureSet(SKYBOX* box, TEXTURECUBE* texture) {
    SkyBoxRecord* r = gSkyBoxTable.Get(box);
    // Null is ignored here: a live sky loses its texture only through SkyTexturesForget.
    if (r && texture) r->texture = texture;
}
void iSkyDomeTextureSet(SKYDOME* dome, TEXTURE2D* texture) {
    SkyDomeRecord* r = gSkyDomeTable.Get(dome);
    if (r && texture) r->texture = texture;
}

namespace {
template <class Table, class Texture> void SkyTexturesForget(Table& table, Texture* texture) {
    // Hidden skies are covered as well, or one would bring back a destroyed texture when shown
    // later.
    for (int slot = 1; slot < table.HighWater() && slot < table.Limit(); ++slot)
        if (auto* r = table.Get(slot); r && r->texture == texture) r->texture = nullptr;
}
} // namespace
void SkyBoxTexturesForget(TEXTURECUBE* texture) {
    SkyTexturesForget(gSkyBoxTable, texture);
}
void SkyDomeTexturesForget(TEXTURE2D* texture) {
    SkyTexturesForget(gSkyDomeTable, texture);
}

MD5MESH* iSkyBoxMeshGet(SKYBOX* box) {
    const SkyBoxRecord* r = gSkyBoxTable.Get(box);
    return r ? r->mesh : nullptr;
}
MD5MESH* iSkyDomeMeshGet(SKYDOME* dome) {
    const SkyDomeRecord* r = gSkyDomeTable.Get(dome);
    return r ? r->mesh : nullptr;
}

// Engine operations -----------------------------------------------------------------------------

void SkyBoxTableAllocate() {
    gSkyBoxTable.Allocate(gObjectLimits.SkyBox);
}
void SkyDomeTableAllocate() {
    gSkyDomeTable.Allocate(gObjectLimits.SkyDome);
}
void SkyBoxTableFree() {
    SkyTableFree(gBoxKind);
}
void SkyDomeTableFree() {
    SkyTableFree(gDomeKind);
}

void SkyBoxesUpdate() {
    for (int slot = 1; slot < gSkyBoxTable.HighWater() && slot < gSkyBoxTable.Limit(); ++slot) {
        const SkyBoxRecord* r = gSkyBoxTable.Get(slot);
        if (!r || !r->shown) continue;
        // Emptied first, so the list does not grow from frame to frame and a replaced texture does
        // not linger in it.
        MeshTextureListsClear(MeshSlot(gSkyBoxMesh), true);
        // A forgotten texture is null here and is appended as 0.
        MeshTextureCubeAppend(gSkyBoxMesh, H(r->texture), false);
    }
}
void SkyDomesUpdate() {
    for (int slot = 1; slot < gSkyDomeTable.HighWater() && slot < gSkyDomeTable.Limit(); ++slot) {
        const SkyDomeRecord* r = gSkyDomeTable.Get(slot);
        if (!r || !r->shown) continue;
        MeshTextureListsClear(MeshSlot(gSkyDomeMesh), true);
        MeshTexture2DAppend(gSkyDomeMesh, H(r->texture), false);
    }
}

void SkyBoxPlace(int camera, const D3DXVECTOR3* centre, int box, float farDistance) {
    const SkyBoxRecord* r = gSkyBoxTable.Get(box);
    MeshRecord* m = MeshGet(gSkyBoxMesh);
    if (!r || !m) return;
    D3DXVECTOR3 p;
    float s;
    PlacementFor(camera, centre, farDistance, p, s);
    // The far distance is the scale, so a camera that sees to 1000 gets a box scaled by 1000.
    D3DXVECTOR3 scale(s, s, s);
    iMeshLocationSet(gSkyBoxMesh, &p, false);
    iMeshScaleSet(gSkyBoxMesh, &scale, false);
    // The inverse transpose of the box's rotation: the rotation itself for a unit quaternion, the
    // identity for the zero quaternion (and for any matrix that cannot be inverted).
    D3DXMATRIX rotation, inverse;
    D3DXMatrixRotationQuaternion(&rotation, &r->orientation);
    if (!D3DXMatrixInverse(&inverse, nullptr, &rotation)) D3DXMatrixIdentity(&inverse);
    D3DXMatrixTranspose(&m->skyRotationMatrix, &inverse);
    m->skyEyeLocation = p;
}

void SkyDomePlace(int camera, const D3DXVECTOR3* centre, float farDistance) {
    if (!MeshGet(gSkyDomeMesh)) return;
    D3DXVECTOR3 p;
    float s;
    PlacementFor(camera, centre, farDistance, p, s);
    // Camera 0 keeps the height of its centre. For a camera at (5, 40, 9) with far distance 1000
    // the dome stands at (5, 0, 9), scaled by 1000.
    if (camera != 0 && CameraSlot(camera)) p.y = 0.0f; // the dome keeps its base on the ground
    D3DXVECTOR3 scale(s, s, s);
    iMeshLocationSet(gSkyDomeMesh, &p, false);
    iMeshScaleSet(gSkyDomeMesh, &scale, false);
}

void SkyBoxesRender(int camera, const D3DXVECTOR3* centre, float farDistance, bool planarPass,
                    int renderTexture2D, bool cubePass, int cubicEnvironmentMap) {
    if (!PassDrawsSky(camera)) return;
    for (int slot = 1; slot < gSkyBoxTable.HighWater() && slot < gSkyBoxTable.Limit(); ++slot) {
        const SkyBoxRecord* r = gSkyBoxTable.Get(slot);
        // Placement is redone in each pass because the one mesh serves all cameras; it has to come
        // before the draw below.
        if (r && r->shown) SkyBoxPlace(camera, centre, slot, farDistance);
    }
    SkyMeshDraw(MeshSlot(gSkyBoxMesh), camera, planarPass, renderTexture2D, cubePass, cubicEnvironmentMap);
}

void SkyDomesRender(int camera, const D3DXVECTOR3* centre, float farDistance, bool planarPass,
                    int renderTexture2D, bool cubePass, int cubicEnvironmentMap) {
    if (!PassDrawsSky(camera)) return;
    for (int slot = 1; slot < gSkyDomeTable.HighWater() && slot < gSkyDomeTable.Limit(); ++slot) {
        const SkyDomeRecord* r = gSkyDomeTable.Get(slot);
        // No slot is passed, as a dome record holds nothing that placement needs.
        if (r && r->shown) SkyDomePlace(camera, centre, farDistance);
    }
    SkyMeshDraw(MeshSlot(gSkyDomeMesh), camera, planarPass, renderTexture2D, cubePass, cubicEnvironmentMap);
}

bool SkyBoxLive(SKYBOX* box) {
    return gSkyBoxTable.Get(box) != nullptr;
}
bool SkyDomeLive(SKYDOME* dome) {
    return gSkyDomeTable.Get(dome) != nullptr;
}

int ke2::SkyDomeLiveCount() {
    return gSkyDomeTable.LiveCount();
}
