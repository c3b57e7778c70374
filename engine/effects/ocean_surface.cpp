// The ocean surface: one 129 x 129 grid shared by every patch, the seam patterns of its levels of
// detail in one index buffer, the Fresnel lookup, and the per-camera draw of the quad-tree's leaves.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/device.h"
#include "core/shader_stages.h"
#include "d3dx/d3dx_math.h"
#include "d3dx/d3dx_texture.h"
#include "effects/ocean.h"
#include "effects/ocean_simulation.h"
#include "ke2_maths.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/lights.h"

namespace {

constexpr const char* kPerlinPath = "_res\\default\\Textures\\ocean\\perlin_noise.dds";
constexpr const char* kVertexShaderPath =
    "_res\\default\\Precompiled\\BASE\\ocean\\render\\path_1\\vs_ocean_shading.hlslo";
constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

// The index-buffer totals by level-of-detail count.
constexpr uint32_t kIndexTotals[] = {0, 0, 4284, 18828, 69444, 254412, 956916, 3689820, 14464836};

// Writes the triangle (a, b, c) of rectangle-relative grid points.
struct Emitter {
    // Room is the caller's duty, as nothing checks the end of `out`. `left` and `bottom` shift the
    // rectangle inside the grid, and `stride` is the number of vertices in a grid row, one more
    // than its cells. With left 1, bottom 1 and stride 5, Point(0, 0) writes 6.
    uint32_t* out;
    int count = 0;
    int left, bottom, stride;
    void Point(int x, int y) { out[count++] = uint32_t((y + bottom) * stride + x + left); }
    void Triangle(int ax, int ay, int bx, int by, int cx, int cy) {
        Point(ax, ay);
        Point(bx, by);
        Point(cx, cy);
    }
};

// One address mode serves all three axes. MaxLOD must be set because the zeroed description would
// hold sampling to the top mip. Anisotropy matters only to the anisotropic filter, and the border
// colour only to border addressing. A failed creation returns null.
ID3D11SamplerState* SamplerCreate(D3D11_FILTER filter, D3D11_TEXTURE_ADDRESS_MODE address, UINT anisotropy) {
    D3D11_SAMPLER_DESC d = {};
    d.Filter = filter;
    d.AddressU = d.AddressV = d.AddressW = address;
    d.MaxAnisotropy = anisotropy;
    d.ComparisonFunc = D3D11_COMPARISON_NEVER;
    d.BorderColor[0] = d.BorderColor[1] = d.BorderColor[2] = d.BorderColor[3] = 1.0f;
    d.MaxLOD = FLT_MAX;
    ID3D11SamplerState* s = nullptr;
    gD3DDevice->CreateSamplerState(&d, &s);
    return s;
}

// Direct3D 11 wants constant buffer sizes in multiples of 16 bytes, which 176 and 240 are. Dynamic
// usage with CPU write access lets the contents be replaced for every draw. Returns null on
// failure.
ID3D11Buffer* DynamicConstantsCreate(UINT size) {
    D3D11_BUFFER_DESC d = {};
    d.ByteWidth = size;
    d.Usage = D3D11_USAGE_DYNAMIC;
    d.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    ID3D11Buffer* b = nullptr;
    gD3DDevice->CreateBuffer(&d, nullptr, &b);
    return b;
}

// An immutable buffer takes its contents at creation and can't be written later, so `data` must
// not be null. Direct3D copies it during the call, so callers may pass a local vector.
ID3D11Buffer* ImmutableBufferCreate(const void* data, UINT size, UINT bind) {
    D3D11_BUFFER_DESC d = {};
    d.ByteWidth = size;
    d.Usage = D3D11_USAGE_IMMUTABLE;
    d.BindFlags = bind;
    D3D11_SUBRESOURCE_DATA init = {data, 0, 0};
    ID3D11Buffer* b = nullptr;
    gD3DDevice->CreateBuffer(&d, &init, &b);
    return b;
}

// A file that doesn't load leaves its pointer null and the rest still load. The input layout is
// checked against the vertex shader's input signature, so it is made while that bytecode is still
// held.
void ShadersLoad(OceanSurfaceObjects& s) {
    if (ID3DBlob* vs = LoadShaderFromBinaryFile(kVertexShaderPath)) {
        gD3DDevice->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &s.vertexShader);
        const D3D11_INPUT_ELEMENT_DESC position = {
            "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
        gD3DDevice->CreateInputLayout(&position, 1, vs->GetBufferPointer(), vs->GetBufferSize(), &s.layout);
        vs->Release();
    }
    // Slots 0 to 5 take path_1 to path_6 and slots 6 to 11 the same six under fog. Slot 8 gives 8
    // % 6 + 1 = 3, the fog variant of path_3. OceanSurfaceRender indexes the array in this order.
    for (int i = 0; i < 12; ++i) {
        char path[260];
        std::snprintf(
            path, sizeof path,
            i < 6 ? "_res\\default\\Precompiled\\BASE\\ocean\\render\\path_%d\\ps_ocean_shading.hlslo"
                  : "_res\\default\\Precompiled\\BASE\\ocean\\render\\path_%d\\fog\\ps_ocean_shading.hlslo",
            i % 6 + 1);
        if (ID3DBlob* ps = LoadShaderFromBinaryFile(path)) {
            gD3DDevice->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr,
                                          &s.pixelShaders[i]);
            ps->Release();
        }
    }
}

