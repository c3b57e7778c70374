// DXGI: factory, adapter, outputs, swap chains, and the creation functions.
#include <algorithm>
#include <cstdlib>

#include "d3d11/internal.h"

namespace d3d11::detail {

// Implements the DXGI side of the library and the exported entry points that create factories,
// devices and swap chains. A factory looks up the machine's adapter and displays once and caches
// the result; adapters are built from that, outputs from an adapter, and GetParent walks the same
// chain upwards. Which backend serves an object, recording or OpenGL, is settled at creation and
// carried down from parent to child. Swap chains check their parameters here, own a single back
// buffer texture, and leave window and presentation work to the device's Gpu. Objects are
// reference counted and delete themselves when Release reaches zero, so a creator either hands its
// first reference to the caller or releases it.
MachineInfo QueryGlMachine(); // gl_gpu.cpp

namespace {

// Describes a machine for the recording backend without asking the system: one software adapter
// with one display, sized and given modes from RecordingMachineNow. Since available is set to
// true, MakeAdapter succeeds on this path.
MachineInfo RecordingMachineInfo() {
    RecordingMachine m = RecordingMachineNow();
    MachineInfo info;
    info.available = true;
    info.adapter.description = m.adapter;
    info.adapter.software = true;
    OutputInfo out;
    out.name = L"\\\\.\\DISPLAY1";
    out.desktop = RECT{0, 0, static_cast<LONG>(m.desktopWidth), static_cast<LONG>(m.desktopHeight)};
    out.modes = m.modes;
    out.sdlDisplay = 0;
    info.outputs.push_back(out);
    return info;
}

// Copies at most n - 1 characters and then terminates, so a long name is cut rather than overrun.
// With n = 32, a 40-character name keeps its first 31 characters. n must be at least 1, because n
// - 1 would wrap for zero.
void CopyWide(WCHAR* dst, size_t n, const std::wstring& src) {
    size_t len = std::min(src.size(), n - 1);
    std::copy(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(len), dst);
    dst[len] = 0;
}

// Turns a rational rate into whole thousandths of a hertz so that rates can be compared as
// integers: 60000/1001 gives 59940 and 60/1 gives 60000. The product is taken in 64 bits because
// 60000 * 1000 is already near the range of 32. A zero denominator yields 0, which
// FindClosestMatchingMode reads as no rate requested.
UINT RefreshMilli(const DXGI_RATIONAL& r) {
    return r.Denominator ? static_cast<UINT>(uint64_t(r.Numerator) * 1000 / r.Denominator) : 0;
}

} // namespace

MachineInfo QueryMachine(Backend b) {
    return b == Backend::Recording ? RecordingMachineInfo() : QueryGlMachine();
}

// ---------------------------------------------------------------------------------------------
// Output

Output::Output(Adapter* adapter, const OutputInfo& info)
    : Tracked(adapter->backend()), adapter_(adapter), info_(info) {}
Output::~Output() = default;

ULONG Output::Release() {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
}

HRESULT Output::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    // IUnknown and the base interfaces are served through the same IDXGIOutput pointer, so a
    // caller that compares IUnknown pointers for identity gets equal values for one object.
    if (Offer<IDXGIOutput>(riid, IID_IUnknown, this, ppv) ||
        Offer<IDXGIOutput>(riid, IID_IDXGIObject, this, ppv) ||
        Offer<IDXGIOutput>(riid, IID_IDXGIOutput, this, ppv))
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT Output::GetParent(REFIID riid, void** ppParent) {
    if (!ppParent) return DXGI_ERROR_INVALID_CALL;
    // The answer comes from the adapter's own QueryInterface, so an interface the adapter doesn't
    // offer gives E_NOINTERFACE and a null result.
    return adapter_->QueryInterface(riid, ppParent);
}

HRESULT Output::GetDesc(DXGI_OUTPUT_DESC* pDesc) {
    if (!pDesc) return E_INVALIDARG;
    *pDesc = DXGI_OUTPUT_DESC{};
    // 32 is the length of the DeviceName array in DXGI_OUTPUT_DESC.
    CopyWide(pDesc->DeviceName, 32, info_.name);
    pDesc->DesktopCoordinates = info_.desktop;
    pDesc->AttachedToDesktop = TRUE;
    pDesc->Rotation = DXGI_MODE_ROTATION_IDENTITY;
    // The handle is made from the display index plus one, so display 0 becomes 1 and not a null
    // handle. It is a label, not a monitor handle obtained from Windows.
    pDesc->Monitor = reinterpret_cast<HMONITOR>(static_cast<intptr_t>(info_.sdlDisplay + 1));
    return S_OK;
}

// Follows the DXGI two-call pattern: with a null pDesc it only reports the count, and with a
// buffer it reads *pNumModes as the capacity and overwrites it with the number written. With 10
// modes and a capacity of 4, four are filled in and DXGI_ERROR_MORE_DATA comes back.
HRESULT Output::GetDisplayModeList(DXGI_FORMAT EnumFormat, UINT Flags, UINT* pNumModes,
                                   DXGI_MODE_DESC* pDesc) {
    if (Recording(backend()))
        Log("GetDisplayModeList", (Args() << EnumFormat << Flags << (pDesc ? "out" : "count")).s);
    (void)Flags;
    if (!pNumModes) return DXGI_ERROR_INVALID_CALL;
    if (EnumFormat == DXGI_FORMAT_UNKNOWN) return DXGI_ERROR_INVALID_CALL;
    // A format that can't be displayed is not an error; it simply has zero modes.
    UINT count = IsDisplayFormat(EnumFormat) ? static_cast<UINT>(info_.modes.size()) : 0;
    if (!pDesc) {
        *pNumModes = count;
        return S_OK;
    }
    UINT n = std::min(*pNumModes, count);
    for (UINT i = 0; i < n; ++i) {
        pDesc[i] = info_.modes[i];
        // The stored modes serve for any display format, so the copy is stamped with the one the
        // caller asked about.
        pDesc[i].Format = EnumFormat;
    }
    *pNumModes = n;
    return n < count ? DXGI_ERROR_MORE_DATA : S_OK;
}

// Picks the mode with the smallest size difference and uses the refresh rate only to break ties.
// The search runs over info_.modes, and format, scanline order and scaling play no part in the
// ranking; they are written into the result afterwards.
HRESULT Output::FindClosestMatchingMode(const DXGI_MODE_DESC* pModeToMatch, DXGI_MODE_DESC* pClosestMatch,
                                        IUnknown* pConcernedDevice) {
    if (!pModeToMatch || !pClosestMatch) return DXGI_ERROR_INVALID_CALL;
    const DXGI_MODE_DESC& want = *pModeToMatch;
    // An unknown format is accepted only along with a device; the result then gets R8G8B8A8_UNORM.
    if (want.Format == DXGI_FORMAT_UNKNOWN && !pConcernedDevice) return DXGI_ERROR_INVALID_CALL;
    if (want.Format != DXGI_FORMAT_UNKNOWN && !IsDisplayFormat(want.Format)) return DXGI_ERROR_NOT_FOUND;
    // Width and height must be both zero or both set. Both zero means the desktop size is the
    // target, so past this point testing tw alone is enough.
    if ((want.Width == 0) != (want.Height == 0)) return DXGI_ERROR_INVALID_CALL;
    if (info_.modes.empty()) return DXGI_ERROR_NOT_FOUND;
    UINT tw = want.Width, th = want.Height;
    if (tw == 0) {
        tw = static_cast<UINT>(info_.desktop.right - info_.desktop.left);
        th = static_cast<UINT>(info_.desktop.bottom - info_.desktop.top);
    }
    UINT wantHz = RefreshMilli(want.RefreshRate);
    const DXGI_MODE_DESC* best = nullptr;
    uint64_t bestSize = 0, bestHz = 0;
    for (const DXGI_MODE_DESC& m : info_.modes) {
        // The distance is the sum of the two differences, computed in signed 64 bits so that a
        // smaller mode doesn't wrap. For a wanted 1900x1000, 1920x1080 scores 20 + 80 = 100 and
        // 1680x1050 scores 220 + 50 = 270, so the first wins.
        uint64_t size =
            uint64_t(std::abs(int64_t(m.Width) - tw)) + uint64_t(std::abs(int64_t(m.Height) - th));
        UINT hz = RefreshMilli(m.RefreshRate);
        // No refresh asked for: the highest rate wins.
        uint64_t hzScore = wantHz ? uint64_t(std::abs(int64_t(hz) - wantHz)) : uint64_t(UINT32_MAX - hz);
        // Lower scores win, and the strict comparisons keep the earlier mode on a full tie. The
        // list was found non-empty above, so best is set once the loop ends.
        if (!best || size < bestSize || (size == bestSize && hzScore < bestHz)) {
            best = &m;
            bestSize = size;
            bestHz = hzScore;
        }
    }
    *pClosestMatch = *best;
    pClosestMatch->Format = want.Format == DXGI_FORMAT_UNKNOWN ? DXGI_FORMAT_R8G8B8A8_UNORM : want.Format;
    if (want.ScanlineOrdering != DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED)
        pClosestMatch->ScanlineOrdering = want.ScanlineOrdering;
    if (want.Scaling != DXGI_MODE_SCALING_UNSPECIFIED) pClosestMatch->Scaling = want.Scaling;
    return S_OK;
}

HRESULT Output::WaitForVBlank() {
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Adapter

Adapter::Adapter(Factory* factory, const MachineInfo& machine)
    : Tracked(factory->backend()), factory_(factory), machine_(machine) {}
Adapter::~Adapter() = default;

ULONG Adapter::Release() {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
}

HRESULT Adapter::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (Offer<IDXGIAdapter1>(riid, IID_IUnknown, this, ppv) ||
        Offer<IDXGIAdapter1>(riid, IID_IDXGIObject, this, ppv) ||
        Offer<IDXGIAdapter1>(riid, IID_IDXGIAdapter, this, ppv) ||
        Offer<IDXGIAdapter1>(riid, IID_IDXGIAdapter1, this, ppv))
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT Adapter::GetParent(REFIID riid, void** ppParent) {
    if (!ppParent) return DXGI_ERROR_INVALID_CALL;
    return factory_->QueryInterface(riid, ppParent);
}

HRESULT Adapter::EnumOutputs(UINT index, IDXGIOutput** ppOutput) {
    // Logged before the argument checks, so that refused calls show up in the recording too.
    if (Recording(backend())) Log("EnumOutputs", (Args() << index).s);
    if (!ppOutput) return DXGI_ERROR_INVALID_CALL;
    *ppOutput = nullptr;
    // Callers enumerate by raising the index until DXGI_ERROR_NOT_FOUND, so running past the end
    // is the normal way for the loop to stop.
    if (index >= machine_.outputs.size()) return DXGI_ERROR_NOT_FOUND;
    *ppOutput = new Output(this, machine_.outputs[index]);
    return S_OK;
}

HRESULT Adapter::GetDesc(DXGI_ADAPTER_DESC* pDesc) {
    if (!pDesc) return E_INVALIDARG;
    DXGI_ADAPTER_DESC1 d1;
    GetDesc1(&d1);
    // DXGI_ADAPTER_DESC1 begins with the same members as DXGI_ADAPTER_DESC and adds Flags at the
    // end, so copying the size of the smaller struct takes over everything but Flags.
    std::memcpy(pDesc, &d1, sizeof *pDesc);
    return S_OK;
}

HRESULT Adapter::GetDesc1(DXGI_ADAPTER_DESC1* pDesc) {
    if (!pDesc) return E_INVALIDARG;
    *pDesc = DXGI_ADAPTER_DESC1{};
    CopyWide(pDesc->Description, 128, machine_.adapter.description);
    pDesc->VendorId = machine_.adapter.vendorId;
    pDesc->DeviceId = machine_.adapter.deviceId;
    pDesc->DedicatedVideoMemory = machine_.adapter.videoMemory;
    pDesc->AdapterLuid = LUID{id(), 0};
    pDesc->Flags = machine_.adapter.software ? DXGI_ADAPTER_FLAG_SOFTWARE : DXGI_ADAPTER_FLAG_NONE;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Factory

Factory::Factory(Backend b) : Tracked(b) {}
Factory::~Factory() = default;

ULONG Factory::Release() {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
}

HRESULT Factory::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (Offer<IDXGIFactory1>(riid, IID_IUnknown, this, ppv) ||
        Offer<IDXGIFactory1>(riid, IID_IDXGIObject, this, ppv) ||
        Offer<IDXGIFactory1>(riid, IID_IDXGIFactory, this, ppv) ||
        Offer<IDXGIFactory1>(riid, IID_IDXGIFactory1, this, ppv))
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The factory is the top of the parent chain, so there is nothing to return.
HRESULT Factory::GetParent(REFIID, void** ppParent) {
    if (ppParent) *ppParent = nullptr;
    return E_NOINTERFACE;
}

// Queries the machine on first use and keeps the answer for the life of the factory. An
// unavailable machine is remembered as well, and displays that change later are not noticed by
// this factory.
const MachineInfo& Factory::machine() {
    if (!queried_) {
        machine_ = QueryMachine(backend());
        queried_ = true;
    }
    return machine_;
}

// Returns a new adapter whose reference belongs to the caller, or null when the machine is
// unavailable. Callers have to handle the null.
Adapter* Factory::MakeAdapter() {
    return machine().available ? new Adapter(this, machine()) : nullptr;
}

HRESULT Factory::EnumAdapters(UINT index, IDXGIAdapter** ppAdapter) {
    // An IDXGIAdapter** can't be passed as an IDXGIAdapter1**, so the result goes through a local.
    // A null ppAdapter is passed on as null, which leaves the error code to EnumAdapters1.
    IDXGIAdapter1* a = nullptr;
    HRESULT hr = EnumAdapters1(index, ppAdapter ? &a : nullptr);
    if (ppAdapter) *ppAdapter = a;
    return hr;
}

HRESULT Factory::EnumAdapters1(UINT index, IDXGIAdapter1** ppAdapter) {
    if (Recording(backend())) Log("EnumAdapters1", (Args() << index).s);
    if (!ppAdapter) return DXGI_ERROR_INVALID_CALL;
    *ppAdapter = nullptr;
    // There is one adapter, at index 0.
    if (index != 0) return DXGI_ERROR_NOT_FOUND;
    Adapter* a = MakeAdapter();
    if (!a) return DXGI_ERROR_NOT_FOUND;
    *ppAdapter = a;
    return S_OK;
}

HRESULT Factory::MakeWindowAssociation(HWND WindowHandle, UINT Flags) {
    // Unknown flag bits are refused before anything is stored, so a failed call leaves the earlier
    // association in place.
    if (Flags & ~(DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER | DXGI_MWA_NO_PRINT_SCREEN))
        return DXGI_ERROR_INVALID_CALL;
    association_ = WindowHandle;
    return S_OK;
}

HRESULT Factory::GetWindowAssociation(HWND* pWindowHandle) {
    if (!pWindowHandle) return DXGI_ERROR_INVALID_CALL;
    *pWindowHandle = association_;
    return S_OK;
}

// Validates the description, fills in missing sizes, then builds and initialises the chain. The
// caller's reference is the one the SwapChain was created with.
HRESULT Factory::CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc,
                                 IDXGISwapChain** ppSwapChain) {
    if (ppSwapChain) *ppSwapChain = nullptr;
    Device* device = DeviceOf(pDevice);
    // The device must share this factory's backend, since the chain hands its work to that
    // device's Gpu.
    if (!device || !pDesc || !ppSwapChain || device->backend() != backend()) return DXGI_ERROR_INVALID_CALL;
    // Works on a copy, so sizes filled in below don't appear in the caller's struct.
    DXGI_SWAP_CHAIN_DESC d = *pDesc;
    constexpr UINT kUsage = DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT |
                            DXGI_USAGE_BACK_BUFFER | DXGI_USAGE_SHARED | DXGI_USAGE_READ_ONLY |
                            DXGI_USAGE_DISCARD_ON_PRESENT | DXGI_USAGE_UNORDERED_ACCESS;
    constexpr UINT kFlags = DXGI_SWAP_CHAIN_FLAG_NONPREROTATED | DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH |
                            DXGI_SWAP_CHAIN_FLAG_GDI_COMPATIBLE;
    bool flip =
        d.SwapEffect == DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL || d.SwapEffect == DXGI_SWAP_EFFECT_FLIP_DISCARD;
    // The flip effects carry two extra rules from DXGI: at least two buffers and no multisampling.
    // One buffer is therefore fine with DISCARD but refused with FLIP_DISCARD.
    if (!d.OutputWindow || d.BufferCount == 0 || d.BufferCount > 16 ||
        !IsBackBufferFormat(d.BufferDesc.Format) || (d.BufferUsage & ~kUsage) || (d.Flags & ~kFlags) ||
        (d.SwapEffect != DXGI_SWAP_EFFECT_DISCARD && d.SwapEffect != DXGI_SWAP_EFFECT_SEQUENTIAL && !flip) ||
        (flip && (d.BufferCount < 2 || d.SampleDesc.Count != 1)) ||
        !device->SupportsSamples(d.BufferDesc.Format, d.SampleDesc.Count, d.SampleDesc.Quality))
        return DXGI_ERROR_INVALID_CALL;
    // A zero dimension is taken from the window, independently of the other one. A request for
    // 0x600 in a window of 800x450 becomes 800x600. A window with no area still gives 1, because a
    // texture can't have a zero side.
    if (d.BufferDesc.Width == 0 || d.BufferDesc.Height == 0) {
        UINT w = 0, h = 0;
        device->gpu().WindowSize(d.OutputWindow, &w, &h);
        if (d.BufferDesc.Width == 0) d.BufferDesc.Width = std::max(w, 1u);
        if (d.BufferDesc.Height == 0) d.BufferDesc.Height = std::max(h, 1u);
    }
    // Checked after the window size was filled in, so that the limit covers sizes from either
    // source.
    if (d.BufferDesc.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        d.BufferDesc.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION)
        return DXGI_ERROR_INVALID_CALL;
    if (Refused("CreateSwapChain")) return E_FAIL;
    auto* s = new SwapChain(device, this, d);
    if (HRESULT hr = s->Init(); FAILED(hr)) {
        // Drops the only reference, so the destructor runs and cleans up whatever Init had managed
        // to set up.
        s->Release();
        return hr;
    }
    Note(device->gpu(), "CreateSwapChain", [&] {
        return (Args() << static_cast<ID3D11Device*>(device) << d.BufferDesc.Width << d.BufferDesc.Height
                       << d.BufferDesc.Format << d.SampleDesc.Count << d.SampleDesc.Quality << d.BufferUsage
                       << d.BufferCount << d.Windowed << d.SwapEffect << d.Flags
                       << static_cast<IDXGISwapChain*>(s))
            .s;
    });
    *ppSwapChain = s;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Swap chain

SwapChain::SwapChain(Device* device, Factory* factory, const DXGI_SWAP_CHAIN_DESC& desc)
    : Tracked(device->backend()), deviceRef_(static_cast<ID3D11Device*>(device)), device_(device),
      factory_(factory), desc_(desc) {}

// Also runs after a failed Init, so the chain may never have been attached and back_ may be null.
// Full screen is left first, while the chain is still attached, and the back buffer goes last so
// that the Gpu calls still see a complete object.
SwapChain::~SwapChain() {
    if (fullscreen_) device_->gpu().SetFullscreen(*this, false);
    device_->gpu().SwapChainDetach(*this);
    DropBackBuffer();
}

ULONG SwapChain::Release() {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
}

HRESULT SwapChain::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (Offer<IDXGISwapChain>(riid, IID_IUnknown, this, ppv) ||
        Offer<IDXGISwapChain>(riid, IID_IDXGIObject, this, ppv) ||
        Offer<IDXGISwapChain>(riid, IID_IDXGIDeviceSubObject, this, ppv) ||
        Offer<IDXGISwapChain>(riid, IID_IDXGISwapChain, this, ppv))
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT SwapChain::GetParent(REFIID riid, void** ppParent) {
    if (!ppParent) return DXGI_ERROR_INVALID_CALL;
    return factory_->QueryInterface(riid, ppParent);
}

HRESULT SwapChain::GetDevice(REFIID riid, void** ppDevice) {
    if (!ppDevice) return DXGI_ERROR_INVALID_CALL;
    return device_->QueryInterface(riid, ppDevice);
}

// Creates the back buffer texture from desc_, so desc_ must already hold the new size and format.
// One texture is made whatever BufferCount says, which is why GetBuffer accepts index 0 only.
HRESULT SwapChain::MakeBackBuffer() {
    D3D11_TEXTURE2D_DESC t{};
    t.Width = desc_.BufferDesc.Width;
    t.Height = desc_.BufferDesc.Height;
    t.MipLevels = 1;
    t.ArraySize = 1;
    t.Format = desc_.BufferDesc.Format;
    t.SampleDesc = desc_.SampleDesc;
    t.Usage = D3D11_USAGE_DEFAULT;
    if (desc_.BufferUsage & DXGI_USAGE_RENDER_TARGET_OUTPUT) t.BindFlags |= D3D11_BIND_RENDER_TARGET;
    if (desc_.BufferUsage & DXGI_USAGE_SHADER_INPUT) t.BindFlags |= D3D11_BIND_SHADER_RESOURCE;
    // Direct3D 11 doesn't allow unordered access to multisampled textures, so the bind flag is
    // left out for them instead of failing the creation.
    if ((desc_.BufferUsage & DXGI_USAGE_UNORDERED_ACCESS) && desc_.SampleDesc.Count == 1)
        t.BindFlags |= D3D11_BIND_UNORDERED_ACCESS;
    attached = 0; // GL may hand the new buffer the old one's name
    return device_->CreateBackBuffer(t, &back_);
}

// Clearing the pointer makes a second call harmless and lets GetBuffer see that there is no
// buffer.
void SwapChain::DropBackBuffer() {
    if (back_) back_->Release();
    back_ = nullptr;
}

// The order matters: the back buffer exists before the Gpu attaches the chain, and full screen is
// entered only on an attached chain.
HRESULT SwapChain::Init() {
    if (HRESULT hr = MakeBackBuffer(); FAILED(hr)) return hr;
    if (HRESULT hr = device_->gpu().SwapChainAttach(*this); FAILED(hr)) return hr;
    if (!desc_.Windowed) SetFullscreenState(TRUE, nullptr);
    return S_OK;
}

HRESULT SwapChain::Present(UINT SyncInterval, UINT Flags) {
    Note(device_->gpu(), "Present", [&] { return (Args() << SyncInterval << Flags).s; });
    if (SyncInterval > 4) return DXGI_ERROR_INVALID_CALL;
    // A test present draws nothing and isn't counted in presents_.
    if (Flags & DXGI_PRESENT_TEST) return S_OK;
    HRESULT hr = device_->gpu().Present(*this, SyncInterval);
    // Only successful presents count; GetLastPresentCount and GetFrameStatistics report this
    // number.
    if (SUCCEEDED(hr)) ++presents_;
    return hr;
}

HRESULT SwapChain::GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) {
    if (!ppSurface) return DXGI_ERROR_INVALID_CALL;
    *ppSurface = nullptr;
    // The out pointer is already null here, so a refused index leaves the caller with no stale
    // pointer.
    if (Buffer != 0 || !back_) return DXGI_ERROR_INVALID_CALL;
    return back_->QueryInterface(riid, ppSurface);
}

// Switches through the Gpu and does nothing when the state is already the requested one. Init uses
// it for chains created with Windowed set to FALSE.
HRESULT SwapChain::SetFullscreenState(BOOL Fullscreen, IDXGIOutput* pTarget) {
    Note(device_->gpu(), "SetFullscreenState",
         [&] { return (Args() << Fullscreen << static_cast<IUnknown*>(pTarget)).s; });
    // Only outputs made by this library are accepted; the dynamic_cast recognises them.
    if (pTarget && !dynamic_cast<Output*>(pTarget)) return DXGI_ERROR_INVALID_CALL;
    bool on = Fullscreen != FALSE;
    if (on == fullscreen_) return S_OK;
    HRESULT hr = device_->gpu().SetFullscreen(*this, on);
    if (FAILED(hr)) return hr;
    // fullscreen_ and desc_.Windowed change together and only after the Gpu succeeded, so a failed
    // switch leaves GetFullscreenState answering as before.
    fullscreen_ = on;
    desc_.Windowed = on ? FALSE : TRUE;
    return S_OK;
}

HRESULT SwapChain::GetFullscreenState(BOOL* pFullscreen, IDXGIOutput** ppTarget) {
    Note(device_->gpu(), "GetFullscreenState", [&] { return ""; });
    if (pFullscreen) *pFullscreen = fullscreen_ ? TRUE : FALSE;
    if (ppTarget) {
        *ppTarget = nullptr;
        // An output is reported in full screen only; a windowed chain gives null. The reference
        // taken here belongs to the caller.
        if (fullscreen_) GetContainingOutput(ppTarget);
    }
    return S_OK;
}

HRESULT SwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) {
    if (!pDesc) return DXGI_ERROR_INVALID_CALL;
    *pDesc = desc_;
    return S_OK;
}

// Replaces the back buffer while keeping the chain. A BufferCount of 0 and DXGI_FORMAT_UNKNOWN
// keep the current values, and a zero width or height is read from the window.
HRESULT SwapChain::ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                                 UINT SwapChainFlags) {
    Note(device_->gpu(), "ResizeBuffers",
         [&] { return (Args() << BufferCount << Width << Height << NewFormat << SwapChainFlags).s; });
    // The chain holds one reference itself, so a count above 1 means that someone else still uses
    // the buffer. The caller has to release it before resizing.
    if (back_ && back_->refs() > 1) return DXGI_ERROR_INVALID_CALL; // the back buffer is still referenced
    if (BufferCount > 16 || (NewFormat != DXGI_FORMAT_UNKNOWN && !IsBackBufferFormat(NewFormat)))
        return DXGI_ERROR_INVALID_CALL;
    // Changes are gathered in a copy, so the refusals below leave desc_ and the current buffer
    // untouched.
    DXGI_SWAP_CHAIN_DESC d = desc_;
    if (BufferCount) d.BufferCount = BufferCount;
    if (NewFormat != DXGI_FORMAT_UNKNOWN) d.BufferDesc.Format = NewFormat;
    if (Width == 0 || Height == 0) {
        UINT w = 0, h = 0;
        device_->gpu().WindowSize(desc_.OutputWindow, &w, &h);
        if (Width == 0) Width = std::max(w, 1u);
        if (Height == 0) Height = std::max(h, 1u);
    }
    if (Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION)
        return DXGI_ERROR_INVALID_CALL;
    d.BufferDesc.Width = Width;
    d.BufferDesc.Height = Height;
    d.Flags = SwapChainFlags;
    DXGI_SWAP_CHAIN_DESC old = desc_;
    // MakeBackBuffer reads desc_, so the new description has to be in place before it is called.
    desc_ = d;
    DropBackBuffer();
    if (HRESULT hr = MakeBackBuffer(); FAILED(hr)) {
        // The old buffer is already gone, so the old description is put back and a buffer is made
        // from it again. The caller still gets the first error.
        desc_ = old;
        MakeBackBuffer();
        return hr;
    }
    return S_OK;
}

