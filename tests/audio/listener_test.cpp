/*
 * Checks how 3D sounds are placed around the listener: speaker levels, distance, cone, Doppler,
 * filters and reverb. A test usually positions a sound or camera, runs SoundEmittersUpdate as one
 * frame, and then reads the result from the voice or from the shared gListener and gDspSettings.
 * Those globals hold the latest calculation, so tests that compare a voice with gDspSettings
 * create a single sound. Velocities are displacements between updates, which makes the number and
 * order of the update calls part of each test.
 */
#include "audio/audio_internal.h"
#include "audio_fixture.h"

#include <cstring>

namespace {

using ke2test::AudioTest;

// A SOUND* is a slot number cast to a pointer, not an address, so it must be turned back into an
// integer and looked up rather than dereferenced.
SoundRecord& Record(SOUND* s) {
    return SoundTable().Slot(static_cast<int>(reinterpret_cast<intptr_t>(s)));
}

// Suits mono sounds only: with one source channel, m[i] is the level sent to output channel i. The
// -1 fill makes a coefficient that was not written stand out from a real level of 0.
std::vector<float> MasterMatrix(SOUND* s) {
    std::vector<float> m(gAudioChannelCount, -1.0f);
    Record(s).voice->GetOutputMatrix(gMasteringVoice, 1, gAudioChannelCount, m.data());
    return m;
}

// Adding up the speakers gives an overall level that can be compared between positions whatever
// the panning.
float Sum(const std::vector<float>& v) {
    float t = 0.0f;
    for (float x : v)
        t += x;
    return t;
}

class ListenerTest : public AudioTest {
  protected:
    // Only sets the location. The voice's matrix, filters and pitch follow at the next
    // SoundEmittersUpdate, so callers run one before reading them.
    SOUND* At(D3DXVECTOR3 where) {
        SOUND* s = Create(Generated("tone_16bit_mono.wav"), true);
        EXPECT_NE(s, nullptr);
        iSoundLocationSet(s, &where);
        return s;
    }
};

TEST_F(ListenerTest, ASoundLeftOfTheListenerIsLouderOnTheLeft) {
    ASSERT_GE(gAudioChannelCount, 2u) << "the dummy device is stereo";
    SOUND* s = At({-10.0f, 0.0f, 0.0f});
    SoundEmittersUpdate();
    std::vector<float> m = MasterMatrix(s);
    EXPECT_GT(m[0], 2.0f * m[1]);
    // And so it sounds.
    iSoundPlay(s, 0, true);
    // Gives the voice time to start, so that the measured stretch is not partly silence.
    Sleep(0.05);
    std::vector<double> rms = OutputRms(0.25);
    EXPECT_GT(rms[0], 2.0 * rms[1]);

    D3DXVECTOR3 right(10.0f, 0.0f, 0.0f);
    iSoundLocationSet(s, &right);
    SoundEmittersUpdate();
    m = MasterMatrix(s);
    EXPECT_GT(m[1], 2.0f * m[0]);
}

// A file of more channels than the one-channel emitter: every channel takes the same placement,
// shared so the whole stays as loud.
TEST_F(ListenerTest, AStereoFileCreatedAs3DIsPlacedAsOneEmitter) {
    ASSERT_EQ(gAudioChannelCount, 2u);
    SOUND* s = Create(Generated("tone_16bit_stereo.wav"), true);
    D3DXVECTOR3 left(-10.0f, 0.0f, 0.0f);
    iSoundLocationSet(s, &left);
    SoundEmittersUpdate();
    float m[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    Record(s).voice->GetOutputMatrix(gMasteringVoice, 2, 2, m); // [out * 2 + in]
    EXPECT_FLOAT_EQ(m[0], m[1]);
    // Each of the two inputs gets half of the placement for a speaker: a coefficient of 0.8 would
    // give 0.4 + 0.4. Without the halving, a stereo file would be twice as loud as a mono one.
    EXPECT_FLOAT_EQ(m[0], gDspSettings.pMatrixCoefficients[0] / 2.0f);
    EXPECT_FLOAT_EQ(m[2], gDspSettings.pMatrixCoefficients[1] / 2.0f);
    EXPECT_GT(m[0], 2.0f * m[2]);
}

TEST_F(ListenerTest, BehindTheListenerConeIsQuieterAndFarIsQuieter) {
    SOUND* front = At({0.0f, 0.0f, 10.0f});
    SOUND* behind = At({0.0f, 0.0f, -10.0f});
    SOUND* far = At({0.0f, 0.0f, 60.0f});
    SoundEmittersUpdate();
    // Front and behind are both 10 units away, so their ratio shows the cone alone. For the far
    // sound, a linear fall from 1 to 0 over 100 units gives 0.4 against 0.9, a ratio of about
    // 0.44, which is under the 0.6 limit.
    const float f = Sum(MasterMatrix(front)), b = Sum(MasterMatrix(behind)), d = Sum(MasterMatrix(far));
    EXPECT_GT(f, 0.0f);
    EXPECT_NEAR(b / f, 0.75f, 0.02f); // the listener cone's outer volume
    EXPECT_LT(d, f * 0.6f);           // the linear curve over a radius of 100
}

TEST_F(ListenerTest, DopplerFollowsTheEmittersDisplacementOneFrameLate) {
    SOUND* still = At({0.0f, 0.0f, 0.0f});
    iSoundFrequencyRatioSet(still, 1.25f);
    SoundEmittersUpdate();
    SoundEmittersUpdate();
    float ratio = 0.0f;
    Record(still).voice->GetFrequencyRatio(&ratio);
    // The ratio set by the caller is a factor on top of Doppler, so with no Doppler shift it comes
    // through unchanged.
    EXPECT_FLOAT_EQ(ratio, 1.25f);

    SOUND* moving = At({0.0f, 0.0f, 10.0f});
    SoundEmittersUpdate(); // displacement from the start location (0, 0, 1), used next frame
    EXPECT_FLOAT_EQ(Record(moving).e.emitter.Velocity.z, 9.0f);
    D3DXVECTOR3 away(0.0f, 0.0f, 50.0f);
    iSoundLocationSet(moving, &away);
    SoundEmittersUpdate();
    Record(moving).voice->GetFrequencyRatio(&ratio);
    EXPECT_LT(ratio, 0.99f) << "moving away lowers the pitch";
    // The two bounds tell which displacement was used. With sound travelling at about 343.5 units,
    // the earlier 9 gives 343.5 / 352.5 = 0.974, while the new 40 would give 343.5 / 383.5 = 0.896
    // and fail here.
    EXPECT_GT(ratio, 0.9f);
    EXPECT_FLOAT_EQ(Record(moving).e.emitter.Velocity.z, 40.0f);
    SoundEmittersUpdate(); // no motion now
    EXPECT_FLOAT_EQ(Record(moving).e.emitter.Velocity.z, 0.0f);

    D3DXVECTOR3 back(0.0f, 0.0f, 10.0f);
    iSoundLocationSet(moving, &back);
    SoundEmittersUpdate();
    // The first update stores the displacement of -40 but still calculates with the previous 0.
    // Only this second one raises the pitch.
    SoundEmittersUpdate();
    Record(moving).voice->GetFrequencyRatio(&ratio);
    EXPECT_GT(ratio, 1.01f) << "coming closer raises it";
}

TEST_F(ListenerTest, TheListenerFollowsItsCameraAndMovesByDisplacement) {
    CAMERA* camera = ke2::HandleFromSlot<CAMERA>(3);
    iListenerCameraSet(camera);
    EXPECT_EQ(gListenerCamera, nullptr) << "a camera not in use is refused";
    CameraPose pose;
    pose.inUse = true;
    // As x, y, z, w this is a 90 degree turn, which carries the forward axis from +z to +x and
    // leaves up on +y.
    pose.orientation = {0.0f, 0.70710678f, 0.0f, 0.70710678f}; // a quarter turn about y
    CameraPoseStandInSet(3, pose);
    iListenerCameraSet(camera);
    ASSERT_EQ(gListenerCamera, camera);
    SoundEmittersUpdate();
    EXPECT_NEAR(gListener.OrientFront.x, 1.0f, 1e-5f);
    EXPECT_NEAR(gListener.OrientTop.y, 1.0f, 1e-5f);
    EXPECT_EQ(gListener.Velocity.x, 0.0f);
    pose.location = {0.5f, 0.0f, 0.0f};
    CameraPoseStandInSet(3, pose);
    SoundEmittersUpdate();
    EXPECT_FLOAT_EQ(gListener.Velocity.x, 0.5f);
    EXPECT_FLOAT_EQ(gListener.Position.x, 0.5f);
    // The camera has not moved since the last update, so the velocity drops back to 0 while the
    // position stays.
    SoundEmittersUpdate();
    EXPECT_EQ(gListener.Velocity.x, 0.0f);
    // A camera destroyed later leaves the listener where it was.
    pose.inUse = false;
    pose.freed = true;
    pose.location = {9.0f, 9.0f, 9.0f};
    CameraPoseStandInSet(3, pose);
    SoundEmittersUpdate();
    // A listener still reading the freed camera would have jumped to 9.
    EXPECT_FLOAT_EQ(gListener.Position.x, 0.5f);
}

TEST_F(ListenerTest, FiltersFollowTheCalculation) {
    SOUND* s = At({3.0f, 0.0f, 20.0f});
    SoundEmittersUpdate();
    XAUDIO2_FILTER_PARAMETERS direct{}, wet{};
    Record(s).voice->GetOutputFilterParameters(gMasteringVoice, &direct);
    Record(s).voice->GetOutputFilterParameters(gReverbSubmixVoice, &wet);
    EXPECT_EQ(direct.Type, LowPassFilter);
    // Turns X3DAudio's coefficient into an XAudio2 filter frequency: 1 gives 2 * sin(30 degrees) =
    // 1, the filter's upper limit, and 0.5 gives about 0.518.
    EXPECT_NEAR(direct.Frequency, 2.0f * std::sin(X3DAUDIO_PI / 6.0f * gDspSettings.LPFDirectCoefficient),
                1e-5f);
    EXPECT_NEAR(wet.Frequency, 2.0f * std::sin(X3DAUDIO_PI / 6.0f * gDspSettings.LPFReverbCoefficient),
                1e-5f);
    EXPECT_FLOAT_EQ(direct.OneOverQ, 1.0f);
    float reverb = -1.0f;
    Record(s).voice->GetOutputMatrix(gReverbSubmixVoice, 1, 1, &reverb);
    EXPECT_FLOAT_EQ(reverb, gDspSettings.ReverbLevel);
    // The reverb curve at 0.2 of the radius (0.5 rising to 1 at 0.75), scaled by the listener cone's
    // inner reverb 0.708.
    const float distance = std::sqrt(3.0f * 3.0f + 20.0f * 20.0f) / 100.0f;
    // The distance is sqrt(409) / 100 = 0.202, so the curve gives 0.635 and the cone brings it to
    // about 0.449. The sound lies about 8.5 degrees off the front axis, well inside the inner
    // cone.
    EXPECT_NEAR(reverb, (0.5f + 0.5f * distance / 0.75f) * 0.708f, 1e-3f);
}

TEST_F(ListenerTest, FlagsAndSpeakerLayoutCodes) {
    gAudioListenerState.switches[2] = 0;
    EXPECT_EQ(EmitterCalculateFlags(), 0x3Du);
    gAudioListenerState.switches[2] = 1;
    EXPECT_EQ(EmitterCalculateFlags(), 0x2003Du);
    const std::pair<DWORD, int> codes[] = {{0x4, 0},  {0x3, 1},  {0xB, 2},   {0x107, 3}, {0x33, 4}, {0x3B, 5},
                                           {0x3F, 6}, {0xFF, 7}, {0x60F, 8}, {0x63F, 9}, {0x7, 10}};
    // The mask is a global of the running engine. The loop uses EXPECT rather than ASSERT, so a
    // mismatch does not skip the restore below.
    const DWORD mask = gAudioChannelMask;
    for (auto [m, code] : codes) {
        gAudioChannelMask = m;
        EXPECT_EQ(iSoundChannelMask(), code) << std::hex << m;
    }
    gAudioChannelMask = mask;
}

TEST_F(ListenerTest, ReverbPresetsReachTheSubmixClamped) {
    auto applied = [] {
        XAUDIO2FX_REVERB_PARAMETERS p{};
        gReverbSubmixVoice->GetEffectParameters(0, &p, sizeof(p));
        return p;
    };
    struct Case {
        int asked;
        XAUDIO2FX_REVERB_I3DL2_PARAMETERS room;
    };
    // Neighbouring cases expect different rooms, so a request that had no effect cannot pass on
    // the parameters left by the one before. 30 and -5 try the two ends of the clamp.
    const Case cases[] = {{30, XAUDIO2FX_I3DL2_PRESET_PLATE},
                          {12, XAUDIO2FX_I3DL2_PRESET_HANGAR},
                          {-5, XAUDIO2FX_I3DL2_PRESET_FOREST}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        iListenerReverbSet(c.asked);
        XAUDIO2FX_REVERB_PARAMETERS want{};
        ReverbConvertI3DL2ToNative(&c.room, &want);
        // The effect takes new parameters at its next processing pass.
        EXPECT_TRUE(WaitFor(
            [&] {
                XAUDIO2FX_REVERB_PARAMETERS got = applied();
                // An exact byte comparison works because the expected values come from the same
                // conversion function. The test therefore covers the choice of room and its
                // delivery, not the conversion itself.
                return std::memcmp(&got, &want, sizeof(want)) == 0;
            },
            2.0));
    }
}

} // namespace
