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

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMeshes = 5, kInstancesPerMesh = 200, kPointLights = 64, kTextures = 8, kTextureSize = 64;
// Each side runs kRuns times, in turns with the other, so that a busy machine slows both alike.
constexpr int kFrames = 15, kRounds = 2, kRuns = 5;

std::string gScenePath; // where the engine side writes its draws down for the bare side

// One side's figures: its best frame time and the mean of its last image's colour bytes, to show
// that both sides drew the same picture.
struct Result {
    double ms = -1, cpuMs = -1;
    double meanColour = 0;
};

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

std::vector<uint32_t> TexelsOf(int texture) {
    std::vector<uint32_t> t(size_t(kTextureSize) * kTextureSize);
    for (size_t i = 0; i < t.size(); ++i) {
        const uint32_t x = uint32_t(i % kTextureSize), y = uint32_t(i / kTextureSize);
        const uint32_t v = ((x / 8 + y / 8 + uint32_t(texture)) & 1) ? 0xC0u : 0x60u;
        t[i] = 0xFF000000u | (v << (8 * (texture % 3))) | 0x202020u;
    }
    return t;
}

// A UV sphere of radius 1: `slices` round, `stacks` from pole to pole, faces turned outwards.
void Sphere(int slices, int stacks, std::vector<MESHVERTEX>& v, std::vector<MESHFACE>& f) {
    const float pi = 3.14159265f;
    for (int s = 0; s <= stacks; ++s)
        for (int k = 0; k <= slices; ++k) {
            const float a = 2 * pi * float(k) / float(slices), b = pi * float(s) / float(stacks);
            MESHVERTEX m{};
            m.normal = {std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a)};
            m.position = m.normal;
            m.u = float(k) / float(slices);
            m.v = float(s) / float(stacks);
            m.tangent = {-std::sin(a), 0, std::cos(a)};
            m.tangentW = 1;
            m.binormal = {0, 1, 0};
            v.push_back(m);
        }
    for (int s = 0; s < stacks; ++s)
        for (int k = 0; k < slices; ++k) {
            const uint32_t a = uint32_t(s * (slices + 1) + k), b = a + 1, c = a + uint32_t(slices) + 1,
                           d = c + 1;
            f.push_back({{a, b, c}});
            f.push_back({{b, d, c}});
        }
}

// ---------------------------------------------------------------------------------------------
// What one engine draw used, as the bare side replays it.
struct Binding {
    int stage, reg;
    std::vector<uint8_t> bytes;
};
struct RecordedDraw {
    std::vector<uint8_t> vs, ps; // SPIR-V
    std::vector<Binding> bindings;
    std::vector<uint8_t> vertices, indices, instances;
    int indexCount = 0, instanceCount = 0;
    std::vector<int> textures; // texture numbers, slot by slot from 0
    D3D11_BLEND_DESC blend{};
    D3D11_DEPTH_STENCIL_DESC depth{};
    D3D11_RASTERIZER_DESC raster{};
};

