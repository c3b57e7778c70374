// The engine side of a whole-frame comparison: a stand-in device context that passes every call on
// to the engine's own and, while recording, writes down each clear, copy, draw and dispatch with
// everything bound to it (shader code, constant bytes, views, states, targets), and the objects they
// name with their descriptions and first contents. bench_frame_replay.h issues the same work from a
// bare OpenGL program.
#pragma once
#include "KestraneEngine2.h"
#include "core/device.h"
#include "core/shader_stages.h"
#include "d3d11/backend.h"
#include "d3d11/bindings.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <map>
#include <type_traits>
#include <string>
#include <vector>

namespace bench::frame {

// These sizes shape both the Bound record and the context's own binding tables. The setters pass
// slots beyond them on to the real context without tracking them. A change here changes the layout
// of Bound, and with it the saved file.
constexpr int kStages = 6, kCbSlots = 14, kSrvSlots = 32, kSamplerSlots = 16, kUavSlots = 8, kRtvSlots = 8;

// A buffer or 2D texture, with its contents when first seen (subresources in order, rows packed);
// targets start empty.
struct ResourceRecord {
    // isBuffer tells which of the two descriptions is filled in; the other stays zero. Like the
    // other records this one is saved as raw bytes, so it must stay free of pointers and owning
    // members.
    uint32_t id = 0, isBuffer = 0;
    D3D11_BUFFER_DESC buffer{};
    D3D11_TEXTURE2D_DESC texture{};
    // data is a plain byte offset, without the + 1 used in Bound. A size of 0 means that no
    // contents were stored, as for a render target.
    uint64_t data = 0, size = 0; // in the blob
};
// Kinds count from 1, so a record left at 0 has no kind.
enum ViewKind : uint32_t { kSrv = 1, kRtv, kUav, kDsv };
// kind picks the one description that is valid. resource is the id of a ResourceRecord, not an
// index into the list of resources.
struct ViewRecord {
    uint32_t id = 0, kind = 0, resource = 0;
    D3D11_SHADER_RESOURCE_VIEW_DESC srv{};
    D3D11_RENDER_TARGET_VIEW_DESC rtv{};
    D3D11_UNORDERED_ACCESS_VIEW_DESC uav{};
    D3D11_DEPTH_STENCIL_VIEW_DESC dsv{};
};
enum StateKind : uint32_t { kSampler = 1, kBlend, kRaster, kDepth };
// As with views, kind picks the one description that is filled in.
struct StateRecord {
    uint32_t id = 0, kind = 0;
    D3D11_SAMPLER_DESC sampler{};
    D3D11_BLEND_DESC blend{};
    D3D11_RASTERIZER_DESC raster{};
    D3D11_DEPTH_STENCIL_DESC depth{};
};
// stage is one of the KE2_STAGE values, which also index the first dimension of the arrays in
// Bound.
struct ShaderRecord {
    uint32_t id = 0, stage = 0;
    uint64_t code = 0, size = 0; // SPIR-V in the blob
};

// What a draw or dispatch had bound; objects by id, 0 for none. Bytes are blob offsets + 1 (0: none)
// of a dynamic buffer's contents at that moment.
struct Bound {
    // The entries of a stage that has no shader stay zero, whatever was still bound there. A
    // dispatch fills only the compute stage and uav; a draw fills the other stages and everything
    // from rtv on.
    uint32_t shader[kStages];
    uint32_t cb[kStages][kCbSlots];
    // The + 1 keeps offset 0 apart from none: contents at the very start of the blob are stored as
    // 1, and a reader subtracts 1 before use. The length is the buffer's ByteWidth, found through
    // the id in cb.
    uint64_t cbBytes[kStages][kCbSlots];
    uint32_t srv[kStages][kSrvSlots];
    uint32_t sampler[kStages][kSamplerSlots];
    uint32_t uav[kUavSlots];
    uint32_t rtv[kRtvSlots], dsv;
    D3D11_VIEWPORT viewport;
    D3D11_RECT scissor;
    uint32_t raster, blend, depth, sampleMask, stencilRef;
    float blendFactor[4];
    // Two vertex streams are tracked; binding a third while recording is reported as a problem.
    uint32_t topology, vb[2], vbStride[2], vbOffset[2];
    uint64_t vbBytes[2];
    uint32_t ib, ibFormat, ibOffset;
};

// The values go into the saved file as numbers, so a new operation belongs at the end if older
// recordings are to stay readable.
enum class Op : uint32_t {
    ClearColor,
    ClearDepth,
    ClearUavFloat,
    ClearUavUint,
    Draw,
    DrawIndexed,
    Dispatch,
    Copy,
    CopyRegion,
    GenerateMips,
};
struct Command {
    Op op{};
    uint32_t target = 0, source = 0; // a view (clears, mips) or the resources of a copy
    // A draw stores count, instances, start, base vertex and first instance, in that order. A
    // dispatch stores its x, y and z groups, and a region copy its x, y and z offsets. A base
    // vertex of -1 is held as 0xffffffff and has to be cast back to a signed value.
    uint32_t args[5] = {};           // counts and starts of a draw, group counts, copy offsets
    float values[4] = {};            // clear values (raw for a uint clear), depth in values[0]
    // flags and stencil belong to a depth clear, the rest to a region copy. box holds a region
    // only when hasBox is 1; otherwise the whole source subresource is copied.
    uint32_t flags = 0, stencil = 0, dstSub = 0, srcSub = 0, hasBox = 0;
    D3D11_BOX box{};
    // Has a meaning only for Draw, DrawIndexed and Dispatch. Other commands leave it at 0, which
    // is also a valid index, so check op first.
    uint32_t bound = 0; // index of the draw's or dispatch's bindings
};

// Commands refer to objects by id and to bindings by index, and records refer to bytes by blob
// offset. With no pointers between the parts, the lists can be written to disk and read back as
// they are.
struct Recording {
    std::vector<ResourceRecord> resources;
    std::vector<ViewRecord> views;
    std::vector<StateRecord> states;
    std::vector<ShaderRecord> shaders;
    std::vector<Bound> bound;
    std::vector<Command> commands;
    std::vector<uint8_t> blob;
    uint32_t backBuffer = 0; // the resource the frame ends in
    // Holds the first obstacle met, and stays in memory: RecordingSave does not write it, so check
    // it before saving.
    std::string problem;     // what could not be recorded; empty when all was
};

// Writes a 64-bit element count and then the raw elements. Three uint32_t values take 8 + 12 = 20
// bytes. T must be trivially copyable, and the reader must be built with the same struct layouts.
template <class T> void PutVector(std::ofstream& o, const std::vector<T>& v) {
    const uint64_t n = v.size();
    o.write(reinterpret_cast<const char*>(&n), sizeof n);
    o.write(reinterpret_cast<const char*>(v.data()), std::streamsize(n * sizeof(T)));
}
template <class T> void GetVector(std::ifstream& i, std::vector<T>& v) {
    uint64_t n = 0;
    i.read(reinterpret_cast<char*>(&n), sizeof n);
    // When the count could not be read the vector becomes empty. The stream stays failed, so the
    // later vectors come out empty too and RecordingLoad returns false.
    v.resize(i ? size_t(n) : 0);
    i.read(reinterpret_cast<char*>(v.data()), std::streamsize(v.size() * sizeof(T)));
}
// The format has no header or tags: the order of these writes is the format, and RecordingLoad
// must read in the same order.
inline void RecordingSave(const std::string& path, const Recording& r) {
    std::ofstream o(path, std::ios::binary);
    PutVector(o, r.resources), PutVector(o, r.views), PutVector(o, r.states), PutVector(o, r.shaders);
    PutVector(o, r.bound), PutVector(o, r.commands), PutVector(o, r.blob);
    o.write(reinterpret_cast<const char*>(&r.backBuffer), sizeof r.backBuffer);
}
// One test at the end is enough, because a failed read leaves the stream failed for the rest. A
// file that reads well but holds no commands also counts as a failure.
inline bool RecordingLoad(const std::string& path, Recording& r) {
    std::ifstream i(path, std::ios::binary);
    GetVector(i, r.resources), GetVector(i, r.views), GetVector(i, r.states), GetVector(i, r.shaders);
    GetVector(i, r.bound), GetVector(i, r.commands), GetVector(i, r.blob);
    i.read(reinterpret_cast<char*>(&r.backBuffer), sizeof r.backBuffer);
    return bool(i) && !r.commands.empty();
}

// Bytes per pixel (or per 4 x 4 block) of the formats the engine's frames use; 0 for others.
inline UINT FormatBytes(DXGI_FORMAT f, bool* compressed = nullptr) {
    // Set before the switch, so that the caller gets a defined value for unknown formats too.
    if (compressed) *compressed = false;
    switch (f) {
    case DXGI_FORMAT_R8_UNORM:
        return 1;
    case DXGI_FORMAT_R16_FLOAT:
    case DXGI_FORMAT_R8G8_UNORM:
        return 2;
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_R16G16_FLOAT:
    case DXGI_FORMAT_R32_FLOAT:
    case DXGI_FORMAT_R32_UINT:
    case DXGI_FORMAT_R11G11B10_FLOAT:
    case DXGI_FORMAT_R10G10B10A2_UNORM:
        return 4;
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
    case DXGI_FORMAT_R32G32_FLOAT:
        return 8;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
    case DXGI_FORMAT_R32G32B32A32_UINT:
        return 16;
    // Block formats count bytes per 4 x 4 block: 8 for BC1, 16 for BC2 and BC3. Callers must
    // therefore round sizes up to whole blocks.
    case DXGI_FORMAT_BC1_UNORM:
    case DXGI_FORMAT_BC1_UNORM_SRGB:
        if (compressed) *compressed = true;
        return 8;
    case DXGI_FORMAT_BC2_UNORM:
    case DXGI_FORMAT_BC2_UNORM_SRGB:
    case DXGI_FORMAT_BC3_UNORM:
    case DXGI_FORMAT_BC3_UNORM_SRGB:
        if (compressed) *compressed = true;
        return 16;
    // Callers take 0 as a sign to report the format as a problem. Depth formats other than the
    // colour-like ones above also end here.
    default:
        return 0;
    }
}

// The stand-in context. Installed in place of gD3DDeviceContext from the engine's start, so that it
// knows every binding; it holds a reference on what is bound, as the context does.
class RecordingContext final : public ID3D11DeviceContext {
  public:
    // The real context is borrowed, with no reference taken, so it must outlive this object.
    explicit RecordingContext(ID3D11DeviceContext* real) : real_(real) {}
    ~RecordingContext() { Unbind(); }

