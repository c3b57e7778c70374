// The race mixes against the engine's sound calls: the sets made from their files, the fade rule
// and the announcer's duck, the hit sound, the player's engine layers, the two computer-engine
// channels, the sound barrier, the weapon sounds and the projectiles.
#include "sound_fixture.h"

#include "frontend/settings_file.h"
#include "presentation/post_process.h"
#include "race/weapons.h"

#include <cmath>
#include <string>

namespace {

using namespace drovane;
using namespace soundtest;

// Every expected volume below is a base level times the fade times this factor, so the numbers
// hold only while gVolumeFx stays at the value given here.
constexpr float kFx = 0.95f; // gVolumeFx's default

// Tests start with the sound sets already made, since many of them use gWeaponSounds or
// gBikeSounds straight away. Levels move a fraction per frame, so a table test that needs them to
// start from zero destroys and recreates its set for each case.
class GameSounds : public SoundTest {};

TEST_F(GameSounds, SetsAreMadeFromTheirFilesSilentWithDopplerOffIn3D) {
    // The sets made beforehand go first and the record is cleared after, so the Create calls
    // counted below come from the three functions under test alone.
    GameSoundsDestroy();
    spy::SoundClear();
    SoundBarrierSoundsCreate();
    BikeSoundsCreate();
    WeaponSoundsCreate();
    int made = 0, made3D = 0;
    for (const SoundCall& c : spy::gSoundCalls) {
        if (c.op != SoundOp::Create) continue;
        ++made;
        EXPECT_NE(c.sound, 0) << c.path;
        // The recorder keeps the sound as an integer. Turning it back into a pointer lets the
        // helpers look up the other calls made on the same sound.
        const SOUND* s = reinterpret_cast<const SOUND*>(c.sound);
        if (c.flag) {
            ++made3D;
            EXPECT_EQ(Last(SoundOp::Doppler, s), 0.0f) << c.path;
        }
        // This takes the first volume call rather than the last, because a sound may be given its
        // real level during creation: the hit sound starts at 0 and ends at 0.5, as checked below.
        EXPECT_EQ(spy::SoundCalls(SoundOp::Volume, s).front().a, 0.0f) << c.path;
    }
    // 3 barrier; 16 bike (9 of them 3D); the hit and 26 weapon sounds (15 of them 3D).
    EXPECT_EQ(made, 3 + 16 + 27);
    // The totals are 46 sounds made, 24 of them 3D. Adding a sound to a set means changing the
    // matching term here.
    EXPECT_EQ(made3D, 9 + 15);
    EXPECT_EQ(Last(SoundOp::Volume, gWeaponSounds.hit), 0.5f);
    // Sounds are stored by slot, so a row has to go through WeaponSoundRowSlot first. The last
    // check uses a slot constant directly, since a warp row's second sound has no row of its own.
    EXPECT_EQ(Last(SoundOp::Radius, gWeaponSounds.sounds[WeaponSoundRowSlot(kWsPrimaryTravel)]), 55.0f);
    EXPECT_EQ(Last(SoundOp::Radius, gWeaponSounds.sounds[WeaponSoundRowSlot(kWsRailTravel)]), 400.0f);
    EXPECT_EQ(Last(SoundOp::Radius, gWeaponSounds.sounds[kWsSlotOtherWarp2]), 400.0f);
}

// A row is one weapon event and a slot one sound. The two warp rows own two slots each, so slots
// run one ahead of rows after the first pair and two ahead after the second: row 10 is slot 11,
// row 19 is slot 21.
TEST_F(GameSounds, RowsAndSlotsMapBothWaysAroundTheWarpPairs) {
    const std::pair<int, int> rowSlot[] = {{0, 0}, {8, 8}, {9, 9}, {10, 11}, {18, 19}, {19, 21}, {23, 25}};
    for (auto [row, slot] : rowSlot) {
        EXPECT_EQ(WeaponSoundRowSlot(row), slot);
        EXPECT_EQ(WeaponSoundSlotRow(slot), row);
    }
    // The second slot of a pair maps back to the same row as the first, so going from slot to row
    // and back does not return the second slot.
    EXPECT_EQ(WeaponSoundSlotRow(kWsSlotWarp2), kWsWarp);
    EXPECT_EQ(WeaponSoundSlotRow(kWsSlotOtherWarp2), kWsOtherWarp);
}

TEST_F(GameSounds, FadeFollowsPauseBarrierAndTheAnnouncersDuck) {
    struct Case {
        const char* name;
        bool paused, leaving, barrier;
        int announcerCount;
        bool duck;
        float level, expected;
    };
    // Each step closes a fraction of the gap to a target: 1/45 towards 1 when racing (0.5 becomes
    // 0.5111), 1/40 towards 0 when paused or leaving (0.4875), 1/12 towards 0.1 in the barrier
    // (0.4667). Pausing wins over the barrier. Up to announcer frame 60 a ducking set is first cut
    // to 0.7 and then takes its normal step, giving 0.7067; a level already under 0.7 is not
    // raised by the duck.
    const Case cases[] = {
        {"racing", false, false, false, 120, true, 0.5f, 0.5f + 0.5f / 45},
        {"paused", true, false, false, 120, true, 0.5f, 0.5f - 0.5f / 40},
        {"leaving", false, true, false, 120, true, 0.5f, 0.5f - 0.5f / 40},
        {"barrier", false, false, true, 120, true, 0.5f, 0.5f + (0.1f - 0.5f) / 12},
        {"paused at the barrier", true, false, true, 120, true, 0.5f, 0.5f - 0.5f / 40},
        {"announcer at 60", false, false, false, 60, true, 1.0f, 0.7f + 0.3f / 45},
        {"announcer at 61", false, false, false, 61, true, 1.0f, 1.0f},
        {"announcer, level already low", false, false, false, 0, true, 0.5f, 0.5f + 0.5f / 45},
        {"a set that does not duck", false, false, false, 0, false, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        gRacePaused = c.paused;
        gLeaveTrackRequest = c.leaving;
        gSoundBarrierActive = c.barrier;
        gAnnouncer.frameCount = c.announcerCount;
        EXPECT_NEAR(RaceFadeStep(c.level, c.duck), c.expected, 1e-6f) << c.name;
    }
    // The update below reads the same globals, so the last case's settings must not leak into it.
    gRacePaused = gLeaveTrackRequest = gSoundBarrierActive = 0;
    // The weapon set ducks with it: a primary shot under a fresh line plays at 0.7 of the fade.
    gAnnouncer.frameCount = 0;
    gPlayerBike.fireRequest = 1;
    WeaponSoundsUpdate();
    // A set whose fade stood at 1 is cut to 0.7 and then steps up, giving 0.75 x 0.7067 x 0.95,
    // about 0.5035.
    EXPECT_NEAR(Last(SoundOp::Volume, gWeaponSounds.sounds[kWsPrimaryFire]), 0.75f * (0.7f + 0.3f / 45) * kFx,
                1e-6f);
}

// Forty and forty-five are the divisors of the step, not the frames needed to reach the end. Duck
// is passed as true, so the announcer count must be above 60 here, or the level could not climb
// past about 0.71.
TEST_F(GameSounds, PausedMixesFadeOutInFortyFramesAndBackInFortyFive) {
    float level = 1.0f;
    gRacePaused = 1;
    for (int i = 0; i < 40; ++i)
        level = RaceFadeStep(level, true);
    // Each paused frame keeps 39/40 of the level, so forty of them leave about 0.363 and not
    // silence.
    EXPECT_NEAR(level, std::pow(39.0f / 40, 40), 1e-5f);
    gRacePaused = 0;
    for (int i = 0; i < 45; ++i)
        level = RaceFadeStep(level, true);
    // The gap to full, about 0.637, shrinks by 44/45 a frame. After 45 frames about 0.232 of it is
    // left, which puts the level near 0.768.
    EXPECT_GT(level, 0.75f);
}

TEST_F(GameSounds, HitSoundByAmount) {
    struct Case {
        float amount;
        bool plays;
        float ratio, share;
    } const cases[] = {{0.9f, false, 0, 0},
                       {1.0f, true, 1.1f, 0.7f},
                       {50.0f, true, 1.1f, 0.7f},
                       {50.5f, true, 0.8f, 1.0f},
                       {200.0f, true, 0.8f, 1.0f}};
    for (const Case& c : cases) {
        spy::SoundClear();
        HitSoundPlay(c.amount);
        SOUND* hit = gWeaponSounds.hit;
        ASSERT_EQ(Plays(hit), c.plays ? 1 : 0) << c.amount;
        if (!c.plays) continue;
        EXPECT_FALSE(Looped(hit));
        EXPECT_EQ(Last(SoundOp::Ratio, hit), c.ratio) << c.amount;
        EXPECT_NEAR(Last(SoundOp::Volume, hit), gVolumeHitSounds * c.share * kFx, 1e-6f) << c.amount;
        // Exactly one stop goes with each hit that plays. One sound object serves all hits.
        EXPECT_EQ(spy::SoundCount(SoundOp::Stop, hit), 1);
    }
}

// Each of the three layers has one sound per speed band, and just the sound of the current band is
// audible. One update from a fresh set is enough to read the targets, because a level moves 1/12
// of the way in a frame.
TEST_F(GameSounds, PlayerEngineLayersByStateAndBand) {
    // Top speed 3: T = 6.3, bands end at 2.1 and 4.2.
    struct Case {
        const char* name;
        bool regenerating;
        int state;
        float speed;
        int band;
        // Targets for layers 0, 1 and 2, then the brake volume after one frame. The layer values
        // are divided by 12 in the check, while the brake's own step of 1/25 is already written
        // into the rows.
        float main, top, boost, brake;
    } const cases[] = {
        {"regenerating", true, kBikeAccelerate, 1.0f, 0, 1.6f / 1.8f, 1.125f, 0, 0},
        {"braking", false, kBikeBrake, 3.0f, 1, 0.4f, 1.125f, 0, 0.95f / 25},
        {"braking slowly", false, kBikeBrake, 1.0f, 0, 0.4f, 1.125f, 0, 0.95f * 0.5f / 25},
        {"coasting", false, kBikeCoast, 5.0f, 2, 1.6f / 1.75f, 1.125f, 0, 0},
        {"accelerating at the band edge", false, kBikeAccelerate, 2.1f, 0, 1.6f, 2.25f, 0, 0},
        {"boosting", false, kBikeBoost, 6.0f, 2, 1.6f / 1.1f, 2.25f, 0.77f, 0},
    };
    for (const Case& c : cases) {
        // Without a fresh set, the levels reached in one case would be the starting point of the
        // next and the one-step values would be wrong.
        BikeSoundsDestroy();
        BikeSoundsCreate();
        spy::SoundClear();
        gPlayerBike.topSpeed = 3.0f;
        gPlayerBike.speed = c.speed;
        gPlayerBike.regenerating = c.regenerating;
        gPlayerBike.controlState = c.state;
        gPlayerBike.meshLocation[0] = 7.0f;
        PlayerEngineSoundsUpdate(gBikeSounds);
        const float s = c.speed, T = 6.3f;
        // Pitch is worked out for all three bands, silent ones included. The expectation uses the
        // engine's own interpolation, so it agrees with the code for speeds outside a band's range
        // too.
        const float pitches[3] = {iFloatInterpolate(s, 0, T / 3, 0.95f, 1.35f),
                                  iFloatInterpolate(s, T / 3, 2 * T / 3, 0.9f, 1.35f),
                                  iFloatInterpolate(s, 2 * T / 3, T, 0.8f, 1.3f)};
        const float targets[3] = {c.main, c.top, c.boost};
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < 3; ++i) {
                SOUND* sound = gBikeSounds.layers[l].sounds[i];
                // Braking shows the sum: a main target of 0.4 gives 0.4 / 12 x 0.95, about 0.0317,
                // on the band's sound and zero on the other two.
                const float expected = i == c.band ? targets[l] / 12 * kFx : 0.0f;
                EXPECT_NEAR(Last(SoundOp::Volume, sound), expected, 1e-6f)
                    << c.name << " layer " << l << " " << i;
                EXPECT_NEAR(Last(SoundOp::Ratio, sound), pitches[i], 1e-6f) << c.name;
                EXPECT_TRUE(Looped(sound));
                SoundCall at;
                // Layer 2, the boost, must never be given a location, while the other two follow
                // the player's mesh. LastSound returns false when no such call was recorded.
                EXPECT_EQ(spy::LastSound(SoundOp::Location, sound, at), l != 2) << c.name;
                if (l != 2) {
                    EXPECT_EQ(at.a, 7.0f);
                    EXPECT_EQ(Last(SoundOp::Radius, sound), 250.0f);
                }
            }
        EXPECT_NEAR(Last(SoundOp::Volume, gBikeSounds.brake), c.brake * kFx, 1e-6f) << c.name;
        EXPECT_NEAR(Last(SoundOp::Ratio, gBikeSounds.brake), iFloatInterpolate(s, 1, T, 1, 1.5f), 1e-6f);
        // The regeneration level rises by 1/7 of the way to 0.85 per frame, so the first frame
        // gives about 0.121.
        EXPECT_NEAR(gBikeSounds.regenLevel, c.regenerating ? 0.85f / 7 : 0.0f, 1e-6f) << c.name;
    }
}

TEST_F(GameSounds, TyreSlipWallHitAndRegeneration) {
    PlayerBikeRecord& p = gPlayerBike;
    p.topSpeed = 3.0f;
    // A negative input shows that steering to this side does not mute the slip sound.
    p.visualYawInput = -13.0f;
    p.wallImpact = 1.5f;
    p.energy = 25.0f;
    BikeSoundsUpdate();
    BikeSoundsRecord& r = gBikeSounds;
    EXPECT_NEAR(Last(SoundOp::Volume, r.slip), 2.09f * 0.5f * kFx, 1e-5f);
    EXPECT_NEAR(Last(SoundOp::Ratio, r.slip), 0.7f, 1e-6f);
    EXPECT_EQ(Plays(r.wall), 1);
    EXPECT_NEAR(Last(SoundOp::Volume, r.wall), 0.5f * kFx, 1e-6f);
    EXPECT_NEAR(Last(SoundOp::Ratio, r.regen), 0.95f, 1e-6f);
    // The loops run from the first update, before regenerating is set. Silence for them is a
    // matter of volume, not of being stopped.
    for (SOUND* s : {r.slip, r.regen, r.brake})
        EXPECT_TRUE(Looped(s));
    // The regeneration sound throbs with the pulse level: its volume is regen x pulse x fade.
    p.regenerating = 1;
    BikeSoundsUpdate();
    // The expectation is built from the record's own levels, so it ties the volume to them without
    // fixing the pulse's phase. The check that follows rules out a pulse of zero, which would make
    // this one pass for nothing.
    EXPECT_NEAR(Last(SoundOp::Volume, r.regen), r.regenLevel * r.pulse * kFx, 1e-6f);
    EXPECT_GT(r.pulse, 0.0f);
    // A second knock while the first still plays starts nothing; a light one never does.
    p.wallImpact = 1.0f;
    // Clearing the record here makes Plays count just what the next update starts.
    spy::SoundClear();
    BikeSoundsUpdate();
    EXPECT_EQ(Plays(r.wall), 0);
}

// The release sound needs enough boost frames in total, not in one stretch. Thirty are too few and
// sixty are enough, so a count that restarted at the coast in between would leave the sound silent
// at the end.
TEST_F(GameSounds, BoostReleaseCountCarriesOverACoast) {
    PlayerBikeRecord& p = gPlayerBike;
    SOUND* release = gBikeSounds.boostRelease;
    auto frames = [&](int state, int n) {
        p.controlState = state;
        for (int i = 0; i < n; ++i)
            BikeSoundsUpdate();
    };
    frames(kBikeBoost, 30);
    frames(kBikeCoast, 10);
    EXPECT_EQ(Plays(release), 0);
    frames(kBikeBoost, 30);
    // The count is high enough by now, but the sound waits for the boost to end. It plays on the
    // first coasting frame, and playing it sets the count back to zero.
    EXPECT_EQ(Plays(release), 0);
    frames(kBikeCoast, 1);
    EXPECT_EQ(Plays(release), 1);
    EXPECT_NEAR(Last(SoundOp::Volume, release), 0.7f * kFx, 1e-6f);
    EXPECT_EQ(gBikeSounds.boostFrames, 0);
}

// Five calls make one scan; the listener distances are the bikes' cameraDistance.
void ScanWith(std::initializer_list<std::pair<int, float>> bikes) {
    for (int i = 0; i < kAIBikeSlots; ++i)
        gAIBikes[i].cameraDistance = 500.0f;
    for (auto [bike, d] : bikes)
        gAIBikes[bike].cameraDistance = d;
    for (int i = 0; i < 5; ++i)
        AIEngineSoundsUpdate(gBikeSounds);
}

TEST_F(GameSounds, ComputerChannelsTakeTheTwoNearestBikes) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, float>> bikes;
        int first, second;
    };
    // A channel without a bike holds -1. In the row with bikes 5, 6 and 7, bike 7 at 30 takes
    // channel 0 and bike 5 at 140 ends up on channel 1, leaving out bike 6 at 149. A distance of
    // exactly 150 is out of reach.
    const Case cases[] = {
        {"nearer first", {{0, 50}, {1, 100}}, 0, 1},
        {"nearer last: the displaced bike keeps the other channel", {{0, 100}, {1, 50}}, 1, 0},
        {"three, nearest last", {{5, 140}, {6, 149}, {7, 30}}, 7, 5},
        {"three in order", {{2, 10}, {3, 20}, {4, 30}}, 2, 3},
        {"none within 150", {{3, 150}, {9, 200}}, -1, -1},
    };
    for (const Case& c : cases) {
        BikeSoundsReset(gBikeSounds);
        ScanWith(c.bikes);
        EXPECT_EQ(gBikeSounds.channels[0].bike, c.first) << c.name;
        EXPECT_EQ(gBikeSounds.channels[1].bike, c.second) << c.name;
    }
    // Four calls do not scan yet.
    BikeSoundsReset(gBikeSounds);
    // The last case left the other bikes at 150 or more, so bike 4 is the single candidate once
    // the scan comes round.
    gAIBikes[4].cameraDistance = 10.0f;
    for (int i = 0; i < 4; ++i)
        AIEngineSoundsUpdate(gBikeSounds);
    EXPECT_EQ(gBikeSounds.channels[0].bike, -1);
    AIEngineSoundsUpdate(gBikeSounds);
    EXPECT_EQ(gBikeSounds.channels[0].bike, 4);
    // A bike on channel 1 that comes nearest stays there rather than sounding twice.
    ScanWith({{2, 10}, {4, 20}});
    ScanWith({{2, 50}, {4, 5}});
    EXPECT_EQ(gBikeSounds.channels[0].bike, 2);
    EXPECT_EQ(gBikeSounds.channels[1].bike, 4);
    // Everybody gone beyond 150: both channels keep their bikes.
    ScanWith({});
    // The same empty scan gives -1 after a reset, as in the table above. A scan replaces bikes but
    // does not clear a channel.
    EXPECT_EQ(gBikeSounds.channels[0].bike, 2);
    EXPECT_EQ(gBikeSounds.channels[1].bike, 4);
}

