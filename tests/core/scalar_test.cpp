/*
 * Checks scalar helpers, ray and tangent maths and colour matrices against values worked out by
 * hand. Larger tests walk a table and stream the case's name or input into the failure text. The
 * random tests share one generator state, so each seeds it before drawing. The easing test
 * overwrites the global frame time that the helpers read and puts it back at its end. Colour
 * matrices are compared whole or through the colour they make of a row vector.
 */
#include "core/color_matrix.h"
#include "core/globals.h"
#include "ke2_maths.h"
#include "platform/d3dx/d3dx_expect.h"
#include "win32/crt_rand.h"

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using namespace d3dxtest;

namespace {

TEST(ScalarInterpolate, ClampedLinearMapping) {
    struct Case {
        float x, x0, x1, y0, y1, expected;
    };
    // The source range may run downwards: from 12 to -12, x = 0 is halfway and maps to 360 in
    // 0..720, while x = 13 lies before the start and is held at 0.
    const Case cases[] = {
        {5, 0, 10, 100, 200, 150}, {-3, 0, 10, 100, 200, 100},  {20, 0, 10, 100, 200, 200},
        {0, 12, -12, 0, 720, 360}, {-12, 12, -12, 0, 720, 720}, {13, 12, -12, 0, 720, 0},
        {2.5f, 0, 10, 10, -10, 5},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(iFloatInterpolate(c.x, c.x0, c.x1, c.y0, c.y1), c.expected) << c.x << " " << c.x0;
    // An empty source range: 0 / 0 at its point is a non-number, passed on as it is.
    EXPECT_TRUE(std::isnan(iFloatInterpolate(2, 2, 2, 0, 1)));
}

TEST(ScalarInterpolate, SmoothEasesAndClamps) {
    // 0.1464466 is (1 - cos(pi / 4)) / 2, a cosine ease at a quarter of the way; a linear mapping
    // would give 0.25.
    EXPECT_NEAR(iFloatInterpolateSmooth(2.5f, 0, 10, 0, 1), 0.1464466f, 1e-6f);
    EXPECT_NEAR(iFloatInterpolateSmooth(5, 0, 10, 0, 1), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(iFloatInterpolateSmooth(-1, 0, 10, 3, 7), 3.0f);
    EXPECT_FLOAT_EQ(iFloatInterpolateSmooth(11, 0, 10, 3, 7), 7.0f);
    EXPECT_NEAR(iFloatInterpolateSmooth(7.5f, 10, 0, 0, 1), 0.1464466f, 1e-6f); // reversed source
}

TEST(ScalarRand, IntRangeExcludesTheTop) {
    win32::CrtSrand(2024);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        int r = iIntRand(0, 10);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 9);
        seen.insert(r);
    }
    // With the bounds checked for each draw, ten distinct values mean that 0 to 9 all turned up
    // and nothing in the range is skipped.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(iIntRand(7, 7), 7);
}

// The float result is truncated toward zero: -10 only for a zero draw, and -5 is reachable.
TEST(ScalarRand, NegativeIntRangeTruncatesTowardZero) {
    win32::CrtSrand(99);
    std::vector<int> draws;
    for (int i = 0; i < 50000; ++i)
        draws.push_back(win32::CrtRand());
    // Seeding again replays the recorded raw draws, so v can be matched with the r it came from.
    // This holds as long as iIntRand takes exactly one draw per call.
    win32::CrtSrand(99);
    std::set<int> seen;
    for (int r : draws) {
        int v = iIntRand(-5, -10);
        // The value is -10 plus a fraction of 5. A draw of 1 already gives about -9.9998, which is
        // cut to -9, so -10 needs a draw of exactly 0.
        ASSERT_EQ(v == -10, r == 0) << r;
        ASSERT_GE(v, -10);
        ASSERT_LE(v, -5);
        seen.insert(v);
    }
    EXPECT_TRUE(seen.count(-5));
}

TEST(ScalarRand, FloatRangeIsHalfOpenWithSwappedBounds) {
    win32::CrtSrand(7);
    // Both start beyond the far end of the range, so the first draw replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 50000; ++i) {
        float f = iFloatRand(5, 1);
        ASSERT_GE(f, 1.0f);
        ASSERT_LT(f, 5.0f);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    // The range of 4 is split into 32768 steps of about 0.00012, so 50000 draws come well within
    // 0.01 of both ends.
    EXPECT_LT(lowest, 1.01f);
    EXPECT_GT(highest, 4.99f);
    // One draw of the known sequence: seed 1 gives 41 first.
    win32::CrtSrand(1);
    // A range of 32768 cancels the scaling of the draw, so the raw number comes out unchanged.
    EXPECT_FLOAT_EQ(iFloatRand(0, 32768), 41.0f);
}

TEST(ScalarArrays, IndexOfExtremesTakesTheFirst) {
    const int ints[] = {3, 7, 7, 1};
    const int low[] = {2, 1, 1};
    const float floats[] = {0.5f, -2.0f, 4.0f, -2.0f, 4.0f};
    EXPECT_EQ(iIntHighestValueInArrayIndex(ints, 4), 1);
    EXPECT_EQ(iIntLowestValueInArrayIndex(low, 3), 1);
    EXPECT_EQ(iFloatHighestValueInArrayIndex(floats, 5), 2);
    EXPECT_EQ(iFloatLowestValueInArrayIndex(floats, 5), 1);
    // A zero or negative count gives index 0, which a caller can't tell from a first element that
    // won; the count has to be checked beforehand where that matters.
    EXPECT_EQ(iIntHighestValueInArrayIndex(ints, 0), 0);
    EXPECT_EQ(iFloatLowestValueInArrayIndex(floats, -3), 0);
}

TEST(ScalarSort, CompareWrapsAndSortsAscending) {
    // INT_MAX and -1 are paired because their difference, 2147483648, is one more than an int can
    // hold.
    int a = 3, b = 5, big = INT_MAX, minus = -1;
    EXPECT_LT(iCompare(&a, &b), 0);
    EXPECT_GT(iCompare(&b, &a), 0);
    EXPECT_EQ(iCompare(&a, &a), 0);
    EXPECT_LT(iCompare(&big, &minus), 0); // the difference wraps: the wrong way round

    int ints[] = {3, -1, 2};
    iIntQsort(ints, 3);
    EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{-1, 2, 3}));
    // Bit patterns of non-negative floats rise with their value, so comparing them as ints still
    // gives ascending order.
    float floats[] = {2.0f, 0.25f, 1.5f};
    iFloatQsort(floats, 3);
    EXPECT_EQ(std::vector<float>(floats, floats + 3), (std::vector<float>{0.25f, 1.5f, 2.0f}));
    // Bit patterns as signed ints: negative floats come out in reverse order.
    float mixed[] = {0.5f, -2.0f, -1.0f};
    // -1.0 is 0xBF800000 and -2.0 is 0xC0000000; as signed ints the first is lower, and both are
    // below the positive 0.5.
    iFloatQsort(mixed, 3);
    EXPECT_EQ(std::vector<float>(mixed, mixed + 3), (std::vector<float>{-1.0f, -2.0f, 0.5f}));
    iIntQsort(ints, 0);
}

