// The texture registry on the run tree's files: every entry loads, each group samples as its rule
// says with anisotropy off and on, a new level re-samples without reloading, and destroy frees all.
#include "engine_spy.h"
#include "presentation_fixture.h"

#include <algorithm>
#include <cfloat>

namespace {

using namespace drovane;
using presentationtest::LiveNow;
using Fixture = presentationtest::PresentationTest;

class GameTextures : public Fixture {};

// Wrap and Clamp differ just in the address mode. Sprite has its own mode, its own filter while
// anisotropy is off, and no mip limit.
enum class Rule { Wrap, Clamp, Sprite };

// The globals are read at each call, so the same list gives the loaded textures after a create and
// null pointers after a destroy. A texture added to the game must be added here to be checked.
std::vector<std::pair<TEXTURE2D*, Rule>> Registry2D() {
    std::vector<std::pair<TEXTURE2D*, Rule>> all;
    for (TEXTURE2D* t : gGameSprites)
        all.push_back({t, Rule::Sprite});
    for (int kind = 0; kind < kBikeMapKinds; ++kind) {
        all.push_back({gBikeTextures[kind][0], Rule::Clamp});
        all.push_back({gBikeTextures[kind][1], Rule::Wrap});
    }
    for (TEXTURE2D* t : {gBikeShieldTexture, gBikeHeadlightTextures[0], gBikeHeadlightTextures[1],
                         gBikeTrailTexture, gWheelGlowTexture, gEnergyPickupTexture})
        all.push_back({t, Rule::Wrap});
    for (auto& kind : gWheelTextures)
        for (TEXTURE2D* t : kind)
            all.push_back({t, Rule::Wrap});
    for (TEXTURE2D* t : gEngineTextures)
        all.push_back({t, Rule::Wrap});
    all.push_back({gShadowTexture, Rule::Clamp});
    // The weapon table's clamped entries.
    const std::vector<int> clamped = {0, 3, 5, 17, 20, 23, 25, 26};
    for (int i = 0; i < kWeaponTextureCount; ++i)
        all.push_back({gWeaponTextures[i], std::find(clamped.begin(), clamped.end(), i) != clamped.end()
                                               ? Rule::Clamp
                                               : Rule::Wrap});
    return all;
}

// Looks at the last recorded sampler calls for each texture, so the record must be cleared before
// the action under test, or older calls would satisfy it.
void ExpectSamplers(bool anisotropic, int level) {
    for (const auto& [texture, rule] : Registry2D()) {
        const intptr_t h = reinterpret_cast<intptr_t>(texture);
        ASSERT_NE(h, 0);
        spy::SamplerCall call{};
        ASSERT_TRUE(spy::Last(spy::Kind::Filter2D, h, call)) << h;
        EXPECT_EQ(call.a, anisotropic ? 85.0f : rule == Rule::Sprite ? 21.0f : 16.0f) << h;
        // With anisotropy off, no anisotropy call may be recorded at all; a call with level 0
        // would fail too.
        EXPECT_EQ(spy::Last(spy::Kind::Anisotropy2D, h, call), anisotropic) << h;
        if (anisotropic) {
            EXPECT_EQ(call.a, float(level));
        }
        ASSERT_TRUE(spy::Last(spy::Kind::Mode2D, h, call));
        EXPECT_EQ(call.a, rule == Rule::Sprite ? 4.0f : rule == Rule::Clamp ? 3.0f : 1.0f) << h;
        // The sprites keep the whole mip range; everything else stops at level 4.
        EXPECT_EQ(spy::Last(spy::Kind::Lod2D, h, call), rule != Rule::Sprite) << h;
        if (rule != Rule::Sprite) {
            EXPECT_EQ(call.b, 4.0f);
        }
    }
    // The cube map stands outside the list because its calls are recorded under separate kinds. It
    // filters like a sprite, uses the clamped mode and keeps its full mip range.
    const intptr_t cube = reinterpret_cast<intptr_t>(gEnvironmentCube);
    ASSERT_NE(cube, 0);
    spy::SamplerCall call{};
    ASSERT_TRUE(spy::Last(spy::Kind::FilterCube, cube, call));
    EXPECT_EQ(call.a, anisotropic ? 85.0f : 21.0f);
    EXPECT_EQ(spy::Last(spy::Kind::AnisotropyCube, cube, call), anisotropic);
    ASSERT_TRUE(spy::Last(spy::Kind::ModeCube, cube, call));
    EXPECT_EQ(call.a, 3.0f);
    ASSERT_TRUE(spy::Last(spy::Kind::LodCube, cube, call));
    EXPECT_EQ(call.b, FLT_MAX);
}

TEST_F(GameTextures, EveryEntryLoadsAndSamplesByItsRule) {
    // Counts are compared with this snapshot, so objects that the fixture already holds do not
    // disturb them.
    const presentationtest::LiveObjects before = LiveNow();
    gAnisotropyEnable = 0;
    spy::Clear();
    GameTexturesCreate();
    const presentationtest::LiveObjects created = LiveNow();
    // The terms add up to 94 flat textures, with the cube counted separately.
    EXPECT_EQ(created.textures - before.textures, 29 + 10 + 4 + 17 + 3 + 1 + 29 + 1);
    EXPECT_EQ(created.cubes - before.cubes, 1);
    ExpectSamplers(false, 0);

    // A changed level alone re-samples every entry, and loads nothing.
    gAnisotropyEnable = 1;
    for (int level : {4, 16}) {
        gAnisotropyLevel = level;
        // With an empty record, the checks pass only if this one call sets the samplers of every
        // entry again.
        spy::Clear();
        GameTexturesFilterApply();
        ExpectSamplers(true, level);
        EXPECT_EQ(LiveNow(), created);
    }

    GameTexturesDestroy();
    // Comparing with the first snapshot catches both a leaked object and one freed that was not
    // the registry's own.
    EXPECT_EQ(LiveNow(), before);
    for (const auto& entry : Registry2D())
        EXPECT_EQ(entry.first, nullptr);
    EXPECT_EQ(gEnvironmentCube, nullptr);
}

} // namespace
