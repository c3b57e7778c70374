// Animation sets, playback and CPU skinning through the frame calls: readiness, time, frame
// interpolation, transitions, skinned vertices and joints, bone overrides, pauses, and the set list.
#include "mesh/anim_fixture.h"

#include <climits>
#include <cmath>

using animtest::AnimTest;
using animtest::ExpectVec;
using animtest::Md5Anim;
using animtest::Pose;
using animtest::RootAndArm;

namespace {

constexpr float kEps = 1e-4f;

// Ten frames of RootAndArm: root at (x, 0, 0), arm turned by the file quaternion (0, qy, 0).
std::string Frames(float x, float qy) {
    std::vector<std::vector<float>> frames(10, Pose(x, 0, qy, 0));
    return Md5Anim(RootAndArm(), frames, 10, 6);
}

} // namespace

TEST_F(AnimTest, ASetPlaysFromTheSecondLogicEndAfterItWasAdded) {
    MD5ANIM* anim = Anim("spin.md5anim", Frames(3, 1)); // root at x = 3, arm half a turn about z
    MD5MESH* mesh = SkinnedMesh();
    iMeshAnimationSetAdd(mesh, anim);
    EXPECT_TRUE(iMeshAnimationBoneSkinning(mesh));
    EXPECT_FALSE(Record(mesh).animationReady);
    Frame();
    EXPECT_TRUE(Record(mesh).animationReady);
    ExpectVec(Skinned(mesh, 1).position, 2, 0, 0); // still the bind pose
    Frame();
    // Half a turn about z: the arm's (1, 0, 0) points back, (0, 1, 0) down.
    ExpectVec(Skinned(mesh, 0).position, 3, 0, 0);
    ExpectVec(Skinned(mesh, 1).position, 3, 0, 0);
    ExpectVec(Skinned(mesh, 2).position, 4, -1, 0);
    ExpectVec(Skinned(mesh, 1).normal, 0, 0, 1);
    EXPECT_EQ(Skinned(mesh, 1).tangentW, 0.0f);
    ExpectVec(Skinned(mesh, 1).previousPosition, 2, 0, 0);
    // The box and the uploaded vertices follow.
    ExpectVec(Record(mesh).instances[0].aabbMin, 3, -1, 0);
    ExpectVec(Record(mesh).instances[0].aabbMax, 4, 0, 0);
    const std::vector<uint8_t> bytes = meshtest::BufferBytes(Record(mesh).vertexBuffer);
    ASSERT_GE(bytes.size(), 3u * sizeof(MESHVERTEX));
    EXPECT_EQ(std::memcmp(bytes.data(), Record(mesh).animatedVertices.data(), 3 * sizeof(MESHVERTEX)), 0);
}

TEST_F(AnimTest, SkinningAgreesWithTheJointsWorldPlacement) {
    // A quarter turn: the skinned vertex lies where the joint's world placement puts its offset.
    const float s = std::sqrt(0.5f);
    MD5ANIM* anim = Anim("quarter.md5anim", Frames(0, s));
    MD5MESH* mesh = SkinnedMesh(2);
    D3DXVECTOR3 at(10, 0, 0);
    iMeshLocationSet(mesh, &at, false);
    iMeshAnimationSetAdd(mesh, anim);
    Frame();
    Frame();
    const MeshSkinningData* skin = MeshSkinningGet(MeshSlot(mesh));
    ASSERT_NE(skin, nullptr);
    const MeshJointRecord& arm = skin->joints[1];
    ExpectVec(arm.worldPosition, 11, 0, 0);
    ExpectVec(skin->instanceJoints[0][1].position, 11, 0, 0);
    D3DXVECTOR3 offset(1, 0, 0), turned;
    iVectorRotate(&turned, &offset, &arm.worldOrientation);
    // Skinning is in mesh space; the world placement adds the mesh's location.
    const D3DXVECTOR3 expected = arm.worldPosition + turned - at;
    ExpectVec(Skinned(mesh, 1).position, expected.x, expected.y, expected.z);
    EXPECT_NEAR(std::fabs(expected.y), 1.0f, kEps); // a quarter turn about z
    // The sub-part is skinned from its own weights in the main mesh.
    MD5MESH* part = iMeshSubPartGet(mesh, 0);
    ASSERT_NE(part, nullptr);
    ExpectVec(Skinned(part, 1).position, expected.x, expected.y, expected.z);
}

