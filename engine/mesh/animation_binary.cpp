// The binary animation file: a loaded animation as raw little-endian records, read back without
// parsing or expanding skeletons.
//
//   char[200] name, int32 frames F, joints J, frame rate, components K, float frame time, length, time
//   J hierarchy records (212), F bounds (24), J base-frame joints (260),
//   F frames (int32 index, K floats), F x J skeleton joints (260)
#include "core/globals.h"
#include "core/helpers.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "mesh/animation.h"
#include "win32/files.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns a loaded animation into one flat byte image and back, and ties that image to disk files
// and the animation table. Encoder and decoder walk the same sections in the same order, so a
// change to one must be matched in the other and in AnimationBinaryFileSize, which both use. The
// decoder compares that computed size with the real one before it reads the sections after the
// header, and this is what lets its later reads go without bounds tests. Loading reserves a table
// slot, fills it after a complete decode and commits it last.
struct BinaryHierarchyRecord {
    char name[200];
    int32_t parent;
    int32_t flags;
    int32_t firstComponent;
};
static_assert(sizeof(BinaryHierarchyRecord) == kAnimationHierarchyBytes);

// Copies at most 199 bytes into the zeroed field, so a terminating zero always remains; a 250-byte
// name is cut to its first 199.
void NameField(char (&field)[200], const std::string& name) {
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), sizeof(field) - 1));
}

// Appends the value's bytes as they lie in memory, padding included, so T must be trivially
// copyable and laid out exactly as the file wants it.
template <class T> void Put(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

// A null joint yields the initial record, which lets the encoder write a full-sized entry where a
// list is too short.
BinaryJointRecord JointRecord(const MeshJointRecord* joint) {
    BinaryJointRecord r = BinaryJointRecordInit();
    if (!joint) return r;
    NameField(r.name, AnimationNameNarrow(joint->wideName));
    r.parent = joint->parent;
    std::memcpy(r.position, &joint->position, sizeof(r.position));
    std::memcpy(r.orientation, &joint->orientation, sizeof(r.orientation));
    std::memcpy(r.worldPosition, &joint->worldPosition, sizeof(r.worldPosition));
    std::memcpy(r.worldOrientation, &joint->worldOrientation, sizeof(r.worldOrientation));
    return r;
}

MeshJointRecord JointFrom(const BinaryJointRecord& r) {
    MeshJointRecord j;
    // strnlen stops at the field's end, so a name that fills all its bytes without a zero is still
    // read within the record.
    j.wideName = AnimationNameWiden(r.name, strnlen(r.name, sizeof(r.name)));
    j.parent = r.parent;
    std::memcpy(&j.position, r.position, sizeof(r.position));
    std::memcpy(&j.orientation, r.orientation, sizeof(r.orientation));
    std::memcpy(&j.worldPosition, r.worldPosition, sizeof(r.worldPosition));
    std::memcpy(&j.worldOrientation, r.worldOrientation, sizeof(r.worldOrientation));
    return j;
}

// Bounds-tested lookup that gives null outside the list. The pointer goes into the vector and
// lasts only until the vector reallocates.
template <class T> const T* At(const std::vector<T>& list, int64_t i) {
    return i >= 0 && i < static_cast<int64_t>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

// Each of the low six flag bits stands for one animated component; higher bits are ignored. Flags
// 37 (binary 100101) give 3.
int ComponentsUsed(int32_t flags) {
    int n = 0;
    for (int bit = 0; bit < 6; ++bit)
        n += (flags >> bit) & 1;
    return n;
}

} // namespace

// Keeps the low byte of each character, which undoes AnimationNameWiden: byte 0xE9 widens to
// 0xFFE9 and narrows to 0xE9 again. Characters that differ only above the low byte become the
// same.
std::string AnimationNameNarrow(const std::wstring& name) {
    std::string out;
    out.reserve(name.size());
    for (wchar_t c : name)
        out.push_back(static_cast<char>(static_cast<uint32_t>(c) & 0xFF));
    return out;
}

std::wstring AnimationNameWiden(const char* name, size_t length) {
    std::wstring out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) // a 16-bit wide character, sign-extended from the byte
        out.push_back(static_cast<wchar_t>(
            static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(name[i])))));
    return out;
}

