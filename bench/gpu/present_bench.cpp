// Times device + swap chain creation and a clear + Present frame through the d3d11 layer, beside bare
// SDL2 and OpenGL (a context with a colour and a depth texture as the back buffer; a frame clears the
// window's colour and depth and swaps, each frame waited for). The ratio is the frames'. Off-screen
// unless a display is there.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "d3d11/d3d11.h"

namespace {

// The window, the swap chain and the textures of both sides take this one size, so the two sides
// clear equally many pixels.
constexpr int kWidth = 1280, kHeight = 720;
// Round 0 of each loop in main is run but not recorded, so nine rounds leave eight samples a side;
// that is why the report prints kRounds - 1.
constexpr int kRounds = 9, kFrames = 200;

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes its own copy, so sorting leaves the caller's samples in order. With an even count it picks
// the upper of the two middle values: for eight samples, index 4, the fifth smallest. The vector
// must not be empty; main calls it only when every round has succeeded.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Has the same Create, Frame, Current and Destroy as Bare, which is all that the CreateOnce and
// Frames templates ask of a side. The members own their COM references, and the null defaults let
// Destroy run after a Create that stopped half-way.
struct Layer {
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    IDXGISwapChain* swap = nullptr;
    ID3D11Texture2D* back = nullptr;
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11Texture2D* depth = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;

    bool Create(SDL_Window* w) {
        D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1,
                                     D3D11_SDK_VERSION, &device, nullptr, &context)))
            return false;
        IDXGIDevice1* dxgi = nullptr;
        IDXGIAdapter* adapter = nullptr;
        IDXGIFactory1* factory = nullptr;
        // A swap chain has to come from the factory that the device itself belongs to, so the code
        // climbs from device to adapter to factory instead of creating a new factory.
        device->QueryInterface(IID_IDXGIDevice1, reinterpret_cast<void**>(&dxgi));
        dxgi->GetParent(IID_IDXGIAdapter, reinterpret_cast<void**>(&adapter));
        adapter->GetParent(IID_IDXGIFactory1, reinterpret_cast<void**>(&factory));
        DXGI_SWAP_CHAIN_DESC d{};
        d.BufferDesc = {kWidth,
                        kHeight,
                        {60, 1},
                        DXGI_FORMAT_R8G8B8A8_UNORM,
                        DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                        DXGI_MODE_SCALING_UNSPECIFIED};
        d.SampleDesc = {1, 0};
        d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.BufferCount = 1;
        d.OutputWindow = w;
        d.Windowed = TRUE;
        d.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
        factory->CreateSwapChain(device, &d, &swap);
        // These three served only to reach CreateSwapChain. Releasing them before the check on
        // swap means the early return holds no extra references.
        factory->Release();
        adapter->Release();
        dxgi->Release();
        if (!swap) return false;
        D3D11_TEXTURE2D_DESC t{kWidth,
                               kHeight,
                               1,
                               1,
                               DXGI_FORMAT_D32_FLOAT,
                               {1, 0},
                               D3D11_USAGE_DEFAULT,
                               D3D11_BIND_DEPTH_STENCIL,
                               0,
                               0};
        device->CreateTexture2D(&t, nullptr, &depth);
        device->CreateDepthStencilView(depth, nullptr, &dsv);
        swap->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&back));
        device->CreateRenderTargetView(back, nullptr, &rtv);
        context->OMSetRenderTargets(1, &rtv, dsv);
        return rtv && dsv;
    }

    // The blue channel steps with the frame number and repeats every 100 frames: i = 150 gives 50
    // / 100 = 0.5. Bare::Frame computes the same colour, so both sides clear to equal values.
    void Frame(int i) {
        const float c[4] = {0.0f, 40.0f / 255.0f, (i % 100) / 100.0f, 1.0f};
        context->ClearRenderTargetView(rtv, c);
        context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        // A sync interval of 0 presents without waiting for the vertical blank, the counterpart of
        // the swap interval of 0 on the bare side. With a wait, both would measure the display's
        // refresh.
        swap->Present(0, 0);
    }

    void Current() {} // the layer moves its context to the window itself

    void Destroy() {
        // Unbinds the views that Create set as render targets, so the context no longer holds on
        // to them when they are released below.
        if (context) context->ClearState();
        // Views go before the textures they look at, the back buffer before its swap chain, and
        // the device and context last. Null entries are skipped, and the reset afterwards keeps a
        // second call from releasing anything twice.
        for (IUnknown* o : std::initializer_list<IUnknown*>{dsv, depth, rtv, back, swap, device, context})
            if (o) o->Release();
        *this = Layer{};
    }
};

struct Bare {
    SDL_GLContext gl = nullptr;
    GLuint colour = 0, depth = 0, fbo = 0;
    // Borrowed from main, which destroys it. It is kept because making the context current and
    // swapping both need the window as well.
    SDL_Window* window = nullptr;

