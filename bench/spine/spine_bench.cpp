// Times the engine's start-up (iKestraneEngine_Init to the end of iKestraneEngine_GameLogicInitEnd)
// and an empty frame (pump, frame begin, interpolate, frame end, render with its clears and Present),
// each beside the same steps done by a bare SDL2 + OpenGL program: the floor the engine can approach.
// Each side runs in its own process, from an empty working directory (default settings: a 640 x 480
// window, no vertical sync). Headless it uses the offscreen video driver.
#include "KestraneEngine2.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
// Frames in each timed run. The elapsed time is divided by this count, so 250 ms in all prints as
// 0.5000 ms a frame.
constexpr int kFrames = 500;

// Goes through a double count of milliseconds, so fractions survive: 1,500,000 ns gives 1.5, not
// 1.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void EngineSide() {
    auto t0 = Clock::now();
    // The second call runs only if the first succeeded. On failure the side prints no figures, as
    // t1 to t3 are never taken.
    if (!iKestraneEngine_Init(nullptr, 1, false) || !iKestraneEngine_GameLogicInitBegin()) {
        std::printf("engine: start-up failed\n");
        return;
    }
    iKestraneEngine_GameLogicInitEnd();
    // Taken before rendering is enabled, so that call counts in neither figure.
    auto t1 = Clock::now();
    iRenderEnable();
    auto frame = [] {
        iKestraneEngine_HandleMessages();
        iKestraneEngine_GameLogic_Begin();
        iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.0f, 0.1f);
        iKestraneEngine_GameLogic_End();
        iKestraneEngine_Render();
    };
    // Twenty untimed frames keep first-use costs out of the mean.
    for (int i = 0; i < 20; ++i)
        frame(); // warm-up
    auto t2 = Clock::now();
    for (int i = 0; i < kFrames; ++i)
        frame();
    auto t3 = Clock::now();
    // Shutting down comes after t3, so its cost stays out of the frame figure.
    iKestraneEngine_Exit();
    std::printf("engine:   start-up %8.2f ms   empty frame %8.4f ms\n", Ms(t1 - t0), Ms(t3 - t2) / kFrames);
}

void BareSide() {
    auto t0 = Clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    // SDL applies these attributes when it creates the window and context, so they must be set
    // first. The glCreate and glNamed calls below need version 4.5.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    // A failed window leaves the context null too, so the one test below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::printf("bare: no OpenGL 4.5 context: %s\n", SDL_GetError());
        return;
    }
    // With an interval of 0 the swap does not wait for the display's refresh, which would
    // otherwise swamp the figure.
    SDL_GL_SetSwapInterval(0);
    GLuint framebuffer = 0, colour = 0, depth = 0; // the back buffer the engine draws into, as a texture
    glCreateTextures(GL_TEXTURE_2D, 1, &colour);
    glTextureStorage2D(colour, 1, GL_RGBA8, 640, 480);
    glCreateTextures(GL_TEXTURE_2D, 1, &depth);
    glTextureStorage2D(depth, 1, GL_DEPTH_COMPONENT32F, 640, 480);
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, colour, 0);
    glNamedFramebufferTexture(framebuffer, GL_DEPTH_ATTACHMENT, depth, 0);
    // Waits for the GL work queued above, so that start-up includes carrying it out and none of it
    // spills into the frames.
    glFinish();
    auto t1 = Clock::now();
    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        const float black[4] = {0, 0, 0, 0}, blue[4] = {0.0f, 40 / 255.0f, 100 / 255.0f, 1.0f};
        const float one = 1.0f;
        // Colour and depth are cleared twice, and the second colour is the one shown: about (0,
        // 0.157, 0.392).
        glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, black);
        glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &one);
        glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, blue);
        glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &one);
        // The destination's y runs from 480 down to 0, which turns the picture over: the texture's
        // row 0 lands at the top of the window, where GL by itself counts rows from the bottom.
        glBlitNamedFramebuffer(framebuffer, 0, 0, 0, 640, 480, 0, 480, 640, 0, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        SDL_GL_SwapWindow(window);
    };
    for (int i = 0; i < 20; ++i)
        frame();
    auto t2 = Clock::now();
    for (int i = 0; i < kFrames; ++i)
        frame();
    auto t3 = Clock::now();
    // Deleting GL objects needs a current context, so they go before the context, and the context
    // before its window.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
    glDeleteTextures(1, &depth);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::printf("bare GL:  start-up %8.2f ms   empty frame %8.4f ms\n", Ms(t1 - t0), Ms(t3 - t2) / kFrames);
}

// Forks, runs one side in the child and waits for it, so that the two sides never compete for the
// machine. Output is flushed before the fork, or the child would inherit the buffered text and
// print it again. The child leaves through _exit, which flushes nothing, hence its own flush.
void RunInChild(void (*side)()) {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        side();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace

int main() {
    // The last argument 0 keeps a value the caller has already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("KESTRANE_HEADLESS", "1", 0);
    if (std::getenv("KESTRANE_HEADLESS") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto dir = std::filesystem::temp_directory_path() / ("ke2-bench-spine-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Children inherit the working directory and the environment, so both are settled before the
    // first fork.
    std::filesystem::current_path(dir);
    std::printf(
        "Start-up: Init to the end of InitEnd; bare: SDL video, window, GL 4.5 context, back buffer.\n");
    std::printf("Empty frame: mean of %d.\n", kFrames);
    RunInChild(BareSide);
    RunInChild(EngineSide);
    // Steps out of the folder before it is removed.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    return 0;
}
