// Screen text: 2,000 prints of 40 characters a frame through iPrint and the engine's frame calls,
// beside a bare OpenGL program of our own that draws the same glyph quads from the same glyph sheet
// with the same shader code, 640 x 480, no vertical sync. Each side runs in a child process of its
// own. The engine side writes its sheet and one frame's quads down for the bare side, which uploads
// the quads again every frame as the engine does, into a target of its own copied flipped into the
// window (the shaders keep Direct3D's conventions).
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KestraneEngine2.h"
#include "core/fonts.h"
#include "d3d11/backend.h"
#include "d3d11/bindings.h"
#include "dwrite/dwrite.h"
#include "support/bench_child.h"
#include "support/bench_engine.h"
#include "support/bench_gl.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 640, kHeight = 480;
constexpr int kPrints = 2000, kCharacters = 40;
constexpr int kFrames = 10, kRounds = 3, kRuns = 3;

// main sets this before either side runs; EngineSide writes the file through DataWrite, and
// BareSide reads it back.
std::string gDataPath; // the engine side's sheet and quads, for the bare side

// ms stays at -1 until a side has finished measuring, so every early return hands back a value
// that main's tests against zero take for a failure.
struct Result {
    double ms = -1, cpuMs = -1;
    int quads = 0;
};

// Print i: 40 characters of a line that changes with i, in 60 rows of 34 prints down the screen.
void PrintText(int i, char* out) {
    // 66 characters, with sizeof less one leaving out the terminator. Both steps, 7 and 13, share
    // no factor with 66, so the 40 characters of a line are all different and a line comes round
    // again only after 66 prints. Print 1 at k = 2 takes index 7 + 26 = 33, an h.
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .:-";
    for (int k = 0; k < kCharacters; ++k)
        out[k] = kAlphabet[(i * 7 + k * 13) % (sizeof kAlphabet - 1)];
    // The caller's buffer therefore needs kCharacters + 1 bytes.
    out[kCharacters] = 0;
}

// Queues every print first and then runs a single engine frame, which is the unit BestFrameCost
// times. texts must hold at least kPrints strings.
void EngineFramePrints(FONT* font, const std::vector<std::string>& texts) {
    D3DXVECTOR4 colour(1, 1, 1, 1);
    for (int i = 0; i < kPrints; ++i) {
        // The division is done in integers, so a row moves down only after 34 prints. Print 35 is
        // column 1 of row 1, at about (-15.1, 11.6); the last one, 1999, is column 27 of row 58.
        D3DXVECTOR2 at(-16.0f + 0.9f * float(i % 34), 12.0f - 0.4f * float(i / 34));
        // Neighbouring prints differ in colour, x stepping through 0, 0.25, 0.5, 0.75 and 1: print
        // 7 gets 0.5.
        colour.x = float(i % 5) / 4.0f;
        iPrint(const_cast<char*>(texts[i].c_str()), 12.0f, &at, &colour, font, false);
    }
    bench::EngineFrame();
}

// The quads of one frame as the draw lays them out, and the sheet they point into.
void DataWrite(FONT* font) {
    std::vector<dwrite::GlyphQuad> quads;
    FontPrintEntryView e{};
    const dwrite::Font* face = FontWrapper(font);
    // Walks the queue by index until no entry is left, all prints gathering in the one quads
    // vector. The prints must still be queued here, so no frame may run between the iPrint calls
    // and this loop.
    for (int i = 0; FontPrintEntry(font, i, &e); ++i)
        dwrite::StringLayout(const_cast<dwrite::Font*>(face), e.text, e.size, e.position.x, e.position.y,
                             FontColourPack(e.colour), FW1_BOTTOM, quads);
    const dwrite::Sheet s = dwrite::FontSheet(face);
    std::ofstream out(gDataPath, std::ios::binary);
    // File layout: three 32-bit integers, then width times height sheet bytes, one for each texel,
    // then the quads as raw structs. BareSide reads in this same order, so a change here must be
    // made there too.
    const int32_t header[3] = {s.width, s.height, int32_t(quads.size())};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(s.texels), std::streamsize(size_t(s.width) * s.height));
    out.write(reinterpret_cast<const char*>(quads.data()), std::streamsize(quads.size() * sizeof quads[0]));
}

