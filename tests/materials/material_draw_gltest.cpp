// The material shaders on the OpenGL back end: one flat quad facing the viewer, drawn with the
// smooth, emissive, alpha-mask and normal-map pipelines that start-up loaded, and its pixels read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/device.h"
#include "core/render_targets.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "d3d11/backend.h"
#include "KestraneEngine2.h"
#include "materials/material_pipeline_sets.h"
#include "mesh/mesh_record.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "win32/message_box.h"
#include "win32/window.h"

namespace {

constexpr int kSize = 64;

struct Rgba8 {
    int r, g, b, a;
};

class MaterialDrawGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Materials GL", 320, 200));
        ASSERT_TRUE(win32::MessageBoxLog().empty());
        RenderTargetCreate(&target_, kSize, kSize, DXGI_FORMAT_R8G8B8A8_UNORM);
        ASSERT_NE(target_.renderTargetView, nullptr);

        // Clip space is world space: the quad covers the target at depth 0.5, its normal towards the
        // viewer (-z), tangent +x, binormal +y; u runs with x, v down the target.
        MESHVERTEX v[6] = {};
        const float corners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 6; ++i) {
            v[i].position = {corners[i][0], corners[i][1], 0.5f};
            v[i].previousPosition = v[i].position;
            v[i].normal = {0, 0, -1};
            v[i].u = (corners[i][0] + 1) / 2;
            v[i].v = (1 - corners[i][1]) / 2;
            v[i].tangent = {1, 0, 0};
            v[i].tangentW = 1;
            v[i].binormal = {0, 1, 0};
        }
        vertices_ = Buffer(D3D11_BIND_VERTEX_BUFFER, v, sizeof v);
        MeshInstanceRecord instance;
        MeshInstanceRecordInit(instance);
        instance.worldColumns[0] = instance.normalColumns[0] = {1, 0, 0, 0};
        instance.worldColumns[1] = instance.normalColumns[1] = {0, 1, 0, 0};
        instance.worldColumns[2] = instance.normalColumns[2] = {0, 0, 1, 0};
        // Last frame the quad stood 0.5 further left; it takes part in motion blur and glows fully.
        instance.previousWorldColumns[0] = {1, 0, 0, -0.5f};
        instance.previousWorldColumns[1] = {0, 1, 0, 0};
        instance.previousWorldColumns[2] = {0, 0, 1, 0};
        instance.masks = {1, 1, 1, 0};
        instances_ = Buffer(D3D11_BIND_VERTEX_BUFFER, &instance, sizeof instance);

        float transform[848 / 4] = {};
        for (int i = 0; i < 4; ++i) {
            transform[384 / 4 + i * 5] = 1; // ViewProjection = identity
            transform[448 / 4 + i * 5] = 1; // and last frame's
        }
        transform[704 / 4 + 2] = -1; // camera at z = -1
        transform[704 / 4 + 3] = 1;
        transforms_ = Buffer(D3D11_BIND_CONSTANT_BUFFER, transform, sizeof transform);
        MaterialConstantsInit(material_);
        material_.diffuse = {1, 1, 1, 1};
        material_.eyePosition = {0, 0, -1};
    }
    void TearDown() override {
        for (IUnknown* o : owned_)
            o->Release();
        RenderTargetRelease(&target_);
        iKestraneEngine_Exit();
        GlEngineTest::TearDown();
    }

    template <class T> T* Own(T* o) {
        if (o) owned_.push_back(o);
        return o;
    }
    ID3D11Buffer* Buffer(UINT bind, const void* data, UINT size) {
        D3D11_BUFFER_DESC d{size, D3D11_USAGE_DEFAULT, bind, 0, 0, 0};
        D3D11_SUBRESOURCE_DATA init{data, 0, 0};
        ID3D11Buffer* b = nullptr;
        EXPECT_EQ(gD3DDevice->CreateBuffer(&d, &init, &b), S_OK);
        return Own(b);
    }
    // A texture of `width` x 1 texels, RGBA8, one value per texel.
    ID3D11ShaderResourceView* Texture(std::vector<uint32_t> texels) {
        D3D11_TEXTURE2D_DESC td{
            UINT(texels.size()),        1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE,
            D3D11_BIND_SHADER_RESOURCE, 0, 0};
        D3D11_SUBRESOURCE_DATA init{texels.data(), UINT(texels.size() * 4), 0};
        ID3D11Texture2D* texture = nullptr;
        EXPECT_EQ(gD3DDevice->CreateTexture2D(&td, &init, &texture), S_OK);
        Own(texture);
        ID3D11ShaderResourceView* srv = nullptr;
        gD3DDevice->CreateShaderResourceView(texture, nullptr, &srv);
        return Own(srv);
    }
    // One directional light travelling along `direction`.
    void Light(float x, float y, float z) {
        float lights[208 / 4] = {};
        lights[0] = x, lights[1] = y, lights[2] = z, lights[3] = 1;
        lights[16] = lights[17] = lights[18] = lights[19] = 1;
        int32_t count = 1;
        std::memcpy(&lights[192 / 4], &count, 4);
        if (lights_) {
            owned_.erase(std::find(owned_.begin(), owned_.end(), lights_));
            lights_->Release();
        }
        lights_ = Buffer(D3D11_BIND_CONSTANT_BUFFER, lights, sizeof lights);
    }

    // Draws the quad with `pipeline` and the textures in slot order into the colour target and the
    // `extra` ones after it; returns the colour target's texels. White follows the textures in the
    // shadow-buffer, HBAO-mask and projection-map slots, as the draw core binds them when there is
    // nothing to receive.
    std::vector<Rgba8> Draw(int pipeline, std::vector<ID3D11ShaderResourceView*> textures,
                            std::vector<RenderTargetRecord*> extra = {}) {
        if (!white_) white_ = Texture({0xFFFFFFFFu});
        textures.insert(textures.end(), 3, white_);
        const float clear[4] = {0, 0, 0, 0};
        std::vector<ID3D11RenderTargetView*> views = {target_.renderTargetView};
        for (RenderTargetRecord* t : extra)
            views.push_back(t->renderTargetView);
        for (ID3D11RenderTargetView* v : views)
            gD3DDeviceContext->ClearRenderTargetView(v, clear);
        gD3DDeviceContext->OMSetRenderTargets(UINT(views.size()), views.data(), nullptr);
        D3D11_VIEWPORT vp{0, 0, kSize, kSize, 0, 1};
        gD3DDeviceContext->RSSetViewports(1, &vp);
        const ShaderPipelineRecord& p = gShaderPipelineTable.Slot(pipeline);
        // The shared buffers go where each stage declares them; the material block follows them.
        VertexShaderRecord& vs = gVertexShaderTable.Slot(p.vertexShader);
        vs.constantBuffers[size_t(vs.engineBufferRegister[0])] = transforms_;
        PixelShaderRecord& ps = gPixelShaderTable.Slot(p.pixelShader);
        int shared = 0;
        if (ps.takesEngineBuffer[0])
            ps.constantBuffers[size_t(ps.engineBufferRegister[0])] = transforms_, ++shared;
        if (ps.takesEngineBuffer[1])
            ps.constantBuffers[size_t(ps.engineBufferRegister[1])] = lights_, ++shared;
        ShaderPipelineBind(pipeline);
        ConstantBufferUpload(ps.constantBuffers[size_t(shared)], &material_, sizeof material_);
        if (!textures.empty())
            gD3DDeviceContext->PSSetShaderResources(0, UINT(textures.size()), textures.data());
        ID3D11Buffer* streams[2] = {vertices_, instances_};
        UINT strides[2] = {72, 416}, offsets[2] = {0, 0};
        gD3DDeviceContext->IASetVertexBuffers(0, 2, streams, strides, offsets);
        gD3DDeviceContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        gD3DDeviceContext->DrawInstanced(6, 1, 0, 0);
        // The engine buffers are not the stages' to keep.
        vs.constantBuffers[size_t(vs.engineBufferRegister[0])] = nullptr;
        for (int k = 0; k < 2; ++k)
            if (ps.takesEngineBuffer[k]) ps.constantBuffers[size_t(ps.engineBufferRegister[k])] = nullptr;
        return Read();
    }

    std::vector<Rgba8> Read(ID3D11Texture2D* texture = nullptr) {
        if (!texture) texture = target_.texture;
        ID3D11Texture2D* staging = ke2test::StagingCopy(texture);
        EXPECT_NE(staging, nullptr);
        std::vector<Rgba8> out(size_t(kSize) * kSize);
        if (!staging) return out;
        D3D11_MAPPED_SUBRESOURCE m{};
        if (gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const uint8_t* t = static_cast<const uint8_t*>(m.pData) + y * m.RowPitch + x * 4;
                    out[size_t(y) * kSize + size_t(x)] = {t[0], t[1], t[2], t[3]};
                }
            gD3DDeviceContext->Unmap(staging, 0);
        }
        staging->Release();
        return out;
    }
    // The first channel at the centre of a float target (R32_FLOAT or R16G16_FLOAT).
    static float CentreValue(const RenderTargetRecord& t) {
        D3D11_TEXTURE2D_DESC d{};
        t.texture->GetDesc(&d);
        ID3D11Texture2D* staging = ke2test::StagingCopy(t.texture);
        if (!staging) return -1;
        float value = -1;
        D3D11_MAPPED_SUBRESOURCE m{};
        if (gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
            const uint8_t* row = static_cast<const uint8_t*>(m.pData) + (kSize / 2) * m.RowPitch;
            if (d.Format == DXGI_FORMAT_R32_FLOAT) {
                std::memcpy(&value, row + (kSize / 2) * 4, 4);
            } else {
                uint16_t h;
                std::memcpy(&h, row + (kSize / 2) * 4, 2);
                const int e = (h >> 10) & 31;
                const float mantissa = float(h & 1023) / 1024.0f;
                value = (e ? std::ldexp(1.0f + mantissa, e - 15) : std::ldexp(mantissa, -14)) *
                        ((h & 0x8000) ? -1.0f : 1.0f);
            }
            gD3DDeviceContext->Unmap(staging, 0);
        }
        staging->Release();
        return value;
    }
    static const Rgba8& At(const std::vector<Rgba8>& px, int x, int y) {
        return px[size_t(y) * kSize + size_t(x)];
    }

    std::vector<IUnknown*> owned_;
    RenderTargetRecord target_;
    ID3D11Buffer *vertices_ = nullptr, *instances_ = nullptr, *transforms_ = nullptr, *lights_ = nullptr;
    ID3D11ShaderResourceView* white_ = nullptr;
    MaterialConstantsBlock material_;
};

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kGrey = 0xFF808080u;

