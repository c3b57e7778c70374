// The md5mesh reader: blocks to meshes with the axis swap, the bind pose from weights, tangent
// space and joint-space vectors, sub-parts and their names, the smoothing creases, refusal of
// malformed files, copies of loaded meshes, the binary round trip and the from-zip loaders.
#include "mesh/md5mesh.h"
#include "mesh/md5mesh_fixture.h"
#include "mesh/mesh_bones.h"

#include <cmath>
#include <filesystem>

using meshtest::MeshTest;
using meshtest::Zip;

namespace {

// Adds to the mesh fixture a loader that takes a const path and a comparison of a vector with
// three numbers. The tests write their md5mesh text to disk first and load it by name, so file
// reading is tested along with parsing.
class Md5MeshTest : public MeshTest {
  protected:
    // iMeshCreate takes a writable char pointer, so the path is copied into a local string. That
    // string is gone when Load returns, and the tests read the record's name afterwards, so the
    // record has to hold its own copy. The default smoothing of 1 becomes a crease of -1, at which
    // the cube test sees no vertex split.
    MD5MESH* Load(const std::string& path, float smoothing = 1.0f) {
        std::string p = path;
        return iMeshCreate(p.data(), smoothing);
    }
    // Compares each component on its own within 1e-5, so a failure names the axis. The positions
    // come out of float sums of weights and are not compared bit for bit.
    static void ExpectNear(const D3DXVECTOR3& v, float x, float y, float z) {
        EXPECT_NEAR(v.x, x, 1e-5f);
        EXPECT_NEAR(v.y, y, 1e-5f);
        EXPECT_NEAR(v.z, z, 1e-5f);
    }
};

TEST_F(Md5MeshTest, TwoBlocksGiveTheMainMeshAndOneSubPartWithTheirNamesAndBoxes) {
    WriteFile("md5\\bike.md5mesh", md5test::TwoBlockMesh());
    MD5MESH* mesh = Load("md5\\bike.md5mesh");
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshRecord& m = Record(mesh);
    EXPECT_EQ(m.name, "md5\\bike.md5mesh");
    // The count includes the main mesh: two blocks give partCount 2 but a single entry in
    // subParts.
    EXPECT_EQ(m.partCount, 2);
    EXPECT_EQ(m.isSubPart, 0);
    EXPECT_EQ(m.vertexCount, 4);
    EXPECT_EQ(m.faceCount, 2);
    EXPECT_EQ(m.weightCount, 4);
    EXPECT_EQ(m.jointCount, 2);
    EXPECT_EQ(m.animationSetCount, 0);
    ASSERT_EQ(m.subParts.size(), 1u);
    const MeshRecord& part = gMeshTable.Slot(m.subParts[0]);
    // Sub-part ids start at 0 with the second block, so block n of the file is the sub-part with
    // id n - 1. The bounding boxes carry the same suffix after their own marker.
    EXPECT_EQ(part.name, "md5\\bike.md5mesh SubPart_id=0");
    EXPECT_EQ(part.isSubPart, 1);
    EXPECT_EQ(part.parentMesh, MeshSlot(mesh));
    EXPECT_EQ(part.vertexCount, 3);
    EXPECT_EQ(part.weightCount, 4);
    // Joints are counted on the main mesh alone. A sub-part keeps its own weight count but reports
    // no joints, in line with the skinning lookup at the end of this test, which gives null for
    // it.
    EXPECT_EQ(part.jointCount, 0);
    EXPECT_EQ(gMeshTable.Slot(m.boundingBoxMesh).name, "md5\\bike.md5mesh -BoundingBox-");
    EXPECT_EQ(gMeshTable.Slot(part.boundingBoxMesh).name, "md5\\bike.md5mesh -BoundingBox- SubPart_id=0");
    EXPECT_EQ(iMeshBoneCount(mesh), 2);
    EXPECT_TRUE(win32::MessageBoxLog().empty());

    // The skinning data of both parts lives in the main mesh.
    const MeshSkinningData* skin = MeshSkinningGet(MeshSlot(mesh));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->partWeightedVertices.size(), 2u);
    // The outer index is the part and the inner one the vertex or weight: [1][0] is vertex 0 of
    // the second block, which blends two weights. That is why this block has 4 weights for its 3
    // vertices.
    EXPECT_EQ(skin->partWeightedVertices[1][0].weightCount, 2);
    EXPECT_EQ(skin->partWeights[1][1].joint, 1);
    ASSERT_EQ(skin->joints.size(), 2u);
    ASSERT_EQ(skin->instanceJoints.size(), 1u);
    EXPECT_EQ(skin->instanceJoints[0][1].wideName, L"arm bone");
    EXPECT_EQ(MeshSkinningGet(m.subParts[0]), nullptr);
    // The names stay wide: only the binary readers hold them narrow.
    EXPECT_EQ(m.jointNamesNarrow, 0);
    EXPECT_EQ(part.jointNamesNarrow, 0);
    EXPECT_TRUE(skin->joints[1].narrowName.empty());
}

