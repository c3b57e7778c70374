// The device, its swap chain and back buffer: the state every module draws with. Start-up and
// shut-down (frame/device.cpp) fill and release it.
#include "core/device.h"

ID3D11Device* gD3DDevice = nullptr;
ID3D11DeviceContext* gD3DDeviceContext = nullptr;
IDXGISwapChain* gDXGISwapChain = nullptr;
IDXGIDevice1* gDXGIDevice = nullptr;
IDXGIAdapter1* gDXGIAdapter = nullptr;
DXGI_ADAPTER_DESC gAdapterDesc{};
IDXGIFactory1* gDXGIFactory = nullptr;
IDXGIOutput* gDXGIOutput = nullptr;
std::vector<IDXGIAdapter1*> gAdapterList;
int gAdapterCount = 0;
ID3D11Texture2D* gBackBufferTexture = nullptr;
ID3D11RenderTargetView* gBackBufferTargetView = nullptr;
ID3D11Texture2D* gBackBufferDepthTexture = nullptr;
ID3D11DepthStencilView* gBackBufferDepthView = nullptr;
bool gMultiThreadedDeviceSupported = false;
unsigned gMsaaMaxCount = 0, gMsaaMaxQuality = 0;
float gBackgroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
bool gDeviceCreated = false;
