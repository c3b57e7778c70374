// The shadow-map sets (cascade, point, spot), their pipelines and the pieces their passes share:
// which meshes cast and receive, caster culling, the camera's view for the projection passes and the
// one caster draw every kind goes through.
#pragma once
#include "core/render_targets.h"
#include "d3d11/d3d11.h"
#include "d3dx/d3dx_types.h"
#include "effects/camera_shadow_block.h"

#include <cstdint>

struct CameraRecord;
struct MeshRecord;

// One loaded pipeline: its stage slots and its slot in the pipeline table.
struct ShadowPipelineId {
    int vertexShader = 0, geometryShader = 0, pixelShader = 0, pipeline = 0;
};

enum ShadowKind : int { kShadowCascade, kShadowPoint, kShadowSpot, kShadowKindCount };

// The rows of one kind in one tree (plain or clip-plane). Numbered rows hold variants 1..4 at 0..3.
struct ShadowPipelineRows {
    ShadowPipelineId depth, depthMask, depthAlpha;
    ShadowPipelineId projection[4], projectionAlpha[4];
    ShadowPipelineId projectionMask, projectionMaskAlpha; // cascades only
};
extern ShadowPipelineRows gShadowPipelines[kShadowKindCount][2]; // [kind][clip plane]
void ShadowPipelineIdsInit();
void ShadowPipelinesLoad();
// A numbered row's loader: the variant clamped to 1..4. Exposed for its clamp rule.
int ShadowPipelineVariantClamp(int variant);