// Checks the bind pose by hand: a vertex is the sum over its weights of bias x (joint position +
// rotated offset), with file y and z exchanged. Both joints are unrotated, so the offsets add up
// directly.
TEST_F(Md5MeshTest, PositionsAreSwappedIntoEngineAxesAndBuiltFromTheWeights) {
    WriteFile("bike.md5mesh", md5test::TwoBlockMesh());
    MD5MESH* mesh = Load("bike.md5mesh");
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshRecord& m = Record(mesh);
    // File (x, y, 3) on the root becomes engine (x, 3, y).
    ExpectNear(m.vertices[0].position, 0, 3, 0);
    ExpectNear(m.vertices[2].position, 1, 3, 1);
    // A freshly loaded vertex has not moved, so its previous position equals its position.
    ExpectNear(m.vertices[2].previousPosition, 1, 3, 1);
    EXPECT_FLOAT_EQ(m.vertices[1].u, 1.0f);
    EXPECT_FLOAT_EQ(m.vertices[1].v, 1.0f);
    // Half on the root, half on the arm at engine (2, 5, 0); the others on the arm alone.
    const MeshRecord& part = gMeshTable.Slot(m.subParts[0]);
    // The arm's half contributes 0.5 x (2, 5, 0) = (1, 2.5, 0) and the root's half nothing. Adding
    // the positions without their biases would give (2, 5, 0) instead.
    ExpectNear(part.vertices[0].position, 1, 2.5f, 0);
    // A vertex wholly on the arm is the arm's position plus the offset: (2, 5, 0) + (1, 0, 0) =
    // (3, 5, 0).
    ExpectNear(part.vertices[1].position, 3, 5, 0);
    ExpectNear(part.vertices[2].position, 2, 5, 1);

    const MeshSkinningData* skin = MeshSkinningGet(MeshSlot(mesh));
    ASSERT_NE(skin, nullptr);
    const MeshJointRecord& arm = skin->joints[1];
    ExpectNear(arm.position, 2, 5, 0);
    EXPECT_EQ(arm.parent, 0);
    // The file stores x, y and z of the rotation, and w is rebuilt as the negative root: -sqrt(1 -
    // 0) = -1 for an unrotated joint. A w of +1 would be the same rotation but would break the
    // sign that the other tests rely on.
    EXPECT_EQ(arm.orientation.w, -1.0f);
    ExpectNear(arm.worldPosition, 2, 5, 0);
}

TEST_F(Md5MeshTest, AFlatQuadGetsOneUnitNormalAndTangentsAndItsWeightsTheSameInJointSpace) {
    WriteFile("bike.md5mesh", md5test::TwoBlockMesh());
    MD5MESH* mesh = Load("bike.md5mesh", 0.0f);
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshRecord& m = Record(mesh);
    for (int i = 0; i < 4; ++i) {
        const MESHVERTEX& v = m.vertices[i];
        // The quad lies at engine y = 3, so its normal runs along y. The absolute value leaves
        // open which side it faces, which depends on the winding of the triangles.
        EXPECT_NEAR(std::fabs(v.normal.y), 1.0f, 1e-5f);
        EXPECT_NEAR(v.normal.x, 0.0f, 1e-5f);
        // The dot product of normal and tangent is 0 when the two are at right angles.
        EXPECT_NEAR(v.normal.x * v.tangent.x + v.normal.y * v.tangent.y + v.normal.z * v.tangent.z, 0.0f,
                    1e-5f);
        EXPECT_NEAR(D3DXVec3Length(&v.tangent), 1.0f, 1e-4f);
        EXPECT_EQ(v.tangentW, 1.0f);
        // Smoothing 0 splits vertices at creases, but the two triangles lie in one plane: there is
        // no crease, and the four corners keep one common normal.
        ExpectNear(m.vertices[i].normal, m.vertices[0].normal.x, m.vertices[0].normal.y,
                   m.vertices[0].normal.z);
    }
    // The root is unrotated: the joint-space vectors are the vertex's own.
    const MeshWeightRecord& w = MeshSkinningGet(MeshSlot(mesh))->partWeights[0][2];
    EXPECT_NEAR(w.normal[1], m.vertices[2].normal.y, 1e-5f);
    EXPECT_NEAR(w.tangent[0], m.vertices[2].tangent.x, 1e-5f);
    EXPECT_NEAR(w.binormal[2], m.vertices[2].binormal.z, 1e-5f);
}

