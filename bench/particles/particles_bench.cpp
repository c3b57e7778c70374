// A million particles stepped and drawn each frame (the engine's compute step and point draw through
// its frame calls, 1280 x 720, no vertical sync) beside a bare SDL2 + OpenGL frame that clears, runs
// the same precompiled particle stages on buffers of its own and swaps; each frame ends when the GPU
// has done it. Each side runs in its own process, off-screen unless a display is there.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KestraneEngine2.h"
#include "support/bench_child.h"
#include "support/bench_engine.h"
#include "support/bench_gl.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kCount = 1000000;
constexpr int kFrames = 10, kRounds = 3;

// Both sides measure through this wrapper, so they share one set of round and frame counts.
template <class F> double BestFrameMs(F&& frame) {
    return bench::BestFrameMs(3, kRounds, kFrames, frame);
}

// Returns the frame time in milliseconds, or -1 when the engine or the particle object can't be
// had. The numbers 4, 0.02, 1000 and 1/60 given to the emitter appear again in BareSide's spawn
// points and constants. Change one here and its twin must follow, or the ratio compares two
// different loads.
double EngineSide() {
    bench::EngineRunTreeMake(KE2_RUN_DIR, kWidth, kHeight);
    if (!iKestraneEngine_Init(nullptr, 1 /* shown */, false) || !iKestraneEngine_GameLogicInitBegin())
        return -1;
    iKestraneEngine_GameLogicInitEnd();
    iVsyncEnable(false);
    iRenderEnable();
    iCameraCreate(0, 0, 1, 1);
    PARTICLE* p = iParticleCreate(kCount, 3, 1.0f / 60, true);
    if (!p) return -1;
    D3DXQUATERNION identity{0, 0, 0, 1};
    D3DXVECTOR3 lo{-30, -30, -30}, hi{30, 30, 30}, at{0, 0, 0};
    iParticleEmitterShapeSphereSet(p, &identity, &lo, &hi, 4, 1, 0.02f);
    iParticleLifeTimeSet(p, 1000, 1000, 1.0f / 60, true);
    iParticleScaleSet(p, 0.02f, 0.02f);
    iParticleEmit(p, &at, kCount, 1.0f, true);
    double ms = BestFrameMs([] {
        bench::EngineFrame();
        // Without this wait the clock would stop once the commands were queued, not when they were
        // done.
        glFinish();
    });
    iKestraneEngine_Exit();
    return ms;
}