// Computes the exact byte count for the three counts, or UINT64_MAX for a negative, too large or
// overflowing one. With the record sizes listed at the top, 2 frames, 3 joints and 6 components
// give 228 + 3 * 472 + 2 * 24 + 2 * 28 + 6 * 260 = 3308.
uint64_t AnimationBinaryFileSize(int64_t frames, int64_t joints, int64_t components) {
    if (frames < 0 || joints < 0 || components < 0 || frames > INT32_MAX || joints > INT32_MAX ||
        components > INT32_MAX)
        return UINT64_MAX;
    const uint64_t f = static_cast<uint64_t>(frames), j = static_cast<uint64_t>(joints),
                   k = static_cast<uint64_t>(components);
    // Every product and sum checked: counts whose size passes 64 bits match no file.
    uint64_t total = kAnimationBinaryHeaderBytes, jf = 0;
    bool over = __builtin_mul_overflow(j, f, &jf);
    auto add = [&](uint64_t a, uint64_t b) {
        uint64_t product = 0;
        // Once over is set, the short circuit skips further arithmetic, and the flag stays set to
        // the end.
        over =
            over || __builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(total, product, &total);
    };
    add(kAnimationHierarchyBytes + kAnimationJointBytes, j);
    add(kAnimationBoundsBytes, f);
    // Each frame holds a 4-byte index and then 4 bytes for each component.
    add(4 + 4 * k, f);
    add(kAnimationJointBytes, jf);
    return over ? UINT64_MAX : total;
}

std::vector<uint8_t> AnimationBinaryEncode(const std::string& name, const AnimationSetRecord& a) {
    // Negative counts are clamped for the loops, while the header below stores the record's own
    // values; the decoder refuses such a header.
    const int32_t frames = std::max(a.frameCount, 0), joints = std::max(a.jointCount, 0),
                  components = std::max(a.componentCount, 0);
    std::vector<uint8_t> out;
    const uint64_t size = AnimationBinaryFileSize(frames, joints, components);
    // The size serves just to allocate once; the bytes written come from the loops.
    if (size != UINT64_MAX) out.reserve(static_cast<size_t>(size));
    char field[200];
    NameField(field, name);
    out.insert(out.end(), field, field + sizeof(field));
    Put(out, a.frameCount);
    Put(out, a.jointCount);
    Put(out, a.frameRate);
    Put(out, a.componentCount);
    Put(out, a.frameTime);
    Put(out, a.length);
    Put(out, a.time);
    for (int32_t j = 0; j < joints; ++j) {
        BinaryHierarchyRecord h{};
        if (const AnimationHierarchyRecord* s = At(a.hierarchy, j)) {
            NameField(h.name, AnimationNameNarrow(s->name));
            h.parent = s->parent;
            h.flags = s->flags;
            h.firstComponent = s->firstComponent;
        }
        Put(out, h);
    }
    for (int32_t f = 0; f < frames; ++f) {
        const AnimationBoundsRecord* b = At(a.bounds, f);
        Put(out, b ? *b : AnimationBoundsRecord());
    }
    for (int32_t j = 0; j < joints; ++j)
        Put(out, JointRecord(At(a.baseFrame, j)));
    // A list shorter than its count writes its missing entries as zeros (index f for a frame), so
    // the layout always matches the counts.
    for (int32_t f = 0; f < frames; ++f) {
        const AnimationFrameRecord* frame = At(a.frames, f);
        Put(out, frame ? frame->index : f);
        for (int32_t k = 0; k < components; ++k) {
            const float* c = frame ? At(frame->components, k) : nullptr;
            Put(out, c ? *c : 0.0f);
        }
    }
    for (int32_t f = 0; f < frames; ++f) {
        const std::vector<MeshJointRecord>* skeleton = At(a.frameSkeletons, f);
        for (int32_t j = 0; j < joints; ++j)
            Put(out, JointRecord(skeleton ? At(*skeleton, j) : nullptr));
    }
    return out;
}

