// The reference scene of bench_scene_frame with four shadow cascades (1024 texels) of directional
// light 0 and four shadowed point lights (512-texel cube maps): each frame the camera's cascade and
// point shadow passes (casters into every map, then projected from the camera) and the scene (the
// camera on the plain path, without the post-process chain),
// through the engine, beside a bare OpenGL program of our own that issues exactly those draws into
// the same targets. The engine side writes down what its draws used; the bare side replays them.
// Each side runs in a child process of its own, in turns.
#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "KestraneEngine2.h"
#include "core/device.h"
#include "d3dx/d3dx_math.h"
#include "effects/shadow_maps.h"
#include "render/camera_record.h"
#include "render/lights.h"
#include "support/bench_child.h"
#include "support/bench_engine.h"
#include "support/bench_gl.h"
#include "support/bench_scene.h"

namespace {

namespace fs = std::filesystem;
using namespace bench::scene;
// The size type is a shift, not a texel count: main prints the cascade size as 128 <<
// kCascadeSizeType, so 3 stands for 1024 texels, while kPointSize is in texels already.
constexpr int kCascadeSizeType = 3, kPointSize = 512;
constexpr int kFrames = 6, kRounds = 2, kRuns = 3;

std::string gDrawsPath, gTargetsPath;

// A target the passes draw into: colour (R32F 2D, R32F cube or RGBA8 2D) with its depth.
struct TargetRecord {
    // Written by the engine side and read back as sizeof(TargetRecord) raw bytes by the bare side,
    // so the record must stay plain data without pointers. cube and rgba8 are flags; with both
    // zero the target is an R32F 2D texture.
    int width = 0, height = 0;
    int cube = 0, rgba8 = 0;
};

// A recorded draw with no stages binds and clears target `target` instead.
bool IsTargetBind(const RecordedDraw& d) {
    return d.vs.empty();
}

// ---------------------------------------------------------------------------------------------
// The engine side.

int gCamera = 0;
// The position in this list is the target's number in both files: 0 to 3 the cascade maps, 4 to 7
// the point cube maps, 8 the cascade projection, 9 the point projection. The pointers refer to the
// engine's own records and are not owned here.
std::vector<const RenderTargetRecord*> gTargets; // the engine's colour targets, by number
// Points at a local vector of EngineSide while the observers are set, and is null otherwise.
// OnTarget and OnDraw use it without a check, so it has to be set before the observers and cleared
// after them.
std::vector<RecordedDraw>* gRecording = nullptr;

// Gives the number of the target whose shader view this is, or -1 when the view belongs to none of
// them.
int TargetOfView(ID3D11ShaderResourceView* view) {
    for (size_t k = 0; k < gTargets.size(); ++k)
        if (gTargets[k]->shaderResourceView == view) return int(k);
    return -1;
}

// Logs a target change as an entry of its own, without shader code, which is how IsTargetBind
// tells it from a draw. The bare side binds and clears when it reaches the entry.
void OnTarget(ID3D11RenderTargetView* colour, ID3D11DepthStencilView*, float, float) {
    RecordedDraw d;
    for (size_t k = 0; k < gTargets.size(); ++k)
        if (gTargets[k]->renderTargetView == colour) d.target = int(k);
    gRecording->push_back(std::move(d));
}

// Copies a constant block and fills it with zeros up to the next multiple of 16 bytes, the unit in
// which constant buffers are sized. A block of 20 bytes becomes 32; one of 48 stays 48.
std::vector<uint8_t> Padded(const void* bytes, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    std::vector<uint8_t> out(p, p + size);
    out.resize((size + 15) / 16 * 16, 0);
    return out;
}

// Turns one shadow draw into a self-contained record by copying shader code, constants, buffers
// and states, so that the bare process can replay it without the engine.
void OnDraw(int mesh, const ShadowDraw& s) {
    const MeshRecord& m = gMeshTable.Slot(mesh);
    const ShaderPipelineRecord* p = gShaderPipelineTable.Get(s.pipeline);
    if (!p) return;
    RecordedDraw d;
    d.target = gRecording->empty() ? -1 : gRecording->back().target;
    // The draw goes to the target bound last, so this walks back over the draws logged since then.
    // After a bind of target 4 and three draws, the next draw steps over those three and takes 4.
    for (auto it = gRecording->rbegin(); it != gRecording->rend(); ++it)
        if (IsTargetBind(*it)) {
            d.target = it->target;
            break;
        }
    d.vs = Code(*gVertexShaderTable.Get(p->vertexShader));
    if (p->geometryShader) d.gs = Code(*gGeometryShaderTable.Get(p->geometryShader));
    d.ps = Code(*gPixelShaderTable.Get(p->pixelShader));
    TransformConstants t;
    MeshTransformConstantsFill(m, float(kWidth), float(kHeight), &t);
    d.bindings.push_back({KE2_STAGE_VS, 0, Raw(t)});
    // Vertex slot 0 already holds the transform block, so the pass's vertex blocks 0 and 1 go to
    // slots 1 and 2. The pixel blocks keep their own numbers, and a null block leaves its slot
    // out.
    for (int k = 0; k < 2; ++k) {
        if (s.vertexConstants[k])
            d.bindings.push_back({KE2_STAGE_VS, 1 + k, Padded(s.vertexConstants[k], s.vertexSizes[k])});
        if (s.pixelConstants[k])
            d.bindings.push_back({KE2_STAGE_PS, k, Padded(s.pixelConstants[k], s.pixelSizes[k])});
    }
    if (s.geometryConstants)
        d.bindings.push_back({KE2_STAGE_GS, 0, Padded(s.geometryConstants, s.geometrySize)});
    d.vertices = Bytes(m.vertexBuffer);
    d.indices = Bytes(m.indexBuffer);
    d.instances = Bytes(m.instanceBuffer);
    d.indexCount = m.faceCount * 3;
    d.instanceCount = std::min(m.shownInstanceCount, m.instanceBufferShownCount);
    // A pass may sample a map drawn earlier in the same frame. Such a view is stored as
    // kTargetTexture plus the target's number, because the engine's view pointer would mean
    // nothing in the other process; a view outside the list is stored as 0.
    for (int k = 0; k < s.viewCount; ++k) {
        const int target = TargetOfView(s.views[k]);
        d.textures.push_back(target >= 0 ? kTargetTexture + target : 0);
    }
    d.blend = m.blendDesc, d.depth = m.depthStencilDesc, d.raster = m.rasterizerDesc;
    gRecording->push_back(std::move(d));
}

// One timed frame. The shadow passes run first because the scene's meshes sample the projected
// shadow buffer, and glFinish makes the clock include the GPU's work.
void Frame() {
    ShadowMapCascadePassRender(gCamera);
    ShadowMapPointPassRender(gCamera);
    bench::EngineFrame();
    glFinish();
}

// The mean of an RGBA8 target's red bytes.
double MeanRed(ID3D11Texture2D* texture) {
    D3D11_TEXTURE2D_DESC d{};
    texture->GetDesc(&d);
    // The copy keeps the size and format but becomes a staging texture, which Direct3D lets the
    // CPU map for reading only if it has no bind flags.
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    d.MiscFlags = 0;
    ID3D11Texture2D* staging = nullptr;
    double sum = 0;
    if (FAILED(gD3DDevice->CreateTexture2D(&d, nullptr, &staging))) return -1;
    gD3DDeviceContext->CopyResource(staging, texture);
    D3D11_MAPPED_SUBRESOURCE m{};
    if (SUCCEEDED(gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m))) {
        // Rows lie RowPitch bytes apart, which can be more than Width * 4, so the row offset comes
        // from the pitch. The step of 4 lands on the red byte of each RGBA texel.
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x)
                sum += static_cast<const uint8_t*>(m.pData)[y * m.RowPitch + x * 4];
        gD3DDeviceContext->Unmap(staging, 0);
    }
    staging->Release();
    return sum / (double(d.Width) * d.Height);
}

