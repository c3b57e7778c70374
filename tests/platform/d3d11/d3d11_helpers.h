// Small helpers the layer's tests share: owning pointers, staging readback, texture descriptions.
#pragma once
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "d3d11/d3d11.h"

namespace d3dtest {

// Releases on scope exit.
template <class T> struct Owned {
    T* p = nullptr;
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    // The source is left null, so the reference is released once. Copying is deleted because two
    // owners would release the same reference twice.
    Owned(Owned&& o) noexcept : p(o.p) { o.p = nullptr; }
    ~Owned() { reset(); }
    void reset() {
        if (p) p->Release();
        p = nullptr;
    }
    // Drops the held reference first, so one owner can serve several create calls without leaking.
    T** out() {
        reset();
        return &p;
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

inline D3D11_TEXTURE2D_DESC Tex2D(UINT w, UINT h, DXGI_FORMAT f, UINT bind,
                                  D3D11_USAGE usage = D3D11_USAGE_DEFAULT, UINT cpu = 0) {
    D3D11_TEXTURE2D_DESC d{};
    d.Width = w;
    d.Height = h;
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = f;
    d.SampleDesc = {1, 0};
    d.Usage = usage;
    d.BindFlags = bind;
    d.CPUAccessFlags = cpu;
    return d;
}

// Copies `src` (one subresource) through a staging texture and returns its rows packed, top row first.
inline std::vector<uint8_t> ReadBack(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* src,
                                     UINT bytesPerPixel, UINT subresource = 0) {
    D3D11_TEXTURE2D_DESC d;
    src->GetDesc(&d);
    // Size, format, mips and slices stay as in the source, which CopyResource requires; a staging
    // texture may have no bind flags.
    D3D11_TEXTURE2D_DESC s = d;
    s.Usage = D3D11_USAGE_STAGING;
    s.BindFlags = 0;
    s.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    s.MiscFlags = 0;
    Owned<ID3D11Texture2D> staging;
    // Failure gives an empty vector, so callers check the size before indexing.
    if (FAILED(device->CreateTexture2D(&s, nullptr, staging.out()))) return {};
    context->CopyResource(staging.get(), src);
    D3D11_MAPPED_SUBRESOURCE m;
    if (FAILED(context->Map(staging.get(), subresource, D3D11_MAP_READ, 0, &m))) return {};
    // Subresources count mips within each slice: with 2 mips, index 3 is slice 1, mip 1, and a
    // width of 16 becomes 8.
    UINT mip = subresource % d.MipLevels;
    UINT w = std::max(d.Width >> mip, 1u), h = std::max(d.Height >> mip, 1u);
    std::vector<uint8_t> out(size_t(w) * h * bytesPerPixel);
    // RowPitch may exceed the packed row size, so rows are copied one by one.
    for (UINT y = 0; y < h; ++y)
        std::memcpy(out.data() + size_t(y) * w * bytesPerPixel,
                    static_cast<uint8_t*>(m.pData) + size_t(y) * m.RowPitch, size_t(w) * bytesPerPixel);
    context->Unmap(staging.get(), subresource);
    return out;
}

// Assumes four bytes per pixel and tightly packed rows, as ReadBack returns them; x and y must lie
// inside the image.
inline std::array<uint8_t, 4> Pixel(const std::vector<uint8_t>& rgba, UINT width, UINT x, UINT y) {
    const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace d3dtest
