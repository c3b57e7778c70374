// The draw constant buffers: creation, the mesh-draw and camera-pass fills, and the attach and
// upload helpers of the shader stages.
#include "render/draw_constants.h"

#include "core/device.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "d3dx/d3dx_math.h"
#include "render/draw_bindings.h"
#include "render/material_slots.h"
#include "mesh/mesh_record.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/lights.h"
#include "render/services.h"

#include <algorithm>
#include <cstring>

// Index 0 holds the transforms, 1 the directional lights and 2 the point lights. The update
// functions and each stage's engine-buffer flags use the same order.
ID3D11Buffer* gDrawConstantBuffers[3] = {};
// The 848 bytes of the first are the fields filled below: eleven 4 x 4 matrices (704) and nine
// four-component vectors (144). A field added to the constants needs a matching width.
int gDrawConstantBufferWidths[3] = {848, 208, 272};

// The fills read these globals at the moment they run, so they must already describe the current
// pass before either update function is called.
D3DXMATRIX gPassView{}, gPassViewInverse{}, gPassProjection{}, gPassProjectionPrevious{},
    gPassProjectionInverse{}, gPassViewProjection{}, gPassViewProjectionPrevious{},
    gPassViewProjectionInverse{};
D3DXPLANE gPassFrustumPlanes[6] = {};
D3DXVECTOR3 gPassCameraPosition{0, 0, 0}, gPassCameraTarget{0, 0, 0};