template <class T> void Put(std::ofstream& o, const T& v) {
    o.write(reinterpret_cast<const char*>(&v), sizeof v);
}
void PutBytes(std::ofstream& o, const std::vector<uint8_t>& b) {
    Put(o, uint64_t(b.size()));
    o.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
template <class T> void Get(std::ifstream& i, T& v) {
    i.read(reinterpret_cast<char*>(&v), sizeof v);
}
void GetBytes(std::ifstream& i, std::vector<uint8_t>& b) {
    uint64_t n = 0;
    Get(i, n);
    b.resize(n);
    i.read(reinterpret_cast<char*>(b.data()), std::streamsize(n));
}

void Save(const std::vector<RecordedDraw>& draws) {
    std::ofstream o(gScenePath, std::ios::binary);
    Put(o, uint32_t(draws.size()));
    for (const RecordedDraw& d : draws) {
        PutBytes(o, d.vs), PutBytes(o, d.ps), PutBytes(o, d.vertices), PutBytes(o, d.indices);
        PutBytes(o, d.instances);
        Put(o, d.indexCount), Put(o, d.instanceCount), Put(o, d.blend), Put(o, d.depth), Put(o, d.raster);
        Put(o, uint32_t(d.bindings.size()));
        for (const Binding& b : d.bindings)
            Put(o, b.stage), Put(o, b.reg), PutBytes(o, b.bytes);
        Put(o, uint32_t(d.textures.size()));
        for (int t : d.textures)
            Put(o, t);
    }
}

std::vector<RecordedDraw> Load() {
    std::ifstream i(gScenePath, std::ios::binary);
    uint32_t n = 0;
    Get(i, n);
    std::vector<RecordedDraw> draws(i ? n : 0);
    for (RecordedDraw& d : draws) {
        GetBytes(i, d.vs), GetBytes(i, d.ps), GetBytes(i, d.vertices), GetBytes(i, d.indices);
        GetBytes(i, d.instances);
        Get(i, d.indexCount), Get(i, d.instanceCount), Get(i, d.blend), Get(i, d.depth), Get(i, d.raster);
        uint32_t nb = 0;
        Get(i, nb);
        d.bindings.resize(nb);
        for (Binding& b : d.bindings)
            Get(i, b.stage), Get(i, b.reg), GetBytes(i, b.bytes);
        uint32_t nt = 0;
        Get(i, nt);
        d.textures.resize(nt);
        for (int& t : d.textures)
            Get(i, t);
    }
    return i ? draws : std::vector<RecordedDraw>{};
}

// ---------------------------------------------------------------------------------------------
// The engine side.

ID3D11ShaderResourceView* gViews[kTextures] = {};
bool Resolve(DrawTextureKind kind, intptr_t handle, DrawTexture* out) {
    if (kind != DrawTextureKind::Texture2D || handle < 1 || handle > kTextures) return false;
    out->view = gViews[handle - 1];
    out->sampler = nullptr;
    return out->view != nullptr;
}

std::vector<uint8_t> Bytes(ID3D11Buffer* buffer) {
    std::vector<uint8_t> out;
    if (!buffer) return out;
    D3D11_BUFFER_DESC d;
    buffer->GetDesc(&d);
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    d.MiscFlags = 0;
    ID3D11Buffer* staging = nullptr;
    if (FAILED(gD3DDevice->CreateBuffer(&d, nullptr, &staging))) return out;
    gD3DDeviceContext->CopyResource(staging, buffer);
    D3D11_MAPPED_SUBRESOURCE m{};
    if (SUCCEEDED(gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m))) {
        out.assign(static_cast<uint8_t*>(m.pData), static_cast<uint8_t*>(m.pData) + d.ByteWidth);
        gD3DDeviceContext->Unmap(staging, 0);
    }
    staging->Release();
    return out;
}

template <class T> std::vector<uint8_t> Raw(const T& v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    return {p, p + sizeof v};
}

std::vector<uint8_t> Code(const ShaderStageCommon& s) {
    if (!s.blob) return {};
    const uint8_t* p = static_cast<const uint8_t*>(s.blob->GetBufferPointer());
    return {p, p + s.blob->GetBufferSize()};
}

// The constant buffers one stage of a mesh's draw reads: the shared ones it takes, then its first
// own buffer (the material block), at their registers.
void StageBindings(const ShaderStageCommon& s, int stage, const MeshRecord& m, RecordedDraw& d) {
    TransformConstants t;
    MeshTransformConstantsFill(m, kWidth, kHeight, &t);
    DirectionalLightConstants dl;
    DirectionalLightConstantsFill(m.directionalLightEnabled, &dl);
    PointLightConstants pl;
    PointLightConstantsFill(m.pointLightEnabled, &pl);
    const std::vector<uint8_t> shared[3] = {Raw(t), Raw(dl), Raw(pl)};
    int taken = 0;
    for (int k = 0; k < kEngineBufferCount; ++k)
        if (s.takesEngineBuffer[k])
            d.bindings.push_back({stage, s.engineBufferRegister[k], shared[k]}), ++taken;
    if (stage == KE2_STAGE_PS && taken < s.bufferCount)
        d.bindings.push_back({stage, taken, Raw(m.materialConstants)});
}

void Frame() {
    bench::EngineFrame();
    glFinish(); // the frame's GPU work done (the layer leaves its context current)
}

