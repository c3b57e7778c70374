// The mesh draw core: pipeline choice, world matrices, the per-instance stream, the stage binds with
// the pixel stage's texture-slot order, and the pass loops. Every GPU call goes through the draw
// module.
#include "render/mesh_draw.h"

#include "core/device.h"
#include "core/globals.h"
#include "core/shader_pipelines.h"
#include "d3dx/d3dx_math.h"
#include "render/draw_bindings.h"
#include "render/material_slots.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/light_search.h"
#include "render/services.h"
#include "render/texture_lists.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

// Draws the meshes of a camera, mirror or cube pass. The loops filter the mesh table, prepare each
// accepted mesh and queue it under its pipeline and texture key; the flush then calls MeshDraw for
// each entry, while sky, ocean and sprite meshes call it directly. MeshDraw picks the pipeline,
// updates matrices, fills the instance buffer, binds the stages and issues the draw. These steps
// talk through fields of the mesh record, so their order matters. While gInstanceMatricesDone is
// set, most meshes keep their instance matrices; MeshWorldMatrixFlagsReset clears it.
bool gInstanceMatricesDone = false;

namespace {

constexpr size_t kMaterialBlockBytes = sizeof(MaterialConstantsBlock);
constexpr size_t kSpriteViewportBytes = 8;
constexpr size_t kCubeFaceGeometryBytes = 388;

// Gathers one element from each row, so element [3][c], where D3DX matrices keep the translation,
// lands in w. Three such columns therefore carry a whole affine matrix.
D3DXVECTOR4 Column(const D3DXMATRIX& m, int c) {
    return {m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]};
}

bool IsSky(const MeshRecord& m) {
    return m.isSkyBoxMesh || m.isSkyDomeMesh;
}

// List numbers start at 1: list 1 is textureLists[0]. There is no range check, so 0 must not be
// passed.
const std::vector<intptr_t>& List(const MeshRecord& m, int list) {
    return m.textureLists[list - 1].textures;
}

void ListAdd(DrawTextureList& out, DrawTextureKind kind, const MeshRecord& m, int list) {
    const std::vector<intptr_t>& l = List(m, list);
    out.AddHandles(kind, l.data(), l.size());
}

// The pixel stage's resources in the order the shaders expect. A 2D list shorter than the material
// samples (a mesh whose textures were never given, or name textures that are gone) is filled up
// with white, so that the later slots stay where the shader reads them.
void PixelTexturesGather(const MeshRecord& m, int camera, const MeshPass& pass, int pixelShader,
                         DrawTextureList& out) {
    out.Clear();
    const DrawTexture white = DrawDefaultTextureGet(DrawDefaultTexture::White);
    ListAdd(out, DrawTextureKind::Texture2D, m, kPixelTexture2DList);
    // The default diffuse map goes in ahead of the padding and counts towards it: a shader
    // sampling three textures then gets the default and two whites.
    if (List(m, kPixelTexture2DList).empty() && List(m, kPixelSecondTextureList).empty() && !m.isSkyBoxMesh)
        out.Add(DrawDefaultTextureGet(DrawDefaultTexture::DiffuseMap));
    for (int sampled = MaterialPixelTextureCount(pixelShader); out.count < sampled;)
        out.Add(white);
    // The thickness map and a glass mesh's refraction map, white and black while there is none.
    DrawTexture map;
    if (m.subSurfaceMaterial)
        out.Add(SubSurfaceThicknessMapBinding(&map.view, &map.sampler)
                    ? map
                    : white);
    if (m.planarGlassReceiver) {
        const RenderViewRecord& glass = m.planarGlassView;
        out.Add(glass.created && glass.colour.shaderResourceView
                    ? DrawTexture{glass.colour.shaderResourceView, glass.sampler}
                    : DrawDefaultTextureGet(DrawDefaultTexture::Black));
    }
    ListAdd(out, DrawTextureKind::TextureCube, m, kPixelTextureCubeList);
    ListAdd(out, DrawTextureKind::Texture3D, m, kPixelTexture3DList);
    ListAdd(out, DrawTextureKind::RenderTexture2D, m, kPixelRenderTexture2DList);
    ListAdd(out, DrawTextureKind::CubicEnvironmentMap, m, kPixelCubicEnvironmentMapList);
    // The camera's shadow buffer, the mesh's HBAO mask and the camera's projection map, each white
    // while there is none or the mesh does not receive it. A mirror's view is lit from the first
    // camera's; its shadows are those of the camera that drew the target.
    const CameraRecord* c = CameraSlot(pass.planar ? 1 : camera);
    // The member pointer selects which of the camera's shadow targets to read. A null camera or a
    // target without a view gives white, so the caller adds exactly one slot either way.
    auto cameraTarget = [&](const CameraRecord* of, const RenderTargetRecord CameraShadowBlock::*target) {
        const RenderTargetRecord* r = of ? &(of->shadow.*target) : nullptr;
        return r && r->shaderResourceView ? DrawTexture{r->shaderResourceView, nullptr} : white;
    };
    // Sprites, sky meshes and cube passes get no shadow slot at all, not a white one, so for them
    // the HBAO mask moves up into its place.
    if (!m.isSprite && !IsSky(m) && !pass.cube) {
        const auto buffer = &CameraShadowBlock::cascadeProjection;
        if (!pass.planar) {
            out.Add(m.shadowMapBound ? cameraTarget(c, buffer) : white);
        } else {
            // In a mirror pass the first shadow slot depends on whether the target draws shadows,
            // not on the mesh's shadowMapBound. That flag matters just for the second slot, which
            // glass receivers get in addition.
            const bool shadows = RenderTexture2DShadows(pass.renderTexture2D);
            out.Add(shadows
                        ? cameraTarget(CameraSlot(RenderTexture2DOwnerCamera(pass.renderTexture2D)), buffer)
                        : white);
            if (m.planarGlassReceiver)
                out.Add(shadows && !m.shadowMapBound ? white : cameraTarget(c, buffer));
        }
    }
    DrawTexture mask;
    if (gAnyMeshHbaoMask && m.hasHbaoMask &&
        DrawTextureResolve(DrawTextureKind::Texture2D, m.hbaoMaskTexture, &mask))
        out.Add(mask);
    else
        out.Add(white);
    const MeshTextureProjectionBlock& p = m.textureProjection;
    // All three conditions must hold before the projection map is read; the slot itself is filled
    // in every case.
    const bool receives = p.isReceiver && p.hasProjections && p.anyEntryEnabled;
    out.Add(receives ? cameraTarget(c, &CameraShadowBlock::textureProjectionMap) : white);
}

