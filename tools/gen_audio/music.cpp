// The music: a step sequencer of our own playing synthesised drums, bass, pads and an arpeggio over
// a four-chord progression, in sections (intro, drive, break, drive). Everything that rings past
// the last bar is folded onto the start, so each piece loops without a seam.
#include "game_sounds.h"
#include "random.h"

#include <array>
#include <cmath>

namespace gen_audio {
namespace {

using namespace assetkit::synth;
using assetkit::Pcg32;

// Builds a piece by adding drum hits, bass notes, pads and plucks into one stereo Mixer on a grid
// of 16 steps per bar. The instruments synthesise sample by sample and add at a frame offset, so
// notes may overlap freely. RenderMusic then applies the echo, folds the tail onto the start,
// removes the offset and sets the level; the fold has to follow the echo so that late repeats wrap
// round too. One random generator, seeded from the path, feeds snares and hats in turn, so the
// order of hits decides their noise. Pitches are MIDI notes: 69 gives 440 Hz and 57 gives 220 Hz.
double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Two channels of equal length, left then right; the bounds check in the sample version of Add
// relies on that equality.
struct Mixer {
    std::vector<Buffer> ch;
    explicit Mixer(size_t frames) : ch(2, Buffer(frames, 0.0f)) {}
    // Equal-power panning: centre gives both sides about 0.707 of the value, -1 gives it all to
    // the left. Pan has to stay within -1 to 1, or a square root turns negative. Samples past the
    // end are dropped, so instruments need no length check.
    void Add(size_t i, double v, double pan) {
        if (i >= ch[0].size()) return;
        ch[0][i] += static_cast<float>(v * std::sqrt(0.5 * (1 - pan)));
        ch[1][i] += static_cast<float>(v * std::sqrt(0.5 * (1 + pan)));
    }
    // Adds another mix starting at frame `at`.
    void Add(size_t at, const Mixer& other) {
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < other.ch[c].size() && at + i < ch[c].size(); ++i)
                ch[c][at + i] += other.ch[c][i];
    }
};

// The pitch drops from 155 Hz towards 45 Hz and is near 85 Hz after 30 ms. The oscillator lives
// across the loop, so the sweep runs on without phase jumps.
void Kick(Mixer& m, size_t at, double gain) {
    Osc o;
    for (size_t i = 0; i < Frames(0.35); ++i) {
        const double t = i / kRate;
        const double hz = 45 + 110 * std::exp(-t / 0.03);
        m.Add(at + i, gain * o.Sine(hz) * AttackDecay(t, 0.001, 0.12), 0);
    }
}

// Filtered noise around 1900 Hz gives the rattle and a shorter 190 Hz sine the body. Each hit
// draws one random number per sample, so changing its length shifts the noise of later hits.
void Snare(Mixer& m, size_t at, double gain, Pcg32& rng) {
    Osc o;
    Svf f;
    for (size_t i = 0; i < Frames(0.25); ++i) {
        const double t = i / kRate;
        f.Process(rng.Signed(), 1900, 0.9);
        m.Add(at + i,
              gain * (0.7 * (f.band + 0.4 * f.high) * AttackDecay(t, 0.001, 0.07) +
                      0.4 * o.Sine(190) * AttackDecay(t, 0.001, 0.04)),
              0.1);
    }
}

// The length follows the decay: 0.03 rings for 0.15 s and 0.08 for 0.4 s.
void Hat(Mixer& m, size_t at, double gain, double decay, Pcg32& rng, double pan) {
    Svf f;
    for (size_t i = 0; i < Frames(decay * 5); ++i) {
        const double t = i / kRate;
        f.Process(rng.Signed(), 8000, 0.7);
        m.Add(at + i, gain * f.high * AttackDecay(t, 0.0005, decay), pan);
    }
}

void Bass(Mixer& m, size_t at, double seconds, double midi, double gain) {
    Osc a, b;
    Svf f;
    const double hz = NoteHz(midi);
    for (size_t i = 0; i < Frames(seconds + 0.05); ++i) {
        const double t = i / kRate;
        // After the note ends, the envelope starts from the value it had reached and falls with a
        // 10 ms time constant, which avoids a click. The extra 0.05 s is five time constants,
        // leaving under 1 percent.
        const double env = t < seconds ? AttackDecay(t, 0.004, 0.4)
                                       : AttackDecay(seconds, 0.004, 0.4) * std::exp(-(t - seconds) / 0.01);
        // A saw with a square an octave below it. The cutoff starts near 1580 Hz and closes
        // towards 180 Hz, which gives the note its bite.
        f.Process(0.6 * a.Saw(hz) + 0.4 * b.Square(hz * 0.5), 180 + 1400 * AttackDecay(t, 0.002, 0.09), 1.4);
        m.Add(at + i, gain * f.low * env, 0);
    }
}

// A chord of detuned saws through a soft low-pass: slow attack, long release.
void Pad(Mixer& m, size_t at, double seconds, const std::vector<double>& notes, double gain, double cutoff) {
    // Each note is rendered once per side with opposite detuning of 0.3 percent, so the two sides
    // drift against each other and the chord sounds wide. The second saw is an octave lower with
    // the same detuning: 0.5015 is half of 1.003.
    for (size_t n = 0; n < notes.size(); ++n)
        for (int side = 0; side < 2; ++side) {
            Osc o1, o2;
            Svf f;
            const double hz = NoteHz(notes[n]);
            const double pan = side ? 0.6 : -0.6;
            for (size_t i = 0; i < Frames(seconds + 1.2); ++i) {
                const double t = i / kRate;
                const double env =
                    std::fmin(1.0, t / 0.4) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.35));
                const double v = o1.Saw(hz * (side ? 1.003 : 0.997)) + o2.Saw(hz * (side ? 0.5015 : 0.4985));
                // The sweep moves in steps of 64 samples, which the filter's coefficient cache keeps cheap.
                const double slow = std::floor(i / 64.0) * 64.0 / kRate;
                // Adding n puts the notes' sweeps out of step. A cutoff of 900 moves between 630
                // and 1170 Hz.
                f.Process(v, cutoff * (1 + 0.3 * std::sin(slow * 0.7 + n)), 0.7);
                // Dividing by the number of notes keeps a larger chord from getting louder.
                m.Add(at + i, gain * f.low * env / notes.size(), pan);
            }
        }
}

