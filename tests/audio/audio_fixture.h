// A started audio engine (SDL's dummy device) with empty sound and bank tables, in a fresh working
// directory; the generated sound files are read from the run tree.
#pragma once
#include "../../tools/gen_audio/audio_writer.h"
#include "audio/services.h"
#include "audio/audio_startup.h"
#include "core/settings.h"
#include "ke2_sound.h"
#include "render/camera_pose.h"
#include "support/test_support.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ke2test {

// How far the process's peak resident memory rose while fn ran, in MB.
inline double PeakMemoryGrowthMb(const std::function<void()>& fn) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    fn();
    getrusage(RUSAGE_SELF, &after);
    return static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024.0;
}

// A 148-byte wave bank (header and bank data, nothing more) whose metadata segment claims
// 178,956,970 entries: 4 GB of entry table.
inline std::string WaveBankClaimingFourGigabytes() {
    std::string s = gen_audio::WaveBank({}, 4);
    const uint32_t entries = 178956970u, length = entries * 24u;
    std::memcpy(&s[24], &length, 4);  // Segments[1].dwLength
    std::memcpy(&s[56], &entries, 4); // dwEntryCount
    return s;
}

// A PCM WAV file whose format announces any channel count and rate (block alignment to match).
inline std::string WaveWithFormat(uint16_t channels, uint32_t rate) {
    const uint16_t align = static_cast<uint16_t>(channels * 2);
    return gen_audio::WaveFile(gen_audio::FormatBlock(1, channels, rate, rate * align, align, 16),
                               gen_audio::Chunk("data", std::string(64, '\0')));
}

class AudioTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        sounds_ = oldDir_ + "/_res/default/Sounds/";
        gObjectLimits.Sound = 101;
        gObjectLimits.SoundBank = 101;
        AudioStartup();
        ASSERT_NE(gXAudio2, nullptr) << "no audio engine on the dummy device";
        baseObjects_ = xaudio2::LiveObjectCount();
        SoundTableAllocate();
        SoundBankTableAllocate();
        win32::MessageBoxLogClear();
    }
    void TearDown() override {
        SoundBankTableRelease();
        SoundTableRelease();
        EXPECT_EQ(xaudio2::LiveObjectCount(), baseObjects_) << "a voice outlived its table";
        if (gXAudio2) xaudio2::OutputCaptureStop(gXAudio2);
        AudioShutdown();
        CameraPoseStandInClear();
        TempDirTest::TearDown();
    }

    // A generated file of the run tree, as a path the engine takes.
    std::string Generated(const std::string& name) const { return sounds_ + name; }
    SOUND* Create(const std::string& path, bool is3D = false) {
        std::string p = path;
        return iSoundCreate(p.data(), is3D);
    }
    // A file of this test's folder (relative path).
    std::string Local(const std::string& name, const std::string& contents) {
        WriteFile(name, contents);
        return name;
    }

    static bool WaitFor(const std::function<bool()>& condition, double seconds = 3.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }
    static void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    // Root mean square of each output channel over the frames mixed during `seconds`.
    std::vector<double> OutputRms(double seconds) {
        xaudio2::OutputCaptureStart(gXAudio2, static_cast<size_t>(gAudioSampleRate * (seconds + 1.0)));
        Sleep(seconds);
        xaudio2::OutputCaptureStop(gXAudio2);
        std::vector<float> s = xaudio2::OutputCaptured();
        const size_t ch = gAudioChannelCount;
        std::vector<double> sum(ch, 0.0);
        size_t frames = ch ? s.size() / ch : 0;
        for (size_t i = 0; i < frames; ++i)
            for (size_t c = 0; c < ch; ++c)
                sum[c] += static_cast<double>(s[i * ch + c]) * s[i * ch + c];
        for (double& v : sum)
            v = frames ? std::sqrt(v / frames) : 0.0;
        return sum;
    }

    std::string sounds_;
    int baseObjects_ = 0;
};

} // namespace ke2test