// Unlike the pixel stage nothing is padded here, so the slot of a texture depends on the lengths
// of the lists before it.
void GeometryTexturesGather(const MeshRecord& m, DrawTextureList& out) {
    out.Clear();
    ListAdd(out, DrawTextureKind::Texture2D, m, kGeometryTexture2DList);
    ListAdd(out, DrawTextureKind::TextureCube, m, kGeometryTextureCubeList);
    ListAdd(out, DrawTextureKind::Texture3D, m, kGeometryTexture3DList);
    ListAdd(out, DrawTextureKind::RenderTexture2D, m, kGeometryRenderTexture2DList);
    ListAdd(out, DrawTextureKind::CubicEnvironmentMap, m, kGeometryCubicEnvironmentMapList);
}

// The stage binds of the mesh's current pipeline: shared buffers attached, own constants uploaded,
// then each stage's texture lists.
void StagesBind(MeshRecord& m, int camera, const MeshPass& pass) {
    // MeshDrawPipelineChoose must have run for this pass, since it is what leaves the pass's
    // pipeline in the record.
    const int pipeline = m.pipeline;
    const ShaderPipelineRecord* p = gShaderPipelineTable.Get(pipeline);
    if (m.isSprite)
        DrawStageConstantsUpload(pipeline, D3D11_STAGE_VS, 0, m.viewportSize, kSpriteViewportBytes);
    // The sky box's rotation and eye (76 bytes), unless a mirror target draws it without its tree.
    if (m.isSkyBoxMesh && !(pass.planar && !RenderTexture2DTakesRt2dTree(pass.renderTexture2D))) {
        // Packs two separate members into one tight block: 16 floats of matrix, then 3 of eye
        // position, 19 in all.
        float sky[19];
        std::memcpy(sky, &m.skyRotationMatrix, sizeof m.skyRotationMatrix);
        std::memcpy(sky + 16, &m.skyEyeLocation, sizeof m.skyEyeLocation);
        DrawStageConstantsUpload(pipeline, D3D11_STAGE_VS, 0, sky, sizeof sky);
    }
    if (m.tessellated && m.tessellatedDisplacement)
        DrawStageConstantsUpload(pipeline, D3D11_STAGE_DS, 0, &m.materialConstants, kMaterialBlockBytes);
    // The cube pass's geometry stage projects each triangle into the map's six faces.
    if (pass.cube)
        if (const CubeFaceGeometryConstants* faces =
                CubicEnvironmentMapGeometryConstants(pass.cubicEnvironmentMap))
            DrawStageConstantsUpload(pipeline, D3D11_STAGE_GS, 0, faces, kCubeFaceGeometryBytes);
    if (!m.isSprite && !IsSky(m)) {
        const CameraRecord* c = CameraSlot(camera);
        // The camera's own location is the starting value; a mirror pass replaces it below when
        // the reflected eye is available. Swapping the two would light mirrors from the
        // unreflected eye. With no camera record the previous eye stays.
        if (c) m.materialConstants.eyePosition = c->location;
        D3DXVECTOR3 reflectedEye;
        if (pass.planar && PlanarMirrorReflectedView(pass.renderTexture2D, &reflectedEye, nullptr, nullptr))
            m.materialConstants.eyePosition = reflectedEye;
        m.materialConstants.view = gPassView;
        DrawStageConstantsUpload(pipeline, D3D11_STAGE_PS, 0, &m.materialConstants, kMaterialBlockBytes);
    }
    DrawPipelineBind(pipeline);
    // Without a record there is no telling which stages exist, so no textures are bound.
    if (!p) return;
    // One list is reused by all draws and all stages. Each use clears it first and binds it before
    // the next stage fills it, so this function must not run on two threads at once.
    static DrawTextureList textures;
    if (p->domainShader) {
        textures.Clear();
        ListAdd(textures, DrawTextureKind::Texture2D, m, kDomainTexture2DList);
        DrawTexturesBind(D3D11_STAGE_DS, textures);
    }
    if (p->geometryShader) {
        GeometryTexturesGather(m, textures);
        DrawTexturesBind(D3D11_STAGE_GS, textures);
    }
    if (p->pixelShader) {
        PixelTexturesGather(m, camera, pass, p->pixelShader, textures);
        DrawTexturesBind(D3D11_STAGE_PS, textures);
    }
}

