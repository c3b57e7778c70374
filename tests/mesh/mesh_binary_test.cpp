// The binary mesh file: exact bytes written, files read back with their parts, skinning data and
// joints, refusal of short and inconsistent files, the from-zip loader, the default box and the
// engine meshes the build writes into the run tree.
#include "mesh/mesh_binary.h"
#include "mesh/mesh_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using meshtest::Face;
using meshtest::MeshTest;
using meshtest::Vertex;

using meshtest::Zip;

namespace {

// A little-endian byte writer for hand-made files.
struct Bytes {
    std::string data;
    // Appends the four bytes as they lie in memory, which is the file's order on a little-endian
    // machine. Returning the writer lets a whole record be written in one chain.
    Bytes& I(int32_t v) {
        data.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& F(float v) {
        data.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    // Writes n floats that rise by one, so every field of a record has its own value and a shifted
    // field shows up: Fs(18, 5) writes 5 to 22.
    Bytes& Fs(int n, float first) {
        for (int i = 0; i < n; ++i)
            F(first + static_cast<float>(i));
        return *this;
    }
    // Names fill a fixed field of 200 bytes, padded with zeros. The name must not be longer, or
    // the field would grow and shift everything after it.
    Bytes& Name(const std::string& name) {
        std::string field(200, '\0');
        field.replace(0, name.size(), name);
        data += field;
        return *this;
    }
};

// Copies the bytes out instead of casting the pointer, which would break the alignment and
// aliasing rules for an arbitrary offset.
int32_t IntAt(const std::string& s, size_t at) {
    int32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
float FloatAt(const std::string& s, size_t at) {
    float v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// The counts of one part, in the order in which the file header stores them.
struct PartShape {
    int vertices, triangles, weights;
};

// A file of the given parts and joints. Vertex k of part p has every float = 100p + k + field
// offset; triangles (0, 1, 2) wrapped to the part; vertex k's run is (k % W, 1) (or none when
// W = 0); weight k is on joint k % J.
std::string File(const std::vector<PartShape>& parts, int joints) {
    Bytes b;
    // The header is the part count and the joint count, followed by three counts for each part.
    // The parts' data and then the joints come after all the counts, so a reader knows the full
    // size before it reads any record.
    b.I(static_cast<int32_t>(parts.size())).I(joints);
    for (const PartShape& p : parts)
        b.I(p.vertices).I(p.triangles).I(p.weights);
    for (size_t p = 0; p < parts.size(); ++p) {
        const PartShape& s = parts[p];
        for (int k = 0; k < s.vertices; ++k)
            b.Fs(18, 100.0f * p + k);
        // The modulo keeps every index inside the part: triangle 11 of a part with 24 vertices is
        // (11, 12, 13), and in a part with 3 vertices triangle 1 is (1, 2, 0).
        for (int t = 0; t < s.triangles; ++t)
            b.I(t % s.vertices).I((t + 1) % s.vertices).I((t + 2) % s.vertices);
        // A run of one weight starting at k % W always ends inside the part's weights. A part
        // without weights gets empty runs at 0, which the reader accepts.
        for (int k = 0; k < s.vertices; ++k)
            b.F(0.5f * k).F(0.25f * k).I(s.weights ? k % s.weights : 0).I(s.weights ? 1 : 0);
        for (int w = 0; w < s.weights; ++w)
            b.I(joints ? w % joints : 0).F(1.0f).Fs(13, static_cast<float>(w));
    }
    // Joint 0 gets parent -1 and is the root. Each later joint hangs on the one before it, which
    // meets the reader's rule that a parent comes before its child.
    for (int j = 0; j < joints; ++j)
        b.Name("joint " + std::to_string(j)).I(j - 1).Fs(14, 10.0f * j);
    return b.data;
}

class MeshBinaryTest : public MeshTest {
  protected:
    // The reader takes a writable char pointer, so the path is copied into a local string first.
    static MD5MESH* Load(const char* path) {
        std::string p = path;
        return iMeshFromBinaryCreate(p.data());
    }
    static void Save(MD5MESH* mesh, const char* path) {
        std::string p = path;
        iMeshToBinarySave(mesh, p.data());
    }
    // Every mesh slot in use.
    static int LiveMeshes() {
        int n = 0;
        // Counting starts at slot 1, because 0 is the number that stands for no mesh in fields
        // such as boundingBoxMesh.
        for (int i = 1; i < gMeshTable.HighWater(); ++i)
            n += MeshGet(i) != nullptr;
        return n;
    }
};

TEST_F(MeshBinaryTest, SavingAStandAloneMeshWritesMadeUpSkinningRecords) {
    MESHVERTEX v[3] = {Vertex(0, 0, 0, 0.5f, 1), Vertex(0, 1, 0), Vertex(1, 1, 0)};
    MESHFACE f[1] = {Face(0, 1, 2)};
    MD5MESH* mesh = iMeshFromBuffersCreate(v, 3, f, 1, false, false, false, 1, 1.0f, true);
    // The folders are made before the save that writes into them.
    std::filesystem::create_directories("a/b");
    Save(mesh, "a\\b\\c.md5mesh");
    const std::string s = ReadFile("a\\b\\c.bin");
    // 8 for the two counts, 12 for the part's counts, 3 x 72 vertices, 12 for the triangle, 3 x 16
    // weighted vertices and one weight of 60 bytes: 356. The offsets used below follow from it:
    // vertices at 20, triangle at 236, weighted vertices at 248, weight at 296.
    ASSERT_EQ(s.size(), 356u);
    EXPECT_EQ(IntAt(s, 0), 1);
    EXPECT_EQ(IntAt(s, 4), 0);
    EXPECT_EQ(IntAt(s, 8), 3);
    EXPECT_EQ(IntAt(s, 12), 1);
    EXPECT_EQ(IntAt(s, 16), 1);
    EXPECT_EQ(std::memcmp(s.data() + 20, Record(mesh).vertices.data(), 216), 0);
    EXPECT_EQ(FloatAt(s, 20 + 36), 0.5f);
    EXPECT_EQ(IntAt(s, 236 + 8), 2);
    // A mesh made from buffers has no skinning data, so the writer makes some up: every vertex
    // points at the same single weight, with first weight 0 and count 1.
    for (int k = 0; k < 3; ++k) {
        const size_t at = 248 + 16 * k;
        EXPECT_EQ(FloatAt(s, at), 0.0f);
        EXPECT_EQ(FloatAt(s, at + 4), 0.0f);
        EXPECT_EQ(IntAt(s, at + 8), 0);
        EXPECT_EQ(IntAt(s, at + 12), 1);
    }
    // The one weight is on joint 0 with a bias of 1, and its 13 remaining floats are zero. The
    // file names joint 0 although its joint count is 0.
    EXPECT_EQ(IntAt(s, 296), 0);
    EXPECT_EQ(FloatAt(s, 300), 1.0f);
    for (size_t at = 304; at < 356; at += 4)
        EXPECT_EQ(FloatAt(s, at), 0.0f) << at;

    // A bare name is written in the working directory.
    Save(mesh, "x");
    EXPECT_EQ(ReadFile("x.bin"), s);
    EXPECT_EQ(win32::MessageBoxLog().size(), 0u);
}

TEST_F(MeshBinaryTest, AHandMadeFileLoadsWithItsPartsSkinningDataAndJoints) {
    const std::string bytes = File({{24, 12, 30}, {8, 4, 8}}, 3);
    // 8 + 2 x 12 = 32 bytes of counts, 24 x 88 + 12 x 12 + 30 x 60 = 4056 for part 0, 8 x 88 + 4 x
    // 12 + 8 x 60 = 1232 for part 1, and 3 x 260 = 780 for the joints. The sum is 6100.
    ASSERT_EQ(bytes.size(), 6100u);
    WriteFile("m\\knot.bin", bytes);
    // The loader tests that the given path exists but reads the .bin beside it, so an empty file
    // of that name is enough.
    WriteFile("m\\knot.md5mesh", "");
    MD5MESH* mesh = Load("m\\knot.md5mesh");
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshRecord& m = Record(mesh);
    EXPECT_EQ(m.name, "m\\knot.md5mesh");
    EXPECT_EQ(m.partCount, 2);
    EXPECT_EQ(m.isSubPart, 0);
    EXPECT_EQ(m.jointNamesNarrow, 1);
    EXPECT_EQ(m.weightCount, 30);
    EXPECT_EQ(m.jointCount, 3);
    EXPECT_EQ(m.animationSetCount, 0);
    ASSERT_EQ(m.vertexCount, 24);
    ASSERT_EQ(m.faceCount, 12);
    // Stored as read: the previous position is the file's, not a copy of the position.
    EXPECT_EQ(m.vertices[5].position.x, 5.0f);
    EXPECT_EQ(m.vertices[5].previousPosition.x, 8.0f);
    // Vertex 5 holds the floats 5 to 22, and the binormal's z is the last of the 18. A match at
    // both ends shows that the whole record was read in place.
    EXPECT_EQ(m.vertices[5].binormal.z, 22.0f);
    EXPECT_EQ(m.faces[11].index[2], 13u);
    ASSERT_NE(MeshGet(m.boundingBoxMesh), nullptr);
    EXPECT_EQ(Record(MeshHandle(m.boundingBoxMesh)).name, "m\\knot.md5mesh -BoundingBox-");

    ASSERT_EQ(m.subParts.size(), 1u);
    const MeshRecord& part = gMeshTable.Slot(m.subParts[0]);
    EXPECT_EQ(part.name, "m\\knot.md5mesh SubPart_id=0");
    EXPECT_EQ(part.isSubPart, 1);
    EXPECT_EQ(part.parentMesh, MeshSlot(mesh));
    EXPECT_EQ(part.weightCount, 8);
    EXPECT_EQ(part.jointNamesNarrow, 1);
    EXPECT_EQ(part.vertexCount, 8);
    // Part 1, vertex 2, field 1: 100 + 2 + 1 = 103.
    EXPECT_EQ(part.vertices[2].position.y, 103.0f);
    EXPECT_EQ(Record(MeshHandle(part.boundingBoxMesh)).name, "m\\knot.md5mesh -BoundingBox- SubPart_id=0");

    const MeshSkinningData* skin = MeshSkinningGet(MeshSlot(mesh));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->partWeightedVertices.size(), 2u);
    EXPECT_EQ(skin->partWeightedVertices[1].size(), 8u);
    // Vertex 3 starts at weight 3 % 30 = 3, and its s is 0.5 x 3 = 1.5. Weight 4 is on joint 4 % 3
    // = 1.
    EXPECT_EQ(skin->partWeightedVertices[0][3].firstWeight, 3);
    EXPECT_EQ(skin->partWeightedVertices[0][3].s, 1.5f);
    EXPECT_EQ(skin->partWeights[0].size(), 30u);
    EXPECT_EQ(skin->partWeights[0][4].joint, 1);
    // Weight 7 carries the floats 7 to 19 after its joint and bias, so the last binormal component
    // is 19.
    EXPECT_EQ(skin->partWeights[1][7].binormal[2], 19.0f);
    ASSERT_EQ(skin->joints.size(), 3u);
    EXPECT_EQ(skin->joints[2].narrowName, "joint 2");
    EXPECT_TRUE(skin->joints[2].wideName.empty());
    EXPECT_EQ(skin->joints[2].parent, 1);
    // Joint 2 carries 14 floats from 20 on, so the last one, w of the world orientation, is 33.
    EXPECT_EQ(skin->joints[2].worldOrientation.w, 33.0f);
    ASSERT_EQ(skin->instanceJoints.size(), 1u);
    EXPECT_EQ(skin->instanceJoints[0][1].narrowName, "joint 1");

    // Saved again, the file comes back byte for byte but for the joint names: the writer narrows
    // the wide names, and a mesh read from a binary file has none.
    Save(mesh, "m\\again");
    std::string unnamed = bytes;
    // The joints are the last 780 bytes. Clearing the 200 name bytes of each 260-byte record gives
    // the file the writer is expected to produce.
    for (int j = 0; j < 3; ++j)
        std::fill_n(unnamed.begin() + static_cast<std::ptrdiff_t>(bytes.size() - 780 + 260 * j), 200, '\0');
    EXPECT_EQ(ReadFile("m\\again.bin"), unnamed);
    EXPECT_EQ(win32::MessageBoxLog().size(), 0u);
}

// The cloth loader's twin reads the same file into meshes with room for two copies of their
// vertices and triangles; everything else matches the ordinary reader.
TEST_F(MeshBinaryTest, TheClothReaderGivesEveryMeshTwoVertexCopies) {
    WriteFile("m\\knot.bin", File({{24, 12, 30}, {8, 4, 8}}, 3));
    MD5MESH* plain = Load("m\\knot.bin");
    std::string path = "m\\knot.bin";
    MD5MESH* cloth = MeshFromBinaryForClothCreate(path.data());
    ASSERT_NE(MeshGet(plain), nullptr);
    ASSERT_NE(MeshGet(cloth), nullptr);
    const MeshRecord& a = Record(plain);
    const MeshRecord& b = Record(cloth);
    EXPECT_EQ(a.vertexCopies, 1);
    EXPECT_EQ(b.vertexCopies, 2);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.jointCount, a.jointCount);
    ASSERT_EQ(b.vertexCount, a.vertexCount);
    EXPECT_EQ(b.faceCount, a.faceCount);
    // The arrays have room for two copies, 48 vertices and 24 triangles, but the counts still
    // describe one. Code that walks the arrays by size would also visit the second copy.
    EXPECT_EQ(b.vertices.size(), 2u * a.vertexCount);
    EXPECT_EQ(b.faces.size(), 2u * a.faceCount);
    EXPECT_EQ(std::memcmp(b.vertices.data(), a.vertices.data(), a.vertexCount * sizeof(MESHVERTEX)), 0);
    ASSERT_EQ(b.subParts.size(), 1u);
    EXPECT_EQ(gMeshTable.Slot(b.subParts[0]).vertexCopies, 2);
    std::string missing = "m\\none.bin";
    EXPECT_EQ(MeshFromBinaryForClothCreate(missing.data()), nullptr);
}

TEST_F(MeshBinaryTest, TheReaderTestsTheGivenPathAndReadsItsBinName) {
    // The folder name has a dot too. The extension has to be looked for in the file name alone, or
    // the path would be cut at a.bin.
    WriteFile("a.b\\c.bin", File({{3, 1, 0}}, 0));
    EXPECT_EQ(Load("a.b\\c.md5mesh"), nullptr); // the given path itself is missing
    // A missing path gives null without a message here, unlike the md5mesh loader, which reports
    // it.
    EXPECT_EQ(win32::MessageBoxLog().size(), 0u);
    MD5MESH* mesh = Load("a.b\\c.bin");
    ASSERT_NE(MeshGet(mesh), nullptr);
    EXPECT_EQ(Record(mesh).partCount, 1);
    EXPECT_TRUE(Record(mesh).subParts.empty());
    EXPECT_EQ(Record(mesh).jointCount, 0);

    // A path that exists beside no .bin file is refused.
    WriteFile("lonely.md5mesh", "");
    EXPECT_EQ(Load("lonely.md5mesh"), nullptr);
    EXPECT_EQ(MessageCount("can't read file\nlonely.md5mesh"), 1);
}

TEST_F(MeshBinaryTest, ShortAndInconsistentFilesAreRefusedBeforeAnythingIsMade) {
    const std::string good = File({{4, 2, 4}, {3, 1, 3}}, 2);
    // Returns the good file with one 32-bit value overwritten, so each case breaks one rule and
    // the length stays right.
    auto withInt = [&](size_t at, int32_t v) {
        std::string s = good;
        std::memcpy(s.data() + at, &v, 4);
        return s;
    };
    // Offsets: counts at 8 and 20; part 0's triangles at 8 + 24 + 4 * 72 = 320, its weighted
    // vertices at 344, its weights at 408; the joints at good.size() - 520.
    const size_t joints = good.size() - 520;
    // Most bad values lie just past their limit: index 4 with 4 vertices, a run of 5 with 4
    // weights, joint 2 with 2 joints. The counts of 0x7fffffff would overflow 32 bits when
    // multiplied by a record size, so the size check needs wider arithmetic.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 4)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte over", good + '\0'},
        {"no parts", withInt(0, 0)},
        {"negative joints", withInt(4, -1)},
        {"part count past the file", withInt(0, 0x7fffffff)},
        {"vertex count past the file", withInt(8, 0x7fffffff)},
        {"negative triangle count", withInt(12, -2)},
        {"part without vertices", withInt(20, 0)},
        {"triangle index past the part", withInt(320 + 4, 4)},
        {"weight run past the part", withInt(344 + 12, 5)},
        {"negative first weight", withInt(344 + 8, -1)},
        {"weight on a missing joint", withInt(408, 2)},
        {"parent after the joint", withInt(joints + 200, 1)},
        {"parent below -1", withInt(joints + 260 + 200, -2)},
    };
    WriteFile("good.bin", good);
    // The unchanged bytes have to load, or the refusals below would prove nothing about the single
    // changed value.
    ASSERT_NE(MeshGet(Load("good.bin")), nullptr);
    const int before = LiveMeshes();
    for (const auto& c : cases) {
        win32::MessageBoxLogClear();
        WriteFile("bad.bin", c.bytes);
        EXPECT_EQ(Load("bad.bin"), nullptr) << c.what;
        EXPECT_EQ(MessageCount("can't read file\nbad.bin"), 1) << c.what;
        // A refusal leaves as many meshes as before: no main mesh, sub-part or bounding box
        // remains from the bad file.
        EXPECT_EQ(LiveMeshes(), before) << c.what;
    }
}

TEST_F(MeshBinaryTest, ABufferMeshIsStoredExactlyWithTheVertexCopiesGiven) {
    MESHVERTEX v[3] = {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 1, 0)};
    // Differs from the position on purpose, so a creation step that overwrote it with the position
    // would be noticed.
    v[1].previousPosition = {7, 8, 9};
    MESHFACE f[1] = {Face(0, 1, 2)};
    MD5MESH* mesh = MeshFromBinaryBuffersCreate(v, 3, f, 1, 2);
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshRecord& m = Record(mesh);
    EXPECT_EQ(m.vertexCopies, 2);
    EXPECT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.vertices[1].previousPosition.z, 9.0f);
    // The animated vertices start as a copy of the same records, previous position included.
    EXPECT_EQ(m.animatedVertices[1].previousPosition.y, 8.0f);
    EXPECT_EQ(v[1].previousPosition.x, 7.0f); // the caller's array is left alone
    // This call makes neither a box nor a name; the mesh is left with slot number 0 for the box.
    EXPECT_EQ(m.boundingBoxMesh, 0);
    EXPECT_TRUE(m.name.empty());
    const std::vector<uint8_t> gpu = meshtest::BufferBytes(m.vertexBuffer);
    // The vertex buffer may be larger than one copy, so only its first 3 x 72 = 216 bytes are
    // compared.
    ASSERT_GE(gpu.size(), 216u);
    EXPECT_EQ(std::memcmp(gpu.data(), m.vertices.data(), 216), 0);
    // Zero vertex copies leave no room for the mesh itself, so the call returns null.
    EXPECT_EQ(MeshFromBinaryBuffersCreate(v, 3, f, 1, 0), nullptr);
}

