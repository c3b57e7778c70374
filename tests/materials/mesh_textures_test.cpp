// The material texture updates: the lists they leave in slot order (defaults for null textures), the
// scale slots, the cube and planar steps, the displacement list and the sub-part rule.
#include "ke2_material_textures.h"
#include "materials/material_pipeline_sets.h"
#include "mesh/mesh_fixture.h"
#include "render/texture_lists.h"
#include "render/texture_tables.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using List = std::vector<intptr_t>;

// Adds two readers to the shared mesh fixture, so each test can compare a whole texture list with
// an expected one in a single line. The lists hold plain integers: texture pointers for 2D
// textures, and table indices for cubes and render targets.
class MeshTexturesTest : public meshtest::MeshTest {
  protected:
    // List numbers count from 1, hence the minus one. The list comes back as a copy, so a later
    // update does not change a result already taken.
    static List Of(MD5MESH* mesh, int list) { return Record(mesh).textureLists[list - 1].textures; }
    static intptr_t H(TEXTURE2D* t) { return reinterpret_cast<intptr_t>(t); }
};

// Each case passes null for every texture, so the expected list is made of defaults alone, and a
// default in the wrong place or a missing entry shows up as an unequal list.
TEST_F(MeshTexturesTest, NullTexturesListTheDefaultsInTheShadersOrder) {
    const DefaultTextures& d = gDefaultTextures;
    const intptr_t diffuse = H(d.diffuse), specular = H(d.specular), white = H(d.white),
                   fresnel = H(d.fresnel), black = H(d.black), normal = H(d.normal), normalA = H(d.normalA),
                   normalB = H(d.normalB);
    D3DXVECTOR2 s(1, 1);
    D3DXVECTOR3 o(0, 0, 0);
    // The kind and variant give a second source for the length: the texture count of the pipeline
    // the update is meant for, which must match the hand-written list.
    struct Case {
        const char* name;
        // The lambdas hold the scale and offset vectors by reference, which is sound because they
        // are called inside this same function.
        std::function<void(MD5MESH*)> update;
        List expected;
        MaterialKind kind; // the material the update dresses, whose shaders sample that many
        const char* variant;
    };
    const Case cases[] = {
        {"Smooth",
         [&](MD5MESH* m) { iMeshShaderSmoothTextureUpdate(m, nullptr, nullptr, &s, false); },
         {diffuse, specular},
         kMaterialSmooth,
         "base"},
        {"SmoothGlassSolid",
         [&](MD5MESH* m) {
             // The fourth texture follows the scale in the argument list, yet it still lands
             // directly after the first three, as the fresnel default.
             iMeshShaderSmoothGlassSolidTextureUpdate(m, nullptr, nullptr, nullptr, &s, nullptr, &o, false);
         },
         {diffuse, specular, white, fresnel},
         kMaterialSmooth,
         "glass_solid"},
        {"SmoothSubSurfaceABMapBlend",
         [&](MD5MESH* m) {
             // Three textures for each half plus a last one make seven entries. The last falls
             // back to black, unlike the third texture of each half, which falls back to white.
             iMeshShaderSmoothSubSurfaceABMapBlendTextureUpdate(m, nullptr, nullptr, nullptr, &s, nullptr,
                                                                nullptr, nullptr, &s, nullptr, false);
         },
         {diffuse, specular, white, diffuse, specular, white, black},
         kMaterialSmooth,
         "subsurface_AB_Map"},
        {"EmissiveAlphaMask",
         [&](MD5MESH* m) { iMeshShaderEmissiveAlphaMaskTextureUpdate(m, nullptr, nullptr, &s, false); },
         {diffuse, white},
         kMaterialEmissive,
         "base_alpha_map"},
        {"NormalMap",
         [&](MD5MESH* m) { iMeshShaderNormalMapTextureUpdate(m, nullptr, nullptr, nullptr, &s, false); },
         {diffuse, normal, specular},
         kMaterialNormalMap,
         "base"},
        {"NormalMapAB",
         [&](MD5MESH* m) {
             // The two halves have different normal defaults, normalA and normalB, so swapping the
             // halves would fail here.
             iMeshShaderNormalMapABTextureUpdate(m, nullptr, nullptr, nullptr, &s, nullptr, nullptr, nullptr,
                                                 &s, false);
         },
         {diffuse, normalA, specular, diffuse, normalB, specular},
         kMaterialNormalMap,
         "base_AB"},
        {"NormalMapReflRefrAB",
         [&](MD5MESH* m) {
             // Here both halves fall back to the plain normal default, not to the A and B pair
             // used by the case above.
             iMeshShaderNormalMapReflRefrABTextureUpdate(m, nullptr, nullptr, nullptr, nullptr, &s, nullptr,
                                                         nullptr, nullptr, nullptr, &s, &o, false);
         },
         {diffuse, normal, specular, white, diffuse, normal, specular, white},
         kMaterialNormalMap,
         "reflect_AB"},
        {"NormalMapPlanarGlass",
         [&](MD5MESH* m) {
             iMeshShaderNormalMapPlanarGlassTextureUpdate(m, nullptr, nullptr, nullptr, nullptr, &s, nullptr,
                                                          false);
         },
         {diffuse, normal, specular, white, fresnel},
         kMaterialNormalMap,
         "planar_glass"},
    };
    // One mesh serves every case, so each update must also clear what the one before it left: two
    // entries have to follow the seven of the sub-surface case.
    MD5MESH* mesh = Quad();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.update(mesh);
        // Vector equality covers both order and length; the next check ties that length to the
        // material's own texture count.
        EXPECT_EQ(Of(mesh, kPixelTexture2DList), c.expected);
        EXPECT_EQ(size_t(MaterialVariantTextureCount(c.kind, c.variant)), c.expected.size());
    }
    // Given textures keep their places.
    iMeshShaderNormalMapTextureUpdate(mesh, d.grey, d.black, nullptr, &s, false);
    // Only the null third texture is replaced. Black stays in the normal map's place because it
    // was given, not because it is a default.
    EXPECT_EQ(Of(mesh, kPixelTexture2DList), (List{H(d.grey), black, specular}));
}

