// The OpenGL back end's draws and dispatches.
#include "d3d11/gl_draw.h"

#include <epoxy/gl.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "d3d11/bindings.h"

namespace d3d11::detail {
namespace {

constexpr GLsizeiptr kZeroBufferSize = 65536; // the largest constant buffer
constexpr int kGraphicsStages = 5;
constexpr int kMaxTextureSlots = 32;
constexpr int kMaxBufferSlots = 8;
constexpr UINT kConstantSlots = D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT;

const GLenum kShaderTypes[6] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
const GLbitfield kStageBits[5] = {GL_VERTEX_SHADER_BIT, GL_TESS_CONTROL_SHADER_BIT,
                                  GL_TESS_EVALUATION_SHADER_BIT, GL_GEOMETRY_SHADER_BIT,
                                  GL_FRAGMENT_SHADER_BIT};

GLenum Blend(UINT b) {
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
    case D3D11_BLEND_SRC1_COLOR:
        return GL_SRC1_COLOR;
    case D3D11_BLEND_INV_SRC1_COLOR:
        return GL_ONE_MINUS_SRC1_COLOR;
    case D3D11_BLEND_SRC1_ALPHA:
        return GL_SRC1_ALPHA;
    case D3D11_BLEND_INV_SRC1_ALPHA:
        return GL_ONE_MINUS_SRC1_ALPHA;
    }
    return GL_ONE;
}

GLenum BlendOp(UINT o) {
    switch (o) {
    case D3D11_BLEND_OP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN:
        return GL_MIN;
    case D3D11_BLEND_OP_MAX:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum Compare(UINT f) {
    switch (f) {
    case D3D11_COMPARISON_NEVER:
        return GL_NEVER;
    case D3D11_COMPARISON_LESS:
        return GL_LESS;
    case D3D11_COMPARISON_EQUAL:
        return GL_EQUAL;
    case D3D11_COMPARISON_LESS_EQUAL:
        return GL_LEQUAL;
    case D3D11_COMPARISON_GREATER:
        return GL_GREATER;
    case D3D11_COMPARISON_NOT_EQUAL:
        return GL_NOTEQUAL;
    case D3D11_COMPARISON_GREATER_EQUAL:
        return GL_GEQUAL;
    }
    return GL_ALWAYS;
}

GLenum StencilOp(UINT o) {
    switch (o) {
    case D3D11_STENCIL_OP_ZERO:
        return GL_ZERO;
    case D3D11_STENCIL_OP_REPLACE:
        return GL_REPLACE;
    case D3D11_STENCIL_OP_INCR_SAT:
        return GL_INCR;
    case D3D11_STENCIL_OP_DECR_SAT:
        return GL_DECR;
    case D3D11_STENCIL_OP_INVERT:
        return GL_INVERT;
    case D3D11_STENCIL_OP_INCR:
        return GL_INCR_WRAP;
    case D3D11_STENCIL_OP_DECR:
        return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

GLenum Address(UINT a) {
    switch (a) {
    case D3D11_TEXTURE_ADDRESS_WRAP:
        return GL_REPEAT;
    case D3D11_TEXTURE_ADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE:
        return GL_MIRROR_CLAMP_TO_EDGE;
    }
    return GL_CLAMP_TO_EDGE;
}

GLenum Mode(D3D11_PRIMITIVE_TOPOLOGY t, GLint* patchVertices) {
    *patchVertices = 0;
    switch (t) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
        return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
        return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
        return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST_ADJ:
        return GL_LINES_ADJACENCY;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ:
        return GL_LINE_STRIP_ADJACENCY;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ:
        return GL_TRIANGLES_ADJACENCY;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ:
        return GL_TRIANGLE_STRIP_ADJACENCY;
    default:
        if (t >= D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST &&
            t <= D3D11_PRIMITIVE_TOPOLOGY_32_CONTROL_POINT_PATCHLIST) {
            *patchVertices = GLint(t) - GLint(D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST) + 1;
            return GL_PATCHES;
        }
    }
    return GL_NONE;
}

// Vertex-attribute location of a per-vertex element's semantic; -1 when the binding model has none.
int Location(const char* name, UINT index) {
    struct Semantic {
        const char* name;
        UINT index;
        int location;
    };
    static const Semantic kTable[] = {
        {"POSITION", 0, KE2_LOCATION_POSITION},  {"POSITION_LAST", 0, KE2_LOCATION_POSITION_LAST},
        {"NORMAL", 0, KE2_LOCATION_NORMAL},      {"TEXCOORD", 0, KE2_LOCATION_TEXCOORD0},
        {"TANGENT", 0, KE2_LOCATION_TANGENT},    {"BINORMAL", 0, KE2_LOCATION_BINORMAL},
        {"COLOR", 0, KE2_LOCATION_COLOR0},       {"TEXCOORD", 1, KE2_LOCATION_TEXCOORD1},
        {"TEXCOORD", 2, KE2_LOCATION_TEXCOORD2}, {"TEXCOORD", 3, KE2_LOCATION_TEXCOORD3},
        {"COLOR", 1, KE2_LOCATION_COLOR1},       {"POSITION", 1, KE2_LOCATION_POSITION1},
    };
    for (const Semantic& s : kTable)
        if (s.index == index && strcasecmp(s.name, name) == 0) return s.location;
    return -1;
}

// Sets one attribute's format from a DXGI format; false when it cannot feed an attribute.
bool AttributeFormat(GLuint vao, GLuint location, const FormatInfo& f, GLuint offset) {
    int n = 0;
    while (n < 4 && f.bits[n])
        ++n;
    if (n == 0) return false;
    bool bgra = f.channel[0] == 2 && n == 4;
    GLenum type;
    switch (f.bits[0]) {
    case 32:
        type = f.kind == Kind::Float ? GL_FLOAT : f.kind == Kind::Sint ? GL_INT : GL_UNSIGNED_INT;
        break;
    case 16:
        type = f.kind == Kind::Float                             ? GL_HALF_FLOAT
               : (f.kind == Kind::Sint || f.kind == Kind::Snorm) ? GL_SHORT
                                                                 : GL_UNSIGNED_SHORT;
        break;
    case 8:
        type = (f.kind == Kind::Sint || f.kind == Kind::Snorm) ? GL_BYTE : GL_UNSIGNED_BYTE;
        break;
    default:
        return false;
    }
    if (f.kind == Kind::Uint || f.kind == Kind::Sint)
        glVertexArrayAttribIFormat(vao, location, n, type, offset);
    else
        glVertexArrayAttribFormat(vao, location, bgra ? GL_BGRA : n, type,
                                  f.kind == Kind::Unorm || f.kind == Kind::Snorm || f.kind == Kind::Srgb,
                                  offset);
    return true;
}

std::string Bytes(const void* p, size_t n) {
    return std::string(static_cast<const char*>(p), n);
}

// What Direct3D uses where no state object is bound.
D3D11_RASTERIZER_DESC DefaultRasterizer() {
    return {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
}
D3D11_DEPTH_STENCIL_DESC DefaultDepthStencil() {
    D3D11_DEPTH_STENCILOP_DESC op{D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                  D3D11_COMPARISON_ALWAYS};
    return {TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE, 0xff, 0xff, op, op};
}
D3D11_BLEND_DESC DefaultBlend() {
    D3D11_BLEND_DESC d{};
    for (auto& t : d.RenderTarget)
        t = {FALSE,           D3D11_BLEND_ONE,  D3D11_BLEND_ZERO,   D3D11_BLEND_OP_ADD,
             D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    return d;
}
D3D11_SAMPLER_DESC DefaultSampler() {
    return {D3D11_FILTER_MIN_MAG_MIP_LINEAR,
            D3D11_TEXTURE_ADDRESS_CLAMP,
            D3D11_TEXTURE_ADDRESS_CLAMP,
            D3D11_TEXTURE_ADDRESS_CLAMP,
            0.0f,
            1,
            D3D11_COMPARISON_NEVER,
            {1, 1, 1, 1},
            -D3D11_FLOAT32_MAX,
            D3D11_FLOAT32_MAX};
}

template <class S, class Desc> Desc DescOf(ID3D11DeviceChild* o, Desc fallback) {
    if (auto* s = dynamic_cast<S*>(o)) return s->desc();
    return fallback;
}

ShaderState* ShaderOf(const Ref<ID3D11DeviceChild>& r) {
    return r ? dynamic_cast<ShaderState*>(r.get()) : nullptr;
}

// Attaches a render-target or depth view to `fbo` as it was made (the whole layered view, one slice,
// or a texture view).
void AttachView(GLuint fbo, GLenum attachment, const ViewState& v) {
    const ResourceState& r = *v.res;
    if (v.glTexture) {
        glNamedFramebufferTexture(fbo, attachment, v.glTexture, 0);
    } else if ((v.range.layered && v.range.sliceCount == 1) ||
               (r.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D && v.range.sliceCount == 1) ||
               (!v.range.layered && r.glTarget == GL_TEXTURE_2D_ARRAY)) {
        glNamedFramebufferTextureLayer(fbo, attachment, r.gl, GLint(v.range.firstMip),
                                       GLint(v.range.firstSlice));
    } else {
        glNamedFramebufferTexture(fbo, attachment, r.gl, GLint(v.range.firstMip));
    }
}

} // namespace

GlDraw::GlDraw(GlSharedFlags& flags) : flags_(flags) {
    glCreateBuffers(1, &zeroBuffer_);
    std::vector<uint8_t> zeros(kZeroBufferSize, 0);
    glNamedBufferStorage(zeroBuffer_, kZeroBufferSize, zeros.data(), 0);
    glCreateVertexArrays(1, &emptyVao_);
    glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    GLint n = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &n);
    uniformBound_.assign(size_t(std::max(n, 1)), ~0u);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &n);
    textureBound_.assign(size_t(std::max(n, 1)), ~0u);
    samplerBound_.assign(size_t(std::max(n, 1)), ~0u);
    glGetIntegerv(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, &n);
    storageBound_.assign(size_t(std::max(n, 1)), {~0u, 0, 0});
    anisotropy_ = epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
                  epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
}

GlDraw::~GlDraw() {
    for (auto& p : pipelines_)
        glDeleteProgramPipelines(1, &p.second);
    for (auto& f : framebuffers_)
        glDeleteFramebuffers(1, &f.second);
    for (auto& v : vertexArrays_)
        glDeleteVertexArrays(1, &v.second);
    for (auto& s : samplers_)
        glDeleteSamplers(1, &s.second);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &zeroBuffer_);
}

// --- Programs and pipelines

GlName GlDraw::Program(ShaderState& s) {
    if (s.program || s.failed) return s.program;
    GLuint shader = glCreateShader(kShaderTypes[s.stage]);
    glShaderBinary(1, &shader, GL_SHADER_BINARY_FORMAT_SPIR_V, s.code.data(), GLsizei(s.code.size()));
    glSpecializeShader(shader, "main", 0, nullptr, nullptr);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    GLuint program = 0;
    if (ok) {
        program = glCreateProgram();
        glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
        glAttachShader(program, shader);
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        glDetachShader(program, shader);
    }
    if (!ok) {
        char log[1024] = "";
        if (program)
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
        else
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "[d3d11] shader stage %u could not be made a program: %s\n", unsigned(s.stage),
                     log);
        if (program) glDeleteProgram(program);
        program = 0;
        s.failed = true;
    }
    glDeleteShader(shader);
    s.program = program;
    return program;
}

void GlDraw::ForgetShader(ShaderState& s) {
    for (auto it = pipelines_.begin(); it != pipelines_.end();) {
        if (std::find(it->first.begin(), it->first.end(), s.shaderId) != it->first.end()) {
            glDeleteProgramPipelines(1, &it->second);
            it = pipelines_.erase(it);
        } else {
            ++it;
        }
    }
    if (s.program) glDeleteProgram(s.program);
    s.program = 0;
}

void GlDraw::ForgetView(unsigned viewId) {
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        if (std::find(it->first.begin(), it->first.end(), viewId) != it->first.end()) {
            glDeleteFramebuffers(1, &it->second);
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlDraw::ForgetBindings() {
    std::fill(uniformBound_.begin(), uniformBound_.end(), ~0u);
    std::fill(textureBound_.begin(), textureBound_.end(), ~0u);
    std::fill(samplerBound_.begin(), samplerBound_.end(), ~0u);
    std::fill(storageBound_.begin(), storageBound_.end(), std::make_tuple(~0u, intptr_t(0), intptr_t(0)));
}

bool GlDraw::UseGraphicsPipeline(const Bindings& b) {
    std::vector<unsigned> key(kGraphicsStages, 0);
    ShaderState* stages[kGraphicsStages] = {};
    for (int s = 0; s < kGraphicsStages; ++s) {
        stages[s] = ShaderOf(b.stages[size_t(s)].shader);
        if (stages[s]) {
            if (!Program(*stages[s])) return false;
            key[size_t(s)] = stages[s]->shaderId;
        }
    }
    if (!stages[0]) return false; // nothing is drawn without a vertex stage
    auto it = pipelines_.find(key);
    if (it == pipelines_.end()) {
        GLuint pipeline = 0;
        glCreateProgramPipelines(1, &pipeline);
        for (int s = 0; s < kGraphicsStages; ++s)
            if (stages[s]) glUseProgramStages(pipeline, kStageBits[s], stages[s]->program);
        it = pipelines_.emplace(key, pipeline).first;
    }
    glUseProgram(0);
    glBindProgramPipeline(it->second);
    // Direct3D clips with every distance the last stage before the rasteriser writes; GL enables each.
    ShaderState* last = stages[KE2_STAGE_GS]   ? stages[KE2_STAGE_GS]
                        : stages[KE2_STAGE_DS] ? stages[KE2_STAGE_DS]
                                               : stages[0];
    if (last->clipDistances != clipEnabled_) {
        for (UINT i = 0; i < 8; ++i)
            if (i < last->clipDistances)
                glEnable(GL_CLIP_DISTANCE0 + i);
            else
                glDisable(GL_CLIP_DISTANCE0 + i);
        clipEnabled_ = last->clipDistances;
    }
    return true;
}

// --- Targets and states

void GlDraw::BindTargets(const Bindings& b) {
    std::vector<unsigned> key(D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT + 1, 0);
    bool any = false;
    for (UINT i = 0; i < b.renderTargetCount; ++i)
        if (ViewState* v = ViewOf(b.renderTargets[i].get())) key[i] = v->viewId, any = true;
    if (ViewState* d = ViewOf(b.depthStencil.get())) key.back() = d->viewId, any = true;
    if (!any) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        return;
    }
    auto it = framebuffers_.find(key);
    if (it == framebuffers_.end()) {
        GLuint fbo = 0;
        glCreateFramebuffers(1, &fbo);
        GLenum buffers[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
        for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
            ViewState* v = i < b.renderTargetCount ? ViewOf(b.renderTargets[i].get()) : nullptr;
            buffers[i] = v ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
            if (v) AttachView(fbo, GL_COLOR_ATTACHMENT0 + i, *v);
        }
        if (ViewState* d = ViewOf(b.depthStencil.get()))
            AttachView(fbo, d->range.format->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, *d);
        glNamedFramebufferDrawBuffers(fbo, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, buffers);
        it = framebuffers_.emplace(key, fbo).first;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, it->second);
}

void GlDraw::ApplyStates(const Bindings& b) {
    for (UINT i = 0; i < b.viewportCount; ++i) {
        const D3D11_VIEWPORT& v = b.viewports[i];
        glViewportIndexedf(i, v.TopLeftX, v.TopLeftY, v.Width, v.Height);
        glDepthRangeIndexed(i, v.MinDepth, v.MaxDepth);
    }
    D3D11_RASTERIZER_DESC r = DescOf<RasterizerState>(b.rasterizer.get(), DefaultRasterizer());
    if (r.CullMode == D3D11_CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(r.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    glFrontFace(r.FrontCounterClockwise ? GL_CCW : GL_CW);
    glPolygonMode(GL_FRONT_AND_BACK, r.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (r.DepthBias || r.SlopeScaledDepthBias) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffsetClamp(r.SlopeScaledDepthBias, float(r.DepthBias), r.DepthBiasClamp);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_POLYGON_OFFSET_LINE);
    }
    if (r.DepthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    if (r.ScissorEnable) {
        glEnable(GL_SCISSOR_TEST);
        for (UINT i = 0; i < b.scissorCount; ++i) {
            const D3D11_RECT& s = b.scissors[i];
            glScissorIndexed(i, s.left, s.top, std::max(0, s.right - s.left), std::max(0, s.bottom - s.top));
        }
        if (b.scissorCount == 0) glScissorIndexed(0, 0, 0, 0, 0); // no rectangle: nothing passes
        flags_.scissorOn = true;
    } else {
        glDisable(GL_SCISSOR_TEST);
        flags_.scissorOn = false;
    }

    D3D11_BLEND_DESC bl = DescOf<BlendState>(b.blend.get(), DefaultBlend());
    bool fullMask0 = true;
    for (GLuint i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
        const D3D11_RENDER_TARGET_BLEND_DESC& t = bl.RenderTarget[bl.IndependentBlendEnable ? i : 0];
        if (t.BlendEnable) {
            glEnablei(GL_BLEND, i);
            glBlendFuncSeparatei(i, Blend(t.SrcBlend), Blend(t.DestBlend), Blend(t.SrcBlendAlpha),
                                 Blend(t.DestBlendAlpha));
            glBlendEquationSeparatei(i, BlendOp(t.BlendOp), BlendOp(t.BlendOpAlpha));
        } else {
            glDisablei(GL_BLEND, i);
        }
        UINT8 m = t.RenderTargetWriteMask;
        glColorMaski(i, m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1);
        if (i == 0) fullMask0 = m == D3D11_COLOR_WRITE_ENABLE_ALL;
    }
    flags_.colourMask0Full = fullMask0;
    glBlendColor(b.blendFactor[0], b.blendFactor[1], b.blendFactor[2], b.blendFactor[3]);
    if (bl.AlphaToCoverageEnable)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (b.sampleMask != D3D11_DEFAULT_SAMPLE_MASK) {
        glEnable(GL_SAMPLE_MASK);
        glSampleMaski(0, b.sampleMask);
    } else {
        glDisable(GL_SAMPLE_MASK);
    }

    D3D11_DEPTH_STENCIL_DESC d = DescOf<DepthStencilState>(b.depthState.get(), DefaultDepthStencil());
    if (d.DepthEnable) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Compare(d.DepthFunc));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL);
    if (d.StencilEnable) {
        glEnable(GL_STENCIL_TEST);
        const D3D11_DEPTH_STENCILOP_DESC* faces[2] = {&d.FrontFace, &d.BackFace};
        const GLenum glFaces[2] = {GL_FRONT, GL_BACK};
        for (int f = 0; f < 2; ++f) {
            glStencilFuncSeparate(glFaces[f], Compare(faces[f]->StencilFunc), GLint(b.stencilRef),
                                  d.StencilReadMask);
            glStencilOpSeparate(glFaces[f], StencilOp(faces[f]->StencilFailOp),
                                StencilOp(faces[f]->StencilDepthFailOp), StencilOp(faces[f]->StencilPassOp));
        }
        glStencilMask(d.StencilWriteMask);
    } else {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xff);
    }
    flags_.depthMasksFull =
        d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL && (!d.StencilEnable || d.StencilWriteMask == 0xff);
}

// --- Inputs

bool GlDraw::BindVertexInput(const Bindings& b) {
    auto* layout = b.inputLayout ? dynamic_cast<InputLayout*>(b.inputLayout.get()) : nullptr;
    if (!layout) {
        glBindVertexArray(emptyVao_);
        glVertexArrayElementBuffer(emptyVao_, 0);
        if (auto* ib = StateOf(b.indexBuffer.get())) glVertexArrayElementBuffer(emptyVao_, ib->gl);
        return true;
    }
    std::string key;
    for (size_t i = 0; i < layout->elements.size(); ++i)
        key += layout->names[i] +
               Bytes(&layout->elements[i].SemanticIndex,
                     sizeof(D3D11_INPUT_ELEMENT_DESC) - offsetof(D3D11_INPUT_ELEMENT_DESC, SemanticIndex));
    auto it = vertexArrays_.find(key);
    if (it == vertexArrays_.end()) {
        GLuint vao = 0;
        glCreateVertexArrays(1, &vao);
        std::array<UINT, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> next{};
        for (const D3D11_INPUT_ELEMENT_DESC& e : layout->elements) {
            const FormatInfo* f = Format(e.Format);
            UINT offset =
                e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? next[e.InputSlot] : e.AlignedByteOffset;
            if (f) next[e.InputSlot] = offset + f->bytes;
            if (e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA || !f)
                continue; // instances come from storage
            int location = Location(e.SemanticName, e.SemanticIndex);
            if (location < 0) continue;
            if (!AttributeFormat(vao, GLuint(location), *f, offset)) continue;
            glVertexArrayAttribBinding(vao, GLuint(location), e.InputSlot);
            glEnableVertexArrayAttrib(vao, GLuint(location));
        }
        it = vertexArrays_.emplace(key, vao).first;
    }
    GLuint vao = it->second;
    bool instanceBound = false;
    for (const D3D11_INPUT_ELEMENT_DESC& e : layout->elements) {
        UINT slot = e.InputSlot;
        ResourceState* vb = StateOf(b.vertexBuffers[slot].get());
        if (e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA) {
            if (instanceBound) continue;
            instanceBound = true;
            if (vb && b.offsets[slot] < vb->width)
                StorageBuffer(KE2_INSTANCE_BUFFER_BINDING, vb->gl, b.offsets[slot],
                              vb->width - b.offsets[slot]);
            else
                StorageBuffer(KE2_INSTANCE_BUFFER_BINDING, zeroBuffer_, 0, kZeroBufferSize);
            continue;
        }
        if (vb)
            glVertexArrayVertexBuffer(vao, slot, vb->gl, b.offsets[slot], GLsizei(b.strides[slot]));
        else
            glVertexArrayVertexBuffer(vao, slot, zeroBuffer_, 0, 0);
    }
    auto* ib = StateOf(b.indexBuffer.get());
    glVertexArrayElementBuffer(vao, ib ? ib->gl : 0);
    glBindVertexArray(vao);
    return true;
}

// --- Resources of one stage

void GlDraw::UniformBuffer(GlName binding, GlName buffer) {
    if (binding >= uniformBound_.size() || uniformBound_[binding] == buffer) return;
    uniformBound_[binding] = buffer;
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, buffer);
}

