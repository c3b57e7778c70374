// The generators are deterministic: a sample of their files made again in a fresh folder comes out
// byte for byte as the build made them in the run tree.
#include "random.h"
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class Generators : public ke2test::TempDirTest {};

TEST_F(Generators, SampleFilesComeOutTheSameOnASecondRun) {
    const std::filesystem::path runTree = oldDir_;
    const auto q = [](const std::string& s) { return "\"" + s + "\""; };
    // The audio tool takes a kind, the output folder, a list and a filter; the model and texture
    // tools the folder and their list (and the texture tool its contact sheet and the fonts); the
    // video tool its file and font.
    const std::string out = q(dir_), list = q(dir_ + "/list.txt");
    const auto audio = [&](const char* kind, const char* filter) {
        return std::string(kind) + " " + out + " " + list + " " + q(filter);
    };
    struct Case {
        const char* tool;
        std::string arguments;
        std::vector<const char*> files;
    };
    const Case cases[] = {
        {KE2_GEN_GAME_AUDIO,
         audio("effects", "engine_main_low"),
         {"drovane_res/sound/bike/engine_main_low_mono.wav"}},
        {KE2_GEN_GAME_AUDIO, audio("effects", "engine_ai"), {"drovane_res/sound/bike/engine_ai_mono.ogg"}},
        {KE2_GEN_GAME_AUDIO, audio("effects", "em_fire"), {"drovane_res/sound/weapons/em_fire_stereo.wav"}},
        {KE2_GEN_GAME_AUDIO,
         audio("voice", "HumanPosition/37.wav"),
         {"drovane_res/sound/voice_lumo/HumanPosition/37.wav"}},
        {KE2_GEN_GAME_AUDIO, audio("music", "tq_nullvoid"), {"drovane_res/sound/music/tq_nullvoid.ogg"}},
        {KE2_GEN_MODELS,
         out + " " + list,
         {"drovane_res/md5mesh/bikes/bike_tesk/bike.md5mesh", "drovane_res/md5mesh/particle/CTG.bin",
          "drovane_res/md5mesh/weapons/missile.md5mesh", "drovane_res/md5mesh/weapons/display_missile_trim.md5mesh"}},
        {KE2_GEN_GAME_TEXTURES,
         out + " " + list + " " + q(dir_ + "/sheet.png") + " " + q(oldDir_ + "/_res/fonts"),
         {"drovane_res/textures/diffuse_map/bike_arvo/dm.dds",
          "drovane_res/sprites/menu/controls_keyboard.dds", "drovane_res/textures/clouds/3.dds",
          "drovane_res/textures/env_map/Menu.dds"}},
        {KE2_GEN_VIDEO,
         q(dir_ + "/drovane_res/video/KE2_Logo_480p.flv") + " " + q(oldDir_ + "/_res/fonts/Neuropol.ttf"),
         {"drovane_res/video/KE2_Logo_480p.flv"}},
    };
    for (const Case& c : cases) {
        const std::string cmd = q(c.tool) + " " + c.arguments;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        for (const char* file : c.files) {
            const std::string again = ke2test::FileBytes(std::filesystem::path(dir_) / file);
            ASSERT_FALSE(again.empty()) << file;
            EXPECT_EQ(assetkit::Hash64(again), assetkit::Hash64(ke2test::FileBytes(runTree / file))) << file;
        }
    }
}

} // namespace
