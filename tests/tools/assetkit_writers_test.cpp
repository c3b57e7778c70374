// The asset library's writers read back by the engine's own readers: md5mesh text through the
// md5mesh parser (with the engine's normals facing where the builder meant), WAV through the wave
// reader, Ogg Vorbis through the decoder, zip archives through the from-zip extraction.
#include "audio/sound_files.h"
#include "core/zip.h"
#include "mesh/md5mesh.h"
#include "support/test_support.h"
#include "writers.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using assetkit::MeshPart;
using assetkit::Vec3;

// The writers get full paths under dir_, while the readers open bare names such as "a.wav"; both
// meet because SetUp makes dir_ the working directory.
class AssetWriters : public ke2test::TempDirTest {};

TEST_F(AssetWriters, Md5MeshReadsBackWithTheEngineAxesAndFacing) {
    MeshPart box;
    box.shader = "body";
    // The box sits away from the origin at a different distance on each axis, so swapped or
    // negated axes show up in the position checks.
    assetkit::RoundedBox(box, {1, 2, 3}, {2, 0.5f, 1}, 8, 12, {0.5f, 0, 1, 0.5f});
    MeshPart fan;
    fan.shader = "canopy";
    const uint32_t a = fan.Add({0, 0, 0}, 0, 0), b = fan.Add({1, 0, 0}, 1, 0), c = fan.Add({0, 0, 1}, 0, 1);
    fan.Triangle(a, b, c, {0, -1, 0}); // seen from below
    Md5MeshFile file;
    ASSERT_TRUE(Md5MeshParse(assetkit::Md5MeshText({box, fan}), file));
    ASSERT_EQ(file.blocks.size(), 2u);
    ASSERT_EQ(file.joints.size(), 1u);
    // An MD5 joint stores only x, y and z of its rotation. By the format's usual rule w is -sqrt(1
    // - x² - y² - z²), so a joint without rotation gives -1.
    EXPECT_FLOAT_EQ(file.joints[0].orientation.w, -1.0f);
    for (size_t k = 0; k < 2; ++k) {
        const MeshPart& part = k == 0 ? box : fan;
        Md5MeshBlock& block = file.blocks[k];
        // The counts are asserted, not just expected, because the loops below index the block by
        // the part's sizes.
        ASSERT_EQ(block.weightedVertices.size(), part.vertices.size());
        ASSERT_EQ(block.faces.size(), part.triangles.size());
        for (size_t i = 0; i < part.triangles.size(); ++i)
            for (int j = 0; j < 3; ++j)
                ASSERT_EQ(block.faces[i].index[j], part.triangles[i][j]);
        // Has to run before block.vertices is read. A crease of 0 asks for faceted normals, which
        // can split a shared corner into several vertices; the loop below compares only the first
        // part.vertices.size() of them, so the built vertices must come first and in order.
        Md5MeshBlockFinish(block, file.joints, Md5SmoothingCrease(0.0f));
        for (size_t i = 0; i < part.vertices.size(); ++i) {
            const MESHVERTEX& v = block.vertices[i];
            EXPECT_FLOAT_EQ(v.position.x, part.vertices[i].position.x);
            EXPECT_FLOAT_EQ(v.position.y, part.vertices[i].position.y);
            EXPECT_FLOAT_EQ(v.position.z, part.vertices[i].position.z);
            EXPECT_FLOAT_EQ(v.u, part.vertices[i].u);
            EXPECT_FLOAT_EQ(v.v, part.vertices[i].v);
        }
    }
    // Faceted: every corner's normal is its face's, and the box's faces point away from its centre.
    const Md5MeshBlock& boxBlock = file.blocks[0];
    for (const MESHFACE& f : boxBlock.faces) {
        const D3DXVECTOR3 n = boxBlock.vertices[f.index[0]].normal;
        Vec3 mid;
        for (uint32_t k : f.index)
            mid = mid + Vec3{boxBlock.vertices[k].position.x, boxBlock.vertices[k].position.y,
                             boxBlock.vertices[k].position.z};
        // mid is the sum of three corners, so a third of it is the face's centre, and subtracting
        // the box's centre leaves a vector pointing outwards. A face centred at (3, 2, 3) gives
        // (2, 0, 0), and a normal of (1, 0, 0) then scores 2; a flipped one would score -2.
        const Vec3 out = mid * (1.0f / 3) - Vec3{1, 2, 3};
        EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0.0f);
    }
    // The fan was built to face {0, -1, 0}; the opposite winding would give +1 here.
    EXPECT_LT(file.blocks[1].vertices[0].normal.y, -0.99f);
}