// A cube of eight shared corners (corner i at -1 or +1 on file x, y, z by its bits 0, 1, 2), two
// triangles a side, one weight a corner.
std::string CubeMesh() {
    // Every vertex owns one weight with its own number, so vertex i is placed by weight i alone.
    // Texture coordinates are all (0 0), because only positions and normals matter here.
    std::string block = "\tnumverts 8\n";
    for (int i = 0; i < 8; ++i)
        block += "\tvert " + std::to_string(i) + " ( 0 0 ) " + std::to_string(i) + " 1\n";
    // Each row walks round one side. The order is chosen for the engine's axes: side 0 starts 0,
    // 1, 3, with engine edges (2, 0, 0) and (2, 0, 2), whose cross product (0, -4, 0) points out
    // of the side at y = -1. A reversed row would turn that side's normal inward and fail the
    // smooth half of the test.
    const int sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    block += "\tnumtris 12\n";
    // Side f becomes triangles 2f and 2f + 1, cut along the diagonal from q[0] to q[2]. Those two
    // corners meet both triangles of the side and the other two meet one, which decides the area
    // weighting at smoothing 1.
    for (int f = 0; f < 6; ++f) {
        const int* q = sides[f];
        block += "\ttri " + std::to_string(2 * f) + " " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " +
                 std::to_string(q[2]) + "\n";
        block += "\ttri " + std::to_string(2 * f + 1) + " " + std::to_string(q[0]) + " " +
                 std::to_string(q[2]) + " " + std::to_string(q[3]) + "\n";
    }
    block += "\tnumweights 8\n";
    // Bits 0, 1 and 2 of i choose the sign on file x, y and z: i = 5 (binary 101) gives ( 1 -1 1
    // ).
    for (int i = 0; i < 8; ++i)
        block += "\tweight " + std::to_string(i) + " 0 1 ( " + (i & 1 ? "1" : "-1") + " " + (i & 2 ? "1" : "-1") +
                 " " + (i & 4 ? "1" : "-1") + " )\n";
    // The single joint sits at the origin without rotation, so a weight's offset is the vertex
    // position once the axes are exchanged.
    return md5test::OneBlockMesh("\t\"root\" -1 ( 0 0 0 ) ( 0 0 0 )\n", 1, block);
}

// Smoothing 0 keeps every crease: each corner of a cube side carries that side's normal (the axis on
// which its corners agree), so the cube lights side by side; smoothing 1 gives each of the eight
// corners a normal out through its own octant. Each weight's joint-space normal is its own vertex's.
TEST_F(Md5MeshTest, ACubeIsFacetedAtSmoothingZeroAndRoundAtOne) {
    WriteFile("cube.md5mesh", CubeMesh());
    MD5MESH* faceted = Load("cube.md5mesh", 0.0f);
    ASSERT_NE(MeshGet(faceted), nullptr);
    const MeshRecord& m = Record(faceted);
    ASSERT_EQ(m.faceCount, 12);
    EXPECT_EQ(m.vertexCount, 24); // three sides meet at each corner
    const auto& weighted = MeshSkinningGet(MeshSlot(faceted))->partWeightedVertices[0];
    const auto& weights = MeshSkinningGet(MeshSlot(faceted))->partWeights[0];
    // The weighted-vertex records are parallel to the vertices, so splitting 8 corners into 24
    // vertices has to lengthen both arrays together. Otherwise the lookup by vertex index below
    // would run past the end.
    ASSERT_EQ(weighted.size(), size_t(m.vertexCount));
    for (int f = 0; f < m.faceCount; ++f) {
        const uint32_t* idx = m.faces[f].index;
        const D3DXVECTOR3 &a = m.vertices[idx[0]].position, &b = m.vertices[idx[1]].position,
                          &c = m.vertices[idx[2]].position;
        // Finds the side a triangle lies on: the coordinate that is equal at all three corners.
        // The other two axes are skipped, since a triangle with an area cannot be constant on two.
        for (int axis = 0; axis < 3; ++axis) {
            const float va = (&a.x)[axis];
            if (va != (&b.x)[axis] || va != (&c.x)[axis]) continue;
            for (int k = 0; k < 3; ++k) {
                const MESHVERTEX& v = m.vertices[idx[k]];
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(std::fabs((&v.normal.x)[j]), j == axis ? 1.0f : 0.0f, 1e-5f)
                        << "face " << f << " corner " << k;
                // Goes from the vertex through its first weight to the stored joint-space normal.
                // The file has 8 weights for 24 vertices, so three copies sharing one weight could
                // not each find their own side's normal there. This shows that the copies received
                // weights of their own.
                const MeshWeightRecord& w = weights[size_t(weighted[idx[k]].firstWeight)];
                EXPECT_NEAR(w.normal[axis], (&v.normal.x)[axis], 1e-5f);
            }
        }
    }
    MD5MESH* round = Load("cube.md5mesh", 1.0f);
    ASSERT_NE(MeshGet(round), nullptr);
    const MeshRecord& r = Record(round);
    // At crease -1 no angle between sides is sharp enough to split a corner, so the file's 8
    // vertices remain.
    EXPECT_EQ(r.vertexCount, 8);
    for (int i = 0; i < r.vertexCount; ++i) {
        // Out through the corner's own octant (area weighting leans it toward the sides whose two
        // triangles both meet it).
        const MESHVERTEX& v = r.vertices[i];
        EXPECT_NEAR(D3DXVec3Length(&v.normal), 1.0f, 1e-5f);
        // Positions are -1 or +1, so the product is the outward part of the normal. Corners 0 and
        // 7 meet two triangles on every side and give 1 / sqrt(3) = 0.577 on each axis. The other
        // six meet two, one and one: (2, 1, 1) / sqrt(6), with 0.408 as the smallest. Both lie
        // above 0.3.
        for (int j = 0; j < 3; ++j)
            EXPECT_GT((&v.normal.x)[j] * (&v.position.x)[j], 0.3f) << "corner " << i << " axis " << j;
    }
}