SideResult EngineSide() {
    bench::EngineRunTreeMake(KE2_RUN_DIR, kWidth, kHeight);
    std::ofstream("_res/settings/arrays.ini") << "[OBJECT LIMITS]\r\nPointLight=" << kPointLights << "\r\n";
    if (!iKestraneEngine_Init(nullptr, 1, false) || !iKestraneEngine_GameLogicInitBegin()) return {-1};
    iKestraneEngine_GameLogicInitEnd();
    iVsyncEnable(false);
    CAMERA* camera = nullptr;
    std::vector<MD5MESH*> meshes;
    if (!Build(&camera, meshes)) return {-2};
    // The CAMERA pointer carries a number rather than an address: gCameraTable.Slot and the shadow
    // pass calls take this integer.
    gCamera = int(reinterpret_cast<intptr_t>(camera));

    // The camera takes the plain path, so that the frame's passes are the shadow passes and the scene
    // (the post-process chain and the shadow buffer's merge and blur are measured by their own).
    iCameraPostProcessRemove(camera, true);
    iShadowMapCascadeCreate(4, kCascadeSizeType);
    int sizes[4] = {kPointSize, kPointSize, kPointSize, kPointSize};
    iShadowMapPointCreate(4, sizes);
    CameraShadowBuffersSet(gCamera, true);
    for (MD5MESH* m : meshes) {
        iMeshShadowMapCascadeEnable(m, true, false);
        for (int i = 0; i < 4; ++i)
            iMeshShadowMapPointEnable(m, i, true, false);
    }
    // The cascades along light 0, nested round the middle of the grid; the point maps at four of the
    // scene's point lights, 4 to 12 in front of the instances.
    D3DXQUATERNION light = gDirectionalLights[0].orientation;
    D3DXVECTOR3 forward(0, 0, 1), middle(0, 0, 74);
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, &light);
    D3DXVec3TransformNormal(&forward, &forward, &r);
    // The four cascades share one focus and direction and differ in extent, which doubles from 20
    // to 160. The focus lies 150 back along the light from the middle, half of the 300 given to
    // the configure call; a light pointing straight down would put it at (0, 150, 74).
    const float extents[4] = {20, 40, 80, 160};
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 focus = middle - forward * 150.0f;
        iShadowMapCascadeFocusSet(camera, i, &focus, &light);
        iShadowMapCascadeConfigureSet(camera, i, extents[i], 300);
    }
    // Numbers in an 8 by 8 grid of lights, column l % 8 and row l / 8 in whole numbers. Light 18
    // is column 2, row 2, so x = -56 + 112 * 2 / 7 = -24 and y = -33 + 66 * 2 / 7, about -14.1.
    // The other three mirror it at x = 24, y = 14.1 or both.
    const int lights[4] = {18, 21, 42, 45};
    for (int i = 0; i < 4; ++i) {
        const int l = lights[i];
        D3DXVECTOR3 at(-56 + 112 * float(l % 8) / 7, -33 + 66 * float(l / 8) / 7, 66);
        iCameraShadowMapPointLocationSet(camera, i, &at);
    }
    const CameraShadowBlock& b = gCameraTable.Slot(gCamera).shadow;
    // The order of these pushes fixes the target numbers. gTargets and targets must grow in step,
    // and both the receiver patch below and the bare side's readback count on the cascade
    // projection being number 8.
    gTargets.clear();
    std::vector<TargetRecord> targets;
    for (int i = 0; i < 4; ++i) {
        gTargets.push_back(&gShadowMapCascade.map[i]);
        targets.push_back({gShadowMapCascade.size[i], gShadowMapCascade.size[i], 0, 0});
    }
    for (int i = 0; i < 4; ++i) {
        gTargets.push_back(&gShadowMapPoint.cubeTargets[i]);
        targets.push_back({kPointSize, kPointSize, 1, 0});
    }
    for (const RenderTargetRecord* t : {&b.cascadeProjection, &b.pointProjection}) {
        gTargets.push_back(t);
        targets.push_back({kWidth, kHeight, 0, 1});
    }
    {
        std::ofstream o(gTargetsPath, std::ios::binary);
        for (const TargetRecord& t : targets)
            Put(o, t);
    }

    bench::EngineFrame(); // the frame end lets the light search run
    iKestraneEngine_LightPointSearch();
    Frame();
    Frame();
    std::vector<RecordedDraw> draws;
    // The observers are set for one run of the two passes, so the log holds a single frame's
    // shadow work. They come off before the timing, which therefore carries no recording cost.
    gRecording = &draws;
    ShadowObserversSet(OnTarget, OnDraw);
    ShadowMapCascadePassRender(gCamera);
    ShadowMapPointPassRender(gCamera);
    ShadowObserversSet(nullptr, nullptr);
    gRecording = nullptr;
    bench::EngineFrame();
    std::vector<RecordedDraw> scene;
    if (!MeshDrawsRecord(meshes, scene)) return {-3};
    for (RecordedDraw& d : scene) // the camera's shadow buffer, which the meshes take
        d.textures[d.textures.size() - kReceiverSlots] = kTargetTexture + 8;
    // The shadow entries must come before the scene's: the bare side replays them in order and
    // binds its scene target once, at the first draw with a negative target.
    draws.insert(draws.end(), scene.begin(), scene.end());
    DrawsSave(gDrawsPath, draws);

    SideResult result;
    const bench::FrameCost cost = bench::BestFrameCost(3, kRounds, kFrames, Frame);
    result.ms = cost.wallMs, result.cpuMs = cost.cpuMs;
    // Read after the timing but before Release and Exit, while the camera's shadow targets still
    // exist.
    result.mean = MeanRed(b.cascadeProjection.texture);
    Release();
    iKestraneEngine_Exit();
    return result;
}

