// Textures on the OpenGL back end: the engine started with its default textures (no message box),
// texels sampled by a real pixel stage, cube and volume files, density maps written and read again,
// and a camera that renders into its texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/device.h"
#include "core/globals.h"
#include "d3d11/backend.h"
#include "KestraneEngine2.h"
#include "platform/d3d11/gl_fixture.h"
#include "render/texture_fixture.h"
#include "render/texture_tables.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "win32/message_box.h"
#include "win32/window.h"

namespace {

using texturetest::Rgba8;

// Each test gets its own running engine on a 320 x 200 window and drives it through the public
// calls, then checks texels copied back from the device. SampledRed shows what a shader sees,
// while Texels and ViewTexels read a resource's contents without this fixture's shaders.
class TexturesGlTest : public ke2test::GlEngineTest {
  protected:
    // The message log is emptied just before the engine starts, so whatever it holds at the top of
    // a test was logged during start-up or later. The first test relies on that. A failed start
    // leaves SetUp at the assertion.
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        win32::MessageBoxLogClear();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Textures GL", 320, 200));
        gScreenWipePending = false;
    }
    // Objects created by the test are released while the engine still runs, then the engine exits,
    // and the base fixture is torn down last, the reverse of SetUp.
    void TearDown() override {
        for (IUnknown* o : owned_)
            o->Release();
        iKestraneEngine_Exit();
        gScreenWipePending = false;
        GlEngineTest::TearDown();
    }
    // Runs one complete frame: the four game-logic steps in order, then the render. Camera
    // textures and the back buffer show new settings only after this has run.
    void Frame() {
        iKestraneEngine_GameLogic_Begin();
        iKestraneEngine_GameLogic_Update(6.0f);
        iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.0f, 0.1f);
        iKestraneEngine_GameLogic_End();
        iKestraneEngine_Render();
    }
    // Hands one COM reference to the fixture, to be released in TearDown. Null is passed through
    // but not stored, because TearDown calls Release on each entry without a check.
    template <class T> T* Own(T* o) {
        if (o) owned_.push_back(o);
        return o;
    }
    // A texture handle is a slot number dressed as a pointer, so it is converted and never
    // dereferenced. A null handle would ask for slot 0, which is why tests check a handle before
    // sampling it.
    static Texture2DRecord& Tex(TEXTURE2D* t) {
        return gTexture2DTable.Slot(int(reinterpret_cast<intptr_t>(t)));
    }

    // The red channel of a 2D view, as a pixel stage reads it texel by texel into a w x h target.
    std::vector<int> SampledRed(ID3D11ShaderResourceView* view, UINT w, UINT h) {
        // The shaders and the constant buffer are built on the first call and kept for later ones;
        // vs_ stands as the flag for all three. Own lets TearDown release them.
        if (!vs_) {
            auto vs = d3dtest::StageCode("TEST/fullscreen/vs.hlslo"),
                 ps = d3dtest::StageCode("TEST/fullscreen/depth/ps.hlslo");
            EXPECT_EQ(gD3DDevice->CreateVertexShader(vs.data(), vs.size(), nullptr, &vs_), S_OK);
            EXPECT_EQ(gD3DDevice->CreatePixelShader(ps.data(), ps.size(), nullptr, &ps_), S_OK);
            Own(vs_), Own(ps_);
            // Four floats make the 16 bytes that Direct3D 11 requires as the smallest step of a
            // constant buffer's size.
            const float place[4] = {0.5f, 0, 0, 0};
            D3D11_BUFFER_DESC bd{16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
            D3D11_SUBRESOURCE_DATA init{place, 0, 0};
            EXPECT_EQ(gD3DDevice->CreateBuffer(&bd, &init, &place_), S_OK);
            Own(place_);
        }
        // With the target and viewport at w x h, passing the view's own size gives one pixel for
        // each texel, and red[y * w + x] is the texel at column x, row y.
        D3D11_TEXTURE2D_DESC td{
            w, h, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET,
            0, 0};
        ID3D11Texture2D* target = nullptr;
        ID3D11RenderTargetView* rtv = nullptr;
        EXPECT_EQ(gD3DDevice->CreateTexture2D(&td, nullptr, &target), S_OK);
        EXPECT_EQ(gD3DDevice->CreateRenderTargetView(target, nullptr, &rtv), S_OK);
        ID3D11DeviceContext* c = gD3DDeviceContext;
        c->OMSetRenderTargets(1, &rtv, nullptr);
        D3D11_VIEWPORT vp{0, 0, float(w), float(h), 0, 1};
        c->RSSetViewports(1, &vp);
        c->VSSetShader(vs_, nullptr, 0);
        c->PSSetShader(ps_, nullptr, 0);
        c->VSSetConstantBuffers(0, 1, &place_);
        c->PSSetShaderResources(0, 1, &view);
        // No input layout is set and the draw is a plain three-vertex one, so the vertex stage has
        // to make its corner positions from the vertex index alone.
        c->IASetInputLayout(nullptr);
        c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        c->Draw(3, 0);
        // Unbinding the view drops the context's reference to it and keeps it from remaining a
        // shader input in whatever is drawn next.
        ID3D11ShaderResourceView* none = nullptr;
        c->PSSetShaderResources(0, 1, &none);
        std::vector<int> red;
        // In R8G8B8A8 read as a little-endian 32-bit number, red is the lowest byte: 0xff0000ff
        // gives 255 and 0xffff0000, which is blue, gives 0.
        for (uint32_t v : texturetest::Texels(target))
            red.push_back(int(v & 0xff));
        // These two are made anew on every call, so they are released here instead of piling up in
        // owned_ until TearDown.
        rtv->Release();
        target->Release();
        return red;
    }

    std::vector<IUnknown*> owned_;
    ID3D11VertexShader* vs_ = nullptr;
    ID3D11PixelShader* ps_ = nullptr;
    ID3D11Buffer* place_ = nullptr;
};

