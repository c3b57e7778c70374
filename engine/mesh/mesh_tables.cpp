// The mesh table: record defaults, allocation at set-up, slot release, destruction and teardown.
#include "core/device.h"
#include "core/globals.h"
#include "core/light_search_gate.h"
#include "core/live_objects.h"
#include "core/settings.h"
#include "mesh/animation.h"
#include "mesh/mesh_bones.h"
#include "mesh/mesh_notice.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Fields not named here stay zero, so scissor and multisample are off. With FrontCounterClockwise
// FALSE, clockwise triangles are the front ones. DepthClipEnable has to be named, as zero would
// turn depth clipping off.
D3D11_RASTERIZER_DESC DefaultRasterizerDesc(D3D11_CULL_MODE cull) {
    D3D11_RASTERIZER_DESC d{};
    d.FillMode = D3D11_FILL_SOLID;
    d.CullMode = cull;
    d.FrontCounterClockwise = FALSE;
    d.DepthBias = 0;
    d.DepthBiasClamp = 0.0f;
    d.SlopeScaledDepthBias = 0.0f;
    d.DepthClipEnable = TRUE;
    return d;
}

// Ordinary transparency: source times its alpha plus destination times the rest. Source 0.8 at
// alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5. Alpha is weighted the same way, so 0.25 over 1 gives
// 0.0625 + 0.75 = 0.8125.
D3D11_BLEND_DESC DefaultBlendDesc() {
    D3D11_BLEND_DESC d{};
    for (auto& rt : d.RenderTarget) {
        rt.BlendEnable = TRUE;
        rt.SrcBlend = D3D11_BLEND_SRC_ALPHA;
        rt.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
        rt.BlendOp = D3D11_BLEND_OP_ADD;
        rt.SrcBlendAlpha = D3D11_BLEND_SRC_ALPHA;
        rt.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
        rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
        // Must be set, as the zero from the initialiser would let no channel be written.
        rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    }
    return d;
}

D3D11_DEPTH_STENCIL_DESC DefaultDepthStencilDesc() {
    D3D11_DEPTH_STENCIL_DESC d{};
    d.DepthEnable = TRUE;
    d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    // Strictly less: a surface drawn again at exactly the same depth fails the test.
    d.DepthFunc = D3D11_COMPARISON_LESS;
    d.StencilEnable = TRUE;
    d.StencilReadMask = 0xFF;
    d.StencilWriteMask = 0xFF;
    // The order is stencil fail, depth fail, pass, comparison. Where the depth test fails, front
    // faces add 1 and back faces take 1 away. Both operations wrap, so 0 goes to 255 and back to
    // 0, and the drawing order of the faces does not affect the sum.
    d.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                   D3D11_COMPARISON_ALWAYS};
    d.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                  D3D11_COMPARISON_ALWAYS};
    return d;
}

// Nulls the pointer it was given, so a second release of the same field does nothing.
template <class T> void ReleaseObject(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

} // namespace

// Slot 0 means no mesh: boundingBoxMesh, parentMesh and dead subParts entries use 0 for none, and
// the walks over meshes start at 1.
ke2::ObjectTable<MeshRecord> gMeshTable("Max Meshes Created!");
bool gAnyMeshHbaoMask = false;
bool gAABBVisible = false;

MeshInstanceState::MeshInstanceState() {
    D3DXMatrixIdentity(&worldMatrix);
    previousWorldMatrix = normalMatrix = shadowWorldMatrix = shadowNormalMatrix = clipPlaneOrientation =
        worldMatrix;
}

// Fills descriptions only and makes no D3D objects, so a record can be built before there is a
// device.
MeshRecord::MeshRecord() {
    rasterizerDesc = shadowRasterizerDesc = fourthRasterizerDesc = DefaultRasterizerDesc(D3D11_CULL_BACK);
    noCullRasterizerDesc = DefaultRasterizerDesc(D3D11_CULL_NONE);
    blendDesc = DefaultBlendDesc();
    depthStencilDesc = DefaultDepthStencilDesc();
    MaterialConstantsInit(materialConstants);
}

