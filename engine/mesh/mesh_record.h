// The mesh record behind every MD5MESH handle, its per-instance state, the shader-facing blocks
// (the 720-byte material constants and the 416-byte per-instance stream record) and the helpers
// the mesh module shares.
#pragma once
#include "core/object_table.h"
#include "core/render_views.h"
#include "d3d11/d3d11.h"
#include "d3dx/d3dx_math.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "mesh/animation.h"
#include "mesh/mesh_binary.h"
#include "mesh/mesh_effect_blocks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The image of the material pixel-shader constant buffer (uploaded as is).
struct MaterialConstantsBlock {
    D3DXMATRIX textureRotation;           // 0
    D3DXVECTOR4 diffuse;                  // 64
    D3DXVECTOR4 reflRefrColor;            // 80
    D3DXVECTOR4 fogColor;                 // 96
    D3DXVECTOR3 eyePosition;              // 112, written by each draw
    float value124;                       // 124
    D3DXVECTOR2 textureTiling;            // 128
    D3DXVECTOR2 textureTilingAB;          // 136
    D3DXVECTOR4 secondaryAlphaMap;        // 144
    D3DXVECTOR4 texturePan;               // 160
    D3DXVECTOR4 texturePanSecondaryAlpha; // 176
    float reserved192[4];                 // 192
    float specularPower;                  // 208
    float reflectionAmount;               // 212
    float refractionAmount;               // 216
    float textureBlendAB;                 // 220
    float bumpScale;                      // 224
    float fresnelEdge[3];                 // 228
    D3DXMATRIX matrix240;                 // 240
    D3DXMATRIX matrix304;                 // 304
    float reserved368[7];                 // 368
    float value396;                       // 396
    float alphaTolerance;                 // 400
    D3DXVECTOR4 value404;                 // 404
    float values420[11];                  // 420
    D3DXMATRIX mirrorTextureMatrix;       // 464, a mirror's projective texture matrix (transposed)
    D3DXMATRIX refractionTextureMatrix;   // 528, planar glass's, from the camera (transposed)
    D3DXMATRIX view;                      // 592, written by each draw
    D3DXVECTOR4 subSurfaceColor;          // 656
    float reserved672[5];                 // 672
    float value692;                       // 692
    float reserved696[2];                 // 696
    float specularShadowOcclusion;        // 704
    float shadowFresnelFade;              // 708
    float value712;                       // 712
    float value716;                       // 716
};
static_assert(sizeof(MaterialConstantsBlock) == 720);
static_assert(offsetof(MaterialConstantsBlock, diffuse) == 64);
static_assert(offsetof(MaterialConstantsBlock, eyePosition) == 112);
static_assert(offsetof(MaterialConstantsBlock, textureTiling) == 128);
static_assert(offsetof(MaterialConstantsBlock, texturePanSecondaryAlpha) == 176);
static_assert(offsetof(MaterialConstantsBlock, specularPower) == 208);
static_assert(offsetof(MaterialConstantsBlock, fresnelEdge) == 228);
static_assert(offsetof(MaterialConstantsBlock, matrix240) == 240);
static_assert(offsetof(MaterialConstantsBlock, value396) == 396);
static_assert(offsetof(MaterialConstantsBlock, alphaTolerance) == 400);
static_assert(offsetof(MaterialConstantsBlock, value404) == 404);
static_assert(offsetof(MaterialConstantsBlock, values420) == 420);
static_assert(offsetof(MaterialConstantsBlock, mirrorTextureMatrix) == 464);
static_assert(offsetof(MaterialConstantsBlock, view) == 592);
static_assert(offsetof(MaterialConstantsBlock, subSurfaceColor) == 656);
static_assert(offsetof(MaterialConstantsBlock, value692) == 692);
static_assert(offsetof(MaterialConstantsBlock, specularShadowOcclusion) == 704);
static_assert(offsetof(MaterialConstantsBlock, value716) == 716);

