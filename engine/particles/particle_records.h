// The particle module's records: the GPU layouts the particle shaders read, the system record, the
// group records and their tables, shared by the module's files and its tests.
#pragma once
#include "core/object_table.h"
#include "core/render_targets.h"
#include "d3d11/d3d11.h"
#include "d3dx/d3dx_types.h"
#include "ke2_particles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kParticlePathCount = 12;
constexpr int kParticleGroupTableSize = 100;
constexpr int kParticleCTGTriangleLimit = 64;

struct ParticleStateRecord {
    D3DXVECTOR3 position;
    float kind;
    D3DXVECTOR3 life; // age, alive (1 or 0), life span: the shaders' own
    float value;
    D3DXVECTOR4 color;
    D3DXVECTOR3 velocity;
    float spin;
    D3DXVECTOR4 scale; // x the current scale
};
static_assert(sizeof(ParticleStateRecord) == 80);

struct ParticleSpawnElement {
    D3DXVECTOR3 position;
    float zero;
    D3DXVECTOR3 velocity;
    float spin;
};
static_assert(sizeof(ParticleSpawnElement) == 32);

struct ParticleComputeConstants {
    int32_t groupsX, groupsY, count, emitCount;
    float lifeStep, lifeFirst, lifeSecond, damping;
    D3DXVECTOR4 startColor, endColor, gravity;
    float startScale, endScale;
    int32_t emitting, aasgCount, csgCount, reserved, ctgCount, fopgCount, folgCount, resetRequest,
        lifeTimeFlag;
    float emitValue;
    D3DXVECTOR4 emitLocation;
};
static_assert(offsetof(ParticleComputeConstants, lifeStep) == 16);
static_assert(offsetof(ParticleComputeConstants, startColor) == 32);
static_assert(offsetof(ParticleComputeConstants, gravity) == 64);
static_assert(offsetof(ParticleComputeConstants, emitting) == 88);
static_assert(offsetof(ParticleComputeConstants, ctgCount) == 104);
static_assert(offsetof(ParticleComputeConstants, resetRequest) == 116);
static_assert(offsetof(ParticleComputeConstants, emitValue) == 124);
static_assert(sizeof(ParticleComputeConstants) == 144);

struct ParticleVertexConstants {
    D3DXMATRIX viewProjection, viewProjectionPrevious;
};
static_assert(sizeof(ParticleVertexConstants) == 128);

struct ParticleGeometryConstants {
    D3DXVECTOR4 eye;
    D3DXMATRIX viewProjection, viewInverse;
    D3DXVECTOR4 corners[5];
    D3DXVECTOR4 clipPlane;
    D3DXVECTOR4 clipEnable;
};
static_assert(offsetof(ParticleGeometryConstants, corners) == 144);
static_assert(offsetof(ParticleGeometryConstants, clipPlane) == 224);
static_assert(sizeof(ParticleGeometryConstants) == 256);

struct ParticlePixelConstants {
    float alphaTolerance = 0, glow = 0, hbao = 1, clipEnable = 0;
    D3DXVECTOR4 fogColor{1, 1, 1, 1};
    float fogEnable = 0, fogNear = 5, fogFar = 25, zero = 0;
};
static_assert(sizeof(ParticlePixelConstants) == 48);

// Group element layouts (group-local in the groups, world space once packed).
struct ParticleCSGElement {
    D3DXVECTOR3 centre;
    float radius, damping;
    D3DXVECTOR3 previousCentre;
};
struct ParticleFOPGElement {
    D3DXVECTOR3 point;
    float radius, magnitude, epsilon, timeStrength, zero;
};
using ParticleAASGElement = ParticleFOPGElement; // centre, radius, magnitude, epsilon, 0, 0
struct ParticleFOLGElement {
    D3DXVECTOR3 point;
    float radius;
    D3DXVECTOR3 axis;
    float gravitySwitch, magnitude, epsilon, timeStrength, gravityModifier;
};
struct ParticleCTGTriangle {
    D3DXVECTOR3 normal;
    float d;
    D3DXVECTOR3 vertex0;
    float parameterA;
    D3DXVECTOR3 dual1;
    float parameterB;
    D3DXVECTOR3 dual2;
    float zero;
};
static_assert(sizeof(ParticleCSGElement) == 32 && sizeof(ParticleFOPGElement) == 32);
static_assert(sizeof(ParticleFOLGElement) == 48 && sizeof(ParticleCTGTriangle) == 64);

struct ParticleCTGVertices {
    D3DXVECTOR3 v[3];
};

enum ParticleGroupKind : int { kCSG, kCTG, kFOPG, kFOLG, kAASG, kGroupKindCount };
constexpr unsigned kGroupElementSize[kGroupKindCount] = {32, 64, 32, 48, 32};

struct ParticleGroupBlock {
    ID3D11Buffer* buffer = nullptr;
    ID3D11ShaderResourceView* view = nullptr;
    std::vector<uint8_t> packed; // packedCount elements of the kind's size
    int32_t packedCount = 0;
    uint8_t enabled = 0;
    uint8_t placeholder = 1;
    std::vector<int32_t> attached;
};

