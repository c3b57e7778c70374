// The bare side of a whole-frame comparison: a plain OpenGL program that makes the objects a
// recorded engine frame named (bench_frame_record.h) and then issues that frame's clears, copies,
// draws and dispatches, each with what the engine had bound, the shaders' SPIR-V as the engine loaded
// it and the binding numbers of d3d11/bindings.h. What it sends is what a program of our own writing
// straight to GL would send for the same passes; only what changes between two draws is set again.
#pragma once
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "d3d11/bindings.h"
#include "support/bench_frame_record.h"
#include "support/bench_gl.h"

namespace bench::frame {

// Compressed formats leave format and type at 0, because their upload passes the internal format
// and a byte count instead. An internal of 0 is the failure value, and callers test it before
// making storage.
struct GlFormat {
    GLenum internal = 0, format = 0, type = 0;
    bool depth = false, compressed = false;
};

// The GL storage of a DXGI format (typeless depth families by their bind flags); internal 0 for
// formats the engine's frames do not use.
inline GlFormat GlFormatOf(DXGI_FORMAT f, UINT bind = 0) {
    // The braces fill internal, format, type, depth and compressed in that order, so a trailing
    // "true" marks a depth format and "false, true" a block-compressed one.
    switch (f) {
    case DXGI_FORMAT_R8_UNORM:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case DXGI_FORMAT_R8G8_UNORM:
        return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
        return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
    // The storage is the same as for R8G8B8A8; the GL_BGRA upload order makes GL swap red and blue
    // as the bytes go in, so shaders read the channels in their usual places.
    case DXGI_FORMAT_B8G8R8A8_UNORM:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case DXGI_FORMAT_R16_FLOAT:
        return {GL_R16F, GL_RED, GL_HALF_FLOAT};
    case DXGI_FORMAT_R16G16_FLOAT:
        return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
        return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case DXGI_FORMAT_R32_FLOAT:
        return {GL_R32F, GL_RED, GL_FLOAT};
    case DXGI_FORMAT_R32_UINT:
        return {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT};
    case DXGI_FORMAT_R32G32_FLOAT:
        return {GL_RG32F, GL_RG, GL_FLOAT};
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case DXGI_FORMAT_R32G32B32A32_UINT:
        return {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT};
    case DXGI_FORMAT_R11G11B10_FLOAT:
        return {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV};
    case DXGI_FORMAT_R10G10B10A2_UNORM:
        return {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
    // The typeless, depth and shader-read names of the 24-bit family share one storage, so a
    // shader view of such a texture resolves to the format the texture already has.
    case DXGI_FORMAT_R24G8_TYPELESS:
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
    case DXGI_FORMAT_R24_UNORM_X8_TYPELESS:
        return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, true};
    case DXGI_FORMAT_R32_TYPELESS:
        // The typeless name alone does not tell depth from colour. With the depth-stencil bind
        // flag it must be a depth format or it could not be attached as depth; without it, it is a
        // plain float texture.
        if (bind & D3D11_BIND_DEPTH_STENCIL)
            return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, true};
        return {GL_R32F, GL_RED, GL_FLOAT};
    case DXGI_FORMAT_D32_FLOAT:
        return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, true};
    case DXGI_FORMAT_BC1_UNORM:
        return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, false, true};
    case DXGI_FORMAT_BC1_UNORM_SRGB:
        return {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, 0, false, true};
    case DXGI_FORMAT_BC2_UNORM:
        return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false, true};
    case DXGI_FORMAT_BC2_UNORM_SRGB:
        return {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, false, true};
    case DXGI_FORMAT_BC3_UNORM:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false, true};
    case DXGI_FORMAT_BC3_UNORM_SRGB:
        return {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, false, true};
    default:
        return {};
    }
}

