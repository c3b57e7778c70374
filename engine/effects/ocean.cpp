// The ocean's interface and frame hooks: create and destroy, the tuning exports, the reflection and
// refraction casters of its glass mesh, the colour view, the time step, and the quad-tree of surface
// patches with the seam pattern of each patch.
#include "effects/ocean.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/device.h"
#include "core/globals.h"
#include "core/window.h"
#include "effects/ocean_simulation.h"
#include "effects/services.h"
#include "input/oculus_rift.h"
#include "ke2_material_textures.h"
#include "ke2_materials.h"
#include "ke2_mesh.h"
#include "ke2_ocean.h"
#include "ke2_shadows.h"
#include "ke2_sky.h"
#include "mesh/mesh_record.h"
#include "render/camera_record.h"
#include "render/frustum_culling.h"
#include "render/mesh_draw.h"
#include "render/texture_tables.h"

// Keeps the one ocean record and drives it from two sides: exported setters that change it, and
// frame hooks that advance and draw it. Setters and hooks do nothing unless gOcean is set and the
// record is marked created. In a frame the step flag is raised, OceanUpdate advances the time, and
// OceanCameraUpdate draws the surface with the current maps before it steps the simulation and
// clears the flag. The quad-tree functions work on their arguments alone: build stores the nodes,
// find looks a point up in them, and pattern select turns the neighbours' detail into a pattern
// index.
OceanRecord gOceanRecord;
OceanRecord* gOcean = nullptr;
int gOceanCasterMesh = 0;

namespace {

constexpr const char* kOceanMeshPath = "_res\\default\\Ocean\\ocean.bin";

// During iOceanCreate gOcean is already set but created is still 0, so code that runs while the
// ocean is being built gets null here and has to use gOceanRecord directly, as
// OceanColorViewCreate does.
OceanRecord* Live() {
    return gOcean && gOcean->created ? gOcean : nullptr;
}

void DescriptionsDefaultsSet(OceanRecord& o) {
    o.rasterizerDesc = {};
    o.rasterizerDesc.FillMode = D3D11_FILL_SOLID;
    o.rasterizerDesc.CullMode = D3D11_CULL_BACK;
    o.rasterizerDesc.DepthClipEnable = TRUE;
    o.blendDesc = {};
    for (D3D11_RENDER_TARGET_BLEND_DESC& t : o.blendDesc.RenderTarget) {
        t.BlendEnable = TRUE;
        t.SrcBlend = t.SrcBlendAlpha = D3D11_BLEND_SRC_ALPHA;
        t.DestBlend = t.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
        t.BlendOp = t.BlendOpAlpha = D3D11_BLEND_OP_ADD;
        t.RenderTargetWriteMask = 15;
    }
    D3D11_DEPTH_STENCIL_DESC& d = o.depthStencilDesc;
    d = {};
    d.DepthEnable = TRUE;
    d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    d.DepthFunc = D3D11_COMPARISON_LESS;
    d.StencilEnable = TRUE;
    d.StencilReadMask = d.StencilWriteMask = 255;
    // The stencil counts depth failures: front faces add one and back faces take one away where
    // the depth test fails. The comparison always passes, and the other outcomes keep the value.
    d.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                   D3D11_COMPARISON_ALWAYS};
    d.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                  D3D11_COMPARISON_ALWAYS};
}

bool HeadsetStereo() {
    return gOculusRiftState.started && gOculusRiftState.eyeCamerasCreated;
}

// The colour target at the given size and, once, its sampler with the sky colour as border.
void ColorViewTargetsCreate(OceanRecord& o, int width, int height) {
    RenderViewColorRecord& v = o.colorView;
    // While the headset's eye cameras exist the target takes half the width, by integer division:
    // 1921 becomes 960.
    if (HeadsetStereo()) width /= 2;
    v.width = width;
    v.height = height;
    v.viewport = {0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f};
    RenderTargetCreate(&v.colour, float(width), float(height), DXGI_FORMAT_R8G8B8A8_UNORM);
    // A sampler that is still there is kept, so a second call may replace only the colour target.
    // Without a device no sampler is made.
    if (v.sampler || !gD3DDevice) return;
    D3D11_SAMPLER_DESC& d = v.samplerDesc;
    d = {};
    d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_MIRROR_ONCE;
    d.MaxAnisotropy = 1;
    d.ComparisonFunc = D3D11_COMPARISON_NEVER;
    d.MaxLOD = FLT_MAX;
    gD3DDevice->CreateSamplerState(&d, &v.sampler);
    ReleaseAndNull(v.sampler);
    for (int i = 0; i < 3; ++i)
        d.BorderColor[i] = o.shading.skyColor[i];
    d.BorderColor[3] = 1.0f;
    gD3DDevice->CreateSamplerState(&d, &v.sampler);
}

