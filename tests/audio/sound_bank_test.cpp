/*
 * Streams generated wave banks through numbered channels and checks block submission, looping,
 * pausing, refusals and teardown. A play request starts a thread on its channel, so tests poll
 * with a time limit instead of expecting a stream to start or end at once. Two states are watched:
 * whether a bank is streaming, and whether a channel's thread is still running. A channel has to
 * be free before it takes another request, so tests that reuse one wait for its thread first.
 */
#include "audio/sound_bank.h"
#include "audio_fixture.h"
#include "core/globals.h"

#include <algorithm>

namespace {

using namespace gen_audio;

// Entries of 16-bit stereo at 192 kHz: 768,000 bytes a second, so tests stay short.
constexpr uint32_t kFast = MiniFormat(0, 2, 192000, 4, true);

class SoundBankTest : public ke2test::AudioTest {
  protected:
    // Sizes are in bytes and should be multiples of 4, one 16-bit stereo frame: 60000 bytes make
    // 15000 frames, about 78 ms. The samples are the same stereo PCM whatever format is passed, so
    // a test can label ordinary data with a format that cannot be played.
    SOUNDBANK* Bank(const std::string& name, const std::vector<uint32_t>& sizes, bool is3D = false,
                    uint32_t format = kFast) {
        std::vector<WaveBankEntrySource> entries;
        for (uint32_t size : sizes)
            entries.push_back({format, Tone(2, 192000, 16, size / 4, {440, 440}, 0.5)});
        WriteFile(name, WaveBank(entries));
        std::string path = name;
        return iSoundBankCreate(path.data(), is3D);
    }
    static bool StreamingSoon(SOUNDBANK* b) {
        return WaitFor([&] { return iSoundBankIsStreaming(b); }, 2.0);
    }
    // Meaningful only once streaming has been seen, because a request whose thread has not got
    // going yet also reads as not streaming.
    static bool Ends(SOUNDBANK* b, double seconds = 3.0) {
        return WaitFor([&] { return !iSoundBankIsStreaming(b); }, seconds);
    }
};

TEST_F(SoundBankTest, StreamsAnEntryInBlocksToItsEndAndFreesTheChannel) {
    SOUNDBANK* b = Bank("three.xwb", {150000, 60000, 60000});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(iSoundBankIndexCount(b), 3);
    EXPECT_EQ(iSoundBankCurrentIndexStreamPosition(b), 0ul);
    iSoundBankStreamPlay(b, 0, 0, false, false, 0);
    ASSERT_TRUE(StreamingSoon(b));
    EXPECT_TRUE(WaitFor([&] { return iSoundBankCurrentIndexStreamPosition(b) == 150000ul; }, 2.0));
    ASSERT_TRUE(Ends(b));
    const std::vector<uint32_t> blocks = SoundBankSubmittedBlocks(b);
    // 150000 bytes split into two full blocks of 65536 and a remainder of 18928. The top bit marks
    // the block that ends the entry.
    EXPECT_EQ(blocks, (std::vector<uint32_t>{65536, 65536, 18928 | 0x80000000u}));
    // The bank can stop streaming slightly before the thread is gone, so the channel is polled
    // separately.
    EXPECT_TRUE(WaitFor([] { return !StreamChannelRunning(0); }, 1.0));
    EXPECT_EQ(iSoundBankCurrentIndexStreamPosition(b), 0ul);
    // The channel is free: a new request starts a new thread there.
    iSoundBankStreamPlay(b, 1, 0, false, false, 0);
    // The channel counts as running as soon as the request returns, whereas streaming has to be
    // waited for.
    EXPECT_TRUE(StreamChannelRunning(0));
    ASSERT_TRUE(StreamingSoon(b));
    EXPECT_EQ(iSoundBankCurrentIndex(b), 1);
    EXPECT_TRUE(Ends(b));
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

TEST_F(SoundBankTest, StartPositionAppliesToTheFirstEntryOnly) {
    SOUNDBANK* b = Bank("two.xwb", {150000, 60000});
    iSoundBankStreamPlay(b, 0, 100000, false, false, 3);
    ASSERT_TRUE(StreamingSoon(b));
    ASSERT_TRUE(Ends(b));
    // Starting at 100000 leaves 50000 bytes, which fit in one closing block. Nothing from entry 1
    // follows, because the request does not loop.
    EXPECT_EQ(SoundBankSubmittedBlocks(b), (std::vector<uint32_t>{50000 | 0x80000000u}));
}

TEST_F(SoundBankTest, LoopingMovesOnWrappingOrRepeatsTheEntry) {
    SOUNDBANK* b = Bank("three.xwb", {60000, 60000, 60000});
    iSoundBankStreamPlay(b, 2, 0, true, false, 5);
    // The index is set by the request itself, so the first value is already 2 before any audio has
    // been streamed.
    std::vector<int> seen{iSoundBankCurrentIndex(b)};
    // An entry lasts about 78 ms, so 700 ms covers nearly nine of them, enough for the five
    // indices checked. Polling every 2 ms is fine enough to catch each change.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < end) {
        int i = iSoundBankCurrentIndex(b);
        if (i != seen.back()) seen.push_back(i);
        Sleep(0.002);
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{2, 0, 1, 2, 0}));
    iSoundBankStreamStop(b);
    EXPECT_TRUE(Ends(b, 1.0));
    // The next bank plays on channel 5 too, and a request to a busy channel is ignored.
    EXPECT_TRUE(WaitFor([] { return !StreamChannelRunning(5); }, 1.0));

