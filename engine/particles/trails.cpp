// Trails: the table, creation with its placeholder quad mesh, reset, destruction, the emitter state
// each logic frame consumes, and the settings that forward to the ribbon mesh.
#include "core/settings.h"
#include "ke2_maths.h"
#include "ke2_materials.h"
#include "materials/mesh_material_defaults.h"
#include "particles/services.h"
#include "particles/trail_record.h"

#include <algorithm>

// Owns the trail table and the calls that create, drive, restyle and destroy trails.
// TrailTableAllocate has to run first, or creation returns null. Creation sizes the arrays by the
// node limit and builds a mesh from one placeholder quad, which TrailsUpdate replaces with the
// ribbon. iTrailEmit makes no node itself: it stores the emitter's state, and the next
// TrailsUpdate acts on it. The setters change the record, the mesh or both, and a handle without a
// live record makes them do nothing.
ke2::ObjectTable<TrailRecord> gTrailTable("Max Trails Created!");

namespace {

TrailRecord* Live(TRAIL* trail) {
    return gTrailTable.Get(trail);
}

MESHVERTEX Vertex(const D3DXVECTOR3& p, float u, float v) {
    MESHVERTEX x{};
    x.position = x.previousPosition = p;
    x.normal = {0, 1, 0};
    x.u = u;
    x.v = v;
    x.binormal = {1, 0, 0};
    return x;
}

// Builds the quad in the same vertex and face order as a real segment, older pair first. With
// width 1 and offset 0 the edges lie at -0.5 and 0.5.
void PlaceholderQuadBuild(TrailRecord& t) {
    const float inner = t.offset - t.width / 2, outer = t.offset + t.width / 2;
    t.vertices[0] = Vertex({inner, 1, 0}, 0, 1);
    t.vertices[1] = Vertex({outer, 1, 0}, 1, 1);
    t.vertices[2] = Vertex({inner, 1, 0.65f}, 0, 0);
    t.vertices[3] = Vertex({outer, 1, 0.65f}, 1, 0);
    t.faces[0] = {{2, 3, 0}};
    t.faces[1] = {{0, 3, 1}};
}

// Empties the node arrays but keeps their sizes, which later writes rely on. Alpha goes back to 1,
// not 0, because nodes that do not fade are drawn with it unchanged. Head 0 makes the next strip
// start at node 0.
void NodesClear(TrailRecord& t) {
    std::fill(t.nodePositions.begin(), t.nodePositions.end(), D3DXVECTOR3{0, 0, 0});
    std::fill(t.nodeOrientations.begin(), t.nodeOrientations.end(), D3DXQUATERNION{0, 0, 0, 0});
    for (auto* v : {&t.firstSegment, &t.stripStart, &t.stripEnd, &t.dead})
        std::fill(v->begin(), v->end(), 0);
    std::fill(t.nodeV.begin(), t.nodeV.end(), 0.0f);
    std::fill(t.ages.begin(), t.ages.end(), 0.0f);
    std::fill(t.alphas.begin(), t.alphas.end(), 1.0f);
    std::fill(t.nodeSectors.begin(), t.nodeSectors.end(), 0);
    t.head = 0;
    t.deadCount = 0;
}

// Mode 0 gets a shader setter of its own, in step with TrailVerticesRebuild, which passes alpha
// through the vertices in that mode alone. The mode arrives clamped, so the default case is 12.
void Apply(int mode, MD5MESH* mesh) {
    switch (mode) {
    case 0:
        MeshShaderEmissiveTrailSet(mesh);
        break;
    case 1:
        iMeshShaderEmissiveSet(mesh, false);
        break;
    case 2:
        iMeshShaderEmissiveABSet(mesh, false);
        break;
    case 3:
        iMeshShaderEmissiveABMapBlendSet(mesh, false);
        break;
    case 4:
        iMeshShaderSmoothSet(mesh, false);
        break;
    case 5:
        iMeshShaderSmoothABSet(mesh, false);
        break;
    case 6:
        iMeshShaderSmoothABMapBlendSet(mesh, false);
        break;
    case 7:
        iMeshShaderNormalMapSet(mesh, false);
        break;
    case 8:
        iMeshShaderNormalMapABSet(mesh, false);
        break;
    case 9:
        iMeshShaderNormalMapABMapBlendSet(mesh, false);
        break;
    case 10:
        iMeshShaderTessellationDisplacementSet(mesh, false, false);
        break;
    case 11:
        iMeshShaderTessellationDisplacementABSet(mesh, false, false);
        break;
    default:
        iMeshShaderTessellationDisplacementABMapBlendSet(mesh, false, false);
        break;
    }
}

} // namespace