bool StatisticsQueryLive(const MeshRecord& m) {
    return m.statisticsQuery && m.statisticsQueryCreated && m.statisticsQueryEnabled;
}
bool OcclusionQueryLive(const MeshRecord& m) {
    return m.occlusionQuery && m.occlusionQueryCreated && m.occlusionQueryEnabled;
}

// A bracket issued earlier: once its results are in, the next draw issues a new one (otherwise the
// queries would report the first draw's counts for the mesh's whole life).
void QueryResultsCollect(MeshRecord& m) {
    // Flag 1 means a pair of queries has been ended and is waiting. The reads do not flush or
    // wait: a query that is not ready clears done, both flags stay set, and the next draw asks
    // again. With neither query live, done stays true and the flags are simply reset.
    if (!m.queryIssued[1] || !gD3DDeviceContext) return;
    bool done = true;
    if (StatisticsQueryLive(m)) {
        D3D11_QUERY_DATA_PIPELINE_STATISTICS s{};
        if (gD3DDeviceContext->GetData(m.statisticsQuery, &s, sizeof s, D3D11_ASYNC_GETDATA_DONOTFLUSH) ==
            S_OK)
            m.statistics = s;
        else
            done = false;
    }
    if (OcclusionQueryLive(m)) {
        uint64_t samples = 0;
        if (gD3DDeviceContext->GetData(m.occlusionQuery, &samples, sizeof samples,
                                       D3D11_ASYNC_GETDATA_DONOTFLUSH) == S_OK)
            m.occlusionQueryResult = samples;
        else
            done = false;
    }
    if (done) m.queryIssued[0] = m.queryIssued[1] = 0;
}

// The loop steps every mesh a pass accepts goes through; false when it has nothing to draw.
bool MeshPassPrepare(int slot, MeshRecord& m, const MeshPass& pass) {
    // Mirror passes, bounding-box meshes and meshes with animation sets keep the box they already
    // have.
    if (!pass.planar && !m.isBoundingBoxMesh && m.animationSetCount == 0)
        MeshBoundingBoxUpdate(m.aabbMin, m.aabbMax, slot);
    if (m.shownInstanceCount <= 0) {
        m.drawnThisFrame = 0;
        return false;
    }
    // The first instance's flag decides for the whole mesh whether clip planes are computed.
    if (!m.instances.empty() && m.instances[0].clipPlaneEnabled)
        MeshInstanceClipPlanesCompute(slot, pass.planar, pass.glass, pass.renderTexture2D);
    if (pass.planar) PlanarMirrorCasterClipPlanesCompute(slot, pass.renderTexture2D);
    // MeshWorldMatrixFlagsReset reads this flag to decide whether the mesh's matrices are to be
    // renewed.
    m.drawnThisFrame = 1;
    return true;
}

struct QueuedPass {
    int camera;
    MeshPass pass;
};

void IssueQueued(intptr_t mesh, void* context) {
    const QueuedPass& q = *static_cast<const QueuedPass*>(context);
    MeshDraw(static_cast<int>(mesh), q.camera, q.pass.planar, q.pass.renderTexture2D, q.pass.cube,
             q.pass.cubicEnvironmentMap, q.pass.glass);
}

// The texture key of a mesh's pixel list: meshes sharing textures draw next to each other.
uint64_t TextureKey(const MeshRecord& m) {
    // Each handle is mixed in by xor and multiply, so the order of the textures counts as well as
    // their identity. An empty list yields the starting value. A clash between two lists affects
    // grouping alone, because MeshDraw binds from the real lists.
    const std::vector<intptr_t>& l = List(m, kPixelTexture2DList);
    uint64_t h = 1469598103934665603ull;
    for (intptr_t t : l) {
        h ^= static_cast<uint64_t>(t);
        h *= 1099511628211ull;
    }
    return h;
}

// The mesh loop and the debug visuals share this one queue, so each has to flush what it added
// before it returns.
DrawQueue& PassQueue() {
    static DrawQueue queue;
    return queue;
}

