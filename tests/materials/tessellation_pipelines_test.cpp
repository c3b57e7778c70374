// The tessellated kinds' records and table cells after start-up: every pipeline's five stages by
// combination, group and variant, the stages only their owners load, the displacement kind's domain
// families and flat-plane records, the stage files and buffers, and a missing stage file.
#include <filesystem>
#include <set>
#include <string>

#include "core/core_services.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "materials/material_pipeline_sets.h"
#include "materials/services.h"
#include "materials/tessellation_pipeline_sets.h"
#include "mesh/mesh_fixture.h"
#include "support/test_support.h"
#include "win32/message_box.h"

namespace {

using meshtest::MeshTest;

// Checks the global set records, the pipeline records and the material table against one another
// by following indices: a set gives a pipeline index, that pipeline's record gives its stage
// indices, and 0 marks an empty slot. ExpectCombos does this for one list of pipelines, while the
// tests work out which record should have supplied each stage and pass that in. The first three
// tests read the state that MeshTest leaves after its set-up; the last fixture allocates its own
// tables and loads a single kind from a copied stage tree with one file removed.
const ShaderPipelineRecord& Pipeline(int index) {
    return gShaderPipelineTable.Slot(index);
}

// The group picks the array and the path picks the entry, so group 3 with path 2 reads
// fogClipPixelShader[2]. The group must be 0 to 3, in the order plain, fog, clip, fog with clip.
int PixelShaderOf(const MaterialPipelineSet& s, int group, int path) {
    const int32_t* ps[4] = {s.plainPixelShader, s.fogPixelShader, s.clipPixelShader, s.fogClipPixelShader};
    return ps[group][path];
}

// What one pipeline of a tessellated set must be made of.
struct Expected {
    // Both pointers refer to the stage arrays of whichever record owns them, which lets a variant
    // be compared with stages held by another record.
    const int* vertexShaders; // vs_1, vs_2
    const int* hullShaders;   // hs_1 .. hs_8
    int domainShader, pixelShader;
};

// Combinations count from 1, so slot 0 and the slots from 17 up must stay 0. The text in `at`
// names the list in each failure message.
void ExpectCombos(const int32_t* pipelines, const Expected& e, const std::string& at) {
    EXPECT_EQ(pipelines[0], 0) << at;
    for (int c = 17; c < kTessellationComboSlots; ++c)
        EXPECT_EQ(pipelines[c], 0) << at << " combo " << c;
    for (int c = 1; c <= 16; ++c) {
        // A failed ASSERT leaves only this helper, so the calling test goes on to its next list.
        // It also keeps index 0 from being looked up as if it were a pipeline.
        ASSERT_NE(pipelines[c], 0) << at << " combo " << c;
        const ShaderPipelineRecord& p = Pipeline(pipelines[c]);
        // The vertex stage changes every eight combinations and the hull stage with each one.
        // Combination 11 gives 10 / 8 = 1 and 10 % 8 = 2, which is vs_2 with hs_3.
        EXPECT_EQ(p.vertexShader, e.vertexShaders[(c - 1) / 8]) << at << " combo " << c;
        EXPECT_EQ(p.hullShader, e.hullShaders[(c - 1) % 8]) << at << " combo " << c;
        EXPECT_EQ(p.domainShader, e.domainShader) << at << " combo " << c;
        EXPECT_EQ(p.pixelShader, e.pixelShader) << at << " combo " << c;
        EXPECT_EQ(p.geometryShader, 0) << at;
        EXPECT_EQ(p.computeShader, 0) << at;
    }
}

// A stage slot of each listed field that is filled: the records that own stages hold them, the
// others hold zeros.
bool HoldsStages(const TessellationPipelineSet::Half& h, int path, bool vertex, bool hull, bool domain) {
    // Comparing with == checks both directions: an empty slot in an owner fails, and so does a
    // filled slot in a record that should only borrow. The two unused fields must be 0 in either
    // case.
    bool ok = (h.domainShader[path] != 0) == domain && h.unused1[path] == 0 && h.unused2[path] == 0;
    for (int v = 0; v < 2; ++v)
        ok = ok && (h.vertexShaders[path][v] != 0) == vertex;
    for (int k = 0; k < 8; ++k)
        ok = ok && (h.hullShaders[path][k] != 0) == hull;
    return ok;
}

// Stages are expected from variant 0 whatever the variant, but the pixel stage comes from the
// untessellated set with the same variant number.
TEST_F(MeshTest, SmoothAndNormalMapVariantsShareVariantZerosStagesWithTheirOwnPixelStages) {
    struct Kind {
        int kind, variants;
        const TessellationPipelineSet* sets;
        const MaterialPipelineSet* pixel;
    } kinds[] = {
        {kMaterialTessellationSmooth, kTessellationSmoothVariants, gTessellationSmoothPipelineSets,
         gSmoothPipelineSets},
        {kMaterialTessellationNormalMap, kTessellationNormalMapVariants, gTessellationNormalMapPipelineSets,
         gNormalMapPipelineSets},
    };
    for (const Kind& k : kinds) {
        const TessellationPipelineSet& first = k.sets[0];
        for (int v = 0; v < k.variants; ++v) {
            const TessellationPipelineSet& s = k.sets[v];
            for (int p = 0; p <= 6; ++p)
                for (int h = 0; h < 2; ++h) {
                    // Path 0 is checked too, and must be empty even in variant 0, because the
                    // stages start at path 1.
                    const bool owns = v == 0 && p >= 1;
                    EXPECT_TRUE(HoldsStages(s.halves[h], p, owns, owns, owns))
                        << "kind " << k.kind << " variant " << v << " path " << p << " half " << h;
                }
            for (int g = 0; g < 4; ++g)
                for (int p = 1; p <= 6; ++p) {
                    // Groups 0 and 1 (plain and fog) share the first half's stages; groups 2 and
                    // 3, which clip, share the second half's.
                    const auto& half = first.halves[g < 2 ? 0 : 1];
                    const std::string at = "kind " + std::to_string(k.kind) + " variant " +
                                           std::to_string(v) + " group " + std::to_string(g) + " path " +
                                           std::to_string(p);
                    const int32_t* pipelines = TessellationGroupPipelines(s, g, p);
                    ExpectCombos(pipelines,
                                 {half.vertexShaders[p], half.hullShaders[p], half.domainShader[p],
                                  PixelShaderOf(k.pixel[v], g, p)},
                                 at);
                    // The material table must repeat the set's own list for combinations 1 to 16
                    // and hold 0 in its other cells.
                    for (int c = 0; c < kTessellationCombos; ++c)
                        EXPECT_EQ(gMaterialPipelineTable[k.kind][v][g][p][c],
                                  c >= 1 && c <= 16 ? pipelines[c] : 0)
                            << at << " combo " << c;
                }
        }
    }
    // The two kinds load stages of their own; the pixel stages are the untessellated ones.
    EXPECT_NE(gTessellationSmoothPipelineSets[0].halves[0].hullShaders[3][0],
              gTessellationNormalMapPipelineSets[0].halves[0].hullShaders[3][0]);
    // One cell is spelled out without the helpers, so a mistake in their group or path mapping
    // can't hide here.
    EXPECT_EQ(
        Pipeline(gMaterialPipelineTable[kMaterialTessellationNormalMap][15][kGroupFog][2][9]).pixelShader,
        gNormalMapPipelineSets[15].fogPixelShader[2]);
}

// Each pipeline here draws on up to four records: vertex stages from normal map set 0, hull stages
// from displacement record 0, domain stages from the family's owner, and pixel stages from the
// normal map variant of the same number.
TEST_F(MeshTest, DisplacementVariantsUseTheirFamilysDomainStagesInBothForms) {
    // Maps each variant to the one whose record holds its domain stages. There are three owners:
    // 0, 6 and 12. Variant 15, for example, borrows from 6.
    const int owners[16] = {0, 0, 0, 0, 0, 0, 6, 0, 6, 0, 6, 0, 12, 12, 12, 6};
    const TessellationPipelineSet& vertexSource = gTessellationNormalMapPipelineSets[0];
    const TessellationPipelineSet& hullSource = gTessellationDisplacementPipelineSets[0];
    std::set<int> seen;
    for (int record = 0; record < 32; ++record) {
        // Records 16 to 31 repeat the 16 variants in the second form, but the material table
        // places that form from variant 20 on. Record 22 is therefore variant 6 in form 1, found
        // at table variant 26.
        const int v = record % 16, form = record / 16, variant = v + 20 * form;
        const TessellationPipelineSet& s = gTessellationDisplacementPipelineSets[record];
        // Families don't cross forms: record 31 is variant 15 in form 1, so its owner is 6 + 16 =
        // 22.
        const TessellationPipelineSet& family = gTessellationDisplacementPipelineSets[owners[v] + 16 * form];
        for (int p = 0; p <= 6; ++p)
            for (int h = 0; h < 2; ++h)
                EXPECT_TRUE(HoldsStages(s.halves[h], p, false, record == 0 && p >= 1,
                                        record == owners[v] + 16 * form && p >= 1))
                    << "record " << record << " path " << p << " half " << h;
        for (int g = 0; g < 4; ++g)
            for (int p = 1; p <= 6; ++p) {
                const int h = g < 2 ? 0 : 1;
                const std::string at = "record " + std::to_string(record) + " group " + std::to_string(g) +
                                       " path " + std::to_string(p);
                const int32_t* pipelines = TessellationGroupPipelines(s, g, p);
                // The hull source and the pixel set ignore the form, so the two forms of a variant
                // differ only in their domain stage.
                ExpectCombos(pipelines,
                             {vertexSource.halves[h].vertexShaders[p], hullSource.halves[h].hullShaders[p],
                              family.halves[h].domainShader[p],
                              PixelShaderOf(gNormalMapPipelineSets[v], g, p)},
                             at);
                for (int c = 1; c <= 16; ++c) {
                    EXPECT_EQ(gMaterialPipelineTable[kMaterialTessellationDisplacement][variant][g][p][c],
                              pipelines[c])
                        << at << " combo " << c;
                    // The set spans all 32 records, so every combination of record, group, path
                    // and number needs a pipeline of its own, even where the stages are shared.
                    EXPECT_TRUE(seen.insert(pipelines[c]).second) << at << ": a pipeline in two places";
                }
            }
    }
    // reflect and reflect_AB take different families; base and reflect share one.
    const auto ds = [](int record) {
        // Meaningful only for a record that owns domain stages, since a borrowing record holds 0
        // here.
        return gTessellationDisplacementPipelineSets[record].halves[0].domainShader[1];
    };
    EXPECT_NE(Pipeline(gTessellationDisplacementPipelineSets[1].halves[0].pipelines[1][1]).domainShader,
              Pipeline(gTessellationDisplacementPipelineSets[15].halves[0].pipelines[1][1]).domainShader);
    EXPECT_EQ(Pipeline(gTessellationDisplacementPipelineSets[1].halves[0].pipelines[1][1]).domainShader,
              ds(0));
    EXPECT_NE(ds(0), ds(16));
}

// Shows how a slot's position maps to its file: the second half adds a clip_plane directory,
// displacement records from 16 up add flat_plane, and array index n is file number n + 1.
TEST_F(MeshTest, TessellatedStagesComeFromTheirDirectoriesWithTheirBuffers) {
    struct Case {
        std::string file;
        std::vector<int> sizes;
    };
    const TessellationPipelineSet* d = gTessellationDisplacementPipelineSets;
    const std::string base = "_res\\default\\Precompiled\\BASE\\";
    // Stages from three different tables fit in one list through their common base. Records 22 and
    // 28 are 16 + 6 and 16 + 12, the second-form owners of the base_AB and AB_map directories.
    // Only the displacement domain stages list a second buffer.
    const std::pair<const ShaderStageCommon*, Case> cases[] = {
        {&gVertexShaderTable.Slot(gTessellationSmoothPipelineSets[0].halves[1].vertexShaders[4][1]),
         {base + "tessellation_smooth\\path_4\\base\\clip_plane\\vs_2.hlslo", {848}}},
        {&gHullShaderTable.Slot(gTessellationNormalMapPipelineSets[0].halves[0].hullShaders[6][7]),
         {base + "tessellation_normal_map\\path_6\\base\\hs_8.hlslo", {848}}},
        {&gDomainShaderTable.Slot(gTessellationSmoothPipelineSets[0].halves[0].domainShader[1]),
         {base + "tessellation_smooth\\path_1\\base\\ds.hlslo", {848}}},
        {&gHullShaderTable.Slot(d[0].halves[1].hullShaders[2][0]),
         {base + "tessellation_displacement\\path_2\\base\\clip_plane\\hs_1.hlslo", {848}}},
        {&gDomainShaderTable.Slot(d[0].halves[1].domainShader[5]),
         {base + "tessellation_displacement\\path_5\\base\\clip_plane\\ds.hlslo", {848, 720}}},
        {&gDomainShaderTable.Slot(d[16].halves[0].domainShader[3]),
         {base + "tessellation_displacement\\path_3\\base\\flat_plane\\ds.hlslo", {848, 720}}},
        {&gDomainShaderTable.Slot(d[22].halves[0].domainShader[1]),
         {base + "tessellation_displacement\\path_1\\base_AB\\flat_plane\\ds.hlslo", {848, 720}}},
        {&gDomainShaderTable.Slot(d[28].halves[1].domainShader[6]),
         {base + "tessellation_displacement\\path_6\\AB_map\\clip_plane\\flat_plane\\ds.hlslo", {848, 720}}},
    };
    for (const auto& [stage, c] : cases) {
        EXPECT_EQ(stage->filePath, c.file);
        EXPECT_EQ(stage->bufferSizes, c.sizes) << c.file;
        EXPECT_TRUE(stage->takesEngineBuffer[0]) << c.file;
    }
    EXPECT_NE(gVertexShaderTable.Slot(gTessellationNormalMapPipelineSets[0].halves[0].vertexShaders[1][0])
                  .inputLayout,
              nullptr);
}

// A missing hull stage: one message, 0 kept in its slot and in the eight pipelines of each list that
// pair with it, which are still registered; everything else loads.
class MissingTessellationStageTest : public ke2test::TempDirTest {
  protected:
    // The base set-up runs first. The tables and sets are globals, so they are allocated or
    // cleared here before the test loads anything into them.
    void SetUp() override {
        TempDirTest::SetUp();
        VertexShaderTableAllocate();
        HullShaderTableAllocate();
        DomainShaderTableAllocate();
        ShaderPipelineTableAllocate();
        MaterialPipelineTableClear();
        TessellationSmoothPipelineSetsClear();
    }
    // Undoes SetUp in reverse: the sets and the material table hold indices into the stage and
    // pipeline tables, so they are cleared before those tables are released.
    void TearDown() override {
        TessellationSmoothPipelineSetsClear();
        MaterialPipelineTableClear();
        ShaderPipelineTableRelease();
        DomainShaderTableRelease();
        HullShaderTableRelease();
        VertexShaderTableRelease();
        TempDirTest::TearDown();
    }
};

TEST_F(MissingTessellationStageTest, AComboWithoutItsHullStageIsStillRegistered) {
    namespace fs = std::filesystem;
    const std::string tree = "_res/default/Precompiled/BASE/tessellation_smooth";
    fs::create_directories(tree);
    // The copy goes into the test's own directory, so removing a file below leaves the source tree
    // whole. The target directories are created first because a recursive copy does not make
    // missing parents.
    fs::copy(oldDir_ + "/" + tree, tree, fs::copy_options::recursive);
    fs::remove(tree + "/path_2/base/hs_3.hlslo");
    // Empties the log so that the single message expected below can only come from this load.
    win32::MessageBoxLogClear();
    TessellationSmoothPipelinesLoad();

    const auto log = win32::MessageBoxLog();
    // Stops the test here if the count is wrong, because log[0] is read next.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Hull Shader FilePath does not exist!\nFilePath: "
                           "_res\\default\\Precompiled\\BASE\\tessellation_smooth\\path_2\\base\\hs_3.hlslo");
    // 5760 is 15 variants x 4 groups x 6 paths x 16 combinations, so the missing stage costs no
    // pipeline. One is subtracted because slot 0 is not a pipeline.
    EXPECT_EQ(gShaderPipelineTable.HighWater() - 1, 5760);
    const TessellationPipelineSet::Half& plain = gTessellationSmoothPipelineSets[0].halves[0];
    // Path 2, index 2 is hs_3. Its filled neighbours show that loading carried on past the
    // failure.
    EXPECT_EQ(plain.hullShaders[2][2], 0);
    EXPECT_NE(plain.hullShaders[2][1], 0);
    EXPECT_NE(plain.hullShaders[2][3], 0);
    // Combinations 3 and 11 pair hs_3 with vs_1 and vs_2, in every variant and in the fog list too.
    for (int v : {0, 14})
        for (int c : {3, 11}) {
            // (3 - 1) % 8 and (11 - 1) % 8 are both 2, the empty hull slot. Variants 0 and 14 show
            // that borrowers see the same gap as the owner.
            const int pipeline = gMaterialPipelineTable[kMaterialTessellationSmooth][v][kGroupFog][2][c];
            ASSERT_NE(pipeline, 0);
            EXPECT_EQ(Pipeline(pipeline).hullShader, 0);
            EXPECT_NE(Pipeline(pipeline).domainShader, 0);
        }
    // The clip group takes hs_3 from the second half, which has its own file under clip_plane, so
    // the removal must not reach it.
    EXPECT_NE(
        Pipeline(gMaterialPipelineTable[kMaterialTessellationSmooth][0][kGroupClipPlane][2][3]).hullShader,
        0);
}

} // namespace