    SOUNDBANK* r = Bank("again.xwb", {60000, 60000});
    iSoundBankStreamPlay(r, 1, 0, true, true, 5);
    ASSERT_TRUE(StreamingSoon(r));
    Sleep(0.4); // five times the entry's length
    EXPECT_EQ(iSoundBankCurrentIndex(r), 1);
    EXPECT_TRUE(StreamChannelRunning(5));
    iSoundBankStreamStop(r);
    EXPECT_TRUE(Ends(r, 1.0));
}

TEST_F(SoundBankTest, PauseHoldsTheChannelSilentlyAndStopWaitsForResume) {
    SOUNDBANK* b = Bank("long.xwb", {1536000}); // two seconds
    iSoundBankVolumeSet(b, 0.8f);
    iSoundBankStreamPlay(b, 0, 0, false, false, 1);
    ASSERT_TRUE(StreamingSoon(b));
    Sleep(0.2);
    iSoundBankStreamPause(b, true);
    float volume = -1.0f;
    ASSERT_TRUE(SoundBankVoiceVolume(b, &volume));
    // Pausing mutes the voice but keeps the bank's own volume of 0.8, which comes back on resume.
    EXPECT_EQ(volume, 0.0f);
    Sleep(0.15); // a block in flight may still land
    const unsigned long held = iSoundBankCurrentIndexStreamPosition(b);
    Sleep(0.4);
    EXPECT_EQ(iSoundBankCurrentIndexStreamPosition(b), held) << "a paused channel reads nothing";
    // A stop during a pause is dropped, not saved up: after the resume the position moves on, and
    // a second stop is needed to end the stream.
    iSoundBankStreamStop(b); // ignored while paused
    Sleep(0.1);
    EXPECT_TRUE(iSoundBankIsStreaming(b));
    iSoundBankStreamPause(b, false);
    ASSERT_TRUE(SoundBankVoiceVolume(b, &volume));
    EXPECT_FLOAT_EQ(volume, 0.8f);
    // Depends on the entry being long enough to have unread data left at the pause, otherwise the
    // position could not grow.
    EXPECT_TRUE(WaitFor([&] { return iSoundBankCurrentIndexStreamPosition(b) > held; }, 1.0));
    iSoundBankStreamStop(b);
    EXPECT_TRUE(Ends(b, 1.0));
    EXPECT_TRUE(WaitFor([] { return !StreamChannelRunning(1); }, 1.0));
}