    // Shader objects by the code they were made of (the engine's stage tables).
    void ShadersLearn() {
        // Index 0 of each table is skipped, as are entries without a shader or its code. The map
        // borrows both pointers. Run this after the shaders are made and before recording: a draw
        // with a shader that is not in the map is reported as a problem.
        auto learn = [&](const auto& table, int stage) {
            for (int i = 1; i < table.HighWater(); ++i) {
                const auto* s = table.Get(i);
                if (s && s->shader && s->blob) code_[s->shader] = {stage, s->blob};
            }
        };
        learn(gVertexShaderTable, KE2_STAGE_VS), learn(gHullShaderTable, KE2_STAGE_HS);
        learn(gDomainShaderTable, KE2_STAGE_DS), learn(gGeometryShaderTable, KE2_STAGE_GS);
        learn(gPixelShaderTable, KE2_STAGE_PS), learn(gComputeShaderTable, KE2_STAGE_CS);
    }
    // Begins a recording in storage the caller owns, which must stay valid until Stop. Whatever
    // was in it is discarded.
    void Start(Recording* into) {
        rec_ = into;
        *rec_ = Recording{};
        // Both maps speak of the previous recording: which ids have a record in it, and where
        // bytes lie in its blob. Bindings and shadow_ are kept, because what was bound or written
        // before Start still holds for the first recorded draw.
        seen_.clear();
        lastBytes_.clear();
    }
    void Stop() {
        // The back buffer is looked up while rec_ is still set, because Resource may have to add a
        // record for it.
        if (rec_ && gBackBufferTexture) rec_->backBuffer = Resource(gBackBufferTexture);
        rec_ = nullptr;
    }
    // Lets go of every binding (before the engine shuts down).
    void Unbind() {
        for (auto& s : shaders_)
            Keep(s, nullptr);
        for (auto& st : cbs_)
            for (auto& b : st)
                Keep(b, nullptr);
        for (auto& st : srvs_)
            for (auto& v : st)
                Keep(v, nullptr);
        for (auto& st : samplers_)
            for (auto& v : st)
                Keep(v, nullptr);
        for (auto& v : uavs_)
            Keep(v, nullptr);
        for (auto& v : rtvs_)
            Keep(v, nullptr);
        Keep(dsv_, nullptr), Keep(raster_, nullptr), Keep(blend_, nullptr), Keep(depth_, nullptr);
        for (auto& v : vbs_)
            Keep(v, nullptr);
        Keep(ib_, nullptr);
    }