// Fills the part of the constants that comes from the shading record. The sun set here is replaced
// on each render, which also writes fog, distortion and the second specular value; the other
// fields keep what is stored here.
void ShadingImageInit(const OceanShadingRecord& r, OceanShadingConstants& c) {
    c = {};
    std::copy(r.skyColor, r.skyColor + 3, c.color1);
    std::copy(r.waterColor, r.waterColor + 3, c.color2);
    c.shininess = r.shininess;
    std::copy(r.sunDirection, r.sunDirection + 3, c.sunDirection);
    std::copy(r.sunColor, r.sunColor + 3, c.sunColor);
    std::copy(r.bend, r.bend + 3, c.bend);
    c.perlinSize = r.perlinSize;
    std::copy(r.perlinAmplitude, r.perlinAmplitude + 3, c.perlinAmplitude);
    std::copy(r.perlinOctave, r.perlinOctave + 3, c.perlinOctave);
    std::copy(r.perlinGradient, r.perlinGradient + 3, c.perlinGradient);
    // With a patch of 2000 and a map of 512 this is 2 * 2000 / 512 = 7.8125, the length of two
    // texels. The uvScale below is then 0.0005 and uvOffset 0.5 / 512, half a texel. A zero size
    // or length gives 0 instead of a division by zero.
    c.texelLength2 = r.mapSize > 0 ? 2.0f * r.patchLength / float(r.mapSize) : 0.0f;
    c.uvScale = r.patchLength > 0 ? 1.0f / r.patchLength : 0.0f;
    c.uvOffset = r.mapSize > 0 ? 0.5f / float(r.mapSize) : 0.0f;
}

// `size` lets a caller send only the leading bytes of the struct, as the patch constants do; it
// must not exceed sizeof(T).
template <class T> void Upload(ID3D11Buffer* buffer, const T& value, unsigned size = sizeof(T)) {
    ConstantBufferUpload(buffer, &value, size);
}

} // namespace

// Counts the halvings needed to reach 1, the base-2 logarithm rounded down: 128 gives 7. A
// dimension of 1 or less gives 0.
int OceanLodCount(int gridDimension) {
    int count = 0;
    while (gridDimension > 1) {
        gridDimension >>= 1;
        ++count;
    }
    return count;
}

// Counts outside the table give 0. OceanPatternsBuild only reserves memory by this total, so a 0
// there costs reallocations and not correctness.
uint32_t OceanIndexTotal(int lodCount) {
    return lodCount >= 0 && lodCount < int(std::size(kIndexTotals)) ? kIndexTotals[lodCount] : 0;
}

