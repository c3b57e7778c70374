// A reference scene through the engine's frame calls, beside a bare OpenGL program of our own that
// draws the same draws: 1,000 mesh instances (5 meshes of 200 instances, 5 materials), 4 directional
// and 64 point lights, one camera, 1280 x 720, no vertical sync, on the same driver. Each side runs
// in a child process of its own. The engine side writes down what its draws used (shader code,
// constant buffers, instance records, vertices, states, textures); the bare side makes exactly
// those GL draws each frame, uploading the constants and instance records again as the engine does,
// into a target of its own that it copies flipped into the window, as any program drawing with
// these D3D-convention shaders must.
#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KestraneEngine2.h"
#include "core/device.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "d3d11/bindings.h"
#include "mesh/mesh_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/texture_lists.h"
#include "support/bench_child.h"
#include "support/bench_engine.h"
#include "support/bench_gl.h"
#include "support/bench_scene.h"

namespace {

namespace fs = std::filesystem;
using namespace bench::scene;
// Each side runs kRuns times, in turns with the other, so that a busy machine slows both alike.
constexpr int kFrames = 15, kRounds = 2, kRuns = 5;

std::string gScenePath; // where the engine side writes its draws down for the bare side

double MeanOf(const uint8_t* rgba, size_t rowPitch) {
    double sum = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                sum += rgba[size_t(y) * rowPitch + size_t(x) * 4 + size_t(c)];
    return sum / (double(kWidth) * kHeight * 3);
}

template <class F> bench::FrameCost BestFrameCost(F&& frame) {
    return bench::BestFrameCost(5, kRounds, kFrames, frame);
}

void Frame() {
    bench::EngineFrame();
    glFinish(); // the frame's GPU work done (the layer leaves its context current)
}

SideResult EngineSide() {
    bench::EngineRunTreeMake(KE2_RUN_DIR, kWidth, kHeight);
    std::ofstream("_res/settings/arrays.ini") << "[OBJECT LIMITS]\r\nPointLight=" << kPointLights << "\r\n";
    if (!iKestraneEngine_Init(nullptr, 1, false) || !iKestraneEngine_GameLogicInitBegin()) return {-1};
    iKestraneEngine_GameLogicInitEnd();
    iVsyncEnable(false);
    if (iLightPointCount() != kPointLights) return {-2};

    CAMERA* camera = nullptr;
    std::vector<MD5MESH*> meshes;
    if (!Build(&camera, meshes)) return {-3};
    Frame(); // the frame end lets the light search run
    iKestraneEngine_LightPointSearch();
    Frame();

    std::vector<RecordedDraw> draws;
    if (!MeshDrawsRecord(meshes, draws)) return {-5};
    DrawsSave(gScenePath, draws);

    SideResult result;
    const bench::FrameCost cost = BestFrameCost(Frame);
    result.ms = cost.wallMs, result.cpuMs = cost.cpuMs;
    result.mean = BackBufferMean();
    Release();
    iKestraneEngine_Exit();
    return result;
}

// ---------------------------------------------------------------------------------------------
// The bare side.

// A precompiled stage of the run tree: its SPIR-V, after the 4-byte length.
std::vector<uint8_t> RunTreeStage(const char* path) {
    std::ifstream in(std::string(KE2_RUN_DIR) + "/_res/default/Precompiled/" + path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() > 4 ? std::vector<uint8_t>(bytes.begin() + 4, bytes.end()) : std::vector<uint8_t>{};
}

SideResult BareSide() {
    const std::vector<RecordedDraw> draws = DrawsLoad(gScenePath);
    if (draws.size() != size_t(kMeshes)) return {-1};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {-1};
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!bench::BareWindowCreate("bare", kWidth, kHeight, &window, &context)) return {-1};
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    GLuint colour = 0, depth = 0, fbo = 0, sampler = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &colour);
    glTextureStorage2D(colour, 1, GL_RGBA8, kWidth, kHeight); // as the engine's back buffer
    glCreateTextures(GL_TEXTURE_2D, 1, &depth);
    glTextureStorage2D(depth, 1, GL_DEPTH_COMPONENT32F, kWidth, kHeight);
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, colour, 0);
    glNamedFramebufferTexture(fbo, GL_DEPTH_ATTACHMENT, depth, 0);
    GLuint textures[kTextures];
    BareTexturesMake(textures, &sampler);
    std::vector<BareDraw> bare(draws.size());
    for (size_t k = 0; k < draws.size(); ++k)
        if (!BareDrawMake(draws[k], bare[k])) return {-2};
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_CULL_FACE);
    glViewportIndexedf(0, 0, 0, kWidth, kHeight);

    // The chain's targets (colour 61, 62, 63), the quad and the two passes' programs.
    GLuint chainColour[3] = {}, chainTargets[3] = {};
    glCreateTextures(GL_TEXTURE_2D, 3, chainColour);
    glCreateFramebuffers(3, chainTargets);
    for (int i = 0; i < 3; ++i) {
        glTextureStorage2D(chainColour[i], 1, GL_RGBA8, kWidth, kHeight);
        glNamedFramebufferTexture(chainTargets[i], GL_COLOR_ATTACHMENT0, chainColour[i], 0);
    }
    const float quad[4][10] = {{-1, 1, 0, 1, 0, 0, 1, 0, 0, 1},
                               {1, 1, 0, 1, 1, 0, 0, 1, 0, 1},
                               {-1, -1, 0, 1, 0, 1, 0, 0, 1, 1},
                               {1, -1, 0, 1, 1, 1, 1, 1, 0, 1}};
    GLuint quadBuffer = 0, quadVao = 0;
    glCreateBuffers(1, &quadBuffer);
    glNamedBufferStorage(quadBuffer, sizeof quad, quad, 0);
    glCreateVertexArrays(1, &quadVao);
    const struct {
        GLuint location;
        GLint size;
        GLuint offset;
    } quadAttributes[] = {
        {KE2_LOCATION_POSITION, 4, 0}, {KE2_LOCATION_TEXCOORD0, 2, 16}, {KE2_LOCATION_COLOR0, 4, 24}};
    for (const auto& a : quadAttributes) {
        glVertexArrayAttribFormat(quadVao, a.location, a.size, GL_FLOAT, GL_FALSE, a.offset);
        glVertexArrayAttribBinding(quadVao, a.location, 0);
        glEnableVertexArrayAttrib(quadVao, a.location);
    }
    glVertexArrayVertexBuffer(quadVao, 0, quadBuffer, 0, 40);
    const GLuint quadVs = bench::SpirvProgram(GL_VERTEX_SHADER, RunTreeStage("POSTPROCESS/base/vs.hlslo"));
    const GLuint copyPs =
        bench::SpirvProgram(GL_FRAGMENT_SHADER, RunTreeStage("POSTPROCESS/operations/copy_texture/ps.hlslo"));
    const GLuint colourPs =
        bench::SpirvProgram(GL_FRAGMENT_SHADER, RunTreeStage("POSTPROCESS/base/ps.hlslo"));
    if (!quadVs || !copyPs || !colourPs) return {-2};
    GLuint copyPipeline = 0, colourPipeline = 0;
    glCreateProgramPipelines(1, &copyPipeline);
    glUseProgramStages(copyPipeline, GL_VERTEX_SHADER_BIT, quadVs);
    glUseProgramStages(copyPipeline, GL_FRAGMENT_SHADER_BIT, copyPs);
    glCreateProgramPipelines(1, &colourPipeline);
    glUseProgramStages(colourPipeline, GL_VERTEX_SHADER_BIT, quadVs);
    glUseProgramStages(colourPipeline, GL_FRAGMENT_SHADER_BIT, colourPs);
    // The identity colour correction as the engine uploads it (transposed, contrast's -1 offset).
    const float colourBlock[20] = {1, 0, 0, -1, 0, 1, 0, -1, 0, 0, 1, -1, 0, 0, 0, 1, 1, 1, 1, 1};
    GLuint colourConstants = 0;
    glCreateBuffers(1, &colourConstants);
    glNamedBufferStorage(colourConstants, sizeof colourBlock, colourBlock, 0);

    SideResult result;
    const bench::FrameCost cost = BestFrameCost([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        const float clear[4] = {0.0f, 40 / 255.0f, 100 / 255.0f, 1.0f};
        glClearNamedFramebufferfv(fbo, GL_COLOR, 0, clear);
        const float one = 1.0f;
        glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &one);
        for (const BareDraw& b : bare)
            BareDrawIssue(b, textures, sampler);
        // The camera's post-process chain with every effect off, as the engine draws it: its work
        // targets cleared, the scene copied into the last one, the colour pass from there into the
        // window's image, which the window then shows (row 0 its top).
        const float black[4] = {0, 0, 0, 1};
        for (GLuint f : chainTargets)
            glClearNamedFramebufferfv(f, GL_COLOR, 0, black);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        glBindVertexArray(quadVao);
        glBindSampler(GLuint(KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)), sampler);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, chainTargets[2]);
        glBindProgramPipeline(copyPipeline);
        glBindTextureUnit(GLuint(KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)), colour);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glBindProgramPipeline(colourPipeline);
        glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(KE2_CB_BINDING(KE2_STAGE_PS, 0)), colourConstants);
        glBindTextureUnit(GLuint(KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)), chainColour[2]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_BLEND);
        glDisable(GL_FRAMEBUFFER_SRGB);
        glBlitNamedFramebuffer(fbo, 0, 0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        glEnable(GL_FRAMEBUFFER_SRGB);
        SDL_GL_SwapWindow(window);
        glFinish();
    });
    result.ms = cost.wallMs, result.cpuMs = cost.cpuMs;
    std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4);
    glGetTextureImage(colour, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(image.size()), image.data());
    result.mean = MeanOf(image.data(), size_t(kWidth) * 4);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}

} // namespace

