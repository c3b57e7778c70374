// The per-track animation at fixed frame counts: the clouds' phase and pans (held while paused,
// wrapping at 1), the menu strip's and Silence's water pans, and the Arena - Rez pulse and cycle.
#include "engine_spy.h"
#include "presentation_fixture.h"

namespace {

using namespace drovane;
using Fixture = presentationtest::PresentationTest;

// Loads real tracks and calls their animation functions a fixed number of times without rendering
// a frame, so the results depend on the call count and not on time. Texture pans are read from the
// engine spy's log, while colours and visibility are asked of the engine itself. Unloading a track
// resets its phase and pans, which lets one test run several tracks in turn.
class TrackAnimation : public Fixture {
  protected:
    // The last pan logged for the mesh; if there was none, the test fails and the result is all
    // zeros.
    static spy::PanCall Pan(MD5MESH* m) {
        spy::PanCall p{};
        EXPECT_TRUE(spy::LastPan(reinterpret_cast<intptr_t>(m), p));
        return p;
    }
};

TEST_F(TrackAnimation, CloudsScrollWithThePhaseExceptWhilePaused) {
    const struct {
        int track;
        void (*animate)();
    } tracks[] = {{0, TrackMenuAnimate},
                  {1, TrackZezevAnimate},
                  {2, TrackSilenceAnimate},
                  {3, TrackPhantomAnimate},
                  {10, TrackRezAnimate}};
    for (const auto& t : tracks) {
        SCOPED_TRACE("track " + std::to_string(t.track));
        TrackLoad(t.track);
        spy::Clear();
        for (int f = 0; f < 1000; ++f)
            t.animate();
        EXPECT_NEAR(gTrackScene.cloudPhase, 0.05f, 1e-4f);
        // Each pan is a whole multiple of the phase: 1 and 2, 2 and -5, -2 and -1. A thousand
        // calls at 0.00005 each bring the phase to 0.05, so the second cloud's v is -0.25.
        const float expected[3][2] = {{0.05f, 0.1f}, {0.1f, -0.25f}, {-0.1f, -0.05f}};
        for (int i = 0; i < kCloudCount; ++i) {
            const spy::PanCall p = Pan(gTrackScene.clouds[i]);
            EXPECT_NEAR(p.u, expected[i][0], 1e-4f) << i;
            EXPECT_NEAR(p.v, expected[i][1], 1e-4f) << i;
        }
        // Unpaused, these 100 calls would add 0.005 to the phase, far beyond the tolerance.
        gRacePaused = 1;
        for (int f = 0; f < 100; ++f)
            t.animate();
        EXPECT_NEAR(gTrackScene.cloudPhase, 0.05f, 1e-4f);
        gRacePaused = 0;
        TrackDestroy();
    }
    // Past 1 the phase starts again at 0.
    TrackLoad(1);
    // One step gives 1.00003; the phase must then be 0 itself, not the remainder 0.00003.
    gTrackScene.cloudPhase = 0.99998f;
    TrackZezevAnimate();
    EXPECT_FLOAT_EQ(gTrackScene.cloudPhase, 0.0f);
}

TEST_F(TrackAnimation, MenuStripAndSilenceWaterPanAtTheirSpeeds) {
    TrackLoad(0);
    spy::Clear();
    for (int f = 0; f < 100; ++f)
        TrackMenuAnimate();
    const spy::PanCall strip = Pan(gTrackScene.meshes[3]);
    EXPECT_NEAR(strip.u, 0.0f, 1e-6f);
    EXPECT_NEAR(strip.v, 100 * kMenuStripPanStep, 1e-4f);
    D3DXVECTOR3 colour;
    iMeshColor(gTrackScene.meshes[3], &colour);
    EXPECT_FLOAT_EQ(colour.x, gMenuAccent[0]);
    TrackDestroy();
    EXPECT_EQ(gMenuStripPan, 0.0f);

    TrackLoad(2);
    spy::Clear();
    for (int f = 0; f < 100; ++f)
        TrackSilenceAnimate();
    const spy::PanCall water = Pan(gTrackScene.meshes[1]);
    EXPECT_NEAR(water.u, 100 * kWaterPanStep, 1e-4f);
    // The water moves along v at half its speed along u.
    EXPECT_NEAR(water.v, 50 * kWaterPanStep, 1e-4f);
}

TEST_F(TrackAnimation, RezPulsesItsTrimAndDarkensItsGlowWallsOnceACycle) {
    // With red at 1, the trim's red reads directly as its share of the accent.
    gMenuAccent[0] = 1.0f;
    gMenuAccent[1] = 0.5f;
    gMenuAccent[2] = 0.25f;
    TrackLoad(10);
    MD5MESH* trim = gTrackScene.meshes[2];
    MD5MESH* walls = gTrackScene.meshes[4];
    // Frame f of the cycle is animated by the (f + 1)-th call.
    const struct {
        // The trim follows 0.8 + 0.2 sin(2 pi f / 120): frame 419 is 59 into its period, giving
        // 0.8105. The walls are hidden for frames 420 to 479 of a 480-frame cycle.
        int frame;
        float trim; // share of the accent
        bool wallsShown;
    } cases[] = {{0, 0.8f, true},    {30, 1.0f, true},   {90, 0.6f, true},      {419, 0.8105f, true},
                 {420, 0.8f, false}, {450, 0.6f, false}, {479, 0.7895f, false}, {480, 0.8f, true}};
    int done = 0;
    for (const auto& c : cases) {
        // The count carries over between cases, so their frames must ascend.
        while (done <= c.frame) {
            TrackRezAnimate();
            ++done;
        }
        D3DXVECTOR3 colour;
        iMeshColor(trim, &colour);
        EXPECT_NEAR(colour.x, c.trim, 2e-3f) << c.frame;
        EXPECT_NEAR(colour.y, 0.5f * c.trim, 2e-3f) << c.frame;
        EXPECT_EQ(iMeshIsShown(walls), c.wallsShown) << c.frame;
    }
}

} // namespace