namespace {
void Upload(ID3D11Buffer* buffer, const void* data, size_t bytes) {
    MeshBufferWrite(buffer, data, bytes);
}

// The part shared by mesh draws and camera passes. The world matrices and the screen texture
// matrix are left to the caller.
void PassMatricesFill(TransformConstants* c) {
    c->View = gPassView;
    c->ViewInverse = gPassViewInverse;
    c->Projection = gPassProjection;
    c->ProjectionInverse = gPassProjectionInverse;
    c->ViewProjection = gPassViewProjection;
    c->ViewProjectionPrevious = gPassViewProjectionPrevious;
}

void PassViewpointFill(TransformConstants* c) {
    // w is 1 for the position and 0 for the direction below, so a matrix translation would move
    // the first and not the second.
    c->CameraPosition = {gPassCameraPosition.x, gPassCameraPosition.y, gPassCameraPosition.z, 1};
    // Points from the target towards the camera: a camera at (0, 0, -5) looking at the origin
    // gives (0, 0, -1).
    D3DXVECTOR3 back = gPassCameraPosition - gPassCameraTarget;
    D3DXVec3Normalize(&back, &back);
    c->CameraBackDirection = {back.x, back.y, back.z, 0};
    // Only the first four of the six pass planes go to the shaders.
    for (int k = 0; k < 4; ++k) {
        const D3DXPLANE& p = gPassFrustumPlanes[k];
        c->FrustumPlanes[k] = {p.a, p.b, p.c, p.d};
    }
}

void ViewportSize(int camera, float* width, float* height) {
    *width = *height = 0;
    if (CameraRecord* c = CameraSlot(camera)) {
        *width = c->viewport.Width;
        *height = c->viewport.Height;
    }
}

// The vectors of one light kind: table order first, then the enabled ones compacted to the front.
template <class Light, class Copy> int LightsCompact(const Light* lights, const uint8_t* enabled, Copy copy) {
    // Writing all four first leaves defined light data in the slots past the count.
    for (int k = 0; k < 4; ++k)
        copy(k, lights[k]);
    // Reads come from the table and not from the output, so overwriting the front loses nothing.
    // With lights 1 and 3 enabled, slots 0 and 1 become lights 1 and 3, slots 2 and 3 keep lights
    // 2 and 3, and the result is 2. A null enabled array gives 0 and keeps table order.
    int n = 0;
    for (int k = 0; k < 4; ++k)
        if (enabled && enabled[k]) copy(n++, lights[k]);
    return n;
}

// LightsCompact reads four records unconditionally, so a shorter table is replaced as a whole by
// the defaults. The pointer goes into the table's own storage and should not be kept across a
// change to the table.
const PointLightRecord* FirstPointLights() {
    // The table always holds at least four lights once set up.
    static const PointLightRecord kDefaults[4];
    return gPointLightTable.size() >= 4 ? gPointLightTable.data() : kDefaults;
}

// The stage record of one stage of a pipeline, null when the pipeline or the stage is not live.
enum class Stage { Vertex, Hull, Domain, Geometry, Pixel, Compute };

// Each table holds its own record type, and all are returned as the common base, which is enough
// for attaching and uploading.
ShaderStageCommon* StageOf(int pipeline, Stage stage) {
    const ShaderPipelineRecord* p = gShaderPipelineTable.Get(pipeline);
    if (!p) return nullptr;
    switch (stage) {
    case Stage::Vertex:
        return gVertexShaderTable.Get(p->vertexShader);
    case Stage::Hull:
        return gHullShaderTable.Get(p->hullShader);
    case Stage::Domain:
        return gDomainShaderTable.Get(p->domainShader);
    case Stage::Geometry:
        return gGeometryShaderTable.Get(p->geometryShader);
    case Stage::Pixel:
        return gPixelShaderTable.Get(p->pixelShader);
    case Stage::Compute:
        return gComputeShaderTable.Get(p->computeShader);
    }
    return nullptr;
}

// The guard is a shader index in the table of the given stage and is tested only for being live.
// It is not compared with the shader the pipeline uses.
bool GuardLive(Stage stage, int guard) {
    switch (stage) {
    case Stage::Vertex:
        return gVertexShaderTable.Get(guard) != nullptr;
    case Stage::Hull:
        return gHullShaderTable.Get(guard) != nullptr;
    case Stage::Domain:
        return gDomainShaderTable.Get(guard) != nullptr;
    case Stage::Geometry:
        return gGeometryShaderTable.Get(guard) != nullptr;
    case Stage::Pixel:
        return gPixelShaderTable.Get(guard) != nullptr;
    case Stage::Compute:
        return gComputeShaderTable.Get(guard) != nullptr;
    }
    return false;
}

// Changes only the stage record's buffer list; the device sees it at the next bind. Because the
// current pointer is copied in, a stage has to be attached again after the buffers are re-created.
void Attach(int pipeline, Stage stage) {
    ShaderStageCommon* s = StageOf(pipeline, stage);
    if (!s) return;
    for (int k = 0; k < kEngineBufferCount; ++k) {
        if (!s->takesEngineBuffer[k]) continue;
        const int at = s->engineBufferRegister[k];
        // A register outside the stage's list is skipped, so the list never grows here.
        if (at >= 0 && at < static_cast<int>(s->constantBuffers.size()))
            s->constantBuffers[at] = gDrawConstantBuffers[k];
    }
}

// A dead mesh gives pipeline 0.
int MeshPipeline(int mesh) {
    const MeshRecord* m = gMeshTable.Get(mesh);
    return m ? m->pipeline : 0;
}

// Relies on the list holding the shared buffers first and the stage's own after them. A stage that
// takes two engine buffers keeps its own buffer 1 at index 3.
void OwnUpload(ShaderStageCommon* s, const void* src, size_t length, int own) {
    if (!s || s->constantBuffers.empty()) return;
    int shared = 0;
    for (bool takes : s->takesEngineBuffer)
        shared += takes ? 1 : 0;
    const size_t index = static_cast<size_t>(shared + own);
    // An own index the stage does not have is ignored without any report to the caller.
    if (index >= s->constantBuffers.size()) return;
    // A length beyond the buffer would write past the mapped memory.
    size_t bytes = length;
    if (index < s->bufferSizes.size()) bytes = std::min(bytes, static_cast<size_t>(s->bufferSizes[index]));
    Upload(s->constantBuffers[index], src, bytes);
}

void StageUpload(int guard, int pipeline, Stage stage, const void* src, int length, int own) {
    // The sign of the length is tested while it is still an int, since a negative value cast to
    // size_t would turn into a huge one.
    if (!src || length <= 0 || own < 0 || !GuardLive(stage, guard)) return;
    OwnUpload(StageOf(pipeline, stage), src, static_cast<size_t>(length), own);
}

void MeshStageUpload(int mesh, int guard, Stage stage, const void* src, int length, int own) {
    // Checked here because MeshPipeline answers 0 for a dead mesh, and the upload should stop
    // before that number is looked up as a pipeline.
    if (!gMeshTable.Get(mesh)) return;
    StageUpload(guard, MeshPipeline(mesh), stage, src, length, own);
}
} // namespace

