// The post-process pipelines: the 195 stage files in their load order and spellings, one pipeline per
// slot, and a start-up that loads every one of them without a message.
#include "render/render_fixture.h"

#include "core/shader_pipelines.h"
#include "postprocess/postprocess_pipelines.h"
#include "core/engine_fixture.h"
#include "win32/message_box.h"

#include <filesystem>
#include <set>

namespace {

using Kind = PostProcessStageFile::Kind;

// Walks the definitions once and keeps three views of them: the set of slots, the set of distinct
// paths, and the paths in the order they are listed. Sets drop duplicates, so comparing their
// sizes with plain counts shows that nothing is listed twice.
TEST(PostProcessPipelineDefinitions, ListEveryStageFileOnceInLoadOrder) {
    const auto& defs = PostProcessPipelineDefinitions();
    // Fatal on purpose: with an empty list the set dereferences further down would be undefined.
    ASSERT_EQ(defs.size(), 192u);
    std::set<int> slots;
    std::set<std::string> paths;
    std::vector<std::string> order;
    int counts[5] = {};
    for (const PostProcessPipelineDefinition& d : defs) {
        slots.insert(d.slot);
        for (const PostProcessStageFile& f : d.stages) {
            ++counts[f.kind];
            paths.insert(f.path);
            order.push_back(f.path);
        }
    }
    // 192 distinct integers with lowest 0 and highest 191 leave no gap, so each slot from 0 to 191
    // has exactly one definition.
    EXPECT_EQ(slots.size(), 192u);
    EXPECT_EQ(*slots.begin(), 0);
    EXPECT_EQ(*slots.rbegin(), 191);
    EXPECT_EQ(paths.size(), 195u);
    // The counts by kind add up to 139 + 53 + 2 + 1 = 195, the same as the number of distinct
    // paths, so no file is listed twice. The two vertex kinds are checked only as a sum.
    EXPECT_EQ(counts[Kind::Pixel], 139);
    EXPECT_EQ(counts[Kind::Compute], 53);
    EXPECT_EQ(counts[Kind::QuadVertex] + counts[Kind::Vertex], 2);
    EXPECT_EQ(counts[Kind::Geometry], 1);

    // Paths are compared character by character, so separators, letter case (sepia_Crush against
    // sepia_crush) and spelling all count.
    const std::string root = "_res\\default\\Precompiled\\POSTPROCESS\\";
    EXPECT_EQ(order[0], root + "base\\vs.hlslo");
    EXPECT_EQ(order[1], root + "base\\ps.hlslo");
    EXPECT_EQ(order[4], root + "fxaa\\mode_0\\ps.hlslo");
    EXPECT_EQ(order[17], root + "color_grading\\scene\\film_grain_dirt\\ps.hlslo"); // p = 10 before 8
    EXPECT_EQ(order[26], root + "cs\\nv_blur_v\\cs_x0.hlslo");
    EXPECT_EQ(order[60], root + "cs\\coc_spread_h\\cs_1.hlslo");
    EXPECT_EQ(order[137], root + "color_grading\\sepia_Crush\\ps.hlslo");
    EXPECT_EQ(order[138], root + "color_grading\\sepia_crush\\film_grain\\ps.hlslo");
    EXPECT_EQ(order[180], root + "operations\\sb_to_texture\\copy_tranpose\\ps.hlslo");
    EXPECT_EQ(order[194], root + "operations\\merge_rgb\\ps.hlslo");

    // Spot checks of slots and constant buffers.
    auto find = [&](int slot) -> const PostProcessPipelineDefinition& {
        for (const auto& d : defs)
            if (d.slot == slot) return d;
        // Reached only for a slot that is not listed; it gives the lambda a valid reference to
        // return.
        return defs.front();
    };
    // Slots and load positions are separate numberings: this file is at position 60 in the load
    // order but belongs to slot 57.
    EXPECT_EQ(find(57).stages[0].path, root + "cs\\coc_spread_h\\cs_1.hlslo");
    EXPECT_EQ(find(52).stages[0].path, root + "cs\\dof_v\\cs_3.hlslo");
    EXPECT_EQ(find(20).stages[0].path, root + "cs\\nv_blur_h\\cs_x6.hlslo");
    EXPECT_EQ(find(163).entryPoint, "PS_PostProcess_ColorGrading_SepiaCrush_FilmGrain_FilmDirt_Vignette");
    // Vector equality covers the number of sizes and their order as well as the values.
    EXPECT_EQ(find(163).stages[0].sizes, (std::vector<int>{32, 32, 48, 16, 80}));
    EXPECT_EQ(find(109).entryPoint, "PS_PostProcess_ColorGrading_XProCrush");
    EXPECT_EQ(find(189).stages[0].path, root + "fxaa\\mode_3\\ps.hlslo");
    EXPECT_TRUE(find(35).stages[0].perObject);
    EXPECT_EQ(find(87).stages[0].sizes, (std::vector<int>{48, 16}));
}

class PostProcessPipelinesTest : public rendertest::RenderTest {};

TEST_F(PostProcessPipelinesTest, StartUpLoadsEveryPipelineWithoutAMessage) {
    // The fixture cleared the messages after its start; start-up showed none for this tree.
    std::set<int> handles;
    for (int s = 0; s < PostProcessPipelineSlot::kCount; ++s) {
        const int p = gPostProcessPipelines.pipeline[s];
        // Fatal, as is the null check below, because the record is dereferenced next.
        ASSERT_NE(p, 0) << s;
        handles.insert(p);
        const ShaderPipelineRecord* r = gShaderPipelineTable.Get(p);
        ASSERT_NE(r, nullptr) << s;
        EXPECT_TRUE(r->pixelShader != 0 || r->computeShader != 0) << s;
        // Compute pipelines have no pixel shader and skip this check. The others must share the
        // one quad vertex shader, except BokehShapeGen, which is not held to it.
        if (r->pixelShader && s != PostProcessPipelineSlot::BokehShapeGen)
            EXPECT_EQ(r->vertexShader, gPostProcessPipelines.quadVertexShader) << s;
    }
    // A handle used by two slots would make the set smaller than 192.
    EXPECT_EQ(handles.size(), 192u);
}

} // namespace

