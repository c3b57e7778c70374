// Pixel conversion between DXGI formats and float RGBA, block compression through stb_dxt, and the
// separable resampling filters.
#include <stb_dxt.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3dx/texture_image.h"

namespace d3dx {
namespace {

enum class Num : uint8_t { Unorm, Snorm, Float, Uint, Sint };
enum class Packed : uint8_t { None, R10G10B10A2, R11G11B10, B5G6R5, B5G5R5A1 };

// A format of whole channels (8, 16 or 32 bits each) or one of the packed layouts. `to` names the
// RGBA channel each stored channel feeds (A8 stores alpha, BGRA stores blue first).
struct Plain {
    // bits is 0 for the packed layouts, which DecodeTexel and EncodeTexel take apart by hand;
    // channels and `to` are read only when packed is None.
    uint8_t channels, bits;
    Num num;
    uint8_t to[4];
    bool opaque; // the X of B8G8R8X8: ignored on reading, 255 on writing
    Packed packed;
};

constexpr uint8_t RGBA[4] = {0, 1, 2, 3};

// Returns false for whatever isn't listed, typeless and block-compressed formats included, and
// then leaves *p untouched. The _SRGB formats get the same layout as their plain ones, so no
// transfer curve is applied: values stay as stored.
bool PlainOf(DXGI_FORMAT f, Plain* p) {
    auto set = [p](uint8_t c, uint8_t b, Num n, const uint8_t* to = RGBA, bool opaque = false,
                   Packed packed = Packed::None) {
        *p = Plain{c, b, n, {to[0], to[1], to[2], to[3]}, opaque, packed};
        return true;
    };
    // Indexed by stored position: byte 0 of a BGRA texel goes to out[2], blue, and the single byte
    // of A8 to out[3].
    static constexpr uint8_t BGRA[4] = {2, 1, 0, 3}, ALPHA[4] = {3, 0, 0, 0};
    switch (f) {
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return set(4, 32, Num::Float);
    case DXGI_FORMAT_R32G32B32A32_UINT:
        return set(4, 32, Num::Uint);
    case DXGI_FORMAT_R32G32B32A32_SINT:
        return set(4, 32, Num::Sint);
    case DXGI_FORMAT_R32G32B32_FLOAT:
        return set(3, 32, Num::Float);
    case DXGI_FORMAT_R32G32B32_UINT:
        return set(3, 32, Num::Uint);
    case DXGI_FORMAT_R32G32B32_SINT:
        return set(3, 32, Num::Sint);
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
        return set(4, 16, Num::Float);
    case DXGI_FORMAT_R16G16B16A16_UNORM:
        return set(4, 16, Num::Unorm);
    case DXGI_FORMAT_R16G16B16A16_UINT:
        return set(4, 16, Num::Uint);
    case DXGI_FORMAT_R16G16B16A16_SNORM:
        return set(4, 16, Num::Snorm);
    case DXGI_FORMAT_R16G16B16A16_SINT:
        return set(4, 16, Num::Sint);
    case DXGI_FORMAT_R32G32_FLOAT:
        return set(2, 32, Num::Float);
    case DXGI_FORMAT_R32G32_UINT:
        return set(2, 32, Num::Uint);
    case DXGI_FORMAT_R32G32_SINT:
        return set(2, 32, Num::Sint);
    case DXGI_FORMAT_R10G10B10A2_UNORM:
        return set(4, 0, Num::Unorm, RGBA, false, Packed::R10G10B10A2);
    case DXGI_FORMAT_R10G10B10A2_UINT:
        return set(4, 0, Num::Uint, RGBA, false, Packed::R10G10B10A2);
    case DXGI_FORMAT_R11G11B10_FLOAT:
        return set(3, 0, Num::Float, RGBA, false, Packed::R11G11B10);
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
        return set(4, 8, Num::Unorm);
    case DXGI_FORMAT_R8G8B8A8_UINT:
        return set(4, 8, Num::Uint);
    case DXGI_FORMAT_R8G8B8A8_SNORM:
        return set(4, 8, Num::Snorm);
    case DXGI_FORMAT_R8G8B8A8_SINT:
        return set(4, 8, Num::Sint);
    case DXGI_FORMAT_R16G16_FLOAT:
        return set(2, 16, Num::Float);
    case DXGI_FORMAT_R16G16_UNORM:
        return set(2, 16, Num::Unorm);
    case DXGI_FORMAT_R16G16_UINT:
        return set(2, 16, Num::Uint);
    case DXGI_FORMAT_R16G16_SNORM:
        return set(2, 16, Num::Snorm);
    case DXGI_FORMAT_R16G16_SINT:
        return set(2, 16, Num::Sint);
    case DXGI_FORMAT_D32_FLOAT:
    case DXGI_FORMAT_R32_FLOAT:
        return set(1, 32, Num::Float);
    case DXGI_FORMAT_R32_UINT:
        return set(1, 32, Num::Uint);
    case DXGI_FORMAT_R32_SINT:
        return set(1, 32, Num::Sint);
    case DXGI_FORMAT_R8G8_UNORM:
        return set(2, 8, Num::Unorm);
    case DXGI_FORMAT_R8G8_UINT:
        return set(2, 8, Num::Uint);
    case DXGI_FORMAT_R8G8_SNORM:
        return set(2, 8, Num::Snorm);
    case DXGI_FORMAT_R8G8_SINT:
        return set(2, 8, Num::Sint);
    case DXGI_FORMAT_R16_FLOAT:
        return set(1, 16, Num::Float);
    case DXGI_FORMAT_D16_UNORM:
    case DXGI_FORMAT_R16_UNORM:
        return set(1, 16, Num::Unorm);
    case DXGI_FORMAT_R16_UINT:
        return set(1, 16, Num::Uint);
    case DXGI_FORMAT_R16_SNORM:
        return set(1, 16, Num::Snorm);
    case DXGI_FORMAT_R16_SINT:
        return set(1, 16, Num::Sint);
    case DXGI_FORMAT_R8_UNORM:
        return set(1, 8, Num::Unorm);
    case DXGI_FORMAT_R8_UINT:
        return set(1, 8, Num::Uint);
    case DXGI_FORMAT_R8_SNORM:
        return set(1, 8, Num::Snorm);
    case DXGI_FORMAT_R8_SINT:
        return set(1, 8, Num::Sint);
    case DXGI_FORMAT_A8_UNORM:
        return set(1, 8, Num::Unorm, ALPHA);
    case DXGI_FORMAT_B5G6R5_UNORM:
        return set(3, 0, Num::Unorm, RGBA, false, Packed::B5G6R5);
    case DXGI_FORMAT_B5G5R5A1_UNORM:
        return set(4, 0, Num::Unorm, RGBA, false, Packed::B5G5R5A1);
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
        return set(4, 8, Num::Unorm, BGRA);
    case DXGI_FORMAT_B8G8R8X8_UNORM:
    case DXGI_FORMAT_B8G8R8X8_UNORM_SRGB:
        return set(4, 8, Num::Unorm, BGRA, true);
    default:
        return false;
    }
}

// Relies on the DXGI values from BC1_TYPELESS to BC5_SNORM being consecutive; BC6H and BC7 lie
// outside the range.
bool IsBc(DXGI_FORMAT f) {
    return f >= DXGI_FORMAT_BC1_TYPELESS && f <= DXGI_FORMAT_BC5_SNORM;
}

// Exponent 0 is zero or a subnormal, worth m * 2^-24, and negating the result keeps -0. Exponent
// 31 is infinity or NaN, with the mantissa carried over. Otherwise the bias moves from 15 to 127,
// hence + 112: 0x3c00 has e 15, which becomes 127, so 1.0.
float HalfToFloat(uint16_t h) {
    uint32_t sign = uint32_t(h & 0x8000) << 16, e = (h >> 10) & 0x1f, m = h & 0x3ff, x;
    if (e == 0) {
        float v = std::ldexp(float(m), -24);
        return sign ? -v : v;
    }
    if (e == 31)
        x = sign | 0x7f800000u | (m << 13);
    else
        x = sign | ((e + 112) << 23) | (m << 13);
    float f;
    std::memcpy(&f, &x, 4);
    return f;
}

// Rounds to the nearest half, ties away from zero. NaN becomes a quiet NaN with its sign kept.
uint16_t FloatToHalf(float v) {
    uint32_t x;
    std::memcpy(&x, &v, 4);
    uint32_t sign = (x >> 16) & 0x8000u;
    if (std::isnan(v)) return uint16_t(sign | 0x7e00u);
    float a = std::fabs(v);
    // The largest finite half is 65504. From 65520, halfway to the next step, rounding would reach
    // 65536, so the result is infinity.
    if (a >= 65520.0f) return uint16_t(sign | 0x7c00u);
    // Below 2^-14 the mantissa counts units of 2^-24. A value just under the limit may round to
    // 1024, which is 0x0400, the smallest normal half, so that carry needs no case of its own.
    if (a < 6.103515625e-05f) return uint16_t(sign | uint32_t(std::lround(a * 16777216.0f))); // subnormal
    int e;
    float m = std::frexp(a, &e); // a = m * 2^e, m in [0.5, 1)
    uint32_t mant = uint32_t(std::lround((m * 2.0f - 1.0f) * 1024.0f));
    uint32_t exp = uint32_t(e - 1 + 15);
    // Rounding can overflow the mantissa: 1.9999 gives lround(1023.9) = 1024, which becomes
    // mantissa 0 with the exponent one higher, 2.0.
    if (mant == 1024) mant = 0, ++exp;
    return uint16_t(sign | (exp << 10) | mant);
}

// Unsigned float of a 5-bit exponent and `mant` mantissa bits (R11G11B10).
float SmallFloatToFloat(uint32_t v, int mant) {
    // The exponent has the width and bias of a half's, so widening the mantissa to 10 bits yields
    // a positive half. With mant 6, 0x3c0 has e 15 and m 0, which makes 0x3c00, 1.0.
    uint32_t e = v >> mant, m = v & ((1u << mant) - 1);
    return HalfToFloat(uint16_t((e << 10) | (m << (10 - mant))));
}
uint32_t FloatToSmallFloat(float v, int mant) {
    // The negated test also catches NaN, so NaN, zero and negative values, for which there is no
    // sign bit, all give 0.
    if (!(v > 0.0f)) return 0;
    // The cap keeps large values and infinity below exponent 31, which stands for infinity or NaN.
    // The mantissa bits that don't fit are then cut off, not rounded.
    uint16_t h = FloatToHalf(std::min(v, 65000.0f));
    return (uint32_t(h >> 10) << mant) | ((h & 0x3ffu) >> (10 - mant));
}

float Unorm(uint32_t v, int bits) {
    return float(v) / float((uint64_t(1) << bits) - 1);
}
// NaN would pass through clamp and leave lround without a defined result, so it becomes 0 first.
// Ties round up: 0.5 at 8 bits is 127.5, stored as 128.
uint32_t ToUnorm(float v, int bits) {
    float m = float((uint64_t(1) << bits) - 1);
    return uint32_t(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * m));
}
// Shifting up and back down copies the sign bit through the upper bits. Two codes mean -1: at 8
// bits 0x81 is -127/127, and 0x80 is -128/127, which max lifts to -1.
float Snorm(uint32_t v, int bits) {
    int32_t s = int32_t(v << (32 - bits)) >> (32 - bits);
    return std::max(float(s) / float((1 << (bits - 1)) - 1), -1.0f);
}
uint32_t ToSnorm(float v, int bits) {
    float m = float((1 << (bits - 1)) - 1);
    int32_t s = int32_t(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, -1.0f, 1.0f) * m));
    // Clears the sign-extension bits above the field: -1.0 at 8 bits is -127, or 0xffffff81, and
    // leaves as 0x81.
    return uint32_t(s) & uint32_t((uint64_t(1) << bits) - 1);
}

