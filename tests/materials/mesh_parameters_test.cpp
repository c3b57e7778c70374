// The material parameter setters: clamps, the 720-byte block's offsets, the tessellation combination
// and the sub-part rule.
#include <cmath>
#include <cstring>
#include <limits>

#include "ke2_materials.h"
#include "materials/mesh_parameters.h"
#include "mesh/mesh_fixture.h"

namespace {

using meshtest::MeshTest;

// Copies the four bytes out with memcpy because the offset is a runtime number from the tests'
// tables rather than a named field. The slot is looked up on every call, so each read shows the
// block as the last setter left it. The offset counts bytes from the start of materialConstants
// and must leave room for a whole float.
float At(MD5MESH* mesh, int offset) {
    float v;
    std::memcpy(&v,
                reinterpret_cast<const unsigned char*>(&gMeshTable.Slot(MeshSlot(mesh)).materialConstants) +
                    offset,
                sizeof v);
    return v;
}

TEST_F(MeshTest, ScalarSettersClampAndLandAtTheirOffsets) {
    using Setter = void (*)(MD5MESH*, float, bool);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Setter set;
        int offset;
        float given, stored;
    };
    // The rows cover three rules. Offsets 400, 220 and 704 are held to 0..1, so 1.5 becomes 1 and
    // -0.2 becomes 0. Offsets 212 and 216 have only a floor of 0, so 7 stays 7 but -2 becomes 0.
    // Offsets 224 and 708 keep negative values as given.
    const Case cases[] = {
        {iMeshAlphaToleranceSet, 400, 1.5f, 1.0f},
        {iMeshAlphaToleranceSet, 400, -0.2f, 0.0f},
        {iMeshAlphaToleranceSet, 400, 0.25f, 0.25f},
        {iMeshReflectionAmountSet, 212, 3.0f, 3.0f},
        {iMeshReflectionAmountSet, 212, -1.0f, 0.0f},
        {iMeshRefractionAmountSet, 216, -2.0f, 0.0f},
        {iMeshRefractionAmountSet, 216, 7.0f, 7.0f},
        {iMeshTextureBlendABSet, 220, 2.0f, 1.0f},
        {iMeshTextureBlendABSet, 220, -3.0f, 0.0f},
        {iMeshBumpScaleSet, 224, -4.0f, -4.0f},
        {iMeshSpecularShadowOcclusionSet, 704, 9.0f, 1.0f},
        {iMeshSpecularShadowOcclusionSet, 704, -9.0f, 0.0f},
        {iMeshShadowFresnelFadeSet, 708, -5.0f, -5.0f},
    };
    MD5MESH* m = Quad();
    for (const Case& c : cases) {
        c.set(m, c.given, false);
        EXPECT_EQ(At(m, c.offset), c.stored) << c.offset << " given " << c.given;
    }
    // A NaN is stored as given.
    iMeshAlphaToleranceSet(m, nan, false);
    // isnan is needed because a NaN compares unequal even to itself, so EXPECT_EQ would fail on a
    // correctly stored one.
    EXPECT_TRUE(std::isnan(At(m, 400)));
}

TEST_F(MeshTest, VectorSettersFillTheirBytesOfTheBlock) {
    MD5MESH* m = Quad();
    // The components differ from each other, so a vector written to a neighbour's place or in the
    // wrong order shows up as a wrong value.
    D3DXVECTOR4 diffuse{0.1f, 0.2f, 0.3f, 0.4f}, refl{1, 2, 3, 4}, fog{5, 6, 7, 8}, sub{9, 10, 11, 12};
    iMeshMaterialDiffuseSet(m, &diffuse, false);
    iMeshReflRefrColorSet(m, &refl, false);
    iMeshFogColorSet(m, &fog, false);
    iMeshSubSurfaceColorSet(m, &sub, false);
    iMeshFresnelEdgeSet(m, 0.25f, 0.5f, 0.75f, false);
    D3DXVECTOR2 p1{1, 2}, p2{3, 4}, p3{5, 6}, p4{7, 8};
    iMeshTexturePanWithSecondaryAlphaSet(m, &p1, &p2, &p3, &p4, false);
    const float before192 = At(m, 192);
    struct Expect {
        int offset;
        float value;
    };
    // Four-float vectors are checked at their first and last component: diffuse starts at 64, so
    // its w lies at 64 + 3 * 4 = 76. The pan pairs take 8 bytes each from 160, which puts the y of
    // the fourth at 160 + 3 * 8 + 4 = 188.
    const Expect expected[] = {{64, 0.1f},   {76, 0.4f}, {80, 1},   {92, 4},      {96, 5},
                               {108, 8},     {656, 9},   {668, 12}, {228, 0.25f}, {232, 0.5f},
                               {236, 0.75f}, {160, 1},   {168, 3},  {176, 5},     {188, 8}};
    for (const Expect& e : expected)
        EXPECT_EQ(At(m, e.offset), e.value) << e.offset;
    EXPECT_EQ(At(m, 192), before192); // the pan pairs end at 192
    // The two-pair form leaves pairs 3 and 4 alone.
    D3DXVECTOR2 q1{-1, -2}, q2{-3, -4};
    iMeshTexturePanSet(m, &q1, &q2, false);
    EXPECT_EQ(At(m, 172), -4.0f);
    EXPECT_EQ(At(m, 176), 5.0f);

    // The rotation is stored inverted: 90 degrees turns (1, 0) to (0, -1) after inversion of the roll.
    iMeshTextureRotationSet(m, 90.0f, false);
    const D3DXMATRIX& r = gMeshTable.Slot(MeshSlot(m)).materialConstants.textureRotation;
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, 0, 0, 90.0f);
    D3DXMATRIX forward, product;
    D3DXMatrixRotationQuaternion(&forward, &q);
    D3DXMatrixMultiply(&product, &forward, &r);
    // A rotation multiplied by its inverse gives the identity, so this proves the inversion
    // without spelling out the expected matrix. The tolerance absorbs rounding in the trigonometry
    // and the product.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
    // Two identity matrices would also pass the product check. An off-diagonal element near 1 in
    // size shows that a real quarter turn was stored.
    EXPECT_GT(std::fabs(r.m[0][1]), 0.99f);
}

