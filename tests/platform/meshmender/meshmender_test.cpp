#include "meshmender/meshmender.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using meshmender::Mend;
using meshmender::Options;
using meshmender::Vertex;

Vertex V(float x, float y, float z, float s = 0, float t = 0) {
    Vertex v;
    v.pos = {x, y, z};
    v.s = s;
    v.t = t;
    return v;
}

float Len(const meshmender::Vec3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// A cube corner: three faces of an open box meeting at the origin, each with its own vertices
// (the layout of a cube with per-face texture coordinates).
std::vector<Vertex> Corner() {
    return {V(0, 0, 0, 0, 0), V(1, 0, 0, 1, 0), V(0, 1, 0, 0, 1),  // z = 0 face
            V(0, 0, 0, 0, 0), V(0, 1, 0, 1, 0), V(0, 0, 1, 0, 1),  // x = 0 face
            V(0, 0, 0, 0, 0), V(0, 0, 1, 1, 0), V(1, 0, 0, 0, 1)}; // y = 0 face
}
std::vector<uint32_t> CornerIndices() {
    return {0, 2, 1, 3, 5, 4, 6, 8, 7};
}

Options Opt(float normalCrease) {
    Options o;
    o.minNormalsCreaseCosAngle = normalCrease;
    o.minTangentsCreaseCosAngle = -1;
    o.minBinormalsCreaseCosAngle = -1;
    o.weightNormalsByArea = 1;
    return o;
}

TEST(MeshMender, SmoothNormalsWeldByPositionAcrossSeparateVertices) {
    auto v = Corner();
    auto idx = CornerIndices();
    std::vector<uint32_t> map;
    ASSERT_TRUE(Mend(v, idx, map, Opt(-1)));
    ASSERT_EQ(v.size(), 9u); // nothing to split
    const float k = 1.0f / std::sqrt(3.0f);
    for (int i : {0, 3, 6}) { // the shared corner: the average of the three face normals
        EXPECT_NEAR(std::fabs(v[i].normal.x), k, 1e-5f);
        EXPECT_NEAR(std::fabs(v[i].normal.y), k, 1e-5f);
        EXPECT_NEAR(std::fabs(v[i].normal.z), k, 1e-5f);
    }
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(map[i], i);
}

TEST(MeshMender, FacetedNormalsKeepEachFacesNormal) {
    auto v = Corner();
    auto idx = CornerIndices();
    std::vector<uint32_t> map;
    ASSERT_TRUE(Mend(v, idx, map, Opt(1)));
    EXPECT_NEAR(std::fabs(v[0].normal.z), 1, 1e-6f);
    EXPECT_NEAR(std::fabs(v[3].normal.x), 1, 1e-6f);
    EXPECT_NEAR(std::fabs(v[6].normal.y), 1, 1e-6f);
}

TEST(MeshMender, ACreaseSplitsASharedVertexAndKeepsTheFirstVerticesInOrder) {
    // Two faces folded 90 degrees sharing vertices 0 and 1.
    std::vector<Vertex> v = {V(0, 0, 0, 0, 0), V(0, 1, 0, 0, 1), V(1, 0, 0, 1, 0), V(0, 0, 1, 1, 1)};
    std::vector<uint32_t> idx = {0, 1, 2, 0, 3, 1};
    const std::vector<Vertex> input = v;
    std::vector<uint32_t> map;
    ASSERT_TRUE(Mend(v, idx, map, Opt(0.9f)));
    ASSERT_EQ(v.size(), 6u); // vertices 0 and 1 split once each
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].pos.x, input[i].pos.x);
        EXPECT_EQ(v[i].pos.z, input[i].pos.z);
        EXPECT_EQ(map[i], static_cast<uint32_t>(i));
    }
    EXPECT_EQ(map[4] + map[5], 1u); // copies of 0 and 1
    EXPECT_EQ(idx[0], 0u);          // the first face keeps the originals
    EXPECT_GE(idx[3], 4u);          // the second uses the copies
    EXPECT_NEAR(std::fabs(v[0].normal.z), 1, 1e-6f);
    EXPECT_NEAR(std::fabs(v[idx[3]].normal.x), 1, 1e-6f);
}

