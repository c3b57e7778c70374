// Animation files: the md5anim reader and the animation records, refusal of malformed files, the
// binary animation file at its exact size and back, and the from-zip loaders.
#include "mesh/anim_fixture.h"

#include <cmath>
#include <filesystem>

using animtest::AnimTest;
using animtest::ExpectQuat;
using animtest::ExpectVec;
using animtest::Joint;
using animtest::Md5Anim;
using animtest::Pose;
using animtest::RootAndArm;

using meshtest::Zip;

namespace {

void ExpectSameJoints(const std::vector<MeshJointRecord>& a, const std::vector<MeshJointRecord>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t j = 0; j < a.size(); ++j) {
        EXPECT_EQ(a[j].wideName, b[j].wideName);
        EXPECT_EQ(a[j].parent, b[j].parent);
        EXPECT_EQ(std::memcmp(&a[j].position, &b[j].position, sizeof(float) * 3), 0);
        EXPECT_EQ(std::memcmp(&a[j].orientation, &b[j].orientation, sizeof(float) * 4), 0);
    }
}

std::string ThreeJoints() {
    // "upper arm" (two words), flags 63 from component 0; "hand" with flags 0; 2 frames, 6 components.
    std::vector<Joint> joints = {{"upper arm", -1, 63, 0, {0, 0, 0, 0, 0, 0}},
                                 {"hand", 0, 0, 0, {0, 0, 2, 0, 0, 0}},
                                 {"tip", 1, 0, 0, {1, 0, 0, 0.6f, 0, 0}}};
    return Md5Anim(joints, {{1, 2, 3, 0.1f, 0.2f, 0.3f}, {4, 5, 6, 0, 0, 0}}, 24, 6, 7);
}

} // namespace

TEST_F(AnimTest, Md5AnimExpandsFramesIntoSkeletons) {
    MD5ANIM* anim = Anim("anims\\walk.md5anim", ThreeJoints());
    AnimationRecord* r = AnimationGet(anim);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "walk");
    const AnimationSetRecord& a = r->data;
    EXPECT_EQ(a.frameCount, 2);
    EXPECT_EQ(a.jointCount, 3);
    EXPECT_EQ(a.frameRate, 24);
    EXPECT_EQ(a.componentCount, 6);
    EXPECT_FLOAT_EQ(a.frameTime, 1.0f / 24);
    EXPECT_FLOAT_EQ(a.time, 0.0f);
    EXPECT_EQ(a.hierarchy[0].name, L"upper arm");
    EXPECT_EQ(a.hierarchy[1].parent, 0);
    ExpectVec(a.bounds[1].min, -1, -3, -2);
    ExpectVec(a.bounds[1].max, 1, 6, 5);
    ExpectVec(a.baseFrame[1].position, 0, 2, 0);           // file (0, 0, 2): y and z swapped
    ExpectQuat(a.baseFrame[2].orientation, 0.6f, 0, 0, 0); // w stays 0 in the base frame
    ASSERT_EQ(a.frames.size(), 2u);
    EXPECT_EQ(a.frames[0].index, 7); // as written; skeleton 0 is still the first block
    ASSERT_EQ(a.frameSkeletons.size(), 2u);

    // Flags 63: x, file y, file z, qx, file qy, file qz.
    const MeshJointRecord& root = a.frameSkeletons[0][0];
    ExpectVec(root.position, 1, 3, 2);
    const float w = -std::sqrt(1 - 0.01f - 0.09f - 0.04f);
    ExpectQuat(root.orientation, 0.1f, 0.3f, 0.2f, w);
    // Flags 0: the base frame, placed under its parent: p + (conj(P) (x) pos (x) P).
    const MeshJointRecord& hand = a.frameSkeletons[0][1];
    D3DXQUATERNION conj(-root.orientation.x, -root.orientation.y, -root.orientation.z, root.orientation.w);
    D3DXQUATERNION turned =
        QuaternionHamilton(QuaternionHamilton(conj, D3DXQUATERNION(0, 2, 0, 0)), root.orientation);
    ExpectVec(hand.position, 1 + turned.x, 3 + turned.y, 2 + turned.z);
    D3DXQUATERNION own(0, 0, 0, -1), expected = QuaternionHamilton(own, root.orientation);
    D3DXQuaternionNormalize(&expected, &expected);
    ExpectQuat(hand.orientation, expected.x, expected.y, expected.z, expected.w);
    // Frame 1: root unturned (w = -1) at file (4, 5, 6).
    ExpectVec(a.frameSkeletons[1][0].position, 4, 6, 5);
    ExpectQuat(a.frameSkeletons[1][0].orientation, 0, 0, 0, -1);
    // Orientation (0.6, 0, 0) rebuilt: w = -0.8; the hand above it is (0, 0, 0, 1) after two
    // md5 identities, so the tip keeps its own.
    ExpectQuat(a.frameSkeletons[1][1].orientation, 0, 0, 0, 1);
    ExpectQuat(a.frameSkeletons[1][2].orientation, 0.6f, 0, 0, -0.8f);
}

