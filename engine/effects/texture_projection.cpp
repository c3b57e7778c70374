// Texture projectors: the projector table, the per-mesh copies with their intensity and switch, the
// receiver list, each camera's projection map, and the pass that draws the receivers from the camera
// into that map with the (2D count, cube count) pipeline of each mesh.
#include "effects/texture_projection.h"

#include "audio/services.h"
#include "core/device.h"
#include "core/settings.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "d3dx/d3dx_math.h"
#include "effects/planar_mirrors.h"
#include "effects/services.h"
#include "effects/shadow_maps.h"
#include "ke2_maths.h"
#include "ke2_shadows.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/frustum_culling.h"
#include "render/services.h"
#include "render/texture_tables.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Projects textures, video frames and cube maps onto meshes that are registered as receivers. A
// projector's settings live in a table, and each mesh holds its own copies in fixed entries; the
// projector setters write to both, while the switch and the intensity belong to the mesh entry
// alone. A mesh is drawn only when it is on the receiver list and has a live, enabled entry, which
// its summary flags record. The pass first rebuilds the matrices of those entries, then queues the
// meshes by pipeline and draws them when the queue is flushed. The table and the pipelines have to
// be made before projectors are created and drawn.
constexpr float kDegrees = 0.017453292519943295f;

struct TextureProjectionSlot : ke2::TableSlot {
    TextureProjectionRecord record;
};
ke2::ObjectTable<TextureProjectionSlot> gTextureProjectionTable("Max Texture Projections Created!");
// Mesh slots, each held once. The list decides what the pass visits, while the mesh's own receiver
// flag is tested again in Qualifies, so the two are changed together.
std::vector<int> gTextureProjectionReceivers;

// Trees: standard, alpha_clip, clip_plane\standard, clip_plane\alpha_clip; [tree][p][c].
int gTextureProjectionPipelines[4][9][9] = {};

struct VertexBlock {
    D3DXMATRIX worldViewProjection;
    D3DXMATRIX projectors[8];
    D3DXVECTOR4 positions[8];
};
// One matrix of 64 bytes, eight more making 512, and eight vectors of 16 making 128: 704, the size
// the vertex shaders are loaded with.
static_assert(sizeof(VertexBlock) == 704);
struct PixelBlock {
    float clipFar[8], fadeStart[8], fadeEnd[8], intensity[8];
    float alphaReference;
};
// Four arrays of eight floats take 128 bytes and the reference 4 more. Direct3D 11 wants constant
// buffers in multiples of 16 bytes, hence the 144 given when the pixel shaders are loaded.
static_assert(sizeof(PixelBlock) == 132);
VertexBlock gVertexBlock;
PixelBlock gPixelBlock;

// Only starting values: a draw overwrites the elements of the entries it uses and leaves the rest
// as they were.
void ConstantsInit() {
    gVertexBlock = VertexBlock{};
    for (int k = 0; k < 8; ++k) {
        gPixelBlock.clipFar[k] = 10000;
        gPixelBlock.fadeStart[k] = gPixelBlock.fadeEnd[k] = 25;
        gPixelBlock.intensity[k] = 0;
    }
    gPixelBlock.alphaReference = 0.5f;
}

TextureProjectionRecord* Projector(TEXTUREPROJECTION* handle) {
    TextureProjectionSlot* s = gTextureProjectionTable.Get(handle);
    return s ? &s->record : nullptr;
}
// A handle is the slot number stored in a pointer, not an address, so it must not be dereferenced.
// A null handle gives 0, the number that empty mesh entries also hold.
int ProjectorSlot(TEXTUREPROJECTION* handle) {
    return static_cast<int>(reinterpret_cast<intptr_t>(handle));
}

// The first non-null source in the order texture, video, cube; false when all are null.
bool SourceSet(TextureProjectionRecord& r, intptr_t texture, intptr_t video, intptr_t cube) {
    // All three are cleared first, so at most one source stays set and it agrees with the kind. On
    // false the sources are zero and the kind is unchanged.
    r.texture = r.video = r.cube = 0;
    if (texture) {
        r.texture = texture;
        r.sourceKind = 0;
    } else if (video) {
        r.video = video;
        r.sourceKind = 1;
    } else if (cube) {
        r.cube = cube;
        r.sourceKind = 2;
    } else {
        return false;
    }
    return true;
}

