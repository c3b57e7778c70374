// What the screen overlays draw with (screen text, tweak bars): a vertex and pixel stage of their own
// stage files, a 16-byte vertex constant buffer, straight alpha blending without depth or culling,
// and a clamped linear sampler.
#pragma once
#include "d3d11/d3d11.h"
#include "d3d11/d3dcompiler.h"
#include "render/draw.h"

struct OverlayPipeline {
    ID3DBlob* vsBlob = nullptr;
    ID3DBlob* psBlob = nullptr;
    DrawOwnStages stages;
    DrawStates states;
    ID3D11SamplerState* sampler = nullptr;

    // Loads the two stages quietly (an overlay without its stages draws nothing) and makes the rest;
    // `layout` may be null for a vertex stage that takes no vertex buffer. False when a stage is missing.
    bool Create(const char* vsPath, const char* psPath, const D3D11_INPUT_ELEMENT_DESC* layout, UINT elements,
                bool scissor);
    bool Ready() const { return stages.vertexShader && stages.pixelShader; }
    // Binds the stages and states with the vertex constants given (16 bytes).
    void Bind(const float constants[4]) const;
    void Release();
};
