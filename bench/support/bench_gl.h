// What the benchmarks beside a bare OpenGL program share: the best-round frame timer, the scratch
// run tree an engine side starts in, the bare side's window and its SPIR-V programs.
#pragma once
#include <SDL.h>
#include <epoxy/gl.h>

#include "d3d11/d3d11.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// The best round's mean frame after `warmUp` frames, in milliseconds of the clock and of processor
// time used by the whole process (every thread): on a shared machine the least disturbed round says
// most about the cost, and the processor time hardly depends on how busy the machine is.
struct FrameCost {
    double wallMs = 1e9, cpuMs = 1e9;
};
inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
template <class F> FrameCost BestFrameCost(int warmUp, int rounds, int frames, F&& frame) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < warmUp; ++i)
        frame();
    FrameCost best;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = Clock::now();
        const double c0 = ProcessCpuMs();
        for (int i = 0; i < frames; ++i)
            frame();
        best.cpuMs = std::min(best.cpuMs, (ProcessCpuMs() - c0) / frames);
        best.wallMs = std::min(best.wallMs,
                               std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames);
    }
    return best;
}
template <class F> double BestFrameMs(int warmUp, int rounds, int frames, F&& frame) {
    return BestFrameCost(warmUp, rounds, frames, frame).wallMs;
}

// In the (empty) working folder: the run tree's precompiled shaders and default textures and a
// windowed display of width x height, so that an engine started here finds its stages and
// textures and opens that back buffer.
inline void EngineRunTreeMake(const char* runDir, int width, int height) {
    namespace fs = std::filesystem;
    fs::create_directories("_res/settings");
    fs::create_directories("_res/default");
    fs::create_directory_symlink(std::string(runDir) + "/_res/default/Precompiled",
                                 "_res/default/Precompiled");
    fs::create_directory_symlink(std::string(runDir) + "/_res/default/Textures", "_res/default/Textures");
    std::ofstream("_res/settings/display_settings.ini")
        << "[DISPLAY SETTINGS]\r\nWindowed=1\r\nDeskTopResolution=0\r\nWindowedMode_Width=" << width
        << "\r\nWindowedMode_Height=" << height << "\r\n";
}

// A shown width x height window with an OpenGL 4.5 core context, no vertical sync. False when
// either cannot be made.
inline bool BareWindowCreate(const char* title, int width, int height, SDL_Window** window,
                             SDL_GLContext* context) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    *window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    *context = *window ? SDL_GL_CreateContext(*window) : nullptr;
    if (!*context) return false;
    SDL_GL_SetSwapInterval(0);
    return true;
}

// Direct3D's blend factors and comparisons in GL.
inline GLenum GlBlend(int b) {
    switch (b) {
    case D3D11_BLEND_ZERO:
        return GL_ZERO;
    case D3D11_BLEND_ONE:
        return GL_ONE;
    case D3D11_BLEND_SRC_COLOR:
        return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA:
        return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR:
        return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3D11_BLEND_BLEND_FACTOR:
        return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}
inline GLenum GlCompare(int c) {
    static const GLenum kFuncs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return c >= 1 && c <= 8 ? kFuncs[c - 1] : GL_LESS;
}

// A separable program of one SPIR-V stage (entry "main"), 0 when it does not link.
inline GLuint SpirvProgram(GLenum type, const std::vector<uint8_t>& code) {
    GLuint shader = glCreateShader(type);
    glShaderBinary(1, &shader, GL_SHADER_BINARY_FORMAT_SPIR_V, code.data(), GLsizei(code.size()));
    glSpecializeShader(shader, "main", 0, nullptr, nullptr);
    GLuint program = glCreateProgram();
    glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDetachShader(program, shader);
    glDeleteShader(shader);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok ? program : 0;
}

} // namespace bench
