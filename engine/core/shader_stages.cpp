// The six stage tables and their loaders.
#include "core/shader_stages.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/core_services.h"
#include "core/device.h"
#include "core/helpers.h"
#include "core/stage_file_prefetch.h"
#include "d3d11/backend.h"
#include "ke2_files.h"
#include "win32/files.h"
#include "win32/message_box.h"

// Turns precompiled shader files into Direct3D stage objects held in one table per stage kind.
// Each public loader picks its table, its messages and the shared buffers it takes, then hands
// over to StageLoad, which gets the code from the read-ahead or the disk, creates the objects,
// lays out the constant buffers and commits the slot. The tables must be allocated before loading.
// The records own their blob, shader and own buffers until the table release, while shared engine
// buffers are only borrowed.
ke2::ObjectTable<VertexShaderRecord> gVertexShaderTable("Max Vertex Shaders Created!");
ke2::ObjectTable<HullShaderRecord> gHullShaderTable("Max Hull Shaders Created!");
ke2::ObjectTable<DomainShaderRecord> gDomainShaderTable("Max Domain Shaders Created!");
ke2::ObjectTable<GeometryShaderRecord> gGeometryShaderTable("Max Geometry Shaders Created!");
ke2::ObjectTable<PixelShaderRecord> gPixelShaderTable("Max Pixel Shaders Created!");
ke2::ObjectTable<ComputeShaderRecord> gComputeShaderTable("Max Compute Shaders Created!");

// One 16-byte element of the instance stream: input slot 1, advanced once per instance. The offset
// is 16 times the semantic index, so WORLD 22 sits at byte 352.
#define KE2_WORLD(i, format, offset)                                                                         \
    { "WORLD", i, format, 1, offset, D3D11_INPUT_PER_INSTANCE_DATA, 1 }
// The vertex part ends at byte 60 + 12 = 72. The instance part is 25 WORLD elements (400 bytes)
// plus COLOR at 400, which makes the 416-byte record. That is 6 + 25 + 1 = 32 elements, the most
// Direct3D 11 accepts in one layout, so a new element needs another one to go. Offsets must match
// the vertex and instance structures byte for byte.
const D3D11_INPUT_ELEMENT_DESC MeshInputLayout[kMeshInputElementCount] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"POSITION_LAST", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 24, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 36, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TANGENT", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 44, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"BINORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 60, D3D11_INPUT_PER_VERTEX_DATA, 0},
    KE2_WORLD(0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0),
    KE2_WORLD(1, DXGI_FORMAT_R32G32B32A32_FLOAT, 16),
    KE2_WORLD(2, DXGI_FORMAT_R32G32B32A32_FLOAT, 32),
    KE2_WORLD(3, DXGI_FORMAT_R32G32B32A32_FLOAT, 48),
    KE2_WORLD(4, DXGI_FORMAT_R32G32B32A32_FLOAT, 64),
    KE2_WORLD(5, DXGI_FORMAT_R32G32B32A32_FLOAT, 80),
    KE2_WORLD(6, DXGI_FORMAT_R32G32B32A32_FLOAT, 96),
    KE2_WORLD(7, DXGI_FORMAT_R32G32B32A32_FLOAT, 112),
    KE2_WORLD(8, DXGI_FORMAT_R32G32B32A32_FLOAT, 128),
    KE2_WORLD(9, DXGI_FORMAT_R32G32B32A32_FLOAT, 144),
    KE2_WORLD(10, DXGI_FORMAT_R32G32B32A32_FLOAT, 160),
    KE2_WORLD(11, DXGI_FORMAT_R32G32B32A32_FLOAT, 176),
    KE2_WORLD(12, DXGI_FORMAT_R32G32B32A32_FLOAT, 192),
    KE2_WORLD(13, DXGI_FORMAT_R32G32B32A32_FLOAT, 208),
    KE2_WORLD(14, DXGI_FORMAT_R32G32B32A32_FLOAT, 224),
    KE2_WORLD(15, DXGI_FORMAT_R32G32B32A32_FLOAT, 240),
    KE2_WORLD(16, DXGI_FORMAT_R32G32B32A32_FLOAT, 256),
    KE2_WORLD(17, DXGI_FORMAT_R32G32B32A32_FLOAT, 272),
    KE2_WORLD(18, DXGI_FORMAT_R32G32B32A32_FLOAT, 288),
    KE2_WORLD(19, DXGI_FORMAT_R32G32B32A32_FLOAT, 304),
    KE2_WORLD(20, DXGI_FORMAT_R32G32B32A32_FLOAT, 320),
    KE2_WORLD(21, DXGI_FORMAT_R32G32B32A32_FLOAT, 336),
    KE2_WORLD(22, DXGI_FORMAT_R32G32B32A32_UINT, 352),
    KE2_WORLD(23, DXGI_FORMAT_R32G32B32A32_FLOAT, 368),
    KE2_WORLD(24, DXGI_FORMAT_R32G32B32A32_FLOAT, 384),
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 400, D3D11_INPUT_PER_INSTANCE_DATA, 1},
};
#undef KE2_WORLD

