// Spot-light shadow maps: the engine-wide set of up to four 2D depth maps, each drawn through a
// perspective light view as wide as the light's cone, and the projection of the casters from each
// camera into its spot projection target.
#include "core/device.h"
#include "d3dx/d3dx_math.h"
#include "effects/planar_mirrors.h"
#include "effects/shadow_maps.h"
#include "ke2_shadows.h"
#include "mesh/mesh_record.h"
#include "mesh/services.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/draw_constants.h"
#include "render/frustum_culling.h"
#include "render/services.h"

#include <algorithm>

// Owns the spot-light shadow maps and draws them for a camera. iShadowMapSpotCreate builds the
// shared 2D targets, one depth target and the sampler, and the iCamera setters store each light's
// placement and ranges in the camera's shadow block. ShadowMapSpotPassRender derives a
// view-projection per active light, renders the casters' depth through it, then draws the casters
// from the camera into its projection target. That second stage reuses the light matrices of the
// first, so the depth loop has to run before it. CastersPass serves both, with Takes, PipelineFor
// and CastersDraw as callbacks.
ShadowMapSpotSet gShadowMapSpot;

namespace {

// Radians per degree; a cone of 60 degrees becomes about 1.0472.
constexpr float kDegrees = 0.017453292519943295f;

// Null while no set exists, so camera settings made before iShadowMapSpotCreate are dropped, not
// kept for later.
CameraRecord* CameraWithSet(CAMERA* camera) {
    return gShadowMapSpot.created ? ShadowCamera(camera) : nullptr;
}

// Unlike the point setters, a map index past the count is clamped to the last map.
int MapIndex(int map) {
    // With a count of 3, map 7 gives 2 and map -1 gives 0. The inner max keeps the upper bound at
    // 0 for an empty set, because std::clamp is undefined when its upper bound is below the lower.
    // The result is never negative, so callers index with it directly.
    return std::clamp(map, 0, std::max(gShadowMapSpot.count - 1, 0));
}

// Limits a camera's stored count to the current set: a stored 3 against a set of 1 renders one
// map.
int ActiveCount(const CameraShadowBlock& b) {
    return std::clamp(b.spotActiveCount, 0, gShadowMapSpot.count);
}

// The depth pass tests the flag for the given map; the projection pass accepts a caster of any
// spot light unless the mesh is excluded for the frame.
bool Takes(const MeshRecord& m, int map, bool projection) {
    return projection ? m.castsAnySpotShadow && !m.shadowFrameExcluded : m.castsSpotShadow[map] != 0;
}

int PipelineFor(const MeshRecord& m, bool projection, bool clip, int active) {
    return ShadowLightPipeline(kShadowSpot, m.spotShadowMode, m, projection, clip, active);
}

// Draws one mesh for either pass. A missing mesh or camera, or no active map, ends it before
// anything is drawn. The draw holds pointers into the shared set, so it must be issued before the
// next mesh overwrites the constants.
void CastersDraw(int camera, int mesh, int map, bool projection, bool clip) {
    MeshRecord* m = gMeshTable.Get(mesh);
    CameraRecord* c = ShadowCamera(camera);
    if (!m || !c) return;
    ShadowMapSpotSet& set = gShadowMapSpot;
    const CameraShadowBlock& b = c->shadow;
    const D3DXMATRIX world = ShadowMeshWorldUpdate(*m);
    set.casterPixelConstants.alphaReference = m->shadowAlphaThreshold;
    const int active = ActiveCount(b);
    if (active < 1) return;
    ShadowDraw d;
    d.pipeline = PipelineFor(*m, projection, clip, active);
    if (projection) {
        ShadowCasterVertexConstants& k = set.casterVertexConstants;
        D3DXMatrixMultiply(&k.worldViewProjection, &world, &gPassViewProjection);
        for (int i = 0; i < 4; ++i) {
            // For a 1024 map this is 0.00048828 + 0.49955001, about 0.500038. It depends on the
            // map's own size, so it is worked out per slot.
            const float o = 0.5f / static_cast<float>(set.sizes[i]) + 0.4995500147342682f;
            D3DXMATRIX t, wl;
            // Turns clip coordinates into texture coordinates: x runs from -1..1 to about 0..1,
            // and y is negated because texture rows count downwards. With the 1024 offset, x = -1
            // maps to about 0.00004 and x = 1 to about 1.00004.
            D3DXMatrixScaling(&t, 0.5f, -0.5f, 1.0f);
            // _41 and _42 are the translation row of a row-vector matrix, so the offset is scaled
            // by w and still holds after the perspective divide.
            t._41 = o;
            t._42 = o;
            D3DXMatrixMultiply(&wl, &world, &set.lightViewProjection[i]);
            // The order is world, then light view-projection, then texture transform; swapping the
            // factors would apply the offset in the wrong space.
            D3DXMatrixMultiply(&k.lightMatrices[i], &wl, &t);
        }
    } else {
        // One matrix for the current map is enough here, as a spot light has a single view and no
        // geometry stage.
        D3DXMatrixMultiply(&set.depthVertexConstants, &world, &set.lightViewProjection[map]);
        d.vertexConstants[0] = &set.depthVertexConstants;
        d.vertexSizes[0] = sizeof set.depthVertexConstants;
    }
    const ShadowLightKind kind{b.spotLocation,
                               b.spotDensity,
                               b.spotClipLimit,
                               b.spotFadeStart,
                               b.spotFadeEnd,
                               set.count,
                               &set.casterVertexConstants,
                               &set.casterPixelConstants,
                               &set.fadeConstants,
                               set.spotTargets,
                               set.sampler,
                               m->spotShadowMode};
    ShadowLightCasterBindings(*m, kind, projection, active, d);
    ShadowMeshDraw(camera, mesh, d);
}

// The planes handed over are whatever the set holds at the call, so the caller must refresh them
// for each light and again for the camera.
void CastersPass(int camera, int map, bool projection, int active) {
    ShadowCasterPass pass;
    pass.camera = camera;
    pass.map = map;
    pass.projection = projection;
    pass.active = active;
    pass.takes = Takes;
    pass.pipeline = PipelineFor;
    pass.draw = CastersDraw;
    ShadowCastersPass(gShadowMapSpot.frustumPlanes, pass);
}

} // namespace

