// The material pipeline table after start-up: stage and pipeline counts, the owners' stages shared by
// their variants, the stages' constant buffers, a missing stage file, and the scene-path switch.
#include <filesystem>
#include <string>

#include "core/core_services.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "materials/material_permutations.h"
#include "materials/mesh_material_defaults.h"
#include "materials/scene_paths.h"
#include "materials/services.h"
#include "mesh/mesh_fixture.h"
#include "support/test_support.h"
#include "win32/message_box.h"

namespace {

using meshtest::MeshTest;

int Used(int highWater) {
    return highWater - 1;
}

const ShaderPipelineRecord& Pipeline(int index) {
    return gShaderPipelineTable.Slot(index);
}

TEST_F(MeshTest, StartUpLoadsEveryPermutationWithoutAMessage) {
    // Re-started with the log kept: the fixture clears it after its start.
    iKestraneEngine_Exit();
    win32::MessageBoxLogClear();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(win32::MessageBoxLog().empty());

    // Debug 12 + sprite 1 + skies 14, then emissive 192, smooth 480, normal map 544; then the
    // tessellated kinds: vs_1 and vs_2 of two halves at six paths for smooth and normal map, eight hull
    // stages per half and path for all three, one domain stage per half and path for smooth and normal
    // map and twelve per path for displacement (three families, two forms, two halves); then the
    // post-process pipelines (2 vertex, 139 pixel and 1 geometry stage, 192 pipelines), the 70
    // shadow pipelines (6 with a geometry stage), the 176 texture-projection pipelines, the 8 fluid
    // pipelines (each map pass's quad stage loaded once per variant), and last the 12 particle paths
    // and the particle step.
    EXPECT_EQ(Used(gVertexShaderTable.HighWater()), 27 + 80 + 64 + 80 + 2 * 24 + 2 + 70 + 176 + 8 + 12);
    EXPECT_EQ(Used(gPixelShaderTable.HighWater()), 27 + 192 + 480 + 544 + 139 + 70 + 176 + 8 + 12);
    EXPECT_EQ(Used(gGeometryShaderTable.HighWater()), 2 + 20 + 16 + 20 + 1 + 6 + 12);
    EXPECT_EQ(Used(gHullShaderTable.HighWater()), 3 * 96);
    EXPECT_EQ(Used(gDomainShaderTable.HighWater()), 12 + 12 + 72);
    constexpr int kTessellated = 5760 + 6144 + 12288;
    EXPECT_EQ(Used(gShaderPipelineTable.HighWater()),
              27 + 192 + 480 + 544 + kTessellated + 192 + 70 + 176 + 8 + 13);
    // They fit the table's 25,895 pipelines with one to spare.
    EXPECT_EQ(kShaderPipelineCapacity - 1 - Used(gShaderPipelineTable.HighWater()), 1);

    // Cells written per kind: the untessellated kinds at combination 0 of paths 1..6, the tessellated
    // ones at combinations 1..16 (16 per variant, group and path; the displacement kind's flat-plane
    // forms 20 variants up). Nothing anywhere else.
    const int expected[kMaterialKinds] = {
        12, 6, 6, 144, 360, 408, 15 * 4 * 6 * 16, 16 * 4 * 6 * 16, 32 * 4 * 6 * 16};
    for (int k = 0; k < kMaterialKinds; ++k) {
        const bool tessellated = k >= kMaterialTessellationSmooth;
        int cells = 0, stray = 0;
        for (int v = 0; v < kMaterialVariants; ++v)
            for (int g = 0; g < kPipelineGroups; ++g)
                for (int p = 0; p < kScenePaths; ++p)
                    for (int t = 0; t < kTessellationCombos; ++t)
                        if (gMaterialPipelineTable[k][v][g][p][t] != 0) {
                            ++cells;
                            const bool combo = tessellated ? t >= 1 && t <= 16 : t == 0;
                            const bool variant =
                                k != kMaterialTessellationDisplacement || v < 16 || (v >= 20 && v < 36);
                            stray += p < 1 || p > 6 || !combo || !variant;
                        }
        EXPECT_EQ(cells, expected[k]) << "kind " << k;
        EXPECT_EQ(stray, 0) << "kind " << k;
    }
    EXPECT_EQ(gMaterialPipelineTable[kMaterialTessellationSmooth][15][kGroupPlain][1][1], 0);

    // The load order hands out the indices: debug colour-only path 1 first, then the emissive base
    // variant right after the 27 sky, sprite and debug pipelines.
    EXPECT_EQ(gDebugPipelineSets[0].pipeline[1], 1);
    EXPECT_EQ(gEmissivePipelineSets[0].plainVertexShader[1], 28);
    EXPECT_EQ(gEmissivePipelineSets[0].plainPipeline[1], 28);
    EXPECT_EQ(gMaterialPipelineTable[kMaterialSkyBox][0][kGroupPlain][4][0], gSkyBoxPipelineSet.pipeline[4]);
    EXPECT_EQ(gMaterialPipelineTable[kMaterialSkyBox][0][kGroupFog][4][0], 0);
    EXPECT_EQ(gShaderPipelineTable.Slot(gSpritePipeline.pipeline).pixelShader, gSpritePipeline.pixelShader);
}

// Every variant's pipelines draw with its owner's vertex shaders (and CEM geometry shaders); a
// non-owner keeps 0 in its own fields.
TEST_F(MeshTest, VariantsDrawWithTheirOwnersStages) {
    for (const MaterialKindDescription* kind : {&kEmissiveKind, &kSmoothKind, &kNormalMapKind}) {
        for (int v = 0; v < kind->variants; ++v) {
            const MaterialPipelineSet& s = kind->sets[v];
            const MaterialPipelineSet& o = kind->sets[kind->owners[v]];
            const std::string at = std::string(kind->directory) + " variant " + std::to_string(v);
            if (kind->owners[v] != v) {
                EXPECT_EQ(s.plainVertexShader[3], 0) << at;
                EXPECT_EQ(s.clipVertexShader[3], 0) << at;
                EXPECT_EQ(s.cemPlainGeometryShader, 0) << at;
                EXPECT_EQ(s.cemFogClipGeometryShader, 0) << at;
            }
            for (int n = 1; n <= 6; ++n) {
                ASSERT_NE(o.plainVertexShader[n], 0) << at;
                EXPECT_EQ(Pipeline(s.plainPipeline[n]).vertexShader, o.plainVertexShader[n])
                    << at << " " << n;
                EXPECT_EQ(Pipeline(s.fogPipeline[n]).vertexShader, o.plainVertexShader[n]) << at << " " << n;
                EXPECT_EQ(Pipeline(s.clipPipeline[n]).vertexShader, o.clipVertexShader[n]) << at << " " << n;
                EXPECT_EQ(Pipeline(s.fogClipPipeline[n]).vertexShader, o.clipVertexShader[n]) << at;
                EXPECT_EQ(Pipeline(s.fogPipeline[n]).pixelShader, s.fogPixelShader[n]) << at;
                EXPECT_EQ(Pipeline(s.plainPipeline[n]).geometryShader, 0) << at;
            }
            EXPECT_EQ(Pipeline(s.rt2dFogPipeline).vertexShader, o.rt2dPlainVertexShader) << at;
            EXPECT_EQ(Pipeline(s.rt2dFogClipPipeline).vertexShader, o.rt2dClipVertexShader) << at;
            EXPECT_EQ(Pipeline(s.cemFogPipeline).vertexShader, o.cemPlainVertexShader) << at;
            EXPECT_EQ(Pipeline(s.cemFogPipeline).geometryShader, o.cemFogGeometryShader) << at;
            EXPECT_EQ(Pipeline(s.cemFogClipPipeline).vertexShader, o.cemClipVertexShader) << at;
            EXPECT_EQ(Pipeline(s.cemFogClipPipeline).geometryShader, o.cemFogClipGeometryShader) << at;
            EXPECT_NE(o.cemFogClipGeometryShader, 0) << at;
        }
    }
    // Variants that could be taken for the owner of a sibling: subsurface_3d_AB and reflect_AB.
    EXPECT_EQ(kSmoothKind.owners[10], 7);
    EXPECT_EQ(kSmoothKind.owners[14], 0);
    EXPECT_EQ(kNormalMapKind.owners[15], 0);
    EXPECT_EQ(kNormalMapKind.owners[16], 16);
    EXPECT_EQ(kEmissiveKind.owners[2], 1);
}

TEST_F(MeshTest, StagesTakeTheBuffersAndFilesOfTheirPermutation) {
    struct Case {
        int stage;
        const char* file;
        std::vector<int> sizes;
        bool transform, lights;
    };
    const MaterialPipelineSet& glass = gNormalMapPipelineSets[11];
    const Case cases[] = {
        {glass.fogClipPixelShader[4],
         "_res\\default\\Precompiled\\BASE\\normal_map\\path_4\\planar_glass\\fog\\clip_plane\\ps.hlslo",
         {848, 208, 720},
         true,
         true},
        {gSmoothPipelineSets[12].plainPixelShader[2],
         "_res\\default\\Precompiled\\BASE\\smooth\\path_2\\subsurface_AB_Map\\ps.hlslo",
         {208, 720},
         false,
         true},
        {gSmoothPipelineSets[12].rt2dFogPixelShader,
         "_res\\default\\Precompiled\\RT2D\\smooth\\subsurface_AB_map\\fog\\ps.hlslo",
         {848, 208, 720},
         true,
         true},
        {gEmissivePipelineSets[3].cemFogPixelShader,
         "_res\\default\\Precompiled\\CEM\\emissive\\base_trail\\fog\\ps.hlslo",
         {848, 720},
         true,
         false},
        {gEmissivePipelineSets[0].clipPixelShader[6],
         "_res\\default\\Precompiled\\BASE\\emissive\\path_6\\base\\clip_plane\\ps.hlslo",
         {720},
         false,
         false},
        {gSpritePipeline.pixelShader,
         "_res\\default\\Precompiled\\BASE\\sprite\\ps.hlslo",
         {208},
         false,
         true},
        {gSkyBoxPipelineSet.pixelShader[1],
         "_res\\default\\Precompiled\\BASE\\skybox\\path_1\\ps.hlslo",
         {},
         false,
         false},
    };
    for (const Case& c : cases) {
        const PixelShaderRecord& r = gPixelShaderTable.Slot(c.stage);
        EXPECT_EQ(r.filePath, c.file);
        EXPECT_EQ(r.bufferSizes, c.sizes) << c.file;
        EXPECT_EQ(r.takesEngineBuffer[0], c.transform) << c.file;
        EXPECT_EQ(r.takesEngineBuffer[1], c.lights) << c.file;
    }
    const VertexShaderRecord& sky = gVertexShaderTable.Slot(gSkyBoxPipelineSet.cemVertexShader);
    EXPECT_EQ(sky.bufferSizes, (std::vector<int>{848, 80}));
    EXPECT_NE(sky.inputLayout, nullptr);
    EXPECT_EQ(gVertexShaderTable.Slot(gSkyDomePipelineSet.vertexShader[5]).bufferSizes,
              std::vector<int>{848});
    EXPECT_EQ(gVertexShaderTable.Slot(gSpritePipeline.vertexShader).bufferSizes, (std::vector<int>{848, 16}));
    EXPECT_EQ(gGeometryShaderTable.Slot(gSmoothPipelineSets[6].cemFogGeometryShader).bufferSizes,
              std::vector<int>{400});
    EXPECT_EQ(gGeometryShaderTable.Slot(gSmoothPipelineSets[6].cemFogGeometryShader).filePath,
              "_res\\default\\Precompiled\\CEM\\smooth\\base_AB\\fog\\gs.hlslo");
}

// A permutation whose pixel stage is missing: one message, index 0 kept, the pipeline still made, and
// everything around it loaded.
class MissingStageTest : public ke2test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        VertexShaderTableAllocate();
        GeometryShaderTableAllocate();
        PixelShaderTableAllocate();
        ShaderPipelineTableAllocate();
        MaterialPipelineTableClear(); // as the start-up does before the loaders
    }
    void TearDown() override {
        MaterialPipelineTableClear();
        ShaderPipelineTableRelease();
        PixelShaderTableRelease();
        GeometryShaderTableRelease();
        VertexShaderTableRelease();
        TempDirTest::TearDown();
    }
};