TEST(MeshMender, EachSmoothingGroupOfAVertexGetsOneCopyThatAllItsCornersShare) {
    // Vertex 0 is the corner of three creased quads, two triangles each: one copy per quad, and the
    // second triangle of each quad finds its quad's copy again.
    std::vector<Vertex> v = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), V(0, 1, 0),
                             V(0, 1, 1), V(0, 0, 1), V(0, 0, 1), V(1, 0, 1), V(1, 0, 0)};
    std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 6, 0, 7, 8, 0, 8, 9};
    std::vector<uint32_t> map;
    ASSERT_TRUE(Mend(v, idx, map, Opt(1)));
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(idx, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 10, 4, 5, 10, 5, 6, 11, 7, 8, 11, 8, 9}));
    EXPECT_EQ(map[10], 0u);
    EXPECT_EQ(map[11], 0u);
    EXPECT_NEAR(std::fabs(v[0].normal.z), 1, 1e-6f);
    EXPECT_NEAR(std::fabs(v[10].normal.x), 1, 1e-6f);
    EXPECT_NEAR(std::fabs(v[11].normal.y), 1, 1e-6f);
}

TEST(MeshMender, TangentsFollowTheTextureGradientAndAreUnitAndOrthogonal) {
    std::vector<Vertex> v = {V(0, 0, 0, 0, 0), V(2, 0, 0, 1, 0), V(0, 3, 0, 0, 1)};
    std::vector<uint32_t> idx = {0, 2, 1};
    std::vector<uint32_t> map;
    ASSERT_TRUE(Mend(v, idx, map, Opt(-1)));
    for (const Vertex& x : v) {
        EXPECT_NEAR(x.tangent.x, 1, 1e-6f);
        EXPECT_NEAR(x.binormal.y, 1, 1e-6f);
        EXPECT_NEAR(Len(x.normal), 1, 1e-6f);
        EXPECT_NEAR(x.tangent.x * x.normal.x + x.tangent.y * x.normal.y + x.tangent.z * x.normal.z, 0, 1e-6f);
    }
}

TEST(MeshMender, AreaWeightingFavoursTheLargerFace) {
    // A big face in z = 0 and a small one folded up, sharing vertex 0.
    std::vector<Vertex> v = {V(0, 0, 0), V(10, 0, 0), V(0, 10, 0), V(0, 0.1f, 0), V(0, 0, 0.1f)};
    std::vector<uint32_t> idx = {0, 2, 1, 0, 4, 3};
    std::vector<uint32_t> map;
    auto weighted = v, plain = v;
    auto i1 = idx, i2 = idx;
    Options o = Opt(-1);
    ASSERT_TRUE(Mend(weighted, i1, map, o));
    o.weightNormalsByArea = 0;
    ASSERT_TRUE(Mend(plain, i2, map, o));
    EXPECT_GT(std::fabs(weighted[0].normal.z), 0.99f);
    EXPECT_NEAR(std::fabs(plain[0].normal.z), std::sqrt(0.5f), 1e-5f);
}

TEST(MeshMender, BadInputIsRefusedOrSkipped) {
    std::vector<Vertex> v = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(5, 5, 5)};
    std::vector<uint32_t> idx = {0, 1};
    std::vector<uint32_t> map;
    EXPECT_FALSE(Mend(v, idx, map, Opt(-1)));
    idx = {0, 1, 9, 0, 2, 1};
    ASSERT_TRUE(Mend(v, idx, map, Opt(-1)));
    EXPECT_EQ(idx.size(), 3u);
    EXPECT_EQ(Len(v[3].normal), 0.0f); // used by no face
    EXPECT_NEAR(Len(v[0].normal), 1.0f, 1e-6f);
}

} // namespace
