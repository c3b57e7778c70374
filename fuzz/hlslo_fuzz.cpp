// Precompiled shader files: the `.hlslo` container into a blob, and the SPIR-V reading the
// graphics layer does of its code (stages and clip distances).
#include "core/shader_stages.h"
#include "d3d11/internal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ke2fuzz::Headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ke2fuzz::WriteInput("input.hlslo", data, size);
    ID3DBlob* blob = LoadShaderFromBinaryFile(path.c_str());
    if (!blob) return 0;
    const void* code = blob->GetBufferPointer();
    const SIZE_T length = blob->GetBufferSize();
    for (UINT stage = 0; stage < 6; ++stage)
        d3d11::detail::SpirvHasStage(code, length, static_cast<D3D11_SHADER_STAGE>(stage));
    d3d11::detail::SpirvClipDistances(code, length);
    blob->Release();
    return 0;
}
