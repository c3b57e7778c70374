// Sprites: creation and its messages, the screen-unit locations, the per-frame hand-over to the
// quad mesh, the per-camera sprite pass and picking.
#include "ke2_sprites.h"
#include "materials/material_pipeline_sets.h"
#include "render/sprites.h"
#include "render/camera_record.h"
#include "render/services.h"
#include "render/texture_lists.h"

#include "mesh/mesh_fixture.h"

namespace {

// A made-up handle whose value is the number, so a test can look for that number in the quad's
// texture list without loading an image.
TEXTURE2D* Texture(intptr_t n) {
    return reinterpret_cast<TEXTURE2D*>(n);
}

// Keeps the tables tiny, with two sprites and four meshes, so that either one can be filled. Each
// sprite has a quad mesh of its own, which takes a slot in the mesh table too.
class SpriteTest : public meshtest::MeshTest {
  protected:
    void Limits() override {
        WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nSprite=2\r\nMesh=4\r\n");
    }
    // Returns the engine's own record rather than a copy: later frames show through the reference,
    // and writing to it changes engine state.
    static MeshRecord& QuadOf(SPRITE* s) { return Record(SpriteMesh(s)); }
};

TEST_F(SpriteTest, ANewSpriteIsAHiddenUndepthTestedQuadOnTheSpritePipeline) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    SPRITE* s = iSpriteCreate(nullptr, camera);
    ASSERT_NE(s, nullptr);
    const MeshRecord& m = QuadOf(s);
    EXPECT_TRUE(m.isSprite);
    EXPECT_FALSE(iSpriteIsShown(s));
    EXPECT_FALSE(m.depthStencilDesc.DepthEnable);
    EXPECT_EQ(m.vertexCount, 4);
    EXPECT_EQ(m.faceCount, 2);
    // The quad reaches 1/32 from its middle. In clip space, which is 2 wide, that makes it 1/32 of
    // the viewport's width: one of the 32 horizontal screen units at scale 1.
    EXPECT_EQ(m.vertices[3].position, D3DXVECTOR3(0.03125f, 0.03125f, 0));
    // The pipeline is compared only if one was built.
    if (gSpritePipeline.pipeline) {
        EXPECT_EQ(m.pipeline, gSpritePipeline.pipeline);
    }
    D3DXVECTOR2 scale(0, 0);
    iSpriteScale(s, &scale);
    EXPECT_EQ(scale, D3DXVECTOR2(1, 1));
    iSpriteShow(s);
    EXPECT_TRUE(iSpriteIsShown(s));
    EXPECT_TRUE(iSpriteDestroy(s));
    EXPECT_EQ(s, nullptr);
    EXPECT_FALSE(iSpriteDestroy(s));
    EXPECT_FALSE(iSpriteIsShown(s));
}

TEST_F(SpriteTest, CreationFailuresGiveTheirMessagesAndKeepTheSlot) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    // Two sprites fill the table, so the calls below can show which test comes first.
    SPRITE* a = iSpriteCreate(nullptr, camera);
    SPRITE* b = iSpriteCreate(nullptr, camera);
    ASSERT_NE(b, nullptr);
    // The camera is tested before the table.
    EXPECT_EQ(iSpriteCreate(nullptr, nullptr), nullptr);
    EXPECT_EQ(MessageCount("Camera Not Found.Sprite Not Created!"), 1);
    EXPECT_EQ(iSpriteCreate(nullptr, camera), nullptr);
    EXPECT_EQ(MessageCount("Max Sprites Created!"), 1);
    // Frees sprite slot 1 while `b` keeps slot 2, so that the next creation gets past the table
    // test and fails at the mesh instead.
    iSpriteDestroy(a);
    // Mesh slots 1..4: fill the rest so the quad cannot be made.
    std::vector<MD5MESH*> fillers;
    // `Quad` returns null once the mesh table is full, which ends the loop.
    while (MD5MESH* q = Quad(0, false))
        fillers.push_back(q);
    // Drops whatever was logged so far, so the count below covers the sprite creation alone.
    win32::MessageBoxLogClear();
    EXPECT_EQ(iSpriteCreate(nullptr, camera), nullptr);
    EXPECT_EQ(MessageCount("Sprite Failed to load.\nmax meshes have been created!"), 1);
    // One free mesh slot is enough for the next sprite's quad.
    iMeshDestroy(fillers.back());
    SPRITE* c = iSpriteCreate(nullptr, camera);
    EXPECT_EQ(c, ke2::HandleFromSlot<SPRITE>(1)); // the slot the failure left free
}

