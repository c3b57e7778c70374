// The OpenGL back end's draws and dispatches.
#include "d3d11/gl_draw.h"

#include <epoxy/gl.h>

#include <strings.h>

#include <algorithm>
#include <bit>
#include <cstdio>

#include "d3d11/bindings.h"

namespace d3d11::detail {
namespace {

// Turns the Direct3D 11 state held in Bindings into OpenGL calls and issues the draws and
// dispatches. State descriptions are translated once into GL-shaped records, and at draw time
// these are compared with s_, a shadow of the context's state, so that a call goes out where a
// value differs. Dirty bits choose what to compare: b.dirty from the bindings, joined with
// pending_, which this class sets when its own work disturbs the context. Pipelines and
// framebuffers are made on first use and cached by object ids, and the Forget methods keep caches
// and shadows from naming a deleted object. The GL context must be current from the constructor to
// the destructor.
constexpr GLsizeiptr kZeroBufferSize = 65536; // the largest constant buffer
constexpr int kGraphicsStages = 5;
constexpr int kMaxTextureSlots = 32;
// Buffer views without a GL texture have storage bindings in these first slots only;
// BindStageResources passes over such a view in slot 8 or later.
constexpr int kMaxBufferSlots = 8;
constexpr UINT kConstantSlots = D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT;

// Indexed by ShaderState::stage, so the order must follow the stage numbers: the five graphics
// stages first, compute last.
const GLenum kShaderTypes[6] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
// Same order as kShaderTypes without compute; UseGraphicsPipeline indexes it with the loop counter
// that also indexes Bindings::stages.
const GLbitfield kStageBits[5] = {GL_VERTEX_SHADER_BIT, GL_TESS_CONTROL_SHADER_BIT,
                                  GL_TESS_EVALUATION_SHADER_BIT, GL_GEOMETRY_SHADER_BIT,
                                  GL_FRAGMENT_SHADER_BIT};

// Serves colour and alpha factors alike. GL takes the alpha of the constant for an alpha factor of
// GL_CONSTANT_COLOR, so the blend factor needs no separate alpha case. A value outside the
// enumeration, such as 0 from a zeroed description, becomes GL_ONE.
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

// D3D11_BLEND_OP_ADD has no case of its own: it reaches the final return together with values
// outside the enumeration.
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

// Shared by the depth test, the stencil test and comparison samplers. D3D11_COMPARISON_ALWAYS and
// unknown values both take the final return.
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

// The names cross over between the two APIs: Direct3D's plain INCR and DECR wrap around, while
// GL's plain GL_INCR and GL_DECR clamp. So INCR_SAT maps to GL_INCR and INCR to GL_INCR_WRAP; at a
// stencil value of 255 the first stays at 255 and the second goes to 0.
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

// D3D11_TEXTURE_ADDRESS_CLAMP and unknown values fall to the final return.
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

// The GL mode of a topology; false when there is none. The answer cannot be the mode itself: GL_POINTS
// is 0, the value of GL_NONE.
bool Mode(D3D11_PRIMITIVE_TOPOLOGY t, GLenum* mode, GLint* patchVertices) {
    *patchVertices = 0;
    // The count set to 0 above tells Draw to leave GL_PATCH_VERTICES alone; a patch list
    // overwrites it with 1 to 32.
    switch (t) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
        return *mode = GL_POINTS, true;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
        return *mode = GL_LINES, true;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
        return *mode = GL_LINE_STRIP, true;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
        return *mode = GL_TRIANGLES, true;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        return *mode = GL_TRIANGLE_STRIP, true;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST_ADJ:
        return *mode = GL_LINES_ADJACENCY, true;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ:
        return *mode = GL_LINE_STRIP_ADJACENCY, true;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ:
        return *mode = GL_TRIANGLES_ADJACENCY, true;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ:
        return *mode = GL_TRIANGLE_STRIP_ADJACENCY, true;
    default:
        // The 32 patch topologies are consecutive, so the distance from the first gives the
        // control-point count: the 4-point list is 36 and the 1-point list 33, hence 36 - 33 + 1 =
        // 4. An undefined topology fails the test, and Draw then returns without drawing.
        if (t >= D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST &&
            t <= D3D11_PRIMITIVE_TOPOLOGY_32_CONTROL_POINT_PATCHLIST) {
            *patchVertices = GLint(t) - GLint(D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST) + 1;
            return *mode = GL_PATCHES, true;
        }
    }
    return false;
}

// Vertex-attribute location of a per-vertex element's semantic; -1 when the binding model has none.
int Location(const char* name, UINT index) {
    struct Semantic {
        const char* name;
        UINT index;
        int location;
    };
    // Name and index are matched together, so TEXCOORD 2 has a location while TEXCOORD 4 yields
    // -1. The locations are the ones the shaders declare through the KE2_LOCATION constants, so a
    // new row needs a matching shader input.
    static const Semantic kTable[] = {
        {"POSITION", 0, KE2_LOCATION_POSITION},  {"POSITION_LAST", 0, KE2_LOCATION_POSITION_LAST},
        {"NORMAL", 0, KE2_LOCATION_NORMAL},      {"TEXCOORD", 0, KE2_LOCATION_TEXCOORD0},
        {"TANGENT", 0, KE2_LOCATION_TANGENT},    {"BINORMAL", 0, KE2_LOCATION_BINORMAL},
        {"COLOR", 0, KE2_LOCATION_COLOR0},       {"TEXCOORD", 1, KE2_LOCATION_TEXCOORD1},
        {"TEXCOORD", 2, KE2_LOCATION_TEXCOORD2}, {"TEXCOORD", 3, KE2_LOCATION_TEXCOORD3},
        {"COLOR", 1, KE2_LOCATION_COLOR1},       {"POSITION", 1, KE2_LOCATION_POSITION1},
    };
    // Direct3D compares semantic names without regard to case, so "Position" has to match
    // "POSITION".
    for (const Semantic& s : kTable)
        if (s.index == index && strcasecmp(s.name, name) == 0) return s.location;
    return -1;
}

// Sets one attribute's format from a DXGI format; false when it cannot feed an attribute.
bool AttributeFormat(GLuint vao, GLuint location, const FormatInfo& f, GLuint offset) {
    // The component count is the number of leading channels with a non-zero width: widths {16, 16,
    // 0, 0} give 2. A format with no channel widths is refused.
    int n = 0;
    while (n < 4 && f.bits[n])
        ++n;
    if (n == 0) return false;
    // A first channel of 2 means that blue is stored first. GL expresses this by passing GL_BGRA
    // in place of the component count, which it accepts for four components only.
    bool bgra = f.channel[0] == 2 && n == 4;
    GLenum type;
    // The width of the first channel stands for all of them. Widths other than 8, 16 and 32 are
    // refused, so MakeVertexInput leaves that attribute disabled.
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

// What Direct3D uses where no state object is bound.
D3D11_RASTERIZER_DESC DefaultRasterizer() {
    // Positional, in the field order of D3D11_RASTERIZER_DESC: the first FALSE makes clockwise
    // triangles front-facing, the TRUE is DepthClipEnable.
    return {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
}
D3D11_DEPTH_STENCIL_DESC DefaultDepthStencil() {
    D3D11_DEPTH_STENCILOP_DESC op{D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                  D3D11_COMPARISON_ALWAYS};
    // Depth testing and writing are on with LESS and stencil is off; the two 0xff are the stencil
    // read and write masks.
    return {TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE, 0xff, 0xff, op, op};
}
D3D11_BLEND_DESC DefaultBlend() {
    D3D11_BLEND_DESC d{};
    // Every target is filled, though with IndependentBlendEnable left at zero only the first is
    // read by TranslateState.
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

// The D3D11_DSV_READ_ONLY_* flags of the bound depth view: those planes are read, never written.
UINT ReadOnlyPlanes(const Bindings& b) {
    // No depth view gives 0, so ApplyDepthStencil then masks nothing on its account.
    auto* d = static_cast<DepthStencilView*>(b.depthStencil.get());
    return d ? d->desc().Flags : 0;
}

// Attaches a render-target or depth view to `fbo` as it was made (the whole layered view, one slice,
// or a texture view).
void AttachView(GLuint fbo, GLenum attachment, const ViewState& v) {
    const ResourceState& r = *v.res;
    // A view with a texture of its own already starts at its first mip, so level 0 of that texture
    // is the right one.
    if (v.glTexture) {
        glNamedFramebufferTexture(fbo, attachment, v.glTexture, 0);
    } else if ((v.range.layered && v.range.sliceCount == 1) ||
               (r.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D && v.range.sliceCount == 1) ||
               (!v.range.layered && r.glTarget == GL_TEXTURE_2D_ARRAY)) {
        // Attaches one slice of one mip. This covers views that select a single slice, and a view
        // not marked as layered on a resource that GL holds as a 2D array, which would otherwise
        // be attached with all its layers.
        glNamedFramebufferTextureLayer(fbo, attachment, r.gl, GLint(v.range.firstMip),
                                       GLint(v.range.firstSlice));
    } else {
        // For an array or 3D texture this attaches the whole mip level as a layered target,
        // letting a geometry shader choose the slice; for a plain 2D texture it is the ordinary
        // attachment.
        glNamedFramebufferTexture(fbo, attachment, r.gl, GLint(v.range.firstMip));
    }
}

ShaderState* StageShader(const Bindings& b, int stage) {
    return b.stages[size_t(stage)].state;
}

// An empty reference gives null, which callers replace with the zero buffer or, for indices, with
// no buffer.
ResourceState* BufferOf(const Ref<ID3D11Buffer>& b) {
    return b ? static_cast<Buffer*>(b.get()) : nullptr;
}

// A run of five bits starting at kDirtyStage0, one for each graphics stage. If kDirtyStage0 were
// 0x100, the shift would give 0x2000, minus one 0x1fff, and masking off the bits below 0x100
// leaves 0x1f00.
constexpr uint32_t kGraphicsStageBits = ((kDirtyStage0 << kGraphicsStages) - 1) & ~(kDirtyStage0 - 1);
// The bits Draw clears once it has applied them. Dispatch clears kComputeBits instead, so a draw
// does not swallow a pending compute change, nor a dispatch a graphics one.
constexpr uint32_t kGraphicsBits = kDirtyTargets | kDirtyViewports | kDirtyRasterizer | kDirtyBlend |
                                   kDirtyDepthStencil | kDirtyInput | kDirtyShaders | kGraphicsStageBits;
constexpr uint32_t kComputeBits = (kDirtyStage0 << KE2_STAGE_CS) | kDirtyComputeUavs;

} // namespace

uint64_t gGlCalls = 0;

// --- Translations, once per object

void TranslateState(const D3D11_RASTERIZER_DESC& r, GlRasterizerForm& out) {
    // Zero stands for no culling. ApplyRasterizer then turns GL_CULL_FACE off and leaves the last
    // face in place.
    out.cullFace = r.CullMode == D3D11_CULL_NONE ? 0 : r.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK;
    out.frontFace = r.FrontCounterClockwise ? GL_CCW : GL_CW;
    out.polygonMode = r.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL;
    // The clamp alone does not switch the offset on, because with both bias terms at zero there is
    // nothing to limit.
    out.offset = r.DepthBias || r.SlopeScaledDepthBias;
    out.slope = r.SlopeScaledDepthBias;
    out.bias = float(r.DepthBias);
    out.clamp = r.DepthBiasClamp;
    // The two flags are opposites: GL clips at the near and far planes unless GL_DEPTH_CLAMP is
    // enabled, while Direct3D clips when DepthClipEnable is set.
    out.depthClamp = !r.DepthClipEnable;
    out.scissor = r.ScissorEnable;
}

void TranslateState(const D3D11_BLEND_DESC& bl, GlBlendForm& out) {
    for (size_t i = 0; i < out.targets.size(); ++i) {
        // Without independent blending Direct3D applies the first target's description to all of
        // them. Copying it out here lets ApplyBlend treat each target alike, with no need to know
        // about the flag.
        const D3D11_RENDER_TARGET_BLEND_DESC& t = bl.RenderTarget[bl.IndependentBlendEnable ? i : 0];
        GlBlendTargetForm& g = out.targets[i];
        g.enable = t.BlendEnable;
        g.src = Blend(t.SrcBlend);
        g.dst = Blend(t.DestBlend);
        g.srcAlpha = Blend(t.SrcBlendAlpha);
        g.dstAlpha = Blend(t.DestBlendAlpha);
        g.op = BlendOp(t.BlendOp);
        g.opAlpha = BlendOp(t.BlendOpAlpha);
        // Keeps the four channel bits, so that ColourMask0Full can compare with 0xf for a full
        // mask.
        g.mask = t.RenderTargetWriteMask & 0xf;
    }
    out.alphaToCoverage = bl.AlphaToCoverageEnable;
}

void TranslateState(const D3D11_DEPTH_STENCIL_DESC& d, GlDepthStencilForm& out) {
    out.depth = d.DepthEnable;
    out.depthFunc = Compare(d.DepthFunc);
    out.depthWrite = d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL;
    out.stencil = d.StencilEnable;
    out.readMask = d.StencilReadMask;
    out.writeMask = d.StencilWriteMask;
    const D3D11_DEPTH_STENCILOP_DESC* faces[2] = {&d.FrontFace, &d.BackFace};
    // The GL record holds function, stencil fail, depth fail and pass in that order. Index 0 is
    // the front face and 1 the back, as in the loop of ApplyDepthStencil.
    for (int f = 0; f < 2; ++f)
        out.faces[f] = {Compare(faces[f]->StencilFunc), StencilOp(faces[f]->StencilFailOp),
                        StencilOp(faces[f]->StencilDepthFailOp), StencilOp(faces[f]->StencilPassOp)};
}

// Makes an immutable-by-convention translation of the description; the caller owns the returned
// name and has to delete it, as ~GlDraw does for the default sampler.
GlName MakeSampler(const D3D11_SAMPLER_DESC& d, bool anisotropy) {
    GLuint s = 0;
    glCreateSamplers(1, &s);
    UINT f = d.Filter;
    // Direct3D packs the filter into bits: 0x01 linear between mips, 0x04 linear magnification,
    // 0x10 linear minification. Anisotropic filtering has all of 0x55 set and implies the three.
    // For example 0x14 gives GL_LINEAR_MIPMAP_NEAREST for minification and GL_LINEAR for
    // magnification.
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
    // GL rejects a maximum below 1, so a description with 0 is raised to 1. Without the extension
    // the enumerant itself is invalid; the sampler then stays trilinear.
    if (aniso && anisotropy)
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, float(std::max(1u, d.MaxAnisotropy)));
    if (f & 0x80u) {
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, GLint(Compare(d.ComparisonFunc)));
    }
    return s;
}

void MakeVertexInput(InputLayout& l) {
    GlVertexInput& in = l.gl;
    glCreateVertexArrays(1, &in.vao);
    // The running end of the last element in each input slot, used for elements that ask to be
    // appended. With a 12-byte position at offset 0, an appended element in the same slot starts
    // at 12.
    std::array<UINT, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> next{};
    for (const D3D11_INPUT_ELEMENT_DESC& e : l.elements) {
        const FormatInfo* f = Format(e.Format);
        UINT offset =
            e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? next[e.InputSlot] : e.AlignedByteOffset;
        // This has to come before the checks that skip an element: one that the shaders have no
        // location for still takes up room, and the appended elements after it depend on that.
        if (f) next[e.InputSlot] = offset + f->bytes;
        if (!f) continue;
        if (e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA) { // instances come from storage
            // The first per-instance element decides the slot and step rate for the whole layout;
            // later ones change neither. No attribute is set up for them, as BindVertexInput binds
            // that slot's buffer as shader storage.
            if (in.instanceSlot < 0) in.instanceSlot = int(e.InputSlot), in.stepRate = e.InstanceDataStepRate;
            continue;
        }
        int location = Location(e.SemanticName, e.SemanticIndex);
        if (location < 0) continue;
        if (!AttributeFormat(in.vao, GLuint(location), *f, offset)) continue;
        // The attribute is tied to the input slot, not to a buffer, so BindVertexInput can swap
        // buffers later without touching the formats.
        glVertexArrayAttribBinding(in.vao, GLuint(location), e.InputSlot);
        glEnableVertexArrayAttrib(in.vao, GLuint(location));
        // Only slots that feed an enabled attribute are recorded, and BindVertexInput visits just
        // those.
        in.slots |= 1u << e.InputSlot;
    }
    in.epoch = 0;
}

// --- The draw path

GlDraw::GlDraw() {
    // A buffer of zeros stands in for missing constant, vertex and instance buffers, so that
    // shaders read zeros from them. Storage flags of 0 keep it from being mapped or updated by the
    // client.
    glCreateBuffers(1, &zeroBuffer_);
    std::vector<uint8_t> zeros(kZeroBufferSize, 0);
    glNamedBufferStorage(zeroBuffer_, kZeroBufferSize, zeros.data(), 0);
    glCreateVertexArrays(1, &emptyInput_.vao);
    // Direct3D cuts a strip at the largest index, 0xffff or 0xffffffff by index size; the
    // fixed-index mode does the same without having to set the value whenever the index format
    // changes.
    glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    // The shadow must agree with the context from the start, since a matching value suppresses the
    // call. GL begins with counter-clockwise fronts, so both are set to Direct3D's default here;
    // the blend and stencil values below repeat GL's own initial state.
    glFrontFace(GL_CW);
    s_.frontFace = GL_CW;
    for (auto& t : s_.blend.targets)
        t = {false, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD, 0xf};
    for (auto& f : s_.faces)
        f = {GL_ALWAYS, GL_KEEP, GL_KEEP, GL_KEEP};
    GLint n = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &n);
    // ~0u marks a binding as unknown. It cannot be 0, which is itself a value that gets bound, so
    // the first use of each binding point goes through to GL. The tables are sized from the
    // driver's limits, and the bind helpers ignore points beyond them.
    uniformBound_.assign(size_t(std::max(n, 1)), ~0u);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &n);
    textureBound_.assign(size_t(std::max(n, 1)), ~0u);
    samplerBound_.assign(size_t(std::max(n, 1)), ~0u);
    glGetIntegerv(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, &n);
    storageBound_.assign(size_t(std::max(n, 1)), Range{~0u, 0, 0});
    // Must be settled before the default sampler is made a few lines below, as MakeSampler
    // receives it.
    anisotropy_ = epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
                  epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    TranslateState(DefaultRasterizer(), defaultRasterizer_);
    TranslateState(DefaultBlend(), defaultBlend_);
    TranslateState(DefaultDepthStencil(), defaultDepthStencil_);
    defaultSampler_ = MakeSampler(DefaultSampler(), anisotropy_);
    // An empty set of targets has a key of all zeros, so a zero-filled last key would match it
    // wrongly; ~0u forces the first draw to look its objects up.
    lastPipelineKey_.fill(~0u);
    lastTargetsKey_.fill(~0u);
}