TEST_F(MaterialDrawGlTest, TheLitSideIsBrighterAndEmissiveIgnoresTheLight) {
    ID3D11ShaderResourceView* white = Texture({kWhite});
    ID3D11ShaderResourceView* dull = Texture({kBlack});
    const int smooth = gSmoothPipelineSets[0].plainPipeline[1];
    Light(0, 0, 1); // towards the quad's face
    const Rgba8 lit = At(Draw(smooth, {white, dull}), 32, 32);
    Light(0, 0, -1); // from behind it
    const Rgba8 unlit = At(Draw(smooth, {white, dull}), 32, 32);
    EXPECT_GT(lit.r, 200);
    EXPECT_LT(unlit.r, 60);
    EXPECT_EQ(lit.a, 255);

    // The emissive material shows its texture times its colour, whichever way the light falls.
    ID3D11ShaderResourceView* grey = Texture({kGrey});
    const int emissive = gEmissivePipelineSets[0].plainPipeline[1];
    const Rgba8 e1 = At(Draw(emissive, {grey}), 32, 32);
    Light(0, 0, 1);
    const Rgba8 e2 = At(Draw(emissive, {grey}), 32, 32);
    EXPECT_NEAR(e1.r, 128, 2);
    EXPECT_NEAR(e1.g, 128, 2);
    EXPECT_EQ(e1.r, e2.r);
}