Result EngineSide() {
    bench::EngineRunTreeMake(KE2_RUN_DIR, kWidth, kHeight);
    std::ofstream("_res/settings/arrays.ini") << "[OBJECT LIMITS]\r\nPointLight=" << kPointLights << "\r\n";
    if (!iKestraneEngine_Init(nullptr, 1, false) || !iKestraneEngine_GameLogicInitBegin()) return {-1};
    iKestraneEngine_GameLogicInitEnd();
    iVsyncEnable(false);
    if (iLightPointCount() != kPointLights) return {-2};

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
        D3D11_SUBRESOURCE_DATA init{texels.data(), kTextureSize * 4, 0};
        ID3D11Texture2D* t = nullptr;
        gD3DDevice->CreateTexture2D(&d, &init, &t);
        if (!t) return {-3};
        gD3DDevice->CreateShaderResourceView(t, nullptr, &gViews[i]);
        t->Release();
    }
    DrawTextureResolversSet(Resolve, nullptr);

    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    D3DXVECTOR3 eye(0, 0, -10);
    iCameraLocationSet(camera, &eye);
    for (int k = 0; k < 4; ++k) {
        iLightDirectionalEulerOrientationSet(20.0f + 15 * k, -30.0f + 20 * k, 0, k);
        D3DXVECTOR4 c(0.25f, 0.25f, 0.22f, 1);
        iLightDirectionalColorSet(&c, k);
    }
    for (int l = 0; l < kPointLights; ++l) {
        D3DXVECTOR3 at(-56 + 112 * float(l % 8) / 7, -33 + 66 * float(l / 8) / 7, 66);
        D3DXVECTOR4 c(0.2f + 0.1f * float(l % 5), 0.3f + 0.1f * float(l % 3), 0.8f - 0.1f * float(l % 4), 1);
        iLightPointSet(&at, &c, l);
        iLightPointRangeSet(14, l);
    }
    void (*const materials[kMeshes])(MD5MESH*, bool) = {iMeshShaderSmoothSet, iMeshShaderNormalMapSet,
                                                        iMeshShaderEmissiveSet, iMeshShaderSmoothABSet,
                                                        iMeshShaderEmissiveABSet};
    std::vector<MD5MESH*> meshes;
    for (int k = 0; k < kMeshes; ++k) {
        std::vector<MESHVERTEX> v;
        std::vector<MESHFACE> f;
        Sphere(10 + 4 * k, 6 + 2 * k, v, f);
        MD5MESH* m = iMeshFromBuffersCreate(v.data(), int(v.size()), f.data(), int(f.size()), false, false,
                                            false, 1, 1.0f, true);
        if (!m) return {-4};
        materials[k](m, false);
        MeshTextureListsClear(MeshSlot(m), false);
        for (int t = 0; t < 4; ++t)
            MeshTexture2DAppend(m, 1 + (k + t) % kTextures, false);
        iMeshDirectionalLightEnableSet(m, true, true, true, true, false);
        iMeshPointLightEnableSet(m, true, true, 0, true, 1, true, 2, true, 3, false);
        iMeshImpostersCreate(m, kInstancesPerMesh - 1);
        meshes.push_back(m);
    }
    // A 40 x 25 grid of instances, the five meshes interleaved.
    for (int n = 0; n < kMeshes * kInstancesPerMesh; ++n) {
        const int col = n % 40, row = n / 40;
        D3DXVECTOR3 at(-58.5f + 3 * float(col), -36 + 3 * float(row), 70 + 2 * float((col + row) % 5));
        MD5MESH* m = meshes[size_t(n % kMeshes)];
        const int i = n / kMeshes - 1;
        if (i < 0) {
            iMeshLocationSet(m, &at, false);
            iMeshShow(m, false);
        } else {
            iMeshImposterLocationSet(m, i, &at, false);
            iMeshImposterShow(m, i, false);
        }
    }
    Frame(); // the frame end lets the light search run
    iKestraneEngine_LightPointSearch();
    Frame();

    std::vector<RecordedDraw> draws;
    for (MD5MESH* handle : meshes) {
        const MeshRecord& m = gMeshTable.Slot(MeshSlot(handle));
        const ShaderPipelineRecord* p = gShaderPipelineTable.Get(m.pipeline);
        const VertexShaderRecord* vs = p ? gVertexShaderTable.Get(p->vertexShader) : nullptr;
        const PixelShaderRecord* ps = p ? gPixelShaderTable.Get(p->pixelShader) : nullptr;
        if (!vs || !ps) return {-5};
        RecordedDraw d;
        d.vs = Code(*vs), d.ps = Code(*ps);
        StageBindings(*vs, KE2_STAGE_VS, m, d);
        StageBindings(*ps, KE2_STAGE_PS, m, d);
        d.vertices = Bytes(m.vertexBuffer);
        d.indices = Bytes(m.indexBuffer);
        d.instances = Bytes(m.instanceBuffer);
        d.indexCount = m.faceCount * 3;
        d.instanceCount = m.shownInstanceCount;
        for (intptr_t t : m.textureLists[kPixelTexture2DList - 1].textures)
            d.textures.push_back(int(t) - 1);
        d.blend = m.blendDesc, d.depth = m.depthStencilDesc, d.raster = m.rasterizerDesc;
        if (d.instanceCount != kInstancesPerMesh || d.instances.size() < size_t(d.instanceCount) * 416)
            return {-6};
        draws.push_back(std::move(d));
    }
    Save(draws);

    Result result;
    const bench::FrameCost cost = BestFrameCost(Frame);
    result.ms = cost.wallMs, result.cpuMs = cost.cpuMs;
    D3D11_TEXTURE2D_DESC td{};
    gBackBufferTexture->GetDesc(&td);
    td.Usage = D3D11_USAGE_STAGING;
    td.BindFlags = 0;
    td.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    td.MiscFlags = 0;
    ID3D11Texture2D* staging = nullptr;
    if (SUCCEEDED(gD3DDevice->CreateTexture2D(&td, nullptr, &staging))) {
        gD3DDeviceContext->CopyResource(staging, gBackBufferTexture);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (SUCCEEDED(gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m))) {
            result.meanColour = MeanOf(static_cast<const uint8_t*>(m.pData), m.RowPitch);
            gD3DDeviceContext->Unmap(staging, 0);
        }
        staging->Release();
    }
    DrawTextureResolversSet(nullptr, nullptr);
    for (auto*& v : gViews)
        if (v) v->Release(), v = nullptr;
    iKestraneEngine_Exit();
    return result;
}

