// The off-screen view a planar-glass mesh keeps for its refraction map (embedded in its mesh record):
// colour and depth targets, a sampler, the view it was last filled from and the meshes drawn into it.
#pragma once
#include "core/render_targets.h"
#include "d3dx/d3dx_math.h"

#include <cstdint>
#include <vector>

// The view data a pass writes into the shared frame constants, kept per view.
struct RenderViewFrameBlock {
    D3DXVECTOR3 lookAt{0, 0, 0};
    D3DXMATRIX view{}, projection{}, previousProjection{}, inverseProjection{}, viewProjection{},
        previousViewProjection{}, inverseViewProjection{};
    D3DXVECTOR3 eye{0, 0, 0};
    D3DXPLANE planes[6] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                           {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
};

struct RenderViewRecord {
    D3D11_VIEWPORT viewport{};
    RenderTargetRecord colour;
    DepthTargetRecord depth;
    ID3D11SamplerState* sampler = nullptr;
    D3D11_SAMPLER_DESC samplerDesc{};
    RenderViewFrameBlock frame;
    int32_t width = 800, height = 600;
    std::vector<int32_t> casters; // mesh handles drawn into the view, repeats kept
    int32_t ownerMesh = 0;
    uint8_t created = 0;
    int32_t divisor = 0;
};

void RenderViewInit(RenderViewRecord* view);
// Releases what the view holds and restores its defaults; safe on a view never created.
void RenderViewRelease(RenderViewRecord* view);

// The screen-size divisor of a resolution level: 1, 2, 4 or 8 (levels outside 0..3 clamp).
int RenderLevelDivisor(int level);