// A faceted cone whose apex carries many weights: the apex splits once per side, and its copies take
// their own weights only up to eight times the file's weights; the rest share the apex's.
TEST_F(Md5MeshTest, SplitCopiesOfAHeavilyWeightedVertexStopCopyingItsWeights) {
    // The file has 20 + 30 = 50 weights. Copying them at every split would add 29 x 20 for the
    // apex and 30 x 1 for the rim, 660 in all, which is past the limit of 450 tested below.
    // Smaller numbers might never reach the limit.
    constexpr int kSides = 30, kApexWeights = 20;
    std::string block = "\tnumverts " + std::to_string(kSides + 1) + "\n";
    block += "\tvert 0 ( 0 0 ) 0 " + std::to_string(kApexWeights) + "\n";
    // The apex owns weights 0 to 19, so rim vertex i + 1 starts at weight 20 + i with a run of
    // one.
    for (int i = 0; i < kSides; ++i)
        block += "\tvert " + std::to_string(i + 1) + " ( 0 0 ) " + std::to_string(kApexWeights + i) + " 1\n";
    block += "\tnumtris " + std::to_string(kSides) + "\n";
    // Side i joins the apex to rim vertices i + 1 and the next one. The modulo closes the ring:
    // side 29 uses vertices 30 and 30 % 30 + 1 = 1.
    for (int i = 0; i < kSides; ++i)
        block += "\ttri " + std::to_string(i) + " 0 " + std::to_string(i + 1) + " " +
                 std::to_string((i + 1) % kSides + 1) + "\n";
    block += "\tnumweights " + std::to_string(kApexWeights + kSides) + "\n";
    // Twenty biases of 0.05 add up to 1, and all of them share one offset, so the apex stands at
    // file (0 0 1) however many weights it has.
    for (int k = 0; k < kApexWeights; ++k)
        block += "\tweight " + std::to_string(k) + " 0 0.05 ( 0 0 1 )\n";
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.2831853f * float(i) / kSides;
        block += "\tweight " + std::to_string(kApexWeights + i) + " 0 1 ( " + std::to_string(std::cos(a)) + " " +
                 std::to_string(std::sin(a)) + " 0 )\n";
    }
    Md5MeshFile file;
    // The parser and the finishing step are called directly here, because the test looks at the
    // block's arrays before any mesh is made of them. Parsing has to come first: the finishing
    // step works on the parsed vertices, weights and joints.
    ASSERT_TRUE(Md5MeshParse(md5test::OneBlockMesh("\t\"root\" -1 ( 0 0 0 ) ( 0 0 0 )\n", 1, block), file));
    Md5MeshBlock& b = file.blocks[0];
    Md5MeshBlockFinish(b, file.joints, Md5SmoothingCrease(0.0f));
    EXPECT_EQ(b.vertices.size(), size_t(2 * kSides + kSides)); // apex and rim corners split per side
    // The file's own 50 weights plus at most eight times as many copied ones give 9 x 50 = 450.
    EXPECT_LE(b.weights.size(), size_t(9 * (kApexWeights + kSides)));
    // Copied and shared runs alike have to stay inside the weight array. A copy that shares the
    // apex's run keeps a firstWeight that points at the original weights.
    for (const MeshWeightedVertexRecord& wv : b.weightedVertices) {
        EXPECT_GE(wv.firstWeight, 0);
        EXPECT_LE(size_t(wv.firstWeight + wv.weightCount), b.weights.size());
    }
}

// With an unrotated joint, the joint-space and mesh-space vectors are equal, and a missing or
// inverted rotation would go unseen. A quarter turn tells them apart.
TEST_F(Md5MeshTest, ARotatedJointTurnsTheWeightVectorsIntoItsSpace) {
    // 90 degrees about the engine's z axis (file qz is the engine's y): q = (0, 0, s, -s).
    const float s = std::sqrt(0.5f);
    // Only the file's second rotation component is set, and it becomes the engine's z.
    // std::to_string writes six decimals, 0.707107, which is close enough for the 1e-6 comparisons
    // below.
    const std::string joint = "\t\"root\" -1 ( 0 0 0 ) ( 0 " + std::to_string(s) + " 0 )\n";
    WriteFile("turned.md5mesh", md5test::OneBlockMesh(joint));
    MD5MESH* mesh = Load("turned.md5mesh");
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshRecord& m = Record(mesh);
    const MeshJointRecord& j = MeshSkinningGet(MeshSlot(mesh))->joints[0];
    EXPECT_NEAR(j.orientation.z, s, 1e-6f);
    EXPECT_NEAR(j.orientation.w, -s, 1e-6f);
    // Turning each weight vector back out of the joint's space (q^-1 v q) gives the vertex's.
    const MeshWeightRecord& w = MeshSkinningGet(MeshSlot(mesh))->partWeights[0][0];
    // For a unit quaternion the inverse is the conjugate: x, y and z negated, w kept.
    D3DXQUATERNION inverse(-j.orientation.x, -j.orientation.y, -j.orientation.z, j.orientation.w);
    D3DXQUATERNION n(w.normal[0], w.normal[1], w.normal[2], 0), r;
    // D3DX multiplies in the opposite order: D3DXQuaternionMultiply(a, b) is b x a.
    D3DXQuaternionMultiply(&r, &j.orientation, &n);
    // The first product left n q in r. This one puts the inverse in front of it and gives q^-1 n
    // q. The order matters, as quaternion products do not commute.
    D3DXQuaternionMultiply(&r, &r, &inverse);
    ExpectNear(D3DXVECTOR3(r.x, r.y, r.z), m.vertices[0].normal.x, m.vertices[0].normal.y,
               m.vertices[0].normal.z);
}