// `q` outlives the flush that issues the draw. Only render target 0's blending reaches the device
// (no independent blending).
void Queue(int slot, MeshRecord& m, QueuedPass& q) {
    D3D11_PRIMITIVE_TOPOLOGY topology;
    // The pipeline is needed here for sorting. MeshDraw chooses it again when the entry is issued,
    // which is also where the topology comes from; the one obtained here is dropped.
    const int pipeline = MeshDrawPipelineChoose(slot, q.pass, &topology);
    PassQueue().Add(pipeline, TextureKey(m), IssueQueued, slot, &q,
                    m.blendDesc.RenderTarget[0].BlendEnable != 0);
}

bool SceneMesh(const MeshRecord& m) {
    return !m.isSprite && !m.isPointLightVisual && !IsSky(m) && !m.subSurfaceObject && !m.isOcean;
}

// Whether a mesh takes part in a mirror or cube pass (the reflection module keeps the caster lists).
bool PassAccepts(int slot, const MeshPass& pass) {
    // A pass is either planar or cube, and one claiming both accepts nothing. A mirror target that
    // takes its own shader tree draws the meshes on its caster list; other targets accept every
    // mesh if they are mask targets and none if not.
    if (pass.planar && pass.cube) return false;
    if (pass.planar) {
        if (RenderTexture2DTakesRt2dTree(pass.renderTexture2D))
            return MeshCastsIntoRenderTexture2D(slot, pass.renderTexture2D);
        return RenderTexture2DMasks(pass.renderTexture2D);
    }
    if (pass.cube) return MeshCastsIntoCubicEnvironmentMap(slot, pass.cubicEnvironmentMap);
    return true;
}

void MeshesLoop(int camera, const MeshPass& pass, bool postProcessScene) {
    // Every queued entry points at this one object, so it is static and must not change between
    // the first Queue and the Flush.
    static QueuedPass q;
    q = {camera, pass};
    // Slot 0 is skipped. The high-water mark bounds the slots in use and the limit caps it.
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !SceneMesh(*m)) continue;
        // The per-camera switch applies to the post-process scene alone. A camera number outside
        // the flag list counts as switched on.
        if (postProcessScene && camera >= 0 && static_cast<size_t>(camera) < m->cameraRenderFlags.size() &&
            !m->cameraRenderFlags[static_cast<size_t>(camera)])
            continue;
        // The order matters: MeshPassPrepare sets drawnThisFrame and computes clip planes, which
        // must not happen for a mesh the pass refuses.
        if (!PassAccepts(slot, pass) || !MeshPassPrepare(slot, *m, pass)) {
            // A mesh that is refused or has nothing shown will not reach MeshDraw, which normally
            // updates its matrices, so the post-process scene does it here.
            if (postProcessScene) MeshWorldMatricesUpdate(slot, false);
            continue;
        }
        Queue(slot, *m, q);
    }
    PassQueue().Flush();
}

} // namespace

int MeshDrawPipelineChoose(int mesh, const MeshPass& pass, D3D11_PRIMITIVE_TOPOLOGY* topology) {
    MeshRecord* m = gMeshTable.Get(mesh);
    // A missing mesh returns 0 and leaves *topology unwritten.
    if (!m) return 0;
    const bool fog = m->fogEnabled, clip = m->clipPlaneEnabled;
    // A glass pass asks for clipping even if the mesh has none of its own, but fog takes
    // precedence: a fogged mesh without a clip plane stays in the fog group.
    int group =
        fog ? (clip ? kGroupFogClipPlane : kGroupFog) : (clip || pass.glass ? kGroupClipPlane : kGroupPlain);
    int pipeline = m->groupPipelines[group][kRenderPathBase];
    int top = m->topology[kRenderPathBase];
    if (pass.planar) {
        // A mirror target without its own tree keeps the base pipeline and topology chosen above.
        if (RenderTexture2DTakesRt2dTree(pass.renderTexture2D)) {
            // Mirror casters use the clipping variants even with their own clip plane off: a
            // fogged caster takes kGroupFogClipPlane.
            const bool clipped = clip || m->planarMirrorCaster;
            group = clipped ? (fog ? kGroupFogClipPlane : kGroupClipPlane) : (fog ? kGroupFog : kGroupPlain);
            pipeline = m->groupPipelines[group][kRenderPathRt2d];
            top = m->topology[kRenderPathRt2d];
        }
    } else if (pass.cube) {
        // Sky meshes use the plain group in a cube pass, whatever their fog and clip settings.
        if (IsSky(*m)) {
            pipeline = m->groupPipelines[kGroupPlain][kRenderPathCem];
            top = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
        } else {
            group = fog ? (clip ? kGroupFogClipPlane : kGroupFog) : (clip ? kGroupClipPlane : kGroupPlain);
            pipeline = m->groupPipelines[group][kRenderPathCem];
            top = m->topology[kRenderPathCem];
        }
    } else if (m->tessellated) {
        if (!pass.glass) {
            top = D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST;
        } else {
            // The untessellated fallbacks: current, plain, fog, clip, fog+clip.
            pipeline = fog ? m->untessellatedPipelines[clip ? 4 : 2] : m->untessellatedPipelines[3];
        }
    }
    // Comes last so that it overrides whatever topology the pass chose.
    if (m->isBoundingBoxMesh) top = D3D11_PRIMITIVE_TOPOLOGY_LINELIST;
    // StagesBind reads this field, so every draw must pass through here first.
    m->pipeline = pipeline;
    if (topology) *topology = static_cast<D3D11_PRIMITIVE_TOPOLOGY>(top);
    return pipeline;
}

