// The mesh draw core on the recording back end: the pipeline a pass picks, the instance stream's
// order and light-slot packing, the pixel stage's texture slots, and the paused motion vectors.
#include "render_fixture.h"

#include "core/globals.h"
#include "core/shader_pipelines.h"
#include "d3d11/backend.h"
#include "ke2_mesh.h"
#include "materials/material_pipeline_sets.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/mesh_draw.h"
#include "render/texture_lists.h"
#include "ke2_postprocess.h"

#include <cstring>
#include <string>

using meshtest::BufferBytes;

namespace {

class MeshDrawTest : public rendertest::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        camera_ = iCameraCreate(0, 0, 1, 1);
        ASSERT_NE(camera_, nullptr);
    }
    void TearDown() override {
        DrawTextureResolversSet(nullptr, nullptr);
        gVectorMotionPaused = false;
        RenderTest::TearDown();
    }
    int Camera() const { return static_cast<int>(reinterpret_cast<intptr_t>(camera_)); }
    // Every recorded call named `name`, as "name args".
    static std::vector<std::string> Calls(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& c : d3d11::RecordedCalls())
            if (c.name == name) out.push_back(c.args);
        return out;
    }
    CAMERA* camera_ = nullptr;
};

TEST_F(MeshDrawTest, ThePassKindPicksTheGroupPathAndTopology) {
    MD5MESH* quad = Quad();
    MeshRecord& m = Record(quad);
    for (int g = 0; g < 4; ++g)
        for (int p = 0; p < 3; ++p)
            m.groupPipelines[g][p] = 100 + 10 * g + p; // group plain, fog, clip, fog+clip
    for (int k = 0; k < 5; ++k)
        m.untessellatedPipelines[k] = 200 + k; // current, plain, fog, clip, fog+clip
    m.topology[0] = 4, m.topology[2] = 5;
    struct Case {
        bool fog, clip, glass, tessellated, box, cube, sky;
        int pipeline, topology;
    } cases[] = {
        {false, false, false, false, false, false, false, 100, 4},
        {true, false, false, false, false, false, false, 110, 4},
        {false, true, false, false, false, false, false, 120, 4},
        {true, true, false, false, false, false, false, 130, 4},
        {false, false, true, false, false, false, false, 120, 4}, // glass clips
        {true, false, true, false, false, false, false, 110, 4},  // unless fogged: the fog group
        {false, false, false, true, false, false, false, 100, 35},
        {false, false, true, true, false, false, false, 203, 4}, // glass: the untessellated fallback
        {true, false, true, true, false, false, false, 202, 4},
        {true, true, true, true, false, false, false, 204, 4},
        {false, false, false, false, true, false, false, 100, 2}, // box meshes draw lines
        {true, false, false, false, false, true, false, 112, 5},
        {true, false, false, false, false, true, true, 102, 4}, // skies: CEM plain, triangles
    };
    for (const Case& c : cases) {
        m.fogEnabled = c.fog, m.clipPlaneEnabled = c.clip, m.tessellated = c.tessellated;
        m.isBoundingBoxMesh = c.box, m.isSkyBoxMesh = c.sky;
        MeshPass pass;
        pass.glass = c.glass, pass.cube = c.cube;
        D3D11_PRIMITIVE_TOPOLOGY topology{};
        EXPECT_EQ(MeshDrawPipelineChoose(MeshSlot(quad), pass, &topology), c.pipeline)
            << c.fog << c.clip << c.glass << c.tessellated << c.box << c.cube << c.sky;
        EXPECT_EQ(int(topology), c.topology) << c.pipeline;
        EXPECT_EQ(m.pipeline, c.pipeline);
    }
}

