// Point-light shadow maps: the engine-wide set of up to four depth cube maps, each drawn face by face
// into one six-slice binding (the geometry stage routes every triangle to the current face), and the
// projection of the casters from each camera into its point projection target.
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

// Owns the point-light shadow maps and draws them for a camera. iShadowMapPointCreate builds the
// shared cube targets, the depth target and the sampler, and the iCamera setters then store light
// settings in each camera's shadow block. ShadowMapPointPassRender first renders the casters'
// depth into the cube maps of the active lights, then draws the casters from the camera into its
// projection target. Both stages go through CastersPass, which gives the shared caster loop the
// callbacks Takes, PipelineFor and CastersDraw. The face matrices, face index and frustum planes
// live in the shared set, so they must be written before the pass that reads them.
ShadowMapPointSet gShadowMapPoint;

namespace {

// The field of view of one cube face, in radians: six square 90 degree views cover every direction
// around the light exactly once.
constexpr float kHalfPi = 1.5707963267948966f;

// Returns null until the set is created, which turns the camera setters into no-ops before
// iShadowMapPointCreate and after iShadowMapPointDestroy.
CameraRecord* CameraWithSet(CAMERA* camera) {
    return gShadowMapPoint.created ? ShadowCamera(camera) : nullptr;
}

// The per-map setters ignore a map past the set's count; a negative one means map 0.
int MapIndex(int map) {
    // With a count of 2, map 2 gives -1 and is ignored, while map -5 gives 0. Callers have to test
    // for -1 before indexing.
    if (map > gShadowMapPoint.count - 1) return -1;
    return std::max(map, 0);
}

// Active maps never outnumber the set's (a camera keeps its count across a destroy and a smaller
// create).
int ActiveCount(const CameraShadowBlock& b) {
    // A camera that stored 4 while the set now has 2 maps gets 2, which keeps the loops inside the
    // created targets.
    return std::clamp(b.pointActiveCount, 0, gShadowMapPoint.count);
}

// The depth pass asks about one map, while the projection pass ignores the map and accepts a
// caster of any light. shadowFrameExcluded counts only for the projection, so an excluded mesh
// still casts into the cube maps.
bool Takes(const MeshRecord& m, int map, bool projection) {
    return projection ? m.castsAnyPointShadow && !m.shadowFrameExcluded : m.castsPointShadow[map] != 0;
}

int PipelineFor(const MeshRecord& m, bool projection, bool clip, int active) {
    return ShadowLightPipeline(kShadowPoint, m.pointShadowMode, m, projection, clip, active);
}

// Callback for one mesh, used by both passes. It recomputes the world matrix, fills the shared
// constant blocks and points the draw at them, so the blocks must stay unchanged until
// ShadowMeshDraw has been called.
void CastersDraw(int camera, int mesh, int map, bool projection, bool clip) {
    MeshRecord* m = gMeshTable.Get(mesh);
    CameraRecord* c = ShadowCamera(camera);
    if (!m || !c) return;
    ShadowMapPointSet& set = gShadowMapPoint;
    const CameraShadowBlock& b = c->shadow;
    const D3DXMATRIX world = ShadowMeshWorldUpdate(*m);
    set.casterPixelConstants.alphaReference = m->shadowAlphaThreshold;
    const int active = ActiveCount(b);
    if (active < 1) return;
    ShadowDraw d;
    d.pipeline = PipelineFor(*m, projection, clip, active);
    if (projection) {
        ShadowCasterVertexConstants& k = set.casterVertexConstants;
        // D3DX matrices act on row vectors, so the world matrix comes first and the
        // view-projection second.
        D3DXMatrixMultiply(&k.worldViewProjection, &world, &gPassViewProjection);
        // Point lights need no light matrix per map here, so these slots are set to identity; the
        // spot version fills them with real transforms.
        for (D3DXMATRIX& l : k.lightMatrices)
            D3DXMatrixIdentity(&l);
    } else {
        // All six face matrices go up with every draw, whichever face is current. Only faceIndex,
        // set by the render pass, tells the geometry stage which one to use.
        for (int f = 0; f < 6; ++f)
            D3DXMatrixMultiply(&set.faceGeometryConstants.faces[f], &world, &set.faceViewProjection[map][f]);
        d.geometryConstants = &set.faceGeometryConstants;
        d.geometrySize = sizeof set.faceGeometryConstants;
    }
    const ShadowLightKind kind{b.pointLocation,
                               b.pointDensity,
                               b.pointClipLimit,
                               b.pointFadeStart,
                               b.pointFadeEnd,
                               set.count,
                               &set.casterVertexConstants,
                               &set.casterPixelConstants,
                               &set.fadeConstants,
                               set.cubeTargets,
                               set.sampler,
                               m->pointShadowMode};
    ShadowLightCasterBindings(*m, kind, projection, active, d);
    ShadowMeshDraw(camera, mesh, d);
}

void CastersPass(int camera, int map, bool projection, int active) {
    ShadowCasterPass pass;
    pass.camera = camera;
    pass.map = map;
    pass.projection = projection;
    pass.active = active;
    pass.takes = Takes;
    pass.pipeline = PipelineFor;
    pass.draw = CastersDraw;
    ShadowCastersPass(gShadowMapPoint.frustumPlanes, pass);
}

} // namespace

