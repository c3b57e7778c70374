// A camera's post-process targets: which entries exist under which switches, at which size and format,
// their samplers and level viewports, and the full-screen quad every quad pass draws.
#include "postprocess/camera_postprocess.h"

#include "core/color_matrix.h"
#include "core/device.h"
#include "d3dx/d3dx_math.h"
#include "render/camera_record.h"

#include <cfloat>
#include <cstring>

namespace {

// Builds one matrix that applies brightness, contrast, saturation and hue in that order. The
// products do not commute, so reordering them changes the picture.
void ColorMatrixBuild(CameraPostProcessBlock& b) {
    D3DXMATRIX s, contrast, saturation, hue, m;
    D3DXMatrixScaling(&s, b.brightness, b.brightness, b.brightness);
    ColorMatrixContrast(&contrast, b.contrast);
    ColorMatrixSaturation(&saturation, b.saturation);
    ColorMatrixHue(&hue, b.hue);
    D3DXMatrixMultiply(&m, &s, &contrast);
    D3DXMatrixMultiply(&m, &m, &saturation);
    D3DXMatrixMultiply(&m, &m, &hue);
    // D3DX matrices are made for row vectors, and the transposed copy suits the default
    // column-major layout of shader constants.
    D3DXMatrixTranspose(&b.colorMatrix, &m);
}

// Describes one sampler by its number, which must lie in the table's range because it is not
// checked. Slots 10 and 11 then receive settings that the table has no column for.
D3D11_SAMPLER_DESC SamplerDesc(int slot) {
    D3D11_SAMPLER_DESC d{};
    struct Row {
        D3D11_FILTER filter;
        D3D11_TEXTURE_ADDRESS_MODE address;
        bool unboundedMin;
    };
    // The row position is the sampler number, and CameraPostProcessTargetsCreate stores row s in
    // samplers[s]. Inserting or moving a row would therefore change the filtering of passes that
    // bind samplers by index.
    static const Row rows[kPostProcessSamplerCount] = {
        {D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, true},
        {D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, true},
        {D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_WRAP, true},
        {D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT, D3D11_TEXTURE_ADDRESS_WRAP, true},
        {D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_CLAMP, false},
        {D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_WRAP, false},
        {D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_MIRROR_ONCE, false},
        {D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_MIRROR, false},
        {D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_MIRROR, false},
        {D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_MIRROR_ONCE, false},
        {D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_BORDER, false},
        {D3D11_FILTER_ANISOTROPIC, D3D11_TEXTURE_ADDRESS_CLAMP, false},
    };
    const Row& r = rows[slot];
    d.Filter = r.filter;
    d.AddressU = d.AddressV = d.AddressW = r.address;
    d.MipLODBias = 0;
    d.MaxAnisotropy = 1;
    d.ComparisonFunc = D3D11_COMPARISON_NEVER;
    d.MinLOD = r.unboundedMin ? -FLT_MAX : 0.0f;
    d.MaxLOD = FLT_MAX;
    // The border address mode returns this colour outside the image. Only alpha is set because the
    // rest is already zero, giving opaque black.
    if (slot == 10) d.BorderColor[3] = 1.0f;
    if (slot == 11) {
        d.MaxAnisotropy = 4;
        d.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
        // Limits the anisotropic sampler to the top mip, since the minimum is 0 as well.
        d.MaxLOD = 0.0f;
        d.BorderColor[3] = 1.0f;
    }
    return d;
}

// Does nothing when the target has no view, as when there was no device to create it with.
void ClearBlack(RenderTargetRecord& r) {
    static const float black[4] = {0, 0, 0, 1};
    if (gD3DDeviceContext && r.renderTargetView)
        gD3DDeviceContext->ClearRenderTargetView(r.renderTargetView, black);
}

// One corner of the full-screen quad as the vertex buffer stores it: position at byte 0, texture
// coordinate at 16, colour at 24.
struct QuadVertex {
    float position[4];
    float texcoord[2];
    float color[4];
};
// 16 + 8 + 16 bytes. Padding or a new field would shift the vertices against the stride they are
// drawn with.
static_assert(sizeof(QuadVertex) == 40);

// Creates a CPU-writable buffer and fills it by mapping, as dynamic usage allows. The caller owns
// the returned reference; null comes back without a device or context, or when creation fails.
ID3D11Buffer* DynamicBuffer(const void* data, UINT size, UINT bind) {
    if (!gD3DDevice || !gD3DDeviceContext) return nullptr;
    D3D11_BUFFER_DESC d{};
    d.ByteWidth = size;
    d.Usage = D3D11_USAGE_DYNAMIC;
    d.BindFlags = bind;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    ID3D11Buffer* b = nullptr;
    gD3DDevice->CreateBuffer(&d, nullptr, &b);
    D3D11_MAPPED_SUBRESOURCE m{};
    if (b && gD3DDeviceContext->Map(b, 0, D3D11_MAP_WRITE_DISCARD, 0, &m) == S_OK) {
        std::memcpy(m.pData, data, size);
        gD3DDeviceContext->Unmap(b, 0);
    }
    return b;
}

} // namespace