// Returns a precompiled stage without the first four bytes of its file. A missing file reads as no
// bytes, so it gives an empty result just as a file of four bytes or fewer does; the caller gets
// no other sign of failure.
std::vector<uint8_t> Stage(const char* relative) {
    std::ifstream in(std::string(KE2_RUN_DIR) + "/_res/default/Precompiled/" + relative, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 4) return {};
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

GLuint Buffer(size_t size, const void* data) {
    GLuint b = 0;
    glCreateBuffers(1, &b);
    // GL copies the data during this call, so callers may pass locals. The size is in bytes: a
    // vector of floats passes its element count times 4.
    glNamedBufferData(b, GLsizeiptr(size), data, GL_DYNAMIC_DRAW);
    return b;
}

// The bindings the particle stages declare (d3d11/bindings.h): stage s, register r.
constexpr GLuint Cb(int s, int r) {
    // A stage owns 15 slots, so r must stay below 15 or it lands among the next stage's.
    // Geometry's Cb(3, 0) is 45, pixel's Cb(4, 0) is 60 and compute's Cb(5, 0) is 75.
    return GLuint(15 * s + r);
}
constexpr GLuint Srv(int s, int t) {
    // Eight slots a stage: the compute stage uses Srv(5, 0) to Srv(5, 5), which are 40 to 45. Its
    // range ends at 47, just before the 48 and 49 that the frame binds by plain number.
    return GLuint(8 * s + t);
}

double BareSide() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!bench::BareWindowCreate("bare", kWidth, kHeight, &window, &context)) return -1;
    glViewport(0, 0, kWidth, kHeight);
    // The projection below puts depth in 0 to 1. Under GL's default range a depth of 0.9 would be
    // stored as 0.95 and the near clipping plane would move.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    const GLuint cs = bench::SpirvProgram(GL_COMPUTE_SHADER, Stage("BASE/particle/cs/physics/cs_1/cs.hlslo"));
    const GLuint vs = bench::SpirvProgram(GL_VERTEX_SHADER, Stage("BASE/particle/path_1/base/vs.hlslo"));
    const GLuint gs = bench::SpirvProgram(GL_GEOMETRY_SHADER, Stage("BASE/particle/path_1/base/gs.hlslo"));
    const GLuint ps = bench::SpirvProgram(GL_FRAGMENT_SHADER, Stage("BASE/particle/path_1/base/ps.hlslo"));
    if (!cs || !vs || !gs || !ps) return -1;
    GLuint pipeline = 0;
    // The compute program stays out of the pipeline: the dispatch takes it from glUseProgram, the
    // draw takes these three from here.
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline, GL_GEOMETRY_SHADER_BIT, gs);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, ps);

    // Start data as the engine's: spawn points on a shell, every particle dead until emitted.
    std::vector<float> spawn(size_t(kCount) * 8, 0.0f);
    for (int i = 0; i < kCount; ++i) {
        // Equal steps in z cut a sphere into bands of equal area, so the points cover it evenly.
        // The half step keeps z off the poles: it runs from 0.999999 to -0.999999, and the root
        // never sees a negative number.
        const float a = float(i) * 2.399963f, z = 1.0f - 2.0f * (float(i) + 0.5f) / kCount,
                    r = std::sqrt(1 - z * z);
        float* s = &spawn[size_t(i) * 8];
        // A record is 8 floats: a point at radius 4, then the same direction with length 0.02. The
        // point (4, 0, 0) gets (0.02, 0, 0); s[3] and s[7] stay 0.
        s[0] = 4 * r * std::cos(a), s[1] = 4 * r * std::sin(a), s[2] = 4 * z;
        s[4] = 0.02f * s[0] / 4, s[5] = 0.02f * s[1] / 4, s[6] = 0.02f * s[2] / 4;
    }
    // 20 floats, or 80 bytes, a particle: 80 MB in all.
    std::vector<float> states(size_t(kCount) * 20, 0.0f);
    const GLuint stateBuffer = Buffer(states.size() * 4, states.data());
    const GLuint spawnBuffer = Buffer(spawn.size() * 4, spawn.data());
    const float sphere[8] = {0, 10000, 0, 4, 1, 0, 0, 0}, point[8] = {0, 0, 0, 1, 0, 0, 1.6666667f, 0},
                line[12] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1.6666667f, 0},
                triangle[16] = {0, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0};
    // The order is part of the shader's interface, since groups[k] is bound at register k + 1. The
    // byte counts must match the arrays: 8 floats are 32, 12 are 48 and 16 are 64.
    const GLuint groups[5] = {Buffer(32, sphere), Buffer(32, point), Buffer(48, line), Buffer(32, point),
                              Buffer(64, triangle)};
    const uint32_t zero[4] = {};
    const GLuint scratch = Buffer(16, zero);
    // Mirrors the compute stage's uniform block byte for byte. The member order puts start, end,
    // gravity and location at 32, 48, 64 and 128, multiples of 16 as four-float members of such a
    // block need. A new member has to keep that.
    struct {
        int32_t gx, gy, count, emitCount;
        float step, first, second, damping;
        float start[4], end[4], gravity[4];
        float startScale, endScale;
        int32_t emitting, aasg, csg, reserved, ctg, fopg, folg, reset, lifeFlag;
        float emitValue;
        float location[4];
    } c{};
    static_assert(sizeof c == 144);
    // Edge of a cube of work groups, at 1024 particles a group. A million particles need 977
    // groups, whose cube root is 9.92, so n is 10 and 1000 groups run. The 1e-9 stops a root a
    // hair above a whole number from rounding up to the next.
    const int n = int(std::ceil(std::cbrt(double((kCount + 1023) / 1024)) - 1e-9));
    // Filled by position, so reordering the struct would shift these values without an error.
    c = {n,
         n,
         kCount,
         kCount,
         1.0f / 60,
         1000,
         1000,
         1.0f,
         {1, 1, 0, 1},
         {1, 0, 0, 1},
         {0, -0.1f, 0, 0},
         0.02f,
         0.02f,
         1,
         1,
         1,
         0,
         1,
         1,
         1,
         0,
         1,
         1.0f,
         {0, 0, 0, 0}};
    const GLuint computeConstants = Buffer(sizeof c, &c);
    // The camera at (0, 0, -10) looking along +z, 60 degrees, as the engine's default camera.
    const float f = 1.0f / std::tan(3.14159265f / 6), aspect = float(kWidth) / kHeight, zn = 1, zf = 10000;
    // Laid out for row vectors, with the camera's offset of 10 folded into the last row. The
    // origin comes out with z 9.0009 and w 10, a depth of 0.90009; a point at z = -9, on the near
    // plane, gets depth 0.
    const float viewProjection[16] = {f / aspect,
                                      0,
                                      0,
                                      0,
                                      0,
                                      f,
                                      0,
                                      0,
                                      0,
                                      0,
                                      zf / (zf - zn),
                                      1,
                                      0,
                                      0,
                                      10 * zf / (zf - zn) - zn * zf / (zf - zn),
                                      10};
    // Offsets into these arrays count floats while memcpy counts bytes. Geometry holds the camera
    // position from 0, the view-projection from 4, the inverse view from 20 and the corners from
    // 36 to 55.
    float vertex[32] = {}, geometry[64] = {}, pixel[12] = {0, 0, 1, 0, 1, 1, 1, 1, 0, 5, 25, 0};
    std::memcpy(vertex, viewProjection, 64);
    std::memcpy(vertex + 16, viewProjection, 64);
    geometry[2] = -10;
    std::memcpy(geometry + 4, viewProjection, 64);
    const float inverseView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    std::memcpy(geometry + 20, inverseView, 64);
    const float corners[20] = {-1, 1, 0, 1, 1, 1, 0, -1, -1, -1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1};
    std::memcpy(geometry + 36, corners, 80);
    const GLuint vertexConstants = Buffer(sizeof vertex, vertex),
                 geometryConstants = Buffer(sizeof geometry, geometry),
                 pixelConstants = Buffer(sizeof pixel, pixel);
    GLuint white = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &white);
    glTextureStorage2D(white, 1, GL_RGBA8, 1, 1);
    const uint32_t texel = 0xFFFFFFFFu;
    glTextureSubImage2D(white, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &texel);
    GLuint vao = 0;
    // The draw has no vertex attributes, as the vertex stage reads the state buffer, but a core
    // profile still refuses to draw without a vertex array bound.
    glCreateVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW); // Direct3D's rule, as the engine's device sets it: the quads face the camera

    double ms = BestFrameMs([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.0f, 40 / 255.0f, 100 / 255.0f, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The contents of c don't change between frames; the upload keeps the cost of a constant
        // update in the frame.
        glNamedBufferSubData(computeConstants, 0, sizeof c, &c);
        glBindBufferBase(GL_UNIFORM_BUFFER, Cb(5, 0), computeConstants);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, Srv(5, 0), spawnBuffer);
        for (int k = 0; k < 5; ++k)
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, Srv(5, k + 1), groups[k]);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 48, scratch);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 49, stateBuffer);
        glUseProgram(cs);
        glDispatchCompute(GLuint(n), GLuint(n), GLuint(n));
        // The draw reads the state buffer that the dispatch has just written. Without the barrier
        // it could see old particle states.
        glMemoryBarrier(GL_ALL_BARRIER_BITS);
        // A program made current by glUseProgram takes precedence over a bound pipeline, so it has
        // to be cleared before the draw.
        glUseProgram(0);
        glBindProgramPipeline(pipeline);
        glBindBufferBase(GL_UNIFORM_BUFFER, Cb(0, 0), vertexConstants);
        glBindBufferBase(GL_UNIFORM_BUFFER, Cb(3, 0), geometryConstants);
        glBindBufferBase(GL_UNIFORM_BUFFER, Cb(4, 0), pixelConstants);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, Srv(0, 0), stateBuffer);
        glBindTextureUnit(128, white);
        glBindTextureUnit(129, white);
        glDrawArrays(GL_POINTS, 0, kCount);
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
    // Set before either child starts, so that both sides run under the same environment. An
    // overwrite flag of 0 lets a value given by the user stand.
    setenv("KESTRANE_HEADLESS", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The sides take turns, twice, each keeping its best: a shared machine's load then weighs on both.
    double bare = -1.0, engine = -1.0;
    for (int turn = 0; turn < 2; ++turn) {
        const double b = bench::InChild(BareSide, "ke2-bench-particles", -1.0),
                     e = bench::InChild(EngineSide, "ke2-bench-particles", -1.0);
        // A failed side overwrites both results, even good ones kept from the first turn, so that
        // the check after the loop reports it.
        if (b <= 0 || e <= 0) {
            bare = b, engine = e;
            break;
        }
        // A negative value means nothing is kept yet; std::min alone would hold on to the -1.
        bare = bare < 0 ? b : std::min(bare, b);
        engine = engine < 0 ? e : std::min(engine, e);
    }
    if (bare <= 0 || engine <= 0) {
        std::printf("bench_particles: a side failed to start (engine %g, bare %g)\n", engine, bare);
        return 1;
    }
    std::printf(
        "bench_particles: %d particles stepped and drawn, %dx%d, best of 2 x %d rounds of %d frames\n",
        kCount, kWidth, kHeight, kRounds, kFrames);
    std::printf("engine frame (OpenGL back end): %9.3f ms\n", engine);
    std::printf("bare SDL2 + OpenGL frame:       %9.3f ms\n", bare);
    std::printf("ratio: %.3f\n", engine / bare);
    return 0;
}