struct ShadowMapCascadeSet {
    bool created = false;
    int count = 1;
    int size[4] = {1024, 1024, 1024, 1024};
    D3DXMATRIX lightView[4] = {}, lightProjection[4] = {}, lightViewProjection[4] = {};
    D3DXMATRIX cameraViewProjection[4] = {};
    D3DXPLANE frustumPlanes[6] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                                  {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    bool autoManager = false;
    struct BiasConstants {
        float bias[4] = {0.0004f, 0.0003f, 0.0002f, 0.00015f};
        float mapSize = 1024.0f, density = 0.35f, haloBias = 0.5f;
    } biasConstants;
    D3DXMATRIX depthConstants = {};
    D3DXMATRIX projectionConstants[5] = {};
    D3D11_VIEWPORT viewport[4] = {};
    RenderTargetRecord map[4];
    DepthTargetRecord depth;
    ID3D11SamplerState* sampler = nullptr;
};
static_assert(sizeof(ShadowMapCascadeSet::BiasConstants) == 28);
extern ShadowMapCascadeSet gShadowMapCascade;
extern int gShadowMapCascadeSizeClass;
extern float gShadowMapCascadeBiasTable[4][4][4];

// The pixel constants the point and spot casters share (52 bytes) and their fade block (32 bytes).
struct ShadowCasterPixelConstants {
    float bias[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    float density[4] = {0.35f, 0.35f, 0.35f, 0.35f};
    float clipLimit[4] = {39.6f, 39.6f, 39.6f, 39.6f};
    float alphaReference = 0.5f;
};
static_assert(sizeof(ShadowCasterPixelConstants) == 52);
struct ShadowFadeConstants {
    float fadeStart[4] = {1000, 1000, 1000, 1000};
    float fadeEnd[4] = {1100, 1100, 1100, 1100};
};
static_assert(sizeof(ShadowFadeConstants) == 32);
// The projection variant's vertex block of both light kinds (384 bytes).
struct ShadowCasterVertexConstants {
    D3DXMATRIX worldViewProjection;
    D3DXMATRIX lightMatrices[4];
    D3DXVECTOR4 lightPositions[4];
};
static_assert(sizeof(ShadowCasterVertexConstants) == 384);
// The point depth variant's geometry block (388 bytes): six face matrices and the face routed to.
struct ShadowFaceGeometryConstants {
    D3DXMATRIX faces[6];
    int32_t faceIndex;
};
static_assert(sizeof(ShadowFaceGeometryConstants) == 388);

struct ShadowMapPointSet {
    bool created = false;
    int count = 0;
    int sizes[4] = {1024, 1024, 1024, 1024};
    D3DXMATRIX faceView[4][6] = {}, faceViewProjection[4][6] = {};
    D3DXPLANE frustumPlanes[6] = {};
    ShadowCasterVertexConstants casterVertexConstants = {};
    ShadowCasterPixelConstants casterPixelConstants;
    ShadowFadeConstants fadeConstants;
    ShadowFaceGeometryConstants faceGeometryConstants = {};
    D3D11_VIEWPORT viewports[4] = {};
    RenderTargetRecord cubeTargets[4];
    DepthTargetRecord cubeDepth;
    ID3D11SamplerState* sampler = nullptr;
};
extern ShadowMapPointSet gShadowMapPoint;

struct ShadowMapSpotSet {
    bool created = false;
    int count = 0;
    int sizes[4] = {1024, 1024, 1024, 1024};
    D3DXMATRIX lightView[4] = {}, lightViewProjection[4] = {};
    D3DXPLANE frustumPlanes[6] = {};
    D3DXMATRIX depthVertexConstants = {};
    ShadowCasterVertexConstants casterVertexConstants = {};
    ShadowCasterPixelConstants casterPixelConstants;
    ShadowFadeConstants fadeConstants;
    D3D11_VIEWPORT viewports[4] = {};
    RenderTargetRecord spotTargets[4];
    DepthTargetRecord spotDepth;
    ID3D11SamplerState* sampler = nullptr;
};
extern ShadowMapSpotSet gShadowMapSpot;

// The camera's live record, else null.
CameraRecord* ShadowCamera(int camera);
CameraRecord* ShadowCamera(const void* handle);
// Clears a target's view to white (nothing for an empty record).
void ShadowTargetClearWhite(const RenderTargetRecord& target);
// Every live camera's target of a kind cleared to white (a set going away).
void ShadowCamerasClearWhite(RenderTargetRecord CameraShadowBlock::*target);
// The border (cascade, point) or clamp (spot) sampler of a set.
ID3D11SamplerState* ShadowSamplerCreate(bool border);
// The caller's sizes for the point and spot sets: count clamped to 1..4, a null array read as
// 1024 each, each size clamped to 1..8192 and lowered to the first (written back to the caller's
// array). Returns the count.
int ShadowMapSetSizes(int count, int* sizes, int out[4]);

// The view every kind's projection pass draws from: the camera's look-at and the same projection rule
// as the camera render (eye cameras take their eye's projection).
D3DXMATRIX ShadowCameraViewProjection(const CameraRecord& camera);
// A light's view from a location looking along +z turned by the orientation (the zero quaternion is
// no turn), up +y turned the same way.
D3DXMATRIX ShadowLightView(const D3DXVECTOR3& location, const D3DXQUATERNION& orientation);

// What the shadow passes draw: live scene meshes, none of the sprite, light visual, debug visual,
// sky or bounding-box meshes.
bool ShadowMeshQualifies(const MeshRecord& mesh);
// Caster culling against a set's planes: an instance whose shadow culling switch is on is culled when
// all its box corners lie outside one plane.
void ShadowCasterInstancesCull(const D3DXPLANE planes[6]);

// Everything one caster draw binds besides the mesh's own buffers and states.
struct ShadowDraw {
    int pipeline = 0;
    const void* vertexConstants[2] = {};
    size_t vertexSizes[2] = {};
    const void* geometryConstants = nullptr;
    size_t geometrySize = 0;
    const void* pixelConstants[2] = {};
    size_t pixelSizes[2] = {};
    ID3D11ShaderResourceView* views[10] = {};
    ID3D11SamplerState* samplers[10] = {};
    int viewCount = 0;
};
// World matrix of instance 0 stored in the mesh (and its normal matrix), as every caster draw starts.
D3DXMATRIX ShadowMeshWorldUpdate(MeshRecord& mesh);
// The mesh's instances prepared for a shadow draw and the draw issued through the draw module.
void ShadowMeshDraw(int camera, int mesh, const ShadowDraw& draw);
// The caster's alpha source: the alpha texture when set (it wins over a video), else a valid video
// frame. False when it has neither.
bool ShadowAlphaSource(const MeshRecord& mesh, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler);
// A mesh's first diffuse texture (the masked modes cut by its alpha), else the white default.
void ShadowMeshMaskTexture(const MeshRecord& mesh, ID3D11ShaderResourceView** view,
                           ID3D11SamplerState** sampler);
// The white default texture (a map that is not there reads as never shadowing).
ID3D11ShaderResourceView* ShadowWhiteView();

// One caster loop of a pass: the meshes `takes` accepts, queued by the pipeline `pipeline` picks and
// drawn by `draw`, their instances culled against `planes` first and restored after.
struct ShadowCasterPass {
    int camera = 0, map = 0, active = 0;
    bool projection = false;
    // The camera's own view: every mesh it culls wholly is excluded from the receivers for the frame.
    bool excludesUnseen = false;
    bool (*takes)(const MeshRecord& mesh, int map, bool projection) = nullptr;
    int (*pipeline)(const MeshRecord& mesh, bool projection, bool clip, int active) = nullptr;
    void (*draw)(int camera, int mesh, int map, bool projection, bool clip) = nullptr;
};
void ShadowCastersPass(const D3DXPLANE planes[6], const ShadowCasterPass& pass);
// Lowers every mesh's per-frame shadow exclusion (each camera's cascade pass starts from none).
void ShadowFrameExclusionsClear();

// What the point and spot caster draws share: the camera's per-map settings of the kind, the set's
// blocks and maps, and the caster's mode for the kind.
struct ShadowLightKind {
    const D3DXVECTOR3* location;
    const float *density, *clipLimit, *fadeStart, *fadeEnd;
    int count; // maps in the set
    ShadowCasterVertexConstants* vertex;
    ShadowCasterPixelConstants* pixel;
    ShadowFadeConstants* fade;
    const RenderTargetRecord* maps;
    ID3D11SamplerState* sampler;
    int mode;
};
// The light-kind part of a caster draw: in the projection variant the per-map positions, densities (1
// for modes 1 and 2), clip limits and fade ranges with both pixel blocks and the maps; in the depth
// variant the mask texture (mode 2) or the alpha reference; then the alpha source.
void ShadowLightCasterBindings(const MeshRecord& mesh, const ShadowLightKind& kind, bool projection,
                               int active, ShadowDraw& draw);

// A point or spot caster's pipeline: in the depth variant the mask row for mode 2, else the alpha row
// when it has an alpha source; in the projection variant the row of `active` maps, alpha or not.
int ShadowLightPipeline(ShadowKind kind, int mode, const MeshRecord& mesh, bool projection, bool clip,
                        int active);

// The start of a projection pass from the camera: its view published for the draws, the planes the
// casters are culled against, the target bound at the camera's size and cleared.
void ShadowProjectionTargetBegin(const CameraRecord& camera, const RenderTargetRecord& target,
                                 const DepthTargetRecord& depth, D3DXPLANE planes[6]);

// Binds a colour target with a depth target and a viewport, cleared to white and depth 1.
void ShadowTargetBind(ID3D11RenderTargetView* colour, ID3D11DepthStencilView* depth, float width,
                      float height);

// While a target is set the passes draw that planar mirror's reflected view: only the mirror's
// casters, culled by its plane and clipped at it where their entry asks, from the reflected eye.
// Returns the target set before (0: the camera's own view).
int ShadowMirrorTargetSet(int renderTexture2D);
int ShadowMirrorTarget();
// The clip planes of a caster about to be drawn (the mirror's plane when its entry asks, else its
// own when switched on); true when it draws with the clip-plane pipelines.
bool ShadowCasterClipPrepare(int mesh);

// The kinds' passes and releases (the camera render and engine shut-down call them).
void ShadowMapCascadePassRender(int camera);
void ShadowMapPointPassRender(int camera);
void ShadowMapSpotPassRender(int camera);
void ShadowBufferPassRender(int camera);
void CameraShadowBuffersSet(int camera, bool use);
void ShadowMapCascadeAutoFit(int camera);

// The debug visuals, placed by each kind's pass while shown.
extern bool gShadowMapCascadeDebugVisualShown, gShadowMapPointDebugVisualShown,
    gShadowMapSpotDebugVisualShown;
void ShadowMapCascadeDebugVisualUpdate(int camera);
void ShadowMapPointDebugVisualUpdate(int camera);
void ShadowMapSpotDebugVisualUpdate(int camera);

// Benchmark and test hooks, null by default: told of every target a shadow or projection pass binds
// and of every caster draw just before it is issued.
using ShadowTargetObserver = void (*)(ID3D11RenderTargetView* colour, ID3D11DepthStencilView* depth,
                                      float width, float height);
using ShadowDrawObserver = void (*)(int mesh, const ShadowDraw& draw);
void ShadowObserversSet(ShadowTargetObserver target, ShadowDrawObserver draw);