// Level and pitch both approach their targets in steps, 1/20 and 1/12 of the gap per frame, with
// the level starting at 0 and the pitch at 1.
TEST_F(GameSounds, ComputerChannelLevelPitchAndPlace) {
    AIBikeRecord& b = gAIBikes[3];
    b.controlState = kBikeCoast;
    b.speed = 2.0f;
    b.topSpeed = 3.0f;
    b.meshLocation[0] = 1, b.meshLocation[1] = 2, b.meshLocation[2] = 3;
    ScanWith({{3, 100}});
    SOUND* s = gBikeSounds.channels[0].sound;
    ASSERT_EQ(gBikeSounds.channels[0].bike, 3);
    EXPECT_TRUE(Looped(s));
    EXPECT_EQ(Last(SoundOp::Radius, s), 150.0f);
    // ScanWith makes five calls, yet this is a single step: the channel has no bike until the
    // fifth call, which also takes the first step. Coasting aims at a third of 0.62, so the level
    // is about 0.0103.
    const float level = 0.62f / 3 / 20;
    EXPECT_NEAR(Last(SoundOp::Volume, s), level * kFx, 1e-6f);
    // At the scan's own distance the approach term is its middle, 0.1.
    const float target = iFloatInterpolateSmooth(2.0f, 0, 6, 0.8f, 1.9f) + 0.1f;
    EXPECT_NEAR(Last(SoundOp::Ratio, s), 1.0f + (target - 1.0f) / 12, 1e-5f);
    SoundCall at;
    ASSERT_TRUE(spy::LastSound(SoundOp::Location, s, at));
    // The second component is checked because the mesh location was given three different values,
    // so a mixed-up axis would show.
    EXPECT_EQ(at.b, 2.0f);
    // Braking quarters the level; a bike closing in 20 past its scan distance pitches up to the cap.
    b.controlState = kBikeBrake;
    b.speed = 6.0f;
    b.cameraDistance = 80.0f;
    // One call after the scan does not scan again, so the distance remembered for the bike is
    // still 100 while it is now at 80.
    AIEngineSoundsUpdate(gBikeSounds);
    // The target is now 0.155, so the level goes from about 0.0103 to about 0.0176.
    EXPECT_NEAR(gBikeSounds.channels[0].level, level + (0.62f * 0.25f - level) / 20, 1e-6f);
    const float pitchBefore = 1.0f + (target - 1.0f) / 12;
    // Speed 6 alone gives 1.9, and the middle approach term of 0.1 already makes 2.0. Whatever the
    // closing adds on top is cut off there.
    EXPECT_NEAR(gBikeSounds.channels[0].pitch, pitchBefore + (2.0f - pitchBefore) / 12, 1e-5f);
}

