// The shader build tool on a manifest of its own: expansion, the `.hlslo` container, pruning, and a
// failing shader failing the run.
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Each test writes a manifest and sources, calls Build and judges the run by its exit code,
// log.txt and what is left under out/.
class ShaderBuildTest : public ke2test::TempDirTest {
  protected:
    // Runs the tool on manifest.txt and src/ of the working directory, writing into out/.
    int Build() {
        // The tool is found from oldDir_, whereas the manifest, sources, output and log are
        // relative to the working directory.
        std::string tool = oldDir_ + "/../tools/ke2_shaderc";
        std::string cmd =
            "'" + tool + "' --manifest manifest.txt --sources src --include '" + std::string(KE2_SOURCE_DIR) +
            "/platform' --out out --glslang /usr/bin/glslangValidator --stamp work/stamp > log.txt 2>&1";
        // std::system returns a wait status from which the exit code must be extracted. -1 means
        // no normal exit and matches neither 0 nor 1, the codes the tests expect.
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // VALUE is not defined here; the manifest line has to supply it.
    static constexpr const char* kGood = "#version 450\n#extension GL_GOOGLE_include_directive : require\n"
                                         "#include \"d3d11/bindings.h\"\n"
                                         "layout(location = 0) out vec4 target;\n"
                                         "void main() { target = vec4(VALUE); }\n";
};

TEST_F(ShaderBuildTest, ExpandsWrapsAndPrunes) {
    WriteFile("src\\fill.glsl", kGood);
    // The two brace groups multiply to six outputs. $1 is the first group's choice, so the path_2
    // shaders compile with VALUE=2.
    WriteFile("manifest.txt",
              "# a family\nFAM\\path_{1..3}\\{plain,fog}\\ps.hlslo  ps  fill.glsl  VALUE=$1\n");
    // An output that no manifest line names, which the run has to delete.
    WriteFile("out\\FAM\\old\\ps.hlslo", "stale");
    ASSERT_EQ(Build(), 0) << ReadFile("log.txt");
    for (const char* p : {"path_1/plain", "path_2/fog", "path_3/plain"}) {
        std::string file = ReadFile(std::string("out/FAM/") + p + "/ps.hlslo");
        // 24 bytes are the 4-byte length and the five-word SPIR-V header, so a larger file holds
        // instructions too. The length counts what follows it, not itself.
        ASSERT_GT(file.size(), 24u) << p;
        uint32_t n, magic;
        std::memcpy(&n, file.data(), 4);
        std::memcpy(&magic, file.data() + 4, 4);
        EXPECT_EQ(n, file.size() - 4) << p;
        EXPECT_EQ(magic, 0x07230203u) << p; // SPIR-V
    }
    // Different bytes show that $1 really reached the compiler.
    EXPECT_NE(ReadFile("out/FAM/path_1/plain/ps.hlslo"), ReadFile("out/FAM/path_2/plain/ps.hlslo"));
    EXPECT_FALSE(std::filesystem::exists("out/FAM/old/ps.hlslo"));
}

TEST_F(ShaderBuildTest, AShaderErrorFailsTheBuild) {
    WriteFile("src\\fill.glsl", kGood);
    WriteFile("src\\broken.glsl", "#version 450\nvoid main() { undefined_thing = 1; }\n");
    WriteFile("manifest.txt", "A\\ps.hlslo ps fill.glsl VALUE=1\nB\\ps.hlslo ps broken.glsl\n");
    // One good shader does not rescue the run. The log names the failed output with forward
    // slashes, and no file is left for it.
    EXPECT_EQ(Build(), 1);
    EXPECT_NE(ReadFile("log.txt").find("B/ps.hlslo"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("out/B/ps.hlslo"));
    WriteFile("manifest.txt", "A\\ps.hlslo xs fill.glsl\n");
    EXPECT_EQ(Build(), 1); // unknown stage
}

// Pipeline lines expand like paths and must name listed outputs of their own stage.
TEST_F(ShaderBuildTest, PipelinesNameListedStages) {
    WriteFile("src\\fill.glsl", kGood);
    // Only A/1, A/2 and A/vs are listed, so the range {1..3} below runs one past them.
    const std::string stages = "A\\{1,2}\\ps.hlslo ps fill.glsl VALUE=$1\nA\\vs.hlslo vs fill.glsl VALUE=1\n";
    struct Case {
        const char* line;
        const char* message; // null: the build succeeds
    } cases[] = {
        {"pipeline vs=A\\vs.hlslo ps=A\\{1,2}\\ps.hlslo\n", nullptr},
        {"pipeline vs=A\\vs.hlslo ps=A\\{1..3}\\ps.hlslo\n", "not listed: A/3/ps.hlslo"},
        {"pipeline vs=A\\1\\ps.hlslo\n", "A/1/ps.hlslo is not a vs stage"},
        {"pipeline ps=A\\1\\ps.hlslo\n", "needs a vertex stage"},
        {"pipeline vs=A\\vs.hlslo cs=A\\vs.hlslo\n", "A/vs.hlslo is not a cs stage"},
        {"pipeline A\\vs.hlslo\n", "expected <stage>=<output>"},
    };
    for (const Case& c : cases) {
        WriteFile("manifest.txt", stages + c.line);
        EXPECT_EQ(Build(), c.message ? 1 : 0) << c.line << ReadFile("log.txt");
        if (c.message) {
            EXPECT_NE(ReadFile("log.txt").find(c.message), std::string::npos) << ReadFile("log.txt");
        }
    }
}

} // namespace
