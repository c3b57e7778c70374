// Writes the game's sounds into the run tree: the effects, the music or the announcer's lines, and
// a list of what it wrote (path, channels, seconds, loop or one-shot).
//
// usage: ke2_gen_game_audio effects|music|voice <run folder> <list file> [name filter]
#include "game_sounds.h"
#include "parallel.h"
#include "random.h"
#include "writers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

using namespace assetkit::synth;
// Renders one of three sound sets, chosen by the first argument and narrowed by the optional path
// filter, and writes each sound as a file. Parallel workers render a sound, encode it by its file
// extension and hand the bytes to one shared Output, whose mutex guards the list lines and the
// success flag. Once the workers are done, main reads that state without the lock, sorts and
// writes the list, and turns the flag into the exit code.
constexpr double kPeak = 0.7; // -3.1 dBFS

// The mask clears the top bit so the hash fits a non-negative int. The serial depends on nothing
// but the path, so it does not change with the order in which workers run.
int Serial(const std::string& path) {
    return static_cast<int>(assetkit::Hash64(path) & 0x7FFFFFFF);
}

using assetkit::Parallel;

struct Output {
    std::filesystem::path root;
    std::mutex mutex;
    std::vector<std::string> lines;
    bool ok = true;

    // Empty bytes are how the encoders and the voice renderer report failure, so they count as a
    // failed write. The sound is still listed in that case, and the run goes on.
    void Write(const std::string& path, const std::string& bytes, int channels, size_t frames, bool loop) {
        const bool written = !bytes.empty() && assetkit::WriteFile(root / path, bytes);
        char line[512];
        std::snprintf(line, sizeof line, "%s\t%s\t%.3f s\t%s", path.c_str(),
                      channels == 1 ? "mono" : "stereo", frames / kRate, loop ? "loop" : "one-shot");
        // The file is written and the line formatted before this point, so workers wait for one
        // another only while touching the shared state.
        std::lock_guard<std::mutex> lock(mutex);
        if (!written) std::fprintf(stderr, "ke2_gen_game_audio: cannot make %s\n", path.c_str());
        ok = ok && written;
        lines.push_back(line);
    }
};

std::string Encode(const std::string& path, const std::vector<Buffer>& channels, float quality, bool loop) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0)
        return assetkit::OggVorbis(assetkit::Interleave16(channels), static_cast<int>(channels.size()), 44100,
                                   quality, Serial(path), loop);
    return assetkit::WavFile(channels, 44100);
}

void Effect(const gen_audio::SoundSpec& spec, Output& out) {
    const size_t frames = Frames(spec.seconds);
    // A loop renders up to 0.1 s past its end for blending, capped at a quarter of its length: a
    // 0.2 s loop gets 0.05 s.
    const size_t fade = spec.loop ? std::min(Frames(0.1), frames / 4) : 0;
    std::vector<Buffer> channels(spec.channels);
    for (int c = 0; c < spec.channels; ++c) {
        Buffer& b = channels[c];
        b.assign(frames + fade, 0.0f);
        spec.render(b, c);
        if (spec.loop) {
            LoopCrossfade(b, frames, fade);
            RemoveDc(b);
        } else {
            Edges(b, 0.002);
            // A one-shot dies away over its last fifth.
            const size_t tail = frames / 5;
            // With a tail of 10 samples the factors run 1.0, 0.9 down to 0.1. A sound under five
            // frames has no tail and skips the loop, so nothing is divided by zero.
            for (size_t i = 0; i < tail; ++i)
                b[frames - tail + i] *= static_cast<float>(1.0 - static_cast<double>(i) / tail);
        }
    }
    // The level is set last because the fades and the loop blending change the peak.
    Normalize(channels, kPeak);
    out.Write(spec.path, Encode(spec.path, channels, 0.9f, spec.loop), spec.channels, frames, spec.loop);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s effects|music|voice <run folder> <list file> [name filter]\n",
                     argv[0]);
        return 2;
    }
    const std::string kind = argv[1], filter = argc == 5 ? argv[4] : "";
    auto wanted = [&](const std::string& path) {
        // A plain, case-sensitive substring test on the whole path, folders included.
        return filter.empty() || path.find(filter) != std::string::npos;
    };
    Output out;
    out.root = argv[2];
    if (kind == "effects") {
        std::vector<gen_audio::SoundSpec> all = gen_audio::EffectSounds(), specs;
        std::copy_if(all.begin(), all.end(), std::back_inserter(specs),
                     [&](const auto& s) { return wanted(s.path); });
        Parallel(specs.size(), [&](size_t i) { Effect(specs[i], out); });
    } else if (kind == "music") {
        std::vector<gen_audio::MusicSpec> all = gen_audio::MusicPieces(), specs;
        std::copy_if(all.begin(), all.end(), std::back_inserter(specs),
                     [&](const auto& s) { return wanted(s.path); });
        Parallel(specs.size(), [&](size_t i) {
            const std::vector<Buffer> music = gen_audio::RenderMusic(specs[i]);
            // RenderMusic has already set the level, so the piece goes straight to the encoder, at
            // a lower quality than the effects' 0.9.
            out.Write(specs[i].path, Encode(specs[i].path, music, 0.3f, true), 2, music[0].size(), true);
        });
    } else if (kind == "voice") {
        std::vector<gen_audio::VoiceLine> all = gen_audio::VoiceLines(), lines;
        std::copy_if(all.begin(), all.end(), std::back_inserter(lines),
                     [&](const auto& s) { return wanted(s.path); });
        Parallel(lines.size(), [&](size_t i) {
            const Buffer speech = gen_audio::RenderVoice(lines[i]);
            // The empty string makes Write record a failure instead of storing a WAV file without
            // samples.
            out.Write(lines[i].path, speech.empty() ? std::string() : assetkit::WavFile({speech}, 44100), 1,
                      speech.size(), false);
        });
    } else {
        std::fprintf(stderr, "%s: unknown kind %s\n", argv[0], kind.c_str());
        return 2;
    }
    // Workers finish in no fixed order; sorting makes the list comparable between runs.
    std::sort(out.lines.begin(), out.lines.end());
    std::string list;
    for (const std::string& l : out.lines)
        list += l + "\n";
    if (!assetkit::WriteFile(argv[3], list)) out.ok = false;
    return out.ok ? 0 : 1;
}