void MeshDraw(int mesh, int camera, bool planarPass, int renderTexture2D, bool cubePass,
              int cubicEnvironmentMap, bool glassPass) {
    MeshRecord* m = gMeshTable.Get(mesh);
    if (!m) return;
    const MeshPass pass{planarPass, renderTexture2D, cubePass, cubicEnvironmentMap, glassPass};
    // Mirror and cube draws are not counted, so the queries describe the camera's view of the
    // mesh.
    const bool bracket = !planarPass && !cubePass;
    if (bracket) QueryResultsCollect(*m);
    // A new pair starts only when none is pending; beginning a query again would discard the
    // result still being waited for.
    const bool issue = bracket && !m->queryIssued[0] && !m->queryIssued[1];
    if (issue) MeshQueriesBegin(mesh);

    D3D11_PRIMITIVE_TOPOLOGY topology;
    MeshDrawPipelineChoose(mesh, pass, &topology);
    // The upload reads matrices, buffer size and the shown list, so the three calls that renew
    // them come before it. Resizing after the upload would replace the buffer just written with an
    // empty one.
    MeshWorldMatricesUpdate(mesh, false);
    MeshInstanceBufferResize(mesh);
    MeshShownInstancesListBuild(mesh);
    MeshInstanceDataUpload(camera, mesh, planarPass, renderTexture2D, false);
    MeshDrawConstantsUpdate(camera, mesh, planarPass, renderTexture2D);
    StagesBind(*m, camera, pass);
    MeshStatesAndGeometryDraw(mesh, topology);

    if (issue) {
        MeshQueriesEnd(mesh);
        m->queryIssued[0] = m->queryIssued[1] = 1;
    }
}

void MeshStatesAndGeometryDraw(int mesh, D3D11_PRIMITIVE_TOPOLOGY topology,
                               ID3D11RasterizerState* rasterizer) {
    const MeshRecord* m = gMeshTable.Get(mesh);
    if (!m) return;
    // A caller may substitute its own rasterizer state; null means the mesh's own.
    DrawStatesBind({rasterizer ? rasterizer : m->rasterizerState, m->blendState, m->depthStencilState});
    DrawGeometry g;
    g.vertexBuffer = m->vertexBuffer;
    g.vertexStride = kMeshVertexStride;
    g.instanceBuffer = m->instanceBuffer;
    g.instanceStride = kMeshInstanceStride;
    g.indexBuffer = m->indexBuffer;
    g.topology = topology;
    // The buffer can hold fewer instances than are shown, for example none after a failed
    // creation, and the smaller count keeps the draw inside it.
    const int shown = std::min(m->shownInstanceCount, m->instanceBufferShownCount);
    // Three indices a face: 12 faces give 36. Negative counts are raised to 0 before the cast,
    // which would otherwise turn them into huge unsigned numbers.
    DrawIndexedInstanced(g, static_cast<UINT>(std::max(m->faceCount, 0) * 3),
                         static_cast<UINT>(std::max(shown, 0)));
}

void MeshQueriesBegin(int mesh) {
    MeshRecord* m = gMeshTable.Get(mesh);
    if (!m || !gD3DDeviceContext) return;
    if (StatisticsQueryLive(*m)) gD3DDeviceContext->Begin(m->statisticsQuery);
    if (OcclusionQueryLive(*m)) gD3DDeviceContext->Begin(m->occlusionQuery);
}

void MeshQueriesEnd(int mesh) {
    MeshRecord* m = gMeshTable.Get(mesh);
    if (!m || !gD3DDeviceContext) return;
    // Ends in the reverse order of MeshQueriesBegin, so the occlusion bracket nests inside the
    // statistics bracket.
    if (OcclusionQueryLive(*m)) gD3DDeviceContext->End(m->occlusionQuery);
    if (StatisticsQueryLive(*m)) gD3DDeviceContext->End(m->statisticsQuery);
}