TEST_F(SpriteTest, LocationsAreScreenUnitsStoredInTheMinusTwoToTwoRange) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    SPRITE* s = iSpriteCreate(nullptr, camera);
    // x is divided by 16 and y by 12, then each is clamped to -2..2. So (-8, 6) becomes (-0.5,
    // 0.5), while (40, 0) gives 2.5 and is cut to 2, and (-100, -30) ends at -2 on both axes.
    const struct {
        D3DXVECTOR2 given, stored;
    } cases[] = {{{32, 24}, {2, 2}}, {{40, 0}, {2, 0}}, {{-8, 6}, {-0.5f, 0.5f}}, {{-100, -30}, {-2, -2}}};
    for (const auto& c : cases) {
        D3DXVECTOR2 given = c.given, out;
        iSpriteLocationSet(s, &given);
        iSpriteLocation(s, &out);
        EXPECT_EQ(out, c.stored) << c.given.x << ", " << c.given.y;
    }
    // Imposters: index i is element i + 1, and only while imposters exist.
    D3DXVECTOR2 at(16, -12), out(9, 9);
    // No imposters exist yet, so the set does nothing and the get leaves `out` at its nines.
    iSpriteImposterLocationSet(s, 0, &at);
    iSpriteImposterLocation(s, 0, &out);
    EXPECT_EQ(out, D3DXVECTOR2(9, 9));
    iSpriteImpostersCreate(s, 2);
    iSpriteImposterLocationSet(s, 1, &at);
    iSpriteImposterLocation(s, 1, &out);
    EXPECT_EQ(out, D3DXVECTOR2(1, -1));
    // Imposter 1 sits in element 2, because element 0 is the sprite itself.
    EXPECT_EQ(QuadOf(s).instances[2].spriteLocation, D3DXVECTOR2(1, -1));
    iSpriteImposterLocationSet(s, 2, &at); // outside: nothing
    // Values above 1 come back unchanged: imposter colours are not clamped.
    D3DXVECTOR4 colour(1, 2, 3, 0.5f), got;
    iSpriteImposterColorSet(s, 0, &colour);
    iSpriteImposterColor(s, 0, &got);
    EXPECT_EQ(got, colour);
    D3DXVECTOR2 grid(4, 2);
    iSpriteImposterUVGridSet(s, 1, &grid);
    EXPECT_EQ(QuadOf(s).instances[2].spriteUVGrid, grid);
    // Setting an imposter's grid leaves the sprite's own at its default of one cell.
    EXPECT_EQ(QuadOf(s).instances[0].spriteUVGrid, D3DXVECTOR2(1, 1));
}

TEST_F(SpriteTest, EachLogicFrameHandsTextureAndViewportToTheQuad) {
    CAMERA* camera = iCameraCreate(0.5f, 0, 0.5f, 1);
    SPRITE* s = iSpriteCreate(Texture(7), camera);
    // Sprites get their texture and viewport at the end of the logic step, so changes made during
    // it count for the same frame.
    iKestraneEngine_GameLogic_End();
    const MeshRecord& m = QuadOf(s);
    EXPECT_EQ(m.textureLists[kPixelTexture2DList - 1].textures, std::vector<intptr_t>{7});
    // Half of the 800-pixel back buffer, at its full height of 600.
    EXPECT_EQ(m.viewportSize[0], 400);
    EXPECT_EQ(m.viewportSize[1], 600);
    // A null texture empties the list, whereas a sky box given null keeps its old one.
    iSpriteTextureSet(s, nullptr);
    iKestraneEngine_GameLogic_End();
    EXPECT_TRUE(m.textureLists[kPixelTexture2DList - 1].textures.empty());
    // Once the camera is gone the sprite keeps its last viewport size and is drawn nowhere.
    iCameraDestroy(camera);
    iKestraneEngine_GameLogic_End();
    EXPECT_EQ(m.viewportSize[0], 400);
}

