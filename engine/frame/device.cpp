// The device's start-up and shut-down: the adapter and output, the device, the swap chain, the
// display-setting change, and the teardown of every module while the device still exists.
#include "frame/device.h"
#include "core/call_trace.h"
#include "core/core_services.h"
#include "core/device.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/window.h"
#include "effects/services.h"
#include "frame/engine.h"
#include "frame/window.h"
#include "input/services.h"
#include "ke2_display.h"
#include "ke2_time.h"
#include "render/services.h"
#include "win32/window.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Brings up Direct3D 11 for the engine and owns the objects every frame draws through.
// D3DDeviceCreate makes the device, finds the DXGI factory behind it, lists the adapters, limits
// the multisample settings to what the device reports and then calls SwapChainCreate.
// SwapChainCreate can be run again at any time, because it drops the old chain and views before
// making new ones; iDeviceSettingApply relies on that when the full-screen size changes. The
// results live in shared globals, so SafeRelease nulls each pointer and later null tests show what
// exists. DeviceShutdown undoes it all, modules first and device last.
template <class T> void SafeRelease(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Stops at the terminator or at limit, whichever comes first, so a DeviceName that fills its 32
// characters is still read within bounds. Characters from 256 up become spaces, which keeps the
// length but cannot match a real name.
std::string NarrowName(const WCHAR* wide, size_t limit) {
    std::string out;
    for (size_t i = 0; i < limit && wide[i]; ++i)
        out += wide[i] < 256 ? static_cast<char>(wide[i]) : ' ';
    return out;
}

// With the headset's display as the target: the adapter and output whose name starts the headset's
// display device name. False when none matches.
bool HeadsetOutputChoose() {
    // The match is a prefix test: strstr must find the output's name at the very start of the
    // headset's display name. The empty-name test matters because strstr finds an empty string at
    // the start of any text, which would select the first output listed.
    for (IDXGIAdapter1* adapter : gAdapterList) {
        for (UINT i = 0;; ++i) {
            IDXGIOutput* output = nullptr;
            if (adapter->EnumOutputs(i, &output) == DXGI_ERROR_NOT_FOUND || !output) break;
            DXGI_OUTPUT_DESC desc{};
            output->GetDesc(&desc);
            std::string name = NarrowName(desc.DeviceName, 32);
            const char* found = std::strstr(gOculusRiftHeadset.displayDeviceName, name.c_str());
            if (!name.empty() && found == gOculusRiftHeadset.displayDeviceName) {
                // The adapter pointer is borrowed from gAdapterList without a reference of its
                // own, while the output keeps the reference EnumOutputs gave it. DeviceShutdown
                // therefore releases the output but just nulls the adapter.
                gDXGIAdapter = adapter;
                adapter->GetDesc(&gAdapterDesc);
                gDXGIOutput = output;
                return true;
            }
            output->Release();
        }
    }
    return false;
}

void DisplayAdapterChoose() {
    // The headset's output wins only when the setting asks for it, a headset was found and one of
    // its outputs matches; otherwise the first listed adapter and its first output are taken.
    if (gDisplaySettings.OculusRift == 1 && gOculusRiftHeadset.found && HeadsetOutputChoose()) return;
    if (gAdapterList.empty()) return;
    gDXGIAdapter = gAdapterList[0];
    gDXGIAdapter->GetDesc(&gAdapterDesc);
    gDXGIAdapter->EnumOutputs(0, &gDXGIOutput);
}

} // namespace

