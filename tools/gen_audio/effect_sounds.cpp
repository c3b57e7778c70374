// The effect sounds, synthesised: weapons, the bike's engine layers and noises, the sound barrier
// and the menu blips. Loops use whole-hertz partials (so a one- or two-second loop holds whole
// cycles) and noise blended across the seam; stereo files differ between channels by a hertz of
// detune and their own noise.
#include "game_sounds.h"
#include "random.h"

#include <array>
#include <cmath>

namespace gen_audio {
namespace {

using namespace assetkit::synth;
using assetkit::Pcg32;

double T(size_t i) {
    return i / kRate;
}

// `path` is only a key for the seed. The same key and channel always replay the same sequence, so
// two layers of a Mix that share a key draw identical noise; give a layer its own key to make it
// independent.
struct Noise {
    Pcg32 rng;
    Noise(const std::string& path, int ch) : rng(Pcg32::For(path, static_cast<uint64_t>(ch) + 1)) {}
    double operator()() { return rng.Signed(); }
};

using Render = std::function<void(Buffer&, int)>;

// Partials at whole-hertz frequencies (f, amplitude) with a tremolo of whole-hertz rate.
Render Hum(std::vector<std::pair<double, double>> partials, double tremoloHz, double depth) {
    // The closure outlives this call, so it captures by copy. Its oscillators are created inside,
    // so every rendering starts from phase zero and repeats exactly.
    return [=](Buffer& b, int ch) {
        std::vector<Osc> osc(partials.size());
        for (size_t i = 0; i < b.size(); ++i) {
            double v = 0;
            // The detune grows with the partial's index: 150 and 300 Hz become 151 and 302 Hz in
            // channel 1, still whole hertz, so the loop still closes.
            for (size_t k = 0; k < partials.size(); ++k)
                v += partials[k].second * osc[k].Sine(partials[k].first + ch * (k + 1));
            // The gain moves between 1 - depth and 1; a depth of 0.5 swings it from 0.5 to 1.
            const double trem = 1.0 - depth * 0.5 * (1.0 + std::sin(kTau * tremoloHz * T(i)));
            b[i] = static_cast<float>(v * trem);
        }
    };
}

// Filtered noise: band-pass at `hz` (or low-pass when q < 0), with a slow whole-hertz swell.
Render Hiss(const std::string& path, double hz, double q, double swellHz, double swell, double tone = 0,
            double toneHz = 0) {
    return [=](Buffer& b, int ch) {
        Noise n(path, ch);
        Svf f;
        Osc o;
        for (size_t i = 0; i < b.size(); ++i) {
            // The swell also moves the cutoff, by 0.3 of its depth: 3000 Hz with a swell of 0.6
            // ranges over 2460 to 3540 Hz. The sign of `q` only selects the output below, so the
            // filter gets its magnitude.
            f.Process(n(), hz * (1.0 + 0.3 * swell * std::sin(kTau * swellHz * T(i))), std::fabs(q));
            const double s = q < 0 ? f.low : f.band;
            // Adding `ch` to the sine's phase shifts the swell by one radian between channels, so
            // they do not rise and fall together.
            b[i] = static_cast<float>(s * (1.0 - swell * 0.5 * (1 + std::sin(kTau * swellHz * T(i) + ch))) +
                                      tone * o.Sine(toneHz + ch));
        }
    };
}

// A falling or rising buzz with a noise click at its onset. `from` and `to` must both be positive,
// because Sweep interpolates by their ratio.
Render Zap(double from, double to, double decay, double noise, const std::string& path) {
    return [=](Buffer& b, int ch) {
        Noise n(path, ch);
        Osc a, c;
        Svf f;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = T(i);
            // The glide is timed by `decay`, not by the length of the sound: 0.07 gives 0.21 s,
            // after which Sweep holds `to`. A shorter sound stops partway, as warp_1 does: 0.45 s
            // of a 1.5 s glide takes 180 Hz to about 391 Hz.
            const double hz = Sweep(from, to, t / (decay * 3)) * (1 + 0.004 * ch);
            const double tone = 0.6 * a.Saw(hz) + 0.4 * c.Square(hz * 0.5, 0.3);
            // The low-pass follows the pitch, keeping the timbre steady through the glide. Svf
            // limits the cutoff to 0.45 of the rate, so a 5000 Hz start gets 19845 Hz instead of
            // 20000.
            f.Process(tone, hz * 4, 0.9);
            const double click = noise * n() * AttackDecay(t, 0.0005, 0.01);
            // The click passes through this envelope as well, so its own 0.5 ms attack is slowed:
            // at 0.5 ms the outer gain is still 0.25.
            b[i] = static_cast<float>((f.low + click) * AttackDecay(t, 0.002, decay));
        }
    };
}

// A band-passed noise sweep with a low boom: bursts, launches, explosions.
Render Burst(const std::string& path, double fromHz, double toHz, double sweepTime, double decay,
             double boomHz, double boom, double attack = 0.002) {
    return [=](Buffer& b, int ch) {
        Noise n(path, ch);
        Svf f;
        Osc o;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = T(i);
            f.Process(n(), Sweep(fromHz, toHz, t / sweepTime), 0.8);
            // The boom drops an octave over `decay` seconds, for example 60 to 30 Hz in 0.45 s. It
            // has no channel term, so it is identical in both channels and only the noise is
            // spread.
            const double low =
                boom * o.Sine(Sweep(boomHz, boomHz * 0.5, t / decay)) * AttackDecay(t, 0.003, decay * 0.6);
            // `low` is added outside the noise envelope: a long `attack` delays the noise while
            // the boom still arrives within 3 ms.
            b[i] = static_cast<float>((f.low * 0.8 + f.band * 0.6) * AttackDecay(t, attack, decay) + low);
        }
    };
}

