/*
 * Checks loading of precompiled shader stages: which slot a stage gets, which constant buffers are
 * made for it, and what is released at teardown. Stub stage files are copied into the test's
 * directory and passed to the loaders, which return a slot number, and the tests then look at the
 * record behind that slot. The fixture empties four of the stage tables after start-up, so slot
 * numbers there are exact. The last tests need no engine and cover the file format beneath the
 * loaders, a length followed by the bytecode.
 */
#include "core/shader_stages.h"
#include "core/core_services.h"
#include "core/device.h"
#include "engine_fixture.h"
#include "shader_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ShaderStagesTest : public ke2test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplaySettings();
        ASSERT_TRUE(Start());
        // Empty stage tables: the slots below count from 1, whatever start-up loaded.
        VertexShaderTableRelease();
        VertexShaderTableAllocate();
        // The hull and domain tables keep what start-up loaded, so tests of those two stages may
        // ask only for a slot of at least 1.
        GeometryShaderTableRelease();
        GeometryShaderTableAllocate();
        PixelShaderTableRelease();
        PixelShaderTableAllocate();
        ComputeShaderTableRelease();
        ComputeShaderTableAllocate();
        // Runs after start-up, and the relative target paths are the ones the tests later hand to
        // the loaders.
        for (const char* s : {"vs", "hs", "ds", "gs", "ps", "cs"})
            ke2test::CopyStubStage(oldDir_, s, std::string("stages\\") + s + ".hlslo");
        win32::MessageBoxLogClear();
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
    // Joins caption and text, so one comparison covers the order, number and wording of all boxes
    // since set-up.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : win32::MessageBoxLog())
            texts.push_back(m.caption + ": " + m.text);
        return texts;
    }
};