HRESULT SwapChain::ResizeTarget(const DXGI_MODE_DESC* pNewTargetParameters) {
    if (!pNewTargetParameters) return DXGI_ERROR_INVALID_CALL;
    Note(device_->gpu(), "ResizeTarget",
         [&] { return (Args() << pNewTargetParameters->Width << pNewTargetParameters->Height).s; });
    // Of the requested mode, only width and height are passed on, and they resize the window. The
    // back buffer keeps its size until ResizeBuffers is called.
    return device_->gpu().ResizeWindow(*this, pNewTargetParameters->Width, pNewTargetParameters->Height);
}

// Finds the output whose sdlDisplay equals the display the window is on.
HRESULT SwapChain::GetContainingOutput(IDXGIOutput** ppOutput) {
    if (!ppOutput) return DXGI_ERROR_INVALID_CALL;
    *ppOutput = nullptr;
    Adapter* a = device_->adapter();
    if (!a || a->machine().outputs.empty()) return DXGI_ERROR_NOT_FOUND;
    int display = device_->gpu().WindowDisplay(*this);
    const auto& outs = a->machine().outputs;
    // Starting from 0 makes the first output the fallback when no display matches. The list isn't
    // empty at this point, so the index is valid.
    size_t index = 0;
    for (size_t i = 0; i < outs.size(); ++i)
        if (outs[i].sdlDisplay == display) index = i;
    return a->EnumOutputs(static_cast<UINT>(index), ppOutput);
}

