// The off-screen views that planar effects render the scene into from a second point of view: the
// colour and depth view a planar-glass mesh keeps as its refraction map (embedded in its mesh record,
// with the meshes drawn into it) and the colour-only view the ocean keeps; each with its sampler and
// the view it was last filled from.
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

struct RenderViewColorRecord {
    D3D11_VIEWPORT viewport{};
    RenderTargetRecord colour;
    ID3D11SamplerState* sampler = nullptr;
    D3D11_SAMPLER_DESC samplerDesc{};
    RenderViewFrameBlock frame;
    int32_t width = 800, height = 600;
    int32_t level = 0; // the owner's resolution level
};

// Every field to its default; returns the view.
RenderViewRecord* RenderViewInit(RenderViewRecord* view);
RenderViewColorRecord* RenderViewColorInit(RenderViewColorRecord* view);
// Releases what the view holds and restores its defaults; safe on a view never created.
void RenderViewRelease(RenderViewRecord* view);
void RenderViewColorRelease(RenderViewColorRecord* view);
// The release that keeps the level, before the owner rebuilds the view at a new screen size.
void RenderViewColorReset(RenderViewColorRecord* view);
// A fill of the view from view and projection: the previous projection and view-projection kept,
// the inverses, the eye and the point one unit ahead.
void RenderViewFrameFill(RenderViewFrameBlock& frame, const D3DXMATRIX& view, const D3DXMATRIX& projection,
                         const D3DXVECTOR3& eye, const D3DXVECTOR3& lookAt);

// The screen-size divisor of a resolution level: 1, 2, 4 or 8 (levels outside 0..3 clamp).
int RenderLevelDivisor(int level);
