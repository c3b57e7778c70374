// The full-screen video player: its rules as tables, and whole playbacks of the generated clips
// headless (SDL's off-screen video and dummy audio drivers), each waited for to its end.
#include "audio/services.h"
#include "audio/video_player.h"
#include "core/engine_fixture.h"
#include "core/globals.h"
#include "ke2_video.h"
#include "mesh/mesh_fixture.h"
#include "support/test_support.h"
#include "win32/message_box.h"
#include "win32/window.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

const std::string kClips = KE2_TEST_VIDEO_DIR;

TEST(VideoPlayerRules, RoundHalfEvenGoesToTheEvenNeighbourOnlyHalfway) {
    const std::pair<double, int> cases[] = {{0.5, 0},        {1.5, 2},     {2.5, 2},      {-0.5, 0},
                                            {1866.67, 1867}, {945.0, 945}, {944.49, 944}, {3.5000001, 4}};
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(RoundHalfEven(v), expected) << v;
}

TEST(VideoPlayerRules, ThePictureFillsTheHeightLessTheBandsOrElseTheWidthWithBitOneCleared) {
    struct Case {
        int sw, sh, band, cw, ch, num, den;
        VideoDisplayRectangle r;
    };
    const Case cases[] = {
        {1680, 1050, 0, 1280, 720, 0, 1, {0, 52, 1680, 945}}, // 1867 wide with bit 1 cleared is 1865: too
                                                              // wide
        {1680, 1050, 0, 640, 480, 0, 1, {140, 0, 1400, 1050}},
        {1680, 1050, 40, 640, 480, 0, 1, {193, 40, 1293, 970}},
        {1680, 1050, 0, 720, 576, 16, 15, {140, 0, 1400, 1050}}, // the sample aspect ratio counts
        {2000, 100, 0, 107, 100, 0, 1, {947, 0, 105, 100}},      // 107 has bit 1 set
    };
    for (const Case& c : cases) {
        const VideoDisplayRectangle r = VideoDisplayRect(c.sw, c.sh, c.band, c.cw, c.ch, c.num, c.den);
        EXPECT_EQ(r.x, c.r.x) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.y, c.r.y) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.w, c.r.w) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.h, c.r.h) << c.cw << "x" << c.ch;
    }
}

TEST(VideoPlayerRules, ARefreshHoldsAPictureForItsDurationUnlessItIsLateOrEarly) {
    struct Case {
        double pts, master, lastPts, lastDelay, delay, keptDelay;
    };
    const Case cases[] = {
        {1.04, 1.04, 1.0, 0.04, 0.04, 0.04}, // on time
        {1.04, 1.02, 1.0, 0.04, 0.04, 0.04}, // less than the threshold off
        {1.04, 1.20, 1.0, 0.04, 0.0, 0.04},  // late: shown at once
        {1.04, 0.90, 1.0, 0.04, 0.08, 0.04}, // early: held twice as long
        {1.04, 20.0, 1.0, 0.04, 0.04, 0.04}, // 10 seconds or more off: not corrected
        {3.00, 3.00, 1.0, 0.05, 0.05, 0.05}, // a jump of a second or more takes the last delay
        {1.00, 1.00, 1.0, 0.05, 0.05, 0.05}, // so does no step at all
        {1.005, 1.005, 1.0, 0.04, 0.005, 0.005},
        {1.005, 0.99, 1.0, 0.04, 0.01, 0.005}, // the threshold is at least 10 ms
    };
    for (const Case& c : cases) {
        double lastPts = c.lastPts, lastDelay = c.lastDelay;
        EXPECT_NEAR(VideoRefreshDelay(c.pts, c.master, lastPts, lastDelay), c.delay, 1e-9)
            << c.pts << " " << c.master;
        EXPECT_NEAR(lastDelay, c.keptDelay, 1e-9);
        EXPECT_EQ(lastPts, c.pts);
    }
}