// Fills the low bytes of v, as fits a little-endian machine, and leaves the rest zero. memcpy also
// allows p to be unaligned.
uint32_t Load(const uint8_t* p, int bits) {
    uint32_t v = 0;
    std::memcpy(&v, p, size_t(bits / 8));
    return v;
}
void Store(uint8_t* p, int bits, uint32_t v) {
    std::memcpy(p, &v, size_t(bits / 8));
}

// Expects raw as Load leaves it, with zeros above f.bits. Integer formats give their plain value,
// not one scaled to 0..1: a Uint byte of 200 reads as 200.0.
float Channel(const Plain& f, uint32_t raw) {
    switch (f.num) {
    case Num::Unorm:
        return Unorm(raw, f.bits);
    case Num::Snorm:
        return Snorm(raw, f.bits);
    case Num::Uint:
        return float(raw);
    case Num::Sint:
        return float(int32_t(raw << (32 - f.bits)) >> (32 - f.bits));
    case Num::Float:
        if (f.bits == 16) return HalfToFloat(uint16_t(raw));
        float x;
        std::memcpy(&x, &raw, 4);
        return x;
    }
    return 0.0f;
}

uint32_t Raw(const Plain& f, float v) {
    switch (f.num) {
    case Num::Unorm:
        return ToUnorm(v, f.bits);
    case Num::Snorm:
        return ToSnorm(v, f.bits);
    case Num::Uint: {
        // Kept in double because a float can't hold 4294967295: it would round up to 2^32, past
        // the range of uint32_t.
        double m = double((uint64_t(1) << f.bits) - 1);
        return uint32_t(std::clamp(std::nearbyint(double(std::isnan(v) ? 0.0f : v)), 0.0, m));
    }
    case Num::Sint: {
        // For 8 bits lim is 128, so the range is -128 to 127. The mask then keeps the low f.bits
        // bits of the two's complement: -1 is stored as 0xff.
        double lim = double(uint64_t(1) << (f.bits - 1));
        auto s = int64_t(std::clamp(std::nearbyint(double(std::isnan(v) ? 0.0f : v)), -lim, lim - 1));
        return uint32_t(uint64_t(s) & ((uint64_t(1) << f.bits) - 1));
    }
    case Num::Float: {
        if (f.bits == 16) return FloatToHalf(v);
        uint32_t x;
        std::memcpy(&x, &v, 4);
        return x;
    }
    }
    return 0;
}