TEST_F(MissingStageTest, APermutationWithoutItsPixelStageIsStillRegistered) {
    namespace fs = std::filesystem;
    const std::string run = oldDir_ + "/_res/default/Precompiled/";
    for (const std::string tree :
         {"BASE/emissive/path_1/base", "BASE/emissive/path_2/base", "BASE/emissive/path_3/base",
          "BASE/emissive/path_4/base", "BASE/emissive/path_5/base", "BASE/emissive/path_6/base",
          "RT2D/emissive/base", "CEM/emissive/base"}) {
        fs::create_directories("_res/default/Precompiled/" + tree);
        fs::copy(run + tree, "_res/default/Precompiled/" + tree, fs::copy_options::recursive);
    }
    fs::remove("_res/default/Precompiled/BASE/emissive/path_3/base/fog/ps.hlslo");

    MaterialPipelineSet sets[1] = {};
    const char* const directories[] = {"base"};
    const int owners[] = {0};
    const MaterialKindDescription kind{kMaterialEmissive, "emissive", false,  1,
                                       directories,       nullptr,    owners, sets};
    MaterialKindPipelinesLoad(kind);

    const auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Pixel Shader FilePath does not exist!\nFilePath: "
                           "_res\\default\\Precompiled\\BASE\\emissive\\path_3\\base\\fog\\ps.hlslo");
    EXPECT_EQ(sets[0].fogPixelShader[3], 0);
    ASSERT_NE(sets[0].fogPipeline[3], 0);
    EXPECT_EQ(Pipeline(sets[0].fogPipeline[3]).pixelShader, 0);
    EXPECT_EQ(Pipeline(sets[0].fogPipeline[3]).vertexShader, sets[0].plainVertexShader[3]);
    EXPECT_EQ(gMaterialPipelineTable[kMaterialEmissive][0][kGroupFog][3][0], sets[0].fogPipeline[3]);
    EXPECT_EQ(Used(gShaderPipelineTable.HighWater()), 32);
    EXPECT_EQ(Used(gPixelShaderTable.HighWater()), 31);
    EXPECT_EQ(Used(gVertexShaderTable.HighWater()), 16);
    EXPECT_EQ(Used(gGeometryShaderTable.HighWater()), 4);
}