void GlDraw::TextureUnit(GlName unit, GlName texture, GlName sampler) {
    if (unit >= textureBound_.size()) return;
    if (textureBound_[unit] != texture) {
        textureBound_[unit] = texture;
        glBindTextureUnit(unit, texture);
    }
    if (samplerBound_[unit] != sampler) {
        samplerBound_[unit] = sampler;
        glBindSampler(unit, sampler);
    }
}

void GlDraw::StorageBuffer(GlName binding, GlName buffer, intptr_t offset, intptr_t size) {
    if (binding >= storageBound_.size()) return;
    auto want = std::make_tuple(buffer, offset, size);
    if (storageBound_[binding] == want) return;
    storageBound_[binding] = want;
    glBindBufferRange(GL_SHADER_STORAGE_BUFFER, binding, buffer, offset, size);
}

GlName GlDraw::Sampler(const D3D11_SAMPLER_DESC* desc) {
    D3D11_SAMPLER_DESC d = desc ? *desc : DefaultSampler();
    std::string key = Bytes(&d, sizeof d);
    auto it = samplers_.find(key);
    if (it != samplers_.end()) return it->second;
    GLuint s = 0;
    glCreateSamplers(1, &s);
    UINT f = d.Filter;
    bool aniso = (f & 0x55u) == 0x55u;
    bool minLinear = aniso || (f & 0x10u), magLinear = aniso || (f & 0x04u), mipLinear = aniso || (f & 0x01u);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER,
                        minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                  : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GLint(Address(d.AddressU)));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GLint(Address(d.AddressV)));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, GLint(Address(d.AddressW)));
    glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, d.MipLODBias);
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, d.MinLOD);
    glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.MaxLOD);
    glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, d.BorderColor);
    if (aniso && anisotropy_)
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, float(std::max(1u, d.MaxAnisotropy)));
    if (f & 0x80u) {
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, GLint(Compare(d.ComparisonFunc)));
    }
    samplers_.emplace(key, s);
    return s;
}

