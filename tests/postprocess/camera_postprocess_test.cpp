// A camera's post-process state: which targets each switch creates at which size and format, what
// Remove keeps, the switches' exclusions and the parameters' clamps and derived values, and the
// headset's forwarding to both eye cameras.
#include "render/render_fixture.h"

#include "core/shader_pipelines.h"
#include "input/oculus_rift.h"
#include "ke2_postprocess.h"
#include "postprocess/postprocess_pipelines.h"
#include "render/camera_record.h"
#include "render/texture_tables.h"

#include <functional>
#include <map>
#include <string>

namespace {

class CameraPostProcessTest : public rendertest::RenderTest {
  protected:
    // A CAMERA pointer is a handle here: its value is the slot number in the camera table, not an
    // address to read from. The reference leads to the slot itself, so later calls on the camera
    // show through it.
    static CameraRecord& Record(CAMERA* c) {
        return gCameraTable.Slot(static_cast<int>(reinterpret_cast<intptr_t>(c)));
    }
    // Every existing entry of the set as "c12 200x150 28" (kind, number, size, DXGI format).
    static std::map<std::string, std::string> Entries(CAMERA* camera) {
        std::map<std::string, std::string> out;
        const CameraPostProcessTargets& t = Record(camera).postProcessTargets;
        // The key joins the kind letter and the slot number, so color[12] becomes "c12". Size and
        // format come from the stored description, which is read only when the resource exists.
        auto add = [&](const char* kind, int n, const D3D11_TEXTURE2D_DESC& d) {
            out[kind + std::to_string(n)] = std::to_string(d.Width) + "x" + std::to_string(d.Height) + " " +
                                            std::to_string(int(d.Format));
        };
        for (int n = 0; n < kPostProcessTargetCount; ++n) {
            if (t.color[n].texture) add("c", n, t.color[n].textureDesc);
            if (t.depth[n].texture) add("d", n, t.depth[n].textureDesc);
            if (t.unordered[n].texture) add("u", n, t.unordered[n].textureDesc);
            // A buffer has no dimensions, so its entry is just its size in bytes.
            if (t.buffer[n].buffer)
                out["b" + std::to_string(n)] = std::to_string(t.buffer[n].bufferDesc.ByteWidth);
        }
        return out;
    }
};

// What every set holds: the scene colour and depth and the chain's four work targets.
std::map<std::string, std::string> Always() {
    return {{"c0", "800x600 28"},  {"d0", "800x600 44"},  {"c61", "800x600 28"},
            {"c62", "800x600 28"}, {"c63", "800x600 28"}, {"c64", "800x600 28"}};
}

// Each row turns on its switches from a cleared state, and the camera's full set is then compared
// with the common targets plus the row's own. A target that is missing, extra or of the wrong size
// or format fails the row by name.
TEST_F(CameraPostProcessTest, EachSwitchCreatesExactlyItsTargets) {
    struct Row {
        const char* name;
        std::function<void(CAMERA*)> use;
        std::map<std::string, std::string> extra;
    };
    // DXGI format numbers with a leading space, ready to be joined to a size as Entries() writes
    // them.
    const std::string RG16 = " 34", RGBA16 = " 10", RGBA8 = " 28", R32 = " 41";
    // Each level halves both sides of the 800x600 view: level 1 is 400x300, level 2 is 200x150 and
    // level 3 is 100x75. Buffer sizes are pixels times bytes per element, so 400 * 300 * 16 is
    // 1920000 bytes.
    const std::vector<Row> rows = {
        {"none", [](CAMERA*) {}, {}},
        {"hbao",
         [](CAMERA* c) { iCameraPostProcess_HBAO_Use(c, true); },
         {{"c6", "800x600" + R32},
          {"c11", "800x600" + R32},
          {"u0", "800x600 54"},
          {"u1", "800x600" + RG16},
          {"u2", "800x600" + RG16},
          {"u3", "800x600" + RG16}}},
        {"box blur at level 1",
         [](CAMERA* c) { iCameraPostProcess_Blur_Use(c, 1); },
         {{"c12", "400x300" + RGBA8},
          {"c13", "400x300" + RGBA8},
          {"c14", "400x300" + RGBA8},
          {"b0", std::to_string(400 * 300 * 16)},
          {"b1", std::to_string(400 * 300 * 16)}}},
        {"depth of field 1, bokeh 2 (level 0 takes the bokeh size)",
         [](CAMERA* c) { iCameraPostProcess_DOF_Blur_Use(c, 0, true, 2); },
         {{"c15", "200x150" + RGBA8},
          {"c17", "200x150" + RG16},
          {"c16", "800x600" + RG16},
          {"u4", "800x600" + RG16},
          {"u5", "800x600" + RG16},
          {"u6", "800x600" + RGBA16},
          {"u7", "800x600" + RGBA16},
          {"c18", "200x150" + RGBA16},
          {"c19", "200x150" + RGBA16},
          {"b2", std::to_string(200 * 150 * 28)},
          {"b3", "16"}}},
        {"hdr",
         [](CAMERA* c) { iCameraPostProcess_HDR_Use(c); },
         {{"c20", "1024x1024" + R32},
          {"c21", "1024x1024" + R32},
          {"c22", "1024x1024" + R32},
          {"c23", "800x600" + RGBA16},
          {"c24", "400x300" + RGBA16},
          {"c25", "200x150" + RGBA16},
          {"c26", "100x75" + RGBA16},
          {"c27", "100x75" + RGBA16},
          {"c28", "100x75" + RGBA16},
          {"c29", "800x600" + RGBA8},
          {"b4", std::to_string(100 * 75 * 16)},
          {"b5", std::to_string(100 * 75 * 16)}}},
        {"god rays at level 3",
         [](CAMERA* c) { iCameraPostProcess_GodRays_Use(c, 3); },
         {{"c39", "100x75" + RGBA8},
          {"c40", "100x75" + RGBA8},
          {"c41", "100x75" + RGBA8},
          {"c42", "100x75" + RGBA8},
          {"c43", "100x75" + RGBA8},
          {"c44", "200x150" + RGBA8},
          {"c45", "400x300" + RGBA8},
          {"c46", "800x600" + RGBA8},
          {"c47", "800x600" + RGBA8},
          {"b8", std::to_string(100 * 75 * 16)},
          {"b9", std::to_string(100 * 75 * 16)}}},
        {"motion blur (also the mask and glow scene)",
         [](CAMERA* c) { iCameraPostProcess_MotionBlur_Use(c, true); },
         {{"c3", "800x600" + RG16},
          {"c5", "800x600" + RGBA8},
          {"u8", "800x600" + RGBA8},
          {"c48", "800x600" + R32},
          {"c49", "800x600" + RGBA8}}},
        {"object glow without trail",
         [](CAMERA* c) { iCameraPostProcess_ObjectGlow_Use(c, false, true); },
         {{"c5", "800x600" + RGBA8},
          {"c51", "400x300" + RGBA8},
          {"c52", "200x150" + RGBA8},
          {"c53", "100x75" + RGBA8},
          {"c55", "100x75" + RGBA8},
          {"c56", "100x75" + RGBA8},
          {"b10", std::to_string(100 * 75 * 16)},
          {"b11", std::to_string(100 * 75 * 16)},
          {"c58", "800x600" + RGBA8}}},
        {"lens flare and cartoon",
         [](CAMERA* c) {
             // Two switches in one row: their targets do not overlap, so the expected set is
             // simply both lists together.
             iCameraPostProcess_LensFlare_Use(c);
             iCameraPostProcess_Cartoon_Use(c);
         },
         {{"c36", "400x300" + RGBA16},
          {"c37", "400x300" + RGBA16},
          {"c38", "800x600" + RGBA8},
          {"c50", "800x600" + RGBA8}}},
    };
    // The rectangle is in fractions of the window, so this camera covers all of it and its
    // full-size targets are 800x600.
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed before the first row too, because a new camera already has a set and Apply would
        // add nothing to it. Passing true also drops the HDR state, so no row inherits a switch
        // from the one before.
        iCameraPostProcessRemove(camera, true);
        row.use(camera);
        iCameraPostProcessApply(camera);
        std::map<std::string, std::string> expected = Always();
        // A map's insert does not replace a key that is present, so a row can add to the common
        // entries but not change them.
        expected.insert(row.extra.begin(), row.extra.end());
        EXPECT_EQ(Entries(camera), expected);
        EXPECT_TRUE(Record(camera).postProcessApplied);
        EXPECT_TRUE(Record(camera).postProcessStates.created);
    }
    // The bloom's targets, separately since its two sizes are the row table's only pair.
    iCameraPostProcessRemove(camera, true);
    iCameraPostProcess_LuminanceBloom_Use(camera);
    iCameraPostProcessApply(camera);
    // Looking up a missing key gives an empty string, so an absent target fails the comparison
    // like a wrong size does.
    EXPECT_EQ(Entries(camera)["c31"], "400x300 10");
    EXPECT_EQ(Entries(camera)["c32"], "200x150 10");
    EXPECT_EQ(Entries(camera)["b7"], std::to_string(100 * 75 * 16));
}

