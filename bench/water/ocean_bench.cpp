// The ocean's simulation step per frame on the OpenGL back end: the spectrum update and the six
// radix-8 FFT passes over three 512 x 512 slices and the displacement and gradient maps, beside a bare SDL2 +
// OpenGL program that loads the same SPIR-V stages and dispatches and draws them over buffers and maps of the
// same sizes. Each step ends when the GPU has done it; each side runs in its own process.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KestraneEngine2.h"
#include "d3d11/bindings.h"
#include "effects/ocean_simulation.h"
#include "support/bench_child.h"
#include "support/bench_gl.h"

namespace {

// The stride tables, the threshold strides of 32768 and 64 and the ten mip levels further down are
// written out for 512, so another size needs all of them worked out again.
constexpr int kSize = 512;
constexpr int kFrames = 30, kRounds = 5;

// Returns milliseconds per step, or -1 when the engine or the ocean's shaders can't be set up;
// main takes a value of zero or less as a failed start.
double EngineSide() {
    bench::EngineRunTreeMake(KE2_RUN_DIR, 64, 64);
    if (!iKestraneEngine_Init(nullptr, 1 /* shown */, false) || !iKestraneEngine_GameLogicInitBegin())
        return -1;
    iKestraneEngine_GameLogicInitEnd();
    OceanSimulationCreate(OceanSimulationParams{});
    // Without this test a missing shader would still produce a time, and the ratio would compare
    // different work.
    if (!gOceanSimulation.fft.radix008A || !gOceanSimulation.updateSpectrum) return -1;
    float t = 0;
    // The clock moves a sixtieth of a second per call whatever the real frame time, as on the bare
    // side, so both sides step through the same simulated instants.
    double ms = bench::BestFrameMs(3, kRounds, kFrames, [&] {
        OceanSimulationStep(t += 1.0f / 60.0f);
        glFinish(); // the layer leaves its context current
    });
    iKestraneEngine_Exit();
    return ms;
}

// Reads a whole precompiled stage and drops its first four bytes, so what is returned starts at
// the fifth. A missing file or one shorter than four bytes gives an empty vector; the program
// built from it is then tested for zero by the caller.
std::vector<uint8_t> Stage(const char* path) {
    std::ifstream in(std::string(KE2_RUN_DIR) + "/_res/default/Precompiled/" + path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 4) return {};
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

// Creates the buffer by name, without binding it. The target picks just the usage hint: dynamic
// draw for uniform buffers, which the CPU fills, and dynamic copy for the rest. With null data the
// storage is allocated but its contents are undefined until something writes them.
GLuint Buffer(GLenum target, size_t bytes, const void* data) {
    GLuint b = 0;
    glCreateBuffers(1, &b);
    glNamedBufferData(b, GLsizeiptr(bytes), data,
                      target == GL_UNIFORM_BUFFER ? GL_DYNAMIC_DRAW : GL_DYNAMIC_COPY);
    return b;
}

// Programs, maps and buffers are all made before the timed lambda, so a measured frame holds just
// the constant upload, the bindings, the dispatches and the draws.
double BareSide() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!bench::BareWindowCreate("bare", 64, 64, &window, &context)) return -1;
    GLuint spectrum = bench::SpirvProgram(GL_COMPUTE_SHADER, Stage("BASE/ocean/cs/update_spectrum/cs.hlslo"));
    GLuint radix = bench::SpirvProgram(GL_COMPUTE_SHADER, Stage("BASE/ocean/cs/fft_radix008a_cs/cs.hlslo"));
    GLuint radixLast =
        bench::SpirvProgram(GL_COMPUTE_SHADER, Stage("BASE/ocean/cs/fft_radix008a_cs2/cs.hlslo"));
    if (!spectrum || !radix || !radixLast) return -1;
    // The two map passes: one quad each into 512 x 512 float maps, then the gradient map's mips.
    GLuint quadVs = bench::SpirvProgram(GL_VERTEX_SHADER, Stage("BASE/ocean/update_displacement/vs.hlslo"));
    GLuint displacementPs =
        bench::SpirvProgram(GL_FRAGMENT_SHADER, Stage("BASE/ocean/update_displacement/ps.hlslo"));
    GLuint gradientPs =
        bench::SpirvProgram(GL_FRAGMENT_SHADER, Stage("BASE/ocean/gen_gradient_folding/ps.hlslo"));
    if (!quadVs || !displacementPs || !gradientPs) return -1;
    // Both pipelines share one vertex stage and differ in the fragment stage alone.
    GLuint displacementPipeline = 0, gradientPipeline = 0;
    glCreateProgramPipelines(1, &displacementPipeline);
    glUseProgramStages(displacementPipeline, GL_VERTEX_SHADER_BIT, quadVs);
    glUseProgramStages(displacementPipeline, GL_FRAGMENT_SHADER_BIT, displacementPs);
    glCreateProgramPipelines(1, &gradientPipeline);
    glUseProgramStages(gradientPipeline, GL_VERTEX_SHADER_BIT, quadVs);
    glUseProgramStages(gradientPipeline, GL_FRAGMENT_SHADER_BIT, gradientPs);
    GLuint maps[2], fbos[2];
    const GLenum formats[2] = {GL_RGBA32F, GL_RGBA16F};
    glCreateTextures(GL_TEXTURE_2D, 2, maps);
    glCreateFramebuffers(2, fbos);
    for (int m = 0; m < 2; ++m) {
        // Ten levels take 512 down to 1 (512, 256, ... 2, 1). The framebuffer gets level 0; the
        // lower levels of the second map are filled by the mipmap call at the end of each frame.
        glTextureStorage2D(maps[m], 10, formats[m], kSize, kSize);
        glTextureParameteri(maps[m], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glNamedFramebufferTexture(fbos[m], GL_COLOR_ATTACHMENT0, maps[m], 0);
    }
    // Four corners as x, y, z, w in triangle-strip order, 16 bytes each, which is the stride given
    // to the vertex array below.
    const float quad[16] = {-1, -1, 0, 1, -1, 1, 0, 1, 1, -1, 0, 1, 1, 1, 0, 1};
    GLuint quadBuffer = Buffer(GL_ARRAY_BUFFER, sizeof quad, quad), vao = 0;
    glCreateVertexArrays(1, &vao);
    glVertexArrayVertexBuffer(vao, 0, quadBuffer, 0, 16);
    glEnableVertexArrayAttrib(vao, KE2_LOCATION_POSITION);
    glVertexArrayAttribFormat(vao, KE2_LOCATION_POSITION, 4, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(vao, KE2_LOCATION_POSITION, 0);

    // Entries come to 516 x 513 = 264708, and the three slices to 786432 elements. At 8 bytes an
    // element, two floats, each of the three slice buffers takes 6291456 bytes.
    const size_t entries = size_t(kSize + 4) * (kSize + 1), slices = 3 * size_t(kSize) * kSize;
    std::vector<float> h0(entries * 2, 1e-3f), omega(entries, 1.0f);
    GLuint h0Buffer = Buffer(GL_SHADER_STORAGE_BUFFER, h0.size() * 4, h0.data());
    GLuint omegaBuffer = Buffer(GL_SHADER_STORAGE_BUFFER, omega.size() * 4, omega.data());
    GLuint ht = Buffer(GL_SHADER_STORAGE_BUFFER, slices * 8, nullptr);
    GLuint dxyz = Buffer(GL_SHADER_STORAGE_BUFFER, slices * 8, nullptr);
    GLuint tmp = Buffer(GL_SHADER_STORAGE_BUFFER, slices * 8, nullptr);
    // The fifth and sixth values are the starts of the second and third slices in elements: 262144
    // and 524288.
    const uint32_t immutable[8] = {kSize, kSize + 4, kSize, kSize, kSize * kSize, 2 * kSize * kSize, 0, 0};
    GLuint immutableBuffer = Buffer(GL_UNIFORM_BUFFER, sizeof immutable, immutable);
    GLuint perFrame = Buffer(GL_UNIFORM_BUFFER, 16, nullptr);
    // Four integers, one float and three words of padding make 32 bytes, a multiple of the 16 that
    // uniform blocks are laid out in. The order of the fields is the layout the shader reads.
    struct Pass {
        uint32_t threads, outStride, inStride, phaseStride;
        float phaseBase;
        uint32_t pad[3];
    };
    // Each pass divides the stride by 8. Six radix-8 passes cover 8^6 = 262144 = 512 x 512 points,
    // three passes for each dimension.
    const uint32_t inStrides[6] = {32768, 4096, 512, 64, 8, 1};
    GLuint passBuffers[6];
    // The phase starts at -2 pi / 262144 and grows eightfold per pass. Times the phase stride,
    // pass 0 gives 512 x -2 pi / 262144 = -2 pi / 512, the same as pass 3 with stride 1, so both
    // dimensions go through the same angles; passes 2 and 5 end at -2 pi / 8.
    double phase = -2.0 * M_PI / (kSize * kSize);
    for (int p = 0; p < 6; ++p, phase *= 8) {
        Pass c = {3 * kSize * kSize / 8, p < 3 ? 32768u : 64u, inStrides[p],
                  p < 3 ? 512u : 1u,     float(phase),         {}};
        passBuffers[p] = Buffer(GL_UNIFORM_BUFFER, sizeof c, &c);
    }

    float t = 0;
    double ms = bench::BestFrameMs(3, kRounds, kFrames, [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        t += 1.0f / 60.0f;
        const float constants[4] = {t * 0.8f, 1.3f, kSize / 2000.0f, 0};
        glNamedBufferSubData(perFrame, 0, sizeof constants, constants);
        glUseProgram(spectrum);
        // These slots are bound again each frame because the FFT passes reuse compute slot 0 of
        // all three kinds and leave their last buffers there.
        glBindBufferBase(GL_UNIFORM_BUFFER, KE2_CB_BINDING(KE2_STAGE_CS, 0), immutableBuffer);
        glBindBufferBase(GL_UNIFORM_BUFFER, KE2_CB_BINDING(KE2_STAGE_CS, 1), perFrame);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 0), h0Buffer);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 1), omegaBuffer);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, KE2_UAV_BUFFER_BINDING(KE2_STAGE_CS, 0), ht);
        glDispatchCompute(kSize / 16, kSize / 16, 1);
        for (int p = 0; p < 6; ++p) {
            // Storage writes of one dispatch are not visible to the next without a barrier, and
            // each pass reads what the one before it wrote.
            glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
            // The passes alternate between two buffers: ht to tmp, tmp to dxyz, dxyz to tmp and so
            // on. Pass 5 is odd, so the result lands in dxyz, which the displacement pass reads.
            // With an odd number of passes it would end in tmp.
            GLuint src = p == 0 ? ht : (p % 2 == 0 ? dxyz : tmp), dst = p % 2 == 0 ? tmp : dxyz;
            glUseProgram(p == 5 ? radixLast : radix);
            glBindBufferBase(GL_UNIFORM_BUFFER, KE2_CB_BINDING(KE2_STAGE_CS, 0), passBuffers[p]);
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 0), src);
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, KE2_UAV_BUFFER_BINDING(KE2_STAGE_CS, 0), dst);
            // 786432 / 8 = 98304 butterflies, split into 768 groups of 128.
            glDispatchCompute(3 * kSize * kSize / 8 / 128, 1, 1);
        }
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        // A program made current with glUseProgram takes precedence over a bound pipeline, so the
        // last compute program has to be released before the draws.
        glUseProgram(0);
        glViewport(0, 0, kSize, kSize);
        glBindVertexArray(vao);
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
        glBindProgramPipeline(displacementPipeline);
        glBindBufferBase(GL_UNIFORM_BUFFER, KE2_CB_BINDING(KE2_STAGE_PS, 0), immutableBuffer);
        glBindBufferBase(GL_UNIFORM_BUFFER, KE2_CB_BINDING(KE2_STAGE_PS, 1), perFrame);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, KE2_SRV_BUFFER_BINDING(KE2_STAGE_PS, 0), dxyz);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
        glBindProgramPipeline(gradientPipeline);
        // The gradient pass samples the displacement map drawn just before, so the two draws can't
        // change places.
        glBindTextureUnit(KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0), maps[0]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glGenerateTextureMipmap(maps[1]);
        // Waits for the GPU inside the timed call; otherwise the time would cover little more than
        // queuing the commands.
        glFinish();
    });
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ms;
}

} // namespace

int main() {
    // The last argument 0 keeps a value the caller has already set. The variables are set before
    // the two sides run, so both children see them.
    setenv("KESTRANE_HEADLESS", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    double bare = bench::InChild(BareSide, "ke2-bench-ocean", -1.0),
           engine = bench::InChild(EngineSide, "ke2-bench-ocean", -1.0);
    if (bare <= 0 || engine <= 0) {
        std::printf("bench_ocean: a side failed to start (engine %g, bare %g)\n", engine, bare);
        return 1;
    }
    std::printf(
        "bench_ocean: one simulation step (spectrum, 512x512x3 FFT, two maps), best of %d rounds of %d\n",
        kRounds, kFrames);
    std::printf("engine ocean step (OpenGL back end): %8.3f ms\n", engine);
    std::printf("bare OpenGL compute step:            %8.3f ms\n", bare);
    // Above 1 the engine is slower: 0.6 ms against 0.5 ms prints 1.200.
    std::printf("ratio: %.3f\n", engine / bare);
    return 0;
}
