// Stage interfaces read from SPIR-V, so a pipeline whose stages do not fit together is reported when it
// is made: OpenGL links each stage on its own and only gives undefined values for a mismatch.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {

// Read tests the scalar, vector and matrix opcodes as one range, which works because 20 to 24 are
// consecutive.
constexpr uint32_t kOpTypeBool = 20, kOpTypeInt = 21, kOpTypeFloat = 22, kOpTypeVector = 23,
                   kOpTypeMatrix = 24, kOpTypeArray = 28, kOpTypeStruct = 30, kOpTypePointer = 32,
                   kOpConstant = 43, kOpVariable = 59, kOpDecorate = 71;
constexpr uint32_t kDecorationPatch = 15, kDecorationLocation = 30, kDecorationComponent = 31;
constexpr uint32_t kInput = 1, kOutput = 3;

// Indexed by the stage number that PipelineMismatch loops over, so the order must stay the same as
// in its stages array.
const char* const kStageNames[5] = {"vertex", "hull", "domain", "geometry", "pixel"};

// A stage's user-defined inputs and outputs by location * 4 + component, as type text ("f32x4",
// "u32x1[3]"); per-vertex arrays of the tessellation and geometry stages without their outer array.
struct Interface {
    // Ordered by key, so the first mismatch reported is the one at the lowest location.
    std::map<uint32_t, std::string> inputs, outputs;
};

// Gathers types, constants, decorations and variables in one pass, and resolves the variables only
// afterwards, when every id they refer to has been seen.
Interface Read(const uint8_t* code, size_t size, int stage) {
    Interface out;
    const size_t words = size / 4;
    auto word = [&](size_t i) {
        uint32_t w;
        // Copied rather than read through a cast pointer, since the code need not be aligned to
        // four bytes.
        std::memcpy(&w, code + i * 4, 4);
        return w;
    };
    std::map<uint32_t, std::vector<uint32_t>> types; // id -> opcode and operands after the result id
    std::map<uint32_t, uint32_t> constants, location, component;
    std::map<uint32_t, bool> patch;
    struct Variable {
        uint32_t id, pointer, storage;
    };
    std::vector<Variable> variables;
    for (size_t i = 5; i < words;) {
        // The high half of an instruction's first word is its length in words and the low half its
        // opcode: 0x0004003B is a 4-word OpVariable (59).
        uint32_t w = word(i), count = w >> 16, op = w & 0xFFFF;
        // A zero length would never advance and an overlong one would read past the end. Either
        // stops the scan, and what was read so far is still used.
        if (count == 0 || i + count > words) break;
        if ((op >= kOpTypeBool && op <= kOpTypeMatrix) || op == kOpTypeArray || op == kOpTypeStruct ||
            op == kOpTypePointer) {
            // Element 0 is the opcode and the operands follow without the result id, so a
            // 4-component vector is stored as {23, component type id, 4}.
            std::vector<uint32_t> t{op};
            for (uint32_t k = 2; k < count; ++k)
                t.push_back(word(i + k));
            if (count >= 2) types[word(i + 1)] = t;
        }
        // Constants and variables carry their type before their result id, the reverse of type
        // declarations, so the id is at i + 2. Only the first value word is kept, which is enough
        // for 32-bit array lengths.
        if (op == kOpConstant && count >= 4) constants[word(i + 2)] = word(i + 3);
        if (op == kOpVariable && count >= 4) variables.push_back({word(i + 2), word(i + 1), word(i + 3)});
        if (op == kOpDecorate && count >= 3) {
            uint32_t target = word(i + 1), decoration = word(i + 2);
            if (decoration == kDecorationLocation && count >= 4) location[target] = word(i + 3);
            if (decoration == kDecorationComponent && count >= 4) component[target] = word(i + 3);
            if (decoration == kDecorationPatch) patch[target] = true;
        }
        i += count;
    }
    // Type text, recursively (depth-limited against malformed modules).
    auto describe = [&](auto& self, uint32_t id, int depth) -> std::string {
        auto it = types.find(id);
        if (it == types.end() || depth > 8) return "?";
        const std::vector<uint32_t>& t = it->second;
        switch (t[0]) {
        case kOpTypeBool:
            return "b";
        case kOpTypeInt:
            // Element 1 is the width and element 2 the signedness, so {21, 32, 1} becomes "i32".
            return (t.size() > 2 && t[2] ? "i" : "u") + std::to_string(t.size() > 1 ? t[1] : 0);
        case kOpTypeFloat:
            return "f" + std::to_string(t.size() > 1 ? t[1] : 0);
        case kOpTypeVector:
        case kOpTypeMatrix:
            if (t.size() < 3) return "?";
            // Built from the inside out: a matrix of four 4-component float columns becomes
            // "f32x4m4".
            return self(self, t[1], depth + 1) + (t[0] == kOpTypeVector ? "x" : "m") + std::to_string(t[2]);
        case kOpTypeArray:
            if (t.size() < 3) return "?";
            // A length that is not a plain constant has no entry in the table and shows as 0.
            return self(self, t[1], depth + 1) + "[" + std::to_string(constants[t[2]]) + "]";
        case kOpTypeStruct: {
            std::string s = "{";
            for (size_t m = 1; m < t.size(); ++m)
                s += (m > 1 ? "," : "") + self(self, t[m], depth + 1);
            return s + "}";
        }
        }
        return "?";
    };
    // Hull, domain and geometry stages read one element per vertex, but only the hull stage also
    // writes such an array. The outer length is removed below because the neighbouring stage does
    // not declare it.
    bool arrayedIn = stage >= int(D3D11_STAGE_HS) && stage <= int(D3D11_STAGE_GS);
    bool arrayedOut = stage == int(D3D11_STAGE_HS);
    for (const Variable& v : variables) {
        // Variables without a location of their own are skipped. That covers built-ins such as
        // gl_Position, and blocks that carry locations only on their members.
        if ((v.storage != kInput && v.storage != kOutput) || !location.count(v.id)) continue;
        auto pointer = types.find(v.pointer);
        if (pointer == types.end() || pointer->second.size() < 3) continue;
        uint32_t type = pointer->second[2];
        bool input = v.storage == kInput;
        // Per-patch variables have no per-vertex array, so an array type on them is a real part of
        // the interface and is kept.
        if ((input ? arrayedIn : arrayedOut) && !patch[v.id]) {
            auto array = types.find(type);
            if (array != types.end() && array->second[0] == kOpTypeArray && array->second.size() > 1)
                type = array->second[1];
        }
        // Location 2, component 1 gives key 9, and Where turns it back with / 4 and % 4. A missing
        // component counts as 0.
        uint32_t key = location[v.id] * 4 + component[v.id];
        (input ? out.inputs : out.outputs)[key] = (patch[v.id] ? "patch " : "") + describe(describe, type, 0);
    }
    return out;
}

