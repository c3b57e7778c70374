// The md5anim reader and the animation records: loading, destruction and the from-zip loader.
#include "core/globals.h"
#include "core/helpers.h"
#include "core/zip.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "mesh/animation.h"
#include "win32/files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Whitespace-separated tokens over the file's bytes. Bytes from 0x80 up are ordinary characters.
class Tokens {
  public:
    // Keeps a reference, not a copy: the string must outlive this object and stay unchanged while
    // it is read.
    explicit Tokens(const std::string& text) : text_(text) {}

    // Skips blanks, then takes everything up to the next blank. At the end of the text it returns
    // false and leaves the token as it was.
    bool Next(std::string& token) {
        while (at_ < text_.size() && IsSpace(text_[at_]))
            ++at_;
        if (at_ >= text_.size()) return false;
        const size_t start = at_;
        while (at_ < text_.size() && !IsSpace(text_[at_]))
            ++at_;
        token.assign(text_, start, at_ - start);
        return true;
    }
    size_t Remaining() const { return text_.size() - at_; }
    // Stops on the newline without consuming it. Called when already there it moves nothing, so an
    // empty rest of line doesn't cost the following line.
    void SkipLine() {
        while (at_ < text_.size() && text_[at_] != '\n')
            ++at_;
    }
    // Consumes the token even when it doesn't match. Brackets and braces must stand between
    // blanks, because "(1" is one token and not "(".
    bool Expect(const char* word) {
        std::string t;
        return Next(t) && t == word;
    }
    // The whole token must be a decimal number within 32 bits: "12x" fails on the leftover
    // character. The value is written only on success.
    bool Int(int32_t& value) {
        std::string t;
        if (!Next(t)) return false;
        // strtoll sets errno on overflow but doesn't clear it on success, so an old error would
        // otherwise reject a good number.
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(t.c_str(), &end, 10);
        if (errno || *end || end == t.c_str() || v < INT32_MIN || v > INT32_MAX) return false;
        value = static_cast<int32_t>(v);
        return true;
    }
    // Requires the whole token to be a number, like Int, but the value is assigned before that
    // test and may change on failure.
    bool Float(float& value) {
        std::string t;
        if (!Next(t)) return false;
        char* end = nullptr;
        value = std::strtof(t.c_str(), &end);
        return !*end && end != t.c_str();
    }
    // A quoted name that may hold blanks: the token, then characters up to the next quote.
    bool QuotedName(std::wstring& name) {
        std::string t;
        if (!Next(t) || t.empty() || t[0] != '"') return false;
        // The size test catches a lone quote, which is both first and last character yet only
        // opens the name. For "left arm" the token is "left with its opening quote, and the loop
        // adds the blank, arm and the closing quote.
        if (t.size() < 2 || t.back() != '"') {
            while (at_ < text_.size() && text_[at_] != '"')
                t.push_back(text_[at_++]);
            if (at_ >= text_.size()) return false;
            t.push_back(text_[at_++]);
        }
        name.clear();
        // Leaves out the two quotes. The cast through unsigned char keeps a byte such as 0xE9 as
        // 0x00E9 instead of sign-extending it.
        for (size_t i = 1; i + 1 < t.size(); ++i)
            name.push_back(static_cast<wchar_t>(static_cast<unsigned char>(t[i])));
        return true;
    }

  private:
    // Compares with fixed characters because isspace depends on the locale and is undefined for
    // negative char values.
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }
    const std::string& text_;
    // Index of the next unread byte; it never passes the text's size, so Remaining can't wrap.
    size_t at_ = 0;
};

// Reads "( x y z )" left to right and stops at the first mismatch, so v may be partly filled when
// this returns false.
bool Vector3(Tokens& in, float (&v)[3]) {
    return in.Expect("(") && in.Float(v[0]) && in.Float(v[1]) && in.Float(v[2]) && in.Expect(")");
}

// A unit quaternion's w follows from the other three parts, and here the negative root is taken: x
// = 0.6 with y = z = 0 gives -0.8. Rounding can push the sum of squares just above 1, and the zero
// then avoids a NaN.
float RebuiltW(const D3DXQUATERNION& q) {
    const float t = 1.0f - q.x * q.x - q.y * q.y - q.z * q.z;
    return t < 0.0f ? 0.0f : -std::sqrt(t);
}

// Counts the values a joint takes from a frame: flags 7 give 3 and flags 63 give 6. FrameSkeleton
// reads exactly this many, which is why the hierarchy check uses it.
int ComponentsUsed(int32_t flags) {
    int n = 0;
    for (int bit = 0; bit < 6; ++bit)
        n += (flags >> bit) & 1;
    return n;
}