void ShadowMapSpotPassRender(int camera) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    CameraShadowBlock& b = c->shadow;
    // White is written so that a camera with spot shadows off does not keep the result of an
    // earlier frame.
    if (!b.spotEnabled || !b.spotBuffersCreated) {
        ShadowTargetClearWhite(b.spotProjection);
        return;
    }
    ShadowMapSpotSet& set = gShadowMapSpot;
    if (!set.created) return;
    const int active = ActiveCount(b);
    for (int i = 0; i < active; ++i) {
        // Rebuilt from the camera's settings on every pass, so a moved or turned light takes
        // effect at the next render without further calls.
        set.lightView[i] = ShadowLightView(b.spotLocation[i], b.spotOrientation[i]);
        D3DXMATRIX projection;
        // The cone angle is the full opening angle, used directly as the field of view; the aspect
        // ratio of 1 fits the square map.
        D3DXMatrixPerspectiveFovLH(&projection, b.spotConeAngle[i] * kDegrees, 1.0f, b.spotClipNear[i],
                                   b.spotClipFar[i]);
        D3DXMatrixMultiply(&set.lightViewProjection[i], &set.lightView[i], &projection);
        const float size = static_cast<float>(set.sizes[i]);
        ShadowTargetBind(set.spotTargets[i].renderTargetView, set.spotDepth.depthStencilView, size, size);
        // Culls the casters against this light's own view; without it the planes of the previous
        // light or camera would still apply.
        FrustumPlanesFromMatrix(set.lightViewProjection[i], set.frustumPlanes);
        CastersPass(camera, i, false, active);
    }
    // Gets the same plane array the lights used, and must precede the projection draws that cull
    // with it.
    ShadowProjectionTargetBegin(*c, b.spotProjection, b.shadowDepth, set.frustumPlanes);
    if (active > 0) CastersPass(camera, 0, true, active);
    // With no active light nothing was projected, so the target is made plain white.
    if (active == 0) ShadowTargetClearWhite(b.spotProjection);
    if (gShadowMapSpotDebugVisualShown) ShadowMapSpotDebugVisualUpdate(camera);
}

void ShadowMapSpotMirrorPassRender(int camera, int mirror) {
    // The previous mirror target is put back after the pass, so a mirror render does not leak into
    // the camera's own pass.
    const int previous = ShadowMirrorTargetSet(mirror);
    ShadowMapSpotPassRender(camera);
    ShadowMirrorTargetSet(previous);
}