inline GLenum GlBlendOp(D3D11_BLEND_OP o) {
    switch (o) {
    case D3D11_BLEND_OP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN:
        return GL_MIN;
    case D3D11_BLEND_OP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}
// Direct3D numbers its operations from 1, hence o - 1: D3D11_STENCIL_OP_INCR_SAT is 4 and picks
// kOps[3], GL_INCR, which saturates, while D3D11_STENCIL_OP_INCR is 7 and picks GL_INCR_WRAP. A
// value outside 1 to 8, such as the 0 of a zeroed description, keeps the stencil.
inline GLenum GlStencilOp(D3D11_STENCIL_OP o) {
    static const GLenum kOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return o >= 1 && o <= 8 ? kOps[o - 1] : GL_KEEP;
}
// Clamp shares the default branch, so a mode of 0 from a zeroed description also clamps to the
// edge.
inline GLenum GlAddress(D3D11_TEXTURE_ADDRESS_MODE a) {
    switch (a) {
    case D3D11_TEXTURE_ADDRESS_WRAP:
        return GL_REPEAT;
    case D3D11_TEXTURE_ADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE:
        return GL_MIRROR_CLAMP_TO_EDGE;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}
inline GLenum GlTopology(uint32_t t) {
    switch (t) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
        return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
        return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
        return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLES;
    }
}

// Make comes first, in the context that will draw; Issue can then run any number of times, and
// Release ends it. Make fills maps keyed by the recording's ids, and Issue looks the objects up
// with operator[], which would quietly yield a 0 name for anything Make had not prepared. The
// fields at the end mirror GL state so that unchanged state is not sent again, which holds only
// while nothing else changes that state in the context.
class BareFrame {
  public:
    // Every object the recording names, made in the current context; false (and `problem`) when one
    // cannot be.
    bool Make(const Recording& r, std::string* problem) {
        // Only the address is kept, and states_ points into r.states as well, so the recording
        // must stay alive and unmoved until Release.
        rec_ = &r;
        // The order matters: ViewMake looks up the textures and buffers made here, and the
        // framebuffers and vertex arrays further down look up both.
        for (const ResourceRecord& res : r.resources)
            if (!ResourceMake(res, problem)) return false;
        for (const ViewRecord& v : r.views)
            if (!ViewMake(v, problem)) return false;
        // GL has sampler objects but none for raster, blend or depth state, so those stay as
        // pointers to their descriptions and StatesApply turns them into calls.
        for (const StateRecord& s : r.states)
            if (s.kind == kSampler)
                samplers_[s.id] = SamplerMake(s.sampler);
            else
                states_[s.id] = &s;
        for (const ShaderRecord& s : r.shaders) {
            // Indexed by the recorded stage number, so the order is vertex, hull, domain,
            // geometry, pixel, compute.
            static const GLenum kTypes[] = {GL_VERTEX_SHADER,          GL_TESS_CONTROL_SHADER,
                                            GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER,
                                            GL_FRAGMENT_SHADER,        GL_COMPUTE_SHADER};
            // s.code is a byte offset into the recording's shared blob; the bytes are copied out
            // into a vector of their own for SpirvProgram.
            const uint8_t* p = r.blob.data() + s.code;
            const GLuint program = SpirvProgram(kTypes[s.stage], std::vector<uint8_t>(p, p + s.size));
            if (!program) return *problem = "a stage that does not link", false;
            programs_[s.id] = program;
        }
        // Stands in where a texture is bound with sampler id 0. MaxLOD has to be raised, since the
        // zeroed description would hold sampling at the first level.
        D3D11_SAMPLER_DESC d{};
        d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        d.MaxLOD = D3D11_FLOAT32_MAX;
        defaultSampler_ = SamplerMake(d);
        // Pipelines, framebuffers and vertex arrays of the draws.
        for (const Command& c : r.commands) {
            // Everything a command will need is made ahead, so that Issue spends its time on the
            // commands and not on creating objects. The three makers return early for a key they
            // have seen, so repeated draws cost a map lookup here.
            if (c.op == Op::ClearColor || c.op == Op::ClearDepth) {
                ClearFramebuffer(c.target);
                continue;
            }
            // Copies, mip generation, view clears and dispatches work on textures, buffers and
            // programs directly and need no framebuffer or vertex array.
            if (c.op != Op::Draw && c.op != Op::DrawIndexed) continue;
            const Bound& b = r.bound[c.bound];
            PipelineOf(b);
            FramebufferOf(b);
            if (!VertexArrayOf(b, problem)) return false;
        }
        // The id must name a texture; a missing id or a buffer's id ends in the same failure.
        const auto it = textures_.find(r.backBuffer);
        if (it == textures_.end()) return *problem = "no back buffer", false;
        backBuffer_ = it->second.name;
        backBufferFormat_ = it->second.format;
        // A framebuffer of its own, because Issue's blit reads from a framebuffer and not from a
        // texture.
        glCreateFramebuffers(1, &backBufferRead_);
        glNamedFramebufferTexture(backBufferRead_, GL_COLOR_ATTACHMENT0, backBuffer_, 0);
        // Texture keeps no size, so the dimensions come from the record. The search cannot miss,
        // since the id was found in textures_, which was filled from the same list.
        D3D11_TEXTURE2D_DESC bd{};
        for (const ResourceRecord& res : r.resources)
            if (res.id == r.backBuffer) bd = res.texture;
        width_ = int(bd.Width), height_ = int(bd.Height);
        return true;
    }

    // One frame: the recorded work in order, then the back buffer shown in the window (row 0 its top).
    void Issue(SDL_Window* window) {
        for (const Command& c : rec_->commands)
            CommandIssue(c);
        // With sRGB conversion on, the blit could encode or decode the colours on their way to the
        // window; off, the stored bytes are shown as they are.
        glDisable(GL_FRAMEBUFFER_SRGB);
        // A blit is clipped by the scissor test, so a rectangle left by the last draw would cut
        // the picture.
        ScissorOff();
        // The destination runs from height_ to 0, which flips the image: row 0 of the texture
        // lands on the window's top row, since GL counts window rows from the bottom.
        glBlitNamedFramebuffer(backBufferRead_, 0, 0, 0, width_, height_, 0, height_, width_, 0,
                               GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Put back for the next frame, whose writes to GL_SRGB8_ALPHA8 targets need the encoding.
        glEnable(GL_FRAMEBUFFER_SRGB);
        SDL_GL_SwapWindow(window);
        // Marks the binding as unknown, so the first draw of the next frame binds its framebuffer
        // even if it is the one last used.
        drawFramebuffer_ = ~0u;
    }

    // The mean of the back buffer's colour bytes (red, green, blue).
    double MeanColour() const {
        // Four bytes a pixel, whatever the back buffer's own format, because the read below asks
        // GL to convert to RGBA bytes. Rows of width * 4 bytes also meet GL's default pack
        // alignment of 4, so there is no padding to step over.
        std::vector<uint8_t> image(size_t(width_) * height_ * 4);
        glGetTextureImage(backBuffer_, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(image.size()), image.data());
        double sum = 0;
        // Steps over alpha, which is read but not summed. An image of pure red (255, 0, 0) gives
        // 255 / 3 = 85.
        for (size_t i = 0; i < image.size(); i += 4)
            sum += image[i] + image[i + 1] + image[i + 2];
        return sum / (double(width_) * height_ * 3);
    }

    // Needs the context that Make ran in. The final assignment empties the maps and returns the
    // mirrored state to its starting values, so the object can be used for another Make.
    void Release() {
        for (auto& [id, t] : textures_)
            glDeleteTextures(1, &t.name);
        // Most views borrow the name of the texture or buffer they look at, and that name is
        // deleted with its owner; ownTexture marks those for which ViewMake created a GL view.
        for (auto& [id, v] : views_)
            if (v.ownTexture) glDeleteTextures(1, &v.texture);
        for (auto& [id, b] : buffers_)
            glDeleteBuffers(1, &b.name);
        for (auto& [id, s] : samplers_)
            glDeleteSamplers(1, &s);
        glDeleteSamplers(1, &defaultSampler_);
        for (auto& [id, p] : programs_)
            glDeleteProgram(p);
        for (auto& [k, p] : pipelines_)
            glDeleteProgramPipelines(1, &p);
        for (auto& [k, f] : framebuffers_)
            glDeleteFramebuffers(1, &f);
        for (auto& [k, f] : clearFramebuffers_)
            glDeleteFramebuffers(1, &f);
        for (auto& [k, a] : vertexArrays_)
            glDeleteVertexArrays(1, &a);
        glDeleteFramebuffers(1, &backBufferRead_);
        *this = BareFrame{};
    }

  private:
    struct Texture {
        GLuint name = 0;
        // format is the GL internal format, which DepthAttachment, ViewMake and the depth clear
        // compare against.
        GLenum target = GL_TEXTURE_2D, format = 0;
        bool depth = false;
    };
    struct Buffer {
        GLuint name = 0;
        uint32_t stride = 0, width = 0;
        // The value is a blob offset plus one, which leaves 0 free to mean that nothing has been
        // uploaded since creation.
        uint64_t uploaded = 0; // the recorded bytes it holds now (0: its first contents)
    };
    struct View {
        uint32_t kind = 0, resource = 0;
        bool buffer = false, ownTexture = false;
        // For a buffer view this holds the buffer's name, so it must go to buffer calls; the
        // buffer flag tells the two apart.
        GLuint texture = 0; // the texture or a GL view of it
        GLenum format = 0;
        // A layer of -1 makes Attach take the whole level instead of a single slice.
        GLint level = 0, layer = -1; // render, depth and unordered views: the level (and layer) they name
        GLintptr offset = 0;
        GLsizeiptr size = 0; // buffer views
    };

    bool ResourceMake(const ResourceRecord& res, std::string* problem) {
        // Null when no contents were recorded; the storage is then created without initial data.
        const uint8_t* data = res.size ? rec_->blob.data() + res.data : nullptr;
        if (res.isBuffer) {
            Buffer b;
            glCreateBuffers(1, &b.name);
            // The storage is immutable, and without GL_DYNAMIC_STORAGE_BIT the
            // glNamedBufferSubData in Upload would be refused. When data is given, GL reads
            // ByteWidth bytes from it, so the recording must hold that many.
            glNamedBufferStorage(b.name, res.buffer.ByteWidth, data, GL_DYNAMIC_STORAGE_BIT);
            b.stride = res.buffer.StructureByteStride;
            b.width = res.buffer.ByteWidth;
            buffers_[res.id] = b;
            return true;
        }
        const D3D11_TEXTURE2D_DESC& d = res.texture;
        const GlFormat f = GlFormatOf(d.Format, d.BindFlags);
        if (!f.internal) return *problem = "texture format " + std::to_string(d.Format), false;
        if (d.SampleDesc.Count > 1) return *problem = "a multisampled texture", false;
        Texture t;
        // A cube needs both the flag and exactly six slices. A flagged texture of 12 slices
        // becomes a 2D array, and one of a single slice a plain 2D texture.
        t.target = (d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) && d.ArraySize == 6 ? GL_TEXTURE_CUBE_MAP
                   : d.ArraySize > 1                                                   ? GL_TEXTURE_2D_ARRAY
                                                                                       : GL_TEXTURE_2D;
        t.format = f.internal, t.depth = f.depth;
        glCreateTextures(t.target, 1, &t.name);
        // Cube maps take the 2D call too, which allocates all six faces at once.
        if (t.target == GL_TEXTURE_2D_ARRAY)
            glTextureStorage3D(t.name, GLsizei(d.MipLevels), f.internal, GLsizei(d.Width), GLsizei(d.Height),
                               GLsizei(d.ArraySize));
        else
            glTextureStorage2D(t.name, GLsizei(d.MipLevels), f.internal, GLsizei(d.Width), GLsizei(d.Height));
        if (data) {
            // Bytes of one texel, or of one 4x4 block for a compressed format, as the size
            // computation below uses it.
            const UINT bytes = FormatBytes(d.Format);
            size_t at = 0;
            // The recorded rows are packed tight. With GL's default alignment of 4, a GL_R8 level
            // 5 texels wide would be read as 8 bytes a row and come out skewed.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // The contents lie slice by slice, with all mips of a slice together, which is
            // Direct3D's subresource order; swapping the two loops would read the wrong bytes.
            for (UINT a = 0; a < d.ArraySize; ++a)
                for (UINT mip = 0; mip < d.MipLevels; ++mip) {
                    // Each level halves, rounding down, but not below 1: a width of 5 goes 5, 2,
                    // 1, 1.
                    const UINT w = std::max(1u, d.Width >> mip), h = std::max(1u, d.Height >> mip);
                    // Compressed levels count in blocks, rounded up. A 10x6 level is 3x2 blocks,
                    // so at 8 bytes a block it takes 48 bytes.
                    const size_t n =
                        f.compressed ? size_t((w + 3) / 4) * ((h + 3) / 4) * bytes : size_t(w) * h * bytes;
                    // Checked before the upload, so GL is not handed a pointer whose data runs
                    // past this resource's recorded bytes.
                    if (at + n > res.size) return *problem = "short texture contents", false;
                    // The direct-state calls address the faces of a cube map as layers 0 to 5, so
                    // a cube uploads the same way as an array, with a as the layer.
                    const bool layered = t.target != GL_TEXTURE_2D;
                    if (f.compressed)
                        glCompressedTextureSubImage3D(t.name, GLint(mip), 0, 0, GLint(a), GLsizei(w),
                                                      GLsizei(h), 1, f.internal, GLsizei(n), data + at);
                    else if (layered)
                        glTextureSubImage3D(t.name, GLint(mip), 0, 0, GLint(a), GLsizei(w), GLsizei(h), 1,
                                            f.format, f.type, data + at);
                    else
                        glTextureSubImage2D(t.name, GLint(mip), 0, 0, GLsizei(w), GLsizei(h), f.format,
                                            f.type, data + at);
                    at += n;
                }
        }
        textures_[res.id] = t;
        return true;
    }

    // A linear search that gives null for an unknown id. The maps hold GL names, so this is where
    // the original descriptions (sizes, mip counts, buffer or texture) come from.
    const ResourceRecord* ResourceOf(uint32_t id) const {
        for (const ResourceRecord& r : rec_->resources)
            if (r.id == id) return &r;
        return nullptr;
    }

    // Translates a recorded view into what the binding calls need: a byte range for a buffer; a
    // level, a layer and a format for a texture. It fails on an unsupported dimension or format
    // rather than binding something close.
    bool ViewMake(const ViewRecord& v, std::string* problem) {
        View out;
        out.kind = v.kind, out.resource = v.resource;
        const ResourceRecord* res = ResourceOf(v.resource);
        if (!res) return *problem = "a view of an unrecorded resource", false;
        if (res->isBuffer) {
            out.buffer = true;
            const Buffer& b = buffers_[v.resource];
            UINT first = 0, count = 0;
            if (v.kind == kSrv) first = v.srv.Buffer.FirstElement, count = v.srv.Buffer.NumElements;
            if (v.kind == kUav) {
                // These views carry a hidden element counter that a plain GL storage range has no
                // counterpart for.
                if (v.uav.Buffer.Flags & (D3D11_BUFFER_UAV_FLAG_APPEND | D3D11_BUFFER_UAV_FLAG_COUNTER))
                    return *problem = "an append or counter view", false;
                first = v.uav.Buffer.FirstElement, count = v.uav.Buffer.NumElements;
            }
            // Views count in elements and GL in bytes. With a structure stride of 48, first 2 and
            // count 10 give offset 96 and size 480; a buffer without a stride counts in units of 4
            // bytes.
            const UINT stride = b.stride ? b.stride : 4;
            out.texture = b.name;
            out.offset = GLintptr(first) * stride;
            out.size = GLsizeiptr(count) * stride;
            views_[v.id] = out;
            return true;
        }
        const Texture& t = textures_[v.resource];
        const D3D11_TEXTURE2D_DESC& d = res->texture;
        out.texture = t.name;
        out.format = t.format;
        // Stays unknown when the view names no format, and out.format then keeps the texture's
        // own.
        DXGI_FORMAT viewFormat = DXGI_FORMAT_UNKNOWN;
        UINT firstMip = 0, mips = d.MipLevels;
        switch (v.kind) {
        case kSrv:
            viewFormat = v.srv.Format;
            if (v.srv.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2D) {
                firstMip = v.srv.Texture2D.MostDetailedMip;
                // Direct3D uses -1 for "all the levels from the first one on": with 10 levels and
                // a first of 3 that is 7. GL wants the actual count.
                mips = v.srv.Texture2D.MipLevels == UINT(-1) ? d.MipLevels - firstMip
                                                             : v.srv.Texture2D.MipLevels;
            } else if (v.srv.ViewDimension == D3D11_SRV_DIMENSION_TEXTURECUBE) {
                firstMip = v.srv.TextureCube.MostDetailedMip;
                mips = v.srv.TextureCube.MipLevels == UINT(-1) ? d.MipLevels - firstMip
                                                               : v.srv.TextureCube.MipLevels;
            } else if (v.srv.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2DARRAY) {
                firstMip = v.srv.Texture2DArray.MostDetailedMip;
                mips = v.srv.Texture2DArray.MipLevels == UINT(-1) ? d.MipLevels - firstMip
                                                                  : v.srv.Texture2DArray.MipLevels;
            } else {
                return *problem = "a shader view of dimension " + std::to_string(v.srv.ViewDimension), false;
            }
            break;
        case kRtv:
            // One slice of an array becomes a level and a layer. A view of several slices keeps
            // layer -1, so Attach makes a layered attachment of it.
            viewFormat = v.rtv.Format;
            if (v.rtv.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2D)
                out.level = GLint(v.rtv.Texture2D.MipSlice);
            else if (v.rtv.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2DARRAY &&
                     v.rtv.Texture2DArray.ArraySize == 1)
                out.level = GLint(v.rtv.Texture2DArray.MipSlice),
                out.layer = GLint(v.rtv.Texture2DArray.FirstArraySlice);
            else if (v.rtv.ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2DARRAY)
                return *problem = "a render view of dimension " + std::to_string(v.rtv.ViewDimension), false;
            break;
        // viewFormat is left unknown here, since the attachment takes the depth texture's own
        // format.
        case kDsv:
            if (v.dsv.ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2D)
                out.level = GLint(v.dsv.Texture2D.MipSlice);
            else if (v.dsv.ViewDimension != D3D11_DSV_DIMENSION_TEXTURE2DARRAY)
                return *problem = "a depth view of dimension " + std::to_string(v.dsv.ViewDimension), false;
            break;
        case kUav:
            // An unordered view gets no GL view of its own; the format resolved below goes to
            // glBindImageTexture, which does the reinterpreting.
            viewFormat = v.uav.Format;
            if (v.uav.ViewDimension != D3D11_UAV_DIMENSION_TEXTURE2D)
                return *problem = "an unordered view of dimension " + std::to_string(v.uav.ViewDimension),
                       false;
            out.level = GLint(v.uav.Texture2D.MipSlice);
            break;
        default:
            break;
        }
        if (viewFormat != DXGI_FORMAT_UNKNOWN) {
            // The bind flags go along so that a typeless view format resolves the same way as the
            // texture's own storage did.
            const GlFormat vf = GlFormatOf(viewFormat, d.BindFlags);
            if (!vf.internal) return *problem = "view format " + std::to_string(viewFormat), false;
            out.format = vf.internal;
        }
        // A shader view of other levels or another colour format reads through a GL view of its own.
        if (v.kind == kSrv && !t.depth && (out.format != t.format || firstMip != 0 || mips != d.MipLevels)) {
            // glTextureView needs a name that has no target yet, so glGenTextures is right here
            // and glCreateTextures would make the call fail.
            glGenTextures(1, &out.texture);
            // Works because the storage is immutable. The two formats must belong to the same GL
            // view class, as GL_RGBA8 and GL_SRGB8_ALPHA8 do. Level 0 of the new name is firstMip
            // of the texture.
            glTextureView(out.texture, t.target, t.name, out.format, firstMip, mips, 0, d.ArraySize);
            out.ownTexture = true;
        }
        views_[v.id] = out;
        return true;
    }

    // Takes apart the bits of the Direct3D filter value, which packs minification, magnification,
    // mip and comparison into one number.
    GLuint SamplerMake(const D3D11_SAMPLER_DESC& d) {
        GLuint s = 0;
        glCreateSamplers(1, &s);
        // The mask drops the comparison bit, so D3D11_FILTER_COMPARISON_ANISOTROPIC (0xd5) is
        // recognised along with the plain form (0x55).
        const bool anisotropic = (d.Filter & 0x7f) == D3D11_FILTER_ANISOTROPIC;
        // Bit 0x10 is linear minification, 0x4 linear magnification and 0x1 linear between mips.
        // For example 0x14, linear with point mips, gives GL_LINEAR_MIPMAP_NEAREST and GL_LINEAR.
        const bool minLinear = anisotropic || (d.Filter & 0x10), magLinear = anisotropic || (d.Filter & 0x4),
                   mipLinear = anisotropic || (d.Filter & 0x1);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER,
                            minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GLint(GlAddress(d.AddressU)));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GLint(GlAddress(d.AddressV)));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_R, GLint(GlAddress(d.AddressW)));
        glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, d.BorderColor);
        glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, d.MinLOD);
        glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.MaxLOD);
        glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, d.MipLODBias);
        // GL rejects an anisotropy below 1, so a recorded 0 is raised.
        if (anisotropic)
            glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, float(std::max(1u, d.MaxAnisotropy)));
        // Bit 0x80 marks a comparison filter. Without the compare mode a shadow sampler would not
        // get the result of the depth comparison.
        if (d.Filter & 0x80) {
            glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, GLint(GlCompare(d.ComparisonFunc)));
        }
        return s;
    }

    using PipelineKey = std::array<uint32_t, 5>;
    // Keyed by the five graphics stages; compute is not part of it, since dispatches use
    // glUseProgram. The reference names the map's own slot, so the create call below stores the
    // new pipeline in the map directly.
    GLuint PipelineOf(const Bound& b) {
        const PipelineKey key{b.shader[0], b.shader[1], b.shader[2], b.shader[3], b.shader[4]};
        GLuint& p = pipelines_[key];
        if (p) return p;
        glCreateProgramPipelines(1, &p);
        static const GLbitfield kBits[] = {GL_VERTEX_SHADER_BIT, GL_TESS_CONTROL_SHADER_BIT,
                                           GL_TESS_EVALUATION_SHADER_BIT, GL_GEOMETRY_SHADER_BIT,
                                           GL_FRAGMENT_SHADER_BIT};
        // Id 0 means that no shader is bound at the stage, which then stays empty in the pipeline.
        for (int s = 0; s < 5; ++s)
            if (key[s]) glUseProgramStages(p, kBits[s], programs_[key[s]]);
        return p;
    }

    using TargetKey = std::array<uint32_t, kRtvSlots + 1>;
    void Attach(GLuint fb, GLenum attachment, const View& v) {
        if (v.layer >= 0)
            glNamedFramebufferTextureLayer(fb, attachment, v.texture, v.level, v.layer);
        else
            glNamedFramebufferTexture(fb, attachment, v.texture, v.level);
    }
    // The packed format has to be attached at the combined point, or its stencil half would be
    // missing from the framebuffer. It looks at the texture, not at the view's format.
    GLenum DepthAttachment(const View& v) {
        return textures_[v.resource].format == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                   : GL_DEPTH_ATTACHMENT;
    }
    // One framebuffer for each distinct set of render views and depth view. The key must be built
    // exactly as in TargetKeyOf, which the draws use to find it again.
    GLuint FramebufferOf(const Bound& b) {
        TargetKey key{};
        std::copy(b.rtv, b.rtv + kRtvSlots, key.begin());
        key[kRtvSlots] = b.dsv;
        GLuint& f = framebuffers_[key];
        if (f) return f;
        glCreateFramebuffers(1, &f);
        GLenum buffers[kRtvSlots];
        int n = 0;
        for (int i = 0; i < kRtvSlots; ++i) {
            // Empty slots become GL_NONE instead of being closed up, so that shader output i still
            // goes to slot i. With slots 0 and 2 bound, n ends as 3 and the list is attachment 0,
            // none, attachment 2.
            buffers[i] = b.rtv[i] ? GLenum(GL_COLOR_ATTACHMENT0 + i) : GL_NONE;
            if (b.rtv[i]) Attach(f, GL_COLOR_ATTACHMENT0 + i, views_[b.rtv[i]]), n = i + 1;
        }
        // For a depth-only pass n is 0, which leaves the framebuffer with no colour outputs.
        glNamedFramebufferDrawBuffers(f, n, buffers);
        if (b.dsv) Attach(f, DepthAttachment(views_[b.dsv]), views_[b.dsv]);
        return f;
    }
    // A clear names a single view, which need not be among the targets of any draw, so each
    // cleared view gets a framebuffer holding just that view.
    GLuint ClearFramebuffer(uint32_t view) {
        GLuint& f = clearFramebuffers_[view];
        if (f) return f;
        glCreateFramebuffers(1, &f);
        const View& v = views_[view];
        if (v.kind == kDsv) {
            Attach(f, DepthAttachment(v), v);
        } else {
            // Whatever slot the view has in the draws, here it is attachment 0, which is why the
            // clear in CommandIssue names draw buffer 0.
            Attach(f, GL_COLOR_ATTACHMENT0, v);
            glNamedFramebufferDrawBuffer(f, GL_COLOR_ATTACHMENT0);
        }
        return f;
    }

    using ArrayKey = std::array<uint32_t, 4>;
    // The vertex stream's attributes: the mesh vertex (72 bytes) or the quad vertex (40 bytes).
    bool VertexArrayOf(const Bound& b, std::string* problem) {
        // Only stream 0 and the index buffer are vertex array state here. Stream 1 is bound as a
        // storage buffer at the draw, and the index offset goes into the draw call, so neither
        // splits the key.
        const ArrayKey key{b.vb[0], b.vbStride[0], b.vbOffset[0], b.ib};
        GLuint& a = vertexArrays_[key];
        if (a) return true;
        glCreateVertexArrays(1, &a);
        struct Attribute {
            GLuint location;
            GLint size;
            GLuint offset;
        };
        // Offsets are in bytes and all components are floats: the last entry starts at 60 and
        // takes 3 * 4 = 12, which fills the 72-byte vertex. The quad's last starts at 24 and takes
        // 16, which makes 40.
        static const Attribute kMesh[] = {{KE2_LOCATION_POSITION, 3, 0}, {KE2_LOCATION_POSITION_LAST, 3, 12},
                                          {KE2_LOCATION_NORMAL, 3, 24},  {KE2_LOCATION_TEXCOORD0, 2, 36},
                                          {KE2_LOCATION_TANGENT, 4, 44}, {KE2_LOCATION_BINORMAL, 3, 60}};
        static const Attribute kQuad[] = {
            {KE2_LOCATION_POSITION, 4, 0}, {KE2_LOCATION_TEXCOORD0, 2, 16}, {KE2_LOCATION_COLOR0, 4, 24}};
        // A draw with no vertex buffer gets an array without attributes; its shader has to work
        // from the vertex index.
        if (b.vb[0]) {
            // The stride is the sole clue to the layout, so a new vertex type of 72 or 40 bytes
            // would be taken for one of these.
            const Attribute* list = b.vbStride[0] == 72 ? kMesh : b.vbStride[0] == 40 ? kQuad : nullptr;
            if (!list) return *problem = "a vertex stride of " + std::to_string(b.vbStride[0]), false;
            const size_t n = b.vbStride[0] == 72 ? std::size(kMesh) : std::size(kQuad);
            for (size_t i = 0; i < n; ++i) {
                glVertexArrayAttribFormat(a, list[i].location, list[i].size, GL_FLOAT, GL_FALSE,
                                          list[i].offset);
                // All attributes read from binding point 0, so one buffer, offset and stride set
                // below serve them all.
                glVertexArrayAttribBinding(a, list[i].location, 0);
                glEnableVertexArrayAttrib(a, list[i].location);
            }
            glVertexArrayVertexBuffer(a, 0, buffers_[b.vb[0]].name, GLintptr(b.vbOffset[0]),
                                      GLsizei(b.vbStride[0]));
        }
        if (b.ib) glVertexArrayElementBuffer(a, buffers_[b.ib].name);
        return true;
    }

    // ---- issuing

    void ScissorOff() {
        // scissor_ starts out true, so the first call really does disable the test, whatever state
        // GL was in.
        if (scissor_) glDisable(GL_SCISSOR_TEST), scissor_ = false;
    }
    // Clears write every channel and ignore the scissor, as Direct3D's do; the draw after one sets
    // its own masks again.
    void MasksFull() {
        ScissorOff();
        // The mirrored blend id is spoiled as well. Otherwise a next draw with the same blend
        // state as the one before the clear would look unchanged, and StatesApply would leave the
        // full mask in place.
        if (colourMask_ != 0xF)
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE), colourMask_ = 0xF, blend_ = ~0u;
        // The same for depth: a draw that does not write depth must have its mask set again after
        // the clear.
        if (!depthMask_) glDepthMask(GL_TRUE), depthMask_ = true, depth_ = ~0u;
    }
    // A dynamic buffer's bytes of this draw, sent when they are not what it holds.
    void Upload(Buffer& b, uint64_t bytes) {
        // Zero means that the draw recorded no bytes for this buffer. Otherwise the position in
        // the blob stands for the contents: an equal position means equal bytes, so the upload can
        // be skipped.
        if (!bytes || b.uploaded == bytes) return;
        // Undoes the plus one of the recorded position, so 1 is blob offset 0. The whole buffer
        // width is sent, not just a changed part.
        glNamedBufferSubData(b.name, 0, b.width, rec_->blob.data() + bytes - 1);
        b.uploaded = bytes;
    }
    // Compares resources and not views, so a shader view of another level or format of a target
    // also counts.
    bool IsTargetOf(const Bound& b, uint32_t resource) {
        for (uint32_t v : b.rtv)
            if (v && views_[v].resource == resource) return true;
        return b.dsv && views_[b.dsv].resource == resource;
    }

    // Binds one stage's constant buffers, shader views and samplers. Empty slots are skipped, so
    // what an earlier command bound there stays bound.
    void StageResources(const Bound& b, int s, bool graphics) {
        for (int k = 0; k < kCbSlots; ++k)
            if (b.cb[s][k]) {
                Buffer& buf = buffers_[b.cb[s][k]];
                Upload(buf, b.cbBytes[s][k]);
                const GLuint binding = GLuint(KE2_CB_BINDING(s, k));
                // Uploading does not disturb a binding, so a buffer with new contents is not bound
                // again. The slot in uniform_ must follow each bind, or a later draw would wrongly
                // skip one.
                if (uniform_[binding] != buf.name)
                    glBindBufferBase(GL_UNIFORM_BUFFER, binding, buf.name), uniform_[binding] = buf.name;
            }
        for (int k = 0; k < kSrvSlots; ++k) {
            if (!b.srv[s][k]) continue;
            const View& v = views_[b.srv[s][k]];
            if (v.buffer) {
                // Bound afresh each time, as the storage ranges are not mirrored.
                glBindBufferRange(GL_SHADER_STORAGE_BUFFER, GLuint(KE2_SRV_BUFFER_BINDING(s, k)), v.texture,
                                  v.offset, v.size);
                continue;
            }
            const GLuint unit = GLuint(KE2_TEXTURE_UNIT(s, k));
            // Sampling a texture while drawing into it is undefined in GL, and Direct3D unbinds
            // such a view, so the unit gets 0. Dispatches pass graphics as false, because they
            // write to no render target.
            const GLuint texture = graphics && IsTargetOf(b, v.resource) ? 0 : v.texture;
            // A texture slot takes the sampler of the same number, and slots past the last sampler
            // start over from 0: were kSamplerSlots 16, texture 18 would use sampler 2.
            const uint32_t samplerId = b.sampler[s][k < kSamplerSlots ? k : k - kSamplerSlots];
            const GLuint sampler = samplerId ? samplers_[samplerId] : defaultSampler_;
            if (texture_[unit] != texture) glBindTextureUnit(unit, texture), texture_[unit] = texture;
            if (sampler_[unit] != sampler) glBindSampler(unit, sampler), sampler_[unit] = sampler;
        }
    }

    // Brings raster, blend and depth state to what a draw recorded, group by group, and leaves a
    // group alone when its id and parameters match the last ones applied. Id 0 stands for
    // Direct3D's default state, which is spelled out for each group.
    void StatesApply(const Bound& b) {
        if (b.raster != raster_) {
            raster_ = b.raster;
            D3D11_RASTERIZER_DESC r{
                D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
            if (b.raster) r = states_[b.raster]->raster;
            if (r.CullMode == D3D11_CULL_NONE)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE), glCullFace(r.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
            glFrontFace(r.FrontCounterClockwise ? GL_CCW : GL_CW);
            glPolygonMode(GL_FRONT_AND_BACK, r.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
            // GL takes the slope factor first and the constant bias second, the reverse of the
            // order in Direct3D's description.
            if (r.DepthBias || r.SlopeScaledDepthBias) {
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffsetClamp(r.SlopeScaledDepthBias, float(r.DepthBias), r.DepthBiasClamp);
            } else {
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
            // The sense is reversed: switching Direct3D's depth clip off corresponds to switching
            // GL's depth clamp on.
            if (r.DepthClipEnable)
                glDisable(GL_DEPTH_CLAMP);
            else
                glEnable(GL_DEPTH_CLAMP);
            // Kept apart from scissor_ because a clear can turn the test off between two draws
            // that share a raster state; the comparison below then turns it on again.
            rasterScissor_ = r.ScissorEnable;
        }
        const bool scissor = rasterScissor_;
        if (scissor != scissor_)
            scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST), scissor_ = scissor;
        if (scissor) {
            const D3D11_RECT& s = b.scissor;
            // Direct3D gives edges and GL wants an origin and a size: left 16, top 8, right 80,
            // bottom 40 becomes 16, 8, 64, 32. The rectangle belongs to the draw and not to the
            // raster state, so it is sent for each scissored draw.
            glScissorIndexed(0, s.left, s.top, s.right - s.left, s.bottom - s.top);
        }
        // The factor is compared too, since it can change while the blend state stays the same.
        if (b.blend != blend_ || std::memcmp(b.blendFactor, blendFactor_, sizeof blendFactor_)) {
            blend_ = b.blend;
            std::memcpy(blendFactor_, b.blendFactor, sizeof blendFactor_);
            D3D11_BLEND_DESC d{};
            for (auto& t : d.RenderTarget)
                t = {FALSE,           D3D11_BLEND_ONE,  D3D11_BLEND_ZERO,   D3D11_BLEND_OP_ADD,
                     D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
            if (b.blend) d = states_[b.blend]->blend;
            for (GLuint i = 0; i < kRtvSlots; ++i) {
                // Without independent blending Direct3D applies entry 0 to all targets and ignores
                // the others, whose contents may be anything.
                const D3D11_RENDER_TARGET_BLEND_DESC& t = d.RenderTarget[d.IndependentBlendEnable ? i : 0];
                if (t.BlendEnable) {
                    glEnablei(GL_BLEND, i);
                    glBlendFuncSeparatei(i, GlBlend(t.SrcBlend), GlBlend(t.DestBlend),
                                         GlBlend(t.SrcBlendAlpha), GlBlend(t.DestBlendAlpha));
                    glBlendEquationSeparatei(i, GlBlendOp(t.BlendOp), GlBlendOp(t.BlendOpAlpha));
                } else {
                    glDisablei(GL_BLEND, i);
                }
                // The bits run red, green, blue, alpha from the lowest: a mask of 7 writes colour
                // and keeps alpha.
                const UINT m = t.RenderTargetWriteMask;
                glColorMaski(i, m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1);
            }
            glBlendColor(b.blendFactor[0], b.blendFactor[1], b.blendFactor[2], b.blendFactor[3]);
            colourMask_ = d.RenderTarget[0].RenderTargetWriteMask;
        }
        // The stencil reference takes part in the test because GL sets it in the same call as the
        // stencil function, so a new reference needs that call again.
        if (b.depth != depth_ || b.stencilRef != stencilRef_) {
            depth_ = b.depth, stencilRef_ = b.stencilRef;
            D3D11_DEPTH_STENCIL_DESC d{};
            d.DepthEnable = TRUE, d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL,
            d.DepthFunc = D3D11_COMPARISON_LESS;
            if (b.depth) d = states_[b.depth]->depth;
            if (d.DepthEnable)
                glEnable(GL_DEPTH_TEST), glDepthFunc(GlCompare(d.DepthFunc));
            else
                glDisable(GL_DEPTH_TEST);
            // Direct3D writes no depth when the depth test is off, whatever the write mask says.
            // The result is remembered so that MasksFull knows whether a clear must open the mask.
            depthMask_ = d.DepthEnable && d.DepthWriteMask;
            glDepthMask(depthMask_ ? GL_TRUE : GL_FALSE);
            if (d.StencilEnable) {
                glEnable(GL_STENCIL_TEST);
                const D3D11_DEPTH_STENCILOP_DESC* faces[2] = {&d.FrontFace, &d.BackFace};
                const GLenum glFaces[2] = {GL_FRONT, GL_BACK};
                for (int i = 0; i < 2; ++i) {
                    glStencilFuncSeparate(glFaces[i], GlCompare(faces[i]->StencilFunc), GLint(b.stencilRef),
                                          d.StencilReadMask);
                    glStencilOpSeparate(glFaces[i], GlStencilOp(faces[i]->StencilFailOp),
                                        GlStencilOp(faces[i]->StencilDepthFailOp),
                                        GlStencilOp(faces[i]->StencilPassOp));
                }
                glStencilMask(d.StencilWriteMask);
            } else {
                glDisable(GL_STENCIL_TEST);
            }
        }
    }

    // Carries out one recorded command, finding the objects Make prepared by the same ids and
    // keys.
    void CommandIssue(const Command& c) {
        switch (c.op) {
        case Op::ClearColor: {
            // GL clears obey the colour mask, depth mask and scissor, so these have to be opened
            // first.
            MasksFull();
            glClearNamedFramebufferfv(clearFramebuffers_[c.target], GL_COLOR, 0, c.values);
            break;
        }
        case Op::ClearDepth: {
            MasksFull();
            const GLuint f = clearFramebuffers_[c.target];
            const View& v = views_[c.target];
            // The packed format clears depth and stencil together in one call; a depth-only
            // texture takes the first of the values.
            if (textures_[v.resource].format == GL_DEPTH24_STENCIL8)
                glClearNamedFramebufferfi(f, GL_DEPTH_STENCIL, 0, c.values[0], GLint(c.stencil));
            else
                glClearNamedFramebufferfv(f, GL_DEPTH, 0, c.values);
            break;
        }
        case Op::ClearUavFloat:
        case Op::ClearUavUint: {
            const View& v = views_[c.target];
            // A buffer is filled with the 32 bits of the first value, unconverted, for the float
            // form as well as the integer one.
            if (v.buffer)
                glClearNamedBufferSubData(v.texture, GL_R32UI, v.offset, v.size, GL_RED_INTEGER,
                                          GL_UNSIGNED_INT, c.values);
            else
                glClearTexImage(v.texture, v.level, c.op == Op::ClearUavFloat ? GL_RGBA : GL_RGBA_INTEGER,
                                c.op == Op::ClearUavFloat ? GL_FLOAT : GL_UNSIGNED_INT, c.values);
            break;
        }
        case Op::Copy:
        case Op::CopyRegion:
            CopyIssue(c);
            break;
        case Op::GenerateMips:
            // Works on the view's name, so if the view has a GL texture of its own, the mips are
            // built from that view's first level and within its levels.
            glGenerateTextureMipmap(views_[c.target].texture);
            break;
        case Op::Dispatch: {
            const Bound& b = rec_->bound[c.bound];
            StageResources(b, KE2_STAGE_CS, false);
            for (int u = 0; u < kUavSlots; ++u) {
                if (!b.uav[u]) continue;
                const View& v = views_[b.uav[u]];
                if (v.buffer)
                    glBindBufferRange(GL_SHADER_STORAGE_BUFFER,
                                      GLuint(KE2_UAV_BUFFER_BINDING(KE2_STAGE_CS, u)), v.texture, v.offset,
                                      v.size);
                else
                    glBindImageTexture(GLuint(KE2_UAV_IMAGE_UNIT(KE2_STAGE_CS, u)), v.texture, v.level,
                                       GL_FALSE, 0, GL_READ_WRITE, v.format);
            }
            // A program in use takes precedence over a bound pipeline, so it overrides the draws'
            // shaders for this dispatch.
            glUseProgram(programs_[b.shader[KE2_STAGE_CS]]);
            glDispatchCompute(c.args[0], c.args[1], c.args[2]);
            // GL does not order shader writes against later commands by itself; the full barrier
            // makes them visible to whatever reads them next, be it a draw, a copy or another
            // dispatch.
            glMemoryBarrier(GL_ALL_BARRIER_BITS);
            // Needed for the draws that follow: pipeline_ may still match, so nothing would be
            // bound again, and a program left in use would hide the pipeline.
            glUseProgram(0);
            break;
        }
        case Op::Draw:
        case Op::DrawIndexed: {
            const Bound& b = rec_->bound[c.bound];
            const GLuint f = framebuffers_[TargetKeyOf(b)];
            if (f != drawFramebuffer_) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f), drawFramebuffer_ = f;
            const D3D11_VIEWPORT& vp = b.viewport;
            if (std::memcmp(&vp, &viewport_, sizeof vp)) {
                glViewportIndexedf(0, vp.TopLeftX, vp.TopLeftY, vp.Width, vp.Height);
                glDepthRangeIndexed(0, vp.MinDepth, vp.MaxDepth);
                viewport_ = vp;
            }
            StatesApply(b);
            // The compute stage has the highest number, so this runs over the graphics stages.
            for (int s = 0; s < KE2_STAGE_CS; ++s)
                if (b.shader[s]) StageResources(b, s, true);
            const GLuint p =
                pipelines_[PipelineKey{b.shader[0], b.shader[1], b.shader[2], b.shader[3], b.shader[4]}];
            if (p != pipeline_) glBindProgramPipeline(p), pipeline_ = p;
            const GLuint a = vertexArrays_[ArrayKey{b.vb[0], b.vbStride[0], b.vbOffset[0], b.ib}];
            if (a != vertexArray_) glBindVertexArray(a), vertexArray_ = a;
            if (b.vb[0]) Upload(buffers_[b.vb[0]], b.vbBytes[0]);
            // The second stream holds the instances, which the shaders read as a storage buffer.
            // The range runs from the offset to the end: a width of 4096 and an offset of 1024
            // leave 3072 bytes.
            if (b.vb[1]) {
                Buffer& instances = buffers_[b.vb[1]];
                Upload(instances, b.vbBytes[1]);
                glBindBufferRange(GL_SHADER_STORAGE_BUFFER, KE2_INSTANCE_BUFFER_BINDING, instances.name,
                                  GLintptr(b.vbOffset[1]), GLsizeiptr(instances.width - b.vbOffset[1]));
                // No vertex array enables this location, so shaders read the constant current
                // value. That value belongs to the context and not to the vertex array, so setting
                // it once is enough.
                if (!stepRateSet_)
                    glVertexAttribI4ui(KE2_LOCATION_INSTANCE_STEP_RATE, 1, 0, 0, 0), stepRateSet_ = true;
            }
            const GLenum mode = GlTopology(b.topology);
            if (c.op == Op::DrawIndexed) {
                const bool wide = b.ibFormat != DXGI_FORMAT_R16_UINT;
                // The pointer is a byte offset into the index buffer: ibOffset 256 and a first
                // index of 100 give 456 with 16-bit indices and 656 with 32-bit ones. The
                // arguments are index count, instance count, first index, base vertex and first
                // instance.
                glDrawElementsInstancedBaseVertexBaseInstance(
                    mode, GLsizei(c.args[0]), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                    reinterpret_cast<const void*>(uintptr_t(b.ibOffset) +
                                                  uintptr_t(c.args[2]) * (wide ? 4 : 2)),
                    GLsizei(c.args[1]), GLint(c.args[3]), c.args[4]);
            } else {
                // Here args[2] is the first vertex and args[3] is not used; the first instance
                // stays in args[4].
                glDrawArraysInstancedBaseInstance(mode, GLint(c.args[2]), GLsizei(c.args[0]),
                                                  GLsizei(c.args[1]), c.args[4]);
            }
            break;
        }
        }
    }

    TargetKey TargetKeyOf(const Bound& b) const {
        TargetKey key{};
        std::copy(b.rtv, b.rtv + kRtvSlots, key.begin());
        key[kRtvSlots] = b.dsv;
        return key;
    }

    // Covers whole-resource and region copies. The destination decides between the buffer and the
    // texture path, so both ends must be of the same kind; an id with no record makes it return
    // without copying.
    void CopyIssue(const Command& c) {
        const ResourceRecord* dst = ResourceOf(c.target);
        const ResourceRecord* src = ResourceOf(c.source);
        if (!dst || !src) return;
        if (dst->isBuffer) {
            // For buffers the box and the destination x are in bytes: a box from 64 to 192 copies
            // 128 bytes. Without a box the whole source width is copied, so it has to fit in the
            // destination.
            const GLintptr at = c.op == Op::CopyRegion ? GLintptr(c.args[0]) : 0;
            const GLintptr from = c.op == Op::CopyRegion && c.hasBox ? GLintptr(c.box.left) : 0;
            const GLsizeiptr n = c.op == Op::CopyRegion && c.hasBox ? GLsizeiptr(c.box.right - c.box.left)
                                                                    : GLsizeiptr(src->buffer.ByteWidth);
            glCopyNamedBufferSubData(buffers_[c.source].name, buffers_[c.target].name, from, at, n);
            return;
        }
        const Texture& d = textures_[c.target];
        const Texture& s = textures_[c.source];
        const D3D11_TEXTURE2D_DESC& sd = src->texture;
        auto copy = [&](UINT dstSub, UINT srcSub, UINT x, UINT y, const D3D11_BOX* box) {
            // A subresource number is mip + layer * mip count: with 10 mips, 23 is mip 3 of layer
            // 2. Each side divides by its own mip count, since a region copy may join textures
            // with different chains.
            const UINT srcMip = srcSub % sd.MipLevels, srcLayer = srcSub / sd.MipLevels;
            const UINT dstMip = dstSub % dst->texture.MipLevels, dstLayer = dstSub / dst->texture.MipLevels;
            const UINT w = std::max(1u, sd.Width >> srcMip), h = std::max(1u, sd.Height >> srcMip);
            const UINT left = box ? box->left : 0, top = box ? box->top : 0;
            const UINT right = box ? box->right : w, bottom = box ? box->bottom : h;
            // Copies raw texels without converting, so the two formats must be compatible. For a
            // cube map the layer is the face.
            glCopyImageSubData(s.name, s.target, GLint(srcMip), GLint(left), GLint(top), GLint(srcLayer),
                               d.name, d.target, GLint(dstMip), GLint(x), GLint(y), GLint(dstLayer),
                               GLsizei(right - left), GLsizei(bottom - top), 1);
        };
        if (c.op == Op::CopyRegion) {
            copy(c.dstSub, c.srcSub, c.args[0], c.args[1], c.hasBox ? &c.box : nullptr);
            return;
        }
        // Pairs the subresources by number, which relies on both textures having the same mip
        // count and array size, as Direct3D demands of a whole-resource copy.
        for (UINT sub = 0; sub < sd.MipLevels * sd.ArraySize; ++sub)
            copy(sub, sub, 0, 0, nullptr);
    }

    const Recording* rec_ = nullptr;
    std::map<uint32_t, Texture> textures_;
    std::map<uint32_t, Buffer> buffers_;
    std::map<uint32_t, View> views_;
    std::map<uint32_t, GLuint> samplers_, programs_;
    // Pointers into the recording, not owned, so Release has nothing to delete for them.
    std::map<uint32_t, const StateRecord*> states_;
    std::map<PipelineKey, GLuint> pipelines_;
    std::map<TargetKey, GLuint> framebuffers_;
    std::map<uint32_t, GLuint> clearFramebuffers_;
    std::map<ArrayKey, GLuint> vertexArrays_;
    GLuint defaultSampler_ = 0, backBuffer_ = 0, backBufferRead_ = 0;
    GLenum backBufferFormat_ = 0;
    int width_ = 0, height_ = 0;

    // What GL holds, as last set here (~0u: not known).
    GLuint drawFramebuffer_ = ~0u, pipeline_ = ~0u, vertexArray_ = ~0u;
    // Zero means nothing bound here, which is also GL's starting state, so an untouched slot needs
    // no call to be right.
    std::array<GLuint, 15 * kStages> uniform_{};
    std::array<GLuint, 32 * kStages> texture_{}, sampler_{};
    // A negative size cannot come from a real viewport, so the first draw sends its own.
    D3D11_VIEWPORT viewport_{-1, -1, -1, -1, -1, -1};
    uint32_t raster_ = ~0u, blend_ = ~0u, depth_ = ~0u, stencilRef_ = ~0u;
    float blendFactor_[4] = {-1, -1, -1, -1};
    // The starting values are picked to force the first calls: scissor_ true makes ScissorOff act,
    // and depthMask_ false with a zero colourMask_ makes the first clear open both masks.
    bool scissor_ = true, rasterScissor_ = false, depthMask_ = false, stepRateSet_ = false;
    UINT colourMask_ = 0;
};

} // namespace bench::frame