GlDraw::~GlDraw() {
    // Returning true for every entry empties the cache while the GL object behind each one is
    // deleted.
    pipelines_.EraseIf([](const auto&, GlName p) {
        glDeleteProgramPipelines(1, &p);
        return true;
    });
    framebuffers_.EraseIf([](const auto&, GlName f) {
        glDeleteFramebuffers(1, &f);
        return true;
    });
    glDeleteSamplers(1, &defaultSampler_);
    glDeleteVertexArrays(1, &emptyInput_.vao);
    glDeleteBuffers(1, &zeroBuffer_);
}

// --- Programs and pipelines

GlName GlDraw::Program(ShaderState& s) {
    // A failed shader is remembered, so its compile is tried and reported once, and later draws
    // with it return early on a program of 0.
    if (s.program || s.failed) return s.program;
    GLuint shader = glCreateShader(kShaderTypes[s.stage]);
    // The code is SPIR-V. It becomes usable only after glSpecializeShader, which names the entry
    // point and here sets no specialisation constants; the compile status asked for next is the
    // result of that step.
    glShaderBinary(1, &shader, GL_SHADER_BINARY_FORMAT_SPIR_V, s.code, GLsizei(s.codeSize));
    glSpecializeShader(shader, "main", 0, nullptr, nullptr);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    GLuint program = 0;
    if (ok) {
        program = glCreateProgram();
        // Must precede the link: a program can be used in a program pipeline only if it was linked
        // as separable.
        glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
        glAttachShader(program, shader);
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        glDetachShader(program, shader);
    }
    if (!ok) {
        char log[1024] = "";
        // Which log holds the reason depends on how far it got: a program exists only if
        // specialisation succeeded, so the fault is then in the link.
        if (program)
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
        else
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ReportShaderProblem("shader stage " + std::to_string(unsigned(s.stage)) +
                            " could not be made a program: " + log);
        if (program) glDeleteProgram(program);
        program = 0;
        s.failed = true;
    }
    // Reached on success and failure alike. The linked program no longer needs the shader object,
    // which was detached above.
    glDeleteShader(shader);
    s.program = program;
    return program;
}