// One instance of the per-instance vertex stream (input slot 1).
struct MeshInstanceRecord {
    D3DXVECTOR4 worldColumns[3];         // WORLD0-2
    D3DXVECTOR4 previousWorldColumns[3]; // WORLD3-5 (sprites: their tile and UV values)
    D3DXVECTOR4 normalColumns[3];        // WORLD6-8
    D3DXVECTOR4 masks;                   // WORLD9: tessellation factor, motion-blur mask, glow, halo bias
    D3DXVECTOR4 clipPlane;               // WORLD10
    D3DXVECTOR4 lightLocations[4];       // WORLD11-14 (w: spot direction and cone of slot 0)
    D3DXVECTOR4 lightColors[4];          // WORLD15-18 (w: spot direction and cone of slot 1)
    D3DXVECTOR4 lightThirdValues;        // WORLD19
    D3DXVECTOR4 lightRanges;             // WORLD20
    D3DXVECTOR4 lightFallOffs;           // WORLD21
    uint32_t lightCountAndSpotFlags[4];  // WORLD22 (uint4)
    D3DXVECTOR4 spotSlot2;               // WORLD23
    D3DXVECTOR4 spotSlot3;               // WORLD24
    D3DXVECTOR4 color;                   // COLOR (w: spot flag of slot 3)
};
static_assert(sizeof(MeshInstanceRecord) == 416);
static_assert(offsetof(MeshInstanceRecord, previousWorldColumns) == 48);
static_assert(offsetof(MeshInstanceRecord, normalColumns) == 96);
static_assert(offsetof(MeshInstanceRecord, masks) == 144);
static_assert(offsetof(MeshInstanceRecord, clipPlane) == 160);
static_assert(offsetof(MeshInstanceRecord, lightLocations) == 176);
static_assert(offsetof(MeshInstanceRecord, lightColors) == 240);
static_assert(offsetof(MeshInstanceRecord, lightThirdValues) == 304);
static_assert(offsetof(MeshInstanceRecord, lightRanges) == 320);
static_assert(offsetof(MeshInstanceRecord, lightFallOffs) == 336);
static_assert(offsetof(MeshInstanceRecord, lightCountAndSpotFlags) == 352);
static_assert(offsetof(MeshInstanceRecord, spotSlot2) == 368);
static_assert(offsetof(MeshInstanceRecord, spotSlot3) == 384);
static_assert(offsetof(MeshInstanceRecord, color) == 400);

constexpr int kMeshVertexStride = 72, kMeshFaceStride = 12, kMeshInstanceStride = 416;
constexpr int kMeshTextureListCount = 27;

// Everything one instance owns. Imposter creation copies instance 0 into every new element, so
// each instance has its own light blocks and corners by value (none is ever shared).
struct MeshInstanceState {
    uint8_t shown = 0;
    float tessellationFactor = 1.0f;
    uint8_t clipPlaneEnabled = 0;
    D3DXVECTOR3 location{0, 0, 0}, previousLocation{0, 0, 0};
    D3DXVECTOR3 scale{1, 1, 1}, previousScale{1, 1, 1};
    D3DXQUATERNION orientation{0, 0, 0, 1}, previousOrientation{0, 0, 0, 1};
    D3DXVECTOR4 color{1, 1, 1, 1};
    D3DXMATRIX worldMatrix, previousWorldMatrix, normalMatrix;
    D3DXPLANE clipPlane{0, 0, 0, 0};
    D3DXMATRIX clipPlaneOrientation; // the inverse rotation of the orientation set
    D3DXVECTOR3 clipPlaneLocation{0, 0, 0};
    D3DXMATRIX shadowWorldMatrix, shadowNormalMatrix;
    // Point-light slots, filled by the closest-light search.
    D3DXVECTOR4 lightLocations[4] = {};
    D3DXVECTOR4 lightColors[4] = {};
    D3DXVECTOR4 lightThirdValues[4] = {};
    float lightRanges[4] = {};
    float lightFallOffs[4] = {};
    int lightSlotCount = 0;
    D3DXVECTOR4 spotDirections[4] = {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}};
    int spotFlags[4] = {};
    int closestPointLights[4] = {0, 1, 2, 3};
    uint8_t pointLightSlotEnabled[4] = {};
    int pointLightFixedIndex[4] = {0, 1, 2, 3};
    uint8_t pointLightAuto = 0;
    D3DXVECTOR3 maskValues{1, 0, 0}; // motion-blur mask, glow mask, shadow halo bias
    uint8_t motionBlurMask = 1, glow = 0;
    int shownInstanceList = 0;
    D3DXVECTOR3 boundingSphereCentre{0, 0, 0};
    float boundingSphereRadius = 1.0f;
    D3DXVECTOR3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};
    D3DXVECTOR3 aabbCorners[8] = {};
    uint8_t aabbAutoCull = 0;
    float aabbCullMargin = 0.0f, aabbCullValue = 1.0f;
    uint8_t shadowAabbAutoCull = 0;
    float shadowAabbCullMargin = 0.0f, shadowAabbCullValue = 1.0f;
    uint8_t culled = 0, culledQuery = 0;
    D3DXVECTOR2 spriteLocation{0, 0}, spriteTileCount{1, 1}, spriteUVGrid{1, 1}, spriteUVGridPos{0, 0};

    MeshInstanceState();
};