TEST(ScenePathTest, MotionBlurThenGlowChooseTheFamilyAndHbaoItsForm) {
    struct Case {
        bool hbao, glow, motionBlur;
        int path;
    };
    const Case cases[] = {{false, false, false, 1}, {true, false, false, 4}, {false, true, false, 3},
                          {true, true, false, 5},   {false, false, true, 2}, {true, false, true, 6},
                          {false, true, true, 2},   {true, true, true, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(ScenePathChoose(c.hbao, c.glow, c.motionBlur), c.path) << c.hbao << c.glow << c.motionBlur;
}

TEST_F(MeshTest, EachCameraRepointsMeshesAtItsScenePath) {
    MD5MESH* mesh = Quad();
    MD5MESH* sprite = Quad();
    MD5MESH* sky = Quad();
    MD5MESH* tessellated = Quad();
    MeshRecord& m = Record(mesh);
    Record(sprite).isSprite = 1;
    SkyBoxShaderApply(MeshSlot(sky));
    const MaterialPipelineSet& base = gSmoothPipelineSets[0];
    // A new mesh has the smooth base material of scene path 1.
    EXPECT_EQ(m.pipeline, base.plainPipeline[1]);
    EXPECT_EQ(m.groupPipelines[kGroupFog][kRenderPathRt2d], base.rt2dFogPipeline);
    const int spritePipeline = Record(sprite).pipeline;

    // A flat-plane displacement mesh of variant 23 falls back to normal-map variant 3.
    MeshRecord& t = Record(tessellated);
    t.materialKind = kMaterialTessellationDisplacement;
    t.materialVariant = 23;
    t.tessellated = 1;
    t.flatPlane = 1;
    t.tessellationCombo = 4;
    gMaterialPipelineTable[kMaterialTessellationDisplacement][23][kGroupClipPlane][5][4] = 777;

    CameraScenePathApply(true, true, false);
    EXPECT_EQ(m.pipeline, base.plainPipeline[5]);
    EXPECT_EQ(m.groupPipelines[kGroupPlain][kRenderPathBase], base.plainPipeline[5]);
    EXPECT_EQ(m.groupPipelines[kGroupFog][kRenderPathBase], base.fogPipeline[5]);
    EXPECT_EQ(m.groupPipelines[kGroupFogClipPlane][kRenderPathBase], base.fogClipPipeline[5]);
    EXPECT_EQ(m.groupPipelines[kGroupFog][kRenderPathRt2d], base.rt2dFogPipeline);
    EXPECT_EQ(m.groupPipelines[kGroupClipPlane][kRenderPathCem], base.cemClipPipeline);
    EXPECT_EQ(Record(sprite).pipeline, spritePipeline);
    // The sky has no fog or clip permutations: every group keeps a pipeline.
    for (int g = 0; g < kPipelineGroups; ++g)
        EXPECT_EQ(Record(sky).groupPipelines[g][kRenderPathBase], gSkyBoxPipelineSet.pipeline[5]) << g;
    EXPECT_EQ(Record(sky).groupPipelines[kGroupFog][kRenderPathCem], gSkyBoxPipelineSet.cemPipeline);
    EXPECT_EQ(t.groupPipelines[kGroupClipPlane][kRenderPathBase], 777);
    EXPECT_EQ(t.untessellatedPipelines[0], gNormalMapPipelineSets[3].plainPipeline[5]);
    EXPECT_EQ(t.untessellatedPipelines[2], gNormalMapPipelineSets[3].fogPipeline[5]);
    EXPECT_EQ(t.untessellatedPipelines[4], gNormalMapPipelineSets[3].fogClipPipeline[5]);

    // A destroyed slot is skipped.
    const int slot = MeshSlot(mesh);
    ASSERT_TRUE(iMeshDestroy(mesh));
    const int left = gMeshTable.Slot(slot).pipeline;
    CameraScenePathApply(false, false, true);
    EXPECT_EQ(gMeshTable.Slot(slot).pipeline, left);
    EXPECT_EQ(Record(sky).pipeline, gSkyBoxPipelineSet.pipeline[2]);
}

} // namespace
