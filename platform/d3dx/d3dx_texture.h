// The D3DX11 texture helpers the engine calls: load a texture or a shader-resource view from an image
// file, save a texture to one, and copy one texture into another through a filter. Records, flags and
// result codes keep D3DX11's numbers, since the engine passes them raw.
//
// Files are read by content, not by extension: DDS (our own reader: legacy and DX10 headers), and PNG,
// JPEG, BMP, TGA, GIF, PSD and Radiance HDR through stb_image. Saving writes DDS, PNG, JPEG and BMP;
// TIFF, GIF and WMP are refused with E_NOTIMPL and no file is written. Paths are the engine's
// (backslashes, case-insensitive names), mapped by the win32 file layer.
#pragma once
#include "d3d11/d3d11.h"

constexpr UINT D3DX11_DEFAULT = 0xffffffffu;
constexpr UINT D3DX11_FROM_FILE = 0xfffffffdu;
constexpr DXGI_FORMAT DXGI_FORMAT_FROM_FILE = static_cast<DXGI_FORMAT>(0xfffffffdu);

// Result codes beside D3D11's.
#define D3DX11_ERR_INVALID_DATA ((HRESULT)0x88760B59)
#ifndef D3D11_ERROR_FILE_NOT_FOUND
#define D3D11_ERROR_FILE_NOT_FOUND ((HRESULT)0x887C0002)
#endif

enum D3DX11_IMAGE_FILE_FORMAT : UINT {
    D3DX11_IFF_BMP = 0,
    D3DX11_IFF_JPG = 1,
    D3DX11_IFF_PNG = 3,
    D3DX11_IFF_DDS = 4,
    D3DX11_IFF_TIFF = 10,
    D3DX11_IFF_GIF = 11,
    D3DX11_IFF_WMP = 12,
    D3DX11_IFF_FORCE_DWORD = 0x7fffffff,
};

// The low byte picks the filter; the high bits are modifiers. TRIANGLE filters as BOX here; the
// mirror, dither and sRGB modifiers are accepted and have no effect.
enum D3DX11_FILTER_FLAG : UINT {
    D3DX11_FILTER_NONE = 1 << 0,
    D3DX11_FILTER_POINT = 2 << 0,
    D3DX11_FILTER_LINEAR = 3 << 0,
    D3DX11_FILTER_TRIANGLE = 4 << 0,
    D3DX11_FILTER_BOX = 5 << 0,
    D3DX11_FILTER_MIRROR_U = 1 << 16,
    D3DX11_FILTER_MIRROR_V = 2 << 16,
    D3DX11_FILTER_MIRROR_W = 4 << 16,
    D3DX11_FILTER_MIRROR = 7 << 16,
    D3DX11_FILTER_DITHER = 1 << 19,
    D3DX11_FILTER_DITHER_DIFFUSION = 2 << 19,
    D3DX11_FILTER_SRGB_IN = 1 << 21,
    D3DX11_FILTER_SRGB_OUT = 2 << 21,
    D3DX11_FILTER_SRGB = 3 << 21,
};

// What a file holds. ImageFileFormat is a D3DX11_IFF_* value; TGA files report 2 and HDR files 7 (the
// numbers D3DX gave them before D3DX11 dropped them). A cube map counts its six faces in ArraySize.
struct D3DX11_IMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT ArraySize;
    UINT MipLevels;
    UINT MiscFlags;
    DXGI_FORMAT Format;
    D3D11_RESOURCE_DIMENSION ResourceDimension;
    D3DX11_IMAGE_FILE_FORMAT ImageFileFormat;
};

