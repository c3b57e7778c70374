// The draw module: pipeline, constants, textures, states and the draw call, the only calls of the
// device context that the drawing subsystems make, and the queue that sorts a pass's draws.
#include "render/draw.h"

#include "core/device.h"
#include "core/shader_pipelines.h"
#include "render/draw_constants.h"

#include <algorithm>

namespace {
DrawTextureResolver gResolve = nullptr;
DrawDefaultTextureResolver gDefaults = nullptr;

constexpr int kFallbackCount = 3;
// Each view is kept beside its texture because creation leaves one reference on each, and the
// release function drops both.
DrawTexture gFallback[kFallbackCount];
ID3D11Texture2D* gFallbackTexture[kFallbackCount] = {};

// Made on the first request and cached by enum value. An out-of-range value, or a request before
// the device exists, gives an entry with a null view. The sampler stays null in every case.
DrawTexture Fallback(DrawDefaultTexture which) {
    const int k = static_cast<int>(which);
    if (k < 0 || k >= kFallbackCount) return {};
    if (!gFallback[k].view && gD3DDevice) {
        // Indexed by DrawDefaultTexture, so the order must follow that enum: diffuse and white are
        // both 0xFFFFFFFF, and black is 0xFF000000, which in R8G8B8A8 is zero colour with full
        // alpha.
        static const uint32_t kTexels[kFallbackCount] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
        D3D11_TEXTURE2D_DESC d{
            1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
            0, 0};
        D3D11_SUBRESOURCE_DATA init{&kTexels[k], 4, 0};
        if (SUCCEEDED(gD3DDevice->CreateTexture2D(&d, &init, &gFallbackTexture[k])))
            gD3DDevice->CreateShaderResourceView(gFallbackTexture[k], nullptr, &gFallback[k].view);
    }
    return gFallback[k];
}
} // namespace

void DrawTextureResolversSet(DrawTextureResolver resolve, DrawDefaultTextureResolver defaults) {
    gResolve = resolve;
    gDefaults = defaults;
}

// A zero handle fails here without reaching the resolver, so a resolver is called only with a
// nonzero handle and a non-null out.
bool DrawTextureResolve(DrawTextureKind kind, intptr_t handle, DrawTexture* out) {
    return handle && out && gResolve && gResolve(kind, handle, out);
}

DrawTexture DrawDefaultTextureGet(DrawDefaultTexture which) {
    DrawTexture t;
    // Success from the resolver is not enough: an answer without a view falls through to the 1 x 1
    // texture.
    if (gDefaults && gDefaults(which, &t) && t.view) return t;
    return Fallback(which);
}

void DrawFallbackTexturesRelease() {
    for (int k = 0; k < kFallbackCount; ++k) {
        if (gFallback[k].view) gFallback[k].view->Release();
        if (gFallbackTexture[k]) gFallbackTexture[k]->Release();
        // Clearing the entry matters as much as the release, since Fallback takes a non-null view
        // as already made and would hand out the dead pointer.
        gFallback[k] = {};
        gFallbackTexture[k] = nullptr;
    }
}

// A skipped handle moves the later ones down. If 5 and 7 resolve, {5, 0, 7} fills slots 0 and 1,
// so a slot matches its handle's position only while everything before it resolves.
void DrawTextureList::AddHandles(DrawTextureKind kind, const intptr_t* handles, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        DrawTexture t;
        if (DrawTextureResolve(kind, handles[i], &t)) Add(t);
    }
}

// Samplers are left out, so two lists with the same views but different samplers share a key. That
// affects only how draws are grouped, as each draw still binds its own list.
uint64_t DrawTextureList::Key() const {
    // FNV-1a over the views: the key only groups equal lists, its order means nothing.
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < count; ++i) {
        h ^= reinterpret_cast<uintptr_t>(entries[i].view);
        h *= 1099511628211ull;
    }
    return h;
}

void DrawPipelineBind(int pipeline) {
    // Attaching only writes buffer pointers into the stage records and makes no context call, so
    // it has to come before the bind that puts those records on the device.
    PipelineSharedConstantBuffersAttach(pipeline);
    ShaderPipelineBind(pipeline);
}

