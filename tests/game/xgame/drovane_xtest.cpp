// The real program under a real X server, as a player would run it: drovane started on Xvfb from
// a program folder of its own beside the run tree's assets, keys sent to its window with xdotool,
// from the main menu through Settings and Upgrades into a single-player race, paused, back to
// the menu track and out by Exit. Pictures of the main menu, Settings, Upgrades and the race with
// its HUD are taken from the X server's screen (build/pictures/xgame_*.png). The game's menu trace
// (DROVANE_TRACE_MENU=1, one stdout line per change of track, screen, focus or phase) tells the
// test when its next key will be taken, whatever the frame rate of the software renderer.
#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) after gtest, whose templates use those names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define DROVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DROVANE_SANITIZED 1
#endif
#endif

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 800, kHeight = 450;

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

// A child process with the given environment additions; -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& cwd = "", int* out = nullptr) {
    std::vector<std::string> all(env);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        bool replaced = key == "KESTRANE_HEADLESS";
        for (const std::string& mine : env)
            replaced = replaced || mine.compare(0, key.size() + 1, key + "=") == 0;
        if (!replaced) all.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : all)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const fs::path here = fs::current_path();
    if (!cwd.empty()) fs::current_path(cwd);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (out && pipe(pipeFds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    }
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (!cwd.empty()) fs::current_path(here);
    if (out) {
        if (pipeFds[1] >= 0) close(pipeFds[1]);
        *out = pipeFds[0];
    }
    return rc == 0 ? pid : -1;
}

// Waits for the child; its exit status, or -1 when it is still running at the deadline.
int Wait(pid_t pid, double seconds) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        Sleep(0.05);
    }
    return -1;
}

// The game's last trace line.
struct GameState {
    int track = -1, screen = -1, cursor = -1, open = -1, idle = -1, race = -1;
};

class XGame : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef DROVANE_SANITIZED
        GTEST_SKIP() << "the real program under the sanitizers renders too slowly for a player's timing";