// With "engine" or "bare" as its argument it runs only that side (for profiling); the bare side
// then replays the draws an earlier engine run left behind.
int main(int argc, char** argv) {
    SidesEnvironmentSet();
    const std::string only = argc > 1 ? argv[1] : "";
    gScenePath = (fs::temp_directory_path() / "ke2-bench-scene-frame.bin").string();
    SideResult engine, bare;
    SidesRun(EngineSide, BareSide, only, kRuns, "ke2-bench-scene-frame", engine, bare);
    if (only.empty()) fs::remove(gScenePath);
    if (!only.empty()) {
        const SideResult& r = only == "bare" ? bare : engine;
        std::printf("bench_scene_frame %s side: %.3f ms clock, %.3f ms processor, mean colour %.3f\n",
                    only.c_str(), r.ms, r.cpuMs, r.mean);
        return r.ms > 0 ? 0 : 1;
    }
    if (bare.ms <= 0 || engine.ms <= 0) {
        std::printf("bench_scene_frame: a side failed (engine %g, bare %g)\n", engine.ms, bare.ms);
        return 1;
    }
    std::printf("bench_scene_frame: %d mesh instances (%d meshes, %d materials), 4 directional and %d point "
                "lights, %dx%d, no vertical sync, best of %d runs of %d rounds of %d frames\n",
                kMeshes * kInstancesPerMesh, kMeshes, kMeshes, kPointLights, kWidth, kHeight, kRuns, kRounds,
                kFrames);
    std::printf("the same picture: mean colour byte %.3f (engine) and %.3f (bare)\n", engine.mean, bare.mean);
    // On a machine many others share, the clock measures their load as much as the frame; the
    // processor time the frame takes (every thread of the process: the driver's rasteriser threads,
    // the engine's own) is the cost each side controls, so the ratio is taken on it.
    std::printf("engine frame (frame calls, OpenGL back end): %8.3f ms clock, %8.3f ms processor\n",
                engine.ms, engine.cpuMs);
    std::printf("bare OpenGL program, the same draws:         %8.3f ms clock, %8.3f ms processor\n", bare.ms,
                bare.cpuMs);
    std::printf("clock ratio: %.3f\n", engine.ms / bare.ms);
    std::printf("ratio: %.3f\n", engine.cpuMs / bare.cpuMs);
    return 0;
}