TEST_F(ShaderStagesTest, SlotsRunFromOneUntilTheTableIsFull) {
    EXPECT_EQ(VertexShaderLoad("stages\\vs.hlslo", nullptr, false, true), 1);
    // ASSERT stops at the first wrong slot, since every later number would be off as well.
    for (int expected = 2; expected <= 568; ++expected)
        ASSERT_EQ(VertexShaderLoad("stages\\vs.hlslo", nullptr, false, true), expected);
    EXPECT_TRUE(Boxes().empty());
    // Quad and plain vertex shaders share one table, so the plain loads above leave no room for
    // this one.
    EXPECT_EQ(QuadVertexShaderLoad("stages\\vs.hlslo", nullptr), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Message Box: Max Vertex Shaders Created!"});
    // The other tables are their own: the first compute stage still takes slot 1.
    EXPECT_EQ(ComputeShaderLoad("stages\\cs.hlslo", nullptr), 1);
    EXPECT_EQ(gVertexShaderTable.Slot(568).filePath, "stages\\vs.hlslo");
}

TEST_F(ShaderStagesTest, MissingAndUnreadableFilesTakeNoSlot) {
    // A file starts with its length in four bytes, lowest first. This one announces 16 bytes and
    // holds 5. The explicit 4 is needed because the literal contains zero bytes, at which a plain
    // C string would end.
    WriteFile("bad\\truncated.hlslo", std::string("\x10\x00\x00\x00", 4) + "short");
    // Announces 2147483647 bytes, the largest int, with 4 present.
    WriteFile("bad\\huge.hlslo", std::string("\xff\xff\xff\x7f", 4) + "1234");
    // Two bytes are too few even for the length.
    WriteFile("bad\\tiny.hlslo", "ab");
    EXPECT_EQ(PixelShaderLoad("stages\\ps.hlslo", nullptr, false, false), 1);
    EXPECT_EQ(PixelShaderLoad("bad\\absent.hlslo", nullptr, false, false), 0);
    EXPECT_EQ(PixelShaderLoad("bad\\truncated.hlslo", nullptr, false, false), 0);
    EXPECT_EQ(PixelShaderLoad("bad\\huge.hlslo", nullptr, false, false), 0);
    EXPECT_EQ(PixelShaderLoad("bad\\tiny.hlslo", nullptr, false, false), 0);
    EXPECT_EQ(
        Boxes(),
        (std::vector<std::string>{
            "Message Box: Pixel Shader FilePath does not exist!\nFilePath: bad\\absent.hlslo",
            "Message Box: Status: Precompiled Pixel Shader Not Created.\nFilePath: bad\\truncated.hlslo",
            "Message Box: Status: Precompiled Pixel Shader Not Created.\nFilePath: bad\\huge.hlslo",
            "Message Box: Status: Precompiled Pixel Shader Not Created.\nFilePath: bad\\tiny.hlslo",
        }));
    // The four failed loads used up nothing, so the next good one gets 2.
    EXPECT_EQ(PixelShaderLoad("stages\\ps.hlslo", nullptr, false, false), 2);
    EXPECT_EQ(HullShaderLoad("bad\\absent.hlslo"), 0);
    EXPECT_EQ(Boxes().back(),
              "Message Box: Hull Shader FilePath does not exist!\nFilePath: bad\\absent.hlslo");
}

// Shared engine buffers first (k = 0 then 1), the stage's own after them; the engine registers hold no
// buffer of the stage's own (the attach step puts the shared ones there).
TEST_F(ShaderStagesTest, RegisterLayoutOfEachLoaderForm) {
    struct Case {
        const char* name;
        int slot;
        // Points to the part common to all stage records, so one loop can check every kind of
        // stage.
        ShaderStageCommon* record;
        std::vector<int> sizes;
        std::vector<bool> takes;
        // Compared only where takes is true; the other entries are fillers.
        std::vector<int> registers;
    };
    const int own64[] = {64, 0}, own32[] = {32, 0}, own16[] = {16, 0};
    int vs = VertexShaderLoad("stages\\vs.hlslo", own64, true, false);
    int quad = QuadVertexShaderLoad("stages\\vs.hlslo", own16);
    int psLight = PixelShaderLoad("stages\\ps.hlslo", nullptr, false, true);
    int psBoth = PixelShaderLoad("stages\\ps.hlslo", own32, true, true);
    int hs = HullShaderLoad("stages\\hs.hlslo");
    int ds = DomainShaderLoad("stages\\ds.hlslo", own16);
    int gs = GeometryShaderLoad("stages\\gs.hlslo", own32);
    // Registers are handed out without gaps. With lights only, shared buffer k = 1 sits at
    // register 0; with both, 848 bytes go to register 0, 208 to register 1 and the stage's own 32
    // bytes to register 2.
    const Case cases[] = {
        {"vertex with transforms", vs, &gVertexShaderTable.Slot(vs), {848, 64}, {1, 0, 0}, {0, 0, 0}},
        {"quad vertex", quad, &gVertexShaderTable.Slot(quad), {16}, {0, 0, 0}, {0, 0, 0}},
        {"pixel, lights only", psLight, &gPixelShaderTable.Slot(psLight), {208}, {0, 1, 0}, {0, 0, 0}},
        {"pixel, both", psBoth, &gPixelShaderTable.Slot(psBoth), {848, 208, 32}, {1, 1, 0}, {0, 1, 0}},
        {"hull", hs, &gHullShaderTable.Slot(hs), {848}, {1, 0, 0}, {0, 0, 0}},
        {"domain", ds, &gDomainShaderTable.Slot(ds), {848, 16}, {1, 0, 0}, {0, 0, 0}},
        {"geometry", gs, &gGeometryShaderTable.Slot(gs), {32}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.slot, 1);
        const ShaderStageCommon& r = *c.record;
        EXPECT_EQ(r.bufferSizes, c.sizes);
        EXPECT_EQ(r.bufferCount, int(c.sizes.size()));
        ASSERT_EQ(r.constantBuffers.size(), c.sizes.size());
        // Counts the shared buffers, which come first in the list. Entries below this count must
        // be null until the attach step fills them, and the rest must be real buffers of the
        // listed size.
        int engine = 0;
        for (int k = 0; k < kEngineBufferCount; ++k) {
            EXPECT_EQ(r.takesEngineBuffer[k], c.takes[size_t(k)]) << k;
            if (c.takes[size_t(k)]) {
                EXPECT_EQ(r.engineBufferRegister[k], c.registers[size_t(k)]) << k;
            }
            engine += c.takes[size_t(k)];
        }
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            if (int(i) < engine)
                EXPECT_EQ(r.constantBuffers[i], nullptr) << i;
            else
                EXPECT_EQ(ke2test::BufferWidth(r.constantBuffers[i]), UINT(c.sizes[i])) << i;
        }
    }
    EXPECT_NE(gVertexShaderTable.Slot(vs).inputLayout, nullptr);
    EXPECT_NE(gVertexShaderTable.Slot(quad).inputLayout, nullptr);
    EXPECT_NE(gVertexShaderTable.Slot(vs).shader, nullptr);
    EXPECT_NE(gHullShaderTable.Slot(hs).shader, nullptr);
}

