// Cube environment maps and fluid surfaces drawn on the OpenGL back end (llvmpipe, off-screen): a
// cube map that captures a wall behind the camera in its face, its mips and the reflective sphere
// that shows it, saved as DDS and read back; a fluid surface rippling out from a drop and dying
// down; a seed map showing its caster only while it moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "KestraneEngine2.h"
#include "core/device.h"
#include "core/helpers.h"
#include "d3dx/texture_image.h"
#include "effects/fluid_surfaces.h"
#include "effects/reflection_targets.h"
#include "mesh/mesh_record.h"
#include "render/texture_tables.h"
#include "support/gl_engine.h"
#include "win32/message_box.h"

namespace {

using ke2test::Rgb;

constexpr int kWidth = 96, kHeight = 96;

struct Texel {
    float r, g, b, a;
};

// One subresource of a texture as floats (RGBA8 unorm, R16 or R32 float formats).
std::vector<Texel> Read(ID3D11Texture2D* texture, UINT subresource = 0) {
    std::vector<Texel> out;
    D3D11_TEXTURE2D_DESC d{};
    texture->GetDesc(&d);
    const UINT level = subresource % d.MipLevels;
    const UINT w = std::max(d.Width >> level, 1u), h = std::max(d.Height >> level, 1u);
    D3D11_TEXTURE2D_DESC s = d;
    s.Width = w;
    s.Height = h;
    s.MipLevels = s.ArraySize = 1;
    s.Usage = D3D11_USAGE_STAGING;
    s.BindFlags = 0;
    s.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    s.MiscFlags = 0;
    ID3D11Texture2D* staging = nullptr;
    if (gD3DDevice->CreateTexture2D(&s, nullptr, &staging) != S_OK) return out;
    gD3DDeviceContext->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, subresource, nullptr);
    D3D11_MAPPED_SUBRESOURCE m{};
    if (gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
        d3dx::Subresource sub{w, h, 1, m.RowPitch, size_t(m.RowPitch) * h, size_t(m.RowPitch) * h, 0};
        out.resize(size_t(w) * h);
        d3dx::Decode(d.Format, sub, static_cast<const uint8_t*>(m.pData), &out[0].r);
        gD3DDeviceContext->Unmap(staging, 0);
    }
    staging->Release();
    return out;
}

class CubeFluidGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Cube maps and fluids GL", kWidth, kHeight));
        iVsyncEnable(false);
        D3DXVECTOR4 black(0, 0, 0, 1);
        iBackgroundColorSet(&black);
        // The engine renders nothing while no camera lives.
        camera_ = iCameraCreate(0, 0, 1, 1);
        ASSERT_NE(camera_, nullptr);
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }

    CAMERA* camera_ = nullptr;

    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ke2test::GlFrame();
    }

    // An emissive green w x h wall at p facing -z (turned by yaw degrees).
    static MD5MESH* Wall(float size, D3DXVECTOR3 p, float yaw) {
        MD5MESH* m = ke2test::RectangleMesh(size, size);
        iMeshLocationSet(m, &p, false);
        iMeshEulerOrientationSet(m, 0, yaw, 0, false);
        iMeshCullModeSet(m, 1);
        iMeshShaderEmissiveSet(m, false);
        D3DXVECTOR2 one(1, 1);
        iMeshShaderEmissiveTextureUpdate(m, gDefaultTextures.white, &one, false);
        D3DXVECTOR3 green(0, 1, 0);
        iMeshColorSet(m, &green, false);
        iMeshShow(m, false);
        return m;
    }

    // A unit sphere of latitude and longitude bands around p.
    static MD5MESH* Sphere(D3DXVECTOR3 p) {
        constexpr int kRings = 16, kSegments = 24;
        std::vector<MESHVERTEX> v;
        std::vector<MESHFACE> f;
        for (int i = 0; i <= kRings; ++i)
            for (int j = 0; j <= kSegments; ++j) {
                const float t = float(M_PI) * i / kRings, q = 2.0f * float(M_PI) * j / kSegments;
                MESHVERTEX x{};
                x.normal = {std::sin(t) * std::cos(q), std::cos(t), std::sin(t) * std::sin(q)};
                x.position = x.normal;
                x.previousPosition = x.position;
                x.u = float(j) / kSegments;
                x.v = float(i) / kRings;
                x.tangent = {-std::sin(q), 0, std::cos(q)};
                x.tangentW = 1;
                D3DXVec3Cross(&x.binormal, &x.normal, &x.tangent);
                v.push_back(x);
            }
        for (int i = 0; i < kRings; ++i)
            for (int j = 0; j < kSegments; ++j) {
                const uint32_t a = uint32_t(i * (kSegments + 1) + j), b = a + kSegments + 1;
                f.push_back({{a, b, a + 1}});
                f.push_back({{a + 1, b, b + 1}});
            }
        MD5MESH* m = iMeshFromBuffersCreate(v.data(), int(v.size()), f.data(), int(f.size()), false, false,
                                            false, 1, 1.0f, true);
        EXPECT_NE(m, nullptr);
        iMeshLocationSet(m, &p, false);
        iMeshCullModeSet(m, 1);
        iMeshShow(m, false);
        return m;
    }
};

