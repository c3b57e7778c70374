// The render-target helpers.
#include "core/render_targets.h"

#include "core/device.h"

namespace {

// Drops the fraction, and returns 0 for zero, negative and NaN sizes because all of them fail the
// comparison, so the cast is not given a negative value. 1279.9 gives 1279 and -3.0 gives 0.
UINT Truncate(float v) {
    return v > 0.0f ? static_cast<UINT>(v) : 0u;
}

// The description starts zeroed, so CPUAccessFlags stays 0 unless a caller sets it on the returned
// copy, as VideoFrameTargetCreate does. It always describes a single-sampled texture in default
// usage.
D3D11_TEXTURE2D_DESC Texture(UINT width, UINT height, UINT mips, UINT slices, DXGI_FORMAT format, UINT bind,
                             UINT misc) {
    D3D11_TEXTURE2D_DESC d{};
    d.Width = width;
    d.Height = height;
    d.MipLevels = mips;
    d.ArraySize = slices;
    d.Format = format;
    d.SampleDesc = {1, 0};
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = bind;
    d.MiscFlags = misc;
    return d;
}

// Without a device the out pointer is not touched. On an emptied record it therefore stays null,
// and the view helpers below, which test the resource, skip their work in turn.
void MakeTexture(const D3D11_TEXTURE2D_DESC& d, ID3D11Texture2D** out,
                 const D3D11_SUBRESOURCE_DATA* init = nullptr) {
    if (gD3DDevice) gD3DDevice->CreateTexture2D(&d, init, out);
}

// A null description is allowed here and in the next three helpers: Direct3D then builds a default
// view over the whole resource in the resource's own format, which must be a typed one.
void MakeRtv(ID3D11Resource* r, const D3D11_RENDER_TARGET_VIEW_DESC* d, ID3D11RenderTargetView** out) {
    if (gD3DDevice && r) gD3DDevice->CreateRenderTargetView(r, d, out);
}
void MakeSrv(ID3D11Resource* r, const D3D11_SHADER_RESOURCE_VIEW_DESC* d, ID3D11ShaderResourceView** out) {
    if (gD3DDevice && r) gD3DDevice->CreateShaderResourceView(r, d, out);
}
void MakeDsv(ID3D11Resource* r, const D3D11_DEPTH_STENCIL_VIEW_DESC* d, ID3D11DepthStencilView** out) {
    if (gD3DDevice && r) gD3DDevice->CreateDepthStencilView(r, d, out);
}
void MakeUav(ID3D11Resource* r, const D3D11_UNORDERED_ACCESS_VIEW_DESC* d, ID3D11UnorderedAccessView** out) {
    if (gD3DDevice && r) gD3DDevice->CreateUnorderedAccessView(r, d, out);
}

// Exposes only the top mip, so a texture with a longer chain needs another description or a null
// one, as in MipChainTargetCreate.
void Srv2D(D3D11_SHADER_RESOURCE_VIEW_DESC& d, DXGI_FORMAT format) {
    d.Format = format;
    d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    d.Texture2D.MostDetailedMip = 0;
    d.Texture2D.MipLevels = 1;
}

void Rtv2D(D3D11_RENDER_TARGET_VIEW_DESC& d, DXGI_FORMAT format) {
    d.Format = format;
    d.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    d.Texture2D.MipSlice = 0;
}

void BufferCreate(StructuredBufferRecord* r, float width, float height, UINT stride, UINT uavFlags) {
    UINT n = Truncate(width) * Truncate(height);
    r->bufferDesc.ByteWidth = stride * n;
    r->bufferDesc.Usage = D3D11_USAGE_DEFAULT;
    r->bufferDesc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
    r->bufferDesc.CPUAccessFlags = 0;
    r->bufferDesc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    r->bufferDesc.StructureByteStride = stride;
    if (gD3DDevice) gD3DDevice->CreateBuffer(&r->bufferDesc, nullptr, &r->buffer);
    // Views of a structured buffer must use the unknown format, since the element layout comes
    // from StructureByteStride. The unordered view below follows the same rule.
    r->shaderResourceViewDesc.Format = DXGI_FORMAT_UNKNOWN;
    r->shaderResourceViewDesc.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    r->shaderResourceViewDesc.Buffer.FirstElement = 0;
    r->shaderResourceViewDesc.Buffer.NumElements = n;
    MakeSrv(r->buffer, &r->shaderResourceViewDesc, &r->shaderResourceView);
    r->unorderedAccessViewDesc.Format = DXGI_FORMAT_UNKNOWN;
    r->unorderedAccessViewDesc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    // The order is first element, element count, flags. The append flag gives the view a hidden
    // counter that append and consume operations in shaders move.
    r->unorderedAccessViewDesc.Buffer = {0, n, uavFlags};
    MakeUav(r->buffer, &r->unorderedAccessViewDesc, &r->unorderedAccessView);
}

} // namespace

