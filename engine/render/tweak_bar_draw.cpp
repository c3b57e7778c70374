// The tweak bars' renderer: Dear ImGui's draw lists on the back buffer through the draw module, one
// draw per clipped command, after the cameras and before the frame is presented.
#include <imgui.h>

#include "core/device.h"
#include "core/shader_stages.h"
#include "render/tweak_bars.h"
#include "core/window.h"
#include "render/draw.h"
#include "render/overlay_pipeline.h"
#include "render/services.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Takes one frame of ImGui draw data, packs its vertices and indices into two growing dynamic
// buffers, and issues a scissored indexed draw for each command with a non-empty clip. The
// pipeline and font texture are built on the first frame that has something to draw, and the
// outcome of that one attempt is remembered until release. Both passes over the command lists must
// visit the commands in the same order, because the second finds its index ranges by counting what
// the first wrote. The state lives in one global that the release function puts back to its
// initial values, so drawing can start again afterwards.
struct Renderer {
    bool tried = false;
    OverlayPipeline pipeline;
    ID3D11Texture2D* font = nullptr;
    ID3D11ShaderResourceView* fontView = nullptr;
    ID3D11Buffer* vertices = nullptr;
    ID3D11Buffer* indices = nullptr;
    // Counted in elements, not bytes; BufferReserve multiplies by the stride.
    UINT vertexCapacity = 0, indexCapacity = 0;
    int draws = 0;
};
Renderer gRenderer;
// Kept between frames so that its storage is reused.
std::vector<uint32_t> gIndices;

template <class T> void SafeRelease(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Builds the resources once. A failed attempt is not repeated on later frames, because `tried` is
// set before anything can fail; TweakBarRendererRelease clears it.
bool Ready() {
    if (gRenderer.tried) return gRenderer.pipeline.Ready() && gRenderer.fontView;
    gRenderer.tried = true;
    // The offsets follow ImDrawVert: position at byte 0, texture coordinate at 8, packed colour at
    // 16.
    const D3D11_INPUT_ELEMENT_DESC layout[3] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    if (!gRenderer.pipeline.Create("_res\\default\\Precompiled\\TWEAKBAR\\vs.hlslo",
                                   "_res\\default\\Precompiled\\TWEAKBAR\\ps.hlslo", layout, 3, true))
        return false;
    int w = 0, h = 0;
    const unsigned char* pixels = tw::FontSheet(&w, &h);
    if (pixels && w > 0 && h > 0) {
        D3D11_TEXTURE2D_DESC d{UINT(w),
                               UINT(h),
                               1,
                               1,
                               DXGI_FORMAT_R8G8B8A8_UNORM,
                               {1, 0},
                               D3D11_USAGE_IMMUTABLE,
                               D3D11_BIND_SHADER_RESOURCE,
                               0,
                               0};
        // The row pitch is four bytes per texel, so a 512 wide sheet has rows of 2048 bytes.
        D3D11_SUBRESOURCE_DATA init{pixels, UINT(w) * 4, 0};
        if (SUCCEEDED(gD3DDevice->CreateTexture2D(&d, &init, &gRenderer.font)))
            gD3DDevice->CreateShaderResourceView(gRenderer.font, nullptr, &gRenderer.fontView);
    }
    return gRenderer.fontView != nullptr;
}

// Makes room for `needed` elements, replacing the buffer if it is too small. The old contents are
// lost, so the caller has to refill it.
bool BufferReserve(ID3D11Buffer*& buffer, UINT& capacity, UINT needed, UINT stride, UINT bind) {
    if (buffer && needed <= capacity) return true;
    SafeRelease(buffer);
    // At least doubling keeps a slowly growing interface from recreating the buffer each frame.
    // From 4096, a need of 5000 gives 8192 and a need of 20000 gives 20000.
    capacity = std::max<UINT>(needed, std::max<UINT>(capacity * 2, 4096));
    D3D11_BUFFER_DESC d{capacity * stride, D3D11_USAGE_DYNAMIC, bind, D3D11_CPU_ACCESS_WRITE, 0, 0};
    if (FAILED(gD3DDevice->CreateBuffer(&d, nullptr, &buffer))) {
        capacity = 0;
        return false;
    }
    return true;
}

} // namespace

int TweakBarDrawCount() {
    return gRenderer.draws;
}