// HDR state has to outlive an ordinary Remove, because the adaptation carries on from earlier
// frames. The test follows one HDR texture and one HDR buffer through a partial Remove, an Apply
// and a full Remove.
TEST_F(CameraPostProcessTest, RemoveWithoutHdrKeepsTheAdaptationHistory) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    CameraRecord& r = Record(camera);
    // A new camera's set exists already: Apply adds nothing until a Remove.
    iCameraPostProcess_HDR_Use(camera);
    iCameraPostProcessApply(camera);
    EXPECT_EQ(r.postProcessTargets.color[21].texture, nullptr);
    iCameraPostProcessRemove(camera, true);
    iCameraPostProcess_HDR_Use(camera);
    iCameraPostProcess_HBAO_Use(camera, false);
    iCameraPostProcessApply(camera);
    // Kept only to compare addresses later; no reference is taken, so these must not be used once
    // the camera has dropped them.
    ID3D11Texture2D* history = r.postProcessTargets.color[21].texture;
    ID3D11Buffer* blur = r.postProcessTargets.buffer[4].buffer;
    ASSERT_NE(history, nullptr);

    // With false, only HDR's switch and resources stay. HBAO's switch is cleared, its target c6
    // goes, and so does the common scene colour c0.
    iCameraPostProcessRemove(camera, false);
    EXPECT_TRUE(r.postProcess.hdr);
    EXPECT_FALSE(r.postProcess.hbao);
    EXPECT_FALSE(r.postProcessApplied);
    EXPECT_FALSE(r.postProcessStates.created);
    EXPECT_EQ(r.postProcessTargets.color[0].texture, nullptr);
    EXPECT_EQ(r.postProcessTargets.color[6].texture, nullptr);
    EXPECT_EQ(r.postProcessTargets.color[21].texture, history);
    EXPECT_EQ(r.postProcessTargets.buffer[4].buffer, blur);

    // Apply reuses them rather than making them again.
    iCameraPostProcessApply(camera);
    // The same address shows that Apply skipped what was there, while the dropped c0 is made anew.
    EXPECT_EQ(r.postProcessTargets.color[21].texture, history);
    EXPECT_NE(r.postProcessTargets.color[0].texture, nullptr);
    EXPECT_TRUE(r.postProcessApplied);

    // With true, the HDR switch, its texture and its buffer go as well.
    iCameraPostProcessRemove(camera, true);
    EXPECT_FALSE(r.postProcess.hdr);
    EXPECT_EQ(r.postProcessTargets.color[21].texture, nullptr);
    EXPECT_EQ(r.postProcessTargets.buffer[4].buffer, nullptr);
}