void ComputeGridRecordInit(ComputeGridRecord* grid) {
    if (grid) *grid = ComputeGridRecord{};
}

// The member defaults are in place before this body runs, so the colour matrix is valid before a
// setter has been called.
CameraPostProcessBlock::CameraPostProcessBlock() {
    boxBlurGrid.radiusX = boxBlurGrid.radiusY = 50;
    boxBlurGrid.f1 = 1.0f;
    ColorMatrixBuild(*this);
}

// Re-derives the colour matrix after the four values change (the parameters' setter calls it).
void PostProcessColorMatrixBuild(CameraPostProcessBlock* block) {
    if (block) ColorMatrixBuild(*block);
}

// Turns a level into the number the width and height are divided by. It never returns 0, and an
// unknown level means full size; level 3 means an eighth for god rays but full size for the other
// effects.
int PostProcessLevelDivisor(int level, bool godRays) {
    switch (level) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return godRays ? 8 : 1;
    default:
        return 1;
    }
}

// Creates the targets, buffers, samplers and viewports that the camera's switches ask for. A set
// that exists is left as it is, so a switch or size changed later takes effect only after
// CameraPostProcessTargetsRelease. Conditions and sizes here must agree with the passes that use
// the numbered entries.
void CameraPostProcessTargetsCreate(CameraPostProcessTargets* t, int camera, float W, float H) {
    CameraRecord* c = CameraSlot(camera);
    if (!t || !c || t->created) return;
    CameraPostProcessBlock& b = c->postProcess;
    const float blur = static_cast<float>(PostProcessLevelDivisor(b.blurLevel));
    const float dof1 = static_cast<float>(PostProcessLevelDivisor(b.dofLevel1));
    const float dof2 = static_cast<float>(PostProcessLevelDivisor(b.dofLevel2));
    const float gr = static_cast<float>(PostProcessLevelDivisor(b.godRayLevel, true));

    // The index is the level that passes hand over: full, half, quarter, eighth and the fixed
    // luminance size. For 1920 x 1080, level 2 is 480 x 270.
    const float scale[5][2] = {
        {W, H}, {W * 0.5f, H * 0.5f}, {W * 0.25f, H * 0.25f}, {W * 0.125f, H * 0.125f}, {1024, 1024}};
    for (int i = 0; i < 5; ++i)
        t->viewports[i] = {0, 0, scale[i][0], scale[i][1], 0, 1};

    for (int s = 0; s < kPostProcessSamplerCount; ++s) {
        // A sampler can outlive a release of the set, and creating it again would overwrite a
        // reference still held.
        if (t->samplers[s]) continue;
        t->samplerDescs[s] = SamplerDesc(s);
        if (gD3DDevice) gD3DDevice->CreateSamplerState(&t->samplerDescs[s], &t->samplers[s]);
    }

    constexpr DXGI_FORMAT RGBA8 = DXGI_FORMAT_R8G8B8A8_UNORM, RGBA16F = DXGI_FORMAT_R16G16B16A16_FLOAT,
                          RG16F = DXGI_FORMAT_R16G16_FLOAT, R32F = DXGI_FORMAT_R32_FLOAT;
    auto color = [&](int n, float w, float h, DXGI_FORMAT f) { RenderTargetCreate(&t->color[n], w, h, f); };
    auto unordered = [&](int n, float w, float h, DXGI_FORMAT f) {
        UnorderedTargetCreate(&t->unordered[n], w, h, f);
    };
    color(0, W, H, RGBA8);
    if (b.motionMaskTarget) color(3, W, H, RG16F);
    if (b.glowSceneTarget) color(5, W, H, RGBA8);
    if (b.hbao) {
        color(6, W, H, R32F);
        color(11, W, H, R32F);
        unordered(0, W, H, DXGI_FORMAT_R16_FLOAT);
        for (int n = 1; n <= 3; ++n)
            unordered(n, W, H, RG16F);
    }
    if (b.boxBlur) {
        // Source, column result and final result of the box blur, the same size as the two buffers
        // its compute passes write.
        for (int n = 12; n <= 14; ++n)
            color(n, W / blur, H / blur, RGBA8);
        StructuredBufferCreate(&t->buffer[0], W / blur, H / blur);
        StructuredBufferCreate(&t->buffer[1], W / blur, H / blur);
    }
    if (b.depthOfField) {
        // With bokeh on and the first level at full size, colours 15 and 17 follow the second
        // level instead. For levels 0 and 1 at 1920 x 1080 they become 960 x 540, while the
        // unordered targets below stay at full size.
        const float dof = (b.bokeh && b.dofLevel1 == 0) ? dof2 : dof1;
        color(15, W / dof, H / dof, RGBA8);
        color(17, W / dof, H / dof, RG16F);
        // Stays at full size whatever the levels are, because the tone map's depth-of-field
        // composite reads it when the first level is 0.
        color(16, W, H, RG16F);
        unordered(4, W / dof1, H / dof1, RG16F);
        unordered(5, W / dof1, H / dof1, RG16F);
        unordered(6, W / dof1, H / dof1, RGBA16F);
        unordered(7, W / dof1, H / dof1, RGBA16F);
    }
    if (b.bokeh) {
        color(18, W / dof2, H / dof2, RGBA16F);
        color(19, W / dof2, H / dof2, RGBA16F);
        AppendBufferCreate(&t->buffer[2], W / dof2, H / dof2);
        IndirectArgsBufferCreate(&t->buffer[3]);
    }
    // A set latch means colours 20 to 29 and buffers 4 and 5 survived the last release. They are
    // then neither created twice nor cleared, and the adapted luminance carries on.
    if (b.hdr && !b.luminanceLatch) {
        color(20, 1024, 1024, R32F);
        // The two adaptation images need full mip chains, because HdrToneMappingRender generates
        // mips after writing one of them.
        MipChainTargetCreate(&t->color[21], 1024, 1024);
        MipChainTargetCreate(&t->color[22], 1024, 1024);
        color(23, W, H, RGBA16F);
        color(24, W / 2, H / 2, RGBA16F);
        color(25, W / 4, H / 4, RGBA16F);
        for (int n = 26; n <= 28; ++n)
            color(n, W / 8, H / 8, RGBA16F);
        color(29, W, H, RGBA8);
        StructuredBufferCreate(&t->buffer[4], W / 8, H / 8);
        StructuredBufferCreate(&t->buffer[5], W / 8, H / 8);
        // The adaptation history starts black rather than undefined.
        for (int n = 20; n <= 22; ++n)
            ClearBlack(t->color[n]);
        b.luminanceLatch = 1;
    }
    if (b.luminanceBloom) {
        color(30, W, H, RGBA16F);
        color(31, W / 2, H / 2, RGBA16F);
        color(32, W / 4, H / 4, RGBA16F);
        for (int n = 33; n <= 35; ++n)
            color(n, W / 8, H / 8, RGBA16F);
        StructuredBufferCreate(&t->buffer[6], W / 8, H / 8);
        StructuredBufferCreate(&t->buffer[7], W / 8, H / 8);
    }
    if (b.lensFlare) {
        color(36, W / 2, H / 2, RGBA16F);
        color(37, W / 2, H / 2, RGBA16F);
        color(38, W, H, RGBA8);
        // Cleared so that a read before the first write gives black, not undefined contents.
        ClearBlack(t->color[36]);
    }
    if (b.godRays) {
        // These follow the god-ray level, which can go down to an eighth, and so do buffers 8 and
        // 9. The four colours after them have fixed sizes.
        for (int n = 39; n <= 43; ++n)
            color(n, W / gr, H / gr, RGBA8);
        color(44, W / 4, H / 4, RGBA8);
        color(45, W / 2, H / 2, RGBA8);
        color(46, W, H, RGBA8);
        color(47, W, H, RGBA8);
        StructuredBufferCreate(&t->buffer[8], W / gr, H / gr);
        StructuredBufferCreate(&t->buffer[9], W / gr, H / gr);
    }
    if (b.motionBlur) {
        unordered(8, W, H, RGBA8);
        color(48, W, H, R32F);
        color(49, W, H, RGBA8);
    }
    if (b.cartoon) color(50, W, H, RGBA8);
    if (b.objectGlow) {
        color(51, W / 2, H / 2, RGBA8);
        color(52, W / 4, H / 4, RGBA8);
        color(53, W / 8, H / 8, RGBA8);
        if (b.glowTrail) {
            color(54, W / 8, H / 8, RGBA8);
            color(57, W / 8, H / 8, RGBA8);
            // The trail image starts from black, so the first frame does not pick up undefined
            // contents.
            ClearBlack(t->color[57]);
        }
        color(55, W / 8, H / 8, RGBA8);
        color(56, W / 8, H / 8, RGBA8);
        StructuredBufferCreate(&t->buffer[10], W / 8, H / 8);
        StructuredBufferCreate(&t->buffer[11], W / 8, H / 8);
        color(58, W, H, RGBA8);
    }
    // The depth target and colours 61 to 64 do not depend on a switch. Among them are 62 and 63,
    // which the tone map and the box blur use as scene images.
    DepthStencilTargetCreate(&t->depth[0], W, H);
    for (int n = 61; n <= 64; ++n)
        color(n, W, H, RGBA8);
    t->created = 1;
}