void TweakBarsDrawDataRender(void* data) {
    // Reset before the early returns, so a frame that draws nothing reports zero.
    gRenderer.draws = 0;
    const ImDrawData* d = static_cast<const ImDrawData*>(data);
    if (!d || d->TotalVtxCount <= 0 || !gD3DDeviceContext || !Ready()) return;
    const UINT vertexCount = UINT(d->TotalVtxCount), indexCount = UINT(d->TotalIdxCount);
    if (!BufferReserve(gRenderer.vertices, gRenderer.vertexCapacity, vertexCount, sizeof(ImDrawVert),
                       D3D11_BIND_VERTEX_BUFFER) ||
        !BufferReserve(gRenderer.indices, gRenderer.indexCapacity, indexCount, 4, D3D11_BIND_INDEX_BUFFER))
        return;
    // One vertex and one index buffer for every list: each list's indices are moved past the
    // vertices of the lists before it, so every command draws from the shared buffers.
    D3D11_MAPPED_SUBRESOURCE v{};
    if (FAILED(gD3DDeviceContext->Map(gRenderer.vertices, 0, D3D11_MAP_WRITE_DISCARD, 0, &v))) return;
    gIndices.clear();
    UINT vertexBase = 0;
    for (int n = 0; n < d->CmdListsCount; ++n) {
        const ImDrawList* list = d->CmdLists[n];
        std::memcpy(static_cast<ImDrawVert*>(v.pData) + vertexBase, list->VtxBuffer.Data,
                    size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        for (const ImDrawCmd& cmd : list->CmdBuffer)
            for (unsigned k = 0; k < cmd.ElemCount; ++k)
                gIndices.push_back(vertexBase + cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + k)]);
        vertexBase += UINT(list->VtxBuffer.Size);
    }
    gD3DDeviceContext->Unmap(gRenderer.vertices, 0);
    D3D11_MAPPED_SUBRESOURCE ix{};
    if (FAILED(gD3DDeviceContext->Map(gRenderer.indices, 0, D3D11_MAP_WRITE_DISCARD, 0, &ix))) return;
    std::memcpy(ix.pData, gIndices.data(), gIndices.size() * 4);
    gD3DDeviceContext->Unmap(gRenderer.indices, 0);

    // Over the whole back buffer, whatever target the last camera left bound.
    CameraRenderTargetSet(0);
    // Scale from pixels to the two-unit width of clip space: 1280 pixels give 0.0015625 per pixel.
    // The lower bound of 1 avoids dividing by zero.
    const float constants[4] = {2.0f / std::max(d->DisplaySize.x, 1.0f),
                                2.0f / std::max(d->DisplaySize.y, 1.0f), 0, 0};
    gRenderer.pipeline.Bind(constants);
    DrawTextureList textures;
    textures.Add({gRenderer.fontView, gRenderer.pipeline.sampler});
    DrawTexturesBind(D3D11_STAGE_PS, textures);
    DrawGeometry g;
    g.vertexBuffer = gRenderer.vertices;
    g.vertexStride = sizeof(ImDrawVert);
    g.indexBuffer = gRenderer.indices;
    UINT first = 0;
    for (int n = 0; n < d->CmdListsCount; ++n)
        for (const ImDrawCmd& cmd : d->CmdLists[n]->CmdBuffer) {
            const ImVec4& c = cmd.ClipRect;
            // Clip rectangles come in ImGui's display coordinates; subtracting DisplayPos makes
            // them relative to the target's corner.
            const D3D11_RECT clip{LONG(c.x - d->DisplayPos.x), LONG(c.y - d->DisplayPos.y),
                                  LONG(c.z - d->DisplayPos.x), LONG(c.w - d->DisplayPos.y)};
            if (cmd.ElemCount && clip.right > clip.left && clip.bottom > clip.top) {
                DrawScissorSet(clip);
                DrawIndexedRange(g, cmd.ElemCount, first);
                ++gRenderer.draws;
            }
            // Advances for skipped commands too, since their indices were also copied into the
            // buffer.
            first += cmd.ElemCount;
        }
}

void TweakBarRendererRelease() {
    gRenderer.pipeline.Release();
    SafeRelease(gRenderer.fontView);
    SafeRelease(gRenderer.font);
    SafeRelease(gRenderer.vertices);
    SafeRelease(gRenderer.indices);
    // Also clears `tried` and the capacities, so the next frame with something to draw builds
    // everything anew.
    gRenderer = Renderer{};
    gIndices = {};
}
