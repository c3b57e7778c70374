// The game's generated content in the run tree: every sound, music piece, announcer line, font and
// model file the game names is there under its name; sounds made as 3D sounds are mono; looped sounds join
// end to start without a step; levels stay under -3 dBFS; the lengths the game's timing needs. The
// models are checked in game_models_test.cpp.
#include "audio/sound_files.h"
#include "ke2_files.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string kWeapons = "drovane_res\\sound\\weapons\\", kBike = "drovane_res\\sound\\bike\\",
                  kMenu = "drovane_res\\sound\\menu_set\\", kMusic = "drovane_res\\sound\\music\\",
                  kVoice = "drovane_res\\sound\\voice_lumo\\";

// Sounds the game creates as 3D sounds (their emitters take one channel).
const std::vector<std::string> k3dSounds = {
    kWeapons + "em_charge_mono.wav",
    kWeapons + "em_fire_mono.wav",
    kWeapons + "rail_charge_mono.wav",
    kWeapons + "rail_fire_mono.wav",
    kWeapons + "shoxwave_fire_mono.wav",
    kWeapons + "missile_fire_mono.wav",
    kWeapons + "shield_mono.wav",
    kWeapons + "double_damage_mono.wav",
    kWeapons + "warp_1_mono.wav",
    kWeapons + "warp_2_mono.wav",
    kWeapons + "primary_travel_mono.wav",
    kWeapons + "missile_travel_mono.wav",
    kWeapons + "missile_explosion_mono.wav",
    kWeapons + "shoxwave_travel_mono.wav",
    kWeapons + "rail_travel_mono.wav",
    kBike + "engine_main_low_mono.wav",
    kBike + "engine_main_med_mono.wav",
    kBike + "engine_main_high_mono.wav",
    kBike + "engine_top_low_mono.wav",
    kBike + "engine_top_med_mono.wav",
    kBike + "engine_top_high_mono.wav",
    kBike + "tire_slip_mono.wav",
    kBike + "engine_ai_mono.ogg",
};

// Sounds the game plays looping: the whole buffer repeats.
const std::vector<std::string> kLoops = {
    kWeapons + "rail_charge_stereo.wav",
    kWeapons + "shield_stereo.wav",
    kWeapons + "double_damage_stereo.wav",
    kWeapons + "em_charge_mono.wav",
    kWeapons + "rail_charge_mono.wav",
    kWeapons + "shield_mono.wav",
    kWeapons + "double_damage_mono.wav",
    kWeapons + "primary_travel_mono.wav",
    kWeapons + "missile_travel_mono.wav",
    kWeapons + "shoxwave_travel_mono.wav",
    kWeapons + "rail_travel_mono.wav",
    kBike + "engine_main_low_mono.wav",
    kBike + "engine_main_med_mono.wav",
    kBike + "engine_main_high_mono.wav",
    kBike + "engine_top_low_mono.wav",
    kBike + "engine_top_med_mono.wav",
    kBike + "engine_top_high_mono.wav",
    kBike + "engine_boost_low_stereo.wav",
    kBike + "engine_boost_med_stereo.wav",
    kBike + "engine_boost_high_stereo.wav",
    kBike + "brake_stereo.wav",
    kBike + "tire_slip_mono.wav",
    kBike + "energy_regen_stereo.wav",
    kBike + "engine_ai_mono.ogg",
    kBike + "sound_barrier\\sound_barrier_travel_stereo.wav",
    kMusic + "morvel_empire.ogg",
    kMusic + "tq_nullvoid.ogg",
    kMusic + "morvel_neighb.ogg",
    kMusic + "tq_level1.ogg",
    kMusic + "wz_terraform.ogg",
    kMusic + "brontal_electrov3.ogg",
};

