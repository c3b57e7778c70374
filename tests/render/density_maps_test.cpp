// Density maps: the curvature filter and the edge walk on CPU texels, and the two exports on the
// recording device (their slots, sizes, saving and refusals).
#include "ke2_textures.h"
#include "render/density_maps.h"
#include "render/render_fixture.h"
#include "render/texture_fixture.h"
#include "render/texture_tables.h"

#include <filesystem>
#include <vector>

namespace {

using texturetest::Rgba8;

// Heights in the top byte of each texel, row-major.
std::vector<uint32_t> Heights(uint32_t w, uint32_t h, uint32_t (*height)(uint32_t x, uint32_t y)) {
    std::vector<uint32_t> t;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            t.push_back(height(x, y) << 24);
    return t;
}

std::vector<uint32_t> Densities(const std::vector<uint32_t>& heights, uint32_t w, uint32_t h) {
    std::vector<uint32_t> out(heights.size(), 0xdeadbeef);
    DensityTexelsCompute(reinterpret_cast<const uint8_t*>(heights.data()), w * 4,
                         reinterpret_cast<uint8_t*>(out.data()), w * 4, w, h, kDensityStrength,
                         kDensityThreshold);
    return out;
}

TEST(DensityTexels, FlatAndSteppedHeights) {
    const uint32_t w = 6, h = 5;
    // Constant height: every texel holds the floor value 1, border or not.
    for (uint32_t v : Densities(Heights(w, h, [](uint32_t, uint32_t) { return 77u; }), w, h))
        EXPECT_EQ(v, 1u);
    // A step from 0 to 128 between columns 2 and 3: both sides of it saturate.
    const auto step = Densities(Heights(w, h, [](uint32_t x, uint32_t) { return x >= 3 ? 128u : 0u; }), w, h);
    for (uint32_t y = 1; y < h - 1; ++y) {
        EXPECT_EQ(step[y * w + 2], 255u);
        EXPECT_EQ(step[y * w + 3], 255u);
        EXPECT_EQ(step[y * w + 1], 1u);
        EXPECT_EQ(step[y * w + 0], 1u); // border
    }
}

TEST(DensityTexels, ATermBelowTheThresholdAddsNothing) {
    // Byte heights cannot make a term of 0.003, so a ridge of one step (terms of 2/255) meets a
    // threshold of 2.5/255 instead: below it, the terms add nothing.
    const uint32_t w = 3, h = 3;
    const auto heights = Heights(w, h, [](uint32_t x, uint32_t) { return x == 1 ? 1u : 0u; });
    std::vector<uint32_t> out(9);
    DensityTexelsCompute(reinterpret_cast<const uint8_t*>(heights.data()), 12,
                         reinterpret_cast<uint8_t*>(out.data()), 12, w, h, kDensityStrength, 2.5f / 255.0f);
    EXPECT_EQ(out[4], 1u); // Lx = 2/255 < threshold, the diagonals also 2/255: nothing added
    DensityTexelsCompute(reinterpret_cast<const uint8_t*>(heights.data()), 12,
                         reinterpret_cast<uint8_t*>(out.data()), 12, w, h, kDensityStrength,
                         kDensityThreshold);
    EXPECT_GT(out[4], 1u);
}

TEST(DensityEdgeWalk, SamplesEachTexelOfTheEdgeOnce) {
    // One row of 10 texels, density = column number in the low byte; column 9 the highest.
    std::vector<uint32_t> row(10);
    for (uint32_t x = 0; x < 10; ++x)
        row[x] = x;
    const auto* t = reinterpret_cast<const uint8_t*>(row.data());
    // Columns 2..7: the walk meets 7 as its highest, never 8 or 9.
    EXPECT_FLOAT_EQ(DensityEdgeSample(10, 1, t, 40, 2 / 9.0f, 0, 7 / 9.0f, 0), 7 / 255.0f);
    // All three corners in one texel: that texel, once per edge.
    EXPECT_FLOAT_EQ(DensityEdgeSample(10, 1, t, 40, 4 / 9.0f, 0, 4.1f / 9.0f, 0), 4 / 255.0f);
    // Outside 0..1 the coordinates wrap: 12/9 is texel 12, which is column 2.
    EXPECT_FLOAT_EQ(DensityEdgeSample(10, 1, t, 40, 12 / 9.0f, 0, 12 / 9.0f, 0), 2 / 255.0f);
    // Nothing above 0: 0.
    std::vector<uint32_t> zero(10, 0);
    EXPECT_EQ(DensityEdgeSample(10, 1, reinterpret_cast<const uint8_t*>(zero.data()), 40, 0, 0, 1, 0), 0.0f);
}

class DensityExportsTest : public rendertest::RenderTest {
  protected:
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nTexture2D=24\r\n"); }
    // An 8 x 8 height map with a raised column 4 (heights in the top byte).
    TEXTURE2D* HeightMap() {
        texturetest::WriteDds("height.dds", Rgba8(8, 8, [](uint32_t x, uint32_t, uint32_t) {
                                  return x == 4 ? 0xc0000000u : 0x00000000u;
                              }));
        std::string path = "height.dds";
        return iTexture2DCreate(path.data());
    }
    static const Texture2DRecord& Tex(TEXTURE2D* t) {
        return gTexture2DTable.Slot(int(reinterpret_cast<intptr_t>(t)));
    }
};

TEST_F(DensityExportsTest, ADensityMapIsAnOrdinaryHandleAndIsSavedUnlessThePathIsNULL) {
    TEXTURE2D* height = HeightMap();
    ASSERT_NE(height, nullptr);
    std::string none = "NULL", file = "out\\density.dds";
    std::filesystem::create_directories("out");
    TEXTURE2D* a = iTexture2DDensityMapCreate(height, none.data());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
    char path[260];
    iTexture2DFilePath(a, path);
    EXPECT_STREQ(path, "Density Map");
    int w = 0, h = 0;
    iTexture2DDimensions(a, w, h);
    EXPECT_EQ(w, 8);
    const std::vector<uint32_t> texels = texturetest::ViewTexels(Tex(a).view);
    ASSERT_EQ(texels.size(), 64u);
    EXPECT_EQ(texels[3 * 8 + 4], 255u); // on the ridge
    EXPECT_EQ(texels[3 * 8 + 1], 1u);   // flat
    EXPECT_EQ(texels[0], 1u);           // border
    EXPECT_FALSE(std::filesystem::exists("NULL"));

    ASSERT_NE(iTexture2DDensityMapCreate(height, file.data()), nullptr);
    EXPECT_TRUE(std::filesystem::exists("out/density.dds"));
}

TEST_F(DensityExportsTest, ADensityBufferHoldsFourFloatsPerFaceFromTheVerticesTextureCoordinates) {
    TEXTURE2D* density = iTexture2DDensityMapCreate(HeightMap(), std::string("NULL").data());
    // Two triangles: the first wholly in the flat left part by u, v but with previous positions on
    // the ridge (the coordinates must come from u, v); the second crossing the ridge.
    MESHVERTEX v[6] = {};
    const float uv[6][2] = {{0, 0.5f}, {0.2f, 0.5f}, {0.2f, 0.6f}, {0, 0.5f}, {1, 0.5f}, {1, 0.6f}};
    for (int i = 0; i < 6; ++i) {
        v[i].position = {float(i), 0, 0};
        v[i].previousPosition = {4 / 7.0f, 0.5f, 0};
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
    }
    MESHFACE f[2] = {meshtest::Face(0, 1, 2), meshtest::Face(3, 4, 5)};
    MD5MESH* mesh = iMeshFromBuffersCreate(v, 6, f, 2, false, false, false, 1, 1.0f, true);
    TEXTURE2D* buffer = iTexture2DMeshDensityBufferCreate(mesh, density);
    ASSERT_NE(buffer, nullptr);
    char path[260];
    iTexture2DFilePath(buffer, path);
    EXPECT_STREQ(path, "Density Buffer");
    D3D11_SHADER_RESOURCE_VIEW_DESC vd;
    Tex(buffer).view->GetDesc(&vd);
    EXPECT_EQ(vd.Format, DXGI_FORMAT_R32G32B32A32_FLOAT);
    EXPECT_EQ(vd.Buffer.NumElements, 2u);
    ID3D11Resource* resource = nullptr;
    Tex(buffer).view->GetResource(&resource);
    const std::vector<uint8_t> bytes = meshtest::BufferBytes(static_cast<ID3D11Buffer*>(resource));
    resource->Release();
    ASSERT_EQ(bytes.size(), 32u);
    float r[8];
    std::memcpy(r, bytes.data(), 32);
    EXPECT_FLOAT_EQ(r[3], 1 / 255.0f); // flat all round
    EXPECT_FLOAT_EQ(r[4], 1.0f);       // the edge along v = 0.5 crosses the ridge
    EXPECT_FLOAT_EQ(r[7], 1.0f);
}

TEST_F(DensityExportsTest, RefusalsAndTheStrictTableRule) {
    std::string none = "NULL";
    EXPECT_EQ(iTexture2DDensityMapCreate(nullptr, none.data()), nullptr);
    EXPECT_EQ(win32::MessageBoxLog().back().text, "Density Map Not Created!\nHeight Map Does Not Exist.");
    EXPECT_EQ(iTexture2DMeshDensityBufferCreate(nullptr, gDefaultTextures.white), nullptr);
    EXPECT_EQ(win32::MessageBoxLog().back().text, "Density Buffer Not Created!\nMesh Does Not Exist.");
    MD5MESH* mesh = Quad();
    EXPECT_EQ(iTexture2DMeshDensityBufferCreate(mesh, nullptr), nullptr);
    EXPECT_EQ(win32::MessageBoxLog().back().text, "Density Buffer Not Created!\nDensity Map Does Not Exist.");

    // Fill the table (slots 22..24), then free one: the derived textures refuse, a file still loads.
    TEXTURE2D* height = HeightMap();
    ASSERT_NE(iTexture2DDensityMapCreate(height, none.data()), nullptr);
    TEXTURE2D* third = iTexture2DDensityMapCreate(height, none.data());
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(iTexture2DDestroy(third));
    win32::MessageBoxLogClear();
    EXPECT_EQ(iTexture2DDensityMapCreate(height, none.data()), nullptr);
    EXPECT_EQ(iTexture2DMeshDensityBufferCreate(mesh, height), nullptr);
    EXPECT_EQ(MessageCount("Max Textures Created!"), 2);
    EXPECT_NE(iTexture2DCreate(std::string("height.dds").data()), nullptr);
}

} // namespace