// Both planar casters of the ocean's mesh.
void CastersAdd(MD5MESH* mesh, bool a, bool b, bool c, bool d, float value, bool clip, bool subParts) {
    // gOcean is read without a check, so every caller has to test Live() first; the same holds for
    // CastersRemove.
    MD5MESH* ocean = gOcean->mesh;
    iMeshPlanarMirrorCasterAdd(mesh, ocean, a, b, c, d, value, clip, subParts);
    iMeshPlanarGlassRefractionMapCasterAdd(mesh, ocean, subParts);
}

void CastersRemove(MD5MESH* mesh, bool subParts) {
    MD5MESH* ocean = gOcean->mesh;
    iMeshPlanarMirrorCasterRemove(mesh, ocean, subParts);
    iMeshPlanarGlassRefractionMapCasterRemove(mesh, ocean, subParts);
}

// The 16 coverage samples of a node, as fractions of its side.
constexpr float kCoverageSamples[16][2] = {{0, 0},
                                           {0, 1},
                                           {1, 0},
                                           {1, 1},
                                           {0.5f, 0.333f},
                                           {0.25f, 0.667f},
                                           {0.75f, 0.111f},
                                           {0.125f, 0.444f},
                                           {0.625f, 0.778f},
                                           {0.375f, 0.222f},
                                           {0.875f, 0.556f},
                                           {0.0625f, 0.889f},
                                           {0.5625f, 0.037f},
                                           {0.3125f, 0.37f},
                                           {0.8125f, 0.704f},
                                           {0.1875f, 0.148f}};

// The node's box, the waves' reach above and below the plane included, outside one frustum plane.
bool NodeOutside(const OceanQuadNode& n, const OceanTreeView& view, float reach) {
    // Without planes nothing is culled, and the tree is then shaped by coverage alone.
    if (!view.frustumPlanes) return false;
    D3DXVECTOR3 corners[8];
    // Bit 0 of i picks the x side, bit 1 the y side (the world's z) and bit 2 the top or bottom.
    // Corner 5 is thus at x + side, y, and the plane height plus reach.
    for (int i = 0; i < 8; ++i)
        corners[i] = D3DXVECTOR3(n.x + ((i & 1) ? n.side : 0.0f), view.planeHeight + ((i & 4) ? reach : -reach),
                                 n.y + ((i & 2) ? n.side : 0.0f));
    return BoxOutsideFrustum(view.frustumPlanes, corners, 0.0f);
}

// Estimates how many pixels one grid cell of the node covers, taking the sample nearest to the eye
// so that a large node is judged by its closest part. With a cell of 1 unit, projection factors of
// 1, a distance of 10 and a 1920 x 1080 viewport this gives 0.01 x 518400 = 5184 pixels.
float NodeCoverage(const OceanQuadNode& n, const OceanShadingRecord& s, const OceanTreeView& view) {
    const float cell = n.side / float(s.gridDimension);
    const float scale = cell * cell * view.projection._11 * view.projection._22;
    float best = 0.0f;
    for (const auto& f : kCoverageSamples) {
        const float dx = n.x + f[0] * n.side - view.eye.x, dz = n.y + f[1] * n.side - view.eye.z;
        const float dy = view.planeHeight - view.eye.y;
        // The floor keeps the division finite when the eye sits exactly on a sample point of the
        // water plane.
        const float d2 = std::max(dx * dx + dy * dy + dz * dz, 1e-6f);
        best = std::max(best, scale / d2);
    }
    // Clip space is two units wide and two high, so one unit of its area is a quarter of the
    // viewport's pixels.
    return best * view.viewportWidth * view.viewportHeight * 0.25f;
}

} // namespace