// Starts from opaque black, so colour channels that the format lacks read as 0 and a missing alpha
// as 1.
void DecodeTexel(const Plain& f, const uint8_t* p, float* out) {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    uint32_t v = f.packed == Packed::None
                     ? 0
                     : Load(p, f.packed == Packed::R10G10B10A2 || f.packed == Packed::R11G11B10 ? 32 : 16);
    switch (f.packed) {
    case Packed::None:
        for (int c = 0; c < f.channels; ++c)
            out[f.to[c]] = Channel(f, Load(p + c * f.bits / 8, f.bits));
        // Has to follow the loop, which has just written the X byte to out[3].
        if (f.opaque) out[3] = 1.0f;
        return;
    case Packed::R10G10B10A2:
        for (int c = 0; c < 3; ++c) {
            uint32_t r = (v >> (10 * c)) & 0x3ff;
            out[c] = f.num == Num::Uint ? float(r) : Unorm(r, 10);
        }
        out[3] = f.num == Num::Uint ? float(v >> 30) : Unorm(v >> 30, 2);
        return;
    case Packed::R11G11B10:
        // Red and green have 6 mantissa bits and blue 5, so the fields are 11, 11 and 10 bits wide
        // and blue starts at bit 22.
        out[0] = SmallFloatToFloat(v & 0x7ff, 6);
        out[1] = SmallFloatToFloat((v >> 11) & 0x7ff, 6);
        out[2] = SmallFloatToFloat(v >> 22, 5);
        return;
    case Packed::B5G6R5:
        out[2] = Unorm(v & 0x1f, 5);
        out[1] = Unorm((v >> 5) & 0x3f, 6);
        out[0] = Unorm(v >> 11, 5);
        return;
    case Packed::B5G5R5A1:
        out[2] = Unorm(v & 0x1f, 5);
        out[1] = Unorm((v >> 5) & 0x1f, 5);
        out[0] = Unorm((v >> 10) & 0x1f, 5);
        out[3] = float(v >> 15);
        return;
    }
}