std::string Where(uint32_t key) {
    return "location " + std::to_string(key / 4) + (key % 4 ? " component " + std::to_string(key % 4) : "");
}

} // namespace

// Compares each bound stage with the nearest bound one before it, so with only vertex and pixel
// stages the pixel inputs are checked against the vertex outputs. The first stage's inputs and
// outputs that nobody reads are not reported. Returns the first mismatch, or an empty string when
// the stages fit.
std::string PipelineMismatch(ShaderState* const stages[5]) {
    int producer = -1;
    Interface before;
    for (int s = 0; s < 5; ++s) {
        if (!stages[s]) continue;
        Interface now = Read(stages[s]->code, stages[s]->codeSize, s);
        if (producer >= 0)
            for (const auto& [key, type] : now.inputs) {
                auto it = before.outputs.find(key);
                if (it == before.outputs.end())
                    return std::string("the ") + kStageNames[s] + " stage reads " + Where(key) + " (" + type +
                           "), which the " + kStageNames[producer] + " stage does not write";
                // The text must match exactly: reading "f32x3" where "f32x4" is written counts as
                // a mismatch, and so does a "patch " prefix on one side only.
                if (it->second != type)
                    return std::string("the ") + kStageNames[s] + " stage reads " + Where(key) + " as " +
                           type + ", the " + kStageNames[producer] + " stage writes " + it->second;
            }
        // Moved on only after the check, so that the messages above still name the stage that
        // wrote the outputs.
        producer = s;
        before = std::move(now);
    }
    return {};
}

} // namespace d3d11::detail