// Effects that share a place in the chain switch each other off, so the last call wins. The block
// is read through a reference, so each check sees the state right after the call before it.
TEST_F(CameraPostProcessTest, SwitchesExcludeTheirRivals) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    const CameraPostProcessBlock& b = Record(camera).postProcess;
    // Both levels are held to 0 to 2: 5 becomes 2 and -1 becomes 0.
    iCameraPostProcess_DOF_Blur_Use(camera, 5, false, -1);
    EXPECT_TRUE(b.depthOfField);
    EXPECT_EQ(b.dofLevel1, 2);
    EXPECT_EQ(b.dofLevel2, 0);
    iCameraPostProcess_Blur_Use(camera, 9);
    EXPECT_TRUE(b.boxBlur);
    EXPECT_FALSE(b.depthOfField);
    EXPECT_EQ(b.blurLevel, 2);

    iCameraPostProcess_Sepia_Use(camera);
    // A null lookup texture selects the default gradient. Turning this on clears sepia, and
    // monochrome then clears this in turn.
    iCameraPostProcess_XPro_Use(camera, nullptr);
    EXPECT_FALSE(b.sepia);
    EXPECT_TRUE(b.xPro);
    EXPECT_EQ(b.gradingLookup, gDefaultTextures.xproGradient);
    iCameraPostProcess_Monochrome_Use(camera);
    EXPECT_FALSE(b.xPro);
    EXPECT_TRUE(b.monochrome);

    iCameraPostProcess_FilmDirt_Use(camera);
    iCameraPostProcess_Scanlines_Use(camera);
    EXPECT_FALSE(b.filmDirt);
    EXPECT_TRUE(b.scanlines);

    // The level is held to 0 to 5 at both ends, and it can be set while FXAA itself is still off.
    iCameraFXAALevelSet(camera, -3);
    EXPECT_EQ(b.fxaaLevel, 0);
    iCameraFXAALevelSet(camera, 9);
    EXPECT_EQ(b.fxaaLevel, 5);
    // FXAA and its level survive a Remove.
    iCameraFXAAEnable(camera, true);
    iCameraPostProcessRemove(camera, true);
    EXPECT_TRUE(b.fxaa);
    EXPECT_EQ(b.fxaaLevel, 5);
    // An ordinary effect is cleared by the same Remove that left FXAA alone.
    EXPECT_FALSE(b.monochrome);
}