void MeshWorldMatricesUpdate(int mesh, bool shadowPass) {
    MeshRecord* m = gMeshTable.Get(mesh);
    if (!m) return;
    const bool paused = gVectorMotionPaused && !m->motionPauseIgnore;
    // The current matrix becomes the previous one just once between flag resets. If a mirror pass
    // draws a mesh first, it rolls there and sets worldMatricesValid, and the scene pass then
    // keeps the same previous matrix; rolling again would copy the new matrix and lose the motion.
    // Shadow passes and paused meshes do not roll.
    const bool roll = !shadowPass && !m->worldMatricesValid && !paused;
    if (!shadowPass) {
        // Has to run before the next assignment overwrites worldMatrix.
        if (roll) m->previousWorldMatrix = m->worldMatrix;
        m->worldMatrix = MeshWorldMatrix(m->scale, m->orientation, m->location);
        m->worldInverseTransposeMatrix = MeshNormalMatrix(m->worldMatrix);
        D3DXMatrixMultiply(&m->worldViewProjectionMatrix, &m->worldMatrix, &gPassViewProjection);
        // Pairs last frame's world matrix with the previous view-projection, so the motion of both
        // mesh and camera is contained in the result.
        D3DXMatrixMultiply(&m->previousWorldViewProjectionMatrix, &m->previousWorldMatrix,
                           &gPassViewProjectionPrevious);
    }
    const bool sprite = m->isSprite;
    for (MeshInstanceState& inst : m->instances) {
        // Done ahead of the skip below, so an instance whose matrix was already made still hands
        // it on as the previous one. Sprites are left out.
        if (roll && !sprite) inst.previousWorldMatrix = inst.worldMatrix;
        // The sky meshes and the light visuals are placed anew for every pass.
        if (!sprite && gInstanceMatricesDone && !m->isShadowMapDebugVisual && !m->isPointLightVisual &&
            !IsSky(*m))
            continue;
        if (sprite && shadowPass) continue;
        const D3DXMATRIX world = MeshWorldMatrix(inst.scale, inst.orientation, inst.location);
        // Shadow matrices have their own fields, so a shadow pass leaves the scene pass's instance
        // matrices untouched.
        if (shadowPass) {
            inst.shadowWorldMatrix = world;
            inst.shadowNormalMatrix = MeshNormalMatrix(world);
        } else {
            inst.worldMatrix = world;
            inst.normalMatrix = MeshNormalMatrix(world);
        }
    }
    // Set at the end of a non-shadow update to stop later passes from rolling again; a shadow pass
    // leaves the flag as it found it.
    if (!shadowPass) m->worldMatricesValid = 1;
}

void MeshWorldMatrixFlagsReset() {
    // Starts at slot 0, unlike the draw loops, and goes through Slot rather than Get, which is why
    // inUse is tested below.
    for (int slot = 0; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord& m = gMeshTable.Slot(slot);
        // Meshes that were not drawn keep their flag, so their previous matrix does not roll on
        // the next update.
        if (m.inUse && m.drawnThisFrame && m.worldMatricesValid) m.worldMatricesValid = 0;
        m.shadowFrameExcluded = 0;
    }
    gInstanceMatricesDone = false;
}

void MeshInstanceBufferResize(int mesh) {
    MeshRecord* m = gMeshTable.Get(mesh);
    // Any change of count, up or down, makes a new buffer: going from 10 shown instances to 7
    // recreates it. With nothing shown the old buffer is kept.
    if (!m || m->shownInstanceCount <= 0 || m->shownInstanceCount == m->instanceBufferShownCount) return;
    if (m->instanceBuffer) m->instanceBuffer->Release();
    m->instanceBuffer = MeshDynamicBufferCreate(
        static_cast<UINT>(m->shownInstanceCount * kMeshInstanceStride), D3D11_BIND_VERTEX_BUFFER);
    // A failed creation records 0, so the upload and the draw handle no instances, and the next
    // call sees a difference and tries again.
    m->instanceBufferShownCount = m->instanceBuffer ? m->shownInstanceCount : 0;
}

void MeshShownInstancesListBuild(int mesh) {
    MeshRecord* m = gMeshTable.Get(mesh);
    if (!m) return;
    // Packs the indices of the visible instances into the leading records' shownInstanceList
    // fields. With instances 0, 2 and 3 of four visible, records 0 to 2 hold 0, 2, 3, and record 3
    // keeps an old value that must not be read.
    size_t k = 0;
    for (size_t i = 0; i < m->instances.size() && static_cast<int>(i) < m->instanceCount; ++i)
        if (m->instances[i].shown && !m->instances[i].culled)
            m->instances[k++].shownInstanceList = static_cast<int>(i);
}

