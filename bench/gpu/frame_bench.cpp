// An empty engine frame (messages, game logic begin .. end, render with its clears and Present, no
// vertical sync) on the OpenGL back end at 1280 x 720, beside a bare SDL2 + OpenGL frame that clears
// colour and depth and swaps; each frame ends when the GPU has done it. Each side runs in its own process,
// off-screen unless a display is there; the engine's works in an empty folder that sees the run tree's
// shaders.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "KestraneEngine2.h"
#include "support/bench_child.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrames = 200, kRounds = 9;

// The best round's mean frame: on a shared machine the least disturbed round says most about the cost.
template <class F> double BestFrameMs(F&& frame) {
    for (int i = 0; i < 20; ++i)
        frame(); // warm-up
    double best = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i)
            frame();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kFrames);
    }
    return best;
}

double EngineSide() {
    fs::create_directories("_res/settings");
    fs::create_directories("_res/default");
    fs::create_directory_symlink(std::string(KE2_RUN_DIR) + "/_res/default/Precompiled",
                                 "_res/default/Precompiled");
    std::ofstream("_res/settings/display_settings.ini")
        << "[DISPLAY SETTINGS]\r\nWindowed=1\r\nDeskTopResolution=0\r\nWindowedMode_Width=" << kWidth
        << "\r\nWindowedMode_Height=" << kHeight << "\r\n";
    if (!iKestraneEngine_Init(nullptr, 1 /* shown */, false) || !iKestraneEngine_GameLogicInitBegin())
        return -1;
    iKestraneEngine_GameLogicInitEnd();
    iVsyncEnable(false);
    iRenderEnable();
    double ms = BestFrameMs([] {
        iKestraneEngine_HandleMessages();
        iKestraneEngine_GameLogic_Begin();
        iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.0f, 1.0f / 60.0f);
        iKestraneEngine_GameLogic_End();
        iKestraneEngine_Render();
        glFinish(); // the frame's GPU work done (the layer leaves its context current)
    });
    iKestraneEngine_Exit();
    return ms;
}

double BareSide() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return -1;
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, kWidth, kHeight);
    double ms = BestFrameMs([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.0f, 40 / 255.0f, 100 / 255.0f, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glFinish();
    });
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ms;
}

} // namespace

int main() {
    setenv("KESTRANE_HEADLESS", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    double bare = bench::InChild(BareSide, "ke2-bench-gpu-frame", -1.0),
           engine = bench::InChild(EngineSide, "ke2-bench-gpu-frame", -1.0);
    if (bare <= 0 || engine <= 0) {
        std::printf("bench_gpu_frame: a side failed to start (engine %g, bare %g)\n", engine, bare);
        return 1;
    }
    std::printf("bench_gpu_frame: %dx%d, no vertical sync, best of %d rounds of %d frames\n", kWidth, kHeight,
                kRounds, kFrames);
    std::printf("engine frame (OpenGL back end): %8.4f ms\n", engine);
    std::printf("bare SDL2 + OpenGL frame:       %8.4f ms\n", bare);
    std::printf("ratio: %.3f\n", engine / bare);
    return 0;
}
