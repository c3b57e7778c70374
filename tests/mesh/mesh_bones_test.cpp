// Mesh bones: one per joint made by the loaders, the lookups by number and name, the placement
// queries and setters, the named list, release with the mesh and the table's limits.
#include "mesh/md5mesh_fixture.h"
#include "mesh/mesh_binary.h"
#include "mesh/mesh_bones.h"

using meshtest::MeshTest;

namespace {

// A bone handle is its table slot number cast to a pointer, so a kept handle outlives its bone and
// is only compared or passed back.
class MeshBonesTest : public MeshTest {
  protected:
    MD5MESH* Load(const std::string& text) {
        WriteFile("bones.md5mesh", text);
        char path[] = "bones.md5mesh";
        return iMeshCreate(path, 1.0f);
    }
    // iMeshBoneName gets no buffer length, so 260 characters with the terminator is the room a
    // name has here. A null or released bone fills in the text "NULL".
    static std::string Name(MD5MESHBONE* bone) {
        char name[260];
        iMeshBoneName(bone, name);
        return name;
    }
};

TEST_F(MeshBonesTest, LookupsClampTheJointAndFallBackToTheLastJointByName) {
    MD5MESH* mesh = Load(md5test::TwoBlockMesh());
    ASSERT_NE(MeshGet(mesh), nullptr);
    MD5MESHBONE* root = iMeshBoneCreate(mesh, 0);
    MD5MESHBONE* arm = iMeshBoneCreate(mesh, 1);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(arm, nullptr);
    EXPECT_NE(root, arm);
    // Joint numbers are clamped to the mesh's range: with two joints, -5 becomes 0 and 1000
    // becomes 1. Repeated calls return the same handle.
    EXPECT_EQ(iMeshBoneCreate(mesh, -5), root);
    EXPECT_EQ(iMeshBoneCreate(mesh, 1000), arm);
    char armName[] = "arm bone", rootName[] = "root", none[] = "nobody", upper[] = "ROOT";
    EXPECT_EQ(iMeshBoneCreateByName(mesh, armName), arm);
    EXPECT_EQ(iMeshBoneCreateByName(mesh, rootName), root);
    // A miss cannot be told from a hit on the last joint. Matching is case-sensitive, so "ROOT"
    // misses "root" and ends at the arm too.
    EXPECT_EQ(iMeshBoneCreateByName(mesh, none), arm);
    EXPECT_EQ(iMeshBoneCreateByName(mesh, upper), arm);
    EXPECT_EQ(Name(root), "root");
    EXPECT_EQ(Name(arm), "arm bone");
    EXPECT_EQ(iMeshBoneParentId(root), -1);
    EXPECT_EQ(iMeshBoneParentId(arm), 0);
    // The sub-part has no joints.
    MD5MESH* part = iMeshSubPartGet(mesh, 0);
    ASSERT_NE(MeshGet(part), nullptr);
    // Clamping needs at least one joint, so here even joint 0 gives null.
    EXPECT_EQ(iMeshBoneCreate(part, 0), nullptr);
    EXPECT_EQ(iMeshBoneCount(part), 0);
    EXPECT_EQ(iMeshBoneCreate(nullptr, 0), nullptr);
}

TEST_F(MeshBonesTest, DistancesPlacementAndTheSettersBeforeAnySkinning) {
    const std::string joints = "\t\"root\" -1 ( 3 0 4 ) ( 0 0 0 )\n"
                               "\t\"tip\" 0 ( 3 2 4 ) ( 0 0 0 )\n";
    MD5MESH* mesh = Load(md5test::OneBlockMesh(joints, 2));
    ASSERT_NE(MeshGet(mesh), nullptr);
    MD5MESHBONE* root = iMeshBoneCreate(mesh, 0);
    MD5MESHBONE* tip = iMeshBoneCreate(mesh, 1);
    // A root is measured from the mesh's location at load (the origin).
    EXPECT_FLOAT_EQ(iMeshBoneOrigDistanceToParent(root), 5.0f);
    // The tip is measured from its parent joint: ( 3 2 4 ) to ( 3 0 4 ) is 2. The root's 5 is
    // sqrt(9 + 16).
    EXPECT_FLOAT_EQ(iMeshBoneOrigDistanceToParent(tip), 2.0f);

    D3DXQUATERNION q(9, 9, 9, 9);
    D3DXVECTOR3 p(9, 9, 9);
    iMeshBoneOrientation(tip, &q);
    iMeshBoneLocation(tip, &p);
    // The file holds only x, y and z of a rotation. The loader derives w with a negative sign, so
    // a zero rotation loads as w = -1.
    EXPECT_EQ(q, D3DXQUATERNION(0, 0, 0, -1));
    // Loading swaps y and z: ( 3 2 4 ) in the file becomes (3, 4, 2) in the mesh.
    EXPECT_EQ(p, D3DXVECTOR3(3, 4, 2));

    D3DXVECTOR3 moved(1, 2, 3);
    D3DXQUATERNION turned(0, 1, 0, 0);
    iMeshBoneLocationSet(tip, &moved);
    iMeshBoneOrientationSet(tip, &turned);
    iMeshBoneLocation(tip, &p);
    iMeshBoneOrientation(tip, &q);
    EXPECT_EQ(p, moved);
    EXPECT_EQ(q, turned);
    // Casting the handle back gives the slot. The setters store an override with its own flag, and
    // the getters return it at once, without waiting for skinning.
    const MeshBoneRecord& b = gMeshBoneTable.Slot(static_cast<int>(reinterpret_cast<intptr_t>(tip)));
    EXPECT_EQ(b.locationOverrideSet, 1);
    EXPECT_EQ(b.orientationOverrideSet, 1);
    EXPECT_EQ(b.locationOverride, moved);
    // Nothing else moved.
    iMeshBoneLocation(root, &p);
    EXPECT_EQ(p, D3DXVECTOR3(3, 4, 0));
    EXPECT_EQ(Record(mesh).vertices[1].position, D3DXVECTOR3(4, 4, 0));

    // One instance: the imposter queries write nothing.
    p = {7, 7, 7};
    q = {7, 7, 7, 7};
    iMeshImposterBoneLocation(tip, 0, &p);
    iMeshImposterBoneOrientation(tip, 0, &q);
    EXPECT_EQ(p, D3DXVECTOR3(7, 7, 7));
    EXPECT_EQ(q, D3DXQUATERNION(7, 7, 7, 7));
}

TEST_F(MeshBonesTest, DuplicateNamesGetBonesButOnlyTheFirstEntersTheNamedList) {
    const std::string joints = "\t\"a\" -1 ( 0 0 0 ) ( 0 0 0 )\n"
                               "\t\"a\" 0 ( 1 0 0 ) ( 0 0 0 )\n"
                               "\t\"b\" 1 ( 2 0 0 ) ( 0 0 0 )\n";
    MD5MESH* mesh = Load(md5test::OneBlockMesh(joints, 3));
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshBoneList* list = MeshBonesGet(MeshSlot(mesh));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->bones.size(), 3u);
    // bones has one place per joint, while namedBones leaves out the repeated "a", so it holds
    // joints 0 and 2. A place in namedBones is therefore not a joint number.
    ASSERT_EQ(list->namedBones.size(), 2u);
    EXPECT_EQ(list->namedBones[0], list->bones[0]);
    EXPECT_EQ(list->namedBones[1], list->bones[2]);
    char a[] = "a";
    EXPECT_EQ(reinterpret_cast<intptr_t>(iMeshBoneCreateByName(mesh, a)), list->bones[0]);
    EXPECT_EQ(gMeshBoneTable.Slot(list->bones[1]).joint, 1);
}

