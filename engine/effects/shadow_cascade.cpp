// Cascade shadow maps of the first directional light: the engine-wide set of up to four square depth
// maps, each camera's placement of the cascades (by hand or fitted to the light), and the per-camera
// pass that draws the casters into every cascade and then from the camera into its shadow buffer.
#include "core/device.h"
#include "d3dx/d3dx_math.h"
#include "effects/planar_mirrors.h"
#include "effects/shadow_maps.h"
#include "ke2_maths.h"
#include "ke2_shadows.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/frustum_culling.h"
#include "render/lights.h"
#include "render/services.h"

#include <algorithm>

// Draws casters into a set of light depth maps and then projects those maps onto the scene from
// the camera. One engine-wide set holds the maps, matrices and scratch constants, while each
// camera's block holds where its cascades lie, so the maps are redrawn for each camera and are
// valid only within its pass. The set must be created before the camera setters have any effect,
// and the camera needs its own buffers before anything is drawn. Placement comes either from the
// setters or from ShadowMapCascadeAutoFit, which rewrites it at the start of the pass.
ShadowMapCascadeSet gShadowMapCascade;
// First index into the bias table, 0 to 3, chosen from the map size at creation.
int gShadowMapCascadeSizeClass = 0;
float gShadowMapCascadeBiasTable[4][4][4] = {};