// The slots after the material's own textures: the shadow buffer scales the lit colour by its value
// (in linear light), the projection map tints it; emissive colour takes the tint but no shadow.
TEST_F(MaterialDrawGlTest, TheShadowBufferDarkensLitKindsAndTheProjectionMapTintsEveryKind) {
    ID3D11ShaderResourceView* white = Texture({kWhite});
    ID3D11ShaderResourceView* dull = Texture({kBlack});
    ID3D11ShaderResourceView* half = Texture({kGrey});
    ID3D11ShaderResourceView* red = Texture({0xFF0000FFu});
    auto linear = [](int v) {
        const float c = float(v) / 255.0f;
        return c > 0.04045f ? std::pow((c + 0.055f) / 1.055f, 2.4f) : c / 12.92f;
    };
    Light(0, 0, 1);
    const int smooth = gSmoothPipelineSets[0].plainPipeline[1];
    const Rgba8 lit = At(Draw(smooth, {white, dull}), 32, 32);
    const Rgba8 shadowed = At(Draw(smooth, {white, dull, half}), 32, 32);
    EXPECT_NEAR(linear(shadowed.r) / linear(lit.r), 128.0f / 255.0f, 0.02f);
    const Rgba8 tinted = At(Draw(smooth, {white, dull, white, white, red}), 32, 32);
    EXPECT_NEAR(tinted.r, lit.r, 1);
    EXPECT_EQ(tinted.g, 0);

    const int normalMap = gNormalMapPipelineSets[0].plainPipeline[1];
    ID3D11ShaderResourceView* flat = Texture({0xFFFF8080u});
    const Rgba8 bumpLit = At(Draw(normalMap, {white, flat, dull}), 32, 32);
    const Rgba8 bumpShadowed = At(Draw(normalMap, {white, flat, dull, half}), 32, 32);
    EXPECT_NEAR(linear(bumpShadowed.r) / linear(bumpLit.r), 128.0f / 255.0f, 0.02f);

    const int emissive = gEmissivePipelineSets[0].plainPipeline[1];
    const Rgba8 glowing = At(Draw(emissive, {white, half, white, red}), 32, 32);
    EXPECT_GT(glowing.r, 250);
    EXPECT_EQ(glowing.g, 0);
}

