// The parts of a mesh record that the effects fill: its places in planar mirrors and its texture
// projection entries. The effects own what they mean; the record only holds them.
#pragma once
#include "d3dx/d3dx_types.h"

#include <cstdint>

// One entry of a caster mesh's planar-mirror list: the target it is drawn into and its options.
struct PlanarMirrorCasterEntry {
    int32_t target = 0;
    uint8_t projection = 0; // drawn by texture projection's mirror pass
    uint8_t second = 0, third = 0, fourth = 0;
    float value = 0.0f;
    uint8_t clip = 0; // clipped at the mirror's plane while drawn into it
};

struct TextureProjectionRecord {
    intptr_t texture = 0, video = 0, cube = 0;
    int32_t sourceKind = 0; // 0 texture, 1 video, 2 cube
    D3DXMATRIX view{}, projection{}, viewProjection{}, spare{};
    D3DXVECTOR3 location{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 0};
    uint8_t reserved[92] = {};
    float coneAngle = 60, clipNear = 0.1f, clipFar = 10000, cubeFadeStart = 10000, cubeFadeEnd = 10000;
    float intensity = 1.0f;
    uint8_t enabled = 0, inUse = 0, destroyed = 0;
};

constexpr int kMeshTextureProjectionEntries = 9; // entry 0 is never given out

struct MeshTextureProjectionBlock {
    TextureProjectionRecord entries[kMeshTextureProjectionEntries];
    int handles[kMeshTextureProjectionEntries] = {};
    int firstEntry = 1, entryCount = 1;
    uint8_t hasProjections = 0, anyEntryEnabled = 0, isReceiver = 0;
    intptr_t alphaTexture = 0, alphaVideo = 0;
    float alphaReference = 0.5f;
};