    bool Create(SDL_Window* w) {
        window = w;
        // SDL reads these attributes when it creates the context, so they must be set first.
        // Version 4.5 is the one that brings glClipControl and the glCreate* and glNamed* calls
        // below into core OpenGL.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        gl = SDL_GL_CreateContext(w);
        if (!gl) return false;
        // Direct3D's conventions: origin at the upper left and clip-space depth from 0 to 1.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glCreateTextures(GL_TEXTURE_2D, 1, &colour);
        glTextureStorage2D(colour, 1, GL_RGBA8, kWidth, kHeight);
        glCreateTextures(GL_TEXTURE_2D, 1, &depth);
        glTextureStorage2D(depth, 1, GL_DEPTH_COMPONENT32F, kWidth, kHeight);
        // The framebuffer is built and checked for completeness as part of the creation cost. It
        // is never bound, so the clears in Frame go to the window's default framebuffer.
        glCreateFramebuffers(1, &fbo);
        glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, colour, 0);
        glNamedFramebufferTexture(fbo, GL_DEPTH_ATTACHMENT, depth, 0);
        // Applies to the current context, which SDL_GL_CreateContext has just made this one.
        SDL_GL_SetSwapInterval(0);
        return glCheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void Frame(int i) {
        // The floor: the window's own buffers cleared, and a swap.
        glClearColor(0.0f, 40.0f / 255.0f, (i % 100) / 100.0f, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }

    // The layer's frames leave another context current, so the bare side has to take the window
    // back before its GL calls.
    void Current() { SDL_GL_MakeCurrent(window, gl); }

    void Destroy() {
        // The deletions below act on whichever context is current, so this one must be current for
        // its own names to be freed.
        SDL_GL_MakeCurrent(window, gl);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &colour);
        glDeleteTextures(1, &depth);
        SDL_GL_DeleteContext(gl);
        *this = Bare{};
    }
};

// Both sides in turns, so a busy machine slows each about equally; medians over the turns.
struct Result {
    // Milliseconds, one entry for each recorded round; an entry in frame is already the mean of
    // that round's frames.
    std::vector<double> create, frame;
};

// Creates and destroys a whole side. Destroy falls after t1 and so is not timed. With keep false
// the sample is dropped, but success or failure is still returned.
template <class Side> bool CreateOnce(SDL_Window* w, Result& r, bool keep) {
    Side s;
    auto t0 = Clock::now();
    bool ok = s.Create(w);
    // Waits for the GL work that creation queued, so its cost lands inside the measured time.
    glFinish();
    auto t1 = Clock::now();
    if (ok && keep) r.create.push_back(Ms(t1 - t0));
    s.Destroy();
    return ok;
}

template <class Side> void Frames(Side& s, Result& r, int round) {
    s.Current();
    // Ten untimed frames let the switch from the other side's context settle; the glFinish after
    // them keeps their work out of the measurement.
    for (int i = 0; i < 10; ++i)
        s.Frame(i);
    glFinish();
    auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        s.Frame(i);
        glFinish(); // the layer leaves its context current
    }
    // A round's sample is its mean frame: 30 ms for 200 frames is recorded as 0.15 ms.
    if (round > 0) r.frame.push_back(Ms(Clock::now() - t0) / kFrames);
}

} // namespace

int main() {
    // Must come before SDL_Init, which picks the driver. The final 0 means do not overwrite, so an
    // SDL_VIDEODRIVER already set by the user wins.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("bench d3d11", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                     kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("video driver: %s\n", SDL_GetCurrentVideoDriver());
    Result layer, bare;
    bool ok = true;
    // The && stops at the first failure: if the layer cannot be created, the bare side is not
    // tried and the loop ends.
    for (int round = 0; round < kRounds && ok; ++round) // round 0 loads the driver: not counted
        ok = CreateOnce<Layer>(w, layer, round > 0) && CreateOnce<Bare>(w, bare, round > 0);
    Layer l;
    Bare b;
    // One pair lives through all the frame rounds, so frame times contain no creation. Both
    // contexts share the window, which is why Frames begins with Current.
    ok = ok && l.Create(w) && b.Create(w);
    for (int round = 0; round < kRounds && ok; ++round) {
        Frames(l, layer, round);
        Frames(b, bare, round);
    }
    // Both sides refer to the window, so they go before SDL_DestroyWindow.
    if (ok) {
        l.Destroy();
        b.Destroy();
    }
    if (!ok) std::fprintf(stderr, "creation failed\n");
    for (auto [name, r] :
         {std::pair<const char*, Result*>{"d3d11 layer", &layer}, {"bare SDL2 + OpenGL", &bare}})
        if (ok)
            std::printf(
                "%-20s device+swap chain %7.3f ms   clear+Present frame %7.3f ms   (medians of %d rounds, "
                "%d frames each, %dx%d)\n",
                name, Median(r->create), Median(r->frame), kRounds - 1, kFrames, kWidth, kHeight);
    if (ok) std::printf("ratio: %.3f\n", Median(layer.frame) / Median(bare.frame)); // the frames
    SDL_DestroyWindow(w);
    SDL_Quit();
    return ok ? 0 : 1;
}
