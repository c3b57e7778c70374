// The per-frame work of particle systems: the group packing once a logic frame, and in each camera's
// particle pass the 60 Hz compute step and the point draw of every system the camera may show.
#include <algorithm>

#include "core/globals.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "particles/particle_records.h"
#include "particles/services.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"

// Moves particles on the GPU and draws them from the same buffer: ComputeStep writes a system's
// state buffer through its unordered view, and ParticleSystemDraw then has the vertex stage read
// it. ParticleGroupsUpdate packs the groups for the compute stage, so it has to run before the
// camera passes for them to see current groups. ParticlesCameraRender selects systems by their
// allow flags. Each step unbinds its views before it ends, because Direct3D 11 does not let one
// buffer be bound for reading and writing at once.
bool gParticleLogicStep = false;

namespace {

// Falls back from the preferred texture to the other and then to the default diffuse map. When
// only one of a system's two textures resolves, both pixel slots therefore show it.
DrawTexture Texture(TEXTURE2D* preferred, TEXTURE2D* other) {
    DrawTexture t;
    if (DrawTextureResolve(DrawTextureKind::Texture2D, reinterpret_cast<intptr_t>(preferred), &t)) return t;
    if (DrawTextureResolve(DrawTextureKind::Texture2D, reinterpret_cast<intptr_t>(other), &t)) return t;
    return DrawDefaultTextureGet(DrawDefaultTexture::DiffuseMap);
}

// The member pointer selects the stage to test. A compute stage must resolve in its own table,
// while for the others a nonzero id is enough.
bool StageLive(int pipeline, int ShaderPipelineRecord::*stage) {
    const ShaderPipelineRecord* r = gShaderPipelineTable.Get(pipeline);
    if (!r) return false;
    const int slot = r->*stage;
    if (stage == &ShaderPipelineRecord::computeShader) return gComputeShaderTable.Get(slot) != nullptr;
    return slot != 0;
}

void ComputeStep(ParticleRecord& p) {
    const int pipeline = p.computePipeline;
    // Below 1 there is no upload and no dispatch, and the draw that follows shows the particles
    // where the last step left them.
    if (!StageLive(pipeline, &ShaderPipelineRecord::computeShader) || gPhysicsStepAccumulator < 1.0f) return;
    DrawPipelineBind(pipeline);
    DrawStageConstantsUpload(pipeline, D3D11_STAGE_CS, 0, &p.compute, sizeof p.compute);
    // The block just sent carries the request; the next one does not.
    if (p.compute.resetRequest == 1) p.compute.resetRequest = 0;
    if (p.paused) return;
    // Slots 0 to 5 do not follow ParticleGroupKind: kCTG is 1 but binds last. The order has to
    // match the shader's registers.
    ID3D11ShaderResourceView* views[6] = {p.spawnView,          p.groups[kCSG].view,  p.groups[kFOPG].view,
                                          p.groups[kFOLG].view, p.groups[kAASG].view, p.groups[kCTG].view};
    ID3D11UnorderedAccessView* uavs[2] = {p.scratchUav, p.stateUav};
    DrawBufferViewsBind(D3D11_STAGE_CS, 0, 6, views);
    DrawComputeUnorderedViewsBind(0, 2, uavs);
    DrawDispatch(UINT(p.dispatch[0]), UINT(p.dispatch[1]), UINT(p.dispatch[2]));
    // If the state buffer stayed bound for writing, Direct3D would put null in the vertex stage's
    // read slot.
    ID3D11ShaderResourceView* noViews[6] = {};
    ID3D11UnorderedAccessView* noUavs[2] = {};
    DrawBufferViewsBind(D3D11_STAGE_CS, 0, 6, noViews);
    DrawComputeUnorderedViewsBind(0, 2, noUavs);
}

} // namespace