// A removed entry is reset and marked destroyed, which makes it free for reuse; one never filled
// has neither mark. Both count as not live.
bool EntryLive(const TextureProjectionRecord& e) {
    return e.inUse && !e.destroyed;
}

// A setter's value stored in the projector and in every live mesh entry copied from it.
template <class Apply> void Propagate(TEXTUREPROJECTION* handle, Apply apply) {
    TextureProjectionRecord* p = Projector(handle);
    if (!p) return;
    // The function runs once on the projector and once on each matching copy, so it has to assign
    // values and not add to them.
    apply(*p);
    const int slot = ProjectorSlot(handle);
    for (int k = 1; k < gMeshTable.HighWater() && k < gMeshTable.Limit(); ++k) {
        MeshRecord* m = gMeshTable.Get(k);
        // A mesh whose flag is down has no live copy to update, so its entries need no search.
        if (!m || !m->textureProjection.hasProjections) continue;
        for (int e = 1; e < kMeshTextureProjectionEntries; ++e)
            if (m->textureProjection.handles[e] == slot && EntryLive(m->textureProjection.entries[e]))
                apply(m->textureProjection.entries[e]);
    }
}

// Recomputed after an entry goes: the mesh keeps its flags only while a live entry still earns them.
void FlagsRecompute(MeshTextureProjectionBlock& b) {
    b.hasProjections = b.anyEntryEnabled = 0;
    // Both the count and the array length bound the loop. With two live entries of which one is
    // enabled, both flags end at 1; once the enabled one is removed, the first stays 1, the second
    // drops to 0 and the mesh is no longer drawn.
    for (int e = b.firstEntry; e < b.entryCount && e < kMeshTextureProjectionEntries; ++e) {
        const TextureProjectionRecord& r = b.entries[e];
        if (!EntryLive(r) || !(r.texture || r.video || r.cube)) continue;
        b.hasProjections = 1;
        if (r.enabled) b.anyEntryEnabled = 1;
    }
}

// The projector number must not be 0, since unused entries hold 0 and would match. The entry count
// is not lowered: the gap stays, and the next projector set on the mesh fills it.
void EntriesOfProjectorRemove(MeshRecord& m, int projector) {
    MeshTextureProjectionBlock& b = m.textureProjection;
    for (int e = 1; e < kMeshTextureProjectionEntries; ++e) {
        if (b.handles[e] != projector) continue;
        TextureProjectionRecordReset(b.entries[e]);
        // Set after the reset, which would wipe the mark.
        b.entries[e].destroyed = 1;
        b.handles[e] = 0;
    }
    FlagsRecompute(b);
}

// The pass asks this twice, once before building matrices and once before queueing, so that a
// queued mesh has had its matrices rebuilt in the same pass.
bool Qualifies(const MeshRecord& m) {
    const MeshTextureProjectionBlock& b = m.textureProjection;
    return ShadowMeshQualifies(m) && b.isReceiver && b.hasProjections && b.anyEntryEnabled &&
           !m.shadowFrameExcluded && m.shownInstanceCount > 0;
}

// Width and height the projection's perspective takes: the texture's, 1024 x 768 otherwise.
void SourceSize(const TextureProjectionRecord& r, float* w, float* h) {
    *w = 1024;
    *h = 768;
    // Videos, cubes and textures that are missing or have no width keep 1024 x 768, so the later
    // divisions by width and height are not by zero for them. The pass uses the size for the
    // aspect ratio and the draw for the half-texel offset.
    if (r.sourceKind == 0)
        if (const Texture2DRecord* t = gTexture2DTable.Get(r.texture); t && t->textureDesc.Width) {
            *w = static_cast<float>(t->textureDesc.Width);
            *h = static_cast<float>(t->textureDesc.Height);
        }
}