void OceanShadingDefaultsInit(OceanShadingRecord* shading) {
    *shading = OceanShadingRecord();
}

// The releases come before the assignment because it overwrites the pointers to the GPU objects.
// The mesh pointer is overwritten too, so a caller that owns a mesh must destroy it first, as
// OceanRelease does.
void OceanRecordDefaultsInit(OceanRecord* ocean) {
    OceanShadingReset(ocean);
    RenderViewRelease(&ocean->view);
    RenderViewColorRelease(&ocean->colorView);
    *ocean = OceanRecord();
    DescriptionsDefaultsSet(*ocean);
}

void OceanColorViewCreate() {
    OceanRecord& o = gOceanRecord;
    o.colorView.level = 0;
    ColorViewTargetsCreate(o, gDisplayWidth, gDisplayHeight);
}

void OceanViewResize(int width, int height) {
    OceanRecord* o = Live();
    if (!o) return;
    // The old target is reset before its replacement is created in the same record.
    RenderViewColorReset(&o->colorView);
    ColorViewTargetsCreate(*o, width, height);
}

// --- exports ---

void iOceanCreate(float patchLength, int setting1, int setting2, float waveAmplitude,
                  D3DXVECTOR2* windDirection, float windSpeed, float windDependency, float choppyScale,
                  bool targetFlag, int level, float planeHeight) {
    OceanRecord& o = gOceanRecord;
    // A second call while an ocean exists is ignored, its parameters included; iOceanDestroy has
    // to come first.
    if (o.created) return;
    OceanRecordDefaultsInit(&o);
    gOcean = &o;

    char path[260];
    std::snprintf(path, sizeof path, "%s", kOceanMeshPath);
    o.mesh = iMeshFromBinaryCreate(path);
    if (MeshRecord* m = MeshGet(o.mesh)) m->isOcean = 1; // drawn by its own pass only
    gOceanCasterMesh = MeshSlot(o.mesh);
    iMeshDirectionalLightEnableSet(o.mesh, false, false, false, false, false);
    D3DXVECTOR3 origin(0, 0, 0), scale(60000, 60000, 60000);
    iMeshLocationSet(o.mesh, &origin, false);
    iMeshEulerOrientationSet(o.mesh, -90.0f, 0.0f, 0.0f, false);
    iMeshShaderNormalMapPlanarGlassSet(o.mesh, true, targetFlag, level, false);
    // Without its sub-parts; a fresh mesh is already shown, so the glass mesh stays shown and its
    // reflection pass runs.
    iMeshShow(o.mesh, false);
    iMeshCullModeSet(o.mesh, D3D11_CULL_NONE);
    iMeshScaleSet(o.mesh, &scale, false);
    iMeshReflectionAmountSet(o.mesh, 1.0f, false);
    iMeshRefractionAmountSet(o.mesh, 1.0f, false);
    iMeshShadowMapCascadeEnable(o.mesh, true, false);
    iMeshShadowMapCascadeModeSet(o.mesh, 1, false);
    iMeshShadowMapHaloBiasSet(o.mesh, 0.0f, false);
    iMeshShadowFresnelFadeSet(o.mesh, 0.75f, false);

    // Set only now because OceanRecordDefaultsInit above puts the whole record back to its
    // defaults; the two integer settings below follow for the same reason.
    o.planeHeight = planeHeight;
    OceanColorViewCreate();

    OceanSimulationParams p;
    p.patchLength = patchLength;
    p.timeScale = 0.8f;
    p.waveAmplitude = waveAmplitude;
    p.mapSize = 512;
    // A null wind direction keeps the default one.
    if (windDirection) {
        p.windDirection[0] = windDirection->x;
        p.windDirection[1] = windDirection->y;
    }
    p.windSpeed = windSpeed;
    p.windDependency = windDependency;
    p.choppyScale = choppyScale;
    o.intSetting1 = setting1;
    o.intSetting2 = setting2;
    // This also runs a first step at time 0, so the displacement and gradient maps are drawn
    // before any camera asks for the surface.
    OceanSimulationCreate(p);
    OceanSurfaceInit();
    // Comes last: from here on Live() returns the record, and the setters and frame hooks start to
    // act on it.
    o.created = 1;
}