TEST_F(AnimTest, TimeAdvancesWithSpeedAndFramesInterpolate) {
    MD5ANIM* anim = nullptr;
    MD5MESH* mesh = PlayingMesh(anim);               // root x = frame number, 10 frames at 10 per second
    EXPECT_FLOAT_EQ(iMeshAnimationTime(mesh), 0.0f); // speed 0: frame 0 stays
    struct Case {
        float time, rootX;
    };
    // 0.55: frames 5 and 6 half and half; 0.95: frames 9 and 0; a negative time counts back from
    // the end (-0.45 plays as 0.55).
    for (const Case& c : {Case{0.55f, 5.5f}, Case{0.95f, 4.5f}, Case{0.3f, 3.0f}, Case{-0.45f, 5.5f}}) {
        iMeshAnimationTimeSet(mesh, c.time);
        Frame();
        EXPECT_NEAR(Skinned(mesh, 0).position.x, c.rootX, 1e-3f) << c.time;
    }
    EXPECT_NEAR(iMeshAnimationTime(mesh), 0.55f, 1e-5f);

    // Speed 1/60 plays in real time; speed 1 moves one second a 1/60 s frame, which reaches the
    // length (1.0) at once and restarts at 0.
    iMeshAnimationTimeSet(mesh, 0);
    iMeshAnimationSpeedSet(mesh, 1.0f / 60);
    Frame();
    Frame();
    Frame();
    EXPECT_NEAR(iMeshAnimationTime(mesh), 0.05f, 1e-5f);
    iMeshAnimationSpeedSet(mesh, 1.0f);
    Frame();
    EXPECT_EQ(iMeshAnimationTime(mesh), 0.0f);
    // A negative speed runs backwards and wraps.
    iMeshAnimationSpeedSet(mesh, -0.5f / 60);
    Frame(0.2f);
    EXPECT_NEAR(iMeshAnimationTime(mesh), 0.9f, 1e-5f);
}

TEST_F(AnimTest, TransitionsBlendIntoTheNextSet) {
    MD5ANIM* walk = nullptr;
    MD5MESH* mesh = PlayingMesh(walk);
    MD5ANIM* spin = Anim("spin.md5anim", Frames(4, 1));
    MD5ANIM* third = Anim("third.md5anim", Frames(8, 0));
    iMeshAnimationSetAdd(mesh, spin);
    iMeshAnimationSetAdd(mesh, third);
    Frame();
    Frame();
    ASSERT_TRUE(Record(mesh).animationReady);
    iMeshAnimationSetByIdSet(mesh, 1, 2.0f); // speed 0: ignored
    EXPECT_EQ(Record(mesh).nextAnimationSet, 0);

    iMeshAnimationSpeedSet(mesh, 1e-6f);
    iMeshAnimationSetByIdSet(mesh, 1, 2.0f);
    EXPECT_EQ(Record(mesh).nextAnimationSet, 1);
    iMeshAnimationSetByIdSet(mesh, 2, 5.0f); // a transition runs: ignored
    EXPECT_EQ(Record(mesh).nextAnimationSet, 1);
    EXPECT_EQ(Record(mesh).blendSpeed, 2.0f);
    // Blend speed 2 at 0.125 s a frame: four frames.
    for (float progress : {0.25f, 0.5f, 0.75f}) {
        Frame(0.125f);
        EXPECT_FLOAT_EQ(Record(mesh).blendProgress, progress);
        EXPECT_EQ(iMeshAnimationSetCurrentId(mesh), 0u);
        EXPECT_NEAR(Skinned(mesh, 0).position.x, 4 * progress, 1e-4f); // from root 0 towards 4
    }
    Frame(0.125f);
    EXPECT_EQ(iMeshAnimationSetCurrentId(mesh), 1u);
    EXPECT_EQ(Record(mesh).nextAnimationSet, 1);
    EXPECT_EQ(Record(mesh).blendProgress, 0.0f);
    EXPECT_EQ(iMeshAnimationTime(mesh), 0.0f);
    Frame(0.125f);
    ExpectVec(Skinned(mesh, 1).position, 4, 0, 0); // the spin's pose
    ExpectVec(Skinned(mesh, 2).position, 5, -1, 0);

    // Set 7 of three is set 2; blend speed -1 is 0 (at once), 100 is 60.
    iMeshAnimationSetByIdSet(mesh, 7, -1.0f);
    EXPECT_EQ(Record(mesh).nextAnimationSet, 2);
    EXPECT_EQ(Record(mesh).blendSpeed, 0.0f);
    Frame();
    EXPECT_EQ(iMeshAnimationSetCurrentId(mesh), 2u);
    iMeshAnimationSetByIdSet(mesh, 0, 100.0f);
    EXPECT_EQ(Record(mesh).blendSpeed, 60.0f);
}