TEST(VideoPlayerRules, SeekTargetsAreMicrosecondsAndOnlyWholeNegativeSecondsSeekBackwards) {
    const std::tuple<double, int64_t, int> cases[] = {
        {2.25, 2250000, 0}, {-0.5, -500000, 0}, {-1.0, -1000000, AVSEEK_FLAG_BACKWARD}, {0.0, 0, 0}};
    for (const auto& [seconds, position, flags] : cases) {
        const VideoSeekTarget t = VideoSeekTargetOf(seconds);
        EXPECT_EQ(t.position, position) << seconds;
        EXPECT_EQ(t.flags, flags) << seconds;
    }
}

TEST(VideoPlayerRules, KeysKeepSdl12Numbers) {
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_a, 97},     {SDLK_ESCAPE, 27},    {SDLK_SPACE, 32}, {SDLK_RETURN, 13},    {SDLK_DELETE, 127},
        {SDLK_PAUSE, 19}, {SDLK_KP_0, 256},     {SDLK_KP_9, 265}, {SDLK_KP_ENTER, 271}, {SDLK_UP, 273},
        {SDLK_LEFT, 276}, {SDLK_PAGEDOWN, 281}, {SDLK_F1, 282},   {SDLK_F15, 296},      {SDLK_LSHIFT, 304},
        {SDLK_RALT, 307}, {SDLK_LGUI, 311},     {SDLK_UNDO, 322}, {SDLK_AUDIOPLAY, -1}};
    for (const auto& [key, number] : cases)
        EXPECT_EQ(VideoSdl12Key(key), number) << SDL_GetKeyName(key);
}