namespace {

// Indexed by size class, cascade and light elevation. The auto fit uses the first column for
// middling elevations and moves to the last as the light nears either 80 or 5 degrees, so bias
// grows towards both extremes.
constexpr float kBiasRows[4][4][4] = {
    {{0.0011f, 0.0018f, 0.0034f, 0.0068f},
     {0.0008f, 0.0012f, 0.0022f, 0.0042f},
     {0.0005f, 0.0008f, 0.0015f, 0.003f},
     {0.0005f, 0.0008f, 0.0012f, 0.002f}},
    {{0.0024f, 0.0032f, 0.006f, 0.0112f},
     {0.0012f, 0.0016f, 0.003f, 0.0056f},
     {0.0006f, 0.0009f, 0.0015f, 0.0028f},
     {0.0005f, 0.0008f, 0.0012f, 0.002f}},
    {{0.0032f, 0.0044f, 0.008f, 0.0152f},
     {0.0016f, 0.002f, 0.0038f, 0.0072f},
     {0.0008f, 0.001f, 0.0016f, 0.0032f},
     {0.0005f, 0.0008f, 0.0012f, 0.002f}},
    {{0.0024f, 0.0038f, 0.0078f, 0.0182f},
     {0.0016f, 0.002f, 0.0038f, 0.0074f},
     {0.0006f, 0.0008f, 0.0016f, 0.0028f},
     {0.0005f, 0.0008f, 0.0012f, 0.002f}},
};

// std::clamp needs an upper bound of at least 0, so callers first check that the set exists;
// creation guarantees a count of 1 or more. With two cascades, index 5 becomes 1.
int CascadeIndex(int cascade) {
    return std::clamp(cascade, 0, gShadowMapCascade.count - 1);
}

// The live camera of an export, while the set exists.
CameraRecord* CameraWithSet(CAMERA* camera) {
    return gShadowMapCascade.created ? ShadowCamera(camera) : nullptr;
}

bool Takes(const MeshRecord& m, int, bool) {
    return m.castsCascadeShadow != 0;
}

// In the depth pass a mask wins over an alpha texture, whereas in the projection pass the two
// combine. Only the unmasked projection pipelines differ by cascade count, with row n - 1 serving
// n cascades.
int PipelineFor(const MeshRecord& m, bool projection, bool clip, int) {
    const ShadowPipelineRows& rows = gShadowPipelines[kShadowCascade][clip ? 1 : 0];
    ID3D11ShaderResourceView* v = nullptr;
    ID3D11SamplerState* s = nullptr;
    const bool alpha = ShadowAlphaSource(m, &v, &s);
    const bool mask = m.cascadeShadowMode == 2;
    const int n = std::clamp(gShadowMapCascade.count, 1, 4);
    if (!projection) return (mask ? rows.depthMask : alpha ? rows.depthAlpha : rows.depth).pipeline;
    if (mask) return (alpha ? rows.projectionMaskAlpha : rows.projectionMask).pipeline;
    return (alpha ? rows.projectionAlpha[n - 1] : rows.projection[n - 1]).pipeline;
}

// Fills the set's shared constant blocks and draws one mesh from them at once, so their contents
// last only until the next caster. The depth pass needs a single world-to-light matrix; the
// projection pass needs the camera's matrix and the matrices of the whole set.
void CastersDraw(int camera, int mesh, int cascade, bool projection, bool clip) {
    MeshRecord* m = gMeshTable.Get(mesh);
    CameraRecord* c = ShadowCamera(camera);
    if (!m || !c) return;
    ShadowMapCascadeSet& set = gShadowMapCascade;
    const D3DXMATRIX world = ShadowMeshWorldUpdate(*m);
    ShadowDraw d;
    d.pipeline = PipelineFor(*m, projection, clip, set.count);
    if (!projection) {
        // The first instance's value serves the whole mesh, with 0.5 when there are no instances.
        set.biasConstants.haloBias = m->instances.empty() ? 0.5f : m->instances[0].maskValues.z;
        D3DXMatrixMultiply(&set.depthConstants, &world, &set.lightViewProjection[cascade]);
        d.vertexConstants[0] = &set.depthConstants;
        d.vertexSizes[0] = sizeof set.depthConstants;
    } else {
        D3DXMatrixMultiply(&set.projectionConstants[0], &world, &set.cameraViewProjection[0]);
        // With the scaling below, this maps light clip space from -1..1 to texture space 0..1,
        // flipping y. At size 1024 the offset is 0.000488 + 0.49955, about 0.50004. One offset
        // serves all the cascades because creation gives them the same size.
        const float o = 0.5f / static_cast<float>(set.size[cascade]) + 0.49955f;
        D3DXMATRIX t;
        D3DXMatrixScaling(&t, 0.5f, -0.5f, 1.0f);
        t._41 = o;
        t._42 = o;
        // Entries 1 to 4 carry no world matrix, unlike entry 0.
        for (int i = 0; i < 4; ++i)
            D3DXMatrixMultiply(&set.projectionConstants[1 + i], &set.lightViewProjection[i], &t);
        std::copy(c->shadow.cascadeBias, c->shadow.cascadeBias + 4, set.biasConstants.bias);
        set.biasConstants.mapSize = static_cast<float>(set.size[cascade]);
        set.biasConstants.density = c->shadow.cascadeDensity;
        d.vertexConstants[0] = set.projectionConstants;
        d.vertexSizes[0] = sizeof set.projectionConstants;
        for (int i = 0; i < 4; ++i) {
            // Missing cascades get a white view, so the mask and alpha textures appended below
            // follow a fixed four entries whatever the count.
            d.views[d.viewCount] = i < set.count ? set.map[i].shaderResourceView : ShadowWhiteView();
            d.samplers[d.viewCount++] = set.sampler;
        }
    }
    d.vertexConstants[1] = &set.biasConstants;
    d.vertexSizes[1] = sizeof set.biasConstants;
    d.pixelConstants[0] = &set.biasConstants;
    d.pixelSizes[0] = sizeof set.biasConstants;
    ID3D11ShaderResourceView* v = nullptr;
    ID3D11SamplerState* s = nullptr;
    if (m->cascadeShadowMode == 2) {
        ShadowMeshMaskTexture(*m, &v, &s);
        d.views[d.viewCount] = v;
        d.samplers[d.viewCount++] = s;
    }
    if (ShadowAlphaSource(*m, &v, &s)) {
        d.views[d.viewCount] = v;
        d.samplers[d.viewCount++] = s;
    }
    ShadowMeshDraw(camera, mesh, d);
}

// The shared caster walk receives set.frustumPlanes, so the caller must have filled them for the
// view about to be drawn.
void CastersPass(int camera, int cascade, bool projection) {
    ShadowCasterPass pass;
    pass.camera = camera;
    pass.map = cascade;
    pass.projection = projection;
    pass.excludesUnseen = projection;
    pass.active = gShadowMapCascade.count;
    pass.takes = Takes;
    pass.pipeline = PipelineFor;
    pass.draw = CastersDraw;
    ShadowCastersPass(gShadowMapCascade.frustumPlanes, pass);
}

} // namespace