// Mirrors DecodeTexel, so a field position changed in one must change in the other. Channels that
// the format lacks are dropped.
void EncodeTexel(const Plain& f, const float* in, uint8_t* p) {
    switch (f.packed) {
    case Packed::None:
        for (int c = 0; c < f.channels; ++c) {
            float v = (f.opaque && f.to[c] == 3) ? 1.0f : in[f.to[c]];
            Store(p + c * f.bits / 8, f.bits, Raw(f, v));
        }
        return;
    case Packed::R10G10B10A2: {
        uint32_t v = 0;
        for (int c = 0; c < 3; ++c) {
            uint32_t r = f.num == Num::Uint ? uint32_t(std::clamp(std::nearbyint(in[c]), 0.0f, 1023.0f))
                                            : ToUnorm(in[c], 10);
            v |= r << (10 * c);
        }
        v |=
            (f.num == Num::Uint ? uint32_t(std::clamp(std::nearbyint(in[3]), 0.0f, 3.0f)) : ToUnorm(in[3], 2))
            << 30;
        Store(p, 32, v);
        return;
    }
    case Packed::R11G11B10:
        Store(p, 32,
              FloatToSmallFloat(in[0], 6) | FloatToSmallFloat(in[1], 6) << 11 |
                  FloatToSmallFloat(in[2], 5) << 22);
        return;
    case Packed::B5G6R5:
        Store(p, 16, ToUnorm(in[2], 5) | ToUnorm(in[1], 6) << 5 | ToUnorm(in[0], 5) << 11);
        return;
    case Packed::B5G5R5A1:
        Store(p, 16,
              ToUnorm(in[2], 5) | ToUnorm(in[1], 5) << 5 | ToUnorm(in[0], 5) << 10 | ToUnorm(in[3], 1) << 15);
        return;
    }
}

