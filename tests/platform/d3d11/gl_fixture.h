// A device on the OpenGL back end (llvmpipe, off-screen) for tests that draw with the shader build's
// stages: loading stage files, buffers, a colour target and readback.
#pragma once
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "d3d11/backend.h"
#include "d3d11/d3d11.h"
#include "d3d11_helpers.h"

namespace d3dtest {

// The code of a stage file of the run tree (`TEST/quad/vs.hlslo`): its bytes after the length word.
inline std::vector<uint8_t> StageCode(const std::string& path) {
    // Relative to the working directory. A file that can't be opened ends as an empty vector.
    std::ifstream in("_res/default/Precompiled/" + path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Guards the iterator arithmetic below. A file of exactly four bytes passes and also gives an
    // empty result.
    if (bytes.size() < 4) return {};
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

// A test calls BindTarget before it draws, then ReadTarget for the pixels. Objects from the
// helpers are kept in owned_ until TearDown, so tests use the returned pointers without releasing
// them. The helpers that create shaders and buffers report a failure and carry on, returning null.
class GlDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Has to come before the device is created; the check at the end of SetUp confirms which
        // back end the device got.
        d3d11::ForceRecordingBackend(false);
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                    D3D11_SDK_VERSION, device_.out(), nullptr, context_.out()),
                  S_OK);
        ASSERT_EQ(d3d11::BackendOf(device_.get()), d3d11::Backend::OpenGL);
    }

    void TearDown() override {
        // Drops the bindings first, so that the releases below really free the objects. The
        // context is null if SetUp failed early.
        if (context_) context_->ClearState();
        for (IUnknown* o : owned_)
            o->Release();
        owned_.clear();
        rtv_.reset();
        target_.reset();
        context_.reset();
        device_.reset();
        // Comes after every member has let go, so an object still alive here was leaked by the
        // test.
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        SDL_Quit();
    }

    // Takes over the caller's single reference without adding one. Handing in the same object
    // twice would release it twice.
    template <class T> T* Own(T* o) {
        if (o) owned_.push_back(o);
        return o;
    }

    ID3D11VertexShader* Vs(const std::string& path) {
        auto code = StageCode(path);
        ID3D11VertexShader* s = nullptr;
        // The path in the message identifies the stage, which also helps when the file was absent
        // and the code is empty.
        EXPECT_EQ(device_->CreateVertexShader(code.data(), code.size(), nullptr, &s), S_OK) << path;
        return Own(s);
    }
    ID3D11PixelShader* Ps(const std::string& path) {
        auto code = StageCode(path);
        ID3D11PixelShader* s = nullptr;
        EXPECT_EQ(device_->CreatePixelShader(code.data(), code.size(), nullptr, &s), S_OK) << path;
        return Own(s);
    }
    ID3D11ComputeShader* Cs(const std::string& path) {
        auto code = StageCode(path);
        ID3D11ComputeShader* s = nullptr;
        EXPECT_EQ(device_->CreateComputeShader(code.data(), code.size(), nullptr, &s), S_OK) << path;
        return Own(s);
    }

    // Bind flags come before the size, and both are plain integers, so the compiler won't notice a
    // swap. The stride matters only for structured buffers, together with the misc flag.
    ID3D11Buffer* Buffer(UINT bind, UINT size, const void* data = nullptr, UINT misc = 0, UINT stride = 0,
                         D3D11_USAGE usage = D3D11_USAGE_DEFAULT, UINT cpu = 0) {
        D3D11_BUFFER_DESC d{size, usage, bind, cpu, misc, stride};
        D3D11_SUBRESOURCE_DATA init{data, 0, 0};
        ID3D11Buffer* b = nullptr;
        EXPECT_EQ(device_->CreateBuffer(&d, data ? &init : nullptr, &b), S_OK);
        return Own(b);
    }
    // Accepts exactly four floats, which fits the rule that constant buffers are sized in
    // multiples of 16 bytes.
    ID3D11Buffer* Constants(const float (&v)[4]) { return Buffer(D3D11_BIND_CONSTANT_BUFFER, 16, v); }

    // The bytes of a buffer through a staging copy.
    std::vector<uint8_t> ReadBuffer(ID3D11Buffer* b) {
        // The size comes from the buffer itself, so the staging copy always matches it, as
        // CopyResource requires.
        D3D11_BUFFER_DESC d;
        b->GetDesc(&d);
        Owned<ID3D11Buffer> staging;
        D3D11_BUFFER_DESC sd{d.ByteWidth, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
        EXPECT_EQ(device_->CreateBuffer(&sd, nullptr, staging.out()), S_OK);
        context_->CopyResource(staging.get(), b);
        D3D11_MAPPED_SUBRESOURCE m{};
        std::vector<uint8_t> out(d.ByteWidth);
        // An empty result means the map failed.
        if (context_->Map(staging.get(), 0, D3D11_MAP_READ, 0, &m) != S_OK) return {};
        std::memcpy(out.data(), m.pData, d.ByteWidth);
        context_->Unmap(staging.get(), 0);
        return out;
    }

    // A w x h RGBA8 colour target, cleared to transparent black and bound (with `dsv`) with a full
    // viewport.
    void BindTarget(UINT w, UINT h, ID3D11DepthStencilView* dsv = nullptr) {
        D3D11_TEXTURE2D_DESC d = Tex2D(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, target_.out()), S_OK);
        ASSERT_EQ(device_->CreateRenderTargetView(target_.get(), nullptr, rtv_.out()), S_OK);
        const float clear[4] = {0, 0, 0, 0};
        context_->ClearRenderTargetView(rtv_.get(), clear);
        // The call wants an array of plain pointers, and rtv_ is an owning wrapper.
        ID3D11RenderTargetView* views[] = {rtv_.get()};
        context_->OMSetRenderTargets(1, views, dsv);
        D3D11_VIEWPORT vp{0, 0, float(w), float(h), 0, 1};
        context_->RSSetViewports(1, &vp);
        width_ = w;
    }
    std::vector<uint8_t> ReadTarget() { return ReadBack(device_.get(), context_.get(), target_.get(), 4); }

    // The full-screen triangle of the shader build at `depth`, in `colour` (or through `ps`).
    void DrawFullscreen(float depth, const float (&colour)[4], ID3D11PixelShader* ps = nullptr) {
        // Loaded on the first call and reused by later ones. Each test has its own fixture object,
        // so nothing carries over to another device.
        if (!fullscreenVs_) fullscreenVs_ = Vs("TEST/fullscreen/vs.hlslo");
        if (!solidPs_) solidPs_ = Ps("TEST/fullscreen/ps.hlslo");
        const float place[4] = {depth, 0, 0, 0};
        // New buffers for each call, so a later draw can't alter the constants of an earlier one.
        // They pile up in owned_ until TearDown.
        ID3D11Buffer* vsConstants = Constants(place);
        ID3D11Buffer* psConstants = Constants(colour);
        context_->VSSetShader(fullscreenVs_, nullptr, 0);
        // A given `ps` replaces only the pixel stage; the colour is still bound to its slot 0.
        context_->PSSetShader(ps ? ps : solidPs_, nullptr, 0);
        context_->VSSetConstantBuffers(0, 1, &vsConstants);
        context_->PSSetConstantBuffers(0, 1, &psConstants);
        // No vertex buffer is read; the three corners have to come from the vertex stage. The
        // shaders, slot 0 constants, layout and topology set here stay bound after the draw, so a
        // test must set its own again.
        context_->IASetInputLayout(nullptr);
        context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context_->Draw(3, 0);
    }

    Owned<ID3D11Device> device_;
    Owned<ID3D11DeviceContext> context_;
    std::vector<IUnknown*> owned_;
    Owned<ID3D11Texture2D> target_;
    Owned<ID3D11RenderTargetView> rtv_;
    UINT width_ = 0;
    // Borrowed from owned_, as is the pointer below; null until the first DrawFullscreen.
    ID3D11VertexShader* fullscreenVs_ = nullptr;
    ID3D11PixelShader* solidPs_ = nullptr;
};

} // namespace d3dtest