TEST_F(TexturesGlTest, TheDefaultTexturesAreThereAtStartUpAndSampleAsGenerated) {
    EXPECT_TRUE(win32::MessageBoxLog().empty());
    const DefaultTextures& d = gDefaultTextures;
    for (TEXTURE2D* t :
         {d.diffuse, d.black, d.white, d.normal, d.grey, d.specular, d.bokeh[0], d.perlinNoise})
        ASSERT_NE(t, nullptr);
    // The checker of the diffuse default: 8-texel squares of 255 and 224, light at the top left.
    const std::vector<int> checker = SampledRed(Tex(d.diffuse).view, 64, 64);
    EXPECT_EQ(checker[0], 255);
    // Index 8 is the first texel of the second square in row 0, and 8 * 64 the first of the second
    // square down; both are dark. Index 9 * 64 + 9 lies one square across and one down, so it is
    // light again.
    EXPECT_EQ(checker[8], 224);
    EXPECT_EQ(checker[8 * 64], 224);
    EXPECT_EQ(checker[9 * 64 + 9], 255);
    struct Probe {
        TEXTURE2D* texture;
        int red;
    };
    // Index 5 in a 4 x 4 read is column 1, row 1, away from the border. Red 128 is the middle of
    // the byte range, where a normal map stores an x of about zero.
    for (const Probe& p : {Probe{d.black, 0}, Probe{d.white, 255}, Probe{d.normal, 128}, Probe{d.grey, 128}})
        EXPECT_EQ(SampledRed(Tex(p.texture).view, 4, 4)[5], p.red);
    // The circle bokeh shape: bright in the middle, dark in the corner.
    const std::vector<int> circle = SampledRed(Tex(d.bokeh[0]).view, 64, 64);
    EXPECT_EQ(circle[32 * 64 + 32], 255);
    EXPECT_EQ(circle[0], 0);
}

