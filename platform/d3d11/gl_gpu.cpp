// The OpenGL 4.5 core back end: one SDL GL context per device, made on a hidden window of its own and
// moved to a swap chain's window to present. Direct state access throughout, so no binding is
// disturbed by resource work.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <mutex>

#include "win32/driver_libraries.h"
#include "win32/window.h"
#include "d3d11/gl_draw.h"
#include "d3d11/gl_queries.h"
#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {

// Guards the two variables below. Each successful GlGpu::Init writes them through RememberAdapter
// and QueryGlMachine reads them, so a later query can report the adapter without making a context,
// even after the device is gone.
std::mutex gAdapterMutex;
bool gAdapterKnown = false;
AdapterInfo gAdapter;

// Needs a current context, since glGetString returns null without one; the fallbacks keep the
// strings valid even then. The description is copied character by character, with no decoding of
// multi-byte text.
AdapterInfo ReadAdapter() {
    AdapterInfo a;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    std::string r = renderer ? renderer : "OpenGL", v = vendor ? vendor : "";
    a.description.assign(r.begin(), r.end());
    // Vendor and renderer are searched together because the vendor string may name the driver
    // project while the chip maker appears only in the renderer string. When no name matches,
    // vendorId keeps the default that AdapterInfo gives it.
    std::string both = v + " " + r;
    if (both.find("NVIDIA") != std::string::npos)
        a.vendorId = 0x10DE;
    else if (both.find("AMD") != std::string::npos || both.find("ATI") != std::string::npos)
        a.vendorId = 0x1002;
    else if (both.find("Intel") != std::string::npos)
        a.vendorId = 0x8086;
    // llvmpipe and softpipe are Mesa's rasterizers that run on the CPU.
    a.software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos;
    return a;
}

void RememberAdapter(const AdapterInfo& a) {
    std::lock_guard<std::mutex> lock(gAdapterMutex);
    gAdapter = a;
    gAdapterKnown = true;
}

// SDL applies these attributes to windows and contexts made afterwards, so this has to run before
// the hidden window and its context are created.
void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

// The depth formats a texture may be stored in. CreateView asks this because GL lets a depth
// texture be viewed only in its own internal format.
bool IsDepthInternal(GLenum f) {
    return f == GL_DEPTH_COMPONENT32F || f == GL_DEPTH_COMPONENT16 || f == GL_DEPTH24_STENCIL8 ||
           f == GL_DEPTH32F_STENCIL8;
}

// The HWND that callers hand in is an SDL_Window pointer under another type, so the cast is the
// whole conversion. It does not tell whether the window still exists; Live does that for swap
// chains.
SDL_Window* WindowOf(HWND h) {
    return static_cast<SDL_Window*>(h);
}

// D3D keeps depth in the low 24 bits of a D24S8 pixel, GL in the high 24.
void SwapD24S8(uint8_t* data, size_t bytes, bool toGl) {
    // Rotates each 32-bit pixel by one byte. With stencil 0x12 and depth 0xABCDEF, D3D's
    // 0x12ABCDEF becomes 0xABCDEF12 for GL, and the other direction restores it. A tail shorter
    // than four bytes is left alone. The memcpy calls avoid any demand on the alignment of the
    // data.
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        uint32_t v;
        std::memcpy(&v, data + i, 4);
        v = toGl ? (v << 8) | (v >> 24) : (v >> 8) | (v << 24);
        std::memcpy(data + i, &v, 4);
    }
}

// One GL context with the state that goes with it. Methods that use the contents of resources
// start with Ready, which makes the context current and sends the waiting clears; methods that
// only make or drop objects can do with Current. GlDraw keeps the pipeline side and is told
// through its Forget calls before a GL object it may have recorded is deleted.
class GlGpu final : public Gpu {
  public:
    // Also runs after an Init that stopped halfway, so each step is undone only if it was reached.
    ~GlGpu() override {
        if (context_) {
            Current();
            // Reset by hand while the context is current: left to the implicit member destruction,
            // both objects would go after the context had been deleted.
            draw_.reset();
            queries_.reset();
            if (resolveFbo_[0]) glDeleteFramebuffers(2, resolveFbo_);
            SDL_GL_DeleteContext(context_);
        }
        if (hidden_) SDL_DestroyWindow(hidden_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // On failure it returns at once and leaves what was made so far to the destructor. The order
    // matters: attributes before the window, window before the context, and a current context
    // before the version check, the GL state and the objects that depend on it.
    bool Init() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // Set only after SDL accepted the subsystem, so that the destructor gives back exactly the
        // one reference taken here.
        video_ = true;
        if (!win32::VideoDriverShows()) return false; // no display: no device either
        SetContextAttributes();
        hidden_ = SDL_CreateWindow("ke2 d3d11", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!hidden_) return false;
        context_ = SDL_GL_CreateContext(hidden_);
        if (!context_) return false;
        window_ = hidden_;
        if (SDL_GL_MakeCurrent(hidden_, context_) != 0) return false;
        // epoxy reports the version as ten times major plus minor, so 4.5 is 45. A driver may
        // return a different context from the one asked for, and the direct state access calls
        // used throughout need 4.5 core.
        if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 45) return false;
        // Gives clip space D3D's conventions: y is flipped so that row 0 of a render target is its
        // top row, and depth runs from 0 to 1 instead of -1 to 1. Present has to turn the image
        // over again for the window because of this.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // With the upper-left origin GL negates its facing area, so a winding means what it looks like on
        // the target, as in D3D: FrontCounterClockwise FALSE is glFrontFace(GL_CW).
        glFrontFace(GL_CW);
        // Encoding happens only when the attachment itself has an sRGB format, so it can stay on
        // for linear targets. Present turns it off for its copy when the window is sRGB.
        glEnable(GL_FRAMEBUFFER_SRGB);
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        // Rows are packed to the byte in both directions. With GL's default alignment of 4, a row
        // of three one-byte texels would be taken as 4 bytes long and the temporary buffers in
        // Copy and Upload would not match.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
        win32::DriverLibrariesPin();
        adapter_ = ReadAdapter();
        RememberAdapter(adapter_);
        draw_ = std::make_unique<GlDraw>();
        queries_ = std::make_unique<GlQueries>();
        return true;
    }

    // The device's context, current on this thread. It stays on the window it was last made current with.
    void Current() {
        // When the context is already current nothing is done, which keeps this cheap enough to
        // call at the start of nearly every method.
        if (SDL_GL_GetCurrentContext() != context_) {
            // The last window may have been destroyed by its owner. Looking its id up and
            // comparing pointers detects that without touching the old pointer, and the context
            // then falls back to the hidden window, which lives as long as the device.
            if (window_ != hidden_ && SDL_GetWindowFromID(windowId_) != window_) window_ = hidden_;
            SDL_GL_MakeCurrent(window_, context_);
        }
    }

    // Moves the context to a given window, for attaching a swap chain and for presenting. window_
    // and windowId_ change only after SDL succeeded, so a failure leaves them naming the previous
    // window.
    bool OnWindow(SDL_Window* w) {
        if (SDL_GL_GetCurrentContext() == context_ && window_ == w) return true;
        if (SDL_GL_MakeCurrent(w, context_) != 0) return false;
        window_ = w;
        windowId_ = SDL_GetWindowID(w);
        return true;
    }

