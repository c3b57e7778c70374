// Sound synthesis for the generated game sounds and music: oscillators, filters, envelopes and the
// loop builders. Buffers are float samples at 44,100 Hz in [-1, 1].
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

namespace assetkit::synth {

constexpr double kRate = 44100.0;
constexpr double kTau = 6.283185307179586;
using Buffer = std::vector<float>;

inline size_t Frames(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

// A phase accumulator in cycles; the band-limited shapes use a polynomial step correction.
struct Osc {
    double phase = 0;
    double Advance(double hz) {
        const double p = phase;
        phase += hz / kRate;
        phase -= std::floor(phase);
        return p;
    }
    double Sine(double hz) { return std::sin(kTau * Advance(hz)); }
    double Saw(double hz) {
        const double dt = hz / kRate, p = Advance(hz);
        return 2.0 * p - 1.0 - Blep(p, dt);
    }
    double Square(double hz, double width = 0.5) {
        const double dt = hz / kRate, p = Advance(hz);
        double q = p - width;
        q -= std::floor(q);
        return (p < width ? 1.0 : -1.0) + Blep(p, dt) - Blep(q, dt);
    }
    double Triangle(double hz) {
        const double p = Advance(hz);
        return 4.0 * std::fabs(p - 0.5) - 1.0;
    }
    static double Blep(double t, double dt) {
        if (dt <= 0) return 0;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0;
    }
};

// A state-variable filter (trapezoidal form, stable at any cutoff below Nyquist).
struct Svf {
    double ic1 = 0, ic2 = 0, low = 0, band = 0, high = 0;
    double Process(double x, double cutoff, double q) {
        if (cutoff != cutoff_ || q != q_) {
            cutoff_ = cutoff;
            q_ = q;
            const double g = std::tan(3.141592653589793 * std::fmin(cutoff, kRate * 0.45) / kRate);
            k = 1.0 / std::fmax(q, 0.05);
            a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        }
        const double v3 = x - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
        return low;
    }

  private:
    double cutoff_ = -1, q_ = -1, k = 0, a1 = 0, a2 = 0, a3 = 0;
};

// Attack then exponential decay (time constant `decay`), from t = 0.
inline double AttackDecay(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}
// Linear fades over the first and last `edge` seconds, so one-shots start and stop without a click.
void Edges(Buffer& b, double edge);
// Exponential interpolation from a to b as t goes 0..1.
inline double Sweep(double a, double b, double t) {
    return a * std::pow(b / a, std::fmin(1.0, std::fmax(0.0, t)));
}

// Loops. Fold: what rings on past `length` is added to the start, as the previous pass of the loop
// would; exact for sounds made of events through linear effects. Crossfade: the last `fade` seconds
// past `length` are blended into the start at equal power, for continuous noise.
void LoopFold(Buffer& b, size_t length);
void LoopCrossfade(Buffer& b, size_t length, size_t fade);

// Scales all channels together so the largest magnitude is `peak`.
void Normalize(std::vector<Buffer>& channels, double peak);
// Removes the mean.
void RemoveDc(Buffer& b);

} // namespace assetkit::synth