TEST_F(AnimTest, RemovingASetDuringATransitionEndsIt) {
    MD5ANIM* walk = nullptr;
    MD5MESH* mesh = PlayingMesh(walk);
    MD5ANIM* spin = Anim("spin.md5anim", Frames(4, 1));
    iMeshAnimationSetAdd(mesh, spin);
    Frame();
    Frame();
    iMeshAnimationSpeedSet(mesh, 1e-6f);
    iMeshAnimationSetByIdSet(mesh, 1, 2.0f);
    Frame(0.125f);
    iMeshAnimationSetRemove(mesh, spin); // the set being blended into goes
    EXPECT_EQ(iMeshAnimationSetCount(mesh), 1);
    EXPECT_EQ(Record(mesh).nextAnimationSet, 0);
    EXPECT_EQ(Record(mesh).currentAnimationSet, 0);
    EXPECT_EQ(Record(mesh).blendProgress, 0.0f);
    Frame(0.125f);
    ExpectVec(Skinned(mesh, 1).position, 2, 0, 0, 1e-3f); // the walk's pose again
}

TEST_F(AnimTest, RemovalRenumbersTheSetsAndKeepsAValidCurrentSet) {
    struct Case {
        int current, removed, expected;
    };
    for (const Case& c : {Case{2, 0, 1}, Case{1, 1, 0}, Case{0, 0, 0}, Case{0, 2, 0}}) {
        MD5MESH* mesh = SkinnedMesh();
        MD5ANIM* anims[3] = {Anim("a.md5anim", Frames(0, 0)), Anim("b.md5anim", Frames(1, 0)),
                             Anim("c.md5anim", Frames(2, 0))};
        for (MD5ANIM* a : anims)
            iMeshAnimationSetAdd(mesh, a);
        Record(mesh).currentAnimationSet = Record(mesh).nextAnimationSet = c.current;
        iMeshAnimationSetRemove(mesh, anims[c.removed]);
        EXPECT_EQ(iMeshAnimationSetCount(mesh), 2);
        EXPECT_EQ(iMeshAnimationSetCurrentId(mesh), static_cast<unsigned long>(c.expected))
            << c.current << " " << c.removed;
        iMeshDestroy(mesh);
    }
}

TEST_F(AnimTest, SetListNamesLengthsAndIds) {
    MD5ANIM* walk = nullptr;
    MD5MESH* mesh = PlayingMesh(walk);
    iMeshAnimationSetAdd(mesh, walk); // the same animation twice
    EXPECT_EQ(iMeshAnimationSetCount(mesh), 2);
    char name[260] = "untouched";
    iMeshAnimationSetName(mesh, 1, name);
    EXPECT_STREQ(name, "walk");
    iMeshAnimationSetName(mesh, -1, name);
    EXPECT_STREQ(name, "");
    char walkName[] = "walk", other[] = "run";
    EXPECT_EQ(iMeshAnimationSetId(mesh, walkName), 1u); // the later one
    EXPECT_EQ(iMeshAnimationSetId(mesh, other), ULONG_MAX);
    EXPECT_FLOAT_EQ(iMeshAnimationSetLength(mesh, 0), 1.0f);
    EXPECT_EQ(iMeshAnimationSetLength(mesh, 2), 0.0f);

    // Removal takes the earlier of the two; the last removal restores the bind pose and box.
    iMeshAnimationTimeSet(mesh, 0.5f);
    Frame();
    Frame();
    EXPECT_NEAR(Skinned(mesh, 0).position.x, 5.0f, 1e-4f);
    iMeshAnimationSetRemove(mesh, walk);
    EXPECT_EQ(iMeshAnimationSetCount(mesh), 1);
    iMeshAnimationSetRemove(mesh, walk);
    EXPECT_EQ(iMeshAnimationSetCount(mesh), 0);
    EXPECT_FALSE(iMeshAnimationBoneSkinning(mesh));
    ExpectVec(Skinned(mesh, 0).position, 0, 0, 0);
    ExpectVec(Record(mesh).instances[0].aabbMax, Record(mesh).aabbMax.x, Record(mesh).aabbMax.y,
              Record(mesh).aabbMax.z);
    const std::vector<uint8_t> bytes = meshtest::BufferBytes(Record(mesh).vertexBuffer);
    ASSERT_GE(bytes.size(), 3u * sizeof(MESHVERTEX));
    EXPECT_EQ(std::memcmp(bytes.data(), Record(mesh).vertices.data(), 3 * sizeof(MESHVERTEX)), 0);
    // Not animated any more: the setters do nothing.
    iMeshAnimationSpeedSet(mesh, 2.0f);
    EXPECT_EQ(Record(mesh).animationSpeed, 0.0f);
    EXPECT_EQ(iMeshAnimationSetId(mesh, walkName), ULONG_MAX);
}

