// Tessellated meshes drawn by a camera through the engine's frame calls on the OpenGL back end
// (llvmpipe, off-screen): a displaced floor seen from the side rises where its height map is bright,
// and the tessellation factor sets how many triangles reach the rasteriser, counted by a pipeline
// statistics query.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/device.h"
#include "d3d11/backend.h"
#include "KestraneEngine2.h"
#include "mesh/mesh_record.h"
#include "render/draw.h"
#include "render/texture_lists.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "win32/message_box.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

using ke2test::Rgb;

// The height map the test's resolver gives out: 8 x 1 texels, the left half white, the right black.
constexpr intptr_t kHeightMap = 7101;
ID3D11ShaderResourceView* gHeightView = nullptr;
bool Resolve(DrawTextureKind kind, intptr_t handle, DrawTexture* out) {
    if (kind != DrawTextureKind::Texture2D || handle != kHeightMap) return false;
    out->view = gHeightView;
    out->sampler = nullptr;
    return gHeightView != nullptr;
}

class TessellationDrawGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Tessellation GL", kWidth, kHeight));
        iVsyncEnable(false);
        camera_ = iCameraCreate(0, 0, 1, 1);     // at (0, 0, -10) looking along +z, 60 degrees
        iCameraPostProcessRemove(camera_, true); // the chain's own quads would add to the counts
        ASSERT_NE(camera_, nullptr);
        // An 8 x 4 floor facing up, 2 below the eye, 8 to 12 in front of it.
        MESHVERTEX v[4] = {};
        const float c[4][2] = {{-4, -2}, {-4, 2}, {4, 2}, {4, -2}};
        for (int i = 0; i < 4; ++i) {
            v[i].position = {c[i][0], -2, c[i][1]};
            v[i].previousPosition = v[i].position;
            v[i].normal = {0, 1, 0};
            v[i].u = i >= 2 ? 1.0f : 0.0f;
            v[i].v = i == 1 || i == 2 ? 0.0f : 1.0f;
            v[i].tangent = {1, 0, 0};
            v[i].tangentW = 1;
            v[i].binormal = {0, 0, 1};
        }
        MESHFACE f[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
        floor_ = iMeshFromBuffersCreate(v, 4, f, 2, false, false, false, 1, 1.0f, true);
        ASSERT_NE(floor_, nullptr);
        iMeshShow(floor_, false);
        iMeshShaderTessellationDisplacementSet(floor_, false, false);
        // A constant factor, no switches: combination 1.
        iMeshTessellationModeSet(floor_, 1, false, false, false, false);
    }
    void TearDown() override {
        DrawTextureResolversSet(nullptr, nullptr);
        if (gHeightView) gHeightView->Release(), gHeightView = nullptr;
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }

    void HeightMap() {
        uint32_t texels[8];
        for (int i = 0; i < 8; ++i)
            texels[i] = i < 4 ? 0xFFFFFFFFu : 0xFF000000u;
        D3D11_TEXTURE2D_DESC d{
            8, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
            0, 0};
        D3D11_SUBRESOURCE_DATA init{texels, sizeof texels, 0};
        ID3D11Texture2D* t = nullptr;
        ASSERT_EQ(gD3DDevice->CreateTexture2D(&d, &init, &t), S_OK);
        gD3DDevice->CreateShaderResourceView(t, nullptr, &gHeightView);
        t->Release();
        DrawTextureResolversSet(Resolve, nullptr);
        MeshDisplacementTextureAppend(floor_, kHeightMap, false);
    }

    // The topmost row of a column that is not the clear colour (0, 40, 100), kHeight if none.
    int Top(int x) {
        std::vector<Rgb> pixels;
        ke2test::ReadBackBufferRgb(pixels);
        for (int y = 0; y < kHeight; ++y) {
            const Rgb p = pixels[size_t(y) * kWidth + size_t(x)];
            if (std::abs(p.r - 0) > 2 || std::abs(p.g - 40) > 2 || std::abs(p.b - 100) > 2) return y;
        }
        return kHeight;
    }
    // Where a world x at depth z lands on screen (the camera at z = -10, 60 degrees, 4:3).
    static int ScreenX(float x, float z) {
        return int(kWidth / 2 + x / ((z + 10) * 0.57735f * 4 / 3) * kWidth / 2);
    }
    static int ScreenY(float y, float z) {
        return int(kHeight / 2 - y / ((z + 10) * 0.57735f) * kHeight / 2);
    }

    // The pipeline statistics of one frame.
    D3D11_QUERY_DATA_PIPELINE_STATISTICS FrameStatistics() {
        D3D11_QUERY_DESC d{D3D11_QUERY_PIPELINE_STATISTICS, 0};
        ID3D11Query* q = nullptr;
        EXPECT_EQ(gD3DDevice->CreateQuery(&d, &q), S_OK);
        D3D11_QUERY_DATA_PIPELINE_STATISTICS s{};
        if (!q) return s;
        gD3DDeviceContext->Begin(q);
        ke2test::GlFrame();
        gD3DDeviceContext->End(q);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (gD3DDeviceContext->GetData(q, &s, sizeof s, 0) == S_FALSE &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        q->Release();
        return s;
    }

    CAMERA* camera_ = nullptr;
    MD5MESH* floor_ = nullptr;
};