    // IUnknown and the device child: the stand-in lives as long as the benchmark holds it.
    HRESULT QueryInterface(REFIID riid, void** out) override { return real_->QueryInterface(riid, out); }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void GetDevice(ID3D11Device** device) override { real_->GetDevice(device); }

    void OMSetRenderTargets(UINT n, ID3D11RenderTargetView* const* views,
                            ID3D11DepthStencilView* dsv) override {
        // Slots at n and above are emptied, as Direct3D does: binding one target also drops the
        // other seven.
        for (UINT i = 0; i < kRtvSlots; ++i)
            Keep(rtvs_[i], views && i < n ? views[i] : nullptr);
        Keep(dsv_, dsv);
        real_->OMSetRenderTargets(n, views, dsv);
    }
    void OMSetRenderTargetsAndUnorderedAccessViews(UINT n, ID3D11RenderTargetView* const* views,
                                                   ID3D11DepthStencilView* dsv, UINT uavStart, UINT uavCount,
                                                   ID3D11UnorderedAccessView* const* uavs,
                                                   const UINT* counts) override {
        // Only views that are really bound are a problem; an array of nulls, which just clears the
        // slots, is not.
        if (uavCount && uavs)
            for (UINT i = 0; i < uavCount; ++i)
                if (uavs[i]) Problem("unordered views with render targets");
        for (UINT i = 0; i < kRtvSlots; ++i)
            Keep(rtvs_[i], views && i < n ? views[i] : nullptr);
        Keep(dsv_, dsv);
        real_->OMSetRenderTargetsAndUnorderedAccessViews(n, views, dsv, uavStart, uavCount, uavs, counts);
    }
    void OMGetRenderTargets(UINT n, ID3D11RenderTargetView** views, ID3D11DepthStencilView** dsv) override {
        real_->OMGetRenderTargets(n, views, dsv);
    }
    void OMSetBlendState(ID3D11BlendState* s, const FLOAT factor[4], UINT mask) override {
        Keep(blend_, s);
        // A null factor means 1, 1, 1, 1 in Direct3D 11.
        for (int i = 0; i < 4; ++i)
            blendFactor_[i] = factor ? factor[i] : 1.0f;
        sampleMask_ = mask;
        real_->OMSetBlendState(s, factor, mask);
    }
    void OMSetDepthStencilState(ID3D11DepthStencilState* s, UINT ref) override {
        Keep(depth_, s);
        stencilRef_ = ref;
        real_->OMSetDepthStencilState(s, ref);
    }
    void RSSetState(ID3D11RasterizerState* s) override {
        Keep(raster_, s);
        real_->RSSetState(s);
    }
    void RSSetViewports(UINT n, const D3D11_VIEWPORT* v) override {
        // Only the first viewport is kept for the record; the real context gets all of them.
        if (n > 0 && v) viewport_ = v[0];
        real_->RSSetViewports(n, v);
    }
    void RSGetViewports(UINT* n, D3D11_VIEWPORT* v) override { real_->RSGetViewports(n, v); }
    void RSSetScissorRects(UINT n, const D3D11_RECT* r) override {
        if (n > 0 && r) scissor_ = r[0];
        real_->RSSetScissorRects(n, r);
    }

