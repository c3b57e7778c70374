// The light exports: index clamping, colour and alpha storage, spot-light rules, the table size.
#include "render_fixture.h"

namespace {

// The tests write lights through the exported setters, then read them back through the getters or
// straight from the light tables where a stored field is the point.
class LightsTest : public rendertest::RenderTest {
  protected:
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nPointLight=2\r\n"); }
};

// Reading a colour gives alpha 1; the 0.35 default sits in colorAlpha, so it is checked in the
// table itself.
TEST_F(LightsTest, DefaultsBeforeAnySet) {
    D3DXVECTOR3 d;
    D3DXVECTOR4 c;
    iLightDirectionalDirection(&d, 0);
    iLightDirectionalColor(&c, 0);
    EXPECT_EQ(d, D3DXVECTOR3(1, -1, 1));
    EXPECT_EQ(c, D3DXVECTOR4(1, 1, 1, 1));
    EXPECT_EQ(gDirectionalLights[0].colorAlpha, D3DXVECTOR4(0.35f, 0.35f, 0.35f, 1));
    EXPECT_EQ(iLightPointRange(0), 2.0f);
    EXPECT_EQ(iLightPointFallOff(0), 1.0f);
}

TEST_F(LightsTest, IndicesOutsideTheRangeAddressTheFirstOrLastLight) {
    // A configured count of 2 still gives four point lights.
    ASSERT_EQ(iLightPointCount(), 4);
    D3DXQUATERNION q{0, 0, 0, 1};
    D3DXVECTOR4 red{1, 0, 0, 1}, green{0, 1, 0, 1};
    // Index 7 lands on light 3 and -2 on light 0, so neither write hides the other. The identity
    // rotation leaves the direction at +z.
    iLightDirectionalSet(&q, &red, 7);
    iLightDirectionalSet(&q, &green, -2);
    EXPECT_EQ(gDirectionalLights[3].color, red);
    EXPECT_EQ(gDirectionalLights[0].color, green);
    EXPECT_EQ(gDirectionalLights[3].direction, D3DXVECTOR4(0, 0, 1, 1));

    // Each case writes its own value, so a range left by an earlier case cannot pass: index 4
    // stores 104 in light 3, then 1000 stores 1100 over it.
    const struct { int index, light; } cases[] = {{-1, 0}, {0, 0}, {3, 3}, {4, 3}, {1000, 3}};
    for (const auto& c : cases) {
        iLightPointRangeSet(100.0f + c.index, c.index);
        EXPECT_EQ(gPointLightTable[c.light].range, 100.0f + c.index) << c.index;
        EXPECT_EQ(iLightPointRange(c.index), 100.0f + c.index) << c.index;
    }
}

TEST_F(LightsTest, ColourKeepsItsAlphaApart) {
    // The 0.8 alpha is spread over the x, y and z of colorAlpha, while both colour and colorAlpha
    // end in w 1.
    D3DXVECTOR4 in{0.2f, 0.4f, 0.6f, 0.8f}, out;
    iLightPointColorSet(&in, 1);
    iLightPointColor(&out, 1);
    EXPECT_EQ(out, D3DXVECTOR4(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(gPointLightTable[1].colorAlpha, D3DXVECTOR4(0.8f, 0.8f, 0.8f, 1));
    D3DXVECTOR3 at{4, 5, 6};
    iLightPointSet(&at, &in, 2);
    EXPECT_EQ(gPointLightTable[2].location, D3DXVECTOR4(4, 5, 6, 1));
}

TEST_F(LightsTest, SpotSettingsOnlyTakeOnASpotLight) {
    iLightPointSpotConeAngleSet(0.3f, 0);
    EXPECT_EQ(gPointLightTable[0].spotConeAngle, 1.0f);
    // A quarter turn about y points (0, 0, 1) along x; a plain point light resets instead.
    D3DXQUATERNION quarter{0, 0.70710678f, 0, 0.70710678f};
    // The nines make the reset visible, since (0, 0, 1) must then come from the call below.
    gPointLightTable[0].spotDirection = {9, 9, 9};
    iLightPointSpotOrientationSet(&quarter, 0);
    D3DXVECTOR3 d;
    iLightPointSpotDirection(&d, 0);
    EXPECT_EQ(d, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(gPointLightTable[0].spotOrientation, D3DXQUATERNION(0, 0, 0, 0));

    iLightPointMakeSpotLightSet(true, 0);
    // The 0.3 refused earlier was not kept for later: becoming a spot light still leaves the cone
    // angle at 1.
    EXPECT_EQ(gPointLightTable[0].spotConeAngle, 1.0f);
    iLightPointSpotConeAngleSet(0.3f, 0);
    iLightPointSpotOrientationSet(&quarter, 0);
    iLightPointSpotDirection(&d, 0);
    // With y and w both 0.7071, x becomes 2 * y * w = 1 and z becomes 1 - 2 * y * y = 0, up to
    // rounding.
    EXPECT_NEAR(d.x, 1, 1e-5f);
    EXPECT_NEAR(d.z, 0, 1e-5f);
    EXPECT_EQ(gPointLightTable[0].spotConeAngle, 0.3f);
    D3DXQUATERNION q;
    iLightPointSpotOrientation(&q, 0);
    EXPECT_EQ(q, quarter);
}

} // namespace
