// Fluid seed maps: each fluid surface's off-screen view of its caster meshes, drawn white on black
// with the emissive pipeline from the surface's own viewpoint, and the FLUID_SURFACE pipelines.
#include "core/device.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "d3dx/d3dx_math.h"
#include "effects/fluid_surfaces.h"
#include "effects/planar_passes.h"
#include "effects/services.h"
#include "ke2_core.h"
#include "ke2_water_reflections.h"
#include "materials/services.h"
#include "mesh/mesh_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/material_slots.h"
#include "render/mesh_draw.h"

#include <algorithm>
#include <cstring>

// Keeps one off-screen colour and depth target per fluid surface and redraws it on demand with the
// surface's casters in white. The records live in gFluidSeedMapTable, where slot 0 stands for no
// seed map, and a surface refers to its map by slot number. Creation reserves and clears a map,
// the setters and caster calls edit its record, and FluidSeedMapRender builds the view, publishes
// it and then draws the casters that qualify. FluidPipelinesLoad fills gFluidPipelines, which the
// surface passes use to draw.
ke2::ObjectTable<FluidSeedMapRecord> gFluidSeedMapTable("Max fluid surfaces seed maps created!");
FluidPipelineIds gFluidPipelines;

namespace {

constexpr const char* kTree = "_res\\default\\Precompiled\\FLUID_SURFACE\\";

FluidSeedMapRecord* Live(int index) {
    return gFluidSeedMapTable.Get(index);
}

// One folder's quad stage and pixel stage, and the pipeline of the two.
void FluidPipelineLoad(const char* folder, const char* pixelStem, const int* vertexSizes,
                       const int* pixelSizes, int* vertex, int* pixel, int* pipeline) {
    char path[ke2::kMessageBufferSize];
    // kTree already ends in a backslash, so the format adds only the one after the folder:
    // "fluid_dynamics" gives ...\FLUID_SURFACE\fluid_dynamics\vs.hlslo.
    StringFormat(path, "%s%s\\%s.hlslo", kTree, folder, "vs");
    *vertex = QuadVertexShaderLoad(path, vertexSizes);
    StringFormat(path, "%s%s\\%s.hlslo", kTree, folder, pixelStem);
    *pixel = PixelShaderLoad(path, pixelSizes, false, false);
    *pipeline = ShaderPipelineCreate(*vertex, 0, 0, 0, *pixel, 0);
}

// The seed pass skips what the shadow passes skip.
bool Drawable(const MeshRecord& m) {
    // Every flag must be clear. SubSurfaceObjectMake sets subSurfaceObject, so a sub-surface mesh
    // can sit in a caster list and still never be drawn here.
    return !m.isSprite && !m.isPointLightVisual && !m.isSkyBoxMesh && !m.isSkyDomeMesh &&
           !m.isBoundingBoxMesh && !m.isShadowMapDebugVisual && !m.subSurfaceObject;
}

// A caster that asked to seed only when moved stands still while its first instance's transform is
// what it was last frame.
bool StandsStill(const MeshRecord& m) {
    // A mesh with no instances counts as still, which also keeps the next line from reading
    // element 0 of an empty list.
    if (m.instances.empty()) return true;
    const MeshInstanceState& i = m.instances[0];
    return i.location == i.previousLocation && i.orientation == i.previousOrientation &&
           i.scale == i.previousScale;
}

// Refreshes the caster's matrices, instance data and constants, then draws it with a pipeline that
// is not its own. FluidSeedMapRender has to publish the seed frame first, because the view is read
// from gPassView and not from the record.
void FluidSeedMapCasterDraw(int index, int caster) {
    FluidSeedMapRecord* r = Live(index);
    MeshRecord* m = MeshGet(caster);
    if (!r || !m || !gMaterialPipelineTable) return;
    if (m->animationSetCount == 0) MeshBoundingBoxUpdate(m->aabbMin, m->aabbMax, caster);
    MeshWorldMatricesUpdate(caster, false);
    MeshInstanceBufferResize(caster);
    MeshShownInstancesListBuild(caster);
    MeshInstanceDataUpload(0, caster, false, 0, false);
    MeshDrawConstantsUpdate(0, caster, false, 0);
    // The emissive base pipeline, whatever the caster's own material; the block with the seed view
    // goes to the pipeline that draws (the caster's own pixel stage is not bound here).
    const int pipeline = gMaterialPipelineTable[kMaterialEmissive][0][kGroupPlain][kScenePathPlain][0];
    DrawPipelineBind(pipeline);
    // A copy: the seed eye and view must not end up in the constants the caster uses for its
    // ordinary drawing.
    MaterialConstantsBlock block = m->materialConstants;
    block.eyePosition = r->focusLocation;
    block.view = gPassView;
    DrawStageConstantsUpload(pipeline, D3D11_STAGE_PS, 0, &block, sizeof block);
    DrawTextureList white;
    // Fills the first four texture places with white, so the caster's own textures cannot darken
    // or pattern the seed.
    for (int k = 0; k < 4; ++k)
        white.Add(DrawDefaultTextureGet(DrawDefaultTexture::White));
    DrawTexturesBind(D3D11_STAGE_PS, white);
    MeshStatesAndGeometryDraw(caster, static_cast<D3D11_PRIMITIVE_TOPOLOGY>(m->topology[0]),
                              m->noCullRasterizerState);
}

// The live seed map of a surface handle, else 0.
int SurfaceSeedMap(FLUIDSURFACE* surface) {
    // The result 0 covers both a dead surface and a surface whose seed map is gone; Live(0) then
    // gives the callers null.
    const FluidSurfaceRecord* s = FluidSurfaceGet(reinterpret_cast<intptr_t>(surface));
    return s && Live(s->seedMap) ? s->seedMap : 0;
}

// There is no test for repeats, so a mesh added twice is drawn twice. The only-when-moved choice
// is stored on the mesh and not per surface, so the latest add decides it for every seed map that
// lists the mesh.
void CasterAdd(MeshRecord& m, int slot, FluidSeedMapRecord& r, bool onlyWhenMoved) {
    r.casters.push_back(slot);
    m.fluidSeedMapCaster = onlyWhenMoved;
}

} // namespace