void MeshInstanceDataUpload(int camera, int mesh, bool planarPass, int renderTexture2D, bool shadowPass) {
    MeshRecord* m = gMeshTable.Get(mesh);
    if (!m || mesh < 1) return;
    // The shown count is kept by show, hide and cull; the list holds no more than that.
    int listed = 0;
    for (size_t i = 0; i < m->instances.size() && static_cast<int>(i) < m->instanceCount; ++i)
        if (m->instances[i].shown && !m->instances[i].culled) ++listed;
    // The smallest of the three counts keeps every read inside the list and every write inside the
    // buffer, even if the shown count and the flags disagree for a moment.
    const int count = std::min({m->shownInstanceCount, listed, m->instanceBufferShownCount});
    if (count <= 0) return;
    // Static, so its memory is reused from one draw to the next; concurrent uploads would
    // overwrite each other's records.
    static std::vector<MeshInstanceRecord> records;
    records.resize(static_cast<size_t>(count));
    const bool masking = planarPass && RenderTexture2DMasks(renderTexture2D);
    const bool plainColour = m->isSprite || IsSky(*m);
    // The masks the scene pass writes for the camera's motion blur and object glow.
    const CameraRecord* view = CameraSlot(camera);
    const bool motionMasks = !shadowPass && view && view->postProcess.motionBlur;
    const bool glowMasks = !shadowPass && view && view->postProcess.objectGlow;
    {
        // Held over the whole loop, so all instances are read under one lock. The buffer write
        // comes after the release and does not keep the search waiting.
        std::lock_guard<std::mutex> lock(gLightSlotsMutex);
        for (int k = 0; k < count; ++k) {
            // The list is read backwards: with three shown instances, stream record 0 takes list
            // entry 2 and record 2 takes entry 0.
            const int i = m->instances[static_cast<size_t>(count - 1 - k)].shownInstanceList;
            MeshInstanceState& inst = m->instances[static_cast<size_t>(i)];
            MeshInstanceRecord& r = records[static_cast<size_t>(k)];
            const D3DXMATRIX& world = shadowPass ? inst.shadowWorldMatrix : inst.worldMatrix;
            const D3DXMATRIX& normal = shadowPass ? inst.shadowNormalMatrix : inst.normalMatrix;
            for (int c = 0; c < 3; ++c) {
                r.worldColumns[c] = Column(world, c);
                r.normalColumns[c] = Column(normal, c);
                r.previousWorldColumns[c] = Column(inst.previousWorldMatrix, c);
            }
            if (m->isSprite) {
                // Sprites carry their screen location, tiling and UV grid in the slots of the
                // previous world matrix, so those columns hold no motion for them.
                r.previousWorldColumns[0] = {inst.spriteLocation.x, inst.spriteLocation.y,
                                             inst.spriteTileCount.x, inst.spriteTileCount.y};
                r.previousWorldColumns[1] = {inst.spriteUVGrid.x, inst.spriteUVGrid.y, inst.spriteUVGridPos.x,
                                             inst.spriteUVGridPos.y};
                r.previousWorldColumns[2] = {1, 1, 1, 1};
            }
            float tessellation = 1.0f;
            if (m->tessellationDistanceMode) {
                // The distance is measured for each instance from the pass's camera position, so
                // instances of one mesh can get different factors. Constant mode sends one level
                // for all of them, and with neither mode on the factor stays 1.
                const D3DXVECTOR3 d = gPassCameraPosition - inst.location;
                tessellation = iFloatInterpolate(D3DXVec3Length(&d), m->tessellationLodRange[0],
                                                 m->tessellationLodRange[1], m->tessellationLodValues[1],
                                                 m->tessellationLodValues[0]);
                inst.tessellationFactor = tessellation;
            } else if (m->tessellationConstantMode) {
                tessellation = m->tessellationLodValues[1];
            }
            if (motionMasks) {
                // Kept sharp near the camera's mask centre (the player's own bike), unless excluded.
                float mask = 1.0f;
                if (!IsSky(*m) && inst.motionBlurMask) {
                    const D3DXVECTOR3 d = view->postProcess.motionBlurMask - inst.location;
                    // With a radius of 5, an instance 4 units from the centre gets 0 and one at
                    // exactly 5 gets 1. Sky meshes and instances with their mask switch off keep
                    // 1.
                    mask = D3DXVec3Length(&d) < view->postProcess.motionBlurMaskValue ? 0.0f : 1.0f;
                }
                inst.maskValues.x = mask;
            }
            if (glowMasks) inst.maskValues.y = !IsSky(*m) && inst.glow ? 1.0f : 0.0f;
            // Outside motion blur and glow passes the values last stored in the instance are sent.
            r.masks = {tessellation, inst.maskValues.x, inst.maskValues.y, inst.maskValues.z};
            r.clipPlane = {inst.clipPlane.a, inst.clipPlane.b, inst.clipPlane.c, inst.clipPlane.d};
            const D3DXVECTOR4* spot = inst.spotDirections;
            for (int j = 0; j < 4; ++j) {
                // The first two spot vectors travel in the spare w components, one float for each
                // light: for j = 2 these are spot[0].z here and spot[1].z in the colour. The other
                // two vectors are sent whole further down.
                r.lightLocations[j] = {inst.lightLocations[j].x, inst.lightLocations[j].y,
                                       inst.lightLocations[j].z, (&spot[0].x)[j]};
                r.lightColors[j] = {inst.lightColors[j].x, inst.lightColors[j].y, inst.lightColors[j].z,
                                    (&spot[1].x)[j]};
            }
            r.lightThirdValues = {inst.lightThirdValues[0].x, inst.lightThirdValues[1].x,
                                  inst.lightThirdValues[2].x, inst.lightThirdValues[3].x};
            r.lightRanges = {inst.lightRanges[0], inst.lightRanges[1], inst.lightRanges[2],
                             inst.lightRanges[3]};
            r.lightFallOffs = {inst.lightFallOffs[0], inst.lightFallOffs[1], inst.lightFallOffs[2],
                               inst.lightFallOffs[3]};
            // The clamp comes before the cast, since a negative count would turn into a very large
            // unsigned one.
            r.lightCountAndSpotFlags[0] = static_cast<uint32_t>(std::clamp(inst.lightSlotCount, 0, 4));
            // There is room for three spot flags beside the count; the fourth goes into the
            // colour's w below.
            for (int j = 0; j < 3; ++j)
                r.lightCountAndSpotFlags[j + 1] = inst.spotFlags[j] ? 1u : 0u;
            r.spotSlot2 = spot[2];
            r.spotSlot3 = spot[3];
            // In a mask target the colour is the mask itself: casters are written white and
            // everything else black.
            if (masking)
                r.color = m->planarMirrorCaster ? D3DXVECTOR4{1, 1, 1, 1} : D3DXVECTOR4{0, 0, 0, 1};
            else
                r.color = inst.color;
            // Must follow the colour assignment, as it replaces the alpha with the fourth spot
            // flag. Sprites and sky meshes keep their real alpha.
            if (!plainColour) r.color.w = inst.spotFlags[3] ? 1.0f : 0.0f;
        }
    }
    MeshBufferWrite(m->instanceBuffer, records.data(), records.size() * sizeof(MeshInstanceRecord));
}