// Out-of-range input is mostly pulled to the nearest limit, and some values are stored in a
// derived form. The calls below go past the limits to show where they lie.
TEST_F(CameraPostProcessTest, SettersClampAndDerive) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    const CameraPostProcessBlock& b = Record(camera).postProcess;

    // The blur level is set before the scale because the stored radius depends on it: 7 is held as
    // 3 at level 1 but as 7 at level 0. A pass count of 0 becomes 1, and a scale of 2 is cut to 1.
    iCameraPostProcess_Blur_Use(camera, 1);
    iPostProcessBoxBlurScaleSet(camera, 0.5f, 7.0f, 0);
    EXPECT_EQ(b.boxBlurGrid.radiusX, 3);
    EXPECT_EQ(b.boxBlurGrid.radiusY, 3);
    EXPECT_EQ(b.boxBlurPasses, 1);
    EXPECT_EQ(b.boxBlurGrid.f1, 0.5f);
    iCameraPostProcess_Blur_Use(camera, 0);
    iPostProcessBoxBlurScaleSet(camera, 2.0f, 7.0f, 3);
    EXPECT_EQ(b.boxBlurGrid.radiusX, 7);
    EXPECT_EQ(b.boxBlurGrid.f1, 1.0f);

    // Odd radii go up to the next even number and the top is 16: 7 gives 8, 1 gives 2, and 17 ends
    // at 16. Zero stays zero.
    for (auto [in, out] : {std::pair{17u, 16}, {6u, 6}, {0u, 0}, {7u, 8}, {1u, 2}}) {
        iPostProcessHBAOBlurRadiusSet(camera, in);
        EXPECT_EQ(b.hbaoBlurRadius, out) << in;
    }
    // The step size is held to 1 to 8, so 0 does not stay 0.
    iPostProcessHBAOStepSizeSet(camera, 0);
    EXPECT_EQ(b.hbaoStepSize, 1);
    iPostProcessHBAOStepSizeSet(camera, 40);
    EXPECT_EQ(b.hbaoStepSize, 8);

    iCameraPostProcess_GodRays_Use(camera, 2);
    // Values above 1 and below 0 are cut to 1 and 0, while 0.5 is stored as 0.25.
    iPostProcessGodRaysSet(camera, nullptr, 3.0f, 0.5f, -1.0f);
    EXPECT_EQ(b.godRay2, 0.25f);
    EXPECT_EQ(b.godRay1, 1.0f);
    EXPECT_EQ(b.godRay3, 0.0f);
    EXPECT_EQ(b.godRayLocation, D3DXVECTOR3(-10, 10, -10)); // a null vector keeps the stored one

    // The count is held to 1 to 8, so 0 still gives one flare and 12 gives eight. The first
    // strength ends at 0.5 for an input of 2 and at 0 for a negative one.
    iPostProcessLensFlareSet(camera, 0, 2.0f, 0.3f, nullptr, 1.0f);
    EXPECT_EQ(b.lensFlareCount, 1);
    EXPECT_EQ(b.lensFlare1, 0.5f);
    iPostProcessLensFlareSet(camera, 12, -1.0f, 0.3f, nullptr, 1.0f);
    EXPECT_EQ(b.lensFlareCount, 8);
    EXPECT_EQ(b.lensFlare1, 0.0f);

    // The first range is given backwards, from 0.3 to 0.1, so its end is raised to its start. The
    // second, from 0.5 to 0.9, is in order and keeps its end.
    iPostProcessDepthOfFieldSet(camera, 0.3f, 0.1f, 0.5f, 0.9f);
    EXPECT_EQ(b.dofFirstEnd, 0.3f);
    EXPECT_EQ(b.dofSecondEnd, 0.9f);

    // The first three are held to -5 to 5 and the hue stops at 360 degrees rather than wrapping to
    // 40.
    iPostProcessColorCorrectionSet(camera, 7, -9, 9, 400);
    EXPECT_EQ(b.brightness, 5.0f);
    EXPECT_EQ(b.contrast, -5.0f);
    EXPECT_EQ(b.saturation, 5.0f);
    EXPECT_EQ(b.hue, 360.0f);

    iPostProcessHBAOBlurSharpnessSet(camera, 8.5f);
    // The sharpness is stored as the bit pattern of the float, not as a converted integer: 8.5 is
    // 1.0625 times 2 to the power 3, which is 0x41080000.
    EXPECT_EQ(b.hbaoBlurSharpness, 0x41080000u);
    // A negative sample count is raised to 1, so there is at least one sample.
    iPostProcessMotionBlurSet(camera, 1, 2, -4);
    EXPECT_EQ(b.motionBlurSamples, 1);
    // Null puts the default texture in place, so the field does not become null.
    iPostProcessFilmDirtTextureSet(camera, nullptr);
    EXPECT_EQ(b.filmDirtTexture, gDefaultTextures.filmDirt);
}