    void ClearRenderTargetView(ID3D11RenderTargetView* v, const FLOAT rgba[4]) override {
        // The command is recorded before the call is passed on. View may meet the resource for the
        // first time here and read its contents, which must be those from before this call.
        if (rec_ && v) {
            Command c;
            c.op = Op::ClearColor;
            c.target = View(v);
            std::memcpy(c.values, rgba, sizeof c.values);
            rec_->commands.push_back(c);
        }
        real_->ClearRenderTargetView(v, rgba);
    }
    void ClearDepthStencilView(ID3D11DepthStencilView* v, UINT flags, FLOAT depth, UINT8 stencil) override {
        if (rec_ && v) {
            Command c;
            c.op = Op::ClearDepth;
            c.target = View(v);
            c.flags = flags, c.values[0] = depth, c.stencil = stencil;
            rec_->commands.push_back(c);
        }
        real_->ClearDepthStencilView(v, flags, depth, stencil);
    }
    void ClearUnorderedAccessViewUint(ID3D11UnorderedAccessView* v, const UINT values[4]) override {
        if (rec_ && v) {
            Command c;
            c.op = Op::ClearUavUint;
            c.target = View(v);
            // Copies the bits and converts nothing: a clear value of 1 sits in values as the bit
            // pattern 0x00000001, not as 1.0f. A reader must copy the bits back into integers.
            std::memcpy(c.values, values, sizeof c.values);
            rec_->commands.push_back(c);
        }
        real_->ClearUnorderedAccessViewUint(v, values);
    }
    void ClearUnorderedAccessViewFloat(ID3D11UnorderedAccessView* v, const FLOAT values[4]) override {
        if (rec_ && v) {
            Command c;
            c.op = Op::ClearUavFloat;
            c.target = View(v);
            std::memcpy(c.values, values, sizeof c.values);
            rec_->commands.push_back(c);
        }
        real_->ClearUnorderedAccessViewFloat(v, values);
    }

    HRESULT Map(ID3D11Resource* r, UINT sub, D3D11_MAP type, UINT flags,
                D3D11_MAPPED_SUBRESOURCE* m) override {
        const HRESULT hr = real_->Map(r, sub, type, flags, m);
        // Remembers where a buffer is being written, so that Unmap can copy the result. This goes
        // on outside a recording too, since a buffer filled earlier may be used by a recorded
        // draw.
        if (SUCCEEDED(hr) && m && type != D3D11_MAP_READ && IsBuffer(r)) mapped_[r] = m->pData;
        return hr;
    }
    void Unmap(ID3D11Resource* r, UINT sub) override {
        auto it = mapped_.find(r);
        if (it != mapped_.end()) {
            // The bytes are copied before the real Unmap, after which the mapped pointer is no
            // longer valid. The whole ByteWidth is taken, however little the caller wrote.
            D3D11_BUFFER_DESC d;
            static_cast<ID3D11Buffer*>(r)->GetDesc(&d);
            const uint8_t* p = static_cast<const uint8_t*>(it->second);
            shadow_[r].assign(p, p + d.ByteWidth);
            mapped_.erase(it);
        }
        real_->Unmap(r, sub);
    }
    void CopyResource(ID3D11Resource* dst, ID3D11Resource* src) override {
        if (rec_ && dst && src) {
            Command c;
            c.op = Op::Copy;
            // Recording the source here also stores its contents as they are before the copy, if
            // this is the first time it is seen.
            c.target = Resource(dst), c.source = Resource(src);
            rec_->commands.push_back(c);
        }
        real_->CopyResource(dst, src);
    }
    void CopySubresourceRegion(ID3D11Resource* dst, UINT dstSub, UINT x, UINT y, UINT z, ID3D11Resource* src,
                               UINT srcSub, const D3D11_BOX* box) override {
        if (rec_ && dst && src) {
            Command c;
            c.op = Op::CopyRegion;
            c.target = Resource(dst), c.source = Resource(src);
            c.dstSub = dstSub, c.srcSub = srcSub, c.args[0] = x, c.args[1] = y, c.args[2] = z;
            c.hasBox = box != nullptr;
            if (box) c.box = *box;
            rec_->commands.push_back(c);
        }
        real_->CopySubresourceRegion(dst, dstSub, x, y, z, src, srcSub, box);
    }
    void UpdateSubresource(ID3D11Resource* dst, UINT sub, const D3D11_BOX* box, const void* data,
                           UINT rowPitch, UINT depthPitch) override {
        if (IsBuffer(dst) && data) {
            D3D11_BUFFER_DESC d;
            static_cast<ID3D11Buffer*>(dst)->GetDesc(&d);
            std::vector<uint8_t>& s = shadow_[dst];
            s.resize(d.ByteWidth);
            // For a buffer, the box's left and right are byte positions and data points at the
            // first byte to write. A box from 16 to 32 puts 16 bytes at offset 16 of the shadow.
            // An empty range, or one past the end, leaves the shadow's bytes alone.
            const UINT from = box ? box->left : 0, to = box ? box->right : d.ByteWidth;
            if (from < to && to <= d.ByteWidth) std::memcpy(s.data() + from, data, to - from);
        } else if (rec_) {
            // A texture has its contents stored once, when first seen, so a later write from the
            // CPU has no place in the recording.
            Problem("a texture written during the frame");
        }
        real_->UpdateSubresource(dst, sub, box, data, rowPitch, depthPitch);
    }
    void CopyStructureCount(ID3D11Buffer* dst, UINT offset, ID3D11UnorderedAccessView* src) override {
        if (rec_) Problem("CopyStructureCount");
        real_->CopyStructureCount(dst, offset, src);
    }
    void ResolveSubresource(ID3D11Resource* dst, UINT dstSub, ID3D11Resource* src, UINT srcSub,
                            DXGI_FORMAT f) override {
        if (rec_) Problem("ResolveSubresource");
        real_->ResolveSubresource(dst, dstSub, src, srcSub, f);
    }
    void GenerateMips(ID3D11ShaderResourceView* v) override {
        if (rec_ && v) {
            Command c;
            c.op = Op::GenerateMips;
            c.target = View(v);
            rec_->commands.push_back(c);
        }
        real_->GenerateMips(v);
    }