// Puts every field back to its default except the two table flags. They sit in the TableSlot base,
// so assigning a fresh record would overwrite them as well; hence the save and restore.
void FluidSeedMapRecordInit(FluidSeedMapRecord& record) {
    const uint8_t inUse = record.inUse, freed = record.freed;
    record = FluidSeedMapRecord();
    record.inUse = inUse;
    record.freed = freed;
}

void FluidSeedMapTableCreate() {
    gFluidSeedMapTable.Allocate(gObjectLimits.FluidSeedMap);
}

void FluidSeedMapTableDestroy() {
    // Starts at 1 because slot 0 means none. The targets must be released while the records still
    // exist, so this loop comes before the table's own release.
    for (int i = 1; i < gFluidSeedMapTable.HighWater() && i < gFluidSeedMapTable.Limit(); ++i)
        FluidSeedMapRecordRelease(gFluidSeedMapTable.Slot(i));
    gFluidSeedMapTable.Release();
}

// Returns the new slot, or 0 when the table is not allocated or has no slot to give.
int FluidSeedMapCreate(float width, float height) {
    if (!gFluidSeedMapTable.Allocated()) return 0;
    const int slot = gFluidSeedMapTable.ReserveSlot();
    if (slot == 0) return 0;
    FluidSeedMapRecord& r = gFluidSeedMapTable.Slot(slot);
    r.viewport = {0, 0, width, height, 0, 1};
    r.width = width;
    r.height = height;
    RenderTargetCreate(&r.colour, width, height, DXGI_FORMAT_R8G8B8A8_UNORM);
    // Cleared at once so that a pass reading the map before its first render finds black, which
    // seeds nothing, and not undefined content.
    static const float kBlack[4] = {0, 0, 0, 1};
    if (r.colour.renderTargetView && gD3DDeviceContext)
        gD3DDeviceContext->ClearRenderTargetView(r.colour.renderTargetView, kBlack);
    DepthTargetCreate(&r.depth, width, height);
    // Committed last, when the record is completely filled in.
    gFluidSeedMapTable.CommitSlot(slot);
    return slot;
}