TEST_F(TexturesGlTest, ALoadedFileKeepsItsRowsUpright) {
    // The formula gives every texel its own red: row 0 holds 10 to 13 and row 3 holds 190 to 193.
    // A vertical flip would put 190 at index 0, and a mirror image would put 13 there.
    texturetest::WriteDds("rows.dds", Rgba8(4, 4, [](uint32_t x, uint32_t y, uint32_t) {
                              return 0xff000000u | (10 + 60 * y + x);
                          }));
    // The call takes a char*, so a temporary string supplies a writable buffer. It lives until the
    // end of the full expression, which covers the call.
    TEXTURE2D* t = iTexture2DCreate(std::string("rows.dds").data());
    ASSERT_NE(t, nullptr);
    const std::vector<int> red = SampledRed(Tex(t).view, 4, 4);
    EXPECT_EQ(red[0], 10);
    EXPECT_EQ(red[3], 13);
    EXPECT_EQ(red[3 * 4], 190);
}

TEST_F(TexturesGlTest, CubeAndVolumeFilesLoadWithTheirFaces) {
    // Each face has one flat red value, 40 * f + 5, so the faces run from 5 to 205 and can be told
    // apart after loading.
    texturetest::WriteDds(
        "sky.dds",
        Rgba8(
            8, 8, [](uint32_t, uint32_t, uint32_t f) { return 0xff000000u | (40 * f + 5); }, 6, true));
    texturetest::WriteDds(
        "vol.dds", Rgba8(
                       4, 4, [](uint32_t, uint32_t, uint32_t z) { return 0xff000000u | z; }, 1, false, 2));
    TEXTURECUBE* cube = iTextureCubeCreate(std::string("sky.dds").data());
    ASSERT_NE(cube, nullptr);
    const TextureCubeRecord& r = gTextureCubeTable.Slot(int(reinterpret_cast<intptr_t>(cube)));
    EXPECT_EQ(r.textureDesc.ArraySize, 6u);
    EXPECT_EQ(r.textureDesc.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE,
              UINT(D3D11_RESOURCE_MISC_TEXTURECUBE));
    // Face 3 read back through a staging copy.
    D3D11_TEXTURE2D_DESC sd = r.textureDesc;
    // A staging texture may have no bind flags and needs CPU read access. The cube flag must go
    // too, since it is valid only with six slices and this copy holds one.
    sd.Usage = D3D11_USAGE_STAGING, sd.BindFlags = 0, sd.CPUAccessFlags = D3D11_CPU_ACCESS_READ,
    sd.MiscFlags = 0;
    sd.ArraySize = 1, sd.MipLevels = 1;
    ID3D11Texture2D* staging = nullptr;
    ASSERT_EQ(gD3DDevice->CreateTexture2D(&sd, nullptr, &staging), S_OK);
    Own(staging);
    // Subresources are numbered mip + slice * MipLevels, so this is the top level of face 3. With
    // four levels it would be number 12. Its red must be 40 * 3 + 5 = 125.
    gD3DDeviceContext->CopySubresourceRegion(staging, 0, 0, 0, 0, r.texture, 3 * r.textureDesc.MipLevels,
                                             nullptr);
    std::vector<uint32_t> face = texturetest::Texels(staging);
    ASSERT_FALSE(face.empty());
    EXPECT_EQ(face[0] & 0xff, 125u);

    TEXTURE3D* volume = iTexture3DCreate(std::string("vol.dds").data());
    int w = 0, h = 0, depth = 0;
    iTexture3DDimensions(volume, w, h, depth);
    EXPECT_EQ(depth, 2);
    // A volume file given to the cube loader returns null and logs a message that ends in the file
    // name. The check reads the newest entry of the log.
    EXPECT_EQ(iTextureCubeCreate(std::string("vol.dds").data()), nullptr);
    EXPECT_EQ(win32::MessageBoxLog().back().text, "TextureCube Cube Not Created!\nerror code: 000vol.dds");
}