TEST_F(GameSounds, ComputerChannelWithoutABikeIsSilencedAndStopped) {
    SOUND* s = gBikeSounds.channels[1].sound;
    // Playing the loop by hand and giving it a level sets up a channel that was sounding when it
    // lost its bike.
    iSoundPlay(s, 0, true);
    gBikeSounds.channels[1].level = 0.4f;
    AIEngineSoundsUpdate(gBikeSounds);
    // The level drops to zero in one call instead of fading by 1/20 a frame, so a bike taking the
    // channel later starts from silence.
    EXPECT_EQ(gBikeSounds.channels[1].level, 0.0f);
    EXPECT_EQ(Last(SoundOp::Volume, s), 0.0f);
    EXPECT_TRUE(Silent(s));
}

// Speed 7 is enough to enter and 6.9 is not enough to stay. The travel loop waits for the enter
// sound to finish, and the exit sound is kept for stays of at least 30 frames.
TEST_F(GameSounds, SoundBarrierEnterTravelAndExitAfterThirtyFrames) {
    SoundBarrierRecord& r = gSoundBarrierSounds;
    for (int stay : {29, 30}) {
        // A new set brings the fade, the state and the frame count back to their start, so the
        // second stay is measured like the first.
        SoundBarrierSoundsDestroy();
        SoundBarrierSoundsCreate();
        spy::SoundClear();
        gPlayerBike.speed = 7.0f;
        SoundBarrierUpdate();
        EXPECT_TRUE(gSoundBarrierActive);
        EXPECT_EQ(Plays(r.enter), 1);
        EXPECT_EQ(Plays(r.travel), 0);
        // The first racing step of the fade is 1/45, so a base of 0.5 gives about 0.0106.
        EXPECT_NEAR(Last(SoundOp::Volume, r.travel), 0.5f / 45 * kFx, 1e-6f); // the fade starts at 0
        iSoundStop(r.enter);                                                  // the enter sound ends
        ASSERT_TRUE(Silent(r.enter));
        // The loop starts at 1 because the update that entered the barrier already counts as a
        // frame inside.
        for (int i = 1; i < stay; ++i)
            SoundBarrierUpdate();
        // The enter sound is silent by now but is not played again. The state, not the sound,
        // remembers that the barrier was entered.
        EXPECT_EQ(Plays(r.enter), 1) << stay;
        EXPECT_EQ(Plays(r.travel), 1) << stay;
        EXPECT_TRUE(Looped(r.travel));
        gPlayerBike.speed = 6.9f;
        SoundBarrierUpdate();
        EXPECT_FALSE(gSoundBarrierActive);
        EXPECT_TRUE(Silent(r.travel));
        EXPECT_EQ(Plays(r.exit), stay > 29 ? 1 : 0) << stay;
        // State and count go back to zero after a short stay as well, so two short stays cannot
        // add up to an exit sound.
        EXPECT_EQ(r.state, 0);
        EXPECT_EQ(r.framesInside, 0);
    }
}