// Returns the cost of the timed frames and leaves the data file behind for BareSide. The run tree,
// the environment and the backend choice are all set before the engine is initialised.
Result EngineSide() {
    Result r;
    bench::EngineRunTreeMake(KE2_RUN_DIR, kWidth, kHeight);
    fs::create_directory_symlink(std::string(KE2_RUN_DIR) + "/_res/fonts", "_res/fonts");
    setenv("KESTRANE_HEADLESS", "1", 1);
    d3d11::ForceRecordingBackend(false);
    if (!iKestraneEngine_Init(nullptr, 1, false) || !iKestraneEngine_GameLogicInitBegin()) return r;
    iKestraneEngine_GameLogicInitEnd();
    iVsyncEnable(false);
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    FONT* font = iFontCreate(const_cast<char*>("Ubuntu"), DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                             DWRITE_FONT_STRETCH_NORMAL, camera);
    if (!font) return r;
    // The strings are built ahead, so that making them is not part of the timed frames.
    std::vector<std::string> texts(kPrints);
    char line[kCharacters + 1];
    for (int i = 0; i < kPrints; ++i) {
        PrintText(i, line);
        texts[i] = line;
    }
    const bench::FrameCost cost =
        bench::BestFrameCost(3, kRounds, kFrames, [&] { EngineFramePrints(font, texts); });
    // One more frame's queue, written down before it is drawn.
    D3DXVECTOR4 colour(1, 1, 1, 1);
    // Same texts, positions and colours as in EngineFramePrints, but with no frame call, so the
    // queue stays full for DataWrite. The two loops must stay alike, or the bare side would draw
    // other quads than those timed here.
    for (int i = 0; i < kPrints; ++i) {
        D3DXVECTOR2 at(-16.0f + 0.9f * float(i % 34), 12.0f - 0.4f * float(i / 34));
        colour.x = float(i % 5) / 4.0f;
        iPrint(const_cast<char*>(texts[i].c_str()), 12.0f, &at, &colour, font, false);
    }
    DataWrite(font);
    iPrintsHide();
    iKestraneEngine_Exit();
    // DataWrite returns nothing, so the quad count is read back from the header. Its stream was
    // closed when it returned, so the bytes are already in the file.
    std::ifstream in(gDataPath, std::ios::binary);
    int32_t header[3] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    r.quads = header[2];
    r.ms = cost.wallMs;
    r.cpuMs = cost.cpuMs;
    return r;
}