TEST_F(MeshBonesTest, BonesGoWithTheirMeshAndBadBonesAreNoOps) {
    MD5MESH* mesh = Load(md5test::TwoBlockMesh());
    MD5MESHBONE* arm = iMeshBoneCreate(mesh, 1);
    ASSERT_NE(arm, nullptr);
    // This clears the caller's mesh pointer, but arm keeps its old slot number, which the calls
    // below must recognise as released.
    iMeshDestroy(mesh);
    EXPECT_EQ(Name(arm), "NULL");
    EXPECT_EQ(Name(nullptr), "NULL");
    // A released bone reports parent 0, not a root's -1, so this result looks the same as that of
    // a child of joint 0.
    EXPECT_EQ(iMeshBoneParentId(arm), 0);
    EXPECT_EQ(iMeshBoneOrigDistanceToParent(arm), 0.0f);
    D3DXVECTOR3 p(5, 5, 5), set(1, 1, 1);
    iMeshBoneLocationSet(arm, &set);
    iMeshBoneLocation(arm, &p);
    EXPECT_EQ(p, D3DXVECTOR3(5, 5, 5));
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(arm));
    EXPECT_EQ(gMeshBoneTable.Slot(slot).freed, 1);
    EXPECT_EQ(gMeshBoneTable.Slot(slot).mesh, 0);

    // The next mesh reuses the destroyed bone slots.
    MD5MESH* again = Load(md5test::TwoBlockMesh());
    const MeshBoneList* list = MeshBonesGet(MeshSlot(again));
    ASSERT_NE(list, nullptr);
    // The order of the slots is left open: two different non-zero slots add up to 3 only as 1 and
    // 2.
    EXPECT_EQ(list->bones[0] + list->bones[1], 1 + 2);

    // A mesh created from buffers reusing a loaded mesh's slot has no bones.
    iMeshDestroy(again);
    MD5MESH* quad = Quad();
    EXPECT_EQ(MeshBonesGet(MeshSlot(quad)), nullptr);
    EXPECT_EQ(iMeshBoneCreate(quad, 0), nullptr);
}