    void IASetInputLayout(ID3D11InputLayout* l) override { real_->IASetInputLayout(l); }
    void IASetVertexBuffers(UINT start, UINT n, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets) override {
        // A null array unbinds the slots, and strides and offsets fall back to 0. Past slot 1 only
        // a real buffer is a problem, so calls that clear many slots are fine.
        for (UINT i = 0; i < n; ++i)
            if (start + i < 2) {
                Keep(vbs_[start + i], buffers ? buffers[i] : nullptr);
                vbStride_[start + i] = strides ? strides[i] : 0;
                vbOffset_[start + i] = offsets ? offsets[i] : 0;
            } else if (buffers && buffers[i] && rec_) {
                Problem("a vertex stream past slot 1");
            }
        real_->IASetVertexBuffers(start, n, buffers, strides, offsets);
    }
    void IASetIndexBuffer(ID3D11Buffer* b, DXGI_FORMAT f, UINT offset) override {
        Keep(ib_, b);
        ibFormat_ = f, ibOffset_ = offset;
        real_->IASetIndexBuffer(b, f, offset);
    }
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY t) override {
        topology_ = t;
        real_->IASetPrimitiveTopology(t);
    }

    void Draw(UINT count, UINT start) override {
        // A plain draw is stored as one instance starting at instance 0, so a replay needs no
        // separate case for it. Recording comes before the real draw, so that first contents are
        // read before the draw can change them.
        DrawRecord(Op::Draw, {count, 1, start, 0, 0});
        real_->Draw(count, start);
    }
    void DrawIndexed(UINT count, UINT start, INT base) override {
        DrawRecord(Op::DrawIndexed, {count, 1, start, UINT(base), 0});
        real_->DrawIndexed(count, start, base);
    }
    void DrawInstanced(UINT count, UINT instances, UINT start, UINT startInstance) override {
        DrawRecord(Op::Draw, {count, instances, start, 0, startInstance});
        real_->DrawInstanced(count, instances, start, startInstance);
    }
    void DrawIndexedInstanced(UINT count, UINT instances, UINT start, INT base, UINT startInstance) override {
        DrawRecord(Op::DrawIndexed, {count, instances, start, UINT(base), startInstance});
        real_->DrawIndexedInstanced(count, instances, start, base, startInstance);
    }
    void DrawInstancedIndirect(ID3D11Buffer* b, UINT offset) override {
        // The counts of an indirect draw lie in a GPU buffer and are not known here, so the
        // recording is marked incomplete. The call itself still goes through.
        if (rec_) Problem("DrawInstancedIndirect");
        real_->DrawInstancedIndirect(b, offset);
    }
    void DrawIndexedInstancedIndirect(ID3D11Buffer* b, UINT offset) override {
        if (rec_) Problem("DrawIndexedInstancedIndirect");
        real_->DrawIndexedInstancedIndirect(b, offset);
    }
    void Dispatch(UINT x, UINT y, UINT z) override {
        DrawRecord(Op::Dispatch, {x, y, z, 0, 0});
        real_->Dispatch(x, y, z);
    }
    void DispatchIndirect(ID3D11Buffer* b, UINT offset) override {
        if (rec_) Problem("DispatchIndirect");
        real_->DispatchIndirect(b, offset);
    }

    void Begin(ID3D11Asynchronous* a) override { real_->Begin(a); }
    void End(ID3D11Asynchronous* a) override { real_->End(a); }
    HRESULT GetData(ID3D11Asynchronous* a, void* data, UINT size, UINT flags) override {
        return real_->GetData(a, data, size, flags);
    }
    void ClearState() override {
        Unbind();
        real_->ClearState();
    }
    void Flush() override { real_->Flush(); }
    D3D11_DEVICE_CONTEXT_TYPE GetType() override { return real_->GetType(); }

    void SetShader(D3D11_SHADER_STAGE stage, ID3D11DeviceChild* s) override {
        // The stage indexes the table directly, hence the range check; the real context is called
        // either way.
        if (stage < kStages) Keep(shaders_[stage], s);
        real_->SetShader(stage, s);
    }
    void SetConstantBuffers(D3D11_SHADER_STAGE stage, UINT start, UINT n, ID3D11Buffer* const* b) override {
        for (UINT i = 0; i < n && stage < kStages; ++i)
            if (start + i < kCbSlots) Keep(cbs_[stage][start + i], b ? b[i] : nullptr);
        real_->SetConstantBuffers(stage, start, n, b);
    }
    void SetShaderResources(D3D11_SHADER_STAGE stage, UINT start, UINT n,
                            ID3D11ShaderResourceView* const* v) override {
        for (UINT i = 0; i < n && stage < kStages; ++i)
            if (start + i < kSrvSlots) Keep(srvs_[stage][start + i], v ? v[i] : nullptr);
        real_->SetShaderResources(stage, start, n, v);
    }
    void SetSamplers(D3D11_SHADER_STAGE stage, UINT start, UINT n, ID3D11SamplerState* const* s) override {
        for (UINT i = 0; i < n && stage < kStages; ++i)
            if (start + i < kSamplerSlots) Keep(samplers_[stage][start + i], s ? s[i] : nullptr);
        real_->SetSamplers(stage, start, n, s);
    }
    void CSSetUnorderedAccessViews(UINT start, UINT n, ID3D11UnorderedAccessView* const* v,
                                   const UINT* counts) override {
        for (UINT i = 0; i < n; ++i)
            if (start + i < kUavSlots) Keep(uavs_[start + i], v ? v[i] : nullptr);
        real_->CSSetUnorderedAccessViews(start, n, v, counts);
    }