// Drops what depends on the shader before its program goes: each cached pipeline with its id in
// any stage, then the program itself. GL may hand a deleted name out again, so a shadow that still
// held the name would make the next bind look redundant; it is set to ~0u instead.
void GlDraw::ForgetShader(ShaderState& s) {
    pipelines_.EraseIf([&](const IdCache<5>::Key& key, GlName p) {
        if (std::find(key.begin(), key.end(), s.shaderId) == key.end()) return false;
        glDeleteProgramPipelines(1, &p);
        if (p == s_.pipeline) s_.pipeline = ~0u;
        return true;
    });
    // lastPipeline_ may be one of the pipelines just deleted. Clearing the key and raising
    // kDirtyShaders makes the next draw look it up again.
    lastPipelineKey_.fill(~0u);
    pending_ |= kDirtyShaders;
    if (s.program) {
        if (s.program == s_.program) s_.program = ~0u;
        glDeleteProgram(s.program);
    }
    s.program = 0;
}

void GlDraw::ForgetView(unsigned viewId) {
    // One view can be part of several framebuffers, with other targets beside it, so the whole
    // cache is searched and each that contains the id is deleted.
    framebuffers_.EraseIf([&](const IdCache<9>::Key& key, GlName f) {
        if (std::find(key.begin(), key.end(), viewId) == key.end()) return false;
        glDeleteFramebuffers(1, &f);
        if (f == s_.drawFramebuffer) s_.drawFramebuffer = ~0u;
        return true;
    });
    lastTargetsKey_.fill(~0u);
}