void MeshPipelineSet(int mesh, int pipeline) {
    MeshRecord* m = gMeshTable.Get(mesh);
    // An unknown pipeline number is ignored and the mesh keeps its current one.
    if (!m || !gShaderPipelineTable.Get(pipeline)) return;
    m->pipeline = pipeline;
    // Replaces just the plain group of the base path; fog, clip, mirror and cube variants stay,
    // and MeshDrawPipelineChoose goes on picking those when they apply.
    m->groupPipelines[kGroupPlain][kRenderPathBase] = pipeline;
}

void MeshesRender(int camera, bool planarPass, int renderTexture2D, bool cubePass, int cubicEnvironmentMap) {
    // Draws without looking at the per-camera render flags, and leaves the matrices of skipped
    // meshes alone.
    MeshesLoop(camera, {planarPass, renderTexture2D, cubePass, cubicEnvironmentMap, false}, false);
}

void MeshesRenderPostProcessScene(int camera, bool planarPass, int renderTexture2D, bool cubePass,
                                  int cubicEnvironmentMap) {
    MeshesLoop(camera, {planarPass, renderTexture2D, cubePass, cubicEnvironmentMap, false}, true);
}

void SkyMeshDraw(int skyMesh, int camera, bool planarPass, int renderTexture2D, bool cubePass,
                 int cubicEnvironmentMap) {
    MeshRecord* m = gMeshTable.Get(skyMesh);
    const MeshPass pass{planarPass, renderTexture2D, cubePass, cubicEnvironmentMap, false};
    if (!m || !IsSky(*m) || (planarPass && cubePass)) return;
    // A mirror target without its own tree shows the sky only if it is a mask target.
    if (planarPass && !RenderTexture2DTakesRt2dTree(renderTexture2D) &&
        !RenderTexture2DMasks(renderTexture2D))
        return;
    // Called here because the sky is not part of the mesh loop, which does this step for other
    // meshes.
    if (!MeshPassPrepare(skyMesh, *m, pass)) return;
    MeshDraw(skyMesh, camera, planarPass, renderTexture2D, cubePass, cubicEnvironmentMap, false);
}

void OceanCasterMeshDraw(int camera) {
    MeshRecord* m = gMeshTable.Get(gOceanCasterMesh);
    // The preparation is last in the test, so a mesh that is not an ocean is left unchanged.
    if (!m || !m->isOcean || !MeshPassPrepare(gOceanCasterMesh, *m, MeshPass{})) return;
    MeshDraw(gOceanCasterMesh, camera, false, 0, false, 0, false);
}

// Sprites overlap on screen: they draw in slot order, unsorted. The sprite module draws only the
// sprites of the camera being drawn.
void SpriteMeshesRender(int camera) {
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !m->isSprite || m->isPointLightVisual || IsSky(*m)) continue;
        if (!SpriteMeshDrawnBy(slot, camera)) continue;
        // Drawn at once instead of queued, because sorting by pipeline and texture would break the
        // slot order.
        if (MeshPassPrepare(slot, *m, MeshPass{})) MeshDraw(slot, camera, false, 0, false, 0, false);
    }
}

void DebugVisualMeshesRender(int camera) {
    // A separate object from the one in MeshesLoop; it too must keep its value until the flush has
    // issued the draws.
    static QueuedPass q;
    q = {camera, MeshPass{}};
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !m->isPointLightVisual) continue;
        if (MeshPassPrepare(slot, *m, q.pass)) Queue(slot, *m, q);
    }
    // Empties the shared queue while q still describes this camera.
    PassQueue().Flush();
}