TEST_F(Md5MeshTest, JointLinesKeepBlanksInNamesSwapAxesAndRebuildW) {
    // One joint list covers several rules at once: a rotation too long for a unit quaternion, a
    // name with two blanks in a row, a position with three different numbers, and a comment after
    // the last value. The parents form a chain, each one above its child.
    const std::string joints = "\t\"a\" -1 ( 0 0 0 ) ( 0 0 0 )\n"
                               "\t\"b\" 0 ( 0 0 0 ) ( 0.8 0.8 0 )\n"
                               "\t\"c\" 1 ( 0 0 0 ) ( 0 0 0 )\n"
                               "\t\"d\" 2 ( 0 0 0 ) ( 0 0 0 )\n"
                               "\t\"left  arm\" 3 ( 1 2 3 ) ( 0 0 0 ) // comment\n";
    WriteFile("joints.md5mesh", md5test::OneBlockMesh(joints, 5));
    MD5MESH* mesh = Load("joints.md5mesh");
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshSkinningData* skin = MeshSkinningGet(MeshSlot(mesh));
    ASSERT_EQ(skin->joints.size(), 5u);
    const MeshJointRecord& j = skin->joints[4];
    EXPECT_EQ(j.wideName, L"left  arm");
    EXPECT_EQ(j.parent, 3);
    // File (1, 2, 3) becomes (1, 3, 2). Three different numbers make a wrong exchange visible.
    ExpectNear(j.position, 1, 3, 2);
    EXPECT_EQ(j.orientation.x, 0.0f);
    EXPECT_EQ(j.orientation.w, -1.0f);
    // The root of a negative number would be NaN, so w is set to 0 when x, y and z are already
    // longer than 1.
    EXPECT_EQ(skin->joints[1].orientation.w, 0.0f); // 1 - 0.64 - 0.64 < 0
}

TEST_F(Md5MeshTest, SmoothingBecomesTheCreaseClampedAndTheExListServesEachBlock) {
    WriteFile("one.md5mesh", md5test::OneBlockMesh());
    const std::pair<float, float> table[] = {{2.5f, -1.0f}, {-3.0f, 1.0f}, {0.25f, 0.5f}, {1.0f, -1.0f}};
    for (auto [smoothing, crease] : table) {
        MD5MESH* mesh = Load("one.md5mesh", smoothing);
        ASSERT_NE(MeshGet(mesh), nullptr);
        EXPECT_FLOAT_EQ(Record(mesh).smoothing, crease) << smoothing;
        iMeshDestroy(mesh);
    }
    char one[] = "one.md5mesh";
    // The list form ends at an entry of 0.0. Its one real entry gives 1 - 2 x 0.5 = 0.
    float half[] = {0.5f, 0.0f};
    MD5MESH* mesh = iMeshCreateEx(one, half);
    ASSERT_NE(MeshGet(mesh), nullptr);
    EXPECT_FLOAT_EQ(Record(mesh).smoothing, 0.0f);

    // A list shorter than the blocks: the last entry serves the rest; nothing past the 0.0 is read.
    WriteFile("two.md5mesh", md5test::TwoBlockMesh());
    char two[] = "two.md5mesh";
    float list[] = {0.25f, 0.0f, std::nanf("")};
    MD5MESH* both = iMeshCreateEx(two, list);
    ASSERT_NE(MeshGet(both), nullptr);
    EXPECT_FLOAT_EQ(Record(both).smoothing, 0.5f);
    EXPECT_FLOAT_EQ(gMeshTable.Slot(Record(both).subParts[0]).smoothing, 0.5f);
    // With an entry for each block, the sub-part takes the second one: 1 - 2 x 1 = -1.
    float perBlock[] = {0.25f, 1.0f, 0.0f};
    MD5MESH* each = iMeshCreateEx(two, perBlock);
    EXPECT_FLOAT_EQ(gMeshTable.Slot(Record(each).subParts[0]).smoothing, -1.0f);
}