TEST_F(TexturesGlTest, ADensityMapIsWrittenAndReadsBackTheSame) {
    // The height sits in the alpha byte: column 4 has 0xc0 = 192 and everything else is 0, so a
    // single ridge runs from top to bottom.
    texturetest::WriteDds(
        "height.dds", Rgba8(8, 8, [](uint32_t x, uint32_t, uint32_t) { return x == 4 ? 0xc0000000u : 0u; }));
    TEXTURE2D* height = iTexture2DCreate(std::string("height.dds").data());
    TEXTURE2D* density = iTexture2DDensityMapCreate(height, std::string("density.dds").data());
    ASSERT_NE(density, nullptr);
    const std::vector<uint32_t> made = texturetest::ViewTexels(Tex(density).view);
    ASSERT_EQ(made.size(), 64u);
    // Both probes are in row 2: the one on the ridge reaches the full 255, while the one three
    // columns to its left holds 1 and not 0.
    EXPECT_EQ(made[2 * 8 + 4], 255u);
    EXPECT_EQ(made[2 * 8 + 1], 1u);
    // Creating the density map also wrote density.dds. Loading that file as an ordinary texture
    // and comparing all 64 texels checks the writer and the loader together.
    TEXTURE2D* saved = iTexture2DCreate(std::string("density.dds").data());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(texturetest::ViewTexels(Tex(saved).view), made);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

TEST_F(TexturesGlTest, ATextureCameraFillsItsTextureAndItsMipsAndFreezesWhenPaused) {
    CAMERA* camera = iCameraAsTextureCreate(32, 16, true);
    TEXTURE2D* t = iCameraTexture2D(camera);
    ASSERT_NE(t, nullptr);
    D3DXVECTOR4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    iBackgroundColorSet(&blue);
    Frame();
    const std::vector<uint32_t> texels = texturetest::Texels(Tex(t).texture);
    ASSERT_EQ(texels.size(), 32u * 16u);
    // 0xffff0000 is opaque blue, the background colour just set. The first and last texels both
    // have it, so the clear reached opposite corners of the texture.
    EXPECT_EQ(texels.front(), 0xffff0000u);
    EXPECT_EQ(texels.back(), 0xffff0000u);
    // Level 2 (8 x 4) after the mip refresh.
    D3D11_TEXTURE2D_DESC sd = Tex(t).textureDesc;
    // Each mip halves both sides, so level 2 of 32 x 16 is 8 x 4. Starting from the texture's own
    // description keeps the format the same, which the copy below depends on.
    sd.Width = 8, sd.Height = 4, sd.MipLevels = 1, sd.Usage = D3D11_USAGE_STAGING, sd.BindFlags = 0;
    sd.CPUAccessFlags = D3D11_CPU_ACCESS_READ, sd.MiscFlags = 0;
    ID3D11Texture2D* level = nullptr;
    ASSERT_EQ(gD3DDevice->CreateTexture2D(&sd, nullptr, &level), S_OK);
    Own(level);
    gD3DDeviceContext->CopySubresourceRegion(level, 0, 0, 0, 0, Tex(t).texture, 2, nullptr);
    EXPECT_EQ(texturetest::Texels(level)[5], 0xffff0000u);

    // Paused, the texture keeps its image whatever the background becomes.
    iCameraAsTextureRenderModeSet(camera, false, true);
    D3DXVECTOR4 red(1.0f, 0.0f, 0.0f, 1.0f);
    iBackgroundColorSet(&red);
    Frame();
    EXPECT_EQ(texturetest::Texels(Tex(t).texture).front(), 0xffff0000u);
    // Turning rendering back on without touching the background must now give red, which shows
    // that the pause alone had held the blue image.
    iCameraAsTextureRenderModeSet(camera, true, true);
    Frame();
    EXPECT_EQ(texturetest::Texels(Tex(t).texture).front(), 0xff0000ffu);
}

// A camera renders a green square into its texture; a second camera looks at a panel that shows that
// texture. The panel shows the square upright in the texture camera's picture, the background
// around it.
TEST_F(TexturesGlTest, ACameraTextureShowsOnAMeshThatASecondCameraSees) {
    constexpr int kW = 320, kH = 200;
    iVsyncEnable(false);
    CAMERA* eye = iCameraAsTextureCreate(64, 40, false); // drawn first: the lower slot
    CAMERA* screen = iCameraCreate(0, 0, 1, 1);
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(screen, nullptr);
    // The eye is placed at x = 100, facing the square, while the panel stands at x = 0. The
    // distance keeps each object out of the other camera's picture.
    D3DXVECTOR3 eyeAt(100, 0, -10);
    iCameraLocationSet(eye, &eyeAt);

    texturetest::WriteDds("green.dds", Rgba8(2, 2, [](uint32_t, uint32_t, uint32_t) { return 0xff00ff00u; }));
    TEXTURE2D* green = iTexture2DCreate(std::string("green.dds").data());
    ASSERT_NE(green, nullptr);
    D3DXVECTOR2 one(1, 1);
    // Quads facing -z, u along x and v down y: the square in the upper half of the eye's view, the
    // panel filling the middle of the screen camera's.
    auto quad = [](float cx, float cy, float w, float h) {
        MESHVERTEX v[4] = {};
        // Corners run bottom left, top left, top right, bottom right, which is clockwise seen from
        // -z. The two faces share the diagonal from corner 0 to corner 2.
        const float c[4][2] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
        for (int i = 0; i < 4; ++i) {
            v[i].position = {cx + c[i][0], cy + c[i][1], 0};
            v[i].normal = {0, 0, -1};
            v[i].u = i >= 2 ? 1.0f : 0.0f;
            // Texture row 0 is the top of an image, so v is 0 at the two upper corners and 1 at
            // the lower ones.
            v[i].v = i == 1 || i == 2 ? 0.0f : 1.0f;
            v[i].tangent = {1, 0, 0};
            v[i].tangentW = 1;
            v[i].binormal = {0, 1, 0};
        }
        MESHFACE f[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
        return iMeshFromBuffersCreate(v, 4, f, 2, false, false, false, 1, 1.0f, true);
    };
    MD5MESH* square = quad(100, 2.5f, 4, 3);
    MD5MESH* panel = quad(0, 0, 8, 5);
    for (MD5MESH* m : {square, panel}) {
        iMeshShaderEmissiveSet(m, false);
        iMeshShow(m, false);
    }
    iMeshShaderEmissiveTextureUpdate(square, green, &one, false);
    iMeshShaderEmissiveTextureUpdate(panel, iCameraTexture2D(eye), &one, false);
    Frame();
    Frame();

    const std::vector<uint32_t> eyeTexels = texturetest::Texels(Tex(iCameraTexture2D(eye)).texture);
    ASSERT_EQ(eyeTexels.size(), 64u * 40u);
    // Wide thresholds are used because the colour has been through mesh shading and, on the panel,
    // through a second sampling. Pure green 0xff00ff00 passes; blue fails on its blue byte.
    auto isGreen = [](uint32_t c) {
        return (c >> 8 & 0xff) > 120 && (c & 0xff) < 40 && (c >> 16 & 0xff) < 40;
    };
    // Taking 10 units and 60 degrees, half the view is about 5.77 units high. Row 12 of 40 is then
    // near y = 2.2, inside the square's 1 to 4, and row 30 is near y = -3, below it.
    EXPECT_TRUE(isGreen(eyeTexels[12 * 64 + 32])) << std::hex << eyeTexels[12 * 64 + 32];
    EXPECT_FALSE(isGreen(eyeTexels[30 * 64 + 32]));

    D3D11_TEXTURE2D_DESC d{};
    gBackBufferTexture->GetDesc(&d);
    // The lookup below uses kW as its row length, so the back buffer must really be that wide.
    ASSERT_EQ(d.Width, UINT(kW));
    const std::vector<uint32_t> screenTexels = texturetest::Texels(gBackBufferTexture);
    ASSERT_EQ(screenTexels.size(), size_t(kW) * kH);
    auto at = [&](int x, int y) { return screenTexels[size_t(y) * kW + x]; };
    // The panel spans about y 57..143 on screen (5 units high at 10 units, 60 degrees): its upper
    // part shows the square, its lower part the eye's background, as does the screen around it.
    EXPECT_TRUE(isGreen(at(kW / 2, 80))) << std::hex << at(kW / 2, 80);
    EXPECT_FALSE(isGreen(at(kW / 2, 140)));
    EXPECT_FALSE(isGreen(at(5, 5)));
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

} // namespace