bool SourceBinding(const TextureProjectionRecord& r, DrawTexture* out) {
    switch (r.sourceKind) {
    case 0:
        return Texture2DBinding(r.texture, &out->view, &out->sampler);
    case 1:
        return Texture2DVideoFrameBinding(static_cast<int>(r.video), &out->view, &out->sampler);
    default:
        return TextureCubeBinding(r.cube, &out->view, &out->sampler);
    }
}

// The texture is tried first, and the video when there is no texture or it does not bind.
bool AlphaSource(const MeshTextureProjectionBlock& b, DrawTexture* out) {
    if (b.alphaTexture && Texture2DBinding(b.alphaTexture, &out->view, &out->sampler)) return true;
    return b.alphaVideo &&
           Texture2DVideoFrameBinding(static_cast<int>(b.alphaVideo), &out->view, &out->sampler);
}

// The enabled entries in slot order: first the 2D and video ones, then the cubes, eight at most.
int EnabledEntries(const MeshTextureProjectionBlock& b, int order[8], int* p, int* c) {
    int n = 0;
    *p = *c = 0;
    // Two passes put the cubes last, matching the (2D, cube) pair that picks the pipeline. With a
    // cube in entry 1, a texture in 2 and a video in 3, all enabled, the order is 2, 3, 1 with p =
    // 2 and c = 1. The limit of eight covers both passes together, so eight 2D entries leave no
    // room for a cube.
    for (int pass = 0; pass < 2; ++pass)
        for (int e = 1; e < kMeshTextureProjectionEntries && n < 8; ++e) {
            const TextureProjectionRecord& r = b.entries[e];
            // The last test is true when the entry's kind does not belong to this pass: a cube in
            // pass 0, or a 2D or video entry in pass 1.
            if (!EntryLive(r) || !r.enabled || (r.sourceKind == 2) != (pass == 1)) continue;
            order[n++] = e;
            ++*(pass == 0 ? p : c);
        }
    return n;
}

int PipelineFor(const MeshRecord& m, bool clip) {
    int order[8], p, c;
    EnabledEntries(m.textureProjection, order, &p, &c);
    const bool alpha = m.textureProjection.alphaTexture != 0;
    // The clip plane adds 2 and the alpha texture adds 1, so a mesh with both uses tree 3. This
    // must follow the order of the folder names in the pipeline load.
    return gTextureProjectionPipelines[(clip ? 2 : 0) + (alpha ? 1 : 0)][p][c];
}