// What the closest-light search reads of one instance, packed so that a pass over thousands of
// instances reads 40 bytes each instead of the whole instance: kept beside `instances` (rebuilt with
// it, updated by the location and light-selection setters) and the search's last choice. Each
// setter raises `version` (atomically: the search thread reads it); the search notes the version
// it chose for, so an instance that has not changed since, under unchanged lights, is passed over.
struct LightSearchEntry {
    D3DXVECTOR3 location{0, 0, 0};
    uint8_t automatic = 0;
    uint8_t slotsEnabled = 0; // bit k: slot k enabled
    int16_t chosenCount = 0;  // lightSlotCount as last written
    int32_t chosen[4] = {0, 1, 2, 3};
    uint32_t version = 0;
    uint32_t searchedVersion = ~0u; // none yet
};
static_assert(sizeof(LightSearchEntry) == 40);

struct MeshTextureList {
    std::vector<intptr_t> textures;
    uint8_t valid = 0;
};

struct MeshRecord : ke2::TableSlot {
    // Identity and geometry.
    std::string name;
    uint8_t jointNamesNarrow = 0;
    ID3D11Buffer* vertexBuffer = nullptr;
    ID3D11Buffer* instanceBuffer = nullptr;
    ID3D11Buffer* indexBuffer = nullptr;
    int vertexCount = 0, faceCount = 0, weightCount = 0;
    std::vector<MESHVERTEX> vertices, animatedVertices, uploadVertices;
    std::vector<MESHFACE> faces;

    // Fixed-function state: each object is rebuilt from its description.
    ID3D11RasterizerState* rasterizerState = nullptr;
    D3D11_RASTERIZER_DESC rasterizerDesc;
    ID3D11RasterizerState* shadowRasterizerState = nullptr;
    D3D11_RASTERIZER_DESC shadowRasterizerDesc;
    ID3D11RasterizerState* noCullRasterizerState = nullptr;
    D3D11_RASTERIZER_DESC noCullRasterizerDesc;
    ID3D11RasterizerState* fourthRasterizerState = nullptr;
    D3D11_RASTERIZER_DESC fourthRasterizerDesc;
    ID3D11BlendState* blendState = nullptr;
    D3D11_BLEND_DESC blendDesc;
    ID3D11DepthStencilState* depthStencilState = nullptr;
    D3D11_DEPTH_STENCIL_DESC depthStencilDesc;

    // Drawing selection.
    int topology[3] = {4, 4, 4};
    uint8_t isBoundingBoxMesh = 0;
    D3DXVECTOR3 location{0, 0, 0}, scale{1, 1, 1};
    D3DXQUATERNION orientation{0, 0, 0, 0};
    D3DXMATRIX worldMatrix{}, previousWorldMatrix{}, worldInverseTransposeMatrix{},
        worldViewProjectionMatrix{}, previousWorldViewProjectionMatrix{};
    float smoothing = 1.0f;
    int vertexCopies = 1;
    float tessellationConstants[12] = {0.25f, 0.25f, 0.25f, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int pipeline = 0;
    int groupPipelines[4][3] = {};
    int untessellatedPipelines[5] = {};
    MaterialConstantsBlock materialConstants;

    // Instances: every per-instance value lives in `instances` (instanceCount elements).
    int instanceCount = 1;
    int shownInstanceCount = 0;
    int instanceBufferShownCount = 0;
    std::vector<MeshInstanceState> instances;
    std::vector<LightSearchEntry> lightSearchEntries; // one per element of `instances`

    // Bounds in mesh space.
    D3DXVECTOR3 boundingSphereCentre{0, 0, 0};
    float boundingSphereRadius = 1.0f;
    D3DXVECTOR3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};