// Four position floats, two texture coordinates and four colour floats: 16 + 8 + 16 = 40 bytes per
// vertex, all from input slot 0 with no instance stream.
const D3D11_INPUT_ELEMENT_DESC QuadInputLayout[kQuadInputElementCount] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 24, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// Rounds up to the next multiple of 16: 20 gives 35 / 16 = 2, then 32, while 16 stays 16. Zero and
// negative values come back unchanged.
int ConstantBufferSize(int requested) {
    return requested > 0 ? (requested + 15) / 16 * 16 : requested;
}

// --- The file container

namespace {

// A stage's code left in the bytes the read-ahead read (past their 4-byte length), so that start-up
// neither allocates nor copies it again.
class ContainerBlob final : public ID3DBlob {
  public:
    // Takes over the whole container, length prefix included; size counts only the code after the
    // prefix. The count in refs_ starts at 1, and that reference belongs to whoever created the
    // blob.
    ContainerBlob(std::string bytes, size_t size) : bytes_(std::move(bytes)), size_(size) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // Only IUnknown is answered; a request for another interface, ID3DBlob included, gets
        // E_NOINTERFACE and a null pointer.
        if (riid != IID_IUnknown) return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<IUnknown*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The new count is kept in a local because the object, refs_ included, may be gone by the
        // time it is returned.
        const ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    // Points into bytes_, so the address holds only while a reference to this blob is kept. An
    // empty stage gives null.
    void* GetBufferPointer() override { return size_ ? bytes_.data() + 4 : nullptr; }
    SIZE_T GetBufferSize() override { return size_; }

  private:
    std::string bytes_;
    size_t size_;
    std::atomic<ULONG> refs_{1};
};

// The code of a container held in memory; null when its length does not fit it.
ID3DBlob* BlobFromContainer(std::string bytes) {
    if (bytes.size() < 4) return nullptr;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    // The length is put together byte by byte, so the result does not depend on the machine's byte
    // order or on alignment: 10 01 00 00 in hexadecimal reads as 0x110 = 272.
    const uint32_t n = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    // The size test above keeps the subtraction from wrapping below zero. Bytes after the stated
    // length are accepted and ignored: a 300-byte container may state at most 296.
    if (uint64_t(n) > uint64_t(bytes.size()) - 4) return nullptr;
    // n was read before the move, and b must not be used after it, since the string's storage
    // changes hands here.
    return new ContainerBlob(std::move(bytes), n);
}

} // namespace