// Writes one continuous strip that snakes through the rows, with `top` greater than `bottom`. Each
// row adds 2 * (width + 1) points and the return value is the number of indices. A 2 x 2 rectangle
// gives 12 indices and so 10 triangles: 8 that cover the cells and 2 degenerate ones at the turn.
int OceanInnerMeshGenerate(uint32_t* out, int left, int top, int right, int bottom, int stride) {
    Emitter e{out, 0, left, bottom, stride};
    const int width = right - left, height = top - bottom;
    for (int i = 0; i < height; ++i) {
        if (i % 2 == 0) {
            for (int x = 0; x <= width; ++x) {
                e.Point(x, i);
                e.Point(x, i + 1);
            }
        } else {
            // Odd rows run backwards so that they start where the row below ended. The shared
            // point (width, i) is then written twice in a row, which makes two zero-area triangles
            // instead of a long one across the grid. Turning back also flips the winding of the
            // row's triangles.
            for (int x = width; x >= 0; --x) {
                e.Point(x, i);
                e.Point(x, i + 1);
            }
        }
    }
    return e.count;
}

// Builds the ring one cell wide between the inner strip and neighbours with fewer edge points. A
// degree is the number of edges along that outer side, and 0 means no seam there. A nonzero degree
// must divide the side's length; the builder passes half or a quarter of it. The result is an
// index count for a triangle list.
int OceanBoundaryMeshGenerate(uint32_t* out, int leftDegree, int rightDegree, int bottomDegree, int topDegree,
                              int left, int top, int right, int bottom, int stride) {
    Emitter e{out, 0, left, bottom, stride};
    const int width = right - left, height = top - bottom;
    // One side: `at(i, outer)` gives the grid point i along the side on the outer row (outer) or the
    // row inside it; `first` and `last` say whether the neighbouring sides drop a corner triangle.
    auto side = [&](int degree, int length, bool first, bool last, auto at) {
        if (degree <= 0) return;
        // Grid cells covered by one outer edge. On a side of 64 cells, degree 32 gives 2 and
        // degree 16 gives 4.
        const int step = length / degree;
        for (int i = 0; i < length; i += step) {
            int ax, ay, bx, by, cx, cy;
            at(i, true, ax, ay);
            at(i + step / 2, false, bx, by);
            at(i + step, true, cx, cy);
            // The wide triangle has the whole coarse edge as its base and its tip on the inner
            // row. The two loops after it fan from the edge's ends to every inner point, so no
            // vertex lies in the middle of the coarse edge, where it could open a crack. A step of
            // 4 gives 1 + 2 + 2 = 5 triangles.
            e.Triangle(ax, ay, bx, by, cx, cy);
            for (int j = 0; j < step / 2; ++j) {
                // When the neighbouring side has a seam too, both sides give up their triangle in
                // the corner cell and meet along its diagonal. Without that seam the inner strip
                // reaches the edge, and this triangle is needed to fill the corner.
                if (i == 0 && j == 0 && first) continue;
                at(i + j, false, bx, by);
                at(i + j + 1, false, cx, cy);
                e.Triangle(ax, ay, bx, by, cx, cy);
            }
            int dx, dy;
            at(i + step, true, dx, dy);
            for (int j = step / 2; j < step; ++j) {
                // The same rule at the far end of the side.
                if (i == length - step && j == step - 1 && last) continue;
                at(i + j, false, bx, by);
                at(i + j + 1, false, cx, cy);
                e.Triangle(dx, dy, bx, by, cx, cy);
            }
        }
    };
    side(bottomDegree, width, leftDegree > 0, rightDegree > 0, [](int i, bool outer, int& x, int& y) {
        x = i;
        y = outer ? 0 : 1;
    });
    side(rightDegree, height, bottomDegree > 0, topDegree > 0, [width](int i, bool outer, int& x, int& y) {
        x = outer ? width : width - 1;
        y = i;
    });
    side(topDegree, width, leftDegree > 0, rightDegree > 0, [height](int i, bool outer, int& x, int& y) {
        x = i;
        y = outer ? height : height - 1;
    });
    side(leftDegree, height, bottomDegree > 0, topDegree > 0, [](int i, bool outer, int& x, int& y) {
        x = outer ? 0 : 1;
        y = i;
    });
    return e.count;
}

