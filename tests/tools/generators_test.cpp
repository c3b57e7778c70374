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
        // The texture tool also takes its contact sheet's path and the fonts' folder.
        {KE2_GEN_GAME_TEXTURES,
         nullptr,
         nullptr,
         {"drovane_res/textures/diffuse_map/bike_arvo/dm.dds",
          "drovane_res/sprites/menu/controls_keyboard.dds", "drovane_res/textures/clouds/3.dds",
          "drovane_res/textures/env_map/Menu.dds"}},
    };
    for (const Case& c : cases) {
        // The audio tool takes a kind and a filter; the others make all their files.
        std::string cmd = std::string("\"") + c.tool + "\" ";
        if (c.kind) cmd += std::string(c.kind) + " ";
        cmd += "\"" + dir_ + "\" \"" + dir_ + "/list.txt\"";
        if (c.filter) cmd += std::string(" \"") + c.filter + "\"";
        if (c.tool == std::string(KE2_GEN_GAME_TEXTURES))
            cmd += " \"" + dir_ + "/sheet.png\" \"" + oldDir_ + "/_res/fonts\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        for (const char* file : c.files) {
            const std::string again = ke2test::FileBytes(std::filesystem::path(dir_) / file);
            ASSERT_FALSE(again.empty()) << file;
            EXPECT_EQ(assetkit::Hash64(again), assetkit::Hash64(ke2test::FileBytes(runTree / file))) << file;
        }
    }
}

} // namespace
