// The ocean surface on the CPU: the exports before an ocean exists, the seam patterns and their index
// counts, the Fresnel lookup, the quad-tree's levels of detail and the neighbour codes of a patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "KestraneEngine2.h"
#include "d3dx/d3dx_math.h"
#include "effects/ocean.h"
#include "effects/ocean_simulation.h"
#include "effects/services.h"

namespace {

TEST(OceanExports, EverySetterIsANoOpBeforeCreate) {
    ASSERT_EQ(gOcean, nullptr);
    const OceanSimulationParams params = gOceanSimulation.params;
    D3DXVECTOR3 c1(1, 2, 3), c2(4, 5, 6);
    D3DXVECTOR4 fog(0.5f, 0.5f, 0.5f, 0.5f);
    iOceanTimeSet(3.0f, 4.0f);
    iOceanChoppyScaleSet(9.0f);
    iOceanColorSet(&c1, &c2);
    iOceanSpecularSet(10.0f, 20.0f);
    iOceanReflRefrDistortionSet(0.9f);
    iOceanFogEnable(true);
    iOceanFogRangeSet(1.0f, 2.0f);
    iOceanFogColorSet(&fog);
    iOceanPauseSet(true);
    iMeshReflRefrPlaneHeightSet(12.0f);
    iMeshOceanReflRefrCasterAdd(nullptr, false, false, false, false, 0.0f, false);
    iMeshOceanReflRefrCasterRemove(nullptr, false);
    iSkyBoxOceanReflRefrCasterAdd(nullptr);
    iSkyDomeOceanReflRefrCasterRemove(nullptr);
    iOceanDestroy();

    EXPECT_EQ(iOceanChoppyScale(), 0.0f);
    const OceanRecord& o = gOceanRecord;
    const OceanRecord defaults;
    EXPECT_EQ(o.created, 0);
    EXPECT_EQ(o.timeSpeed, defaults.timeSpeed);
    EXPECT_EQ(o.surfaceColor1[0], 0.0f);
    EXPECT_EQ(o.surface.shadingImage.color1[0], 0.0f);
    EXPECT_EQ(o.specular[0], defaults.specular[0]);
    EXPECT_EQ(o.specular[1], defaults.specular[1]);
    EXPECT_EQ(o.distortion, defaults.distortion);
    EXPECT_EQ(o.fogEnabled, 0);
    EXPECT_EQ(o.fogNear, defaults.fogNear);
    EXPECT_EQ(o.fogColor[0], 1.0f);
    EXPECT_EQ(o.paused, 0);
    EXPECT_EQ(o.planeHeight, 0.0f);
    EXPECT_EQ(gOceanSimulation.params.timeScale, params.timeScale);
    EXPECT_EQ(gOceanSimulation.params.choppyScale, params.choppyScale);
}

// Every pattern of every level tiles its patch exactly: the strip's and the seams' triangles together
// cover the s x s cells once (a gap or an overlap changes the area), every index lies in the grid, and
// a side that meets a coarser neighbour uses only the points that neighbour has, so no crack opens.
TEST(OceanSurfaceMeshes, EveryPatternTilesItsPatchWithoutCracks) {
    for (int grid : {8, 128}) {
        static OceanMeshPattern patterns[kOceanPatternCount];
        int lods = 0;
        const std::vector<uint32_t> indices = OceanPatternsBuild(grid, patterns, &lods);
        const int stride = grid + 1;
        ASSERT_EQ(lods, OceanLodCount(grid));
        for (int level = 0; level <= lods - 2; ++level) {
            const int s = grid >> level;
            for (int code = 0; code < 81; ++code) {
                const OceanMeshPattern& p = patterns[code + 81 * level];
                // Degree index per side: 0 the patch's own, 1 half, 2 a quarter as many points.
                const int left = code / 27, right = code / 9 % 3, bottom = code / 3 % 3, top = code % 3;
                double area = 0;
                bool inGrid = true, sealed = true;
                auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
                    for (uint32_t v : {a, b, c}) {
                        const int x = int(v) % stride, y = int(v) / stride;
                        inGrid = inGrid && v < uint32_t(stride * stride) && x <= s && y <= s;
                        for (const auto& [onSide, along, degree] :
                             {std::tuple{x == 0, y, left}, {x == s, y, right}, {y == 0, x, bottom}, {y == s, x, top}})
                            if (onSide && degree > 0 && along % (1 << degree) != 0) sealed = false;
                    }
                    const int ax = int(a) % stride, ay = int(a) / stride, bx = int(b) % stride,
                              by = int(b) / stride, cx = int(c) % stride, cy = int(c) / stride;
                    area += std::abs(double((bx - ax) * (cy - ay) - (cx - ax) * (by - ay))) / 2;
                };
                for (int i = 0; i < p.innerFaceCount; ++i)
                    triangle(indices[size_t(p.innerStart + i)], indices[size_t(p.innerStart + i + 1)],
                             indices[size_t(p.innerStart + i + 2)]);
                for (int i = 0; i < p.boundaryFaceCount; ++i)
                    triangle(indices[size_t(p.boundaryStart + 3 * i)], indices[size_t(p.boundaryStart + 3 * i + 1)],
                             indices[size_t(p.boundaryStart + 3 * i + 2)]);
                const std::string what = "grid " + std::to_string(grid) + " level " + std::to_string(level) +
                                         " pattern " + std::to_string(code);
                EXPECT_DOUBLE_EQ(area, double(s) * s) << what;
                EXPECT_TRUE(inGrid) << what;
                EXPECT_TRUE(sealed) << what;
            }
        }
    }
    // The ocean's grid of 128 has seven levels and all its patterns fill one buffer of this size.
    EXPECT_EQ(OceanLodCount(128), 7);
    EXPECT_EQ(OceanIndexTotal(7), 3689820u);
}