D3DXVECTOR3 TrailEdgePoint(const TrailRecord& t, const D3DXVECTOR3& position,
                           const D3DXQUATERNION& orientation, float s, bool outer) {
    // s scales the offset as well as the width. Offset 0.5 and width 2 give edges at -0.5 and 1.5,
    // and s = 0.5 turns these into -0.25 and 0.75.
    const D3DXVECTOR3 offset{s * (outer ? t.offset + t.width / 2 : t.offset - t.width / 2), 0, 0};
    return iVectorLocationOffset(&position, &orientation, &offset);
}

void TrailSectorListsEmpty(TrailRecord& t) {
    for (auto& list : t.sectorNodeLists)
        std::fill(list.begin(), list.end(), -1);
    std::fill(t.sectorNodeCounts.begin(), t.sectorNodeCounts.end(), 0);
}

// Adds a node to a sector's list. A sector out of range or a full list drops the entry silently,
// so emitters may pass a sector the trail does not have.
void TrailSectorAppend(TrailRecord& t, int sector, int node) {
    if (sector < 0 || sector >= t.sectorCount) return;
    // Held by reference, so the increment below also advances the stored count.
    int32_t& n = t.sectorNodeCounts[size_t(sector)];
    if (n < static_cast<int32_t>(t.sectorNodeLists[size_t(sector)].size()))
        t.sectorNodeLists[size_t(sector)][size_t(n++)] = node;
}

void TrailTableAllocate() {
    gTrailTable.Allocate(gObjectLimits.Trail);
}

void TrailTableRelease() {
    for (int i = 1; i < gTrailTable.HighWater() && i < gTrailTable.Limit(); ++i) {
        TrailRecord& t = gTrailTable.Slot(i);
        // The record holds only a pointer to its mesh, so the mesh must be destroyed before the
        // slot is cleared. A trail already destroyed has a null mesh here and is passed over.
        if (t.mesh) iMeshDestroy(t.mesh);
        t = TrailRecord{};
    }
    gTrailTable.Release();
}

// Reserves a slot, fills the record, builds the mesh and only then commits the slot. Returns null
// if the table is not allocated or no slot is free.
TRAIL* iTrailCreate(int nodeLimit, float width, float offset, bool doubleSided, bool fade, bool widthFade,
                    bool delay, float delayTime, bool trimMode, int sectorCount) {
    if (!gTrailTable.Allocated()) return nullptr;
    const int slot = gTrailTable.ReserveSlot();
    if (!slot) return nullptr;
    TrailRecord& t = gTrailTable.Slot(slot);
    // Clears whatever an earlier trail left in the slot.
    t = TrailRecord{};
    // A request for 100 nodes gets 500, and one for 20000 gets 16000. The lower bound also
    // guarantees room for the placeholder quad.
    t.nodeLimit = std::clamp(nodeLimit, kTrailNodeLimitMin, kTrailNodeLimitMax);
    t.width = width;
    t.offset = offset;
    t.doubleSided = doubleSided;
    // Trim mode excludes fading: the fade, width fade and delay arguments are then ignored.
    if (trimMode) {
        t.trimMode = 1;
    } else {
        t.fade = fade;
        t.widthFade = widthFade;
        if (fade) {
            t.delayArmed = delay;
            t.delayTime = delayTime;
        }
    }
    const size_t nodes = size_t(t.nodeLimit);
    t.nodePositions.assign(nodes, {0, 0, 0});
    t.nodeOrientations.assign(nodes, {0, 0, 0, 0});
    t.firstSegment.assign(nodes, 0);
    t.nodeV.assign(nodes, 0.0f);
    t.stripStart.assign(nodes, 0);
    t.stripEnd.assign(nodes, 0);
    t.dead.assign(nodes, 0);
    t.ages.assign(nodes, 0.0f);
    t.alphas.assign(nodes, 1.0f);
    t.nodeSectors.assign(nodes, 0);
    t.vertices.assign(2 * nodes, MESHVERTEX{});
    t.faces.assign(2 * nodes, MESHFACE{});
    // At least one sector is needed, because the trail starts in sector 0.
    t.sectorCount = std::max(sectorCount, 1);
    t.sector = 0;
    t.sectorNodeCounts.assign(size_t(t.sectorCount), 0);
    // Each sector reserves a full list of nodes, so memory grows with both numbers: 16000 nodes
    // and 10 sectors take 640000 bytes for the lists.
    t.sectorNodeLists.assign(size_t(t.sectorCount), std::vector<int32_t>(nodes, -1));
    PlaceholderQuadBuild(t);
    // The mesh starts with the quad's 4 vertices and 2 faces, while the record's own counts stay
    // 0, so the first strip overwrites the quad.
    t.mesh = iMeshFromBuffersCreate(t.vertices.data(), 4, t.faces.data(), 2, true, true, true, t.nodeLimit,
                                    1.0f, true);
    iMeshDirectionalLightEnableSet(t.mesh, false, false, false, false, true);
    iMeshPointLightEnableSet(t.mesh, false, false, 0, false, 1, false, 2, false, 3, true);
    if (doubleSided) iMeshCullModeSet(t.mesh, 1);
    gTrailTable.CommitSlot(slot);
    TRAIL* handle = ke2::HandleFromSlot<TRAIL>(slot);
    // Looks the trail up through the table, so it has to follow the commit.
    iTrailShaderSet(handle, 0);
    return handle;
}