// Reads one compiled shader stage and drops the first four bytes of the file. A missing file or
// one shorter than that gives an empty vector.
std::vector<uint8_t> StageCode(const char* file) {
    std::ifstream in(std::string(KE2_RUN_DIR) + "/_res/default/Precompiled/TEXT/glyphs/" + file,
                     std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 4) return {};
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

Result BareSide() {
    Result r;
    std::ifstream in(gDataPath, std::ios::binary);
    int32_t header[3] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const int sw = header[0], sh = header[1], n = header[2];
    // A file that could not be opened leaves the header at zero and ends here, before any size is
    // used for an allocation.
    if (sw <= 0 || sh <= 0 || n <= 0) return r;
    std::vector<uint8_t> sheet(size_t(sw) * sh);
    std::vector<dwrite::GlyphQuad> quads(static_cast<size_t>(n));
    in.read(reinterpret_cast<char*>(sheet.data()), std::streamsize(sheet.size()));
    in.read(reinterpret_cast<char*>(quads.data()), std::streamsize(quads.size() * sizeof quads[0]));
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return r;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!bench::BareWindowCreate("bench_text bare", kWidth, kHeight, &window, &context)) return r;
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    const GLuint vs = bench::SpirvProgram(GL_VERTEX_SHADER, StageCode("vs.hlslo"));
    const GLuint ps = bench::SpirvProgram(GL_FRAGMENT_SHADER, StageCode("ps.hlslo"));
    if (!vs || !ps) return r;
    GLuint pipeline = 0, vao = 0, texture = 0, sampler = 0, glyphs = 0, constants = 0, indices = 0,
           target = 0, fbo = 0;
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, ps);
    glCreateVertexArrays(1, &vao);
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_R8, sw, sh);
    // Sheet rows are packed at one byte a texel. With the default alignment of 4, a sheet 510 wide
    // would be read as if its rows were 512 bytes apart, and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(texture, 0, 0, 0, sw, sh, GL_RED, GL_UNSIGNED_BYTE, sheet.data());
    glCreateSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glCreateBuffers(1, &glyphs);
    // Only the storage is made here; the frame fills it.
    glNamedBufferData(glyphs, GLsizeiptr(quads.size() * sizeof quads[0]), nullptr, GL_DYNAMIC_DRAW);
    // Factors from pixels to clip units and from texels to texture coordinates: 320 pixels times 2
    // / 640 is 1, half of the clip range's width of 2.
    const float c[4] = {2.0f / kWidth, 2.0f / kHeight, 1.0f / float(sw), 1.0f / float(sh)};
    glCreateBuffers(1, &constants);
    glNamedBufferData(constants, sizeof c, c, GL_DYNAMIC_DRAW);
    // Two triangles sharing the edge 1-2, so four corners make a quad.
    const uint32_t quad[6] = {0, 1, 2, 2, 1, 3};
    glCreateBuffers(1, &indices);
    glNamedBufferData(indices, sizeof quad, quad, GL_STATIC_DRAW);
    glVertexArrayElementBuffer(vao, indices);
    glCreateTextures(GL_TEXTURE_2D, 1, &target);
    glTextureStorage2D(target, 1, GL_RGBA8, kWidth, kHeight);
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, target, 0);
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kWidth, kHeight);
        const float clear[4] = {0, 0, 0, 1};
        glClearNamedFramebufferfv(fbo, GL_COLOR, 0, clear);
        glNamedBufferSubData(glyphs, 0, GLsizeiptr(quads.size() * sizeof quads[0]), quads.data());
        glNamedBufferSubData(constants, 0, sizeof c, c);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the target stays opaque: a source alpha of 0.25 over 1
        // gives 0.25 + 0.75 = 1, where the colour factors would give 0.0625 + 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindProgramPipeline(pipeline);
        glBindVertexArray(vao);
        // The binding numbers come from the engine's own macros, since the shader code is the
        // engine's and looks for its resources there.
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, KE2_SRV_BUFFER_BINDING(KE2_STAGE_VS, 0), glyphs);
        glBindBufferBase(GL_UNIFORM_BUFFER, KE2_CB_BINDING(KE2_STAGE_VS, 0), constants);
        glBindTextureUnit(KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0), texture);
        glBindSampler(KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0), sampler);
        // One instance for each glyph quad, all drawn in a single call.
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, GLsizei(quads.size()));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The destination's y runs from kHeight down to 0, which is the flip: with the upper-left
        // clip origin the target's row 0 is the top of the picture, while the window's row 0 is
        // its bottom.
        glBlitNamedFramebuffer(fbo, 0, 0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        SDL_GL_SwapWindow(window);
    };
    const bench::FrameCost cost = bench::BestFrameCost(3, kRounds, kFrames, frame);
    r.ms = cost.wallMs;
    r.cpuMs = cost.cpuMs;
    r.quads = n;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    bench::GlSidesEnvironment();
    // The argument engine runs that side alone; any argument at all cuts the runs to one.
    const std::string only = argc > 1 ? argv[1] : "";
    gDataPath = (fs::temp_directory_path() / "ke2-bench-text.bin").string();
    Result engine, bare;
    auto best = [](Result& into, const Result& got) { bench::KeepBest(into, got); };
    for (int run = 0; run < (only.empty() ? kRuns : 1); ++run) {
        best(engine, bench::InChild(EngineSide, "ke2-bench-text", Result{}));
        // The engine side has to come first, as it writes the file this side loads.
        if (only != "engine" && engine.ms > 0)
            best(bare, bench::InChild(BareSide, "ke2-bench-text", Result{}));
    }
    fs::remove(gDataPath);
    if (only == "engine") {
        std::printf("bench_text engine side: %.3f ms clock, %.3f ms processor, %d quads\n", engine.ms,
                    engine.cpuMs, engine.quads);
        return engine.ms > 0 ? 0 : 1;
    }
    if (bare.ms <= 0 || engine.ms <= 0) {
        std::printf("bench_text: a side failed (engine %g, bare %g)\n", engine.ms, bare.ms);
        return 1;
    }
    std::printf(
        "bench_text: %d prints of %d characters a frame (%d glyph quads), %dx%d, no vertical sync, best "
        "of %d runs of %d rounds of %d frames\n",
        kPrints, kCharacters, engine.quads, kWidth, kHeight, kRuns, kRounds, kFrames);
    std::printf("engine frame (iPrint and the frame calls):  %8.3f ms clock, %8.3f ms processor\n", engine.ms,
                engine.cpuMs);
    std::printf("bare OpenGL program, the same glyph quads:  %8.3f ms clock, %8.3f ms processor\n", bare.ms,
                bare.cpuMs);
    // Above 1 the engine is the slower side: 3 ms against 2 ms prints 1.500. The line after it
    // compares processor time in the same way.
    std::printf("clock ratio: %.3f\n", engine.ms / bare.ms);
    std::printf("ratio: %.3f\n", engine.cpuMs / bare.cpuMs);
    return 0;
}