#endif
        // A display of our own.
        for (int n = 90; n < 140 && display_.empty(); ++n)
            if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
                !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                display_ = ":" + std::to_string(n);
        ASSERT_FALSE(display_.empty());
        const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        xvfb_ = Spawn({"Xvfb", display_, "-screen", "0", screen, "-nolisten", "tcp"}, {});
        ASSERT_GT(xvfb_, 0) << "Xvfb did not start";
        for (int i = 0; i < 100 && !x_; ++i) {
            Sleep(0.1);
            x_ = XOpenDisplay(display_.c_str());
        }
        ASSERT_NE(x_, nullptr) << "no X server at " << display_;

        // The program folder: the program, the run tree's assets, and files of its own.
        char pattern[] = "/tmp/drovane_xgame_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        const fs::path run = fs::current_path();
        fs::copy_file(run / "drovane", folder_ + "/drovane");
        fs::create_directories(folder_ + "/_res");
        for (const auto& e : fs::directory_iterator(run / "_res"))
            if (e.path().filename() != "settings")
                fs::create_symlink(e.path(), folder_ + "/_res/" + e.path().filename().string());
        fs::copy(run / "_res/settings", folder_ + "/_res/settings", fs::copy_options::recursive);
        fs::create_directories(folder_ + "/drovane_res/settings");
        fs::create_directories(folder_ + "/drovane_res/#screenshots");
        for (const auto& e : fs::directory_iterator(run / "drovane_res")) {
            const std::string name = e.path().filename().string();
            if (name != "settings" && name != "#screenshots")
                fs::create_symlink(e.path(), folder_ + "/drovane_res/" + name);
        }
        // A player past the first start, so the game opens on the main menu.
        drovane::GameFolderOverrideSet(folder_.c_str());
        drovane::SettingsDefaultsSet();
        drovane::gFirstRun = 0;
        // The software renderer's frames are slow enough without the post effects.
        drovane::gGlowEnable = drovane::gDoFEnable = drovane::gBlurEnable = drovane::gFxaaEnable = 0;
        drovane::gHbaoEnable = 0;
        std::snprintf(drovane::gPlayerName, sizeof drovane::gPlayerName, "%s", "Xvfb Rider");
        drovane::SettingsSave();
        drovane::GameFolderOverrideSet(nullptr);
        pictures_ = (run / "../pictures").lexically_normal();
        fs::create_directories(pictures_);
    }
    void TearDown() override {
        if (game_ > 0 && Wait(game_, 0) == -1) {
            kill(game_, SIGKILL);
            waitpid(game_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (x_) XCloseDisplay(x_);
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            if (Wait(xvfb_, 5) == -1) kill(xvfb_, SIGKILL), waitpid(xvfb_, nullptr, 0);
        }
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }

    bool XDo(const std::vector<std::string>& args, double seconds = 20) {
        std::vector<std::string> all{"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        const pid_t pid = Spawn(all, {"DISPLAY=" + display_});
        return pid > 0 && Wait(pid, seconds) == 0;
    }
    // Reads the trace until `done` holds for the game's state; false at the deadline.
    bool Await(const std::function<bool(const GameState&)>& done, double seconds = 60) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done(state_)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || out_ < 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char chunk[512];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            pending_.append(chunk, static_cast<size_t>(n));
            for (size_t eol; (eol = pending_.find('\n')) != std::string::npos; pending_.erase(0, eol + 1)) {
                GameState g;
                // DROVANE_XGAME_TRACE=1 shows the game's trace as it comes.
                if (std::getenv("DROVANE_XGAME_TRACE"))
                    std::fprintf(stderr, "%s\n", pending_.substr(0, eol).c_str());
                if (std::sscanf(pending_.c_str(),
                                "menu: track %d screen %d cursor %d open %d idle %d race %d", &g.track,
                                &g.screen, &g.cursor, &g.open, &g.idle, &g.race) == 6)
                    state_ = g;
                if (done(state_)) break;
            }
        }
        return true;
    }
    // The menu open on `screen` and taking input.
    bool OnScreen(int screen, int track = 0, double seconds = 60) {
        return Await(
            [=](const GameState& g) {
                return g.track == track && g.screen == screen && g.open == 1 && g.idle == 1;
            },
            seconds);
    }
    // A key held until the game shows that it took it, then let go.
    bool Step(const std::string& key, const std::function<bool(const GameState&)>& taken,
              double seconds = 60) {
        EXPECT_TRUE(XDo({"keydown", key})) << key;
        const bool ok = Await(taken, seconds);
        EXPECT_TRUE(XDo({"keyup", key})) << key;
        return ok;
    }
    // The focus moved to `row` with the arrow keys.
    bool Focus(int row) {
        for (int i = 0; i < 12 && state_.cursor != row; ++i) {
            const int from = state_.cursor;
            if (!Step(
                    from < row ? "Down" : "Up", [from](const GameState& g) { return g.cursor != from; }, 30))
                return false;
        }
        return state_.cursor == row;
    }
    // Enter on a row, and the screen it leads to.
    bool Choose(int row, int screen, int track = 0, double seconds = 60) {
        if (!Focus(row)) return false;
        const int from = state_.screen;
        Step(
            "Return", [from](const GameState& g) { return g.screen != from || g.open == 0 || g.idle == 0; },
            30);
        return OnScreen(screen, track, seconds);
    }
    // The X server's screen as a PNG; the number of distinct colours in it.
    int Picture(const std::string& name) {
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image) return 0;
        std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
        std::set<unsigned long> colours;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                unsigned char* o = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
                o[0] = static_cast<unsigned char>((p & image->red_mask) >> 16);
                o[1] = static_cast<unsigned char>((p & image->green_mask) >> 8);
                o[2] = static_cast<unsigned char>(p & image->blue_mask);
                if (colours.size() < 5000) colours.insert(p & 0xffffff);
            }
        XDestroyImage(image);
        const std::string path = (pictures_ / ("xgame_" + name + ".png")).string();
        stbi_write_png(path.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3);
        return static_cast<int>(colours.size());
    }

    std::string display_, folder_;
    fs::path pictures_;
    Display* x_ = nullptr;
    pid_t xvfb_ = -1, game_ = -1;
    int out_ = -1; // the game's stdout
    std::string pending_;
    GameState state_;
};