std::vector<std::string> AllSounds() {
    std::vector<std::string> s = {
        kWeapons + "hitsound_mono.wav",
        kWeapons + "primary_fire_stereo.wav",
        kWeapons + "em_charge_stereo2.wav",
        kWeapons + "em_fire_stereo.wav",
        kWeapons + "rail_fire_stereo.wav",
        kWeapons + "shoxwave_fire_stereo.wav",
        kWeapons + "missile_fire_stereo.wav",
        kWeapons + "warp_1_stereo.wav",
        kWeapons + "warp_2_stereo.wav",
        kBike + "wall_collision_stereo.wav",
        kBike + "boost_release_stereo.wav",
        kBike + "sound_barrier\\sound_barrier_enter_stereo.wav",
        kBike + "sound_barrier\\sound_barrier_exit_stereo.wav",
        kMenu + "menu_select_up.wav",
        kMenu + "menu_select_down.wav",
        kMenu + "menu_change_value.wav",
        kMenu + "menu_select.wav",
        kMenu + "menu_select_back.wav",
        kMenu + "chat_recieve.wav",
    };
    for (const char* v : {"shield_inv", "autopilot", "double_damage", "warp", "weapons_online", "shox_wave",
                          "emburst", "fusionmissile", "lancer_rail", "boost_online", "energy_crit", "321",
                          "game_completed", "game_over", "final_lap", "position_placed"})
        s.push_back(kVoice + v + ".wav");
    for (int i = 1; i <= 40; ++i)
        s.push_back(kVoice + "HumanPosition\\" + std::to_string(i) + ".wav");
    for (const auto* list : {&k3dSounds, &kLoops})
        for (const std::string& p : *list)
            if (std::find(s.begin(), s.end(), p) == s.end()) s.push_back(p);
    return s;
}

struct Pcm {
    int channels = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples; // interleaved
};

// Through the engine's own readers.
bool Lossy(const std::string& path);

bool Load(const std::string& path, Pcm& out) {
    if (Lossy(path)) {
        std::string pcm;
        WAVEFORMATEX format{};
        if (!OggFileDecode(path.c_str(), pcm, format)) return false;
        out.channels = format.nChannels;
        out.rate = format.nSamplesPerSec;
        out.samples.resize(pcm.size() / 2);
        std::memcpy(out.samples.data(), pcm.data(), out.samples.size() * 2);
        return true;
    }
    WaveFileReader reader;
    if (reader.Open(path.c_str()) != S_OK || !reader.Format() || reader.Format()->wFormatTag != 1 ||
        reader.Format()->wBitsPerSample != 16)
        return false;
    out.channels = reader.Format()->nChannels;
    out.rate = reader.Format()->nSamplesPerSec;
    out.samples.resize(reader.Size() / 2);
    uint32_t read = 0;
    return reader.Read(reinterpret_cast<uint8_t*>(out.samples.data()), reader.Size(), &read) == S_OK &&
           read == reader.Size();
}

double Seconds(const Pcm& p) {
    return p.samples.size() / double(p.channels) / p.rate;
}

TEST(GameAssets, EveryNamedFileIsInTheRunTree) {
    std::vector<std::string> paths = AllSounds();
    for (const char* font : {"_res\\fonts\\Ubuntu.ttf", "_res\\fonts\\Neuropol.ttf"})
        paths.push_back(font);
    // The models the game loads: the particles' bike hull and its collision triangles, and the
    // craft, pickups and weapons of the race presentation.
    for (const char* model : {"particle\\bike.md5mesh",
                              "particle\\CTG.bin",
                              "bikes\\bike_arvo\\bike.md5mesh",
                              "bikes\\bike_tesk\\bike.md5mesh",
                              "bikes\\wheel.md5mesh",
                              "bikes\\engine_flame.md5mesh",
                              "bikes\\shadow.md5mesh",
                              "bikes\\shield.md5mesh",
                              "pickups\\weapon.md5mesh",
                              "pickups\\energy.md5mesh",
                              "pickups\\utility.md5mesh",
                              "weapons\\primary.md5mesh",
                              "weapons\\missile.md5mesh",
                              "weapons\\explosion.md5mesh",
                              "weapons\\shoxwave.md5mesh",
                              "weapons\\rail.md5mesh",
                              "weapons\\emburst.md5mesh",
                              "weapons\\warp.md5mesh",
                              "weapons\\lockon.md5mesh",
                              "weapons\\display_primary.md5mesh",
                              "weapons\\display_missile.md5mesh",
                              "weapons\\display_shoxwave.md5mesh",
                              "weapons\\display_emburst.md5mesh",
                              "weapons\\display_rail.md5mesh",
                              "weapons\\display_utility.md5mesh",
                              "weapons\\display_extra.md5mesh"})
        paths.push_back(std::string("drovane_res\\md5mesh\\") + model);
    for (std::string p : paths)
        EXPECT_TRUE(iFileExists(p.data())) << p;
}