// Block compression ---------------------------------------------------------------------------------

// The 16 RGBA texels of a BC1/2/3 colour block; only BC1 has the 3-colour mode with transparent black.
void DecodeColorBlock(const uint8_t* b, bool bc1, float out[16][4]) {
    uint32_t c0 = b[0] | uint32_t(b[1]) << 8, c1 = b[2] | uint32_t(b[3]) << 8;
    float pal[4][4];
    auto rgb = [](uint32_t c, float* o) {
        o[0] = Unorm(c >> 11, 5);
        o[1] = Unorm((c >> 5) & 0x3f, 6);
        o[2] = Unorm(c & 0x1f, 5);
        o[3] = 1.0f;
    };
    rgb(c0, pal[0]);
    rgb(c1, pal[1]);
    for (int c = 0; c < 4; ++c) {
        // The order of the raw endpoints picks the mode. With red 1 in c0 and 0 in c1, entries 2
        // and 3 get 2/3 and 1/3. With the endpoints swapped in a BC1 block, entry 2 is the
        // midpoint, 1/2, and entry 3 is zero in all channels, alpha included.
        if (!bc1 || c0 > c1) {
            pal[2][c] = (2.0f * pal[0][c] + pal[1][c]) / 3.0f;
            pal[3][c] = (pal[0][c] + 2.0f * pal[1][c]) / 3.0f;
        } else {
            pal[2][c] = (pal[0][c] + pal[1][c]) / 2.0f;
            pal[3][c] = 0.0f;
        }
    }
    if (!bc1 || c0 > c1) pal[3][3] = 1.0f;
    // Two bits a texel, lowest first, row by row: texel 5 takes bits 10 and 11.
    uint32_t idx = b[4] | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    for (int i = 0; i < 16; ++i)
        std::memcpy(out[i], pal[(idx >> (2 * i)) & 3], sizeof(float) * 4);
}