    // Lighting and flags.
    uint8_t worldMatricesValid = 0;
    uint8_t motionPauseIgnore = 0;
    float viewportSize[2] = {1024.0f, 768.0f};
    uint8_t tessellationDistanceMode = 0, tessellationConstantMode = 0;
    float tessellationLodRange[2] = {1.0f, 10.0f};
    float tessellationLodValues[2] = {1.0f, 4.0f};
    uint8_t tessellated = 0, tessellatedDisplacement = 0, flatPlane = 0;
    MeshTextureList textureLists[kMeshTextureListCount];
    ID3D11Query* statisticsQuery = nullptr;
    ID3D11Query* occlusionQuery = nullptr;
    uint8_t statisticsQueryCreated = 0, occlusionQueryCreated = 0;
    uint8_t statisticsQueryEnabled = 0, occlusionQueryEnabled = 0;
    uint8_t queryIssued[2] = {}; // the draw's query bracket ran (the frame end clears the first)
    uint8_t queryPeriodFlag = 0; // cleared 20 times a second by the frame end
    D3D11_QUERY_DATA_PIPELINE_STATISTICS statistics{};
    uint64_t occlusionQueryResult = 0;
    uint8_t directionalLightEnabled[4] = {};
    uint8_t pointLightEnabled[4] = {};
    int pointLightIndex[4] = {0, 1, 2, 3};
    uint8_t drawnThisFrame = 0;
    uint8_t isSprite = 0, isPointLightVisual = 0, isShadowMapDebugVisual = 0;
    int sprite = 0; // the sprite slot whose quad this is

    // Skeleton and animation (the animation module fills these).
    int jointCount = 0, animationSetCount = 0, currentAnimationSet = 0, nextAnimationSet = 0;
    float animationSpeed = 0.0f, blendSpeed = 0.0f, blendProgress = 0.0f;
    uint8_t animated = 0, blendParentRelative = 0, animationReady = 0, animationPauseIgnore = 0;
    // Held by the record, so that a destroyed slot's reuse starts without them.
    MeshSkinningData skinning;         // a loaded main mesh's weights and joints (MeshSkinningGet)
    MeshAnimationState animationState; // valid while animated (MeshAnimationStateGet)

    // Parts and helpers.
    int partCount = 0; // a main mesh counts itself
    std::vector<int> subParts;
    uint8_t isSubPart = 0;
    int parentMesh = 0;
    int boundingBoxMesh = 0;
    uint8_t isSkyBoxMesh = 0, isSkyDomeMesh = 0, isOcean = 0;
    // The sky box's own vertex constants, uploaded as these 76 bytes: the box's rotation, the eye.
    D3DXMATRIX skyRotationMatrix{};
    D3DXVECTOR3 skyEyeLocation{0, 0, 0};

