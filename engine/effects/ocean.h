// The one ocean: its record, the view-dependent quad-tree of surface patches with their seam patterns,
// the surface meshes built once per ocean, and the per-camera surface draw.
#pragma once
#include "d3d11/d3d11.h"
#include "d3dx/d3dx_types.h"
#include "core/render_views.h"

#include <cstdint>
#include <vector>

struct MD5MESH;

// Shading values of the surface (restored by OceanShadingReset).
struct OceanShadingRecord {
    int fresnelMapSize = 256;
    int perlinMapSize = 64;
    int gridDimension = 128; // vertices per patch side minus one
    float patchLength = 0.0f;
    int mapSize = 0;
    float upperGridCoverage = 64.0f;
    int furthestCover = 8;
    float skyColor[3] = {0.38f, 0.45f, 0.56f};
    float waterColor[3] = {0.07f, 0.15f, 0.2f};
    float skyBlending = 16.0f;
    float perlinSize = 1.0f;
    float perlinSpeed = 0.06f;
    float perlinAmplitude[3] = {35, 42, 57};
    float perlinGradient[3] = {1.4f, 1.6f, 2.2f};
    float perlinOctave[3] = {1.12f, 0.59f, 0.23f};
    float bend[3] = {0.1f, -0.4f, 0.2f};
    float sunDirection[3] = {0.936016f, -0.343206f, 0.0780013f};
    float sunColor[3] = {1.0f, 1.0f, 0.6f};
    float shininess = 400.0f;
    int levelCount = 0; // levels of detail with built patterns
    float windDirection[2] = {0.8f, 0.6f};
};

// A square of the quad-tree; children -1 = none, in the order (x, y), (x + s/2, y),
// (x + s/2, y + s/2), (x, y + s/2).
struct OceanQuadNode {
    float x, y;
    float side;
    int32_t lod;
    int32_t children[4];
};
static_assert(sizeof(OceanQuadNode) == 32);

struct OceanMeshPattern {
    int32_t innerVertexCount, innerFaceCount, innerStart;
    int32_t boundaryVertexCount, boundaryFaceCount, boundaryStart;
};
static_assert(sizeof(OceanMeshPattern) == 24);

constexpr int kOceanPatternCount = 9 * 3 * 3 * 3 * 3;

struct OceanShadingConstants {
    float color1[3];
    float pad0;
    float color2[3];
    float shininess;
    float sunDirection[3];
    float pad1;
    float sunColor[3];
    float pad2;
    float bend[3];
    float perlinSize;
    float perlinAmplitude[3];
    float pad3;
    float perlinOctave[3];
    float pad4;
    float perlinGradient[3];
    float texelLength2;
    float uvScale;
    float uvOffset;
    float fogNear, fogFar;
    float fogColor[4];
    float specular2;
    float distortion;
    float pad5[2];
};
static_assert(sizeof(OceanShadingConstants) == 176);

struct OceanPatchConstants {
    D3DXMATRIX local;
    D3DXMATRIX worldViewProjection;
    D3DXMATRIX worldViewProjectionScreen;
    float perlinUvBase[2];
    float perlinMovement[2];
    float localEye[3];
    int32_t intSetting1;
    int32_t intSetting2;
};
static_assert(sizeof(OceanPatchConstants) == 228);

// What the surface draws with, built by OceanSurfaceInit and released by OceanShadingReset.
struct OceanSurfaceObjects {
    ID3D11Buffer* gridVertices = nullptr;
    ID3D11Buffer* indices = nullptr;
    OceanMeshPattern patterns[kOceanPatternCount] = {};
    ID3D11InputLayout* layout = nullptr;
    ID3D11Texture2D* fresnelMap = nullptr; // n x 1: the GPU layer keeps 1D textures as 2D rows
    ID3D11ShaderResourceView* fresnelView = nullptr;
    ID3D11ShaderResourceView* perlinView = nullptr;
    ID3D11Buffer* shadingBuffer = nullptr;
    ID3D11Buffer* patchBuffer = nullptr;
    ID3D11SamplerState* heightSampler = nullptr;
    ID3D11SamplerState* gradientSampler = nullptr;
    ID3D11SamplerState* perlinSampler = nullptr;
    ID3D11SamplerState* fresnelSampler = nullptr;
    ID3D11RasterizerState* rasterizer = nullptr;
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11PixelShader* pixelShaders[12] = {};
    OceanShadingConstants shadingImage{};
};