TEST_F(MeshBinaryTest, BadHandlesWriteNothingAndSubPartsWriteEmptyCounts) {
    Save(nullptr, "none");
    EXPECT_FALSE(std::filesystem::exists("none.bin"));
    WriteFile("two.bin", File({{3, 1, 0}, {3, 1, 0}}, 0));
    MD5MESH* mesh = Load("two.bin");
    ASSERT_NE(MeshGet(mesh), nullptr);
    Save(iMeshSubPartGet(mesh, 0), "part");
    // A sub-part is not written as a mesh of its own. The file holds two zero counts, no parts and
    // no joints, and as a file without parts it would be refused on loading.
    EXPECT_EQ(ReadFile("part.bin"), std::string(8, '\0'));
}

TEST_F(MeshBinaryTest, ASingleJointMeshIsSavedWithMadeUpWeights) {
    // Three vertices, one triangle and two weights on a single joint. In this file every vertex
    // has a run of one weight, and s is 0.5 x k.
    WriteFile("one.bin", File({{3, 1, 2}}, 1));
    MD5MESH* mesh = Load("one.bin");
    ASSERT_NE(MeshGet(mesh), nullptr);
    Save(mesh, "saved");
    const std::string s = ReadFile("saved.bin");
    // 8 + 12 + 264 + 12 + 120 + 260 = 676 bytes: the joint is still written, although the weights
    // are replaced.
    ASSERT_EQ(s.size(), 8u + 12 + 3 * 88 + 12 + 2 * 60 + 260);
    const size_t weighted = 20 + 3 * 72 + 12, weights = weighted + 3 * 16;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(FloatAt(s, weighted + 16 * k), 0.0f);
        EXPECT_EQ(IntAt(s, weighted + 16 * k + 8), 0);
        // Every vertex now runs over all of the part's weights, from 0 with count 2, instead of
        // the run of one that was read. Its s is 0 again as well.
        EXPECT_EQ(IntAt(s, weighted + 16 * k + 12), 2);
    }
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(IntAt(s, weights + 60 * w), 0);
        EXPECT_EQ(FloatAt(s, weights + 60 * w + 4), 1.0f);
        EXPECT_EQ(FloatAt(s, weights + 60 * w + 8), 0.0f);
    }
    // The joint record follows the two weights. The string is built up to the first zero byte, so
    // an empty result means the name field starts with zero.
    EXPECT_EQ(std::string(s.data() + weights + 120), ""); // read from a binary file: no wide names
}