TEST_F(Md5MeshTest, AMissingFileAndMalformedFilesAreRefusedWithTheirMessages) {
    // A missing file and an unreadable one give different messages. The cases below all expect the
    // second.
    EXPECT_EQ(Load("none.md5mesh"), nullptr);
    EXPECT_EQ(MessageCount("file not found\nnone.md5mesh"), 1);

    const std::string root = "\t\"root\" -1 ( 0 0 0 ) ( 0 0 0 )\n";
    const std::string good = md5test::OneBlockMesh();
    // Changes the first occurrence of a piece of the good text, so each case differs from a
    // loadable file in one place. If the piece is not there, find returns npos and
    // std::string::replace throws, so a case cannot silently test the unchanged text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // A size test on count x record size alone would pass the wrapping counts: 2^60 x 16 is 2^64,
    // which is 0 in 64 bits, and (2^61 + 1) x 8 wraps to 8. The count itself has to be limited
    // before it is multiplied.
    const std::pair<const char*, std::string> cases[] = {
        {"weight joint past the joints", replaced("weight 2 0 1", "weight 2 1 1")},
        {"triangle index past the vertices", replaced("tri 0 0 1 2", "tri 0 0 1 3")},
        {"weight run past the weights", replaced("vert 2 ( 0 1 ) 2 1", "vert 2 ( 0 1 ) 2 2")},
        {"negative weight start", replaced("vert 2 ( 0 1 ) 2 1", "vert 2 ( 0 1 ) -1 1")},
        {"no numMeshes", replaced("numMeshes 1\n", "")},
        {"numMeshes 0", replaced("numMeshes 1", "numMeshes 0")},
        {"more blocks than numMeshes", good + "mesh {\n\tnumverts 0\n}\n"},
        {"fewer blocks than numMeshes", replaced("numMeshes 1", "numMeshes 2")},
        {"a block before the joints", "numJoints 1\nnumMeshes 1\nmesh {\n}\njoints {\n" + root + "}\n"},
        {"a count that is no number", replaced("numtris 1", "numtris x")},
        {"a float that is no number", replaced("( 1 0 )", "( 1 zero )")},
        {"the file ends inside a block", good.substr(0, good.find("numweights"))},
        {"the file ends inside the joints", good.substr(0, good.find("( 0 0 0 ) ( 0"))},
        {"a huge count", replaced("numverts 3", "numverts 2000000000")},
        // Counts whose record bytes wrap past 64 bits (2^60 x 16, 2^61 x 8).
        {"a wrapping vertex count", replaced("numverts 3", "numverts 1152921504606846976")},
        {"a wrapping triangle count", replaced("numtris 1", "numtris 2305843009213693952")},
        {"a wrapping weight count", replaced("numweights 3", "numweights 1152921504606846976")},
        {"a wrapping joint count", replaced("numJoints 1", "numJoints 1152921504606846976")},
        {"a wrapping block count", replaced("numMeshes 1", "numMeshes 2305843009213693953")},
        {"a negative count", replaced("numtris 1", "numtris -1")},
        {"a parent after its joint", md5test::OneBlockMesh("\t\"a\" 1 ( 0 0 0 ) ( 0 0 0 )\n"
                                                           "\t\"b\" -1 ( 0 0 0 ) ( 0 0 0 )\n",
                                                           2)},
        {"fewer joint lines than numJoints", md5test::OneBlockMesh(root, 2)},
        {"a block without vertices", replaced("numverts 3", "numverts 0")},
        {"an unclosed quoted name", replaced("\"root\" -1 ( 0 0 0 ) ( 0 0 0 )\n}\nmesh {", "\"root -1")},
    };
    for (const auto& [what, text] : cases) {
        // Emptying the log makes the count of 1 below belong to this case alone, as all cases use
        // the same file name and message.
        win32::MessageBoxLogClear();
        WriteFile("bad.md5mesh", text);
        EXPECT_EQ(Load("bad.md5mesh"), nullptr) << what;
        EXPECT_EQ(MessageCount("can't read file\nbad.md5mesh"), 1) << what;
    }
    // Nothing of a refused file stays in the table.
    WriteFile("good.md5mesh", good);
    MD5MESH* mesh = Load("good.md5mesh");
    // Slot 1 is the first one a mesh can take, so none of the refused files has kept a record.
    EXPECT_EQ(MeshSlot(mesh), 1);
}

// Where char is signed, bytes from 0x80 up are negative, and passing them unconverted to functions
// such as isspace is undefined. The reader has to treat them as values from 128 to 255.
TEST_F(Md5MeshTest, BytesAbove0x7fInNamesAndCommentsAreReadAsBytes) {
    const std::string joints = "\t\"\xe9p\xe9\xff\" -1 ( 0 0 0 ) ( 0 0 0 ) // \x80\x81\xfe\n";
    WriteFile("bytes.md5mesh", md5test::OneBlockMesh(joints));
    MD5MESH* mesh = Load("bytes.md5mesh");
    ASSERT_NE(MeshGet(mesh), nullptr);
    char name[260];
    iMeshBoneName(iMeshBoneCreate(mesh, 0), name);
    EXPECT_EQ(std::string(name), "\xe9p\xe9\xff");
    // Each byte is widened to the character of the same number, 0xE9 to U+00E9. Narrowing the name
    // again therefore gives back the original bytes.
    EXPECT_EQ(MeshSkinningGet(MeshSlot(mesh))->joints[0].wideName, std::wstring(L"\u00e9p\u00e9\u00ff"));
}