// BC4's 8-value ramp; `snorm` reads the endpoints as signed.
void DecodeAlphaBlock(const uint8_t* b, bool snorm, float out[16]) {
    float a0 = snorm ? std::max(float(int8_t(b[0])) / 127.0f, -1.0f) : b[0] / 255.0f;
    float a1 = snorm ? std::max(float(int8_t(b[1])) / 127.0f, -1.0f) : b[1] / 255.0f;
    // Compares the stored bytes, not the floats: signed -128 and -127 both read as -1.0 but still
    // count as different here.
    bool six = snorm ? int8_t(b[0]) > int8_t(b[1]) : b[0] > b[1];
    float pal[8] = {a0, a1};
    // When a0 > a1 this fills pal[2] to pal[7]: from 1 and 0, pal[2] is 6/7 and pal[7] is 1/7.
    // Otherwise it stops at pal[5], in fifths, and the last two entries become the ends of the
    // range.
    for (int i = 1; i < 7; ++i) {
        if (six)
            pal[i + 1] = ((7 - i) * a0 + i * a1) / 7.0f;
        else if (i < 5)
            pal[i + 1] = ((5 - i) * a0 + i * a1) / 5.0f;
    }
    if (!six) pal[6] = snorm ? -1.0f : 0.0f, pal[7] = 1.0f;
    // The 48 index bits are gathered into one integer because a 3-bit index can straddle two
    // bytes: texel 2 takes bits 6 to 8.
    uint64_t idx = 0;
    for (int i = 0; i < 6; ++i)
        idx |= uint64_t(b[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = pal[(idx >> (3 * i)) & 7];
}

// Formats without a case fall to BC5, which reads 16 bytes, so f must be one that IsBc accepts.
void DecodeBlock(DXGI_FORMAT f, const uint8_t* b, float out[16][4]) {
    float a[16], g[16];
    switch (f) {
    case DXGI_FORMAT_BC1_TYPELESS:
    case DXGI_FORMAT_BC1_UNORM:
    case DXGI_FORMAT_BC1_UNORM_SRGB:
        DecodeColorBlock(b, true, out);
        return;
    case DXGI_FORMAT_BC2_TYPELESS:
    case DXGI_FORMAT_BC2_UNORM:
    case DXGI_FORMAT_BC2_UNORM_SRGB:
        // BC2 and BC3 hold 8 bytes of alpha and then the colour block. The colours go first
        // because DecodeColorBlock also sets alpha, which the loop below then replaces.
        DecodeColorBlock(b + 8, false, out);
        // Four bits a texel, the even one in the low half: a first byte of 0xf0 makes texel 0
        // transparent and texel 1 opaque.
        for (int i = 0; i < 16; ++i)
            out[i][3] = ((b[i / 2] >> (4 * (i % 2))) & 0xf) / 15.0f;
        return;
    case DXGI_FORMAT_BC3_TYPELESS:
    case DXGI_FORMAT_BC3_UNORM:
    case DXGI_FORMAT_BC3_UNORM_SRGB:
        DecodeColorBlock(b + 8, false, out);
        DecodeAlphaBlock(b, false, a);
        for (int i = 0; i < 16; ++i)
            out[i][3] = a[i];
        return;
    case DXGI_FORMAT_BC4_TYPELESS:
    case DXGI_FORMAT_BC4_UNORM:
    case DXGI_FORMAT_BC4_SNORM:
        DecodeAlphaBlock(b, f == DXGI_FORMAT_BC4_SNORM, a);
        for (int i = 0; i < 16; ++i)
            out[i][0] = a[i], out[i][1] = out[i][2] = 0.0f, out[i][3] = 1.0f;
        return;
    default: // BC5
        DecodeAlphaBlock(b, f == DXGI_FORMAT_BC5_SNORM, a);
        DecodeAlphaBlock(b + 8, f == DXGI_FORMAT_BC5_SNORM, g);
        for (int i = 0; i < 16; ++i)
            out[i][0] = a[i], out[i][1] = g[i], out[i][2] = 0.0f, out[i][3] = 1.0f;
        return;
    }
}

// The default case writes a 16-byte BC5 block for whatever has no case, so f must have passed
// CanEncode.
void EncodeBlock(DXGI_FORMAT f, const float in[16][4], uint8_t* b) {
    unsigned char rgba[16 * 4], r[16], rg[32];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c)
            rgba[4 * i + c] = uint8_t(ToUnorm(in[i][c], 8));
    for (int i = 0; i < 16; ++i)
        r[i] = rgba[4 * i], rg[2 * i] = rgba[4 * i], rg[2 * i + 1] = rgba[4 * i + 1];
    switch (f) {
    case DXGI_FORMAT_BC1_UNORM:
    case DXGI_FORMAT_BC1_UNORM_SRGB:
        // With the alpha flag 0, stb writes just the 8-byte colour block. BC3 below passes 1,
        // which puts an alpha block before it, 16 bytes in all.
        stb_compress_dxt_block(b, rgba, 0, STB_DXT_HIGHQUAL);
        return;
    case DXGI_FORMAT_BC2_UNORM:
    case DXGI_FORMAT_BC2_UNORM_SRGB:
        // Cleared first because the 4-bit values are ORed in. They come from the floats, not from
        // `rgba`, so alpha is rounded once instead of twice.
        std::memset(b, 0, 8);
        for (int i = 0; i < 16; ++i)
            b[i / 2] |= uint8_t(ToUnorm(in[i][3], 4) << (4 * (i % 2)));
        stb_compress_dxt_block(b + 8, rgba, 0, STB_DXT_HIGHQUAL);
        return;
    case DXGI_FORMAT_BC3_UNORM:
    case DXGI_FORMAT_BC3_UNORM_SRGB:
        stb_compress_dxt_block(b, rgba, 1, STB_DXT_HIGHQUAL);
        return;
    case DXGI_FORMAT_BC4_UNORM:
        stb_compress_bc4_block(b, r);
        return;
    default: // BC5_UNORM
        stb_compress_bc5_block(b, rg);
        return;
    }
}

} // namespace

bool CanDecode(DXGI_FORMAT f) {
    Plain p;
    return PlainOf(f, &p) || IsBc(f);
}

// Narrower than CanDecode: typeless and signed block formats can be read but not written, as
// EncodeBlock has no case for them.
bool CanEncode(DXGI_FORMAT f) {
    Plain p;
    switch (f) {
    case DXGI_FORMAT_BC1_UNORM:
    case DXGI_FORMAT_BC1_UNORM_SRGB:
    case DXGI_FORMAT_BC2_UNORM:
    case DXGI_FORMAT_BC2_UNORM_SRGB:
    case DXGI_FORMAT_BC3_UNORM:
    case DXGI_FORMAT_BC3_UNORM_SRGB:
    case DXGI_FORMAT_BC4_UNORM:
    case DXGI_FORMAT_BC5_UNORM:
        return true;
    default:
        return PlainOf(f, &p);
    }
}