TEST_F(MeshBinaryTest, AReusedSlotDoesNotInheritTheSkinningDataOfItsLastMesh) {
    WriteFile("skinned.bin", File({{3, 1, 3}}, 2));
    MD5MESH* mesh = Load("skinned.bin");
    const int slot = MeshSlot(mesh);
    ASSERT_NE(MeshSkinningGet(slot), nullptr);
    // The box handle is taken before the mesh is destroyed, because the record it is read from is
    // gone afterwards.
    MD5MESH* box = MeshHandle(Record(mesh).boundingBoxMesh);
    iMeshDestroy(mesh);
    // Destroying a mesh destroys its bounding box with it, so both slots are free again.
    ASSERT_EQ(MeshGet(box), nullptr);
    MESHVERTEX v[3] = {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 1, 0)};
    MESHFACE f[1] = {Face(0, 1, 2)};
    MD5MESH* other = iMeshFromBuffersCreate(v, 3, f, 1, false, false, false, 1, 1.0f, false);
    // The new mesh has to land in the old slot, or the check after it would look at a slot no mesh
    // has reused.
    ASSERT_EQ(MeshSlot(other), slot);
    EXPECT_EQ(MeshSkinningGet(slot), nullptr);
}

class SmallMeshTableBinary : public MeshBinaryTest {
  protected:
    // Sets the size of the mesh table to two, so a file with three parts runs out of slots halfway
    // through loading.
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nMesh=2\r\n"); }
};