ID3DBlob* LoadShaderFromBinaryFile(const char* path) {
    std::string native = win32::NativePath(path ? path : "");
    FILE* f = path ? std::fopen(native.c_str(), "rb") : nullptr;
    if (!f) {
        std::string text =
            std::string("LoadShaderFromBinaryFile failed: file does not exist: ") + (path ? path : "");
        MessageBoxA(nullptr, text.c_str(), "ERROR", MB_OK);
        return nullptr;
    }
    // The length must fit the file: a truncated or corrupt file reads as no stage, never as a huge
    // allocation or as bytes that were not in it.
    ID3DBlob* blob = nullptr;
    uint8_t header[4];
    // Stays -1 when the seek fails, and ftell also gives -1 on failure, so the size test below
    // then refuses the file and the result is null.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    if (size >= 4 && std::fread(header, 1, 4, f) == 4) {
        uint32_t n = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                     uint32_t(header[3]) << 24;
        // Widened to 64 bits so that a length near the 32-bit limit is compared as it stands. The
        // blob is allocated only after this test has passed.
        if (uint64_t(n) <= uint64_t(size) - 4 && SUCCEEDED(D3DCreateBlob(n, &blob)) && blob) {
            // A short read drops the half-filled blob, so the caller gets either the complete code
            // or null.
            if (n > 0 && std::fread(blob->GetBufferPointer(), 1, n, f) != n) {
                blob->Release();
                blob = nullptr;
            }
        }
    }
    std::fclose(f);
    return blob;
}

void SaveShaderToBinaryFile(ID3DBlob* blob, const char* path) {
    if (!blob || !path) return;
    uint32_t n = static_cast<uint32_t>(blob->GetBufferSize());
    // Length and code are gathered in one buffer so that the file is handed over in a single call.
    std::string bytes(4 + size_t(n), '\0');
    // Lowest byte first, the order both readers expect: a length of 272 is written as 10 01 00 00
    // in hexadecimal.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    if (n) std::memcpy(&bytes[4], blob->GetBufferPointer(), n);
    win32::ReplaceFile(path, bytes.data(), bytes.size());
}

void ConstantBufferUpload(ID3D11Buffer* buffer, const void* data, unsigned length) {
    if (!buffer || !data || !gD3DDeviceContext) return;
    D3D11_BUFFER_DESC desc{};
    // The buffer's real width is asked for here because the copy below is cut to it: 300 bytes
    // sent to a 272-byte buffer copy 272.
    buffer->GetDesc(&desc);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Discard hands out fresh memory whose old content is undefined, so an upload shorter than the
    // buffer leaves the remaining bytes undefined. Callers should send every value the shader
    // reads.
    if (FAILED(gD3DDeviceContext->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) || !mapped.pData)
        return;
    std::memcpy(mapped.pData, data, length < desc.ByteWidth ? length : desc.ByteWidth);
    gD3DDeviceContext->Unmap(buffer, 0);
}

// --- Loaders