bool GlDraw::BoundAsTarget(const Bindings& b, const ResourceState* r) const {
    for (UINT i = 0; i < b.renderTargetCount; ++i)
        if (ViewState* v = ViewOf(b.renderTargets[i].get()); v && v->res == r) return true;
    if (ViewState* d = ViewOf(b.depthStencil.get()); d && d->res == r) return true;
    return false;
}

void GlDraw::BindStageResources(const Bindings& b, int stage) {
    const StageBindings& sb = b.stages[size_t(stage)];
    for (UINT i = 0; i < kConstantSlots; ++i) {
        ResourceState* cb = StateOf(sb.constantBuffers[i].get());
        UniformBuffer(KE2_CB_BINDING(stage, GLuint(i)), cb && cb->gl ? cb->gl : zeroBuffer_);
    }
    for (int t = 0; t < kMaxTextureSlots; ++t) {
        ViewState* v = ViewOf(sb.resources[size_t(t)].get());
        GLuint unit = KE2_TEXTURE_UNIT(stage, t);
        // A resource bound as a target is not read in the same draw (Direct3D unbinds it).
        if (v && stage != KE2_STAGE_CS && BoundAsTarget(b, v->res)) v = nullptr;
        if (v && v->res->dimension == D3D11_RESOURCE_DIMENSION_BUFFER && !v->glTexture) {
            if (t < kMaxBufferSlots) {
                intptr_t element = v->range.format ? v->range.format->bytes : v->res->stride;
                StorageBuffer(KE2_SRV_BUFFER_BINDING(stage, t), v->res->gl,
                              intptr_t(v->range.firstElement) * element,
                              intptr_t(v->range.elementCount) * element);
            }
            continue;
        }
        SamplerState* s =
            dynamic_cast<SamplerState*>(sb.samplers[size_t(t) % D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT].get());
        D3D11_SAMPLER_DESC sd = s ? s->desc() : DefaultSampler();
        TextureUnit(unit, v ? (v->glTexture ? v->glTexture : v->res->gl) : 0, v ? Sampler(&sd) : 0);
    }
}

