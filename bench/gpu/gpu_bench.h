// What the draw benchmarks share: one scene drawn 10,000 times a frame into a 1280 x 720 target, each
// draw with its own constants (a discarding map, as the engine uploads them) and four textures, through
// the d3d11 layer and through a bare OpenGL 4.5 program of our own that makes the same GL draws.
// `pipelines` > 1 cycles the draws through that many warm shader pairs. Off-screen unless a display is
// there; both sides run in turns, so a busy machine slows each about equally.
#pragma once
#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "d3d11/backend.h"
#include "d3d11/bindings.h"
#include "d3d11/d3d11.h"
#include "support/bench_gl.h"

namespace gpubench {

// Both sides draw into an off-screen target of this size, and ConstantsOf turns pixels into clip
// space with the same numbers.
constexpr int kWidth = 1280, kHeight = 720;
// kTextures is tied to the samplers array in Layer::Create, which spells out four entries, so the
// two must change together.
constexpr int kDraws = 10000, kTextures = 4, kTextureSize = 64;
// Counted rounds. Run makes one more, round 0, which it throws away.
constexpr int kRounds = 31;

using Clock = std::chrono::steady_clock;

// The best of the rounds: on a shared machine the least disturbed one says most about the cost.
inline double Best(const std::vector<double>& v) {
    // The vector must not be empty, since the end iterator would be dereferenced. Run pushes one
    // figure per counted round, so kRounds has to stay at 1 or more.
    return *std::min_element(v.begin(), v.end());
}

// Reads a whole compiled shader stage into memory. A file that can't be opened gives an empty
// vector and no error here, so a wrong directory only shows once shaders are made from it.
inline std::vector<uint8_t> Spirv(const char* stage) {
    std::ifstream f(std::string(BENCH_GPU_SPIRV_DIR) + "/mesh_" + stage + ".spv", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Five packed floats, 20 bytes: position at byte 0, texcoord at byte 12. Both sides write that 12
// as a literal in their vertex layouts, so a field added or moved here must be followed there.
struct Vertex {
    float position[3], texcoord[2];
};
constexpr Vertex kQuad[4] = {
    {{0, 0, 0.5f}, {0, 0}}, {{1, 0, 0.5f}, {1, 0}}, {{0, 1, 0.5f}, {0, 1}}, {{1, 1, 0.5f}, {1, 1}}};
// The two triangles share the edge between corners 1 and 2 and wind the same way, so face culling
// treats both halves of the quad alike.
constexpr uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};

// The per-draw constants: a 4 x 4 pixel quad somewhere on the target, and a tint.
struct Constants {
    // x and y offset followed by x and y scale, in clip-space units. With spare the struct is 16
    // floats, 64 bytes, which meets Direct3D 11's rule that a constant buffer's size is a multiple
    // of 16.
    float offsetScale[4], tint[4], spare[8];
};
// Depends on nothing but its argument, so both sides upload identical bytes for the same draw and
// frame.
inline Constants ConstantsOf(int draw) {
    Constants c{};
    // Picks one of 320 columns, each 4 pixels wide. Draw 50 gives 350 % 316 = 34, so the offset is
    // -1 + 68 / 320 = -0.7875, which is pixel 136. The highest column, 315, covers pixels 1260 to
    // 1263 and stays inside the target.
    c.offsetScale[0] = -1.0f + 2.0f * float((draw * 7) % 316) / 320.0f;
    // The same with 180 rows of 4 pixels. The highest row, 177, ends at pixel 712 of 720.
    c.offsetScale[1] = -1.0f + 2.0f * float((draw * 3) % 178) / 180.0f;
    // Clip space is 2 units across, so 8 / 1280 of a unit is 4 pixels.
    c.offsetScale[2] = 8.0f / kWidth;
    c.offsetScale[3] = 8.0f / kHeight;
    c.tint[0] = float(draw % 10) / 10.0f, c.tint[1] = 0.5f, c.tint[2] = 1.0f, c.tint[3] = 1.0f;
    return c;
}

// Fills a texture with repeatable noise: the texel index times a large odd constant, cut to 32
// bits. The texture number shifts the values so the four differ, and the OR makes alpha opaque.
// Texel 0 of texture 1 is 977, stored as 0xff0003d1.
inline std::vector<uint32_t> TexelsOf(int texture) {
    std::vector<uint32_t> t(size_t(kTextureSize) * kTextureSize);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = uint32_t(i * 2654435761u + uint32_t(texture) * 977u) | 0xff000000u;
    return t;
}

// Drops one reference and clears the caller's pointer, so a null pointer or a second call does
// nothing.
template <class T> void Release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// The d3d11 side. It has the same Create, Current, Frame and Destroy as Bare, which lets one
// generic lambda in Run time either. Create binds the state that stays fixed, and Frame relies on
// it still being bound. Each pointer holds one reference, given up in Destroy.
struct Layer {
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ID3D11Texture2D *target = nullptr, *depth = nullptr, *staging = nullptr;
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;
    ID3D11Buffer *vertices = nullptr, *indices = nullptr, *constants = nullptr;
    ID3D11InputLayout* layout = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    ID3D11Texture2D* textures[kTextures] = {};
    ID3D11ShaderResourceView* srvs[kTextures] = {};
    // vs and ps have equal length, and entry i of each forms pipeline i.
    std::vector<ID3D11VertexShader*> vs;
    std::vector<ID3D11PixelShader*> ps;

    // pipelines must be at least 1: the check below calls back() on the shader vectors, and Frame
    // takes a remainder by their size.
    bool Create(int pipelines) {
        D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1,
                                     D3D11_SDK_VERSION, &device, nullptr, &context)))
            return false;
        D3D11_TEXTURE2D_DESC t{kWidth,
                               kHeight,
                               1,
                               1,
                               DXGI_FORMAT_R8G8B8A8_UNORM,
                               {1, 0},
                               D3D11_USAGE_DEFAULT,
                               D3D11_BIND_RENDER_TARGET,
                               0,
                               0};
        device->CreateTexture2D(&t, nullptr, &target);
        device->CreateRenderTargetView(target, nullptr, &rtv);
        // The depth buffer reuses the target's description, so size and sample count match, as
        // views bound together must. Just the format and bind flag change.
        t.Format = DXGI_FORMAT_D32_FLOAT;
        t.BindFlags = D3D11_BIND_DEPTH_STENCIL;
        device->CreateTexture2D(&t, nullptr, &depth);
        device->CreateDepthStencilView(depth, nullptr, &dsv);
        // A single pixel the CPU can read, in the target's format so that Finish can copy into it.
        D3D11_TEXTURE2D_DESC s{
            1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0};
        device->CreateTexture2D(&s, nullptr, &staging);
        for (int i = 0; i < kTextures; ++i) {
            std::vector<uint32_t> texels = TexelsOf(i);
            D3D11_TEXTURE2D_DESC d{kTextureSize,
                                   kTextureSize,
                                   1,
                                   1,
                                   DXGI_FORMAT_R8G8B8A8_UNORM,
                                   {1, 0},
                                   D3D11_USAGE_IMMUTABLE,
                                   D3D11_BIND_SHADER_RESOURCE,
                                   0,
                                   0};
            // The row pitch is in bytes: 64 texels of 4 bytes make 256. An immutable texture has
            // to get its contents at creation, so texels may go out of scope afterwards.
            D3D11_SUBRESOURCE_DATA init{texels.data(), kTextureSize * 4, 0};
            device->CreateTexture2D(&d, &init, &textures[i]);
            device->CreateShaderResourceView(textures[i], nullptr, &srvs[i]);
        }
        D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_LINEAR,
                              D3D11_TEXTURE_ADDRESS_WRAP,
                              D3D11_TEXTURE_ADDRESS_WRAP,
                              D3D11_TEXTURE_ADDRESS_WRAP,
                              0,
                              1,
                              D3D11_COMPARISON_NEVER,
                              {0, 0, 0, 0},
                              0,
                              D3D11_FLOAT32_MAX};
        device->CreateSamplerState(&sd, &sampler);
        D3D11_BUFFER_DESC vb{sizeof kQuad, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        D3D11_SUBRESOURCE_DATA vi{kQuad, 0, 0};
        device->CreateBuffer(&vb, &vi, &vertices);
        D3D11_BUFFER_DESC ib{sizeof kIndices, D3D11_USAGE_IMMUTABLE, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
        D3D11_SUBRESOURCE_DATA ii{kIndices, 0, 0};
        device->CreateBuffer(&ib, &ii, &indices);
        // Dynamic usage with CPU write access is what permits the discarding map in Frame.
        D3D11_BUFFER_DESC cb{
            sizeof(Constants), D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
        device->CreateBuffer(&cb, nullptr, &constants);
        std::vector<uint8_t> vsCode = Spirv("vs"), psCode = Spirv("ps");
        vs.assign(size_t(pipelines), nullptr);
        ps.assign(size_t(pipelines), nullptr);
        // All pairs are built from the same two blobs, so raising the pipeline count adds
        // switching work and leaves the shading work unchanged.
        for (int i = 0; i < pipelines; ++i) { // each its own GL program
            device->CreateVertexShader(vsCode.data(), vsCode.size(), nullptr, &vs[size_t(i)]);
            device->CreatePixelShader(psCode.data(), psCode.size(), nullptr, &ps[size_t(i)]);
        }
        const D3D11_INPUT_ELEMENT_DESC elements[2] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0}};
        device->CreateInputLayout(elements, 2, vsCode.data(), vsCode.size(), &layout);
        // Success is judged by the pointers, which start null, and not by each call's HRESULT. The
        // last texture view and the last shader pair answer for those made before them in their
        // loops.
        if (!rtv || !dsv || !staging || !layout || !constants || !sampler || !srvs[kTextures - 1] ||
            !vs.back() || !ps.back())
            return false;
        // Bound once here and left alone by Frame. No rasteriser, depth or blend state is set, so
        // Direct3D's defaults apply, which Bare::Create has to switch on by hand.
        context->OMSetRenderTargets(1, &rtv, dsv);
        D3D11_VIEWPORT vp{0, 0, kWidth, kHeight, 0, 1};
        context->RSSetViewports(1, &vp);
        UINT stride = sizeof(Vertex), offset = 0;
        context->IASetInputLayout(layout);
        context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->IASetIndexBuffer(indices, DXGI_FORMAT_R16_UINT, 0);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        ID3D11SamplerState* samplers[kTextures] = {sampler, sampler, sampler, sampler};
        context->PSSetSamplers(0, kTextures, samplers);
        return true;
    }

    void Current() {} // the layer makes its context current itself

    // One frame; returns the GL calls its draws sent.
    uint64_t Frame(int frame) {
        const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
        context->ClearRenderTargetView(rtv, clear);
        context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
        // Read after the clears, and read again before Finish, so the difference covers the draw
        // loop alone. The clears and the read-back still count towards the time.
        uint64_t calls = d3d11::GlCallCount();
        int pipelines = int(vs.size());
        for (int i = 0; i < kDraws; ++i) {
            // What a draw module does per draw: pipeline, constants, textures, draw.
            context->VSSetShader(vs[size_t(i % pipelines)]);
            context->PSSetShader(ps[size_t(i % pipelines)]);
            D3D11_MAPPED_SUBRESOURCE m;
            // Discarding gives the buffer fresh contents, so draws already queued keep the
            // constants they were issued with and the CPU need not wait for them.
            if (SUCCEEDED(context->Map(constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) {
                // Adding the frame number shifts the sequence by one each frame, so draw 0 of
                // frame 5 gets the constants that draw 5 had in frame 0.
                Constants c = ConstantsOf(i + frame);
                std::memcpy(m.pData, &c, sizeof c);
                context->Unmap(constants, 0);
            }
            // The same buffer and views are bound again for each draw, although they don't change,
            // so the layer's handling of repeated binds is part of what is timed.
            context->VSSetConstantBuffers(0, 1, &constants);
            context->PSSetShaderResources(0, kTextures, srvs);
            context->DrawIndexed(6, 0, 0);
        }
        calls = d3d11::GlCallCount() - calls;
        Finish();
        return calls;
    }

    // Waits for the GPU: one pixel read back.
    void Finish() {
        // The far corner is exclusive, so 0 to 1 on each axis is exactly one pixel.
        D3D11_BOX box{0, 0, 0, 1, 1, 1};
        context->CopySubresourceRegion(staging, 0, 0, 0, 0, target, 0, &box);
        D3D11_MAPPED_SUBRESOURCE m;
        // Mapping for read without the do-not-wait flag blocks until the copy is done, and the
        // copy has to follow the draws into target. The pixel's value is not used.
        if (SUCCEEDED(context->Map(staging, 0, D3D11_MAP_READ, 0, &m))) context->Unmap(staging, 0);
    }

    void Destroy() {
        // The context holds references to whatever is bound. Clearing its state first lets the
        // releases below really free those objects.
        if (context) context->ClearState();
        for (auto* p : vs)
            if (p) p->Release();
        for (auto* p : ps)
            if (p) p->Release();
        for (int i = 0; i < kTextures; ++i)
            Release(srvs[i]), Release(textures[i]);
        Release(layout), Release(sampler), Release(constants), Release(indices), Release(vertices);
        Release(staging), Release(dsv), Release(depth), Release(rtv), Release(target);
        // Context and device go last, after the objects made from them.
        Release(context), Release(device);
    }
};

// The plain OpenGL side, with its own hidden window and context. State that the layer is handed
// again at each draw is bound once in Create, so Frame is left with little more than the upload
// and the draw.
struct Bare {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GLuint target = 0, depth = 0, fbo = 0, vertices = 0, indices = 0, constants = 0, vao = 0, sampler = 0;
    GLuint textures[kTextures] = {};
    // programs holds two entries per pipeline, vertex then fragment; pipelines holds one.
    std::vector<GLuint> programs, pipelines;

    bool Create(int count) {
        // SDL applies these when the window and context are created, so they must come first.
        // Version 4.5 brings the glCreate and glNamed calls and glClipControl into core.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // One hidden pixel is enough, because all drawing goes to fbo.
        window = SDL_CreateWindow("bench bare", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        gl = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!gl) return false;
        Current();
        // Direct3D's conventions: depth runs from 0 to 1 and the origin is the upper left. The
        // next call makes clockwise triangles the front-facing ones.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glFrontFace(GL_CW);
        glCreateTextures(GL_TEXTURE_2D, 1, &target);
        glTextureStorage2D(target, 1, GL_RGBA8, kWidth, kHeight);
        glCreateTextures(GL_TEXTURE_2D, 1, &depth);
        glTextureStorage2D(depth, 1, GL_DEPTH_COMPONENT32F, kWidth, kHeight);
        glCreateFramebuffers(1, &fbo);
        glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, target, 0);
        glNamedFramebufferTexture(fbo, GL_DEPTH_ATTACHMENT, depth, 0);
        for (int i = 0; i < kTextures; ++i) {
            std::vector<uint32_t> texels = TexelsOf(i);
            glCreateTextures(GL_TEXTURE_2D, 1, &textures[i]);
            glTextureStorage2D(textures[i], 1, GL_RGBA8, kTextureSize, kTextureSize);
            glTextureSubImage2D(textures[i], 0, 0, 0, kTextureSize, kTextureSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                texels.data());
        }
        glCreateSamplers(1, &sampler);
        // The same trilinear filter as the layer's sampler. The textures have immutable storage
        // with a single level, so they are complete for a mipmap filter.
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glCreateBuffers(1, &vertices);
        glNamedBufferStorage(vertices, sizeof kQuad, kQuad, 0);
        glCreateBuffers(1, &indices);
        glNamedBufferStorage(indices, sizeof kIndices, kIndices, 0);
        glCreateBuffers(1, &constants);
        // Mutable storage, unlike the two buffers above, because Frame specifies it anew at each
        // draw, which glNamedBufferStorage would forbid.
        glNamedBufferData(constants, sizeof(Constants), nullptr, GL_DYNAMIC_DRAW);
        glCreateVertexArrays(1, &vao);
        // Both attributes read from binding 0, at bytes 0 and 12 of the 20-byte Vertex.
        glVertexArrayAttribFormat(vao, KE2_LOCATION_POSITION, 3, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribFormat(vao, KE2_LOCATION_TEXCOORD0, 2, GL_FLOAT, GL_FALSE, 12);
        glVertexArrayAttribBinding(vao, KE2_LOCATION_POSITION, 0);
        glVertexArrayAttribBinding(vao, KE2_LOCATION_TEXCOORD0, 0);
        glEnableVertexArrayAttrib(vao, KE2_LOCATION_POSITION);
        glEnableVertexArrayAttrib(vao, KE2_LOCATION_TEXCOORD0);
        glVertexArrayVertexBuffer(vao, 0, vertices, 0, sizeof(Vertex));
        glVertexArrayElementBuffer(vao, indices);
        std::vector<uint8_t> vsCode = Spirv("vs"), psCode = Spirv("ps");
        for (int i = 0; i < count; ++i) {
            // One program per stage, joined by a pipeline object, so that stages are switched with
            // a single bind. A zero name counts as failure.
            GLuint v = bench::SpirvProgram(GL_VERTEX_SHADER, vsCode),
                   p = bench::SpirvProgram(GL_FRAGMENT_SHADER, psCode), pipe = 0;
            if (!v || !p) return false;
            glCreateProgramPipelines(1, &pipe);
            glUseProgramStages(pipe, GL_VERTEX_SHADER_BIT, v);
            glUseProgramStages(pipe, GL_FRAGMENT_SHADER_BIT, p);
            programs.push_back(v), programs.push_back(p), pipelines.push_back(pipe);
        }
        // Direct3D's default states, as the layer sends them: depth test on, back faces culled.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // Conversion applies to sRGB attachments alone. The target is plain GL_RGBA8, so its
        // colours are written unconverted.
        glEnable(GL_FRAMEBUFFER_SRGB);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glViewportIndexedf(0, 0, 0, kWidth, kHeight);
        glBindVertexArray(vao);
        // The binding refers to the buffer object as a whole, so it stays valid when Frame
        // replaces the storage, and no rebinding is needed per draw.
        glBindBufferBase(GL_UNIFORM_BUFFER, KE2_CB_BINDING(KE2_STAGE_VS, 0), constants);
        for (int i = 0; i < kTextures; ++i) {
            glBindTextureUnit(KE2_TEXTURE_UNIT(KE2_STAGE_PS, i), textures[i]);
            glBindSampler(KE2_TEXTURE_UNIT(KE2_STAGE_PS, i), sampler);
        }
        // Needed when there is one pipeline, since Frame then never binds any.
        glBindProgramPipeline(pipelines[0]);
        return glCheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // GL calls go to the thread's current context, and the layer has one of its own, so this must
    // run before any GL work on this side.
    void Current() { SDL_GL_MakeCurrent(window, gl); }

    // One frame; returns the GL calls its draws made.
    uint64_t Frame(int frame) {
        const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f}, one = 1.0f;
        glClearNamedFramebufferfv(fbo, GL_COLOR, 0, clear);
        glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &one);
        // Counted by hand: two calls a draw, or three when pipelines are switched. 10,000 draws
        // give 20,000 calls, printed as 2.00 per draw.
        uint64_t calls = 0;
        size_t count = pipelines.size();
        for (int i = 0; i < kDraws; ++i) {
            Constants c = ConstantsOf(i + frame);
            glNamedBufferData(constants, sizeof c, &c, GL_DYNAMIC_DRAW); // orphans, as the layer does
            // The comma keeps the increment under the if, so a bind that is skipped is not
            // counted.
            if (count > 1) glBindProgramPipeline(pipelines[size_t(i) % count]), ++calls;
            glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 1, 0,
                                                          0);
            calls += 2;
        }
        uint32_t pixel;
        // Reading one pixel into client memory waits for the draws before it, as Layer::Finish
        // does. It is left out of the call count but not out of the time.
        glGetTextureSubImage(target, 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4, &pixel);
        return calls;
    }

    void Destroy() {
        // The deletes below act on the current context, which may be the layer's after the last
        // round.
        Current();
        for (GLuint p : pipelines)
            glDeleteProgramPipelines(1, &p);
        for (GLuint p : programs)
            glDeleteProgram(p);
        glDeleteTextures(kTextures, textures);
        glDeleteSamplers(1, &sampler);
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vertices), glDeleteBuffers(1, &indices), glDeleteBuffers(1, &constants);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &target), glDeleteTextures(1, &depth);
        SDL_GL_DeleteContext(gl);
        SDL_DestroyWindow(window);
    }
};