// The mesh goes first: the record's reset forgets its handle.
bool iTrailDestroy(TRAIL*& trail) {
    TrailRecord* t = Live(trail);
    if (!t) return false;
    if (t->mesh) iMeshDestroy(t->mesh);
    *t = TrailRecord{};
    // Set after the reset, which would otherwise clear it again.
    t->freed = 1;
    trail = nullptr;
    return true;
}

// Returns a trail to its empty state for reuse but keeps its limits, width, colour, textures,
// shader and fade settings.
void iTrailReset(TRAIL* trail) {
    TrailRecord* t = Live(trail);
    if (!t) return;
    // Stays hidden until TrailsUpdate begins the next strip and shows the mesh, so the placeholder
    // quad put back below is not seen.
    iMeshHide(t->mesh, false);
    t->widthMultiplier = t->previousWidthMultiplier = 1.0f;
    NodesClear(*t);
    t->emitting = t->started = t->newNodeDue = 0;
    t->vertexCount = t->faceCount = 0;
    std::fill(t->vertices.begin(), t->vertices.end(), MESHVERTEX{});
    std::fill(t->faces.begin(), t->faces.end(), MESHFACE{});
    t->emitPoint = t->previousEmitPoint = {0, 0, 0};
    t->nodeOrientation = t->lookOrientation = t->lookAtLastNode = {0, 0, 0, 0};
    // Sets back the timer only; a delay that has already run out is armed again by
    // iTrailDelayTimerReset.
    t->delayTimer = 0.0f;
    t->sector = t->previousSector = 0;
    TrailSectorListsEmpty(*t);
    PlaceholderQuadBuild(*t);
    iMeshBuffersResize(t->mesh, t->vertices.data(), 4, t->faces.data(), 2, false, false);
}

void iTrailDelayTimerReset(TRAIL* trail) {
    if (TrailRecord* t = Live(trail)) {
        t->delayArmed = 1;
        t->delayTimer = 0.0f;
    }
}

// Stores the emitter's state for the next TrailsUpdate. The direction of travel comes from the
// last two emit points, so it depends on how far the emitter moved between calls.
void iTrailEmit(TRAIL* trail, D3DXVECTOR3* location, D3DXQUATERNION* orientation, float roll, int mode,
                bool spacingByDistance, float nodeSpacing, float fadeTime, int sector, bool emitting) {
    TrailRecord* t = Live(trail);
    if (!t || !location || !orientation) return;
    // Must be saved before the new point overwrites it, or the movement below would be zero each
    // time.
    t->previousEmitPoint = t->emitPoint;
    t->emitPoint = *location;
    D3DXQUATERNION r, look, rl;
    iQuaternionFromEulerAngles(&r, 0, 0, roll);
    // An emitter that has not moved has no direction: it keeps the last one.
    const D3DXVECTOR3 moved = t->emitPoint - t->previousEmitPoint;
    const bool still = moved.x == 0 && moved.y == 0 && moved.z == 0;
    if (still) {
        look = t->lookOrientation;
        // The stored look orientation already includes the roll where it came from movement, so
        // the roll is not applied again.
        rl = t->lookOrientation;
    } else {
        const D3DXVECTOR3 up{0, 1, 0};
        iQuaternionLookAt(&look, &t->previousEmitPoint, location, &up);
        iQuaternionMultiply(&rl, &r, &look);
    }
    // Mode 0 takes the caller's orientation for both uses. Mode 2 turns nodes along the direction
    // of travel. Other modes give nodes the roll alone and use travel only to decide when a new
    // node is due.
    if (mode == 0) {
        t->nodeOrientation = t->lookOrientation = *orientation;
    } else if (mode == 2) {
        if (!still) t->nodeOrientation = rl;
        t->lookOrientation = rl;
    } else {
        t->nodeOrientation = r;
        t->lookOrientation = rl;
    }
    t->emitting = emitting;
    t->nodeSpacing = nodeSpacing;
    t->mode = mode;
    // Applies to the whole trail: nodes already laid down fade by the new time as well.
    t->fadeTime = fadeTime;
    t->sector = sector;
    t->spacingByDistance = spacingByDistance;
}

void iTrailShaderSet(TRAIL* trail, int mode) {
    TrailRecord* t = Live(trail);
    if (!t) return;
    t->shaderMode = std::clamp(mode, 0, 12);
    Apply(t->shaderMode, t->mesh);
}