// The early exits differ: a disabled camera, or one without buffers, has its projection target
// cleared to white, while an enabled camera without a created set returns with its target
// untouched.
void ShadowMapPointPassRender(int camera) {
    CameraRecord* c = ShadowCamera(camera);
    if (!c) return;
    CameraShadowBlock& b = c->shadow;
    if (!b.pointEnabled || !b.pointBuffersCreated) {
        ShadowTargetClearWhite(b.pointProjection);
        return;
    }
    ShadowMapPointSet& set = gShadowMapPoint;
    if (!set.created) return;
    const int active = ActiveCount(b);
    // The order is +X, -X, +Y, -Y, +Z, -Z, the Direct3D order of cube map slices, so f serves as
    // both table index and face index. The two Y faces need a Z up vector, because an up vector
    // parallel to the view direction gives no valid look-at matrix.
    static const D3DXVECTOR3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    static const D3DXVECTOR3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < active; ++i) {
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, kHalfPi, 1.0f, b.pointClipNear[i], b.pointClipFar[i]);
        const D3DXVECTOR3 eye = b.pointLocation[i];
        for (int f = 0; f < 6; ++f) {
            const D3DXVECTOR3 target = eye + dirs[f];
            D3DXMatrixLookAtLH(&set.faceView[i][f], &eye, &target, &ups[f]);
            D3DXMatrixMultiply(&set.faceViewProjection[i][f], &set.faceView[i][f], &projection);
        }
        const float size = static_cast<float>(set.sizes[i]);
        // Bound once per map, outside the face loop, because the binding covers all six slices and
        // faceIndex selects among them.
        ShadowTargetBind(set.cubeTargets[i].renderTargetView, set.cubeDepth.depthStencilView, size, size);
        for (int f = 0; f < 6; ++f) {
            // The face index and the planes must be set before CastersPass, since the draws and
            // the culling read them from the set.
            set.faceGeometryConstants.faceIndex = f;
            FrustumPlanesFromMatrix(set.faceViewProjection[i][f], set.frustumPlanes);
            CastersPass(camera, i, false, active);
        }
    }
    ShadowProjectionTargetBegin(*c, b.pointProjection, b.shadowDepth, set.frustumPlanes);
    // Map 0 is only a placeholder here: neither Takes nor CastersDraw uses the map when
    // projecting.
    if (active > 0) CastersPass(camera, 0, true, active);
    if (active == 0) ShadowTargetClearWhite(b.pointProjection);
    if (gShadowMapPointDebugVisualShown && !ShadowMirrorTarget()) ShadowMapPointDebugVisualUpdate(camera);
}