// How to make the texture. D3DX11_DEFAULT (and 0 for sizes and MipLevels) takes the file's value,
// except MipLevels, where it means the full chain (levels the file lacks are made with MipFilter), and
// Usage/BindFlags/CpuAccessFlags, where it means DEFAULT / SHADER_RESOURCE / none (a STAGING usage gets
// no bind flags and read-write CPU access). D3DX11_FROM_FILE takes the file's value for every field.
// Another Format converts the pixels; another size resamples them with Filter.
struct D3DX11_IMAGE_LOAD_INFO {
    UINT Width = D3DX11_DEFAULT;
    UINT Height = D3DX11_DEFAULT;
    UINT Depth = D3DX11_DEFAULT;
    UINT FirstMipLevel = D3DX11_DEFAULT;
    UINT MipLevels = D3DX11_DEFAULT;
    D3D11_USAGE Usage = static_cast<D3D11_USAGE>(D3DX11_DEFAULT);
    UINT BindFlags = D3DX11_DEFAULT;
    UINT CpuAccessFlags = D3DX11_DEFAULT;
    UINT MiscFlags = D3DX11_DEFAULT;
    DXGI_FORMAT Format = DXGI_FORMAT_FROM_FILE;
    UINT Filter = D3DX11_DEFAULT;
    UINT MipFilter = D3DX11_DEFAULT;
    D3DX11_IMAGE_INFO* pSrcInfo = nullptr;
};

// Which part of the source goes where. Null boxes cover the whole level; D3DX11_DEFAULT counts take
// every destination level / element from the first ones; the default filters are BOX.
struct D3DX11_TEXTURE_LOAD_INFO {
    D3D11_BOX* pSrcBox = nullptr;
    D3D11_BOX* pDstBox = nullptr;
    UINT SrcFirstMip = 0;
    UINT DstFirstMip = 0;
    UINT NumMips = D3DX11_DEFAULT;
    UINT SrcFirstElement = 0;
    UINT DstFirstElement = 0;
    UINT NumElements = D3DX11_DEFAULT;
    UINT Filter = D3DX11_DEFAULT;
    UINT MipFilter = D3DX11_DEFAULT;
};

// Never made: loads run at once on the calling thread whatever is passed.
class ID3DX11ThreadPump;

// The texture (ID3D11Texture2D, or ID3D11Texture3D for a volume file; a 1D file gives a 2D texture of
// height 1) in *ppTexture, null on failure. pHResult, when given, receives the result too. Failures:
// D3D11_ERROR_FILE_NOT_FOUND, D3DX11_ERR_INVALID_DATA (unreadable, truncated or inconsistent file),
// E_NOTIMPL (a conversion we cannot make), E_INVALIDARG, or the device's refusal.
HRESULT D3DX11CreateTextureFromFileA(ID3D11Device* pDevice, LPCSTR pSrcFile,
                                     D3DX11_IMAGE_LOAD_INFO* pLoadInfo, ID3DX11ThreadPump* pPump,
                                     ID3D11Resource** ppTexture, HRESULT* pHResult);

// As above, then a view of the whole texture in its own format (TEXTURECUBE for a cube map).
HRESULT D3DX11CreateShaderResourceViewFromFileA(ID3D11Device* pDevice, LPCSTR pSrcFile,
                                                D3DX11_IMAGE_LOAD_INFO* pLoadInfo, ID3DX11ThreadPump* pPump,
                                                ID3D11ShaderResourceView** ppShaderResourceView,
                                                HRESULT* pHResult);

// Writes a 2D or 3D texture of any usage. DDS keeps every level, element and face in the texture's own
// format; PNG (RGBA), JPEG and BMP (RGB) hold level 0 of element 0 as 8-bit colour.
HRESULT D3DX11SaveTextureToFileA(ID3D11DeviceContext* pContext, ID3D11Resource* pSrcTexture,
                                 D3DX11_IMAGE_FILE_FORMAT DestFormat, LPCSTR pDestFile);

// Resamples levels and elements of pSrcTexture into pDstTexture (any usage but IMMUTABLE), converting
// the format; a null pLoadInfo takes every default.
HRESULT D3DX11LoadTextureFromTexture(ID3D11DeviceContext* pContext, ID3D11Resource* pSrcTexture,
                                     D3DX11_TEXTURE_LOAD_INFO* pLoadInfo, ID3D11Resource* pDstTexture);