namespace {

// A tree with one post-process file missing: one message, in load order, and start-up goes on.
class PostProcessMissingFileTest : public ke2test::EngineTest {};

TEST_F(PostProcessMissingFileTest, AMissingStageFileCostsOneMessageAndLeavesItsStageEmpty) {
    namespace fs = std::filesystem;
    // Points at the source tree directly, not through the run tree's link, which is removed before
    // the copying starts.
    const fs::path from = fs::path(oldDir_) / "_res/default/Precompiled";
    // The fixture linked the whole tree: the link goes (not what it points to), a tree of links comes.
    ASSERT_TRUE(fs::is_symlink("_res/default/Precompiled"));
    fs::remove("_res/default/Precompiled");
    fs::create_directories("_res/default/Precompiled");
    std::error_code ec;
    // Other directories are linked whole; POSTPROCESS needs real directories so that a single file
    // can be left out.
    for (const fs::directory_entry& e : fs::directory_iterator(from))
        if (e.path().filename() != "POSTPROCESS")
            fs::create_directory_symlink(e.path(), fs::path("_res/default/Precompiled") / e.path().filename(),
                                         ec);
    // A directory is visited before its contents, so it exists by the time links are placed in it.
    // The merge_rgb directory is created too, but stays empty.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(from / "POSTPROCESS")) {
        const fs::path to = fs::path("_res/default/Precompiled") / fs::relative(e.path(), from);
        if (e.is_directory())
            fs::create_directories(to);
        else if (e.path().generic_string().find("operations/merge_rgb/") == std::string::npos)
            fs::create_symlink(e.path(), to, ec);
    }
    DisplaySettings();
    // Start-up reads the shader files, so the tree has to be finished before this call.
    ASSERT_TRUE(Start());
    const auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Pixel Shader FilePath does not exist!\nFilePath: "
                           "_res\\default\\Precompiled\\POSTPROCESS\\operations\\merge_rgb\\ps.hlslo");
    // The slot still gets a record: only the pixel stage is 0, while the vertex shader is set.
    const ShaderPipelineRecord* merge = gShaderPipelineTable.Get(gPostProcessPipelines.pipeline[183]);
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->pixelShader, 0);
    EXPECT_NE(merge->vertexShader, 0);
    iKestraneEngine_Exit();
}

} // namespace