// Builds 81 patterns per level, one for each choice of full, half or quarter edge density on the
// four sides. All patterns share one index vector and record their ranges in it. `patterns` must
// hold kOceanPatternCount entries; `lodCount` may be null.
std::vector<uint32_t> OceanPatternsBuild(int grid, OceanMeshPattern* patterns, int* lodCount) {
    std::fill(patterns, patterns + kOceanPatternCount, OceanMeshPattern{});
    const int lods = OceanLodCount(grid);
    if (lodCount) *lodCount = lods;
    const int stride = grid + 1;
    // Enough for the largest pattern of the finest level: its strip and its seams.
    std::vector<uint32_t> indices, scratch(size_t(grid + 1) * size_t(grid + 1) * 6);
    indices.reserve(OceanIndexTotal(lods));
    // Stopping at lods - 2 keeps s at 4 or more, so a quarter of it is still at least 1. At s = 2
    // the quarter would be 0, which the boundary generator reads as no seam. A grid of 128 gives
    // levels 0 to 5, with s from 128 down to 4.
    for (int level = 0; level <= lods - 2; ++level) {
        const int s = grid >> level;
        const int degrees[3] = {s, s / 2, s / 4};
        for (int l = 0; l < 3; ++l)
            for (int r = 0; r < 3; ++r)
                for (int b = 0; b < 3; ++b)
                    for (int t = 0; t < 3; ++t) {
                        const int L = degrees[l], R = degrees[r], B = degrees[b], T = degrees[t];
                        // This order must agree with the index that OceanQuadPatternSelect
                        // returns. At level 1 with only the left side at half density the index is
                        // 27 + 81 = 108.
                        OceanMeshPattern& p = patterns[t + 3 * b + 9 * r + 27 * l + 81 * level];
                        // A side at full density lets the strip run to the edge; any other side
                        // pulls it in by one cell to make room for the seam. For pattern 108 of a
                        // 128 grid the strip covers 63 x 64 cells in 64 * 64 * 2 = 8192 indices,
                        // and the seam has 32 * 3 = 96 triangles.
                        int n = OceanInnerMeshGenerate(scratch.data(), L == s ? 0 : 1, T == s ? s : s - 1,
                                                       R == s ? s : s - 1, B == s ? 0 : 1, stride);
                        p.innerStart = int(indices.size());
                        p.innerVertexCount = (s + 1) * (s + 1);
                        // A strip of n indices holds n - 2 triangles, degenerate ones included.
                        // The renderer adds the 2 back to get the index count.
                        p.innerFaceCount = n - 2;
                        indices.insert(indices.end(), scratch.begin(), scratch.begin() + n);
                        n = OceanBoundaryMeshGenerate(scratch.data(), L == s ? 0 : L, R == s ? 0 : R,
                                                      B == s ? 0 : B, T == s ? 0 : T, 0, s, s, 0, stride);
                        p.boundaryStart = int(indices.size());
                        p.boundaryVertexCount = (s + 1) * (s + 1);
                        p.boundaryFaceCount = n / 3;
                        indices.insert(indices.end(), scratch.begin(), scratch.begin() + n);
                    }
    }
    return indices;
}