void GlDraw::BindUavs(const std::array<Ref<ID3D11UnorderedAccessView>, D3D11_PS_CS_UAV_REGISTER_COUNT>& uavs,
                      int stage) {
    for (UINT u = 0; u < D3D11_PS_CS_UAV_REGISTER_COUNT; ++u) {
        ViewState* v = ViewOf(uavs[u].get());
        if (!v) continue;
        if (v->res->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
            intptr_t element = v->range.format ? v->range.format->bytes : v->res->stride;
            StorageBuffer(KE2_UAV_BUFFER_BINDING(stage, GLuint(u)), v->res->gl,
                          intptr_t(v->range.firstElement) * element,
                          intptr_t(v->range.elementCount) * element);
            continue;
        }
        GLuint texture = v->glTexture ? v->glTexture : v->res->gl;
        GLint level = v->glTexture ? 0 : GLint(v->range.firstMip);
        bool layered = v->range.layered && v->range.sliceCount > 1;
        GLint layer = v->glTexture ? 0 : GLint(v->range.firstSlice);
        glBindImageTexture(KE2_UAV_IMAGE_UNIT(stage, GLuint(u)), texture, level, layered, layer,
                           GL_READ_WRITE, v->range.format->glInternal);
    }
}

// --- Draws and dispatches