// The identity settings give a matrix that maps every colour to itself less 1 per channel (the
// contrast helper's offset), which the colour pass adds back; brightness scales before the offset.
TEST_F(CameraPostProcessTest, TheColourMatrixIsStoredTransposed) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    const CameraPostProcessBlock& b = Record(camera).postProcess;
    auto apply = [&](float r, float g, float bl) {
        // Transposed storage: column vectors, out_i = sum_j m[i][j] v_j.
        const float v[4] = {r, g, bl, 1};
        float out[3];
        for (int i = 0; i < 3; ++i)
            out[i] = b.colorMatrix.m[i][0] * v[0] + b.colorMatrix.m[i][1] * v[1] +
                     b.colorMatrix.m[i][2] * v[2] + b.colorMatrix.m[i][3] * v[3];
        return D3DXVECTOR3(out[0] + 1, out[1] + 1, out[2] + 1);
    };
    // Nothing has been set yet, so this checks the matrix a new camera starts with.
    const D3DXVECTOR3 same = apply(0.2f, 0.5f, 0.9f);
    EXPECT_NEAR(same.x, 0.2f, 1e-5f);
    EXPECT_NEAR(same.y, 0.5f, 1e-5f);
    EXPECT_NEAR(same.z, 0.9f, 1e-5f);
    iPostProcessColorCorrectionSet(camera, 2, 1, 1, 0);
    // Doubling first gives 0.2 * 2 - 1 = -0.6, and adding 1 back gives 0.4. If the offset came
    // before the scaling, the result would be (0.2 - 1) * 2 + 1 = -0.6.
    const D3DXVECTOR3 brighter = apply(0.2f, 0.25f, 0.1f);
    EXPECT_NEAR(brighter.x, 0.4f, 1e-5f);
    EXPECT_NEAR(brighter.y, 0.5f, 1e-5f);
}