void D3DDeviceCreate() {
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1,
                                   D3D11_SDK_VERSION, &gD3DDevice, nullptr, &gD3DDeviceContext);
    // Both pointers are dropped on failure and gDeviceCreated is not set, so the Init calls return
    // false and DeviceShutdown takes its short path.
    if (FAILED(hr) || !gD3DDevice || !gD3DDeviceContext) {
        SafeRelease(gD3DDeviceContext);
        SafeRelease(gD3DDevice);
        char text[ke2::kMessageBufferSize];
        StringFormat(text, "%s Requires A DirectX 11 Device.", gWindowTitle);
        ke2::ShowEngineMessage(text);
        iExit();
        return;
    }
    gDeviceCreated = true;

    // The factory is reached by way of the device's own adapter, since DXGI wants a swap chain to
    // come from the factory that the device belongs to. The adapter is just a stepping stone here
    // and is released at once.
    gD3DDevice->QueryInterface(IID_IDXGIDevice1, reinterpret_cast<void**>(&gDXGIDevice));
    IDXGIAdapter* deviceAdapter = nullptr;
    if (gDXGIDevice) gDXGIDevice->GetParent(IID_IDXGIAdapter, reinterpret_cast<void**>(&deviceAdapter));
    if (deviceAdapter) deviceAdapter->GetParent(IID_IDXGIFactory1, reinterpret_cast<void**>(&gDXGIFactory));
    SafeRelease(deviceAdapter);

    if (gDXGIFactory) {
        for (UINT i = 0;; ++i) {
            IDXGIAdapter1* adapter = nullptr;
            if (gDXGIFactory->EnumAdapters1(i, &adapter) == DXGI_ERROR_NOT_FOUND || !adapter) break;
            // EnumAdapters1 hands over a reference with each adapter; the list owns it until
            // DeviceShutdown.
            gAdapterList.push_back(adapter);
            ++gAdapterCount;
        }
    }
    DisplayAdapterChoose();

    // Counts are tried upwards and each supported one overwrites the last, so the highest
    // supported count remains. Quality indices start at 0, hence levels - 1: if 8 samples is the
    // highest supported count and reports 1 level, the limits become count 8 and quality 0.
    for (UINT count = 0; count <= 32; ++count) {
        UINT levels = 0;
        if (SUCCEEDED(
                gD3DDevice->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, count, &levels)) &&
            levels > 0) {
            gMsaaMaxCount = count;
            gMsaaMaxQuality = levels - 1;
        }
    }
    gDisplaySettings.MsaaCount = std::min(gDisplaySettings.MsaaCount, gMsaaMaxCount);
    gDisplaySettings.MsaaQuality = std::min(gDisplaySettings.MsaaQuality, gMsaaMaxQuality);
    // A sample count of 0 is invalid in a DXGI_SAMPLE_DESC; 1 means no multisampling.
    if (gDisplaySettings.MsaaCount == 0) gDisplaySettings.MsaaCount = 1;

    D3D11_FEATURE_DATA_THREADING threading{};
    if (SUCCEEDED(gD3DDevice->CheckFeatureSupport(D3D11_FEATURE_THREADING, &threading, sizeof(threading))))
        gMultiThreadedDeviceSupported = threading.DriverCommandLists != 0;

    // Has to follow the clamping above, because the swap chain and the depth buffer take their
    // sample description from these settings.
    SwapChainCreate();
    KE2_STEP(KeyTableCreate);
    gBackgroundColor[0] = 0.0f;
    gBackgroundColor[1] = 40.0f / 255.0f;
    gBackgroundColor[2] = 100.0f / 255.0f;
    gBackgroundColor[3] = 1.0f;
}

void SwapChainCreate() {
    // Nulling all five pointers first means that the tests further down see just what this call
    // managed to create, not leftovers from the previous chain.
    SafeRelease(gBackBufferDepthTexture);
    SafeRelease(gBackBufferDepthView);
    SafeRelease(gBackBufferTexture);
    SafeRelease(gBackBufferTargetView);
    SafeRelease(gDXGISwapChain);

    int x = 0, y = 0;
    HWND after = HWND_TOP;
    if (gWindowed) {
        WindowPlacement(x, y);
        after = gDisplaySettings.WindowedTopMost ? HWND_TOPMOST : HWND_TOP;
    } else {
        // Centres the window on the desktop: a 1280 x 720 display on a 1920 x 1080 desktop gives x
        // = 960 - 640 = 320 and y = 540 - 360 = 180.
        x = gDesktopWidth / 2 - gDisplayWidth / 2;
        y = gDesktopHeight / 2 - gDisplayHeight / 2;
        after = HWND_TOPMOST;
    }
    SetWindowPos(gWindow, after, x, y, gDisplayWidth, gDisplayHeight, 0);

    if (!gDXGIFactory || !gD3DDevice) return;
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc.Width = static_cast<UINT>(gDisplayWidth);
    desc.BufferDesc.Height = static_cast<UINT>(gDisplayHeight);
    desc.BufferDesc.RefreshRate = {60, 1};
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    desc.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    desc.SampleDesc = {gDisplaySettings.MsaaCount, gDisplaySettings.MsaaQuality};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = gWindow;
    // The chain starts windowed for a headset display even when gWindowed is false.
    desc.Windowed = (HeadsetDisplayTargeted() || gWindowed) ? TRUE : FALSE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    gDXGIFactory->CreateSwapChain(gD3DDevice, &desc, &gDXGISwapChain);

    D3D11_TEXTURE2D_DESC depth{};
    depth.Width = desc.BufferDesc.Width;
    depth.Height = desc.BufferDesc.Height;
    depth.MipLevels = 1;
    depth.ArraySize = 1;
    depth.Format = DXGI_FORMAT_D32_FLOAT;
    // Depth and colour are bound together, and D3D requires their size and sample description to
    // agree.
    depth.SampleDesc = desc.SampleDesc;
    depth.Usage = D3D11_USAGE_DEFAULT;
    depth.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    gD3DDevice->CreateTexture2D(&depth, nullptr, &gBackBufferDepthTexture);
    if (gBackBufferDepthTexture) {
        // A multisampled view only for a multisampled buffer: D3D refuses it on a single-sampled one.
        D3D11_DEPTH_STENCIL_VIEW_DESC view{};
        view.Format = DXGI_FORMAT_D32_FLOAT;
        view.ViewDimension =
            desc.SampleDesc.Count > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
        gD3DDevice->CreateDepthStencilView(gBackBufferDepthTexture, &view, &gBackBufferDepthView);
    }
    if (gDXGISwapChain)
        gDXGISwapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&gBackBufferTexture));
    if (gBackBufferTexture)
        gD3DDevice->CreateRenderTargetView(gBackBufferTexture, nullptr, &gBackBufferTargetView);
    // Rebinding is needed after each rebuild, as the context would otherwise keep pointing at the
    // previous views.
    if (gD3DDeviceContext)
        gD3DDeviceContext->OMSetRenderTargets(1, &gBackBufferTargetView, gBackBufferDepthView);
}

