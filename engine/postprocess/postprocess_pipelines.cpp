// Loads the POSTPROCESS stage files into the engine's stage tables and registers one pipeline per slot.
// The definitions are a table built once, in the order the start-up messages follow.
#include "postprocess/postprocess_pipelines.h"

#include "core/helpers.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "postprocess/services.h"
#include "render/camera_record.h"

#include <initializer_list>

// Turns a table of shader files into the engine-wide set of post-process pipeline handles kept
// here. Build lists a name, a slot and stage files for each pipeline, and the list is made once on
// first use. PostProcessPipelinesLoad walks it in order, loads the stages, files their handles by
// slot and creates the pipelines. The colour scene must come first, because it loads the quad
// vertex shader that later pixel pipelines share. The finished handles can be copied out as a
// list, while drawing code looks pipelines up in a camera's own stack.
PostProcessPipelineHandles gPostProcessPipelines;

namespace {
namespace Slot = PostProcessPipelineSlot;
using Kind = PostProcessStageFile::Kind;
// Paths are built by plain concatenation, so this root and every directory passed to Stage must
// end in a backslash.
constexpr const char* kRoot = "_res\\default\\Precompiled\\POSTPROCESS\\";

// Collects definitions in call order, which is also the order in which they are loaded. Quad and
// Cs make a definition with a single stage; Add followed by Stage calls makes one with several.
struct Builder {
    std::vector<PostProcessPipelineDefinition> defs;