// One frame's skeleton from the base frame and the frame's components.
std::vector<MeshJointRecord> FrameSkeleton(const AnimationSetRecord& a, const std::vector<float>& c) {
    std::vector<MeshJointRecord> skeleton;
    skeleton.reserve(a.hierarchy.size());
    for (size_t i = 0; i < a.hierarchy.size(); ++i) {
        const AnimationHierarchyRecord& h = a.hierarchy[i];
        MeshJointRecord j = a.baseFrame[i];
        j.parent = h.parent;
        // Values are packed without gaps, so k advances only for set flags and the others keep the
        // base frame's value. With first component 10 and flags 5, position.x takes c[10] and
        // position.y takes c[11]. The second and third axes are exchanged, as in the base frame.
        size_t k = static_cast<size_t>(h.firstComponent);
        if (h.flags & 1) j.position.x = c[k++];
        if (h.flags & 2) j.position.z = c[k++];
        if (h.flags & 4) j.position.y = c[k++];
        if (h.flags & 8) j.orientation.x = c[k++];
        if (h.flags & 16) j.orientation.z = c[k++];
        if (h.flags & 32) j.orientation.y = c[k];
        // Must follow the component writes: the base frame stores w as 0, and x, y and z may just
        // have changed.
        j.orientation.w = RebuiltW(j.orientation);
        if (j.parent >= 0) {
            // Parents come before children, so this entry is already finished and holds the
            // parent's accumulated placement.
            const MeshJointRecord& p = skeleton[static_cast<size_t>(j.parent)];
            D3DXQUATERNION conj(-p.orientation.x, -p.orientation.y, -p.orientation.z, p.orientation.w);
            const D3DXQUATERNION v(j.position.x, j.position.y, j.position.z, 0.0f);
            // Turns the joint's offset by the parent's orientation. With a parent of (0, 0,
            // 0.7071, -0.7071), the offset (1, 0, 0) becomes (0, 1, 0).
            const D3DXQUATERNION r = QuaternionHamilton(QuaternionHamilton(conj, v), p.orientation);
            j.position = p.position + D3DXVECTOR3(r.x, r.y, r.z);
            D3DXQUATERNION o = QuaternionHamilton(j.orientation, p.orientation);
            // Normalizing at each joint keeps rounding errors from growing down a long chain.
            D3DXQuaternionNormalize(&j.orientation, &o);
        }
        skeleton.push_back(std::move(j));
    }
    return skeleton;
}

void Show(const char* format, const char* path) {
    char text[ke2::kMessageBufferSize];
    StringFormat(text, format, path ? path : "");
    ke2::ShowEngineMessage(text);
}

} // namespace

ke2::ObjectTable<AnimationRecord> gAnimationTable("Max Mesh Anims Created.\nerror code: 004");