// Derives the refresh counts from the present count, as if one refresh passed per present. The
// time fields stay zero.
HRESULT SwapChain::GetFrameStatistics(DXGI_FRAME_STATISTICS* pStats) {
    if (!pStats) return DXGI_ERROR_INVALID_CALL;
    *pStats = DXGI_FRAME_STATISTICS{};
    pStats->PresentCount = presents_;
    pStats->PresentRefreshCount = presents_;
    pStats->SyncRefreshCount = presents_;
    return S_OK;
}

HRESULT SwapChain::GetLastPresentCount(UINT* pLastPresentCount) {
    if (!pLastPresentCount) return DXGI_ERROR_INVALID_CALL;
    *pLastPresentCount = presents_;
    return S_OK;
}

} // namespace d3d11::detail

// ---------------------------------------------------------------------------------------------
// Creation functions

using namespace d3d11;
using namespace d3d11::detail;

namespace {

bool KnownLevel(D3D_FEATURE_LEVEL l) {
    switch (l) {
    case D3D_FEATURE_LEVEL_9_1:
    case D3D_FEATURE_LEVEL_9_2:
    case D3D_FEATURE_LEVEL_9_3:
    case D3D_FEATURE_LEVEL_10_0:
    case D3D_FEATURE_LEVEL_10_1:
    case D3D_FEATURE_LEVEL_11_0:
    case D3D_FEATURE_LEVEL_11_1:
        return true;
    default:
        return false;
    }
}

// Shared by both exported factory functions, so either of them accepts either interface id. Other
// ids, IID_IUnknown included, are refused here even though the factory's own QueryInterface knows
// more.
HRESULT MakeFactory(REFIID riid, void** ppFactory) {
    if (!ppFactory) return E_INVALIDARG;
    *ppFactory = nullptr;
    if (riid != IID_IDXGIFactory && riid != IID_IDXGIFactory1) return E_NOINTERFACE;
    if (Refused("CreateDXGIFactory")) return E_FAIL;
    Backend b = RecordingBackendForced() ? Backend::Recording : Backend::OpenGL;
    auto* f = new Factory(b);
    HRESULT hr = f->QueryInterface(riid, ppFactory);
    // QueryInterface gave the caller a reference, so the one from creation is dropped.
    f->Release();
    if (Recording(b))
        Log("CreateDXGIFactory", (Args() << static_cast<IUnknown*>(static_cast<IDXGIFactory1*>(f))).s);
    return hr;
}

} // namespace

