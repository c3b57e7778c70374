// The one way the engine's drawing subsystems reach the GPU: bind a pipeline (its stages with the
// shared draw constant buffers attached), upload a stage's own constants, bind a texture list, set
// the fixed-function states and buffers, draw. Draws of one pass may go through a DrawQueue, which
// issues its opaque draws first, sorted by pipeline and then by texture list, and its blended draws
// after them in submission order.
#pragma once
#include "d3d11/d3d11.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A shader resource with the sampler of the same slot (null sampler: the layer's default).
struct DrawTexture {
    ID3D11ShaderResourceView* view = nullptr;
    ID3D11SamplerState* sampler = nullptr;
};

// What a texture-list entry names: a texture handle of one of the texture tables, or a slot of the
// planar-target or cube-map tables.
enum class DrawTextureKind : int {
    Texture2D,
    TextureCube,
    Texture3D,
    RenderTexture2D,
    CubicEnvironmentMap,
};

// The default textures the draws put where a slot has nothing of its own.
enum class DrawDefaultTexture : int { DiffuseMap, White, Black };

// The texture tables tell the draws what a handle stands for (false: nothing, the entry is skipped)
// and give the default textures. Until they do, handles resolve to nothing and each default is a
// 1 x 1 texture of its colour made here.
using DrawTextureResolver = bool (*)(DrawTextureKind kind, intptr_t handle, DrawTexture* out);
using DrawDefaultTextureResolver = bool (*)(DrawDefaultTexture which, DrawTexture* out);
void DrawTextureResolversSet(DrawTextureResolver resolve, DrawDefaultTextureResolver defaults);
bool DrawTextureResolve(DrawTextureKind kind, intptr_t handle, DrawTexture* out);
DrawTexture DrawDefaultTextureGet(DrawDefaultTexture which);
// Releases the textures made here (engine shut-down; they are made again on demand).
void DrawFallbackTexturesRelease();

// The resources of one stage, bound from slot 0 in order. Entries past the capacity are dropped.
struct DrawTextureList {
    static constexpr int kCapacity = 32;
    DrawTexture entries[kCapacity];
    int count = 0;

    void Clear() { count = 0; }
    void Add(const DrawTexture& t) {
        if (count < kCapacity) entries[count++] = t;
    }
    // Each handle resolved; handles that stand for nothing take no slot.
    void AddHandles(DrawTextureKind kind, const intptr_t* handles, size_t n);
    // Orders draws with the same textures next to each other (equal lists give equal keys).
    uint64_t Key() const;
};

// The vertex stream (slot 0), the optional per-instance stream (slot 1), 32-bit indices.
struct DrawGeometry {
    ID3D11Buffer* vertexBuffer = nullptr;
    UINT vertexStride = 0;
    ID3D11Buffer* instanceBuffer = nullptr;
    UINT instanceStride = 0;
    ID3D11Buffer* indexBuffer = nullptr;
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
};

// Null objects bind the D3D defaults.
struct DrawStates {
    ID3D11RasterizerState* rasterizer = nullptr;
    ID3D11BlendState* blend = nullptr;
    ID3D11DepthStencilState* depthStencil = nullptr;
};

// Every stage of `pipeline` with its constant-buffer list, the shared draw buffers put at the
// registers each stage declares first. A dead pipeline unbinds every stage.
void DrawPipelineBind(int pipeline);
// Stages a module made itself from its own stage files, outside the stage tables (the screen text and
// the tweak bars): the vertex stage with its input layout (null: none) and each stage's constant
// buffer at register 0 (null: none); every other stage unbound.
struct DrawOwnStages {
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11InputLayout* inputLayout = nullptr;
    ID3D11Buffer* vertexConstants = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    ID3D11Buffer* pixelConstants = nullptr;
};
void DrawOwnStagesBind(const DrawOwnStages& stages);
// One of a module's own constant buffers at register `slot` of a stage (null unbinds).
void DrawConstantBufferBind(D3D11_SHADER_STAGE stage, UINT slot, ID3D11Buffer* buffer);
// Bytes into own buffer `own` of one stage of `pipeline` (own buffers follow the shared ones);
// at most the buffer's width is copied. Nothing for a dead pipeline or stage.
void DrawStageConstantsUpload(int pipeline, D3D11_SHADER_STAGE stage, int own, const void* bytes,
                              size_t size);
// The list's views and samplers from slot 0 of `stage`; an empty list binds nothing.
void DrawTexturesBind(D3D11_SHADER_STAGE stage, const DrawTextureList& list);
void DrawStatesBind(const DrawStates& states);
// Binds the geometry and issues one indexed, instanced draw (nothing for 0 indices or instances).
void DrawIndexedInstanced(const DrawGeometry& geometry, UINT indexCount, UINT instanceCount);
// Binds the geometry and draws `indexCount` indices from `firstIndex` (nothing for 0).
void DrawIndexedRange(const DrawGeometry& geometry, UINT indexCount, UINT firstIndex);
// The scissor rectangle of the rasterizer states that enable it.
void DrawScissorSet(const D3D11_RECT& rect);

// One compute dispatch with the bound pipeline: the unordered view at u0 (count 0) and the list from
// slot 0 of the compute stage, unbound again afterwards.
void DrawDispatch(ID3D11UnorderedAccessView* unordered, const DrawTextureList& list, UINT x, UINT y, UINT z);

// A draw with no vertex or index stream: the vertex stage reads its own buffers by vertex number.
void DrawUnstreamed(D3D11_PRIMITIVE_TOPOLOGY topology, UINT vertexCount);
// Buffer views at `start` of a stage, no samplers (null entries unbind).
void DrawBufferViewsBind(D3D11_SHADER_STAGE stage, UINT start, UINT count,
                         ID3D11ShaderResourceView* const* views);
// Unordered-access views of the compute stage at `start` (null entries unbind).
void DrawComputeUnorderedViewsBind(UINT start, UINT count, ID3D11UnorderedAccessView* const* views);
// One dispatch of the compute stage bound last; its writes are visible to every later draw.
void DrawDispatch(UINT x, UINT y, UINT z);

// The draws of one pass: the opaque ones first, sorted by (pipeline, texture key), equal keys in the
// order added; then the blended ones in the order added, since each blends over (and, writing depth,
// may hide) what is drawn before it. Keeps its storage between passes, so a pass allocates nothing
// once warm.
class DrawQueue {
  public:
    using Issue = void (*)(intptr_t item, void* context);
    void Add(int pipeline, uint64_t textureKey, Issue issue, intptr_t item, void* context = nullptr,
             bool blended = false);
    // Issues every draw added since the last flush, then empties the queue.
    void Flush();
    size_t Size() const { return entries_.size(); }

  private:
    struct Entry {
        bool blended;
        int pipeline;
        uint64_t textureKey;
        uint32_t order;
        Issue issue;
        intptr_t item;
        void* context;
    };
    std::vector<Entry> entries_;
};