TEST(ScalarFrameEasing, TendToAndOscillateFollowTheFrameTime) {
    // The checks below are all EXPECT, so a failed one still reaches the line that restores the
    // frame time for later tests.
    float saved = gFrameSeconds;
    gFrameSeconds = 1.0f / 60.0f;
    float v = 0.1f;
    iFloatTendTo(v, 0.7f, 1.0f); // one 1/60 s frame at rate 1 reaches the target
    EXPECT_FLOAT_EQ(v, 0.7f);
    v = 0;
    // The step is distance * (frame time * 60) / rate: 8 * 1 / 4 = 2 here and 8 * 2 / 4 = 4 at
    // 1/30 s. A larger rate is therefore slower.
    iFloatTendTo(v, 8, 4);
    EXPECT_FLOAT_EQ(v, 2.0f);
    gFrameSeconds = 1.0f / 30.0f; // a frame twice as long moves twice as far
    v = 0;
    iFloatTendTo(v, 8, 4);
    EXPECT_FLOAT_EQ(v, 4.0f);

    D3DXVECTOR3 centre(1, 2, 3), out;
    float phase = 0;
    // The six numbers are a speed and a size for x, y and z in turn, applied as centre + size *
    // cos(speed * phase). At phase 0 each cosine is 1, giving 1 + 2, 2 + 4 and 3 + 6; the phase
    // then advances by the frame time.
    iOscillateLocation(&out, &centre, 1, 2, 3, 4, 5, 6, phase);
    EXPECT_TRUE(Near(out, D3DXVECTOR3(3, 6, 9)));
    EXPECT_FLOAT_EQ(phase, 1.0f / 30.0f);
    phase = 3.1415927f;
    // At phase pi the speeds 1, 0.5 and 2 give cosines of -1, 0 and 1, so the sizes 2, 4 and 6
    // move the centre to -1, 2 and 9.
    iOscillateLocation(&out, &centre, 1, 2, 0.5f, 4, 2, 6, phase);
    EXPECT_TRUE(Near(out, D3DXVECTOR3(-1, 2, 9)));
    gFrameSeconds = saved;
}