// ---------------------------------------------------------------------------------------------
// The bare side.

SideResult BareSide() {
    const std::vector<RecordedDraw> draws = DrawsLoad(gDrawsPath);
    std::vector<TargetRecord> records;
    {
        std::ifstream i(gTargetsPath, std::ios::binary);
        TargetRecord t;
        while (i.read(reinterpret_cast<char*>(&t), sizeof t))
            records.push_back(t);
    }
    // Ten is four cascades, four cube maps and two projections. The check also guards the later
    // use of colours[8].
    if (draws.empty() || records.size() != 10) return {-1};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {-1};
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!bench::BareWindowCreate("bare", kWidth, kHeight, &window, &context)) return {-1};
    // Matches Direct3D's conventions, depth from 0 to 1 and the origin at the upper left, which
    // the recorded shaders expect. Images are then stored top row first, so the blit into the
    // window has to flip them.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);

    // Each target's colour texture and depth; the maps of one kind share one depth as the engine's do.
    std::vector<GLuint> colours, fbos;
    std::map<std::pair<int, int>, GLuint> depths; // by (size, cube)
    for (const TargetRecord& t : records) {
        GLuint c = 0, f = 0;
        const GLenum kind = t.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        glCreateTextures(kind, 1, &c);
        glTextureStorage2D(c, 1, t.rgba8 ? GL_RGBA8 : GL_R32F, t.width, t.height);
        // Looking up a new key inserts 0, which marks a depth texture still to be made. Sharing
        // one between maps works because every target bind clears the depth before drawing.
        GLuint& d = depths[{t.width, t.cube}];
        if (!d) {
            glCreateTextures(kind, 1, &d);
            glTextureStorage2D(d, 1, GL_DEPTH_COMPONENT32F, t.width, t.height);
        }
        glCreateFramebuffers(1, &f);
        // Attaching a whole cube map makes the framebuffer layered, so a geometry shader can pick
        // the face and one clear covers all six. Colour and depth must both be layered for it to
        // be complete, hence the same kind for both.
        glNamedFramebufferTexture(f, GL_COLOR_ATTACHMENT0, c, 0);
        glNamedFramebufferTexture(f, GL_DEPTH_ATTACHMENT, d, 0);
        colours.push_back(c);
        fbos.push_back(f);
    }
    GLuint colour = 0, depth = 0, fbo = 0, sampler = 0, shadowSampler = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &colour);
    glTextureStorage2D(colour, 1, GL_RGBA8, kWidth, kHeight);
    glCreateTextures(GL_TEXTURE_2D, 1, &depth);
    glTextureStorage2D(depth, 1, GL_DEPTH_COMPONENT32F, kWidth, kHeight);
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, colour, 0);
    glNamedFramebufferTexture(fbo, GL_DEPTH_ATTACHMENT, depth, 0);
    GLuint textures[kTextures];
    BareTexturesMake(textures, &sampler);
    // The maps' sampler: linear, border white (a point outside a map is unshadowed).
    glCreateSamplers(1, &shadowSampler);
    glSamplerParameteri(shadowSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(shadowSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(shadowSampler, w, GL_CLAMP_TO_BORDER);
    const float white[4] = {1, 1, 1, 1};
    // The border equals the colour the maps are cleared to, so a lookup outside a map reads the
    // same as a texel no caster covered.
    glSamplerParameterfv(shadowSampler, GL_TEXTURE_BORDER_COLOR, white);

    // Runs parallel to draws, so index k means the same entry in both. The slots of target binds
    // stay empty and are not issued.
    std::vector<BareDraw> bare(draws.size());
    for (size_t k = 0; k < draws.size(); ++k)
        if (!IsTargetBind(draws[k]) && !BareDrawMake(draws[k], bare[k])) return {-2};

    SideResult result;
    const bench::FrameCost cost = bench::BestFrameCost(3, kRounds, kFrames, [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glEnable(GL_FRAMEBUFFER_SRGB);
        bool scene = false;
        for (size_t k = 0; k < draws.size(); ++k) {
            const RecordedDraw& d = draws[k];
            if (IsTargetBind(d)) {
                const TargetRecord& t = records[size_t(d.target)];
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[size_t(d.target)]);
                glViewportIndexedf(0, 0, 0, float(t.width), float(t.height));
                // Clearing depth obeys the depth mask, which an earlier draw's state may have left
                // off; without this the old depth could survive the clear.
                glDepthMask(GL_TRUE);
                glClearNamedFramebufferfv(fbos[size_t(d.target)], GL_COLOR, 0, white);
                const float one = 1.0f;
                glClearNamedFramebufferfv(fbos[size_t(d.target)], GL_DEPTH, 0, &one);
                continue;
            }
            // The first draw with a negative target starts the scene: it binds and clears the
            // scene target, and the flag keeps later scene draws from clearing it again.
            if (d.target < 0 && !scene) {
                scene = true;
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
                glViewportIndexedf(0, 0, 0, kWidth, kHeight);
                const float clear[4] = {0.0f, 40 / 255.0f, 100 / 255.0f, 1.0f};
                glDepthMask(GL_TRUE);
                glClearNamedFramebufferfv(fbo, GL_COLOR, 0, clear);
                const float one = 1.0f;
                glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &one);
            }
            // Shadow draws read the maps through the white-border sampler, scene draws through the
            // ordinary one. colours is passed along for textures recorded as target numbers.
            BareDrawIssue(bare[k], textures, d.target < 0 ? sampler : shadowSampler, colours);
        }
        // With sRGB conversion off the blit copies the bytes unchanged. It is turned on again at
        // the top of the next frame.
        glDisable(GL_FRAMEBUFFER_SRGB);
        glBlitNamedFramebuffer(fbo, 0, 0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        SDL_GL_SwapWindow(window);
        glFinish();
    });
    result.ms = cost.wallMs, result.cpuMs = cost.cpuMs;
    std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4);
    // Target 8, the cascade projection, whose red mean the engine side reports too, so the two
    // numbers can be compared.
    glGetTextureImage(colours[8], 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(image.size()), image.data());
    double sum = 0;
    for (size_t i = 0; i < image.size(); i += 4)
        sum += image[i];
    result.mean = sum / (double(kWidth) * kHeight);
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
    // Fixed names in the temporary folder, so that a separate bare run finds what an engine run
    // wrote. For the same reason the files are removed only when both sides ran.
    gDrawsPath = (fs::temp_directory_path() / "ke2-bench-shadows.bin").string();
    gTargetsPath = (fs::temp_directory_path() / "ke2-bench-shadows-targets.bin").string();
    SideResult engine, bare;
    SidesRun(EngineSide, BareSide, only, kRuns, "ke2-bench-shadows", engine, bare);
    if (only.empty()) fs::remove(gDrawsPath), fs::remove(gTargetsPath);
    if (!only.empty()) {
        const SideResult& r = only == "bare" ? bare : engine;
        std::printf("bench_shadows %s side: %.3f ms clock, %.3f ms processor, mean shadow %.3f\n",
                    only.c_str(), r.ms, r.cpuMs, r.mean);
        return r.ms > 0 ? 0 : 1;
    }
    // A side reports a failure as a negative time, so this stops before a ratio is formed from it.
    if (bare.ms <= 0 || engine.ms <= 0) {
        std::printf("bench_shadows: a side failed (engine %g, bare %g)\n", engine.ms, bare.ms);
        return 1;
    }
    std::printf(
        "bench_shadows: %d mesh instances, 4 cascades of %d texels and 4 point-light cube maps of %d, "
        "%dx%d, best of %d runs of %d rounds of %d frames\n",
        kMeshes * kInstancesPerMesh, 128 << kCascadeSizeType, kPointSize, kWidth, kHeight, kRuns, kRounds,
        kFrames);
    std::printf("the same shadows: mean of the shadow buffer's red byte %.3f (engine) and %.3f (bare)\n",
                engine.mean, bare.mean);
    std::printf(
        "engine frame (shadow passes and frame calls, OpenGL back end): %8.3f ms clock, %8.3f ms processor\n",
        engine.ms, engine.cpuMs);
    std::printf(
        "bare OpenGL program, the same draws:                           %8.3f ms clock, %8.3f ms processor\n",
        bare.ms, bare.cpuMs);
    std::printf("clock ratio: %.3f\n", engine.ms / bare.ms);
    // Above 1 the engine costs more processor time than the bare program: 6 ms against 5 ms prints
    // 1.200.
    std::printf("ratio: %.3f\n", engine.cpuMs / bare.cpuMs);
    return 0;
}