// With null only the simulation is released. Otherwise the mesh goes first, while the record still
// holds its pointer, and the return to defaults then clears created as well.
void OceanRelease(OceanRecord* ocean) {
    if (!ocean) {
        OceanSimulationRelease();
        return;
    }
    if (ocean->mesh) iMeshDestroy(ocean->mesh);
    gOceanCasterMesh = 0;
    OceanSimulationRelease();
    OceanRecordDefaultsInit(ocean);
    if (ocean == gOcean) gOcean = nullptr;
}

void iOceanDestroy() {
    if (OceanRecord* o = Live()) OceanRelease(o);
}

void iOceanTimeSet(float timeSpeed, float timeScale) {
    if (!Live()) return;
    gOcean->timeSpeed = timeSpeed;
    gOceanSimulation.params.timeScale = timeScale;
}

void iOceanChoppyScaleSet(float scale) {
    // Read by the next simulation step, so while the ocean is paused the waves keep their present
    // shape.
    if (Live()) gOceanSimulation.params.choppyScale = scale;
}

float iOceanChoppyScale() {
    return Live() ? gOceanSimulation.params.choppyScale : 0.0f;
}

void iOceanColorSet(D3DXVECTOR3* color1, D3DXVECTOR3* color2) {
    OceanRecord* o = Live();
    if (!o) return;
    // The colours are kept twice, in the record and in the image of the shader constants, and both
    // must change together. A null colour leaves its pair as it was.
    OceanShadingConstants& c = o->surface.shadingImage;
    if (color1) {
        const float v[3] = {color1->x, color1->y, color1->z};
        std::copy(v, v + 3, o->surfaceColor1);
        std::copy(v, v + 3, c.color1);
    }
    if (color2) {
        const float v[3] = {color2->x, color2->y, color2->z};
        std::copy(v, v + 3, o->surfaceColor2);
        std::copy(v, v + 3, c.color2);
    }
}

void iOceanSpecularSet(float shininess, float intensity) {
    OceanRecord* o = Live();
    if (!o) return;
    o->specular[0] = shininess;
    o->specular[1] = intensity;
    o->surface.shadingImage.shininess = shininess;
}

void iOceanReflRefrDistortionSet(float distortion) {
    if (OceanRecord* o = Live()) o->distortion = distortion;
}

void iOceanFogEnable(bool enable) {
    // The pixel shader follows only when OceanScenePathSet next computes its index.
    if (OceanRecord* o = Live()) o->fogEnabled = enable ? 1 : 0;
}

void iOceanFogRangeSet(float nearDistance, float farDistance) {
    OceanRecord* o = Live();
    if (!o) return;
    o->fogNear = nearDistance;
    o->fogFar = farDistance;
}

void iOceanFogColorSet(D3DXVECTOR4* color) {
    OceanRecord* o = Live();
    if (!o || !color) return;
    const float v[4] = {color->x, color->y, color->z, color->w};
    std::copy(v, v + 4, o->fogColor);
}

void iOceanPauseSet(bool pause) {
    // A pause stops the clock and the simulation, not the drawing: OceanCameraUpdate goes on
    // showing the last maps.
    if (OceanRecord* o = Live()) o->paused = pause ? 1 : 0;
}

void iMeshReflRefrPlaneHeightSet(float height) {
    if (OceanRecord* o = Live()) o->planeHeight = height;
}

void iSkyBoxOceanReflRefrCasterAdd(SKYBOX* box) {
    if (!Live()) return;
    // Sky meshes are added with clip off and without sub-parts, whereas
    // iMeshOceanReflRefrCasterAdd passes clip on for ordinary meshes.
    if (MD5MESH* mesh = iSkyBoxMeshGet(box)) CastersAdd(mesh, false, false, false, false, 0.0f, false, false);
}

void iSkyBoxOceanReflRefrCasterRemove(SKYBOX* box) {
    if (!Live()) return;
    if (MD5MESH* mesh = iSkyBoxMeshGet(box)) CastersRemove(mesh, false);
}

void iSkyDomeOceanReflRefrCasterAdd(SKYDOME* dome) {
    if (!Live()) return;
    if (MD5MESH* mesh = iSkyDomeMeshGet(dome))
        CastersAdd(mesh, false, false, false, false, 0.0f, false, false);
}