TEST_F(AnimTest, RateAndFrameCountGiveFrameTimeAndLength) {
    std::vector<std::vector<float>> frames(48, Pose(0));
    MD5ANIM* anim = Anim("long.md5anim", Md5Anim(RootAndArm(), frames, 24, 6));
    ASSERT_NE(AnimationGet(anim), nullptr);
    EXPECT_FLOAT_EQ(AnimationGet(anim)->data.frameTime, 1.0f / 24);
    EXPECT_FLOAT_EQ(AnimationGet(anim)->data.length, 2.0f);
}

TEST_F(AnimTest, NamesAreReadAsBytes) {
    // A byte of 0x80 and above must not stop the reader (a wide text stream would fail there).
    std::vector<Joint> joints = {{"r\xE9gle", -1, 0, 0, {0, 0, 0, 0, 0, 0}}};
    MD5ANIM* anim = Anim("bytes.md5anim", Md5Anim(joints, {{}}, 30, 0));
    ASSERT_NE(AnimationGet(anim), nullptr);
    EXPECT_EQ(AnimationGet(anim)->data.hierarchy[0].name, std::wstring(L"r\u00E9gle"));
}

TEST_F(AnimTest, MalformedFilesAreRefused) {
    const std::string good = Md5Anim(RootAndArm(), {Pose(0), Pose(1)}, 10, 6);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no frame count", replaced("numFrames 2", "")},
        {"zero frame rate", replaced("frameRate 10", "frameRate 0")},
        {"more frames announced", replaced("numFrames 2", "numFrames 3")},
        {"fewer frames announced", replaced("numFrames 2", "numFrames 1")},
        {"parent not an earlier joint", replaced("\"arm\"\t0", "\"arm\"\t1")},
        {"components past the frame", replaced("56 3", "56 4")},
        {"short hierarchy", replaced("numJoints 2", "numJoints 3")},
        {"a frame too short", replaced("\n}\n\nframe 1", "\n\nframe 1")},
        {"a count that is no number", replaced("numAnimatedComponents 6", "numAnimatedComponents six")},
        {"sections before the counts", "hierarchy {\n\"a\" -1 0 0\n}\n" + good},
        // Components far past what the rest of the file holds, in a 100-byte file.
        {"a huge component count",
         "numFrames 1 numJoints 1 frameRate 1 numAnimatedComponents 2000000000\n"
         "hierarchy { \"a\" -1 0 0 }\nbaseframe { ( 0 0 0 ) ( 0 0 0 ) }\nframe 0 {"},
    };
    for (const auto& [what, text] : cases) {
        win32::MessageBoxLogClear();
        EXPECT_EQ(Anim("bad.md5anim", text), nullptr) << what;
        EXPECT_EQ(MessageCount("can't read md5anim file\nbad.md5anim"), 1) << what;
    }
    char missing[] = "missing.md5anim";
    EXPECT_EQ(iAnimationCreate(missing), nullptr);
    EXPECT_EQ(MessageCount("can't read md5anim file\nmissing.md5anim"), 1);
    EXPECT_EQ(gAnimationTable.HighWater(), 1); // no slot was taken
}

TEST_F(AnimTest, DestroyFreesTheSlotForReuse) {
    const std::string text = Md5Anim(RootAndArm(), {Pose(0)}, 10, 6);
    MD5ANIM* a = Anim("a.md5anim", text);
    MD5ANIM* b = Anim("b.md5anim", text);
    ASSERT_NE(a, nullptr);
    MD5ANIM* keep = a;
    EXPECT_TRUE(iAnimationDestroy(a));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(AnimationGet(keep), nullptr);
    EXPECT_FALSE(iAnimationDestroy(keep));
    MD5ANIM* none = nullptr;
    EXPECT_FALSE(iAnimationDestroy(none));
    EXPECT_EQ(Anim("c.md5anim", text), keep); // the freed slot comes back
    EXPECT_NE(b, keep);
}

