// Start-up to the first frame: the engine (init, game-logic start-up with every precompiled stage of the
// run tree loaded, its end, one frame with Present, on the OpenGL back end) beside a bare SDL2 + OpenGL
// program that opens a window and a context, clears once and swaps. Each start runs in a fresh process in
// an empty folder that sees the run tree's shaders; the sides alternate and the best of several starts of
// each is kept, since a shared machine disturbs some.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "KestraneEngine2.h"
#include "support/bench_child.h"
#include "support/bench_gl.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720, kStarts = 9;

struct Figures {
    double total = -1;  // to the end of the first frame, ms
    double stages = -1; // the game-logic start-up that loads the stages, ms
};

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

Figures EngineSide() {
    bench::EngineRunTreeMake(KE2_RUN_DIR, kWidth, kHeight);
    Figures f;
    const auto t0 = Clock::now();
    if (!iKestraneEngine_Init(nullptr, 1 /* shown */, false)) return f;
    const auto t1 = Clock::now();
    if (!iKestraneEngine_GameLogicInitBegin()) return f;
    f.stages = Ms(t1);
    iKestraneEngine_GameLogicInitEnd();
    iVsyncEnable(false);
    iRenderEnable();
    iKestraneEngine_HandleMessages();
    iKestraneEngine_GameLogic_Begin();
    iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.0f, 1.0f / 60.0f);
    iKestraneEngine_GameLogic_End();
    iKestraneEngine_Render();
    glFinish();
    f.total = Ms(t0);
    iKestraneEngine_Exit();
    return f;
}

Figures BareSide() {
    Figures f;
    const auto t0 = Clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return f;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return f;
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 40 / 255.0f, 100 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    f.total = Ms(t0);
    f.stages = 0;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return f;
}

struct Sides {
    Figures bare, engine;
};

// The two sides start in turn, so that both meet the same load on a shared machine; each keeps its best.
Sides Best() {
    Sides best{{1e12, 1e12}, {1e12, 1e12}};
    for (int i = 0; i < kStarts; ++i) {
        Figures (*sides[2])() = {BareSide, EngineSide};
        Figures* kept[2] = {&best.bare, &best.engine};
        for (int s = 0; s < 2; ++s) {
            Figures f = bench::InChild(sides[s], "ke2-bench-startup", Figures{});
            if (f.total < 0) {
                *kept[s] = f;
                return best;
            }
            if (f.total < kept[s]->total) *kept[s] = f;
        }
    }
    return best;
}

} // namespace

int main() {
    setenv("KESTRANE_HEADLESS", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto [bare, engine] = Best();
    if (bare.total <= 0 || engine.total <= 0) {
        std::printf("bench_startup: a side failed to start (engine %g, bare %g)\n", engine.total, bare.total);
        return 1;
    }
    std::printf(
        "bench_startup: %dx%d, best of %d alternating starts each, every stage of the run tree loaded\n",
        kWidth, kHeight, kStarts);
    std::printf("engine start-up to its first frame:    %9.2f ms\n", engine.total);
    std::printf("  of which game-logic start-up (stages): %7.2f ms\n", engine.stages);
    std::printf("bare SDL2 + OpenGL start-up and swap:  %9.2f ms\n", bare.total);
    std::printf("ratio: %.3f\n", engine.total / bare.total);
    return 0;
}