void MeshDraw(int camera, int mesh, bool clip) {
    MeshRecord* m = gMeshTable.Get(mesh);
    if (!m) return;
    const D3DXMATRIX world = ShadowMeshWorldUpdate(*m);
    MeshTextureProjectionBlock& b = m->textureProjection;
    int order[8], p, c;
    const int n = EnabledEntries(b, order, &p, &c);
    // No enabled entry: the pair (0, 0) names no pipeline, so there is nothing to draw.
    if (n == 0) return;
    ShadowDraw d;
    d.pipeline = PipelineFor(*m, clip);
    D3DXMatrixMultiply(&gVertexBlock.worldViewProjection, &world, &gPassViewProjection);
    for (int k = 0; k < n; ++k) {
        const TextureProjectionRecord& r = b.entries[order[k]];
        // Takes a vertex from mesh space straight to the projector's space. For a cube the second
        // matrix holds only a rotation, so the scale and offset below are left out.
        D3DXMatrixMultiply(&gVertexBlock.projectors[k], &world, &r.viewProjection);
        if (r.sourceKind != 2) {
            float w, h;
            SourceSize(r, &w, &h);
            D3DXMATRIX t;
            // Turns clip coordinates of -1 to 1 into texture coordinates of 0 to 1, with y flipped
            // because texture rows run downwards: x = -1 gives 0, and y = 1 gives 0. The offsets
            // add half a texel, 0.5 / 1024 for a texture 1024 wide.
            D3DXMatrixScaling(&t, 0.5f, -0.5f, 1.0f);
            t._41 = 0.5f + 0.5f / w;
            t._42 = 0.5f + 0.5f / h;
            D3DXMatrixMultiply(&gVertexBlock.projectors[k], &gVertexBlock.projectors[k], &t);
        }
        gVertexBlock.positions[k] = {r.location.x, r.location.y, r.location.z, 1};
        gPixelBlock.clipFar[k] = r.clipFar;
        gPixelBlock.intensity[k] = r.intensity;
        gPixelBlock.fadeStart[k] = r.cubeFadeStart;
        gPixelBlock.fadeEnd[k] = r.cubeFadeEnd;
        DrawTexture t;
        // A source that cannot be bound is replaced by white and not skipped; skipping it would
        // shift the later textures away from their matrices and fades.
        if (!SourceBinding(r, &t)) t = {ShadowWhiteView(), nullptr};
        d.views[d.viewCount] = t.view;
        d.samplers[d.viewCount++] = t.sampler;
    }
    gPixelBlock.alphaReference = b.alphaReference;
    DrawTexture alpha;
    // The alpha texture follows the projected ones: with three enabled entries it takes index 3.
    if (b.alphaTexture && AlphaSource(b, &alpha)) {
        d.views[d.viewCount] = alpha.view;
        d.samplers[d.viewCount++] = alpha.sampler;
    }
    // These point at blocks shared by all the draws, which the next mesh overwrites, so the draw
    // below has to use them up before it returns.
    d.vertexConstants[0] = &gVertexBlock;
    d.vertexSizes[0] = sizeof gVertexBlock;
    d.pixelConstants[0] = &gPixelBlock;
    d.pixelSizes[0] = sizeof gPixelBlock;
    ShadowMeshDraw(camera, mesh, d);
}

// Handed by address to the queued draws, so it has to stay alive and unchanged until the queue is
// flushed.
struct PassContext {
    int camera;
    std::vector<uint8_t> clips; // per mesh slot: drawn with the clip-plane pipelines
};
// The callback given to the draw queue. A slot outside the array counts as unclipped.
void Issue(intptr_t mesh, void* context) {
    const PassContext& p = *static_cast<const PassContext*>(context);
    const bool clip = static_cast<size_t>(mesh) < p.clips.size() && p.clips[size_t(mesh)];
    MeshDraw(p.camera, static_cast<int>(mesh), clip);
}

void PipelinesLoadTree(int tree, const char* folder) {
    for (int p = 0; p <= 8; ++p)
        for (int c = 0; p + c <= 8; ++c) {
            // The pair (0, 0) has no member and is skipped, which leaves 44 pairs in each tree, or
            // 176 pipelines over the four.
            const int n = TextureProjectionMemberNumber(p, c);
            if (!n) continue;
            char vs[300], ps[300];
            // The number alone names the file: two 2D sources and one cube give 24, so the
            // standard tree loads vs_24.hlslo and ps_24.hlslo.
            std::snprintf(vs, sizeof vs, "_res\\default\\Precompiled\\TEXTUREPROJECTION\\%s\\vs_%d.hlslo",
                          folder, n);
            std::snprintf(ps, sizeof ps, "_res\\default\\Precompiled\\TEXTUREPROJECTION\\%s\\ps_%d.hlslo",
                          folder, n);
            static const int vsSizes[] = {704, 0}, psSizes[] = {144, 0};
            const int v = VertexShaderLoad(vs, vsSizes, true, false);
            const int f = PixelShaderLoad(ps, psSizes, false, false);
            gTextureProjectionPipelines[tree][p][c] = ShaderPipelineCreate(v, 0, 0, 0, f, 0);
        }
}

} // namespace

void TextureProjectionRecordInit(TextureProjectionRecord& r) {
    r = TextureProjectionRecord{};
}
void TextureProjectionRecordReset(TextureProjectionRecord& r) {
    r = TextureProjectionRecord{};
}

