// The game's generated content in the run tree: every sound, music piece, announcer line, font,
// model, texture and video file the game names is there under its name; textures are DDS files with
// full mip chains, opaque where they must be, clouds open between them; sounds made as 3D sounds are mono;
// looped sounds join end to start without a step; levels stay under -3 dBFS; the lengths the game's timing
// needs. The models are checked in game_models_test.cpp.
#include "audio/sound_files.h"
#include "d3dx/texture_image.h"
#include "ke2_files.h"
#include "tools/game_asset_paths.h"
#include "support/test_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace gameassets;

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
    for (const auto& list : {kFonts, GameModels(), GameTextures()})
        paths.insert(paths.end(), list.begin(), list.end());
    paths.push_back(kCollisionTriangles);
    paths.push_back(kLogoVideo);
    for (std::string p : paths)
        EXPECT_TRUE(iFileExists(p.data())) << p;
}

// Surfaces drawn opaque (meshes alpha-test at 0.5 by default), every texel at alpha 1.
bool Opaque(const std::string& path) {
    if (path.find("electric") != std::string::npos || path.find("weapons") != std::string::npos) return false;
    for (const char* folder : {"\\diffuse_map\\", "\\normal_map\\", "\\specular_map\\", "\\reflect_map\\",
                               "\\skydome_map\\", "\\env_map\\", "\\loading\\"})
        if (path.find(folder) != std::string::npos) return true;
    return false;
}

TEST(GameAssets, TexturesAreDdsWithFullMipChainsOpaqueWhereDrawnSo) {
    const std::vector<std::string> textures = GameTextures();
    EXPECT_EQ(textures.size(), 162u);
    for (const std::string& path : textures) {
        std::string file = path;
        std::replace(file.begin(), file.end(), '\\', '/');
        const std::string bytes = ke2test::FileBytes(file);
        d3dx::Image image;
        ASSERT_EQ(d3dx::ReadDds(bytes.data(), bytes.size(), &image), S_OK) << path;
        EXPECT_EQ(image.mipLevels, d3dx::FullChain(image.width, image.height, 1)) << path;
        EXPECT_EQ(image.cube, path.find("env_map") != std::string::npos) << path;
        std::vector<float> rgba(size_t(image.width) * image.height * 4);
        d3dx::Decode(image.format, image.subresources[0], image.Data(0), rgba.data());
        size_t clear = 0;
        float top = 0;
        for (size_t i = 3; i < rgba.size(); i += 4) {
            clear += rgba[i] == 0.0f;
            top = std::max(top, rgba[i]);
        }
        const size_t texels = rgba.size() / 4;
        if (Opaque(path)) {
            size_t opaque = 0;
            for (size_t i = 3; i < rgba.size(); i += 4)
                opaque += rgba[i] == 1.0f;
            EXPECT_EQ(opaque, texels) << path;
        }
        // The cloud layers are alpha-tested at 0.025 and 0.05: open sky between the clouds.
        if (path.find("clouds") != std::string::npos) {
            EXPECT_GT(clear, texels / 4) << path;
            EXPECT_LT(clear, texels * 3 / 4) << path;
            EXPECT_GT(top, 0.9f) << path;
        }
        // Sprites are drawn with a transparent border: their corners are clear.
        if (path.find("sprites\\hud") != std::string::npos) {
            EXPECT_EQ(rgba[3], 0.0f) << path;
        }
    }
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
        if (path.find("voice_lumo") != std::string::npos && path.find("321") == std::string::npos) {
            EXPECT_LE(Seconds(p), 1.5) << path; // lines come at least 120 frames apart
        }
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