// For row vectors: maps clip x and y from -1..1 to 0..1, flips y because texture rows run
// downwards, and adds half a texel. At width 800, x = -1 lands on 0.000625 and x = 1 on 1.000625.
// The offsets sit in the fourth row, so they scale with w and survive the perspective divide. Both
// sizes must be nonzero.
D3DXMATRIX ClipToTextureMatrix(float width, float height) {
    D3DXMATRIX m{};
    m._11 = 0.5f;
    m._22 = -0.5f;
    m._33 = 1.0f;
    m._41 = 0.5f + 0.5f / width;
    m._42 = 0.5f + 0.5f / height;
    m._44 = 1.0f;
    return m;
}

void MeshTransformConstantsFill(const MeshRecord& mesh, float viewportWidth, float viewportHeight,
                                TransformConstants* c) {
    // The whole struct is uploaded, so it is zeroed first to keep stack contents out of anything
    // the fill does not set.
    std::memset(c, 0, sizeof *c);
    c->World = mesh.worldMatrix;
    c->WorldInverseTranspose = mesh.worldInverseTransposeMatrix;
    PassMatricesFill(c);
    // Both world-view-projection matrices are taken from the mesh record, not multiplied here, so
    // the record must be up to date for this camera before the draw.
    c->WorldViewProjection = mesh.worldViewProjectionMatrix;
    c->WorldViewProjectionPrevious = mesh.previousWorldViewProjectionMatrix;
    const D3DXMATRIX toTexture = ClipToTextureMatrix(viewportWidth, viewportHeight);
    // Row-vector order: a world position goes through the pass's view-projection first and then
    // into texture space.
    D3DXMatrixMultiply(&c->ScreenTextureMatrix, &gPassViewProjection, &toTexture);
    PassViewpointFill(c);
    // The tessellation constants in the order the material setters keep them: the three cull and
    // silhouette factors and a spare, the level-of-detail pair and its range, then displacement.
    const float* t = mesh.tessellationConstants;
    const float* lod = t + kTessellationLod;
    const float* range = t + kTessellationLodRange;
    c->TessellationFactors[0] = {t[kTessellationFrustumCull], t[kTessellationBackFaceCull],
                                 t[kTessellationEdgeSilhouette], t[kTessellationUnused]};
    c->TessellationFactors[1] = {lod[0], lod[1], range[0], range[1]};
    c->FogAndDisplacement = {mesh.fogStart, mesh.fogEnd, t[kTessellationDisplacement], 1.0f};
}

// Only the screen texture matrix uses the view-projection passed in; the other camera values come
// from the pass globals. The world and world-view-projection matrices stay zero, as no mesh is
// involved.
void CameraPassTransformConstantsFill(const D3DXMATRIX& cameraViewProjection, float viewportWidth,
                                      float viewportHeight, TransformConstants* c) {
    std::memset(c, 0, sizeof *c);
    PassMatricesFill(c);
    const D3DXMATRIX toTexture = ClipToTextureMatrix(viewportWidth, viewportHeight);
    D3DXMatrixMultiply(&c->ScreenTextureMatrix, &cameraViewProjection, &toTexture);
    PassViewpointFill(c);
    // There is no mesh record to take tessellation, fog or displacement values from, so every
    // component is set to 1.
    c->TessellationFactors[0] = c->TessellationFactors[1] = {1, 1, 1, 1};
    c->FogAndDisplacement = {1, 1, 1, 1};
}

void DirectionalLightConstantsFill(const uint8_t* enabled, DirectionalLightConstants* out) {
    std::memset(out, 0, sizeof *out);
    // The callback runs once for each of the four lights and again for each enabled one, so it
    // must only overwrite its slot and never accumulate.
    out->Count = LightsCompact(gDirectionalLights, enabled, [out](int slot, const DirectionalLightRecord& l) {
        out->Direction[slot] = l.direction;
        out->Color[slot] = l.color;
        out->Extra[slot] = l.colorAlpha;
    });
}