TEST_F(AssetWriters, WavReadsBackAsWritten) {
    std::vector<std::vector<float>> channels(2, std::vector<float>(1000));
    for (size_t i = 0; i < 1000; ++i) {
        channels[0][i] = std::sin(i * 0.05f) * 0.7f;
        channels[1][i] = i % 2 ? 1.5f : -1.5f; // clamped
    }
    ASSERT_TRUE(assetkit::WriteFile(dir_ + "/a.wav", assetkit::WavFile(channels, 44100)));
    WaveFileReader reader;
    ASSERT_EQ(reader.Open("a.wav"), S_OK);
    ASSERT_NE(reader.Format(), nullptr);
    EXPECT_EQ(reader.Format()->wFormatTag, 1);
    EXPECT_EQ(reader.Format()->nChannels, 2);
    EXPECT_EQ(reader.Format()->nSamplesPerSec, 44100u);
    EXPECT_EQ(reader.Format()->wBitsPerSample, 16);
    // 1000 frames of 2 channels at 2 bytes a sample.
    ASSERT_EQ(reader.Size(), 4000u);
    std::vector<int16_t> got(2000);
    uint32_t read = 0;
    ASSERT_EQ(reader.Read(reinterpret_cast<uint8_t*>(got.data()), 4000, &read), S_OK);
    EXPECT_EQ(read, 4000u);
    EXPECT_EQ(got, assetkit::Interleave16(channels));
    // Odd entries belong to the second channel. Frame 0 holds -1.5 and frame 1 holds 1.5; both are
    // clamped to a magnitude of 1 and scaled by 32767, so -32768 does not appear.
    EXPECT_EQ(got[1], -32767);
    EXPECT_EQ(got[3], 32767);
}

TEST_F(AssetWriters, OggDecodesToTheExactLengthAndSignal) {
    // 1.3 s, not a whole number of Vorbis blocks.
    const size_t frames = 57330;
    std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
    for (size_t i = 0; i < frames; ++i) {
        // The channels carry different tones, so swapping them would show up as a large error.
        channels[0][i] = 0.5f * std::sin(2 * 3.14159265f * 220 * i / 44100.0f);
        channels[1][i] = 0.5f * std::sin(2 * 3.14159265f * 330 * i / 44100.0f);
    }
    const std::vector<int16_t> pcm = assetkit::Interleave16(channels);
    const std::string ogg = assetkit::OggVorbis(pcm, 2, 44100, 0.3f, 1234);
    ASSERT_FALSE(ogg.empty());
    // The same input must encode to the same bytes, so nothing in the output may depend on time or
    // chance.
    EXPECT_EQ(ogg, assetkit::OggVorbis(pcm, 2, 44100, 0.3f, 1234));
    ASSERT_TRUE(assetkit::WriteFile(dir_ + "/a.ogg", ogg));
    std::string decoded;
    WAVEFORMATEX format{};
    ASSERT_TRUE(OggFileDecode("a.ogg", decoded, format));
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    // decoded counts bytes and pcm counts samples: 57330 * 2 samples make 229320 bytes. The
    // assertion also keeps the memcpy below within got.
    ASSERT_EQ(decoded.size(), pcm.size() * 2);
    std::vector<int16_t> got(pcm.size());
    std::memcpy(got.data(), decoded.data(), decoded.size());
    double error = 0, power = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        // The difference is widened to double before the multiplication, since the square of a
        // large 16-bit difference does not fit an int.
        error += (got[i] - pcm[i]) * double(got[i] - pcm[i]);
        power += pcm[i] * double(pcm[i]);
    }
    EXPECT_LT(error / power, 0.01); // better than 20 dB signal to noise
}