TEST_F(SmallMeshTableBinary, APartThatFindsTheTableFullLeavesANullEntryAndNothingElse) {
    WriteFile("three.bin", File({{3, 1, 0}, {3, 1, 0}, {3, 1, 0}}, 0));
    MD5MESH* mesh = Load("three.bin");
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshRecord& m = Record(mesh);
    // The part count stays that of the file. The main mesh and the first sub-part take the two
    // slots, so the second sub-part and the bounding box get the number 0. Code that walks
    // subParts has to expect such entries.
    EXPECT_EQ(m.partCount, 3);
    ASSERT_EQ(m.subParts.size(), 2u);
    EXPECT_EQ(gMeshTable.Slot(m.subParts[0]).name, "three.bin SubPart_id=0");
    EXPECT_EQ(m.subParts[1], 0);
    EXPECT_EQ(m.boundingBoxMesh, 0);
    EXPECT_GE(MessageCount("Max Meshes Created!"), 1);
    EXPECT_EQ(iMeshSubPartGet(mesh, 1), nullptr);
    // Destroying has to pass over the empty sub-part entry and the missing box, and still succeed.
    EXPECT_TRUE(iMeshDestroy(mesh));
}

TEST_F(MeshBinaryTest, TheZipLoaderDeletesOnlyWhatItExtracted) {
    std::filesystem::create_directories("pack");
    Zip("pack/meshes.zip", "cube.bin", File({{3, 1, 0}}, 0));
    char archive[] = "pack\\meshes.zip", item[] = "cube", ext[] = "bin";
    MD5MESH* mesh = iMeshFromBinaryFromZipCreate(archive, item, ext, nullptr, true);
    ASSERT_NE(MeshGet(mesh), nullptr);
    EXPECT_EQ(Record(mesh).name, "pack\\cube.bin");
    EXPECT_FALSE(std::filesystem::exists("pack/cube.bin"));

    // A file that was there before is loaded and kept, although the delete flag is set.
    WriteFile("pack\\cube.bin", File({{5, 1, 0}}, 0));
    mesh = iMeshFromBinaryFromZipCreate(archive, item, ext, nullptr, true);
    ASSERT_NE(MeshGet(mesh), nullptr);
    // The archive holds a mesh with 3 vertices and the file on disk one with 5. Reading 5 shows
    // that the existing file was used and not overwritten by an extraction.
    EXPECT_EQ(Record(mesh).vertexCount, 5);
    EXPECT_TRUE(std::filesystem::exists("pack/cube.bin"));

    // A failed load still removes its own extraction; without the flag the file stays.
    std::filesystem::remove("pack/cube.bin");
    Zip("pack/broken.zip", "cube.bin", "short");
    char broken[] = "pack\\broken.zip";
    EXPECT_EQ(iMeshFromBinaryFromZipCreate(broken, item, ext, nullptr, true), nullptr);
    EXPECT_FALSE(std::filesystem::exists("pack/cube.bin"));
    EXPECT_NE(MeshGet(iMeshFromBinaryFromZipCreate(archive, item, ext, nullptr, false)), nullptr);
    EXPECT_TRUE(std::filesystem::exists("pack/cube.bin"));
}

