// The shader manifest: the precompiled stage files the shader build writes, and the pipelines the engine
// makes of them. Read by the build tool and by the test that links and draws every pipeline.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace ke2::shaders {

// Stage names in D3D11_SHADER_STAGE order: vs hs ds gs ps cs.
constexpr int kStageCount = 6;
extern const char* const kStageNames[kStageCount];
int StageNumber(const std::string& name); // -1 when not a stage name

struct ManifestStage {
    std::string output; // relative to the Precompiled folder, forward slashes
    int stage = 0;
    std::string source;
    std::vector<std::string> macros;
    int line = 0;
};

struct ManifestPipeline {
    std::array<std::string, kStageCount> outputs; // by stage number; empty where the pipeline has none
    int line = 0;
};

struct Manifest {
    std::vector<ManifestStage> stages;
    std::vector<ManifestPipeline> pipelines;
};

// Reads and checks a manifest: every output once, known stages, pipelines naming listed outputs of
// their stage, a vertex stage (graphics) or a compute stage alone, hull and domain stages together.
// Throws std::runtime_error("<file>:<line>: <why>").
Manifest ReadManifest(const std::string& file);

// The output paths of one line's path pattern: `{a,b}` and `{1..6}` groups expand (several groups
// multiply) and `$1`, `$2` ... in `fields` stand for the choices of the first, second ... group.
struct Expansion {
    std::string path;
    std::vector<std::string> fields;
};
std::vector<Expansion> Expand(const std::string& pattern, const std::vector<std::string>& fields);

} // namespace ke2::shaders