// A narrow pulse whose cutoff falls from about 4600 to 600 Hz, bright at the start and dull soon
// after.
void Pluck(Mixer& m, size_t at, double midi, double gain, double pan) {
    Osc o;
    Svf f;
    const double hz = NoteHz(midi);
    for (size_t i = 0; i < Frames(0.4); ++i) {
        const double t = i / kRate;
        f.Process(o.Square(hz, 0.3), 600 + 4000 * AttackDecay(t, 0.001, 0.06), 1.0);
        m.Add(at + i, gain * f.low * AttackDecay(t, 0.002, 0.12), pan);
    }
}

// A stereo feedback echo over the whole buffer (linear, so the fold stays exact).
void Echo(std::vector<Buffer>& ch, size_t delay, double feedback, double wet) {
    for (int c = 0; c < 2; ++c) {
        // The right side repeats a third later than the left: 0.375 s on the left means 0.5 s on
        // the right.
        const size_t d = c ? delay + delay / 3 : delay;
        Buffer line(ch[c].size(), 0.0f);
        // The line holds just the repeats, each made from the dry signal and the earlier repeats.
        // With feedback 0.35 and wet 0.3 they come back at 0.3, 0.105 and about 0.037 of the
        // original.
        for (size_t i = d; i < line.size(); ++i)
            line[i] = static_cast<float>(ch[c][i - d] + feedback * line[i - d]);
        // Mixed in by a second pass, since the loop above has to read a channel that is still dry.
        for (size_t i = 0; i < line.size(); ++i)
            ch[c][i] += static_cast<float>(wet * line[i]);
    }
}

} // namespace

std::vector<MusicSpec> MusicPieces() {
    const std::string d = "drovane_res/sound/music/";
    return {{d + "morvel_empire.ogg", 100, 32, 57, 0, 1}, {d + "tq_nullvoid.ogg", 90, 24, 50, 0, 2},
            {d + "morvel_neighb.ogg", 128, 40, 52, 1, 3}, {d + "tq_level1.ogg", 120, 36, 55, 2, 4},
            {d + "wz_terraform.ogg", 140, 48, 50, 3, 5},  {d + "brontal_electrov3.ogg", 135, 44, 53, 1, 6}};
}

