// The reference scene of the frame benchmarks and what their bare OpenGL sides share: 1,000 mesh
// instances (5 meshes of 200 instances, 5 materials), 4 directional and 64 point lights, one camera,
// 1280 x 720; the record of an engine draw that a bare side replays, and the replay.
#pragma once
#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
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
#include "support/bench_gl.h"

namespace bench::scene {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMeshes = 5, kInstancesPerMesh = 200, kPointLights = 64, kTextures = 8, kTextureSize = 64;
// A recorded texture slot at or above this names a recorded target (kTargetTexture + its number).
constexpr int kTargetTexture = 1000;
// The slots a scene draw binds after the mesh's texture list: shadow buffer, HBAO mask, projection map.
constexpr int kReceiverSlots = 3;
// A recorded texture slot of this value is the engine's white default.
constexpr int kWhiteTexture = -1;

inline std::vector<uint32_t> TexelsOf(int texture) {
    std::vector<uint32_t> t(size_t(kTextureSize) * kTextureSize);
    for (size_t i = 0; i < t.size(); ++i) {
        const uint32_t x = uint32_t(i % kTextureSize), y = uint32_t(i / kTextureSize);
        const uint32_t v = ((x / 8 + y / 8 + uint32_t(texture)) & 1) ? 0xC0u : 0x60u;
        t[i] = 0xFF000000u | (v << (8 * (texture % 3))) | 0x202020u;
    }
    return t;
}

// A UV sphere of radius 1: `slices` round, `stacks` from pole to pole, faces turned outwards.
inline void Sphere(int slices, int stacks, std::vector<MESHVERTEX>& v, std::vector<MESHFACE>& f) {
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

// ---------------------------------------------------------------------------------------------
// What one engine draw used, as the bare side replays it.
struct Binding {
    int stage, reg;
    std::vector<uint8_t> bytes;
};
struct RecordedDraw {
    std::vector<uint8_t> vs, gs, ps; // SPIR-V (gs empty: no geometry stage)
    std::vector<Binding> bindings;
    std::vector<uint8_t> vertices, indices, instances;
    int indexCount = 0, instanceCount = 0;
    std::vector<int> textures; // slot by slot from 0: scene texture numbers, or kTargetTexture + a target's
    int target = -1;           // the target drawn into: -1 the scene's own, else a recorded target
    D3D11_BLEND_DESC blend{};
    D3D11_DEPTH_STENCIL_DESC depth{};
    D3D11_RASTERIZER_DESC raster{};
};

template <class T> inline void Put(std::ofstream& o, const T& v) {
    o.write(reinterpret_cast<const char*>(&v), sizeof v);
}
inline void PutBytes(std::ofstream& o, const std::vector<uint8_t>& b) {
    Put(o, uint64_t(b.size()));
    o.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
template <class T> inline void Get(std::ifstream& i, T& v) {
    i.read(reinterpret_cast<char*>(&v), sizeof v);
}
inline void GetBytes(std::ifstream& i, std::vector<uint8_t>& b) {
    uint64_t n = 0;
    Get(i, n);
    b.resize(n);
    i.read(reinterpret_cast<char*>(b.data()), std::streamsize(n));
}

inline void DrawsSave(const std::string& path, const std::vector<RecordedDraw>& draws) {
    std::ofstream o(path, std::ios::binary);
    Put(o, uint32_t(draws.size()));
    for (const RecordedDraw& d : draws) {
        PutBytes(o, d.vs), PutBytes(o, d.gs), PutBytes(o, d.ps), PutBytes(o, d.vertices),
            PutBytes(o, d.indices);
        PutBytes(o, d.instances);
        Put(o, d.target), Put(o, d.indexCount), Put(o, d.instanceCount), Put(o, d.blend), Put(o, d.depth),
            Put(o, d.raster);
        Put(o, uint32_t(d.bindings.size()));
        for (const Binding& b : d.bindings)
            Put(o, b.stage), Put(o, b.reg), PutBytes(o, b.bytes);
        Put(o, uint32_t(d.textures.size()));
        for (int t : d.textures)
            Put(o, t);
    }
}

inline std::vector<RecordedDraw> DrawsLoad(const std::string& path) {
    std::ifstream i(path, std::ios::binary);
    uint32_t n = 0;
    Get(i, n);
    std::vector<RecordedDraw> draws(i ? n : 0);
    for (RecordedDraw& d : draws) {
        GetBytes(i, d.vs), GetBytes(i, d.gs), GetBytes(i, d.ps), GetBytes(i, d.vertices),
            GetBytes(i, d.indices);
        GetBytes(i, d.instances);
        Get(i, d.target), Get(i, d.indexCount), Get(i, d.instanceCount), Get(i, d.blend), Get(i, d.depth),
            Get(i, d.raster);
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

// ---------------------------------------------------------------------------------------------
// The engine side.

inline ID3D11ShaderResourceView* gViews[kTextures] = {};
inline bool Resolve(DrawTextureKind kind, intptr_t handle, DrawTexture* out) {
    if (kind != DrawTextureKind::Texture2D || handle < 1 || handle > kTextures) return false;
    out->view = gViews[handle - 1];
    out->sampler = nullptr;
    return out->view != nullptr;
}

inline std::vector<uint8_t> Bytes(ID3D11Buffer* buffer) {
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

template <class T> inline std::vector<uint8_t> Raw(const T& v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    return {p, p + sizeof v};
}

inline std::vector<uint8_t> Code(const ShaderStageCommon& s) {
    if (!s.blob) return {};
    const uint8_t* p = static_cast<const uint8_t*>(s.blob->GetBufferPointer());
    return {p, p + s.blob->GetBufferSize()};
}

// The constant buffers one stage of a mesh's draw reads: the shared ones it takes, then its first
// own buffer (the material block), at their registers.
inline void StageBindings(const ShaderStageCommon& s, int stage, const MeshRecord& m, RecordedDraw& d) {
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

// The scene built in a started engine (point-light limit kPointLights): textures, camera, lights and
// the meshes with their instances. False when a part cannot be made.
inline bool Build(CAMERA** cameraOut, std::vector<MD5MESH*>& meshes) {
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
        if (!t) return false;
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

    for (int k = 0; k < kMeshes; ++k) {
        std::vector<MESHVERTEX> v;
        std::vector<MESHFACE> f;
        Sphere(10 + 4 * k, 6 + 2 * k, v, f);
        MD5MESH* m = iMeshFromBuffersCreate(v.data(), int(v.size()), f.data(), int(f.size()), false, false,
                                            false, 1, 1.0f, true);
        if (!m) return false;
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

    *cameraOut = camera;
    return true;
}

// Each mesh's scene draw as the last frame made it. False when a draw is not what the scene asks.
inline bool MeshDrawsRecord(const std::vector<MD5MESH*>& meshes, std::vector<RecordedDraw>& draws) {
    for (MD5MESH* handle : meshes) {
        const MeshRecord& m = gMeshTable.Slot(MeshSlot(handle));
        const ShaderPipelineRecord* p = gShaderPipelineTable.Get(m.pipeline);
        const VertexShaderRecord* vs = p ? gVertexShaderTable.Get(p->vertexShader) : nullptr;
        const PixelShaderRecord* ps = p ? gPixelShaderTable.Get(p->pixelShader) : nullptr;
        if (!vs || !ps) return false;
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
        // The draw binds the camera's shadow buffer, the HBAO mask and the projection map after the
        // list, white for meshes that take none of them.
        for (int k = 0; k < kReceiverSlots; ++k)
            d.textures.push_back(kWhiteTexture);
        d.blend = m.blendDesc, d.depth = m.depthStencilDesc, d.raster = m.rasterizerDesc;
        if (d.instanceCount != kInstancesPerMesh || d.instances.size() < size_t(d.instanceCount) * 416)
            return false;
        draws.push_back(std::move(d));
    }
    return true;
}

// The mean of the back buffer's colour bytes (red, green, blue); -1 when it cannot be read.
inline double BackBufferMean() {
    D3D11_TEXTURE2D_DESC td{};
    gBackBufferTexture->GetDesc(&td);
    td.Usage = D3D11_USAGE_STAGING;
    td.BindFlags = 0;
    td.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    td.MiscFlags = 0;
    ID3D11Texture2D* staging = nullptr;
    double mean = -1;
    if (SUCCEEDED(gD3DDevice->CreateTexture2D(&td, nullptr, &staging))) {
        gD3DDeviceContext->CopyResource(staging, gBackBufferTexture);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (SUCCEEDED(gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m))) {
            double sum = 0;
            for (UINT y = 0; y < td.Height; ++y)
                for (UINT x = 0; x < td.Width; ++x)
                    for (UINT c = 0; c < 3; ++c)
                        sum += static_cast<const uint8_t*>(m.pData)[size_t(y) * m.RowPitch + x * 4 + c];
            mean = sum / (double(td.Width) * td.Height * 3);
            gD3DDeviceContext->Unmap(staging, 0);
        }
        staging->Release();
    }
    return mean;
}

inline void Release() {
    DrawTextureResolversSet(nullptr, nullptr);
    for (auto*& v : gViews)
        if (v) v->Release(), v = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The bare side.

struct BareDraw {
    const RecordedDraw* d;
    GLuint pipeline, vao, vertices, indices, instances;
    std::vector<GLuint> buffers; // one per binding
};

// The scene's textures and Direct3D's default sampler (linear, clamped).
inline void BareTexturesMake(GLuint textures[kTextures], GLuint* sampler) {
    for (int i = 0; i < kTextures; ++i) {
        std::vector<uint32_t> texels = TexelsOf(i);
        glCreateTextures(GL_TEXTURE_2D, 1, &textures[i]);
        glTextureStorage2D(textures[i], 1, GL_RGBA8, kTextureSize, kTextureSize);
        glTextureSubImage2D(textures[i], 0, 0, 0, kTextureSize, kTextureSize, GL_RGBA, GL_UNSIGNED_BYTE,
                            texels.data());
    }
    glCreateSamplers(1, sampler);
    glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// One white texel, as the engine's white default.
inline GLuint BareWhiteTexture() {
    static GLuint white = 0;
    if (!white) {
        const uint32_t texel = 0xFFFFFFFFu;
        glCreateTextures(GL_TEXTURE_2D, 1, &white);
        glTextureStorage2D(white, 1, GL_RGBA8, 1, 1);
        glTextureSubImage2D(white, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &texel);
    }
    return white;
}

// The GL objects of one recorded draw; false when a stage does not link.
inline bool BareDrawMake(const RecordedDraw& d, BareDraw& b) {
    b = BareDraw{&d, 0, 0, 0, 0, 0, {}};
    GLuint vs = SpirvProgram(GL_VERTEX_SHADER, d.vs), ps = SpirvProgram(GL_FRAGMENT_SHADER, d.ps);
    GLuint gs = d.gs.empty() ? 0 : SpirvProgram(GL_GEOMETRY_SHADER, d.gs);
    if (!vs || !ps || (!d.gs.empty() && !gs)) return false;
    glCreateProgramPipelines(1, &b.pipeline);
    glUseProgramStages(b.pipeline, GL_VERTEX_SHADER_BIT, vs);
    if (gs) glUseProgramStages(b.pipeline, GL_GEOMETRY_SHADER_BIT, gs);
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
    return true;
}

// One draw as the engine made it: constants and instance records uploaded again, textures (a
// recorded target's texture from `targetTextures`), states, the instanced draw.
inline void BareDrawIssue(const BareDraw& b, const GLuint textures[kTextures], GLuint sampler,
                          const std::vector<GLuint>& targetTextures = {}) {
    const RecordedDraw& d = *b.d;
    glBindProgramPipeline(b.pipeline);
    for (size_t k = 0; k < d.bindings.size(); ++k) {
        const Binding& u = d.bindings[k];
        glNamedBufferData(b.buffers[k], GLsizeiptr(u.bytes.size()), u.bytes.data(), GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(KE2_CB_BINDING(u.stage, u.reg)), b.buffers[k]);
    }
    glNamedBufferData(b.instances, GLsizeiptr(d.instances.size()), d.instances.data(), GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, KE2_INSTANCE_BUFFER_BINDING, b.instances);
    for (size_t t = 0; t < d.textures.size(); ++t) {
        const int n = d.textures[t];
        const bool target = n >= kTargetTexture && size_t(n - kTargetTexture) < targetTextures.size();
        glBindTextureUnit(GLuint(KE2_TEXTURE_UNIT(KE2_STAGE_PS, t)),
                          target               ? targetTextures[size_t(n - kTargetTexture)]
                          : n == kWhiteTexture ? BareWhiteTexture()
                                               : textures[n % kTextures]);
        glBindSampler(GLuint(KE2_TEXTURE_UNIT(KE2_STAGE_PS, t)), sampler);
    }
    const D3D11_RENDER_TARGET_BLEND_DESC& bl = d.blend.RenderTarget[0];
    if (bl.BlendEnable) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GlBlend(bl.SrcBlend), GlBlend(bl.DestBlend), GlBlend(bl.SrcBlendAlpha),
                            GlBlend(bl.DestBlendAlpha));
    } else {
        glDisable(GL_BLEND);
    }
    if (d.depth.DepthEnable) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GlCompare(d.depth.DepthFunc));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(d.depth.DepthWriteMask ? GL_TRUE : GL_FALSE);
    if (d.raster.CullMode == D3D11_CULL_NONE)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE), glCullFace(d.raster.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    glBindVertexArray(b.vao);
    glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT, nullptr,
                                                  d.instanceCount, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Running both sides.

// One side's figures: its best frame times and a mean of its last image, to show that both sides
// drew the same picture.
struct SideResult {
    double ms = -1, cpuMs = -1;
    double mean = 0;
};

// llvmpipe's vertex stage takes and frees blocks of a few hundred kilobytes per draw; whether glibc
// hands them back to the system (and faults them in again, tens of megabytes a frame) depends on
// where they land in the heap, which differs between the two sides by chance. Fixed thresholds,
// inherited by both children, keep that chance out of the figures. Headless drivers unless there
// is a display.
inline void SidesEnvironmentSet() {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    setenv("KESTRANE_HEADLESS", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Each side `runs` times in a child process of its own, in turns with the other so that a busy
// machine slows both alike, each keeping its best figures; with `only` "engine" or "bare" just that
// side, once (the bare side then replays what an earlier engine run left behind).
inline void SidesRun(SideResult (*engineSide)(), SideResult (*bareSide)(), const std::string& only, int runs,
                     const char* folder, SideResult& engine, SideResult& bare) {
    auto best = [](SideResult& into, const SideResult& got) {
        if (got.ms <= 0) return;
        if (into.ms <= 0) {
            into = got;
            return;
        }
        into.ms = std::min(into.ms, got.ms);
        into.cpuMs = std::min(into.cpuMs, got.cpuMs);
    };
    for (int run = 0; run < (only.empty() ? runs : 1); ++run) {
        if (only != "bare") best(engine, bench::InChild(engineSide, folder, SideResult{}));
        if (only == "bare" || (only.empty() && engine.ms > 0))
            best(bare, bench::InChild(bareSide, folder, SideResult{}));
    }
}

} // namespace bench::scene