// Numbers the pairs without gaps: 1 to 8 for 2D only, 9 to 16 for cubes only and 17 to 44 for
// mixtures. 0 means that no such pair exists, because it is empty, negative or above eight in
// total.
int TextureProjectionMemberNumber(int p, int c) {
    if (p < 0 || c < 0 || p + c < 1 || p + c > 8) return 0;
    if (c == 0) return p;
    if (p == 0) return 8 + c;
    // Rows p = 1..7 hold c = 1..8-p, numbered on from 17.
    int n = 17;
    // Skips the rows before p, each 8 - q long. For p = 3 and c = 2 the start is 17 + 7 + 6 = 30
    // and the result is 31.
    for (int q = 1; q < p; ++q)
        n += 8 - q;
    return n + c - 1;
}

void TextureProjectionTableCreate() {
    gTextureProjectionTable.Allocate(gObjectLimits.TextureProjection);
    ConstantsInit();
}

void TextureProjectionTableDestroy() {
    gTextureProjectionTable.Release();
    gTextureProjectionReceivers.clear();
    // Clearing a vector keeps its storage; this asks for that memory to be given back.
    gTextureProjectionReceivers.shrink_to_fit();
}

void TextureProjectionPipelinesLoad() {
    // Zeroes the whole array, 4 trees of 81 pairs, so that pairs without a member hold 0 and not
    // an earlier load's pipeline.
    std::fill(&gTextureProjectionPipelines[0][0][0], &gTextureProjectionPipelines[0][0][0] + 4 * 81, 0);
    const char* trees[4] = {"standard", "alpha_clip", "clip_plane\\standard", "clip_plane\\alpha_clip"};
    for (int t = 0; t < 4; ++t)
        PipelinesLoadTree(t, trees[t]);
}

TEXTUREPROJECTION* iTextureProjectionCreate(TEXTURE2D* texture, TEXTURE2DVIDEO* video, TEXTURECUBE* cube) {
    // The sources are checked in a temporary record before a slot is reserved, so a call without
    // any source takes nothing from the table.
    TextureProjectionRecord source;
    if (!SourceSet(source, reinterpret_cast<intptr_t>(texture), reinterpret_cast<intptr_t>(video),
                   reinterpret_cast<intptr_t>(cube))) {
        ke2::ShowEngineMessage("Texture Projection: No Textures Assigned");
        return nullptr;
    }
    const int slot = gTextureProjectionTable.ReserveSlot();
    if (!slot) return nullptr;
    TextureProjectionRecord& r = gTextureProjectionTable.Slot(slot).record;
    // A reused slot still carries the destroyed mark of its last owner, so the record is reset
    // before it is filled, and the slot is committed only after that.
    TextureProjectionRecordInit(r);
    SourceSet(r, source.texture, source.video, source.cube);
    r.inUse = 1;
    gTextureProjectionTable.CommitSlot(slot);
    return ke2::HandleFromSlot<TEXTUREPROJECTION>(slot);
}

bool iTextureProjectionDestroy(TEXTUREPROJECTION*& handle) {
    TextureProjectionRecord* r = Projector(handle);
    if (!r) return false;
    const int slot = ProjectorSlot(handle);
    // The copies go first, matched by slot number. If the table later gave the same number to a
    // new projector, a handle left behind would tie that projector to the old copy.
    for (int k = 1; k < gMeshTable.HighWater() && k < gMeshTable.Limit(); ++k)
        if (MeshRecord* m = gMeshTable.Get(k)) EntriesOfProjectorRemove(*m, slot);
    TextureProjectionRecordReset(*r);
    r->destroyed = 1;
    gTextureProjectionTable.MarkFreed(slot);
    handle = nullptr;
    return true;
}