TEST_F(Md5MeshTest, AFileWithoutJointsGivesAMeshWithoutBones) {
    // Every vertex has the empty run (0, 0) into an empty weight array, which the range check has
    // to accept. The three positions are then sums over nothing.
    const std::string block =
        "\tnumverts 3\n\tvert 0 ( 0 0 ) 0 0\n\tvert 1 ( 1 0 ) 0 0\n\tvert 2 ( 0 1 ) 0 0\n"
        "\tnumtris 1\n\ttri 0 0 1 2\n\tnumweights 0\n";
    WriteFile("bare.md5mesh", "numJoints 0\nnumMeshes 1\nmesh {\n" + block + "}\n");
    MD5MESH* mesh = Load("bare.md5mesh");
    ASSERT_NE(MeshGet(mesh), nullptr);
    EXPECT_EQ(Record(mesh).jointCount, 0);
    EXPECT_EQ(iMeshBoneCreate(mesh, 0), nullptr);
    // Asking for bone 0 of a mesh without joints returns null and leaves no bone data behind.
    EXPECT_EQ(MeshBonesGet(MeshSlot(mesh)), nullptr);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

TEST_F(Md5MeshTest, ACopyIsIndependentWithItsOwnPartsBoxesAndBones) {
    WriteFile("bike.md5mesh", md5test::TwoBlockMesh());
    MD5MESH* mesh = Load("bike.md5mesh");
    MD5MESH* copy = iMeshFromMeshCreate(mesh);
    ASSERT_NE(MeshGet(copy), nullptr);
    ASSERT_NE(copy, mesh);
    const MeshRecord& c = Record(copy);
    EXPECT_EQ(c.name, "bike.md5mesh");
    EXPECT_EQ(c.partCount, 2);
    ASSERT_EQ(c.subParts.size(), 1u);
    // Sub-parts are copied too, not shared: the copy's entry is a different slot, and its parent
    // is the copy.
    EXPECT_NE(c.subParts[0], Record(mesh).subParts[0]);
    EXPECT_EQ(gMeshTable.Slot(c.subParts[0]).name, "bike.md5mesh SubPart_id=0");
    EXPECT_EQ(gMeshTable.Slot(c.subParts[0]).parentMesh, MeshSlot(copy));
    EXPECT_EQ(gMeshTable.Slot(c.boundingBoxMesh).name, "bike.md5mesh -BoundingBox-");
    EXPECT_EQ(gMeshTable.Slot(gMeshTable.Slot(c.subParts[0]).boundingBoxMesh).name,
              "bike.md5mesh -BoundingBox- SubPart_id=0");
    EXPECT_EQ(std::memcmp(c.vertices.data(), Record(mesh).vertices.data(), 4 * sizeof(MESHVERTEX)), 0);
    EXPECT_EQ(c.jointCount, 2);
    ASSERT_NE(MeshSkinningGet(MeshSlot(copy)), nullptr);
    EXPECT_EQ(MeshSkinningGet(MeshSlot(copy))->partWeights[1].size(), 4u);
    // Bones belong to one mesh, so the same joint number gives different handles for source and
    // copy.
    EXPECT_NE(iMeshBoneCreate(copy, 1), iMeshBoneCreate(mesh, 1));
    char name[260];
    iMeshBoneName(iMeshBoneCreate(copy, 1), name);
    EXPECT_STREQ(name, "arm bone");

    // Destroying the source leaves the copy whole.
    iMeshDestroy(mesh);
    EXPECT_NE(MeshSkinningGet(MeshSlot(copy)), nullptr);
    iMeshBoneName(iMeshBoneCreate(copy, 1), name);
    EXPECT_STREQ(name, "arm bone");

    EXPECT_EQ(iMeshFromMeshCreate(nullptr), nullptr);
    EXPECT_EQ(MessageCount("iMeshFromMeshCreate: error 000"), 1);
    // A sub-part cannot be copied by itself. It is refused with its own error number, different
    // from the one for a null handle.
    EXPECT_EQ(iMeshFromMeshCreate(MeshHandle(c.subParts[0])), nullptr);
    EXPECT_EQ(MessageCount("iMeshFromMeshCreate: error 001"), 1);
}

TEST_F(Md5MeshTest, SavedAsBinaryAndReadBackTheMeshKeepsItsRecordsAndJointNames) {
    WriteFile("bike.md5mesh", md5test::TwoBlockMesh());
    MD5MESH* mesh = Load("bike.md5mesh");
    // The same path serves for saving and loading: both put .bin in place of the extension. The
    // reader also wants the given path itself to exist, which the md5mesh file written above
    // provides.
    char path[] = "bike.md5mesh";
    iMeshToBinarySave(mesh, path);
    // 8 + 2 x 12 + (88 x 4 + 12 x 2 + 60 x 4) + (88 x 3 + 12 + 60 x 4) + 260 x 2
    EXPECT_EQ(ReadFile("bike.bin").size(), 8u + 24 + 616 + 516 + 520);
    MD5MESH* back = iMeshFromBinaryCreate(path);
    ASSERT_NE(MeshGet(back), nullptr);
    const MeshRecord& a = Record(mesh);
    const MeshRecord& b = Record(back);
    EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), 4 * sizeof(MESHVERTEX)), 0);
    EXPECT_EQ(std::memcmp(a.faces.data(), b.faces.data(), 2 * sizeof(MESHFACE)), 0);
    const MeshSkinningData* sa = MeshSkinningGet(MeshSlot(mesh));
    const MeshSkinningData* sb = MeshSkinningGet(MeshSlot(back));
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(std::memcmp(sa->partWeights[1].data(), sb->partWeights[1].data(), 4 * sizeof(MeshWeightRecord)),
              0);
    EXPECT_EQ(sb->joints[1].narrowName, "arm bone");
    char name[260];
    iMeshBoneName(iMeshBoneCreate(back, 1), name);
    EXPECT_STREQ(name, "arm bone");
    // The writer narrows the wide names, which a mesh read from a binary file does not have: saved
    // again it writes empty names and everything else as before.
    const std::string first = ReadFile("bike.bin");
    char again[] = "again.md5mesh";
    iMeshToBinarySave(back, again);
    std::string expected = first;
    // Steps over the two 260-byte joint records at the end of the file and clears the 200 name
    // bytes of each, leaving the parent and the floats to be compared.
    for (size_t at = expected.size() - 520; at < expected.size(); at += 260)
        std::fill(expected.begin() + static_cast<std::ptrdiff_t>(at),
                  expected.begin() + static_cast<std::ptrdiff_t>(at + 200), '\0');
    EXPECT_EQ(ReadFile("again.bin"), expected);
    EXPECT_EQ(iMeshBoneCount(back), 2);
}

