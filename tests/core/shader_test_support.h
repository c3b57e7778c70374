// Stage files for the shader tests: the small valid stages of the shader build, copied into the test's
// working directory under short names.
#pragma once
#include <filesystem>
#include <string>

#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "effects/fluid_surfaces.h"

namespace ke2test {

// Copies the build's stub stage `stage` ("vs", "ps", ...) from the run tree to `path` (backslashes).
inline void CopyStubStage(const std::string& runDir, const std::string& stage, std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    std::filesystem::path to(path);
    if (to.has_parent_path()) std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(runDir + "/_res/default/Precompiled/TEST/stub/" + stage + ".hlslo", to,
                               std::filesystem::copy_options::overwrite_existing);
}

inline UINT BufferWidth(ID3D11Buffer* b) {
    D3D11_BUFFER_DESC d{};
    if (b) b->GetDesc(&d);
    return d.ByteWidth;
}

// Start-up fills the stage and pipeline tables to one slot short of full. A test that makes stages or
// pipelines of its own first hands back `count` of the fluid surfaces' eight pipelines and their
// stages.
template <class Record> void StageSlotFree(ke2::ObjectTable<Record>& table, int slot) {
    Record* r = table.Get(slot);
    if (!r) return;
    for (ID3D11Buffer* b : r->constantBuffers)
        if (b) b->Release(); // the fluid stages take no shared buffers
    if (r->shader) r->shader->Release();
    if (r->blob) r->blob->Release();
    if constexpr (requires { r->inputLayout; })
        if (r->inputLayout) r->inputLayout->Release();
    table.MarkFreed(slot);
    const uint8_t inUse = r->inUse, freed = r->freed;
    *r = Record{};
    r->inUse = inUse;
    r->freed = freed;
}
inline void FluidPipelinesUnload(int count = 8) {
    FluidPipelineIds& f = gFluidPipelines;
    for (int p : {f.dynamics, f.final, f.normal[0], f.normal[1], f.normal[2], f.height[0], f.height[1],
                  f.height[2]}) {
        if (count-- <= 0) break;
        const ShaderPipelineRecord* r = gShaderPipelineTable.Get(p);
        if (!r) continue;
        StageSlotFree(gVertexShaderTable, r->vertexShader);
        StageSlotFree(gPixelShaderTable, r->pixelShader);
        gShaderPipelineTable.MarkFreed(p);
    }
    f = FluidPipelineIds{};
}

} // namespace ke2test