// ---------------------------------------------------------------------------------------------
// The bare side.

GLenum Blend(int b) {
    switch (b) {
    case D3D11_BLEND_ZERO:
        return GL_ZERO;
    case D3D11_BLEND_ONE:
        return GL_ONE;
    case D3D11_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA:
        return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    default:
        return GL_ONE;
    }
}
GLenum Compare(int c) {
    static const GLenum kFuncs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return c >= 1 && c <= 8 ? kFuncs[c - 1] : GL_LESS;
}
// A precompiled stage of the run tree: its SPIR-V, after the 4-byte length.
std::vector<uint8_t> RunTreeStage(const char* path) {
    std::ifstream in(std::string(KE2_RUN_DIR) + "/_res/default/Precompiled/" + path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() > 4 ? std::vector<uint8_t>(bytes.begin() + 4, bytes.end()) : std::vector<uint8_t>{};
}

struct BareDraw {
    const RecordedDraw* d;
    GLuint pipeline, vao, vertices, indices, instances;
    std::vector<GLuint> buffers; // one per binding
};

Result BareSide() {
    const std::vector<RecordedDraw> draws = Load();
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
    for (int i = 0; i < kTextures; ++i) {
        std::vector<uint32_t> texels = TexelsOf(i);
        glCreateTextures(GL_TEXTURE_2D, 1, &textures[i]);
        glTextureStorage2D(textures[i], 1, GL_RGBA8, kTextureSize, kTextureSize);
        glTextureSubImage2D(textures[i], 0, 0, 0, kTextureSize, kTextureSize, GL_RGBA, GL_UNSIGNED_BYTE,
                            texels.data());
    }
    glCreateSamplers(1, &sampler); // Direct3D's default sampler: linear, clamped
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    std::vector<BareDraw> bare;
    for (const RecordedDraw& d : draws) {
        BareDraw b{&d, 0, 0, 0, 0, 0, {}};
        GLuint vs = bench::SpirvProgram(GL_VERTEX_SHADER, d.vs),
               ps = bench::SpirvProgram(GL_FRAGMENT_SHADER, d.ps);
        if (!vs || !ps) return {-2};
        glCreateProgramPipelines(1, &b.pipeline);
        glUseProgramStages(b.pipeline, GL_VERTEX_SHADER_BIT, vs);
        glUseProgramStages(b.pipeline, GL_FRAGMENT_SHADER_BIT, ps);
        glCreateBuffers(1, &b.vertices);
        glNamedBufferStorage(b.vertices, GLsizeiptr(d.vertices.size()), d.vertices.data(), 0);
        glCreateBuffers(1, &b.indices);
        glNamedBufferStorage(b.indices, GLsizeiptr(d.indices.size()), d.indices.data(), 0);
        glCreateBuffers(1, &b.instances);
        glNamedBufferData(b.instances, GLsizeiptr(d.instances.size()), nullptr, GL_DYNAMIC_DRAW);
        for (size_t k = 0; k < d.bindings.size(); ++k) {
            GLuint u = 0;
            glCreateBuffers(1, &u);
            glNamedBufferData(u, GLsizeiptr(d.bindings[k].bytes.size()), nullptr, GL_DYNAMIC_DRAW);
            b.buffers.push_back(u);
        }
        glCreateVertexArrays(1, &b.vao);
        const struct {
            GLuint location;
            GLint size;
            GLuint offset;
        } attributes[] = {{KE2_LOCATION_POSITION, 3, 0}, {KE2_LOCATION_POSITION_LAST, 3, 12},
                          {KE2_LOCATION_NORMAL, 3, 24},  {KE2_LOCATION_TEXCOORD0, 2, 36},
                          {KE2_LOCATION_TANGENT, 4, 44}, {KE2_LOCATION_BINORMAL, 3, 60}};
        for (const auto& a : attributes) {
            glVertexArrayAttribFormat(b.vao, a.location, a.size, GL_FLOAT, GL_FALSE, a.offset);
            glVertexArrayAttribBinding(b.vao, a.location, 0);
            glEnableVertexArrayAttrib(b.vao, a.location);
        }
        glVertexArrayVertexBuffer(b.vao, 0, b.vertices, 0, 72);
        glVertexArrayElementBuffer(b.vao, b.indices);
        bare.push_back(std::move(b));
    }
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

    Result result;
    const bench::FrameCost cost = BestFrameCost([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        const float clear[4] = {0.0f, 40 / 255.0f, 100 / 255.0f, 1.0f};
        glClearNamedFramebufferfv(fbo, GL_COLOR, 0, clear);
        const float one = 1.0f;
        glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &one);
        for (const BareDraw& b : bare) {
            const RecordedDraw& d = *b.d;
            glBindProgramPipeline(b.pipeline);
            for (size_t k = 0; k < d.bindings.size(); ++k) {
                const Binding& u = d.bindings[k];
                glNamedBufferData(b.buffers[k], GLsizeiptr(u.bytes.size()), u.bytes.data(), GL_DYNAMIC_DRAW);
                glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(KE2_CB_BINDING(u.stage, u.reg)), b.buffers[k]);
            }
            glNamedBufferData(b.instances, GLsizeiptr(d.instances.size()), d.instances.data(),
                              GL_DYNAMIC_DRAW);
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, KE2_INSTANCE_BUFFER_BINDING, b.instances);
            for (size_t t = 0; t < d.textures.size(); ++t) {
                glBindTextureUnit(GLuint(KE2_TEXTURE_UNIT(KE2_STAGE_PS, t)), textures[d.textures[t]]);
                glBindSampler(GLuint(KE2_TEXTURE_UNIT(KE2_STAGE_PS, t)), sampler);
            }
            const D3D11_RENDER_TARGET_BLEND_DESC& bl = d.blend.RenderTarget[0];
            if (bl.BlendEnable) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(Blend(bl.SrcBlend), Blend(bl.DestBlend), Blend(bl.SrcBlendAlpha),
                                    Blend(bl.DestBlendAlpha));
            } else {
                glDisable(GL_BLEND);
            }
            if (d.depth.DepthEnable) {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(Compare(d.depth.DepthFunc));
            } else {
                glDisable(GL_DEPTH_TEST);
            }
            glDepthMask(d.depth.DepthWriteMask ? GL_TRUE : GL_FALSE);
            if (d.raster.CullMode == D3D11_CULL_NONE)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE),
                    glCullFace(d.raster.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
            glBindVertexArray(b.vao);
            glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT,
                                                          nullptr, d.instanceCount, 0, 0);
        }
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
    result.meanColour = MeanOf(image.data(), size_t(kWidth) * 4);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}

} // namespace