namespace {

// The two message formats of a stage kind. Each must hold exactly one %s, which StageLoad fills
// with the path.
struct StageNames {
    const char* missing;
    const char* notCreated;
};

// Shared engine buffers first (k = 0, 1, 2 in order), then the caller's own sizes.
void ConstantBuffersCreate(ShaderStageCommon& r, const int* sizes, const bool takes[kEngineBufferCount]) {
    // The list ends at its first 0, so a size of 0 cannot stand for a buffer. A null list counts
    // as empty.
    int own = 0;
    while (sizes && sizes[own] != 0)
        ++own;
    int engine = 0;
    for (int k = 0; k < kEngineBufferCount; ++k) {
        r.takesEngineBuffer[k] = takes[k];
        // 0 is also a valid register, so this value means something only where
        // takesEngineBuffer[k] is true.
        r.engineBufferRegister[k] = 0;
        if (takes[k]) ++engine;
    }
    r.bufferCount = own + engine;
    r.constantBuffers.clear();
    r.bufferSizes.clear();
    if (r.bufferCount == 0) return;
    r.constantBuffers.assign(size_t(r.bufferCount), nullptr);
    r.bufferSizes.reserve(size_t(r.bufferCount));
    for (int k = 0; k < kEngineBufferCount; ++k)
        if (takes[k]) {
            // The register is the number of sizes listed so far, so taken buffers are packed
            // without gaps. Taking k = 0 and 1 with own sizes 20 and 64 gives widths 848, 208, 32,
            // 64 at registers 0 to 3. Taking only k = 1 puts it at register 0.
            r.engineBufferRegister[k] = static_cast<int>(r.bufferSizes.size());
            r.bufferSizes.push_back(r.engineBufferSize[k]);
        }
    for (int i = 0; i < own; ++i)
        r.bufferSizes.push_back(ConstantBufferSize(sizes[i]));
    // The engine registers get the shared buffers when attached: a buffer of the stage's own there
    // would only be overwritten and lost.
    for (int i = engine; i < r.bufferCount; ++i) {
        D3D11_BUFFER_DESC d{};
        d.ByteWidth = static_cast<UINT>(r.bufferSizes[size_t(i)]);
        // Dynamic with CPU write access is what the discard map in ConstantBufferUpload requires.
        d.Usage = D3D11_USAGE_DYNAMIC;
        d.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
        d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        // Without a device, the entry stays null from the assign above, and StageRecordRelease
        // skips it.
        if (gD3DDevice) gD3DDevice->CreateBuffer(&d, nullptr, &r.constantBuffers[size_t(i)]);
    }
}

// The steps shared by all stage kinds; makeObjects supplies the one creation call that differs. It
// runs only when a device exists, so the callbacks use gD3DDevice without testing it.
template <class Record, class MakeObjects>
int StageLoad(ke2::ObjectTable<Record>& table, const StageNames& names, const char* path, const int* sizes,
              const bool takes[kEngineBufferCount], MakeObjects makeObjects) {
    char text[ke2::kMessageBufferSize];
    // A file the start-up's read-ahead holds is taken from memory.
    std::string bytes;
    const bool prefetched = StageFilePrefetchTake(path, bytes);
    // A file the read-ahead delivered needs no check on disk. This test comes before a slot is
    // reserved, so a wrong path uses up no slot.
    if (!path || (!prefetched && !iFileExists(const_cast<char*>(path)))) {
        StringFormat(text, names.missing, path ? path : "");
        ke2::ShowEngineMessage(text);
        return 0;
    }
    if (!table.Allocated()) return 0;
    int slot = table.ReserveSlot();
    if (slot == 0) return 0;
    // bytes is moved into the blob and must not be read afterwards. Both branches give null for a
    // container whose stated length does not fit.
    ID3DBlob* blob = prefetched ? BlobFromContainer(std::move(bytes)) : LoadShaderFromBinaryFile(path);
    if (!blob) {
        StringFormat(text, names.notCreated, path);
        ke2::ShowEngineMessage(text);
        return 0;
    }
    Record& r = table.Slot(slot);
    // The record takes over the blob's first reference, which StageRecordRelease gives back.
    r.blob = blob;
    if (gD3DDevice) {
        // The stage objects keep a reference to the record's blob rather than copies of its code.
        d3d11::ShaderCodeOwnerSet(blob, blob->GetBufferPointer(), blob->GetBufferSize());
        makeObjects(r, blob->GetBufferPointer(), blob->GetBufferSize());
        // Cleared at once, so the owner is set only while this stage's objects are being created.
        d3d11::ShaderCodeOwnerSet(nullptr, nullptr, 0);
    }
    ConstantBuffersCreate(r, sizes, takes);
    r.filePath = path;
    // Reached without a device as well: the slot is then committed with its code and buffer list
    // but a null shader.
    table.CommitSlot(slot);
    return slot;
}

template <class Record> void StageRecordRelease(Record& r) {
    // Entries at engine registers hold the shared buffers (released once, by their owner).
    for (size_t i = 0; i < r.constantBuffers.size(); ++i) {
        bool shared = false;
        // The takes flag is tested along with the register, because an untaken buffer also has
        // register 0 and would otherwise hide the stage's own buffer there. With two engine
        // buffers and one own, entries 0 and 1 are skipped and entry 2 is released.
        for (int k = 0; k < kEngineBufferCount; ++k)
            shared = shared || (r.takesEngineBuffer[k] && r.engineBufferRegister[k] == int(i));
        if (!shared && r.constantBuffers[i]) r.constantBuffers[i]->Release();
        r.constantBuffers[i] = nullptr;
    }
    r.constantBuffers.clear();
    r.bufferSizes.clear();
    r.filePath.clear();
    // Puts the engine fields back to their initial values. This must follow the loop above, which
    // needs the registers and flags to recognise shared buffers.
    for (int k = 0; k < kEngineBufferCount; ++k) {
        r.engineBufferSize[k] = kEngineBufferSizes[k];
        r.engineBufferRegister[k] = 0;
        r.takesEngineBuffer[k] = false;
    }
    if (r.shader) r.shader->Release();
    r.shader = nullptr;
    if (r.blob) r.blob->Release();
    r.blob = nullptr;
    r.bufferCount = 0;
}

template <class Record> void StageTableRelease(ke2::ObjectTable<Record>& table) {
    if (!table.Allocated()) return;
    // Starts at 1 because slot 0 is never given out. The records are emptied while the table still
    // holds them, as Release comes after.
    for (int i = 1; i < table.HighWater() && i < table.Limit(); ++i)
        StageRecordRelease(table.Slot(i));
    table.Release();
}

const StageNames kVertexNames{"Vertex Shader FilePath does not exist!\nFilePath: %s",
                              "Status: Precompiled Vertex Shader Not Created.\nFilePath: %s"};
const StageNames kHullNames{"Hull Shader FilePath does not exist!\nFilePath: %s",
                            "Status: Precompiled Hull Shader Not Created.\nFilePath: %s"};
const StageNames kDomainNames{"Domain Shader FilePath does not exist!\nFilePath: %s",
                              "Status: Precompiled Domain Shader Not Created.\nFilePath: %s"};
const StageNames kGeometryNames{"Geometry Shader FilePath does not exist!\nFilePath: %s",
                                "Status: Precompiled Geometry Shader Not Created.\nFilePath: %s"};
const StageNames kPixelNames{"Pixel Shader FilePath does not exist!\nFilePath: %s",
                             "Status: Precompiled Pixel Shader Not Created.\nFilePath: %s"};
const StageNames kComputeNames{"Compute Shader FilePath does not exist!\nFilePath: %s",
                               "Status: Precompiled Compute Shader Not Created.\nFilePath: %s"};

// A null layout skips the input layout, and elements is then ignored. Otherwise the layout is
// created from the same code as the shader, since Direct3D checks its elements against that code's
// input signature.
int VertexLoad(const char* path, const int* sizes, bool transform, const D3D11_INPUT_ELEMENT_DESC* layout,
               UINT elements) {
    const bool takes[kEngineBufferCount] = {transform, false, false};
    return StageLoad(gVertexShaderTable, kVertexNames, path, sizes, takes,
                     [&](VertexShaderRecord& r, const void* code, SIZE_T size) {
                         gD3DDevice->CreateVertexShader(code, size, nullptr, &r.shader);
                         if (layout)
                             gD3DDevice->CreateInputLayout(layout, elements, code, size, &r.inputLayout);
                     });
}

} // namespace