struct ParticleRecord : ke2::TableSlot {
    int32_t count = 0;
    uint8_t paused = 0;
    float alphaTolerance = 0;
    ID3D11Buffer* stateBuffer = nullptr;
    ID3D11ShaderResourceView* stateView = nullptr;
    ID3D11UnorderedAccessView* stateUav = nullptr;
    ID3D11RasterizerState* rasterizer = nullptr;
    D3D11_RASTERIZER_DESC rasterizerDesc{};
    ID3D11BlendState* blend = nullptr;
    D3D11_BLEND_DESC blendDesc{};
    ID3D11DepthStencilState* depthStencil = nullptr;
    D3D11_DEPTH_STENCIL_DESC depthStencilDesc{};
    std::vector<ParticleStateRecord> states;
    std::vector<ParticleSpawnElement> spawn;
    int32_t dispatch[3] = {0, 0, 0};
    ID3D11Buffer* computeConstantBuffer = nullptr;
    ParticleComputeConstants compute{};
    ID3D11Buffer* spawnBuffer = nullptr;
    ID3D11ShaderResourceView* spawnView = nullptr;
    ID3D11Buffer* scratchBuffer = nullptr;
    ID3D11ShaderResourceView* scratchView = nullptr;
    ID3D11UnorderedAccessView* scratchUav = nullptr;
    ParticleGroupBlock groups[kGroupKindCount];
    int32_t self = 0;
    int32_t pipelines[kParticlePathCount] = {};
    int32_t computePipeline = 0;
    TEXTURE2D* textures[2] = {nullptr, nullptr};
    ParticleVertexConstants vertexConstants{};
    ParticlePixelConstants pixelConstants{};
    ParticleGeometryConstants geometryConstants{};
    D3DXVECTOR3 clipLocation{0, 0, 0};
    D3DXMATRIX clipInverseRotation;              // identity until an orientation is given
    std::vector<uint8_t>* allowRender = nullptr; // the slot's, kept across systems
};

struct ParticleGroupRecord : ke2::TableSlot {
    std::vector<uint8_t> elements; // elementCount elements of the kind's layout
    D3DXVECTOR3 location{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    int32_t elementCount = 0;
};

struct ParticleCTGRecord : ke2::TableSlot {
    std::vector<ParticleCTGTriangle> gpu;
    std::vector<ParticleCTGVertices> cpu;
    D3DXVECTOR3 location{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
    int32_t triangleCount = 0;
    uint8_t moved = 0;
    // The triangles in the world, made once a placement is whole (location and orientation both
    // set) by the thread that placed the group, while a system packed it since the last one; the
    // packing copies them, or makes them itself when they are not current.
    std::vector<ParticleCTGTriangle> world;
    uint8_t worldCurrent = 0;
    uint8_t placedParts = 0; // 1: location, 2: orientation, set since the world triangles were made
    uint8_t packedSincePlaced = 0;
};

extern ke2::ObjectTable<ParticleRecord> gParticleTable;
extern ke2::ObjectTable<ParticleGroupRecord> gParticleCSGTable, gParticleFOPGTable, gParticleFOLGTable,
    gParticleAASGTable;
extern ke2::ObjectTable<ParticleCTGRecord> gParticleCTGTable;

// The pipelines every new system copies (path 1..12 in entries 1..12).
struct ParticlePipelineSet {
    int32_t vertexShader[14], geometryShader[14], pixelShader[14], pipeline[14];
};
extern ParticlePipelineSet gParticlePipelineSet;
extern int gParticleComputeShader, gParticleComputePipeline;
void ParticlePipelineIdsCopy(int slot);

// The pure half of the group packing, for the packers and their tests: the world form of one element.
void CTGEdgeDualsCompute(const D3DXVECTOR3& e1, const D3DXVECTOR3& e2, D3DXVECTOR3* dual1,
                         D3DXVECTOR3* dual2);
ParticleGroupRecord* ParticleGroupGet(int kind, int handle);
// Packs one kind of one system (the per-frame step of every live, unpaused system).
void ParticleCSGPack(int slot);
void ParticleCTGPack(int slot);
// The group's world triangles from its location and orientation.
void ParticleCTGWorldUpdate(ParticleCTGRecord& g);
void ParticleFOPGPack(int slot);
void ParticleFOLGPack(int slot);
void ParticleAASGPack(int slot);
// Drops a group from every live system's list of its kind.
void ParticleGroupDetachEverywhere(int kind, int handle);

// Release and create of the GPU objects (state objects from their descriptions).
void ParticleBlendStateRebuild(ParticleRecord& p);
void ParticleDepthStencilStateRebuild(ParticleRecord& p);
void ParticleClipPlaneUpdate(int slot);
void ParticleSpawnUpload(ParticleRecord& p);
template <class T> inline void ReleaseCom(T*& object) {
    if (object) object->Release();
    object = nullptr;
}
