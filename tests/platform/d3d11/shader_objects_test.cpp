// Shader stages take SPIR-V of their own stage only; blobs are counted objects.
#include "d3d11/backend.h"
#include "d3d11/d3dcompiler.h"
#include "d3d11_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The shader build's stub stage (container stripped), read from the run tree.
std::string Stub(const char* stage) {
    std::ifstream in(std::string("_res/default/Precompiled/TEST/stub/") + stage + ".hlslo", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() > 4 ? bytes.substr(4) : "";
}

TEST(ShaderObjectsTest, EachStageTakesOnlyItsOwnBytecode) {
    d3d11::ForceRecordingBackend(true);
    d3dtest::Owned<ID3D11Device> device;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_NULL, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                device.out(), nullptr, nullptr),
              S_OK);
    std::string vs = Stub("vs"), ps = Stub("ps"), cs = Stub("cs");
    ASSERT_FALSE(vs.empty());
    d3dtest::Owned<ID3D11VertexShader> v;
    d3dtest::Owned<ID3D11PixelShader> p;
    d3dtest::Owned<ID3D11ComputeShader> c;
    EXPECT_EQ(device->CreateVertexShader(vs.data(), vs.size(), nullptr, v.out()), S_OK);
    EXPECT_EQ(device->CreatePixelShader(ps.data(), ps.size(), nullptr, p.out()), S_OK);
    EXPECT_EQ(device->CreateComputeShader(cs.data(), cs.size(), nullptr, c.out()), S_OK);
    EXPECT_EQ(device->CreatePixelShader(vs.data(), vs.size(), nullptr, p.out()), E_INVALIDARG);
    EXPECT_EQ(p.get(), nullptr);
    EXPECT_EQ(device->CreateVertexShader(vs.data(), vs.size() - 2, nullptr, v.out()),
              E_INVALIDARG); // not whole words
    std::string garbage(64, '\x11');
    EXPECT_EQ(device->CreateComputeShader(garbage.data(), garbage.size(), nullptr, c.out()), E_INVALIDARG);
    std::string cut = cs.substr(0, 24); // the header, then an instruction running past the end
    EXPECT_EQ(device->CreateComputeShader(cut.data(), cut.size(), nullptr, c.out()), E_INVALIDARG);
}

TEST(ShaderObjectsTest, BlobsHoldTheirBytesUntilReleased) {
    int before = d3d11::LiveObjectCount();
    ID3DBlob* blob = nullptr;
    ASSERT_EQ(D3DCreateBlob(12, &blob), S_OK);
    EXPECT_EQ(blob->GetBufferSize(), 12u);
    EXPECT_EQ(static_cast<const char*>(blob->GetBufferPointer())[11], 0);
    EXPECT_EQ(d3d11::LiveObjectCount(), before + 1);
    blob->AddRef();
    EXPECT_EQ(blob->Release(), 1u);
    blob->Release();
    EXPECT_EQ(d3d11::LiveObjectCount(), before);
    EXPECT_EQ(D3DCreateBlob(4, nullptr), E_INVALIDARG);
}

// A stage made from the set owner's bytes holds the owner until the stage goes; bytes outside it are
// copied, and the owner is left alone.
TEST(ShaderObjectsTest, StagesHoldTheCodeOwnerOnlyForBytesInsideIt) {
    const bool forced = d3d11::RecordingBackendForced();
    d3d11::ForceRecordingBackend(true);
    d3dtest::Owned<ID3D11Device> device;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_NULL, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                device.out(), nullptr, nullptr),
              S_OK);
    const std::string ps = Stub("ps");
    ASSERT_FALSE(ps.empty());
    ID3DBlob* blob = nullptr;
    ASSERT_EQ(D3DCreateBlob(ps.size() + 8, &blob), S_OK);
    char* inside = static_cast<char*>(blob->GetBufferPointer()) + 4;
    std::copy(ps.begin(), ps.end(), inside);
    std::string outside = ps;

    d3d11::ShaderCodeOwnerSet(blob, inside, ps.size() - 4); // a range ending before the code does
    d3dtest::Owned<ID3D11PixelShader> held, past, copied;
    EXPECT_EQ(device->CreatePixelShader(inside, ps.size(), nullptr, past.out()), S_OK);
    EXPECT_EQ(device->CreatePixelShader(outside.data(), outside.size(), nullptr, copied.out()), S_OK);
    d3d11::ShaderCodeOwnerSet(blob, blob->GetBufferPointer(), blob->GetBufferSize());
    EXPECT_EQ(device->CreatePixelShader(inside, ps.size(), nullptr, held.out()), S_OK);
    d3d11::ShaderCodeOwnerSet(nullptr, nullptr, 0);
    blob->AddRef();
    EXPECT_EQ(blob->Release(), 2u); // ours and the held stage's
    held.reset();
    blob->AddRef();
    EXPECT_EQ(blob->Release(), 1u);
    blob->Release();
    d3d11::ForceRecordingBackend(forced);
}

} // namespace