// The texture has to be made first because both views are built on it. If its creation fails on an
// emptied record, both views stay null as well.
void RenderTargetCreate(RenderTargetRecord* r, float width, float height, DXGI_FORMAT format) {
    if (!r) return;
    r->textureDesc = Texture(Truncate(width), Truncate(height), 1, 1, format,
                             D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0);
    MakeTexture(r->textureDesc, &r->texture);
    Rtv2D(r->renderTargetViewDesc, format);
    MakeRtv(r->texture, &r->renderTargetViewDesc, &r->renderTargetView);
    Srv2D(r->shaderResourceViewDesc, format);
    MakeSrv(r->texture, &r->shaderResourceViewDesc, &r->shaderResourceView);
}

// Makes a texture that the CPU fills and shaders sample. It has no render-target view, so that
// pointer and its description in the record are left as they were.
void VideoFrameTargetCreate(RenderTargetRecord* r, float width, float height) {
    if (!r) return;
    r->textureDesc = Texture(Truncate(width), Truncate(height), 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM,
                             D3D11_BIND_SHADER_RESOURCE, 0);
    // Dynamic usage with CPU write access is what lets the texture be mapped for writing. Direct3D
    // allows such a texture to be bound only as shader input, which is why the bind flags above
    // leave out the render target.
    r->textureDesc.Usage = D3D11_USAGE_DYNAMIC;
    r->textureDesc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    MakeTexture(r->textureDesc, &r->texture);
    Srv2D(r->shaderResourceViewDesc, DXGI_FORMAT_R8G8B8A8_UNORM);
    MakeSrv(r->texture, &r->shaderResourceViewDesc, &r->shaderResourceView);
}

void MipChainTargetCreate(RenderTargetRecord* r, float width, float height) {
    if (!r) return;
    // Eleven levels are the full chain for a larger side of 1024 to 2047 (1024, 512, 256 and so on
    // down to 1). Direct3D refuses more levels than the size allows, so the larger side must be at
    // least 1024. The mip generation flag also requires both bind flags given here.
    r->textureDesc =
        Texture(Truncate(width), Truncate(height), 11, 1, DXGI_FORMAT_R32_FLOAT,
                D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, D3D11_RESOURCE_MISC_GENERATE_MIPS);
    MakeTexture(r->textureDesc, &r->texture);
    // Drawing goes to mip 0 only. The null description in the shader view below covers all eleven
    // levels, which GenerateMips needs in order to fill the lower ones from the top.
    Rtv2D(r->renderTargetViewDesc, DXGI_FORMAT_R32_FLOAT);
    MakeRtv(r->texture, &r->renderTargetViewDesc, &r->renderTargetView);
    MakeSrv(r->texture, nullptr, &r->shaderResourceView);
}

