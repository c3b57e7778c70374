// The game's generated sounds: the effect table (weapons, bike, sound barrier, menu), the music
// pieces and the announcer's lines, each with its run-tree path and how it is played.
#pragma once
#include "synth.h"

#include <functional>
#include <string>
#include <vector>

namespace gen_audio {

struct SoundSpec {
    std::string path; // under the run tree, forward slashes
    int channels;
    double seconds;
    bool loop;
    // Renders one channel of `frames` samples (a loop's extra tail included).
    std::function<void(assetkit::synth::Buffer&, int channel)> render;
};

std::vector<SoundSpec> EffectSounds();

struct MusicSpec {
    std::string path;
    double bpm;
    int bars;
    int rootNote; // MIDI note of the key
    int style;    // 0 ambient, 1 driving, 2 broken beat, 3 fast
    unsigned seed;
};
std::vector<MusicSpec> MusicPieces();
// The stereo piece, exactly bars x 4 beats long, seamless end to start.
std::vector<assetkit::synth::Buffer> RenderMusic(const MusicSpec& spec);

struct VoiceLine {
    std::string path;
    std::vector<std::pair<double, std::string>> words; // start time (s) and text
    double seconds;                                    // at least this long
};
std::vector<VoiceLine> VoiceLines();
// The line spoken by espeak-ng with the announcer's fixed voice, resampled to 44,100 Hz, trimmed,
// high-passed and normalised; empty when the synthesiser cannot be run.
assetkit::synth::Buffer RenderVoice(const VoiceLine& line);

} // namespace gen_audio