// Order matters to callers: a material texture update empties the displacement list too, so
// displacement textures have to be added after it.
TEST_F(MeshTexturesTest, AnUpdateReplacesTheListsWhileDisplacementAppends) {
    MD5MESH* mesh = Quad();
    D3DXVECTOR2 s(1, 1);
    iMeshShaderEmissiveTextureUpdate(mesh, gDefaultTextures.grey, &s, false);
    iMeshShaderEmissiveTextureUpdate(mesh, gDefaultTextures.grey, &s, false);
    // Two calls leave one entry, so the second call started from an empty list.
    EXPECT_EQ(Of(mesh, kPixelTexture2DList).size(), 1u);
    iMeshShaderTessellationDisplacementTextureUpdate(mesh, nullptr, false);
    iMeshShaderTessellationDisplacementTextureUpdate(mesh, nullptr, false);
    // The same pair of calls on the displacement list leaves two entries, each the grey default
    // for a null texture.
    EXPECT_EQ(Of(mesh, kDomainTexture2DList), (List{H(gDefaultTextures.grey), H(gDefaultTextures.grey)}));
    iMeshShaderEmissiveTextureUpdate(mesh, nullptr, &s, false);
    // The emissive update has no displacement texture of its own, yet it clears the domain list.
    EXPECT_TRUE(Of(mesh, kDomainTexture2DList).empty());
    iMeshShaderTessellationDisplacementABMapBlendTextureUpdate(mesh, nullptr, nullptr, nullptr, false);
    // Exactly three entries, since the clear above removed the two greys from before. The first
    // two nulls become grey and the blend map becomes black.
    EXPECT_EQ(Of(mesh, kDomainTexture2DList),
              (List{H(gDefaultTextures.grey), H(gDefaultTextures.grey), H(gDefaultTextures.black)}));
    // A dead mesh: nothing happens.
    iMeshShaderEmissiveTextureUpdate(reinterpret_cast<MD5MESH*>(intptr_t(999)), nullptr, &s, false);
}

