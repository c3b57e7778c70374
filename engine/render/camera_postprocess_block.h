// What each camera record holds for its post-process chain: the switches and parameters, the
// numbered targets with their level viewports and samplers, and the full-screen quad with its
// states. The post-process module fills and releases them (postprocess/camera_postprocess.h).
#pragma once
#include "core/render_targets.h"
#include "d3d11/d3d11.h"
#include "d3dx/d3dx_types.h"

#include <cstdint>

struct TEXTURE2D;

// The separable compute blurs' dispatch record; uploaded whole (44 bytes) by the shadow and
// thickness-map blurs.
struct ComputeGridRecord {
    int32_t groupCountX = 32, groupCountY = 24;
    int32_t threadsX = 32, threadsY = 32;
    int32_t width = 1024, height = 768;
    int32_t radiusX = 2, radiusY = 2;
    float f0 = 1.0f, f1 = 0.0f, f2 = -1.0f;
};
static_assert(sizeof(ComputeGridRecord) == 44);

// The compute constant block of the bloom, god-ray and glow blurs (44 bytes; the unwritten words stay 0).
struct BlurDispatchConstants {
    int32_t groupCountX = 0, groupCountY = 0;
    int32_t unused0 = 0, unused1 = 0;
    int32_t width = 0, height = 0;
    int32_t radiusX = 0, radiusY = 0;
    int32_t unused2[3] = {};
};
static_assert(sizeof(BlurDispatchConstants) == 44);

struct CameraPostProcessBlock {
    // Switches.
    uint8_t motionMaskTarget = 0, glowSceneTarget = 0, motionBlurMode = 0, hbaoNormals = 0, glowSecond = 0;
    uint8_t hbao = 0, boxBlur = 0, depthOfField = 0, bokeh = 0, godRays = 0, luminanceBloom = 0;
    uint8_t objectGlow = 0, glowTrail = 0, hdr = 0;
    uint8_t removeHdr = 1;
    uint8_t luminanceLatch = 0;
    uint8_t motionBlur = 0, lensFlare = 0, lensFlareEnable = 0, cartoon = 0;
    uint8_t bleachBypass = 0, xPro = 0, xProCrush = 0, sepia = 0, sepiaCrush = 0, monochrome = 0;
    uint8_t filmGrain = 0, filmDirt = 0, scanlines = 0, vignette = 0;
    uint8_t skipFinalStage = 0;
    uint8_t firstApplyLatch = 0;
    uint8_t particleCodeStale = 0;
    int particleTargetCode = 0; // 0..11, the particle draw's path index; set by the particle target bind
    int blurLevel = 0, dofLevel1 = 2, dofLevel2 = 0, godRayLevel = 0;
    TEXTURE2D* gradingLookup = nullptr;
    uint8_t fxaa = 0;
    int fxaaLevel = 0;