// The run tree's generated meshes, as a test in a fresh folder sees them: the native path, and
// the engine's form of it (backslashes).
std::string RunTreeFile(const std::string& oldDir, const std::string& relative) {
    return oldDir + "/_res/default/" + relative;
}
std::string EnginePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A fixture with its own start order: the default box file has to be in the test's folder before
// the engine starts. The base set-up is called directly and the engine is started here at the end.
class DefaultBoxTest : public MeshBinaryTest {
  protected:
    void SetUp() override {
        ke2test::EngineTest::SetUp();
        DisplaySettings();
        std::filesystem::create_directories("_res/default/Primitives/Box");
        // Takes the box written by the build from the run tree, so the test loads the real file
        // and not a hand-made one.
        std::filesystem::copy_file(RunTreeFile(oldDir_, "Primitives/Box/box.bin"),
                                   "_res/default/Primitives/Box/box.bin");
        ASSERT_TRUE(Start());
    }
};

TEST_F(DefaultBoxTest, TheEndOfTheSetUpLoadsTheDefaultBoxOnce) {
    MeshRecord* box = MeshGet(gDefaultBoxMesh);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name, "_res\\default\\Primitives\\Box\\box.bin");
    EXPECT_EQ(box->instances[0].location, D3DXVECTOR3(11000, 11000, 11000));
    EXPECT_EQ(box->instances[0].scale, D3DXVECTOR3(0.1f, 0.1f, 0.1f));
    EXPECT_TRUE(iMeshIsShown(gDefaultBoxMesh));
    const int live = LiveMeshes();
    // A second call at the end of the set-up makes no new mesh: the number of live meshes and the
    // record behind the handle stay the same.
    iKestraneEngine_GameLogicInitEnd();
    EXPECT_EQ(LiveMeshes(), live);
    EXPECT_EQ(MeshGet(gDefaultBoxMesh), box);
}