// Releases the old buffers first, so it can be run again after the grid dimension changes. Every
// level uses the same vertices: a coarser level takes only the first s + 1 points of the first s +
// 1 rows and is scaled up when drawn.
void OceanSurfaceMeshCreate() {
    OceanRecord& o = gOceanRecord;
    OceanSurfaceObjects& s = o.surface;
    ReleaseAndNull(s.gridVertices);
    ReleaseAndNull(s.indices);
    const int grid = o.shading.gridDimension, side = grid + 1;
    std::vector<float> vertices(size_t(side) * size_t(side) * 2);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Row by row, x fastest, as the emitter computes its indices with a stride of grid +
            // 1. The positions are whole cell numbers.
            vertices[size_t(y * side + x) * 2] = float(x);
            vertices[size_t(y * side + x) * 2 + 1] = float(y);
        }
    s.gridVertices = ImmutableBufferCreate(vertices.data(), UINT(vertices.size() * sizeof(float)),
                                           D3D11_BIND_VERTEX_BUFFER);
    int lods = 0;
    const std::vector<uint32_t> indices = OceanPatternsBuild(grid, s.patterns, &lods);
    // Patterns exist for every level but the last halving: the tree stops at the last built one.
    o.shading.levelCount = std::max(lods - 1, 0);
    // A grid of 3 or less has no patterns, and Direct3D can't create a buffer of zero bytes.
    if (!indices.empty())
        s.indices = ImmutableBufferCreate(indices.data(), UINT(indices.size() * sizeof(uint32_t)),
                                          D3D11_BIND_INDEX_BUFFER);
}

// Texel i stands for a cosine of i / size, so 1 itself is never reached. Red holds the Fresnel
// term for a refractive index of 1.33 and green the sky blend; blue and alpha stay 0. Texel 0 has
// both at 1 and packs to 0xFFFF. A negative `skyBlending` would push the sky value past 255 and
// into blue.
std::vector<uint32_t> OceanFresnelTexels(int size, float skyBlending) {
    std::vector<uint32_t> texels(size_t(std::max(size, 0)));
    for (int i = 0; i < size; ++i) {
        const float u = float(i) / float(size);
        const float fresnel = D3DXFresnelTerm(u, 1.33f);
        const float sky = std::pow(1.0f / (1.0f + u), skyBlending);
        texels[size_t(i)] = uint32_t(fresnel * 255.0f) | (uint32_t(sky * 255.0f) << 8);
    }
    return texels;
}

void OceanFresnelMapCreate() {
    OceanRecord& o = gOceanRecord;
    OceanSurfaceObjects& s = o.surface;
    const int n = o.shading.fresnelMapSize;
    const std::vector<uint32_t> texels = OceanFresnelTexels(n, o.shading.skyBlending);
    D3D11_TEXTURE2D_DESC d = {};
    d.Width = UINT(n);
    d.Height = 1;
    d.SampleDesc.Count = 1;
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.Usage = D3D11_USAGE_IMMUTABLE;
    d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    D3D11_SUBRESOURCE_DATA init = {texels.data(), UINT(n) * 4, 0};
    gD3DDevice->CreateTexture2D(&d, &init, &s.fresnelMap);
    if (!s.fresnelMap) return;
    D3D11_SHADER_RESOURCE_VIEW_DESC v = {};
    v.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    v.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    v.Texture2D.MostDetailedMip = 0;
    v.Texture2D.MipLevels = 1;
    gD3DDevice->CreateShaderResourceView(s.fresnelMap, &v, &s.fresnelView);
}

