// A started engine on the recording back end, with helpers to build small meshes and read back the
// bytes of a mesh's buffers.
#pragma once
#include "core/device.h"
#include "core/engine_fixture.h"
#include "core/settings.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace meshtest {

inline MESHVERTEX Vertex(float x, float y, float z, float u = 0, float v = 0) {
    MESHVERTEX m{};
    m.position = {x, y, z};
    m.u = u;
    m.v = v;
    return m;
}

inline MESHFACE Face(uint32_t a, uint32_t b, uint32_t c) {
    return MESHFACE{{a, b, c}};
}

// Every byte of a buffer, through a staging copy.
inline std::vector<uint8_t> BufferBytes(ID3D11Buffer* buffer) {
    std::vector<uint8_t> out;
    if (!buffer) return out;
    D3D11_BUFFER_DESC d;
    buffer->GetDesc(&d);
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Buffer* staging = nullptr;
    if (FAILED(gD3DDevice->CreateBuffer(&d, nullptr, &staging))) return out;
    gD3DDeviceContext->CopyResource(staging, buffer);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (SUCCEEDED(gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &mapped))) {
        out.assign(static_cast<uint8_t*>(mapped.pData), static_cast<uint8_t*>(mapped.pData) + d.ByteWidth);
        gD3DDeviceContext->Unmap(staging, 0);
    }
    staging->Release();
    return out;
}

class MeshTest : public ke2test::EngineTest {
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
    // arrays.ini before the start (a key's value + 1 is the table size).
    virtual void Limits() {}

    // A unit quad in the xy plane at z, facing -z: two triangles, texture coordinates 0..1.
    MD5MESH* Quad(float z = 0, bool standalone = true) {
        MESHVERTEX v[4] = {Vertex(0, 0, z, 0, 1), Vertex(0, 1, z, 0, 0), Vertex(1, 1, z, 1, 0),
                           Vertex(1, 0, z, 1, 1)};
        MESHFACE f[2] = {Face(0, 1, 2), Face(0, 2, 3)};
        return iMeshFromBuffersCreate(v, 4, f, 2, false, false, false, 1, 1.0f, standalone);
    }
    static MeshRecord& Record(MD5MESH* mesh) { return gMeshTable.Slot(MeshSlot(mesh)); }
    static int MessageCount(const char* text) {
        int n = 0;
        for (const auto& box : win32::MessageBoxLog())
            n += box.text == text;
        return n;
    }
};

// A new archive at path holding one member.
inline void Zip(const std::string& path, const std::string& member, const std::string& data) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zf, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

} // namespace meshtest