void ShadowMapCascadePassRender(int camera) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    ShadowFrameExclusionsClear(); // another camera's view says nothing of this one's
    CameraShadowBlock& b = c->shadow;
    if (!b.cascadeBuffersCreated) {
        ShadowTargetClearWhite(b.cascadeProjection);
        return;
    }
    ShadowMapCascadeSet& set = gShadowMapCascade;
    // The fit must come before the loop, which reads the locations, extents and depths it writes.
    if (set.autoManager) ShadowMapCascadeAutoFit(camera);
    if (!set.created) return;
    if (b.cascadeEnabled) {
        for (int i = 0; i < set.count; ++i) {
            set.lightView[i] = ShadowLightView(b.cascadeFocusLocation[i], b.cascadeFocusOrientation[i]);
            D3DXMatrixOrthoLH(&set.lightProjection[i], b.cascadeExtent[i], b.cascadeExtent[i], 1.0f,
                              b.cascadeDepth[i]);
            D3DXMatrixMultiply(&set.lightViewProjection[i], &set.lightView[i], &set.lightProjection[i]);
            // One plane array is overwritten for each cascade, so its casters have to be drawn
            // before the next turn of the loop.
            FrustumPlanesFromMatrix(set.lightViewProjection[i], set.frustumPlanes);
            const float size = static_cast<float>(set.size[i]);
            // All cascades share a single depth buffer, which works because their maps are equal
            // in size and drawn one after another.
            ShadowTargetBind(set.map[i].renderTargetView, set.depth.depthStencilView, size, size);
            CastersPass(camera, i, false);
        }
    }
    ShadowProjectionTargetBegin(*c, b.cascadeProjection, b.shadowDepth, set.frustumPlanes);
    // Read from the published view rather than the camera record, so the projection follows
    // whichever view was published last, such as a mirror's.
    set.cameraViewProjection[0] = gPassViewProjection;
    CastersPass(camera, 0, true);
    // With cascades off for this camera the light maps were not redrawn, so whatever was just
    // projected is wiped to unshadowed.
    if (!b.cascadeEnabled) ShadowTargetClearWhite(b.cascadeProjection);
    if (gShadowMapCascadeDebugVisualShown) ShadowMapCascadeDebugVisualUpdate(camera);
}

void ShadowMapCascadeMirrorPassRender(int camera, int mirror) {
    const int previous = ShadowMirrorTargetSet(mirror);
    ShadowMapCascadePassRender(camera);
    // Puts back the target that was set before, so later passes do not go on drawing for this
    // mirror.
    ShadowMirrorTargetSet(previous);
}

