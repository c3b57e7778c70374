// The recording back end: it logs every call, keeps every resource in memory (so the context serves
// them itself) and draws nothing.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {

// Primitives a draw of `n` vertices makes of a topology.
UINT64 Primitives(D3D11_PRIMITIVE_TOPOLOGY t, UINT64 n) {
    // Clamped at zero because n is unsigned: a strip with a single vertex would otherwise wrap
    // round to a huge primitive count.
    auto less = [n](UINT64 k) { return n > k ? n - k : 0; };
    switch (t) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
        return n;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
        return n / 2;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
        return less(1);
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
        return n / 3;
    // The first two vertices only open the strip and each later one closes a triangle, so 5
    // vertices make 3.
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        return less(2);
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST_ADJ:
        return n / 4;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ:
        return less(3);
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ:
        return n / 6;
    // Half the vertices are adjacency data: 8 vertices leave 4 after the clamp, which make 2
    // triangles.
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ:
        return less(4) / 2;
    default:
        // The patch-list enumerators are consecutive, so the distance from the first plus one is
        // the patch size. For 3 control points, 12 vertices give 4 patches. Topologies outside the
        // range, such as undefined, make nothing.
        if (t >= D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST &&
            t <= D3D11_PRIMITIVE_TOPOLOGY_32_CONTROL_POINT_PATCHLIST)
            return n / (UINT64(t) - D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST + 1);
        return 0;
    }
}

// Most overrides are empty or report success, because the contents live in ResourceState::cpu and
// no driver object stands behind them. The real work is in the queries: BeginQuery and EndQuery
// maintain the list of running queries, Draw adds to their tallies, and QueryData turns a tally
// into the result for the query's type.
class RecordingGpu final : public Gpu {
  public:
    // The machine settings are copied once here, so later changes to the shared settings do not
    // reach a back end that already exists.
    RecordingGpu() : machine_(RecordingMachineNow()) { keepsLog = true; }

    bool SupportsSamples(const FormatInfo&, UINT count) override {
        // A power of two shares no bit with its predecessor: 4 & 3 is 0 and passes, 6 & 5 is 4 and
        // is refused. The lower bound is needed because 0 would pass the bit test.
        return count >= 1 && count <= machine_.maxSamples && (count & (count - 1)) == 0;
    }
    AdapterInfo Adapter() override {
        AdapterInfo a;
        a.description = machine_.adapter;
        a.software = true;
        return a;
    }
    // The argument text is built by calling args, and that finishes before Log takes its lock.
    void Note(const char* call, LogArgs args) override { Log(call, args()); }
    bool CreateResource(ResourceState& r, const D3D11_SUBRESOURCE_DATA* init) override {
        // Allocates every subresource even without initial data; CopyCounter relies on that when
        // it writes straight into cpu[0].
        r.CpuMemory(init);
        return true;
    }
    void DestroyResource(ResourceState&) override {}
    void CreateState(RasterizerState&) override {}
    void CreateState(BlendState&) override {}
    void CreateState(DepthStencilState&) override {}
    void CreateState(SamplerState&) override {}
    void DestroyState(SamplerState&) override {}
    void CreateInputLayout(InputLayout&) override {}
    void DestroyInputLayout(InputLayout&) override {}
    void* Map(ResourceState&, UINT, D3D11_MAP) override { return nullptr; }
    void Unmap(ResourceState&, UINT) override {}
    bool CreateView(ViewState&, bool, bool) override { return true; }
    void DestroyView(ViewState&) override {}
    void ClearRenderTarget(ViewState&, const float*) override {}
    void ClearDepthStencil(ViewState&, UINT, float, uint8_t) override {}
    void ClearUnordered(ViewState&, const void*, bool) override {}
    void Copy(ResourceState&, UINT, UINT, UINT, UINT, ResourceState&, UINT, const D3D11_BOX&) override {}
    void Upload(ResourceState&, UINT, const D3D11_BOX&, const void*, UINT, UINT) override {}
    void GenerateMips(ViewState&) override {}
    void Resolve(ResourceState&, UINT, ResourceState&, UINT) override {}
    void Flush() override {}
    HRESULT SwapChainAttach(SwapChain&) override { return S_OK; }
    void SwapChainDetach(SwapChain&) override {}
    HRESULT Present(SwapChain&, UINT) override { return S_OK; }
    HRESULT SetFullscreen(SwapChain&, bool) override { return S_OK; }
    // The window handle is ignored: any window is reported as large as the simulated desktop.
    void WindowSize(HWND, UINT* w, UINT* h) override {
        *w = machine_.desktopWidth;
        *h = machine_.desktopHeight;
    }
    HRESULT ResizeWindow(SwapChain&, UINT, UINT) override { return S_OK; }
    int WindowDisplay(SwapChain&) override { return 0; }
    // Nothing is rasterised: running queries count what the draws submit (indirect draws count nothing,
    // their arguments being unknown here).
    void Draw(Bindings& b, const DrawCall& call) override {
        if (running_.empty() || call.args) return;
        // Widened before multiplying, since 3,000,000 vertices times 2,000 instances no longer
        // fits 32 bits.
        UINT64 vertices = UINT64(call.count) * call.instances;
        // Counted per instance and then multiplied, because strips do not continue from one
        // instance to the next: a triangle strip of 5 vertices drawn twice makes 3 * 2 = 6
        // primitives, not the 8 that 10 joined vertices would give.
        UINT64 primitives = Primitives(b.topology, call.count) * call.instances;
        // Overlapping queries each receive the full count. Vertex reuse and clipping are not
        // modelled, so the vertex shader count equals the input vertices and the clipper passes on
        // as many primitives as it gets.
        for (QueryState* q : running_) {
            q->tally.IAVertices += vertices;
            q->tally.VSInvocations += vertices;
            q->tally.IAPrimitives += primitives;
            q->tally.CInvocations += primitives;
            q->tally.CPrimitives += primitives;
        }
    }
    void Dispatch(Bindings&, const DispatchCall&) override {}
    void CreateShader(ShaderState&) override {}
    void DestroyShader(ShaderState&) override {}

