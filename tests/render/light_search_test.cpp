// The closest point-light search: fixed slots, the nearest N in table order, ties, untouched slots
// and the pass skipped in a frame that changed the mesh table.
#include "render_fixture.h"

#include "core/globals.h"
#include "render/light_search.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs with a table of ten point lights, all parked far along the x axis. A test then moves the
// few lights it cares about close to the mesh.
class LightSearchTest : public rendertest::RenderTest {
  protected:
    // The limit of ten is why light 9 is the last one in the tests below.
    void Limits() override {
        WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nPointLight=10\r\n");
    }
    void SetUp() override {
        RenderTest::SetUp();
        FarLights();
    }
    // Lights on the x axis, far from the origin unless a test moves them.
    static void FarLights() {
        // Gives x = 100, 110 up to 190, so an unmoved light loses to one placed a few units from
        // the origin.
        for (int k = 0; k < iLightPointCount(); ++k) {
            D3DXVECTOR3 at{100.0f + 10 * k, 0, 0};
            iLightPointLocationSet(&at, k);
        }
    }
    static void At(int light, float x, float y, float z) {
        D3DXVECTOR3 v{x, y, z};
        iLightPointLocationSet(&v, light);
    }
    // Reads just the first lightSlotCount entries, so comparing the result checks the number of
    // slots as well as the lights in them.
    static std::vector<int> Slots(const MeshInstanceState& inst) {
        return std::vector<int>(inst.closestPointLights, inst.closestPointLights + inst.lightSlotCount);
    }
};

TEST_F(LightSearchTest, FixedSlotsArePackedToTheFront) {
    MD5MESH* quad = Quad();
    // The search does nothing while this flag is set, so the tests clear it once their meshes
    // exist.
    gMeshListChanged = false;
    // After the mesh come the automatic switch and four pairs of enable flag and light index. Here
    // the second and fourth pairs are on, with lights 5 and 2, and they must end up in slots 0 and
    // 1.
    iMeshPointLightEnableSet(quad, false, false, 0, true, 5, false, 0, true, 2, false);
    iLightPointRangeSet(7.5f, 2);
    iLightPointMakeSpotLightSet(true, 2);
    iKestraneEngine_LightPointSearch();
    const MeshInstanceState& inst = Record(quad).instances[0];
    EXPECT_EQ(Slots(inst), (std::vector<int>{5, 2}));
    // Entry 1 of each per-slot array belongs to light 2, the second packed slot, and not to light
    // 1.
    EXPECT_EQ(inst.lightRanges[1], 7.5f);
    EXPECT_EQ(inst.lightLocations[0], gPointLightTable[5].location);
    EXPECT_EQ(inst.spotFlags[0], 0);
    EXPECT_EQ(inst.spotFlags[1], 1);
    EXPECT_EQ(inst.spotDirections[1].w, 1.0f); // the cone angle
}

TEST_F(LightSearchTest, NearestLightsComeInTableOrderWithTiesToTheLowerIndex) {
    // The expected lists are in light index order, not by distance: light 7 at 3 units and light 2
    // at 4 give {2, 7}. In the tie, light 8 is nearest and lights 3 and 6 are both 5 away, so 3
    // wins the second place.
    const struct {
        const char* name;
        std::vector<std::pair<int, D3DXVECTOR3>> lights;
        int enabled;
        std::vector<int> expected;
    } cases[] = {
        {"two nearest", {{7, {3, 0, 0}}, {2, {0, 4, 0}}}, 2, {2, 7}},
        {"a tie", {{6, {0, 0, 5}}, {3, {0, -5, 0}}, {8, {1, 0, 0}}}, 2, {3, 8}},
        {"one of three", {{9, {0, 0, 1}}, {4, {0, 0, 1}}, {1, {2, 0, 0}}}, 1, {4}},
        {"four",
         {{0, {1, 0, 0}}, {9, {2, 0, 0}}, {5, {3, 0, 0}}, {4, {4, 0, 0}}, {3, {5, 0, 0}}},
         4,
         {0, 4, 5, 9}},
    };
    for (const auto& c : cases) {
        // Parks every light again, or those moved by the case before would still be near.
        FarLights();
        MD5MESH* quad = Quad();
        gMeshListChanged = false;
        for (const auto& [light, at] : c.lights)
            At(light, at.x, at.y, at.z);
        // Turns on the first `enabled` slots. The indices stay 0 because the automatic search
        // picks the lights.
        iMeshPointLightEnableSet(quad, true, c.enabled > 0, 0, c.enabled > 1, 0, c.enabled > 2, 0,
                                 c.enabled > 3, 0, false);
        iKestraneEngine_LightPointSearch();
        EXPECT_EQ(Slots(Record(quad).instances[0]), c.expected) << c.name;
        iMeshDestroy(quad);
    }
}