// Works out each cascade's centre, width, depth range and bias from the camera's pose and the
// elevation of the first directional light. It overwrites values set by hand.
void ShadowMapCascadeAutoFit(int camera) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c || !gShadowMapCascade.created) return;
    CameraShadowBlock& b = c->shadow;
    D3DXQUATERNION light = gDirectionalLights[0].orientation;
    D3DXVECTOR3 euler;
    iQuaternionToEulerAngles(&light, &euler);
    // With elevation held to 5..80 degrees, one of the two branches below applies to each cascade.
    // The light rotation is rebuilt from the clamped angle so that placement and bias agree.
    euler.x = std::clamp(euler.x, 5.0f, 80.0f);
    iQuaternionFromEulerAngles(&light, euler.x, euler.y, euler.z);
    const float a = euler.x;
    const float t = b.cascadeAutoScale, m = b.cascadeAutoDistance * t;
    // Cascade widths in world units: at scale 1 they are 20, 80, 160 and 500.
    const float spans[4] = {t * 20, t * 80, t * 160, t * 500};
    const float k1s[4] = {41, 70, 112, 450}, k2s[4] = {20 * t, 40, 88, 280};
    // Below the height limit the cascades are anchored to y = 0, so small vertical camera moves do
    // not shift them.
    const bool low = c->location.y < b.cascadeAutoHeight;
    D3DXVECTOR3 base = c->location;
    if (low) base.y = 0;
    for (int i = 0; i < gShadowMapCascade.count; ++i) {
        const float S = spans[i], K1 = k1s[i], K2 = k2s[i];
        float H = S / 2;
        // r0 is how far the light's eye stands back from the centre, r1 the far plane and r2 a
        // lift along the camera's up axis.
        float r0 = m, r1 = m + H, r2 = 0;
        if (a >= 45 && a < 90) {
            // At 45 degrees, with scale 1 and distance 80, cascade 0 gets I = 41 and r1 = 20 + 80
            // + 41 = 141. r0 is then 121 for a low camera and 70.5 for a high one.
            const float I = iFloatInterpolate(a, 90, 45, 0, K1);
            r1 = K2 + m + I;
            r0 = low ? m + I : r1 * 0.5f;
        } else if (a >= 1 && a < 45) {
            // In the same example E is 121, so a low camera starts at r0 = 121 and r1 = 141,
            // matching the steep branch at 45 degrees, and both grow as the light sinks. A high
            // camera gets a fixed r1 of 20 + 242 = 262.
            const float E = m + K1;
            if (low) {
                r0 = iFloatInterpolate(a, 45, 0, E, m);
                r1 = iFloatInterpolate(a, 45, 0, K2 + E, K2 + 2 * E);
            } else {
                r1 = K2 + 2 * E;
                r0 = r1 * 0.5f;
            }
            // The lift grows from 0 at 45 degrees towards a quarter of the width as the light
            // nears the horizon.
            r2 = iFloatInterpolate(a, 45, 0, 0, H * 0.5f);
        }
        const float* R = gShadowMapCascadeBiasTable[gShadowMapCascadeSizeClass][i];
        float& bias = b.cascadeBias[i];
        if (a >= 45 && a < 90) {
            // The ranges overlap by a degree and the later test wins: at 59.5 the bias comes from
            // the second blend, not the first.
            bias = R[0];
            if (a > 45 && a < 60) bias = iFloatInterpolate(a, 45, 60, R[0], R[1]);
            if (a > 59 && a < 70) bias = iFloatInterpolate(a, 59, 70, R[1], R[2]);
            if (a > 69 && a < 81) bias = iFloatInterpolate(a, 69, 80, R[2], R[3]);
        } else if (a >= 1 && a < 45) {
            // From 30 up to 45 degrees no test matches, so the bias keeps the value it already
            // had.
            if (a > 20 && a < 30) bias = iFloatInterpolate(a, 30, 20, R[0], R[1]);
            if (a > 10 && a < 20) bias = iFloatInterpolate(a, 20, 10, R[1], R[2]);
            if (a > 5 && a < 10) bias = iFloatInterpolate(a, 10, 5, R[2], R[3]);
        }
        // Pulls the nearest cascade towards the camera: at scale 1 its centre moves from 10 to 8
        // units ahead, so a width of 20 reaches about 2 units behind the eye.
        if (i == 0 && 5 * t > 2) H -= 2;
        // The centre offset turns with the camera and the step back turns with the light, so the
        // light's eye ends up r0 behind the focus along its own direction.
        D3DXVECTOR3 centreOffset{0, r2, H}, back{0, 0, -r0}, p, q;
        iVectorRotate(&p, &centreOffset, &c->orientation);
        iVectorRotate(&q, &back, &light);
        b.cascadeFocusLocation[i] = base + p + q;
        b.cascadeFocusOrientation[i] = light;
        b.cascadeExtent[i] = S;
        b.cascadeDepth[i] = r1;
    }
}