    // The reference points into the vector, and the next Add may move its elements. Finish adding
    // stages to one definition before starting another.
    PostProcessPipelineDefinition& Add(const std::string& entry, int slot) {
        defs.push_back({entry, slot, {}});
        return defs.back();
    }
    // The sizes are the stage's own constant buffers in bind order. The order of Stage calls
    // matters too, since loading looks at the first and last stage to decide on the shared vertex
    // shader.
    static void Stage(PostProcessPipelineDefinition& d, Kind kind, const std::string& dir,
                      const std::string& file, std::initializer_list<int> sizes, bool perObject = false) {
        d.stages.push_back({kind, std::string(kRoot) + dir + file, std::vector<int>(sizes), perObject});
    }
    // Registers a pixel stage only; PostProcessPipelinesLoad supplies the quad vertex shader
    // later.
    void Quad(const std::string& entry, int slot, const std::string& dir, std::initializer_list<int> sizes,
              bool perObject = false) {
        Stage(Add(entry, slot), Kind::Pixel, dir, "ps.hlslo", sizes, perObject);
    }
    // Takes the file name separately, because the compute families keep several variants in one
    // directory.
    void Cs(const std::string& entry, int slot, const std::string& dir, const std::string& file,
            std::initializer_list<int> sizes) {
        Stage(Add(entry, slot), Kind::Compute, dir, file, sizes);
    }
};

// One combination of film effects. The suffix extends the entry name, the subdirectory the path,
// and the flags pick the constant buffers, so all three must describe the same combination.
struct Permutation {
    const char* suffix;
    const char* subdirectory;
    bool grain, scan, dirt, vignette;
};
// The index is the p given to Slot::Color, so reordering rows moves pipelines to other slots. The
// twelve rows are the four mixes of grain and vignette, each with neither extra, with scanlines or
// with dirt; scanlines and dirt are never combined.
constexpr Permutation kPermutations[12] = {
    {"", "", false, false, false, false},
    {"_FilmGrain", "film_grain\\", true, false, false, false},
    {"_Vignette", "vignette\\", false, false, false, true},
    {"_FilmGrain_Vignette", "film_grain_vignette\\", true, false, false, true},
    {"_Scanline", "scanline\\", false, true, false, false},
    {"_Scanline_Vignette", "scanline_vignette\\", false, true, false, true},
    {"_FilmGrain_Scanline", "film_grain_scanline\\", true, true, false, false},
    {"_FilmGrain_Scanline_Vignette", "film_grain_scanline_vignette\\", true, true, false, true},
    {"_FilmDirt", "film_dirt\\", false, false, true, false},
    {"_FilmDirt_Vignette", "film_dirt_vignette\\", false, false, true, true},
    {"_FilmGrain_FilmDirt", "film_grain_dirt\\", true, false, true, false},
    {"_FilmGrain_FilmDirt_Vignette", "film_grain_dirt_vignette\\", true, false, true, true},
};

// Builds one grading mode with one effect combination. For p = 3 outside the sepia modes, the name
// gains _FilmGrain_Vignette, the path film_grain_vignette and the sizes are 32, 16, 80.
void ColorPipeline(Builder& b, int mode, int p) {
    static const char* const prefix[7] = {"PS_PostProcess_ColorScene",
                                          "PS_PostProcess_ColorGrading_BleachBypass",
                                          "PS_PostProcess_ColorGrading_XPro",
                                          "PS_PostProcess_ColorGrading_XProCrush",
                                          "PS_PostProcess_ColorGrading_Sepia",
                                          "PS_PostProcess_ColorGrading_SepiaCrush",
                                          "PS_PostProcess_ColorGrading_Monochrome"};
    static const char* const dir[7] = {"color_grading\\scene\\",     "color_grading\\bleach_bypass\\",
                                       "color_grading\\xpro\\",      "color_grading\\xpro_crush\\",
                                       "color_grading\\sepia\\",     "color_grading\\sepia_crush\\",
                                       "color_grading\\monochrome\\"};
    const Permutation& q = kPermutations[p];
    std::string directory = std::string(dir[mode]) + q.subdirectory;
    if (p == 0 && mode == Slot::kColorScene) directory = "base\\";
    if (p == 0 && mode == Slot::kSepiaCrush) directory = "color_grading\\sepia_Crush\\";
    // The buffer order is the binding order: sepia, grain, scanline or dirt, vignette, then the
    // 80-byte block. That last block therefore has no fixed index: it is 0 with no effects and 3
    // for p = 11 without sepia. Sepia with p = 11 gives 32, 32, 48, 16, 80, which uses all five
    // blocks a PostProcessQuadPass can hold.
    std::vector<int> sizes;
    if (mode == Slot::kSepia || mode == Slot::kSepiaCrush) sizes.push_back(32);
    if (q.grain) sizes.push_back(32);
    if (q.scan) sizes.push_back(32);
    if (q.dirt) sizes.push_back(48);
    if (q.vignette) sizes.push_back(16);
    sizes.push_back(80);
    PostProcessPipelineDefinition& d = b.Add(std::string(prefix[mode]) + q.suffix, Slot::Color(mode, p));
    // Added directly because Stage takes an initializer list, and these sizes are only known at
    // run time.
    d.stages.push_back({Kind::Pixel, std::string(kRoot) + directory + "ps.hlslo", sizes, false});
}

std::vector<PostProcessPipelineDefinition> Build() {
    Builder b;
    // 1. The colour scene with the quad vertex shader, the headset distortion.
    PostProcessPipelineDefinition& scene = b.Add("PS_PostProcess_ColorScene", Slot::ColorScene);
    // The only quad vertex stage in the table. It precedes the pixel stage so that the last stage
    // is a pixel one, which the load step tests.
    Builder::Stage(scene, Kind::QuadVertex, "base\\", "vs.hlslo", {});
    Builder::Stage(scene, Kind::Pixel, "base\\", "ps.hlslo", {80});
    b.Quad("PS_PostProcess_Oculus_Rift_Scene", Slot::OculusRiftScene, "oculus_rift\\distortion\\", {64});
    b.Quad("PS_PostProcess_Oculus_Rift_CA_Scene", Slot::OculusRiftCaScene, "oculus_rift\\distortion_ca\\",
           {64});
    // 2. FXAA.
    for (int i = 0; i < 6; ++i)
        b.Quad("PS_PostProcess_FXAA", Slot::Fxaa + i, "fxaa\\mode_" + std::to_string(i) + "\\", {16});
    // 3. The colour-scene permutations.
    for (int p : {1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9})
        ColorPipeline(b, Slot::kColorScene, p);
    // 4.
    b.Quad("PS_PostProcess_ToonOutline", Slot::ToonOutline, "toon_outline\\", {32});
    // An empty list means the stage has no constant buffers of its own; LoadStage then passes null
    // to the loader.
    b.Quad("PS_PostProcess_ShadowClip", Slot::ShadowClip, "shadow_clip\\", {});
    // The only definition that sets perObject, a flag LoadStage hands on to the pixel loader
    // alone.
    b.Quad("PS_PostProcess_SSAO", Slot::Ssao, "ssao\\", {368}, true);
    b.Cs("BoxBlur_H", Slot::BoxBlurH, "cs\\blur_h\\", "cs.hlslo", {48});
    b.Cs("BoxBlur_V", Slot::BoxBlurV, "cs\\blur_v\\", "cs.hlslo", {48});
    // 5. The compute families.
    for (int i = 0; i < 9; ++i)
        b.Cs("BLUR_V", Slot::BlurV + i, "cs\\nv_blur_v\\", "cs_x" + std::to_string(2 * i) + ".hlslo", {112});
    // Nine variants in consecutive slots, with files numbered in steps of two: i = 3 loads
    // cs_x6.hlslo. They share one entry name, so the slot is what tells them apart.
    for (int i = 0; i < 9; ++i)
        b.Cs("BLUR_H", Slot::BlurH + i, "cs\\nv_blur_h\\", "cs_x" + std::to_string(2 * i) + ".hlslo", {112});
    for (int i = 0; i < 8; ++i)
        b.Cs("CS_HBAO_H", Slot::HbaoH + i, "cs\\nv_hbao_h\\", "cs_x" + std::to_string(i + 1) + ".hlslo",
             {112});
    // Here the file number is i + 1, so the eight slots load cs_x1 to cs_x8.
    for (int i = 0; i < 8; ++i)
        b.Cs("CS_HBAO_V", Slot::HbaoV + i, "cs\\nv_hbao_v\\", "cs_x" + std::to_string(i + 1) + ".hlslo",
             {112});
    // One row of the loop below: kind selects the family's slots through SampleRadius, and
    // constants tells whether its shaders take a 16-byte buffer.
    struct SampleFamily {
        const char* entry;
        const char* dir;
        int kind;
        bool constants;
    };
    for (const SampleFamily& f :
         {SampleFamily{"COC_Spread_H", "cs\\coc_spread_h\\", 0, false},
          SampleFamily{"COC_Spread_V", "cs\\coc_spread_v\\", 1, false},
          SampleFamily{"DOF_H", "cs\\dof_h\\", 2, true}, SampleFamily{"DOF_V", "cs\\dof_v\\", 3, true}})
        for (int i = 0; i < 3; ++i) {
            // Files count from 1 and slots from 0, so i = 2 loads cs_3.hlslo.
            const std::string file = "cs_" + std::to_string(i + 1) + ".hlslo";
            // Two calls, because a braced list cannot be an operand of the conditional operator.
            if (f.constants)
                b.Cs(f.entry, Slot::SampleRadius(i, f.kind), f.dir, file, {16});
            else
                b.Cs(f.entry, Slot::SampleRadius(i, f.kind), f.dir, file, {});
        }
    // 6.
    b.Quad("PS_PostProcess_Bokeh_Point_Gen", Slot::BokehPointGen, "bokeh_point_gen\\", {16});
    // The one definition with its own vertex and geometry stages. Putting the vertex stage first
    // is what stops the load step from replacing it with the quad's.
    PostProcessPipelineDefinition& shape = b.Add("PS_PostProcess_Bokeh_Shape_Gen", Slot::BokehShapeGen);
    Builder::Stage(shape, Kind::Vertex, "bokeh_shape_gen\\", "vs.hlslo", {48});
    Builder::Stage(shape, Kind::Geometry, "bokeh_shape_gen\\", "gs.hlslo", {});
    Builder::Stage(shape, Kind::Pixel, "bokeh_shape_gen\\", "ps.hlslo", {48});
    b.Quad("PS_PostProcess_Luminance", Slot::Luminance, "luminance\\", {});
    b.Quad("PS_PostProcess_Luminance_Adaption", Slot::LuminanceAdaption, "luminance_adaption\\", {16});
    b.Quad("PS_PostProcess_Bloom_Threshold", Slot::BloomThreshold, "bloom_threshold\\", {16});
    b.Cs("Bloom_BoxBlur_H", Slot::BloomBoxBlurH, "cs\\bloom_blur_h\\", "cs.hlslo", {32});
    b.Cs("Bloom_BoxBlur_V", Slot::BloomBoxBlurV, "cs\\bloom_blur_v\\", "cs.hlslo", {32});
    b.Cs("CS_MotionBlur", Slot::CsMotionBlur, "motion_blur\\", "cs.hlslo", {160});
    // ThicknessMapBlurPasses takes this pipeline and the vertical one straight from the global
    // handles, not from a camera's stack.
    b.Cs("Shadow_BoxBlur_H", Slot::ShadowBoxBlurH, "cs\\shadow_blur_h\\", "cs.hlslo", {32});
    b.Cs("Shadow_BoxBlur_V", Slot::ShadowBoxBlurV, "cs\\shadow_blur_v\\", "cs.hlslo", {32});
    b.Quad("PS_PostProcess_Tone_Map", Slot::ToneMap, "tone_map\\", {16});
    b.Quad("PS_PostProcess_Luminance_Extract", Slot::LuminanceExtract, "luminance_extract\\", {16});
    b.Quad("PS_PostProcess_LensFlare", Slot::LensFlare, "lens_flare\\", {32});
    b.Quad("PS_PostProcess_LensFlare_Mask", Slot::LensFlareMask, "lens_flare_mask\\", {32});
    b.Quad("PS_PostProcess_Color_Luminance_Extract", Slot::ColorLuminanceExtract, "color_luminance_extract\\",
           {16});
    // 7. The grading modes.
    for (int mode = Slot::kBleachBypass; mode <= Slot::kMonochrome; ++mode)
        for (int p = 0; p < 12; ++p)
            ColorPipeline(b, mode, p);
    // 8.
    b.Quad("PS_PostProcess_Motion_Blur", Slot::MotionBlur, "motion_blur\\", {160});
    b.Quad("PS_PostProcess_Combine_Scene_SSAO", Slot::CombineSceneSsao, "combine\\scene_ssao\\", {368});
    b.Quad("PS_PostProcess_Combine_Scene_HBAO", Slot::CombineSceneHbao, "combine\\scene_hbao\\", {16});
    b.Quad("PS_PostProcess_Combine_Scene_Blur", Slot::CombineSceneBlur, "combine\\scene_blur\\", {48});
    b.Quad("PS_PostProcess_Combine_Scene_DOF", Slot::CombineSceneDof, "combine\\scene_dof\\", {});
    b.Quad("PS_PostProcess_Combine_Scene_DOF_Bokeh", Slot::CombineSceneDofBokeh, "combine\\scene_dof_bokeh\\",
           {});
    b.Quad("PS_PostProcess_Combine_Scene_Luminance", Slot::CombineSceneLuminance,
           "combine\\scene_luminance_bloom\\", {});
    b.Quad("PS_PostProcess_Combine_Scene_HBAO_Luminance", Slot::CombineSceneHbaoLuminance,
           "combine\\scene_hbao_luminance_bloom\\", {16});
    b.Quad("PS_PostProcess_Combine_Scene_SSAO_Luminance", Slot::CombineSceneSsaoLuminance,
           "combine\\scene_ssao_luminance_bloom\\", {});
    b.Quad("PS_PostProcess_Combine_Scene_DOF_Luminance", Slot::CombineSceneDofLuminance,
           "combine\\scene_dof_luminance_bloom\\", {});
    b.Quad("PS_PostProcess_Combine_Scene_DOF_Bokeh_Luminance", Slot::CombineSceneDofBokehLuminance,
           "combine\\scene_dof_bokeh_luminance_bloom\\", {});
    b.Quad("PS_PostProcess_Combine_Scene_Luminance_LensFlare", Slot::CombineSceneLuminanceLensFlare,
           "combine\\scene_luminance_bloom_lf\\", {});
    b.Quad("PS_PostProcess_Combine_Scene_Blur_Luminance", Slot::CombineSceneBlurLuminance,
           "combine\\scene_blur_Luminance\\", {48});
    b.Quad("PS_PostProcess_Combine_Scene_HBAO_Luminance_LensFlare", Slot::CombineSceneHbaoLuminanceLensFlare,
           "combine\\scene_hbao_luminance_bloom_lf\\", {16});
    b.Quad("PS_PostProcess_Combine_Scene_SSAO_Luminance_LensFlare", Slot::CombineSceneSsaoLuminanceLensFlare,
           "combine\\scene_ssao_luminance_bloom_lf\\", {});
    b.Quad("PS_PostProcess_Combine_Luminance_GodRays", Slot::CombineLuminanceGodRays,
           "combine\\luminance_godrays\\", {16});
    // Two buffers: PostProcessCombine uploads the blur grid into the first and the blend value
    // into the second.
    b.Quad("PS_PostProcess_Combine_Blur_Luminance_GodRays", Slot::CombineBlurLuminanceGodRays,
           "combine\\scene_blur_godrays\\", {48, 16});
    b.Quad("PS_PostProcess_Combine_Scene_Glow", Slot::CombineSceneGlow, "combine\\scene_glow\\", {16});
    // PostProcessStructuredBufferCopy uploads only 8 bytes here; the buffer is 16 because Direct3D
    // 11 sizes constant buffers in multiples of 16.
    b.Quad("PS_PostProcess_Copy", Slot::Copy, "operations\\sb_to_texture\\copy\\", {16});
    b.Quad("PS_PostProcess_CopyTranspose", Slot::CopyTranspose, "operations\\sb_to_texture\\copy_tranpose\\",
           {16});
    b.Quad("PS_PostProcess_ConvertRectToPolar", Slot::ConvertRectToPolar,
           "operations\\sb_to_texture\\convert_rect_to_polar\\", {16});
    b.Quad("PS_PostProcess_ConvertPolarToRect", Slot::ConvertPolarToRect,
           "operations\\sb_to_texture\\convert_polar_to_rect\\", {16});
    b.Quad("PS_PostProcess_CopyTexture", Slot::CopyTexture, "operations\\copy_texture\\", {});
    b.Quad("PS_PostProcess_CopyTexture2", Slot::CopyTexture2, "operations\\copy_texture_2\\", {});
    b.Quad("PS_Linearize_Depth", Slot::LinearizeDepth, "operations\\linearize_depth\\", {16});
    b.Quad("PS_LinearDepth_BlurFactor", Slot::LinearDepthBlurFactor, "operations\\depth_blur\\", {32});
    b.Quad("PS_PostProcess_Flip_XY", Slot::FlipXY, "operations\\flip_xy\\", {});
    b.Quad("PS_PostProcess_CopyTexture_Luminance", Slot::CopyTextureLuminance,
           "operations\\copy_texture_luminance\\", {});
    b.Quad("PS_PostProcess_GlowExtract", Slot::GlowExtract, "operations\\glow_extract\\", {});
    b.Quad("PS_PostProcess_GlowTrail", Slot::GlowTrail, "operations\\glow_trail\\", {16});
    b.Quad("PS_PostProcess_MergeShadowDepth", Slot::MergeShadowDepth, "operations\\merge_shadow_depth\\", {});
    b.Quad("PS_PostProcess_MergeShadowMaps", Slot::MergeShadowMaps, "operations\\merge_shadows\\", {});
    b.Quad("PS_PostProcess_DownScaleDepth", Slot::DownScaleDepth, "operations\\downscale_depth\\", {16});
    b.Quad("PS_PostProcess_Merge_RGB", Slot::MergeRgb, "operations\\merge_rgb\\", {});
    return b.defs;
}

// The loaders take a 0-ended list; none for an empty one.
int LoadStage(const PostProcessStageFile& f) {
    // Works on a copy, so the terminator never enters the cached definition: sizes 48, 16 become
    // 48, 16, 0. The copy dies on return, so the pointer is good only during the loader call.
    std::vector<int> list = f.sizes;
    list.push_back(0);
    const int* sizes = f.sizes.empty() ? nullptr : list.data();
    switch (f.kind) {
    case Kind::QuadVertex:
        return QuadVertexShaderLoad(f.path.c_str(), sizes);
    case Kind::Vertex:
        return VertexShaderLoad(f.path.c_str(), sizes, false, false);
    case Kind::Geometry:
        return GeometryShaderLoad(f.path.c_str(), sizes);
    case Kind::Pixel:
        return PixelShaderLoad(f.path.c_str(), sizes, f.perObject, false);
    case Kind::Compute:
        return ComputeShaderLoad(f.path.c_str(), sizes);
    }
    return 0;
}

// Its constructor runs during static initialisation. Objects in one source file are initialised in
// order of definition, so the handles defined at the top already exist when it clears them.
struct StaticClear {
    StaticClear() { PostProcessPipelinesClear(); }
} gStaticClear;
} // namespace