TEST_F(LightSearchTest, SlotsStayWithNoSlotEnabledOrWhileMeshesChanged) {
    MD5MESH* quad = Quad();
    gMeshListChanged = false;
    At(3, 0, 0, 1);
    iMeshPointLightEnableSet(quad, true, true, 0, false, 0, false, 0, false, 0, false);
    iKestraneEngine_LightPointSearch();
    ASSERT_EQ(Slots(Record(quad).instances[0]), (std::vector<int>{3}));

    // Automatic search with no slot on: light 1 is moved nearer at 0.5, but the slot keeps light
    // 3.
    iMeshPointLightEnableSet(quad, true, false, 0, false, 0, false, 0, false, 0, false);
    At(1, 0, 0, 0.5f);
    iKestraneEngine_LightPointSearch();
    EXPECT_EQ(Slots(Record(quad).instances[0]), (std::vector<int>{3}));

    iMeshPointLightEnableSet(quad, true, true, 0, false, 0, false, 0, false, 0, false);
    // One slot is on again, yet the pass is skipped, so the old choice still stands.
    gMeshListChanged = true;
    iKestraneEngine_LightPointSearch();
    EXPECT_EQ(Slots(Record(quad).instances[0]), (std::vector<int>{3}));
    gMeshListChanged = false;
    // The skipped pass lost nothing: once the flag is clear, the same call picks up light 1.
    iKestraneEngine_LightPointSearch();
    EXPECT_EQ(Slots(Record(quad).instances[0]), (std::vector<int>{1}));
}

TEST_F(LightSearchTest, AFixedIndexOutsideTheTableTakesTheLastLight) {
    MD5MESH* quad = Quad();
    gMeshListChanged = false;
    // Index 1000 ends up as 9, the last of the ten lights, and -3 ends up as 0.
    iMeshPointLightEnableSet(quad, false, true, 1000, true, -3, false, 0, false, 0, false);
    iKestraneEngine_LightPointSearch();
    EXPECT_EQ(Slots(Record(quad).instances[0]), (std::vector<int>{9, 0}));
}

// A pass passes over instances that have not changed; a moved instance or a moved light is chosen
// for again.
TEST_F(LightSearchTest, AMovedInstanceOrLightIsSearchedAgain) {
    MD5MESH* quad = Quad();
    iMeshImpostersCreate(quad, 1);
    gMeshListChanged = false;
    iMeshPointLightEnableSet(quad, true, true, 0, false, 0, false, 0, false, 0, false);
    // The imposter has light settings of its own, so it is enabled separately from the quad.
    iMeshImposterPointLightEnableSet(quad, 0, true, true, 0, false, 0, false, 0, false, 0, false);
    At(2, 0, 0, 1);
    At(6, 50, 0, 0);
    iKestraneEngine_LightPointSearch();
    const MeshRecord& m = Record(quad);
    ASSERT_EQ(Slots(m.instances[1]), (std::vector<int>{2}));
    // Nothing moved since the last pass, so the choice must stay the same.
    iKestraneEngine_LightPointSearch();
    EXPECT_EQ(Slots(m.instances[1]), (std::vector<int>{2}));

    // Puts the imposter 1 unit from light 6 and about 49 from light 2, so its light changes while
    // the quad keeps light 2.
    D3DXVECTOR3 there(49, 0, 0);
    iMeshImposterLocationSet(quad, 0, &there, false);
    iKestraneEngine_LightPointSearch();
    EXPECT_EQ(Slots(m.instances[1]), (std::vector<int>{6}));
    EXPECT_EQ(Slots(m.instances[0]), (std::vector<int>{2}));
    // At 0.5 units this light beats light 2 for the quad, but the imposter at x = 49 still has
    // light 6 nearest.
    At(7, 0, 0, 0.5f);
    iKestraneEngine_LightPointSearch();
    EXPECT_EQ(Slots(m.instances[0]), (std::vector<int>{7}));
    EXPECT_EQ(Slots(m.instances[1]), (std::vector<int>{6}));
}

} // namespace