TEST(OceanSurfaceMeshes, PatternsOfTheOceanGrid) {
    static OceanMeshPattern patterns[kOceanPatternCount];
    int lods = 0;
    const std::vector<uint32_t> indices = OceanPatternsBuild(128, patterns, &lods);
    ASSERT_EQ(indices.size(), 3689820u);

    // Level 0 among equals: one strip over the whole grid, no seams.
    EXPECT_EQ(patterns[0].innerStart, 0);
    EXPECT_EQ(patterns[0].innerFaceCount, 33022);
    EXPECT_EQ(patterns[0].innerVertexCount, 129 * 129);
    EXPECT_EQ(patterns[0].boundaryFaceCount, 0);

    // Every side a seam of type 1: the strip over (1, 127, 127, 1), 64 fans a side of three triangles,
    // less the two corner triangles next to the neighbouring seams.
    const OceanMeshPattern& seams = patterns[1 + 3 + 9 + 27];
    EXPECT_EQ(seams.innerFaceCount, 126 * 2 * 127 - 2);
    EXPECT_EQ(seams.boundaryFaceCount, 4 * (64 * 3 - 2));

    // Each pattern stays inside its level's square of the grid, and its lists follow one another.
    int expectedStart = 0;
    for (int level = 0; level <= lods - 2; ++level) {
        const int s = 128 >> level;
        for (int k = 0; k < 81; ++k) {
            const OceanMeshPattern& p = patterns[81 * level + k];
            ASSERT_EQ(p.innerStart, expectedStart);
            ASSERT_EQ(p.boundaryStart, p.innerStart + p.innerFaceCount + 2);
            expectedStart = p.boundaryStart + p.boundaryFaceCount * 3;
            ASSERT_GT(p.innerFaceCount, 0);
            for (int i = p.innerStart; i < expectedStart; ++i) {
                const int x = int(indices[size_t(i)] % 129), y = int(indices[size_t(i)] / 129);
                ASSERT_LE(x, s);
                ASSERT_LE(y, s);
            }
        }
    }
    EXPECT_EQ(size_t(expectedStart), indices.size());
    // The last halving has no patterns.
    for (int k = 81 * (lods - 1); k < kOceanPatternCount; ++k)
        EXPECT_EQ(patterns[k].innerFaceCount + patterns[k].boundaryFaceCount, 0);
}

TEST(OceanSurfaceMeshes, FresnelLookup) {
    const std::vector<uint32_t> texels = OceanFresnelTexels(256, 16.0f);
    ASSERT_EQ(texels.size(), 256u);
    EXPECT_EQ(texels[0], 255u | (255u << 8)); // full reflection, full sky at grazing
    for (size_t i = 1; i < texels.size(); ++i) {
        EXPECT_LE(texels[i] & 0xff, texels[i - 1] & 0xff);
        EXPECT_LE((texels[i] >> 8) & 0xff, (texels[i - 1] >> 8) & 0xff);
        EXPECT_EQ(texels[i] >> 16, 0u);
    }
    EXPECT_EQ(texels[255] & 0xff, uint32_t(D3DXFresnelTerm(255.0f / 256.0f, 1.33f) * 255.0f));
}

OceanShadingRecord Shading() {
    OceanShadingRecord s;
    s.patchLength = 2000.0f;
    s.mapSize = 512;
    s.levelCount = 6; // what the surface creation sets for grid 128
    return s;
}

OceanTreeView View(D3DXVECTOR3 eye, D3DXMATRIX* projection) {
    D3DXMatrixPerspectiveFovLH(projection, 3.14159265f / 3, 800.0f / 600.0f, 1.0f, 10000.0f);
    return {eye, *projection, 800.0f, 600.0f, nullptr};
}