bool FluidSeedMapDestroy(int index) {
    FluidSeedMapRecord* r = Live(index);
    if (!r) return false;
    FluidSeedMapRecordRelease(*r);
    // Must follow the release, which resets the whole record and this flag with it.
    r->freed = 1;
    return true;
}

// Frees the targets before the record is overwritten, since the assignment would lose the only
// pointers to them. Unlike FluidSeedMapRecordInit it does not keep the table flags.
void FluidSeedMapRecordRelease(FluidSeedMapRecord& record) {
    RenderTargetRelease(&record.colour);
    DepthTargetRelease(&record.depth);
    record = FluidSeedMapRecord();
}

// A null location or orientation leaves that part of the focus as it was.
void FluidSeedMapFocusSet(int index, const D3DXVECTOR3* location, const D3DXQUATERNION* orientation) {
    FluidSeedMapRecord* r = Live(index);
    if (!r) return;
    if (location) r->focusLocation = *location;
    if (orientation) r->focusOrientation = *orientation;
}

void FluidSeedMapViewBuild(FluidSeedMapRecord& r) {
    RenderViewFrameBlock& f = r.frame;
    // The sign of fieldOfView picks the projection. Zero or more is an angle in degrees: 60
    // becomes about 1.047 radians. A negative value gives an orthographic view in world units per
    // pixel: -0.5 on a 256 by 256 map covers 128 by 128 units, with the near plane fixed at 1 and
    // nearPlane ignored.
    if (r.fieldOfView >= 0.0f)
        D3DXMatrixPerspectiveFovLH(&f.projection, r.fieldOfView * 0.017453292519943295f, r.width / r.height,
                                   r.nearPlane, r.farPlane);
    else
        D3DXMatrixOrthoLH(&f.projection, -r.fieldOfView * r.width, -r.fieldOfView * r.height, 1.0f,
                          r.farPlane);
    f.eye = r.focusLocation;
    f.view = PoseView(f.eye, r.focusOrientation, &f.lookAt);
    // Saved before the next line overwrites it, so it holds the matrix of the previous pass.
    f.previousViewProjection = f.viewProjection;
    D3DXMatrixMultiply(&f.viewProjection, &f.view, &f.projection);
    D3DXMatrixInverse(&f.inverseProjection, nullptr, &f.projection);
    D3DXMatrixInverse(&f.inverseViewProjection, nullptr, &f.viewProjection);
}

// The clear happens whatever the casters do, so a map with nothing to draw ends up black and not
// with last frame's picture.
void FluidSeedMapRender(int index) {
    FluidSeedMapRecord* r = Live(index);
    if (!r || !gD3DDeviceContext) return;
    FluidSeedMapViewBuild(*r);
    PassFramePublish(r->frame);
    gD3DDeviceContext->RSSetViewports(1, &r->viewport);
    gD3DDeviceContext->OMSetRenderTargets(1, &r->colour.renderTargetView, r->depth.depthStencilView);
    static const float kBlack[4] = {0, 0, 0, 1};
    if (r->colour.renderTargetView)
        gD3DDeviceContext->ClearRenderTargetView(r->colour.renderTargetView, kBlack);
    if (r->depth.depthStencilView)
        gD3DDeviceContext->ClearDepthStencilView(r->depth.depthStencilView, D3D11_CLEAR_DEPTH, 1.0f, 0);
    const std::vector<int32_t> casters = r->casters; // a draw never edits the list, but stay safe
    for (int32_t caster : casters) {
        const MeshRecord* m = MeshGet(caster);
        if (!m || !Drawable(*m)) continue;
        // A skipped caster leaves no white this frame, as the map was just cleared.
        if (m->fluidSeedMapCaster && StandsStill(*m)) continue;
        FluidSeedMapCasterDraw(index, caster);
    }
    // Unbinds the target so that the final seed-map pass can read it; Direct3D 11 does not let a
    // resource be render target and shader input at once.
    gD3DDeviceContext->OMSetRenderTargets(0, nullptr, nullptr);
}