void iShadowMapCascadeCreate(int count, int sizeType) {
    ShadowMapCascadeSet& set = gShadowMapCascade;
    if (set.created) return;
    set.count = std::clamp(count, 1, 4);
    sizeType = std::clamp(sizeType, 0, 6);
    // Doubles with each step: type 0 gives 128, 3 gives 1024 and 6 gives 8192.
    const int size = 128 << sizeType;
    // The bias table has four size classes, so maps of 1024 and above share the last.
    gShadowMapCascadeSizeClass = std::min(sizeType, 3);
    for (int i = 0; i < 4; ++i)
        set.size[i] = size;
    for (int i = 0; i < set.count; ++i)
        set.viewport[i] = {0, 0, static_cast<float>(size), static_cast<float>(size), 0, 1};
    if (!set.sampler) set.sampler = ShadowSamplerCreate(true);
    for (int i = 0; i < set.count; ++i)
        RenderTargetCreate(&set.map[i], static_cast<float>(size), static_cast<float>(size),
                           DXGI_FORMAT_R32_FLOAT);
    DepthTargetCreate(&set.depth, static_cast<float>(size), static_cast<float>(size));
    std::copy(&kBiasRows[0][0][0], &kBiasRows[0][0][0] + 64, &gShadowMapCascadeBiasTable[0][0][0]);
    set.biasConstants.mapSize = static_cast<float>(size);
    set.created = true;
}

void iShadowMapCascadeDestroy() {
    ShadowMapCascadeSet& set = gShadowMapCascade;
    if (!set.created) return;
    // The cameras' buffers would otherwise keep showing the last shadows once the maps are gone.
    ShadowCamerasClearWhite(&CameraShadowBlock::cascadeProjection);
    for (RenderTargetRecord& map : set.map)
        RenderTargetRelease(&map);
    DepthTargetRelease(&set.depth);
    ReleaseAndNull(set.sampler);
    // Comes after the releases, because it overwrites the pointers; it also clears the created
    // flag, the count and the auto manager switch.
    set = ShadowMapCascadeSet{};
}

void iShadowMapCascadeAutoManager(bool enable) {
    if (gShadowMapCascade.created) gShadowMapCascade.autoManager = enable;
}

void iCameraShadowMapCascadeEnable(CAMERA* camera, bool enable) {
    CameraRecord* c = CameraWithSet(camera);
    // A camera without cascade buffers ignores the switch, so CameraShadowBuffersSet has to come
    // first.
    if (c && c->shadow.cascadeBuffersCreated) c->shadow.cascadeEnabled = enable;
}

void iCameraShadowMapCascadeBiasSet(CAMERA* camera, int cascade, float bias) {
    // While the auto manager is on, the next fit may replace this value.
    if (CameraRecord* c = CameraWithSet(camera)) c->shadow.cascadeBias[CascadeIndex(cascade)] = bias;
}

void iCameraShadowMapCascadeDensitySet(CAMERA* camera, float density) {
    if (CameraRecord* c = CameraWithSet(camera)) c->shadow.cascadeDensity = std::clamp(density, 0.0f, 1.0f);
}

void iCameraShadowMapCascadeAutoManagerSet(CAMERA* camera, float scale, float distance, float height) {
    CameraRecord* c = CameraWithSet(camera);
    if (!c) return;
    // Scale and distance have lower limits of 1 and 80, while height is taken as given. The values
    // are used only when the auto manager runs the fit.
    c->shadow.cascadeAutoScale = std::max(scale, 1.0f);
    c->shadow.cascadeAutoDistance = std::max(distance, 80.0f);
    c->shadow.cascadeAutoHeight = height;
}

void iShadowMapCascadeFocusSet(CAMERA* camera, int cascade, D3DXVECTOR3* location,
                               D3DXQUATERNION* orientation) {
    CameraRecord* c = CameraWithSet(camera);
    if (!c) return;
    const int i = CascadeIndex(cascade);
    // A null location or orientation leaves that half of the placement unchanged.
    if (location) c->shadow.cascadeFocusLocation[i] = *location;
    if (orientation) c->shadow.cascadeFocusOrientation[i] = *orientation;
}

void iShadowMapCascadeConfigureSet(CAMERA* camera, int cascade, float extent, float depth) {
    CameraRecord* c = CameraWithSet(camera);
    if (!c) return;
    const int i = CascadeIndex(cascade);
    // The extent is both width and height of the light's orthographic box. The depth is its far
    // plane, measured from the light's eye with the near plane at 1, so it should be greater than
    // 1.
    c->shadow.cascadeExtent[i] = extent;
    c->shadow.cascadeDepth[i] = depth;
}