void GlDraw::ForgetVertexInput(InputLayout& l) {
    // GL falls back to vertex array 0 when the bound one is deleted. Marking the shadow unknown
    // makes the next BindVertexInput bind again, even if the new array gets the same name.
    if (l.gl.vao == s_.vertexArray) s_.vertexArray = ~0u;
    glDeleteVertexArrays(1, &l.gl.vao);
    l.gl.vao = 0;
}

// Marks the shadowed buffer, texture and sampler bindings as unknown, for when names may have been
// deleted and reused. The new epoch does the same for the buffers recorded in each vertex array,
// lazily: BindVertexInput notices the old number when a layout is next used. The pending bits make
// the next draw and dispatch bind everything again.
void GlDraw::ForgetBindings() {
    std::fill(uniformBound_.begin(), uniformBound_.end(), ~0u);
    std::fill(textureBound_.begin(), textureBound_.end(), ~0u);
    std::fill(samplerBound_.begin(), samplerBound_.end(), ~0u);
    std::fill(storageBound_.begin(), storageBound_.end(), Range{~0u, 0, 0});
    s_.indirect = ~0u;
    ++epoch_;
    pending_ |= kDirtyInput | kGraphicsStageBits | kComputeBits;
}

void GlDraw::UseProgram(GlName program) {
    if (s_.program == program) return;
    KE2_GL(glUseProgram(program));
    s_.program = program;
}

// Returns false when there is no vertex shader or a stage has no program; Draw then gives up. The
// key is made of shader ids, with 0 for an empty stage, and the last key is kept so that an
// unchanged set of stages skips both the program check and the cache.
bool GlDraw::UseGraphicsPipeline(const Bindings& b) {
    IdCache<5>::Key key{};
    ShaderState* stages[kGraphicsStages];
    for (int s = 0; s < kGraphicsStages; ++s) {
        stages[s] = StageShader(b, s);
        key[size_t(s)] = stages[s] ? stages[s]->shaderId : 0;
    }
    if (!stages[0]) return false; // nothing is drawn without a vertex stage
    if (key != lastPipelineKey_) {
        // Checked before anything is recorded: on failure lastPipelineKey_ keeps its old value, so
        // the next draw tests the stages again.
        for (ShaderState* st : stages)
            if (st && !Program(*st)) return false;
        GlName* found = pipelines_.Find(key);
        GlName pipeline = found ? *found : 0;
        if (!found) {
            glCreateProgramPipelines(1, &pipeline);
            for (int s = 0; s < kGraphicsStages; ++s)
                if (stages[s]) glUseProgramStages(pipeline, kStageBits[s], stages[s]->program);
            // Runs once for each new combination, when the pipeline is made. A mismatch is
            // reported but does not stop the draw.
            if (std::string why = PipelineMismatch(stages); !why.empty()) ReportShaderProblem(why);
            pipelines_.Insert(key, pipeline);
        }
        lastPipelineKey_ = key;
        lastPipeline_ = pipeline;
    }
    // A current program takes precedence over the bound pipeline in GL, so it has to be 0 for the
    // pipeline to have effect.
    UseProgram(0);
    if (s_.pipeline != lastPipeline_) {
        KE2_GL(glBindProgramPipeline(lastPipeline_));
        s_.pipeline = lastPipeline_;
    }
    // Direct3D clips with every distance the last stage before the rasteriser writes; GL enables each.
    ShaderState* last = stages[KE2_STAGE_GS]   ? stages[KE2_STAGE_GS]
                        : stages[KE2_STAGE_DS] ? stages[KE2_STAGE_DS]
                                               : stages[0];
    if (last->clipDistances != s_.clipDistances) {
        // Only the difference is switched: going from 2 distances to 4 enables numbers 2 and 3,
        // and going back disables them.
        for (UINT i = 0; i < 8; ++i) {
            bool want = i < last->clipDistances, had = i < s_.clipDistances;
            if (want != had)
                KE2_GL(want ? glEnable(GL_CLIP_DISTANCE0 + i) : glDisable(GL_CLIP_DISTANCE0 + i));
        }
        s_.clipDistances = last->clipDistances;
    }
    return true;
}

// --- Targets and fixed-function states

void GlDraw::BindTargets(const Bindings& b) {
    // Eight colour view ids in slot order, then the depth view's id in the last place; an empty
    // slot is 0. Views 12 in slot 0 and 7 as depth give {12, 0, 0, 0, 0, 0, 0, 0, 7}. Position
    // matters, as the same views in other slots need another framebuffer.
    IdCache<9>::Key key{};
    bool any = false;
    for (UINT i = 0; i < b.renderTargetCount; ++i)
        if (ViewState* v = ViewOf(b.renderTargets[i].get())) key[i] = v->viewId, any = true;
    if (ViewState* d = ViewOf(b.depthStencil.get())) key.back() = d->viewId, any = true;
    if (key != lastTargetsKey_) {
        // With no view bound the name stays 0, the window's framebuffer.
        GlName fbo = 0;
        if (any) {
            if (GlName* found = framebuffers_.Find(key)) {
                fbo = *found;
            } else {
                glCreateFramebuffers(1, &fbo);
                GLenum buffers[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
                for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
                    ViewState* v = i < b.renderTargetCount ? ViewOf(b.renderTargets[i].get()) : nullptr;
                    // The draw-buffer list keeps holes: an empty slot becomes GL_NONE and later
                    // slots stay at their own index, so shader output 2 still reaches target 2
                    // when slot 1 is empty.
                    buffers[i] = v ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
                    if (v) AttachView(fbo, GL_COLOR_ATTACHMENT0 + i, *v);
                }
                if (ViewState* d = ViewOf(b.depthStencil.get()))
                    AttachView(fbo,
                               d->range.format->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                               *d);
                glNamedFramebufferDrawBuffers(fbo, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, buffers);
                framebuffers_.Insert(key, fbo);
            }
        }
        lastTargetsKey_ = key;
        lastFramebuffer_ = fbo;
    }
    // Kept apart from the key test because ClearWindow binds framebuffer 0 without changing the
    // key; the same targets are then bound again without a cache lookup.
    if (s_.drawFramebuffer != lastFramebuffer_) {
        KE2_GL(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, lastFramebuffer_));
        s_.drawFramebuffer = lastFramebuffer_;
    }
}

