/*
 * Plays a short tone through real source voices and checks their queue, callbacks, cached
 * settings, sends and captured output, then checks the listener cone's arithmetic, which uses no
 * source voice. The fixture gives each test an engine, a mastering voice and a submix with a
 * reverb, and tears them down in dependency order until no live object remains. Mixing goes on
 * beside the test's own thread, so whatever depends on playback is polled for with a time limit,
 * while the effects of direct calls are read back at once. A test that makes a source voice
 * destroys it before the fixture takes the other voices down.
 */
#include "../../../tools/gen_audio/audio_writer.h"
#include "xaudio2/xaudio2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <thread>

namespace {

// The counters are atomic because the engine calls these methods from its mixing thread while the
// test's thread reads the values. The empty overrides are there because the interface asks for the
// full set.
struct Counter : IXAudio2VoiceCallback {
    std::atomic<int> bufferEnds{0}, streamEnds{0}, loopEnds{0};
    void OnVoiceProcessingPassStart(UINT32) override {}
    void OnVoiceProcessingPassEnd() override {}
    void OnStreamEnd() override { ++streamEnds; }
    void OnBufferStart(void*) override {}
    void OnBufferEnd(void*) override { ++bufferEnds; }
    void OnLoopEnd(void*) override { ++loopEnds; }
    void OnVoiceError(void*, HRESULT) override {}
};

// Polls about every 2 ms until the condition holds or the limit runs out. The condition runs on
// the caller's thread, so it may query a voice or write to the test's locals, and it may run many
// times.
bool WaitFor(const std::function<bool()>& condition, double seconds = 2.0) {
    // Adding a duration in double keeps fractions of a second in the limit, and the steady clock
    // is not moved by changes to the system time.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts and a limit of zero still tests once.
    return condition();
}

// Shared setup: the tone's bytes and their format live in the fixture, so they outlast the voices
// that read them.
class SourceVoiceTest : public ::testing::Test {
  protected:
    // The mastering voice comes first because the submix feeds into it. A fatal assertion here
    // skips the test body, so no test has to check these pointers again.
    void SetUp() override {
        ASSERT_EQ(XAudio2Create(&engine_), 0);
        ASSERT_EQ(engine_->CreateMasteringVoice(&master_), 0);
        XAUDIO2_DEVICE_DETAILS d{};
        engine_->GetDeviceDetails(0, &d);
        // The channel count depends on the device, so the tests size their output matrices from it
        // and do not assume stereo.
        channels_ = d.OutputFormat.Format.nChannels;
        ASSERT_EQ(XAudio2CreateReverb(&reverb_), 0);
        // The effect starts enabled and puts out one channel, which matches the submix's single
        // channel.
        XAUDIO2_EFFECT_DESCRIPTOR effect{reverb_, 1, 1};
        XAUDIO2_EFFECT_CHAIN chain{1, &effect};
        ASSERT_EQ(engine_->CreateSubmixVoice(&submix_, 1, d.OutputFormat.Format.nSamplesPerSec, 0, 0, nullptr,
                                             &chain),
                  0);
        pcm_ = gen_audio::Tone(1, 22050, 16, 2205, {440}, 0.5); // 0.1 s
        // This has to describe the tone above: one 16-bit channel makes blocks of 2 bytes, and
        // 22050 of them a second make 44100 bytes.
        format_ = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    }
    // Voices go before the engine that owns them, and the submix goes before the reverb in its
    // chain. The count is read last, when nothing should be left.
    void TearDown() override {
        submix_->DestroyVoice();
        master_->DestroyVoice();
        engine_->Release();
        reverb_->Release();
        EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
    }
    // Describes the whole tone as one buffer. It only points into pcm_, so that string must stay
    // unchanged while a buffer is queued. A loop count of 0 plays once, and playBegin moves the
    // start of the first pass only, because the loop region is left at its default, the whole
    // buffer.
    XAUDIO2_BUFFER Buffer(UINT32 loopCount = 0, UINT32 playBegin = 0) const {
        XAUDIO2_BUFFER b{};
        // Marks the buffer as the last of its stream, which is what makes OnStreamEnd fire.
        b.Flags = XAUDIO2_END_OF_STREAM;
        b.AudioBytes = static_cast<UINT32>(pcm_.size());
        b.pAudioData = reinterpret_cast<const uint8_t*>(pcm_.data());
        b.PlayBegin = playBegin;
        b.LoopCount = loopCount;
        return b;
    }
    IXAudio2* engine_ = nullptr;
    IXAudio2MasteringVoice* master_ = nullptr;
    IXAudio2SubmixVoice* submix_ = nullptr;
    XAudio2Effect* reverb_ = nullptr;
    UINT32 channels_ = 0;
    std::string pcm_;
    WAVEFORMATEX format_{};
};

// The one-shot must end by itself, and the looping buffer must stay queued until ExitLoop. The
// counters run on through the test, so the second buffer's end is the count of 2.
TEST_F(SourceVoiceTest, BuffersPlayOutLoopAndSignalTheirEnd) {
    Counter callback;
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(engine_->CreateSourceVoice(&voice, &format_, 0, 2.0f, &callback), 0);
    XAUDIO2_BUFFER once = Buffer();
    ASSERT_EQ(voice->SubmitSourceBuffer(&once), 0);
    XAUDIO2_VOICE_STATE state{};
    voice->GetState(&state);
    // A submitted buffer counts as queued although the voice has not been started yet.
    EXPECT_EQ(state.BuffersQueued, 1u);
    ASSERT_EQ(voice->Start(), 0);
    EXPECT_TRUE(WaitFor([&] { return callback.bufferEnds == 1; }));
    voice->GetState(&state);
    EXPECT_EQ(state.BuffersQueued, 0u);
    EXPECT_EQ(callback.streamEnds, 1);

    // The first pass starts at sample 1000 and lasts 1205 samples, about 55 ms; later passes play
    // all 2205, or 100 ms. Three loop ends therefore take roughly a quarter of a second, well
    // inside the wait's limit.
    XAUDIO2_BUFFER looping = Buffer(XAUDIO2_LOOP_INFINITE, 1000);
    ASSERT_EQ(voice->SubmitSourceBuffer(&looping), 0);
    EXPECT_TRUE(WaitFor([&] { return callback.loopEnds >= 3; }));
    voice->GetState(&state);
    EXPECT_EQ(state.BuffersQueued, 1u);
    // The current pass still plays to its end, and only then does the buffer finish, hence the
    // wait.
    voice->ExitLoop();
    EXPECT_TRUE(WaitFor([&] { return callback.bufferEnds == 2; }));

    // The ratio has to stay within the maximum of 2.0 given when the voice was created.
    ASSERT_EQ(voice->SetFrequencyRatio(1.75f), 0);
    float ratio = 0.0f;
    voice->GetFrequencyRatio(&ratio);
    EXPECT_FLOAT_EQ(ratio, 1.75f);
    voice->SetFrequencyRatio(0.0f); // a silent bank asks for nothing: the smallest ratio
    voice->GetFrequencyRatio(&ratio);
    EXPECT_GT(ratio, 0.0f);
    voice->DestroyVoice();
}

// A stopped voice's flush empties its queue at once, not at the mixer's next pass; what is submitted
// after it is all that is queued, and plays while the flushed buffer does not. A flush of a started
// voice keeps the buffer it plays.
TEST_F(SourceVoiceTest, AFlushAfterAStopEmptiesTheQueueAtOnce) {
    Counter callback;
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(engine_->CreateSourceVoice(&voice, &format_, 0, 2.0f, &callback), 0);
    XAUDIO2_BUFFER looping = Buffer(XAUDIO2_LOOP_INFINITE), once = Buffer();
    XAUDIO2_VOICE_STATE state{};
    // Waits for played samples, so that the following flush meets a buffer the mixer has really
    // begun. The count starts again when a stream ends, and Buffer() marks a stream end, so a
    // later round does not pass on samples from the round before.
    auto startAndHear = [&] {
        voice->Start();
        return WaitFor([&] {
            voice->GetState(&state);
            return state.SamplesPlayed > 0;
        });
    };
    // Repeated on one voice, so that something left over from one flush would show in the next
    // round's counts.
    for (int round = 0; round < 3; ++round) {
        voice->SubmitSourceBuffer(&looping);
        ASSERT_TRUE(startAndHear());
        voice->Stop();
        voice->FlushSourceBuffers();
        voice->GetState(&state);
        EXPECT_EQ(state.BuffersQueued, 0u) << "round " << round;
        EXPECT_EQ(state.pCurrentBufferContext, nullptr);
        voice->SubmitSourceBuffer(&once);
        voice->GetState(&state);
        EXPECT_EQ(state.BuffersQueued, 1u) << "round " << round;
        // Read while the voice is stopped, as the base for the two ends awaited below: from 0 to 2
        // in the first round, then from 2 to 4 and from 4 to 6.
        const int ends = callback.bufferEnds;
        voice->Start();
        // The flushed looping buffer ends without playing on; the one-shot plays out.
        EXPECT_TRUE(WaitFor([&] { return callback.bufferEnds == ends + 2; }));
        voice->GetState(&state);
        EXPECT_EQ(state.BuffersQueued, 0u);
    }
    // The voice is still started from the last round. The endless buffer goes in first, so it is
    // the one playing when the flush comes and the one-shot is waiting behind it.
    voice->SubmitSourceBuffer(&looping);
    voice->SubmitSourceBuffer(&once);
    ASSERT_TRUE(startAndHear());
    voice->FlushSourceBuffers();
    voice->GetState(&state);
    // At least one rather than exactly one: the check asks only that the playing buffer stays, not
    // when the waiting one leaves the count.
    EXPECT_GE(state.BuffersQueued, 1u) << "the playing buffer stays";
    voice->DestroyVoice();
}

// A set the voice already holds is not passed on; one made in an operation set leaves the held
// value unknown, so the next immediate set reaches the voice whatever the commit changed.
TEST_F(SourceVoiceTest, RepeatedAndDeferredSetsLeaveTheVoiceWhatWasAsked) {
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(engine_->CreateSourceVoice(&voice, &format_, 0, 2.0f), 0);
    float volume = 0.0f, ratio = 0.0f;
    // Each value is set twice; the second call repeats what is held, and must still succeed and
    // leave the getters' answers as they were.
    ASSERT_EQ(voice->SetVolume(0.5f), 0);
    ASSERT_EQ(voice->SetVolume(0.5f), 0);
    ASSERT_EQ(voice->SetFrequencyRatio(1.5f), 0);
    ASSERT_EQ(voice->SetFrequencyRatio(1.5f), 0);
    voice->GetVolume(&volume);
    voice->GetFrequencyRatio(&ratio);
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(ratio, 1.5f);

    // The last argument is an operation set: these two calls wait for that set's commit, and the
    // voice keeps 0.5 and 1.5 until then.
    ASSERT_EQ(voice->SetVolume(0.25f, 7), 0);
    ASSERT_EQ(voice->SetFrequencyRatio(0.75f, 7), 0);
    // Asks at once for the same value that is pending. If the deferred call had been recorded as
    // held, this one would be dropped as a repeat and the voice would still report 0.5.
    ASSERT_EQ(voice->SetVolume(0.25f), 0); // now, before the set is committed
    ASSERT_EQ(voice->SetFrequencyRatio(0.75f), 0);
    voice->GetVolume(&volume);
    voice->GetFrequencyRatio(&ratio);
    EXPECT_EQ(volume, 0.25f);
    EXPECT_EQ(ratio, 0.75f);
    ASSERT_EQ(voice->SetVolume(0.5f), 0);
    ASSERT_EQ(voice->SetFrequencyRatio(1.5f), 0);
    ASSERT_EQ(voice->SetVolume(0.25f, 7), 0);
    ASSERT_EQ(voice->SetFrequencyRatio(0.75f, 7), 0);
    // The commit goes to FAudio through the native engine and not through the voice, so the
    // voice's wrapper gets no call that tells it the values changed.
    ASSERT_EQ(FAudio_CommitOperationSet(engine_->Native(), 7), 0u);
    EXPECT_TRUE(WaitFor([&] { // the mixer applies a committed set at its next pass
        voice->GetVolume(&volume);
        voice->GetFrequencyRatio(&ratio);
        return volume == 0.25f && ratio == 0.75f;
    }));
    // These equal the last immediate sets before the commit. If the old values still counted as
    // held, both calls would be skipped and the voice would stay at 0.25 and 0.75.
    ASSERT_EQ(voice->SetVolume(0.5f), 0);
    ASSERT_EQ(voice->SetFrequencyRatio(1.5f), 0);
    voice->GetVolume(&volume);
    voice->GetFrequencyRatio(&ratio);
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(ratio, 1.5f);

    // A -0 after a +0 still reaches the voice (a caller reads it back); a ratio of 0 is held as
    // the smallest one.
    ASSERT_EQ(voice->SetVolume(0.0f), 0);
    // The two zeros compare equal, so a plain == would take this for a repeat. Only the sign bit
    // tells them apart, which is why the check below reads it.
    ASSERT_EQ(voice->SetVolume(-0.0f), 0);
    voice->GetVolume(&volume);
    EXPECT_TRUE(std::signbit(volume));
    ASSERT_EQ(voice->SetFrequencyRatio(0.0f), 0);
    ASSERT_EQ(voice->SetFrequencyRatio(FAUDIO_MIN_FREQ_RATIO), 0);
    voice->GetFrequencyRatio(&ratio);
    EXPECT_EQ(ratio, FAUDIO_MIN_FREQ_RATIO);
    voice->DestroyVoice();
}

TEST_F(SourceVoiceTest, FilteredSendsTakeMatricesAndFilters) {
    // A send needs this flag before it can have filter parameters of its own.
    XAUDIO2_SEND_DESCRIPTOR sendList[2] = {{XAUDIO2_SEND_USEFILTER, master_},
                                           {XAUDIO2_SEND_USEFILTER, submix_}};
    XAUDIO2_VOICE_SENDS sends{2, sendList};
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(engine_->CreateSourceVoice(&voice, &format_, 0, 2.0f, nullptr, &sends), 0);
    // The result starts at -1, so a getter that wrote nothing could not match. Only the first
    // output channel gets any level.
    std::vector<float> levels(channels_, 0.0f), got(channels_, -1.0f);
    levels[0] = 0.75f;
    ASSERT_EQ(voice->SetOutputMatrix(master_, 1, channels_, levels.data()), 0);
    voice->GetOutputMatrix(master_, 1, channels_, got.data());
    EXPECT_EQ(got, levels);
    float wet = 0.3f, wetGot = 0.0f;
    // The submix has one channel, so its matrix is a single number.
    ASSERT_EQ(voice->SetOutputMatrix(submix_, 1, 1, &wet), 0);
    voice->GetOutputMatrix(submix_, 1, 1, &wetGot);
    EXPECT_FLOAT_EQ(wetGot, 0.3f);
    XAUDIO2_FILTER_PARAMETERS lpf{LowPassFilter, 0.4f, 1.0f}, lpfGot{};
    ASSERT_EQ(voice->SetOutputFilterParameters(submix_, &lpf), 0);
    voice->GetOutputFilterParameters(submix_, &lpfGot);
    EXPECT_FLOAT_EQ(lpfGot.Frequency, 0.4f);

    // The mix, the reverb send silenced: left only, at three quarters.
    float dry = 0.0f;
    voice->SetOutputMatrix(submix_, 1, 1, &dry);
    // The capture runs before the voice starts, so it also holds the tone's beginning; any silence
    // ahead of it does not matter to a peak.
    xaudio2::OutputCaptureStart(engine_, 48000);
    // The tone lasts 0.1 s, so it has to loop to sound through the 200 ms of capture.
    XAUDIO2_BUFFER b = Buffer(XAUDIO2_LOOP_INFINITE);
    voice->SubmitSourceBuffer(&b);
    voice->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xaudio2::OutputCaptureStop(engine_);
    std::vector<float> out = xaudio2::OutputCaptured();
    ASSERT_GT(out.size(), 1000u);
    EXPECT_GT(xaudio2::OutputQuantaMixed(), 0u);
    double peakLeft = 0.0, peakRight = 0.0;
    // Samples are interleaved, so each step moves one frame on. With a single channel there is no
    // right sample to read and peakRight stays 0.
    for (size_t i = 0; i + 1 < out.size(); i += channels_) {
        peakLeft = std::max(peakLeft, std::fabs(static_cast<double>(out[i])));
        if (channels_ > 1) peakRight = std::max(peakRight, std::fabs(static_cast<double>(out[i + 1])));
    }
    // The tone's amplitude of 0.5 times the send's level of 0.75 gives 0.375.
    EXPECT_NEAR(peakLeft, 0.75 * 0.5, 0.05);
    EXPECT_LT(peakRight, 0.01);
    voice->DestroyVoice();
}

// Compares the same emitter ahead of the listener, behind it and part of the way round, with and
// without a cone. All positions are 10 units away, so differences come from the direction and not
// the distance.
TEST_F(SourceVoiceTest, ListenerConeScalesVolumeFilterAndReverb) {
    X3DAUDIO_HANDLE x3d{};
    X3DAudioInitialize(0x3, X3DAUDIO_SPEED_OF_SOUND, x3d);
    // Full angles of 150 and 330 degrees, then inner and outer pairs for volume, low-pass and
    // reverb. Inside the inner cone they are 1, 0 and 0.708; outside the outer one 0.75, 0.25 and
    // 1.
    X3DAUDIO_CONE cone{
        X3DAUDIO_PI * 5.0f / 6.0f, X3DAUDIO_PI * 11.0f / 6.0f, 1.0f, 0.75f, 0.0f, 0.25f, 0.708f, 1.0f};
    X3DAUDIO_LISTENER listener{};
    listener.OrientFront = {0.0f, 0.0f, 1.0f};
    listener.OrientTop = {0.0f, 1.0f, 0.0f};
    float azimuth = 0.0f;
    // Places the emitter on the horizontal plane. It returns the sum of both output levels, so
    // that panning between them does not matter, with the direct low-pass coefficient and the
    // reverb level.
    auto calc = [&](float x, float z, X3DAUDIO_CONE* c) {
        listener.pCone = c;
        X3DAUDIO_EMITTER e{};
        e.OrientFront = {0.0f, 0.0f, 1.0f};
        e.OrientTop = {0.0f, 1.0f, 0.0f};
        e.Position = {x, 0.0f, z};
        e.ChannelCount = 1;
        e.pChannelAzimuths = &azimuth;
        e.CurveDistanceScaler = 100.0f;
        e.DopplerScaler = 1.0f;
        // Shared by all calls, so the result has to be summed before the next one overwrites it;
        // the returned tuple holds plain numbers.
        static float matrix[2];
        X3DAUDIO_DSP_SETTINGS dsp{};
        dsp.SrcChannelCount = 1;
        dsp.DstChannelCount = 2;
        dsp.pMatrixCoefficients = matrix;
        X3DAudioCalculate(x3d, &listener, &e, 0x3D, &dsp);
        return std::make_tuple(matrix[0] + matrix[1], dsp.LPFDirectCoefficient, dsp.ReverbLevel);
    };
    // The listener faces +z, so z = 10 lies in the inner cone and z = -10, at 180 degrees, lies
    // beyond the outer half-angle of 165.
    auto [frontVolume, frontLpf, frontReverb] = calc(0.0f, 10.0f, &cone);
    auto [backVolume, backLpf, backReverb] = calc(0.0f, -10.0f, &cone);
    auto [bareVolume, bareLpf, bareReverb] = calc(0.0f, -10.0f, nullptr);
    EXPECT_NEAR(backVolume / frontVolume, 0.75f, 1e-4f);
    EXPECT_NEAR(frontLpf - backLpf, 0.25f, 1e-4f);
    // Ahead, the inner reverb level of 0.708 scales the result; behind, the outer level of 1
    // leaves it as it is without a cone.
    EXPECT_NEAR(frontReverb / bareReverb, 0.708f, 1e-4f);
    EXPECT_NEAR(backReverb, bareReverb, 1e-5f);
    EXPECT_NEAR(bareVolume, frontVolume, 1e-5f);
    (void)bareLpf;
    // Half-way between the half-angles (75 and 165 degrees): half-way between the volumes.
    const float mid = 120.0f * X3DAUDIO_PI / 180.0f;
    auto [midVolume, midLpf, midReverb] = calc(10.0f * std::sin(mid), 10.0f * std::cos(mid), &cone);
    // (120 - 75) / (165 - 75) = 0.5, and half-way from 1 to 0.75 is 0.875.
    EXPECT_NEAR(midVolume / bareVolume, 0.875f, 0.01f);
    (void)midLpf;
    (void)midReverb;
}

} // namespace