// While spectating, the watched bike's speed decides. Moving the view to bike 4 ends the barrier
// in one update, though bike 5 is still doing 8.
TEST_F(GameSounds, SoundBarrierWatchesTheSpectatedBike) {
    gAIBikes[5].speed = 8.0f;
    gCameraState.spectating = 1;
    gCameraState.spectatedBike = 5;
    SoundBarrierUpdate();
    EXPECT_TRUE(gSoundBarrierActive);
    gCameraState.spectatedBike = 4;
    SoundBarrierUpdate();
    EXPECT_FALSE(gSoundBarrierActive);
}

// --- Weapons ---

float WeaponVolume(int row) {
    return gWeaponSounds.baseLevels[row] * kFx;
}

TEST_F(GameSounds, PlayerWeaponEventsPlayTheirSounds) {
    struct Case {
        const char* name;
        void (*set)(PlayerBikeRecord&);
        // The slot finds the sound and the row its base level. They are the same number up to the
        // first warp pair.
        int slot, row;
        bool loop;
        float ratio; // negative: not set
    };
    // A rail charge of 30 out of 60 frames should give a ratio of 1.05. The two warp rows differ
    // only in utilityFrames: 1 picks the first sound of the pair and 26 the second.
    const Case cases[] = {
        {"primary shot", [](PlayerBikeRecord& p) { p.heat = 40, p.fireRequest = 1; }, kWsPrimaryFire, kWsPrimaryFire, false,
         iFloatInterpolateSmooth(40, 0, 100, 0.75f, 1.25f)},
        {"shox wave fired", [](PlayerBikeRecord& p) { p.secondary = kShoxWave, p.secondaryFired = 1, p.secondaryAge = 1; },
         kWsShoxFire, kWsShoxFire, false, -1},
        {"missile fired", [](PlayerBikeRecord& p) { p.secondary = kFusionMissile, p.secondaryFired = 1, p.secondaryAge = 1; },
         kWsMissileFire, kWsMissileFire, false, -1},
        {"EM burst charging", [](PlayerBikeRecord& p) { p.secondary = kEMBurst, p.charging = 1; },
         kWsEmCharge, kWsEmCharge, false, -1},
        {"rail charging",
         [](PlayerBikeRecord& p) {
             p.secondary = kLancerRail, p.charging = 1, p.chargeFrames = 30, p.chargeMax = 60;
         },
         kWsRailCharge, kWsRailCharge, true, 1.05f},
        {"shield", [](PlayerBikeRecord& p) { p.utility = kShield, p.utilityActive = 1; }, kWsShield,
         kWsShield, true, -1},
        {"double damage", [](PlayerBikeRecord& p) { p.utility = kDoubleDamage, p.utilityActive = 1; },
         kWsDoubleDamage, kWsDoubleDamage, true, -1},
        {"warp start",
         [](PlayerBikeRecord& p) { p.utility = kWarp, p.utilityActive = 1, p.utilityFrames = 1; },
         kWsSlotWarp1, kWsWarp, false, -1},
        {"warp arrival",
         [](PlayerBikeRecord& p) { p.utility = kWarp, p.utilityActive = 1, p.utilityFrames = 26; },
         kWsSlotWarp2, kWsWarp, false, -1},
    };
    for (const Case& c : cases) {
        WeaponSoundsDestroy();
        // The whole record is replaced, so a weapon or utility set by one case cannot sound in the
        // next.
        gPlayerBike = PlayerBikeRecord{};
        WeaponSoundsCreate();
        spy::SoundClear();
        c.set(gPlayerBike);
        WeaponSoundsUpdate();
        SOUND* s = gWeaponSounds.sounds[c.slot];
        int played = 0;
        // Plays are summed over all slots, so an event that also sets off a second weapon sound
        // fails even if its own sound is right.
        for (int i = 0; i < kWeaponSoundCount; ++i)
            played += Plays(gWeaponSounds.sounds[i]);
        EXPECT_EQ(played, 1) << c.name;
        ASSERT_EQ(Plays(s), 1) << c.name;
        EXPECT_EQ(Looped(s), c.loop) << c.name;
        EXPECT_NEAR(Last(SoundOp::Volume, s), WeaponVolume(c.row), 1e-6f) << c.name;
        if (c.ratio > 0) {
            EXPECT_NEAR(Last(SoundOp::Ratio, s), c.ratio, 1e-5f) << c.name;
        }
        // The frame after: a one-shot is not played again, a loop is not restarted.
        spy::SoundClear();
        // Moves the player on by a frame: ages grow and the trigger clears, but charging and
        // utilityActive stay set. The EM charge is therefore still held here and, though it does
        // not loop, must not start over.
        ++gPlayerBike.utilityFrames;
        ++gPlayerBike.secondaryAge;
        gPlayerBike.fireRequest = 0;
        WeaponSoundsUpdate();
        EXPECT_EQ(Plays(s), 0) << c.name;
    }
}

