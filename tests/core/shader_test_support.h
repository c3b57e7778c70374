// Stage files for the shader tests: the small valid stages of the shader build, copied into the test's
// working directory under short names.
#pragma once
#include <filesystem>
#include <string>

#include "core/shader_stages.h"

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

} // namespace ke2test
