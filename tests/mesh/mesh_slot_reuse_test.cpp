// A destroyed mesh slot loses its skinning data and animation sets with the record, so that the
// next mesh in that slot starts without them.
#include "mesh/anim_fixture.h"

using animtest::AnimTest;

namespace {

TEST_F(AnimTest, ADestroyedSlotKeepsNoSkinningOrAnimationSetsForTheNextMesh) {
    MD5ANIM* walk = nullptr;
    MD5MESH* mesh = PlayingMesh(walk);
    const int slot = MeshSlot(mesh);
    ASSERT_EQ(iMeshAnimationSetCount(mesh), 1);
    ASSERT_FALSE(State(mesh).finalSkeleton.empty());

    iMeshDestroy(mesh);
    const MeshRecord& gone = gMeshTable.Slot(slot);
    EXPECT_TRUE(gone.animationState.sets.empty());
    EXPECT_TRUE(gone.animationState.finalSkeleton.empty());
    EXPECT_TRUE(gone.skinning.joints.empty());
    EXPECT_TRUE(gone.skinning.partWeights.empty());

    // A plain mesh in the slot has neither; a skinned one has only its own.
    MD5MESH* plain = Quad();
    ASSERT_EQ(MeshSlot(plain), slot);
    EXPECT_EQ(MeshSkinningGet(slot), nullptr);
    EXPECT_EQ(MeshAnimationStateGet(slot), nullptr);
    iMeshDestroy(plain);
    MD5MESH* next = SkinnedMesh();
    ASSERT_EQ(MeshSlot(next), slot);
    EXPECT_EQ(iMeshAnimationSetCount(next), 0);
    EXPECT_EQ(MeshAnimationStateGet(slot), nullptr);
    ASSERT_NE(MeshSkinningGet(slot), nullptr);
    EXPECT_EQ(MeshSkinningGet(slot)->joints.size(), 2u);
    iMeshAnimationSetAdd(next, walk);
    EXPECT_EQ(iMeshAnimationSetCount(next), 1);
    EXPECT_EQ(State(next).sets.size(), 1u);
}

} // namespace