TEST(VideoPlayerRules, PacketQueuesKeepOrderFlushAndGiveUpOnQuit) {
    PacketQueue q;
    std::atomic<bool> quit{false};
    for (int size : {10, 20}) {
        AVPacket* p = av_packet_alloc();
        ASSERT_EQ(av_new_packet(p, size), 0);
        ASSERT_EQ(PacketQueuePut(q, p), 0);
        EXPECT_EQ(p->size, 0); // the queue took the data
        av_packet_free(&p);
    }
    ASSERT_EQ(PacketQueuePut(q, nullptr), 0);
    EXPECT_EQ(q.count, 3);
    EXPECT_EQ(q.byteSize, 30);
    AVPacket* got = nullptr;
    ASSERT_EQ(PacketQueueGet(q, &got, quit), 1);
    EXPECT_EQ(got->size, 10);
    av_packet_free(&got);
    PacketQueueFlush(q);
    EXPECT_EQ(q.count, 0);
    EXPECT_EQ(q.byteSize, 0);
    // A consumer waiting on an empty queue leaves when quit is set and the queue woken.
    std::thread consumer([&] { EXPECT_EQ(PacketQueueGet(q, &got, quit), -1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    quit = true;
    PacketQueueWake(q);
    consumer.join();
}

std::string Clip(const std::string& name) {
    return kClips + "/" + name;
}

// Polls until the condition holds or the seconds run out; false on time-out.
bool WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class VideoPlayerTest : public ke2test::TempDirTest {
  protected:
    void TearDown() override {
        VideoPlayerShutdown();
        TempDirTest::TearDown();
    }
};

class VideoPlayerEngineTest : public ke2test::EngineTest {
  protected:
    void TearDown() override {
        iKestraneEngine_Exit();
        unsetenv("SDL_AUDIODRIVER");
        EngineTest::TearDown();
    }
};

TEST_F(VideoPlayerEngineTest, TheEngineWindowIsHiddenWhileAVideoPlaysAndComesBackAfter) {
    // SDL's dummy driver opens one device at a time: the engine starts without sound here, so
    // that the player can hold it.
    DisplaySettings();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(Start());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(win32::WindowIsShown(gWindow));
    std::string path = Clip("clip_av_64x48.flv");
    iVideoPlay(path.data());
    ASSERT_TRUE(iVideoIsPlaying());
    EXPECT_TRUE(WaitFor([] { return iVideoSeekPosition() > 0.0f; }, 5.0));
    EXPECT_FALSE(win32::WindowIsShown(gWindow));
    Frame(); // the engine's frames go on meanwhile, without drawing
    iVideoStop();
    ASSERT_TRUE(WaitFor([] { return !iVideoIsPlaying(); }, 4.0));
    EXPECT_TRUE(win32::WindowIsShown(gWindow));
    // The engine's exit ends a playback and waits for it.
    iVideoPlay(path.data());
    ASSERT_TRUE(iVideoIsPlaying());
    iKestraneEngine_Exit();
    EXPECT_FALSE(iVideoIsPlaying());
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(Start());
}

TEST_F(VideoPlayerTest, AClipWithSoundPlaysToItsEndAndTheCallsFollowThePlayback) {
    std::string path = Clip("clip_av_64x48.flv"), other = Clip("clip_v_64x48.flv");
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", text = "Loading";
    EXPECT_FALSE(iVideoSDLKeyClick(32));
    iVideoTextMessageSet(text.data(), 1, 2, 3); // nothing plays: ignored
    iVideoTextMessageCreate(font.data(), 20);
    iVideoTextMessageEnable(true);
    const auto start = std::chrono::steady_clock::now();
    iVideoPlay(path.data());
    ASSERT_TRUE(iVideoIsPlaying());
    iVideoPlay(other.data()); // a video plays: nothing changes
    iVideoTextMessageEnable(false);
    iVideoTextMessageSet(text.data(), 255, 200, 0);
    // The clock runs once the playback has started.
    EXPECT_TRUE(WaitFor([] { return iVideoSeekPosition() > 0.2f; }, 5.0));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    EXPECT_TRUE(WaitFor([] { return iVideoSDLKeyClick(32); }, 2.0));
    EXPECT_FALSE(iVideoSDLKeyClick(323));
    // One second of clip, then 4.5 seconds of waiting after the last packet.
    ASSERT_TRUE(WaitFor([] { return !iVideoIsPlaying(); }, 15.0));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(seconds, 4.5);
    EXPECT_FALSE(iVideoSDLKeyClick(32));
    EXPECT_EQ(iVideoSeekPosition(), 0.0f);
    EXPECT_TRUE(win32::MessageBoxLog().empty()) << win32::MessageBoxLog()[0].text;
}

TEST_F(VideoPlayerTest, AClipWithoutSoundEndsAtOnceAndAStopEndsWithoutTheWait) {
    std::string silent = Clip("clip_v_64x48.flv"), sound = Clip("clip_av_64x48.flv"), missing = "nothing.flv";
    iVideoPlay(missing.data());
    EXPECT_FALSE(iVideoIsPlaying());
    iVideoPlay(silent.data());
    EXPECT_TRUE(iVideoIsPlaying());
    EXPECT_TRUE(WaitFor([] { return !iVideoIsPlaying(); }, 3.0));
    const auto start = std::chrono::steady_clock::now();
    iVideoPlay(sound.data());
    ASSERT_TRUE(iVideoIsPlaying());
    EXPECT_TRUE(WaitFor([] { return iVideoSeekPosition() > 0.0f; }, 5.0));
    iVideoSeekPositionSet(0.5);
    iVideoStop();
    ASSERT_TRUE(WaitFor([] { return !iVideoIsPlaying(); }, 4.0));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 4.0);
}

TEST_F(VideoPlayerTest, AZipPlaybackDeletesItsExtractedFileOnlyWhenAsked) {
    std::ifstream in(Clip("clip_v_64x48.flv"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    meshtest::Zip("v.zip", "intro.flv", bytes);
    std::string archive = "v.zip", item = "intro", extension = "flv";
    for (bool deleteAfter : {false, true}) {
        iVideoPlayFromZip(archive.data(), item.data(), extension.data(), nullptr, deleteAfter);
        ASSERT_TRUE(iVideoIsPlaying());
        ASSERT_TRUE(WaitFor([] { return !iVideoIsPlaying(); }, 3.0));
        EXPECT_EQ(std::filesystem::exists("intro.flv"), !deleteAfter) << deleteAfter;
    }
}

} // namespace