// The camera at the origin looks along +z at a mirror sphere; a green wall stands behind the camera,
// which the camera cannot see but the sphere's cube map can.
TEST_F(CubeFluidGlTest, ACubeMapCapturesItsCastersAndTheReflectiveSphereShowsThem) {
    D3DXVECTOR3 eye(0, 0, 0);
    iCameraLocationSet(camera_, &eye);
    MD5MESH* sphere = Sphere({0, 0, 4});
    iMeshShaderSmoothReflectSet(sphere, nullptr, 32, false, 0.1f, 100.0f, false, false);
    D3DXVECTOR2 one(1, 1);
    D3DXVECTOR3 none(0, 0, 0);
    iMeshShaderSmoothReflRefrTextureUpdate(sphere, gDefaultTextures.black, gDefaultTextures.black,
                                           gDefaultTextures.white, &one, &none, false);
    iMeshReflectionAmountSet(sphere, 1.0f, false);
    const int map = gMeshTable.Slot(MeshSlot(sphere)).cubicEnvironmentMap;
    ASSERT_NE(map, 0);
    MD5MESH* wall = Wall(40, {0, 0, -6}, 180);

    auto sphereCentre = [&] {
        std::vector<Rgb> pixels;
        ke2test::ReadBackBufferRgb(pixels);
        return pixels[size_t(kHeight / 2) * kWidth + kWidth / 2];
    };
    auto faceCentre = [&](int face, int level) {
        const CubicEnvironmentMapRecord& r = *gCubicEnvironmentMapTable.Get(map);
        const std::vector<Texel> t = Read(r.sampledCube, UINT(face * r.mipCount + level));
        const UINT size = std::max(32u >> level, 1u);
        return t.empty() ? Texel{-1, -1, -1, -1} : t[size_t(size / 2) * size + size / 2];
    };

    // Not a caster yet: the map holds the clear colour and the sphere shows no green.
    Frames(2);
    EXPECT_LT(faceCentre(5, 0).g, 0.1f);
    const Rgb before = sphereCentre();
    EXPECT_LT(before.g, 40);

    iMeshCubicEnvironmentMapCasterAdd(wall, sphere, false);
    Frames(2);
    // The -z face sees the wall, its smallest mip too; the +z face looks away from it.
    const Texel behind = faceCentre(5, 0), smallest = faceCentre(5, 5), ahead = faceCentre(4, 0);
    EXPECT_GT(behind.g, 0.7f);
    EXPECT_LT(behind.r, 0.1f);
    EXPECT_GT(smallest.g, 0.5f);
    EXPECT_LT(ahead.g, 0.1f);
    const Rgb shown = sphereCentre();
    EXPECT_GT(shown.g, before.g + 60);
    EXPECT_GT(shown.g, shown.r + 40);

    // Saved as DDS: a cube of six faces with every mip, the -z face green.
    std::filesystem::create_directories("out");
    char path[] = "out\\capture.bmp";
    iMeshCubicEnvironmentMapSave(sphere, path);
    std::ifstream in("out/capture.dds", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    d3dx::Image image;
    ASSERT_EQ(d3dx::ReadDds(bytes.data(), bytes.size(), &image), S_OK);
    EXPECT_TRUE(image.cube);
    EXPECT_EQ(image.arraySize, 6u);
    EXPECT_EQ(image.width, 32u);
    EXPECT_EQ(int(image.mipLevels), MipLevelCount(32, 32));
    const UINT sub = 5 * image.mipLevels;
    const uint8_t* texel = image.Data(sub) + image.subresources[sub].rowPitch * 16 + 16 * 4;
    EXPECT_LT(texel[0], 30);
    EXPECT_GT(texel[1], 180);

    // Removed again, and the map is dark once more.
    iMeshCubicEnvironmentMapCasterRemove(wall, sphere, false);
    Frames(1);
    EXPECT_LT(faceCentre(5, 0).g, 0.1f);
}

// A 64 x 64 surface with a drop in its middle: the bowl appears, a ring moves outwards (about 0.3
// texels a frame at speed 0.1), and the damping wears the waves down.
TEST_F(CubeFluidGlTest, AFluidSurfaceRipplesOutFromADropAndDampsDown) {
    FLUIDSURFACE* surface = iFluidSurfaceCreate(64, 64, 0);
    ASSERT_NE(surface, nullptr);
    iFluidSurfacePropertiesSet(surface, 0.985f, 0.4f, 0.6f, 0.25f);
    const FluidSurfaceRecord& s = *gFluidSurfaceTable.Get(surface);
    auto heights = [&] { return Read(s.heightField.texture); };
    auto at = [](const std::vector<Texel>& h, int x, int y) { return h[size_t(y) * 64 + x].r; };
    auto peak = [](const std::vector<Texel>& h) {
        float m = 0;
        for (const Texel& t : h)
            m = std::max(m, std::fabs(t.r));
        return m;
    };

    Frames(2);
    const std::vector<Texel> still = heights();
    ASSERT_EQ(still.size(), 64u * 64u);
    EXPECT_EQ(peak(still), 0.0f);

    D3DXVECTOR2 middle(0.5f, 0.5f);
    iFluidSurfacePaintDrop(surface, &middle, 0.08f);
    Frames(2);
    const std::vector<Texel> first = heights();
    EXPECT_LT(at(first, 32, 32), -0.05f); // the drop's bowl
    EXPECT_EQ(at(first, 32, 50), 0.0f);   // nothing far out yet
    const float start = peak(first);

    // How far out along the middle row and column the water has moved.
    auto reach = [&](const std::vector<Texel>& h) {
        int r = 0;
        for (int d = 0; d < 32; ++d)
            if (std::fabs(at(h, 32 + d, 32)) > 1e-3f && std::fabs(at(h, 32, 32 + d)) > 1e-3f) r = d;
        return r;
    };
    Frames(10);
    const int early = reach(heights());
    Frames(30);
    const std::vector<Texel> later = heights();
    EXPECT_GE(reach(later), early + 4);
    // The normal map tilts where the water does.
    const std::vector<Texel> normals = Read(s.normalMap.texture);
    float tilt = 0;
    for (const Texel& n : normals)
        tilt = std::max(tilt, std::fabs(n.r - 0.5f) + std::fabs(n.g - 0.5f));
    EXPECT_GT(tilt, 0.05f);

    Frames(150);
    EXPECT_LT(peak(heights()), start * 0.25f);

    // Cleared: still water from the next frame on.
    iFluidSurfaceTextureClear(surface);
    Frames(2);
    EXPECT_EQ(peak(heights()), 0.0f);
}

// A seed map looking along +z at a quad shows it white, and with only-when-moved only while the
// quad moves.
TEST_F(CubeFluidGlTest, ASeedMapShowsItsCasterWhiteOnlyWhileItMovesWhenAsked) {
    FLUIDSURFACE* surface = iFluidSurfaceCreate(32, 32, 1);
    ASSERT_NE(surface, nullptr);
    D3DXVECTOR3 focus(0, 0, -5);
    iFluidSurfaceSeedMapFocusSet(surface, &focus, nullptr);
    MD5MESH* quad = ke2test::RectangleMesh(20, 20);
    iMeshShow(quad, false);
    const FluidSeedMapRecord& seed = *gFluidSeedMapTable.Get(gFluidSurfaceTable.Get(surface)->seedMap);
    auto centre = [&] { return Read(seed.colour.texture)[16 * 32 + 16]; };

    Frames(1);
    EXPECT_EQ(centre().r, 0.0f);
    iMeshFluidSurfaceSeedMapCasterAdd(quad, surface, false, false);
    Frames(1);
    EXPECT_GT(centre().r, 0.5f);

    iMeshFluidSurfaceSeedMapCasterAdd(quad, surface, true, false);
    Frames(2);
    EXPECT_EQ(centre().r, 0.0f);
    D3DXVECTOR3 moved(0.5f, 0, 0);
    iMeshLocationSet(quad, &moved, false);
    Frames(1);
    EXPECT_GT(centre().r, 0.5f);
}

} // namespace
