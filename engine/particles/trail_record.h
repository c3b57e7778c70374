// The trail record and table, shared by the trail exports, the per-frame rebuild and the queries.
// Node, vertex and face arrays are sized by the trail's own node limit when it is created.
#pragma once
#include "core/object_table.h"
#include "d3dx/d3dx_types.h"
#include "ke2_mesh.h"
#include "ke2_trails.h"

#include <cstdint>
#include <vector>

constexpr int kTrailNodeLimitMin = 500;
constexpr int kTrailNodeLimitMax = 16000;
constexpr int kTrailTextureCount = 9;
enum TrailTexture : int {
    kDiffuseA,
    kDiffuseB,
    kNormalA,
    kNormalB,
    kSpecularA,
    kSpecularB,
    kDisplacementA,
    kDisplacementB,
    kBlendMap
};

struct TrailRecord : ke2::TableSlot {
    MD5MESH* mesh = nullptr;
    float width = 1.0f;
    float nodeSpacing = 0.03125f;
    float offset = 0.0f;
    float widthMultiplier = 1.0f;
    float previousWidthMultiplier = 1.0f;
    // One entry a node (node limit entries).
    std::vector<D3DXVECTOR3> nodePositions;
    std::vector<D3DXQUATERNION> nodeOrientations;
    std::vector<uint8_t> firstSegment;
    std::vector<float> nodeV;
    std::vector<uint8_t> stripStart, stripEnd;
    int32_t head = 0;
    std::vector<uint8_t> dead;
    std::vector<float> ages, alphas;
    int32_t deadCount = 0;
    std::vector<int32_t> nodeSectors;
    uint8_t emitting = 0, started = 0, newNodeDue = 0;
    int32_t vertexCount = 0, faceCount = 0;
    std::vector<MESHVERTEX> vertices; // two a node
    std::vector<MESHFACE> faces;      // two a node
    uint8_t doubleSided = 0;
    D3DXVECTOR3 emitPoint{0, 0, 0}, previousEmitPoint{0, 0, 0};
    D3DXQUATERNION nodeOrientation{0, 0, 0, 0}, lookOrientation{0, 0, 0, 0}, lookAtLastNode{0, 0, 0, 0};
    int32_t mode = 0;
    int32_t nodeLimit = kTrailNodeLimitMax;
    uint8_t trimMode = 0;
    D3DXVECTOR3 color{1, 1, 1};
    uint8_t spacingByDistance = 0, widthFade = 0, fade = 0, delayArmed = 0;
    float delayTimer = 0.0f, delayTime = 1.0f, fadeTime = 1.0f;
    int32_t sector = 0, previousSector = 0, sectorCount = 0;
    std::vector<int32_t> sectorNodeCounts;
    std::vector<std::vector<int32_t>> sectorNodeLists; // node limit entries each, -1 = empty
    uint8_t closestNodesEnabled = 1;
    TEXTURE2D* textures[kTrailTextureCount] = {};
    int32_t shaderMode = 1;
    float textureSign = 1.0f;
};

extern ke2::ObjectTable<TrailRecord> gTrailTable;

// The inner (s * (offset - width / 2)) or outer edge point of a node at width scale s.
D3DXVECTOR3 TrailEdgePoint(const TrailRecord& t, const D3DXVECTOR3& position,
                           const D3DXQUATERNION& orientation, float s, bool outer);
void TrailSectorListsEmpty(TrailRecord& t);
void TrailSectorAppend(TrailRecord& t, int sector, int node);
void TrailTexturesUpdate(int slot);