// Releases the set and clears the created flag so that it can be built again with other switches
// or another size. A set that was not created is left alone.
void CameraPostProcessTargetsRelease(CameraPostProcessTargets* t, bool releaseAll, bool keepLuminance) {
    if (!t || !t->created) return;
    for (D3D11_VIEWPORT& v : t->viewports)
        v = D3D11_VIEWPORT{};
    // releaseAll overrides the wish to keep the luminance images.
    const bool keep = !releaseAll && keepLuminance;
    for (int n = 0; n < kPostProcessTargetCount; ++n) {
        // One index runs over four arrays, and many entries were never created under the current
        // switches, so the release calls must cope with empty records.
        if (!(keep && n >= 20 && n <= 29)) RenderTargetRelease(&t->color[n]);
        DepthTargetRelease(&t->depth[n]);
        if (!(keep && (n == 4 || n == 5))) StructuredBufferRelease(&t->buffer[n]);
        UnorderedTargetRelease(&t->unordered[n]);
    }
    for (int s = 0; s < kPostProcessSamplerCount - 1; ++s) {
        ReleaseAndNull(t->samplers[s]);
        t->samplerDescs[s] = D3D11_SAMPLER_DESC{};
    }
    t->created = 0;
}

// Fills in descriptions only and creates no D3D objects. Entry 0 culls back faces, blends by alpha
// and tests depth; entry 1 draws both sides, adds colours and ignores depth.
void RenderTargetStateRecord::RenderTargetStateRecordConstruct(RenderTargetStateRecord* r) {
    for (int i = 0; i < 2; ++i) {
        D3D11_RASTERIZER_DESC& rs = r->rasterizerDesc[i];
        rs = D3D11_RASTERIZER_DESC{};
        rs.FillMode = D3D11_FILL_SOLID;
        rs.CullMode = i == 0 ? D3D11_CULL_BACK : D3D11_CULL_NONE;
        rs.FrontCounterClockwise = FALSE;
        rs.DepthClipEnable = TRUE;

        D3D11_BLEND_DESC& bd = r->blendDesc[i];
        bd = D3D11_BLEND_DESC{};
        for (D3D11_RENDER_TARGET_BLEND_DESC& t : bd.RenderTarget) {
            t.BlendEnable = TRUE;
            // Entry 0 computes source * alpha + target * (1 - alpha): a source of 0.8 at alpha
            // 0.25 over 0.4 gives 0.2 + 0.3 = 0.5. Entry 1 simply sums the two, 0.8 + 0.4 = 1.2,
            // which an 8-bit target clamps to 1.
            t.SrcBlend = i == 0 ? D3D11_BLEND_SRC_ALPHA : D3D11_BLEND_ONE;
            t.DestBlend = i == 0 ? D3D11_BLEND_INV_SRC_ALPHA : D3D11_BLEND_ONE;
            t.BlendOp = D3D11_BLEND_OP_ADD;
            t.SrcBlendAlpha = D3D11_BLEND_ONE;
            // Entry 0 replaces the target's alpha with the source's, while entry 1 adds them.
            t.DestBlendAlpha = i == 0 ? D3D11_BLEND_ZERO : D3D11_BLEND_ONE;
            t.BlendOpAlpha = D3D11_BLEND_OP_ADD;
            t.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
        }

        D3D11_DEPTH_STENCIL_DESC& ds = r->depthStencilDesc[i];
        ds = D3D11_DEPTH_STENCIL_DESC{};
        // With the depth test off D3D11 does not write depth either, so the write mask below has
        // no effect for entry 1.
        ds.DepthEnable = i == 0;
        ds.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
        ds.DepthFunc = D3D11_COMPARISON_LESS;
        ds.StencilEnable = i == 0;
        ds.StencilReadMask = ds.StencilWriteMask = 0xFF;
        ds.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                        D3D11_COMPARISON_ALWAYS};
        ds.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                       D3D11_COMPARISON_ALWAYS};
    }
    r->topology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
}

