// The chain's routing: which combine (slot and inputs) the second stage draws for each set of
// switches, and where the third stage sends the image through FXAA and the headset distortion.
#include "render/render_fixture.h"

#include "input/oculus_rift.h"
#include "ke2_postprocess.h"
#include "postprocess/postprocess_passes.h"
#include "postprocess/postprocess_slots.h"
#include "core/device.h"
#include "d3d11/backend.h"
#include "render/camera_record.h"
#include "render/texture_fixture.h"
#include "render/texture_tables.h"

#include <functional>
#include <string>

namespace {

// Trace of the observed passes, one "slot:inputs>output" entry per draw, separated by spaces.
// "80:c0,c46>c47 64:c47,u7,c16,c19>c63" is two draws, the second reading the c47 that the first
// wrote.
std::string gDraws;
// Name and Bound look views up in this camera's targets, so it must be set before any observed
// pass runs; SetUp does that for each test.
CameraRecord* gWatched = nullptr;

// A view as the target it belongs to: c<n> colour, u<n> unordered; "-" for none.
std::string Name(const SRV* view) {
    if (!view) return "-";
    const CameraPostProcessTargets& t = gWatched->postProcessTargets;
    for (int n = 0; n < kPostProcessTargetCount; ++n) {
        if (t.color[n].shaderResourceView == view) return "c" + std::to_string(n);
        if (t.unordered[n].shaderResourceView == view) return "u" + std::to_string(n);
    }
    // A view that is neither a colour nor an unordered target of the watched camera, such as the
    // structured buffers in the shadow blur test.
    return "?";
}

// Names the output by asking the device context, so it shows what is really bound at that moment.
// "none" also covers compute passes that run with no render target.
std::string Bound() {
    ID3D11RenderTargetView* view = nullptr;
    gD3DDeviceContext->OMGetRenderTargets(1, &view, nullptr);
    std::string name = !view ? "none" : view == gBackBufferTargetView ? "back" : "?";
    const CameraPostProcessTargets& t = gWatched->postProcessTargets;
    for (int n = 0; n < kPostProcessTargetCount; ++n)
        if (view && t.color[n].renderTargetView == view) name = "c" + std::to_string(n);
    // OMGetRenderTargets adds a reference to the view it returns; without this release every
    // observed draw would leak one.
    if (view) view->Release();
    return name;
}

// Runs inside a pass while its output is still bound: the buffer copy is traced with ">c61"
// although nothing is bound once it returns. A null input still takes a place in the list, as "-".
void Observe(int, int slot, const DrawTextureList& textures, bool) {
    if (!gDraws.empty()) gDraws += " ";
    gDraws += std::to_string(slot) + ":";
    for (int i = 0; i < textures.count; ++i)
        gDraws += (i ? "," : "") + Name(textures.entries[i].view);
    gDraws += ">" + Bound();
}

class PostProcessChainTest : public rendertest::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        PostProcessPassObserverSet(Observe);
        camera_ = iCameraCreate(0, 0, 1, 1);
        gWatched = &gCameraTable.Slot(Slot());
    }
    void TearDown() override {
        // The observer, headset state and pending flags are globals that outlive the fixture, so
        // they are reset here; otherwise a started headset would reroute the next test's final
        // stage.
        PostProcessPassObserverSet(nullptr);
        gOculusRiftState = OculusRiftState{};
        gFinalDistortionPending = gFinalFXAAPending = 0;
        RenderTest::TearDown();
    }
    // The camera handle carries its table index as the pointer value, so it is converted to a
    // number and not dereferenced.
    int Slot() const { return static_cast<int>(reinterpret_cast<intptr_t>(camera_)); }
    CAMERA* camera_ = nullptr;
};