void MaterialConstantsInit(MaterialConstantsBlock& b) {
    // Has to come first: every field not set below is meant to be zero, and a later clear would
    // wipe the defaults.
    std::memset(&b, 0, sizeof(b));
    const D3DXMATRIX id = Identity();
    b.textureRotation = id;
    b.diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    b.reflRefrColor = {1, 1, 1, 1};
    b.fogColor = {1, 1, 1, 1};
    b.value124 = 0.75f;
    b.textureTiling = {1, 1};
    b.textureTilingAB = {1, 1};
    b.secondaryAlphaMap = {1, 1, 1, 1};
    b.texturePanSecondaryAlpha = {1, 1, 1, 1};
    b.specularPower = 32.0f;
    b.reflectionAmount = 1.0f;
    b.refractionAmount = 1.0f;
    b.bumpScale = 1.0f;
    b.fresnelEdge[0] = 0.5f;
    b.fresnelEdge[1] = 1.0f;
    b.matrix240 = b.matrix304 = b.mirrorTextureMatrix = b.refractionTextureMatrix = b.view = id;
    b.value404 = {0.8f, 0.82f, 0.84f, 1.0f};
    const float v420[11] = {0, 0, 1.0f, 0, 1.0f, 0, 1.0f, 0, 0, 1.0f, 1.0f};
    std::copy(v420, v420 + 11, b.values420);
    b.subSurfaceColor = {1, 0, 0, 1};
    b.value692 = 5.0f;
}

void MaterialConstantsReset(MaterialConstantsBlock& block) {
    MaterialConstantsInit(block);
}

void MeshInstanceRecordInit(MeshInstanceRecord& r) {
    std::memset(&r, 0, sizeof(r));
    r.masks = {1, 1, 1, 1};
    // With this plane each point (x, y, z, 1) measures 0 + 0 + 0 + 1 = 1, so none lies on its
    // negative side.
    r.clipPlane = {0, 0, 0, 1};
    r.spotSlot2.z = r.spotSlot2.w = 1.0f;
    r.spotSlot3.z = r.spotSlot3.w = 1.0f;
    r.color = {1, 1, 1, 1};
}

// Resets a slot to defaults but carries over what belongs to the slot and not to the mesh: the
// per-camera flags and the table's two life marks. D3D objects must be released before, as their
// pointers are overwritten; MeshRecordRelease does so.
void MeshRecordInit(MeshRecord& mesh) {
    // Moved out before the assignment below replaces the record, which also keeps the flags'
    // memory from being allocated again.
    std::vector<uint8_t> flags = std::move(mesh.cameraRenderFlags);
    const uint8_t inUse = mesh.inUse, freed = mesh.freed;
    mesh = MeshRecord();
    mesh.cameraRenderFlags = std::move(flags);
    mesh.inUse = inUse;
    mesh.freed = freed;
}

void MeshTablesAllocate() {
    gMeshTable.Allocate(gObjectLimits.Mesh);
    gAnimationTable.Allocate(gObjectLimits.MeshAnim);
    MeshBoneTableAllocate(gObjectLimits.MeshBone);
    // A negative limit would turn into a huge size in assign, so it counts as no cameras.
    const int cameras = std::max(gObjectLimits.Camera, 0);
    for (int i = 0; i < gMeshTable.Limit(); ++i)
        gMeshTable.Slot(i).cameraRenderFlags.assign(cameras, 1);
    gAnyMeshHbaoMask = false;
}

// Call this before touching any record, as iMeshDestroy does: the hold on the light search is
// asked for first, and only then is the change announced.
void MeshListChangeBegin() {
    if (gLightSearchThreadKnown) ke2::LightSearchHold();
    gMeshListChanged = true;
}

namespace {
LightSearchEntry LightSearchEntryOf(const MeshInstanceState& inst) {
    LightSearchEntry e;
    e.location = inst.location;
    e.automatic = inst.pointLightAuto ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
        // One bit for each slot: slots 0 and 2 enabled give 1 + 4 = 5.
        e.slotsEnabled |= static_cast<uint8_t>((inst.pointLightSlotEnabled[k] ? 1 : 0) << k);
        e.chosen[k] = inst.closestPointLights[k];
    }
    e.chosenCount = static_cast<int16_t>(inst.lightSlotCount);
    return e;
}
} // namespace