TEST_F(MeshBonesTest, CreationErrors) {
    // Slot 0, a slot with no live mesh and a live mesh without bones each have their own error
    // code.
    EXPECT_EQ(MeshBoneCreate(0, 0), 0);
    EXPECT_EQ(MessageCount("MeshBone Not Created.\nerror code: 001"), 1);
    EXPECT_EQ(MeshBoneCreate(77, 0), 0);
    EXPECT_EQ(MessageCount("MeshBone Not Created.\nerror code: 002"), 1);
    MD5MESH* quad = Quad();
    EXPECT_EQ(MeshBoneCreate(MeshSlot(quad), 0), 0);
    EXPECT_EQ(MessageCount("MeshBone Not Created.\nerror code: 003"), 1);
    MD5MESH* mesh = Load(md5test::TwoBlockMesh());
    // Cleared so that the emptiness check covers just the next two calls. Unlike iMeshBoneCreate,
    // MeshBoneCreate does not clamp: joints 2 and -1 of a two-joint mesh give 0 silently.
    win32::MessageBoxLogClear();
    EXPECT_EQ(MeshBoneCreate(MeshSlot(mesh), 2), 0);
    EXPECT_EQ(MeshBoneCreate(MeshSlot(mesh), -1), 0);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

class SmallBoneTable : public MeshBonesTest {
  protected:
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nMeshBone=1\r\n"); }
};

TEST_F(SmallBoneTable, AFullTableLeavesANullBoneAndTheMeshLoads) {
    MD5MESH* mesh = Load(md5test::TwoBlockMesh());
    ASSERT_NE(MeshGet(mesh), nullptr);
    EXPECT_EQ(MessageCount("Max MeshBones Created.\nerror code: 004"), 1);
    const MeshBoneList* list = MeshBonesGet(MeshSlot(mesh));
    ASSERT_NE(list, nullptr);
    // The list keeps a place for a joint whose bone could not be made, with 0 in it, so joint
    // numbers still index it. Asking for joint 1 then gives null and does not fall back to the
    // root.
    EXPECT_NE(list->bones[0], 0);
    EXPECT_EQ(list->bones[1], 0);
    EXPECT_EQ(iMeshBoneCreate(mesh, 1), nullptr);
    EXPECT_EQ(Name(iMeshBoneCreate(mesh, 0)), "root");
}

} // namespace