std::vector<Buffer> RenderMusic(const MusicSpec& spec) {
    Pcg32 rng = Pcg32::For(spec.path);
    const double beat = 60.0 / spec.bpm, step = beat / 4;
    const size_t length = Frames(spec.bars * 4 * beat);
    // Four spare seconds catch the releases and echoes of the last bar until they are folded back.
    Mixer m(length + Frames(4.0));
    // Each start is rounded from the absolute step number, so rounding errors do not add up over
    // the bars.
    auto at = [&](int bar, int s) { return static_cast<size_t>(std::lround((bar * 16 + s) * step * kRate)); };

    // Progressions in the minor key, as scale-degree roots with their chord tones.
    static const std::array<std::array<int, 4>, 4> kProgressions = {
        {{0, 8, 3, 10}, {0, 5, 8, 7}, {0, 10, 8, 7}, {0, 3, 8, 5}}};
    // The seed does nothing beyond this choice: seed 3 with style 1 picks progression 0.
    const auto& prog = kProgressions[(spec.seed + spec.style) % 4];
    // Patterns, 16 steps: kick, snare, hat, bass.
    static const char* kKick[] = {"x.......x.......", "x...x...x...x...", "x.....x...x.....",
                                  "x...x...x...x.x."};
    static const char* kSnare[] = {"........x.......", "....x.......x...", "....x.......x..x",
                                   "....x.......x..."};
    static const char* kHat[] = {"..x...x...x...x.", "..x...x...x...x.", "x.xxx.x.x.xxx.x.",
                                 "xxxxxxxxxxxxxxxx"};
    static const char* kBass[] = {"x...............", "x.x.x.x.x.x.x.x.", "x..x..x...x..x..",
                                  "x.xxx.xxx.xxx.xx"};
    const int style = spec.style;
    const int intro = 4, breakStart = spec.bars / 2, breakLen = 4;

    // An empty buffer marks a pad that has not been rendered yet.
    std::array<Mixer, 4> pads{Mixer(0), Mixer(0), Mixer(0), Mixer(0)};
    for (int bar = 0; bar < spec.bars; ++bar) {
        const int chordRoot = spec.rootNote + prog[bar % 4];
        // Offsets 0, 5 and 7 take a minor third and the others a major one, which keeps the chord
        // in the natural minor scale. Root 57 with offset 8 gives chord root 65 and the notes 77,
        // 81, 84 and 89.
        const bool minorThird = (prog[bar % 4] == 0 || prog[bar % 4] == 5 || prog[bar % 4] == 7);
        const std::vector<double> chord = {double(chordRoot + 12),
                                           double(chordRoot + 12 + (minorThird ? 3 : 4)),
                                           double(chordRoot + 19), double(chordRoot + 24)};
        // A piece of 40 bars breaks in bars 20 to 23, counted from 0.
        const bool inBreak = bar >= breakStart && bar < breakStart + breakLen;
        const bool drums = bar >= intro && !inBreak;
        // The progression repeats every four bars, and so does each bar's pad.
        auto& pad = pads[bar % 4];
        if (pad.ch[0].empty()) {
            pad = Mixer(Frames(4 * beat + 1.2));
            Pad(pad, 0, 4 * beat, chord, style == 0 ? 0.5 : 0.32, style == 0 ? 900 : 1500);
        }
        m.Add(at(bar, 0), pad);
        for (int s = 0; s < 16; ++s) {
            const size_t t = at(bar, s);
            if (drums && kKick[style][s] == 'x') Kick(m, t, 0.9);
            if (drums && kSnare[style][s] == 'x') Snare(m, t, 0.45, rng);
            // In the intro and the break the hats play on odd bars alone, hinting at the beat
            // without the drums.
            if ((drums || bar % 2 == 1) && kHat[style][s] == 'x')
                Hat(m, t, s % 4 == 2 ? 0.22 : 0.12, s % 8 == 6 ? 0.08 : 0.03, rng, s % 2 ? 0.3 : -0.3);
            // The bass enters two bars before the drums and rests in the break. Step 14 jumps up
            // an octave in styles 1 and 3, whose patterns have a note there.
            if (bar >= 2 && !inBreak && kBass[style][s] == 'x')
                Bass(m, t, step * 0.9, chordRoot - 12 + (s == 14 && style > 0 ? 12 : 0), 0.55);
            // The arpeggio: chord tones walked up in eighths, in the drive sections and the break.
            if ((bar >= intro || style == 0) && s % 2 == 0) {
                // Each bar starts one chord tone further on: bar 0 walks 0, 1, 2, 3 and bar 1
                // walks 1, 2, 3, 0.
                const int k = (s / 2 + bar) % 4;
                const double note = chord[k] + (s >= 8 && style != 0 ? 12 : 0);
                Pluck(m, t, note, style == 0 ? 0.14 : 0.1, k % 2 ? 0.5 : -0.5);
            }
        }
    }
    // Three quarters of a beat is three steps, so the left repeats land on the grid.
    Echo(m.ch, Frames(beat * 0.75), 0.35, 0.3);
    for (Buffer& b : m.ch) {
        LoopFold(b, length);
        RemoveDc(b);
    }
    Normalize(m.ch, 0.6);
    return m.ch;
}

} // namespace gen_audio