// Replaces whole entries, chosen lights and version included, and keeps entry i in step with
// instance i. MeshLightSearchEntrySync refreshes one entry and leaves its chosen lights alone.
void MeshLightSearchEntriesBuild(MeshRecord& m) {
    m.lightSearchEntries.resize(m.instances.size());
    for (size_t i = 0; i < m.instances.size(); ++i)
        m.lightSearchEntries[i] = LightSearchEntryOf(m.instances[i]);
}

void MeshLightSearchEntrySync(MeshRecord& m, const MeshInstanceState& inst) {
    // The index comes from the address, so inst must be an element of m.instances itself, not a
    // copy.
    const size_t i = static_cast<size_t>(&inst - m.instances.data());
    // The entry list can be shorter than the instance list until MeshLightSearchEntriesBuild has
    // run.
    if (i >= m.instances.size() || i >= m.lightSearchEntries.size()) return;
    LightSearchEntry& e = m.lightSearchEntries[i];
    e.location = inst.location;
    e.automatic = inst.pointLightAuto ? 1 : 0;
    // Built from zero, so slots switched off since the last call lose their bits, and stored in
    // one go.
    uint8_t mask = 0;
    for (int k = 0; k < 4; ++k)
        mask |= static_cast<uint8_t>((inst.pointLightSlotEnabled[k] ? 1 : 0) << k);
    e.slotsEnabled = mask;
    // Raised last and with release order: a thread that loads the new version with acquire order
    // also sees the fields written above.
    std::atomic_ref<uint32_t>(e.version).fetch_add(1, std::memory_order_release);
}

// Empties a slot together with everything hanging on it. It calls iMeshDestroy for the box mesh
// and the parts, which comes back here for their slots, so links are cut before each such call.
// Marking the slot as freed is left to the caller.
void MeshRecordRelease(int slot) {
    MeshRecord& m = gMeshTable.Slot(slot);
    MeshBonesRelease(slot);
    // The box mesh and the sub-parts go with the mesh.
    if (m.boundingBoxMesh) {
        MD5MESH* box = MeshHandle(m.boundingBoxMesh);
        m.boundingBoxMesh = 0;
        iMeshDestroy(box);
    }
    // Taken into a local list, because destroying a part may edit its parent's list while this
    // loop is walking it.
    std::vector<int> parts = std::move(m.subParts);
    m.subParts.clear();
    m.partCount = 0;
    for (int part : parts) {
        MeshRecord* p = MeshGet(part);
        if (!p || p->parentMesh != slot) continue; // a slot reused since: not ours any more
        // Without the sub-part mark iMeshDestroy does not go back to the parent, which is half
        // released by now.
        p->isSubPart = 0;
        p->parentMesh = 0;
        MD5MESH* h = MeshHandle(part);
        iMeshDestroy(h);
    }
    ReleaseObject(m.depthStencilState);
    ReleaseObject(m.blendState);
    ReleaseObject(m.rasterizerState);
    ReleaseObject(m.shadowRasterizerState);
    ReleaseObject(m.noCullRasterizerState);
    ReleaseObject(m.fourthRasterizerState);
    ReleaseObject(m.indexBuffer);
    ReleaseObject(m.instanceBuffer);
    ReleaseObject(m.vertexBuffer);
    RenderViewRelease(&m.planarGlassView);
    ReleaseObject(m.statisticsQuery);
    ReleaseObject(m.occlusionQuery);
    MeshRecordInit(m);
}