namespace {

// The nearest n by a scan of every light: distance, then index.
std::vector<int> Scan(const D3DXVECTOR3& p, int n) {
    // Pairs sort by distance first and index second, so equal distances go to the lower index, the
    // tie rule the grid must follow.
    std::vector<std::pair<float, int>> all;
    for (int k = 0; k < static_cast<int>(gPointLightTable.size()); ++k) {
        const D3DXVECTOR4& at = gPointLightTable[k].location;
        const float dx = at.x - p.x, dy = at.y - p.y, dz = at.z - p.z;
        // The squared distance sorts in the same order as the distance, so no root is needed.
        all.push_back({dx * dx + dy * dy + dz * dz, k});
    }
    std::sort(all.begin(), all.end());
    std::vector<int> out;
    for (int j = 0; j < n; ++j)
        out.push_back(all[j].second);
    // Sorted again by index, because the chosen lights are compared in table order.
    std::sort(out.begin(), out.end());
    return out;
}

class LightGridTest : public rendertest::RenderTest {
  protected:
    // Raises the table to 300 lights, enough for the grid to have many cells' worth of choices.
    void Limits() override {
        WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nPointLight=300\r\n");
    }
};

TEST_F(LightGridTest, TheGridFindsWhatAScanOfEveryLightFinds) {
    // A fixed seed gives the same numbers on every run, so a failing layout and instance number
    // can be reproduced.
    uint32_t seed = 12345;
    auto rnd = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a fraction from 0 to just under 1, which is then
        // stretched over lo to hi.
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // A spread scene, a flat one with lights sharing places (ties), instances outside the lights,
    // and lights along a thin loop (the cells are made finer there).
    for (int layout = 0; layout < 4; ++layout) {
        for (int k = 0; k < iLightPointCount(); ++k) {
            D3DXVECTOR3 at{rnd(-100, 100), layout == 1 ? 0.0f : rnd(-100, 100), rnd(-100, 100)};
            // Rounding to steps of 20 leaves 11 * 11 = 121 places for 300 lights, so some must
            // share a place.
            if (layout == 1) at = {std::round(at.x / 20) * 20, 0, std::round(at.z / 20) * 20};
            if (layout == 3) {
                const float a = rnd(0, 6.2831853f), r = rnd(98, 102);
                at = {r * std::cos(a), rnd(0, 2), r * std::sin(a)};
            }
            iLightPointLocationSet(&at, k);
        }
        // Built after the lights of this layout are placed, and afresh for each layout.
        LightGrid grid;
        grid.Build();
        for (int i = 0; i < 400; ++i) {
            MeshInstanceState inst;
            // In layout 2 the instances reach 400 units out while the lights end at 100, so many
            // searches start outside the lights.
            const float reach = layout == 2 ? 400.0f : 120.0f;
            inst.location = {rnd(-reach, reach), rnd(-reach, reach), rnd(-reach, reach)};
            if (layout == 3) {
                const float a = rnd(0, 6.2831853f), r = rnd(90, 110);
                inst.location = {r * std::cos(a), rnd(-1, 3), r * std::sin(a)};
            }
            // Every second instance sits on the x axis at a multiple of 10. At x = 10 it is
            // equally far from lights at 0 and 20, which forces more ties.
            if (layout == 1 && i % 2) inst.location = {std::round(inst.location.x / 10) * 10, 0, 0};
            inst.pointLightAuto = 1;
            // Cycles through 1 to 4 wanted lights, so every slot count is tried in every layout.
            const int n = 1 + i % 4;
            for (int s = 0; s < n; ++s)
                inst.pointLightSlotEnabled[s] = 1;
            int chosen[4];
            ASSERT_EQ(InstanceLightsChoose(inst, grid, chosen), n);
            // Just the first n entries of `chosen` are compared, as the call reported n lights.
            ASSERT_EQ(std::vector<int>(chosen, chosen + n), Scan(inst.location, n)) << layout << " " << i;
        }
    }
}

} // namespace
