// Off-screen surfaces: four plain records embedded in their owners' records, filled by the create
// helpers and emptied by the release helpers. Creates do not release what a record held (owners
// release first) and test no result: a refused object stays null.
#pragma once
#include "d3d11/d3d11.h"

// Releases a device object and leaves the pointer null; nothing for a null one.
template <class T> void ReleaseAndNull(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

struct RenderTargetRecord {
    ID3D11Texture2D* texture = nullptr;
    ID3D11RenderTargetView* renderTargetView = nullptr;
    ID3D11ShaderResourceView* shaderResourceView = nullptr;
    D3D11_TEXTURE2D_DESC textureDesc{};
    D3D11_RENDER_TARGET_VIEW_DESC renderTargetViewDesc{};
    D3D11_SHADER_RESOURCE_VIEW_DESC shaderResourceViewDesc{};
};

struct DepthTargetRecord {
    ID3D11Texture2D* texture = nullptr;
    ID3D11DepthStencilView* depthStencilView = nullptr;
    ID3D11ShaderResourceView* shaderResourceView = nullptr;
    D3D11_TEXTURE2D_DESC textureDesc{};
    D3D11_DEPTH_STENCIL_VIEW_DESC depthStencilViewDesc{};
    D3D11_SHADER_RESOURCE_VIEW_DESC shaderResourceViewDesc{};
};

struct StructuredBufferRecord {
    ID3D11Buffer* buffer = nullptr;
    ID3D11ShaderResourceView* shaderResourceView = nullptr;
    ID3D11UnorderedAccessView* unorderedAccessView = nullptr;
    D3D11_BUFFER_DESC bufferDesc{};
    D3D11_SHADER_RESOURCE_VIEW_DESC shaderResourceViewDesc{};
    D3D11_UNORDERED_ACCESS_VIEW_DESC unorderedAccessViewDesc{};
};

struct UnorderedTargetRecord {
    ID3D11Texture2D* texture = nullptr;
    ID3D11RenderTargetView* renderTargetView = nullptr;
    ID3D11ShaderResourceView* shaderResourceView = nullptr;
    ID3D11UnorderedAccessView* unorderedAccessView = nullptr;
    D3D11_TEXTURE2D_DESC textureDesc{};
};

// Sizes are truncated toward zero.
void RenderTargetCreate(RenderTargetRecord* record, float width, float height, DXGI_FORMAT format);
void VideoFrameTargetCreate(RenderTargetRecord* record, float width, float height);
void MipChainTargetCreate(RenderTargetRecord* record, float width, float height);
void CubeTargetCreate(RenderTargetRecord* record, float size);
void DepthStencilTargetCreate(DepthTargetRecord* record, float width, float height);
void DepthTargetCreate(DepthTargetRecord* record, float width, float height);
void CubeDepthTargetCreate(DepthTargetRecord* record, float size);
void StructuredBufferCreate(StructuredBufferRecord* record, float width, float height);
void AppendBufferCreate(StructuredBufferRecord* record, float width, float height);
void IndirectArgsBufferCreate(StructuredBufferRecord* record);
void UnorderedTargetCreate(UnorderedTargetRecord* record, float width, float height, DXGI_FORMAT format);

void RenderTargetRelease(RenderTargetRecord* record);
void DepthTargetRelease(DepthTargetRecord* record);
void StructuredBufferRelease(StructuredBufferRecord* record);
void UnorderedTargetRelease(UnorderedTargetRecord* record);