struct OceanRecord {
    uint8_t created = 0;
    uint8_t stepDue = 1;
    uint8_t paused = 0;
    double time = 0.0;
    float timeSpeed = 1.0f;
    MD5MESH* mesh = nullptr;
    int32_t intSetting1 = 800;
    int32_t intSetting2 = 20000;
    float planeHeight = 0.0f;
    OceanShadingRecord shading;
    uint8_t fogEnabled = 0;
    float fogNear = 100.0f, fogFar = 500.0f;
    float fogColor[4] = {1, 1, 1, 1};
    float surfaceColor1[3] = {0, 0, 0};
    float surfaceColor2[3] = {0, 0, 0};
    float specular[2] = {0.0f, 1.0f};
    float distortion = 0.125f;
    int32_t pixelShaderIndex = 0; // scene path - 1, plus 6 with fog
    RenderViewRecord view;
    RenderViewColorRecord colorView;
    std::vector<OceanQuadNode> nodes;
    D3D11_RASTERIZER_DESC rasterizerDesc{};
    D3D11_BLEND_DESC blendDesc{};
    D3D11_DEPTH_STENCIL_DESC depthStencilDesc{};
    OceanSurfaceObjects surface;
};

// The record, live or not; gOcean points at it while the ocean exists.
extern OceanRecord gOceanRecord;
// The mesh the ocean's colour view draws (0 without an ocean).
extern int gOceanCasterMesh;

// The record's load-time values, the shading defaults and the surface objects released.
void OceanRecordDefaultsInit(OceanRecord* ocean);
void OceanShadingDefaultsInit(OceanShadingRecord* shading);
void OceanShadingReset(OceanRecord* ocean);

// Surface meshes: the grid, the patterns and the index buffer; the index count of a grid with
// `lodCount` levels (the number of halvings of the grid dimension down to 1). Grid point (x, y) of a
// rectangle is vertex (y + bottom) x stride + x + left.
int OceanInnerMeshGenerate(uint32_t* out, int left, int top, int right, int bottom, int stride = 129);
int OceanBoundaryMeshGenerate(uint32_t* out, int leftDegree, int rightDegree, int bottomDegree, int topDegree,
                              int left, int top, int right, int bottom, int stride = 129);
uint32_t OceanIndexTotal(int lodCount);
int OceanLodCount(int gridDimension);
// Fills the pattern table and returns the index array (size OceanIndexTotal).
std::vector<uint32_t> OceanPatternsBuild(int gridDimension, OceanMeshPattern* patterns, int* lodCount);
void OceanSurfaceMeshCreate();
// The 1D Fresnel lookup: red the Fresnel term for water, green the sky blend.
std::vector<uint32_t> OceanFresnelTexels(int size, float skyBlending);
void OceanFresnelMapCreate();
void OceanSurfaceInit();
void OceanSurfaceRender(int camera, ID3D11ShaderResourceView* displacement,
                        ID3D11ShaderResourceView* gradient, double time);

// The quad-tree for a view: `projection` the camera's, `eye` its location, viewport size in pixels,
// frustum planes of the patch plane (x, y) lifted to the world's x, z. Returns the root's index or -1.
struct OceanTreeView {
    D3DXVECTOR3 eye;
    D3DXMATRIX projection;
    float viewportWidth, viewportHeight;
    const D3DXPLANE* frustumPlanes; // six world planes, null: everything inside
    float planeHeight = 0.0f;       // the world height of the still water
};
int OceanQuadTreeBuild(std::vector<OceanQuadNode>& nodes, const OceanShadingRecord& shading,
                       const OceanTreeView& view, OceanQuadNode node);
int OceanQuadNodeFind(const std::vector<OceanQuadNode>& nodes, float x, float y);
int OceanQuadPatternSelect(const std::vector<OceanQuadNode>& nodes, const OceanShadingRecord& shading,
                           const OceanQuadNode& node);

void OceanColorViewCreate();
void OceanViewRender(int camera);
void OceanCameraUpdate(int camera);
