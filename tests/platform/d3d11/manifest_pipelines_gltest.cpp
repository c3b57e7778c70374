// Every pipeline the shader manifest lists, made and drawn (or dispatched) once on the OpenGL back end:
// each stage becomes a program and consecutive stages fit together, so a broken permutation fails here
// rather than at its first draw in the game.
#include <map>
#include <set>

#include "gl_fixture.h"
#include "manifest.h"

using namespace d3dtest;

namespace {

class ManifestPipelines : public GlDrawTest {
  protected:
    void SetUp() override {
        GlDrawTest::SetUp();
        d3d11::ClearShaderProblems();
    }
    void TearDown() override {
        d3d11::ClearShaderProblems();
        GlDrawTest::TearDown();
    }

    // The stage object of one output, made once per test and shared by the pipelines naming it (a
    // stage's program is built once, as in the engine).
    ID3D11DeviceChild* StageObject(int stage, const std::string& output) {
        auto found = stages_.find(output);
        if (found != stages_.end()) return found->second;
        auto code = StageCode(output);
        EXPECT_FALSE(code.empty()) << output;
        ID3D11DeviceChild* s = nullptr;
        HRESULT hr = E_FAIL;
        switch (stage) {
        case 0:
            hr = device_->CreateVertexShader(code.data(), code.size(), nullptr,
                                             reinterpret_cast<ID3D11VertexShader**>(&s));
            break;
        case 1:
            hr = device_->CreateHullShader(code.data(), code.size(), nullptr,
                                           reinterpret_cast<ID3D11HullShader**>(&s));
            break;
        case 2:
            hr = device_->CreateDomainShader(code.data(), code.size(), nullptr,
                                             reinterpret_cast<ID3D11DomainShader**>(&s));
            break;
        case 3:
            hr = device_->CreateGeometryShader(code.data(), code.size(), nullptr,
                                               reinterpret_cast<ID3D11GeometryShader**>(&s));
            break;
        case 4:
            hr = device_->CreatePixelShader(code.data(), code.size(), nullptr,
                                            reinterpret_cast<ID3D11PixelShader**>(&s));
            break;
        case 5:
            hr = device_->CreateComputeShader(code.data(), code.size(), nullptr,
                                              reinterpret_cast<ID3D11ComputeShader**>(&s));
            break;
        }
        EXPECT_EQ(hr, S_OK) << output;
        Own(s);
        stages_[output] = s;
        return s;
    }

    // Binds the stages of `outputs` (by stage number, empty where absent) and draws or dispatches once;
    // a draw of no vertices still makes the pipeline and matches its stages.
    void Run(const std::array<std::string, ke2::shaders::kStageCount>& outputs, bool vertices = true) {
        std::array<ID3D11DeviceChild*, 6> s{};
        for (int stage = 0; stage < 6; ++stage)
            if (!outputs[size_t(stage)].empty())
                s[size_t(stage)] = StageObject(stage, outputs[size_t(stage)]);
        context_->VSSetShader(static_cast<ID3D11VertexShader*>(s[0]), nullptr, 0);
        context_->HSSetShader(static_cast<ID3D11HullShader*>(s[1]), nullptr, 0);
        context_->DSSetShader(static_cast<ID3D11DomainShader*>(s[2]), nullptr, 0);
        context_->GSSetShader(static_cast<ID3D11GeometryShader*>(s[3]), nullptr, 0);
        context_->PSSetShader(static_cast<ID3D11PixelShader*>(s[4]), nullptr, 0);
        context_->CSSetShader(static_cast<ID3D11ComputeShader*>(s[5]), nullptr, 0);
        if (s[5]) {
            context_->Dispatch(1, 1, 1);
            return;
        }
        context_->IASetPrimitiveTopology(s[1] ? D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST
                                              : D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context_->Draw(vertices ? 3 : 0, 0);
    }

    std::map<std::string, ID3D11DeviceChild*> stages_;
};

ke2::shaders::Manifest ReadTheManifest() {
    return ke2::shaders::ReadManifest(std::string(KE2_SOURCE_DIR) + "/shaders/manifest.txt");
}

// The pipelines run in shards, one process each, so that the test runner spreads them over its jobs.
constexpr int kShards = 8;

class ManifestPipelineShard : public ManifestPipelines, public ::testing::WithParamInterface<int> {};

TEST_P(ManifestPipelineShard, EveryPipelineLinksAndDraws) {
    ke2::shaders::Manifest m = ReadTheManifest();
    ASSERT_FALSE(m.pipelines.empty());
    BindTarget(1, 1);
    // Pipelines sharing stages sit together in the manifest: contiguous shards rebuild few stages.
    const size_t n = m.pipelines.size(), first = n * size_t(GetParam()) / kShards,
                 last = n * size_t(GetParam() + 1) / kShards;
    for (size_t i = first; i < last; ++i) {
        const auto& p = m.pipelines[i];
        // Every pipeline is made; the first of each manifest line also draws pixels. Drawing makes
        // llvmpipe compile the stages to machine code, most of a second for a material's pixel stage,
        // and a line's permutations differ only in what their macros switch.
        Run(p.outputs, i == first || m.pipelines[i - 1].line != p.line);
        context_->Flush();
        EXPECT_EQ(d3d11::ShaderProblems(), std::vector<std::string>{}) << "manifest.txt:" << p.line;
        d3d11::ClearShaderProblems();
    }
}
INSTANTIATE_TEST_SUITE_P(Shards, ManifestPipelineShard, ::testing::Range(0, kShards));

// A stage in no pipeline would escape the check, within every source that has pipelines listed.
TEST(ManifestPipelineList, EveryStageOfASourceWithPipelinesIsInOne) {
    ke2::shaders::Manifest m = ReadTheManifest();
    std::set<std::string> used;
    for (const auto& p : m.pipelines)
        for (const auto& o : p.outputs)
            used.insert(o);
    std::map<std::string, std::string> sourceOf;
    for (const auto& s : m.stages)
        sourceOf[s.output] = s.source;
    std::set<std::string> listedSources;
    for (const auto& o : used)
        listedSources.insert(sourceOf[o]);
    EXPECT_TRUE(listedSources.count("materials/material.glsl"));
    EXPECT_TRUE(listedSources.count("materials/basic.glsl"));
    for (const auto& s : m.stages) {
        if (!listedSources.count(s.source)) continue;
        EXPECT_TRUE(used.count(s.output)) << s.output << " (manifest.txt:" << s.line << ") is in no pipeline";
    }
}

// The check itself: stages that do not fit are reported when their pipeline is made.
TEST_F(ManifestPipelines, MismatchedStagesAreReported) {
    BindTarget(8, 8);
    struct Case {
        const char* vs;
        const char* ps;
        const char* problem;
    } cases[] = {
        {"TEST/fullscreen/vs.hlslo", "TEST/quad/ps.hlslo",
         "the pixel stage reads location 0 (f32x2), which the vertex stage does not write"},
        {"TEST/quad/vs.hlslo", "TEST/instanced/ps.hlslo",
         "the pixel stage reads location 0 as f32x4, the vertex stage writes f32x2"},
    };
    for (const Case& c : cases) {
        std::array<std::string, ke2::shaders::kStageCount> outputs;
        outputs[0] = c.vs;
        outputs[4] = c.ps;
        Run(outputs);
        EXPECT_EQ(d3d11::ShaderProblems(), std::vector<std::string>{c.problem}) << c.vs << " " << c.ps;
        d3d11::ClearShaderProblems();
    }
}

} // namespace
