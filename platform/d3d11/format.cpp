// DXGI formats: sizes, families, GL storage and transfer forms, and the CPU encoding of clear values.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {

using K = Kind;
constexpr uint8_t RGBA[4] = {0, 1, 2, 3};

// One DXGI format per row. bytes counts one texel when block is 1 and one 4x4 block when block is
// 4, so BC1 has 8 bytes for 16 texels. family is the typeless parent, or the format itself where
// it has none, as with R11G11B10_FLOAT. b0 to b3 are component widths from the lowest bit upwards,
// and c0 to c3 give the RGBA index held by each of those slots. B8G8R8A8 has 2,1,0,3 because blue
// sits in the lowest byte.
struct Row {
    DXGI_FORMAT f;
    uint8_t bytes, block;
    DXGI_FORMAT family;
    Kind kind;
    uint8_t b0, b1, b2, b3;
    uint8_t c0, c1, c2, c3;
    bool renderable, stencil;
    GLenum internal, format, type;
};

// Shortens the rows below and is undefined after them. Row order has no effect, since Table files
// each row under its format value. Typeless rows still name a concrete GL storage: R16_TYPELESS
// takes GL_R16F and R8G8B8A8_TYPELESS takes GL_RGBA8. Block-compressed rows have zero widths and
// zero for the GL transfer format and type, so code that needs a per-texel layout has to rule them
// out first. A8_UNORM is stored as GL_R8, with its single slot mapped to index 3, alpha.
#define F(name) DXGI_FORMAT_##name
// clang-format off
const Row kRows[] = {
    {F(R32G32B32A32_TYPELESS), 16, 1, F(R32G32B32A32_TYPELESS), K::Typeless, 32,32,32,32, 0,1,2,3, true, false, GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {F(R32G32B32A32_FLOAT),    16, 1, F(R32G32B32A32_TYPELESS), K::Float,    32,32,32,32, 0,1,2,3, true, false, GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {F(R32G32B32A32_UINT),     16, 1, F(R32G32B32A32_TYPELESS), K::Uint,     32,32,32,32, 0,1,2,3, true, false, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
    {F(R32G32B32A32_SINT),     16, 1, F(R32G32B32A32_TYPELESS), K::Sint,     32,32,32,32, 0,1,2,3, true, false, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
    {F(R32G32B32_TYPELESS),    12, 1, F(R32G32B32_TYPELESS), K::Typeless,    32,32,32,0, 0,1,2,3, false, false, GL_RGB32F, GL_RGB, GL_FLOAT},
    {F(R32G32B32_FLOAT),       12, 1, F(R32G32B32_TYPELESS), K::Float,       32,32,32,0, 0,1,2,3, false, false, GL_RGB32F, GL_RGB, GL_FLOAT},
    {F(R32G32B32_UINT),        12, 1, F(R32G32B32_TYPELESS), K::Uint,        32,32,32,0, 0,1,2,3, false, false, GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT},
    {F(R32G32B32_SINT),        12, 1, F(R32G32B32_TYPELESS), K::Sint,        32,32,32,0, 0,1,2,3, false, false, GL_RGB32I, GL_RGB_INTEGER, GL_INT},
    {F(R16G16B16A16_TYPELESS),  8, 1, F(R16G16B16A16_TYPELESS), K::Typeless, 16,16,16,16, 0,1,2,3, true, false, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {F(R16G16B16A16_FLOAT),     8, 1, F(R16G16B16A16_TYPELESS), K::Float,    16,16,16,16, 0,1,2,3, true, false, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {F(R16G16B16A16_UNORM),     8, 1, F(R16G16B16A16_TYPELESS), K::Unorm,    16,16,16,16, 0,1,2,3, true, false, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT},
    {F(R16G16B16A16_UINT),      8, 1, F(R16G16B16A16_TYPELESS), K::Uint,     16,16,16,16, 0,1,2,3, true, false, GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
    {F(R16G16B16A16_SNORM),     8, 1, F(R16G16B16A16_TYPELESS), K::Snorm,    16,16,16,16, 0,1,2,3, true, false, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT},
    {F(R16G16B16A16_SINT),      8, 1, F(R16G16B16A16_TYPELESS), K::Sint,     16,16,16,16, 0,1,2,3, true, false, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
    {F(R32G32_TYPELESS),        8, 1, F(R32G32_TYPELESS), K::Typeless,       32,32,0,0, 0,1,2,3, true, false, GL_RG32F, GL_RG, GL_FLOAT},
    {F(R32G32_FLOAT),           8, 1, F(R32G32_TYPELESS), K::Float,          32,32,0,0, 0,1,2,3, true, false, GL_RG32F, GL_RG, GL_FLOAT},
    {F(R32G32_UINT),            8, 1, F(R32G32_TYPELESS), K::Uint,           32,32,0,0, 0,1,2,3, true, false, GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
    {F(R32G32_SINT),            8, 1, F(R32G32_TYPELESS), K::Sint,           32,32,0,0, 0,1,2,3, true, false, GL_RG32I, GL_RG_INTEGER, GL_INT},
    {F(R32G8X24_TYPELESS),      8, 1, F(R32G8X24_TYPELESS), K::Typeless,     32,8,0,0, 0,1,2,3, false, true, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    {F(D32_FLOAT_S8X24_UINT),   8, 1, F(R32G8X24_TYPELESS), K::Depth,        32,8,0,0, 0,1,2,3, false, true, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    {F(R32_FLOAT_X8X24_TYPELESS), 8, 1, F(R32G8X24_TYPELESS), K::DepthRead,  32,8,0,0, 0,1,2,3, false, true, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    {F(X32_TYPELESS_G8X24_UINT),  8, 1, F(R32G8X24_TYPELESS), K::StencilRead, 32,8,0,0, 0,1,2,3, false, true, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    {F(R10G10B10A2_TYPELESS),   4, 1, F(R10G10B10A2_TYPELESS), K::Typeless,  10,10,10,2, 0,1,2,3, true, false, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {F(R10G10B10A2_UNORM),      4, 1, F(R10G10B10A2_TYPELESS), K::Unorm,     10,10,10,2, 0,1,2,3, true, false, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {F(R10G10B10A2_UINT),       4, 1, F(R10G10B10A2_TYPELESS), K::Uint,      10,10,10,2, 0,1,2,3, true, false, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
    {F(R11G11B10_FLOAT),        4, 1, F(R11G11B10_FLOAT), K::Float,          11,11,10,0, 0,1,2,3, true, false, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
    {F(R8G8B8A8_TYPELESS),      4, 1, F(R8G8B8A8_TYPELESS), K::Typeless,     8,8,8,8, 0,1,2,3, true, false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {F(R8G8B8A8_UNORM),         4, 1, F(R8G8B8A8_TYPELESS), K::Unorm,        8,8,8,8, 0,1,2,3, true, false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {F(R8G8B8A8_UNORM_SRGB),    4, 1, F(R8G8B8A8_TYPELESS), K::Srgb,         8,8,8,8, 0,1,2,3, true, false, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {F(R8G8B8A8_UINT),          4, 1, F(R8G8B8A8_TYPELESS), K::Uint,         8,8,8,8, 0,1,2,3, true, false, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
    {F(R8G8B8A8_SNORM),         4, 1, F(R8G8B8A8_TYPELESS), K::Snorm,        8,8,8,8, 0,1,2,3, true, false, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
    {F(R8G8B8A8_SINT),          4, 1, F(R8G8B8A8_TYPELESS), K::Sint,         8,8,8,8, 0,1,2,3, true, false, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
    {F(R16G16_TYPELESS),        4, 1, F(R16G16_TYPELESS), K::Typeless,       16,16,0,0, 0,1,2,3, true, false, GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {F(R16G16_FLOAT),           4, 1, F(R16G16_TYPELESS), K::Float,          16,16,0,0, 0,1,2,3, true, false, GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {F(R16G16_UNORM),           4, 1, F(R16G16_TYPELESS), K::Unorm,          16,16,0,0, 0,1,2,3, true, false, GL_RG16, GL_RG, GL_UNSIGNED_SHORT},
    {F(R16G16_UINT),            4, 1, F(R16G16_TYPELESS), K::Uint,           16,16,0,0, 0,1,2,3, true, false, GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
    {F(R16G16_SNORM),           4, 1, F(R16G16_TYPELESS), K::Snorm,          16,16,0,0, 0,1,2,3, true, false, GL_RG16_SNORM, GL_RG, GL_SHORT},
    {F(R16G16_SINT),            4, 1, F(R16G16_TYPELESS), K::Sint,           16,16,0,0, 0,1,2,3, true, false, GL_RG16I, GL_RG_INTEGER, GL_SHORT},
    {F(R32_TYPELESS),           4, 1, F(R32_TYPELESS), K::Typeless,          32,0,0,0, 0,1,2,3, true, false, GL_R32F, GL_RED, GL_FLOAT},
    {F(D32_FLOAT),              4, 1, F(R32_TYPELESS), K::Depth,             32,0,0,0, 0,1,2,3, false, false, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {F(R32_FLOAT),              4, 1, F(R32_TYPELESS), K::Float,             32,0,0,0, 0,1,2,3, true, false, GL_R32F, GL_RED, GL_FLOAT},
    {F(R32_UINT),               4, 1, F(R32_TYPELESS), K::Uint,              32,0,0,0, 0,1,2,3, true, false, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
    {F(R32_SINT),               4, 1, F(R32_TYPELESS), K::Sint,              32,0,0,0, 0,1,2,3, true, false, GL_R32I, GL_RED_INTEGER, GL_INT},
    {F(R24G8_TYPELESS),         4, 1, F(R24G8_TYPELESS), K::Typeless,        24,8,0,0, 0,1,2,3, false, true, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {F(D24_UNORM_S8_UINT),      4, 1, F(R24G8_TYPELESS), K::Depth,           24,8,0,0, 0,1,2,3, false, true, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {F(R24_UNORM_X8_TYPELESS),  4, 1, F(R24G8_TYPELESS), K::DepthRead,       24,8,0,0, 0,1,2,3, false, true, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {F(X24_TYPELESS_G8_UINT),   4, 1, F(R24G8_TYPELESS), K::StencilRead,     24,8,0,0, 0,1,2,3, false, true, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {F(R8G8_TYPELESS),          2, 1, F(R8G8_TYPELESS), K::Typeless,         8,8,0,0, 0,1,2,3, true, false, GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
    {F(R8G8_UNORM),             2, 1, F(R8G8_TYPELESS), K::Unorm,            8,8,0,0, 0,1,2,3, true, false, GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
    {F(R8G8_UINT),              2, 1, F(R8G8_TYPELESS), K::Uint,             8,8,0,0, 0,1,2,3, true, false, GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
    {F(R8G8_SNORM),             2, 1, F(R8G8_TYPELESS), K::Snorm,            8,8,0,0, 0,1,2,3, true, false, GL_RG8_SNORM, GL_RG, GL_BYTE},
    {F(R8G8_SINT),              2, 1, F(R8G8_TYPELESS), K::Sint,             8,8,0,0, 0,1,2,3, true, false, GL_RG8I, GL_RG_INTEGER, GL_BYTE},
    {F(R16_TYPELESS),           2, 1, F(R16_TYPELESS), K::Typeless,          16,0,0,0, 0,1,2,3, true, false, GL_R16F, GL_RED, GL_HALF_FLOAT},
    {F(R16_FLOAT),              2, 1, F(R16_TYPELESS), K::Float,             16,0,0,0, 0,1,2,3, true, false, GL_R16F, GL_RED, GL_HALF_FLOAT},
    {F(D16_UNORM),              2, 1, F(R16_TYPELESS), K::Depth,             16,0,0,0, 0,1,2,3, false, false, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {F(R16_UNORM),              2, 1, F(R16_TYPELESS), K::Unorm,             16,0,0,0, 0,1,2,3, true, false, GL_R16, GL_RED, GL_UNSIGNED_SHORT},
    {F(R16_UINT),               2, 1, F(R16_TYPELESS), K::Uint,              16,0,0,0, 0,1,2,3, true, false, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
    {F(R16_SNORM),              2, 1, F(R16_TYPELESS), K::Snorm,             16,0,0,0, 0,1,2,3, true, false, GL_R16_SNORM, GL_RED, GL_SHORT},
    {F(R16_SINT),               2, 1, F(R16_TYPELESS), K::Sint,              16,0,0,0, 0,1,2,3, true, false, GL_R16I, GL_RED_INTEGER, GL_SHORT},
    {F(R8_TYPELESS),            1, 1, F(R8_TYPELESS), K::Typeless,           8,0,0,0, 0,1,2,3, true, false, GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {F(R8_UNORM),               1, 1, F(R8_TYPELESS), K::Unorm,              8,0,0,0, 0,1,2,3, true, false, GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {F(R8_UINT),                1, 1, F(R8_TYPELESS), K::Uint,               8,0,0,0, 0,1,2,3, true, false, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
    {F(R8_SNORM),               1, 1, F(R8_TYPELESS), K::Snorm,              8,0,0,0, 0,1,2,3, true, false, GL_R8_SNORM, GL_RED, GL_BYTE},
    {F(R8_SINT),                1, 1, F(R8_TYPELESS), K::Sint,               8,0,0,0, 0,1,2,3, true, false, GL_R8I, GL_RED_INTEGER, GL_BYTE},
    {F(A8_UNORM),               1, 1, F(A8_UNORM), K::Unorm,                 8,0,0,0, 3,0,0,0, true, false, GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {F(R9G9B9E5_SHAREDEXP),     4, 1, F(R9G9B9E5_SHAREDEXP), K::SharedExp,   9,9,9,5, 0,1,2,3, false, false, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
    {F(BC1_TYPELESS),           8, 4, F(BC1_TYPELESS), K::Typeless,          0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0},
    {F(BC1_UNORM),              8, 4, F(BC1_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0},
    {F(BC1_UNORM_SRGB),         8, 4, F(BC1_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, 0},
    {F(BC2_TYPELESS),          16, 4, F(BC2_TYPELESS), K::Typeless,          0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {F(BC2_UNORM),             16, 4, F(BC2_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {F(BC2_UNORM_SRGB),        16, 4, F(BC2_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0},
    {F(BC3_TYPELESS),          16, 4, F(BC3_TYPELESS), K::Typeless,          0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {F(BC3_UNORM),             16, 4, F(BC3_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {F(BC3_UNORM_SRGB),        16, 4, F(BC3_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0},
    {F(BC4_TYPELESS),           8, 4, F(BC4_TYPELESS), K::Typeless,          0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RED_RGTC1, 0, 0},
    {F(BC4_UNORM),              8, 4, F(BC4_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RED_RGTC1, 0, 0},
    {F(BC4_SNORM),              8, 4, F(BC4_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_SIGNED_RED_RGTC1, 0, 0},
    {F(BC5_TYPELESS),          16, 4, F(BC5_TYPELESS), K::Typeless,          0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RG_RGTC2, 0, 0},
    {F(BC5_UNORM),             16, 4, F(BC5_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RG_RGTC2, 0, 0},
    {F(BC5_SNORM),             16, 4, F(BC5_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_SIGNED_RG_RGTC2, 0, 0},
    {F(B5G6R5_UNORM),           2, 1, F(B5G6R5_UNORM), K::Unorm,             5,6,5,0, 2,1,0,3, true, false, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {F(B5G5R5A1_UNORM),         2, 1, F(B5G5R5A1_UNORM), K::Unorm,           5,5,5,1, 2,1,0,3, true, false, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {F(B8G8R8A8_UNORM),         4, 1, F(B8G8R8A8_TYPELESS), K::Unorm,        8,8,8,8, 2,1,0,3, true, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {F(B8G8R8X8_UNORM),         4, 1, F(B8G8R8X8_TYPELESS), K::Unorm,        8,8,8,8, 2,1,0,3, true, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {F(B8G8R8A8_TYPELESS),      4, 1, F(B8G8R8A8_TYPELESS), K::Typeless,     8,8,8,8, 2,1,0,3, true, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {F(B8G8R8A8_UNORM_SRGB),    4, 1, F(B8G8R8A8_TYPELESS), K::Srgb,         8,8,8,8, 2,1,0,3, true, false, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {F(B8G8R8X8_TYPELESS),      4, 1, F(B8G8R8X8_TYPELESS), K::Typeless,     8,8,8,8, 2,1,0,3, true, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {F(B8G8R8X8_UNORM_SRGB),    4, 1, F(B8G8R8X8_TYPELESS), K::Srgb,         8,8,8,8, 2,1,0,3, true, false, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {F(BC6H_TYPELESS),         16, 4, F(BC6H_TYPELESS), K::Typeless,         0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 0, 0},
    {F(BC6H_UF16),             16, 4, F(BC6H_TYPELESS), K::Compressed,       0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 0, 0},
    {F(BC6H_SF16),             16, 4, F(BC6H_TYPELESS), K::Compressed,       0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 0, 0},
    {F(BC7_TYPELESS),          16, 4, F(BC7_TYPELESS), K::Typeless,          0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGBA_BPTC_UNORM, 0, 0},
    {F(BC7_UNORM),             16, 4, F(BC7_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_RGBA_BPTC_UNORM, 0, 0},
    {F(BC7_UNORM_SRGB),        16, 4, F(BC7_TYPELESS), K::Compressed,        0,0,0,0, 0,1,2,3, false, false, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, 0, 0},
};
// clang-format on
#undef F

// Spreads kRows into an array indexed directly by DXGI_FORMAT value, so a lookup needs no search.
// Each row's value has to be below 128. An entry of info means something only where present is
// true, so the flag must be tested before the entry is used. Two rows with the same format would
// not be reported; the later one would replace the earlier.
struct Table {
    FormatInfo info[128];
    bool present[128] = {};
    Table() {
        for (const Row& r : kRows) {
            FormatInfo& f = info[r.f];
            f = FormatInfo{r.f,
                           r.bytes,
                           r.block,
                           r.family,
                           r.kind,
                           {r.b0, r.b1, r.b2, r.b3},
                           {r.c0, r.c1, r.c2, r.c3},
                           r.renderable,
                           r.stencil,
                           r.internal,
                           r.format,
                           r.type};
            present[r.f] = true;
        }
    }
};

// The table is built on the first call, and C++ guarantees that this happens once even if several
// threads arrive together. Being local, it also works when another file's static initializer asks
// for a format.
const Table& TheTable() {
    static const Table t;
    return t;
}

uint16_t ToHalf(float v) {
    uint32_t x;
    std::memcpy(&x, &v, 4);
    // Moves the sign from bit 31 to bit 15, where every return below can simply OR it in.
    uint32_t sign = (x >> 16) & 0x8000u;
    // Swaps the float exponent bias of 127 for the half bias of 15. The result is signed because
    // small inputs take it below zero, which the subnormal branch depends on.
    int32_t e = static_cast<int32_t>((x >> 23) & 0xff) - 127 + 15;
    uint32_t m = x & 0x7fffffu;
    // Has to come before the overflow test, which would turn a NaN into infinity. A NaN keeps its
    // sign but its payload is replaced by the single bit 0x200, so the mantissa stays nonzero and
    // the value is still a NaN.
    if (((x >> 23) & 0xff) == 0xff) return static_cast<uint16_t>(sign | 0x7c00u | (m ? 0x200u : 0u));
    // From 65536 upwards the exponent no longer fits in five bits, so the result is a signed
    // infinity.
    if (e >= 31) return static_cast<uint16_t>(sign | 0x7c00u);
    // Values below 2^-14 have no normal half form. The implicit leading one is made explicit and
    // the mantissa is shifted down into a subnormal, one place further for each step of e below
    // zero.
    if (e <= 0) {
        // Below 2^-25 even rounding up cannot reach the smallest subnormal, so only the sign
        // remains. Zero also leaves here, since its e is -112, and negative zero stays negative.
        if (e < -10) return static_cast<uint16_t>(sign);
        m |= 0x800000u;
        // With e at 0 the shift is 14, which puts the explicit leading one at bit 9, just under
        // the exponent field. With e at -10 the shift is 24, so h starts at 0 and only the
        // rounding bit can make it 1.
        uint32_t shift = static_cast<uint32_t>(14 - e);
        uint32_t h = m >> shift;
        if ((m >> (shift - 1)) & 1u) ++h; // round half up
        return static_cast<uint16_t>(sign | h);
    }
    uint32_t h = sign | (static_cast<uint32_t>(e) << 10) | (m >> 13);
    // Bit 12 is the highest of the 13 mantissa bits dropped. A carry out of a full mantissa runs
    // into the exponent, which is the correct next value: 65520.0f starts as 0x7bff and becomes
    // 0x7c00, infinity.
    if (m & 0x1000u) ++h;
    return static_cast<uint16_t>(h);
}

// An unsigned float of `mant` mantissa bits and a 5-bit exponent (R11G11B10).
uint32_t ToSmallFloat(float v, int mant) {
    // The target has no sign bit, so negative input becomes 0. The test is written as a negated
    // comparison so that a NaN, which fails every comparison, also gives 0.
    if (!(v > 0.0f)) return 0;
    uint16_t h = ToHalf(v); // same exponent bias as half
    uint32_t e = (h >> 10) & 0x1f;
    uint32_t m = h & 0x3ff;
    // The exponent is carried over unchanged and the low mantissa bits of the half are cut off,
    // not rounded. With 6 mantissa bits 1.0f goes from 0x3c00 to 15 << 6, or 0x3c0. Infinity keeps
    // exponent 31 and mantissa 0.
    return (e << mant) | (m >> (10 - mant));
}

// Linear to sRGB transfer curve, with a straight segment near black and a power curve above it.
// The clamp keeps negative values away from std::pow, which would return NaN for them. An input of
// 0.5 gives about 0.735, which Unorm rounding at 8 bits turns into 188.
float Srgb(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// Writes the low bits of value starting at bitOffset, where bit 0 is the lowest bit of out[0];
// higher bits of value are ignored. A field may cross bytes: the 6-bit green of B5G6R5 at offset 5
// fills bits 5 to 7 of the first byte and bits 0 to 2 of the second. Zeros are written as well as
// ones, so the field's old contents do not matter and its neighbours are left alone.
void PutBits(uint8_t* out, UINT bitOffset, UINT bits, uint64_t value) {
    for (UINT i = 0; i < bits; ++i) {
        UINT b = bitOffset + i;
        if ((value >> i) & 1u)
            out[b / 8] |= static_cast<uint8_t>(1u << (b % 8));
        else
            out[b / 8] &= static_cast<uint8_t>(~(1u << (b % 8)));
    }
}

} // namespace

// Looks up a format and returns null for one without a row, including DXGI_FORMAT_UNKNOWN. The
// pointer refers to the static table, so it stays valid while the program runs and must not be
// freed.
const FormatInfo* Format(DXGI_FORMAT f) {
    const Table& t = TheTable();
    // The cast to unsigned sends negative values past 128 too, and the range test must run first
    // because it guards the index into present.
    if (static_cast<UINT>(f) >= 128 || !t.present[f]) return nullptr;
    return &t.info[f];
}

// Picks the GL internal format for a resource, or 0 if the format is unknown. bindFlags matters
// only for typeless formats, which do not say by themselves whether they hold colour or depth:
// R32_TYPELESS gives GL_DEPTH_COMPONENT32F with the depth-stencil flag and GL_R32F without it.
GlEnum StorageFormat(DXGI_FORMAT f, UINT bindFlags) {
    const FormatInfo* info = Format(f);
    if (!info) return 0;
    if (info->kind == Kind::Typeless && (bindFlags & D3D11_BIND_DEPTH_STENCIL)) {
        switch (f) {
        case DXGI_FORMAT_R32_TYPELESS:
            return GL_DEPTH_COMPONENT32F;
        case DXGI_FORMAT_R16_TYPELESS:
            return GL_DEPTH_COMPONENT16;
        // R24G8 and R32G8X24 need no case here, as their typeless rows already name a combined
        // depth-stencil storage.
        default:
            break;
        }
    }
    return info->glInternal;
}

// Expects a family, as held in FormatInfo, and not a typed format: D32_FLOAT itself gives false,
// while its family R32_TYPELESS gives true. True means that the family has a depth member, not
// that the resource holds depth, since R32_FLOAT and R16_UNORM belong to these families as well.
bool IsDepthFamily(DXGI_FORMAT family) {
    return family == DXGI_FORMAT_R32_TYPELESS || family == DXGI_FORMAT_R24G8_TYPELESS ||
           family == DXGI_FORMAT_R16_TYPELESS || family == DXGI_FORMAT_R32G8X24_TYPELESS;
}

// True only for the D-prefixed formats, whose rows have Kind::Depth. Typeless parents and the
// read-only views such as R24_UNORM_X8_TYPELESS give false, as does an unknown format.
bool IsTypedDepth(DXGI_FORMAT f) {
    const FormatInfo* info = Format(f);
    return info && info->kind == Kind::Depth;
}

bool IsBackBufferFormat(DXGI_FORMAT f) {
    switch (f) {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
    case DXGI_FORMAT_R10G10B10A2_UNORM:
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
        return true;
    default:
        return false;
    }
}

// Narrower than IsBackBufferFormat: only the 8-bit RGBA and BGRA formats pass, while
// R10G10B10A2_UNORM and R16G16B16A16_FLOAT do not.
bool IsDisplayFormat(DXGI_FORMAT f) {
    switch (f) {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
        return true;
    default:
        return false;
    }
}

// Encodes one RGBA colour as a texel of format f, writing f.bytes bytes to out. Each component is
// converted to an integer field according to f.kind and packed from the lowest bit up. Red with
// full alpha in B5G5R5A1 puts 31 at bit 10 and 1 at bit 15, giving 0xfc00.
bool EncodeColor(const FormatInfo& f, const float rgba[4], uint8_t* out) {
    // These formats have no encoding here: compressed ones have no single texel, typeless ones do
    // not say how to read the numbers, and depth goes through EncodeDepthStencil. The refusal
    // comes before the memset, so out is still untouched.
    if (f.block != 1 || f.kind == Kind::Typeless || f.kind == Kind::Depth || f.kind == Kind::DepthRead ||
        f.kind == Kind::StencilRead || f.kind == Kind::SharedExp)
        return false;
    std::memset(out, 0, f.bytes);
    // Handled apart because its 11 and 10-bit floats fit neither branch of the Float case below,
    // which knows only 32-bit floats and halves. Red is lowest, then green at bit 11 and blue at
    // bit 22 with one mantissa bit fewer. White comes out as 0x781e03c0.
    if (f.format == DXGI_FORMAT_R11G11B10_FLOAT) {
        uint32_t v =
            ToSmallFloat(rgba[0], 6) | (ToSmallFloat(rgba[1], 6) << 11) | (ToSmallFloat(rgba[2], 5) << 22);
        std::memcpy(out, &v, 4);
        return true;
    }
    UINT offset = 0;
    for (int i = 0; i < 4; ++i) {
        UINT bits = f.bits[i];
        // Components fill the slots from the front, so the first zero width means that the rest
        // are absent too.
        if (!bits) break;
        // The slot's channel decides which input is read. For B8G8R8A8 slot 0 takes rgba[2], and
        // for A8_UNORM it takes rgba[3].
        float v = rgba[f.channel[i]];
        uint64_t raw = 0;
        switch (f.kind) {
        case Kind::Srgb:
            // Only the colour channels follow the sRGB curve; alpha is stored linearly. Both then
            // go on to the Unorm rounding below.
            if (f.channel[i] != 3) v = Srgb(v);
            [[fallthrough]];
        case Kind::Unorm: {
            // The largest code is 2^bits - 1, so 1.0 sets every bit. Adding 0.5 before floor
            // rounds to the nearest code: at 8 bits, 0.5 becomes 127.5, then 128.
            double maxv = static_cast<double>((1ull << bits) - 1);
            raw =
                static_cast<uint64_t>(std::floor(std::clamp(static_cast<double>(v), 0.0, 1.0) * maxv + 0.5));
            break;
        }
        case Kind::Snorm: {
            // The scale is the largest positive code, which makes the range symmetric. At 8 bits
            // -1.0 becomes -127, stored as 0x81, and the code for -128 is not produced.
            double maxv = static_cast<double>((1ull << (bits - 1)) - 1);
            int64_t s =
                static_cast<int64_t>(std::lround(std::clamp(static_cast<double>(v), -1.0, 1.0) * maxv));
            raw = static_cast<uint64_t>(s) & ((1ull << bits) - 1);
            break;
        }
        case Kind::Uint: {
            // Integer targets take the number itself, clamped to the range and with the fraction
            // dropped: at 8 bits 3.9 gives 3 and 300.0 gives 255. The limit is held as a double
            // because a float cannot represent 4294967295 exactly.
            double maxv = static_cast<double>((1ull << bits) - 1);
            raw = static_cast<uint64_t>(std::clamp(static_cast<double>(v), 0.0, maxv));
            break;
        }
        case Kind::Sint: {
            // Clamps to the full two's complement range, -128 to 127 at 8 bits, and truncates
            // toward zero. So -2.7 becomes -2, and the mask cuts it down to 0xfe.
            double lim = static_cast<double>(1ull << (bits - 1));
            int64_t s = static_cast<int64_t>(std::clamp(static_cast<double>(v), -lim, lim - 1));
            raw = static_cast<uint64_t>(s) & ((1ull << bits) - 1);
            break;
        }
        case Kind::Float:
            if (bits == 32) {
                // Full-width floats are copied bit for bit, with no clamping, so negative values,
                // infinities and NaNs pass through unchanged.
                uint32_t x;
                std::memcpy(&x, &v, 4);
                raw = x;
            } else {
                raw = ToHalf(v);
            }
            break;
        default:
            return false;
        }
        PutBits(out, offset, bits, raw);
        offset += bits;
    }
    return true;
}

// Packs integers into the format's fields with no conversion and no check of f.kind, so for a
// float format the values are stored as raw bit patterns. Unlike the Uint case of EncodeColor, it
// takes the full 32 bits exactly, and a value too large for its field wraps instead of clamping:
// 300 in 8 bits becomes 44.
void EncodeRaw(const FormatInfo& f, const UINT values[4], uint8_t* out) {
    // Clears the bytes that no field covers, such as the last three of the R32G8X24 formats. For a
    // compressed format, whose widths are all 0, this is the only write.
    std::memset(out, 0, f.bytes);
    UINT offset = 0;
    for (int i = 0; i < 4 && f.bits[i]; ++i) {
        // The mask is built in 64 bits because a 32-bit field needs a shift by 32, which is
        // undefined on a 32-bit integer.
        PutBits(out, offset, f.bits[i], values[f.channel[i]] & ((1ull << f.bits[i]) - 1));
        offset += f.bits[i];
    }
}

// Updates one texel in place, changing only the parts that flags select. For the formats with
// stencil, pixel must already hold the current texel when only one part is cleared, because the
// other part is kept from it. The switch is on the family, so typeless and typed members are
// encoded alike, and a family not listed leaves pixel unchanged.
void EncodeDepthStencil(const FormatInfo& f, UINT flags, float depth, uint8_t stencil, uint8_t* pixel) {
    // Clamping first keeps the scaled integers within their fields. In the 24-bit case a larger
    // depth would spill into the stencil byte.
    depth = std::clamp(depth, 0.0f, 1.0f);
    switch (f.family) {
    case DXGI_FORMAT_R32_TYPELESS:
        if (flags & D3D11_CLEAR_DEPTH) std::memcpy(pixel, &depth, 4);
        break;
    case DXGI_FORMAT_R16_TYPELESS:
        if (flags & D3D11_CLEAR_DEPTH) {
            // Scales to the 16-bit range and rounds to nearest, so 0.5 gives 32767.5 and is stored
            // as 32768.
            uint16_t d = static_cast<uint16_t>(std::lround(depth * 65535.0f));
            std::memcpy(pixel, &d, 2);
        }
        break;
    case DXGI_FORMAT_R24G8_TYPELESS: {
        // Depth takes the low 24 bits and stencil the top 8, so the word is read, each selected
        // part is masked out and replaced, and the whole is written back. Depth 1.0 with stencil
        // 0x80 gives 0x80ffffff. The double constant 16777215.0 makes the product a double, which
        // keeps the precision that 24 bits need.
        uint32_t v;
        std::memcpy(&v, pixel, 4);
        if (flags & D3D11_CLEAR_DEPTH)
            v = (v & 0xff000000u) | static_cast<uint32_t>(std::lround(depth * 16777215.0));
        if (flags & D3D11_CLEAR_STENCIL) v = (v & 0x00ffffffu) | (static_cast<uint32_t>(stencil) << 24);
        std::memcpy(pixel, &v, 4);
        break;
    }
    case DXGI_FORMAT_R32G8X24_TYPELESS:
        // Depth is a plain float in bytes 0 to 3 and stencil is byte 4, so the two can be written
        // separately. Bytes 5 to 7 are left as they were.
        if (flags & D3D11_CLEAR_DEPTH) std::memcpy(pixel, &depth, 4);
        if (flags & D3D11_CLEAR_STENCIL) pixel[4] = stencil;
        break;
    default:
        break;
    }
}

// Computes the tightly packed layout of one subresource, with no padding between rows or slices. A
// 10x6 BC1 image has 3x2 blocks, so rowPitch is 24 and depthPitch is 48. width and height stay in
// texels, while the pitches count whole blocks.
SubLayout LayoutOf(const FormatInfo& f, UINT width, UINT height, UINT depth) {
    SubLayout l{};
    // A dimension of 0 counts as 1, so a caller may shift sizes down for small mip levels without
    // guarding against 0.
    l.width = std::max(width, 1u);
    l.height = std::max(height, 1u);
    l.depth = std::max(depth, 1u);
    // Rounds up to whole blocks, since a partly covered block still takes its full storage: a 2x2
    // BC1 level needs one 8-byte block. With a block of 1 the formula gives the width itself.
    l.blocksWide = (l.width + f.block - 1) / f.block;
    l.blocksHigh = (l.height + f.block - 1) / f.block;
    l.rowPitch = l.blocksWide * f.bytes;
    l.depthPitch = l.rowPitch * l.blocksHigh;
    l.size = l.depthPitch * l.depth;
    return l;
}

} // namespace d3d11::detail