// The shadow is passed by reference and updated with the call, so a capability switched elsewhere
// must have its shadow changed too, as ScissorOff does.
void GlDraw::Enable(GlEnum cap, bool on, bool& shadow) {
    if (shadow == on) return;
    KE2_GL(on ? glEnable(cap) : glDisable(cap));
    shadow = on;
}

void GlDraw::ApplyViewports(const Bindings& b) {
    for (UINT i = 0; i < b.viewportCount; ++i) {
        const D3D11_VIEWPORT& v = b.viewports[i];
        D3D11_VIEWPORT& had = s_.viewports[i];
        // One bit for each viewport that has been set through here. Until then the shadow does not
        // tell what GL holds, and the values are sent whatever they compare to.
        bool known = s_.viewportsKnown & (1u << i);
        if (!known || v.TopLeftX != had.TopLeftX || v.TopLeftY != had.TopLeftY || v.Width != had.Width ||
            v.Height != had.Height)
            KE2_GL(glViewportIndexedf(i, v.TopLeftX, v.TopLeftY, v.Width, v.Height));
        if (!known || v.MinDepth != had.MinDepth || v.MaxDepth != had.MaxDepth)
            KE2_GL(glDepthRangeIndexed(i, v.MinDepth, v.MaxDepth));
        had = v;
        s_.viewportsKnown |= 1u << i;
    }
}

void GlDraw::ApplyRasterizer(const Bindings& b) {
    const GlRasterizerForm& r =
        b.rasterizer ? static_cast<RasterizerState*>(b.rasterizer.get())->gl : defaultRasterizer_;
    Enable(GL_CULL_FACE, r.cullFace != 0, s_.cull);
    // The face is not sent while culling is off, and the shadow keeps the last one sent, so
    // culling switched back on with the same face needs no second call.
    if (r.cullFace && r.cullFace != s_.cullFace) {
        KE2_GL(glCullFace(r.cullFace));
        s_.cullFace = r.cullFace;
    }
    if (r.frontFace != s_.frontFace) {
        KE2_GL(glFrontFace(r.frontFace));
        s_.frontFace = r.frontFace;
    }
    if (r.polygonMode != s_.polygonMode) {
        KE2_GL(glPolygonMode(GL_FRONT_AND_BACK, r.polygonMode));
        s_.polygonMode = r.polygonMode;
    }
    // GL has separate offset switches for filled and line polygons. Both follow the one flag, so
    // wireframe triangles are biased like solid ones.
    Enable(GL_POLYGON_OFFSET_FILL, r.offset, s_.offsetFill);
    Enable(GL_POLYGON_OFFSET_LINE, r.offset, s_.offsetLine);
    if (r.offset && (r.slope != s_.slope || r.bias != s_.bias || r.clamp != s_.clamp)) {
        KE2_GL(glPolygonOffsetClamp(r.slope, r.bias, r.clamp));
        s_.slope = r.slope, s_.bias = r.bias, s_.clamp = r.clamp;
    }
    Enable(GL_DEPTH_CLAMP, r.depthClamp, s_.depthClamp);
    Enable(GL_SCISSOR_TEST, r.scissor, s_.scissorTest);
    // The rectangles are left alone while the test is off; their shadows still describe GL, so the
    // comparison is right when the test comes back on.
    if (!r.scissor) return;
    // At least one rectangle is set, so that scissoring with none bound gives viewport 0 an empty
    // one instead of an earlier rectangle.
    UINT count = std::max(b.scissorCount, 1u);
    for (UINT i = 0; i < count; ++i) {
        // No rectangle: nothing passes.
        D3D11_RECT want = i < b.scissorCount ? b.scissors[i] : D3D11_RECT{0, 0, 0, 0};
        D3D11_RECT& had = s_.scissors[i];
        if ((s_.scissorsKnown & (1u << i)) && want.left == had.left && want.top == had.top &&
            want.right == had.right && want.bottom == had.bottom)
            continue;
        // Direct3D gives edges and GL a size: {10, 20, 110, 70} becomes x 10, y 20, width 100,
        // height 50. GL rejects negative sizes, so inverted edges are raised to an empty
        // rectangle.
        KE2_GL(glScissorIndexed(i, want.left, want.top, std::max(0, want.right - want.left),
                                std::max(0, want.bottom - want.top)));
        had = want;
        s_.scissorsKnown |= 1u << i;
    }
}

void GlDraw::ApplyBlend(const Bindings& b) {
    const GlBlendForm& f = b.blend ? static_cast<BlendState*>(b.blend.get())->gl : defaultBlend_;
    for (GLuint i = 0; i < f.targets.size(); ++i) {
        const GlBlendTargetForm& t = f.targets[i];
        GlBlendTargetForm& had = s_.blend.targets[i];
        if (t == had) continue;
        if (t.enable != had.enable) {
            KE2_GL(t.enable ? glEnablei(GL_BLEND, i) : glDisablei(GL_BLEND, i));
            had.enable = t.enable;
        }
        // Factors and operations are sent, and their shadows updated, only while blending is on. A
        // disabled target can therefore keep differing from its shadow; the checks below the first
        // comparison then find nothing to do.
        if (t.enable && (t.src != had.src || t.dst != had.dst || t.srcAlpha != had.srcAlpha ||
                         t.dstAlpha != had.dstAlpha)) {
            KE2_GL(glBlendFuncSeparatei(i, t.src, t.dst, t.srcAlpha, t.dstAlpha));
            had.src = t.src, had.dst = t.dst, had.srcAlpha = t.srcAlpha, had.dstAlpha = t.dstAlpha;
        }
        if (t.enable && (t.op != had.op || t.opAlpha != had.opAlpha)) {
            KE2_GL(glBlendEquationSeparatei(i, t.op, t.opAlpha));
            had.op = t.op, had.opAlpha = t.opAlpha;
        }
        if (t.mask != had.mask) {
            // Direct3D's mask holds red, green, blue and alpha from the lowest bit up: 0x7 writes
            // the colour and leaves alpha as it was.
            KE2_GL(glColorMaski(i, t.mask & 1, (t.mask >> 1) & 1, (t.mask >> 2) & 1, (t.mask >> 3) & 1));
            had.mask = t.mask;
        }
    }
    if (b.blendFactor != s_.blendColour) {
        KE2_GL(glBlendColor(b.blendFactor[0], b.blendFactor[1], b.blendFactor[2], b.blendFactor[3]));
        s_.blendColour = b.blendFactor;
    }
    Enable(GL_SAMPLE_ALPHA_TO_COVERAGE, f.alphaToCoverage, s_.blend.alphaToCoverage);
    // The default mask has all bits set and so covers every sample, which is the same as having
    // the test off.
    bool maskOn = b.sampleMask != D3D11_DEFAULT_SAMPLE_MASK;
    Enable(GL_SAMPLE_MASK, maskOn, s_.sampleMaskOn);
    if (maskOn && b.sampleMask != s_.sampleMask) {
        KE2_GL(glSampleMaski(0, b.sampleMask));
        s_.sampleMask = b.sampleMask;
    }
}

