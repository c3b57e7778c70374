// The engine started on the OpenGL back end (llvmpipe, off-screen) for the gl tests: windowed start-up
// at a chosen size, one frame step, staging copies and the back buffer read back as RGB pixels.
#pragma once
#include "core/device.h"
#include "d3d11/backend.h"
#include "KestraneEngine2.h"
#include "support/test_support.h"
#include "win32/window.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace ke2test {

struct Rgb {
    int r, g, b;
};

class GlEngineTest : public TempDirTest {
  protected:
    // Starts the engine windowed at width x height on the OpenGL device; call through
    // ASSERT_NO_FATAL_FAILURE so a failed start-up stops the caller too.
    void StartGlEngine(const std::string& title, int width, int height) {
        d3d11::ForceRecordingBackend(false);
        WriteFile("_res\\settings\\display_settings.ini",
                  "[DISPLAY SETTINGS]\r\nWindowTitle=" + title +
                      "\r\nWindowed=1\r\nDeskTopResolution=0\r\nWindowedMode_Width=" + std::to_string(width) +
                      "\r\nWindowedMode_Height=" + std::to_string(height) + "\r\n");
        ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
        ASSERT_EQ(d3d11::BackendOf(gD3DDevice), d3d11::Backend::OpenGL);
        ASSERT_TRUE(iKestraneEngine_GameLogicInitBegin());
        iKestraneEngine_GameLogicInitEnd();
    }
    // Writes w x h pixels as pictures/<name>.png beside the run tree, for a person to look at.
    void SavePicture(const std::string& name, const std::vector<Rgb>& pixels, int w, int h) const {
        std::vector<unsigned char> bytes;
        for (const Rgb& p : pixels)
            bytes.insert(bytes.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b)});
        const std::string dir = oldDir_ + "/../pictures";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        EXPECT_NE(stbi_write_png((dir + "/" + name + ".png").c_str(), w, h, 3, bytes.data(), w * 3), 0) << name;
    }
};

// One frame: messages, game logic and the render.
inline void GlFrame(float interpolationStep = 1.0f / 60.0f) {
    ASSERT_TRUE(iKestraneEngine_HandleMessages());
    iKestraneEngine_GameLogic_Begin();
    iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.0f, interpolationStep);
    iKestraneEngine_GameLogic_End();
    iKestraneEngine_Render();
}

// A w x h rectangle mesh about its origin in the xy plane, facing -z, or with `floor` in the xz plane
// facing up; u runs with x, v down. It stood in the same place last frame.
inline MD5MESH* RectangleMesh(float w, float h, bool floor = false) {
    MESHVERTEX v[4] = {};
    const float c[4][2] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = floor ? D3DXVECTOR3(c[i][0], 0, c[i][1]) : D3DXVECTOR3(c[i][0], c[i][1], 0);
        v[i].previousPosition = v[i].position;
        v[i].normal = floor ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(0, 0, -1);
        v[i].u = i >= 2 ? 1.0f : 0.0f;
        v[i].v = i == 1 || i == 2 ? 0.0f : 1.0f;
        v[i].tangent = {1, 0, 0};
        v[i].tangentW = 1;
        v[i].binormal = floor ? D3DXVECTOR3(0, 0, 1) : D3DXVECTOR3(0, 1, 0);
    }
    MESHFACE f[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    MD5MESH* m = iMeshFromBuffersCreate(v, 4, f, 2, false, false, false, 1, 1.0f, true);
    EXPECT_NE(m, nullptr);
    return m;
}

// An axis-aligned box of half extents h around c, drawn from both sides and shown.
inline MD5MESH* BoxMesh(D3DXVECTOR3 c, D3DXVECTOR3 h) {
    std::vector<MESHVERTEX> v;
    std::vector<MESHFACE> f;
    const D3DXVECTOR3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float side : {-1.0f, 1.0f}) {
            const D3DXVECTOR3 n = axes[a] * side, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            const float hn = (&h.x)[a], hu = (&h.x)[(a + 1) % 3], hw = (&h.x)[(a + 2) % 3];
            const uint32_t base = uint32_t(v.size());
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (const auto& k : corners) {
                MESHVERTEX x{};
                x.position = c + n * hn + u * (k[0] * hu) + w * (k[1] * hw);
                x.normal = n;
                x.u = k[0] * 0.5f + 0.5f;
                x.v = k[1] * 0.5f + 0.5f;
                x.tangent = u;
                x.tangentW = 1;
                x.binormal = w;
                v.push_back(x);
            }
            f.push_back({{base, base + 1, base + 2}});
            f.push_back({{base, base + 2, base + 3}});
        }
    MD5MESH* m = iMeshFromBuffersCreate(v.data(), int(v.size()), f.data(), int(f.size()), false, false, false,
                                        1, 1.0f, true);
    EXPECT_NE(m, nullptr);
    iMeshCullModeSet(m, 1);
    iMeshShow(m, false);
    return m;
}

// A CPU-readable copy of a 2D texture, made by the device; null when it cannot be made. The caller
// releases it.
inline ID3D11Texture2D* StagingCopy(ID3D11Texture2D* texture) {
    D3D11_TEXTURE2D_DESC d{};
    texture->GetDesc(&d);
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    d.MiscFlags = 0;
    ID3D11Texture2D* staging = nullptr;
    if (gD3DDevice->CreateTexture2D(&d, nullptr, &staging) != S_OK) return nullptr;
    gD3DDeviceContext->CopyResource(staging, texture);
    return staging;
}

// The first four bytes of each pixel (`pixelBytes` wide) of a 2D texture, row by row; empty when the
// texture is null or cannot be copied.
inline std::vector<std::array<uint8_t, 4>> TexturePixelBytes(ID3D11Texture2D* texture, UINT pixelBytes) {
    std::vector<std::array<uint8_t, 4>> out;
    ID3D11Texture2D* s = texture ? StagingCopy(texture) : nullptr;
    if (!s) return out;
    D3D11_TEXTURE2D_DESC d{};
    s->GetDesc(&d);
    D3D11_MAPPED_SUBRESOURCE m{};
    if (gD3DDeviceContext->Map(s, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x) {
                std::array<uint8_t, 4> px;
                std::memcpy(px.data(), static_cast<const uint8_t*>(m.pData) + y * m.RowPitch + x * pixelBytes,
                            4);
                out.push_back(px);
            }
        gD3DDeviceContext->Unmap(s, 0);
    }
    s->Release();
    return out;
}

// The back buffer after the last frame, row by row, through a staging copy; all zero when it cannot
// be mapped, and `pixels` left as it was when the copy cannot be made.
inline void ReadBackBufferRgb(std::vector<Rgb>& pixels) {
    D3D11_TEXTURE2D_DESC d{};
    gBackBufferTexture->GetDesc(&d);
    ID3D11Texture2D* staging = StagingCopy(gBackBufferTexture);
    ASSERT_NE(staging, nullptr);
    D3D11_MAPPED_SUBRESOURCE m{};
    pixels.assign(size_t(d.Width) * d.Height, {0, 0, 0});
    if (gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x) {
                const uint8_t* t = static_cast<const uint8_t*>(m.pData) + y * m.RowPitch + x * 4;
                pixels[size_t(y) * d.Width + x] = {t[0], t[1], t[2]};
            }
        gD3DDeviceContext->Unmap(staging, 0);
    }
    staging->Release();
}

} // namespace ke2test