// The ordinary fixture has no box file in its folder. The handle then stays null, and code that
// uses it has to allow for that.
TEST_F(MeshBinaryTest, WithoutTheBoxFileTheSetUpGoesOnSilently) {
    EXPECT_EQ(gDefaultBoxMesh, nullptr);
}

// Each generated mesh: its size, its bounds, and every triangle facing the way its normals do.
TEST_F(MeshBinaryTest, TheBuildWritesTheEngineMeshesIntoTheRunTree) {
    // These meshes carry no weights or joints, so a size is 20 + 88 x vertices + 12 x triangles:
    // 20 + 2112 + 144 = 2276 for the box and 20 + 77616 + 19008 = 96644 for the dome.
    const struct {
        const char* path;
        size_t bytes;
        int vertices, triangles;
        D3DXVECTOR3 min, max;
    } meshes[] = {
        {"Primitives/Box/box.bin", 2276, 24, 12, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"SkyBox/default_skybox.bin", 2276, 24, 12, {-0.55f, -0.55f, -0.55f}, {0.55f, 0.55f, 0.55f}},
        {"SkyDome/default_skydome.bin", 96644, 882, 1584, {-0.95f, -0.25f, -0.95f}, {0.95f, 0.95f, 0.95f}},
        {"debug_visuals/pointlight/pointlight.bin", 396, 4, 2, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {"Ocean/ocean.bin", 396, 4, 2, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const auto& expected : meshes) {
        const std::string path = RunTreeFile(oldDir_, expected.path);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(std::filesystem::file_size(path), expected.bytes) << path;
        MD5MESH* mesh = Load(EnginePath(path).c_str());
        ASSERT_NE(MeshGet(mesh), nullptr) << path;
        const MeshRecord& m = Record(mesh);
        EXPECT_EQ(m.vertexCount, expected.vertices) << path;
        EXPECT_EQ(m.faceCount, expected.triangles) << path;
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR((&m.aabbMin.x)[a], (&expected.min.x)[a], 1e-5f) << path;
            EXPECT_NEAR((&m.aabbMax.x)[a], (&expected.max.x)[a], 1e-5f) << path;
        }
        for (int t = 0; t < m.faceCount; ++t) {
            const MESHVERTEX* v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = &m.vertices[m.faces[t].index[k]];
            // The cross product of the two edges gives the direction the winding faces. A positive
            // dot product with the stored normal means that both agree; a flipped triangle would
            // give a negative one.
            D3DXVECTOR3 e1 = v[1]->position - v[0]->position, e2 = v[2]->position - v[0]->position, n;
            D3DXVec3Cross(&n, &e1, &e2);
            EXPECT_GT(D3DXVec3Dot(&n, &v[0]->normal), 0.0f) << path << " triangle " << t;
            EXPECT_NEAR(D3DXVec3Length(&v[0]->normal), 1.0f, 1e-5f) << path;
            EXPECT_NEAR(D3DXVec3Dot(&v[0]->tangent, &v[0]->normal), 0.0f, 1e-5f) << path;
        }
    }
    // The sky meshes are seen from inside, the box and the indicator from outside (+z for the one
    // the point-light placement turns to the camera).
    MD5MESH* dome = Load(EnginePath(RunTreeFile(oldDir_, "SkyDome/default_skydome.bin")).c_str());
    // Vertex 0 is at the top of the dome, and its normal points straight down to a viewer inside.
    const MESHVERTEX& top = Record(dome).vertices[0];
    EXPECT_NEAR(top.normal.y, -1.0f, 1e-5f);
    MD5MESH* light =
        Load(EnginePath(RunTreeFile(oldDir_, "debug_visuals/pointlight/pointlight.bin")).c_str());
    EXPECT_EQ(Record(light).vertices[0].normal, D3DXVECTOR3(0, 0, 1));
}

} // namespace
