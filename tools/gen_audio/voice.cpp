// The announcer: each line spoken by espeak-ng with one fixed voice, speed and pitch, then resampled
// to 44,100 Hz, trimmed of its silences, high-passed, normalised and given short fades.
#include "game_sounds.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace gen_audio {
namespace {

using namespace assetkit::synth;

// Turns text into finished speech. Speak runs the synthesiser through a pipe and unpacks its
// samples, Resample brings them to the common rate and Trim cuts the silence; RenderVoice places
// each word at its start time, then filters, levels and fades the line as a whole. If one word
// fails, the whole line comes back empty, which its caller treats as a failure. Ordinal supplies
// the text of the numbered position lines and holds for 1 to 49: 20 gives "Twentieth" and 21 gives
// "Twenty first".
std::string Ordinal(int n) {
    static const char* kUnits[] = {"",          "first",     "second",      "third",      "fourth",
                                   "fifth",     "sixth",     "seventh",     "eighth",     "ninth",
                                   "tenth",     "eleventh",  "twelfth",     "thirteenth", "fourteenth",
                                   "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth"};
    static const char* kTensOrdinal[] = {"", "", "twentieth", "thirtieth", "fortieth"};
    static const char* kTens[] = {"", "", "twenty", "thirty", "forty"};
    std::string s = n < 20        ? kUnits[n]
                    : n % 10 == 0 ? kTensOrdinal[n / 10]
                                  : std::string(kTens[n / 10]) + " " + kUnits[n % 10];
    s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// The speech of one text as mono float samples at the synthesiser's rate.
bool Speak(const std::string& text, Buffer& out, uint32_t& rate) {
    // Fixed voice and prosody: a low, even male announcer.
    std::string cmd = "espeak-ng -v en-gb+m3 -s 165 -p 38 -g 1 --stdout \"";
    // These four characters keep a special meaning for the shell inside double quotes, so they are
    // dropped from the spoken text.
    for (char c : text)
        if (c != '"' && c != '\\' && c != '`' && c != '$') cmd.push_back(c);
    cmd += "\" 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        bytes.append(buf, n);
    // A shell that cannot find the program exits with a non-zero status, so a missing synthesiser
    // is caught here as well. 44 bytes is the size of a plain WAV header.
    if (pclose(p) != 0 || bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return false;
    // The stream's chunk sizes are not final; take the format, then everything after "data".
    const size_t fmt = bytes.find("fmt "), data = bytes.find("data");
    if (fmt == std::string::npos || data == std::string::npos || fmt + 24 > bytes.size()) return false;
    uint16_t channels, bits;
    // Offsets count from the chunk's name: four bytes of name, four of size, two of format tag,
    // then channels at 10, rate at 12 and bits at 22. memcpy is used because the fields need not
    // be aligned.
    std::memcpy(&channels, bytes.data() + fmt + 10, 2);
    std::memcpy(&rate, bytes.data() + fmt + 12, 4);
    std::memcpy(&bits, bytes.data() + fmt + 22, 2);
    if (channels != 1 || bits != 16 || rate == 0) return false;
    out.clear();
    // Skips the chunk's name and size. A stray odd byte at the end is ignored.
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, bytes.data() + i, 2);
        out.push_back(v / 32768.0f);
    }
    return !out.empty();
}

// Cubic (Catmull-Rom) interpolation to 44,100 Hz.
Buffer Resample(const Buffer& in, uint32_t rate) {
    const double ratio = static_cast<double>(rate) / kRate;
    // A rate of 22,050 gives a ratio of 0.5, so 1,000 samples become 2,000.
    const size_t n = static_cast<size_t>(in.size() / ratio);
    Buffer out(n);
    // Positions outside the input read as silence. The index is signed because the first output
    // sample asks for position -1.
    auto at = [&](long i) { return i < 0 || i >= static_cast<long>(in.size()) ? 0.0f : in[i]; };
    for (size_t k = 0; k < n; ++k) {
        const double x = k * ratio;
        const long i = static_cast<long>(x);
        // At t = 0 the curve gives p1 exactly. Halfway, p1 and p2 weigh 9/16 each and the outer
        // two -1/16 each.
        const double t = x - i;
        const double p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        out[k] = static_cast<float>(
            p1 + 0.5 * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0))));
    }
    return out;
}