void PointLightConstantsFill(const uint8_t* enabled, PointLightConstants* out) {
    std::memset(out, 0, sizeof *out);
    out->Count = LightsCompact(FirstPointLights(), enabled, [out](int slot, const PointLightRecord& l) {
        out->Location[slot] = l.location;
        out->Color[slot] = l.color;
        out->Extra[slot] = l.colorAlpha;
        // Only x and y are assigned; z and w keep the zero from the clear above.
        out->RangeFallOff[slot].x = l.range;
        out->RangeFallOff[slot].y = l.fallOff;
    });
}

// Overwrites the stored pointers, so buffers from an earlier creation have to be released first.
void DrawConstantBuffersCreate() {
    for (int k = 0; k < 3; ++k)
        gDrawConstantBuffers[k] = MeshDynamicBufferCreate(static_cast<UINT>(gDrawConstantBufferWidths[k]),
                                                          D3D11_BIND_CONSTANT_BUFFER);
}

void DrawConstantBuffersRelease() {
    for (int k = 0; k < 3; ++k) {
        if (gDrawConstantBuffers[k]) gDrawConstantBuffers[k]->Release();
        gDrawConstantBuffers[k] = nullptr;
        // Puts the widths back to the engine's sizes, so the next creation starts from those
        // whatever was set in between.
        gDrawConstantBufferWidths[k] = kEngineBufferSizes[k];
    }
    // The fallback textures are made on the same device, so they go together with the buffers.
    DrawFallbackTexturesRelease();
}

// Touches only the globals. The constant buffers keep their last upload until the next update
// call.
void CurrentViewStateClear() {
    gPassCameraTarget = {0, 0, 0};
    for (D3DXMATRIX* m : {&gPassView, &gPassViewInverse, &gPassProjection, &gPassProjectionPrevious,
                          &gPassProjectionInverse, &gPassViewProjection, &gPassViewProjectionPrevious})
        *m = D3DXMATRIX{};
    gPassCameraPosition = {0, 0, 0};
}

// Rewrites all three shared buffers for one mesh, so it has to run between setting up the pass and
// drawing that mesh. A dead mesh leaves the previous contents in place.
void MeshDrawConstantsUpdate(int camera, int mesh, bool planarTarget, int renderTexture2D) {
    const MeshRecord* m = gMeshTable.Get(mesh);
    if (!m) return;
    float width, height;
    // A mirror target takes the viewport size from the camera that owns it. An owner of 0 falls
    // back to the camera passed in.
    const int owner = planarTarget ? RenderTexture2DOwnerCamera(renderTexture2D) : 0;
    ViewportSize(owner > 0 ? owner : camera, &width, &height);
    TransformConstants transforms;
    MeshTransformConstantsFill(*m, width, height, &transforms);
    Upload(gDrawConstantBuffers[0], &transforms, sizeof transforms);
    DirectionalLightConstants directional;
    DirectionalLightConstantsFill(m->directionalLightEnabled, &directional);
    Upload(gDrawConstantBuffers[1], &directional, sizeof directional);
    PointLightConstants point;
    PointLightConstantsFill(m->pointLightEnabled, &point);
    Upload(gDrawConstantBuffers[2], &point, sizeof point);
}

// The counterpart for draws that belong to no mesh, filling the same three buffers. A dead camera
// uploads nothing.
void CameraPassConstantsUpdate(int camera) {
    const CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    TransformConstants transforms;
    CameraPassTransformConstantsFill(c->viewProjectionMatrix, c->viewport.Width, c->viewport.Height,
                                     &transforms);
    Upload(gDrawConstantBuffers[0], &transforms, sizeof transforms);
    DirectionalLightConstants directional;
    // With no enabled array the light count is 0, while the four vectors still carry the lights in
    // table order for shaders that index them directly.
    DirectionalLightConstantsFill(nullptr, &directional);
    Upload(gDrawConstantBuffers[1], &directional, sizeof directional);
    PointLightConstants point;
    PointLightConstantsFill(nullptr, &point);
    Upload(gDrawConstantBuffers[2], &point, sizeof point);
}