void GlDraw::ApplyDepthStencil(const Bindings& b) {
    const GlDepthStencilForm& d =
        b.depthState ? static_cast<DepthStencilState*>(b.depthState.get())->gl : defaultDepthStencil_;
    Enable(GL_DEPTH_TEST, d.depth, s_.depthTest);
    if (d.depth && d.depthFunc != s_.depthFunc) {
        KE2_GL(glDepthFunc(d.depthFunc));
        s_.depthFunc = d.depthFunc;
    }
    UINT readOnly = ReadOnlyPlanes(b);
    // GL has no read-only depth attachment, so the view's flags are honoured by taking the write
    // mask away, whatever the state object asks for.
    bool depthWrite = d.depthWrite && !(readOnly & D3D11_DSV_READ_ONLY_DEPTH);
    if (depthWrite != s_.depthWrite) {
        KE2_GL(glDepthMask(depthWrite));
        s_.depthWrite = depthWrite;
    }
    Enable(GL_STENCIL_TEST, d.stencil, s_.stencilTest);
    // With the test off GL neither compares nor writes stencil, so functions, operations and the
    // mask can wait until it is on.
    if (!d.stencil) return;
    const GLenum faces[2] = {GL_FRONT, GL_BACK};
    int ref = int(b.stencilRef);
    for (int f = 0; f < 2; ++f) {
        const GlStencilFaceForm& want = d.faces[f];
        GlStencilFaceForm& had = s_.faces[f];
        // One GL call sets function, reference and read mask, so a change in one sends all three.
        // Reference and read mask are shared by both faces in Direct3D but shadowed for each face,
        // as GL stores them.
        if (want.func != had.func || ref != s_.stencilRef[f] || d.readMask != s_.stencilReadMask[f]) {
            KE2_GL(glStencilFuncSeparate(faces[f], want.func, ref, d.readMask));
            had.func = want.func, s_.stencilRef[f] = ref, s_.stencilReadMask[f] = d.readMask;
        }
        if (want.fail != had.fail || want.depthFail != had.depthFail || want.pass != had.pass) {
            KE2_GL(glStencilOpSeparate(faces[f], want.fail, want.depthFail, want.pass));
            had.fail = want.fail, had.depthFail = want.depthFail, had.pass = want.pass;
        }
    }
    uint8_t writeMask = readOnly & D3D11_DSV_READ_ONLY_STENCIL ? 0 : d.writeMask;
    if (writeMask != s_.stencilWriteMask) {
        KE2_GL(glStencilMask(writeMask));
        s_.stencilWriteMask = writeMask;
    }
}

// GL clears obey the scissor test. The shadow records the change and the pending bit makes the
// next draw restore the bound state; without it, an unchanged b.dirty would leave scissoring off.
void GlDraw::ScissorOff() {
    if (!s_.scissorTest) return;
    KE2_GL(glDisable(GL_SCISSOR_TEST));
    s_.scissorTest = false;
    pending_ |= kDirtyRasterizer;
}

// Color writes masked off for target 0 would also limit a clear of it. Other targets keep their
// masks.
void GlDraw::ColourMask0Full() {
    if (s_.blend.targets[0].mask == 0xf) return;
    KE2_GL(glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    s_.blend.targets[0].mask = 0xf;
    pending_ |= kDirtyBlend;
}

// Clears of depth and stencil obey the write masks too. Either change raises the same bit, so the
// next ApplyDepthStencil puts back the masks that state and view call for.
void GlDraw::DepthStencilMasksFull() {
    if (!s_.depthWrite) {
        KE2_GL(glDepthMask(GL_TRUE));
        s_.depthWrite = true;
        pending_ |= kDirtyDepthStencil;
    }
    if (s_.stencilWriteMask != 0xff) {
        KE2_GL(glStencilMask(0xff));
        s_.stencilWriteMask = 0xff;
        pending_ |= kDirtyDepthStencil;
    }
}

void GlDraw::ClearWindow(const float rgba[4]) {
    // These changes must come before the clear, which is limited by scissor and colour mask and
    // goes to whichever framebuffer is bound.
    ScissorOff();
    ColourMask0Full();
    if (s_.drawFramebuffer != 0) {
        KE2_GL(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
        s_.drawFramebuffer = 0;
        pending_ |= kDirtyTargets;
    }
    // glClear, which has Mesa validate the window's buffers first (a glClearBuffer there came to nothing
    // on llvmpipe).
    KE2_GL(glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]));
    KE2_GL(glClear(GL_COLOR_BUFFER_BIT));
}

// --- Inputs

void GlDraw::BindVertexInput(const Bindings& b) {
    auto* layout = b.inputLayout ? static_cast<InputLayout*>(b.inputLayout.get()) : nullptr;
    // With no layout, or one whose vertex array is gone, the empty vertex array is used: the core
    // profile needs one bound even when the shader reads no attributes.
    GlVertexInput& in = layout && layout->gl.vao ? layout->gl : emptyInput_;
    if (in.epoch != epoch_) { // names may have been reused since this record was made
        // Resetting the names is enough, since the test below compares the name first and ~0u
        // matches no real buffer; old offsets and strides do no harm.
        in.buffers.fill(~0u);
        in.elements = ~0u;
        in.epoch = epoch_;
    }
    for (uint32_t slots = in.slots; slots;) {
        UINT slot = UINT(std::countr_zero(slots));
        // Clears the lowest set bit, so the loop visits only used slots: 0b101 gives slot 0, then
        // 2.
        slots &= slots - 1;
        ResourceState* vb = BufferOf(b.vertexBuffers[slot]);
        GlName name = vb ? vb->gl : zeroBuffer_;
        // A missing buffer gets stride 0, so each vertex reads the same zeros from the start of
        // the zero buffer and the vertex count cannot run past its end.
        UINT offset = vb ? b.offsets[slot] : 0, stride = vb ? b.strides[slot] : 0;
        if (in.buffers[slot] == name && in.offsets[slot] == offset && in.strides[slot] == stride) continue;
        KE2_GL(glVertexArrayVertexBuffer(in.vao, slot, name, offset, GLsizei(stride)));
        in.buffers[slot] = name, in.offsets[slot] = offset, in.strides[slot] = stride;
    }
    if (in.instanceSlot >= 0) {
        if (in.stepRate != instanceStepRate_) {
            // The step rate reaches the shader as the constant value of an attribute with no array
            // enabled. Such values belong to the context, not the vertex array, so one shadow
            // serves all layouts.
            KE2_GL(glVertexAttribI4ui(KE2_LOCATION_INSTANCE_STEP_RATE, in.stepRate, 0, 0, 0));
            instanceStepRate_ = in.stepRate;
        }
        UINT slot = UINT(in.instanceSlot);
        ResourceState* vb = BufferOf(b.vertexBuffers[slot]);
        // The range runs from the offset to the end of the buffer: width 1024 and offset 256 bind
        // 768 bytes. GL refuses an empty range, so an offset at or past the end takes the zero
        // buffer, as a missing buffer does.
        if (vb && b.offsets[slot] < vb->width)
            StorageBuffer(KE2_INSTANCE_BUFFER_BINDING, vb->gl, b.offsets[slot], vb->width - b.offsets[slot]);
        else
            StorageBuffer(KE2_INSTANCE_BUFFER_BINDING, zeroBuffer_, 0, kZeroBufferSize);
    }
    ResourceState* ib = BufferOf(b.indexBuffer);
    GlName elements = ib ? ib->gl : 0;
    if (in.elements != elements) {
        // The index buffer is part of the vertex array's state, so it is remembered in the
        // layout's record and not in s_.
        KE2_GL(glVertexArrayElementBuffer(in.vao, elements));
        in.elements = elements;
    }
    if (s_.vertexArray != in.vao) {
        KE2_GL(glBindVertexArray(in.vao));
        s_.vertexArray = in.vao;
    }
}

