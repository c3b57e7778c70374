// Sounds inside the whole engine: the frame end updates 3D voices, and the engine's exit stops and
// joins every stream channel before the audio engine goes.
#include "../../tools/gen_audio/audio_writer.h"
#include "../core/engine_fixture.h"
#include "audio/sound_bank.h"
#include "audio/audio_startup.h"
#include "ke2_sound.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

class SoundEngineTest : public ke2test::EngineTest {};

TEST_F(SoundEngineTest, FrameEndPlacesSoundsAndExitJoinsEveryChannel) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    ASSERT_NE(gXAudio2, nullptr);
    std::string tone = oldDir_ + "/_res/default/Sounds/tone_16bit_mono.wav";
    SOUND* s = iSoundCreate(tone.data(), true);
    ASSERT_NE(s, nullptr);
    D3DXVECTOR3 left(-10.0f, 0.0f, 0.0f);
    iSoundLocationSet(s, &left);
    iSoundPlay(s, 0, true);

    // The tone has 400000 frames at 192000 Hz, a little over two seconds of sound, so the stream
    // has real data to work through while the frame runs.
    WriteFile("music.xwb", gen_audio::WaveBank({{gen_audio::MiniFormat(0, 2, 192000, 4, true),
                                                 gen_audio::Tone(2, 192000, 16, 400000, {440}, 0.5)}}));
    char bankPath[] = "music.xwb";
    std::vector<SOUNDBANK*> banks;
    for (int c : {0, 9, 19}) {
        banks.push_back(iSoundBankCreate(bankPath, c == 9));
        ASSERT_NE(banks.back(), nullptr);
        iSoundBankStreamPlay(banks.back(), 0, 0, true, true, c);
    }
    // Tracing starts after the setup, so the trace holds the calls of this one frame.
    ke2::CallTraceStart();
    Frame();
    std::vector<std::string> trace = Trace();
    auto at = std::find(trace.begin(), trace.end(), "SoundEmittersUpdate");
    ASSERT_NE(at, trace.end());
    // The bank emitters must come directly after the sound emitters, with no other traced call
    // between them.
    EXPECT_EQ(*(at + 1), "SoundBankEmittersUpdate");
    EXPECT_GT(gListener.pCone->OuterVolume, 0.0f);
    for (int c : {0, 9, 19})
        EXPECT_TRUE(StreamChannelRunning(c));

    iKestraneEngine_Exit();
    // This goes over every channel and not just the three that were started.
    for (int c = 0; c < kStreamChannelCount; ++c)
        EXPECT_FALSE(StreamChannelRunning(c));
    EXPECT_EQ(gXAudio2, nullptr);
    // The test destroys neither the sound nor the banks itself, so a count of zero shows that the
    // exit released their voices too.
    EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
}

} // namespace