void iTextureProjectionLocationSet(TEXTUREPROJECTION* p, D3DXVECTOR3* location) {
    // A null location changes nothing. Like the other setters, this writes plain values; the
    // matrices follow in the next pass that draws the mesh.
    if (location) Propagate(p, [&](TextureProjectionRecord& r) { r.location = *location; });
}
void iTextureProjectionLocation(TEXTUREPROJECTION* p, D3DXVECTOR3* out) {
    if (TextureProjectionRecord* r = Projector(p); r && out) *out = r->location;
}
void iTextureProjectionOrientationSet(TEXTUREPROJECTION* p, D3DXQUATERNION* orientation) {
    if (orientation) Propagate(p, [&](TextureProjectionRecord& r) { r.orientation = *orientation; });
}
void iTextureProjectionOrientation(TEXTUREPROJECTION* p, D3DXQUATERNION* out) {
    if (TextureProjectionRecord* r = Projector(p); r && out) *out = r->orientation;
}
void iTextureProjectionEulerOrientationSet(TEXTUREPROJECTION* p, float x, float y, float z) {
    D3DXQUATERNION q;
    // The angles are turned into a quaternion once, and the same result goes to the projector and
    // its copies.
    iQuaternionFromEulerAngles(&q, x, y, z);
    Propagate(p, [&](TextureProjectionRecord& r) { r.orientation = q; });
}
void iTextureProjectionClipDistanceSet(TEXTUREPROJECTION* p, float nearDistance, float farDistance) {
    Propagate(p, [&](TextureProjectionRecord& r) {
        r.clipNear = nearDistance;
        r.clipFar = farDistance;
    });
}
void iTextureProjectionConeAngleSet(TEXTUREPROJECTION* p, float degrees) {
    // Kept in degrees and converted when the pass builds the perspective, where it is the vertical
    // field of view: 60 becomes about 1.047 radians.
    Propagate(p, [&](TextureProjectionRecord& r) { r.coneAngle = degrees; });
}
void iTextureProjectionCubeMapFadeSet(TEXTUREPROJECTION* p, float start, float end) {
    Propagate(p, [&](TextureProjectionRecord& r) {
        r.cubeFadeStart = start;
        r.cubeFadeEnd = end;
    });
}

void iMeshTextureProjectionSet(MD5MESH* mesh, TEXTUREPROJECTION* projector) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) {
        ke2::ShowEngineMessage("Texture Projection Not Created!\nMD5MESH == NULL");
        return;
    }
    const TextureProjectionRecord* p = Projector(projector);
    if (!p) return;
    MeshTextureProjectionBlock& b = m->textureProjection;
    // The default is the entry just past those in use, but the first destroyed one is taken
    // instead. With entries 1 to 3 filled and a count of 4, a new projector goes to 4 and the
    // count becomes 5; had entry 2 been removed, it would go there and the count would stay 4.
    int index = b.entryCount;
    for (int e = b.firstEntry; e < b.entryCount && e < kMeshTextureProjectionEntries; ++e)
        if (b.entries[e].destroyed) {
            index = e;
            break;
        }
    // Refuses when the array is full or the chosen entry is still taken. The same projector is not
    // looked for, so setting it twice on a mesh makes two entries.
    if (index >= kMeshTextureProjectionEntries || b.entries[index].inUse) {
        ke2::ShowEngineMessage("MD5MESH: Max Texture Projections Created!");
        return;
    }
    TextureProjectionRecord& e = b.entries[index];
    // Read before the mark is cleared below, since it decides whether the count grows.
    const bool reused = e.destroyed;
    if (!SourceSet(e, p->texture, p->video, p->cube)) {
        ke2::ShowEngineMessage("Texture Projection: No Textures Assigned");
        return;
    }
    b.handles[index] = ProjectorSlot(projector);
    b.hasProjections = 1;
    e.inUse = 1;
    e.destroyed = 0;
    if (!reused) ++b.entryCount;
    e.orientation = p->orientation;
    e.coneAngle = p->coneAngle;
    e.location = p->location;
    e.clipNear = p->clipNear;
    e.clipFar = p->clipFar;
    e.cubeFadeStart = p->cubeFadeStart;
    e.cubeFadeEnd = p->cubeFadeEnd;
    // A new entry starts switched off, so nothing is projected until it is enabled for this mesh.
    // That is also why the enabled flag needs no update here.
    e.enabled = 0;
    e.intensity = 1.0f;
}

