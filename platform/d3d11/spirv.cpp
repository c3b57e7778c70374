// The little of SPIR-V the layer reads: the header and the entry points.
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "d3d11/internal.h"

namespace d3d11::detail {

bool SpirvHasStage(const void* code, SIZE_T size, D3D11_SHADER_STAGE stage) {
    constexpr uint32_t kMagic = 0x07230203u, kOpEntryPoint = 15;
    if (!code || size < 20 || size % 4) return false;
    const size_t words = size / 4;
    auto word = [&](size_t i) {
        uint32_t w;
        std::memcpy(&w, static_cast<const uint8_t*>(code) + i * 4, 4);
        return w;
    };
    if (word(0) != kMagic) return false;
    for (size_t i = 5; i < words;) {
        uint32_t w = word(i), count = w >> 16, op = w & 0xFFFF;
        if (count == 0 || i + count > words) return false;
        if (op == kOpEntryPoint && count >= 3 && word(i + 1) == static_cast<uint32_t>(stage)) return true;
        i += count;
    }
    return false;
}

// The stage's output gl_ClipDistance array: its length when the module uses clip distances (glslang
// declares the member in every gl_PerVertex block, but the capability only when it is used).
UINT SpirvClipDistances(const void* code, SIZE_T size) {
    constexpr uint32_t kOpCapability = 17, kOpTypeArray = 28, kOpTypeStruct = 30, kOpTypePointer = 32,
                       kOpConstant = 43, kOpMemberDecorate = 72, kCapabilityClipDistance = 32, kBuiltIn = 11,
                       kClipDistance = 3, kOutput = 3;
    if (!code || size < 20 || size % 4) return 0;
    const size_t words = size / 4;
    auto word = [&](size_t i) {
        uint32_t w;
        std::memcpy(&w, static_cast<const uint8_t*>(code) + i * 4, 4);
        return w;
    };
    // The capabilities open the module: most stages declare no clip distance, and are done with here
    // before any table is built.
    bool uses = false;
    for (size_t i = 5; i < words;) {
        uint32_t w = word(i), count = w >> 16, op = w & 0xFFFF;
        if (count == 0 || i + count > words || op != kOpCapability) break;
        if (count >= 2 && word(i + 1) == kCapabilityClipDistance) uses = true;
        i += count;
    }
    if (!uses) return 0;
    std::map<uint32_t, uint32_t> constants, arrayLength; // id -> value; array type -> length id
    std::map<uint32_t, std::vector<uint32_t>> structs;   // struct type -> member types
    std::map<uint32_t, uint32_t> clipMember;             // struct type -> member index
    std::vector<uint32_t> outputPointees;
    for (size_t i = 5; i < words;) {
        uint32_t w = word(i), count = w >> 16, op = w & 0xFFFF;
        if (count == 0 || i + count > words) return 0;
        if (op == kOpConstant && count >= 4) constants[word(i + 2)] = word(i + 3);
        if (op == kOpTypeArray && count >= 4) arrayLength[word(i + 1)] = word(i + 3);
        if (op == kOpTypeStruct && count >= 2)
            for (uint32_t m = 2; m < count; ++m)
                structs[word(i + 1)].push_back(word(i + m));
        if (op == kOpMemberDecorate && count >= 5 && word(i + 3) == kBuiltIn && word(i + 4) == kClipDistance)
            clipMember[word(i + 1)] = word(i + 2);
        if (op == kOpTypePointer && count >= 4 && word(i + 2) == kOutput)
            outputPointees.push_back(word(i + 3));
        i += count;
    }
    for (uint32_t type : outputPointees) {
        auto member = clipMember.find(type);
        auto st = structs.find(type);
        if (member == clipMember.end() || st == structs.end() || member->second >= st->second.size())
            continue;
        auto length = arrayLength.find(st->second[member->second]);
        if (length == arrayLength.end()) continue;
        auto value = constants.find(length->second);
        if (value != constants.end()) return std::min<UINT>(value->second, 8);
    }
    return 0;
}

} // namespace d3d11::detail