void GlDraw::Draw(const Bindings& b, const DrawCall& call) {
    GLint patch = 0;
    GLenum mode = Mode(b.topology, &patch);
    if (mode == GL_NONE || !UseGraphicsPipeline(b)) return;
    bool indexed = call.kind == DrawCall::Indexed || call.kind == DrawCall::IndexedIndirect;
    auto* ib = StateOf(b.indexBuffer.get());
    if (indexed && !ib) return;
    BindTargets(b);
    ApplyStates(b);
    BindVertexInput(b);
    for (int s = 0; s < kGraphicsStages; ++s)
        if (b.stages[size_t(s)].shader) BindStageResources(b, s);
    bool uavs = false;
    for (const auto& u : b.outputUavs)
        uavs = uavs || u;
    if (uavs) BindUavs(b.outputUavs, KE2_STAGE_PS);
    if (patch) glPatchParameteri(GL_PATCH_VERTICES, patch);

    GLenum indexType = b.indexFormat == DXGI_FORMAT_R16_UINT ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    UINT indexBytes = indexType == GL_UNSIGNED_SHORT ? 2 : 4;
    switch (call.kind) {
    case DrawCall::Arrays:
        glDrawArraysInstancedBaseInstance(mode, GLint(call.start), GLsizei(call.count),
                                          GLsizei(call.instances), call.startInstance);
        break;
    case DrawCall::Indexed: {
        auto offset =
            reinterpret_cast<const void*>(uintptr_t(b.indexOffset) + uintptr_t(call.start) * indexBytes);
        glDrawElementsInstancedBaseVertexBaseInstance(mode, GLsizei(call.count), indexType, offset,
                                                      GLsizei(call.instances), call.baseVertex,
                                                      call.startInstance);
        break;
    }
    case DrawCall::ArraysIndirect:
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, call.args->gl);
        glDrawArraysIndirect(mode, reinterpret_cast<const void*>(uintptr_t(call.argsOffset)));
        break;
    case DrawCall::IndexedIndirect:
        // Direct3D's index-buffer offset has no place in the indirect record; it must be 0 here.
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, call.args->gl);
        glDrawElementsIndirect(mode, indexType, reinterpret_cast<const void*>(uintptr_t(call.argsOffset)));
        break;
    }
    if (uavs) glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

void GlDraw::Dispatch(const Bindings& b, const DispatchCall& call) {
    ShaderState* cs = ShaderOf(b.stages[KE2_STAGE_CS].shader);
    if (!cs || !Program(*cs)) return;
    BindStageResources(b, KE2_STAGE_CS);
    BindUavs(b.computeUavs, KE2_STAGE_CS);
    glUseProgram(cs->program);
    if (call.args) {
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, call.args->gl);
        glDispatchComputeIndirect(GLintptr(call.argsOffset));
    } else {
        glDispatchCompute(call.x, call.y, call.z);
    }
    // Direct3D orders every later read after the dispatch's writes.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    glUseProgram(0);
}

} // namespace d3d11::detail