TEST_F(GameSounds, ChargesEndInTheirFireSoundOnRelease) {
    PlayerBikeRecord& p = gPlayerBike;
    WeaponSoundsRecord& r = gWeaponSounds;
    // Each weapon comes with its charge and fire sounds. These constants serve as both slot and
    // row, which is why the volume check below can pass one to WeaponVolume.
    const std::pair<int, std::pair<int, int>> weapons[] = {{kEMBurst, {kWsEmCharge, kWsEmFire}},
                                                           {kLancerRail, {kWsRailCharge, kWsRailFire}}};
    for (auto [weapon, sounds] : weapons) {
        p = PlayerBikeRecord{};
        // An update with an idle player lets the set see the previous weapon end before the next
        // charge begins.
        WeaponSoundsUpdate();
        p.secondary = weapon;
        p.charging = 1;
        WeaponSoundsUpdate();
        ASSERT_TRUE(iSoundPlaying(r.sounds[sounds.first]));
        spy::SoundClear();
        // Charging ends and the secondary reaches age 1 in the same frame, so one update has to
        // stop the charge sound and start the fire sound.
        p.charging = 0;
        p.secondaryFired = 1;
        p.secondaryAge = 1;
        WeaponSoundsUpdate();
        EXPECT_TRUE(Silent(r.sounds[sounds.first])) << weapon;
        EXPECT_EQ(Plays(r.sounds[sounds.second]), 1) << weapon;
        EXPECT_NEAR(Last(SoundOp::Volume, r.sounds[sounds.second]), WeaponVolume(sounds.second), 1e-6f);
    }
    // A rail charge let go before it could fire stops its loop and fires nothing.
    p = PlayerBikeRecord{};
    WeaponSoundsUpdate();
    p.secondary = kLancerRail;
    p.charging = 1;
    WeaponSoundsUpdate();
    p.charging = 0;
    spy::SoundClear();
    WeaponSoundsUpdate();
    EXPECT_TRUE(Silent(r.sounds[kWsRailCharge]));
    EXPECT_EQ(Plays(r.sounds[kWsRailFire]), 0);
}