// Checks the arguments, picks a feature level and backend, then creates the Gpu, finds or makes an
// adapter and builds the device on both. The out pointers are cleared first, so an early return
// leaves them null.
HRESULT D3D11CreateDevice(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
                          const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels, UINT SDKVersion,
                          ID3D11Device** ppDevice, D3D_FEATURE_LEVEL* pFeatureLevel,
                          ID3D11DeviceContext** ppImmediateContext) {
    if (ppDevice) *ppDevice = nullptr;
    if (ppImmediateContext) *ppImmediateContext = nullptr;
    if (pFeatureLevel) *pFeatureLevel = static_cast<D3D_FEATURE_LEVEL>(0);
    constexpr UINT kFlags =
        D3D11_CREATE_DEVICE_SINGLETHREADED | D3D11_CREATE_DEVICE_DEBUG | D3D11_CREATE_DEVICE_SWITCH_TO_REF |
        D3D11_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS | D3D11_CREATE_DEVICE_BGRA_SUPPORT;
    if (SDKVersion != D3D11_SDK_VERSION || (Flags & ~kFlags)) return E_INVALIDARG;
    Adapter* adapter = pAdapter ? dynamic_cast<Adapter*>(pAdapter) : nullptr;
    // As in Direct3D, an explicit adapter goes with D3D_DRIVER_TYPE_UNKNOWN only, and without an
    // adapter a concrete driver type is required. An adapter object from elsewhere fails the
    // dynamic_cast and is refused.
    if (pAdapter && (!adapter || DriverType != D3D_DRIVER_TYPE_UNKNOWN)) return E_INVALIDARG;
    if (!pAdapter && (DriverType == D3D_DRIVER_TYPE_UNKNOWN || DriverType > D3D_DRIVER_TYPE_WARP))
        return E_INVALIDARG;
    if (DriverType == D3D_DRIVER_TYPE_SOFTWARE) return Software ? DXGI_ERROR_UNSUPPORTED : E_INVALIDARG;
    if (pFeatureLevels && FeatureLevels == 0) return E_INVALIDARG;
    // Used when the caller passes no list.
    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    if (pFeatureLevels) {
        bool found = false;
        // The first entry not above 11_0 wins, in the caller's order: {11_1, 11_0, 10_0} gives
        // 11_0, while {10_0, 11_0} gives 10_0. The loop goes on after a match so that an unknown
        // value later in the list still fails the call.
        for (UINT i = 0; i < FeatureLevels; ++i) {
            if (!KnownLevel(pFeatureLevels[i])) return E_INVALIDARG;
            if (!found && pFeatureLevels[i] <= D3D_FEATURE_LEVEL_11_0) {
                level = pFeatureLevels[i];
                found = true;
            }
        }
        // Reached when the list holds nothing but 11_1.
        if (!found) return DXGI_ERROR_UNSUPPORTED;
    }
    // A given adapter settles the backend, so that device and adapter belong to the same one.
    Backend backend = adapter ? adapter->backend() : ChosenBackend(DriverType);
    if (Refused("D3D11CreateDevice")) return DXGI_ERROR_UNSUPPORTED;

    std::unique_ptr<Gpu> gpu = backend == Backend::Recording ? MakeRecordingGpu() : MakeGlGpu();
    if (!gpu) return DXGI_ERROR_UNSUPPORTED;
    if (pFeatureLevel) *pFeatureLevel = level;
    // With neither output wanted the call is only a probe: the level has been reported, S_FALSE
    // signals success, and the Gpu is destroyed on return.
    if (!ppDevice && !ppImmediateContext) return S_FALSE;

    Ref<Adapter> deviceAdapter;
    if (adapter) {
        deviceAdapter = adapter;
    } else {
        // The local factory reference ends with this block, so the adapter has to keep the factory
        // alive itself. D3D11CreateDeviceAndSwapChain later reaches the factory through the
        // adapter.
        Ref<Factory> factory = Ref<Factory>::Adopt(new Factory(backend));
        deviceAdapter = Ref<Adapter>::Adopt(factory->MakeAdapter());
    }
    // Must come before the next line, which moves gpu away. MakeAdapter may have returned null,
    // hence the test.
    if (deviceAdapter) deviceAdapter->Refresh(gpu->Adapter());
    auto* device = new Device(backend, std::move(gpu), deviceAdapter.get(), Flags);
    Note(device->gpu(), "D3D11CreateDevice",
         [&] { return (Args() << DriverType << Flags << level << static_cast<ID3D11Device*>(device)).s; });
    // Taken before the device's own reference can be dropped below; otherwise the device would be
    // destroyed before the context was handed out.
    if (ppImmediateContext) device->GetImmediateContext(ppImmediateContext);
    if (ppDevice)
        *ppDevice = device;
    else
        device->Release(); // the context holds it
    return S_OK;
}

HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software,
                                      UINT Flags, const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels,
                                      UINT SDKVersion, const DXGI_SWAP_CHAIN_DESC* pSwapChainDesc,
                                      IDXGISwapChain** ppSwapChain, ID3D11Device** ppDevice,
                                      D3D_FEATURE_LEVEL* pFeatureLevel,
                                      ID3D11DeviceContext** ppImmediateContext) {
    if (ppSwapChain) *ppSwapChain = nullptr;
    // A description is needed only when a swap chain is wanted; without ppSwapChain it is ignored.
    if (ppSwapChain && !pSwapChainDesc) return E_INVALIDARG;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    // Asks for both objects through locals, even if the caller wants just one, so the S_FALSE path
    // of D3D11CreateDevice isn't taken and both pointers can be released below.
    HRESULT hr = D3D11CreateDevice(pAdapter, DriverType, Software, Flags, pFeatureLevels, FeatureLevels,
                                   SDKVersion, &device, pFeatureLevel, &context);
    if (FAILED(hr)) return hr;
    if (ppSwapChain) {
        Adapter* adapter = static_cast<Device*>(device)->adapter();
        // The caller's description is const while CreateSwapChain takes a mutable pointer, so it
        // gets a copy.
        DXGI_SWAP_CHAIN_DESC desc = *pSwapChainDesc;
        // Uses the factory behind the device's adapter, so the chain's parent is the one reached
        // through the device.
        hr = adapter ? adapter->factory()->CreateSwapChain(device, &desc, ppSwapChain)
                     : DXGI_ERROR_UNSUPPORTED;
        if (FAILED(hr)) {
            // The caller's device and context pointers haven't been set yet, so both references
            // are still owned here and must be released.
            context->Release();
            device->Release();
            return hr;
        }
    }
    // From here on nothing can fail. References the caller asked for are handed over and the
    // others are released; a swap chain or context that was handed out keeps its device in use.
    if (ppImmediateContext)
        *ppImmediateContext = context;
    else
        context->Release();
    if (ppDevice)
        *ppDevice = device;
    else
        device->Release();
    return S_OK;
}

HRESULT CreateDXGIFactory(REFIID riid, void** ppFactory) {
    return MakeFactory(riid, ppFactory);
}
HRESULT CreateDXGIFactory1(REFIID riid, void** ppFactory) {
    return MakeFactory(riid, ppFactory);
}
