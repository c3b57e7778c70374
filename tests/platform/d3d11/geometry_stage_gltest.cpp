// The geometry stage on the OpenGL back end: points with no vertex input, spread into squares.
#include "gl_fixture.h"

using namespace d3dtest;

namespace {

using GlGeometryTest = GlDrawTest;
using P = std::array<uint8_t, 4>;

// Two points, one in the top-left quarter and one in the bottom-right, each a square of a quarter
// of the target; the other quarters stay clear.
TEST_F(GlGeometryTest, PointsBecomeSquares) {
    BindTarget(32, 32);
    ID3D11VertexShader* vs = Vs("TEST/sprites/vs.hlslo");
    ID3D11GeometryShader* gs = nullptr;
    auto code = StageCode("TEST/sprites/gs.hlslo");
    ASSERT_EQ(device_->CreateGeometryShader(code.data(), code.size(), nullptr, &gs), S_OK);
    Own(gs);
    ID3D11PixelShader* ps = Ps("TEST/sprites/ps.hlslo");
    const float points[16] = {-0.5f, 0.5f, 0, 1.0f, 0.5f, -0.5f, 0, 0.0f};
    ID3D11Buffer* vsConstants = Buffer(D3D11_BIND_CONSTANT_BUFFER, sizeof points, points);
    const float half[4] = {0.25f, 0, 0, 0};
    ID3D11Buffer* gsConstants = Constants(half);
    context_->VSSetShader(vs, nullptr, 0);
    context_->GSSetShader(gs, nullptr, 0);
    context_->PSSetShader(ps, nullptr, 0);
    context_->VSSetConstantBuffers(0, 1, &vsConstants);
    context_->GSSetConstantBuffers(0, 1, &gsConstants);
    context_->IASetInputLayout(nullptr);
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    context_->Draw(2, 0);
    auto image = ReadTarget();
    EXPECT_EQ(Pixel(image, 32, 8, 8), (P{255, 255, 0, 255}));
    EXPECT_EQ(Pixel(image, 32, 5, 11), (P{255, 255, 0, 255}));
    EXPECT_EQ(Pixel(image, 32, 24, 24), (P{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(image, 32, 24, 8), (P{0, 0, 0, 0}));
    EXPECT_EQ(Pixel(image, 32, 8, 24), (P{0, 0, 0, 0}));
    EXPECT_EQ(Pixel(image, 32, 16, 16), (P{0, 0, 0, 0}));
}

} // namespace