TEST_F(PostProcessChainTest, TheCombineStageDrawsOneCombinePerSwitchSet) {
    struct Row {
        const char* name;
        std::function<void(CAMERA*)> use;
        const char* draws;
    };
    // Lens flare needs both calls here: one adds the effect, the other switches it on.
    auto lf = [](CAMERA* c) {
        iCameraPostProcess_LensFlare_Use(c);
        iPostProcessLensFlareEnable(c, true);
    };
    // Inputs are listed in binding order, so a swapped pair fails a row as surely as a wrong slot.
    // The god-ray input does not rise with its level: levels 0, 1 and 2 expect c43, c46 and c45.
    const std::vector<Row> rows = {
        {"A1 hdr + box blur",
         [](CAMERA* c) { iCameraPostProcess_HDR_Use(c), iCameraPostProcess_Blur_Use(c, 0); },
         "45:c29,c14>c63"},
        {"A2 bloom + box blur",
         [](CAMERA* c) { iCameraPostProcess_LuminanceBloom_Use(c), iCameraPostProcess_Blur_Use(c, 0); },
         "82:c0,c31,c14>c63"},
        {"A3 god rays + box blur",
         [](CAMERA* c) { iCameraPostProcess_GodRays_Use(c, 1), iCameraPostProcess_Blur_Use(c, 0); },
         "87:c0,c46,c14>c63"},
        {"A4 box blur", [](CAMERA* c) { iCameraPostProcess_Blur_Use(c, 0); }, "45:c0,c14>c63"},
        {"A5 bloom", [](CAMERA* c) { iCameraPostProcess_LuminanceBloom_Use(c); }, "75:c0,c31>c63"},
        {"A6 bloom + lens flare", [&](CAMERA* c) { iCameraPostProcess_LuminanceBloom_Use(c), lf(c); },
         "81:c0,c31,c37>c63"},
        {"A7 god rays at level 2", [](CAMERA* c) { iCameraPostProcess_GodRays_Use(c, 2); }, "80:c0,c45>c63"},
        {"A7 god rays at level 0", [](CAMERA* c) { iCameraPostProcess_GodRays_Use(c, 0); }, "80:c0,c43>c63"},
        {"A8 nothing", [](CAMERA*) {}, "36:c0>c63"},
        {"A9 hdr (with bloom, lens flare off)",
         [](CAMERA* c) { iCameraPostProcess_HDR_Use(c), iCameraPostProcess_LuminanceBloom_Use(c); },
         "36:c29>c63"},
        {"A9 hbao with hdr is not combined",
         [](CAMERA* c) { iCameraPostProcess_HDR_Use(c), iCameraPostProcess_HBAO_Use(c, false); },
         "36:c29>c63"},
        {"A10 hdr + lens flare", [&](CAMERA* c) { iCameraPostProcess_HDR_Use(c), lf(c); }, "75:c29,c37>c63"},
        {"A11 dof + bokeh + bloom",
         [](CAMERA* c) {
             // In these rows a second argument of 0 makes the combine read c16, while 1 and 2 make
             // it read c17. c19 is an input only where the third argument, bokeh, is true.
             iCameraPostProcess_DOF_Blur_Use(c, 1, true, 0), iCameraPostProcess_LuminanceBloom_Use(c);
         },
         "79:c0,u7,c17,c19,c31>c63"},
        {"A12 dof + bloom + lens flare",
         [&](CAMERA* c) {
             // The scene input is c38 here, not c0, and no draw into c38 is expected from this
             // stage, so it has to be filled before the combine runs.
             iCameraPostProcess_DOF_Blur_Use(c, 0, false, 0), iCameraPostProcess_LuminanceBloom_Use(c), lf(c);
         },
         "78:c38,u7,c16,c31>c63"},
        {"A13 dof + bokeh + god rays",
         [](CAMERA* c) {
             // No single combine takes both effects, so two draws are chained: slot 80 adds the
             // god rays to c0 and writes c47, then slot 64 reads c47 where A14 reads c0. B4 chains
             // through c47 in the same way.
             iCameraPostProcess_DOF_Blur_Use(c, 0, true, 0), iCameraPostProcess_GodRays_Use(c, 1);
         },
         "80:c0,c46>c47 64:c47,u7,c16,c19>c63"},
        {"A14 dof + bokeh", [](CAMERA* c) { iCameraPostProcess_DOF_Blur_Use(c, 2, true, 1); },
         "64:c0,u7,c17,c19>c63"},
        {"A15 dof", [](CAMERA* c) { iCameraPostProcess_DOF_Blur_Use(c, 0, false, 0); }, "61:c0,u7,c16>c63"},
        {"B1 hbao + box blur",
         [](CAMERA* c) { iCameraPostProcess_HBAO_Use(c, false), iCameraPostProcess_Blur_Use(c, 0); },
         "45:c62,c14>c63"},
        {"B2 hbao + dof + bokeh",
         [](CAMERA* c) {
             // With box blur or depth of field (B1 to B3) the combine reads c62 in place of c0. B5
             // to B7 instead keep c0 and bind u3 as a separate input.
             iCameraPostProcess_HBAO_Use(c, false), iCameraPostProcess_DOF_Blur_Use(c, 1, true, 1);
         },
         "64:c62,u7,c17,c19>c63"},
        {"B3 hbao + dof",
         [](CAMERA* c) {
             iCameraPostProcess_HBAO_Use(c, false), iCameraPostProcess_DOF_Blur_Use(c, 0, false, 0);
         },
         "61:c62,u7,c16>c63"},
        {"B4 hbao + god rays",
         [](CAMERA* c) { iCameraPostProcess_HBAO_Use(c, false), iCameraPostProcess_GodRays_Use(c, 0); },
         "80:c0,c43>c47 44:c47,u3>c63"},
        {"B5 hbao", [](CAMERA* c) { iCameraPostProcess_HBAO_Use(c, false); }, "44:c0,u3>c63"},
        {"B6 hbao + bloom + lens flare",
         [&](CAMERA* c) {
             iCameraPostProcess_HBAO_Use(c, false), iCameraPostProcess_LuminanceBloom_Use(c), lf(c);
         },
         "83:c0,u3,c31,c37>c63"},
        {"B7 hbao + bloom",
         [](CAMERA* c) { iCameraPostProcess_HBAO_Use(c, false), iCameraPostProcess_LuminanceBloom_Use(c); },
         "76:c0,u3,c31>c63"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removing first drops the previous row's switches, which would otherwise add up. The
        // trace is cleared after the apply so that it holds the combine stage's draws alone.
        iCameraPostProcessRemove(camera_, true);
        row.use(camera_);
        iCameraPostProcessApply(camera_);
        gDraws.clear();
        PostProcessCombineRender(Slot());
        EXPECT_EQ(gDraws, row.draws);
    }
}

// The final stage: where the graded image goes and what FXAA and the distortion read.
TEST_F(PostProcessChainTest, TheFinalStageRoutesThroughFxaaAndTheDistortion) {
    struct Row {
        const char* name;
        bool fxaa, texture, eye, headset;
        const char* draws;
    };
    // FXAA and the distortion cannot read the target they write, so the image alternates between
    // c63 and c64. With both on, grading goes c63 to c64, FXAA c64 back to c63, and the distortion
    // c63 to the back buffer. A texture camera ends at c64 and leaves the back buffer alone.
    const Row rows[] = {
        {"plain camera", false, false, false, false, "46:c63>back"},
        {"plain camera with FXAA", true, false, false, false, "46:c63>c64 189:c64>back"},
        {"texture camera with FXAA draws no FXAA", true, true, false, false, "46:c63>c64"},
        {"eye camera", false, false, true, true, "46:c63>c64 184:c64>back"},
        {"eye camera with FXAA", true, false, true, true, "46:c63>c64 189:c64>c63 184:c63>back"},
        {"eye camera without a headset", true, false, true, false, "46:c63>c64 189:c64>back"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CameraRecord& c = *gWatched;
        iCameraFXAAEnable(camera_, row.fxaa);
        iCameraFXAALevelSet(camera_, 3);
        // These flags are written straight into the record and cleared at the end of the loop
        // body, so no row inherits them and the later tests of this camera start plain.
        c.rendersToTexture = row.texture;
        c.eyeCamera = row.eye;
        gOculusRiftState.started = row.headset;
        gDraws.clear();
        PostProcessFinalRender(Slot());
        EXPECT_EQ(gDraws, row.draws);
        // Both pending flags must be down after the stage, whichever route the row took.
        EXPECT_FALSE(gFinalFXAAPending);
        EXPECT_FALSE(gFinalDistortionPending);
        c.rendersToTexture = 0;
        c.eyeCamera = 0;
    }
    // With the headset's chromatic-aberration correction the distortion takes its other pipeline.
    iCameraFXAAEnable(camera_, false);
    gWatched->eyeCamera = 1;
    gOculusRiftState.started = true;
    gOculusRiftState.chromaticAberrationCorrection = true;
    gDraws.clear();
    PostProcessFinalRender(Slot());
    EXPECT_EQ(gDraws, "46:c63>c64 185:c64>back");
    gWatched->eyeCamera = 0;
}

TEST_F(PostProcessChainTest, QuadPassesDrawNothingWithoutTheQuadOrAStack) {
    iCameraPostProcessRemove(camera_, true);
    gDraws.clear();
    PostProcessTextureCopy(Slot(), 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(gDraws, "");
    iCameraPostProcessApply(camera_);
    // The stack is saved and put back, and the last draw proves that the zero stack alone stopped
    // the combine, since nothing else changes between the two calls.
    const int stack = gWatched->pipelineStack;
    gWatched->pipelineStack = 0;
    PostProcessCombineRender(Slot());
    EXPECT_EQ(gDraws, "");
    gWatched->pipelineStack = stack;
    PostProcessCombineRender(Slot());
    EXPECT_EQ(gDraws, "36:c0>c63");
}

TEST_F(PostProcessChainTest, TheBufferCopyUploadsTheLevelsWholePixelSize) {
    CameraRecord& c = *gWatched;
    // The index matches the level passed below. The fractional size separates truncation from
    // rounding: 170.75 must give 170, not 171, while the float fields keep the fraction.
    c.postProcessTargets.viewports[3] = {0, 0, 170.75f, 90.5f, 0, 1};
    gDraws.clear();
    PostProcessStructuredBufferCopy(Slot(), 3, nullptr, c.postProcessTargets.color[61].renderTargetView,
                                    true);
    // The "-" is the null source view, followed by the usual ">" and output.
    EXPECT_EQ(gDraws, "40:->c61");
    EXPECT_EQ(c.renderTargetWidth, 170.75f);
    EXPECT_EQ(c.renderTargetHeight, 90.5f);
    EXPECT_EQ(c.renderTargetWidthInt, 170);
    EXPECT_EQ(c.renderTargetHeightInt, 90);
    // The copy unbinds its output.
    EXPECT_EQ(Bound(), "none");
}

// A stored texture handle is checked when bound: once destroyed it binds the fallback.
TEST_F(PostProcessChainTest, AStaleTextureHandleBindsTheFallback) {
    TEXTURE2D* fallback = gDefaultTextures.xproGradient;
    SRV* defaultView = PostProcessTextureView(fallback, nullptr);
    ASSERT_NE(defaultView, nullptr);
    texturetest::WriteDds("lookup.dds",
                          texturetest::Rgba8(2, 2, [](uint32_t, uint32_t, uint32_t) { return 0xff0000ffu; }));
    TEXTURE2D* made = iTexture2DCreate(std::string("lookup.dds").data());
    ASSERT_NE(made, nullptr);
    SRV* own = PostProcessTextureView(made, fallback);
    EXPECT_NE(own, nullptr);
    // Shows that a live texture uses its own view, so the later match with the default view can
    // only come from the destroy.
    EXPECT_NE(own, defaultView);
    ASSERT_TRUE(iTexture2DDestroy(made));
    EXPECT_EQ(PostProcessTextureView(made, fallback), defaultView);
    // A handle value that was not obtained from any create call must also fall back, without being
    // dereferenced.
    EXPECT_EQ(PostProcessTextureView(reinterpret_cast<TEXTURE2D*>(intptr_t(1) << 30), fallback), defaultView);
    EXPECT_EQ(PostProcessTextureView(nullptr, nullptr), nullptr);
}

// The combines take the level they are drawn at (the box blur draws them at its own level).
TEST_F(PostProcessChainTest, ACombineDrawsAtItsLevelsViewport) {
    CameraRecord& c = *gWatched;
    PostProcessCombine(Slot(), PostProcessPipelineSlot::CombineSceneLuminance, {nullptr, nullptr},
                       c.postProcessTargets.color[12].renderTargetView, 2);
    EXPECT_EQ(c.renderTargetWidth, 200.0f);
    EXPECT_EQ(c.renderTargetHeight, 150.0f);
    D3D11_VIEWPORT v{};
    // In: room for one viewport. Out: the number bound. The context is asked as well as the
    // record, because the record could be right while the wrong viewport is set.
    UINT n = 1;
    gD3DDeviceContext->RSGetViewports(&n, &v);
    EXPECT_EQ(v.Width, 200.0f);
}

// The shadow buffer's blur: the second pass reads blur target B; vertical passes dispatch the grid's
// X group count, horizontal ones its Y count; each buffer is copied back at level 1.
TEST_F(PostProcessChainTest, TheShadowBlurRepeatsFromItsLastResult) {
    CameraPostProcessTargets& t = gWatched->postProcessTargets;
    StructuredBufferRecord a, b;
    StructuredBufferCreate(&a, 32, 24);
    StructuredBufferCreate(&b, 32, 24);
    // Default-constructed, the grid already has the group counts that the dispatches below expect.
    ComputeGridRecord grid; // 32 x 24 groups
    d3d11::ClearRecordedCalls();
    gDraws.clear();
    ShadowBufferBlurPasses(Slot(), t.color[0].shaderResourceView, &t.color[61], &t.color[62], &a, &b, 2, grid);
    // Two rounds of four steps. Slot 177 blurs into a buffer, 38 copies it to c61, 178 blurs c61,
    // and 40 copies that to c62. Round two starts from c62, not c0; reading c0 again would discard
    // the first round. The "?" inputs are the buffers' views.
    EXPECT_EQ(gDraws, "177:c0>none 38:?>c61 178:c61>none 40:?>c62 177:c62>none 38:?>c61 178:c61>none 40:?>c62");
    std::vector<std::string> dispatches;
    for (const auto& call : d3d11::RecordedCalls())
        if (call.name == "Dispatch") dispatches.push_back(call.args);
    EXPECT_EQ(dispatches, (std::vector<std::string>{"32 1 1", "24 1 1", "32 1 1", "24 1 1"}));
    StructuredBufferRelease(&a);
    StructuredBufferRelease(&b);
}

} // namespace