TEST_F(GameSounds, OtherBikesWeaponsSoundAtTheNearestBike) {
    // Each bike stands at an x equal to its index, so the x of the sound's location tells which
    // bike was chosen.
    for (int i = 0; i < kAIBikeSlots; ++i)
        gAIBikes[i].meshLocation[0] = static_cast<float>(i);
    struct Event {
        int bike;
        float distance;
    };
    struct Case {
        const char* name;
        void (*set)(AIBikeRecord&);
        std::initializer_list<Event> bikes;
        int slot, row;
        int expected; // the bike the sound is placed at, -1 none
        bool loop;
    };
    auto missile = [](AIBikeRecord& b) { b.secondary = kFusionMissile, b.secondaryFired = 1, b.secondaryAge = 1; };
    auto shield = [](AIBikeRecord& b) { b.utility = kShield, b.utilityActive = 1; };
    auto emCharge = [](AIBikeRecord& b) { b.secondary = kEMBurst, b.charging = 1; };
    auto warp = [](AIBikeRecord& b) { b.utility = kWarp, b.utilityActive = 1, b.utilityFrames = 26; };
    // The tie row lists bike 5 before bike 2, but the order of the list has no effect: the lower
    // index wins. Distance 400 is already out of reach, while 399 would be heard if nothing
    // nearer, like the bike at 50, were there.
    const Case cases[] = {
        {"missile: the nearer of two", missile, {{3, 200}, {7, 100}}, 16, kWsOtherMissileFire, 7, false},
        {"missile: a tie keeps the lower index",
         missile,
         {{5, 100}, {2, 100}},
         16,
         kWsOtherMissileFire,
         2,
         false},
        {"missile at the weapon radius is not heard",
         missile,
         {{4, 400}},
         16,
         kWsOtherMissileFire,
         -1,
         false},
        {"shield loops", shield, {{9, 50}, {1, 399}}, 17, kWsOtherShield, 9, true},
        {"EM charge loops", emCharge, {{6, 10}}, 11, kWsOtherEmCharge, 6, true},
        {"warp arrival", warp, {{12, 300}}, kWsSlotOtherWarp2, kWsOtherWarp, 12, false},
    };
    for (const Case& c : cases) {
        WeaponSoundsDestroy();
        for (int i = 0; i < kAIBikeSlots; ++i) {
            AIBikeRecord& b = gAIBikes[i];
            // Resetting the record would also wipe the x that identifies the bike, so it is kept
            // aside and put back.
            const float x = b.meshLocation[0];
            b = AIBikeRecord{};
            b.meshLocation[0] = x;
        }
        WeaponSoundsCreate();
        spy::SoundClear();
        for (const Event& e : c.bikes) {
            c.set(gAIBikes[e.bike]);
            gAIBikes[e.bike].cameraDistance = e.distance;
        }
        WeaponSoundsUpdate();
        SOUND* s = gWeaponSounds.sounds[c.slot];
        ASSERT_EQ(Plays(s), c.expected >= 0 ? 1 : 0) << c.name;
        if (c.expected < 0) continue;
        EXPECT_EQ(Looped(s), c.loop) << c.name;
        EXPECT_NEAR(Last(SoundOp::Volume, s), WeaponVolume(c.row), 1e-6f) << c.name;
        SoundCall at;
        ASSERT_TRUE(spy::LastSound(SoundOp::Location, s, at));
        EXPECT_EQ(at.a, static_cast<float>(c.expected)) << c.name;
    }
    // The last case's loop family: a shield that ends stops its loop.
    WeaponSoundsDestroy();
    WeaponSoundsCreate();
    // Bike 12 still has the last case's warp, which is not cleared here. It does not matter
    // because just the shield's slot is checked.
    shield(gAIBikes[9]);
    gAIBikes[9].cameraDistance = 50;
    WeaponSoundsUpdate();
    ASSERT_TRUE(iSoundPlaying(gWeaponSounds.sounds[17]));
    gAIBikes[9].utilityActive = 0;
    WeaponSoundsUpdate();
    EXPECT_TRUE(Silent(gWeaponSounds.sounds[17]));
}