TEST_F(MeshTexturesTest, ScalePairsGoToTheirSlots) {
    MD5MESH* mesh = Quad();
    // Eight different numbers, so any swapped pair or swapped component changes the result.
    D3DXVECTOR2 a(1, 2), b(3, 4), c(5, 6), d(7, 8);
    iMeshShaderEmissiveABSecondaryAlphaMapTextureUpdate(mesh, nullptr, &a, nullptr, &b, nullptr, &c, nullptr,
                                                        &d, false);
    float pairs[8];
    // The constants are read as raw bytes because their layout is under test: eight floats are 32
    // bytes, from offset 128 up to 160.
    std::memcpy(pairs, reinterpret_cast<uint8_t*>(&Record(mesh).materialConstants) + 128, sizeof pairs);
    // Slot 1 at 128, 2 at 136, 3 at 144, 4 at 152: the second argument in slot 3, the third in slot 2.
    EXPECT_EQ(std::vector<float>(pairs, pairs + 8), (std::vector<float>{1, 2, 5, 6, 3, 4, 7, 8}));
}

TEST_F(MeshTexturesTest, SubPartsTakeTheSameTexturesAndScalesOnlyWhenAsked) {
    MD5MESH* main = Quad();
    MD5MESH* part = Quad();
    // Sub-parts are linked by slot number, not by pointer. The rest of the test needs the link, so
    // a failure stops it here.
    ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(part)));
    D3DXVECTOR2 s(2, 3);
    iMeshShaderSmoothTextureUpdate(main, gDefaultTextures.grey, nullptr, &s, true);
    // With the last argument true, the part gets the main mesh's full list, including the default
    // that replaced the null texture.
    EXPECT_EQ(Of(part, kPixelTexture2DList), Of(main, kPixelTexture2DList));
    EXPECT_EQ(Record(part).materialConstants.textureTiling, D3DXVECTOR2(2, 3));
    // A sub-part updated directly passes nothing on, and the main mesh keeps its own lists.
    D3DXVECTOR2 t(9, 9);
    // The flag is true here as well, but updates pass downwards only: the main mesh keeps its (2,
    // 3) tiling and its grey texture.
    iMeshShaderSmoothTextureUpdate(part, nullptr, nullptr, &t, true);
    EXPECT_EQ(Record(main).materialConstants.textureTiling, D3DXVECTOR2(2, 3));
    EXPECT_EQ(Of(main, kPixelTexture2DList).front(), H(gDefaultTextures.grey));
    iMeshShaderSmoothTextureUpdate(main, nullptr, nullptr, &t, false);
    EXPECT_EQ(Record(part).materialConstants.textureTiling, D3DXVECTOR2(9, 9));
    EXPECT_EQ(Of(part, kPixelTexture2DList).front(), H(gDefaultTextures.diffuse));
}

TEST_F(MeshTexturesTest, ReflectiveAndPlanarMaterialsListTheirMapOrTarget) {
    MD5MESH* mesh = Quad();
    D3DXVECTOR2 s(1, 1);
    D3DXVECTOR3 o(0, 1, 0);
    // No map of its own: the cube texture the material was given.
    Record(mesh).materialTextureCube = 4;
    // The list receives the number 4 itself, the index held in the mesh record, and the
    // environment map list stays empty.
    iMeshShaderSmoothReflRefrTextureUpdate(mesh, nullptr, nullptr, nullptr, &s, &o, false);
    EXPECT_EQ(Of(mesh, kPixelTextureCubeList), List{4});
    EXPECT_TRUE(Of(mesh, kPixelCubicEnvironmentMapList).empty());
    // Its own map instead.
    Record(mesh).cubicEnvironmentMap = 2;
    // The given cube is still 4 in the record, but the mesh's own map takes precedence, so 2 is
    // listed and the cube list is emptied.
    iMeshShaderNormalMapGlassHollowTextureUpdate(mesh, nullptr, nullptr, nullptr, nullptr, &s, nullptr, &o,
                                                 false);
    EXPECT_EQ(Of(mesh, kPixelCubicEnvironmentMapList), List{2});
    EXPECT_TRUE(Of(mesh, kPixelTextureCubeList).empty());
    // Planar members list their target.
    Record(mesh).planarMirrorTarget = 3;
    // The record still holds both cube indices at this point. A planar material ignores them and
    // lists its render target alone.
    iMeshShaderSmoothPlanarMirrorTextureUpdate(mesh, nullptr, nullptr, nullptr, &s, false);
    EXPECT_EQ(Of(mesh, kPixelRenderTexture2DList), List{3});
    EXPECT_TRUE(Of(mesh, kPixelCubicEnvironmentMapList).empty());
}

} // namespace