void iSkyDomeOceanReflRefrCasterRemove(SKYDOME* dome) {
    if (!Live()) return;
    if (MD5MESH* mesh = iSkyDomeMeshGet(dome)) CastersRemove(mesh, false);
}

void iMeshOceanReflRefrCasterAdd(MD5MESH* mesh, bool projection, bool second, bool third, bool fourth,
                                 float value, bool subParts) {
    // A handle without a mesh record is refused here, before it can reach the caster lists.
    if (!Live() || !MeshGet(mesh)) return;
    CastersAdd(mesh, projection, second, third, fourth, value, true, subParts);
}

void iMeshOceanReflRefrCasterRemove(MD5MESH* mesh, bool subParts) {
    if (!Live() || !MeshGet(mesh)) return;
    CastersRemove(mesh, subParts);
}

// --- frame hooks ---

void OceanUpdate() {
    OceanRecord* o = Live();
    if (!o) return;
    // Has to run before OceanCameraUpdate clears stepDue, or the clock would stand still. A frame
    // of 0.016 s at timeSpeed 2 adds 0.032; the sum is a double so that small frame times are not
    // lost in a long run.
    if (o->stepDue && !o->paused) o->time += double(gFrameSeconds) * o->timeSpeed;
    D3DXVECTOR2 uvScale(0.5f, 0.5f);
    iMeshShaderNormalMapPlanarGlassTextureUpdate(o->mesh, nullptr, nullptr, gDefaultTextures.black, nullptr,
                                                 &uvScale, gDefaultTextures.oceanFresnel, true);
}

void OceanFrameUpdateFlagSet() {
    if (OceanRecord* o = Live()) o->stepDue = 1;
}

void OceanScenePathSet(int scenePath) {
    // Paths 1 to 6 give 0 to 5 without fog and 6 to 11 with it, which fills the twelve pixel
    // shader slots; path 2 with fog is 7.
    if (OceanRecord* o = Live()) o->pixelShaderIndex = (scenePath - 1) + (o->fogEnabled ? 6 : 0);
}

void OceanViewRender(int camera) {
    OceanRecord* o = Live();
    const CameraRecord* c = CameraSlot(camera);
    if (!o || !c || !gD3DDeviceContext) return;
    // The mesh follows the camera in x and z, so its finite surface stays centred under the
    // viewer, while its height stays at the water plane.
    D3DXVECTOR3 at(c->location.x, o->planeHeight, c->location.z);
    iMeshLocationSet(o->mesh, &at, false);
    RenderViewColorRecord& v = o->colorView;
    gD3DDeviceContext->RSSetViewports(1, &v.viewport);
    gD3DDeviceContext->OMSetRenderTargets(1, &v.colour.renderTargetView, nullptr);
    const float* w = o->shading.waterColor;
    // Pixels the caster mesh doesn't cover keep the water colour, fully opaque.
    const float clear[4] = {w[0], w[1], w[2], 1.0f};
    if (v.colour.renderTargetView) gD3DDeviceContext->ClearRenderTargetView(v.colour.renderTargetView, clear);
    OceanCasterMeshDraw(camera);
}

void OceanCameraUpdate(int camera) {
    OceanRecord* o = Live();
    const CameraRecord* c = CameraSlot(camera);
    if (!o || !c) return;
    // Drawing comes before the step, so the first camera of a frame shows the maps of the step
    // before. The step itself doesn't depend on oceanEnabled, and clearing the flag limits it to
    // one however many cameras are updated.
    if (c->oceanEnabled)
        OceanSurfaceRender(camera, gOceanSimulation.displacementSRV, gOceanSimulation.gradientSRV, o->time);
    if (o->stepDue && !o->paused) {
        OceanSimulationStep(float(o->time));
        o->stepDue = 0;
    }
}

// --- quad-tree ---