  private:
    // Takes the new reference before dropping the old one. Binding the same object again would
    // otherwise destroy it if the slot held its last reference. type_identity_t leaves T to be
    // deduced from the slot alone, which lets callers pass a plain nullptr.
    template <class T> static void Keep(T*& slot, std::type_identity_t<T>* value) {
        if (value) value->AddRef();
        if (slot) slot->Release();
        slot = value;
    }
    // Null gives false, so a true result also allows the cast to ID3D11Buffer.
    static bool IsBuffer(ID3D11Resource* r) {
        if (!r) return false;
        D3D11_RESOURCE_DIMENSION d{};
        r->GetType(&d);
        return d == D3D11_RESOURCE_DIMENSION_BUFFER;
    }
    // Keeps the first cause only, and does nothing outside a recording.
    void Problem(const std::string& what) {
        if (rec_ && rec_->problem.empty()) rec_->problem = what;
    }
    // Appends bytes and returns the offset where they start. The blob may move as it grows, so
    // records keep offsets, never pointers into it. Needs an active recording, as do Resource,
    // View, State and Shader, which all write through rec_.
    uint64_t BlobAdd(const void* bytes, size_t n) {
        const uint64_t at = rec_->blob.size();
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        rec_->blob.insert(rec_->blob.end(), p, p + n);
        return at;
    }
    bool Seen(IUnknown* o, uint32_t* id) {
        *id = d3d11::ObjectId(o);
        // insert reports whether the id was new, so the test marks and checks in one step. After
        // false the caller is expected to add the record, because the next call for this object
        // returns true.
        return !seen_.insert({*id, true}).second;
    }

    // The contents of a buffer or source texture through a staging copy on the engine's context.
    std::vector<uint8_t> ContentsRead(ID3D11Resource* r, bool buffer) {
        std::vector<uint8_t> out;
        if (buffer) {
            D3D11_BUFFER_DESC d;
            static_cast<ID3D11Buffer*>(r)->GetDesc(&d);
            // A staging resource that the CPU can read may have no bind flags, so the original's
            // are cleared before the copy is created.
            d.Usage = D3D11_USAGE_STAGING, d.BindFlags = 0, d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
            d.MiscFlags = 0, d.StructureByteStride = 0;
            ID3D11Buffer* s = nullptr;
            if (FAILED(gD3DDevice->CreateBuffer(&d, nullptr, &s))) return out;
            // Goes to the real context directly, so that this copy does not appear in the
            // recording.
            real_->CopyResource(s, r);
            D3D11_MAPPED_SUBRESOURCE m{};
            if (SUCCEEDED(real_->Map(s, 0, D3D11_MAP_READ, 0, &m))) {
                out.assign(static_cast<uint8_t*>(m.pData), static_cast<uint8_t*>(m.pData) + d.ByteWidth);
                real_->Unmap(s, 0);
            }
            s->Release();
            return out;
        }
        D3D11_TEXTURE2D_DESC d;
        static_cast<ID3D11Texture2D*>(r)->GetDesc(&d);
        bool compressed = false;
        const UINT bytes = FormatBytes(d.Format, &compressed);
        if (!bytes) {
            Problem("texture format " + std::to_string(d.Format));
            return out;
        }
        d.Usage = D3D11_USAGE_STAGING, d.BindFlags = 0, d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        d.MiscFlags = 0;
        ID3D11Texture2D* s = nullptr;
        if (FAILED(gD3DDevice->CreateTexture2D(&d, nullptr, &s))) return out;
        real_->CopyResource(s, r);
        // The order is every mip of slice 0, then every mip of slice 1, and so on, which is
        // Direct3D's subresource numbering. With 3 mips, slice 1 starts at subresource 3.
        for (UINT a = 0; a < d.ArraySize; ++a)
            for (UINT mip = 0; mip < d.MipLevels; ++mip) {
                // Halving stops at 1, so a 16 x 4 texture has mips of 8 x 2, 4 x 1, 2 x 1 and 1 x
                // 1.
                const UINT w = std::max(1u, d.Width >> mip), h = std::max(1u, d.Height >> mip);
                const UINT rows = compressed ? (h + 3) / 4 : h;
                // Partial blocks count as whole ones. A BC1 row 10 pixels wide has (10 + 3) / 4 =
                // 3 blocks, or 24 bytes, and 10 pixel rows make 3 block rows.
                const UINT rowBytes = compressed ? (w + 3) / 4 * bytes : w * bytes;
                D3D11_MAPPED_SUBRESOURCE m{};
                if (FAILED(real_->Map(s, D3D11CalcSubresource(mip, a, d.MipLevels), D3D11_MAP_READ, 0, &m))) {
                    Problem("a texture that cannot be read");
                    s->Release();
                    return {};
                }
                for (UINT y = 0; y < rows; ++y) {
                    // RowPitch may be larger than the row itself. Stepping by the pitch but
                    // copying only rowBytes leaves the padding out of the blob.
                    const uint8_t* p = static_cast<const uint8_t*>(m.pData) + size_t(y) * m.RowPitch;
                    out.insert(out.end(), p, p + rowBytes);
                }
                real_->Unmap(s, D3D11CalcSubresource(mip, a, d.MipLevels));
            }
        s->Release();
        return out;
    }