TEST(OceanQuadTree, LevelsOfDetailStopAtTheLastBuiltLevel) {
    const OceanShadingRecord s = Shading();
    D3DXMATRIX projection;
    const OceanTreeView view = View({100, 50, 100}, &projection);
    std::vector<OceanQuadNode> nodes;
    const float side = 256 * s.patchLength;
    const int root = OceanQuadTreeBuild(nodes, s, view, {-side / 2, -side / 2, side, 0, {-1, -1, -1, -1}});
    ASSERT_EQ(root, int(nodes.size()) - 1);
    std::set<int> lods;
    int leaves = 0;
    for (const OceanQuadNode& n : nodes) {
        if (n.children[0] >= 0 || n.children[1] >= 0 || n.children[2] >= 0 || n.children[3] >= 0) continue;
        ++leaves;
        lods.insert(n.lod);
        // The patch under the camera is the finest.
        if (view.eye.x >= n.x && view.eye.x < n.x + n.side && view.eye.z >= n.y &&
            view.eye.z < n.y + n.side) {
            EXPECT_EQ(n.side, s.patchLength);
            EXPECT_EQ(n.lod, 0);
        }
    }
    EXPECT_GT(leaves, 4);
    EXPECT_EQ(*lods.begin(), 0);
    EXPECT_LT(*lods.rbegin(), s.levelCount);

    // Seen from a single pixel the whole sea is one patch at the coarsest level that has patterns.
    OceanTreeView tiny = view;
    tiny.viewportWidth = tiny.viewportHeight = 1.0f;
    nodes.clear();
    ASSERT_EQ(OceanQuadTreeBuild(nodes, s, tiny, {-side / 2, -side / 2, side, 0, {-1, -1, -1, -1}}), 0);
    EXPECT_EQ(nodes[0].lod, s.levelCount - 1);

    // A root outside the view gives no nodes.
    D3DXPLANE planes[6];
    for (D3DXPLANE& p : planes)
        p = {0, 1, 0, -1e9f}; // everything lies below
    OceanTreeView culled = view;
    culled.frustumPlanes = planes;
    nodes.clear();
    EXPECT_EQ(OceanQuadTreeBuild(nodes, s, culled, {-side / 2, -side / 2, side, 0, {-1, -1, -1, -1}}), -1);
    EXPECT_TRUE(nodes.empty());
}

// A root of side 4P at the origin: children A (0,0), B (2P,0), C (2P,2P), D (0,2P) of side 2P; A split
// into a0 .. a3 of side P. Patch a1 at (P, 0) has a0 on its left, B on its right, a2 above and nothing
// below.
struct Tree {
    std::vector<OceanQuadNode> nodes;
    int a0, a1, a2, b;
};

Tree MakeTree(float p, int a1Lod, int a0Lod, int bLod, int a2Lod) {
    Tree t;
    auto add = [&](float x, float y, float side, int lod) {
        t.nodes.push_back({x, y, side, lod, {-1, -1, -1, -1}});
        return int(t.nodes.size()) - 1;
    };
    t.a0 = add(0, 0, p, a0Lod);
    t.a1 = add(p, 0, p, a1Lod);
    t.a2 = add(p, p, p, a2Lod);
    const int a3 = add(0, p, p, 0);
    const int a = add(0, 0, 2 * p, 0);
    t.nodes[size_t(a)].children[0] = t.a0;
    t.nodes[size_t(a)].children[1] = t.a1;
    t.nodes[size_t(a)].children[2] = t.a2;
    t.nodes[size_t(a)].children[3] = a3;
    t.b = add(2 * p, 0, 2 * p, bLod);
    const int c = add(2 * p, 2 * p, 2 * p, 0);
    const int d = add(0, 2 * p, 2 * p, 0);
    const int root = add(0, 0, 4 * p, 0);
    const int children[4] = {a, t.b, c, d};
    std::copy(children, children + 4, t.nodes[size_t(root)].children);
    return t;
}

TEST(OceanQuadTree, NeighbourCodesAndPatternIndex) {
    const OceanShadingRecord s = Shading();
    const float p = s.patchLength;
    {
        const Tree t = MakeTree(p, 0, 0, 0, 0);
        EXPECT_EQ(OceanQuadNodeFind(t.nodes, p * 0.5f, p * 0.5f), t.a0);
        EXPECT_EQ(OceanQuadNodeFind(t.nodes, 3 * p, 0.5f * p), t.b);
        EXPECT_EQ(OceanQuadNodeFind(t.nodes, p, -1), -1);
    }
    struct Case {
        int a1Lod, a0Lod, bLod, a2Lod;
        int expected; // top + 3 bottom + 9 right + 27 left + 81 lod
    };
    const Case cases[] = {
        {0, 0, 0, 0, 9 * 1},          // B twice the side, same level: ratio 2
        {0, 0, 1, 0, 9 * 2},          // B coarser by a level: ratio 4
        {0, 0, 2, 0, 9 * 2},          // ratio 8 still takes the coarsest seam
        {1, 0, 0, 0, 81},             // a1 coarser than B's grid per unit length: ratio 1
        {0, 1, 0, 0, 27 + 9},         // a0 of a1's side one level coarser
        {0, 1, 1, 2, 2 + 9 * 2 + 27}, // every neighbour coarser
        {1, 0, 0, 1, 81},             // finer or equal neighbours leave plain sides
        {5, 5, 5, 5, 81 * 5 + 9},
    };
    for (const Case& c : cases) {
        const Tree t = MakeTree(p, c.a1Lod, c.a0Lod, c.bLod, c.a2Lod);
        EXPECT_EQ(OceanQuadPatternSelect(t.nodes, s, t.nodes[size_t(t.a1)]), c.expected)
            << c.a1Lod << c.a0Lod << c.bLod << c.a2Lod;
    }
}

} // namespace
