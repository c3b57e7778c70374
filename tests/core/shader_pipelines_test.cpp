/*
 * Checks how pipelines and pipeline stacks are stored and how binding one turns stage ids into
 * Direct3D calls. Each test starts the engine and then makes its own objects through the public
 * create functions, and reads the global tables to see what was kept. Failures show up in two
 * places, a returned id of 0 and the message box log, so the log is emptied before the test body
 * runs.
 */
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "engine_fixture.h"
#include "shader_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class ShaderPipelinesTest : public ke2test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplaySettings();
        ASSERT_TRUE(Start());
        // Start-up leaves one pipeline slot free and the tests below create at least two
        // pipelines, so one fluid pipeline and its stages are handed back first.
        ke2test::FluidPipelinesUnload(1);
        win32::MessageBoxLogClear();
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
    // Gives an empty string when nothing was logged, so a missing box fails as a text mismatch
    // instead of reading the back of an empty log.
    static std::string LastBox() {
        auto log = win32::MessageBoxLog();
        return log.empty() ? "" : log.back().text;
    }
};

TEST_F(ShaderPipelinesTest, PipelinesStoreTheirSlotsUntilTheTableIsFull) {
    int first = ShaderPipelineCreate(0, 0, 0, 0, 0, 0);
    EXPECT_GE(first, 1);
    int stored = ShaderPipelineCreate(3, 0, 7, 0, 9999, 2); // nothing checks the stage slots
    const ShaderPipelineRecord* r = gShaderPipelineTable.Get(stored);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ((std::vector<int>{r->vertexShader, r->hullShader, r->domainShader, r->geometryShader,
                                r->pixelShader, r->computeShader}),
              (std::vector<int>{3, 0, 7, 0, 9999, 2}));
    // Starts from the first id because the loop below need not run if the table is already at its
    // limit.
    int last = first;
    while (gShaderPipelineTable.HighWater() < kShaderPipelineCapacity)
        last = ShaderPipelineCreate(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(last, 25895);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
    // Ids begin at 1, so 0 can stand for failure without meaning a real pipeline.
    EXPECT_EQ(ShaderPipelineCreate(1, 0, 0, 0, 1, 0), 0);
    EXPECT_EQ(LastBox(), "Max Shader Piplines Created!");
}

TEST_F(ShaderPipelinesTest, StacksCopyTheirEntriesAndFreedSlotsAreReused) {
    std::vector<int> entries(kPipelineStackEntries);
    // Each value tells its index: entry 5 reads 1005 and entry 191 reads 1191.
    for (int i = 0; i < kPipelineStackEntries; ++i)
        entries[size_t(i)] = 1000 + i;
    std::vector<int> stacks;
    for (int i = 0; i < 99; ++i)
        stacks.push_back(ShaderPipelineStackCreate(entries.data()));
    EXPECT_EQ(stacks.front(), 1);
    EXPECT_EQ(stacks.back(), 99);
    entries[5] = -1; // the stack keeps its own copy
    EXPECT_EQ(ShaderPipelineStackEntry(7, 5), 1005);
    EXPECT_EQ(ShaderPipelineStackEntry(7, 191), 1191);
    // One past the last index, and the negative index below, read as 0 rather than as neighbouring
    // memory.
    EXPECT_EQ(ShaderPipelineStackEntry(7, 192), 0);
    EXPECT_EQ(ShaderPipelineStackEntry(7, -1), 0);

    EXPECT_EQ(ShaderPipelineStackCreate(entries.data()), 0);
    EXPECT_EQ(LastBox(), "Max Shader Pipeline Stacks Created!");
    ShaderPipelineStackFree(40);
    ShaderPipelineStackFree(12);
    // If the second free queued slot 12 again, the last create of this test would return 12
    // instead of 40.
    ShaderPipelineStackFree(12); // already free: nothing
    EXPECT_EQ(gShaderPipelineStackTable.Slot(12).count, 0);
    EXPECT_TRUE(gShaderPipelineStackTable.Slot(12).pipelines.empty());
    EXPECT_EQ(ShaderPipelineStackEntry(12, 0), 0);
    EXPECT_EQ(ShaderPipelineStackCreate(entries.data()), 12);
    EXPECT_EQ(ShaderPipelineStackEntry(12, 5), -1);
    EXPECT_EQ(ShaderPipelineStackCreate(entries.data()), 40);
}

TEST_F(ShaderPipelinesTest, BindSetsEveryStageAndUnbindsTheAbsentOnes) {
    ke2test::CopyStubStage(oldDir_, "vs", "s\\vs.hlslo");
    ke2test::CopyStubStage(oldDir_, "ps", "s\\ps.hlslo");
    // A size list ends at its 0, so this asks for a single buffer of 32 bytes.
    const int own[] = {32, 0};
    int vs = VertexShaderLoad("s\\vs.hlslo", own, true, false);
    int ps = PixelShaderLoad("s\\ps.hlslo", nullptr, false, false);
    int pipeline = ShaderPipelineCreate(vs, 0, 0, 0, ps, 0);
    int empty = ShaderPipelineCreate(0, 0, 0, 0, 0, 0);
    d3d11::ClearRecordedCalls();
    ShaderPipelineBind(pipeline);
    const VertexShaderRecord& v = gVertexShaderTable.Slot(vs);
    auto id = [](IUnknown* o) { return "#" + std::to_string(d3d11::ObjectId(o)); };
    std::vector<std::string> calls;
    for (const auto& c : d3d11::RecordedCalls())
        calls.push_back(c.name + " " + c.args);
    // Register 0 is kept for the shared engine buffer and is null because no attach step ran; the
    // stage's own buffer follows at 1. The pixel stage has no buffers, so no buffer call appears
    // for it. Absent stages are set to null, otherwise a stage of the pipeline bound before would
    // stay active.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "VSSetShader " + id(v.shader),
                         "VSSetConstantBuffers 0 2 null " + id(v.constantBuffers[1]),
                         "IASetInputLayout " + id(v.inputLayout),
                         "HSSetShader null",
                         "DSSetShader null",
                         "GSSetShader null",
                         "PSSetShader " + id(gPixelShaderTable.Slot(ps).shader),
                         "CSSetShader null",
                     }));
    d3d11::ClearRecordedCalls();
    ShaderPipelineBind(empty);
    auto names = d3d11::RecordedCallNames();
    // Six stages plus the input layout.
    EXPECT_EQ(names.size(), 7u);
    for (const auto& c : d3d11::RecordedCalls())
        EXPECT_EQ(c.args, "null") << c.name;
}

} // namespace
