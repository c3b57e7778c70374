// Fluid ripple surfaces: the surface table, each surface's seed map (its casters drawn white from a
// viewpoint of its own), the FLUID_SURFACE pipelines and the five passes of every frame. The constant
// blocks are the byte layouts the fluid shaders read.
#pragma once
#include "core/object_table.h"
#include "core/render_targets.h"
#include "d3dx/d3dx_types.h"
#include "core/render_views.h"
#include "postprocess/camera_postprocess.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TEXTURE2D;

struct FluidDynamicsProperties {
    float damping = 0.985f, speed = 0.1f, seed = 0.6f, drop = 0.25f;
};
static_assert(sizeof(FluidDynamicsProperties) == 16);

struct FluidDropConstants {
    D3DXVECTOR2 position{0.5f, 0.5f};
    D3DXVECTOR2 aspect{1, 1};
    float size = 0.1f;
    uint8_t pending = 0;
    uint8_t unused[3] = {};
};
static_assert(sizeof(FluidDropConstants) == 24);
static_assert(offsetof(FluidDropConstants, size) == 16 && offsetof(FluidDropConstants, pending) == 20);

struct FluidMapGenerationConstants {
    D3DXVECTOR2 texelSize{1.0f / 128, 1.0f / 128};
    float normalScale = 0.1f;
    float weight = 0.5f;
    D3DXVECTOR2 pairA[2] = {{1, 1}, {1, 1}};
    D3DXVECTOR2 pairB[2] = {{0, 0}, {0, 0}};
    D3DXMATRIX matrix{}; // as D3DX builds it, not transposed
};
static_assert(sizeof(FluidMapGenerationConstants) == 112);
static_assert(offsetof(FluidMapGenerationConstants, pairA) == 16 &&
              offsetof(FluidMapGenerationConstants, matrix) == 48);
void FluidMapGenerationConstantsInit(FluidMapGenerationConstants* block);
void FluidMapGenerationConstantsReset(FluidMapGenerationConstants* block);

struct FluidSurfaceRecord : ke2::TableSlot {
    D3D11_VIEWPORT viewport{};
    RenderTargetStateRecord quad;
    RenderTargetRecord state, dynamics, normalMap, heightField;
    ID3D11SamplerState* clampSampler = nullptr;
    D3D11_SAMPLER_DESC clampSamplerDesc{};
    ID3D11SamplerState* wrapSampler = nullptr;
    D3D11_SAMPLER_DESC wrapSamplerDesc{};
    int32_t seedMap = 0;
    TEXTURE2D* blocker = nullptr;
    TEXTURE2D* normalTextures[2] = {};
    int32_t normalMode = 0;
    TEXTURE2D* heightTextures[2] = {};
    int32_t heightMode = 0;
    D3DXVECTOR2 dynamicsVertexConstants{1.0f / 256, 1.0f / 256}; // half a texel
    FluidDynamicsProperties properties;
    FluidDropConstants drop;
    FluidMapGenerationConstants normalBlock, heightBlock;
    uint8_t reset = 1;
    uint8_t paused = 0;
    TEXTURE2D* normalMapHandle = nullptr;
    TEXTURE2D* heightFieldHandle = nullptr;
    TEXTURE2D* seedHandle = nullptr;
};

struct FluidSeedMapRecord : ke2::TableSlot {
    D3D11_VIEWPORT viewport{};
    RenderTargetRecord colour;
    DepthTargetRecord depth;
    float width = 256.0f, height = 256.0f;
    D3DXVECTOR3 focusLocation{0, 0, 0};
    D3DXQUATERNION focusOrientation{0, 0, 0, 0}; // the zero quaternion turns nothing
    float fieldOfView = 60.0f, nearPlane = 0.01f, farPlane = 10000.0f;
    RenderViewFrameBlock frame;   // the seed view of the last pass; its planes are never computed
    std::vector<int32_t> casters; // mesh handles in the order added, repeats kept
};

// The loaded FLUID_SURFACE stages and pipelines, by folder (variants 1..3 of the two map passes).
struct FluidPipelineIds {
    int dynamicsVertex = 0, dynamicsPixel = 0, dynamics = 0;
    int finalVertex = 0, finalPixel = 0, final = 0;
    int normalVertex = 0, normalPixel[3] = {}, normal[3] = {};
    int heightVertex = 0, heightPixel[3] = {}, height[3] = {};
};
static_assert(sizeof(FluidPipelineIds) == 20 * sizeof(int));
extern FluidPipelineIds gFluidPipelines;

extern ke2::ObjectTable<FluidSurfaceRecord> gFluidSurfaceTable;
extern ke2::ObjectTable<FluidSeedMapRecord> gFluidSeedMapTable;

// The live surface of a handle or slot, else null.
FluidSurfaceRecord* FluidSurfaceGet(intptr_t surface);

int FluidSeedMapCreate(float width, float height);
bool FluidSeedMapDestroy(int index);
void FluidSeedMapFocusSet(int index, const D3DXVECTOR3* location, const D3DXQUATERNION* orientation);
void FluidSeedMapRecordRelease(FluidSeedMapRecord& record);
void FluidSeedMapRender(int index);
// The projection and view the next pass of a seed map draws from.
void FluidSeedMapViewBuild(FluidSeedMapRecord& record);