class SmallAnimTable : public AnimTest {
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nMeshAnim=3\r\n"); }
};

TEST_F(SmallAnimTable, AFullTableShowsItsMessage) {
    const std::string text = Md5Anim(RootAndArm(), {Pose(0)}, 10, 6);
    while (gAnimationTable.HighWater() < gAnimationTable.Limit())
        ASSERT_NE(Anim("a.md5anim", text), nullptr);
    EXPECT_EQ(Anim("a.md5anim", text), nullptr);
    EXPECT_EQ(MessageCount("Max Mesh Anims Created.\nerror code: 004"), 1);
}

TEST_F(AnimTest, BinaryFilesHaveTheirExactSizes) {
    const std::vector<std::tuple<int, int, int, uint64_t>> sizes = {{2, 3, 6, 3308}, {1, 1, 0, 988}};
    for (const auto& [frames, joints, components, bytes] : sizes) {
        EXPECT_EQ(AnimationBinaryFileSize(frames, joints, components), bytes);
        std::vector<Joint> js;
        for (int j = 0; j < joints; ++j)
            js.push_back(
                {"j" + std::to_string(j), j - 1, j == 0 ? (1 << components) - 1 : 0, 0, {0, 0, 0, 0, 0, 0}});
        MD5ANIM* anim =
            Anim("size.md5anim",
                 Md5Anim(js, std::vector<std::vector<float>>(frames, std::vector<float>(components, 0.5f)),
                         10, components));
        ASSERT_NE(anim, nullptr);
        char out[] = "size.md5anim";
        iAnimationToBinarySave(anim, out);
        EXPECT_EQ(ReadFile("size.bin").size(), bytes);
    }
}

TEST_F(AnimTest, BinaryRoundTripKeepsPosesNamesAndTimes) {
    MD5ANIM* walk = Anim("walk.md5anim", ThreeJoints());
    ASSERT_NE(walk, nullptr);
    // Times are stored as they stand, not recomputed from the rate.
    AnimationGet(walk)->data.time = 0.3f;
    AnimationGet(walk)->data.length = 9.0f;
    AnimationGet(walk)->data.hierarchy[2].name = L"t\u00E9p"; // narrowed to 0xE9, read back as 0xFFE9
    std::filesystem::create_directories("x");
    char save[] = "x\\run.md5anim";
    iAnimationToBinarySave(walk, save);
    const std::string bytes = ReadFile("x/run.bin");
    EXPECT_EQ(std::string(bytes.c_str()), "walk");

    char load[] = "x\\run.bin";
    MD5ANIM* back = iAnimationFromBinaryCreate(load);
    ASSERT_NE(AnimationGet(back), nullptr);
    const AnimationSetRecord& a = AnimationGet(walk)->data;
    const AnimationSetRecord& b = AnimationGet(back)->data;
    EXPECT_EQ(AnimationGet(back)->name, "walk");
    EXPECT_EQ(b.frameCount, a.frameCount);
    EXPECT_EQ(b.frameRate, 24);
    EXPECT_FLOAT_EQ(b.time, 0.3f);
    EXPECT_FLOAT_EQ(b.length, 9.0f);
    EXPECT_FLOAT_EQ(b.frameTime, a.frameTime);
    EXPECT_EQ(b.hierarchy[0].name, L"upper arm");
    EXPECT_EQ(b.hierarchy[2].name, std::wstring(1, L't') + wchar_t(0xFFE9) + L'p');
    EXPECT_EQ(b.hierarchy[1].parent, 0);
    EXPECT_EQ(b.hierarchy[0].flags, 63);
    ExpectVec(b.bounds[1].max, 1, 6, 5);
    ExpectSameJoints(b.baseFrame, a.baseFrame);
    ASSERT_EQ(b.frameSkeletons.size(), 2u);
    for (size_t f = 0; f < 2; ++f)
        ExpectSameJoints(b.frameSkeletons[f], a.frameSkeletons[f]);
    // The frame records are kept, so the loaded animation saves to the same bytes.
    ASSERT_EQ(b.frames.size(), 2u);
    EXPECT_EQ(b.frames[0].index, 7);
    char again[] = "y.bin";
    iAnimationToBinarySave(back, again);
    EXPECT_EQ(ReadFile("y.bin"), bytes);
}