void DrawOwnStagesBind(const DrawOwnStages& s) {
    if (!gD3DDeviceContext) return;
    gD3DDeviceContext->SetShader(D3D11_STAGE_VS, s.vertexShader);
    gD3DDeviceContext->IASetInputLayout(s.inputLayout);
    // Shader stages stay bound on the context until replaced, so a hull or geometry shader left by
    // an earlier pipeline would otherwise take part in this draw.
    for (D3D11_SHADER_STAGE stage : {D3D11_STAGE_HS, D3D11_STAGE_DS, D3D11_STAGE_GS, D3D11_STAGE_CS})
        gD3DDeviceContext->SetShader(stage, nullptr);
    gD3DDeviceContext->SetShader(D3D11_STAGE_PS, s.pixelShader);
    if (s.vertexConstants) gD3DDeviceContext->SetConstantBuffers(D3D11_STAGE_VS, 0, 1, &s.vertexConstants);
    if (s.pixelConstants) gD3DDeviceContext->SetConstantBuffers(D3D11_STAGE_PS, 0, 1, &s.pixelConstants);
}

void DrawConstantBufferBind(D3D11_SHADER_STAGE stage, UINT slot, ID3D11Buffer* buffer) {
    if (gD3DDeviceContext) gD3DDeviceContext->SetConstantBuffers(stage, slot, 1, &buffer);
}

void DrawStageConstantsUpload(int pipeline, D3D11_SHADER_STAGE stage, int own, const void* bytes,
                              size_t size) {
    PipelineStageConstantsUpload(pipeline, stage, bytes, size, own);
}

// Slots from list.count upward keep what an earlier bind left there. The local arrays suffice
// because Add stops at kCapacity.
void DrawTexturesBind(D3D11_SHADER_STAGE stage, const DrawTextureList& list) {
    if (!gD3DDeviceContext || list.count <= 0) return;
    ID3D11ShaderResourceView* views[DrawTextureList::kCapacity];
    ID3D11SamplerState* samplers[DrawTextureList::kCapacity];
    for (int i = 0; i < list.count; ++i) {
        views[i] = list.entries[i].view;
        samplers[i] = list.entries[i].sampler;
    }
    gD3DDeviceContext->SetShaderResources(stage, 0, static_cast<UINT>(list.count), views);
    gD3DDeviceContext->SetSamplers(stage, 0, static_cast<UINT>(list.count), samplers);
}

void DrawStatesBind(const DrawStates& states) {
    if (!gD3DDeviceContext) return;
    gD3DDeviceContext->RSSetState(states.rasterizer);
    // A null blend factor means 1 in all four channels, and the full mask lets every sample be
    // written.
    gD3DDeviceContext->OMSetBlendState(states.blend, nullptr, 0xFFFFFFFFu);
    gD3DDeviceContext->OMSetDepthStencilState(states.depthStencil, 0);
}

namespace {
// False means there is no context, so callers may use the context unchecked after a true result.
bool GeometryBind(const DrawGeometry& g) {
    if (!gD3DDeviceContext) return false;
    ID3D11Buffer* streams[2] = {g.vertexBuffer, g.instanceBuffer};
    const UINT strides[2] = {g.vertexStride, g.instanceStride};
    const UINT offsets[2] = {0, 0};
    // Without an instance buffer only slot 0 is set, and slot 1 keeps its earlier stream.
    gD3DDeviceContext->IASetVertexBuffers(0, g.instanceBuffer ? 2 : 1, streams, strides, offsets);
    gD3DDeviceContext->IASetIndexBuffer(g.indexBuffer, DXGI_FORMAT_R32_UINT, 0);
    gD3DDeviceContext->IASetPrimitiveTopology(g.topology);
    return true;
}
} // namespace

void DrawIndexedInstanced(const DrawGeometry& g, UINT indexCount, UINT instanceCount) {
    // The counts are tested first, so an empty draw leaves the bound geometry untouched.
    if (indexCount == 0 || instanceCount == 0 || !GeometryBind(g)) return;
    gD3DDeviceContext->DrawIndexedInstanced(indexCount, instanceCount, 0, 0, 0);
}