void BackBufferClear() {
    if (!gD3DDeviceContext) return;
    if (gBackBufferTargetView)
        gD3DDeviceContext->ClearRenderTargetView(gBackBufferTargetView, gBackgroundColor);
    if (gBackBufferDepthView)
        gD3DDeviceContext->ClearDepthStencilView(gBackBufferDepthView,
                                                 D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}

void BackBufferClearBlack() {
    if (!gD3DDeviceContext) return;
    // Alpha is 0 here as well, unlike the background colour, whose alpha D3DDeviceCreate sets to
    // 1.
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (gBackBufferTargetView) gD3DDeviceContext->ClearRenderTargetView(gBackBufferTargetView, black);
    if (gBackBufferDepthView)
        gD3DDeviceContext->ClearDepthStencilView(gBackBufferDepthView,
                                                 D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}

void DeviceShutdown() {
    // Without a device the modules are still torn down, and no DXGI or D3D object is touched.
    if (!gDeviceCreated) {
        EngineModulesTeardown();
        return;
    }
    // DXGI does not allow a swap chain to be released while it is full screen, so this comes
    // before anything is freed.
    if (gDXGISwapChain) gDXGISwapChain->SetFullscreenState(FALSE, nullptr);
    EngineModulesTeardown();
    KE2_STEP(KeyTableFree);
    SafeRelease(gDXGIOutput);
    gDXGIAdapter = nullptr;
    for (IDXGIAdapter1*& adapter : gAdapterList)
        SafeRelease(adapter);
    gAdapterList.clear();
    gAdapterCount = 0;
    SafeRelease(gDXGIDevice);
    SafeRelease(gDXGIFactory);
    // The context holds references to whatever is bound. Unbinding and clearing its state lets go
    // of them, so the releases below can really destroy the views and textures.
    if (gD3DDeviceContext) {
        gD3DDeviceContext->OMSetRenderTargets(0, nullptr, nullptr);
        gD3DDeviceContext->ClearState();
    }
    SafeRelease(gBackBufferDepthView);
    SafeRelease(gBackBufferDepthTexture);
    SafeRelease(gBackBufferTargetView);
    SafeRelease(gBackBufferTexture);
    SafeRelease(gDXGISwapChain);
    SafeRelease(gD3DDevice);
    SafeRelease(gD3DDeviceContext);
    gDeviceCreated = false;
}

// Applies a new full-screen size. If the chain is windowed, it just records that in gWindowed and
// returns; the size, the targets and the saved settings stay as they were.
void iDeviceSettingApply() {
    KE2_STEP(iPrintsHide);
    if (!gDXGISwapChain) return;
    BOOL fullscreen = FALSE;
    gDXGISwapChain->GetFullscreenState(&fullscreen, nullptr);
    if (!fullscreen) {
        gWindowed = true;
        return;
    }
    gWindowed = HeadsetDisplayTargeted();
    gLostDevice = true;
    // Full screen is left before SwapChainCreate releases the old chain, and entered again further
    // down once the new chain and the camera targets exist.
    gDXGISwapChain->SetFullscreenState(FALSE, nullptr);
    gDisplayWidth = gDisplaySettings.Width;
    gDisplayHeight = gDisplaySettings.Height;
    SwapChainCreate();
    // For the headset the chain is built a second time, so that the final back buffer reflects the
    // display state the refresh leaves behind.
    if (HeadsetDisplayTargeted()) {
        OculusRiftHeadsetRefresh();
        SwapChainCreate();
    }
    KE2_STEP(CamerasDisplayResize);
    if (!HeadsetDisplayTargeted() && gDXGISwapChain) gDXGISwapChain->SetFullscreenState(TRUE, nullptr);
    WindowReactivate();
    // These resizes come after the chain is rebuilt and use the display size then in force, which
    // a value read at the top of the method might not match.
    KE2_STEP(PlanarMirrorTargetsResize, gDisplayWidth, gDisplayHeight);
    KE2_STEP(SubSurfaceThicknessMapResize, gDisplayWidth, gDisplayHeight);
    KE2_STEP(OceanViewResize, gDisplayWidth, gDisplayHeight);
    KE2_STEP(PlanarGlassReceiversResize);
    DisplaySettingWriteInt("DeskTopResolution", 0);
    DisplaySettingWriteInt("FullScreenMode_Width", gDisplayWidth);
    DisplaySettingWriteInt("FullScreenMode_Height", gDisplayHeight);
    gPreviousDisplayWidth = gDisplayWidth;
    gPreviousDisplayHeight = gDisplayHeight;
}