TEST_F(MaterialDrawGlTest, TheAlphaMaskCutsHoles) {
    ID3D11ShaderResourceView* red = Texture({0xFF0000FFu});
    ID3D11ShaderResourceView* mask = Texture({kWhite, kBlack}); // left half kept, right half cut
    const auto px = Draw(gEmissivePipelineSets[4].plainPipeline[1], {red, mask});
    EXPECT_GT(At(px, 16, 32).r, 240);
    EXPECT_GT(At(px, 16, 32).a, 240);
    EXPECT_EQ(At(px, 48, 32).r, 0);
    EXPECT_EQ(At(px, 48, 32).a, 0);
}

TEST_F(MaterialDrawGlTest, ANormalMapShadesAFlatFaceAcrossIt) {
    ID3D11ShaderResourceView* white = Texture({kWhite});
    ID3D11ShaderResourceView* dull = Texture({kBlack});
    // Left: the flat normal (0, 0, 1) in tangent space; right: turned fully along the tangent.
    ID3D11ShaderResourceView* normals = Texture({0xFFFF8080u, 0xFF8080FFu});
    Light(0, 0, 1);
    const auto px = Draw(gNormalMapPipelineSets[0].plainPipeline[1], {white, normals, dull});
    EXPECT_GT(At(px, 16, 32).r, 200);
    EXPECT_LT(At(px, 48, 32).r, 60);
}

// Each scene path's extra targets after the colour: the motion mask (2, 6), the glow scene (2, 3, 5, 6)
// and the depth for ambient occlusion (4, 5, 6).
TEST_F(MaterialDrawGlTest, EachScenePathWritesItsExtraTargets) {
    ID3D11ShaderResourceView* grey = Texture({kGrey});
    RenderTargetRecord motion, glow, depth;
    RenderTargetCreate(&motion, kSize, kSize, DXGI_FORMAT_R16G16_FLOAT);
    RenderTargetCreate(&glow, kSize, kSize, DXGI_FORMAT_R8G8B8A8_UNORM);
    RenderTargetCreate(&depth, kSize, kSize, DXGI_FORMAT_R32_FLOAT);
    struct Case {
        int path;
        bool motion, glow, depth;
    } cases[] = {{1, false, false, false}, {2, true, true, false}, {3, false, true, false},
                 {4, false, false, true},  {5, false, true, true}, {6, true, true, true}};
    for (const Case& c : cases) {
        std::vector<RenderTargetRecord*> extra;
        if (c.motion) extra.push_back(&motion);
        if (c.glow) extra.push_back(&glow);
        if (c.depth) extra.push_back(&depth);
        const auto colour = Draw(gEmissivePipelineSets[0].plainPipeline[c.path], {grey}, extra);
        EXPECT_NEAR(At(colour, 32, 32).r, 128, 2) << c.path;
        // Moved 0.5 to the right in clip space: a quarter of the target in texture units.
        if (c.motion) {
            EXPECT_NEAR(CentreValue(motion), 0.25f, 0.01f) << c.path;
        }
        if (c.glow) {
            const Rgba8 g = At(Read(glow.texture), 32, 32);
            EXPECT_NEAR(g.r, 128, 2) << c.path;
            EXPECT_EQ(g.a, 255) << c.path;
        }
        if (c.depth) {
            EXPECT_NEAR(CentreValue(depth), 0.5f, 0.01f) << c.path;
        }
        EXPECT_TRUE(win32::MessageBoxLog().empty());
    }
    for (RenderTargetRecord* t : {&motion, &glow, &depth})
        RenderTargetRelease(t);
}

} // namespace