// Runs both sides in turns and prints their figures; the last line is the ratio of the per-draw times.
inline int Run(const char* title, int pipelines) {
    // llvmpipe takes a 64 KB block for its scene at most draws and frees one; whether glibc then hands
    // the memory back to the system (and faults it in again at the next draw) depends only on where the
    // block lands in the heap, which differs between the two sides by chance. Fixed thresholds keep that
    // chance out of the figures.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Blocks under 1 MB now come from the heap, and its free top goes back to the system only
    // beyond 64 MB. Setting these also stops glibc from adjusting the thresholds as it runs.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // The final 0 keeps a value already in the environment. The video driver has to be chosen
    // before SDL_Init, which reads it.
    setenv("KESTRANE_HEADLESS", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    Layer layer;
    Bare bare;
    if (!layer.Create(pipelines) || !bare.Create(pipelines)) {
        std::fprintf(stderr, "set-up failed\n");
        return 1;
    }
    std::vector<double> layerUs, bareUs;
    uint64_t layerCalls = 0, bareCalls = 0;
    // Gives microseconds per draw for a whole frame, clears and read-back included: a 20 ms frame
    // is 20,000 / 10,000 = 2 us. Bare's context switch happens before the clock starts. calls is
    // overwritten and not summed, so the figures printed are those of the last frame.
    auto timed = [](auto& side, int frame, uint64_t& calls) {
        side.Current();
        auto t0 = Clock::now();
        calls = side.Frame(frame);
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kDraws;
    };
    // BENCH_GPU_SIDE=layer or bare runs one side only, for a profiler.
    const char* only = std::getenv("BENCH_GPU_SIDE");
    // Unset, or any value other than these two, runs both sides.
    bool runLayer = !only || std::strcmp(only, "bare") != 0,
         runBare = !only || std::strcmp(only, "layer") != 0;
    for (int round = 0; round <= kRounds; ++round) { // round 0 warms both up: not counted
        // A side that is switched off keeps 1, so the division at the end still works and the
        // ratio line shows the other side's own figure, or its inverse.
        double l = 1, b = 1;
        if (round % 2) { // each side goes first in every other round
            if (runLayer) l = timed(layer, round, layerCalls);
            if (runBare) b = timed(bare, round, bareCalls);
        } else {
            if (runBare) b = timed(bare, round, bareCalls);
            if (runLayer) l = timed(layer, round, layerCalls);
        }
        // Both lists grow together, so neither is empty when Best reads it.
        if (round > 0) layerUs.push_back(l), bareUs.push_back(b);
    }
    // Both sides must be gone before SDL_Quit, since Bare still has a window and context to delete
    // through SDL.
    layer.Destroy();
    bare.Destroy();
    SDL_Quit();
    // Each side's best is taken on its own, so the two may come from different rounds.
    double l = Best(layerUs), b = Best(bareUs);
    std::printf("%s: %d draws a frame, %d pipeline(s), %dx%d, best of %d frames\n", title, kDraws, pipelines,
                kWidth, kHeight, kRounds);
    std::printf("d3d11 layer:        %7.3f us per draw   %5.2f GL calls per draw\n", l,
                double(layerCalls) / kDraws);
    std::printf("bare SDL2 + OpenGL: %7.3f us per draw   %5.2f GL calls per draw\n", b,
                double(bareCalls) / kDraws);
    // Above 1 means the layer costs more per draw than the bare program. The exit code does not
    // depend on it.
    std::printf("ratio: %.3f\n", l / b);
    return 0;
}

} // namespace gpubench
