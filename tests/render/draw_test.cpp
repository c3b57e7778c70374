// The draw module: the order a queued pass issues its draws in, the slots a texture list binds, and
// the defaults standing in until the texture tables give theirs.
#include "render_fixture.h"

#include "d3d11/backend.h"
#include "render/draw.h"

#include <string>

namespace {

class DrawTest : public rendertest::RenderTest {
  protected:
    void TearDown() override {
        DrawTextureResolversSet(nullptr, nullptr);
        RenderTest::TearDown();
    }
};

std::vector<int> gIssued;
void Note(intptr_t item, void*) {
    gIssued.push_back(static_cast<int>(item));
}

TEST(DrawQueueTest, IssuesOpaqueByPipelineThenTexturesThenBlendedInSubmissionOrder) {
    gIssued.clear();
    DrawQueue q;
    // (pipeline, texture key, blended) per item number.
    const int cases[][3] = {{7, 2, 0}, {3, 9, 0}, {9, 0, 1}, {7, 1, 0}, {3, 9, 0}, {1, 0, 1}, {5, 0, 0}, {7, 2, 0}};
    for (int i = 0; i < 8; ++i)
        q.Add(cases[i][0], uint64_t(cases[i][1]), Note, i, nullptr, cases[i][2] != 0);
    q.Add(1, 0, nullptr, 99); // nothing to issue: not kept
    EXPECT_EQ(q.Size(), 8u);
    q.Flush();
    EXPECT_EQ(gIssued, (std::vector<int>{1, 4, 6, 3, 0, 7, 2, 5}));
    EXPECT_EQ(q.Size(), 0u);
    q.Flush();
    EXPECT_EQ(gIssued.size(), 8u);
}

TEST(DrawTextureListTest, EqualListsShareAKeyAndOverflowIsDropped) {
    DrawTextureList a, b;
    auto* v1 = reinterpret_cast<ID3D11ShaderResourceView*>(0x10);
    auto* v2 = reinterpret_cast<ID3D11ShaderResourceView*>(0x20);
    a.Add({v1, nullptr});
    a.Add({v2, nullptr});
    b.Add({v1, nullptr});
    b.Add({v2, nullptr});
    EXPECT_EQ(a.Key(), b.Key());
    b.Clear();
    b.Add({v2, nullptr});
    b.Add({v1, nullptr});
    EXPECT_NE(a.Key(), b.Key());
    for (int i = 0; i < DrawTextureList::kCapacity + 5; ++i)
        b.Add({v1, nullptr});
    EXPECT_EQ(b.count, DrawTextureList::kCapacity);
}

// Handles 1 and 3 stand for textures, 2 for nothing.
DrawTexture gResolved[4];
bool Resolve(DrawTextureKind kind, intptr_t handle, DrawTexture* out) {
    if (kind != DrawTextureKind::Texture2D || handle < 1 || handle > 3 || !gResolved[handle].view)
        return false;
    *out = gResolved[handle];
    return true;
}

TEST_F(DrawTest, AListBindsItsResolvedEntriesFromSlotZeroWithTheirSamplers) {
    gResolved[1] = DrawDefaultTextureGet(DrawDefaultTexture::White);
    gResolved[3] = DrawDefaultTextureGet(DrawDefaultTexture::Black);
    ASSERT_NE(gResolved[1].view, nullptr);
    ASSERT_NE(gResolved[1].view, gResolved[3].view);
    DrawTextureResolversSet(Resolve, nullptr);
    DrawTextureList list;
    const intptr_t handles[] = {3, 2, 1, 0};
    list.AddHandles(DrawTextureKind::Texture2D, handles, 4);
    ASSERT_EQ(list.count, 2);

    d3d11::ClearRecordedCalls();
    DrawTexturesBind(D3D11_STAGE_PS, list);
    const std::string ids = std::to_string(d3d11::ObjectId(gResolved[3].view)) + " #" +
                            std::to_string(d3d11::ObjectId(gResolved[1].view));
    std::vector<std::string> got;
    for (const auto& c : d3d11::RecordedCalls())
        got.push_back(c.name + " " + c.args);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "PSSetShaderResources 0 2 #" + ids);
    // The defaults are the texture table's, each with its own sampler.
    auto id = [](ID3D11SamplerState* s) {
        return s ? "#" + std::to_string(d3d11::ObjectId(s)) : std::string("null");
    };
    EXPECT_EQ(got[1], "PSSetSamplers 0 2 " + id(gResolved[3].sampler) + " " + id(gResolved[1].sampler));

    d3d11::ClearRecordedCalls();
    DrawTexturesBind(D3D11_STAGE_PS, DrawTextureList{}); // an empty list binds nothing
    EXPECT_TRUE(d3d11::RecordedCalls().empty());
}

} // namespace
