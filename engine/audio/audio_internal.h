// What the sound, listener and sound-bank sources share inside the engine.
#pragma once
#include "audio/audio_startup.h"
#include "core/object_table.h"
#include "xaudio2/xaudio2.h"

#include <cstdint>
#include <string>
#include <vector>

// The whole audio engine is there: without it every sound call is a no-op.
inline bool AudioOn() {
    return gXAudio2 && gMasteringVoice;
}

// The failure boxes of the sound module: formatted into 1024 characters, the engine's message box.
void SoundMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Copies a path into a caller's buffer of 260 characters, cut to fit.
void PathCopy260(const std::string& path, char* out);

// 3D emitter shared by sounds and banks: orientation, one channel, the engine's distance curves,
// radius 100 and Doppler 1, the emitter cone.
struct Emitter3D {
    X3DAUDIO_EMITTER emitter{};
    X3DAUDIO_CONE cone{};
    X3DAUDIO_VECTOR startLocation{0.0f, 0.0f, 0.0f};
    X3DAUDIO_VECTOR previousPosition{0.0f, 0.0f, 0.0f};
    void Defaults();
};

// The calculation flags of this device: matrix, both filters, reverb, Doppler, and the LFE
// redirection when the device has a low-frequency channel.
UINT32 EmitterCalculateFlags();
// One 3D voice's frame: calculation against the listener, the emitter's displacement since the
// last frame, Doppler pitch, the matrices and filters of both sends. channels: the voice's own.
void EmitterVoiceUpdate(Emitter3D& e, UINT32 flags, float frequencyRatio, IXAudio2SourceVoice* voice,
                        UINT32 channels);
// The 3D send list: the mastering and reverb voices, both filtered.
XAUDIO2_VOICE_SENDS Sends3D(XAUDIO2_SEND_DESCRIPTOR (&sends)[2]);

struct SoundRecord : ke2::TableSlot { // inUse, freed
    std::string path;
    IXAudio2SourceVoice* voice = nullptr;
    uint8_t* pcm = nullptr;
    XAUDIO2_BUFFER buffer{};
    XAUDIO2_VOICE_STATE voiceState{};
    uint32_t byteSize = 0;
    WAVEFORMATEX format{};
    std::vector<uint8_t> formatBlock; // the whole format the voice was made from (18 + cbSize)
    float frequencyRatio = 1.0f;
    float volume = 1.0f;
    Emitter3D e;
    bool is3D = false;
    bool stopSeen = false;
    bool stopped = false;
    bool looping = false;
    bool isOgg = false;
    // What the voice's queue is known to hold without asking FAudio: nothing (never played, or
    // seen empty since the last submit), the endless loop submitted, buffers flushed from the
    // stopped voice that the mixer lets go at its next pass, or unknown (a one-shot that may still
    // play). Only this module feeds the voice.
    enum class Queue : uint8_t { Empty, Loop, Flushed, Unknown } queue = Queue::Empty;
    bool started = false; // the voice's last Start or Stop was a Start
    std::vector<uint8_t> wavPcm;
    std::string oggPcm;
};

ke2::ObjectTable<SoundRecord>& SoundTable();