TEST_F(AnimTest, SetsThatDoNotFitTheMeshAreNotAdded) {
    MD5MESH* mesh = SkinnedMesh();
    // One joint against the mesh's two: playback would read joints the set lacks.
    MD5ANIM* one = Anim("one.md5anim", Md5Anim({{"root", -1, 0, 0, {0, 0, 0, 0, 0, 0}}}, {{}}, 10, 0));
    iMeshAnimationSetAdd(mesh, one);
    EXPECT_EQ(iMeshAnimationSetCount(mesh), 0);
    // A mesh without joints takes no sets.
    MD5MESH* quad = Quad();
    iMeshAnimationSetAdd(quad, Anim("walk.md5anim", Frames(0, 0)));
    EXPECT_FALSE(iMeshAnimationBoneSkinning(quad));
    iMeshAnimationSpeedSet(quad, 1.0f);
    EXPECT_EQ(Record(quad).animationSpeed, 0.0f);
    // Bad handles are no-ops.
    iMeshAnimationSetAdd(nullptr, one);
    iMeshAnimationSetAdd(mesh, nullptr);
    EXPECT_EQ(iMeshAnimationSetCount(nullptr), 0);
    EXPECT_EQ(iMeshAnimationSetId(nullptr, nullptr), ULONG_MAX);
    // A destroyed animation's sets live on in the mesh.
    MD5ANIM* walk = Anim("walk2.md5anim", Frames(0, 0));
    iMeshAnimationSetAdd(mesh, walk);
    iAnimationDestroy(walk);
    Frame();
    Frame();
    EXPECT_EQ(iMeshAnimationSetCount(mesh), 1);
    ExpectVec(Skinned(mesh, 1).position, 2, 0, 0);
}

TEST_F(AnimTest, PausesStopPlaybackAndKeepPreviousPositions) {
    MD5ANIM* walk = nullptr;
    MD5MESH* mesh = PlayingMesh(walk);
    iMeshAnimationSpeedSet(mesh, 0.1f / 60);
    iMeshAnimationPause(true);
    Frame();
    EXPECT_EQ(iMeshAnimationTime(mesh), 0.0f);
    iMeshAnimationPauseIgnore(mesh, true);
    Frame();
    EXPECT_NEAR(iMeshAnimationTime(mesh), 0.1f / 60, 1e-6f);
    iMeshAnimationPause(false);

    // Vector motion paused: previous positions stay, unless the mesh ignores the pauses.
    iMeshAnimationPauseIgnore(mesh, false);
    iMeshAnimationTimeSet(mesh, 0.3f);
    iMeshAnimationSpeedSet(mesh, 0);
    Frame();
    const float before = Skinned(mesh, 0).previousPosition.x;
    iVectorMotionPause(true);
    iMeshAnimationTimeSet(mesh, 0.5f);
    Frame();
    EXPECT_NEAR(Skinned(mesh, 0).position.x, 5.0f, 1e-4f);
    EXPECT_EQ(Skinned(mesh, 0).previousPosition.x, before);
    iMeshAnimationPauseIgnore(mesh, true);
    Frame();
    EXPECT_NEAR(Skinned(mesh, 0).previousPosition.x, 5.0f, 1e-4f);
    iVectorMotionPause(false);
}

TEST_F(AnimTest, ABoneOverrideHoldsForOneSkinnedFrame) {
    MD5ANIM* walk = nullptr;
    MD5MESH* mesh = PlayingMesh(walk);
    MD5MESHBONE* arm = iMeshBoneCreate(mesh, 1);
    ASSERT_NE(arm, nullptr);
    D3DXQUATERNION half(0, 0, 1, 0); // half a turn about z, in the D3DX sense
    iMeshBoneOrientationSet(arm, &half);
    Frame();
    ExpectVec(Skinned(mesh, 1).position, 0, 0, 0);
    Frame();
    ExpectVec(Skinned(mesh, 1).position, 2, 0, 0);
    D3DXVECTOR3 place(1, 3, 0);
    iMeshBoneLocationSet(arm, &place);
    Frame();
    ExpectVec(Skinned(mesh, 1).position, 2, 3, 0);
    Frame();
    ExpectVec(Skinned(mesh, 1).position, 2, 0, 0);
}

