// The recording back end: it logs every call, keeps every resource in memory (so the context serves
// them itself) and draws nothing.
#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {

class RecordingGpu final : public Gpu {
  public:
    RecordingGpu() : machine_(RecordingMachineNow()) { keepsLog = true; }

    bool SupportsSamples(const FormatInfo&, UINT count) override {
        return count >= 1 && count <= machine_.maxSamples && (count & (count - 1)) == 0;
    }
    AdapterInfo Adapter() override {
        AdapterInfo a;
        a.description = machine_.adapter;
        a.software = true;
        return a;
    }
    void Note(const char* call, LogArgs args) override { Log(call, args()); }
    bool CreateResource(ResourceState& r, const D3D11_SUBRESOURCE_DATA* init) override {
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
    void WindowSize(HWND, UINT* w, UINT* h) override {
        *w = machine_.desktopWidth;
        *h = machine_.desktopHeight;
    }
    HRESULT ResizeWindow(SwapChain&, UINT, UINT) override { return S_OK; }
    int WindowDisplay(SwapChain&) override { return 0; }
    void Draw(Bindings&, const DrawCall&) override {}
    void Dispatch(Bindings&, const DispatchCall&) override {}
    void CreateShader(ShaderState&) override {}
    void DestroyShader(ShaderState&) override {}

  private:
    RecordingMachine machine_;
};

} // namespace

std::unique_ptr<Gpu> MakeRecordingGpu() {
    return std::make_unique<RecordingGpu>();
}

} // namespace d3d11::detail
