// Particle systems: the table with its per-camera allow flags, creation of a system's GPU buffers
// and states with the CPU start data, destruction, and the particle pipelines every system copies.
#include "core/device.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "d3dx/d3dx_math.h"
#include "ke2_maths.h"
#include "particles/particle_records.h"
#include "particles/services.h"
#include "win32/crt_rand.h"
#include "core/live_objects.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Takes a particle system from a table slot to its GPU objects and back. ParticleTableAllocate has
// to run before iParticleCreate, and ParticlePipelinesLoad too, because creation copies the
// pipeline ids as they stand at that moment. Creation reserves a slot, fills the CPU start data,
// builds buffers, views and states from it, and commits the slot last. RecordReset forgets GPU
// pointers without releasing them, so a record that holds any goes through ReleaseGpu first, as on
// failure and in iParticleDestroy.
ke2::ObjectTable<ParticleRecord> gParticleTable("Max Particles Created!");
ParticlePipelineSet gParticlePipelineSet{};
int gParticleComputeShader = 0, gParticleComputePipeline = 0;

namespace {

constexpr float kDegrees = 0.017453292519943295f;

// One flag array per slot, slot 0 included; they outlive the systems in their slots.
std::vector<std::vector<uint8_t>> gAllowRenderFlags;

// With draws of 0 to 32767, as the Windows C runtime gives, the result lies from 0 up to but not
// including 1.
float UnitDraw() {
    return static_cast<float>(win32::CrtRand()) / 32768.0f;
}

// Only dynamic usage gets CPU write access. A default-usage buffer has to receive its contents
// through initial or from the GPU; with a null initial the contents are undefined until written.
bool StructuredBuffer(UINT count, UINT stride, D3D11_USAGE usage, UINT bind, const void* initial,
                      ID3D11Buffer** buffer) {
    D3D11_BUFFER_DESC d{count * stride,
                        usage,
                        bind,
                        usage == D3D11_USAGE_DYNAMIC ? UINT(D3D11_CPU_ACCESS_WRITE) : 0u,
                        D3D11_RESOURCE_MISC_BUFFER_STRUCTURED,
                        stride};
    D3D11_SUBRESOURCE_DATA data{initial, 0, 0};
    return SUCCEEDED(gD3DDevice->CreateBuffer(&d, initial ? &data : nullptr, buffer));
}

bool BufferView(ID3D11Buffer* buffer, UINT count, ID3D11ShaderResourceView** view) {
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    // Direct3D requires the unknown format for views of structured buffers; the element size comes
    // from the buffer's stride.
    d.Format = DXGI_FORMAT_UNKNOWN;
    d.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    d.Buffer.FirstElement = 0;
    d.Buffer.NumElements = count;
    return buffer && SUCCEEDED(gD3DDevice->CreateShaderResourceView(buffer, &d, view));
}

bool BufferUav(ID3D11Buffer* buffer, UINT count, ID3D11UnorderedAccessView** view) {
    D3D11_UNORDERED_ACCESS_VIEW_DESC d{};
    d.Format = DXGI_FORMAT_UNKNOWN;
    d.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    d.Buffer = {0, count, 0};
    return buffer && SUCCEEDED(gD3DDevice->CreateUnorderedAccessView(buffer, &d, view));
}

// For dynamic buffers only. Discarding gives memory with undefined contents, so the bytes passed
// must cover everything a shader will read, and size must not exceed the buffer.
bool Upload(ID3D11Buffer* buffer, const void* bytes, size_t size) {
    D3D11_MAPPED_SUBRESOURCE m{};
    if (!buffer || FAILED(gD3DDeviceContext->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) return false;
    std::memcpy(m.pData, bytes, size);
    gD3DDeviceContext->Unmap(buffer, 0);
    return true;
}

// The kinds' creation placeholders: one element the compute stage can read that touches nothing.
const float kCreationPlaceholders[kGroupKindCount][16] = {
    {0, 10000, 0, 4, 1, 0, 0, 0},      {0, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 1, 0, 0, 1.6666667f, 0}, {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1.6666667f, 0},
    {0, 0, 0, 1, 0, 0, 0, 0},
};

ParticleComputeConstants DefaultComputeConstants(int count, int n) {
    ParticleComputeConstants c{};
    c.groupsX = c.groupsY = n;
    c.count = count;
    c.emitCount = 1;
    c.lifeStep = 1.0f / 60.0f;
    c.lifeFirst = 0.0f;
    c.lifeSecond = 15.0f;
    c.damping = 1.0f;
    c.startColor = {1, 1, 0, 1};
    c.endColor = {1, 0, 0, 1};
    c.gravity = {0, -0.1f, 0, 0};
    c.startScale = 0.1f;
    c.endScale = 0.2f;
    // Each count is 1 because each group buffer starts with one placeholder element; count and
    // view have to agree.
    c.aasgCount = c.csgCount = c.ctgCount = c.fopgCount = c.folgCount = 1;
    c.lifeTimeFlag = 1;
    c.emitValue = 1.0f;
    return c;
}

// The blend matches render mode 0 of iParticleRenderModeSet with depth writing on, so a new system
// looks the same as one set to that mode.
void DefaultStateDescriptions(ParticleRecord& p) {
    p.rasterizerDesc = {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
    p.blendDesc.AlphaToCoverageEnable = FALSE;
    p.blendDesc.IndependentBlendEnable = FALSE;
    for (auto& rt : p.blendDesc.RenderTarget)
        rt = {TRUE,
              D3D11_BLEND_SRC_ALPHA,
              D3D11_BLEND_INV_SRC_ALPHA,
              D3D11_BLEND_OP_ADD,
              D3D11_BLEND_SRC_ALPHA,
              D3D11_BLEND_INV_SRC_ALPHA,
              D3D11_BLEND_OP_ADD,
              0xF};
    auto& ds = p.depthStencilDesc;
    ds.DepthEnable = TRUE;
    ds.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    ds.DepthFunc = D3D11_COMPARISON_LESS;
    // The stencil test always passes, and the stored value changes only where the depth test
    // fails: up for front faces, down for back faces.
    ds.StencilEnable = TRUE;
    ds.StencilReadMask = ds.StencilWriteMask = 0xFF;
    ds.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                    D3D11_COMPARISON_ALWAYS};
    ds.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                   D3D11_COMPARISON_ALWAYS};
}

void DefaultGeometryConstants(ParticleGeometryConstants& g) {
    // Quad corners (rows 0..2 xy, the fourth in the w column) and their texture coordinates.
    g.corners[0] = {-1, 1, 0, 1};
    // The w column of rows 0 and 1 reads 1, -1, which is the fourth corner.
    g.corners[1] = {1, 1, 0, -1};
    g.corners[2] = {-1, -1, 0, 0};
    // Read in pairs, these two rows give (0, 0), (1, 0), (0, 1) and (1, 1), in the same order as
    // the corners.
    g.corners[3] = {0, 0, 1, 0};
    g.corners[4] = {0, 1, 1, 1};
}

// Also runs on half-made systems, where the objects after the failed one are still null.
void ReleaseGpu(ParticleRecord& p) {
    ReleaseAndNull(p.stateUav);
    ReleaseAndNull(p.stateView);
    ReleaseAndNull(p.stateBuffer);
    ReleaseAndNull(p.rasterizer);
    ReleaseAndNull(p.blend);
    ReleaseAndNull(p.depthStencil);
    ReleaseAndNull(p.computeConstantBuffer);
    ReleaseAndNull(p.spawnView);
    ReleaseAndNull(p.spawnBuffer);
    ReleaseAndNull(p.scratchUav);
    ReleaseAndNull(p.scratchView);
    ReleaseAndNull(p.scratchBuffer);
    for (auto& g : p.groups) {
        ReleaseAndNull(g.view);
        ReleaseAndNull(g.buffer);
    }
}

// Back to a constructed record, the slot's allow flags kept.
void RecordReset(ParticleRecord& p) {
    std::vector<uint8_t>* allow = p.allowRender;
    // This overwrites the base slot's fields as well, so a caller that marks the slot has to do so
    // afterwards.
    p = ParticleRecord{};
    p.allowRender = allow;
    D3DXMatrixIdentity(&p.clipInverseRotation);
    DefaultGeometryConstants(p.geometryConstants);
}

void PathPipelineLoad(int path) {
    char directory[1024];
    std::snprintf(directory, sizeof directory, "_res\\default\\Precompiled\\BASE\\particle\\path_%d\\base\\",
                  path);
    // The sizes of ParticleVertexConstants, ParticleGeometryConstants and ParticlePixelConstants,
    // each list closed by a 0. A change to one of those structs has to be made here too.
    static const int kVertexSizes[] = {128, 0}, kGeometrySizes[] = {256, 0}, kPixelSizes[] = {48, 0};
    const std::string folder = directory;
    const int vs = VertexShaderLoad((folder + "vs.hlslo").c_str(), kVertexSizes, false, true);
    const int gs = GeometryShaderLoad((folder + "gs.hlslo").c_str(), kGeometrySizes);
    const int ps = PixelShaderLoad((folder + "ps.hlslo").c_str(), kPixelSizes, false, false);
    gParticlePipelineSet.vertexShader[path] = vs;
    gParticlePipelineSet.geometryShader[path] = gs;
    gParticlePipelineSet.pixelShader[path] = ps;
    gParticlePipelineSet.pipeline[path] = ShaderPipelineCreate(vs, 0, 0, gs, ps, 0);
}

} // namespace

