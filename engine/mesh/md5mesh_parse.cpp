// The md5mesh text: whitespace-separated byte tokens (parentheses and braces are tokens of their
// own), with every count and index checked before it is used.
#include "mesh/md5mesh.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

// A cursor over the file's bytes that only moves forward. A failed read does not step back, so
// callers give up at the first false. The string is held by reference and the tokens are views
// into it, so it must outlive both.
class Tokens {
  public:
    explicit Tokens(const std::string& bytes) : s_(bytes) {}

    // Only blanks end a token, so "( 1" is read as two tokens but "(1" as one, which Expect("(")
    // then refuses. The cursor stops on the blank after the token, not past it.
    bool Next(std::string_view& token) {
        while (at_ < s_.size() && Space(s_[at_]))
            ++at_;
        if (at_ >= s_.size()) return false;
        const size_t start = at_;
        while (at_ < s_.size() && !Space(s_[at_]))
            ++at_;
        token = std::string_view(s_).substr(start, at_ - start);
        return true;
    }
    // Next leaves the newline unread, so calling this after the last token of a line ends that
    // same line and does not swallow the following one.
    void RestOfLine() {
        while (at_ < s_.size() && s_[at_] != '\n')
            ++at_;
        if (at_ < s_.size()) ++at_;
    }
    bool Expect(std::string_view wanted) {
        std::string_view t;
        return Next(t) && t == wanted;
    }
    // The number must fill the whole token: "12" passes, while "12a" and values beyond 64 bits
    // fail.
    bool Int(int64_t& out) {
        std::string_view t;
        if (!Next(t)) return false;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
        return r.ec == std::errc() && r.ptr == t.data() + t.size();
    }
    bool Float(float& out) {
        std::string_view t;
        if (!Next(t)) return false;
        // from_chars does not accept a leading plus, so it is removed first. It does accept "nan"
        // and "inf", which the isfinite test below turns away.
        if (!t.empty() && t[0] == '+') t.remove_prefix(1);
        const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
        return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(out);
    }
    // A count of lines still to come: each takes at least minBytes of what is left (divided, not
    // multiplied, so that no count wraps past the check).
    bool Count(int64_t& out, size_t minBytes) {
        // With 100 bytes left and 16 per line, at most 100 / 16 + 1 = 7 is accepted. This keeps a
        // made-up count from reserving far more memory than the file could fill. The sign is
        // tested before the cast, which would turn -1 into a huge number.
        return Int(out) && out >= 0 && static_cast<uint64_t>(out) <= (s_.size() - at_) / minBytes + 1;
    }
    // A quoted name: may hold blanks; the quotes are dropped.
    bool Quoted(std::string& out) {
        std::string_view t;
        if (!Next(t) || t.empty() || t[0] != '"') return false;
        std::string name(t);
        // A name with blanks arrives in pieces: for "left arm" the token ends after left, and the
        // loop adds the rest up to the closing quote. The size test catches a lone quote, which is
        // an opening one and not also the closing one.
        if (name.size() < 2 || name.back() != '"') {
            while (at_ < s_.size() && s_[at_] != '"')
                name.push_back(s_[at_++]);
            if (at_ >= s_.size()) return false;
            name.push_back(s_[at_++]);
        }
        out = name.substr(1, name.size() - 2);
        return true;
    }