TEST_F(SoundBankTest, RefusedRequestsAndSetterClamps) {
    SOUNDBANK* b = Bank("three.xwb", {60000, 60000, 60000});
    SOUNDBANK* other = Bank("other.xwb", {1536000, 60000});
    // The refusal also takes back the start position, so the 4000 must not show up afterwards.
    iSoundBankStreamPlay(b, 1, 4000, true, true, 20); // no such channel: undone
    EXPECT_FALSE(iSoundBankIsStreaming(b));
    EXPECT_EQ(iSoundBankCurrentIndexStreamPosition(b), 0ul);
    iSoundBankStreamPlay(b, 3, 0, false, false, 0); // no such entry
    EXPECT_FALSE(StreamChannelRunning(0));

    iSoundBankStreamPlay(other, 0, 0, false, false, 2);
    ASSERT_TRUE(StreamingSoon(other));
    iSoundBankStreamPlay(b, 2, 0, false, false, 2); // channel busy: ignored, but the index is kept
    EXPECT_EQ(iSoundBankCurrentIndex(b), 2);
    // Leaves time for a stream that should not have started to show itself.
    Sleep(0.1);
    EXPECT_FALSE(iSoundBankIsStreaming(b));

    iSoundBankFrequencyRatioSet(b, 1.5f);
    // Ratios are limited to 0 through 1 here: 1.5 becomes 1 and -0.2 becomes 0.
    EXPECT_EQ(iSoundBankFrequencyRatio(b), 1.0f);
    iSoundBankFrequencyRatioSet(b, -0.2f);
    EXPECT_EQ(iSoundBankFrequencyRatio(b), 0.0f);
    iSoundBankStreamStop(b); // idle: nothing
    iSoundBankStreamPause(b, true);
    EXPECT_EQ(iSoundBankCurrentIndexStreamPosition(b), 0ul);
    // 2D banks have no emitter.
    D3DXVECTOR3 v(5.0f, 5.0f, 5.0f);
    // For a 2D bank the output vector is left as the caller filled it, which the 5 shows.
    iSoundBankLocation(b, &v);
    EXPECT_EQ(v.x, 5.0f);
    EXPECT_EQ(iSoundBankRadius(b), 1.0f);
    EXPECT_EQ(iSoundBankDopplerEffect(b), 0.0f);
    char path[260];
    iSoundBankFilePath(b, path);
    EXPECT_STREQ(path, "three.xwb");
}

TEST_F(SoundBankTest, CreationFailuresMakeNoBank) {
    char missing[] = "missing.xwb";
    EXPECT_EQ(iSoundBankCreate(missing, false), nullptr);
    std::string bad = WaveBank({{kFast, std::string(4000, '\0')}});
    // Overwrites the low byte of the entry table's length. One entry takes 24 bytes, so 70 cannot
    // match a count of 1.
    bad[24] = 70; // metadata length that does not fit the count
    WriteFile("bad.xwb", bad);
    char badPath[] = "bad.xwb";
    EXPECT_EQ(iSoundBankCreate(badPath, false), nullptr);
    auto log = win32::MessageBoxLog();
    // The missing file adds one message and the damaged one two. The log is not cleared, so the
    // oversized bank below brings it to five.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, "File path to SOUNDBANK* object does not exists.\nFailed creation of WaveBank "
                           "file: \n\"missing.xwb\".");
    EXPECT_EQ(log[1].text, "Failed to wavebank data: \nbad.xwb");
    EXPECT_EQ(log[2].text, "Failed creation of WaveBank file: \nbad.xwb.");

    WriteFile("huge.xwb", ke2test::WaveBankClaimingFourGigabytes());
    char hugePath[] = "huge.xwb";
    SOUNDBANK* huge = nullptr;
    // The claimed table of 178,956,970 * 24 = 4,294,967,280 bytes still fits in 32 bits and agrees
    // with the entry count, so only the real file size gives it away. The memory limit shows that
    // the bank is refused before such a table is filled.
    EXPECT_LT(ke2test::PeakMemoryGrowthMb([&] { huge = iSoundBankCreate(hugePath, false); }), 100.0);
    EXPECT_EQ(huge, nullptr);
    log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[3].text, "Failed to wavebank data: \nhuge.xwb");
}

