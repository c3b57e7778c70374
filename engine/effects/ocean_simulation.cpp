// The ocean's spectral wave simulation: Phillips spectrum on the CPU, time step and radix-8 FFT on
// the GPU.
#include "effects/ocean_simulation.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "core/device.h"
#include "core/shader_stages.h"
#include "win32/crt_rand.h"

// Builds a random wave spectrum once on the CPU and turns it into displacement and gradient maps
// on the GPU at each step. Creation fills the buffers for the start amplitudes and frequencies,
// loads the shaders and runs a first step. A step sends data one way: a compute pass writes the
// spectrum for the given time, six FFT passes transform it through a temporary buffer, and two
// quad draws write the displacement map and then the gradient map from it. All of it shares
// gOceanSimulation and the immediate context, so each stage unbinds its views before the next one
// uses the same resources.
OceanSimulation gOceanSimulation;

namespace {

// 512 is 8 x 8 x 8, which is why three radix-8 passes finish one axis. Another size would need
// other passes, strides and phase bases.
constexpr int kMapSize = 512;
constexpr float kTwoPi = 6.283185307179586f;
constexpr UINT kSlices = 3;
// One thread transforms eight values: 3 x 512 x 512 / 8 = 98304.
constexpr UINT kFFTThreads = kSlices * kMapSize * kMapSize / 8;

constexpr const char* kSpectrumPath =
    "_res\\default\\Precompiled\\BASE\\ocean\\cs\\update_spectrum\\cs.hlslo";
constexpr const char* kRadixPath = "_res\\default\\Precompiled\\BASE\\ocean\\cs\\fft_radix008a_cs\\cs.hlslo";
constexpr const char* kRadixLastPath =
    "_res\\default\\Precompiled\\BASE\\ocean\\cs\\fft_radix008a_cs2\\cs.hlslo";
constexpr const char* kQuadVSPath = "_res\\default\\Precompiled\\BASE\\ocean\\update_displacement\\vs.hlslo";
constexpr const char* kDisplacementPSPath =
    "_res\\default\\Precompiled\\BASE\\ocean\\update_displacement\\ps.hlslo";
constexpr const char* kGradientPSPath =
    "_res\\default\\Precompiled\\BASE\\ocean\\gen_gradient_folding\\ps.hlslo";

// Padded from 20 to 32 bytes because Direct3D 11 requires constant buffer sizes in multiples of
// 16.
struct FFTPassConstants {
    UINT threadCount, outputStride, inputStride, phaseStride;
    float phaseBase;
    UINT pad[3];
};
static_assert(sizeof(FFTPassConstants) == 32);

// Source, destination and input stride of the six passes: three along the columns, three along
// the rows, ping-ponging through the plan's buffer.
constexpr UINT kPassInputStride[OceanFFTPlan::kPassCount] = {32768, 4096, 512, 64, 8, 1};

// Accepts an object that was never created and leaves null behind, so releasing twice does no
// harm.
template <class T> void Release(T** object) {
    if (*object) (*object)->Release();
    *object = nullptr;
}

void Release(OceanStructuredBuffer* b) {
    Release(&b->uav);
    Release(&b->srv);
    Release(&b->buffer);
}

// A size x size map with its full mip chain, drawn into at mip 0 and sampled over every mip.
void MapCreate(DXGI_FORMAT format, UINT size, ID3D11Texture2D** texture, ID3D11ShaderResourceView** srv,
               ID3D11RenderTargetView** rtv) {
    D3D11_TEXTURE2D_DESC d = {};
    d.Width = d.Height = size;
    // Zero asks Direct3D for the full chain, which for 512 is ten levels. The description is read
    // back below because the view needs the real number.
    d.MipLevels = 0;
    d.ArraySize = 1;
    d.Format = format;
    d.SampleDesc.Count = 1;
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    // Automatic mip generation requires both bind flags above, render target and shader resource.
    d.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS;
    *texture = nullptr;
    gD3DDevice->CreateTexture2D(&d, nullptr, texture);
    // On failure the two view pointers are left as the caller had them.
    if (!*texture) return;
    (*texture)->GetDesc(&d);
    D3D11_SHADER_RESOURCE_VIEW_DESC sd = {};
    sd.Format = format;
    sd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    sd.Texture2D.MipLevels = d.MipLevels;
    gD3DDevice->CreateShaderResourceView(*texture, &sd, srv);
    D3D11_RENDER_TARGET_VIEW_DESC rd = {};
    rd.Format = format;
    rd.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    gD3DDevice->CreateRenderTargetView(*texture, &rd, rtv);
}

// The create argument is a pointer to one of the device's shader creation methods. With keep the
// caller takes over the bytecode and must release it; if the file can't be loaded, keep isn't
// written and the result is null.
template <class T, class Create>
T* StageFromFile(const char* path, Create create, ID3DBlob** keep = nullptr) {
    ID3DBlob* blob = LoadShaderFromBinaryFile(path);
    if (!blob) return nullptr;
    T* shader = nullptr;
    (gD3DDevice->*create)(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr, &shader);
    if (keep)
        *keep = blob;
    else
        blob->Release();
    return shader;
}

void DrawObjectsCreate(OceanSimulation* sim, UINT size) {
    // The vertex shader's bytecode has to outlive its creation, because the input layout is
    // checked against its input signature.
    ID3DBlob* vsCode = nullptr;
    sim->quadVS = StageFromFile<ID3D11VertexShader>(kQuadVSPath, &ID3D11Device::CreateVertexShader, &vsCode);
    sim->displacementPS =
        StageFromFile<ID3D11PixelShader>(kDisplacementPSPath, &ID3D11Device::CreatePixelShader);
    sim->gradientPS = StageFromFile<ID3D11PixelShader>(kGradientPSPath, &ID3D11Device::CreatePixelShader);
    MapCreate(DXGI_FORMAT_R32G32B32A32_FLOAT, size, &sim->displacementMap, &sim->displacementSRV,
              &sim->displacementRTV);
    MapCreate(DXGI_FORMAT_R16G16B16A16_FLOAT, size, &sim->gradientMap, &sim->gradientSRV, &sim->gradientRTV);

    D3D11_SAMPLER_DESC sd = {};
    sd.Filter = D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT;
    // The waves repeat from patch to patch, so a sample beyond one edge has to read the opposite
    // edge, or the gradient would break at the seams.
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sd.MaxAnisotropy = 1;
    sd.ComparisonFunc = D3D11_COMPARISON_NEVER;
    sd.BorderColor[0] = sd.BorderColor[1] = sd.BorderColor[2] = sd.BorderColor[3] = 1.0f;
    sd.MinLOD = -FLT_MAX;
    sd.MaxLOD = FLT_MAX;
    gD3DDevice->CreateSamplerState(&sd, &sim->gradientSampler);

    if (vsCode) {
        const D3D11_INPUT_ELEMENT_DESC position = {
            "POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
        gD3DDevice->CreateInputLayout(&position, 1, vsCode->GetBufferPointer(), vsCode->GetBufferSize(),
                                      &sim->quadLayout);
        vsCode->Release();
    }
    // Four clip-space corners in strip order, two on the left and then two on the right, cover the
    // whole map with no transform. Each has four floats, hence the stride of 16 in MapsDraw.
    const float quad[16] = {-1, -1, 0, 1, -1, 1, 0, 1, 1, -1, 0, 1, 1, 1, 0, 1};
    D3D11_BUFFER_DESC bd = {};
    bd.ByteWidth = sizeof quad;
    bd.Usage = D3D11_USAGE_IMMUTABLE;
    bd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    D3D11_SUBRESOURCE_DATA data = {quad, 0, 0};
    gD3DDevice->CreateBuffer(&bd, &data, &sim->quadVertices);
}

// The step can run between a camera's draws, so the viewport, colour target and depth view are
// saved and put back. Shaders, input layout, topology and constant buffers stay as set here, and
// later draws must bind their own.
void MapsDraw(const OceanSimulation& sim) {
    ID3D11DeviceContext* ctx = gD3DDeviceContext;
    UINT viewports = 1;
    D3D11_VIEWPORT saved = {};
    ctx->RSGetViewports(&viewports, &saved);
    ID3D11RenderTargetView* savedTarget = nullptr;
    ID3D11DepthStencilView* savedDepth = nullptr;
    // This call adds a reference to each view it returns, which is why both are released after
    // being restored.
    ctx->OMGetRenderTargets(1, &savedTarget, &savedDepth);

    const float size = static_cast<float>(sim.params.mapSize);
    const D3D11_VIEWPORT viewport = {0, 0, size, size, 0, 1};
    ctx->RSSetViewports(1, &viewport);
    ID3D11Buffer* constants[2] = {sim.immutableConstants, sim.perFrameConstants};
    ctx->PSSetConstantBuffers(0, 2, constants);
    const UINT stride = 16, offset = 0;
    ctx->IASetVertexBuffers(0, 1, &sim.quadVertices, &stride, &offset);
    ctx->IASetInputLayout(sim.quadLayout);
    ctx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    ctx->VSSetShader(sim.quadVS, nullptr, 0);
    ID3D11ShaderResourceView* none = nullptr;

    ctx->OMSetRenderTargets(1, &sim.displacementRTV, nullptr);
    ctx->PSSetShader(sim.displacementPS, nullptr, 0);
    ctx->PSSetShaderResources(0, 1, &sim.dxyz.srv);
    ctx->Draw(4, 0);
    // The buffer must not stay bound for reading, since the FFT of the next step writes to it.
    ctx->PSSetShaderResources(0, 1, &none);

    // The target has to change before the displacement map is bound as input: Direct3D 11 doesn't
    // allow a texture to be read while it is the render target.
    ctx->OMSetRenderTargets(1, &sim.gradientRTV, nullptr);
    ctx->PSSetShader(sim.gradientPS, nullptr, 0);
    ctx->PSSetShaderResources(0, 1, &sim.displacementSRV);
    ctx->PSSetSamplers(0, 1, &sim.gradientSampler);
    ctx->Draw(4, 0);
    // Unbound again so that the next step can draw into the displacement map.
    ctx->PSSetShaderResources(0, 1, &none);

    ctx->RSSetViewports(1, &saved);
    ctx->OMSetRenderTargets(1, &savedTarget, savedDepth);
    if (savedTarget) savedTarget->Release();
    if (savedDepth) savedDepth->Release();
    // Only the gradient map's mips are sampled by the surface.
    if (sim.gradientSRV) ctx->GenerateMips(sim.gradientSRV);
}

// An immutable buffer gets its content here and never again, so bytes must be valid. For a dynamic
// one bytes is ignored and may be null, and the content comes later through an upload.
ID3D11Buffer* ConstantBufferCreate(const void* bytes, UINT size, bool immutable) {
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = size;
    desc.Usage = immutable ? D3D11_USAGE_IMMUTABLE : D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    desc.CPUAccessFlags = immutable ? 0 : D3D11_CPU_ACCESS_WRITE;
    D3D11_SUBRESOURCE_DATA data = {bytes, 0, 0};
    ID3D11Buffer* buffer = nullptr;
    gD3DDevice->CreateBuffer(&desc, immutable ? &data : nullptr, &buffer);
    return buffer;
}

void FFTPlanCreate(OceanFFTPlan* plan) {
    plan->slices = kSlices;
    plan->radix008A = StageFromFile<ID3D11ComputeShader>(kRadixPath, &ID3D11Device::CreateComputeShader);
    plan->radix008A2 = StageFromFile<ID3D11ComputeShader>(kRadixLastPath, &ID3D11Device::CreateComputeShader);
    // Each axis in three stages; the phase base grows eightfold from one pass to the next.
    double phaseBase = -2.0 * 3.141592653589793 / (kMapSize * kMapSize);
    // The phase base starts at -2 pi / 262144. After five factors of 8 the last pass has -2 pi /
    // 8, the angle between neighbouring terms of a transform of eight. It is kept as a double and
    // rounded once per pass.
    for (int pass = 0; pass < OceanFFTPlan::kPassCount; ++pass) {
        bool columns = pass < 3;
        FFTPassConstants c = {};
        c.threadCount = kFFTThreads;
        // The eight results of a thread lie an eighth of the axis apart: 64 rows, or 32768
        // elements, for columns, and 64 elements for rows.
        c.outputStride = columns ? (kMapSize / 8) * kMapSize : kMapSize / 8;
        c.inputStride = kPassInputStride[pass];
        c.phaseStride = columns ? kMapSize : 1;
        c.phaseBase = static_cast<float>(phaseBase);
        plan->passConstants[pass] = ConstantBufferCreate(&c, sizeof c, true);
        phaseBase *= 8.0;
    }
    // As large as the buffer that receives the result, because the passes write the two in turn: 3
    // slices of 512 x 512 complex values.
    OceanStructuredBufferCreate(nullptr, kSlices * kMapSize * kMapSize * sizeof(OceanComplex),
                                sizeof(OceanComplex), &plan->tmpBuffer, &plan->tmpUAV, &plan->tmpSRV);
}

void FFTPlanRelease(OceanFFTPlan* plan) {
    Release(&plan->radix008A);
    Release(&plan->radix008A2);
    for (ID3D11Buffer*& b : plan->passConstants)
        Release(&b);
    Release(&plan->tmpUAV);
    Release(&plan->tmpSRV);
    Release(&plan->tmpBuffer);
    plan->slices = 0;
}

} // namespace

void OceanParamsDefaultsInit(OceanSimulationParams* params) {
    *params = OceanSimulationParams{};
}

// Box-Muller: two uniform draws give one normally distributed value, of which only the cosine half
// is used. Each call therefore moves the sequence on by two draws.
float OceanGaussianRandom(unsigned int* hold) {
    float u1 = static_cast<float>(win32::CrtRandNext(hold) / 32767.0);
    float u2 = static_cast<float>(win32::CrtRandNext(hold) / 32767.0);
    // The logarithm of 0 is infinite. The smallest draw above 0 is 1 / 32767, about 3e-5, so the
    // clamp changes nothing but 0 and limits the result to about 5.26.
    if (u1 < 1e-6f) u1 = 1e-6f;
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(kTwoPi * u2);
}

// The Phillips formula, with k2 the squared wave number. It divides by k2, so the caller must
// handle the zero wave itself.
float OceanPhillipsSpectrum(float windSpeed, float amplitude, float windDependency, float kx, float ky,
                            float wx, float wy) {
    float k2 = kx * kx + ky * ky;
    // The largest wave the wind can raise is v squared over gravity. Gravity as 981 means
    // centimetres and seconds: a wind of 600 gives about 367, and the cut-off for small waves
    // below is a thousandth of that.
    float bigL = windSpeed * windSpeed / 981.0f;
    float smallL = bigL / 1000.0f;
    float p = kx * wx + ky * wy;
    // p comes from the unnormalised wave vector and so contains its length. Dividing by the sixth
    // power of the length therefore leaves the usual fourth power.
    float phillips = amplitude * std::exp(-1.0f / (k2 * bigL * bigL)) / (k2 * k2 * k2) * p * p;
    // Waves running against the wind are scaled by windDependency: 0 removes them and 1 keeps them
    // at full strength.
    if (p < 0) phillips *= windDependency;
    // Fades out waves much shorter than the cut-off length.
    return phillips * std::exp(-k2 * smallL * smallL);
}

// Both arrays need (size + 4) x (size + 1) entries, and patchLength must not be 0. Rows and
// columns run from -size / 2 to +size / 2 inclusive, so each wave has its opposite in the table:
// for 512, index 0 is -256 and index 512 is +256.
void OceanSpectrumInit(const OceanSimulationParams& params, OceanComplex* h0, float* omega) {
    const int size = params.mapSize, stride = size + 4;
    float wx = params.windDirection[0], wy = params.windDirection[1];
    float len = std::sqrt(wx * wx + wy * wy);
    // A zero wind vector is left at zero to avoid dividing by it. Every p is then 0 and the sea is
    // flat.
    if (len > 0) {
        wx /= len;
        wy /= len;
    }
    const float amplitude = params.waveAmplitude * 1e-7f;
    // A private sequence seeded with 0: the same ocean every run, and nobody else's rand() reset.
    unsigned int hold = 0;
    for (int i = 0; i <= size; ++i) {
        float ky = (i - size / 2) * kTwoPi / params.patchLength;
        for (int j = 0; j <= size; ++j) {
            float kx = (j - size / 2) * kTwoPi / params.patchLength;
            // The centre entry has no direction or length, and the spectrum would divide by zero
            // there.
            float s = (kx == 0 && ky == 0)
                          ? 0.0f
                          : std::sqrt(OceanPhillipsSpectrum(params.windSpeed, amplitude,
                                                            params.windDependency, kx, ky, wx, wy));
            // Drawn for the zero wave as well, and in this order. Skipping or swapping draws would
            // shift the sequence and change every wave that follows.
            float g1 = OceanGaussianRandom(&hold);
            float g2 = OceanGaussianRandom(&hold);
            // The factor is 1 / sqrt(2), which shares the energy equally between the real and the
            // imaginary part.
            h0[i * stride + j] = {g1 * s * 0.7071068f, g2 * s * 0.7071068f};
            // The deep-water relation: the angular frequency is the root of gravity times the wave
            // number, so long waves swing more slowly than short ones.
            omega[i * stride + j] = std::sqrt(981.0f * std::sqrt(kx * kx + ky * ky));
        }
    }
}

void OceanStructuredBufferCreate(const void* initialData, UINT byteWidth, UINT stride, ID3D11Buffer** buffer,
                                 ID3D11UnorderedAccessView** uav, ID3D11ShaderResourceView** srv) {
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = byteWidth;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_UNORDERED_ACCESS | D3D11_BIND_SHADER_RESOURCE;
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    desc.StructureByteStride = stride;
    // Zero-filled when the caller gives nothing.
    std::vector<uint8_t> zeroes;
    if (!initialData) {
        zeroes.assign(byteWidth, 0);
        // The vector is declared outside this block so that its bytes still exist when the buffer
        // is created.
        initialData = zeroes.data();
    }
    D3D11_SUBRESOURCE_DATA data = {initialData, 0, 0};
    *buffer = nullptr;
    *uav = nullptr;
    *srv = nullptr;
    gD3DDevice->CreateBuffer(&desc, &data, buffer);
    // The caller then gets null for the buffer and both views.
    if (!*buffer) return;

    D3D11_UNORDERED_ACCESS_VIEW_DESC ud = {};
    // Views of a structured buffer must have an unknown format; the element size comes from the
    // buffer's stride.
    ud.Format = DXGI_FORMAT_UNKNOWN;
    ud.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    ud.Buffer.FirstElement = 0;
    // Whole elements only, so byteWidth should be a multiple of stride.
    ud.Buffer.NumElements = byteWidth / stride;
    gD3DDevice->CreateUnorderedAccessView(*buffer, &ud, uav);

    D3D11_SHADER_RESOURCE_VIEW_DESC sd = {};
    sd.Format = DXGI_FORMAT_UNKNOWN;
    sd.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    sd.Buffer.FirstElement = 0;
    sd.Buffer.NumElements = byteWidth / stride;
    gD3DDevice->CreateShaderResourceView(*buffer, &sd, srv);
}

void OceanSimulationCreate(const OceanSimulationParams& params) {
    OceanSimulation& sim = gOceanSimulation;
    if (sim.created) return;
    sim.params = params;
    // The caller's map size is replaced, because the strides and the FFT plan are built for 512
    // only.
    sim.params.mapSize = kMapSize;
    // Rows are 516 entries apart though 513 are filled, the same stride OceanSpectrumInit writes
    // with: 516 x 513 = 264708 entries.
    const UINT size = kMapSize, entries = (size + 4) * (size + 1);

    std::vector<OceanComplex> h0(entries, OceanComplex{0, 0});
    std::vector<float> omega(entries, 0.0f);
    OceanSpectrumInit(sim.params, h0.data(), omega.data());
    OceanStructuredBufferCreate(h0.data(), entries * 8, 8, &sim.h0.buffer, &sim.h0.uav, &sim.h0.srv);
    // 24 bytes per map point: three slices of one 8-byte complex value each.
    OceanStructuredBufferCreate(nullptr, 24 * size * size, 8, &sim.ht.buffer, &sim.ht.uav, &sim.ht.srv);
    OceanStructuredBufferCreate(omega.data(), entries * 4, 4, &sim.omega.buffer, &sim.omega.uav,
                                &sim.omega.srv);
    OceanStructuredBufferCreate(nullptr, 24 * size * size, 8, &sim.dxyz.buffer, &sim.dxyz.uav, &sim.dxyz.srv);

    sim.updateSpectrum =
        StageFromFile<ID3D11ComputeShader>(kSpectrumPath, &ID3D11Device::CreateComputeShader);
    // Has to agree with the buffers above: 516 is the row stride of the start spectrum, and 262144
    // and 524288 are where the second and third slices of the 512 x 512 data begin.
    const UINT immutable[8] = {size, size + 4, size, size, size * size, 2 * size * size, 0, 0};
    sim.immutableConstants = ConstantBufferCreate(immutable, sizeof immutable, true);
    sim.perFrameConstants = ConstantBufferCreate(nullptr, 16, false);
    DrawObjectsCreate(&sim, size);
    FFTPlanCreate(&sim.fft);
    // Must be set before the step below, which returns at once while the flag is false.
    sim.created = true;
    OceanSimulationStep(0.0f);
}

// Can run without a simulation, since each release skips null. The parameters return to their
// defaults, so settings made through the exports don't carry over to the next ocean.
void OceanSimulationRelease() {
    OceanSimulation& sim = gOceanSimulation;
    Release(&sim.h0);
    Release(&sim.omega);
    Release(&sim.ht);
    Release(&sim.dxyz);
    Release(&sim.updateSpectrum);
    Release(&sim.immutableConstants);
    Release(&sim.perFrameConstants);
    FFTPlanRelease(&sim.fft);
    Release(&sim.displacementSRV);
    Release(&sim.displacementRTV);
    Release(&sim.displacementMap);
    Release(&sim.gradientSRV);
    Release(&sim.gradientRTV);
    Release(&sim.gradientMap);
    Release(&sim.gradientSampler);
    Release(&sim.quadVS);
    Release(&sim.displacementPS);
    Release(&sim.gradientPS);
    Release(&sim.quadLayout);
    Release(&sim.quadVertices);
    sim.created = false;
    OceanParamsDefaultsInit(&sim.params);
}

void OceanSimulationStep(float time) {
    OceanSimulation& sim = gOceanSimulation;
    if (!sim.created) return;
    ID3D11DeviceContext* ctx = gD3DDeviceContext;
    // Clears every shader stage, so whatever the last draw bound is gone and later draws have to
    // set their shaders again.
    ctx->VSSetShader(nullptr, nullptr, 0);
    ctx->HSSetShader(nullptr, nullptr, 0);
    ctx->DSSetShader(nullptr, nullptr, 0);
    ctx->GSSetShader(nullptr, nullptr, 0);
    ctx->PSSetShader(nullptr, nullptr, 0);
    ctx->CSSetShader(nullptr, nullptr, 0);

    ctx->CSSetShader(sim.updateSpectrum, nullptr, 0);
    ID3D11ShaderResourceView* inputs[2] = {sim.h0.srv, sim.omega.srv};
    ctx->CSSetShaderResources(0, 2, inputs);
    ctx->CSSetUnorderedAccessViews(0, 1, &sim.ht.uav, nullptr);
    // Scaled time, choppiness and map texels per unit of length, for example 512 / 2000 = 0.256.
    // Only the first 12 bytes are uploaded; the fourth value is filler.
    const float perFrame[4] = {time * sim.params.timeScale, sim.params.choppyScale,
                               sim.params.mapSize / sim.params.patchLength, 0.0f};
    ConstantBufferUpload(sim.perFrameConstants, perFrame, 12);
    ID3D11Buffer* constants[2] = {sim.immutableConstants, sim.perFrameConstants};
    ctx->CSSetConstantBuffers(0, 2, constants);
    // Rounds up to whole groups of 16: 527 / 16 gives 32 groups per axis for 512.
    const UINT groups = (sim.params.mapSize + 15) / 16;
    ctx->Dispatch(groups, groups, 1);
    ID3D11UnorderedAccessView* noUAV = nullptr;
    ID3D11ShaderResourceView* noSRV[2] = {};
    // The FFT reads this buffer next. While it is still bound for writing, Direct3D 11 would put
    // null in place of the input view.
    ctx->CSSetUnorderedAccessViews(0, 1, &noUAV, nullptr);
    ctx->CSSetShaderResources(0, 2, noSRV);

    OceanFFT512(sim.dxyz.uav, sim.dxyz.srv, sim.ht.srv);
    MapsDraw(sim);
}

// Both destination views must belong to the same buffer, because the passes write it and read it
// back. The source is only read, in the first pass. With six passes the last one is odd, so the
// result ends in the destination and not in the plan's buffer.
void OceanFFT512(ID3D11UnorderedAccessView* destinationUAV, ID3D11ShaderResourceView* destinationSRV,
                 ID3D11ShaderResourceView* sourceSRV) {
    const OceanFFTPlan& plan = gOceanSimulation.fft;
    const UINT threads = plan.slices * kMapSize * kMapSize / 8;
    for (int pass = 0; pass < OceanFFTPlan::kPassCount; ++pass) {
        // Odd passes read the plan's buffer into the destination, even ones the other way round;
        // the first reads the caller's source.
        bool toTmp = pass % 2 == 0;
        ID3D11ShaderResourceView* src = pass == 0 ? sourceSRV : (toTmp ? destinationSRV : plan.tmpSRV);
        ID3D11UnorderedAccessView* dst = toTmp ? plan.tmpUAV : destinationUAV;
        OceanFFTRadix8Pass(pass, threads, dst, src, kPassInputStride[pass]);
    }
}

void OceanFFTRadix8Pass(int pass, UINT threadCount, ID3D11UnorderedAccessView* destination,
                        ID3D11ShaderResourceView* source, UINT inputStride) {
    const OceanFFTPlan& plan = gOceanSimulation.fft;
    ID3D11DeviceContext* ctx = gD3DDeviceContext;
    // Takes over slot 0, so the spectrum pass has to bind its own constants again at each step, as
    // it does.
    ctx->CSSetConstantBuffers(0, 1, &plan.passConstants[pass]);
    ctx->CSSetShaderResources(0, 1, &source);
    const UINT counts[1] = {0};
    ctx->CSSetUnorderedAccessViews(0, 1, &destination, counts);
    // The argument only selects the shader: stride 1, the very last pass, has one of its own. The
    // stride the shader works with comes from the pass constants, so the two must agree.
    ctx->CSSetShader(inputStride > 1 ? plan.radix008A : plan.radix008A2, nullptr, 0);
    // One group takes 128 threads, so 98304 threads make 768 groups. The division drops a
    // remainder, so threadCount has to be a multiple of 128.
    ctx->Dispatch(threadCount / 128, 1, 1);
    ID3D11ShaderResourceView* noSRV = nullptr;
    ID3D11UnorderedAccessView* noUAV = nullptr;
    ctx->CSSetShaderResources(0, 1, &noSRV);
    // The next pass reads what this one wrote, which works only once the buffer is no longer bound
    // for writing.
    ctx->CSSetUnorderedAccessViews(0, 1, &noUAV, counts);
}