  private:
    static bool Space(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    const std::string& s_;
    size_t at_ = 0;
};

// File (x, y, z) to engine axes: second and third swapped.
bool Vector(Tokens& in, float out[3]) {
    // ( 1 2 3 ) becomes 1, 3, 2. Joint positions, the x, y, z of joint quaternions and weight
    // positions all pass through here, so they share the same axes.
    float x, y, z;
    if (!in.Expect("(") || !in.Float(x) || !in.Float(y) || !in.Float(z) || !in.Expect(")")) return false;
    out[0] = x;
    out[1] = z;
    out[2] = y;
    return true;
}

bool Joints(Tokens& in, int64_t count, std::vector<MeshJointRecord>& joints) {
    if (!in.Expect("{")) return false;
    joints.assign(static_cast<size_t>(count), MeshJointRecord());
    for (int64_t i = 0; i < count; ++i) {
        MeshJointRecord& j = joints[i];
        std::string name;
        int64_t parent;
        float p[3], q[3];
        if (!in.Quoted(name) || !in.Int(parent) || !Vector(in, p) || !Vector(in, q)) return false;
        // Joint 0 can therefore only have parent -1, and joint 3 one of -1 to 2. Code that walks
        // the joints in order finds each parent handled before its children.
        if (parent < -1 || parent >= i) return false; // parents come first
        in.RestOfLine();
        j.wideName.assign(name.begin(), name.end());
        // The assign above sets the length; this loop rewrites the characters through unsigned
        // char, because a signed byte 0xE9 would widen to a negative value and not to 0x00E9.
        for (size_t k = 0; k < name.size(); ++k)
            j.wideName[k] = static_cast<wchar_t>(static_cast<unsigned char>(name[k]));
        j.parent = static_cast<int32_t>(parent);
        j.position = {p[0], p[1], p[2]};
        // A unit quaternion has w * w = 1 - x * x - y * y - z * z: for (0, 0, 0.6), t is 0.64 and
        // w is -0.8. Rounding can push t below zero, where the root would be NaN, so w is 0 then.
        // The sign matters: a positive w with the same x, y, z would turn the opposite way.
        const float t = 1.0f - q[0] * q[0] - q[1] * q[1] - q[2] * q[2];
        j.orientation = {q[0], q[1], q[2], t < 0.0f ? 0.0f : -std::sqrt(t)};
        j.worldPosition = j.position;
        j.worldOrientation = j.orientation;
    }
    return in.Expect("}");
}

// The sections may come in any order, and an unknown key costs only its line. Vertices can thus
// name weights that are read later, which is why those ranges are checked after the closing brace.
bool Block(Tokens& in, size_t jointCount, Md5MeshBlock& block) {
    if (!in.Expect("{")) return false;
    std::string_view key;
    while (true) {
        if (!in.Next(key)) return false;
        if (key == "}") break;
        int64_t n = 0;
        if (key == "shader") {
            std::string name;
            if (!in.Quoted(name)) return false;
            in.RestOfLine();
        } else if (key == "numverts") {
            if (!in.Count(n, 16)) return false;
            in.RestOfLine();
            block.weightedVertices.assign(static_cast<size_t>(n), MeshWeightedVertexRecord());
            for (auto& v : block.weightedVertices) {
                int64_t index, first, count;
                // The line's first word and its index are read but not compared with anything:
                // records are stored in the order of the lines.
                if (!in.Next(key) || !in.Int(index) || !in.Expect("(") || !in.Float(v.s) || !in.Float(v.t) ||
                    !in.Expect(")") || !in.Int(first) || !in.Int(count))
                    return false;
                if (first < 0 || count < 0 || first > INT32_MAX || count > INT32_MAX) return false;
                v.firstWeight = static_cast<int32_t>(first);
                v.weightCount = static_cast<int32_t>(count);
                in.RestOfLine();
            }
        } else if (key == "numtris") {
            if (!in.Count(n, 8)) return false;
            in.RestOfLine();
            block.faces.assign(static_cast<size_t>(n), MESHFACE{});
            for (auto& f : block.faces) {
                int64_t index, k[3];
                if (!in.Next(key) || !in.Int(index) || !in.Int(k[0]) || !in.Int(k[1]) || !in.Int(k[2]))
                    return false;
                for (int c = 0; c < 3; ++c) {
                    if (k[c] < 0 || k[c] > UINT32_MAX) return false;
                    f.index[c] = static_cast<uint32_t>(k[c]);
                }
                in.RestOfLine();
            }
        } else if (key == "numweights") {
            if (!in.Count(n, 16)) return false;
            in.RestOfLine();
            block.weights.assign(static_cast<size_t>(n), MeshWeightRecord());
            for (auto& w : block.weights) {
                int64_t index, joint;
                if (!in.Next(key) || !in.Int(index) || !in.Int(joint) || !in.Float(w.bias) ||
                    !Vector(in, w.position))
                    return false;
                // This can be checked at once, since Md5MeshParse lets no block start before the
                // announced joints are read.
                if (joint < 0 || static_cast<uint64_t>(joint) >= jointCount) return false;
                w.joint = static_cast<int32_t>(joint);
                in.RestOfLine();
            }
        } else {
            in.RestOfLine();
        }
    }
    // Indices within the block.
    const size_t vertices = block.weightedVertices.size();
    if (vertices == 0) return false;
    for (const MESHFACE& f : block.faces)
        for (uint32_t k : f.index)
            if (k >= vertices) return false;
    // The sum is taken in 64 bits because two large 32-bit values, such as 2147483647 and 1, would
    // overflow a 32-bit int.
    for (const auto& v : block.weightedVertices)
        if (static_cast<uint64_t>(v.firstWeight) + static_cast<uint64_t>(v.weightCount) >
            block.weights.size())
            return false;
    return true;
}

} // namespace

bool Md5MeshParse(const std::string& bytes, Md5MeshFile& out) {
    out = Md5MeshFile();
    Tokens in(bytes);
    // -1 means that no numMeshes was seen yet, which fails both the test at each block and the one
    // at the end.
    int64_t numJoints = 0, numMeshes = -1;
    bool jointsRead = false;
    std::string_view t;
    while (in.Next(t)) {
        // The whole line is skipped, so words inside the command text are not taken for keys.
        if (t == "commandline") {
            in.RestOfLine();
        } else if (t == "numJoints") {
            // Once the joints are read their number is fixed; a later numJoints fails the file.
            if (!in.Count(numJoints, 16) || jointsRead) return false;
        } else if (t == "numMeshes") {
            if (!in.Count(numMeshes, 8) || numMeshes < 1 || numMeshes > INT32_MAX || !out.blocks.empty())
                return false;
            out.numMeshes = static_cast<int>(numMeshes);
        } else if (t == "joints") {
            if (jointsRead || !Joints(in, numJoints, out.joints)) return false;
            jointsRead = true;
        } else if (t == "mesh") {
            // The joints come before the blocks, and there are at most numMeshes blocks.
            if (numMeshes < 1 || static_cast<int64_t>(out.blocks.size()) >= numMeshes) return false;
            if (numJoints > 0 && !jointsRead) return false;
            out.blocks.emplace_back();
            if (!Block(in, out.joints.size(), out.blocks.back())) return false;
        }
    }
    // Fewer blocks than announced also fail: numMeshes 3 with two blocks gives false. After a
    // false, out may hold a partly read file.
    return numMeshes >= 1 && static_cast<int64_t>(out.blocks.size()) == numMeshes;
}
