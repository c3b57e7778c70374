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
#include "support/bench_engine.h"
#include "support/bench_gl.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrames = 200, kRounds = 9;

template <class F> double BestFrameMs(F&& frame) {
    return bench::BestFrameMs(20, kRounds, kFrames, frame);
}

double EngineSide() {
    bench::EngineRunTreeMake(KE2_RUN_DIR, kWidth, kHeight);
    if (!iKestraneEngine_Init(nullptr, 1 /* shown */, false) || !iKestraneEngine_GameLogicInitBegin())
        return -1;
    iKestraneEngine_GameLogicInitEnd();
    iVsyncEnable(false);
    iRenderEnable();
    double ms = BestFrameMs([] {
        bench::EngineFrame();
        glFinish(); // the frame's GPU work done (the layer leaves its context current)
    });
    iKestraneEngine_Exit();
    return ms;
}

double BareSide() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!bench::BareWindowCreate("bare", kWidth, kHeight, &window, &context)) return -1;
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
