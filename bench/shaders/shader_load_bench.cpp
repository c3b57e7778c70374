// Times what start-up spends on shaders with as many stages as the finished engine loads (563 vertex,
// 288 hull, 96 domain, 77 geometry, 1,648 pixel, 54 compute: 2,726 files) and one pipeline per pixel
// stage, then, on OpenGL, the first draw of every pipeline (where programs and program pipelines are
// made), a second one, and as many draws of a single pipeline.
//   bench_shaders [gl|recording]   (default gl)
// Runs in an empty working directory that sees the run tree's Precompiled folder.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/device.h"
#include "core/render_targets.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "d3d11/backend.h"
#include "win32/window.h"
#include "KestraneEngine2.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    bool gl = !(argc > 1 && std::string(argv[1]) == "recording");
    setenv("KESTRANE_HEADLESS", "1", 1);
    d3d11::ForceRecordingBackend(!gl);
    char tmpl[] = "/tmp/ke2bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    fs::current_path(tmpl);
    fs::create_directories("_res/settings");
    fs::create_directories("_res/default");
    fs::create_directory_symlink(std::string(KE2_RUN_DIR) + "/_res/default/Precompiled",
                                 "_res/default/Precompiled");
    std::ofstream("_res/settings/display_settings.ini")
        << "[DISPLAY SETTINGS]\r\nWindowed=1\r\nDeskTopResolution=0\r\nWindowedMode_Width=64\r\n"
           "WindowedMode_Height=64\r\n";
    if (!iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false) || !iKestraneEngine_GameLogicInitBegin()) {
        std::printf("start-up failed\n");
        return 1;
    }
    iKestraneEngine_GameLogicInitEnd();

    const std::string dir = "_res\\default\\Precompiled\\TEST\\";
    const std::string quadVs = dir + "quad\\vs.hlslo", quadPs = dir + "quad\\ps.hlslo";
    const int vsSizes[] = {32, 0}, psSizes[] = {48, 0};
    std::vector<int> vs, ps;
    int stages = 0;
    auto t0 = Clock::now();
    for (int i = 0; i < 563; ++i, ++stages)
        vs.push_back(QuadVertexShaderLoad(quadVs.c_str(), vsSizes));
    for (int i = 0; i < 288; ++i, ++stages)
        HullShaderLoad((dir + "stub\\hs.hlslo").c_str());
    for (int i = 0; i < 96; ++i, ++stages)
        DomainShaderLoad((dir + "stub\\ds.hlslo").c_str(), nullptr);
    for (int i = 0; i < 77; ++i, ++stages)
        GeometryShaderLoad((dir + "stub\\gs.hlslo").c_str(), nullptr);
    for (int i = 0; i < 1648; ++i, ++stages)
        ps.push_back(PixelShaderLoad(quadPs.c_str(), psSizes, false, false));
    for (int i = 0; i < 54; ++i, ++stages)
        ComputeShaderLoad((dir + "stub\\cs.hlslo").c_str(), nullptr);
    auto t1 = Clock::now();
    std::vector<int> pipelines;
    for (size_t i = 0; i < ps.size(); ++i)
        pipelines.push_back(ShaderPipelineCreate(vs[i % vs.size()], 0, 0, 0, ps[i], 0));
    auto t2 = Clock::now();
    std::printf("back end: %s\n", gl ? "OpenGL" : "recording");
    std::printf("load %d stages: %.1f ms (%.3f ms a stage)\n", stages, Ms(t1 - t0), Ms(t1 - t0) / stages);
    std::printf("create %zu pipelines: %.3f ms\n", pipelines.size(), Ms(t2 - t1));

    if (gl) {
        RenderTargetRecord target;
        RenderTargetCreate(&target, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM);
        gD3DDeviceContext->OMSetRenderTargets(1, &target.renderTargetView, nullptr);
        D3D11_VIEWPORT vp{0, 0, 4, 4, 0, 1};
        gD3DDeviceContext->RSSetViewports(1, &vp);
        gD3DDeviceContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        // Pass 0 makes every program and pipeline, pass 1 finds them made, pass 2 draws one pipeline
        // as often (the cost of a draw itself).
        const char* names[3] = {"first draw of each pipeline", "second draw of each pipeline",
                                "one pipeline drawn as often"};
        for (int pass = 0; pass < 3; ++pass) {
            auto a = Clock::now();
            for (int p : pipelines) {
                ShaderPipelineBind(pass == 2 ? pipelines[0] : p);
                gD3DDeviceContext->Draw(3, 0);
            }
            gD3DDeviceContext->Flush();
            ID3D11Texture2D* staging = nullptr;
            D3D11_TEXTURE2D_DESC d = target.textureDesc;
            d.Usage = D3D11_USAGE_STAGING, d.BindFlags = 0, d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
            gD3DDevice->CreateTexture2D(&d, nullptr, &staging);
            gD3DDeviceContext->CopyResource(staging, target.texture); // waits for the draws
            D3D11_MAPPED_SUBRESOURCE m{};
            if (staging && gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m) == S_OK)
                gD3DDeviceContext->Unmap(staging, 0);
            if (staging) staging->Release();
            auto b = Clock::now();
            std::printf("%s: %.1f ms (%.3f ms a draw)\n", names[pass], Ms(b - a),
                        Ms(b - a) / double(pipelines.size()));
        }
        RenderTargetRelease(&target);
    }
    iKestraneEngine_Exit();
    fs::current_path("/");
    fs::remove_all(tmpl);
    return 0;
}
