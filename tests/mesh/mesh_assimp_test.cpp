// Assimp import: the meshes of an OBJ file as the main mesh and its sub-parts, texture coordinates
// (or (0, 1) without them), the smoothing crease, failures and the from-zip loader.
#include "mesh/md5mesh_fixture.h"

#include <filesystem>

using meshtest::Zip;
using meshtest::MeshTest;

namespace {

// Three objects: a textured quad, a triangle without texture coordinates, another triangle.
const char* kThreeObjects = "o first\n"
                            "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                            "vt 0 0\nvt 1 0\nvt 1 1\nvt 0.25 1\n"
                            "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n"
                            "o second\n"
                            "v 0 0 5\nv 1 0 5\nv 0 1 5\n"
                            "f 5 6 7\n"
                            "o third\n"
                            "v 0 0 9\nv 2 0 9\nv 0 2 9\n"
                            "f 8 9 10\n";

// Adds an import helper to the mesh fixture. The tests write small OBJ files as text and import
// them through the engine call.
class MeshAssimpTest : public MeshTest {
  protected:
    // The import call takes a writable char pointer, so the path is copied first, and the copy
    // lives until the call returns.
    MD5MESH* Import(const std::string& path, float smoothing = 1.0f) {
        std::string p = path;
        return iMeshFromAssimpCreate(p.data(), smoothing);
    }
};

// OBJ numbers vertices through the whole file, so the second object's face uses 5 6 7. A part must
// still end up with its own vertices, counted from 0.
TEST_F(MeshAssimpTest, EveryMeshOfTheFileBecomesAPart) {
    WriteFile("models\\three.obj", kThreeObjects);
    MD5MESH* mesh = Import("models\\three.obj");
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshRecord& m = Record(mesh);
    EXPECT_EQ(m.name, "models\\three.obj");
    EXPECT_EQ(m.partCount, 3);
    // The file has no skinning, yet the main mesh reports one weight with no joints.
    EXPECT_EQ(m.weightCount, 1);
    EXPECT_EQ(m.jointCount, 0);
    EXPECT_EQ(m.vertexCount, 6); // the OBJ importer gives every corner its own vertex
    EXPECT_EQ(m.faceCount, 2);
    ASSERT_EQ(m.subParts.size(), 2u);
    const MeshRecord& second = gMeshTable.Slot(m.subParts[0]);
    EXPECT_EQ(second.name, "models\\three.obj SubPart_id=0");
    EXPECT_EQ(gMeshTable.Slot(m.subParts[1]).name, "models\\three.obj SubPart_id=1");
    EXPECT_EQ(second.isSubPart, 1);
    EXPECT_EQ(second.parentMesh, MeshSlot(mesh));
    EXPECT_EQ(second.vertexCount, 3);
    EXPECT_EQ(gMeshTable.Slot(m.boundingBoxMesh).name, "models\\three.obj -BoundingBox-");
    EXPECT_EQ(gMeshTable.Slot(second.boundingBoxMesh).name, "models\\three.obj -BoundingBox- SubPart_id=0");

    // Left-handed: z mirrored; the flipped texture rows; without texture coordinates (0, 1).
    float zs = 0;
    // The second triangle lies at z = 5, so its three mirrored vertices add up to 3 x -5 = -15. A
    // sum does not depend on the order the importer puts them in.
    for (int i = 0; i < second.vertexCount; ++i)
        zs += second.vertices[i].position.z;
    EXPECT_FLOAT_EQ(zs, -15.0f);
    bool quarter = false;
    // The fourth texture coordinate (0.25, 1) becomes (0.25, 1 - 1) = (0.25, 0). No other one has
    // u = 0.25, so it can be found without knowing its vertex number.
    for (int i = 0; i < m.vertexCount; ++i)
        quarter |= m.vertices[i].u == 0.25f && m.vertices[i].v == 0.0f;
    EXPECT_TRUE(quarter);
    for (int i = 0; i < second.vertexCount; ++i) {
        EXPECT_EQ(second.vertices[i].u, 0.0f);
        EXPECT_EQ(second.vertices[i].v, 1.0f);
    }
    // Normals computed by creation: the flat quad's are unit length along z.
    EXPECT_NEAR(std::fabs(m.vertices[0].normal.z), 1.0f, 1e-5f);
}

TEST_F(MeshAssimpTest, SmoothingClampsIntoTheCrease) {
    WriteFile("three.obj", kThreeObjects);
    // The same rule as for md5mesh files, 1 - 2 x smoothing after limiting it to 0 to 1: 2 counts
    // as 1 and gives -1, and 0.25 gives 0.5.
    const std::pair<float, float> table[] = {{2.0f, -1.0f}, {-1.0f, 1.0f}, {0.25f, 0.5f}};
    for (auto [smoothing, crease] : table) {
        MD5MESH* mesh = Import("three.obj", smoothing);
        ASSERT_NE(MeshGet(mesh), nullptr);
        EXPECT_FLOAT_EQ(Record(mesh).smoothing, crease);
        // One smoothing value serves the whole file, so the last sub-part is checked as well as
        // the main mesh.
        EXPECT_FLOAT_EQ(gMeshTable.Slot(Record(mesh).subParts[1]).smoothing, crease);
        iMeshDestroy(mesh);
    }
}

TEST_F(MeshAssimpTest, MissingAndUnreadableFilesGiveNull) {
    EXPECT_EQ(Import("none.obj"), nullptr);
    EXPECT_EQ(MessageCount("file not found\nnone.obj"), 1);
    WriteFile("junk.xyzzy", "not a model at all");
    EXPECT_EQ(Import("junk.xyzzy"), nullptr);
    ASSERT_EQ(win32::MessageBoxLog().size(), 2u);
    // rfind with start 0 tests for a prefix: the message begins with the path and a line break.
    // The text after that is left open.
    EXPECT_EQ(win32::MessageBoxLog()[1].text.rfind("junk.xyzzy\n", 0), 0u);
}

TEST_F(MeshAssimpTest, TheZipLoaderLeavesNoExtractedFileBehind) {
    std::filesystem::create_directories("pack");
    Zip("pack/models.zip", "three.obj", kThreeObjects);
    // A face without any vertices: the file extracts well but gives no mesh, and the extracted
    // copy has to go all the same.
    Zip("pack/broken.zip", "three.obj", "f 1 2 3\n");
    char archive[] = "pack\\models.zip", broken[] = "pack\\broken.zip", item[] = "three", ext[] = "obj";
    MD5MESH* mesh = iMeshFromAssimpFromZipCreate(archive, item, ext, nullptr, true, 1.0f);
    ASSERT_NE(MeshGet(mesh), nullptr);
    EXPECT_EQ(Record(mesh).partCount, 3);
    EXPECT_FALSE(std::filesystem::exists("pack/three.obj"));
    EXPECT_EQ(iMeshFromAssimpFromZipCreate(broken, item, ext, nullptr, true, 1.0f), nullptr);
    EXPECT_FALSE(std::filesystem::exists("pack/three.obj"));
}

} // namespace
