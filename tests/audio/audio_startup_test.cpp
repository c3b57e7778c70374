/*
 * Starts and stops the audio engine with a working device, a missing one, injected faults and
 * forced channel counts, and checks the globals that startup leaves behind. The fixture saves
 * SDL's driver choice before each test, then restores it, shuts the engine down and checks that no
 * audio object or COM reference remains. Where a start is expected to fail, the globals are
 * checked before AudioShutdown runs, so the cleanup seen there is startup's own.
 */
#include "audio/audio_startup.h"
#include "support/test_support.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class AudioStartupTest : public ke2test::TempDirTest {
  protected:
    void SetUp() override {
        ke2test::TempDirTest::SetUp();
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        driver_ = driver ? driver : "";
    }
    void TearDown() override {
        // An unset variable and an empty one are both saved as an empty string, so either is
        // restored as unset.
        if (driver_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
        // Some tests have already shut the engine down, so this can be a repeated call. The zero
        // counts below hold only once it has run.
        AudioShutdown();
        EXPECT_EQ(gXAudio2, nullptr);
        EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
        EXPECT_EQ(xaudio2::ComInitCount(), 0);
        // Both settings are made before an engine exists, so one left in place could reach the
        // next test's startup.
        xaudio2::FaultInject(xaudio2::Fault::None);
        xaudio2::DeviceChannelCountOverride(0);
        ke2test::TempDirTest::TearDown();
    }
    static void ExpectAudioOff() {
        EXPECT_EQ(gXAudio2, nullptr);
        EXPECT_EQ(gMasteringVoice, nullptr);
        EXPECT_EQ(gReverbSubmixVoice, nullptr);
        EXPECT_EQ(gReverbEffect, nullptr);
        EXPECT_FALSE(gSoundEngineRunning);
        EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
        EXPECT_EQ(xaudio2::ComInitCount(), 0);
    }
    std::string driver_;
};

TEST_F(AudioStartupTest, DummyDeviceStartsTheEngineWithAMonoReverbSubmix) {
    AudioStartup();
    ASSERT_NE(gXAudio2, nullptr);
    ASSERT_NE(gMasteringVoice, nullptr);
    ASSERT_NE(gReverbSubmixVoice, nullptr);
    EXPECT_TRUE(gSoundEngineRunning);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
    EXPECT_GE(gAudioChannelCount, 1u);
    EXPECT_LE(gAudioChannelCount, 8u);

    XAUDIO2_VOICE_DETAILS details{};
    gReverbSubmixVoice->GetVoiceDetails(&details);
    EXPECT_EQ(details.InputChannels, 1u);
    EXPECT_EQ(details.InputSampleRate, gAudioSampleRate);

    // The forest room, converted to the effect's own 52-byte parameters (those the submix takes;
    // the effect applies them on the audio thread).
    const XAUDIO2FX_REVERB_I3DL2_PARAMETERS forest = XAUDIO2FX_I3DL2_PRESET_FOREST;
    XAUDIO2FX_REVERB_PARAMETERS native{};
    static_assert(sizeof(native) == 52);
    ReverbConvertI3DL2ToNative(&forest, &native);
    EXPECT_FLOAT_EQ(native.WetDryMix, 100.0f);
    EXPECT_NEAR(native.DecayTime, 1.49f, 1e-4f);
    // I3DL2 gives this delay in seconds and the native parameters take whole milliseconds: 0.162 s
    // becomes 162.
    EXPECT_EQ(native.ReflectionsDelay, 162u); // ms

    EXPECT_FLOAT_EQ(gListener.OrientFront.z, 1.0f);
    EXPECT_FLOAT_EQ(gListener.OrientTop.y, 1.0f);
    ASSERT_NE(gListener.pCone, nullptr);
    // Cone angles are full openings in radians: 2.617994 is 150 degrees and 5.759587 is 330
    // degrees.
    EXPECT_NEAR(gListener.pCone->InnerAngle, 2.617994f, 1e-5f);
    EXPECT_NEAR(gListener.pCone->OuterAngle, 5.759587f, 1e-5f);
    EXPECT_FLOAT_EQ(gListener.pCone->OuterVolume, 0.75f);
    EXPECT_FLOAT_EQ(gListener.pCone->InnerReverb, 0.708f);
    EXPECT_EQ(gDspSettings.SrcChannelCount, 1u);
    EXPECT_EQ(gDspSettings.DstChannelCount, gAudioChannelCount);
    EXPECT_NE(gDspSettings.pMatrixCoefficients, nullptr);
    // The switch has to agree with the speaker mask, because it decides whether the emitter
    // calculation asks for the low-frequency channel.
    EXPECT_EQ(gAudioListenerState.switches[2], (gAudioChannelMask & SPEAKER_LOW_FREQUENCY) ? 1 : 0);
}

TEST_F(AudioStartupTest, NoAudioDeviceShowsTheMasteringVoiceMessageOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioStartup();
    auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Failed creating mastering voice: 0X88960001\n");
    EXPECT_EQ(log[0].caption, "Message Box");
    ExpectAudioOff();
    AudioShutdown(); // twice is safe too
}

// A failure at any step leaves no voice, effect or engine behind and balances COM; only the engine
// and the mastering voice say so.
TEST_F(AudioStartupTest, FailurePartWayLeavesNothingDangling) {
    struct Case {
        xaudio2::Fault fault;
        const char* message;
    };
    const Case cases[] = {
        {xaudio2::Fault::Create, "Failed to init XAudio2 engine: 0X80004005\n"},
        {xaudio2::Fault::MasteringVoice, "Failed creating mastering voice: 0X80004005\n"},
        {xaudio2::Fault::DeviceDetails, nullptr},
        {xaudio2::Fault::Reverb, nullptr},
        {xaudio2::Fault::SubmixVoice, nullptr},
    };
    for (const Case& c : cases) {
        // The log gathers messages across starts, so without this the size check would also count
        // those of earlier cases.
        win32::MessageBoxLogClear();
        xaudio2::FaultInject(c.fault);
        AudioStartup();
        SCOPED_TRACE(static_cast<int>(c.fault));
        ExpectAudioOff();
        auto log = win32::MessageBoxLog();
        if (c.message) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].text, c.message);
        } else {
            EXPECT_TRUE(log.empty());
        }
        AudioShutdown();
    }
}

TEST_F(AudioStartupTest, EightChannelsStartTenDoNot) {
    xaudio2::DeviceChannelCountOverride(8);
    AudioStartup();
    EXPECT_TRUE(gSoundEngineRunning);
    EXPECT_EQ(gAudioChannelCount, 8u);
    // The next channel count needs a fresh start, so the eight-channel engine has to go first.
    AudioShutdown();

    xaudio2::DeviceChannelCountOverride(10);
    AudioStartup();
    ExpectAudioOff();
    // Ten channels are refused without a message, as are the silent fault cases above.
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

} // namespace