void iMeshTextureProjectionRemove(MD5MESH* mesh, TEXTUREPROJECTION* projector) {
    MeshRecord* m = MeshGet(mesh);
    // The null check keeps slot number 0, which the unused entries hold, from reaching the
    // removal.
    if (m && projector) EntriesOfProjectorRemove(*m, ProjectorSlot(projector));
}

void iMeshTextureProjectionEnable(MD5MESH* mesh, TEXTUREPROJECTION* projector, bool enable) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || !projector) return;
    MeshTextureProjectionBlock& b = m->textureProjection;
    for (int e = 1; e < kMeshTextureProjectionEntries; ++e)
        if (b.handles[e] == ProjectorSlot(projector) && EntryLive(b.entries[e]))
            b.entries[e].enabled = enable;
    // Keeps the summary flag in step: after the last enabled entry is switched off, Qualifies
    // fails and the pass passes over the mesh.
    FlagsRecompute(b);
}

void iMeshTextureProjectionIntensitySet(MD5MESH* mesh, TEXTUREPROJECTION* projector, float intensity) {
    MeshRecord* m = MeshGet(mesh);
    if (!m || !projector) return;
    MeshTextureProjectionBlock& b = m->textureProjection;
    // Only this mesh's copies change, so one projector can be strong on one mesh and faint on
    // another.
    for (int e = 1; e < kMeshTextureProjectionEntries; ++e)
        if (b.handles[e] == ProjectorSlot(projector) && EntryLive(b.entries[e]))
            b.entries[e].intensity = intensity;
}

void iMeshTextureProjectionTexture2DAlphaSet(MD5MESH* mesh, TEXTURE2D* texture, TEXTURE2DVIDEO* video,
                                             float reference, bool subParts) {
    ForMesh(mesh, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        MeshTextureProjectionBlock& b = m.textureProjection;
        // The texture has to be found in its table; otherwise the video is taken. With neither,
        // the mesh keeps its old reference value as well.
        if (gTexture2DTable.Get(texture)) {
            b.alphaTexture = reinterpret_cast<intptr_t>(texture);
        } else if (video) {
            b.alphaVideo = reinterpret_cast<intptr_t>(video);
        } else {
            return;
        }
        b.alphaReference = reference;
    });
}

void iTextureProjectionMeshRecieverAdd(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    const int slot = MeshSlot(mesh);
    // A mesh listed twice would be queued and drawn twice in each pass, so it is searched for
    // first.
    if (std::find(gTextureProjectionReceivers.begin(), gTextureProjectionReceivers.end(), slot) ==
        gTextureProjectionReceivers.end())
        gTextureProjectionReceivers.push_back(slot);
    m->textureProjection.isReceiver = 1;
}

void iTextureProjectionMeshRecieverRemove(MD5MESH* mesh) {
    const int slot = MeshSlot(mesh);
    auto it = std::find(gTextureProjectionReceivers.begin(), gTextureProjectionReceivers.end(), slot);
    if (it == gTextureProjectionReceivers.end()) return;
    // The slot leaves the list before the mesh is looked up, so the entry goes even if the mesh
    // itself can no longer be found.
    gTextureProjectionReceivers.erase(it);
    if (gTextureProjectionReceivers.empty()) gTextureProjectionReceivers.shrink_to_fit();
    if (MeshRecord* m = MeshGet(mesh)) m->textureProjection.isReceiver = 0;
}

void iCameraTextureProjectionMapsCreate(CAMERA* camera) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c || c->shadow.textureProjectionMapsCreated) return;
    CameraShadowBlock& b = c->shadow;
    // The map may still hold the small white target that the destroy leaves behind, so it is freed
    // before the full-size one is made. The size is the camera's viewport at this moment; a later
    // change needs a destroy and a create.
    RenderTargetRelease(&b.textureProjectionMap);
    RenderTargetCreate(&b.textureProjectionMap, c->viewport.Width, c->viewport.Height,
                       DXGI_FORMAT_R8G8B8A8_UNORM);
    DepthTargetCreate(&b.textureProjectionDepth, c->viewport.Width, c->viewport.Height);
    b.textureProjectionMapsCreated = b.textureProjectionMapsEnabled = 1;
}