// Releases the quad and the states and returns the record to its freshly described form. Clearing
// the created flag is what lets CameraPassStateCreate build it again.
void RenderTargetStateRecordReset(RenderTargetStateRecord* r) {
    if (!r) return;
    ReleaseAndNull(r->vertexBuffer);
    ReleaseAndNull(r->indexBuffer);
    for (int i = 0; i < 2; ++i) {
        ReleaseAndNull(r->rasterizer[i]);
        ReleaseAndNull(r->blend[i]);
        ReleaseAndNull(r->depthStencil[i]);
    }
    r->vertexCount = r->triangleCount = 0;
    RenderTargetStateRecord::RenderTargetStateRecordConstruct(r);
    r->created = 0;
}

void CameraPassStateCreate(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c || c->postProcessStates.created) return;
    RenderTargetStateQuadCreate(&c->postProcessStates);
    c->postProcessStates.created = 1;
}

// The descriptions must be filled in beforehand. The pointers are overwritten without a release,
// so a record that still holds objects has to go through RenderTargetStateRecordReset first.
void RenderTargetStateQuadCreate(RenderTargetStateRecord* record) {
    RenderTargetStateRecord& r = *record;
    r.vertexCount = 4;
    r.triangleCount = 2;
    if (gD3DDevice)
        for (int i = 0; i < 2; ++i) {
            gD3DDevice->CreateRasterizerState(&r.rasterizerDesc[i], &r.rasterizer[i]);
            gD3DDevice->CreateBlendState(&r.blendDesc[i], &r.blend[i]);
            gD3DDevice->CreateDepthStencilState(&r.depthStencilDesc[i], &r.depthStencil[i]);
        }
    // Corners in clip space: top left, top right, bottom left, bottom right. Texture v runs
    // downwards, so y = 1 pairs with v = 0 and the image is not flipped.
    const QuadVertex vertices[4] = {
        {{-1, 1, 0, 1}, {0, 0}, {1, 0, 0, 1}},
        {{1, 1, 0, 1}, {1, 0}, {0, 1, 0, 1}},
        {{-1, -1, 0, 1}, {0, 1}, {0, 0, 1, 1}},
        {{1, -1, 0, 1}, {1, 1}, {1, 1, 0, 1}},
    };
    // Both triangles wind clockwise on screen, which counts as front-facing under the descriptions
    // above, so the back-face culling state keeps them. The indices are 32 bits wide and must be
    // bound with a matching format.
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    r.vertexBuffer = DynamicBuffer(vertices, sizeof vertices, D3D11_BIND_VERTEX_BUFFER);
    r.indexBuffer = DynamicBuffer(indices, sizeof indices, D3D11_BIND_INDEX_BUFFER);
}