// With "engine" or "bare" as its argument it runs only that side (for profiling); the bare side
// then replays the draws an earlier engine run left behind.
int main(int argc, char** argv) {
    bench::GlSidesEnvironment();
    const std::string only = argc > 1 ? argv[1] : "";
    gScenePath = (fs::temp_directory_path() / "ke2-bench-scene-frame.bin").string();
    Result engine, bare;
    // Each figure is the best of its side's runs.
    auto best = [](Result& into, const Result& got) { bench::KeepBest(into, got); };
    for (int run = 0; run < (only.empty() ? kRuns : 1); ++run) {
        if (only != "bare") best(engine, bench::InChild(EngineSide, "ke2-bench-scene-frame", Result{}));
        if (only == "bare" || (only.empty() && engine.ms > 0))
            best(bare, bench::InChild(BareSide, "ke2-bench-scene-frame", Result{}));
    }
    if (only.empty()) fs::remove(gScenePath);
    if (!only.empty()) {
        const Result& r = only == "bare" ? bare : engine;
        std::printf("bench_scene_frame %s side: %.3f ms clock, %.3f ms processor, mean colour %.3f\n",
                    only.c_str(), r.ms, r.cpuMs, r.meanColour);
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
    std::printf("the same picture: mean colour byte %.3f (engine) and %.3f (bare)\n", engine.meanColour,
                bare.meanColour);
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
