// Skeletal animations: the animation records behind MD5ANIM handles, the md5anim text reader, the
// binary animation file and the per-mesh playback state.
#pragma once
#include "core/object_table.h"
#include "d3dx/d3dx_math.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "mesh/mesh_binary.h"

#include <cstdint>
#include <string>
#include <vector>

struct AnimationHierarchyRecord {
    std::wstring name;
    int32_t parent = -1;
    int32_t flags = 0;
    int32_t firstComponent = 0;
};

// Corners with the file's second and third components swapped.
struct AnimationBoundsRecord {
    D3DXVECTOR3 min{0, 0, 0}, max{0, 0, 0};
};

struct AnimationFrameRecord {
    int32_t index = 0; // as written in the file; orders nothing
    std::vector<float> components;
};

// The data of an animation; a mesh's animation set is a copy of it with its own play time.
struct AnimationSetRecord {
    std::string name; // empty in an animation; a mesh's copy carries the animation's name
    int32_t frameCount = 0, jointCount = 0, frameRate = 0, componentCount = 0;
    float frameTime = 0, length = 0, time = 0;
    std::vector<AnimationHierarchyRecord> hierarchy;
    std::vector<AnimationBoundsRecord> bounds;
    std::vector<MeshJointRecord> baseFrame;
    std::vector<AnimationFrameRecord> frames;
    // One skeleton per frame in file order: parent, model-space position and orientation.
    std::vector<std::vector<MeshJointRecord>> frameSkeletons;
};

struct AnimationRecord : ke2::TableSlot {
    std::string name; // the loaded file's name without folder and extension
    AnimationSetRecord data;
};

extern ke2::ObjectTable<AnimationRecord> gAnimationTable;

inline AnimationRecord* AnimationGet(MD5ANIM* handle) {
    return gAnimationTable.Get(handle);
}

// md5anim text. Reads bytes (names widen byte by byte) and checks every count and index against
// the file: false for missing or inconsistent header counts, short sections, a frame rate below 1,
// parents that are not an earlier joint, component runs past a frame's components.
bool Md5AnimParse(const std::string& text, AnimationSetRecord& out);

// The binary animation file (name, counts, hierarchy, bounds, base frame, frames, skeletons).
constexpr uint64_t kAnimationBinaryHeaderBytes = 228, kAnimationHierarchyBytes = 212,
                   kAnimationBoundsBytes = 24, kAnimationJointBytes = 260;
// UINT64_MAX for counts that are negative, past 32 bits or whose size passes 64 bits.
uint64_t AnimationBinaryFileSize(int64_t frames, int64_t joints, int64_t components);
std::vector<uint8_t> AnimationBinaryEncode(const std::string& name, const AnimationSetRecord& data);
// False for a file whose size does not match its counts, negative counts, a frame rate below 1 or
// indices outside their arrays. The frame records are kept, so that the animation saves again.
bool AnimationBinaryDecode(const uint8_t* bytes, size_t size, std::string& name, AnimationSetRecord& out);
// Reads folder + base name + ".bin" of path into the slot's record; false when path itself does
// not exist or the file is refused.
bool AnimationBinaryFileRead(const char* path, int slot);

// Narrowing to the low 8 bits and widening by sign extension to 16 bits, as the file's names go.
std::string AnimationNameNarrow(const std::wstring& name);
std::wstring AnimationNameWiden(const char* name, size_t length);

// The playback state of a mesh beyond its record's other fields (held in the record). Valid while
// the mesh is animated; a mesh that is not (a new one, one whose last set went) starts empty.
struct MeshAnimationState {
    std::vector<AnimationSetRecord> sets;
    std::vector<MeshJointRecord> interpolatedSkeleton; // the current set's pose
    std::vector<MeshJointRecord> finalSkeleton;        // the pose skinning uses, mesh space
    uint8_t setPending = 0;                            // a set was added since the last activation
};
MeshAnimationState* MeshAnimationStateGet(int mesh); // null unless live and animated
MeshAnimationState& MeshAnimationStateFor(int mesh); // the entry of a live mesh, emptied if not animated
// Frees the sets of live meshes that lost their last set.
void MeshAnimationStatesTrim();

// Hamilton product a (x) b.
D3DXQUATERNION QuaternionHamilton(const D3DXQUATERNION& a, const D3DXQUATERNION& b);