int VertexShaderLoad(const char* path, const int* sizes, bool takesTransformConstants, bool noInputLayout) {
    return VertexLoad(path, sizes, takesTransformConstants, noInputLayout ? nullptr : MeshInputLayout,
                      kMeshInputElementCount);
}

int QuadVertexShaderLoad(const char* path, const int* sizes) {
    // Takes no engine buffer, so the caller's first size lands at register 0.
    return VertexLoad(path, sizes, false, QuadInputLayout, kQuadInputElementCount);
}

int PixelShaderLoad(const char* path, const int* sizes, bool takesTransformConstants,
                    bool takesDirectionalLightConstants) {
    // With both flags set, the transform constants are at register 0 and the directional lights at
    // 1. With only the lights they move to register 0, so the shader's register numbers must agree
    // with the flags passed here.
    const bool takes[kEngineBufferCount] = {takesTransformConstants, takesDirectionalLightConstants, false};
    return StageLoad(gPixelShaderTable, kPixelNames, path, sizes, takes,
                     [](PixelShaderRecord& r, const void* code, SIZE_T size) {
                         gD3DDevice->CreatePixelShader(code, size, nullptr, &r.shader);
                     });
}

int HullShaderLoad(const char* path) {
    // Hull stages have no buffers of their own: the transform constants at register 0 are the
    // whole list.
    const bool takes[kEngineBufferCount] = {true, false, false};
    return StageLoad(gHullShaderTable, kHullNames, path, nullptr, takes,
                     [](HullShaderRecord& r, const void* code, SIZE_T size) {
                         gD3DDevice->CreateHullShader(code, size, nullptr, &r.shader);
                     });
}