// Inharmonic partials (a struck metal ring) with a noise crack.
Render Ring(const std::string& path, double hz, double decay, double crack) {
    return [=](Buffer& b, int ch) {
        Noise n(path, ch);
        const double ratios[] = {1.0, 2.76, 5.40, 8.93};
        Osc o[4];
        Svf f;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = T(i);
            double v = 0;
            // Higher partials are quieter and die sooner, both by 1 / (1 + k): a decay of 0.5
            // gives 0.5, 0.25, 0.167 and 0.125 s. The top ratio must keep hz * 8.93 below half the
            // sample rate; 1400 Hz gives 12502.
            for (int k = 0; k < 4; ++k)
                v += o[k].Sine(hz * ratios[k] * (1 + 0.003 * ch)) * AttackDecay(t, 0.001, decay / (1 + k)) /
                     (1 + k);
            f.Process(n(), 3000, 0.7);
            b[i] = static_cast<float>(v + crack * f.band * AttackDecay(t, 0.0005, 0.03));
        }
    };
}

// Notes of a blip: (start s, frequency, length s).
Render Blip(std::vector<std::array<double, 3>> notes, double bend) {
    return [=](Buffer& b, int ch) {
        // Notes are added to the buffer so that they can overlap, which means it must arrive
        // zeroed, unlike for the renderers that assign their samples.
        for (auto [start, hz, len] : notes) {
            Osc o, o2;
            for (size_t i = Frames(start); i < b.size(); ++i) {
                // Frames rounds to the nearest sample, so `t` can start slightly below zero;
                // AttackDecay returns 0 there.
                const double t = T(i) - start;
                if (t > len) break;
                // `bend` is the relative pitch change reached at the end of the note: 0.06 takes
                // 1320 Hz to about 1399 Hz.
                const double f = hz * (1 + bend * t / len) * (1 + 0.002 * ch);
                const double env = AttackDecay(t, 0.003, len * 0.35);
                b[i] += static_cast<float>(env * (0.8 * o.Sine(f) + 0.2 * o2.Triangle(2 * f)));
            }
        }
    };
}