    // No shader moves a count: it stays what the last bind set.
    void SetCounter(ViewState& v, UINT value) override { v.counterValue = value; }
    void CopyCounter(ResourceState& dst, UINT offset, ViewState& src) override {
        // The offset is in bytes, and the destination needs room for the whole counter after it.
        std::memcpy(dst.cpu[0].data() + offset, &src.counterValue, sizeof src.counterValue);
    }

    // Results are ready at once: occlusion counts one sample per primitive that reached the rasteriser,
    // events are done, timestamps read the steady clock in nanoseconds.
    void CreateQuery(QueryState&) override {}
    // Takes the pointer out of running_, since Draw would otherwise write through it after the
    // query is gone.
    void DestroyQuery(QueryState& q) override { EndQuery(q); }
    void BeginQuery(QueryState& q) override {
        q.tally = {};
        // Beginning a query that is already running restarts its tally but adds no second entry,
        // which would count every draw twice.
        if (std::find(running_.begin(), running_.end(), &q) == running_.end()) running_.push_back(&q);
    }
    void EndQuery(QueryState& q) override {
        // Does nothing for a query that was never begun, so event and timestamp queries can be
        // ended on their own and just take the time below.
        running_.erase(std::remove(running_.begin(), running_.end(), &q), running_.end());
        q.time = UINT64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }
    // The buffer must hold the size Query::GetDataSize gives for the same type, as the two
    // switches have to agree. Results go through memcpy, so the buffer needs no particular
    // alignment.
    HRESULT QueryData(QueryState& q, void* data, bool) override {
        UINT64 u = 0;
        BOOL yes = TRUE;
        switch (q.type) {
        case D3D11_QUERY_EVENT:
            std::memcpy(data, &yes, sizeof yes);
            break;
        // A query around one triangle list of 6 vertices reports 2.
        case D3D11_QUERY_OCCLUSION:
            u = q.tally.CPrimitives;
            std::memcpy(data, &u, sizeof u);
            break;
        case D3D11_QUERY_OCCLUSION_PREDICATE:
            yes = q.tally.CPrimitives ? TRUE : FALSE;
            std::memcpy(data, &yes, sizeof yes);
            break;
        case D3D11_QUERY_TIMESTAMP:
            std::memcpy(data, &q.time, sizeof q.time);
            break;
        case D3D11_QUERY_TIMESTAMP_DISJOINT: {
            // The frequency of one billion ticks per second matches the nanoseconds stored by
            // EndQuery: a difference of 2,000,000 ticks is 2 ms.
            D3D11_QUERY_DATA_TIMESTAMP_DISJOINT d{1000000000ull, FALSE};
            std::memcpy(data, &d, sizeof d);
            break;
        }
        case D3D11_QUERY_PIPELINE_STATISTICS:
            // Copied whole, so the tally must keep the layout of the public statistics structure.
            // Counts that Draw does not touch stay at the zero set by BeginQuery.
            std::memcpy(data, &q.tally, sizeof q.tally);
            break;
        }
        return S_OK;
    }

  private:
    RecordingMachine machine_;
    // Queries between begin and end, without duplicates. The pointers are not owned.
    std::vector<QueryState*> running_;
};

} // namespace

std::unique_ptr<Gpu> MakeRecordingGpu() {
    return std::make_unique<RecordingGpu>();
}

} // namespace d3d11::detail