// The product a * b; the order matters. D3DXQuaternionMultiply takes its operands the other way
// round, so it can't replace this with the same arguments.
D3DXQUATERNION QuaternionHamilton(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
    return D3DXQUATERNION(
        a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y, a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z,
        a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// A loop over keywords in which each section demands the counts it depends on and most repeats are
// refused. Unknown tokens are passed over, and this is also how the closing braces of hierarchy,
// bounds and baseframe are consumed. The result goes to out at the end, so a failure leaves it
// empty.
bool Md5AnimParse(const std::string& text, AnimationSetRecord& out) {
    out = AnimationSetRecord();
    AnimationSetRecord a;
    Tokens in(text);
    bool haveFrames = false, haveJoints = false, haveRate = false, haveComponents = false;
    bool haveHierarchy = false, haveBounds = false, haveBase = false;
    std::string t;
    while (in.Next(t)) {
        if (t == "MD5Version") {
            int32_t version;
            if (!in.Int(version)) return false;
        } else if (t == "commandline") {
            // The recorded command line may contain words that look like keywords, so it is
            // skipped unread.
            in.SkipLine();
        } else if (t == "numFrames") {
            if (haveFrames || !in.Int(a.frameCount) || a.frameCount < 0) return false;
            haveFrames = true;
        } else if (t == "numJoints") {
            if (haveJoints || !in.Int(a.jointCount) || a.jointCount < 0) return false;
            haveJoints = true;
        } else if (t == "frameRate") {
            if (haveRate || !in.Int(a.frameRate) || a.frameRate < 1) return false;
            haveRate = true;
        } else if (t == "numAnimatedComponents") {
            if (haveComponents || !in.Int(a.componentCount) || a.componentCount < 0) return false;
            haveComponents = true;
        } else if (t == "hierarchy") {
            if (!haveJoints || !haveComponents || haveHierarchy || !in.Expect("{")) return false;
            for (int32_t j = 0; j < a.jointCount; ++j) {
                AnimationHierarchyRecord h;
                if (!in.QuotedName(h.name) || !in.Int(h.parent) || !in.Int(h.flags) ||
                    !in.Int(h.firstComponent))
                    return false;
                // FrameSkeleton indexes the parent and the components without tests, so both
                // ranges are settled here. The 64-bit sum can't overflow for a large first
                // component.
                if (h.parent < -1 || h.parent >= j || h.firstComponent < 0 ||
                    static_cast<int64_t>(h.firstComponent) + ComponentsUsed(h.flags) > a.componentCount)
                    return false;
                // Drops whatever follows the numbers on the line, such as a trailing comment.
                in.SkipLine();
                a.hierarchy.push_back(std::move(h));
            }
            haveHierarchy = true;
        } else if (t == "bounds") {
            if (!haveFrames || haveBounds || !in.Expect("{")) return false;
            for (int32_t f = 0; f < a.frameCount; ++f) {
                float mn[3], mx[3];
                if (!Vector3(in, mn) || !Vector3(in, mx)) return false;
                // The second and third axes change places: (1, 2, 3) is stored as (1, 3, 2).
                // Positions, orientations and frame components follow the same rule.
                a.bounds.push_back({{mn[0], mn[2], mn[1]}, {mx[0], mx[2], mx[1]}});
            }
            haveBounds = true;
        } else if (t == "baseframe") {
            if (!haveJoints || haveBase || !in.Expect("{")) return false;
            for (int32_t j = 0; j < a.jointCount; ++j) {
                float p[3], q[3];
                if (!Vector3(in, p) || !Vector3(in, q)) return false;
                MeshJointRecord joint;
                joint.position = {p[0], p[2], p[1]};
                // The file gives no w; the zero holds its place until FrameSkeleton computes it.
                joint.orientation = {q[0], q[2], q[1], 0.0f};
                a.baseFrame.push_back(std::move(joint));
            }
            haveBase = true;
        } else if (t == "frame") {
            // The hierarchy and base frame must be complete, since the skeleton is built at once
            // and indexes both by joint. Frames beyond the declared number are refused.
            if (!haveHierarchy || !haveBase || !haveFrames ||
                static_cast<int32_t>(a.frames.size()) >= a.frameCount)
                return false;
            AnimationFrameRecord frame;
            if (!in.Int(frame.index) || !in.Expect("{")) return false;
            // Each component takes at least a character and a blank of what is left.
            if (static_cast<size_t>(a.componentCount) > in.Remaining() / 2) return false;
            frame.components.resize(static_cast<size_t>(a.componentCount));
            for (float& c : frame.components)
                if (!in.Float(c)) return false;
            if (!in.Expect("}")) return false;
            // Built before the frame is moved from, and appended in step with frames, so both
            // lists share one index.
            a.frameSkeletons.push_back(FrameSkeleton(a, frame.components));
            a.frames.push_back(std::move(frame));
        }
    }
    // Bounds may be absent only when there are no frames.
    if (!haveFrames || !haveJoints || !haveRate || !haveComponents || !haveHierarchy || !haveBase ||
        (a.frameCount > 0 && !haveBounds) || static_cast<int32_t>(a.frames.size()) != a.frameCount)
        return false;
    // The rate is at least 1, so the division is defined. For 48 frames at 24 a second, the length
    // comes to 2 seconds.
    a.frameTime = 1.0f / static_cast<float>(a.frameRate);
    a.length = static_cast<float>(a.frameCount) * a.frameTime;
    a.time = 0.0f;
    out = std::move(a);
    return true;
}

MD5ANIM* iAnimationCreate(char* path) {
    const int slot = gAnimationTable.ReserveSlot();
    if (!slot) return nullptr;
    AnimationRecord& r = gAnimationTable.Slot(slot);
    // A private copy gives iFileNameOnly a writable buffer and turns a null path into an empty
    // string.
    std::string p = path ? path : "";
    char base[260] = {};
    iFileNameOnly(p.data(), base);
    r.name = base;

    AnimationSetRecord data;
    std::string text;
    // The tests run left to right, so the null test guards the calls after it. On failure the name
    // set above is cleared again and the slot isn't committed.
    if (!path || !iFileExists(path) || !win32::ReadWholeFile(path, text) || !Md5AnimParse(text, data)) {
        r.name.clear();
        Show("can't read md5anim file\n%s", path);
        return nullptr;
    }
    r.data = std::move(data);
    gAnimationSetsChanged = true;
    gAnimationTable.CommitSlot(slot);
    return ke2::HandleFromSlot<MD5ANIM>(slot);
}

// Replacing the data releases its vectors. MarkFreed needs the handle's number, so it must run
// before the caller's pointer is set to null through the reference.
bool iAnimationDestroy(MD5ANIM*& animation) {
    AnimationRecord* r = AnimationGet(animation);
    if (!r) return false;
    r->name.clear();
    r->data = AnimationSetRecord();
    gAnimationTable.MarkFreed(reinterpret_cast<intptr_t>(animation));
    animation = nullptr;
    return true;
}

// ZipExtractAndLoad is handed the loader as a callback, so an archived animation gets the same
// checks and messages as one loaded from disk.
MD5ANIM* iAnimationFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                 bool deleteExtracted) {
    return ke2::ZipExtractAndLoad(archivePath, itemName, extension, password, deleteExtracted,
                                  [](char* file) { return iAnimationCreate(file); });
}

MD5ANIM* iAnimationFromBinaryFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                           bool deleteExtracted) {
    return ke2::ZipExtractAndLoad(archivePath, itemName, extension, password, deleteExtracted,
                                  [](char* file) { return iAnimationFromBinaryCreate(file); });
}