bool AnimationBinaryDecode(const uint8_t* data, size_t size, std::string& name, AnimationSetRecord& out) {
    // The output is cleared first and assigned at the very end, so a failed decode leaves an empty
    // animation. The name may already be filled by then, so callers must go by the return value.
    out = AnimationSetRecord();
    name.clear();
    if (!data || size < kAnimationBinaryHeaderBytes) return false;
    name.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), 200));
    AnimationSetRecord a;
    size_t at = 200;
    // Copies the next bytes and advances without testing the size. The header reads rely on the
    // minimum size tested above, the later ones on the exact size match below.
    auto take = [&](auto& value) {
        std::memcpy(&value, data + at, sizeof(value));
        at += sizeof(value);
    };
    take(a.frameCount);
    take(a.jointCount);
    take(a.frameRate);
    take(a.componentCount);
    take(a.frameTime);
    take(a.length);
    take(a.time);
    if (a.frameCount < 0 || a.jointCount < 0 || a.componentCount < 0 || a.frameRate < 1) return false;
    // The match must be exact: a truncated file or one with trailing bytes is refused. It comes
    // before the resizes, so the counts can't ask for more records than the data really holds.
    if (AnimationBinaryFileSize(a.frameCount, a.jointCount, a.componentCount) != size) return false;

    a.hierarchy.resize(static_cast<size_t>(a.jointCount));
    for (int32_t j = 0; j < a.jointCount; ++j) {
        BinaryHierarchyRecord h;
        take(h);
        // A parent must come before its child, with -1 for a root, and a joint's components must
        // fit the frame. First component 4 with flags 7 needs a count of at least 7. The sum is
        // taken in 64 bits so that a large first component can't overflow.
        if (h.parent < -1 || h.parent >= j || h.firstComponent < 0 ||
            static_cast<int64_t>(h.firstComponent) + ComponentsUsed(h.flags) > a.componentCount)
            return false;
        AnimationHierarchyRecord& r = a.hierarchy[static_cast<size_t>(j)];
        r.name = AnimationNameWiden(h.name, strnlen(h.name, sizeof(h.name)));
        r.parent = h.parent;
        r.flags = h.flags;
        r.firstComponent = h.firstComponent;
    }
    a.bounds.resize(static_cast<size_t>(a.frameCount));
    for (AnimationBoundsRecord& b : a.bounds)
        take(b);
    auto joint = [&] {
        BinaryJointRecord r;
        take(r);
        return JointFrom(r);
    };
    a.baseFrame.reserve(static_cast<size_t>(a.jointCount));
    for (int32_t j = 0; j < a.jointCount; ++j)
        a.baseFrame.push_back(joint());
    a.frames.resize(static_cast<size_t>(a.frameCount));
    for (AnimationFrameRecord& f : a.frames) {
        take(f.index);
        f.components.resize(static_cast<size_t>(a.componentCount));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!f.components.empty()) std::memcpy(f.components.data(), data + at, f.components.size() * 4);
        at += f.components.size() * 4;
    }
    a.frameSkeletons.resize(static_cast<size_t>(a.frameCount));
    for (std::vector<MeshJointRecord>& skeleton : a.frameSkeletons) {
        skeleton.reserve(static_cast<size_t>(a.jointCount));
        for (int32_t j = 0; j < a.jointCount; ++j) {
            skeleton.push_back(joint());
            // The skeleton joints carry parents of their own, so the rule that parents come first
            // is tested again here.
            if (skeleton.back().parent < -1 || skeleton.back().parent >= j) return false;
        }
    }
    out = std::move(a);
    return true;
}

// The existence test is on the path as given, while the bytes come from the name
// MeshBinaryFileName derives from it. The slot is written after the decode succeeds, so a failure
// leaves its record as it was.
bool AnimationBinaryFileRead(const char* path, int slot) {
    if (!path || !iFileExists(const_cast<char*>(path))) return false;
    const std::string file = MeshBinaryFileName(path);
    std::string bytes;
    if (!win32::ReadWholeFile(file.c_str(), bytes)) return false;
    std::string name;
    AnimationSetRecord data;
    if (!AnimationBinaryDecode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, data))
        return false;
    AnimationRecord& r = gAnimationTable.Slot(slot);
    r.name = std::move(name);
    r.data = std::move(data);
    return true;
}

void iAnimationToBinarySave(MD5ANIM* animation, char* path) {
    const AnimationRecord* r = AnimationGet(animation);
    if (!r) return;
    const std::vector<uint8_t> bytes = AnimationBinaryEncode(r->name, r->data);
    // The same name derivation as in AnimationBinaryFileRead, so saving and loading with one path
    // meet at one file.
    const std::string file = MeshBinaryFileName(path);
    win32::ReplaceFile(file.c_str(), bytes.data(), bytes.size());
}

// Slot 0 means that none could be reserved. A failed read shows a message and returns before
// CommitSlot, so no handle is given out for it.
MD5ANIM* iAnimationFromBinaryCreate(char* path) {
    const int slot = gAnimationTable.ReserveSlot();
    if (!slot) return nullptr;
    if (!AnimationBinaryFileRead(path, slot)) {
        char text[ke2::kMessageBufferSize];
        StringFormat(text, "can't read md5anim file\n%s", path ? path : "");
        ke2::ShowEngineMessage(text);
        return nullptr;
    }
    gAnimationSetsChanged = true;
    gAnimationTable.CommitSlot(slot);
    return ke2::HandleFromSlot<MD5ANIM>(slot);
}