TEST_F(SoundBankTest, OneEntryBanksAndUnplayableEntriesEndTheirRequest) {
    SOUNDBANK* one = Bank("one.xwb", {300000});
    iSoundBankStreamPlay(one, 0, 0, false, false, 7);
    ASSERT_TRUE(StreamingSoon(one));
    EXPECT_TRUE(Ends(one)) << "one entry streams to its end";
    // 300000 bytes are four blocks of 65536 and a last one of 37856.
    EXPECT_EQ(SoundBankSubmittedBlocks(one).size(), 5u);

    SOUNDBANK* xma = Bank("xma.xwb", {60000}, false, MiniFormat(1, 2, 48000, 0, false));
    // Looping is on deliberately: with a single unplayable entry, moving on leads back to the same
    // entry, and the request must still end.
    iSoundBankStreamPlay(xma, 0, 0, true, false, 8);
    // Waits on the channel rather than on streaming, since an entry without a usable format may
    // not stream at all.
    EXPECT_TRUE(WaitFor([] { return !StreamChannelRunning(8); }, 2.0)) << "the channel frees itself";
    // MS ADPCM beyond stereo: the mixer would crash decoding it.
    SOUNDBANK* adpcm = Bank("adpcm.xwb", {60000}, false, MiniFormat(2, 3, 22050, 48, false));
    iSoundBankStreamPlay(adpcm, 0, 0, false, false, 9);
    EXPECT_TRUE(WaitFor([] { return !StreamChannelRunning(9); }, 2.0));
    // PCM of no channels: the mixer divides by its block alignment.
    SOUNDBANK* none = Bank("none.xwb", {60000}, false, MiniFormat(0, 0, 0, 0, false));
    iSoundBankStreamPlay(none, 0, 0, false, false, 10);
    EXPECT_TRUE(WaitFor([] { return !StreamChannelRunning(10); }, 2.0));
    auto log = win32::MessageBoxLog();
    // One message for each bank, in a fixed order because each channel has finished before the
    // next bank plays.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, "Couldn't get wave format for entry 0::xma.xwb \n");
    EXPECT_EQ(log[1].text, "Couldn't get wave format for entry 0::adpcm.xwb \n");
    EXPECT_EQ(log[2].text, "Couldn't get wave format for entry 0::none.xwb \n");
}

TEST_F(SoundBankTest, ThreeDimensionalBanksFollowTheListener) {
    SOUNDBANK* b = Bank("long.xwb", {1536000}, true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(iSoundBankRadius(b), 100.0f);
    EXPECT_EQ(iSoundBankDopplerEffect(b), 1.0f);
    D3DXVECTOR3 left(-10.0f, 0.0f, 0.0f), out;
    iSoundBankLocationSet(b, &left);
    iSoundBankLocation(b, &out);
    EXPECT_EQ(out.x, -10.0f);
    iSoundBankStreamPlay(b, 0, 0, false, false, 4);
    ASSERT_TRUE(StreamingSoon(b));
    // This call also refreshes the listener, so it comes first and the banks are placed against
    // the current frame's listener.
    SoundEmittersUpdate();
    SoundBankEmittersUpdate();
    std::vector<double> rms = OutputRms(0.25);
    ASSERT_GE(rms.size(), 2u);
    EXPECT_GT(rms[0], 2.0 * rms[1]);
}

TEST_F(SoundBankTest, DestroyAndTableReleaseJoinEveryChannel) {
    std::vector<SOUNDBANK*> banks;
    for (int c = 0; c < 6; ++c) {
        banks.push_back(Bank("bank" + std::to_string(c) + ".xwb", {1536000, 60000}, c % 2 == 0));
        // Uses channels 0, 3, 6, 9, 12 and 15, with 3D and 2D banks alternating. The two-second
        // looping entries keep the threads busy until they are told to leave.
        iSoundBankStreamPlay(banks.back(), 0, 0, true, false, c * 3);
    }
    for (SOUNDBANK* b : banks)
        ASSERT_TRUE(StreamingSoon(b));
    // Destroying a bank sets the caller's pointer to null, so the old handle is copied first to
    // check that a stale one reports no streaming.
    SOUNDBANK* first = banks[0];
    iSoundBankStreamPause(banks[1], true); // a paused channel must leave too
    EXPECT_TRUE(iSoundBankDestroy(banks[0]));
    EXPECT_EQ(banks[0], nullptr);
    EXPECT_FALSE(StreamChannelRunning(0));
    EXPECT_FALSE(iSoundBankIsStreaming(first));
    // The engine asked to end: channels stop touching their voices; the release still ends them.
    gExiting = true;
    SoundBankTableRelease();
    // The flag is global, so it has to be reset before the rest of this test and later ones run.
    gExiting = false;
    for (int c = 0; c < kStreamChannelCount; ++c)
        EXPECT_FALSE(StreamChannelRunning(c)) << c;
    EXPECT_EQ(xaudio2::LiveObjectCount(), baseObjects_);
    // TearDown releases the bank table again, so it is given a new one. The object count is
    // checked before this.
    SoundBankTableAllocate();
}

} // namespace