void iShadowMapSpotCreate(int count, int* sizes) {
    ShadowMapSpotSet& set = gShadowMapSpot;
    if (set.created) return;
    // The count kept is the one ShadowMapSetSizes returns, not the argument, and the loops below
    // rely on it.
    set.count = ShadowMapSetSizes(count, sizes, set.sizes);
    for (int i = 0; i < set.count; ++i) {
        const float s = static_cast<float>(set.sizes[i]);
        set.viewports[i] = {0, 0, s, s, 0, 1};
    }
    if (!set.sampler) set.sampler = ShadowSamplerCreate(false);
    for (int i = 0; i < set.count; ++i) {
        const float s = static_cast<float>(set.sizes[i]);
        // A single-channel 32-bit float target, separate from spotDepth, which serves as the depth
        // buffer for every map.
        RenderTargetCreate(&set.spotTargets[i], s, s, DXGI_FORMAT_R32_FLOAT);
    }
    DepthTargetCreate(&set.spotDepth, static_cast<float>(set.sizes[0]), static_cast<float>(set.sizes[0]));
    set.created = true;
}

void iShadowMapSpotDestroy() {
    ShadowMapSpotSet& set = gShadowMapSpot;
    if (!set.created) return;
    // Done before the release and reset, while the set still exists; the member pointer selects
    // the spot target in each camera's block.
    ShadowCamerasClearWhite(&CameraShadowBlock::spotProjection);
    // Walks every slot of the array, not just the first count entries.
    for (RenderTargetRecord& t : set.spotTargets)
        RenderTargetRelease(&t);
    DepthTargetRelease(&set.spotDepth);
    ReleaseAndNull(set.sampler);
    set = ShadowMapSpotSet{};
}

void iShadowMapSpotBiasSet(int map, float bias) {
    // The bias belongs to the shared set, so it applies to all cameras and is lost when the set is
    // destroyed.
    if (gShadowMapSpot.created) gShadowMapSpot.casterPixelConstants.bias[MapIndex(map)] = bias;
}

// A request above the set's count is reduced, not refused: 4 with two maps stores 2. Zero is
// allowed and leaves the projection white.
void iCameraShadowMapSpotActiveCount(CAMERA* camera, int n) {
    if (CameraRecord* c = CameraWithSet(camera))
        c->shadow.spotActiveCount = std::clamp(n, 0, gShadowMapSpot.count);
}

void iCameraShadowMapSpotFadeRangeSet(CAMERA* camera, int map, float start, float end) {
    if (CameraRecord* c = CameraWithSet(camera)) {
        c->shadow.spotFadeStart[MapIndex(map)] = start;
        c->shadow.spotFadeEnd[MapIndex(map)] = end;
    }
}

void iCameraShadowMapSpotClipDistanceSet(CAMERA* camera, int map, float nearDistance, float farDistance,
                                         float limit) {
    if (CameraRecord* c = CameraWithSet(camera)) {
        const int i = MapIndex(map);
        c->shadow.spotClipNear[i] = nearDistance;
        c->shadow.spotClipFar[i] = farDistance;
        c->shadow.spotClipLimit[i] = limit;
    }
}

// Degrees are limited to 1..90, so 120 is stored as 90. The lower limit matters because a field of
// view of zero has no valid perspective matrix.
void iCameraShadowMapSpotConeAngleSet(CAMERA* camera, int map, float degrees) {
    if (CameraRecord* c = CameraWithSet(camera))
        c->shadow.spotConeAngle[MapIndex(map)] = std::clamp(degrees, 1.0f, 90.0f);
}

void iCameraShadowMapSpotDensitySet(CAMERA* camera, int map, float density) {
    if (CameraRecord* c = CameraWithSet(camera)) c->shadow.spotDensity[MapIndex(map)] = density;
}

// A null location leaves the stored one unchanged.
void iCameraShadowMapSpotLocationSet(CAMERA* camera, int map, D3DXVECTOR3* location) {
    CameraRecord* c = CameraWithSet(camera);
    if (c && location) c->shadow.spotLocation[MapIndex(map)] = *location;
}

// The quaternion is stored without being normalised and goes to ShadowLightView as it is.
void iCameraShadowMapSpotOrientationSet(CAMERA* camera, int map, D3DXQUATERNION* orientation) {
    CameraRecord* c = CameraWithSet(camera);
    if (c && orientation) c->shadow.spotOrientation[MapIndex(map)] = *orientation;
}