TEST_F(GameSounds, WeaponEventsAreReadFromTheWeaponsFrame) {
    // What the weapons frame leaves after itself: a blocked trigger is cleared, so a set one is a
    // shot; a secondary is released on the frame it reaches age 1, and only then.
    struct Case {
        const char* name;
        void (*set)(PlayerBikeRecord&);
        int slot;
        int plays;
    };
    const Case cases[] = {
        {"trigger held but blocked: no shot", [](PlayerBikeRecord& p) { p.heat = 120; }, kWsPrimaryFire, 0},
        {"shot left", [](PlayerBikeRecord& p) { p.fireRequest = 1; }, kWsPrimaryFire, 1},
        {"missile on its way, a frame later",
         [](PlayerBikeRecord& p) { p.secondary = kFusionMissile, p.secondaryFired = 1, p.secondaryAge = 2; },
         kWsMissileFire, 0},
        {"missile released",
         [](PlayerBikeRecord& p) { p.secondary = kFusionMissile, p.secondaryFired = 1, p.secondaryAge = 1; },
         kWsMissileFire, 1},
    };
    // The sounds are not recreated between cases. The missile at age 2 comes before the one at age
    // 1, so its silence cannot be due to a missile sound that is already playing.
    for (const Case& c : cases) {
        gPlayerBike = PlayerBikeRecord{};
        c.set(gPlayerBike);
        spy::SoundClear();
        WeaponSoundsUpdate();
        EXPECT_EQ(Plays(gWeaponSounds.sounds[c.slot]), c.plays) << c.name;
    }
}

TEST_F(GameSounds, DamageByThePlayersWeaponsPlaysTheHitSound) {
    // The victim's damage step: the player's shot is heard, another bike's is not, a shielded
    // victim takes nothing and gives no sound.
    struct Case {
        const char* name;
        int attacker;
        bool shield;
        int plays;
    };
    // With three computer bikes, numbered 0 to 2, attacker number 3 is the player. The count must
    // be set before the cases, or 3 would name a computer bike.
    gAICount = 3;
    const Case cases[] = {
        {"player hits", 3, false, 1}, {"computer hits", 1, false, 0}, {"player hits a shield", 3, true, 0}};
    for (const Case& c : cases) {
        AIBikeRecord& v = gAIBikes[0];
        v = AIBikeRecord{};
        v.bikeIndex = 0;
        v.energy = 200.0f;
        v.lastAttacker = c.attacker;
        // An amount of 60 is above the limit of 50, so the hit plays at ratio 0.8.
        v.damageTakenFrame = 60.0f;
        if (c.shield) v.utility = kShield, v.utilityActive = 1;
        spy::SoundClear();
        DamageApply(v);
        EXPECT_EQ(Plays(gWeaponSounds.hit), c.plays) << c.name;
        if (c.plays) {
            EXPECT_NEAR(Last(SoundOp::Ratio, gWeaponSounds.hit), 0.8f, 1e-6f) << c.name;
        }
    }
    // Leaves the count at 39 for the tests that follow.
    gAICount = 39;
}