TEST_F(SpriteTest, TheSpritePassDrawsTheShownSpritesOfItsCameraOnly) {
    CAMERA* left = iCameraCreate(0, 0, 0.5f, 1);
    CAMERA* right = iCameraCreate(0.5f, 0, 0.5f, 1);
    const int leftSlot = static_cast<int>(reinterpret_cast<intptr_t>(left));
    const int rightSlot = static_cast<int>(reinterpret_cast<intptr_t>(right));
    SPRITE* s = iSpriteCreate(nullptr, left);
    MeshRecord& m = QuadOf(s);
    SpritesRender(leftSlot);
    EXPECT_FALSE(m.drawnThisFrame); // not until shown
    iSpriteShow(s);
    SpritesRender(rightSlot);
    EXPECT_FALSE(m.drawnThisFrame);
    SpritesRender(leftSlot);
    EXPECT_TRUE(m.drawnThisFrame);
    // Cleared by hand, as the flag is still set from the draw above and would hide whether the
    // next pass drew anything.
    m.drawnThisFrame = 0;
    iCameraDestroy(left);
    // The slot number outlives its camera; the pass for it must draw nothing.
    SpritesRender(leftSlot);
    EXPECT_FALSE(m.drawnThisFrame);
}

// The 800 x 600 back buffer of the fixture is 4:3.
TEST_F(SpriteTest, PickingFollowsTheSpritesRectangleInItsCamerasViewport) {
    struct Case {
        float viewport[4];
        D3DXVECTOR2 scale;
        float x0, x1, y0, y1; // the open range of the mouse that picks
    };
    // Ranges are fractions of the whole screen. At scale 1 in the full viewport, the sprite is 25
    // pixels square: 800/32 wide and 600/24 high, around the middle at 16/32. In the right half a
    // unit is only 12.5 pixels wide, so scale 2 gives the same 25 pixels, around 24/32.
    const Case cases[] = {
        {{0, 0, 1, 1}, {1, 1}, 15.5f / 32, 16.5f / 32, 11.5f / 24, 12.5f / 24},
        {{0.5f, 0, 0.5f, 1}, {2, 2}, 23.5f / 32, 24.5f / 32, 11.5f / 24, 12.5f / 24},
    };
    for (const Case& c : cases) {
        CAMERA* camera = iCameraCreate(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        SPRITE* s = iSpriteCreate(nullptr, camera);
        D3DXVECTOR2 scale = c.scale;
        iSpriteScaleSet(s, &scale);
        // `e` is less than a tenth of a pixel, so the checks fall just inside and just outside
        // each edge and never on it.
        const float midX = (c.x0 + c.x1) / 2, midY = (c.y0 + c.y1) / 2, e = 1e-4f;
        EXPECT_FALSE(SpritePickedAt(s, 0, midX, midY)); // hidden
        iSpriteShow(s);
        EXPECT_TRUE(SpritePickedAt(s, 0, midX, midY));
        EXPECT_TRUE(SpritePickedAt(s, 0, c.x0 + e, c.y0 + e));
        EXPECT_TRUE(SpritePickedAt(s, 0, c.x1 - e, c.y1 - e));
        EXPECT_FALSE(SpritePickedAt(s, 0, c.x0 - e, midY));
        EXPECT_FALSE(SpritePickedAt(s, 0, c.x1 + e, midY));
        EXPECT_FALSE(SpritePickedAt(s, 0, midX, c.y0 - e));
        EXPECT_FALSE(SpritePickedAt(s, 0, midX, c.y1 + e));
        // Both go away in each round, the sprite first, so the next case starts with free slots.
        iSpriteDestroy(s);
        iCameraDestroy(camera);
    }
}

TEST_F(SpriteTest, AHiddenImposterOfAShownSpriteCanBePicked) {
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    SPRITE* s = iSpriteCreate(nullptr, camera);
    iSpriteImpostersCreate(s, 1);
    D3DXVECTOR2 at(8, 6);
    iSpriteImposterLocationSet(s, 0, &at);
    iSpriteShow(s);
    // Hiding counts imposters from 0, but picking counts elements: this imposter is element 1
    // below.
    iSpriteImposterHide(s, 0);
    // (8, 6) units is (24/32, 6/24) of the screen.
    EXPECT_TRUE(SpritePickedAt(s, 1, 24.0f / 32, 6.0f / 24));
    // Element 0, the sprite itself, is still at the centre of the screen, away from this point.
    EXPECT_FALSE(SpritePickedAt(s, 0, 24.0f / 32, 6.0f / 24));
    // With one imposter the last element is 1, so 2 is out of range and picks nothing.
    EXPECT_FALSE(SpritePickedAt(s, 2, 24.0f / 32, 6.0f / 24));
}

} // namespace