TEST(ScalarRayTriangle, HitsMissesAndBarycentrics) {
    // The legs are 4 long, and u and v are the weights of v1 and v2: the point (1, 1) has 0.25 of
    // each.
    const D3DXVECTOR3 v0(0, 0, 5), v1(4, 0, 5), v2(0, 4, 5);
    struct Case {
        const char* name;
        D3DXVECTOR3 origin, direction;
        bool hit;
        float t, u, v;
    };
    // Edges, corners and both faces count as hits. t is measured in lengths of the direction as
    // given, so (0, 0, 2) halves 5 to 2.5. The parallel ray lies in the triangle's own plane and
    // is still a miss.
    const Case cases[] = {
        {"inside", {1, 1, 0}, {0, 0, 1}, true, 5, 0.25f, 0.25f},
        {"edge v1-v2", {2, 2, 0}, {0, 0, 1}, true, 5, 0.5f, 0.5f},
        {"edge v0-v1", {2, 0, 0}, {0, 0, 1}, true, 5, 0.5f, 0},
        {"vertex", {0, 0, 0}, {0, 0, 1}, true, 5, 0, 0},
        {"back face", {1, 1, 9}, {0, 0, -1}, true, 4, 0.25f, 0.25f},
        {"unnormalised direction", {1, 1, 0}, {0, 0, 2}, true, 2.5f, 0.25f, 0.25f},
        {"beyond, pointing away", {1, 1, 6}, {0, 0, 1}, false, 0, 0, 0},
        {"outside", {3, 3, 0}, {0, 0, 1}, false, 0, 0, 0},
        {"parallel", {1, 1, 5}, {1, 0, 0}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Start values that no hit in the table produces, so a write on a miss would show.
        D3DXVECTOR3 hit(-9, -9, -9);
        float t = -1, u = -1, v = -1;
        bool got = iIntersectRayTriangleEx(&c.origin, &c.direction, &v0, &v1, &v2, &hit, u, v, t);
        ASSERT_EQ(got, c.hit) << c.name;
        float t2 = -1;
        D3DXVECTOR3 hit2(-9, -9, -9);
        EXPECT_EQ(iIntersectRayTriangle(&c.origin, &c.direction, &v0, &v1, &v2, &hit2, t2), c.hit) << c.name;
        if (!c.hit) {
            EXPECT_EQ(hit, D3DXVECTOR3(-9, -9, -9)) << c.name; // nothing written on a miss
            EXPECT_EQ(t, -1.0f) << c.name;
            continue;
        }
        EXPECT_NEAR(t, c.t, kTol) << c.name;
        EXPECT_NEAR(u, c.u, kTol) << c.name;
        EXPECT_NEAR(v, c.v, kTol) << c.name;
        EXPECT_TRUE(Near(hit, c.origin + c.direction * c.t)) << c.name;
        // The point is rebuilt a second way, from the weights: for "inside", half of v0 and a
        // quarter each of v1 and v2 give (1, 1, 5).
        EXPECT_TRUE(Near(hit, v0 * (1 - c.u - c.v) + v1 * c.u + v2 * c.v)) << c.name;
        EXPECT_EQ(t2, t) << c.name;
        EXPECT_EQ(hit2, hit) << c.name;
    }
}

TEST(ScalarTangents, FrameHandednessAndDegenerateCoordinates) {
    struct Case {
        const char* name;
        D3DXVECTOR2 uv1, uv2;
        D3DXVECTOR3 normal;
        D3DXVECTOR4 tangent;
        D3DXVECTOR3 binormal;
    };
    // Edges of length 2 and 3 show that the results are brought to unit length.
    const D3DXVECTOR3 p0(0, 0, 0), p1(2, 0, 0), p2(0, 3, 0);
    const D3DXVECTOR2 uv0(0, 0);
    // The binormal is cross(normal, tangent) * w. With u mirrored the cross product is (0, -1, 0),
    // and w = -1 turns it to (0, 1, 0). Coordinates that span no area still yield a usable frame,
    // and a zero normal gives a zero binormal with w = 1.
    const Case cases[] = {
        {"aligned", {1, 0}, {0, 1}, {0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0}},
        {"u mirrored", {-1, 0}, {0, 1}, {0, 0, 1}, {-1, 0, 0, -1}, {0, 1, 0}},
        {"uv on one line", {1, 0}, {2, 0}, {0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0}},
        {"uv on one line, normal away", {1, 0}, {2, 0}, {0, 0, -1}, {1, 0, 0, -1}, {0, 1, 0}},
        {"zero normal", {1, 0}, {0, 1}, {0, 0, 0}, {1, 0, 0, 1}, {0, 0, 0}},
        {"all uv equal", {0, 0}, {0, 0}, {0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR4 tangent;
        D3DXVECTOR3 binormal;
        iCalcTangentVector(&p0, &p1, &p2, &uv0, &c.uv1, &c.uv2, &c.normal, &tangent, &binormal);
        EXPECT_TRUE(Near(tangent, c.tangent)) << c.name;
        EXPECT_TRUE(Near(binormal, c.binormal)) << c.name;
    }
    // Sheared texture mapping: the tangent follows +u, normalised, and is not made orthogonal to n.
    D3DXVECTOR2 uv1(1, 0), uv2(1, 1);
    D3DXVECTOR3 n(0, 0, 1), binormal;
    D3DXVECTOR4 tangent;
    iCalcTangentVector(&p0, &p1, &p2, &uv0, &uv1, &uv2, &n, &tangent, &binormal);
    // Taking w squared off the squared 4D length leaves the squared length of x, y and z.
    EXPECT_NEAR(D3DXVec4Length(&tangent) * D3DXVec4Length(&tangent) - tangent.w * tangent.w, 1.0f, kTol);
    EXPECT_TRUE(std::isfinite(binormal.x) && std::isfinite(binormal.y) && std::isfinite(binormal.z));
    // A collapsed triangle stays finite.
    iCalcTangentVector(&p0, &p0, &p0, &uv0, &uv1, &uv2, &n, &tangent, &binormal);
    EXPECT_TRUE(std::isfinite(tangent.x) && std::isfinite(binormal.y));
}

D3DXVECTOR4 Colour(const D3DXMATRIX& m, float r, float g, float b) {
    // w = 1 lets the matrix's translation row act on the colour.
    D3DXVECTOR4 c(r, g, b, 1), out;
    D3DXVec4Transform(&out, &c, &m);
    return out;
}

TEST(ColorMatrices, ContrastShiftsTwice) {
    D3DXMATRIX m, t;
    // Each channel becomes k * (c - 0.5) - 0.5: c - 1 at k = 1, and for k = 2 an input of 0.75
    // gives 0.
    ColorMatrixContrast(&m, 1);
    EXPECT_TRUE(Near(m, *D3DXMatrixTranslation(&t, -1, -1, -1)));
    ColorMatrixContrast(&m, 2);
    // (k - 0.5) c - 0.5 per channel.
    EXPECT_TRUE(Near(Colour(m, 0.75f, 0.5f, 0), D3DXVECTOR4(0, -0.5f, -1.5f, 1)));
}

TEST(ColorMatrices, SaturationAndHue) {
    D3DXMATRIX m;
    ColorMatrixSaturation(&m, 1);
    EXPECT_TRUE(Near(m, Identity()));
    ColorMatrixSaturation(&m, 0);
    // The weights add up to 1, so a grey input keeps its level; this colour comes to about 0.44.
    float grey = 0.3086f * 0.2f + 0.6094f * 0.5f + 0.0820f * 0.9f;
    EXPECT_TRUE(Near(Colour(m, 0.2f, 0.5f, 0.9f), D3DXVECTOR4(grey, grey, grey, 1)));

    ColorMatrixHue(&m, 0);
    EXPECT_TRUE(Near(m, Identity()));
    // A third of a turn about the grey axis permutes the channels; grey itself stays.
    ColorMatrixHue(&m, 120);
    // Colours are row vectors, so (r, g, b) becomes (g, b, r) and pure red turns blue.
    EXPECT_TRUE(Near(m, D3DXMATRIX(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1)));
    ColorMatrixHue(&m, 37);
    EXPECT_TRUE(Near(Colour(m, 0.4f, 0.4f, 0.4f), D3DXVECTOR4(0.4f, 0.4f, 0.4f, 1)));

    D3DXVECTOR3 axis(0, 0, 5);
    ColorMatrixAxisRotation(&m, &axis, Rad(90));
    EXPECT_EQ(axis, D3DXVECTOR3(0, 0, 1)); // normalised in place
    // +x goes to -y, the opposite sense to D3DXMatrixRotationAxis for the same axis and angle.
    EXPECT_TRUE(Near(m, D3DXMATRIX(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)));
}

} // namespace
