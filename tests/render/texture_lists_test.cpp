// The mesh texture lists: order of appends, clears, null values, sub-parts, and appends kept while
// nothing renders.
#include "render_fixture.h"

#include "core/globals.h"
#include "render/texture_lists.h"

namespace {

class TextureListsTest : public rendertest::RenderTest {
  protected:
    static const std::vector<intptr_t>& List(MD5MESH* mesh, int list) {
        // List numbers start at 1, the array at 0. No range check: list 0 would read before the
        // array.
        return Record(mesh).textureLists[list - 1].textures;
    }
};

TEST_F(TextureListsTest, AppendsKeepTheirOrderAndAClearStartsAfresh) {
    MD5MESH* quad = Quad();
    const int slot = MeshSlot(quad);
    MeshTextureListsClear(slot, false);
    // 11, 12 and so on are bare numbers with no texture behind them: an append stores the value as
    // given.
    MeshTexture2DAppend(quad, 11, false);
    MeshTexture2DAppend(quad, 12, false);
    MeshTextureCubeAppend(quad, 13, false);
    EXPECT_EQ(List(quad, kPixelTexture2DList), (std::vector<intptr_t>{11, 12}));
    EXPECT_EQ(List(quad, kPixelTextureCubeList), (std::vector<intptr_t>{13}));

    MeshTextureListsClear(slot, false);
    // Clearing twice checks that an already empty list is accepted.
    MeshTextureListsClear(slot, false);
    MeshTexture2DAppend(quad, 14, false);
    EXPECT_EQ(List(quad, kPixelTexture2DList), (std::vector<intptr_t>{14}));
    EXPECT_TRUE(List(quad, kPixelTextureCubeList).empty());

    MeshTexture2DAppend(quad, 0, false); // a null texture changes nothing
    MeshTexture2DAppend(nullptr, 15, false);
    EXPECT_EQ(List(quad, kPixelTexture2DList), (std::vector<intptr_t>{14}));
}

TEST_F(TextureListsTest, SubPartsGetTheTextureOnlyFromTheirMainMesh) {
    MD5MESH* main = Quad();
    MD5MESH* part = Quad(0, false);
    // The link needs both sides: the main mesh lists the part's slot, and the part is marked as
    // one.
    Record(main).subParts = {MeshSlot(part)};
    Record(part).isSubPart = 1;
    MeshTexture2DAppend(main, 21, true);
    // The flag passes a texture down, never up: the part gains 22 and the main mesh keeps 21
    // alone.
    MeshTexture2DAppend(part, 22, true);
    EXPECT_EQ(List(main, kPixelTexture2DList), (std::vector<intptr_t>{21}));
    EXPECT_EQ(List(part, kPixelTexture2DList), (std::vector<intptr_t>{21, 22}));
    MeshTextureListsClear(MeshSlot(main), true);
    EXPECT_TRUE(List(part, kPixelTexture2DList).empty());
}

TEST_F(TextureListsTest, AppendsAreKeptWhileNothingRenders) {
    MD5MESH* quad = Quad();
    // Both globals outlive the test, so their values are saved and put back before the
    // expectation.
    const bool rendering = gRenderEnabled, wipe = gScreenWipePending;
    gRenderEnabled = false;
    gScreenWipePending = true;
    MeshTexture2DAppend(quad, 31, false);
    gRenderEnabled = rendering;
    gScreenWipePending = wipe;
    // The append made while rendering was off is there without being repeated.
    EXPECT_EQ(List(quad, kPixelTexture2DList), (std::vector<intptr_t>{31}));
}

} // namespace
