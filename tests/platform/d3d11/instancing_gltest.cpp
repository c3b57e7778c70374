// The per-instance stream on the OpenGL back end: the input layout's step rate decides which record
// each instance reads.
#include "gl_fixture.h"

using namespace d3dtest;

namespace {

using GlInstancingTest = GlDrawTest;
using P = std::array<uint8_t, 4>;

// Four instances over four 416-byte records: 0 on the left in red, 1 on the right in green, 2 and 3
// empty (the stage draws an empty record magenta in the middle).
TEST_F(GlInstancingTest, StepRateSharesRecordsBetweenInstances) {
    ID3D11VertexShader* vs = Vs("TEST/instanced/vs.hlslo");
    ID3D11PixelShader* ps = Ps("TEST/instanced/ps.hlslo");
    // Nine floats make three 12-byte positions at the origin, matching the stride of 12 bound for
    // slot 0. The triangle's shape comes from the corner buffer below.
    const float zeros[9] = {};
    ID3D11Buffer* vertices = Buffer(D3D11_BIND_VERTEX_BUFFER, sizeof zeros, zeros);
    std::vector<uint8_t> records(4 * 416, 0);
    auto put = [&](int i, size_t at, const void* v, size_t n) {
        std::memcpy(&records[size_t(i) * 416 + at], v, n);
    };
    const float left[4] = {-0.5f, 0, 0, 1}, right[4] = {0.5f, 0, 0, 1}, red[4] = {1, 0, 0, 1},
                green[4] = {0, 1, 0, 1};
    const uint32_t flag[4] = {7, 0, 0, 0};
    // The vector 16 bytes long at offset 400 ends exactly at 416, the record size. Records 2 and 3
    // get no put, so their flag at 352 stays 0 and they count as empty.
    put(0, 48, left, 16), put(0, 352, flag, 16), put(0, 400, red, 16);
    put(1, 48, right, 16), put(1, 352, flag, 16), put(1, 400, green, 16);
    ID3D11Buffer* instances = Buffer(D3D11_BIND_VERTEX_BUFFER, UINT(records.size()), records.data());
    const float corners[3][4] = {{-0.3f, 0.3f, 0, 0}, {0.3f, 0.3f, 0, 0}, {0.0f, -0.3f, 0, 0}};
    ID3D11Buffer* offsets = Buffer(D3D11_BIND_SHADER_RESOURCE, sizeof corners, corners,
                                   D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 16);
    ID3D11ShaderResourceView* offsetView = nullptr;
    ASSERT_EQ(device_->CreateShaderResourceView(offsets, nullptr, &offsetView), S_OK);
    Own(offsetView);
    auto code = StageCode("TEST/instanced/vs.hlslo");

    struct Case {
        UINT rate;
        // At rate 1 instances 0 to 3 read records 0 to 3, so the empty records 2 and 3 paint the
        // middle magenta. At rate 2 instances 0 and 1 share record 0 while 2 and 3 share record 1,
        // so no empty record is read and the middle stays at zero.
        P middle;
    } cases[] = {{1, P{255, 0, 255, 255}}, {2, P{0, 0, 0, 0}}};
    for (const Case& c : cases) {
        const D3D11_INPUT_ELEMENT_DESC layout[2] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"WORLD", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, D3D11_INPUT_PER_INSTANCE_DATA, c.rate}};
        // Only the step rate differs between the two cases, so each needs its own layout object.
        // The pointer lets go at the end of the pass, while the context still holds the bound
        // layout.
        Owned<ID3D11InputLayout> il;
        ASSERT_EQ(device_->CreateInputLayout(layout, 2, code.data(), code.size(), il.out()), S_OK);
        BindTarget(64, 64);
        context_->IASetInputLayout(il.get());
        ID3D11Buffer* streams[2] = {vertices, instances};
        UINT strides[2] = {12, 416}, zero[2] = {0, 0};
        context_->IASetVertexBuffers(0, 2, streams, strides, zero);
        context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context_->VSSetShader(vs, nullptr, 0);
        context_->PSSetShader(ps, nullptr, 0);
        context_->VSSetShaderResources(0, 1, &offsetView);
        context_->DrawInstanced(3, 4, 0, 0);
        auto px = ReadTarget();
        // A record centred at x = -0.5 lands on column (-0.5 + 1) / 2 * 64 = 16, one at 0.5 on
        // column 48, and row 32 is the vertical middle.
        EXPECT_EQ(Pixel(px, 64, 16, 32), (P{255, 0, 0, 255})) << "rate " << c.rate;
        EXPECT_EQ(Pixel(px, 64, 48, 32), (P{0, 255, 0, 255})) << "rate " << c.rate;
        EXPECT_EQ(Pixel(px, 64, 32, 32), c.middle) << "rate " << c.rate;
    }
}

} // namespace