// Three instances, the middle one hidden: two records, the last shown first, with the light slots
// packed as the shaders read them, and a draw of two instances.
TEST_F(MeshDrawTest, TheStreamHoldsTheShownInstancesLastFirstWithTheirLightSlots) {
    MD5MESH* quad = Quad();
    iMeshImpostersCreate(quad, 2);
    for (int i = 0; i < 3; ++i) {
        D3DXVECTOR3 at(float(i), 0, 5);
        if (i == 0)
            iMeshLocationSet(quad, &at, false), iMeshShow(quad, false);
        else
            iMeshImposterLocationSet(quad, i - 1, &at, false), iMeshImposterShow(quad, i - 1, false);
    }
    iMeshImposterHide(quad, 0, false);
    MeshRecord& m = Record(quad);
    ASSERT_EQ(m.shownInstanceCount, 2);
    MeshInstanceState& last = m.instances[2];
    last.lightSlotCount = 2;
    for (int j = 0; j < 4; ++j) {
        last.lightLocations[j] = {float(j), 10, 20, 1};
        last.lightColors[j] = {0.5f, float(j), 0.25f, 1};
        last.lightRanges[j] = 30.0f + j;
        last.spotDirections[j] = {0.1f * j, 0.2f, 0.3f, 0.4f + j};
    }
    last.spotFlags[1] = last.spotFlags[3] = 1;

    d3d11::ClearRecordedCalls();
    MeshDraw(MeshSlot(quad), Camera(), false, 0, false, 0, false);
    EXPECT_EQ(Calls("DrawIndexedInstanced"), (std::vector<std::string>{"6 2 0 0 0"}));
    const std::vector<uint8_t> bytes = BufferBytes(m.instanceBuffer);
    ASSERT_EQ(bytes.size(), 2 * sizeof(MeshInstanceRecord));
    MeshInstanceRecord r[2];
    std::memcpy(r, bytes.data(), sizeof r);
    EXPECT_EQ(r[0].worldColumns[0].w, 2.0f); // instance 2's translation, then instance 0's
    EXPECT_EQ(r[1].worldColumns[0].w, 0.0f);
    EXPECT_EQ(r[0].lightLocations[2].x, 2.0f);
    EXPECT_EQ(r[0].lightLocations[2].w, 0.3f); // slot 0's spot direction and cone in the w's
    EXPECT_EQ(r[0].lightLocations[3].w, 0.4f);
    EXPECT_EQ(r[0].lightColors[1].y, 1.0f);
    EXPECT_EQ(r[0].lightColors[3].w, 1.4f); // slot 1's cone
    EXPECT_EQ(r[0].lightRanges.z, 32.0f);
    EXPECT_EQ(r[0].lightCountAndSpotFlags[0], 2u);
    EXPECT_EQ(r[0].lightCountAndSpotFlags[2], 1u); // slot 1 is a spot light
    EXPECT_FLOAT_EQ(r[0].spotSlot3.x, 0.3f);
    EXPECT_EQ(r[0].color.w, 1.0f); // slot 3's spot flag
    EXPECT_EQ(r[1].color.w, 0.0f);
}

// The scene pass's masks: the motion-blur mask keeps instances near the camera's mask centre sharp
// unless they opt out, the glow mask follows each instance's glow byte; with the effects off, the
// masks stay as they were.
TEST_F(MeshDrawTest, InstanceMasksFollowTheCamerasMotionBlurAndGlow) {
    MD5MESH* quad = Quad();
    iMeshImpostersCreate(quad, 3);
    const float xs[4] = {0, 5, 20, 3};
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 at(xs[i], 0, 5);
        if (i == 0)
            iMeshLocationSet(quad, &at, false), iMeshShow(quad, false);
        else
            iMeshImposterLocationSet(quad, i - 1, &at, false), iMeshImposterShow(quad, i - 1, false);
    }
    iMeshImposterCameraMotionBlurMaskEnable(quad, 2, false, false); // instance 3 opts out
    iMeshImposterGlowEnable(quad, 1, true, false);                  // instance 2 glows
    MeshRecord& m = Record(quad);
    auto masks = [&](int i) {
        const std::vector<uint8_t> bytes = BufferBytes(m.instanceBuffer);
        MeshInstanceRecord r;
        std::memcpy(&r, bytes.data() + (3 - i) * sizeof r, sizeof r); // the stream runs last first
        return std::pair<float, float>(r.masks.y, r.masks.z);
    };
    MeshDraw(MeshSlot(quad), Camera(), false, 0, false, 0, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(masks(i), (std::pair<float, float>(1, 0))) << "effects off: instance " << i;

    iCameraPostProcess_MotionBlur_Use(camera_, true);
    iCameraPostProcess_ObjectGlow_Use(camera_, false, true);
    D3DXVECTOR3 centre(0, 0, 5);
    iPostProcessCameraMotionBlurMaskUpdate(camera_, &centre, 10.0f);
    MeshDraw(MeshSlot(quad), Camera(), false, 0, false, 0, false);
    EXPECT_EQ(masks(0), (std::pair<float, float>(0, 0))); // at the centre: sharp
    EXPECT_EQ(masks(1), (std::pair<float, float>(0, 0))); // 5 away, inside the radius
    EXPECT_EQ(masks(2), (std::pair<float, float>(1, 1))); // 20 away: blurred, and it glows
    EXPECT_EQ(masks(3), (std::pair<float, float>(1, 0))); // inside, but it opted out
}

// Views for handles 1 and 2 (made by the test), for the slot-order checks.
ID3D11ShaderResourceView* gViews[2] = {};
bool Resolve(DrawTextureKind kind, intptr_t handle, DrawTexture* out) {
    if (kind != DrawTextureKind::Texture2D || handle < 1 || handle > 2) return false;
    out->view = gViews[handle - 1];
    return true;
}

