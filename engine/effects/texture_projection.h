// Texture projectors and the copies of them that meshes carry: the projector record (the table's and
// each mesh entry's), a mesh's nine entries with their flags, and the (p, c) pipeline numbering.
#pragma once
#include "core/object_table.h"
#include "d3dx/d3dx_types.h"

#include <cstdint>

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

void TextureProjectionRecordInit(TextureProjectionRecord& record);
void TextureProjectionRecordReset(TextureProjectionRecord& record);
// The member number n (1..44) of a pair with 1 <= p + c <= 8, else 0.
int TextureProjectionMemberNumber(int p, int c);
