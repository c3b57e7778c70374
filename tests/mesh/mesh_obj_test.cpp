// OBJ export: the exact text of a known mesh and its material file, shared-position indices, the
// file names and the animated-vertex switch.
#include "mesh/mesh_fixture.h"

#include <filesystem>
#include <sstream>

using meshtest::Face;
using meshtest::MeshTest;
using meshtest::Vertex;

namespace {

// Adds helpers that run the exporter and split the files it wrote into lines, so a test can check
// single records without comparing the whole text.
class MeshObjTest : public MeshTest {
  protected:
    void Save(MD5MESH* mesh, const char* path, const char* texture = "skin", const char* ext = "dds",
              bool animated = false) {
        // Local copies give the exporter writable, null-terminated buffers, so no string literal
        // is passed as a non-const pointer. The path, texture and extension must not be null,
        // though the mesh may be.
        std::string p = path, t = texture, e = ext;
        iMeshToOBJSave(mesh, p.data(), t.data(), e.data(), animated);
    }
    std::vector<std::string> Lines(const std::string& path) {
        // getline drops the line ends, so expected strings carry no newline, and the final newline
        // adds no empty entry.
        std::istringstream in(ReadFile(path));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // Keeps file order, so entry n of the result is OBJ index n + 1. The prefix needs its trailing
    // space: "v " matches positions only, while "v" would also take the "vt" and "vn" lines.
    static std::vector<std::string> Starting(const std::vector<std::string>& lines,
                                             const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

// Compares both files whole, so any change to the order of sections, the comments or the number
// format fails here.
TEST_F(MeshObjTest, AQuadIsWrittenAsTheExpectedText) {
    MESHVERTEX v[4] = {Vertex(0, 0, 2, 0, 1), Vertex(0, 1, 2, 0, 0), Vertex(1, 1, 2, 1, 0),
                       Vertex(1, 0, 2, 1, 1)};
    // All four normals are equal, which is why each face corner below names normal 1 although four
    // vn lines are written.
    for (auto& x : v)
        x.normal = {0, 0, -1};
    MESHFACE f[2] = {Face(0, 1, 2), Face(0, 2, 3)};
    MD5MESH* mesh = iMeshFromBuffersCreate(v, 4, f, 2, false, false, false, 1, 1.0f, true);
    // The folder is made before the export, which is given a path inside it.
    std::filesystem::create_directories("out");
    // The backslash counts as a folder separator and ".bin" is replaced: the results are
    // out/model.obj and out/model.mtl, and the group is named just "model".
    Save(mesh, "out\\model.bin");
    // Position z changes sign (2 becomes -2) and the texture v is written as 1 - v, so vertex 0's
    // (0, 1) becomes "0 0". Indices start at 1 and the last two corners of each face trade places,
    // as mirroring z reverses the winding: face (0, 2, 3) becomes 1, 4, 3.
    EXPECT_EQ(ReadFile("out/model.obj"), "#\n"
                                         "# Wavefront OBJ file\n"
                                         "# Converted by Kestrane Engine 2\n"
                                         "#\n"
                                         "# Vertex count: 4\n"
                                         "# Face count: 2\n"
                                         "#\n"
                                         "# Material file\n"
                                         "mtllib model.mtl\n"
                                         "# Group\n"
                                         "g model\n"
                                         "# Vertex positions\n"
                                         "v 0 0 -2\n"
                                         "v 0 1 -2\n"
                                         "v 1 1 -2\n"
                                         "v 1 0 -2\n"
                                         "# Texture coords (u, v, w)\n"
                                         "vt 0 0 0.0\n"
                                         "vt 0 1 0.0\n"
                                         "vt 1 1 0.0\n"
                                         "vt 1 0 0.0\n"
                                         "# Normals\n"
                                         "vn 0 0 -1\n"
                                         "vn 0 0 -1\n"
                                         "vn 0 0 -1\n"
                                         "vn 0 0 -1\n"
                                         "# Use material\n"
                                         "usemtl Material__1\n"
                                         "# Faces\n"
                                         "f 1/1/1 3/3/1 2/2/1\n"
                                         "f 1/1/1 4/4/1 3/3/1\n");
    // The map_Kd name is the texture and extension arguments joined by a dot, here the defaults of
    // Save. The material name has to match the usemtl line of the OBJ file.
    EXPECT_EQ(ReadFile("out/model.mtl"), "#\n"
                                         "# Wavefront material file\n"
                                         "# Converted by Kestrane Engine 2\n"
                                         "#\n"
                                         "# Material\n"
                                         "newmtl Material__1\n"
                                         "# Ambient color\n"
                                         "Ka 0.0 0.0 0.0\n"
                                         "# Diffuse color\n"
                                         "Kd 1.0 1.0 1.0\n"
                                         "# Specular color\n"
                                         "Ks 0.0 0.0 0.0\n"
                                         "# Illumination model\n"
                                         "illum 2\n"
                                         "# Specular power\n"
                                         "Ns 32.0\n"
                                         "# Texture map\n"
                                         "map_Kd skin.dds\n");
}

TEST_F(MeshObjTest, PositionsTexturesAndNormalsAreIndexedByTheirFirstEqualEntry) {
    // Vertex 3 repeats vertex 0's position with other texture coordinates; vertex 2 has (1, 2, 3).
    MESHVERTEX v[4] = {Vertex(0, 0, 0, 0.5f, 0.5f), Vertex(0, 1, 0, 0, 0), Vertex(1, 2, 3, 0.25f, 0.75f),
                       Vertex(0, 0, 0, 0, 1)};
    MESHFACE f[2] = {Face(0, 1, 2), Face(3, 1, 2)};
    MD5MESH* mesh = iMeshFromBuffersCreate(v, 4, f, 2, false, false, false, 1, 1.0f, true);
    Save(mesh, "dup");
    const auto lines = Lines("dup.obj");
    const auto positions = Starting(lines, "v "), faces = Starting(lines, "f ");
    // Equal positions are still written once per vertex; only the face indices are shared.
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[2], "v 1 2 -3");
    // Vertex 2 has v = 0.75, written as 1 - 0.75 = 0.25.
    EXPECT_EQ(Starting(lines, "vt ")[2], "vt 0.25 0.25 0.0");
    ASSERT_EQ(faces.size(), 2u);
    // Normals are all zero: every corner names normal 1.
    EXPECT_EQ(faces[0], "f 1/1/1 3/3/1 2/2/1");
    // Vertex 3 sits where vertex 0 does, so its position index is 1, but its texture coordinates
    // are new and keep their own entry 4. Vertices 2 and 1 follow in swapped order.
    EXPECT_EQ(faces[1], "f 1/4/1 3/3/1 2/2/1");
}

TEST_F(MeshObjTest, AnimatedVerticesOnlyForAnAnimatedMeshAndBadHandlesWriteNothing) {
    MD5MESH* mesh = Quad();
    // Written straight into the record so that the animated and the still vertices differ and the
    // output shows which set was read.
    Record(mesh).animatedVertices[0].position = {5, 5, 5};
    Save(mesh, "still", "a", "png", true);
    // The switch alone is not enough while the mesh isn't animated. A z of 0 must also come out as
    // "0", not "-0", after the sign change.
    EXPECT_EQ(Starting(Lines("still.obj"), "v ")[0], "v 0 0 0");
    EXPECT_EQ(Starting(Lines("still.mtl"), "map_Kd")[0], "map_Kd a.png");
    // With the flag and the argument both set, the animated position is exported, its z turned
    // from 5 to -5.
    Record(mesh).animated = 1;
    Save(mesh, "moving", "a", "png", true);
    EXPECT_EQ(Starting(Lines("moving.obj"), "v ")[0], "v 5 5 -5");

    // A null handle and one for a slot this test never filled must be refused before either file
    // is created.
    Save(nullptr, "none");
    Save(MeshHandle(77), "none");
    EXPECT_FALSE(std::filesystem::exists("none.obj"));
    EXPECT_FALSE(std::filesystem::exists("none.mtl"));
}

} // namespace