// Frames 1,917,221,632, joints 4,194,304, frame rate 1, components 2,132,770,809, then the three
// floats: with these counts 228 + 472 J + 24 F + (4 + 4 K) F + 260 J F is 228 modulo 2^64.
constexpr int32_t kWrapping[7] = {1917221632, 4194304, 1, 2132770809, 0, 0, 0};

TEST_F(AnimTest, BinaryLoaderRefusesMissingPathsAndBadFiles) {
    MD5ANIM* walk = Anim("walk.md5anim", ThreeJoints());
    char save[] = "walk.md5anim";
    iAnimationToBinarySave(walk, save);
    const std::string good = ReadFile("walk.bin");
    win32::MessageBoxLogClear();
    // Only the path given is tested: walk.bin exists, gone.md5anim does not.
    WriteFile("gone.bin", good);
    char gone[] = "gone.md5anim";
    EXPECT_EQ(iAnimationFromBinaryCreate(gone), nullptr);
    EXPECT_EQ(MessageCount("can't read md5anim file\ngone.md5anim"), 1);

    auto withInt = [&](size_t at, int32_t v) {
        std::string s = good;
        std::memcpy(s.data() + at, &v, 4);
        return s;
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"short", good.substr(0, good.size() - 1)},
        {"long", good + "x"},
        {"header only", good.substr(0, 100)},
        {"negative frames", withInt(200, -2)},
        {"zero frame rate", withInt(208, 0)},
        {"huge joints", withInt(204, 0x40000000)},
        {"parent not earlier", withInt(228 + 200, 1)},
        // A bare header whose expected size wraps to its own 228 bytes.
        {"wrapping counts", good.substr(0, 200) + std::string(reinterpret_cast<const char*>(kWrapping), 28)},
    };
    for (const auto& [what, bytes] : cases) {
        win32::MessageBoxLogClear();
        WriteFile("bad.bin", bytes);
        char bad[] = "bad.bin";
        EXPECT_EQ(iAnimationFromBinaryCreate(bad), nullptr) << what;
        EXPECT_EQ(MessageCount("can't read md5anim file\nbad.bin"), 1) << what;
    }
    EXPECT_EQ(AnimationBinaryFileSize(kWrapping[0], kWrapping[1], kWrapping[3]), UINT64_MAX);
    // A bad handle writes nothing.
    char nothing[] = "nothing.bin";
    iAnimationToBinarySave(nullptr, nothing);
    EXPECT_FALSE(std::filesystem::exists("nothing.bin"));
}

TEST_F(AnimTest, ZipLoadersDeleteOnlyWhatTheyExtracted) {
    std::filesystem::create_directories("pack");
    Zip("pack/anims.zip", "walk.md5anim", ThreeJoints());
    char archive[] = "pack\\anims.zip", item[] = "walk", ext[] = "md5anim", bin[] = "bin";
    MD5ANIM* anim = iAnimationFromZipCreate(archive, item, ext, nullptr, true);
    ASSERT_NE(AnimationGet(anim), nullptr);
    EXPECT_EQ(AnimationGet(anim)->name, "walk");
    EXPECT_FALSE(std::filesystem::exists("pack/walk.md5anim"));

    // A file that was there before is loaded and kept.
    WriteFile("pack\\walk.md5anim", Md5Anim(RootAndArm(), {Pose(0)}, 10, 6));
    anim = iAnimationFromZipCreate(archive, item, ext, nullptr, true);
    ASSERT_NE(AnimationGet(anim), nullptr);
    EXPECT_EQ(AnimationGet(anim)->data.jointCount, 2);
    EXPECT_TRUE(std::filesystem::exists("pack/walk.md5anim"));

    // The binary twin: the "bin" member is read itself; a failed load still removes its extraction.
    char save[] = "walk.md5anim";
    iAnimationToBinarySave(anim, save);
    Zip("pack/bins.zip", "walk.bin", ReadFile("walk.bin"));
    Zip("pack/broken.zip", "walk.bin", "short");
    char bins[] = "pack\\bins.zip", broken[] = "pack\\broken.zip";
    MD5ANIM* fromBin = iAnimationFromBinaryFromZipCreate(bins, item, bin, nullptr, true);
    ASSERT_NE(AnimationGet(fromBin), nullptr);
    EXPECT_EQ(AnimationGet(fromBin)->data.jointCount, 2);
    EXPECT_FALSE(std::filesystem::exists("pack/walk.bin"));
    EXPECT_EQ(iAnimationFromBinaryFromZipCreate(broken, item, bin, nullptr, true), nullptr);
    EXPECT_FALSE(std::filesystem::exists("pack/walk.bin"));
}