// Cuts the links to the mesh, sends the notices while the record is still filled, then releases
// the record and frees the slot. A dead handle returns false and is left as it was; on success the
// caller's handle becomes null.
bool iMeshDestroy(MD5MESH*& handle) {
    const int slot = MeshSlot(handle);
    MeshRecord* m = MeshGet(handle);
    if (!m) return false;
    MeshListChangeBegin();

    // A sub-part leaves a dead entry in its parent's list, so that the parent never reaches a
    // reused slot; the places stay, since the parent's per-part skinning arrays go by them.
    if (m->isSubPart) {
        // Destroying part 7 of {5, 7, 9} leaves {5, 0, 9}, and partCount stays 4.
        if (MeshRecord* parent = MeshGet(m->parentMesh))
            std::replace(parent->subParts.begin(), parent->subParts.end(), slot, 0);
    }
    // A box mesh destroyed on its own leaves its owner, for the same reason.
    if (m->isBoundingBoxMesh)
        for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i)
            if (gMeshTable.Slot(i).boundingBoxMesh == slot) gMeshTable.Slot(i).boundingBoxMesh = 0;
    MeshNoticeSend(MeshNotice::Destroying, slot);
    // The last sub-surface object takes the thickness map with it.
    if (m->subSurfaceObject) {
        // Cleared before the search below, which would otherwise find this mesh itself.
        m->subSurfaceObject = 0;
        m->subSurfaceTexture = 0;
        bool another = false;
        for (int i = 1; i < gMeshTable.HighWater(); ++i)
            if (gMeshTable.Slot(i).subSurfaceObject) another = true;
        if (!another) MeshNoticeSend(MeshNotice::LastSubSurfaceDestroyed, slot);
    }
    MeshNoticeSend(MeshNotice::TargetsReleasing, slot);
    // Must come before MeshRecordRelease, which resets instanceCount.
    if (m->instanceCount > 1 && !m->isSubPart) MeshImpostersRelease(slot, true);
    MeshRecordRelease(slot);
    gMeshTable.MarkFreed(slot);
    handle = nullptr;
    return true;
}

void MeshTablesFree() {
    for (int i = 0; i < gMeshTable.Limit(); ++i) {
        gMeshTable.Slot(i).cameraRenderFlags.clear();
        gMeshTable.Slot(i).cameraRenderFlags.shrink_to_fit();
    }
    // A pass of its own, since the next one resets the instance counts and sub-part marks that are
    // tested here.
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i) {
        MeshRecord& m = gMeshTable.Slot(i);
        if (m.instanceCount > 1 && m.inUse && !m.freed && !m.isSubPart) MeshImpostersRelease(i, true);
    }
    // Released in slot order with their box meshes and sub-parts: mark every slot dead first so
    // that the recursive destroys of box meshes and parts only release, never revisit.
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i) {
        MeshRecord& m = gMeshTable.Slot(i);
        // With both links emptied MeshRecordRelease destroys no other mesh; boxes and parts have
        // slots of their own, which this loop reaches.
        m.boundingBoxMesh = 0;
        m.subParts.clear();
        MeshRecordRelease(i);
        m.inUse = 0;
    }
    gMeshTable.Release();
    gAnimationTable.Release();
    MeshBoneTableFree();
    gAnyMeshHbaoMask = false;
}

// Refuses dead meshes, a mesh added to itself, a part that already has a parent and a main mesh
// that is itself a part. Nothing is changed in those cases.
bool MeshSubPartAdd(int mainMesh, int part) {
    MeshRecord* main = MeshGet(mainMesh);
    MeshRecord* p = MeshGet(part);
    if (!main || !p || mainMesh == part || p->isSubPart || main->isSubPart) return false;
    main->subParts.push_back(part);
    // Counts the main mesh as well, so the first part makes it 2.
    main->partCount = static_cast<int>(main->subParts.size()) + 1;
    p->isSubPart = 1;
    p->parentMesh = mainMesh;
    return true;
}

void MeshQueryPeriodFlagsClear() {
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i)
        gMeshTable.Slot(i).queryPeriodFlag = 0;
}

void MeshInstancesPreviousTransformsStore() {
    for (int i = 1; i < gMeshTable.HighWater() && i < gMeshTable.Limit(); ++i) {
        MeshRecord& m = gMeshTable.Slot(i);
        // The shown count may exceed the instances there are, so the smaller of the two bounds the
        // loop.
        const int count = std::min<int>(m.shownInstanceCount, static_cast<int>(m.instances.size()));
        for (int k = count - 1; k >= 0; --k) { // the shown-instance list, last to first
            // The list is spread over the instances: element k holds the index of the k-th one
            // shown. A count of 2 with entries 4 and 0 updates instances 4 and 0, and the others
            // keep their older values.
            const int index = m.instances[k].shownInstanceList;
            if (index < 0 || index >= static_cast<int>(m.instances.size())) continue;
            MeshInstanceState& inst = m.instances[index];
            inst.previousLocation = inst.location;
            inst.previousOrientation = inst.orientation;
            inst.previousScale = inst.scale;
        }
        m.queryIssued[0] = 0;
    }
}

void DefaultBoxMeshTexturesRefresh() {}

int ke2::MeshLiveCount() {
    return gMeshTable.LiveCount();
}