// Stacks are separate per camera, but each starts out with the same shared pipelines in its slots.
// The ids checked here are above 0 and differ between two living cameras.
TEST_F(CameraPostProcessTest, ANewCameraGetsItsOwnStackOfThePipelines) {
    CAMERA* a = iCameraCreate(0, 0, 1, 1);
    CAMERA* b = iCameraAsTextureCreate(64, 32, false);
    const int sa = Record(a).pipelineStack, sb = Record(b).pipelineStack;
    ASSERT_GT(sa, 0);
    ASSERT_GT(sb, 0);
    EXPECT_NE(sa, sb);
    for (int s = 0; s < PostProcessPipelineSlot::kCount; ++s) {
        EXPECT_EQ(ShaderPipelineStackEntry(sa, s), gPostProcessPipelines.pipeline[s]) << s;
        EXPECT_EQ(ShaderPipelineStackEntry(sb, s), gPostProcessPipelines.pipeline[s]) << s;
    }
    // A texture camera's targets take the texture's size.
    EXPECT_EQ(Record(b).postProcessTargets.color[64].textureDesc.Width, 64u);
    // A destroyed camera holds no targets, and the next camera reuses its stack.
    CameraRecord& ra = Record(a);
    // The reference taken above stays readable after this, because the record is a slot in the
    // camera table and not memory owned by the camera.
    iCameraDestroy(a);
    EXPECT_EQ(ra.postProcessTargets.color[0].texture, nullptr);
    CAMERA* c = iCameraCreate(0, 0, 1, 1);
    // Camera b is still alive and keeps its own stack, so the freed one is what the new camera
    // gets.
    EXPECT_EQ(Record(c).pipelineStack, sa);
}

// The headset's functions take no camera: they find both eyes through the global state, which is
// why the test has to put its own cameras there first.
TEST_F(CameraPostProcessTest, HeadsetMembersApplyToBothEyeCameras) {
    CAMERA* left = iCameraCreate(0, 0, 0.5f, 1);
    CAMERA* right = iCameraCreate(0.5f, 0, 0.5f, 1);
    const OculusRiftState saved = gOculusRiftState;
    gOculusRiftState.leftCamera = left;
    gOculusRiftState.rightCamera = right;
    // Set before the effect is turned on: the value is cut from 7 to 5 and must survive the switch
    // that follows.
    iOculusRiftPostProcessBleachBypassIntensitySet(7.0f);
    iOculusRiftCameraPostProcess_BleachBypass_Use();
    iOculusRiftCameraPostProcessApply();
    // Put back before the checks, so the global does not keep pointing at this test's cameras
    // afterwards.
    gOculusRiftState.leftCamera = saved.leftCamera;
    gOculusRiftState.rightCamera = saved.rightCamera;
    for (CAMERA* eye : {left, right}) {
        EXPECT_EQ(Record(eye).postProcess.bleachBypassIntensity, 5.0f);
        EXPECT_TRUE(Record(eye).postProcess.bleachBypass);
        EXPECT_TRUE(Record(eye).postProcessApplied);
    }
}

} // namespace