// The EM charge: partials rising over the charge, a faster tremolo as it builds.
Render Charge(double seconds) {
    return [=](Buffer& b, int ch) {
        Osc o[4], lfo;
        for (size_t i = 0; i < b.size(); ++i) {
            // The rise completes 0.2 s before the end and then holds, at 3.0 s for a 3.2 s charge.
            // `seconds` must therefore be greater than 0.2.
            const double t = T(i), k = std::fmin(1.0, t / (seconds - 0.2));
            const double hz = Sweep(70, 300, k) * (1 + 0.004 * ch);
            double v = 0;
            for (int p = 0; p < 4; ++p)
                v += o[p].Sine(hz * (p + 1)) / (1 + p * 1.5);
            // The rate climbs from 4 to 24 Hz, so the tremolo needs an oscillator that accumulates
            // phase; a sine of rate times time would speed up too far as the rate changes.
            const double trem = 0.75 + 0.25 * lfo.Sine(4 + 20 * k);
            b[i] = static_cast<float>(v * trem * (0.3 + 0.7 * k));
        }
    };
}

// Engine layers: a harmonic series on a whole-hertz fundamental with a slow whole-hertz wobble.
Render Engine(double f0, int harmonics, double brightness, double wobbleHz) {
    return [=](Buffer& b, int ch) {
        std::vector<Osc> o(harmonics);
        for (size_t i = 0; i < b.size(); ++i) {
            double v = 0;
            // Each harmonic is shifted by the same `ch` hertz, unlike in Hum, so all of them beat
            // between channels at 1 Hz. With a brightness of 0.72 the first three levels are 1,
            // 0.576 and 0.518, the second carrying the extra 0.8.
            for (int h = 0; h < harmonics; ++h)
                v += o[h].Sine(f0 * (h + 1) + ch) * std::pow(brightness, h) * (h % 2 ? 0.8 : 1.0);
            b[i] = static_cast<float>(v * (0.85 + 0.15 * std::sin(kTau * wobbleHz * T(i))));
        }
    };
}

// Each part renders into its own zeroed scratch buffer, because most renderers overwrite what they
// are given and would erase the earlier layers. The sum is not limited and can exceed 1.
Render Mix(std::vector<std::pair<Render, double>> parts) {
    return [=](Buffer& b, int ch) {
        for (const auto& [r, g] : parts) {
            Buffer x(b.size());
            r(x, ch);
            for (size_t i = 0; i < b.size(); ++i)
                b[i] += static_cast<float>(g * x[i]);
        }
    };
}

} // namespace