TEST_F(GameSounds, ProjectilesNearThePlayerFlyAndExplode) {
    WeaponSoundsRecord& r = gWeaponSounds;
    SOUND* shot = r.sounds[WeaponSoundRowSlot(kWsPrimaryTravel)];
    SOUND* missile = r.sounds[WeaponSoundRowSlot(kWsMissileTravel)];
    SOUND* boom = r.sounds[WeaponSoundRowSlot(kWsExplosion)];
    // Setting the flag is not enough: FlyingShotTrack is called after every change, at the start
    // of a flight and at its end alike.
    auto fly = [](int bike, int slot, float x, bool flying) {
        AIBikeRecord& b = gAIBikes[bike];
        b.bikeIndex = bike;
        b.shotFlying[slot] = flying;
        b.shotLocation[slot][0] = x;
        FlyingShotTrack(b, slot);
    };
    fly(4, 2, 50.0f, true);
    fly(5, 0, 30.0f, true);
    AIBikeRecord& m = gAIBikes[6];
    m.secondary = kFusionMissile;
    m.secondaryFlying = 1;
    m.secondaryLocation[0] = 100.0f;
    gAIBikes[8].bodyLocation[0] = 105.0f;
    // Pitch goes by distance from the camera. With the camera at 10, the shot at 30 is 20 away and
    // the missile at 100 is 90 away, which are the numbers in the ratio checks.
    gCameraLocation[0] = 10.0f;
    WeaponSoundsUpdate();
    ASSERT_TRUE(Looped(shot));
    SoundCall at;
    ASSERT_TRUE(spy::LastSound(SoundOp::Location, shot, at));
    // Both shots are in flight and share one sound, which is placed at the nearer.
    EXPECT_EQ(at.a, 30.0f);
    EXPECT_NEAR(Last(SoundOp::Ratio, shot), iFloatInterpolateSmooth(20, 0, 200, 1.25f, 0.75f) + 0.1f, 1e-6f);
    EXPECT_NEAR(Last(SoundOp::Volume, shot), WeaponVolume(kWsPrimaryTravel), 1e-6f);
    EXPECT_TRUE(Looped(missile));
    EXPECT_NEAR(Last(SoundOp::Ratio, missile), iFloatInterpolateSmooth(90, 0, 200, 1.25f, 0.75f) + 0.2f,
                1e-6f);
    EXPECT_EQ(Plays(boom), 0);

    // The near shot and the missile end, hitting bike 8; the far shot is beyond the shot radius of
    // 55 only when at 60.
    fly(5, 0, 30.0f, false);
    fly(4, 2, 60.0f, true);
    m.secondaryFlying = 0;
    gExplosions[8] = ExplosionEntry{1, 1.0f, 40.0f, {1, 1, 1}};
    spy::SoundClear();
    WeaponSoundsUpdate();
    EXPECT_TRUE(Silent(shot));
    EXPECT_TRUE(Silent(missile));
    ASSERT_EQ(Plays(boom), 1);
    EXPECT_FALSE(Looped(boom));
    ASSERT_TRUE(spy::LastSound(SoundOp::Location, boom, at));
    // The explosion is placed at the body of bike 8, whose index it has in gExplosions, and not at
    // 100 where the missile was last seen.
    EXPECT_EQ(at.a, 105.0f);
    // Once: the next frame's explosion is under way.
    gExplosions[8].timer = 2.0f;
    spy::SoundClear();
    WeaponSoundsUpdate();
    EXPECT_EQ(Plays(boom), 0);
    gExplosions[8] = ExplosionEntry{};
    // Ends the last flight, so no tracked shot is left over for later tests.
    fly(4, 2, 0.0f, false);
}

TEST_F(GameSounds, ExplosionPlaysAtTheNearestFreshOneWithinReach) {
    SOUND* boom = gWeaponSounds.sounds[WeaponSoundRowSlot(kWsExplosion)];
    struct Blast {
        int target;
        float x, timer;
    };
    struct Case {
        const char* name;
        std::initializer_list<Blast> blasts;
        float expected; // where it plays; negative: silent
    };
    // Timers 0 and 1 count as fresh and 2 does not. An older explosion is skipped before distances
    // are compared, so the fresh one at 300 is heard although the old one at 120 is nearer.
    // Exactly 400 is out of reach.
    const Case cases[] = {
        {"the nearer of two", {{2, 300, 1}, {7, 120, 0}}, 120},
        {"an older one is not heard again", {{2, 300, 1}, {7, 120, 2}}, 300},
        {"beyond the weapon radius", {{3, 400, 1}}, -1},
    };
    for (const Case& c : cases) {
        for (const Blast& b : c.blasts) {
            gAIBikes[b.target].bodyLocation[0] = b.x;
            gExplosions[b.target] = ExplosionEntry{1, b.timer, 40.0f, {1, 1, 1}};
        }
        spy::SoundClear();
        WeaponSoundsUpdate();
        SoundCall at;
        if (c.expected < 0) {
            EXPECT_EQ(Plays(boom), 0) << c.name;
        } else {
            // The sound is not stopped between cases, so a new explosion has to play it again even
            // if the previous one is still sounding.
            EXPECT_EQ(Plays(boom), 1) << c.name;
            ASSERT_TRUE(spy::LastSound(SoundOp::Location, boom, at)) << c.name;
            EXPECT_EQ(at.a, c.expected) << c.name;
        }
        // Entries left behind would compete with the next case's own explosions.
        for (ExplosionEntry& e : gExplosions)
            e = ExplosionEntry{};
    }
}

} // namespace
