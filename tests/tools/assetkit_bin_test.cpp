// The asset library's binary mesh writer read back by the engine's binary mesh reader: parts,
// positions and texture coordinates as built, normals creased as asked and facing out, tangents
// along growing u.
#include "mesh/mesh_fixture.h"
#include "writers.h"

#include <cmath>

namespace {

using assetkit::MeshPart;
using assetkit::Vec3;

class AssetBinWriter : public meshtest::MeshTest {};

// A cube of eight shared corners about the origin, faces seen from outside, u along +x or +z.
MeshPart Cube() {
    MeshPart p;
    for (int i = 0; i < 8; ++i)
        p.Add({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f}, i & 1 ? 1.0f : 0.0f,
              i & 4 ? 1.0f : 0.0f);
    const uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        Vec3 mid;
        for (uint32_t k : f)
            mid = mid + p.vertices[k].position;
        p.Quad(f[0], f[1], f[2], f[3], mid);
    }
    return p;
}

float Dot3(const D3DXVECTOR3& a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TEST_F(AssetBinWriter, TheReaderGetsThePartsWithCreasedNormalsFacingOut) {
    MeshPart cube = Cube(), tri;
    tri.Add({0, 0, 0}, 0, 0);
    tri.Add({2, 0, 0}, 1, 0);
    tri.Add({0, 0, 2}, 0, 1);
    tri.Triangle(0, 1, 2, {0, 1, 0});
    struct Case {
        float smoothing;
        size_t vertices; // a faceted cube splits every corner into three
    };
    for (const Case c : {Case{0.0f, 24}, Case{1.0f, 8}}) {
        const std::string name = "cube" + std::to_string(c.vertices) + ".bin";
        ASSERT_TRUE(assetkit::WriteFile(dir_ + "/" + name, assetkit::MeshBinFile({cube, tri}, c.smoothing)));
        std::string path = name;
        MD5MESH* mesh = iMeshFromBinaryCreate(path.data());
        ASSERT_NE(mesh, nullptr) << name;
        MeshRecord& m = Record(mesh);
        EXPECT_EQ(m.partCount, 2);
        ASSERT_EQ(m.vertices.size(), c.vertices);
        ASSERT_EQ(m.faces.size(), 12u);
        // The built corners come first, as they were built.
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(m.vertices[i].position.x, cube.vertices[i].position.x);
            EXPECT_EQ(m.vertices[i].position.z, cube.vertices[i].position.z);
            EXPECT_EQ(m.vertices[i].u, cube.vertices[i].u);
            EXPECT_EQ(m.vertices[i].v, cube.vertices[i].v);
        }
        for (const MESHFACE& f : m.faces) {
            const D3DXVECTOR3 &a = m.vertices[f.index[0]].position, &b = m.vertices[f.index[1]].position,
                              &d = m.vertices[f.index[2]].position;
            const Vec3 faceNormal = assetkit::Normalized(
                assetkit::Cross({b.x - a.x, b.y - a.y, b.z - a.z}, {d.x - a.x, d.y - a.y, d.z - a.z}));
            for (uint32_t k : f.index) {
                const MESHVERTEX& v = m.vertices[k];
                const Vec3 radial = assetkit::Normalized({v.position.x, v.position.y, v.position.z});
                // Faceted: the face's own normal; smooth: shared by the faces, so off every face's own
                // and leaning out along the corner's direction from the centre.
                if (c.smoothing == 0) {
                    EXPECT_GT(Dot3(v.normal, faceNormal), 0.999f) << name;
                } else {
                    EXPECT_LT(Dot3(v.normal, faceNormal), 0.9f) << name;
                    EXPECT_GT(Dot3(v.normal, radial), 0.9f) << name;
                }
                EXPECT_NEAR(Dot3(v.tangent, {v.normal.x, v.normal.y, v.normal.z}), 0.0f, 1e-3f);
                EXPECT_EQ(v.tangentW, 1.0f);
            }
        }
        // The top face's u grows along +x.
        for (const MESHVERTEX& v : m.vertices)
            if (c.smoothing == 0 && v.normal.y > 0.99f) {
                EXPECT_GT(v.tangent.x, 0.99f);
            }
        ASSERT_EQ(m.subParts.size(), 1u);
        MeshRecord& part = gMeshTable.Slot(m.subParts[0]);
        ASSERT_EQ(part.vertices.size(), 3u);
        EXPECT_GT(part.vertices[0].normal.y, 0.999f);
        EXPECT_EQ(part.vertices[1].position.x, 2.0f);
    }
}

} // namespace