int DomainShaderLoad(const char* path, const int* sizes) {
    // The transform constants fill register 0, so the caller's sizes start at register 1.
    const bool takes[kEngineBufferCount] = {true, false, false};
    return StageLoad(gDomainShaderTable, kDomainNames, path, sizes, takes,
                     [](DomainShaderRecord& r, const void* code, SIZE_T size) {
                         gD3DDevice->CreateDomainShader(code, size, nullptr, &r.shader);
                     });
}

int GeometryShaderLoad(const char* path, const int* sizes) {
    // No shared buffer is taken, so the caller's sizes start at register 0.
    const bool takes[kEngineBufferCount] = {false, false, false};
    return StageLoad(gGeometryShaderTable, kGeometryNames, path, sizes, takes,
                     [](GeometryShaderRecord& r, const void* code, SIZE_T size) {
                         gD3DDevice->CreateGeometryShader(code, size, nullptr, &r.shader);
                     });
}

int ComputeShaderLoad(const char* path, const int* sizes) {
    const bool takes[kEngineBufferCount] = {false, false, false};
    return StageLoad(gComputeShaderTable, kComputeNames, path, sizes, takes,
                     [](ComputeShaderRecord& r, const void* code, SIZE_T size) {
                         gD3DDevice->CreateComputeShader(code, size, nullptr, &r.shader);
                     });
}

// --- Table set-up and teardown

void VertexShaderTableAllocate() {
    // The capacity counts slot 0, so 569 leaves room for 568 vertex stages. The same holds for the
    // five tables below.
    gVertexShaderTable.Allocate(kVertexShaderCapacity);
}
void HullShaderTableAllocate() {
    gHullShaderTable.Allocate(kHullShaderCapacity);
}
void DomainShaderTableAllocate() {
    gDomainShaderTable.Allocate(kDomainShaderCapacity);
}
void GeometryShaderTableAllocate() {
    gGeometryShaderTable.Allocate(kGeometryShaderCapacity);
}
void PixelShaderTableAllocate() {
    gPixelShaderTable.Allocate(kPixelShaderCapacity);
}
void ComputeShaderTableAllocate() {
    gComputeShaderTable.Allocate(kComputeShaderCapacity);
}

void ComputeShaderTableRelease() {
    StageTableRelease(gComputeShaderTable);
}
void PixelShaderTableRelease() {
    StageTableRelease(gPixelShaderTable);
}
void GeometryShaderTableRelease() {
    StageTableRelease(gGeometryShaderTable);
}
void DomainShaderTableRelease() {
    StageTableRelease(gDomainShaderTable);
}
void HullShaderTableRelease() {
    StageTableRelease(gHullShaderTable);
}
void VertexShaderTableRelease() {
    // Input layouts exist only in vertex records and StageRecordRelease does not touch them, so
    // they are released here first, while the table still holds its records.
    if (gVertexShaderTable.Allocated())
        for (int i = 1; i < gVertexShaderTable.HighWater() && i < gVertexShaderTable.Limit(); ++i) {
            VertexShaderRecord& r = gVertexShaderTable.Slot(i);
            if (r.inputLayout) r.inputLayout->Release();
            r.inputLayout = nullptr;
        }
    StageTableRelease(gVertexShaderTable);
}