// Drops leading and trailing silence (below -40 dB), keeping 10 ms either side.
Buffer Trim(const Buffer& in) {
    // Input that is silent throughout is not emptied: both marks end at its end and up to its last
    // 10 ms is kept.
    size_t first = 0, last = in.size();
    while (first < in.size() && std::fabs(in[first]) < 0.01f)
        ++first;
    while (last > first && std::fabs(in[last - 1]) < 0.01f)
        --last;
    const size_t keep = Frames(0.01);
    // Tested first because the unsigned subtraction would wrap below zero.
    first = first > keep ? first - keep : 0;
    last = std::min(in.size(), last + keep);
    return Buffer(in.begin() + first, in.begin() + last);
}

} // namespace

std::vector<VoiceLine> VoiceLines() {
    const std::string d = "drovane_res/sound/voice_lumo/";
    // A length of 0 leaves the line as long as its words.
    std::vector<VoiceLine> v = {
        {d + "shield_inv.wav", {{0, "Shield"}}, 0},
        {d + "autopilot.wav", {{0, "Autopilot"}}, 0},
        {d + "double_damage.wav", {{0, "Double damage"}}, 0},
        {d + "warp.wav", {{0, "Warp"}}, 0},
        {d + "weapons_online.wav", {{0, "Weapons online"}}, 0},
        {d + "shox_wave.wav", {{0, "Shocks wave"}}, 0},
        {d + "emburst.wav", {{0, "E M burst"}}, 0},
        {d + "fusionmissile.wav", {{0, "Fusion missile"}}, 0},
        {d + "lancer_rail.wav", {{0, "Lancer rail"}}, 0},
        {d + "boost_online.wav", {{0, "Boost online"}}, 0},
        {d + "energy_crit.wav", {{0, "Energy critical"}}, 0},
        // Beats on the seconds of the countdown, the go accent at 3 s.
        {d + "321.wav", {{0, "Three"}, {1, "Two"}, {2, "One"}, {3, "Go!"}}, 3.3},
        {d + "game_completed.wav", {{0, "Game completed"}}, 0},
        {d + "game_over.wav", {{0, "Game over"}}, 0},
        {d + "final_lap.wav", {{0, "Final lap"}}, 0},
        {d + "position_placed.wav", {{0, "You placed"}}, 0},
    };
    // The file number is the place itself: 1.wav says "First" and 40.wav "Fortieth".
    for (int i = 1; i <= 40; ++i)
        v.push_back({d + "HumanPosition/" + std::to_string(i) + ".wav", {{0, Ordinal(i)}}, 0});
    return v;
}

Buffer RenderVoice(const VoiceLine& line) {
    Buffer out;
    for (const auto& [start, text] : line.words) {
        Buffer speech;
        uint32_t rate = 0;
        if (!Speak(text, speech, rate)) return {};
        Buffer word = Trim(Resample(speech, rate));
        const size_t at = Frames(start);
        if (out.size() < at + word.size()) out.resize(at + word.size(), 0.0f);
        // Words are added, not copied, so one that runs past the next start overlaps it instead of
        // being cut off.
        for (size_t i = 0; i < word.size(); ++i)
            out[at + i] += word[i];
    }
    if (out.size() < Frames(line.seconds)) out.resize(Frames(line.seconds), 0.0f);
    // A gentle high-pass (about 80 Hz) against rumble and offset.
    double prevIn = 0, prevOut = 0;
    // Comes to about 0.989; a constant offset in the input fades to zero.
    const double a = 1.0 / (1.0 + kTau * 80 / kRate);
    for (float& s : out) {
        const double y = a * (prevOut + s - prevIn);
        // Keeps the unfiltered sample for the next step, so it has to come before s is
        // overwritten.
        prevIn = s;
        prevOut = y;
        s = static_cast<float>(y);
    }
    std::vector<Buffer> ch{out};
    // The level follows the filter, which changes the peak, and the fades come last so both ends
    // start from the final level.
    Normalize(ch, 0.7);
    Edges(ch[0], 0.005);
    return ch[0];
}

} // namespace gen_audio