void CubeTargetCreate(RenderTargetRecord* r, float size) {
    if (!r) return;
    UINT s = Truncate(size);
    // Direct3D wants square faces and six array slices for a cube texture, hence one size for both
    // sides.
    r->textureDesc =
        Texture(s, s, 1, 6, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE,
                D3D11_RESOURCE_MISC_TEXTURECUBE);
    MakeTexture(r->textureDesc, &r->texture);
    r->renderTargetViewDesc.Format = DXGI_FORMAT_R32_FLOAT;
    r->renderTargetViewDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
    // The order is mip, first slice, slice count. One view spans all six faces, so a single clear
    // reaches them all and a geometry shader can choose the face for each primitive.
    r->renderTargetViewDesc.Texture2DArray = {0, 0, 6};
    MakeRtv(r->texture, &r->renderTargetViewDesc, &r->renderTargetView);
    r->shaderResourceViewDesc.Format = DXGI_FORMAT_R32_FLOAT;
    r->shaderResourceViewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
    r->shaderResourceViewDesc.TextureCube = {0, 1};
    MakeSrv(r->texture, &r->shaderResourceViewDesc, &r->shaderResourceView);
}

void DepthStencilTargetCreate(DepthTargetRecord* r, float width, float height) {
    if (!r) return;
    // The texture is typeless because its bits are viewed in two ways: as depth and stencil for
    // writing, and as a readable format for sampling. A texture created as D24_UNORM_S8_UINT could
    // not carry the shader-resource bind flag.
    r->textureDesc = Texture(Truncate(width), Truncate(height), 1, 1, DXGI_FORMAT_R24G8_TYPELESS,
                             D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, 0);
    MakeTexture(r->textureDesc, &r->texture);
    r->depthStencilViewDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    r->depthStencilViewDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    r->depthStencilViewDesc.Flags = 0;
    r->depthStencilViewDesc.Texture2D.MipSlice = 0;
    MakeDsv(r->texture, &r->depthStencilViewDesc, &r->depthStencilView);
    // Shaders read the 24 depth bits as a value from 0 to 1 in the red channel; the stencil bits
    // are not visible through this view.
    Srv2D(r->shaderResourceViewDesc, DXGI_FORMAT_R24_UNORM_X8_TYPELESS);
    MakeSrv(r->texture, &r->shaderResourceViewDesc, &r->shaderResourceView);
}

// Depth that is only tested and written, not sampled: there is no shader-resource bind, so the
// typed format can be used directly and the shader view pointer is left alone.
void DepthTargetCreate(DepthTargetRecord* r, float width, float height) {
    if (!r) return;
    r->textureDesc =
        Texture(Truncate(width), Truncate(height), 1, 1, DXGI_FORMAT_D32_FLOAT, D3D11_BIND_DEPTH_STENCIL, 0);
    MakeTexture(r->textureDesc, &r->texture);
    r->depthStencilViewDesc.Format = DXGI_FORMAT_D32_FLOAT;
    r->depthStencilViewDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    r->depthStencilViewDesc.Texture2D.MipSlice = 0;
    MakeDsv(r->texture, &r->depthStencilViewDesc, &r->depthStencilView);
}

// Six depth slices in one view, so it can be bound beside a target from CubeTargetCreate of the
// same size. Direct3D requires render-target and depth views bound together to agree in dimensions
// and slice count.
void CubeDepthTargetCreate(DepthTargetRecord* r, float size) {
    if (!r) return;
    UINT s = Truncate(size);
    r->textureDesc =
        Texture(s, s, 1, 6, DXGI_FORMAT_D32_FLOAT, D3D11_BIND_DEPTH_STENCIL, D3D11_RESOURCE_MISC_TEXTURECUBE);
    MakeTexture(r->textureDesc, &r->texture);
    r->depthStencilViewDesc.Format = DXGI_FORMAT_D32_FLOAT;
    r->depthStencilViewDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DARRAY;
    r->depthStencilViewDesc.Texture2DArray = {0, 0, 6};
    MakeDsv(r->texture, &r->depthStencilViewDesc, &r->depthStencilView);
}

// Elements are 16 bytes and the unordered view has no counter.
void StructuredBufferCreate(StructuredBufferRecord* r, float width, float height) {
    if (r) BufferCreate(r, width, height, 16, 0);
}

