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

class ShaderBuildTest : public ke2test::TempDirTest {
  protected:
    // Runs the tool on manifest.txt and src/ of the working directory, writing into out/.
    int Build() {
        std::string tool = oldDir_ + "/../tools/ke2_shaderc";
        std::string cmd =
            "'" + tool + "' --manifest manifest.txt --sources src --include '" + std::string(KE2_SOURCE_DIR) +
            "/platform' --out out --glslang /usr/bin/glslangValidator --stamp work/stamp > log.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static constexpr const char* kGood = "#version 450\n#extension GL_GOOGLE_include_directive : require\n"
                                         "#include \"d3d11/bindings.h\"\n"
                                         "layout(location = 0) out vec4 target;\n"
                                         "void main() { target = vec4(VALUE); }\n";
};

TEST_F(ShaderBuildTest, ExpandsWrapsAndPrunes) {
    WriteFile("src\\fill.glsl", kGood);
    WriteFile("manifest.txt",
              "# a family\nFAM\\path_{1..3}\\{plain,fog}\\ps.hlslo  ps  fill.glsl  VALUE=$1\n");
    WriteFile("out\\FAM\\old\\ps.hlslo", "stale");
    ASSERT_EQ(Build(), 0) << ReadFile("log.txt");
    for (const char* p : {"path_1/plain", "path_2/fog", "path_3/plain"}) {
        std::string file = ReadFile(std::string("out/FAM/") + p + "/ps.hlslo");
        ASSERT_GT(file.size(), 24u) << p;
        uint32_t n, magic;
        std::memcpy(&n, file.data(), 4);
        std::memcpy(&magic, file.data() + 4, 4);
        EXPECT_EQ(n, file.size() - 4) << p;
        EXPECT_EQ(magic, 0x07230203u) << p; // SPIR-V
    }
    EXPECT_NE(ReadFile("out/FAM/path_1/plain/ps.hlslo"), ReadFile("out/FAM/path_2/plain/ps.hlslo"));
    EXPECT_FALSE(std::filesystem::exists("out/FAM/old/ps.hlslo"));
}

TEST_F(ShaderBuildTest, AShaderErrorFailsTheBuild) {
    WriteFile("src\\fill.glsl", kGood);
    WriteFile("src\\broken.glsl", "#version 450\nvoid main() { undefined_thing = 1; }\n");
    WriteFile("manifest.txt", "A\\ps.hlslo ps fill.glsl VALUE=1\nB\\ps.hlslo ps broken.glsl\n");
    EXPECT_EQ(Build(), 1);
    EXPECT_NE(ReadFile("log.txt").find("B/ps.hlslo"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("out/B/ps.hlslo"));
    WriteFile("manifest.txt", "A\\ps.hlslo xs fill.glsl\n");
    EXPECT_EQ(Build(), 1); // unknown stage
}

} // namespace