// --- Resources of one stage

void GlDraw::UniformBuffer(GlName binding, GlName buffer) {
    if (binding >= uniformBound_.size() || uniformBound_[binding] == buffer) return;
    uniformBound_[binding] = buffer;
    KE2_GL(glBindBufferBase(GL_UNIFORM_BUFFER, binding, buffer));
}

// Texture and sampler are shadowed apart, so a change of one does not send the other.
void GlDraw::TextureUnit(GlName unit, GlName texture, GlName sampler) {
    if (unit >= textureBound_.size()) return;
    if (textureBound_[unit] != texture) {
        textureBound_[unit] = texture;
        KE2_GL(glBindTextureUnit(unit, texture));
    }
    if (samplerBound_[unit] != sampler) {
        samplerBound_[unit] = sampler;
        KE2_GL(glBindSampler(unit, sampler));
    }
}

// Buffer, offset and size are compared together: another range of the same buffer is a new
// binding.
void GlDraw::StorageBuffer(GlName binding, GlName buffer, intptr_t offset, intptr_t size) {
    if (binding >= storageBound_.size()) return;
    Range want{buffer, offset, size};
    if (storageBound_[binding] == want) return;
    storageBound_[binding] = want;
    KE2_GL(glBindBufferRange(GL_SHADER_STORAGE_BUFFER, binding, buffer, offset, size));
}

// A depth view bound read-only for the plane the shader resource reads leaves it readable.
bool GlDraw::BoundAsTarget(const Bindings& b, const ViewState& srv) const {
    for (UINT i = 0; i < b.renderTargetCount; ++i)
        if (ViewState* v = ViewOf(b.renderTargets[i].get()); v && v->res == srv.res) return true;
    if (ViewState* d = ViewOf(b.depthStencil.get()); d && d->res == srv.res) {
        // Only the plane that the resource view reads counts. With depth read-only and stencil
        // writable, a depth read is allowed while a stencil read of the same texture still
        // conflicts.
        bool stencil = srv.range.format && srv.range.format->kind == Kind::StencilRead;
        return !(ReadOnlyPlanes(b) & (stencil ? D3D11_DSV_READ_ONLY_STENCIL : D3D11_DSV_READ_ONLY_DEPTH));
    }
    return false;
}

void GlDraw::BindStageResources(const Bindings& b, int stage) {
    const StageBindings& sb = b.stages[size_t(stage)];
    for (UINT i = 0; i < kConstantSlots; ++i) {
        ResourceState* cb = BufferOf(sb.constantBuffers[i]);
        // An empty slot gets zeros instead of whatever an earlier draw left at that binding.
        UniformBuffer(KE2_CB_BINDING(stage, GLuint(i)), cb && cb->gl ? cb->gl : zeroBuffer_);
    }
    for (int t = 0; t < kMaxTextureSlots; ++t) {
        ViewState* v = ViewOf(sb.resources[size_t(t)].get());
        GLuint unit = KE2_TEXTURE_UNIT(stage, t);
        // A resource bound as a target is not read in the same draw (Direct3D unbinds it).
        if (v && stage != KE2_STAGE_CS && BoundAsTarget(b, *v)) v = nullptr;
        // Buffer views split here: one without a GL texture becomes a storage range, while a typed
        // one has a texture and goes on to a texture unit like an image.
        if (v && v->res->dimension == D3D11_RESOURCE_DIMENSION_BUFFER && !v->glTexture) {
            if (t < kMaxBufferSlots) {
                // Views count in elements and GL in bytes. With a stride of 16, first element 10
                // and count 100 give offset 160 and size 1600.
                intptr_t element = v->range.format ? v->range.format->bytes : v->res->stride;
                StorageBuffer(KE2_SRV_BUFFER_BINDING(stage, t), v->res->gl,
                              intptr_t(v->range.firstElement) * element,
                              intptr_t(v->range.elementCount) * element);
            }
            continue;
        }
        if (!v) {
            TextureUnit(unit, 0, 0);
            continue;
        }
        // GL pairs one sampler with each texture unit, while Direct3D lets a shader combine them
        // freely. Here texture t goes with sampler t modulo 16, so textures 1 and 17 share sampler
        // 1.
        const auto& sampler = sb.samplers[size_t(t) % D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT];
        GlName s = sampler ? static_cast<SamplerState*>(sampler.get())->gl.sampler : defaultSampler_;
        TextureUnit(unit, v->glTexture ? v->glTexture : v->res->gl, s);
    }
}

