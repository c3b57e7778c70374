// The Direct3D 11 device, its immediate context, the swap chain and the back buffer (made and
// released by frame/device.cpp).
#pragma once
#include "d3d11/d3d11.h"

#include <vector>

extern ID3D11Device* gD3DDevice;
extern ID3D11DeviceContext* gD3DDeviceContext;
extern IDXGISwapChain* gDXGISwapChain;
extern IDXGIDevice1* gDXGIDevice;
extern IDXGIAdapter1* gDXGIAdapter; // one of gAdapterList: the adapter chosen for display
extern DXGI_ADAPTER_DESC gAdapterDesc;
extern IDXGIFactory1* gDXGIFactory;
extern IDXGIOutput* gDXGIOutput; // the output for full screen and the display-mode list
extern std::vector<IDXGIAdapter1*> gAdapterList;
extern int gAdapterCount;
extern ID3D11Texture2D* gBackBufferTexture;
extern ID3D11RenderTargetView* gBackBufferTargetView;
extern ID3D11Texture2D* gBackBufferDepthTexture;
extern ID3D11DepthStencilView* gBackBufferDepthView;
extern bool gMultiThreadedDeviceSupported;
extern unsigned gMsaaMaxCount, gMsaaMaxQuality;
extern float gBackgroundColor[4];
extern bool gDeviceCreated;