void ParticleGroupsUpdate() {
    gParticleLogicStep = true;
    // Slot 0 is skipped because it stands for no system; iParticleCreate treats a reserved slot of
    // 0 as failure.
    for (int i = 1; i < gParticleTable.HighWater() && i < gParticleTable.Limit(); ++i) {
        const ParticleRecord* p = gParticleTable.Get(i);
        if (!p || p->paused) continue;
        ParticleCSGPack(i);
        ParticleCTGPack(i);
        ParticleFOPGPack(i);
        ParticleFOLGPack(i);
        ParticleAASGPack(i);
    }
}

void ParticleSystemDraw(int slot, int camera) {
    ParticleRecord* p = gParticleTable.Get(slot);
    const CameraRecord* c = gCameraTable.Get(camera);
    if (!p || !c) return;
    ParticleClipPlaneUpdate(slot);
    // Only the first directional light lights particles.
    DirectionalLightConstants lights;
    DirectionalLightConstantsFill(nullptr, &lights);
    lights.Count = 1;
    ConstantBufferUpload(gDrawConstantBuffers[1], &lights, sizeof lights);

    // The step first: binding the compute pipeline unbinds the drawing stages.
    ComputeStep(*p);

    // The camera's particle target code picks the path whose pixel stage writes its targets.
    const int pipeline = p->pipelines[std::clamp(c->postProcess.particleTargetCode, 0, 11)];
    // Target codes count from 0 and paths from 1: code 0 draws with path 1, and a code of 15 is
    // clamped to 11, path 12.
    DrawPipelineBind(pipeline);
    if (StageLive(pipeline, &ShaderPipelineRecord::vertexShader)) {
        p->vertexConstants.viewProjection = c->viewProjectionMatrix;
        p->vertexConstants.viewProjectionPrevious = c->previousViewProjectionMatrix;
        DrawStageConstantsUpload(pipeline, D3D11_STAGE_VS, 0, &p->vertexConstants, sizeof p->vertexConstants);
    }
    if (StageLive(pipeline, &ShaderPipelineRecord::geometryShader)) {
        p->geometryConstants.eye = {c->location.x, c->location.y, c->location.z, 0.0f};
        p->geometryConstants.viewProjection = c->viewProjectionMatrix;
        p->geometryConstants.viewInverse = c->inverseViewMatrix;
        DrawStageConstantsUpload(pipeline, D3D11_STAGE_GS, 0, &p->geometryConstants,
                                 sizeof p->geometryConstants);
    }
    if (StageLive(pipeline, &ShaderPipelineRecord::pixelShader)) {
        p->pixelConstants.alphaTolerance = p->alphaTolerance;
        DrawStageConstantsUpload(pipeline, D3D11_STAGE_PS, 0, &p->pixelConstants, sizeof p->pixelConstants);
        DrawTextureList textures;
        textures.Add(Texture(p->textures[0], p->textures[1]));
        textures.Add(Texture(p->textures[1], p->textures[0]));
        DrawTexturesBind(D3D11_STAGE_PS, textures);
    }
    DrawBufferViewsBind(D3D11_STAGE_VS, 0, 1, &p->stateView);
    DrawStatesBind({p->rasterizer, p->blend, p->depthStencil});
    // No vertex stream feeds this draw. The count equals the number of elements the state buffer
    // was created with.
    DrawUnstreamed(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST, UINT(p->count));
    ID3D11ShaderResourceView* none = nullptr;
    DrawBufferViewsBind(D3D11_STAGE_VS, 0, 1, &none);
}

// A camera index outside the flag array, negative ones included, shows no system.
void ParticlesCameraRender(int camera) {
    for (int i = 1; i < gParticleTable.HighWater() && i < gParticleTable.Limit(); ++i) {
        const ParticleRecord* p = gParticleTable.Get(i);
        if (!p || !p->allowRender || camera < 0 || camera >= static_cast<int>(p->allowRender->size()))
            continue;
        if ((*p->allowRender)[size_t(camera)]) ParticleSystemDraw(i, camera);
    }
}