// Needs the simulation's parameters to be set already, and the grid and Fresnel sizes in the
// shading record. Patch length, map size and wind are copied from the simulation first because the
// shading constants at the end are derived from them.
void OceanSurfaceInit() {
    OceanRecord& o = gOceanRecord;
    if (!gD3DDevice) return;
    OceanShadingRecord& r = o.shading;
    r.patchLength = gOceanSimulation.params.patchLength;
    r.mapSize = gOceanSimulation.params.mapSize;
    r.windDirection[0] = gOceanSimulation.params.windDirection[0];
    r.windDirection[1] = gOceanSimulation.params.windDirection[1];
    OceanSurfaceObjects& s = o.surface;
    OceanSurfaceMeshCreate();
    OceanFresnelMapCreate();
    D3DX11CreateShaderResourceViewFromFileA(gD3DDevice, kPerlinPath, nullptr, nullptr, &s.perlinView,
                                            nullptr);
    ShadersLoad(s);
    s.shadingBuffer = DynamicConstantsCreate(176);
    s.patchBuffer = DynamicConstantsCreate(240);
    s.heightSampler = SamplerCreate(D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_WRAP, 1);
    s.gradientSampler = SamplerCreate(D3D11_FILTER_ANISOTROPIC, D3D11_TEXTURE_ADDRESS_WRAP, 8);
    s.perlinSampler = SamplerCreate(D3D11_FILTER_ANISOTROPIC, D3D11_TEXTURE_ADDRESS_WRAP, 4);
    s.fresnelSampler = SamplerCreate(D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_MIRROR_ONCE, 4);
    D3D11_RASTERIZER_DESC rd = {};
    rd.FillMode = D3D11_FILL_SOLID;
    // Odd and even strip rows wind in opposite directions, as do seams on opposite sides, so
    // culling either face would leave holes in the water.
    rd.CullMode = D3D11_CULL_NONE;
    rd.DepthClipEnable = TRUE;
    rd.MultisampleEnable = TRUE;
    gD3DDevice->CreateRasterizerState(&rd, &s.rasterizer);
    ShadingImageInit(r, s.shadingImage);
}

void OceanShadingReset(OceanRecord* ocean) {
    OceanSurfaceObjects& s = ocean->surface;
    ReleaseAndNull(s.gridVertices);
    ReleaseAndNull(s.indices);
    ReleaseAndNull(s.layout);
    ReleaseAndNull(s.fresnelView);
    ReleaseAndNull(s.fresnelMap);
    ReleaseAndNull(s.perlinView);
    ReleaseAndNull(s.shadingBuffer);
    ReleaseAndNull(s.patchBuffer);
    ReleaseAndNull(s.heightSampler);
    ReleaseAndNull(s.gradientSampler);
    ReleaseAndNull(s.perlinSampler);
    ReleaseAndNull(s.fresnelSampler);
    ReleaseAndNull(s.rasterizer);
    ReleaseAndNull(s.vertexShader);
    for (ID3D11PixelShader*& p : s.pixelShaders)
        ReleaseAndNull(p);
    // Must follow the releases, since it overwrites every pointer. It also clears the pattern
    // table and the constants image before the record returns to its defaults.
    s = OceanSurfaceObjects();
    OceanShadingDefaultsInit(&ocean->shading);
}