TEST_F(MeshDrawTest, ThePixelStageTakesTheListThenTheDefaultsInSlotOrder) {
    ID3D11Texture2D* textures[2] = {};
    for (int k = 0; k < 2; ++k) {
        const uint32_t texel = 0xFF00FF00u;
        D3D11_TEXTURE2D_DESC d{
            1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
            0, 0};
        D3D11_SUBRESOURCE_DATA init{&texel, 4, 0};
        ASSERT_EQ(gD3DDevice->CreateTexture2D(&d, &init, &textures[k]), S_OK);
        gD3DDevice->CreateShaderResourceView(textures[k], nullptr, &gViews[k]);
    }
    DrawTextureResolversSet(Resolve, nullptr);
    auto id = [](ID3D11ShaderResourceView* v) { return "#" + std::to_string(d3d11::ObjectId(v)); };
    const std::string white = id(DrawDefaultTextureGet(DrawDefaultTexture::White).view);
    const std::string diffuse = id(DrawDefaultTextureGet(DrawDefaultTexture::DiffuseMap).view);

    MD5MESH* quad = Quad();
    iMeshShow(quad, false);
    const int slot = MeshSlot(quad);
    d3d11::ClearRecordedCalls();
    MeshDraw(slot, Camera(), false, 0, false, 0, false);
    // No texture of its own: the default diffuse map, white for the specular map the smooth material
    // also samples, then white for the shadow buffer (the mesh casts into no shadow map, so takes
    // none) and the HBAO and projection defaults.
    ASSERT_EQ(MaterialPixelTextureCount(gShaderPipelineTable.Slot(Record(quad).pipeline).pixelShader), 2);
    EXPECT_EQ(Calls("PSSetShaderResources").back(),
              "0 5 " + diffuse + " " + white + " " + white + " " + white + " " + white);

    // Casting into the cascades, it takes the camera's shadow buffer.
    iMeshShadowMapCascadeEnable(quad, true, false);
    MeshTextureListsClear(slot, false);
    MeshTexture2DAppend(quad, 2, false);
    MeshTexture2DAppend(quad, 3, false); // stands for nothing: takes no slot
    MeshTexture2DAppend(quad, 1, false);
    d3d11::ClearRecordedCalls();
    MeshDraw(slot, Camera(), false, 0, false, 0, false);
    const RenderTargetRecord& buffer = gCameraTable.Slot(Camera()).shadow.cascadeProjection;
    ASSERT_NE(buffer.shaderResourceView, nullptr);
    EXPECT_EQ(Calls("PSSetShaderResources").back(), "0 5 " + id(gViews[1]) + " " + id(gViews[0]) + " " +
                                                        id(buffer.shaderResourceView) + " " + white + " " +
                                                        white);

    DrawTextureResolversSet(nullptr, nullptr);
    for (int k = 0; k < 2; ++k)
        gViews[k]->Release(), textures[k]->Release(), gViews[k] = nullptr;
}

TEST_F(MeshDrawTest, PausedMotionKeepsLastFramesPreviousMatrices) {
    MD5MESH* quad = Quad();
    iMeshShow(quad, false);
    MeshRecord& m = Record(quad);
    auto frame = [&](float x) {
        D3DXVECTOR3 at(x, 0, 0);
        iMeshLocationSet(quad, &at, false);
        MeshesRender(Camera());
        MeshWorldMatrixFlagsReset();
    };
    frame(1);
    frame(2);
    EXPECT_EQ(m.instances[0].previousWorldMatrix._41, 1.0f); // rolled: last frame's
    gVectorMotionPaused = true;
    frame(3);
    frame(4);
    EXPECT_EQ(m.instances[0].previousWorldMatrix._41, 1.0f); // kept while paused
    EXPECT_EQ(m.instances[0].worldMatrix._41, 4.0f);
    iMeshVectorMotionPauseIgnore(quad, true);
    frame(5);
    EXPECT_EQ(m.instances[0].previousWorldMatrix._41, 4.0f);
}

// A blended mesh that writes depth hides whatever is drawn behind it afterwards, so a pass draws its
// opaque meshes first (sorted by pipeline), then its blended ones in slot order, whatever their
// pipelines. Each quad is told apart by its instance count.
TEST_F(MeshDrawTest, APassDrawsItsOpaqueMeshesFirstAndItsBlendedOnesAfterInSlotOrder) {
    struct Case {
        bool blended;
        int pipeline;
    } cases[] = {{true, 300}, {false, 500}, {true, 100}, {false, 400}};
    for (int k = 0; k < 4; ++k) {
        MD5MESH* quad = Quad();
        iMeshShow(quad, false);
        if (k > 0) iMeshImpostersCreate(quad, k);
        for (int i = 0; i < k; ++i)
            iMeshImposterShow(quad, i, false);
        iMeshBlendEnableSet(quad, cases[k].blended);
        Record(quad).groupPipelines[0][0] = cases[k].pipeline;
        ASSERT_EQ(Record(quad).shownInstanceCount, k + 1);
    }
    d3d11::ClearRecordedCalls();
    MeshesRender(Camera());
    EXPECT_EQ(Calls("DrawIndexedInstanced"),
              (std::vector<std::string>{"6 4 0 0 0", "6 2 0 0 0", "6 1 0 0 0", "6 3 0 0 0"}));
}

} // namespace
