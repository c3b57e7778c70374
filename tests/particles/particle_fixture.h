// A started engine on the recording back end for the particle and trail tests, with the message-box
// count, a quad mesh and the bytes of GPU buffers at hand.
#pragma once
#include "core/device.h"
#include "core/engine_fixture.h"
#include "d3dx/d3dx_math.h"
#include "particles/particle_records.h"
#include "win32/message_box.h"
#include "KestraneEngine2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace particletest {

class ParticleTest : public ke2test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplaySettings();
        Limits();
        ASSERT_TRUE(Start());
        win32::MessageBoxLogClear();
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
    virtual void Limits() {}

    static int Messages(const std::string& text) {
        int n = 0;
        for (const auto& box : win32::MessageBoxLog())
            n += box.text == text;
        return n;
    }
    // Two triangles in the xz plane at height y, facing +y, spanning -size..size.
    static MD5MESH* Floor(float y, float size) {
        MESHVERTEX v[4]{};
        v[0].position = {-size, y, -size};
        v[1].position = {-size, y, size};
        v[2].position = {size, y, size};
        v[3].position = {size, y, -size};
        for (auto& x : v)
            x.normal = {0, 1, 0};
        MESHFACE f[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
        return iMeshFromBuffersCreate(v, 4, f, 2, false, false, false, 1, 1.0f, true);
    }
};

template <class T> std::vector<T> BufferAs(ID3D11Buffer* buffer) {
    std::vector<T> out;
    if (!buffer) return out;
    D3D11_BUFFER_DESC d;
    buffer->GetDesc(&d);
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    d.MiscFlags = 0;
    ID3D11Buffer* staging = nullptr;
    if (FAILED(gD3DDevice->CreateBuffer(&d, nullptr, &staging))) return out;
    gD3DDeviceContext->CopyResource(staging, buffer);
    D3D11_MAPPED_SUBRESOURCE m{};
    if (SUCCEEDED(gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m))) {
        out.resize(d.ByteWidth / sizeof(T));
        std::memcpy(out.data(), m.pData, out.size() * sizeof(T));
        gD3DDeviceContext->Unmap(staging, 0);
    }
    staging->Release();
    return out;
}

inline ParticleRecord& System(PARTICLE* p) {
    return gParticleTable.Slot(static_cast<int>(reinterpret_cast<intptr_t>(p)));
}

} // namespace particletest