    // Returns the object's id, and on first sight in this recording adds its record and contents.
    // Null gives 0.
    uint32_t Resource(ID3D11Resource* r) {
        uint32_t id = 0;
        if (!r || Seen(r, &id)) return id;
        ResourceRecord rr;
        rr.id = id;
        rr.isBuffer = IsBuffer(r);
        std::vector<uint8_t> contents;
        if (rr.isBuffer) {
            static_cast<ID3D11Buffer*>(r)->GetDesc(&rr.buffer);
            contents = ContentsRead(r, true);
            // Gives a buffer that was not written through this context a starting shadow, which
            // Bytes needs. A shadow that already exists is kept.
            if (!shadow_.count(r)) shadow_[r] = contents;
        } else {
            D3D11_RESOURCE_DIMENSION dim{};
            r->GetType(&dim);
            if (dim != D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
                Problem("a resource that is not a buffer or a 2D texture");
                return id;
            }
            static_cast<ID3D11Texture2D*>(r)->GetDesc(&rr.texture);
            // Contents are read only for textures the GPU cannot write through a view. For the
            // others just the format is checked, and depth buffers are excused because FormatBytes
            // does not know their formats.
            if (!(rr.texture.BindFlags &
                  (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_UNORDERED_ACCESS)))
                contents = ContentsRead(r, false);
            else if (!FormatBytes(rr.texture.Format) && !(rr.texture.BindFlags & D3D11_BIND_DEPTH_STENCIL))
                Problem("target format " + std::to_string(rr.texture.Format));
        }
        rr.data = BlobAdd(contents.data(), contents.size());
        rr.size = contents.size();
        rec_->resources.push_back(rr);
        return id;
    }
    // Works like Resource, for the four view types. The resource is recorded first, so its record
    // always precedes that of the view in the recording.
    template <class V> uint32_t View(V* v) {
        uint32_t id = 0;
        if (!v || Seen(v, &id)) return id;
        ViewRecord r;
        r.id = id;
        ID3D11Resource* res = nullptr;
        v->GetResource(&res);
        r.resource = Resource(res);
        // GetResource hands out a reference of its own, which has to be given back.
        if (res) res->Release();
        if constexpr (std::is_same_v<V, ID3D11ShaderResourceView>) r.kind = kSrv, v->GetDesc(&r.srv);
        if constexpr (std::is_same_v<V, ID3D11RenderTargetView>) r.kind = kRtv, v->GetDesc(&r.rtv);
        if constexpr (std::is_same_v<V, ID3D11UnorderedAccessView>) r.kind = kUav, v->GetDesc(&r.uav);
        if constexpr (std::is_same_v<V, ID3D11DepthStencilView>) r.kind = kDsv, v->GetDesc(&r.dsv);
        rec_->views.push_back(r);
        return id;
    }
    // The same scheme for state objects. A null state gives id 0, which stands for Direct3D's
    // default state.
    template <class S> uint32_t State(S* s) {
        uint32_t id = 0;
        if (!s || Seen(s, &id)) return id;
        StateRecord r;
        r.id = id;
        if constexpr (std::is_same_v<S, ID3D11SamplerState>) r.kind = kSampler, s->GetDesc(&r.sampler);
        if constexpr (std::is_same_v<S, ID3D11BlendState>) r.kind = kBlend, s->GetDesc(&r.blend);
        if constexpr (std::is_same_v<S, ID3D11RasterizerState>) r.kind = kRaster, s->GetDesc(&r.raster);
        if constexpr (std::is_same_v<S, ID3D11DepthStencilState>) r.kind = kDepth, s->GetDesc(&r.depth);
        rec_->states.push_back(r);
        return id;
    }
    uint32_t Shader(ID3D11DeviceChild* s) {
        uint32_t id = 0;
        if (!s || Seen(s, &id)) return id;
        // The code cannot be had from the shader object itself, so it comes from the map that
        // ShadersLearn filled.
        auto it = code_.find(s);
        if (it == code_.end()) {
            Problem("a shader outside the stage tables");
            return id;
        }
        ShaderRecord r;
        r.id = id;
        r.stage = uint32_t(it->second.stage);
        r.size = it->second.blob->GetBufferSize();
        r.code = BlobAdd(it->second.blob->GetBufferPointer(), r.size);
        rec_->shaders.push_back(r);
        return id;
    }
    // A dynamic (or rewritten) buffer's bytes now, stored once per change.
    uint64_t Bytes(ID3D11Buffer* b) {
        D3D11_BUFFER_DESC d;
        b->GetDesc(&d);
        // Returns 0 when there is no shadow or the buffer is of another usage, such as immutable;
        // the contents stored with its ResourceRecord then apply.
        auto it = shadow_.find(b);
        if (it == shadow_.end() || (d.Usage != D3D11_USAGE_DYNAMIC && d.Usage != D3D11_USAGE_DEFAULT))
            return 0;
        // A new entry starts with offset 0, which means nothing stored yet. If a blob of 1000
        // bytes receives the contents, the result is 1001. Later draws get 1001 again until the
        // bytes differ, and then a fresh copy is appended.
        auto& last = lastBytes_[b];
        if (last.first && last.second == it->second) return last.first;
        last = {BlobAdd(it->second.data(), it->second.size()) + 1, it->second};
        return last.first;
    }