TEST_F(XGame, MainMenuIntoASinglePlayerRaceAndBack) {
    game_ = Spawn({folder_ + "/drovane"},
                  {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "DROVANE_TRACE_MENU=1"}, folder_, &out_);
    ASSERT_GT(game_, 0);
    ASSERT_TRUE(XDo({"search", "--sync", "--onlyvisible", "--name", "Drovane"}, 60)) << "no game window";
    ASSERT_TRUE(OnScreen(2, 0, 180)) << "no main menu: screen " << state_.screen;
    Sleep(2); // the rows come to rest
    EXPECT_GT(Picture("main_menu"), 50);

    ASSERT_TRUE(Choose(3, 1)); // "Settings"
    Sleep(2);
    EXPECT_GT(Picture("settings"), 50);
    ASSERT_TRUE(Step("Escape", [](const GameState& g) { return g.screen == 2; }));
    ASSERT_TRUE(OnScreen(2));

    ASSERT_TRUE(Choose(0, 7)); // "Upgrades"
    Sleep(2);
    EXPECT_GT(Picture("upgrades"), 50);
    ASSERT_TRUE(Step("Escape", [](const GameState& g) { return g.screen == 2; }));
    ASSERT_TRUE(OnScreen(2));

    ASSERT_TRUE(Choose(1, 6)); // "Single Player"
    ASSERT_TRUE(Focus(0));
    Step(
        "Return", [](const GameState& g) { return g.open == 0; }, 30); // "Start"
    ASSERT_TRUE(Await([](const GameState& g) { return g.track > 0; }, 180)) << "no race track";
    // "Press Start" comes after the track's intro: pressed until the race runs.
    bool racing = false;
    for (int i = 0; i < 60 && !racing; ++i) {
        XDo({"keydown", "Return", "sleep", "0.3", "keyup", "Return"});
        racing = Await([](const GameState& g) { return g.race == 1; }, 2);
    }
    ASSERT_TRUE(racing) << "the race did not start";
    // Under way: the accelerator held while the picture is taken.
    XDo({"keydown", "a"});
    Sleep(5);
    EXPECT_GT(Picture("race_hud"), 50);
    XDo({"keyup", "a"});

    ASSERT_TRUE(Step(
        "p", [](const GameState& g) { return g.open == 1; }, 30)); // the pause menu
    ASSERT_TRUE(OnScreen(0, state_.track));
    ASSERT_TRUE(Focus(3)); // "Exit"
    Step(
        "Return", [](const GameState& g) { return g.open == 0; }, 30);
    ASSERT_TRUE(OnScreen(2, 0, 180)) << "not back on the menu track";
    ASSERT_TRUE(Focus(6)); // the main menu's "Exit"
    XDo({"keydown", "Return", "sleep", "0.3", "keyup", "Return"});
    EXPECT_EQ(Wait(game_, 120), 0) << "the game did not end by its Exit row";
    game_ = -1;

    // The race track was loaded and left: its unload counted the race in the profile.
    drovane::GameFolderOverrideSet(folder_.c_str());
    drovane::PlayerProfileRecord p;
    drovane::PlayerProfileReset(p);
    drovane::PlayerStatsLoad(p);
    drovane::GameFolderOverrideSet(nullptr);
    EXPECT_EQ(p.wins + p.losses, 1);
    EXPECT_GT(p.playTime, 0);
}

} // namespace
