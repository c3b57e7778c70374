// The physics text files' lines, and the multi-shape file: its counts checked against what the
// lines hold, and the two readers on top.
#include "physics/physx_text_files.h"

#include <cstdlib>

namespace {

// Lines per record: box, sphere, capsule, convex. The last three of each are the material values.
constexpr long long kRecordLines[4] = {16, 14, 15, 14};
// More shapes of one kind than an actor is built with.
constexpr long long kMostShapes = 4096;

float Number(std::string_view line) {
    return std::strtof(std::string(line).c_str(), nullptr);
}

// The four counts; false when one is no number from 0 up, or the records they announce need more
// lines than follow them. Each count is bounded by the lines left, so no product overflows.
bool CountsRead(const std::vector<std::string_view>& lines, long long counts[4]) {
    if (lines.size() < 4) return false;
    long long left = static_cast<long long>(lines.size()) - 4;
    for (int k = 0; k < 4; ++k) {
        const double v = std::strtod(std::string(lines[size_t(k)]).c_str(), nullptr);
        if (!(v >= 0) || v > static_cast<double>(left / kRecordLines[k])) return false; // NaN fails too
        counts[k] = static_cast<long long>(v);
        left -= counts[k] * kRecordLines[k];
    }
    return true;
}

} // namespace

std::vector<std::string_view> PhysxTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool MultiShapeFileRead(std::string_view text, MultiShapeFile& out) {
    out = MultiShapeFile();
    const std::vector<std::string_view> lines = PhysxTextLines(text);
    long long counts[4];
    if (!CountsRead(lines, counts)) return false;
    for (int k = 0; k < 4; ++k) {
        if (counts[k] > kMostShapes) return false;
        out.counts[k] = static_cast<int>(counts[k]);
    }
    size_t at = 4;
    auto number = [&] { return Number(lines[at++]); };
    auto vec = [&] {
        const float x = number(), y = number(), z = number();
        return D3DXVECTOR3(x, y, z);
    };
    auto quat = [&] {
        const float x = number(), y = number(), z = number(), w = number();
        return D3DXQUATERNION(x, y, z, w);
    };
    // Each record ends with three spare lines and its material values, read past here. A box holds
    // its spare lines between its size and its orientation.
    constexpr size_t kTail = 6;
    for (int i = 0; i < out.counts[0]; ++i) {
        out.boxAt.push_back(vec());
        out.boxSize.push_back(vec());
        at += kTail / 2;
        out.boxTurn.push_back(quat());
        at += kTail / 2;
    }
    for (int i = 0; i < out.counts[1]; ++i) {
        out.sphereAt.push_back(vec());
        out.sphereRadius.push_back(number());
        out.sphereTurn.push_back(quat());
        at += kTail;
    }
    for (int i = 0; i < out.counts[2]; ++i) {
        out.capsuleAt.push_back(vec());
        out.capsuleRadius.push_back(number());
        out.capsuleHeight.push_back(number());
        out.capsuleTurn.push_back(quat());
        at += kTail;
    }
    for (int i = 0; i < out.counts[3]; ++i) {
        out.convexPaths.emplace_back(lines[at++]);
        out.convexAt.push_back(vec());
        out.convexTurn.push_back(quat());
        at += kTail;
    }
    return true;
}

void MultiShapeFileMaterialRead(std::string_view text, int shapeType, int shapeIndex, float values[3]) {
    values[0] = values[1] = values[2] = 0;
    const std::vector<std::string_view> lines = PhysxTextLines(text);
    long long counts[4];
    if (shapeType < 1 || shapeType > 4 || shapeIndex < 0 || !CountsRead(lines, counts)) return;
    const int kind = shapeType - 1;
    if (shapeIndex >= counts[kind]) return;
    long long at = 4;
    for (int k = 0; k < kind; ++k)
        at += counts[k] * kRecordLines[k];
    at += (shapeIndex + 1) * kRecordLines[kind] - 3;
    for (int i = 0; i < 3; ++i)
        values[i] = Number(lines[size_t(at) + size_t(i)]);
}
