// The ocean's wave field: the initial spectrum built once on the CPU, and the GPU objects and the
// per-frame step that advance it in time and bring it to the spatial domain with a 512 x 512 FFT.
#pragma once
#include "d3d11/d3d11.h"

#include <cstdint>

struct OceanSimulationParams {
    int mapSize = 512;
    float patchLength = 2000.0f;
    float timeScale = 0.8f;
    float waveAmplitude = 0.35f;
    float windDirection[2] = {0.8f, 0.6f};
    float windSpeed = 600.0f;
    float windDependency = 0.07f;
    float choppyScale = 1.3f;
};

// Sets the parameters to their defaults.
void OceanParamsDefaultsInit(OceanSimulationParams* params);

// One complex spectrum entry, as the GPU reads it.
struct OceanComplex {
    float re, im;
};

// The FFT side of the simulator: the two pass shaders, a constant block per pass and the buffer the
// passes ping-pong through.
struct OceanFFTPlan {
    static constexpr int kPassCount = 6;
    int slices = 0;
    ID3D11ComputeShader* radix008A = nullptr;
    ID3D11ComputeShader* radix008A2 = nullptr;
    ID3D11Buffer* passConstants[kPassCount] = {};
    ID3D11Buffer* tmpBuffer = nullptr;
    ID3D11UnorderedAccessView* tmpUAV = nullptr;
    ID3D11ShaderResourceView* tmpSRV = nullptr;
};

struct OceanStructuredBuffer {
    ID3D11Buffer* buffer = nullptr;
    ID3D11UnorderedAccessView* uav = nullptr;
    ID3D11ShaderResourceView* srv = nullptr;
};

struct OceanSimulation {
    OceanSimulationParams params;
    bool created = false;
    OceanStructuredBuffer h0, omega, ht, dxyz;
    ID3D11ComputeShader* updateSpectrum = nullptr;
    ID3D11Buffer* immutableConstants = nullptr;
    ID3D11Buffer* perFrameConstants = nullptr;
    OceanFFTPlan fft;
    // The maps the surface samples, made from Dxyz by two full-target quads.
    ID3D11Texture2D* displacementMap = nullptr;
    ID3D11ShaderResourceView* displacementSRV = nullptr;
    ID3D11RenderTargetView* displacementRTV = nullptr;
    ID3D11Texture2D* gradientMap = nullptr;
    ID3D11ShaderResourceView* gradientSRV = nullptr;
    ID3D11RenderTargetView* gradientRTV = nullptr;
    ID3D11SamplerState* gradientSampler = nullptr;
    ID3D11VertexShader* quadVS = nullptr;
    ID3D11PixelShader* displacementPS = nullptr;
    ID3D11PixelShader* gradientPS = nullptr;
    ID3D11InputLayout* quadLayout = nullptr;
    ID3D11Buffer* quadVertices = nullptr;
};

extern OceanSimulation gOceanSimulation;

// Box-Muller over the 15-bit generator's state `hold`.
float OceanGaussianRandom(unsigned int* hold);
// The Phillips spectrum at (kx, ky) for a normalised wind direction (wx, wy).
float OceanPhillipsSpectrum(float windSpeed, float amplitude, float windDependency, float kx, float ky,
                            float wx, float wy);
// Fills H0 and Omega: (size + 1) rows of (size + 4) entries, the first size + 1 of each row used.
// The same parameters always give the same spectrum; no other user's random sequence is touched.
void OceanSpectrumInit(const OceanSimulationParams& params, OceanComplex* h0, float* omega);

// A default-usage structured buffer with an unordered-access and a resource view over every element.
void OceanStructuredBufferCreate(const void* initialData, UINT byteWidth, UINT stride, ID3D11Buffer** buffer,
                                 ID3D11UnorderedAccessView** uav, ID3D11ShaderResourceView** srv);

// The simulator's objects and one step at time 0; nothing while it exists. The map size is forced
// to 512.
void OceanSimulationCreate(const OceanSimulationParams& params);
// Releases every object and restores the parameter defaults.
void OceanSimulationRelease();
// The spectrum advanced to `time`, transformed into the Dxyz buffer and drawn into the maps.
void OceanSimulationStep(float time);

// The 2D FFT of the three 512 x 512 slices of `source` into the destination, through the plan's buffer.
void OceanFFT512(ID3D11UnorderedAccessView* destinationUAV, ID3D11ShaderResourceView* destinationSRV,
                 ID3D11ShaderResourceView* sourceSRV);
void OceanFFTRadix8Pass(int pass, UINT threadCount, ID3D11UnorderedAccessView* destination,
                        ID3D11ShaderResourceView* source, UINT inputStride);