int OceanQuadTreeBuild(std::vector<OceanQuadNode>& nodes, const OceanShadingRecord& s,
                       const OceanTreeView& view, OceanQuadNode node) {
    if (NodeOutside(node, view, s.patchLength * 0.1f)) return -1;
    float coverage = NodeCoverage(node, s, view);
    // Splits while a cell looks too large and the node is larger than one patch: from a side of
    // four patches the sides go 4, 2, 1 and stop.
    if (coverage > s.upperGridCoverage && node.side > s.patchLength) {
        const float h = node.side * 0.5f;
        // This order is the one OceanQuadNodeFind uses to choose a child, so the two have to
        // change together.
        const float offsets[4][2] = {{0, 0}, {h, 0}, {h, h}, {0, h}};
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            OceanQuadNode child = {node.x + offsets[i][0], node.y + offsets[i][1], h, 0, {-1, -1, -1, -1}};
            node.children[i] = OceanQuadTreeBuild(nodes, s, view, child);
            any = any || node.children[i] >= 0;
        }
        // With four children of -1 the node would be taken for a leaf and drawn whole, although
        // each quarter of it was culled.
        if (!any) return -1;
    }
    // The level of detail never passes the last level whose patterns were built.
    node.lod = 0;
    // Each level doubles the cell's side and so quadruples its area. With a limit of 64 a coverage
    // of 3 goes to 12, 48 and 192, which gives level 3 if that many levels exist.
    while (node.lod < s.levelCount - 1 && coverage <= s.upperGridCoverage) {
        coverage *= 4.0f;
        ++node.lod;
    }
    nodes.push_back(node);
    return int(nodes.size()) - 1;
}

int OceanQuadNodeFind(const std::vector<OceanQuadNode>& nodes, float x, float y) {
    if (nodes.empty()) return -1;
    int index = int(nodes.size()) - 1;
    const OceanQuadNode* n = &nodes[size_t(index)];
    // The root's borders count as inside; a point beyond them has no node, as at the outer edge of
    // the ocean.
    if (x < n->x || x > n->x + n->side || y < n->y || y > n->y + n->side) return -1;
    for (;;) {
        if (n->children[0] < 0 && n->children[1] < 0 && n->children[2] < 0 && n->children[3] < 0)
            return index;
        const float h = n->side * 0.5f;
        // A point on a centre line goes to the lower half. In a node at (0, 0) with side 8, the
        // point (6, 2) has x above 4 and y below it, so it falls in child 1.
        const int i = x <= n->x + h ? (y <= n->y + h ? 0 : 3) : (y <= n->y + h ? 1 : 2);
        // The point lies in a quarter that was culled, so there is no node to report.
        if (n->children[i] < 0) return -1;
        index = n->children[i];
        n = &nodes[size_t(index)];
    }
}

int OceanQuadPatternSelect(const std::vector<OceanQuadNode>& nodes, const OceanShadingRecord& s,
                           const OceanQuadNode& node) {
    // Probing half a patch beyond the middle of each edge lands inside the neighbour, not on the
    // shared border, where the inclusive tests could find the node itself.
    const float half = s.patchLength * 0.5f, mid = node.side * 0.5f;
    const float probes[4][2] = {{node.x - half, node.y + mid},              // left
                                {node.x + node.side + half, node.y + mid},  // right
                                {node.x + mid, node.y - half},              // bottom
                                {node.x + mid, node.y + node.side + half}}; // top
    int code[4] = {};
    const int grid = s.gridDimension;
    for (int k = 0; k < 4; ++k) {
        const int found = OceanQuadNodeFind(nodes, probes[k][0], probes[k][1]);
        if (found < 0) continue;
        const OceanQuadNode& n = nodes[size_t(found)];
        // A smaller neighbour needs no change on this side: when its own pattern is selected, it
        // sees this node as the larger one. The factor absorbs rounding in the sides.
        if (n.side <= 0.999f * node.side) continue;
        // Compares how many cells each side has along the same length. With a grid of 128 and
        // equal sides, level 0 beside level 1 gives 128 / 64 = 2 and code 1; beside level 2 it
        // gives 4 and code 2.
        const float ratio =
            float(grid >> node.lod) * (n.side / node.side) / float(std::max(grid >> n.lod, 1));
        code[k] = ratio > 3.999f ? 2 : (ratio > 1.999f ? 1 : 0);
    }
    // The codes are base-3 digits in the order top, bottom, right, left, with 81 patterns per
    // level. Level 2 with only the right code at 1 is 162 + 9 = 171. The table has 729 entries, so
    // the level must stay below 9.
    return code[3] + 3 * code[2] + 9 * code[1] + 27 * code[0] + 81 * node.lod;
}