    // Answers whether the format can be stored with exactly this many samples. The driver is asked
    // once per internal format and the list is kept in sampleCounts_; a format with no multisample
    // support gets an empty list, so it is not asked about again.
    bool SupportsSamples(const FormatInfo& f, UINT count) override {
        // Checked before the cache, so a count above the context's limit is refused without a GL
        // call.
        if (count > static_cast<UINT>(maxSamples_)) return false;
        GLenum internal = f.glInternal;
        auto it = sampleCounts_.find(internal);
        if (it == sampleCounts_.end()) {
            Current();
            GLint n = 0;
            glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, internal, GL_NUM_SAMPLE_COUNTS, 1, &n);
            std::vector<GLint> counts(static_cast<size_t>(std::max(n, 0)));
            if (n > 0)
                glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, internal, GL_SAMPLES, n, counts.data());
            it = sampleCounts_.emplace(internal, std::move(counts)).first;
        }
        return std::find(it->second.begin(), it->second.end(), static_cast<GLint>(count)) != it->second.end();
    }

    AdapterInfo Adapter() override { return adapter_; }
    void Note(const char*, LogArgs) override {}

    // --- State objects and input layouts: their GL form, once

    void CreateState(RasterizerState& s) override { TranslateState(s.desc(), s.gl); }
    void CreateState(BlendState& s) override { TranslateState(s.desc(), s.gl); }
    void CreateState(DepthStencilState& s) override { TranslateState(s.desc(), s.gl); }
    // Unlike the three states above, a sampler is a real GL object, so the context must be
    // current. The anisotropy limit comes from draw_, which is why Init has to have finished.
    void CreateState(SamplerState& s) override {
        Current();
        s.gl.sampler = MakeSampler(s.desc(), draw_->anisotropy());
    }
    void DestroyState(SamplerState& s) override {
        // A sampler that was never made, or was already destroyed, has name 0 and needs no work.
        if (!s.gl.sampler) return;
        Current();
        // Told before the delete: GL may give the freed name to a new sampler, and a remembered
        // binding of the old one would then look as if it were already in place.
        draw_->ForgetBindings();
        glDeleteSamplers(1, &s.gl.sampler);
        s.gl.sampler = 0;
    }
    void CreateInputLayout(InputLayout& l) override {
        Current();
        MakeVertexInput(l);
    }
    // Goes through draw_ so that the vertex input made for this layout is dropped together with
    // whatever draw_ remembers of it.
    void DestroyInputLayout(InputLayout& l) override {
        Current();
        draw_->ForgetVertexInput(l);
    }

    // --- Resources

    bool CreateResource(ResourceState& r, const D3D11_SUBRESOURCE_DATA* init) override {
        Current();
        // Empties the error queue, so that the check after the storage calls sees only errors
        // raised by this creation.
        while (glGetError() != GL_NO_ERROR) {
        }
        if (r.dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
            glCreateBuffers(1, &r.gl);
            // Dynamic buffers keep a store that a discarding map can replace (and so orphan).
            if (r.usage == D3D11_USAGE_DYNAMIC)
                glNamedBufferData(r.gl, r.width, init ? init->pSysMem : nullptr, GL_DYNAMIC_DRAW);
            else
                glNamedBufferStorage(r.gl, r.width, init ? init->pSysMem : nullptr, GL_DYNAMIC_STORAGE_BIT);
            // GL_BUFFER serves here as a marker: DestroyResource tells buffers from textures by
            // it.
            r.glTarget = GL_BUFFER;
        } else {
            GLenum internal = StorageFormat(r.format->format, r.bindFlags);
            r.glInternal = internal;
            // A cube is stored as a 2D array with its faces as layers. CreateView then makes a
            // cube map view over those layers for sampling, while render targets can attach single
            // faces as plain layers.
            bool array = r.arraySize > 1 || (r.miscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE);
            if (r.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D)
                r.glTarget = GL_TEXTURE_3D;
            else if (r.samples > 1)
                r.glTarget = array ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_MULTISAMPLE;
            else
                r.glTarget = array ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
            glCreateTextures(r.glTarget, 1, &r.gl);
            GLsizei w = static_cast<GLsizei>(r.width), h = static_cast<GLsizei>(r.height);
            GLsizei levels = static_cast<GLsizei>(r.mipLevels), samples = static_cast<GLsizei>(r.samples);
            // Each case allocates immutable storage with every mip level at once. glTextureView
            // accepts only immutable textures, so CreateView relies on this.
            switch (r.glTarget) {
            case GL_TEXTURE_2D:
                glTextureStorage2D(r.gl, levels, internal, w, h);
                break;
            case GL_TEXTURE_2D_ARRAY:
                glTextureStorage3D(r.gl, levels, internal, w, h, static_cast<GLsizei>(r.arraySize));
                break;
            case GL_TEXTURE_3D:
                glTextureStorage3D(r.gl, levels, internal, w, h, static_cast<GLsizei>(r.depth));
                break;
            case GL_TEXTURE_2D_MULTISAMPLE:
                glTextureStorage2DMultisample(r.gl, samples, internal, w, h, GL_TRUE);
                break;
            case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
                glTextureStorage3DMultisample(r.gl, samples, internal, w, h,
                                              static_cast<GLsizei>(r.arraySize), GL_TRUE);
                break;
            }
            if (r.format->format == DXGI_FORMAT_A8_UNORM) {
                // The single stored channel is GL's red, while D3D has alpha only. A sample
                // therefore reads as (0, 0, 0, red).
                const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
                glTextureParameteriv(r.gl, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
            } else if (r.format->family == DXGI_FORMAT_B8G8R8X8_TYPELESS) {
                // The X byte has no meaning in D3D and must read as 1, whatever was written there.
                glTextureParameteri(r.gl, GL_TEXTURE_SWIZZLE_A, GL_ONE);
            }
            // The value is the index of the last level: 5 mips give 4.
            if (r.samples == 1) glTextureParameteri(r.gl, GL_TEXTURE_MAX_LEVEL, levels - 1);
        }
        // Storage calls report a lack of memory or a refused format only through the error queue.
        // DestroyResource resets the name to 0, so destroying the resource again later does
        // nothing.
        if (glGetError() != GL_NO_ERROR) {
            DestroyResource(r);
            return false;
        }
        if (init && r.dimension != D3D11_RESOURCE_DIMENSION_BUFFER) {
            // init must hold one entry per subresource, in D3D's subresource order. Every upload
            // covers the whole subresource, at the pitches the caller gave for it.
            for (UINT s = 0; s < r.SubresourceCount(); ++s) {
                SubLayout l = r.Layout(s);
                Upload(r, s, D3D11_BOX{0, 0, 0, l.width, l.height, l.depth}, init[s].pSysMem,
                       init[s].SysMemPitch, init[s].SysMemSlicePitch);
            }
        }
        return true;
    }

    void DestroyResource(ResourceState& r) override {
        if (!r.gl) return;
        // Waiting clears are sent while the texture still exists, because a record in pending_
        // reaches it through its view.
        Ready();
        if (draw_) draw_->ForgetBindings();
        if (r.glTarget == GL_BUFFER)
            glDeleteBuffers(1, &r.gl);
        else
            glDeleteTextures(1, &r.gl);
        r.gl = 0;
    }

    // --- Views

    bool CreateView(ViewState& v, bool renderTarget, bool depthStencil) override {
        ResourceState& r = *v.res;
        Current();
        while (glGetError() != GL_NO_ERROR) {
        }
        if (r.dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
            if (v.range.format) { // a typed buffer view reads through a buffer texture
                glCreateTextures(GL_TEXTURE_BUFFER, 1, &v.glTexture);
                // Offset and size are in bytes: first element 16 of a 4-byte format starts at byte
                // 64. The buffer texture shares the store, so later writes to the buffer show
                // through it.
                glTextureBufferRange(v.glTexture, v.range.format->glInternal, r.gl,
                                     GLintptr(v.range.firstElement) * v.range.format->bytes,
                                     GLsizeiptr(v.range.elementCount) * v.range.format->bytes);
            }
            // The view's hidden counter lives in a small buffer of its own, starting at zero.
            // SetCounter and CopyCounter work on it.
            if (v.range.counter) {
                const GLuint zero = 0;
                glCreateBuffers(1, &v.counter);
                glNamedBufferStorage(v.counter, sizeof zero, &zero, GL_DYNAMIC_STORAGE_BIT);
            }
            return glGetError() == GL_NO_ERROR;
        }
        // GL does not let a depth texture be viewed in a colour format, so a view of it keeps the
        // storage's format, even where D3D names a colour format for reading depth. Other textures
        // take the view's format, which lets one store be read as, say, linear or sRGB.
        GLenum internal = IsDepthInternal(r.glInternal) ? r.glInternal : v.range.format->glInternal;
        GLenum target = r.glTarget;
        // Shader views need the texture target that the shader's sampler type expects, so a single
        // slice of an array becomes a plain 2D view, and a plain texture viewed as an array
        // becomes a one-layer array. Attachments don't care about the target and keep the
        // resource's.
        if (!renderTarget && !depthStencil) {
            if (v.range.cube)
                target = v.range.sliceCount > 6 ? GL_TEXTURE_CUBE_MAP_ARRAY : GL_TEXTURE_CUBE_MAP;
            else if (r.glTarget == GL_TEXTURE_2D_ARRAY && !v.range.layered)
                target = GL_TEXTURE_2D;
            else if (r.glTarget == GL_TEXTURE_2D && v.range.layered)
                target = GL_TEXTURE_2D_ARRAY;
            else if (r.glTarget == GL_TEXTURE_2D_MULTISAMPLE_ARRAY && !v.range.layered)
                target = GL_TEXTURE_2D_MULTISAMPLE;
        }
        // The slices of a 3D texture are depth, which a texture view cannot cut down, so they
        // count as whole here.
        bool wholeSlices = r.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ||
                           (v.range.firstSlice == 0 && v.range.sliceCount == r.arraySize);
        bool wholeMips = v.range.firstMip == 0 && v.range.mipCount == r.mipLevels;
        // Reading stencil needs a texture of its own even when nothing else differs, because the
        // depth or stencil choice is a parameter of the texture object and would otherwise change
        // how all users of the resource read it.
        bool needView =
            internal != r.glInternal || target != r.glTarget || v.range.format->kind == Kind::StencilRead;
        if (!renderTarget && !depthStencil) needView = needView || !wholeSlices || !wholeMips;
        // A layered attachment takes in every layer of its texture, so a range such as slices 2 to
        // 4 of 6 needs a view that holds just those three. A single slice is attached by layer
        // number below, without a view.
        if (renderTarget || depthStencil)
            needView = needView || (v.range.layered && !wholeSlices && v.range.sliceCount > 1);
        if (needView) {
            GLuint layers = r.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? 1 : v.range.sliceCount;
            GLuint firstLayer = r.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? 0 : v.range.firstSlice;
            GLuint firstMip = v.range.firstMip;
            // An attachment uses one mip, so the view holds just that one and it becomes level 0
            // of the view.
            GLuint mips = renderTarget || depthStencil ? 1 : v.range.mipCount;
            // Multisampled textures have only one level.
            if (r.samples > 1) firstMip = 0, mips = 1;
            // glTextureView wants a name that has no target yet. glCreateTextures would fix the
            // target at once and make the call fail, so the name comes from glGenTextures.
            glGenTextures(1, &v.glTexture);
            glTextureView(v.glTexture, target, r.gl, internal, firstMip, mips, firstLayer, layers);
            if (v.range.format->kind == Kind::StencilRead)
                glTextureParameteri(v.glTexture, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX);
        }
        if (renderTarget || depthStencil) {
            glCreateFramebuffers(1, &v.fbo);
            GLenum attachment = GL_COLOR_ATTACHMENT0;
            if (depthStencil)
                attachment = v.range.format->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
            if (v.glTexture) {
                // Level 0 here is the view's own numbering; the mip was already picked when the
                // view was made.
                glNamedFramebufferTexture(v.fbo, attachment, v.glTexture, 0);
            } else if (v.range.layered && v.range.sliceCount == 1 &&
                       r.dimension != D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
                glNamedFramebufferTextureLayer(v.fbo, attachment, r.gl, static_cast<GLint>(v.range.firstMip),
                                               static_cast<GLint>(v.range.firstSlice));
            } else if (r.dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D && v.range.sliceCount == 1) {
                glNamedFramebufferTextureLayer(v.fbo, attachment, r.gl, static_cast<GLint>(v.range.firstMip),
                                               static_cast<GLint>(v.range.firstSlice));
            } else if (!v.range.layered && r.glTarget == GL_TEXTURE_2D_ARRAY) {
                glNamedFramebufferTextureLayer(v.fbo, attachment, r.gl, static_cast<GLint>(v.range.firstMip),
                                               static_cast<GLint>(v.range.firstSlice));
            } else {
                // What remains is a texture without layers or one attached with all its layers, so
                // only the mip has to be named, in the resource's numbering.
                glNamedFramebufferTexture(v.fbo, attachment, r.gl, static_cast<GLint>(v.range.firstMip));
            }
            if (depthStencil) {
                // There is no colour attachment, so drawing and reading colour are both turned off
                // for this framebuffer.
                glNamedFramebufferDrawBuffer(v.fbo, GL_NONE);
                glNamedFramebufferReadBuffer(v.fbo, GL_NONE);
            } else {
                glNamedFramebufferDrawBuffer(v.fbo, GL_COLOR_ATTACHMENT0);
                glNamedFramebufferReadBuffer(v.fbo, GL_COLOR_ATTACHMENT0);
            }
            // An incomplete framebuffer would fail later at each clear or draw, so the combination
            // of format and attachment is refused here, where the caller can still be told.
            if (glCheckNamedFramebufferStatus(v.fbo, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                DestroyView(v);
                return false;
            }
        }
        if (glGetError() != GL_NO_ERROR) {
            DestroyView(v);
            return false;
        }
        return true;
    }

    void DestroyView(ViewState& v) override {
        // Ready rather than Current, since pending_ holds pointers to views: sending the clears
        // first makes sure no record outlives the view it points to.
        Ready();
        if (draw_) {
            draw_->ForgetView(v.viewId);
            if (v.glTexture || v.counter) draw_->ForgetBindings();
        }
        if (v.fbo) glDeleteFramebuffers(1, &v.fbo);
        if (v.glTexture) glDeleteTextures(1, &v.glTexture);
        if (v.counter) glDeleteBuffers(1, &v.counter);
        // Names go back to 0, so a second call, for instance after a failed CreateView, deletes
        // nothing twice.
        v.fbo = v.glTexture = v.counter = 0;
    }

    // --- Clears: D3D11's clears ignore scissor and write masks. They wait until something uses what they
    // cleared, so a clear that another clear of the same view replaces is never sent, and a back buffer
    // that is only cleared before it is presented becomes a clear of the window.

    void ClearRenderTarget(ViewState& v, const float rgba[4]) override {
        // A later clear of the same view gets the same record back and simply overwrites the
        // colour.
        PendingClear* c = Pend(v);
        c->colour = true;
        std::copy(rgba, rgba + 4, c->rgba);
    }

    void ClearDepthStencil(ViewState& v, UINT flags, float depth, uint8_t stencil) override {
        PendingClear* c = Pend(v);
        c->colour = false;
        // Flags add up over several calls: a depth clear followed by a stencil clear of the same
        // view becomes one combined clear. Depth and stencil are stored only when their flag is
        // given, so a stencil clear does not disturb a depth value that still waits.
        c->flags |= flags;
        if (flags & D3D11_CLEAR_DEPTH) c->depth = depth;
        if (flags & D3D11_CLEAR_STENCIL) c->stencil = stencil;
    }

    // Sent at once, unlike the other clears, after whatever waits. Scissor and colour masks have
    // no effect on the two GL calls used here.
    void ClearUnordered(ViewState& v, const void* values, bool asFloat) override {
        Ready();
        ResourceState& r = *v.res;
        if (r.dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
            // Element size in bytes: the format's for a typed view, the structure's stride for a
            // structured buffer, and 4 otherwise. First element 2 and 10 elements of stride 16
            // clear bytes 32 up to 192.
            UINT stride = v.range.format ? v.range.format->bytes : (r.stride ? r.stride : 4);
            glClearNamedBufferSubData(r.gl, GL_R32UI, GLintptr(v.range.firstElement) * stride,
                                      GLsizeiptr(v.range.elementCount) * stride, GL_RED_INTEGER,
                                      GL_UNSIGNED_INT, values);
            return;
        }
        const FormatInfo& f = *v.range.format;
        uint8_t pixel[16];
        if (asFloat) {
            // A format that EncodeColor cannot encode leaves the texture as it was.
            if (!EncodeColor(f, static_cast<const float*>(values), pixel)) return;
        } else {
            EncodeRaw(f, static_cast<const UINT*>(values), pixel);
        }
        // The pixel is in D3D's byte layout, which is the format's GL transfer layout.
        GLenum fmt = f.glFormat, type = f.glType;
        GLuint mip = v.range.firstMip;
        // Slice 0 is enough to get the size of this mip, since all slices of a mip measure the
        // same.
        SubLayout l = r.Layout(D3D11CalcSubresource(mip, 0, r.mipLevels));
        GLint z = static_cast<GLint>(v.range.firstSlice);
        GLsizei d = static_cast<GLsizei>(v.range.sliceCount);
        // A plain 2D texture has exactly one layer, whatever the view's range says.
        if (r.glTarget == GL_TEXTURE_2D) z = 0, d = 1;
        glClearTexSubImage(r.gl, static_cast<GLint>(mip), 0, 0, z, static_cast<GLsizei>(l.width),
                           static_cast<GLsizei>(l.height), d, fmt, type, pixel);
    }

    // --- Copies

    void Copy(ResourceState& dst, UINT dstSub, UINT x, UINT y, UINT z, ResourceState& src, UINT srcSub,
              const D3D11_BOX& box) override {
        // A copy into CPU memory is a read by the CPU, so it has to wait for the GPU; copies that
        // stay on the GPU, or go up to it, only need the right order of commands.
        if (dst.cpuResident)
            ReadyToRead();
        else
            Ready();
        // For buffers the box's left and right edges are byte offsets and x is the destination
        // offset; the other coordinates play no part.
        if (dst.dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
            UINT size = box.right - box.left;
            if (!dst.cpuResident && !src.cpuResident)
                glCopyNamedBufferSubData(src.gl, dst.gl, box.left, x, size);
            else if (dst.cpuResident)
                glGetNamedBufferSubData(src.gl, box.left, size, dst.cpu[0].data() + x);
            else
                glNamedBufferSubData(dst.gl, x, size, src.cpu[0].data() + box.left);
            return;
        }
        GLsizei w = static_cast<GLsizei>(box.right - box.left),
                h = static_cast<GLsizei>(box.bottom - box.top);
        GLsizei d = static_cast<GLsizei>(box.back - box.front);
        if (!dst.cpuResident && !src.cpuResident) {
            // Copies the texels' bits without conversion, mip and layer being named separately.
            // LayerOf turns the subresource, or the depth for a 3D texture, into GL's z.
            glCopyImageSubData(src.gl, src.glTarget, static_cast<GLint>(src.MipOf(srcSub)),
                               static_cast<GLint>(box.left), static_cast<GLint>(box.top),
                               LayerOf(src, srcSub, box.front), dst.gl, dst.glTarget,
                               static_cast<GLint>(dst.MipOf(dstSub)), static_cast<GLint>(x),
                               static_cast<GLint>(y), LayerOf(dst, dstSub, z), w, h, d);
            return;
        }
        const FormatInfo& f = *src.format;
        if (dst.cpuResident) {
            // Read the box into a packed buffer, then place it in the destination's rows.
            SubLayout packed = LayoutOf(f, static_cast<UINT>(w), static_cast<UINT>(h), static_cast<UINT>(d));
            std::vector<uint8_t> tmp(packed.size);
            // Block-compressed data has to be read back as it is stored; the other call would ask
            // GL for texels.
            if (f.block > 1)
                glGetCompressedTextureSubImage(src.gl, static_cast<GLint>(src.MipOf(srcSub)),
                                               static_cast<GLint>(box.left), static_cast<GLint>(box.top),
                                               LayerOf(src, srcSub, box.front), w, h, d,
                                               static_cast<GLsizei>(tmp.size()), tmp.data());
            else
                glGetTextureSubImage(src.gl, static_cast<GLint>(src.MipOf(srcSub)),
                                     static_cast<GLint>(box.left), static_cast<GLint>(box.top),
                                     LayerOf(src, srcSub, box.front), w, h, d, ReadFormat(src), ReadType(src),
                                     static_cast<GLsizei>(tmp.size()), tmp.data());
            // GL delivered depth in the high 24 bits, so pixels are turned to D3D's order before
            // they land in memory that the caller will map.
            if (f.family == DXGI_FORMAT_R24G8_TYPELESS) SwapD24S8(tmp.data(), tmp.size(), false);
            SubLayout dl = dst.Layout(dstSub);
            for (UINT k = 0; k < packed.depth; ++k)
                for (UINT row = 0; row < packed.blocksHigh; ++row)
                    std::memcpy(dst.cpu[dstSub].data() + (z + k) * dl.depthPitch +
                                    (y / f.block + row) * dl.rowPitch + x / f.block * f.bytes,
                                tmp.data() + k * packed.depthPitch + row * packed.rowPitch, packed.rowPitch);
            return;
        }
        SubLayout sl = src.Layout(srcSub);
        // Points at the first block of the box within the CPU copy. Upload then steps through it
        // at the full subresource's pitches, so the box need not be packed first.
        const uint8_t* p = src.cpu[srcSub].data() + box.front * sl.depthPitch +
                           (box.top / f.block) * sl.rowPitch + (box.left / f.block) * f.bytes;
        Upload(dst, dstSub, D3D11_BOX{x, y, z, x + UINT(w), y + UINT(h), z + UINT(d)}, p, sl.rowPitch,
               sl.depthPitch);
    }

    // Writes caller memory into a box of a buffer or texture. The data has been consumed when it
    // returns, so the caller may reuse it at once. Also used for initial data, for unmapping
    // textures and for copies out of CPU memory.
    void Upload(ResourceState& dst, UINT sub, const D3D11_BOX& box, const void* data, UINT rowPitch,
                UINT depthPitch) override {
        Ready();
        if (dst.dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
            KE2_GL(glNamedBufferSubData(dst.gl, box.left, box.right - box.left, data));
            return;
        }
        const FormatInfo& f = *dst.format;
        UINT w = box.right - box.left, h = box.bottom - box.top, d = box.back - box.front;
        SubLayout packed = LayoutOf(f, w, h, d);
        const uint8_t* src = static_cast<const uint8_t*>(data);
        std::vector<uint8_t> tmp;
        bool d24 = f.family == DXGI_FORMAT_R24G8_TYPELESS;
        // Uncompressed rows GL reads in place at the caller's pitches; the rest is packed first.
        bool inPlace = f.block == 1 && !d24 && rowPitch % f.bytes == 0 && rowPitch >= packed.rowPitch &&
                       (d <= 1 || (depthPitch % rowPitch == 0 && depthPitch >= rowPitch * h));
        GLint rowLength = 0, imageHeight = 0;
        if (inPlace) {
            // 0 tells GL that rows are packed. A region 200 texels wide at 4 bytes has packed rows
            // of 800 bytes, so a pitch of 1024 sets the row length to 256.
            if (rowPitch != packed.rowPitch) rowLength = GLint(rowPitch / f.bytes);
            if (d > 1 && depthPitch != packed.depthPitch) imageHeight = GLint(depthPitch / rowPitch);
        } else if (rowPitch != packed.rowPitch || (d > 1 && depthPitch != packed.depthPitch) || d24) {
            tmp.resize(packed.size);
            for (UINT k = 0; k < d; ++k)
                for (UINT row = 0; row < packed.blocksHigh; ++row)
                    std::memcpy(tmp.data() + k * packed.depthPitch + row * packed.rowPitch,
                                src + size_t(k) * depthPitch + size_t(row) * rowPitch, packed.rowPitch);
            if (d24) SwapD24S8(tmp.data(), tmp.size(), true);
            src = tmp.data();
        }
        // Called even when both values are 0, because the settings persist in the context and an
        // earlier padded upload may have left others behind.
        Unpack(rowLength, imageHeight);
        GLint level = static_cast<GLint>(dst.MipOf(sub));
        GLint layer = LayerOf(dst, sub, box.front);
        bool flat = dst.glTarget == GL_TEXTURE_2D;
        if (f.block > 1) {
            if (flat)
                glCompressedTextureSubImage2D(dst.gl, level, GLint(box.left), GLint(box.top), GLsizei(w),
                                              GLsizei(h), f.glInternal, GLsizei(packed.size), src);
            else
                glCompressedTextureSubImage3D(dst.gl, level, GLint(box.left), GLint(box.top), layer,
                                              GLsizei(w), GLsizei(h), GLsizei(d), f.glInternal,
                                              GLsizei(packed.size), src);
            return;
        }
        if (flat)
            KE2_GL(glTextureSubImage2D(dst.gl, level, GLint(box.left), GLint(box.top), GLsizei(w), GLsizei(h),
                                       ReadFormat(dst), ReadType(dst), src));
        else
            KE2_GL(glTextureSubImage3D(dst.gl, level, GLint(box.left), GLint(box.top), layer, GLsizei(w),
                                       GLsizei(h), GLsizei(d), ReadFormat(dst), ReadType(dst), src));
    }

    // A discarding map writes into memory of ours and replaces the buffer's store with it at the unmap:
    // draws already sent keep reading the old store, and one call both orphans and uploads. A
    // no-overwrite map writes straight into the buffer, so only what the caller writes changes there
    // and what the GPU wrote elsewhere in it stands.
    void* Map(ResourceState& r, UINT sub, D3D11_MAP type) override {
        // The caller promises not to touch what the GPU may still be reading, so the mapping is
        // unsynchronized and does not wait. The pointer is valid until Unmap, which recognises
        // this case by mappedType.
        if (r.dimension == D3D11_RESOURCE_DIMENSION_BUFFER && type == D3D11_MAP_WRITE_NO_OVERWRITE) {
            Ready();
            return KE2_GL(
                glMapNamedBufferRange(r.gl, 0, r.width, GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT));
        }
        size_t size = r.Layout(sub).size;
        // The scratch memory only grows and is kept between maps, so a resource mapped every frame
        // stops allocating. Its contents are whatever the last map left, which means the caller
        // has to write everything it needs.
        if (r.scratch.size() < size) r.scratch.resize(size);
        return r.scratch.data();
    }

    void Unmap(ResourceState& r, UINT sub) override {
        Ready();
        if (r.dimension != D3D11_RESOURCE_DIMENSION_BUFFER) {
            SubLayout l = r.Layout(sub);
            // The whole subresource is sent, in the same layout whose size Map reserved.
            Upload(r, sub, D3D11_BOX{0, 0, 0, l.width, l.height, l.depth}, r.scratch.data(), l.rowPitch,
                   l.depthPitch);
        } else if (r.mappedType == D3D11_MAP_WRITE_NO_OVERWRITE) {
            KE2_GL(glUnmapNamedBuffer(r.gl));
        } else {
            // Only possible because CreateResource gave dynamic buffers a mutable store; a buffer
            // made with glNamedBufferStorage would refuse this call.
            KE2_GL(glNamedBufferData(r.gl, r.width, r.scratch.data(), GL_DYNAMIC_DRAW));
        }
    }

    // A view of part of the chain or of the slices is a texture view of its own, so GL generates from
    // the view's most detailed mip through its last, in its slices only.
    void GenerateMips(ViewState& srv) override {
        Ready();
        glGenerateTextureMipmap(srv.glTexture ? srv.glTexture : srv.res->gl);
    }

    void Resolve(ResourceState& dst, UINT dstSub, ResourceState& src, UINT srcSub) override {
        Ready();
        // The pair is made at the first resolve and then kept for the life of the device.
        if (!resolveFbo_[0]) glCreateFramebuffers(2, resolveFbo_);
        Attach(resolveFbo_[0], src, srcSub);
        Attach(resolveFbo_[1], dst, dstSub);
        SubLayout l = dst.Layout(dstSub);
        // A blit obeys the scissor rectangle of the context, so one left over from a draw would
        // cut the resolve short.
        draw_->ScissorOff();
        // Resolving needs source and destination rectangles of equal size, so the destination's
        // size serves for both.
        glBlitNamedFramebuffer(resolveFbo_[0], resolveFbo_[1], 0, 0, GLint(l.width), GLint(l.height), 0, 0,
                               GLint(l.width), GLint(l.height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Let go of the textures, so a name GL hands out again is never found attached here.
        glNamedFramebufferTexture(resolveFbo_[0], GL_COLOR_ATTACHMENT0, 0, 0);
        glNamedFramebufferTexture(resolveFbo_[1], GL_COLOR_ATTACHMENT0, 0, 0);
    }

    void Flush() override {
        // Clears that wait are not yet GL commands, so they must be sent first or the flush would
        // leave them out.
        Ready();
        glFlush();
    }

    // --- Swap chains

    HRESULT SwapChainAttach(SwapChain& s) override {
        SDL_Window* w = WindowOf(s.desc().OutputWindow);
        // SDL can make a context current only on a window created for OpenGL, so any other window
        // is refused before trying.
        if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)) return DXGI_ERROR_INVALID_CALL;
        if (!OnWindow(w)) return DXGI_ERROR_UNSUPPORTED;
        // The id is kept beside the handle so that Live can notice later that the window has been
        // destroyed.
        s.windowId = SDL_GetWindowID(w);
        glCreateFramebuffers(1, &s.readFbo);
        // The copy to the window must not be encoded again when the window itself is sRGB.
        GLint encoding = GL_LINEAR;
        // Framebuffer 0 means the window the context is on, so this must follow OnWindow. If the
        // query fails, encoding keeps the linear value it started with.
        glGetNamedFramebufferAttachmentParameteriv(0, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                                   &encoding);
        windowSrgb_ = windowSrgb_ || encoding == GL_SRGB;
        return S_OK;
    }

    void SwapChainDetach(SwapChain& s) override {
        Ready();
        if (s.readFbo) glDeleteFramebuffers(1, &s.readFbo);
        if (s.resolveFbo) glDeleteFramebuffers(1, &s.resolveFbo);
        if (s.resolveTexture) glDeleteTextures(1, &s.resolveTexture);
        s.readFbo = s.resolveFbo = s.resolveTexture = 0;
        // Takes the context off the window before the host destroys it, and back to the hidden
        // one. A context that sits on another chain's window stays where it is.
        if (window_ == WindowOf(s.desc().OutputWindow) && window_ != hidden_) {
            SDL_GL_MakeCurrent(hidden_, context_);
            window_ = hidden_;
        }
    }

    // Puts the back buffer on the window by the cheapest route: a clear of the window when a clear
    // is all that happened, otherwise a blit, with a resolve before it when the buffer is
    // multisampled. Every path that turns sRGB encoding off turns it on again before returning.
    HRESULT Present(SwapChain& s, UINT interval) override {
        SDL_Window* w = Live(s);
        Texture2D* back = s.backBuffer();
        if (!w || !back) return DXGI_ERROR_INVALID_CALL;
        if (!OnWindow(w)) return DXGI_ERROR_DEVICE_REMOVED;
        // The interval is set only when it changes. When a driver refuses more than 1, plain
        // vertical sync is used instead, and the requested value is still remembered so that the
        // refused call is not repeated each frame.
        if (s.lastInterval != static_cast<int>(interval)) {
            if (SDL_GL_SetSwapInterval(static_cast<int>(interval)) != 0 && interval > 1)
                SDL_GL_SetSwapInterval(1);
            s.lastInterval = static_cast<int>(interval);
        }
        GLint bw = GLint(back->width), bh = GLint(back->height);
        if (s.attached != back->gl) { // a new back buffer after ResizeBuffers
            glNamedFramebufferTexture(s.readFbo, GL_COLOR_ATTACHMENT0, back->gl, 0);
            glNamedFramebufferReadBuffer(s.readFbo, GL_COLOR_ATTACHMENT0);
            s.attached = back->gl;
        }
        GLuint source = s.readFbo;
        // Both the clear and the blits below obey the scissor rectangle.
        draw_->ScissorOff();
        if (windowSrgb_) glDisable(GL_FRAMEBUFFER_SRGB);
        if (const PendingClear* c = OnlyCleared(*back)) {
            // Nothing has been drawn since the back buffer was cleared: the window takes the clear itself
            // (the same bytes, whatever its size), and the back buffer's clear still waits.
            draw_->ClearWindow(c->rgba);
            if (windowSrgb_) glEnable(GL_FRAMEBUFFER_SRGB);
            KE2_GL(SDL_GL_SwapWindow(w));
            return S_OK;
        }
        // The back buffer is about to be read, so its clears, and the others waiting with them,
        // have to be sent now.
        Settle();
        if (back->samples > 1) {
            if (!s.resolveFbo) {
                glCreateFramebuffers(1, &s.resolveFbo);
                glCreateTextures(GL_TEXTURE_2D, 1, &s.resolveTexture);
                glTextureStorage2D(s.resolveTexture, 1, back->glInternal, bw, bh);
                glNamedFramebufferTexture(s.resolveFbo, GL_COLOR_ATTACHMENT0, s.resolveTexture, 0);
                resolveW_ = bw, resolveH_ = bh;
            } else if (resolveW_ != bw || resolveH_ != bh) {
                glDeleteTextures(1, &s.resolveTexture);
                glCreateTextures(GL_TEXTURE_2D, 1, &s.resolveTexture);
                glTextureStorage2D(s.resolveTexture, 1, back->glInternal, bw, bh);
                glNamedFramebufferTexture(s.resolveFbo, GL_COLOR_ATTACHMENT0, s.resolveTexture, 0);
                resolveW_ = bw, resolveH_ = bh;
            }
            // GL cannot resolve and scale or flip in one blit, so the samples are first resolved
            // at the same size into a plain texture.
            glBlitNamedFramebuffer(s.readFbo, s.resolveFbo, 0, 0, bw, bh, 0, 0, bw, bh, GL_COLOR_BUFFER_BIT,
                                   GL_NEAREST);
            source = s.resolveFbo;
        }
        int dw = 0, dh = 0;
        // The drawable size is in pixels, which can differ from the window size on high-density
        // displays. It is asked for at each present because the window may have been resized.
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        // Row 0 of the back buffer is the top of the window; GL's window origin is the bottom.
        KE2_GL(glBlitNamedFramebuffer(source, 0, 0, 0, bw, bh, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT,
                                      (dw == bw && dh == bh) ? GL_NEAREST : GL_LINEAR));
        if (windowSrgb_) glEnable(GL_FRAMEBUFFER_SRGB);
        KE2_GL(SDL_GL_SwapWindow(w));
        return S_OK;
    }

    HRESULT SetFullscreen(SwapChain& s, bool on) override {
        SDL_Window* w = Live(s);
        if (!w) return DXGI_ERROR_INVALID_CALL;
        if (on) {
            SDL_DisplayMode want{}, mode{};
            want.w = static_cast<int>(s.desc().BufferDesc.Width);
            want.h = static_cast<int>(s.desc().BufferDesc.Height);
            int display = SDL_GetWindowDisplayIndex(w);
            // Picks the display's mode nearest to the back buffer's size. If none is found, the
            // window's present fullscreen mode is kept and the switch is still tried.
            if (display >= 0 && SDL_GetClosestDisplayMode(display, &want, &mode))
                SDL_SetWindowDisplayMode(w, &mode);
        }
        if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN : 0) != 0)
            return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
        return S_OK;
    }

    // Reports the size in pixels, and 0 by 0 for a null window.
    void WindowSize(HWND window, UINT* w, UINT* h) override {
        int iw = 0, ih = 0;
        if (SDL_Window* win = WindowOf(window)) SDL_GL_GetDrawableSize(win, &iw, &ih);
        *w = static_cast<UINT>(std::max(iw, 0));
        *h = static_cast<UINT>(std::max(ih, 0));
    }

    HRESULT ResizeWindow(SwapChain& s, UINT width, UINT height) override {
        SDL_Window* w = Live(s);
        if (!w || width == 0 || height == 0) return DXGI_ERROR_INVALID_CALL;
        // A fullscreen window takes its size from the display mode, so the mode closest to the
        // request is set instead of the window size.
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) {
            SDL_DisplayMode want{}, mode{};
            want.w = static_cast<int>(width);
            want.h = static_cast<int>(height);
            int display = SDL_GetWindowDisplayIndex(w);
            if (display < 0 || !SDL_GetClosestDisplayMode(display, &want, &mode))
                return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
            return SDL_SetWindowDisplayMode(w, &mode) == 0 ? S_OK : DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
        }
        SDL_SetWindowSize(w, static_cast<int>(width), static_cast<int>(height));
        return S_OK;
    }

    void Draw(Bindings& b, const DrawCall& call) override {
        // Earlier clears must reach the targets before this draw does, or they would wipe out what
        // it drew.
        Ready();
        draw_->Draw(b, call);
    }

    void Dispatch(Bindings& b, const DispatchCall& call) override {
        Ready();
        draw_->Dispatch(b, call);
    }

    // A stage's program is made when a pipeline first needs it: start-up loads thousands of stages
    // that a run never draws with.
    void CreateShader(ShaderState&) override {}

    void DestroyShader(ShaderState& s) override {
        Current();
        draw_->ForgetShader(s);
    }

    // Sets the view's counter to a given value. Ready keeps it in order with the work recorded so
    // far.
    void SetCounter(ViewState& v, UINT value) override {
        Ready();
        glNamedBufferSubData(v.counter, 0, sizeof value, &value);
    }
    void CopyCounter(ResourceState& dst, UINT offset, ViewState& src) override {
        // The same rule as in Copy: a counter read into CPU memory waits until the GPU has
        // finished, while a copy between buffers stays in the command stream.
        if (dst.cpuResident)
            ReadyToRead();
        else
            Ready();
        if (dst.cpuResident)
            glGetNamedBufferSubData(src.counter, 0, sizeof(UINT), dst.cpu[0].data() + offset);
        else
            glCopyNamedBufferSubData(src.counter, dst.gl, 0, offset, sizeof(UINT));
    }

    void CreateQuery(QueryState& q) override {
        Current();
        queries_->Create(q);
    }
    void DestroyQuery(QueryState& q) override {
        Current();
        queries_->Destroy(q);
    }
    void BeginQuery(QueryState& q) override {
        // Clears recorded before the query are sent first, so they fall outside it; EndQuery does
        // the same for those recorded inside it.
        Ready();
        queries_->Begin(q);
    }
    void EndQuery(QueryState& q) override {
        Ready();
        queries_->End(q);
    }
    HRESULT QueryData(QueryState& q, void* data, bool flush) override {
        // Asking for a result touches no resource, so waiting clears can go on waiting.
        Current();
        return queries_->Data(q, data, flush);
    }

    int WindowDisplay(SwapChain& s) override {
        SDL_Window* w = Live(s);
        return w ? SDL_GetWindowDisplayIndex(w) : -1;
    }

  private:
    // One clear that has been asked for but not sent. colour selects between rgba and the depth
    // and stencil fields. The view is not owned, and DestroyView sends all records before a view
    // goes away.
    struct PendingClear {
        ViewState* view;
        bool colour = false;
        float rgba[4] = {};
        UINT flags = 0;
        float depth = 0;
        uint8_t stencil = 0;
    };
    // Reaching this many records sends them all: the 17th separate clear finds 16 waiting, sends
    // them and starts a new list.
    static constexpr size_t kMaxPending = 16;

    // The record a clear of `v` goes into: its own last one, when no other view of the same resource was
    // cleared after it (their order must stay), else a new one.
    PendingClear* Pend(ViewState& v) {
        for (size_t i = pending_.size(); i-- > 0;) {
            if (pending_[i].view->res != v.res) continue;
            if (pending_[i].view == &v) return &pending_[i];
            Settle();
            break;
        }
        if (pending_.size() >= kMaxPending) {
            Current();
            Settle();
        }
        pending_.push_back(PendingClear{&v});
        return &pending_.back();
    }

    // Sends the clears that wait, in order.
    void Settle() {
        if (pending_.empty()) return;
        Current();
        // GL clears obey the scissor rectangle where D3D's do not. The write masks are opened in
        // the two Send functions.
        draw_->ScissorOff();
        for (const PendingClear& c : pending_) {
            if (c.colour)
                SendColourClear(*c.view, c.rgba);
            else
                SendDepthClear(*c.view, c.flags, c.depth, c.stencil);
        }
        // Emptied only after the loop, so nothing called from it may call Ready or Settle, which
        // would send the same records again.
        pending_.clear();
    }

    // The context current and every clear sent: before anything that reads or writes a resource.
    void Ready() {
        Current();
        Settle();
    }

    // Before a read into CPU memory: every command sent is finished first. Without it llvmpipe now and
    // then read the back buffer while the clear sent just ahead of the read was still running, and
    // returned what the texture held before that clear.
    void ReadyToRead() {
        Ready();
        glFinish();
    }

    // The back buffer's waiting clear when that is all there is to it: one colour clear of the whole
    // (single-sampled, unsigned-normalised) texture, nothing else of it waiting.
    const PendingClear* OnlyCleared(const Texture2D& back) const {
        const PendingClear* found = nullptr;
        for (const PendingClear& c : pending_) {
            if (c.view->res != &back) continue;
            if (found) return nullptr;
            found = &c;
        }
        // The view's format is checked as well as the texture's, because the view decides how the
        // clear colour is turned into stored bytes.
        if (!found || !found->colour || back.samples != 1 || back.format->kind != Kind::Unorm ||
            found->view->range.format->kind != Kind::Unorm)
            return nullptr;
        return found;
    }

    // The source layout of texture uploads (0: packed rows).
    void Unpack(GLint rowLength, GLint imageHeight) {
        if (rowLength != unpackRowLength_) {
            KE2_GL(glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength));
            unpackRowLength_ = rowLength;
        }
        if (imageHeight != unpackImageHeight_) {
            KE2_GL(glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, imageHeight));
            unpackImageHeight_ = imageHeight;
        }
    }

    void SendColourClear(ViewState& v, const float rgba[4]) {
        draw_->ColourMask0Full();
        // GL has a separate clear call for each class of format; using the float one on an integer
        // target gives undefined contents. The colour arrives as floats, so integers are made by
        // cutting off the fraction: 2.7 becomes 2.
        switch (v.range.format->kind) {
        case Kind::Uint: {
            GLuint u[4];
            for (int i = 0; i < 4; ++i)
                u[i] = static_cast<GLuint>(std::max(rgba[i], 0.0f));
            KE2_GL(glClearNamedFramebufferuiv(v.fbo, GL_COLOR, 0, u));
            break;
        }
        case Kind::Sint: {
            GLint s[4];
            for (int i = 0; i < 4; ++i)
                s[i] = static_cast<GLint>(rgba[i]);
            KE2_GL(glClearNamedFramebufferiv(v.fbo, GL_COLOR, 0, s));
            break;
        }
        default:
            KE2_GL(glClearNamedFramebufferfv(v.fbo, GL_COLOR, 0, rgba));
        }
    }

    void SendDepthClear(ViewState& v, UINT flags, float depth, uint8_t stencil) {
        draw_->DepthStencilMasksFull();
        // D3D depth lies between 0 and 1, and a floating-point depth buffer would otherwise store
        // a value outside that range as given.
        depth = std::clamp(depth, 0.0f, 1.0f);
        GLint s = stencil;
        if ((flags & D3D11_CLEAR_DEPTH) && (flags & D3D11_CLEAR_STENCIL))
            KE2_GL(glClearNamedFramebufferfi(v.fbo, GL_DEPTH_STENCIL, 0, depth, s));
        else if (flags & D3D11_CLEAR_DEPTH)
            KE2_GL(glClearNamedFramebufferfv(v.fbo, GL_DEPTH, 0, &depth));
        else
            KE2_GL(glClearNamedFramebufferiv(v.fbo, GL_STENCIL, 0, &s));
    }

    // The swap chain's window while it exists: the host may destroy it before the swap chain.
    static SDL_Window* Live(const SwapChain& s) {
        // SDL does not give an id out again, so a destroyed window is not found even if a new one
        // sits at the same address. Ids start at 1, which leaves 0 for a chain that was never
        // attached.
        SDL_Window* w = s.windowId ? SDL_GetWindowFromID(s.windowId) : nullptr;
        return w == WindowOf(s.desc().OutputWindow) ? w : nullptr;
    }

    // The z coordinate GL expects: the depth for a 3D texture, 0 for a texture without layers, and
    // otherwise the array slice that the subresource number contains.
    static GLint LayerOf(const ResourceState& r, UINT sub, UINT z) {
        if (r.glTarget == GL_TEXTURE_3D) return static_cast<GLint>(z);
        if (r.glTarget == GL_TEXTURE_2D || r.glTarget == GL_TEXTURE_2D_MULTISAMPLE) return 0;
        return static_cast<GLint>(r.SliceOf(sub));
    }

    // Transfer form of the texture's storage (typeless textures stored as depth read back as depth).
    static GLenum ReadFormat(const ResourceState& r) {
        switch (r.glInternal) {
        case GL_DEPTH_COMPONENT32F:
        case GL_DEPTH_COMPONENT16:
            return GL_DEPTH_COMPONENT;
        default:
            return r.format->glFormat;
        }
    }
    static GLenum ReadType(const ResourceState& r) {
        switch (r.glInternal) {
        case GL_DEPTH_COMPONENT32F:
            return GL_FLOAT;
        case GL_DEPTH_COMPONENT16:
            return GL_UNSIGNED_SHORT;
        default:
            return r.format->glType;
        }
    }

    // Attaches one subresource as the colour target of a resolve framebuffer. Array textures need
    // the call that names a layer, as the other would attach all layers together.
    static void Attach(GLuint fbo, const ResourceState& r, UINT sub) {
        if (r.glTarget == GL_TEXTURE_2D || r.glTarget == GL_TEXTURE_2D_MULTISAMPLE)
            glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, r.gl, GLint(r.MipOf(sub)));
        else
            glNamedFramebufferTextureLayer(fbo, GL_COLOR_ATTACHMENT0, r.gl, GLint(r.MipOf(sub)),
                                           GLint(r.SliceOf(sub)));
        glNamedFramebufferReadBuffer(fbo, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferDrawBuffer(fbo, GL_COLOR_ATTACHMENT0);
    }

    bool video_ = false;
    SDL_Window* hidden_ = nullptr;
    SDL_Window* window_ = nullptr;
    // SDL's id of window_, used to find out whether it still exists. It is not kept for the hidden
    // window, which Current never looks up.
    Uint32 windowId_ = 0;
    SDL_GLContext context_ = nullptr;
    GLint maxSamples_ = 1;
    AdapterInfo adapter_;
    std::map<GLenum, std::vector<GLint>> sampleCounts_;
    GLint resolveW_ = 0, resolveH_ = 0;
    GLuint resolveFbo_[2] = {}; // ResolveSubresource's source and destination, attached per call
    // Once one window was found to be sRGB this stays set for the whole device, and presents then
    // copy without encoding.
    bool windowSrgb_ = false;
    std::unique_ptr<GlDraw> draw_;
    // Waiting clears in the order they were asked for, at most one per resource.
    std::vector<PendingClear> pending_;
    // Match GL's initial values in a new context, so the first packed upload needs no call.
    GLint unpackRowLength_ = 0, unpackImageHeight_ = 0;
    std::unique_ptr<GlQueries> queries_;
};

} // namespace