// Needs a format that CanDecode accepts, and room in rgba for four floats per texel of the whole
// subresource. Plain formats are read as tightly packed texels; the pitches count only for block
// formats.
void Decode(DXGI_FORMAT f, const Subresource& s, const uint8_t* src, float* rgba) {
    Plain p;
    if (PlainOf(f, &p)) {
        FormatBlock b;
        FormatBlockOf(f, &b);
        size_t texels = size_t(s.width) * s.height * s.depth;
        for (size_t i = 0; i < texels; ++i)
            DecodeTexel(p, src + i * b.bytes, rgba + 4 * i);
        return;
    }
    FormatBlock b;
    FormatBlockOf(f, &b);
    float block[16][4];
    for (uint32_t z = 0; z < s.depth; ++z)
        for (uint32_t by = 0; by < s.height; by += 4)
            for (uint32_t bx = 0; bx < s.width; bx += 4) {
                // rowPitch spans a row of blocks, not of texels, hence by / 4: texel row 8 is in
                // block row 2.
                DecodeBlock(f, src + z * s.slicePitch + (by / 4) * s.rowPitch + (bx / 4) * b.bytes, block);
                // Cuts the block off at the edge: at width 6 the second block supplies columns 4
                // and 5, and its other two are dropped.
                for (uint32_t y = by; y < std::min(by + 4, s.height); ++y)
                    for (uint32_t x = bx; x < std::min(bx + 4, s.width); ++x)
                        std::memcpy(rgba + ((size_t(z) * s.height + y) * s.width + x) * 4,
                                    block[(y - by) * 4 + (x - bx)], sizeof(float) * 4);
            }
}

// Needs a format that CanEncode accepts; the layout of dst is the one Decode reads.
void Encode(DXGI_FORMAT f, const Subresource& s, const float* rgba, uint8_t* dst) {
    Plain p;
    FormatBlock b;
    FormatBlockOf(f, &b);
    if (PlainOf(f, &p)) {
        size_t texels = size_t(s.width) * s.height * s.depth;
        for (size_t i = 0; i < texels; ++i)
            EncodeTexel(p, rgba + 4 * i, dst + i * b.bytes);
        return;
    }
    // Texels past the edge of a partial block repeat the last row and column.
    float block[16][4];
    for (uint32_t z = 0; z < s.depth; ++z)
        for (uint32_t by = 0; by < s.height; by += 4)
            for (uint32_t bx = 0; bx < s.width; bx += 4) {
                for (uint32_t i = 0; i < 16; ++i) {
                    // At width 6 the second block wants columns 4 to 7; 6 and 7 are clamped to 5,
                    // so no texel outside rgba is read.
                    uint32_t x = std::min(bx + i % 4, s.width - 1), y = std::min(by + i / 4, s.height - 1);
                    std::memcpy(block[i], rgba + ((size_t(z) * s.height + y) * s.width + x) * 4,
                                sizeof(float) * 4);
                }
                EncodeBlock(f, block, dst + z * s.slicePitch + (by / 4) * s.rowPitch + (bx / 4) * b.bytes);
            }
}

// Resampling ----------------------------------------------------------------------------------------

namespace {

// One source texel's share in a destination texel. The index already includes the region's origin.
struct Tap {
    uint32_t index;
    float weight;
};

// For each of n destination texels, the source texels of [origin, origin + extent) it reads.
std::vector<std::vector<Tap>> Taps(uint32_t origin, uint32_t extent, uint32_t n, uint32_t filter) {
    std::vector<std::vector<Tap>> taps(n);
    const double scale = double(extent) / n;
    for (uint32_t i = 0; i < n; ++i) {
        auto& t = taps[i];
        switch (filter) {
        case D3DX11_FILTER_NONE:
            // Copies without scaling. A destination texel past the extent gets no tap, so Resample
            // leaves its four channels at 0.
            if (i < extent) t.push_back({origin + i, 1.0f});
            break;
        case D3DX11_FILTER_POINT:
            // Picks the source texel under the destination's centre: going from 8 to 4, i 1 gives
            // 1.5 * 2 = 3.
            t.push_back({origin + std::min(uint32_t((i + 0.5) * scale), extent - 1), 1.0f});
            break;
        case D3DX11_FILTER_LINEAR: {
            // The - 0.5 turns a position into a distance between texel centres. Going from 2 to 4,
            // i 1 gives 0.25: texel 0 weighs 0.75 and texel 1 0.25. The clamp repeats the edge
            // texel. At most two texels are read, even when shrinking.
            double c = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(extent - 1));
            uint32_t a = uint32_t(c);
            float f = float(c - a);
            t.push_back({origin + a, 1.0f - f});
            if (f > 0.0f) t.push_back({origin + std::min(a + 1, extent - 1), f});
            break;
        }
        default: { // BOX (and TRIANGLE): the footprint [i, i + 1) * scale, weighted by coverage
            // Going from 3 to 2, i 0 covers [0, 1.5): all of texel 0 and half of texel 1, with
            // weights 2/3 and 1/3. Dividing by the footprint keeps the sum at 1, so brightness
            // doesn't shift.
            double lo = i * scale, hi = (i + 1) * scale;
            for (uint32_t s = uint32_t(lo); s < extent && s < hi; ++s) {
                double w = std::min(hi, s + 1.0) - std::max(lo, double(s));
                if (w > 1e-9) t.push_back({origin + s, float(w / (hi - lo))});
            }
            break;
        }
        }
    }
    return taps;
}

} // namespace