TEST_F(Md5MeshTest, TheZipLoadersDeleteOnlyWhatTheyExtracted) {
    std::filesystem::create_directories("pack");
    Zip("pack/meshes.zip", "bike.md5mesh", md5test::TwoBlockMesh());
    // This text stops inside the block, so extraction works and parsing fails. That exercises the
    // clean-up after a failed load.
    Zip("pack/broken.zip", "bike.md5mesh", "numMeshes 1\nmesh {\n");
    char archive[] = "pack\\meshes.zip", broken[] = "pack\\broken.zip", item[] = "bike", ext[] = "md5mesh";
    MD5MESH* mesh = iMeshFromZipCreate(archive, item, ext, nullptr, true, 1.0f);
    ASSERT_NE(MeshGet(mesh), nullptr);
    // The file is extracted beside the archive, and the mesh is named after that path, not after
    // the archive.
    EXPECT_EQ(Record(mesh).name, "pack\\bike.md5mesh");
    EXPECT_FALSE(std::filesystem::exists("pack/bike.md5mesh"));

    EXPECT_EQ(iMeshFromZipCreate(broken, item, ext, nullptr, true, 1.0f), nullptr);
    EXPECT_EQ(MessageCount("can't read file\npack\\bike.md5mesh"), 1);
    EXPECT_FALSE(std::filesystem::exists("pack/bike.md5mesh"));

    float list[] = {0.5f, 0.0f};
    // With the delete flag false the extracted file stays, and the last part of this test needs it
    // there.
    MD5MESH* kept = iMeshFromZipCreateEx(archive, item, ext, nullptr, false, list);
    ASSERT_NE(MeshGet(kept), nullptr);
    EXPECT_FLOAT_EQ(Record(kept).smoothing, 0.0f);
    ASSERT_TRUE(std::filesystem::exists("pack/bike.md5mesh"));
    // A file that was there before the call is loaded and left in place.
    EXPECT_NE(MeshGet(iMeshFromZipCreate(archive, item, ext, nullptr, true, 1.0f)), nullptr);
    EXPECT_TRUE(std::filesystem::exists("pack/bike.md5mesh"));
}

// The cloth loader takes no smoothing value. Its first vertex copy has to equal, byte for byte,
// that of an ordinary load at smoothing 1.
TEST_F(Md5MeshTest, TheClothMeshSmoothsEveryNormalAndKeepsTwoVertexCopies) {
    WriteFile("bike.md5mesh", md5test::TwoBlockMesh());
    char path[] = "bike.md5mesh";
    MD5MESH* cloth = MeshForClothCreate(path);
    MD5MESH* mesh = Load("bike.md5mesh", 1.0f);
    ASSERT_NE(MeshGet(cloth), nullptr);
    EXPECT_EQ(Record(cloth).vertexCopies, 2);
    // Room for 2 x 4 vertices, while the mesh still draws its vertex count from one copy.
    EXPECT_EQ(Record(cloth).vertices.size(), 8u);
    EXPECT_EQ(
        std::memcmp(Record(cloth).vertices.data(), Record(mesh).vertices.data(), 4 * sizeof(MESHVERTEX)), 0);
}

} // namespace
