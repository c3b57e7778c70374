// The interactive message box on a private X server (Xvfb): a termination request ends it as a close
// does and stays queued for the program's loop, the window manager's close gives the close answer,
// and Return presses the default button.
#include "win32/message_box.h"

#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros (None, Bool) would take.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

extern char** environ;

namespace {

constexpr const char* kCaption = "Message Box";

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}
void EnvRestore(const char* name, const std::optional<std::string>& v) {
    if (v)
        setenv(name, v->c_str(), 1);
    else
        unsetenv(name);
}

// The top-level window named kCaption on the display, or 0.
Window BoxWindow(Display* d) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(d, children[i], &name) && name && std::strcmp(name, kCaption) == 0 &&
            XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

class InteractiveMessageBox : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = ":" + std::to_string(200 + getpid() % 500);
        const char* argv[] = {"Xvfb", display_.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24", nullptr};
        ASSERT_EQ(posix_spawn(&server_, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        for (int i = 0; i < 100 && !probe_; ++i) {
            probe_ = XOpenDisplay(display_.c_str());
            if (!probe_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(probe_, nullptr) << "no X server on " << display_;
        // Before the display is named: with one, SDL's D-Bus start would reach for a session bus
        // through it, and keep what that allocates past the end of the process.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0); // turns SIGTERM into a quit
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("KESTRANE_HEADLESS");
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        EnvRestore("DISPLAY", display0_);
        EnvRestore("KESTRANE_HEADLESS", headless0_);
        if (probe_) XCloseDisplay(probe_);
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    // Shows a box while `act` runs on another thread once the box is on the screen; past 10 s the
    // box is closed as the window manager would, so a box that ignores `act` cannot hang the test.
    int ShowWhile(UINT type, const std::function<void(Window)>& act, double* seconds) {
        std::atomic<bool> done{false};
        std::thread helper([&] {
            Display* d = XOpenDisplay(display_.c_str());
            Window box = 0;
            const auto start = std::chrono::steady_clock::now();
            while (!done && !(box = BoxWindow(d)))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (box) act(box);
            while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!done && (box = BoxWindow(d))) Close(d, box);
            XCloseDisplay(d);
        });
        const auto start = std::chrono::steady_clock::now();
        const int answer = MessageBoxA(nullptr, "Failed creating mastering voice: 0X88960001", kCaption, type);
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        done = true;
        helper.join();
        return answer;
    }
    // What a window manager sends for its close button.
    static void Close(Display* d, Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        XSendEvent(d, w, False, NoEventMask, &e);
        XFlush(d);
    }
    static bool QuitQueued() {
        SDL_PumpEvents();
        return SDL_HasEvent(SDL_QUIT);
    }
    std::string display_;
    pid_t server_ = 0;
    Display* probe_ = nullptr;
    const std::optional<std::string> display0_ = Env("DISPLAY"), headless0_ = Env("KESTRANE_HEADLESS");
};

TEST_F(InteractiveMessageBox, ATerminationRequestEndsTheBoxAndStaysQueuedForTheProgram) {
    double seconds = 0;
    const int answer = ShowWhile(MB_OK, [](Window) { kill(getpid(), SIGTERM); }, &seconds);
    EXPECT_EQ(answer, IDOK);
    EXPECT_LT(seconds, 5.0) << "the box waited for a click";
    EXPECT_TRUE(QuitQueued());
}

TEST_F(InteractiveMessageBox, TheWindowManagersCloseAndReturnGiveTheirAnswers) {
    double seconds = 0;
    const std::string display = display_;
    EXPECT_EQ(ShowWhile(MB_YESNO, [&](Window w) {
                  Display* d = XOpenDisplay(display.c_str());
                  Close(d, w);
                  XCloseDisplay(d);
              }, &seconds),
              IDNO);
    EXPECT_LT(seconds, 5.0);
    EXPECT_FALSE(QuitQueued()) << "closing the box alone does not end the program";
    auto pressReturn = [&](Window w) {
        Display* d = XOpenDisplay(display.c_str());
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.display = d;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(d);
        e.xkey.keycode = XKeysymToKeycode(d, XK_Return);
        e.xkey.same_screen = True;
        XSendEvent(d, w, True, KeyPressMask, &e);
        XFlush(d);
        XCloseDisplay(d);
    };
    EXPECT_EQ(ShowWhile(MB_YESNO, pressReturn, &seconds), IDYES);
    EXPECT_EQ(ShowWhile(MB_YESNO | MB_DEFBUTTON2, pressReturn, &seconds), IDNO);
    EXPECT_LT(seconds, 5.0);
}

} // namespace