FloatImage Resample(const FloatImage& src, const Region& region, uint32_t dw, uint32_t dh, uint32_t dd,
                    uint32_t filter) {
    // The low byte names the filter and the flags above it are ignored. Values outside NONE to BOX
    // become BOX: an all-ones argument leaves 255, so BOX.
    filter &= 0xff;
    if (filter == 0 || filter > D3DX11_FILTER_BOX) filter = D3DX11_FILTER_BOX;
    // The region never reaches outside the source, nor is it empty.
    Region r = region;
    // Needs a source of at least one texel on each axis, since 0 - 1 would wrap. The origin is
    // clamped before the size, whose limit depends on it: width 8, x0 6 and w 5 leave w 2.
    r.x0 = std::min(r.x0, src.width - 1), r.y0 = std::min(r.y0, src.height - 1),
    r.z0 = std::min(r.z0, src.depth - 1);
    r.w = std::clamp(r.w, 1u, src.width - r.x0), r.h = std::clamp(r.h, 1u, src.height - r.y0);
    r.d = std::clamp(r.d, 1u, src.depth - r.z0);
    const auto tx = Taps(r.x0, r.w, dw, filter), ty = Taps(r.y0, r.h, dh, filter),
               tz = Taps(r.z0, r.d, dd, filter);
    // x, then y, then z: each pass keeps the other axes' full source range.
    std::vector<float> a(size_t(dw) * src.height * src.depth * 4, 0.0f);
    for (uint32_t z = 0; z < src.depth; ++z)
        for (uint32_t y = 0; y < src.height; ++y) {
            const float* row = src.texels.data() + (size_t(z) * src.height + y) * src.width * 4;
            float* o = a.data() + (size_t(z) * src.height + y) * dw * 4;
            for (uint32_t x = 0; x < dw; ++x)
                for (const Tap& t : tx[x])
                    for (int c = 0; c < 4; ++c)
                        o[x * 4 + c] += row[t.index * 4 + c] * t.weight;
        }
    // From 64x64 to 16x16, `a` holds 16x64 texels and this pass reduces it to 16x16. Both buffers
    // start at zero because the taps are added up.
    std::vector<float> b(size_t(dw) * dh * src.depth * 4, 0.0f);
    for (uint32_t z = 0; z < src.depth; ++z)
        for (uint32_t y = 0; y < dh; ++y) {
            float* o = b.data() + (size_t(z) * dh + y) * dw * 4;
            for (const Tap& t : ty[y]) {
                const float* row = a.data() + (size_t(z) * src.height + t.index) * dw * 4;
                for (size_t i = 0; i < size_t(dw) * 4; ++i)
                    o[i] += row[i] * t.weight;
            }
        }
    FloatImage out;
    out.width = dw;
    out.height = dh;
    out.depth = dd;
    out.texels.assign(size_t(dw) * dh * dd * 4, 0.0f);
    const size_t slice = size_t(dw) * dh * 4;
    // Blends whole slices. With one slice in and one out there is a single tap of weight 1, so
    // this pass is a copy.
    for (uint32_t z = 0; z < dd; ++z)
        for (const Tap& t : tz[z]) {
            const float* s = b.data() + t.index * slice;
            float* o = out.texels.data() + z * slice;
            for (size_t i = 0; i < slice; ++i)
                o[i] += s[i] * t.weight;
        }
    return out;
}

} // namespace d3dx