// Image bindings have no shadow and are sent on each call; buffer ranges go through StorageBuffer,
// which drops repeats. A buffer's hidden counter, where it has one, gets a storage binding of its
// own beside the data.
void GlDraw::BindUavs(const std::array<Ref<ID3D11UnorderedAccessView>, D3D11_PS_CS_UAV_REGISTER_COUNT>& uavs,
                      int stage) {
    for (UINT u = 0; u < D3D11_PS_CS_UAV_REGISTER_COUNT; ++u) {
        ViewState* v = ViewOf(uavs[u].get());
        if (!v) continue;
        if (v->res->dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
            if (v->glTexture) { // typed: an image of the buffer
                KE2_GL(glBindImageTexture(KE2_UAV_IMAGE_UNIT(stage, GLuint(u)), v->glTexture, 0, GL_FALSE, 0,
                                          GL_READ_WRITE, v->range.format->glInternal));
                continue;
            }
            intptr_t element = v->range.format ? v->range.format->bytes : v->res->stride;
            StorageBuffer(KE2_UAV_BUFFER_BINDING(stage, GLuint(u)), v->res->gl,
                          intptr_t(v->range.firstElement) * element,
                          intptr_t(v->range.elementCount) * element);
            if (v->counter)
                StorageBuffer(KE2_UAV_COUNTER_BINDING(stage, GLuint(u)), v->counter, 0, sizeof(GLuint));
            continue;
        }
        GLuint texture = v->glTexture ? v->glTexture : v->res->gl;
        // A view with its own texture already begins at its mip and slice, so both count from 0
        // there.
        GLint level = v->glTexture ? 0 : GLint(v->range.firstMip);
        bool layered = v->range.layered && v->range.sliceCount > 1;
        GLint layer = v->glTexture ? 0 : GLint(v->range.firstSlice);
        KE2_GL(glBindImageTexture(KE2_UAV_IMAGE_UNIT(stage, GLuint(u)), texture, level, layered, layer,
                                  GL_READ_WRITE, v->range.format->glInternal));
    }
}

// --- Draws and dispatches

void GlDraw::Draw(Bindings& b, const DrawCall& call) {
    GLint patch = 0;
    GLenum mode = GL_NONE;
    if (!Mode(b.topology, &mode, &patch)) return;
    bool indexed = call.kind == DrawCall::Indexed || call.kind == DrawCall::IndexedIndirect;
    if (indexed && !b.indexBuffer) return;
    uint32_t dirty = b.dirty | pending_;
    if (dirty & kDirtyShaders) {
        if (!UseGraphicsPipeline(b)) return; // the bits stay: the next draw tries again
    } else {
        UseProgram(0); // after a dispatch
    }
    if (dirty & kDirtyTargets) {
        BindTargets(b);
        // Kept between draws, as the views are looked through only when the target bit is set;
        // output views therefore have to raise that bit when they change.
        outputUavs_ = false;
        for (const auto& u : b.outputUavs)
            outputUavs_ = outputUavs_ || u;
    }
    if (dirty & kDirtyViewports) ApplyViewports(b);
    if (dirty & kDirtyRasterizer) ApplyRasterizer(b);
    if (dirty & kDirtyBlend) ApplyBlend(b);
    // A read-only depth view turns the state's writes off, so a change of views is a change here too.
    if (dirty & (kDirtyDepthStencil | kDirtyTargets)) ApplyDepthStencil(b);
    if (dirty & kDirtyInput) BindVertexInput(b);
    // A change of targets rebinds the resources of every active graphics stage, because
    // BoundAsTarget may now give another answer for a texture whose own binding did not change.
    if (dirty & (kGraphicsStageBits | kDirtyTargets))
        for (int s = 0; s < kGraphicsStages; ++s)
            if ((dirty & ((kDirtyStage0 << s) | kDirtyTargets)) && StageShader(b, s))
                BindStageResources(b, s);
    bool uavs = outputUavs_;
    if (uavs) BindUavs(b.outputUavs, KE2_STAGE_PS);
    // Only graphics bits go; a compute change waiting in either set is kept for Dispatch.
    b.dirty &= ~kGraphicsBits;
    pending_ &= ~kGraphicsBits;
    if (patch && patch != s_.patchVertices) {
        KE2_GL(glPatchParameteri(GL_PATCH_VERTICES, patch));
        s_.patchVertices = patch;
    }
    // Indirect draws read their arguments from this binding, so it must be in place before the
    // call. ForgetBindings resets its shadow with the others.
    if (call.args && s_.indirect != call.args->gl) {
        KE2_GL(glBindBuffer(GL_DRAW_INDIRECT_BUFFER, call.args->gl));
        s_.indirect = call.args->gl;
    }

    // Any format other than R16_UINT is drawn with 32-bit indices.
    GLenum indexType = b.indexFormat == DXGI_FORMAT_R16_UINT ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    UINT indexBytes = indexType == GL_UNSIGNED_SHORT ? 2 : 4;
    switch (call.kind) {
    case DrawCall::Arrays:
        KE2_GL(glDrawArraysInstancedBaseInstance(mode, GLint(call.start), GLsizei(call.count),
                                                 GLsizei(call.instances), call.startInstance));
        break;
    case DrawCall::Indexed: {
        // GL takes a byte offset disguised as a pointer. With an index-buffer offset of 64, a
        // start of 6 and 16-bit indices it is 64 + 6 * 2 = 76.
        auto offset =
            reinterpret_cast<const void*>(uintptr_t(b.indexOffset) + uintptr_t(call.start) * indexBytes);
        KE2_GL(glDrawElementsInstancedBaseVertexBaseInstance(mode, GLsizei(call.count), indexType, offset,
                                                             GLsizei(call.instances), call.baseVertex,
                                                             call.startInstance));
        break;
    }
    case DrawCall::ArraysIndirect:
        KE2_GL(glDrawArraysIndirect(mode, reinterpret_cast<const void*>(uintptr_t(call.argsOffset))));
        break;
    case DrawCall::IndexedIndirect:
        // Direct3D's index-buffer offset has no place in the indirect record; it must be 0 here.
        KE2_GL(glDrawElementsIndirect(mode, indexType,
                                      reinterpret_cast<const void*>(uintptr_t(call.argsOffset))));
        break;
    }
    // GL does not order shader writes to images and storage buffers with later reads by itself, so
    // a draw with output views is followed by a full barrier.
    if (uavs) KE2_GL(glMemoryBarrier(GL_ALL_BARRIER_BITS));
}

// Returns without touching the dirty bits when there is no compute shader or it has no program.
// Compute views are bound for each dispatch, dirty or not, since image units are not shadowed.
void GlDraw::Dispatch(Bindings& b, const DispatchCall& call) {
    ShaderState* cs = StageShader(b, KE2_STAGE_CS);
    if (!cs || !Program(*cs)) return;
    uint32_t dirty = b.dirty | pending_;
    if (dirty & (kDirtyStage0 << KE2_STAGE_CS)) BindStageResources(b, KE2_STAGE_CS);
    BindUavs(b.computeUavs, KE2_STAGE_CS);
    b.dirty &= ~kComputeBits;
    pending_ &= ~kComputeBits;
    // Compute runs from a current program, which hides the graphics pipeline without unbinding it;
    // s_.pipeline therefore stays valid for the next draw.
    UseProgram(cs->program);
    if (call.args) {
        KE2_GL(glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, call.args->gl));
        KE2_GL(glDispatchComputeIndirect(GLintptr(call.argsOffset)));
    } else {
        KE2_GL(glDispatchCompute(call.x, call.y, call.z));
    }
    // Direct3D orders every later read after the dispatch's writes.
    KE2_GL(glMemoryBarrier(GL_ALL_BARRIER_BITS));
    // Left current beside a bound program pipeline, a compute program makes Mesa lose memory by the
    // time the context goes (seen under the leak checker), so it does not stay current.
    UseProgram(0);
}

} // namespace d3d11::detail

namespace d3d11 {

uint64_t GlCallCount() {
    return detail::gGlCalls;
}

} // namespace d3d11