// Only builds the list: each entry carries a closure, and no samples are computed here.
std::vector<SoundSpec> EffectSounds() {
    std::vector<SoundSpec> s;
    const std::string w = "drovane_res/sound/weapons/", k = "drovane_res/sound/bike/",
                      m = "drovane_res/sound/menu_set/";
    // Both files share one renderer and so the same noise keys. A `stereoName` replaces the whole
    // stereo file name, extension included.
    auto both = [&](const std::string& name, double seconds, bool loop, Render r,
                    const std::string& stereoName = "") {
        s.push_back({w + (stereoName.empty() ? name + "_stereo.wav" : stereoName), 2, seconds, loop, r});
        s.push_back({w + name + "_mono.wav", 1, seconds, loop, r});
    };
    s.push_back({w + "hitsound_mono.wav", 1, 0.15, false,
                 Mix({{Zap(900, 120, 0.03, 1.0, w + "hit"), 0.6},
                      {Burst(w + "hit", 4000, 300, 0.05, 0.05, 140, 1.0), 0.8}})});
    s.push_back({w + "primary_fire_stereo.wav", 2, 0.25, false, Zap(2400, 260, 0.07, 0.8, w + "primary")});
    s.push_back({w + "em_charge_stereo2.wav", 2, 3.2, false, Charge(3.2)});
    // 601 Hz sits one hertz above the fourth multiple of 150, so the tone shifts slowly yet
    // repeats after exactly one second.
    s.push_back({w + "em_charge_mono.wav", 1, 1.0, true,
                 Hum({{150, 1.0}, {300, 0.5}, {450, 0.3}, {601, 0.15}}, 12, 0.5)});
    both("em_fire", 1.0, false,
         Mix({{Burst(w + "em", 6000, 150, 0.6, 0.35, 90, 0.9), 1.0}, {Ring(w + "em", 420, 0.5, 0.5), 0.3}}));
    both("rail_charge", 1.0, true, Hum({{600, 0.6}, {1200, 0.35}, {1805, 0.15}, {90, 0.3}}, 8, 0.35));
    both("rail_fire", 0.8, false,
         Mix({{Ring(w + "rail", 1400, 0.5, 1.2), 0.7}, {Zap(5000, 300, 0.12, 1.0, w + "rail"), 0.6}}));
    both("shoxwave_fire", 0.8, false, Mix({{Burst(w + "shox", 300, 2500, 0.4, 0.3, 60, 1.2, 0.03), 1.0}}));
    both("missile_fire", 0.7, false, Burst(w + "missile", 400, 5000, 0.3, 0.25, 70, 0.7, 0.02));
    both("shield", 2.0, true,
         Mix({{Hum({{220, 0.5}, {277, 0.35}, {330, 0.35}, {440, 0.2}, {661, 0.08}}, 2, 0.4), 1.0},
              {Hiss(w + "shield", 3000, 2.0, 1, 0.6), 0.15}}));
    // The 1.5 Hz wobble fits because the loop lasts 2 s, giving three cycles; a one-second loop
    // would break it mid-cycle.
    both("double_damage", 2.0, true,
         Mix({{Engine(55, 8, 0.7, 1.5), 0.8}, {Hum({{110, 0.3}, {165, 0.2}}, 4, 0.9), 0.6}}));
    both("warp_1", 0.45, false, Zap(180, 2400, 0.5, 0.2, w + "warp1"));
    both("warp_2", 1.5, false,
         Mix({{Burst(w + "warp2", 5000, 200, 1.2, 0.6, 200, 0.3, 0.05), 1.0},
              {Zap(1600, 90, 0.5, 0.0, w + "warp2"), 0.6}}));
    // A half-second loop needs even frequencies: 120 Hz gives 60 cycles and the 16 Hz wobble 8.
    s.push_back({w + "primary_travel_mono.wav", 1, 0.5, true,
                 Mix({{Engine(120, 10, 0.75, 16), 0.8}, {Hiss(w + "pt", 2000, 1.0, 8, 0.5), 0.2}})});
    s.push_back({w + "missile_travel_mono.wav", 1, 1.0, true,
                 Mix({{Hiss(w + "mt", 900, -0.7, 3, 0.3), 1.0}, {Engine(70, 6, 0.6, 5), 0.25}})});
    s.push_back({w + "shoxwave_travel_mono.wav", 1, 1.0, true,
                 Hum({{70, 0.8}, {140, 0.4}, {211, 0.25}, {283, 0.1}}, 6, 0.7)});
    s.push_back(
        {w + "rail_travel_mono.wav", 1, 1.0, true,
         Mix({{Hiss(w + "rt", 5000, 1.5, 5, 0.4), 0.6}, {Hum({{880, 0.4}, {1320, 0.2}}, 10, 0.5), 0.5}})});
    s.push_back({w + "missile_explosion_mono.wav", 1, 1.5, false,
                 Mix({{Burst(w + "explosion", 5000, 120, 0.9, 0.45, 60, 1.3, 0.001), 1.0},
                      {Ring(w + "explosion", 90, 0.4, 0.8), 0.3}})});

    const char* bands[] = {"low", "med", "high"};
    for (int b = 0; b < 3; ++b) {
        // The fundamentals are 50, 75 and 100 Hz, which put the top layer at 110, 160 and 210 Hz.
        // Any new step must keep these whole.
        const double f = 50 + 25 * b;
        s.push_back({k + "engine_main_" + bands[b] + "_mono.wav", 1, 1.0, true, Engine(f, 10, 0.72, 3 + b)});
        s.push_back({k + "engine_top_" + bands[b] + "_mono.wav", 1, 1.0, true,
                     Mix({{Engine(2 * f + 10, 14, 0.85, 6 + 2 * b), 0.8},
                          {Hum({{4 * f + 30, 0.3}}, 11, 0.6), 1.0}})});
        s.push_back({k + "engine_boost_" + bands[b] + "_stereo.wav", 2, 1.0, true,
                     Mix({{Hiss(k + "boost" + bands[b], 500.0 * (b + 1), -0.8, 2, 0.3), 1.0},
                          {Engine(f, 6, 0.6, 4), 0.3}})});
    }
    s.push_back({k + "brake_stereo.wav", 2, 1.0, true, Hiss(k + "brake", 3500, 1.2, 3, 0.3)});
    s.push_back({k + "tire_slip_mono.wav", 1, 1.0, true, Hiss(k + "slip", 1300, 3.0, 9, 0.8, 0.1, 700)});
    s.push_back({k + "wall_collision_stereo.wav", 2, 0.5, false,
                 Mix({{Ring(k + "wall", 240, 0.25, 1.0), 0.6},
                      {Burst(k + "wall", 3000, 200, 0.2, 0.15, 80, 1.0, 0.001), 1.0}})});
    s.push_back({k + "boost_release_stereo.wav", 2, 1.0, false,
                 Burst(k + "release", 500, 4000, 0.5, 0.35, 90, 0.3, 0.08)});
    s.push_back({k + "energy_regen_stereo.wav", 2, 1.0, true,
                 Hum({{880, 0.4}, {1320, 0.3}, {1760, 0.2}, {2641, 0.1}}, 4, 0.4)});
    s.push_back({k + "engine_ai_mono.ogg", 1, 1.0, true,
                 Mix({{Engine(80, 10, 0.75, 4), 0.8}, {Engine(170, 8, 0.8, 7), 0.3}})});
    const std::string sb = k + "sound_barrier/";
    s.push_back({sb + "sound_barrier_enter_stereo.wav", 2, 1.2, false,
                 Burst(sb + "enter", 200, 3000, 0.8, 0.6, 45, 1.4, 0.01)});
    // Swells of 0.5 and 1.5 Hz make one and three cycles in 2 s.
    s.push_back({sb + "sound_barrier_travel_stereo.wav", 2, 2.0, true,
                 Mix({{Hiss(sb + "travel", 450, -0.7, 0.5, 0.5), 1.0},
                      {Hiss(sb + "travel2", 1600, 2.0, 1.5, 0.7), 0.3}})});
    s.push_back({sb + "sound_barrier_exit_stereo.wav", 2, 1.2, false,
                 Burst(sb + "exit", 3000, 200, 0.9, 0.5, 50, 0.8, 0.15)});

    s.push_back({m + "menu_select_up.wav", 2, 0.08, false, Blip({{0, 1320, 0.075}}, 0.06)});
    s.push_back({m + "menu_select_down.wav", 2, 0.08, false, Blip({{0, 990, 0.075}}, -0.06)});
    // The second note starts at 0.04 s, while the first lasts until 0.05 s, so they overlap
    // briefly.
    s.push_back(
        {m + "menu_change_value.wav", 2, 0.09, false, Blip({{0, 1760, 0.05}, {0.04, 2349, 0.045}}, 0)});
    s.push_back({m + "menu_select.wav", 2, 0.2, false, Blip({{0, 880, 0.09}, {0.08, 1319, 0.12}}, 0)});
    s.push_back({m + "menu_select_back.wav", 2, 0.18, false, Blip({{0, 1319, 0.08}, {0.07, 880, 0.11}}, 0)});
    s.push_back({m + "chat_recieve.wav", 2, 0.25, false,
                 Blip({{0, 1047, 0.08}, {0.07, 1319, 0.08}, {0.14, 1568, 0.11}}, 0)});
    return s;
}

} // namespace gen_audio
