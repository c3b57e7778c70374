// The scene's lights: four directional lights and the point-light table, addressed by index.
#pragma once
#include "d3dx/d3dx_types.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Four float4 in this order; the draw constants pass the first three.
struct DirectionalLightRecord {
    D3DXVECTOR4 direction{1, -1, 1, 1};
    D3DXVECTOR4 color{1, 1, 1, 1};
    D3DXVECTOR4 colorAlpha{0.35f, 0.35f, 0.35f, 1};
    D3DXQUATERNION orientation{0, 0, 0, 0};
};

struct PointLightRecord {
    D3DXVECTOR4 location{1, 1, 1, 1};
    D3DXVECTOR4 color{1, 1, 1, 1};
    D3DXVECTOR4 colorAlpha{0.35f, 0.35f, 0.35f, 1};
    float range = 2.0f;
    float fallOff = 1.0f;
    D3DXVECTOR3 spotDirection{0, 0, 1};
    D3DXQUATERNION spotOrientation{0, 0, 0, 0};
    float spotConeAngle = 1.0f;
    uint8_t isSpotLight = 0;
};

constexpr int kDirectionalLightCount = 4;
extern DirectionalLightRecord gDirectionalLights[kDirectionalLightCount]; // never reset
extern std::vector<PointLightRecord> gPointLightTable; // indices 0 .. count - 1, all lights
// Raised by every change of a point light (and the table's allocation).
extern std::atomic<uint32_t> gPointLightGeneration;

// Out-of-range indices address the first or last light.
int DirectionalLightIndexClamp(int index);
int PointLightIndexClamp(int index);