    // Takes a snapshot of all that the call depends on, adding records for objects not seen
    // before, and then appends the bindings and the command. Outside a recording it does nothing.
    void DrawRecord(Op op, std::initializer_list<UINT> args) {
        if (!rec_) return;
        Bound b{};
        const bool compute = op == Op::Dispatch;
        for (int s = 0; s < kStages; ++s) {
            // A dispatch takes the compute stage alone, and a draw takes every stage but that one.
            if (compute != (s == KE2_STAGE_CS)) continue;
            b.shader[s] = Shader(shaders_[s]);
            if (!shaders_[s]) continue;
            // Resource has to come before Bytes, since it may create the shadow that Bytes looks
            // up.
            for (int k = 0; k < kCbSlots; ++k)
                if (cbs_[s][k]) b.cb[s][k] = Resource(cbs_[s][k]), b.cbBytes[s][k] = Bytes(cbs_[s][k]);
            for (int k = 0; k < kSrvSlots; ++k)
                b.srv[s][k] = View(srvs_[s][k]);
            for (int k = 0; k < kSamplerSlots; ++k)
                b.sampler[s][k] = State(samplers_[s][k]);
        }
        if (compute) {
            for (int k = 0; k < kUavSlots; ++k)
                b.uav[k] = View(uavs_[k]);
        } else {
            for (int k = 0; k < kRtvSlots; ++k)
                b.rtv[k] = View(rtvs_[k]);
            b.dsv = View(dsv_);
            b.viewport = viewport_, b.scissor = scissor_;
            b.raster = State(raster_), b.blend = State(blend_), b.depth = State(depth_);
            b.sampleMask = sampleMask_, b.stencilRef = stencilRef_;
            std::memcpy(b.blendFactor, blendFactor_, sizeof b.blendFactor);
            b.topology = topology_;
            for (int k = 0; k < 2; ++k)
                if (vbs_[k]) {
                    b.vb[k] = Resource(vbs_[k]), b.vbStride[k] = vbStride_[k], b.vbOffset[k] = vbOffset_[k];
                    b.vbBytes[k] = Bytes(vbs_[k]);
                }
            b.ib = Resource(ib_), b.ibFormat = ibFormat_, b.ibOffset = ibOffset_;
        }
        Command c;
        c.op = op;
        int i = 0;
        // args has room for five values, so callers may pass no more than that.
        for (UINT a : args)
            c.args[i++] = a;
        // The index is read before the push, so it is that of the entry about to be added: the
        // first draw gets 0.
        c.bound = uint32_t(rec_->bound.size());
        rec_->bound.push_back(b);
        rec_->commands.push_back(c);
    }

    ID3D11DeviceContext* real_;
    Recording* rec_ = nullptr;
    struct Code {
        int stage;
        ID3DBlob* blob;
    };
    // Shader to stage and code, with both pointers borrowed from the engine's tables, so entries
    // are good only while the engine keeps those shaders.
    std::map<ID3D11DeviceChild*, Code> code_;
    std::map<uint32_t, bool> seen_;
    // Buffers between Map and Unmap, with the address being written.
    std::map<ID3D11Resource*, void*> mapped_;
    // The latest known bytes of each buffer, from CPU writes or, failing those, from the read-back
    // in Resource. Keys are plain pointers and hold no reference.
    std::map<ID3D11Resource*, std::vector<uint8_t>> shadow_;
    // For each buffer, the blob offset + 1 of the bytes last stored and a copy of them to compare
    // with.
    std::map<ID3D11Buffer*, std::pair<uint64_t, std::vector<uint8_t>>> lastBytes_;

    // The binding tables mirror the real context. Each pointer that is not null carries a
    // reference taken by Keep, so change them only through Keep.
    ID3D11DeviceChild* shaders_[kStages] = {};
    ID3D11Buffer* cbs_[kStages][kCbSlots] = {};
    ID3D11ShaderResourceView* srvs_[kStages][kSrvSlots] = {};
    ID3D11SamplerState* samplers_[kStages][kSamplerSlots] = {};
    ID3D11UnorderedAccessView* uavs_[kUavSlots] = {};
    ID3D11RenderTargetView* rtvs_[kRtvSlots] = {};
    ID3D11DepthStencilView* dsv_ = nullptr;
    ID3D11RasterizerState* raster_ = nullptr;
    ID3D11BlendState* blend_ = nullptr;
    ID3D11DepthStencilState* depth_ = nullptr;
    // A blend factor of ones and a full sample mask are Direct3D's defaults, right for draws made
    // before OMSetBlendState is first called.
    float blendFactor_[4] = {1, 1, 1, 1};
    UINT sampleMask_ = 0xffffffffu, stencilRef_ = 0;
    D3D11_VIEWPORT viewport_{};
    D3D11_RECT scissor_{};
    D3D11_PRIMITIVE_TOPOLOGY topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    ID3D11Buffer* vbs_[2] = {};
    UINT vbStride_[2] = {}, vbOffset_[2] = {};
    ID3D11Buffer* ib_ = nullptr;
    DXGI_FORMAT ibFormat_ = DXGI_FORMAT_UNKNOWN;
    UINT ibOffset_ = 0;
};

} // namespace bench::frame