TEST(GameAssets, SoundsAre44kHzUnderMinus3dBAndLongerThanTheLateStartClamp) {
    for (const std::string& path : AllSounds()) {
        Pcm p;
        ASSERT_TRUE(Load(path, p)) << path;
        EXPECT_EQ(p.rate, 44100u) << path;
        EXPECT_GT(p.samples.size() / p.channels, 128u) << path;
        int peak = 0;
        for (int16_t v : p.samples)
            peak = std::max(peak, std::abs(int(v)));
        EXPECT_LE(peak, 23197) << path; // -3 dBFS
        if (path.find("voice_lumo") != std::string::npos && path.find("321") == std::string::npos)
            EXPECT_LE(Seconds(p), 1.5) << path; // lines come at least 120 frames apart
    }
}

TEST(GameAssets, ThreeDSoundsAreMono) {
    for (const std::string& path : k3dSounds) {
        Pcm p;
        ASSERT_TRUE(Load(path, p)) << path;
        EXPECT_EQ(p.channels, 1) << path;
    }
}

TEST(GameAssets, TimedSoundsLastAsLongAsTheirEvents) {
    // The charge sound plays once for the whole 180-frame charge; the countdown's go comes at 3 s.
    const std::pair<std::string, double> cases[] = {{kWeapons + "em_charge_stereo2.wav", 3.0},
                                                    {kVoice + "321.wav", 3.2}};
    for (const auto& [path, seconds] : cases) {
        Pcm p;
        ASSERT_TRUE(Load(path, p)) << path;
        EXPECT_GE(Seconds(p), seconds) << path;
    }
    for (const char* piece : {"morvel_empire", "tq_nullvoid", "morvel_neighb", "tq_level1", "wz_terraform",
                              "brontal_electrov3"}) {
        Pcm p;
        ASSERT_TRUE(Load(kMusic + piece + ".ogg", p)) << piece;
        EXPECT_EQ(p.channels, 2) << piece;
        EXPECT_GE(Seconds(p), 64.0) << piece;
        EXPECT_LE(Seconds(p), 96.0) << piece;
    }
}

// The step from the last sample to the first, measured as a second difference against the sound's
// own (their root mean square, or for lossy files, whose coding noise is part of every step, their
// largest): a cut loop shows a spike there that its body never has.
double SeamRatio(const std::vector<double>& x, bool lossy) {
    double sum = 0, top = 0;
    const size_t n = x.size();
    for (size_t i = 1; i + 1 < n; ++i) {
        const double d = x[i + 1] - 2 * x[i] + x[i - 1];
        sum += d * d;
        top = std::max(top, std::fabs(d));
    }
    const double scale = lossy ? top / 4 : std::sqrt(sum / (n - 2));
    return std::fabs(x[0] - 2 * x[n - 1] + x[n - 2]) / (scale + 1.0);
}

bool Lossy(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
}

std::vector<double> Channel(const Pcm& p, int c) {
    std::vector<double> x;
    for (size_t i = c; i < p.samples.size(); i += p.channels)
        x.push_back(p.samples[i]);
    return x;
}

TEST(GameAssets, LoopsJoinEndToStartWithoutAStep) {
    for (const std::string& path : kLoops) {
        Pcm p;
        ASSERT_TRUE(Load(path, p)) << path;
        for (int c = 0; c < p.channels; ++c)
            EXPECT_LT(SeamRatio(Channel(p, c), Lossy(path)), 4.0) << path << " channel " << c;
    }
    // The measure sees a cut: the same engine loop started a third of the way in, ended where it began.
    Pcm engine;
    ASSERT_TRUE(Load(kBike + "engine_main_med_mono.wav", engine));
    std::vector<double> x = Channel(engine, 0);
    x.resize(x.size() * 2 / 3 + 37);
    EXPECT_GT(SeamRatio(x, false), 4.0);
    EXPECT_GT(SeamRatio(x, true), 4.0);
}

} // namespace