TEST_F(TessellationDrawGlTest, ADisplacedFloorRisesWhereItsHeightMapIsBright) {
    HeightMap();
    iMeshTessellationFactorLODSet(floor_, 1, 16, false);
    const int left = ScreenX(-2, 2), right = ScreenX(2, 2);
    // No displacement: the far edge is one line across the floor.
    iMeshTessellationDisplacementFactorSet(floor_, 0, false);
    ke2test::GlFrame();
    const int flatEdge = ScreenY(-2, 2);
    EXPECT_NEAR(Top(left), flatEdge, 2);
    EXPECT_NEAR(Top(right), flatEdge, 2);
    // Lifted by 1.5 where the map is white: the left half's far edge stands 1.5 higher.
    iMeshTessellationDisplacementFactorSet(floor_, 1.5f, false);
    ke2test::GlFrame();
    EXPECT_NEAR(Top(left), ScreenY(-0.5f, 2), 2);
    EXPECT_NEAR(Top(right), flatEdge, 2);
}

TEST_F(TessellationDrawGlTest, TheTessellationFactorSetsTheTrianglesDrawn) {
    iMeshTessellationDisplacementFactorSet(floor_, 0, false);
    struct Case {
        float factor;
        UINT64 triangles; // of the two patches together
    } cases[] = {{1, 2}, {3, 2 * 13}, {9, 2 * 121}};
    for (const Case& c : cases) {
        iMeshTessellationFactorLODSet(floor_, 1, c.factor, false);
        const D3D11_QUERY_DATA_PIPELINE_STATISTICS s = FrameStatistics();
        EXPECT_EQ(s.HSInvocations, 2u) << c.factor;
        EXPECT_EQ(s.CInvocations, c.triangles) << c.factor;
    }
}

// The hull stage's switches drop whole patches: a floor out of view with the frustum switch, a floor
// seen from below with the back-face switch; without them its triangles still reach the clipper.
TEST_F(TessellationDrawGlTest, TheHullSwitchesDropPatchesOutOfViewOrFacingAway) {
    iMeshTessellationDisplacementFactorSet(floor_, 0, false);
    iMeshTessellationFactorLODSet(floor_, 1, 3, false);
    struct Case {
        D3DXVECTOR3 location;
        bool frustum, backFace;
        UINT64 triangles;
    } cases[] = {
        {{100, 0, 0}, false, false, 26}, {{100, 0, 0}, true, false, 0}, {{100, 0, 0}, false, true, 26},
        {{0, 8, 0}, false, false, 26},   {{0, 8, 0}, false, true, 0},   {{0, 8, 0}, true, false, 26},
        {{0, 0, 0}, true, true, 26},
    };
    for (Case& c : cases) {
        iMeshLocationSet(floor_, &c.location, false);
        iMeshTessellationModeSet(floor_, 1, c.frustum, c.backFace, false, false);
        const D3D11_QUERY_DATA_PIPELINE_STATISTICS s = FrameStatistics();
        EXPECT_EQ(s.HSInvocations, 2u);
        EXPECT_EQ(s.CInvocations, c.triangles)
            << c.location.x << " " << c.location.y << " frustum " << c.frustum << " back face " << c.backFace;
    }
}

} // namespace