TEST_F(AssetWriters, ZipMembersExtractAsWritten) {
    // The data is longer than a 16-bit length can express and contains zero bytes, so a cut-off
    // size or a copy that stops at a zero would be noticed.
    std::string big(70000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 % 251);
    ASSERT_TRUE(assetkit::ZipWrite(dir_ + "/a.zip", {{"small.txt", "hello"}, {"dir/big.bin", big}}));
    char archive[] = "a.zip";
    ZipHandle* zip = ZipArchiveOpen(nullptr, archive);
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    // Index -1 asks about the archive itself, and entry.index then holds the number of members.
    ZipItemGet(entry, zip, -1);
    EXPECT_EQ(entry.index, 2);
    int index = -1;
    ZipItemFind(zip, index, "dir/big.bin", entry);
    ASSERT_GE(index, 0);
    EXPECT_EQ(entry.uncompressedSize, big.size());
    ZipItemUnzip(zip, index, "big.out");
    ZipArchiveClose(zip);
    EXPECT_EQ(ReadFile("big.out"), big);
}

// Checks the file's layout: a 4-byte count, then 84 bytes (21 floats) per triangle, so two
// triangles take 172 bytes. A record holds the normal, the plane distance, three corners, then
// each of the two given numbers followed by a dual vector.
TEST(AssetCtg, DualVectorsMeasureAlongTheEdges) {
    MeshPart part;
    const uint32_t a = part.Add({1, 0, 0}, 0, 0), b = part.Add({3, 1, 0}, 0, 0),
                   c = part.Add({1, 0, 2}, 0, 0);
    part.Triangle(a, b, c, {0, 1, 0});
    part.Triangle(a, c, b, {0, -1, 0});
    const std::string ctg = assetkit::CtgFile(part, 0.4f, 0.6f);
    ASSERT_EQ(ctg.size(), 4u + 84u * 2);
    int32_t n;
    std::memcpy(&n, ctg.data(), 4);
    EXPECT_EQ(n, 2);
    for (int t = 0; t < 2; ++t) {
        float f[21];
        std::memcpy(f, ctg.data() + 4 + 84 * t, 84);
        const Vec3 normal{f[0], f[1], f[2]}, v0{f[4], f[5], f[6]}, v1{f[7], f[8], f[9]},
            v2{f[10], f[11], f[12]};
        const Vec3 d1{f[14], f[15], f[16]}, d2{f[18], f[19], f[20]};
        EXPECT_NEAR(assetkit::Length(normal), 1.0f, 1e-6f);
        EXPECT_NEAR(f[3], -assetkit::Dot(normal, v0), 1e-6f);
        EXPECT_FLOAT_EQ(f[13], 0.4f);
        EXPECT_FLOAT_EQ(f[17], 0.6f);
        // The dual vectors turn an offset from v0 into weights along the two edges. For edges (2,
        // 1, 0) and (0, 0, 2), the ones in the triangle's plane are (0.4, 0.2, 0) and (0, 0, 0.5):
        // each gives 1 on its own edge and 0 on the other.
        EXPECT_NEAR(assetkit::Dot(v1 - v0, d1), 1.0f, 1e-5f);
        EXPECT_NEAR(assetkit::Dot(v2 - v0, d1), 0.0f, 1e-5f);
        EXPECT_NEAR(assetkit::Dot(v1 - v0, d2), 0.0f, 1e-5f);
        EXPECT_NEAR(assetkit::Dot(v2 - v0, d2), 1.0f, 1e-5f);
    }
}

} // namespace