void DrawIndexedRange(const DrawGeometry& g, UINT indexCount, UINT firstIndex) {
    if (indexCount == 0 || !GeometryBind(g)) return;
    gD3DDeviceContext->DrawIndexed(indexCount, firstIndex, 0);
}

void DrawScissorSet(const D3D11_RECT& rect) {
    if (gD3DDeviceContext) gD3DDeviceContext->RSSetScissorRects(1, &rect);
}

void DrawDispatch(ID3D11UnorderedAccessView* unordered, const DrawTextureList& list, UINT x, UINT y, UINT z) {
    if (!gD3DDeviceContext) return;
    const UINT zero = 0;
    gD3DDeviceContext->CSSetUnorderedAccessViews(0, 1, &unordered, &zero);
    DrawTexturesBind(D3D11_STAGE_CS, list);
    gD3DDeviceContext->Dispatch(x, y, z);
    // D3D11 does not allow a resource to be bound for writing and reading at once, so the view is
    // taken off before a later draw samples the result.
    ID3D11UnorderedAccessView* none = nullptr;
    gD3DDeviceContext->CSSetUnorderedAccessViews(0, 1, &none, &zero);
    // The inputs are cleared for the same reason: a following pass may write to one of these
    // textures. Only the slots this list filled are reset.
    if (list.count > 0) {
        ID3D11ShaderResourceView* views[DrawTextureList::kCapacity] = {};
        ID3D11SamplerState* samplers[DrawTextureList::kCapacity] = {};
        gD3DDeviceContext->SetShaderResources(D3D11_STAGE_CS, 0, static_cast<UINT>(list.count), views);
        gD3DDeviceContext->SetSamplers(D3D11_STAGE_CS, 0, static_cast<UINT>(list.count), samplers);
    }
}

void DrawUnstreamed(D3D11_PRIMITIVE_TOPOLOGY topology, UINT vertexCount) {
    if (!gD3DDeviceContext || vertexCount == 0) return;
    // With no layout the input assembler feeds no attributes, so buffers still bound from an
    // earlier draw are not read.
    gD3DDeviceContext->IASetInputLayout(nullptr);
    gD3DDeviceContext->IASetPrimitiveTopology(topology);
    gD3DDeviceContext->Draw(vertexCount, 0);
}

void DrawBufferViewsBind(D3D11_SHADER_STAGE stage, UINT start, UINT count,
                         ID3D11ShaderResourceView* const* views) {
    if (gD3DDeviceContext && count) gD3DDeviceContext->SetShaderResources(stage, start, count, views);
}

void DrawComputeUnorderedViewsBind(UINT start, UINT count, ID3D11UnorderedAccessView* const* views) {
    if (gD3DDeviceContext && count)
        gD3DDeviceContext->CSSetUnorderedAccessViews(start, count, views, nullptr);
}

void DrawDispatch(UINT x, UINT y, UINT z) {
    if (gD3DDeviceContext) gD3DDeviceContext->Dispatch(x, y, z);
}

// The queue stores the context pointer, not what it points to, so that must stay alive until
// Flush. The entry count before the push becomes the submission number, which starts from 0 again
// after each flush.
void DrawQueue::Add(int pipeline, uint64_t textureKey, Issue issue, intptr_t item, void* context,
                    bool blended) {
    if (!issue) return;
    entries_.push_back(
        {blended, pipeline, textureKey, static_cast<uint32_t>(entries_.size()), issue, item, context});
}

void DrawQueue::Flush() {
    // std::sort is not stable, so the submission number breaks ties. Adding pipeline 2, a blended
    // draw, pipeline 1 and pipeline 2 with the same key issues them third, first, fourth, second.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        // When just one of the two is blended, a goes first exactly when b is the blended one.
        if (a.blended != b.blended) return b.blended;
        if (a.blended) return a.order < b.order;
        if (a.pipeline != b.pipeline) return a.pipeline < b.pipeline;
        if (a.textureKey != b.textureKey) return a.textureKey < b.textureKey;
        return a.order < b.order;
    });
    // An issued draw must not add to the queue being flushed.
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i].issue(entries_[i].item, entries_[i].context);
    entries_.clear();
}
