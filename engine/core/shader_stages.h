// Precompiled shader stages: the `.hlslo` reader and writer, the six fixed stage tables and their
// loaders. A stage record lists the shared draw constant buffers it takes first (register 0 up), then
// its own buffers in the caller's order.
#pragma once
#include <string>
#include <vector>

#include "core/object_table.h"
#include "d3d11/d3d11.h"
#include "d3d11/d3dcompiler.h"

// The shared draw constant buffers a stage may take: k = 0 TransformConstants, 1 directional lights,
// 2 point lights.
constexpr int kEngineBufferCount = 3;
constexpr int kEngineBufferSizes[kEngineBufferCount] = {848, 208, 272};

// What every stage record holds besides its shader object.
struct ShaderStageCommon : ke2::TableSlot {
    std::string filePath;
    ID3DBlob* blob = nullptr;
    // Entry i is bound at constant-buffer register i. Entries at the engine registers stay null until
    // the attach step puts the shared buffers there; the table never releases those.
    std::vector<ID3D11Buffer*> constantBuffers;
    int engineBufferSize[kEngineBufferCount] = {848, 208, 272};
    int engineBufferRegister[kEngineBufferCount] = {0, 0, 0};
    std::vector<int> bufferSizes; // byte width of each entry
    int bufferCount = 0;
    bool takesEngineBuffer[kEngineBufferCount] = {false, false, false};
};

struct VertexShaderRecord : ShaderStageCommon {
    ID3D11InputLayout* inputLayout = nullptr;
    ID3D11VertexShader* shader = nullptr;
};

template <class Shader> struct ShaderStageRecord : ShaderStageCommon { Shader* shader = nullptr; };

using HullShaderRecord = ShaderStageRecord<ID3D11HullShader>;
using DomainShaderRecord = ShaderStageRecord<ID3D11DomainShader>;
using GeometryShaderRecord = ShaderStageRecord<ID3D11GeometryShader>;
using PixelShaderRecord = ShaderStageRecord<ID3D11PixelShader>;
using ComputeShaderRecord = ShaderStageRecord<ID3D11ComputeShader>;

extern ke2::ObjectTable<VertexShaderRecord> gVertexShaderTable;
extern ke2::ObjectTable<HullShaderRecord> gHullShaderTable;
extern ke2::ObjectTable<DomainShaderRecord> gDomainShaderTable;
extern ke2::ObjectTable<GeometryShaderRecord> gGeometryShaderTable;
extern ke2::ObjectTable<PixelShaderRecord> gPixelShaderTable;
extern ke2::ObjectTable<ComputeShaderRecord> gComputeShaderTable;

// Table capacities, slot 0 included (never given out).
constexpr int kVertexShaderCapacity = 569;
constexpr int kHullShaderCapacity = 290;
constexpr int kDomainShaderCapacity = 98;
constexpr int kGeometryShaderCapacity = 79;
constexpr int kPixelShaderCapacity = 1650;
constexpr int kComputeShaderCapacity = 57;

// The two input layouts of vertex stages: every mesh vertex stage (vertex stream in slot 0, the
// 416-byte instance records in slot 1) and the full-screen and fluid quads (40-byte vertices).
constexpr unsigned kMeshInputElementCount = 32;
constexpr unsigned kQuadInputElementCount = 3;
extern const D3D11_INPUT_ELEMENT_DESC MeshInputLayout[kMeshInputElementCount];
extern const D3D11_INPUT_ELEMENT_DESC QuadInputLayout[kQuadInputElementCount];

// Loaders. `path` is the whole relative path of one `.hlslo` file; `sizes` a 0-ended list of byte
// sizes of the stage's own constant buffers (null: none), each rounded up to a multiple of 16 since
// Direct3D refuses other sizes. Each returns the stage's slot (>= 1), or 0 after a message.
int VertexShaderLoad(const char* path, const int* sizes, bool takesTransformConstants, bool noInputLayout);
int QuadVertexShaderLoad(const char* path, const int* sizes);
int PixelShaderLoad(const char* path, const int* sizes, bool takesTransformConstants,
                    bool takesDirectionalLightConstants);
int HullShaderLoad(const char* path);
int DomainShaderLoad(const char* path, const int* sizes);
int GeometryShaderLoad(const char* path, const int* sizes);
int ComputeShaderLoad(const char* path, const int* sizes);

// One `.hlslo` file (a 4-byte little-endian length, then that many bytes) into a new blob; null when
// the file cannot be opened, is shorter than its length says, or the blob cannot be made.
ID3DBlob* LoadShaderFromBinaryFile(const char* path);
// Writes a blob as an `.hlslo` file (an existing file is replaced); nothing for a null blob.
void SaveShaderToBinaryFile(ID3DBlob* blob, const char* path);

// Writes `length` bytes into a dynamic constant buffer (map with discard), cut to the buffer's width
// so an over-long upload never runs past it. Nothing for a null buffer or a failed map.
void ConstantBufferUpload(ID3D11Buffer* buffer, const void* data, unsigned length);
// The byte size a caller's constant-buffer size is created with.
int ConstantBufferSize(int requested);