    // Effects of other modules.
    uint8_t planarMirrorCaster = 0; // drawn into some live mirror
    std::vector<PlanarMirrorCasterEntry> planarMirrorCasters;
    int planarMirrorTarget = 0;
    // The ocean mesh's second mirror matrix: the reflected view with y and z exchanged.
    D3DXMATRIX oceanReflectionViewMatrix{};
    uint8_t hasPlanarGlassView = 0;
    RenderViewRecord planarGlassView; // the refraction map of a planar-glass mesh
    int planarGlassRefractionTarget = 0;
    uint8_t fluidSeedMapCaster = 0; // only-when-moved: seed maps skip the caster while it stands still
    uint8_t subSurfaceObject = 0, subSurfaceMaterial = 0;
    intptr_t subSurfaceTexture = 0;
    int cubicEnvironmentMap = 0;
    std::vector<int32_t> cubicEnvironmentMapCasters; // cube maps this mesh is drawn into, repeats kept
    intptr_t shadowAlphaTexture = 0, shadowAlphaVideo = 0;
    float shadowAlphaThreshold = 0.5f;
    uint8_t castsCascadeShadow = 0;
    int cascadeShadowMode = 0;
    uint8_t castsPointShadow[4] = {}, castsAnyPointShadow = 0;
    int pointShadowMode = 0;
    uint8_t castsSpotShadow[4] = {}, castsAnySpotShadow = 0;
    int spotShadowMode = 0;
    uint8_t shadowMapBound = 0;
    // Kept out of the shadow and projection receivers for the rest of the frame: the camera's
    // cascade pass raises it for a mesh its view culls wholly, and the frame's end clears it.
    uint8_t shadowFrameExcluded = 0;
    uint8_t hasHbaoMask = 0;
    intptr_t hbaoMaskTexture = 0;
    uint8_t fogEnabled = 0;
    float fogStart = 1.0f, fogEnd = 25.0f;
    uint8_t clipPlaneEnabled = 0;
    int materialKind = 0, materialVariant = 0, tessellationCombo = 0;
    // What the material set operations keep besides kind and variant (the materials module's).
    uint8_t materialFeature[2] = {};
    uint8_t tessellatedSmooth = 0, tessellatedNormalMap = 0;
    uint8_t planarMirrorMaterial = 0, planarGlassReceiver = 0;
    uint8_t cubeMapMaterial = 0, sharesParentCubeMap = 0, subSurface3D = 0;
    intptr_t materialTextureCube = 0; // the TEXTURECUBE a reflective material was given
    MeshTextureProjectionBlock textureProjection;

    // One byte per camera slot; kept across destruction and reuse.
    std::vector<uint8_t> cameraRenderFlags;

    MeshRecord();
};

extern ke2::ObjectTable<MeshRecord> gMeshTable;
extern bool gAnyMeshHbaoMask;
extern bool gAABBVisible; // the engine's bounding-box display is on

void MeshRecordInit(MeshRecord& mesh);
void MaterialConstantsInit(MaterialConstantsBlock& block);
void MaterialConstantsReset(MaterialConstantsBlock& block);
void MeshInstanceRecordInit(MeshInstanceRecord& record);
// Releases everything the slot owns and restores the defaults (the camera flags stay).
void MeshRecordRelease(int slot);

// The live record of a handle or slot, else null.
inline MeshRecord* MeshGet(intptr_t handle) {
    return gMeshTable.Get(handle);
}
inline MeshRecord* MeshGet(MD5MESH* handle) {
    return gMeshTable.Get(handle);
}
inline MD5MESH* MeshHandle(int slot) {
    return ke2::HandleFromSlot<MD5MESH>(slot);
}
inline int MeshSlot(MD5MESH* handle) {
    return static_cast<int>(reinterpret_cast<intptr_t>(handle));
}

// The world, normal (inverse of the transposed world) matrices of a transform: scaling x rotation x
// translation.
D3DXMATRIX MeshWorldMatrix(const D3DXVECTOR3& scale, const D3DXQUATERNION& orientation,
                           const D3DXVECTOR3& location);
D3DXMATRIX MeshNormalMatrix(const D3DXMATRIX& world);
// The per-instance stream record of instance i as the creation fills it: the three matrices,
// WORLD9 (1, 1, 1, 1), the clip plane and the colour.
MeshInstanceRecord MeshInstanceRecordFromInstance(const MeshInstanceState& instance);
// A dynamic buffer with CPU write access (null when the width is 0 or creation fails).
ID3D11Buffer* MeshDynamicBufferCreate(UINT byteWidth, UINT bindFlags);
// Map with WRITE_DISCARD, copy, unmap; nothing for a null buffer or a failed map.
void MeshBufferWrite(ID3D11Buffer* buffer, const void* data, size_t bytes);
// The light search hold of every rebuild of the mesh or instance arrays.
void MeshListChangeBegin();
// The search entries of every instance rebuilt from the instances (after `instances` is rebuilt),
// and one instance's location and light selection copied into its entry (after a setter).
void MeshLightSearchEntriesBuild(MeshRecord& mesh);
void MeshLightSearchEntrySync(MeshRecord& mesh, const MeshInstanceState& instance);