TEST_F(AnimTest, ParentRelativeBlendChainsJointsAlongTheirBones) {
    MD5ANIM* walk = nullptr;
    MD5MESH* mesh = PlayingMesh(walk);
    iMeshAnimationBlendParentRelative(mesh, true);
    Frame();
    Frame();
    // The arm sits its bone's length (1) along the root's +z, turned by the root's world placement.
    const MeshSkinningData* skin = MeshSkinningGet(MeshSlot(mesh));
    ASSERT_NE(skin, nullptr);
    ExpectVec(skin->joints[1].worldPosition, 0, 0, 1);
    ExpectVec(Skinned(mesh, 1).position, 1, 0, 1);
}

// Once playing, a new location or orientation moves the joints' world placement at once, before
// the next animation step: position = pose position (scaled, turned) + location; orientation =
// inverse(pose orientation) x new orientation.
TEST_F(AnimTest, TransformSettersMoveTheJointsAtOnce) {
    MD5ANIM* anim = Anim("still.md5anim", Frames(3, 0));
    MD5MESH* mesh = SkinnedMesh();
    iMeshAnimationSetAdd(mesh, anim);
    Frame();
    Frame();
    const MeshAnimationState* st = MeshAnimationStateGet(MeshSlot(mesh));
    ASSERT_NE(st, nullptr);
    ASSERT_FALSE(st->finalSkeleton.empty());
    const D3DXVECTOR3 pose0 = st->finalSkeleton[0].position;

    D3DXVECTOR3 at(10, 20, 30);
    iMeshLocationSet(mesh, &at, false);
    const MeshSkinningData* skin = MeshSkinningGet(MeshSlot(mesh));
    ASSERT_NE(skin, nullptr);
    ExpectVec(skin->joints[0].worldPosition, pose0.x + 10, pose0.y + 20, pose0.z + 30);

    D3DXQUATERNION q(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    iMeshOrientationSet(mesh, &q, false);
    D3DXQUATERNION inverse, expected;
    D3DXQuaternionInverse(&inverse, &st->finalSkeleton[0].orientation);
    D3DXQuaternionMultiply(&expected, &inverse, &q);
    animtest::ExpectQuat(skin->joints[0].worldOrientation, expected.x, expected.y, expected.z, expected.w);
}

namespace {

// An md5mesh on the joints of RootAndArm with three one-triangle blocks on the root, block b at
// x = b + 2.
std::string ThreeBlocksOnTheRoot() {
    std::string s = "MD5Version 10\nnumJoints 2\nnumMeshes 3\njoints {\n"
                    "\t\"root\" -1 ( 0 0 0 ) ( 0 0 0 )\n\t\"arm\" 0 ( 1 0 0 ) ( 0 0 0 )\n}\n";
    for (int b = 0; b < 3; ++b) {
        const std::string x = std::to_string(b + 2);
        s += "mesh {\n\tnumverts 3\n\tvert 0 ( 0 0 ) 0 1\n\tvert 1 ( 1 0 ) 1 1\n\tvert 2 ( 0 1 ) 2 1\n"
             "\tnumtris 1\n\ttri 0 0 1 2\n\tnumweights 3\n"
             "\tweight 0 0 1 ( " +
             x + " 0 0 )\n\tweight 1 0 1 ( " + x +
             " 1 0 )\n"
             "\tweight 2 0 1 ( " +
             x + " 0 1 )\n}\n";
    }
    return s;
}

} // namespace

// A destroyed sub-part leaves a dead entry: the other parts keep their own weights, in skinning
// and in a binary save (which skips the dead part).
TEST_F(AnimTest, DestroyingASubPartLeavesTheOtherPartsTheirOwnWeights) {
    WriteFile("three.md5mesh", ThreeBlocksOnTheRoot());
    char path[] = "three.md5mesh";
    MD5MESH* mesh = iMeshCreate(path, 1.0f);
    ASSERT_NE(MeshGet(mesh), nullptr);
    iMeshAnimationSetAdd(mesh, Anim("still.md5anim", Frames(0, 0)));
    Frame();
    Frame();
    MD5MESH* first = iMeshSubPartGet(mesh, 0);
    MD5MESH* last = iMeshSubPartGet(mesh, 1);
    ExpectVec(Skinned(last, 0).position, 4, 0, 0);
    ASSERT_TRUE(iMeshDestroy(first));
    Frame();
    ExpectVec(Skinned(last, 0).position, 4, 0, 0);
    ExpectVec(Skinned(mesh, 0).position, 2, 0, 0);

    char saved[] = "saved.bin";
    iMeshToBinarySave(mesh, saved);
    MD5MESH* back = iMeshFromBinaryCreate(saved);
    ASSERT_NE(MeshGet(back), nullptr);
    EXPECT_EQ(Record(back).partCount, 2);
    MD5MESH* part = iMeshSubPartGet(back, 0);
    ASSERT_NE(MeshGet(part), nullptr);
    ExpectVec(Record(part).vertices[0].position, 4, 0, 0);
    const MeshSkinningData* skin = MeshSkinningGet(MeshSlot(back));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->partWeights.size(), 2u);
    EXPECT_EQ(skin->partWeights[1][0].position[0], 4.0f);
}