TEST_F(MeshTest, FogAndTessellationFieldsOutsideTheBlock) {
    MD5MESH* m = Quad();
    MeshRecord& r = Record(m);
    iMeshFogEnable(m, true, false);
    iMeshFogRangeSet(m, 3.0f, 40.0f, false);
    EXPECT_EQ(r.fogEnabled, 1);
    EXPECT_EQ(r.fogStart, 3.0f);
    EXPECT_EQ(r.fogEnd, 40.0f);

    iMeshTessellationFactorLODSet(m, 0.5f, 4.0f, false);
    // The near factor 0.5 is raised to 1 while 4 is kept, and the raised value must reach both the
    // record's own field and the tessellation constants.
    EXPECT_EQ(r.tessellationLodValues[0], 1.0f);
    EXPECT_EQ(r.tessellationLodValues[1], 4.0f);
    EXPECT_EQ(r.tessellationConstants[kTessellationLod], 1.0f);
    EXPECT_EQ(r.tessellationConstants[kTessellationLod + 1], 4.0f);
    iMeshTessellationFactorLODRangeSet(m, -2.0f, 30.0f, false);
    // Unlike the factors, the range has no floor here: -2 stays -2.
    EXPECT_EQ(r.tessellationLodRange[0], -2.0f);
    EXPECT_EQ(r.tessellationConstants[kTessellationLodRange + 1], 30.0f);
    iMeshTessellationDisplacementFactorSet(m, 0.3f, false);
    iMeshTessellationEdgeSilhouetteFactorSet(m, 0.7f, false);
    EXPECT_EQ(r.tessellationConstants[kTessellationDisplacement], 0.3f);
    EXPECT_EQ(r.tessellationConstants[kTessellationEdgeSilhouette], 0.7f);

    // The mode is ignored until the mesh is tessellated.
    iMeshTessellationModeSet(m, 2, true, true, true, false);
    EXPECT_EQ(r.tessellationCombo, 0);
    r.tessellated = 1;
    struct Case {
        int mode;
        bool s1, s2, s3;
        int combo;
        uint8_t constant;
    };
    // Modes outside 0..2 are clamped: 5 acts as 2 and -1 as 0. Modes 0 and 1 share the lower
    // combinations and mode 2 adds 8, so s1 with s3 in mode 2 gives 6 + 8 = 14. Only mode 1 sets
    // the constant flag.
    const Case cases[] = {{5, false, true, true, 15, 0},  {-1, true, false, false, 2, 0},
                          {1, false, false, false, 1, 1}, {0, false, false, true, 4, 0},
                          {1, true, true, false, 5, 1},   {2, true, false, true, 14, 0},
                          {2, true, true, true, 16, 0}};
    for (const Case& c : cases) {
        iMeshTessellationModeSet(m, c.mode, c.s1, c.s2, c.s3, false);
        EXPECT_EQ(r.tessellationCombo, c.combo) << c.mode << c.s1 << c.s2 << c.s3;
        EXPECT_EQ(r.tessellationConstantMode, c.constant) << c.mode;
        EXPECT_EQ(r.tessellationDistanceMode, 1 - c.constant) << c.mode;
    }
}

TEST_F(MeshTest, AMainMeshPassesItsSettingsToItsPartsAndAPartPassesNothing) {
    MD5MESH* main = Quad();
    MD5MESH* parts[3] = {Quad(), Quad(), Quad()};
    for (MD5MESH* p : parts)
        ASSERT_TRUE(MeshSubPartAdd(MeshSlot(main), MeshSlot(p)));
    iMeshAlphaToleranceSet(main, 0.5f, false);
    for (MD5MESH* p : parts)
        EXPECT_EQ(At(p, 400), 0.0f);
    // The value is clamped for the parts as well: 2 arrives as 1 in each of them.
    iMeshAlphaToleranceSet(main, 2.0f, true);
    EXPECT_EQ(At(main, 400), 1.0f);
    for (MD5MESH* p : parts)
        EXPECT_EQ(At(p, 400), 1.0f);
    // A part asked to reach sub-parts changes only itself.
    iMeshReflectionAmountSet(parts[1], 4.0f, true);
    EXPECT_EQ(At(parts[1], 212), 4.0f);
    // 1 is the reflection amount these meshes already had, so neither the main mesh nor the
    // sibling took the 4.
    EXPECT_EQ(At(main, 212), 1.0f);
    EXPECT_EQ(At(parts[0], 212), 1.0f);
    // Bad handles are no-ops.
    iMeshAlphaToleranceSet(nullptr, 0.5f, true);
    iMeshAlphaToleranceSet(reinterpret_cast<MD5MESH*>(intptr_t(1) << 20), 0.5f, true);
}

} // namespace