// Builds the quad-tree for this camera, binds what all patches share, then draws each leaf with
// its own constants. Does nothing without the created ocean, the camera or the device context.
void OceanSurfaceRender(int camera, ID3D11ShaderResourceView* displacement,
                        ID3D11ShaderResourceView* gradient, double time) {
    OceanRecord& o = gOceanRecord;
    CameraRecord* c = CameraSlot(camera);
    if (!o.created || !c || !gD3DDeviceContext) return;
    OceanSurfaceObjects& s = o.surface;
    const OceanShadingRecord& r = o.shading;
    ID3D11DeviceContext* ctx = gD3DDeviceContext;

    DrawOwnStagesBind({});
    CameraPostProcessTargets& t = c->postProcessTargets;
    const CameraPostProcessBlock& b = c->postProcess;
    ctx->RSSetViewports(1, &t.viewports[0]);
    DrawStatesBind({s.rasterizer, nullptr, nullptr});
    ID3D11RenderTargetView* outputs[4] = {};
    UINT n = 0;
    outputs[n++] = t.color[b.cartoon ? 50 : 0].renderTargetView;
    // Optional targets are packed without gaps, so a target's slot depends on which ones are
    // enabled. With only hbao on, color[6] takes slot 1; with the motion mask as well, it takes
    // slot 2.
    if (b.motionMaskTarget) outputs[n++] = t.color[3].renderTargetView;
    if (b.glowSceneTarget) outputs[n++] = t.color[5].renderTargetView;
    if (b.hbao) outputs[n++] = t.color[6].renderTargetView;
    ctx->OMSetRenderTargets(n, outputs, t.depth[0].depthStencilView);

    o.nodes.clear();
    // The root is a square centred on the origin, with a side of 2 to the power furthestCover
    // patch lengths. A cover of 3 with a patch of 2000 gives 16000, with its corner at -8000. The
    // four -1 entries mark it as childless before the build.
    const float rootSide = std::ldexp(1.0f, r.furthestCover) * r.patchLength;
    const OceanTreeView view = {c->location, c->projectionMatrix, t.viewports[0].Width, t.viewports[0].Height,
                                c->frustumPlanes, o.planeHeight};
    OceanQuadTreeBuild(o.nodes, r, view, {-rootSide / 2, -rootSide / 2, rootSide, 0, {-1, -1, -1, -1}});

    // Patches lie in x and y with z as height, while the world has y up. This matrix exchanges y
    // and z before the camera's view is applied.
    const D3DXMATRIX swap(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    D3DXMATRIX viewMatrix;
    D3DXMatrixMultiply(&viewMatrix, &swap, &c->viewMatrix);
    const D3DXMATRIX& projection = c->projectionMatrix;

    const int psIndex = std::clamp(o.pixelShaderIndex, 0, 11);
    DrawOwnStagesBind({s.vertexShader, s.layout, nullptr, s.pixelShaders[psIndex], nullptr});
    DrawTextureList vertexTextures, pixelTextures;
    // The order of these lists must match the shaders' texture slots, and the empty first pixel
    // entry holds a place.
    vertexTextures.Add({displacement, s.heightSampler});
    vertexTextures.Add({s.perlinView, s.perlinSampler});
    pixelTextures.Add({});
    pixelTextures.Add({s.perlinView, s.perlinSampler});
    pixelTextures.Add({gradient, s.gradientSampler});
    pixelTextures.Add({s.fresnelView, s.fresnelSampler});
    pixelTextures.Add({o.colorView.colour.shaderResourceView, o.colorView.sampler});
    DrawTexturesBind(D3D11_STAGE_VS, vertexTextures);
    DrawTexturesBind(D3D11_STAGE_PS, pixelTextures);

    // The sun from directional light 0: its pitch and yaw turn the downward vector.
    const DirectionalLightRecord& light = gDirectionalLights[0];
    D3DXVECTOR3 euler(0, 0, 0);
    iQuaternionToEulerAngles(&light.orientation, &euler);
    D3DXQUATERNION q;
    // The angles come in degrees. With the second at 0, a first angle of 90 turns (0, -1, 0) into
    // (0, 0, 1), straight up in the patches' z-up space.
    D3DXQuaternionRotationYawPitchRoll(&q, 0.0f, -euler.x * kRadiansPerDegree, -euler.y * kRadiansPerDegree);
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    D3DXVECTOR3 down(0, -1, 0), sun;
    D3DXVec3TransformCoord(&sun, &down, &rotation);
    OceanShadingConstants& image = s.shadingImage;
    image.sunDirection[0] = sun.x;
    image.sunDirection[1] = sun.y;
    image.sunDirection[2] = sun.z;
    image.sunColor[0] = light.color.x;
    image.sunColor[1] = light.color.y;
    image.sunColor[2] = light.color.z;
    image.fogNear = o.fogNear;
    image.fogFar = o.fogFar;
    std::copy(o.fogColor, o.fogColor + 4, image.fogColor);
    image.specular2 = o.specular[1];
    image.distortion = o.distortion;
    Upload(s.shadingBuffer, image);
    DrawConstantBufferBind(D3D11_STAGE_VS, 2, s.shadingBuffer);
    DrawConstantBufferBind(D3D11_STAGE_PS, 2, s.shadingBuffer);
    DrawConstantBufferBind(D3D11_STAGE_VS, 4, s.patchBuffer);
    DrawConstantBufferBind(D3D11_STAGE_PS, 4, s.patchBuffer);

    const float W = t.viewports[0].Width, H = t.viewports[0].Height;
    // Maps clip space to texture coordinates once divided by w: x from -1..1 to 0..1, y flipped,
    // both moved by half a pixel. At a width of 1920, x = 0 lands at 0.5 + 0.5 / 1920.
    const D3DXMATRIX screen(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f + 0.5f / W, 0.5f + 0.5f / H, 0,
                            1);
    DrawGeometry strip{s.gridVertices, 8, nullptr, 0, s.indices, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP};
    DrawGeometry list = strip;
    list.topology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
    OceanPatchConstants patch{};
    // The noise scrolls against the wind. `time` is a double, so the product is narrowed to float
    // only at the end.
    patch.perlinMovement[0] = float(-r.windDirection[0] * time * r.perlinSpeed);
    patch.perlinMovement[1] = float(-r.windDirection[1] * time * r.perlinSpeed);
    patch.intSetting1 = o.intSetting1;
    patch.intSetting2 = o.intSetting2;
    for (const OceanQuadNode& node : o.nodes) {
        // A node with even one child is left to its descendants; only leaves are drawn.
        if (node.children[0] >= 0 || node.children[1] >= 0 || node.children[2] >= 0 || node.children[3] >= 0)
            continue;
        const OceanMeshPattern& p = s.patterns[OceanQuadPatternSelect(o.nodes, r, node)];
        // Cells along the patch at this level: 128 >> 1 = 64. A side of 2000 then scales each grid
        // step to 31.25.
        const float levelSize = float(r.gridDimension >> node.lod);
        D3DXMATRIX local, world, worldView, wvp, wvps, inverse;
        D3DXMatrixScaling(&local, node.side / levelSize, node.side / levelSize, 0.0f);
        // The patch plane's z is the world's height: the still water lies at the plane height, where
        // the glass mesh that carries its reflection and refraction sits.
        D3DXMatrixTranslation(&world, node.x, node.y, o.planeHeight);
        D3DXMatrixMultiply(&worldView, &world, &viewMatrix);
        D3DXMatrixMultiply(&wvp, &worldView, &projection);
        D3DXMatrixMultiply(&wvps, &wvp, &screen);
        // Transposed because HLSL reads constant matrices by columns unless told otherwise. The
        // grid scale travels separately as `local` and is not part of the products below.
        D3DXMatrixTranspose(&patch.local, &local);
        D3DXMatrixTranspose(&patch.worldViewProjection, &wvp);
        D3DXMatrixTranspose(&patch.worldViewProjectionScreen, &wvps);
        // Measured from the patch's corner in patch lengths, so the noise runs on unbroken from
        // one patch to the next.
        patch.perlinUvBase[0] = node.x / r.patchLength * r.perlinSize;
        patch.perlinUvBase[1] = node.y / r.patchLength * r.perlinSize;
        // Carries the camera's position from view space back to the patch. As worldView leaves out
        // the grid scale, the eye is in world units from the patch's corner, with its height taken
        // from the water plane.
        D3DXMatrixInverse(&inverse, nullptr, &worldView);
        const D3DXVECTOR3 origin(0, 0, 0);
        D3DXVECTOR3 eye;
        D3DXVec3TransformCoord(&eye, &origin, &inverse);
        patch.localEye[0] = eye.x;
        patch.localEye[1] = eye.y;
        patch.localEye[2] = eye.z;
        Upload(s.patchBuffer, patch, 228);
        if (p.innerFaceCount > 0) DrawIndexedRange(strip, UINT(p.innerFaceCount + 2), UINT(p.innerStart));
        if (p.boundaryFaceCount > 0)
            DrawIndexedRange(list, UINT(p.boundaryFaceCount * 3), UINT(p.boundaryStart));
    }
    // The simulation draws into the displacement and gradient maps, and Direct3D 11 doesn't let a
    // resource be read and rendered to at once. Two empty vertex entries and five pixel ones cover
    // all that was bound above.
    DrawTexturesBind(D3D11_STAGE_VS, [] {
        DrawTextureList l;
        l.Add({});
        l.Add({});
        return l;
    }());
    DrawTextureList none;
    for (int i = 0; i < 5; ++i)
        none.Add({});
    DrawTexturesBind(D3D11_STAGE_PS, none);
}
