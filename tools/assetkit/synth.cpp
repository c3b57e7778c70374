// Loop builders, edges and levels of the synthesiser.
#include "synth.h"

#include <algorithm>

namespace assetkit::synth {

void Edges(Buffer& b, double edge) {
    // Capped at half the buffer so the two fades never overlap.
    const size_t n = std::min(Frames(edge), b.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / n;
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

void LoopFold(Buffer& b, size_t length) {
    // The modulo wraps tails longer than one pass: with length 100, sample 250 lands on index 50.
    for (size_t i = length; i < b.size(); ++i)
        b[(i - length) % length] += b[i];
    b.resize(length);
}

void LoopCrossfade(Buffer& b, size_t length, size_t fade) {
    // Only samples past `length` can be blended: 120 samples with length 100 cut a fade of 50 to
    // 20, and none past it gives 0.
    fade = std::min({fade, length, b.size() - std::min(b.size(), length)});
    for (size_t i = 0; i < fade; ++i) {
        const double t = (i + 0.5) / fade;
        // The start begins as nearly pure b[length], which follows on from b[length - 1], so the
        // seam is continuous.
        b[i] = static_cast<float>(b[i] * std::sin(0.5 * 3.141592653589793 * t) +
                                  b[length + i] * std::cos(0.5 * 3.141592653589793 * t));
    }
    b.resize(length);
}

void Normalize(std::vector<Buffer>& channels, double peak) {
    float top = 0;
    for (const Buffer& b : channels)
        for (float v : b)
            top = std::max(top, std::fabs(v));
    if (top <= 0) return;
    const float g = static_cast<float>(peak / top);
    for (Buffer& b : channels)
        for (float& v : b)
            v *= g;
}

void RemoveDc(Buffer& b) {
    if (b.empty()) return;
    double mean = 0;
    for (float v : b)
        mean += v;
    mean /= b.size();
    for (float& v : b)
        v = static_cast<float>(v - mean);
}

} // namespace assetkit::synth