// The imposter bone queries read each imposter's own joint array, which skinning fills with the
// joints' world placement under the imposter's transform.
TEST_F(AnimTest, ImposterBonesReadTheImpostersJointPlacement) {
    MD5MESH* mesh = SkinnedMesh();
    iMeshImpostersCreate(mesh, 1);
    iMeshAnimationSetAdd(mesh, Anim("still.md5anim", Frames(0, 0)));
    Frame();
    Frame();
    D3DXVECTOR3 at(100, 0, 0);
    iMeshImposterLocationSet(mesh, 0, &at, true);
    Frame();
    Frame();
    const MeshSkinningData* skin = MeshSkinningGet(MeshSlot(mesh));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->instanceJoints.size(), 2u);
    const MeshJointRecord& joint = skin->instanceJoints[1][1];
    ExpectVec(joint.position, 101, 0, 0);
    MD5MESHBONE* arm = iMeshBoneCreate(mesh, 1);
    D3DXVECTOR3 p(7, 7, 7);
    D3DXQUATERNION q(7, 7, 7, 7);
    iMeshImposterBoneLocation(arm, 0, &p);
    iMeshImposterBoneOrientation(arm, 0, &q);
    ExpectVec(p, 101, 0, 0);
    animtest::ExpectQuat(q, joint.orientation.x, joint.orientation.y, joint.orientation.z,
                         joint.orientation.w);
}

// Imposters get their own copy of instance 0's joints when they are made, and an imposter's
// location and orientation setters move its joints at once once the mesh has a pose.
TEST_F(AnimTest, ImpostersGetJointCopiesAndTheirSettersMoveThemAtOnce) {
    MD5MESH* mesh = SkinnedMesh();
    MD5MESHBONE* arm = iMeshBoneCreate(mesh, 1);
    iMeshImpostersCreate(mesh, 2);
    D3DXVECTOR3 p(7, 7, 7);
    iMeshImposterBoneLocation(arm, 1, &p);
    ExpectVec(p, 1, 0, 0); // the bind position, before any skinning
    D3DXVECTOR3 away(5, 0, 0);
    iMeshImposterLocationSet(mesh, 1, &away, true); // no pose yet: the joints stay
    iMeshImposterBoneLocation(arm, 1, &p);
    ExpectVec(p, 1, 0, 0);

    iMeshAnimationSetAdd(mesh, Anim("still.md5anim", Frames(3, 0)));
    Frame();
    Frame();
    const std::vector<MeshJointRecord>& pose = State(mesh).finalSkeleton;
    ASSERT_EQ(pose.size(), 2u);
    D3DXVECTOR3 at(100, 0, 0);
    iMeshImposterLocationSet(mesh, 0, &at, true);
    iMeshImposterBoneLocation(arm, 0, &p);
    ExpectVec(p, pose[1].position.x + 100, pose[1].position.y, pose[1].position.z);
    const D3DXQUATERNION turn(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    D3DXQUATERNION q = turn, inverse, expected;
    iMeshImposterOrientationSet(mesh, 0, &q, true);
    iMeshImposterBoneOrientation(arm, 0, &q);
    D3DXQuaternionInverse(&inverse, &pose[1].orientation);
    D3DXQuaternionMultiply(&expected, &inverse, &turn);
    animtest::ExpectQuat(q, expected.x, expected.y, expected.z, expected.w);

    iMeshImpostersDestroy(mesh);
    EXPECT_EQ(MeshSkinningGet(MeshSlot(mesh))->instanceJoints.size(), 1u);
}