// Returns null when any step of Init fails; the half-made device is then destroyed here and undoes
// what it had set up.
std::unique_ptr<Gpu> MakeGlGpu() {
    auto gpu = std::make_unique<GlGpu>();
    if (!gpu->Init()) return nullptr;
    return gpu;
}

MachineInfo QueryGlMachine() {
    MachineInfo m;
    // SDL counts subsystem references. Taking one here keeps the video subsystem alive for the
    // display queries below, even after the short-lived device has given back its own. Each later
    // return releases it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return m;
    // The lock covers only the copy. MakeGlGpu must run outside it, because Init locks the same
    // mutex in RememberAdapter and would otherwise deadlock.
    bool known;
    {
        std::lock_guard<std::mutex> lock(gAdapterMutex);
        known = gAdapterKnown;
        if (known) m.adapter = gAdapter;
    }
    if (!known) {
        // No device yet: a short-lived context tells what the adapter is.
        if (auto gpu = MakeGlGpu())
            m.adapter = gpu->Adapter();
        else {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return m;
        }
    }
    // Set only when an adapter is known, so a machine where no GL device can be made is reported
    // as not available and without outputs.
    m.available = true;
    int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        OutputInfo out;
        // Windows numbers its display names from 1, so SDL's display 0 becomes DISPLAY1.
        std::string name = "\\\\.\\DISPLAY" + std::to_string(i + 1);
        out.name.assign(name.begin(), name.end());
        SDL_Rect r{};
        SDL_GetDisplayBounds(i, &r);
        // RECT holds edges rather than a size: a 1920 by 1080 display to the right of another of
        // the same width gives left 1920 and right 3840. If SDL reports no bounds, the rectangle
        // stays empty.
        out.desktop = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
        out.sdlDisplay = i;
        int n = SDL_GetNumDisplayModes(i);
        for (int j = 0; j < n; ++j) {
            SDL_DisplayMode mode;
            // Modes that cannot be read or have no size are left out instead of ending the list.
            if (SDL_GetDisplayMode(i, j, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
            DXGI_MODE_DESC d{UINT(mode.w),
                             UINT(mode.h),
                             {UINT(std::max(mode.refresh_rate, 0)), 1},
                             DXGI_FORMAT_R8G8B8A8_UNORM,
                             DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE,
                             DXGI_MODE_SCALING_UNSPECIFIED};
            out.modes.push_back(d);
        }
        // Drivers without a mode list (the off-screen one) offer the desktop size.
        if (out.modes.empty() && r.w > 0 && r.h > 0)
            out.modes.push_back(DXGI_MODE_DESC{UINT(r.w),
                                               UINT(r.h),
                                               {60, 1},
                                               DXGI_FORMAT_R8G8B8A8_UNORM,
                                               DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE,
                                               DXGI_MODE_SCALING_UNSPECIFIED});
        // Modes are compared by size and refresh rate alone. SDL lists one mode per pixel format,
        // but all are reported here in the same DXGI format, so 1920 by 1080 at 60 Hz in two pixel
        // formats would appear twice.
        auto key = [](const DXGI_MODE_DESC& a) {
            return std::tuple(a.Width, a.Height, a.RefreshRate.Numerator);
        };
        // std::unique drops only neighbours that are equal, so the sort has to come first and use
        // the same key. It also puts the modes in ascending order of width, height and rate.
        std::sort(out.modes.begin(), out.modes.end(),
                  [&](const auto& a, const auto& b) { return key(a) < key(b); });
        out.modes.erase(std::unique(out.modes.begin(), out.modes.end(),
                                    [&](const auto& a, const auto& b) { return key(a) == key(b); }),
                        out.modes.end());
        m.outputs.push_back(out);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return m;
}

} // namespace d3d11::detail