    // Parameters (defaults: a new camera's).
    // Box blur: the grid's radii hold the blur size and its second float the strength; the 48 bytes
    // from the grid's start (grid and pass count) are the box blur's upload.
    ComputeGridRecord boxBlurGrid;
    int32_t boxBlurPasses = 1;
    float dofFirstStart = 0.01f, dofFirstEnd = 0.01f, dofSecondStart = 0.2f, dofSecondEnd = 0.25f;
    float bokeh1 = 0.75f, bokeh2 = 0.05f, bokeh3 = 25.0f, bokeh4 = 0.88f, bokeh5 = 1.5f;
    int bokehStyle = 0;
    float hdrAdaptionRate = 0.5f, hdrBloomOffset = 0.2f, hdrBloomScale = 3.0f, hdrWhite = 1.0f;
    int hdrBlurRadius[2] = {2, 2};
    float bloomThreshold = 0.95f;
    int bloomBlurRadius[2] = {2, 2};
    int bloomPasses = 2;
    int lensFlareCount = 4;
    float lensFlare1 = 0.5f, lensFlare2 = 0.5f;
    D3DXVECTOR3 lensFlareVector{0.05f, 0.05f, 0.01f};
    float lensFlare3 = 1.0f;
    TEXTURE2D* lensFlareTexture = nullptr;
    TEXTURE2D* lensFlareMask = nullptr;
    D3DXVECTOR3 godRayLocation{-10.0f, 10.0f, -10.0f};
    float godRay1 = 0.95f, godRay2 = 50.0f, godRay3 = 1.0f;
    float blurGodRayBlend = 0.5f; // second constant of the blur + god-ray combine
    float brightness = 1.0f, contrast = 1.0f, saturation = 1.0f, hue = 0.0f;
    D3DXMATRIX colorMatrix{}; // transposed, ready for upload
    float bleachBypassIntensity = 1.0f, xProBlend = 1.0f, xProCrushAmount = 1.0f;
    D3DXVECTOR3 sepiaTone1{1.0f, 0.9f, 0.5f}, sepiaTone2{0.2f, 0.05f, 0.0f};
    float sepiaAmount = 1.0f, sepiaBlend = 1.0f;
    float filmGrainSpeed = 0.0f, filmGrain1 = 0.008f, filmGrain2 = 0.008f;
    int filmGrain3 = 100;
    float filmGrain4 = 0.1f, filmGrain5 = 0.2f;
    float filmDirt1 = 0.0f, filmDirt2 = 0.0f, filmDirtInterval = 0.05f;
    TEXTURE2D* filmDirtTexture = nullptr;
    float scanline1 = 1000.0f, scanlineSpeed = 0.0f;
    D3DXVECTOR3 scanlineColor{1.0f, 1.0f, 1.0f};
    float scanline2 = 1.0f;
    float vignette1 = 4.0f, vignette2 = 0.125f;
    float motionBlur1 = 16.0f, motionBlur2 = 1.0f;
    int motionBlurSamples = 16;
    D3DXVECTOR3 motionBlurMask{0, 0, 0};
    float motionBlurMaskValue = 0.0f;
    float cartoon1 = 1.0f, cartoon2 = 1.0f, cartoon3 = 0.01f, cartoon4 = 0.1f, cartoon5 = 1.0f,
          cartoon6 = 10.0f;
    int glowSize[2] = {2, 2};
    float glow1 = 1.0f, glow2 = 1.0f, glow3 = 0.95f;
    float hbaoRadius = 1.0f;
    int hbaoStepSize = 4;
    float hbaoAngleBias = 10.0f, hbaoStrength = 1.0f, hbaoPowerExponent = 1.0f;
    float hbaoPowerExponentCopy = 1.0f; // the combine passes' copy
    int hbaoBlurRadius = 16;
    uint32_t hbaoBlurSharpness = 0x41000000u; // the float 8.0, stored as given
    float hbaoSceneA = 0.01f, hbaoSceneB = 500.0f, hbaoSceneC = 0.0f;

    // Per-frame state the effects keep.
    int hdrAdaptionToggle = 0;
    float filmGrainOffset = 5.0f, filmDirtTimer = 0.0f, filmDirtOffsets[4] = {}, scanlineOffset = 0.0f;

    CameraPostProcessBlock();
};

constexpr int kPostProcessTargetCount = 65;
constexpr int kPostProcessSamplerCount = 12;

struct CameraPostProcessTargets {
    D3D11_VIEWPORT viewports[5] = {};
    RenderTargetRecord color[kPostProcessTargetCount];
    DepthTargetRecord depth[kPostProcessTargetCount];
    StructuredBufferRecord buffer[kPostProcessTargetCount];
    UnorderedTargetRecord unordered[kPostProcessTargetCount];
    ID3D11SamplerState* samplers[kPostProcessSamplerCount] = {};
    D3D11_SAMPLER_DESC samplerDescs[kPostProcessSamplerCount] = {};
    uint8_t created = 0;
};

// The full-screen quad and the states every quad pass draws with (the first of each pair).
struct RenderTargetStateRecord {
    ID3D11Buffer* vertexBuffer = nullptr;
    ID3D11Buffer* indexBuffer = nullptr;
    int vertexCount = 0, triangleCount = 0;
    ID3D11RasterizerState* rasterizer[2] = {};
    D3D11_RASTERIZER_DESC rasterizerDesc[2] = {};
    ID3D11BlendState* blend[2] = {};
    D3D11_BLEND_DESC blendDesc[2] = {};
    ID3D11DepthStencilState* depthStencil[2] = {};
    D3D11_DEPTH_STENCIL_DESC depthStencilDesc[2] = {};
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
    uint8_t created = 0;

    RenderTargetStateRecord() { RenderTargetStateRecordConstruct(this); }
    static void RenderTargetStateRecordConstruct(RenderTargetStateRecord* r);
};