void iTrailWidthMultiplySet(TRAIL* trail, float multiplier) {
    if (TrailRecord* t = Live(trail)) {
        // Keeping the old value lets TrailVerticesRebuild notice the change and place all pairs
        // again. Setting the same value twice makes the two equal.
        t->previousWidthMultiplier = t->widthMultiplier;
        t->widthMultiplier = multiplier;
    }
}

void iTrailColorSet(TRAIL* trail, D3DXVECTOR3* color) {
    TrailRecord* t = Live(trail);
    if (!t || !color) return;
    t->color = *color;
    iMeshColorSet(t->mesh, color, false);
}

void iTrailColor(TRAIL* trail, D3DXVECTOR3* out) {
    if (TrailRecord* t = Live(trail); t && out) *out = t->color;
}

void iTrailAlphaToleranceSet(TRAIL* trail, float tolerance) {
    if (TrailRecord* t = Live(trail)) iMeshAlphaToleranceSet(t->mesh, tolerance, false);
}

void iTrailRenderModeSet(TRAIL* trail, int mode) {
    TrailRecord* t = Live(trail);
    if (!t || (mode != 0 && mode != 1)) return;
    // The two modes differ only in this factor, which serves colour and alpha alike. Other modes
    // are refused above and leave the blending as it was.
    const unsigned long destination = mode == 0 ? 6 : 2;
    iMeshBlendModeSet(t->mesh, 1, 5, destination);
    iMeshBlendAlphaModeSet(t->mesh, 1, 5, destination);
}

void iTrailDirectionalLightEnableSet(TRAIL* trail, bool l0, bool l1, bool l2, bool l3) {
    if (TrailRecord* t = Live(trail)) iMeshDirectionalLightEnableSet(t->mesh, l0, l1, l2, l3, false);
}

void iTrailPointLightEnableSet(TRAIL* trail, bool automatic, bool s0, int i0, bool s1, int i1, bool s2,
                               int i2, bool s3, int i3) {
    if (TrailRecord* t = Live(trail))
        iMeshPointLightEnableSet(t->mesh, automatic, s0, i0, s1, i1, s2, i2, s3, i3, false);
}

void iTrailWireFrameModeEnable(TRAIL* trail, bool enable) {
    if (TrailRecord* t = Live(trail)) iMeshFillModeSet(t->mesh, enable ? 2 : 3);
}

void iTrailInvertTextureCoord(TRAIL* trail, bool invert) {
    // Takes effect when TrailTexturesUpdate next builds the texture scale from it.
    if (TrailRecord* t = Live(trail)) t->textureSign = invert ? -1.0f : 1.0f;
}

namespace {
// Relies on each B entry of TrailTexture following its A entry: kNormalA is 2, so the pair fills 2
// and 3. The mesh receives the textures at the next TrailTexturesUpdate.
void TexturePairSet(TRAIL* trail, int first, TEXTURE2D* a, TEXTURE2D* b) {
    if (TrailRecord* t = Live(trail)) {
        t->textures[first] = a;
        t->textures[first + 1] = b;
    }
}
} // namespace

void iTrailDiffuseMapTextureSet(TRAIL* trail, TEXTURE2D* a, TEXTURE2D* b) {
    TexturePairSet(trail, kDiffuseA, a, b);
}
void iTrailNormalMapTextureSet(TRAIL* trail, TEXTURE2D* a, TEXTURE2D* b) {
    TexturePairSet(trail, kNormalA, a, b);
}
void iTrailSpecularMapTextureSet(TRAIL* trail, TEXTURE2D* a, TEXTURE2D* b) {
    TexturePairSet(trail, kSpecularA, a, b);
}
void iTrailDisplacementMapTextureSet(TRAIL* trail, TEXTURE2D* a, TEXTURE2D* b) {
    TexturePairSet(trail, kDisplacementA, a, b);
}
void iTrailBlendMapTextureSet(TRAIL* trail, TEXTURE2D* blend) {
    if (TrailRecord* t = Live(trail)) t->textures[kBlendMap] = blend;
}

void iTrailClosestNodesCanBeFound(TRAIL* trail, bool enable) {
    if (TrailRecord* t = Live(trail)) t->closestNodesEnabled = enable;
}

// The trail keeps ownership of the mesh, and iTrailDestroy destroys it, so the pointer must not be
// used after that.
MD5MESH* iTrailMeshGet(TRAIL* trail) {
    TrailRecord* t = Live(trail);
    return t ? t->mesh : nullptr;
}

// Returns the index of the newest node: 1 just after the first strip begins with its two nodes,
// and 0 for an empty or unknown trail.
int iTrailNodeCount(TRAIL* trail) {
    TrailRecord* t = Live(trail);
    return t ? t->head : 0;
}