// Elements are 28 bytes, so 100 by 10 gives 1000 elements and 28000 bytes. Both the stride and the
// element structure declared in the shaders have to change together.
void AppendBufferCreate(StructuredBufferRecord* r, float width, float height) {
    if (r) BufferCreate(r, width, height, 28, D3D11_BUFFER_UAV_FLAG_APPEND);
}

void IndirectArgsBufferCreate(StructuredBufferRecord* r) {
    if (!r) return;
    // The 16 bytes are the four UINTs that DrawInstancedIndirect reads: vertices per instance,
    // instances, first vertex, first instance. With no bind flags the buffer can have no views, so
    // it is updated by copies such as CopyStructureCount.
    r->bufferDesc.ByteWidth = 16;
    r->bufferDesc.Usage = D3D11_USAGE_DEFAULT;
    r->bufferDesc.BindFlags = 0;
    r->bufferDesc.CPUAccessFlags = 0;
    r->bufferDesc.MiscFlags = D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS;
    r->bufferDesc.StructureByteStride = 0;
    // One instance of zero vertices until a pass writes its counts.
    static const UINT kArgs[4] = {0, 1, 0, 0};
    D3D11_SUBRESOURCE_DATA init{kArgs, 0, 0};
    if (gD3DDevice) gD3DDevice->CreateBuffer(&r->bufferDesc, &init, &r->buffer);
}

void UnorderedTargetCreate(UnorderedTargetRecord* r, float width, float height, DXGI_FORMAT format) {
    if (!r) return;
    r->textureDesc =
        Texture(Truncate(width), Truncate(height), 1, 1, format,
                D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS, 0);
    MakeTexture(r->textureDesc, &r->texture);
    // Null descriptions give default views of the single mip in the given format. The record keeps
    // no view descriptions for this kind, so the release has only the texture description to
    // clear.
    MakeSrv(r->texture, nullptr, &r->shaderResourceView);
    MakeRtv(r->texture, nullptr, &r->renderTargetView);
    MakeUav(r->texture, nullptr, &r->unorderedAccessView);
}

// Order among the three releases does not matter, since a Direct3D view holds its own reference to
// the texture. Clearing the descriptions as well leaves the record equal to a new one, ready for
// another create.
void RenderTargetRelease(RenderTargetRecord* r) {
    if (!r) return;
    ReleaseAndNull(r->texture);
    ReleaseAndNull(r->renderTargetView);
    ReleaseAndNull(r->shaderResourceView);
    r->textureDesc = {};
    r->renderTargetViewDesc = {};
    r->shaderResourceViewDesc = {};
}

// Serves all three depth creates: the shader view that two of them do not make is null in a record
// that started empty, and is skipped.
void DepthTargetRelease(DepthTargetRecord* r) {
    if (!r) return;
    ReleaseAndNull(r->texture);
    ReleaseAndNull(r->depthStencilView);
    ReleaseAndNull(r->shaderResourceView);
    r->textureDesc = {};
    r->depthStencilViewDesc = {};
    r->shaderResourceViewDesc = {};
}

// Also serves IndirectArgsBufferCreate, whose record has a buffer but no views.
void StructuredBufferRelease(StructuredBufferRecord* r) {
    if (!r) return;
    ReleaseAndNull(r->buffer);
    ReleaseAndNull(r->shaderResourceView);
    ReleaseAndNull(r->unorderedAccessView);
    r->bufferDesc = {};
    r->shaderResourceViewDesc = {};
    r->unorderedAccessViewDesc = {};
}

void UnorderedTargetRelease(UnorderedTargetRecord* r) {
    if (!r) return;
    ReleaseAndNull(r->texture);
    ReleaseAndNull(r->renderTargetView);
    ReleaseAndNull(r->shaderResourceView);
    ReleaseAndNull(r->unorderedAccessView);
    r->textureDesc = {};
}