void FluidPipelinesLoad() {
    // Constant block sizes in bytes, each list closed by 0. Direct3D 11 wants multiples of 16, so
    // the 24 bytes of FluidDropConstants become 32 and the 8 bytes of vertex constants become 16;
    // FluidMapGenerationConstants is exactly 112.
    static const int k16[] = {16, 0}, k32[] = {32, 0}, k112[] = {112, 0};
    FluidPipelineIds& p = gFluidPipelines;
    FluidPipelineLoad("fluid_dynamics", "ps", k16, k16, &p.dynamicsVertex, &p.dynamicsPixel, &p.dynamics);
    FluidPipelineLoad("final_seedmap_generation", "ps", nullptr, k32, &p.finalVertex, &p.finalPixel,
                      &p.final);
    char stem[8];
    // File ps_1 lands at index 0, and MapPass indexes by the number of extra textures, so ps_1
    // reads none, ps_2 one and ps_3 two.
    for (int v = 1; v <= 3; ++v) {
        StringFormat(stem, "ps_%d", v);
        FluidPipelineLoad("normalmap_gen", stem, nullptr, k112, &p.normalVertex, &p.normalPixel[v - 1],
                          &p.normal[v - 1]);
    }
    for (int v = 1; v <= 3; ++v) {
        StringFormat(stem, "ps_%d", v);
        FluidPipelineLoad("heightfieldmap_gen", stem, nullptr, k112, &p.heightVertex, &p.heightPixel[v - 1],
                          &p.height[v - 1]);
    }
}

void iMeshFluidSurfaceSeedMapCasterAdd(MD5MESH* caster, FLUIDSURFACE* surface, bool onlyWhenMoved,
                                       bool subParts) {
    const int index = SurfaceSeedMap(surface);
    FluidSeedMapRecord* r = Live(index);
    if (!r) return;
    ForMesh(caster, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        // ForMesh hands over a record and not its slot, so the slot is the record's distance from
        // slot 0: the record five places on gives 5.
        CasterAdd(m, static_cast<int>(&m - &gMeshTable.Slot(0)), *r, onlyWhenMoved);
    });
}

void iMeshFluidSurfaceSeedMapCasterRemove(MD5MESH* caster, FLUIDSURFACE* surface, bool subParts) {
    FluidSeedMapRecord* r = Live(SurfaceSeedMap(surface));
    const int slot = MeshSlot(caster);
    if (!r || !MeshGet(caster)) return;
    // The mesh itself must be listed, otherwise nothing is removed, not even sub-parts that are in
    // the list.
    if (std::find(r->casters.begin(), r->casters.end(), slot) == r->casters.end()) return;
    ForMesh(caster, subParts, [&](MeshRecord& m, MeshInstanceState&) {
        const int part = static_cast<int>(&m - &gMeshTable.Slot(0));
        // Takes out every repeat in one go: 4, 7, 4 without 4 leaves 7.
        r->casters.erase(std::remove(r->casters.begin(), r->casters.end(), part), r->casters.end());
        m.fluidSeedMapCaster = 0;
    });
}

// Run when a mesh is destroyed. The lists hold plain slot numbers, so a number left behind would
// name whichever mesh took that slot next.
void FluidSeedMapCastersForget(int mesh) {
    for (int i = 1; i < gFluidSeedMapTable.HighWater() && i < gFluidSeedMapTable.Limit(); ++i) {
        std::vector<int32_t>& l = gFluidSeedMapTable.Slot(i).casters;
        l.erase(std::remove(l.begin(), l.end(), mesh), l.end());
    }
}