// Filling starts at entry 1 to match the folder numbers, which leaves entry 0 at zero.
void ParticlePipelinesLoad() {
    for (int path = 1; path <= kParticlePathCount; ++path)
        PathPipelineLoad(path);
    char directory[1024];
    std::snprintf(directory, sizeof directory,
                  "_res\\default\\Precompiled\\BASE\\particle\\cs\\physics\\cs_%d\\", 1);
    // The size of ParticleComputeConstants.
    static const int kComputeSizes[] = {144, 0};
    gParticleComputeShader = ComputeShaderLoad((std::string(directory) + "cs.hlslo").c_str(), kComputeSizes);
    gParticleComputePipeline = ShaderPipelineCreate(0, 0, 0, 0, 0, gParticleComputeShader);
}

// Moves the ids down by one, so entry 0 of the record holds path 1. It reaches the record through
// Slot because creation calls it before the slot is committed.
void ParticlePipelineIdsCopy(int slot) {
    ParticleRecord& p = gParticleTable.Slot(slot);
    for (int i = 0; i < kParticlePathCount; ++i)
        p.pipelines[i] = gParticlePipelineSet.pipeline[i + 1];
    p.computePipeline = gParticleComputePipeline;
}

void ParticleTableAllocate() {
    gParticleTable.Allocate(gObjectLimits.Particle);
    const int cameras = gObjectLimits.Camera > 0 ? gObjectLimits.Camera : 0;
    // The records keep pointers into this outer vector, so it must not be resized while the table
    // is in use. With a camera limit of 0 or less the inner arrays are empty, and no camera shows
    // any system.
    gAllowRenderFlags.assign(size_t(gParticleTable.Limit()), std::vector<uint8_t>(size_t(cameras), 1));
    for (int i = 0; i < gParticleTable.Limit(); ++i) {
        ParticleRecord& p = gParticleTable.Slot(i);
        p.allowRender = &gAllowRenderFlags[i];
        RecordReset(p);
    }
}