// The setter rules. ForMesh: the change on instance 0 of this mesh, then, for a main mesh asked to,
// the same on each sub-part. ForMeshAndParts: the calls without a switch, which always reach them.
template <class Apply> void MeshWithParts(MD5MESH* handle, bool reachParts, Apply apply) {
    MeshRecord* m = MeshGet(handle);
    if (!m || m->instances.empty()) return;
    apply(*m, m->instances[0]);
    if (!reachParts) return;
    const std::vector<int> parts = m->subParts;
    for (int part : parts)
        if (MeshRecord* p = MeshGet(part); p && !p->instances.empty()) apply(*p, p->instances[0]);
}
template <class Apply> void ForMesh(MD5MESH* handle, bool subParts, Apply apply) {
    const MeshRecord* m = MeshGet(handle);
    MeshWithParts(handle, m && !m->isSubPart && subParts, apply);
}
template <class Apply> void ForMeshAndParts(MD5MESH* handle, Apply apply) {
    MeshWithParts(handle, true, apply);
}

// Shared by the mesh and imposter setters: the scale with its bounding sphere, the light selection.
void MeshInstanceScaleSet(const MeshRecord& mesh, MeshInstanceState& instance, const D3DXVECTOR3& scale);
void MeshInstancePointLightsSet(MeshInstanceState& instance, bool automatic, bool s0, int i0, bool s1, int i1,
                                bool s2, int i2, bool s3, int i3);
// A pose joint placed by an instance's transform, as the setters move joints at once: the position
// scaled, turned and moved; the orientation inverse(pose) x the instance's.
D3DXVECTOR3 MeshJointPlacedPosition(const MeshJointRecord& pose, const MeshInstanceState& instance);
D3DXQUATERNION MeshJointPlacedOrientation(const MeshJointRecord& pose, const MeshInstanceState& instance);

// Box meshes.
int MeshBoundingBoxCreate(const D3DXVECTOR3& min, const D3DXVECTOR3& max);
void MeshBoundingBoxUpdate(const D3DXVECTOR3& min, const D3DXVECTOR3& max, int mesh);

// Instances.
void MeshImpostersCreateBody(int mesh, int count, bool withSubParts);
void MeshImpostersRelease(int mesh, bool withSubParts);

// Sub-parts: makes `part` a sub-part of the main mesh `mainMesh` (for the loaders). False when
// either is not live, part is already a sub-part or part is the main mesh.
bool MeshSubPartAdd(int mainMesh, int part);

// Render states.
void MeshDepthWriteMaskSet(MD5MESH* mesh, int mask);
void MeshDepthTestDisable(MD5MESH* mesh);
void MeshStatesCreate(MeshRecord& mesh);

// Clip planes of every instance from the mesh's own settings (the mirror and glass passes give the
// plane point and rotation instead).
void MeshInstanceClipPlanesCompute(int mesh, bool mirrorPass, bool glassPass, int target);
// The mirror pass's plane for every instance: 0.01 behind the mirror along its -z, its normal
// pointing away from the reflected viewer.
void MeshInstanceMirrorClipPlanesCompute(int mesh, const D3DXVECTOR3& mirrorLocation,
                                         const D3DXQUATERNION& mirrorOrientation, const D3DXVECTOR3& viewer);
// The glass pass's plane of a refraction caster (from its planarGlassRefractionTarget), facing away
// from the camera; flat glass's plane moves 0.05 towards the camera. Returns the camera's mirror
// clip scale: 1.025 with the camera on the glass's -z side, else 0.975.
float MeshInstanceGlassClipPlanesCompute(int mesh, const D3DXVECTOR3& cameraLocation,
                                         const D3DXQUATERNION& cameraOrientation);