const std::vector<PostProcessPipelineDefinition>& PostProcessPipelineDefinitions() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every caller sees the same table.
    static const std::vector<PostProcessPipelineDefinition> defs = Build();
    return defs;
}

// Only forgets the handles by resetting them to their defaults; it releases no shader or pipeline.
void PostProcessPipelinesClear() {
    gPostProcessPipelines = PostProcessPipelineHandles{};
}

// Loads all stages of a definition before creating its pipeline. A second call loads and creates
// everything again and overwrites the stored handles.
void PostProcessPipelinesLoad() {
    PostProcessPipelineHandles& h = gPostProcessPipelines;
    for (const PostProcessPipelineDefinition& d : PostProcessPipelineDefinitions()) {
        const int s = d.slot;
        for (const PostProcessStageFile& f : d.stages) {
            const int stage = LoadStage(f);
            switch (f.kind) {
            case Kind::QuadVertex:
                // Kept apart from the per-slot handles because line after line of later
                // definitions borrows it, so it must be set before the first of them.
                h.quadVertexShader = stage;
                break;
            case Kind::Vertex:
                h.vertexShader[s] = stage;
                break;
            case Kind::Geometry:
                h.geometryShader[s] = stage;
                break;
            case Kind::Pixel:
                h.pixelShader[s] = stage;
                break;
            case Kind::Compute:
                h.computeShader[s] = stage;
                break;
            }
        }
        // Pixel pipelines take the shared quad vertex shader; the bokeh shape has its own stages.
        const bool quad = d.stages.back().kind == Kind::Pixel && d.stages.front().kind != Kind::Vertex;
        if (quad) h.vertexShader[s] = h.quadVertexShader;
        // Stages that a definition lacks keep whatever their slot already holds, which is the
        // default after a clear.
        h.pipeline[s] = ShaderPipelineCreate(h.vertexShader[s], 0, 0, h.geometryShader[s], h.pixelShader[s],
                                             h.computeShader[s]);
    }
}

// The caller's array must hold kCount entries, since the bound in the parameter is not enforced.
// This is a snapshot: call it after loading, as later changes to the global handles do not reach
// the copy.
void PostProcessPipelineSlotsFill(int list[PostProcessPipelineSlot::kCount]) {
    for (int s = 0; s < PostProcessPipelineSlot::kCount; ++s)
        list[s] = gPostProcessPipelines.pipeline[s];
}

// Gives 0 when the camera does not exist or has no stack, and PostProcessQuadDraw takes 0 as "do
// not draw". It reads the camera's stack and not the global handles, so the two may differ for the
// same slot.
int PostProcessPipelineOf(int camera, int slot) {
    const CameraRecord* c = CameraSlot(camera);
    if (!c || c->pipelineStack <= 0) return 0;
    return ShaderPipelineStackEntry(c->pipelineStack, slot);
}
