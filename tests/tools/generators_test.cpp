// The generators are deterministic: a sample of their files made again in a fresh folder comes out
// byte for byte as the build made them in the run tree.
#include "random.h"
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class Generators : public ke2test::TempDirTest {};

TEST_F(Generators, SampleFilesComeOutTheSameOnASecondRun) {
    const std::filesystem::path runTree = oldDir_;
    struct Case {
        const char* tool;
        const char* kind;
        const char* filter;
        std::vector<const char*> files;
    };
    const Case cases[] = {
        {KE2_GEN_GAME_AUDIO,
         "effects",
         "engine_main_low",
         {"drovane_res/sound/bike/engine_main_low_mono.wav"}},
        {KE2_GEN_GAME_AUDIO, "effects", "engine_ai", {"drovane_res/sound/bike/engine_ai_mono.ogg"}},
        {KE2_GEN_GAME_AUDIO, "effects", "em_fire", {"drovane_res/sound/weapons/em_fire_stereo.wav"}},
        {KE2_GEN_GAME_AUDIO,
         "voice",
         "HumanPosition/37.wav",
         {"drovane_res/sound/voice_lumo/HumanPosition/37.wav"}},
        {KE2_GEN_GAME_AUDIO, "music", "tq_nullvoid", {"drovane_res/sound/music/tq_nullvoid.ogg"}},
        {KE2_GEN_MODELS,
         nullptr,
         nullptr,
         {"drovane_res/md5mesh/bikes/bike_tesk/bike.md5mesh", "drovane_res/md5mesh/particle/CTG.bin"}},
    };
    for (const Case& c : cases) {
        // The audio tool takes a kind and a filter; the model tool makes all its files.
        std::string cmd = std::string("\"") + c.tool + "\" ";
        if (c.kind) cmd += std::string(c.kind) + " ";
        cmd += "\"" + dir_ + "\" \"" + dir_ + "/list.txt\"";
        if (c.filter) cmd += std::string(" \"") + c.filter + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        for (const char* file : c.files) {
            const std::string again = Slurp(std::filesystem::path(dir_) / file);
            ASSERT_FALSE(again.empty()) << file;
            EXPECT_EQ(assetkit::Hash64(again), assetkit::Hash64(Slurp(runTree / file))) << file;
        }
    }
}

} // namespace