// The single-stage forms do nothing for a dead pipeline or for a stage the pipeline does not have.
void VertexShaderSharedConstantBuffersAttach(int pipeline) {
    Attach(pipeline, Stage::Vertex);
}
void GeometryShaderSharedConstantBuffersAttach(int pipeline) {
    Attach(pipeline, Stage::Geometry);
}
void PixelShaderSharedConstantBuffersAttach(int pipeline) {
    Attach(pipeline, Stage::Pixel);
}
void ComputeShaderSharedConstantBuffersAttach(int pipeline) {
    Attach(pipeline, Stage::Compute);
}
// The mesh forms look up the mesh's pipeline on every call, so a changed pipeline is picked up,
// and the attach applies to every mesh sharing that pipeline.
void MeshVertexShaderSharedConstantBuffersAttach(int mesh) {
    Attach(MeshPipeline(mesh), Stage::Vertex);
}
void MeshHullShaderSharedConstantBuffersAttach(int mesh) {
    Attach(MeshPipeline(mesh), Stage::Hull);
}
void MeshDomainShaderSharedConstantBuffersAttach(int mesh) {
    Attach(MeshPipeline(mesh), Stage::Domain);
}
void MeshGeometryShaderSharedConstantBuffersAttach(int mesh) {
    Attach(MeshPipeline(mesh), Stage::Geometry);
}
void MeshPixelShaderSharedConstantBuffersAttach(int mesh) {
    Attach(MeshPipeline(mesh), Stage::Pixel);
}
void MeshComputeShaderSharedConstantBuffersAttach(int mesh) {
    Attach(MeshPipeline(mesh), Stage::Compute);
}

// Covers all six stages without asking which exist, as Attach skips the missing ones.
// DrawPipelineBind calls this before each bind, which keeps the lists current.
void PipelineSharedConstantBuffersAttach(int pipeline) {
    for (Stage s : {Stage::Vertex, Stage::Hull, Stage::Domain, Stage::Geometry, Stage::Pixel, Stage::Compute})
        Attach(pipeline, s);
}

void PipelineStageConstantsUpload(int pipeline, D3D11_SHADER_STAGE stage, const void* src, size_t length,
                                  int own) {
    if (!src || length == 0 || own < 0 || stage > D3D11_STAGE_CS) return;
    // The cast needs Stage to list the stages in the same numeric order as D3D11_SHADER_STAGE. No
    // guard shader is asked for here, unlike the functions below.
    OwnUpload(StageOf(pipeline, static_cast<Stage>(stage)), src, length, own);
}

// Always writes the stage's first own buffer; the pixel form below lets the caller choose which.
void VertexShaderConstantsUpload(int guard, int pipeline, const void* src, int length) {
    StageUpload(guard, pipeline, Stage::Vertex, src, length, 0);
}
void PixelShaderConstantsUpload(int guard, int pipeline, const void* src, int length, int own) {
    StageUpload(guard, pipeline, Stage::Pixel, src, length, own);
}
void ComputeShaderConstantsUpload(int guard, int pipeline, const void* src, int length) {
    StageUpload(guard, pipeline, Stage::Compute, src, length, 0);
}
void GeometryShaderConstantsUpload(int guard, int pipeline, const void* src) {
    // 388 bytes is the size of CubeFaceGeometryConstants: six 64-byte matrices and a 4-byte face
    // index. The source must hold at least that much, as no length is passed in.
    StageUpload(guard, pipeline, Stage::Geometry, src, 388, 0);
}
// In the mesh forms the pipeline comes from the mesh, and the guard is still a shader index of the
// stage being written. Both must be live for anything to be copied.
void MeshVertexShaderConstantsUpload(int mesh, int guard, const void* src, int length, int own) {
    MeshStageUpload(mesh, guard, Stage::Vertex, src, length, own);
}
void MeshDomainShaderConstantsUpload(int mesh, int guard, const void* src, int length, int own) {
    MeshStageUpload(mesh, guard, Stage::Domain, src, length, own);
}
void MeshGeometryShaderConstantsUpload(int mesh, int guard, const void* src, int length, int own) {
    MeshStageUpload(mesh, guard, Stage::Geometry, src, length, own);
}
void MeshPixelShaderConstantsUpload(int mesh, int guard, const void* src, int length, int own) {
    MeshStageUpload(mesh, guard, Stage::Pixel, src, length, own);
}