void ParticleTableRelease() {
    // GPU objects go first, while the records still hold the pointers to them.
    for (int i = 1; i < gParticleTable.HighWater() && i < gParticleTable.Limit(); ++i)
        ReleaseGpu(gParticleTable.Slot(i));
    gAllowRenderFlags.clear();
    gAllowRenderFlags.shrink_to_fit();
    gParticleTable.Release();
}

// A Direct3D state object cannot be changed once made, so a new description needs a new object.
void ParticleBlendStateRebuild(ParticleRecord& p) {
    ReleaseAndNull(p.blend);
    if (gD3DDevice) gD3DDevice->CreateBlendState(&p.blendDesc, &p.blend);
}

void ParticleDepthStencilStateRebuild(ParticleRecord& p) {
    ReleaseAndNull(p.depthStencil);
    if (gD3DDevice) gD3DDevice->CreateDepthStencilState(&p.depthStencilDesc, &p.depthStencil);
}

// The list has exactly as many elements as the buffer was created for. Growing spawn without
// remaking the buffer would write past its end.
void ParticleSpawnUpload(ParticleRecord& p) {
    Upload(p.spawnBuffer, p.spawn.data(), p.spawn.size() * sizeof(ParticleSpawnElement));
}

// Returns null when the table is not allocated, there is no device, no slot is free or a GPU
// object cannot be made.
PARTICLE* iParticleCreate(int count, int kind, float value, bool randomSpin) {
    if (!gParticleTable.Allocated() || !gD3DDevice) return nullptr;
    const int slot = gParticleTable.ReserveSlot();
    if (!slot) return nullptr;
    ParticleRecord& p = gParticleTable.Slot(slot);
    RecordReset(p);
    // A new system is shown in every camera, whatever the slot's last occupant hid it from.
    if (p.allowRender) std::fill(p.allowRender->begin(), p.allowRender->end(), uint8_t(1));
    // Out-of-range arguments are corrected, not refused: kind 7 becomes 3, and a count of 0 or
    // less becomes 1.
    kind = kind < 0 ? 0 : (kind > 3 ? 3 : kind);
    count = count < 1 ? 1 : count;
    p.count = count;
    p.states.resize(size_t(count));
    p.spawn.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Yaw spans the full circle from -180 to 180 degrees and pitch runs from 35 to 155. A draw
        // of 0.5 for both gives yaw 0 and pitch 95.
        const float yaw = UnitDraw() * 360.0f - 180.0f;
        const float pitch = UnitDraw() * 120.0f + 35.0f;
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, yaw * kDegrees, pitch * kDegrees, 0.0f);
        D3DXVECTOR3 velocity{0, 0, 1};
        iVectorRotate(&velocity, &velocity, &q);
        velocity *= 0.15f;
        // Start positions fill a square from -0.25 to 0.25 on x and z at height 20. The spin takes
        // a draw only when asked for, so randomSpin also shifts the random values of every later
        // particle.
        const float a = UnitDraw() * 0.5f - 0.25f;
        const float b = UnitDraw() * 0.5f - 0.25f;
        const float spin = randomSpin ? UnitDraw() * 360.0f - 180.0f : 0.0f;
        ParticleStateRecord& s = p.states[i];
        // Life is all zero, so the particle starts out not alive.
        s = {{b, 20, a}, 0.0f, {0, 0, 0}, value, {1, 1, 0, 1}, velocity, spin, {0.1f, 0, 0, 0}};
        p.spawn[i] = {s.position, 0.0f, velocity, spin};
        // Kind 3 mixes the two others by index: particle 0 gets 2, particle 1 gets 1, particle 2
        // gets 2 again.
        s.kind = kind == 3 ? (i % 2 == 0 ? 2.0f : 1.0f) : static_cast<float>(kind);
    }
    // Counts blocks of 1024 particles, rounded up, then takes the smallest cube that holds them.
    // For 100000 particles that is 98 blocks, whose cube root of about 4.61 gives n = 5 and a 5 by
    // 5 by 5 dispatch. The 1e-9 keeps an exact cube such as 27 at 3 should its root come out a
    // hair high.
    const int groups = (count + 1023) / 1024;
    const int n = static_cast<int>(std::ceil(std::pow(static_cast<double>(groups), 1.0 / 3.0) - 1e-9));
    p.compute = DefaultComputeConstants(count, n < 1 ? 1 : n);
    p.dispatch[0] = p.dispatch[1] = p.dispatch[2] = p.compute.groupsX;

    // From here on made stops the chain: after the first failure nothing more is created, and the
    // cleanup below releases what exists.
    bool made = StructuredBuffer(UINT(count), 32, D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE, nullptr,
                                 &p.spawnBuffer) &&
                Upload(p.spawnBuffer, p.spawn.data(), p.spawn.size() * sizeof(ParticleSpawnElement)) &&
                BufferView(p.spawnBuffer, UINT(count), &p.spawnView);
    static const uint8_t kZero[16] = {};
    const UINT gpuBind = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
    made = made && StructuredBuffer(1, 16, D3D11_USAGE_DEFAULT, gpuBind, kZero, &p.scratchBuffer) &&
           BufferView(p.scratchBuffer, 1, &p.scratchView) && BufferUav(p.scratchBuffer, 1, &p.scratchUav);
    // The CPU cannot map this buffer, so the start states go in at creation. It needs both bind
    // flags, as the compute step writes it and the vertex stage reads it.
    made = made &&
           StructuredBuffer(UINT(count), 80, D3D11_USAGE_DEFAULT, gpuBind, p.states.data(), &p.stateBuffer) &&
           BufferView(p.stateBuffer, UINT(count), &p.stateView) &&
           BufferUav(p.stateBuffer, UINT(count), &p.stateUav);
    D3D11_BUFFER_DESC cd{144, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    made = made && SUCCEEDED(gD3DDevice->CreateBuffer(&cd, nullptr, &p.computeConstantBuffer));
    for (int k = 0; k < kGroupKindCount && made; ++k) {
        // A placeholder row is 16 floats, 64 bytes, which is the largest element size, so the copy
        // stays within its row for every kind.
        ParticleGroupBlock& g = p.groups[k];
        made = StructuredBuffer(1, kGroupElementSize[k], D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE,
                                nullptr, &g.buffer) &&
               Upload(g.buffer, kCreationPlaceholders[k], kGroupElementSize[k]) &&
               BufferView(g.buffer, 1, &g.view);
    }
    DefaultStateDescriptions(p);
    made = made && SUCCEEDED(gD3DDevice->CreateRasterizerState(&p.rasterizerDesc, &p.rasterizer)) &&
           SUCCEEDED(gD3DDevice->CreateBlendState(&p.blendDesc, &p.blend)) &&
           SUCCEEDED(gD3DDevice->CreateDepthStencilState(&p.depthStencilDesc, &p.depthStencil));
    // A system the device could not make is not handed out half-made.
    if (!made) {
        ReleaseGpu(p);
        RecordReset(p);
        return nullptr;
    }
    ParticlePipelineIdsCopy(slot);
    p.self = slot;
    // Committed only once everything exists, so the table walks do not meet an unfinished system.
    gParticleTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PARTICLE>(slot);
}

// Clears the caller's handle through the reference; copies held elsewhere keep the old value.
bool iParticleDestroy(PARTICLE*& particle) {
    ParticleRecord* p = gParticleTable.Get(particle);
    if (!p) return false;
    ReleaseGpu(*p);
    RecordReset(*p);
    // Set after the reset, which would otherwise overwrite both marks.
    p->freed = 1;
    p->inUse = 0;
    particle = nullptr;
    return true;
}

void iParticleReset(PARTICLE* particle) {
    // Only a request: ComputeStep sends it with its next upload and then clears it, so two calls
    // before that step count as one.
    if (ParticleRecord* p = gParticleTable.Get(particle)) p->compute.resetRequest = 1;
}

int ke2::ParticleSystemLiveCount() {
    return gParticleTable.LiveCount();
}