// The point twin leaves the debug visuals where the camera's own pass put them.
void ShadowMapPointMirrorPassRender(int camera, int mirror) {
    // Redirects the pass to the mirror's target and restores the earlier value afterwards, so
    // later passes are unaffected. The whole pass runs again, cube maps included.
    const int previous = ShadowMirrorTargetSet(mirror);
    ShadowMapPointPassRender(camera);
    ShadowMirrorTargetSet(previous);
}

void iShadowMapPointCreate(int count, int* sizes) {
    ShadowMapPointSet& set = gShadowMapPoint;
    // A second create is ignored, so changing the count or sizes takes a destroy first.
    if (set.created) return;
    set.count = ShadowMapSetSizes(count, sizes, set.sizes);
    for (int i = 0; i < set.count; ++i) {
        const float s = static_cast<float>(set.sizes[i]);
        set.viewports[i] = {0, 0, s, s, 0, 1};
    }
    if (!set.sampler) set.sampler = ShadowSamplerCreate(true);
    for (int i = 0; i < set.count; ++i)
        CubeTargetCreate(&set.cubeTargets[i], static_cast<float>(set.sizes[i]));
    CubeDepthTargetCreate(&set.cubeDepth, static_cast<float>(set.sizes[0]));
    // Set last, because the passes and setters take this flag to mean that the targets exist.
    set.created = true;
}

void iShadowMapPointDestroy() {
    ShadowMapPointSet& set = gShadowMapPoint;
    if (!set.created) return;
    // The cameras' projection targets outlive the set, so they are whitened here to leave no old
    // shadows in them.
    ShadowCamerasClearWhite(&CameraShadowBlock::pointProjection);
    for (RenderTargetRecord& t : set.cubeTargets)
        RenderTargetRelease(&t);
    DepthTargetRelease(&set.cubeDepth);
    ReleaseAndNull(set.sampler);
    // Resets the count, sizes and biases along with the created flag. Settings held in the camera
    // blocks survive, but biases must be set again after the next create.
    set = ShadowMapPointSet{};
}

void iShadowMapPointBiasSet(int map, float bias) {
    if (!gShadowMapPoint.created) return;
    const int i = MapIndex(map);
    if (i >= 0) gShadowMapPoint.casterPixelConstants.bias[i] = bias;
}

void iCameraShadowMapPointActiveCount(CAMERA* camera, int n) {
    if (CameraRecord* c = CameraWithSet(camera))
        c->shadow.pointActiveCount = std::clamp(n, 0, gShadowMapPoint.count);
}

// The two values are stored as given, with no check that start lies before end.
void iCameraShadowMapPointFadeRangeSet(CAMERA* camera, int map, float start, float end) {
    CameraRecord* c = CameraWithSet(camera);
    const int i = MapIndex(map);
    if (!c || i < 0) return;
    c->shadow.pointFadeStart[i] = start;
    c->shadow.pointFadeEnd[i] = end;
}

// The near and far distances feed the perspective matrix of the next pass, which divides by their
// difference, so they must differ and near must be above zero.
void iCameraShadowMapPointClipDistanceSet(CAMERA* camera, int map, float nearDistance, float farDistance,
                                          float limit) {
    CameraRecord* c = CameraWithSet(camera);
    const int i = MapIndex(map);
    if (!c || i < 0) return;
    c->shadow.pointClipNear[i] = nearDistance;
    c->shadow.pointClipFar[i] = farDistance;
    c->shadow.pointClipLimit[i] = limit;
}

void iCameraShadowMapPointDensitySet(CAMERA* camera, int map, float density) {
    CameraRecord* c = CameraWithSet(camera);
    const int i = MapIndex(map);
    if (c && i >= 0) c->shadow.pointDensity[i] = density;
}

void iCameraShadowMapPointLocationSet(CAMERA* camera, int map, D3DXVECTOR3* location) {
    CameraRecord* c = CameraWithSet(camera);
    const int i = MapIndex(map);
    if (c && i >= 0 && location) c->shadow.pointLocation[i] = *location;
}