void iCameraTextureProjectionMapsDestroy(CAMERA* camera) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    CameraShadowBlock& b = c->shadow;
    RenderTargetRelease(&b.textureProjectionMap);
    DepthTargetRelease(&b.textureProjectionDepth);
    // A white 128 x 128 map takes the place of the real one, so the camera still has a map that
    // shows no projection.
    RenderTargetCreate(&b.textureProjectionMap, 128, 128, DXGI_FORMAT_R8G8B8A8_UNORM);
    ShadowTargetClearWhite(b.textureProjectionMap);
    b.textureProjectionMapsCreated = b.textureProjectionMapsEnabled = 0;
}

void TextureProjectionPassRender(int camera) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    CameraShadowBlock& b = c->shadow;
    // With the maps missing or switched off, the map is cleared to white so that no earlier
    // projection stays in it.
    if (!b.textureProjectionMapsCreated || !b.textureProjectionMapsEnabled) {
        ShadowTargetClearWhite(b.textureProjectionMap);
        return;
    }
    for (int slot : gTextureProjectionReceivers) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !Qualifies(*m)) continue;
        for (int e = 1; e < kMeshTextureProjectionEntries; ++e) {
            TextureProjectionRecord& r = m->textureProjection.entries[e];
            if (!EntryLive(r) || !r.enabled) continue;
            if (r.sourceKind == 2) {
                // A cube is looked up by direction, so the rotation alone is stored; the fade
                // works from the location that the draw passes on separately.
                iQuaternionToRotationMatrix(&r.viewProjection, &r.orientation);
                continue;
            }
            r.view = ShadowLightView(r.location, r.orientation);
            float w, h;
            SourceSize(r, &w, &h);
            // Near, far, angle and aspect are read afresh in each pass, which is how changed
            // settings take effect.
            D3DXMatrixPerspectiveFovLH(&r.projection, r.coneAngle * kDegrees, w / h, r.clipNear, r.clipFar);
            D3DXMatrixMultiply(&r.viewProjection, &r.view, &r.projection);
        }
    }
    D3DXPLANE planes[6];
    ShadowProjectionTargetBegin(*c, b.textureProjectionMap, b.textureProjectionDepth, planes);
    // The queue holds the address of the context, and the draws run only at the flush. Both are
    // static and reused, so the camera and the clip flags are set anew for each pass.
    static DrawQueue queue;
    static PassContext ctx;
    ctx.camera = camera;
    // A negative table mark would turn into a huge size when cast, so it is raised to 0 first.
    ctx.clips.assign(size_t(std::max(gMeshTable.HighWater(), 0)), 0);
    // In a mirror's view: the receivers the mirror projects onto, on the side the mirror shows.
    const int mirror = ShadowMirrorTarget();
    if (mirror) MirrorCasterInstancesCull(mirror);
    for (int slot : gTextureProjectionReceivers) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !Qualifies(*m) || (mirror && !PlanarMirrorCasterProjects(slot, mirror))) continue;
        const bool clip = ShadowCasterClipPrepare(slot);
        // The answer is kept for the draw at flush time and also picks the queue's sort key, so
        // both lead to the same pipeline.
        if (static_cast<size_t>(slot) < ctx.clips.size()) ctx.clips[size_t(slot)] = clip;
        queue.Add(PipelineFor(*m, clip), 0, Issue, slot, &ctx);
    }
    queue.Flush();
    // Waits for the flush, because the queued meshes are drawn there and still need the mirror's
    // cull.
    if (mirror) MeshInstancesCullReset();
}

void TextureProjectionMirrorPassRender(int camera, int mirror) {
    // The earlier mirror target is put back afterwards, so that a pass for the plain camera view
    // does not run with this mirror's cull.
    const int previous = ShadowMirrorTargetSet(mirror);
    TextureProjectionPassRender(camera);
    ShadowMirrorTargetSet(previous);
}