TEST_F(ShaderStagesTest, NullSizeListAndNoEngineBufferGiveNoConstantBuffers) {
    int vs = VertexShaderLoad("stages\\vs.hlslo", nullptr, false, true);
    const int empty[] = {0};
    int cs = ComputeShaderLoad("stages\\cs.hlslo", empty);
    // The casts give both pointers one type, without which the braced list could not be looped
    // over.
    for (const ShaderStageCommon* r : {static_cast<ShaderStageCommon*>(&gVertexShaderTable.Slot(vs)),
                                       static_cast<ShaderStageCommon*>(&gComputeShaderTable.Slot(cs))}) {
        EXPECT_EQ(r->bufferCount, 0);
        EXPECT_TRUE(r->constantBuffers.empty());
        EXPECT_TRUE(r->bufferSizes.empty());
    }
    EXPECT_EQ(gVertexShaderTable.Slot(vs).inputLayout, nullptr); // told to make none
}

// Direct3D refuses constant buffers whose size is not a multiple of 16: the loaders round the callers'
// sizes up, and an upload longer than its buffer is cut to it.
TEST_F(ShaderStagesTest, OddSizesAreRoundedUpAndUploadsClamped) {
    const int sizes[] = {28, 44, 52, 388, 0};
    int cs = ComputeShaderLoad("stages\\cs.hlslo", sizes);
    const ComputeShaderRecord& r = gComputeShaderTable.Slot(cs);
    // 28 becomes 32, 44 becomes 48, 52 becomes 64, and 388, which is 24.25 times 16, becomes 400.
    EXPECT_EQ(r.bufferSizes, (std::vector<int>{32, 48, 64, 400}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ke2test::BufferWidth(r.constantBuffers[size_t(i)]), UINT(r.bufferSizes[size_t(i)])) << i;

    std::vector<uint8_t> bytes(64);
    // Counts from 1 so that no byte is 0 and a buffer that was never written cannot match by
    // chance.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    ConstantBufferUpload(r.constantBuffers[0], bytes.data(), 44); // 44 bytes into 32
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Reading old contents through a discard mapping relies on the test's device keeping them;
    // Direct3D itself leaves them undefined.
    ASSERT_EQ(gD3DDeviceContext->Map(r.constantBuffers[0], 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    EXPECT_EQ(std::memcmp(mapped.pData, bytes.data(), 32), 0);
    gD3DDeviceContext->Unmap(r.constantBuffers[0], 0);
    ConstantBufferUpload(nullptr, bytes.data(), 44); // nothing to write into
}

// A slot number of 1 or more does not prove that a shader exists. When the device refuses the
// bytecode, the slot stays taken, the blob is kept, the shader pointer is null and no box appears.
TEST_F(ShaderStagesTest, BytecodeOfAnotherStageGivesASlotWithoutShader) {
    int slot = PixelShaderLoad("stages\\vs.hlslo", nullptr, false, false);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(gPixelShaderTable.Slot(slot).shader, nullptr);
    EXPECT_NE(gPixelShaderTable.Slot(slot).blob, nullptr);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ShaderStagesTest, TeardownReleasesStagesButNotTheSharedBuffers) {
    const int own[] = {16, 0};
    int vs = VertexShaderLoad("stages\\vs.hlslo", own, true, false);
    int ps = PixelShaderLoad("stages\\ps.hlslo", own, true, true);
    // Same size as the first shared buffer in the layouts above, writable by the CPU.
    D3D11_BUFFER_DESC d{848, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* shared = nullptr;
    ASSERT_EQ(gD3DDevice->CreateBuffer(&d, nullptr, &shared), S_OK);
    // As the attach step does: the shared buffer at the engine registers, no reference taken.
    gVertexShaderTable.Slot(vs).constantBuffers[0] = shared;
    gPixelShaderTable.Slot(ps).constantBuffers[0] = shared;
    VertexShaderTableRelease();
    PixelShaderTableRelease();
    // AddRef returns the new count. Had either table released the shared buffer, the count would
    // be lower than 2 or the object already gone.
    EXPECT_EQ(shared->AddRef(), 2u); // still only the test's own reference (+ this one)
    // The first call undoes the AddRef above, the second gives up the test's own reference.
    shared->Release();
    shared->Release();
    // Loading needs tables again, and fresh ones count from 1.
    VertexShaderTableAllocate();
    PixelShaderTableAllocate();
    EXPECT_EQ(VertexShaderLoad("stages\\vs.hlslo", nullptr, false, true), 1);
}

// Blobs and files need no device, so a temporary directory is enough here.
class ShaderFileTest : public ke2test::TempDirTest {};

TEST_F(ShaderFileTest, SavedBlobLoadsBackWithItsLengthInFront) {
    ID3DBlob* blob = nullptr;
    ASSERT_EQ(D3DCreateBlob(5, &blob), S_OK);
    std::memcpy(blob->GetBufferPointer(), "abcde", 5);
    // These 21 characters are more than the 9 bytes saved next, so a save that did not cut the old
    // file would leave a tail behind.
    WriteFile("out\\stage.hlslo", "an older, longer file");
    SaveShaderToBinaryFile(blob, "out\\stage.hlslo");
    blob->Release();
    // Four length bytes and five of content. The literal is split because the letters a to e are
    // hex digits and would otherwise be read as part of the last escape.
    EXPECT_EQ(ReadFile("out\\stage.hlslo"), std::string("\x05\x00\x00\x00"
                                                        "abcde",
                                                        9));
    SaveShaderToBinaryFile(nullptr, "out\\none.hlslo");
    EXPECT_EQ(ReadFile("out\\none.hlslo"), "");

    ID3DBlob* back = LoadShaderFromBinaryFile("out\\stage.hlslo");
    ASSERT_NE(back, nullptr);
    // Stops here on a wrong size, so the comparison below cannot read past the blob.
    ASSERT_EQ(back->GetBufferSize(), 5u);
    EXPECT_EQ(std::memcmp(back->GetBufferPointer(), "abcde", 5), 0);
    back->Release();

    // The length says 2 but three bytes follow, so z is left out.
    WriteFile("out\\extra.hlslo", std::string("\x02\x00\x00\x00"
                                              "xyz",
                                              7)); // longer than it says: the count wins
    back = LoadShaderFromBinaryFile("out\\extra.hlslo");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBufferSize(), 2u);
    back->Release();

    EXPECT_EQ(LoadShaderFromBinaryFile("out\\absent.hlslo"), nullptr);
    // One box in total also shows that the saves and the good loads reported nothing.
    auto boxes = win32::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].text, "LoadShaderFromBinaryFile failed: file does not exist: out\\absent.hlslo");
    EXPECT_EQ(boxes[0].type, MB_OK);
    // Counts every object still alive, so a blob leaked by a save or by the failed load would
    // show.
    EXPECT_EQ(d3d11::LiveObjectCount(), 0);
}

} // namespace
