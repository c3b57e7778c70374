// Sounds: whole files decoded into memory, one source voice and one buffer each.
#include "audio/audio_internal.h"
#include "audio/services.h"
#include "audio/sound_files.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/zip.h"
#include "ke2_files.h"
#include "ke2_sound.h"
#include "win32/files.h"
#include "core/live_objects.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

ke2::ObjectTable<SoundRecord> gSoundTable(nullptr); // its full message names the file

SoundRecord* Live(SOUND* sound) {
    return AudioOn() ? gSoundTable.Get(sound) : nullptr;
}

// Back to an empty record, voice and memory released.
void SoundRecordClear(SoundRecord& r) {
    // The voice goes before the memory, because it plays straight from the samples this record
    // owns.
    if (r.voice) {
        r.voice->Stop(0);
        r.voice->DestroyVoice();
    }
    // The two slot marks belong to the table and are carried over, so clearing a record does not
    // change whether its slot counts as used.
    uint8_t inUse = r.inUse, freed = r.freed;
    r = SoundRecord{};
    r.inUse = inUse;
    r.freed = freed;
}

// Whether the voice has a buffer queued. Only a one-shot that may still play, or a flush the mixer
// has not taken yet, needs FAudio's word; once it reports the queue empty, it stays so until this
// module submits again.
bool QueueHolds(SoundRecord& r) {
    // Empty and Loop are answered from the record alone: an endless loop keeps its buffer queued
    // until this module stops it.
    if (r.queue == SoundRecord::Queue::Empty || r.queue == SoundRecord::Queue::Loop)
        return r.queue == SoundRecord::Queue::Loop;
    r.voice->GetState(&r.voiceState, XAUDIO2_VOICE_NOSAMPLESPLAYED); // the count is all it needs
    if (r.voiceState.BuffersQueued > 0) return true;
    r.queue = SoundRecord::Queue::Empty;
    return false;
}

} // namespace

ke2::ObjectTable<SoundRecord>& SoundTable() {
    return gSoundTable;
}

void SoundMessage(const char* format, ...) {
    char text[ke2::kMessageBufferSize];
    va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut off and still terminated.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ke2::ShowEngineMessage(text);
}

void PathCopy260(const std::string& path, char* out) {
    if (!out) return;
    // Copies at most 259 characters and the terminator, so the caller's buffer needs room for 260.
    std::snprintf(out, 260, "%s", path.c_str());
}

void SoundTableAllocate() {
    gSoundTable.Allocate(gObjectLimits.Sound);
}

void SoundTableRelease() {
    for (int i = 1; i < gSoundTable.HighWater() && i < gSoundTable.Limit(); ++i) {
        SoundRecord& r = gSoundTable.Slot(i);
        // Clears freed slots too, which does no harm: their voice is already null.
        SoundRecordClear(r);
        r.inUse = r.freed = 0;
    }
    gSoundTable.Release();
}

// No shared sample-buffer array exists: every sound owns its own data.
void SoundBuffersFree() {}

SOUND* iSoundCreate(char* path, bool is3D) {
    if (!AudioOn() || !path || !gSoundTable.Allocated()) return nullptr;
    int slot = gSoundTable.ReserveSlot();
    if (slot == 0) {
        SoundMessage("Too many SOUND* objects created.\nFailed creation of Sound file: \n%s", path);
        return nullptr;
    }
    if (!iFileExists(path)) {
        SoundMessage("File path to SOUND* object does not exists.\nFailed creation of Sound file: \n\"%s\".",
                     path);
        return nullptr;
    }
    SoundRecord& r = gSoundTable.Slot(slot);
    // Starts from an empty record, whatever an earlier use of the slot left behind.
    SoundRecordClear(r);

    char ext[260];
    iFileExtOnly(path, ext);
    std::string type = ext;
    // Only these three spellings select the Ogg decoder; anything else, "oGG" included, is read as
    // a RIFF WAVE file.
    if (std::strcmp(ext, "ogg") == 0 || std::strcmp(ext, "OGG") == 0 || std::strcmp(ext, "Ogg") == 0) {
        if (!OggFileDecode(path, r.oggPcm, r.format)) {
            SoundRecordClear(r); // a failed decode keeps no memory in the slot
            SoundMessage("Failed to open OGG file: \n%s", path);
            return nullptr;
        }
        r.isOgg = true;
        r.pcm = reinterpret_cast<uint8_t*>(r.oggPcm.data());
        r.byteSize = static_cast<uint32_t>(r.oggPcm.size());
        const uint8_t* f = reinterpret_cast<const uint8_t*>(&r.format);
        // Both branches fill formatBlock, so the voice is made from the same field whichever
        // reader was used.
        r.formatBlock.assign(f, f + sizeof(WAVEFORMATEX));
    } else {
        WaveFileReader reader;
        if (reader.Open(path) < 0) {
            SoundMessage("Failed to open WAV file: \n%s", path);
            return nullptr;
        }
        type = "WAVE";
        r.isOgg = false;
        r.formatBlock = reader.FormatBlock();
        // Copies just the leading 18 bytes. Extra bytes, such as ADPCM coefficients, stay in
        // formatBlock, from which the voice is created.
        std::memcpy(&r.format, r.formatBlock.data(), sizeof(WAVEFORMATEX));
        r.byteSize = reader.Size();
        r.wavPcm.resize(r.byteSize);
        // The pointer is taken after the resize, which may move the memory.
        r.pcm = r.wavPcm.data();
        uint32_t read = 0;
        if (reader.Read(r.pcm, r.byteSize, &read) < 0) {
            SoundMessage("Failed to read %s file: \n%s", type.c_str(), path);
            reader.Close();
            SoundRecordClear(r);
            return nullptr;
        }
        // A data chunk cut short plays as far as it could be read.
        r.byteSize = read;
        reader.Close();
    }

    XAUDIO2_SEND_DESCRIPTOR sendList[2];
    XAUDIO2_VOICE_SENDS sends = Sends3D(sendList);
    const WAVEFORMATEX* format = reinterpret_cast<const WAVEFORMATEX*>(r.formatBlock.data());
    HRESULT hr =
        gXAudio2->CreateSourceVoice(&r.voice, format, 0, 2.0f, nullptr, is3D ? &sends : nullptr, nullptr);
    if (hr < 0 || !r.voice) {
        r.voice = nullptr;
        SoundMessage(is3D ? "Error %s creating source voice - 3D." : "Error %s creating source voice - 2D.",
                     path);
        SoundRecordClear(r);
        SoundMessage("Failed creation of %s file: \n%s.", type.c_str(), path);
        return nullptr;
    }
    // One buffer description serves every play; iSoundPlay changes only its start and loop fields.
    // The voice reads the samples in place, so pcm must live as long as the voice does.
    r.buffer = XAUDIO2_BUFFER{};
    r.buffer.Flags = XAUDIO2_END_OF_STREAM;
    r.buffer.AudioBytes = r.byteSize;
    r.buffer.pAudioData = r.pcm;
    if (is3D) {
        r.e.Defaults();
        r.is3D = true;
    }
    r.path = path;
    gSoundTable.CommitSlot(slot);
    return ke2::HandleFromSlot<SOUND>(slot);
}

SOUND* iSoundFromZipCreate(char* archive, char* item, char* extension, char* password, bool deleteAfter,
                           bool is3D) {
    if (!AudioOn() || !archive || !item || !extension) return nullptr;
    // iSoundCreate has the whole file in memory when it returns, so the sound no longer needs the
    // extracted file.
    return ke2::ZipExtractAndLoad(archive, item, extension, password, deleteAfter,
                                  [is3D](char* file) { return iSoundCreate(file, is3D); });
}

void iSoundPlay(SOUND* sound, unsigned int startSample, bool loop) {
    SoundRecord* r = Live(sound);
    if (!r) return;
    // The start counts 16-bit samples over all channels; the voice counts frames. A start at or
    // past the end goes 128 samples back from it (to the start for shorter sounds).
    const uint32_t length = r->byteSize / 2;
    // A sound of 2000 bytes has 1000 samples: a start of 1500 becomes 872. With 100 samples it
    // becomes 0.
    if (startSample >= length) startSample = length > 128 ? length - 128 : 0;
    uint32_t startFrame = 0;
    // Other formats start from the beginning, since their blocks do not map to samples by a plain
    // division.
    if (r->format.wFormatTag == WAVE_FORMAT_PCM && r->format.nBlockAlign) {
        const uint32_t frames = r->byteSize / r->format.nBlockAlign;
        // In 16-bit stereo a frame has 4 bytes, so sample 872 is frame 872 * 2 / 4 = 436. The
        // product is formed in 64 bits because doubling a large start could overflow 32.
        startFrame = static_cast<uint32_t>(static_cast<uint64_t>(startSample) * 2 / r->format.nBlockAlign);
        // Keeps frames - 1 from wrapping around when there is no whole frame. A start inside an
        // incomplete last frame goes back to the last whole one.
        if (frames == 0)
            startFrame = 0;
        else if (startFrame >= frames)
            startFrame = frames - 1;
    }
    // Already playing in the same mode: the sound carries on from where it is and the start sample
    // is ignored. While stopSeen is set, this shortcut is not taken and the buffer is submitted
    // anew.
    if (!r->stopSeen && r->looping == loop && QueueHolds(*r)) {
        r->started = r->voice->Start(0) == 0 || r->started;
        return;
    }
    // Leaving a loop, stopping and flushing matter only to a voice that runs or holds buffers not
    // flushed yet.
    const bool held = r->queue == SoundRecord::Queue::Loop || r->queue == SoundRecord::Queue::Unknown;
    if (!loop && held) r->voice->ExitLoop();
    // Stop comes before the flush, because flushing a running voice leaves the buffer that is
    // being played in its queue.
    if (r->started) r->voice->Stop(0);
    if (held) r->voice->FlushSourceBuffers();
    r->buffer.LoopCount = loop ? XAUDIO2_LOOP_INFINITE : 0;
    r->buffer.PlayBegin = startFrame;
    // A length of 0 plays to the end of the buffer.
    r->buffer.PlayLength = 0;
    const bool submitted = r->voice->SubmitSourceBuffer(&r->buffer) == 0;
    r->looping = loop;
    r->started = r->voice->Start(0) == 0;
    // A one-shot ends by itself and a failed submit queued nothing, so both are marked Unknown and
    // QueueHolds asks the voice.
    r->queue = submitted && loop ? SoundRecord::Queue::Loop : SoundRecord::Queue::Unknown;
}

void iSoundStop(SOUND* sound) {
    SoundRecord* r = Live(sound);
    if (!r) return;
    r->stopped = true;
    r->stopSeen = true;
    // A stopped voice with nothing queued since its last flush would not change.
    if (!r->started && (r->queue == SoundRecord::Queue::Empty || r->queue == SoundRecord::Queue::Flushed))
        return;
    r->voice->Stop(0);
    r->started = false;
    r->voice->FlushSourceBuffers();
    // Flushed, not Empty: the mixer may not have dropped the buffers yet, so iSoundPlaying can
    // still be true for a moment after a stop.
    r->queue = SoundRecord::Queue::Flushed;
}

bool iSoundPlaying(SOUND* sound) {
    SoundRecord* r = Live(sound);
    // Tells whether something is queued, not whether it can be heard: a looping sound counts as
    // playing while the engine is paused.
    return r && QueueHolds(*r);
}

void iSoundFrequencyRatioSet(SOUND* sound, float ratio) {
    SoundRecord* r = Live(sound);
    if (!r) return;
    // The value is stored as given, while the voice itself goes no higher than the 2.0 it was
    // created with, so the getter may return more than is played.
    r->frequencyRatio = ratio;
    r->voice->SetFrequencyRatio(ratio);
}

float iSoundFrequencyRatio(SOUND* sound) {
    SoundRecord* r = Live(sound);
    return r ? r->frequencyRatio : 1.0f;
}

void iSoundVolumeSet(SOUND* sound, float volume) {
    SoundRecord* r = Live(sound);
    if (!r) return;
    r->volume = volume;
    r->voice->SetVolume(volume);
}

float iSoundVolume(SOUND* sound) {
    SoundRecord* r = Live(sound);
    return r ? r->volume : 1.0f;
}

unsigned int iSoundLength(SOUND* sound) {
    SoundRecord* r = Live(sound);
    // Counts 16-bit samples over all channels, the unit iSoundPlay takes its start in: 176400
    // bytes of stereo, one second at 44.1 kHz, give 88200.
    return r ? r->byteSize / 2 : 0;
}

void iSoundLocationSet(SOUND* sound, D3DXVECTOR3* location) {
    SoundRecord* r = Live(sound);
    // Stores the position in the emitter only; the voice is not touched here.
    if (r && r->is3D && location) r->e.emitter.Position = {location->x, location->y, location->z};
}

void iSoundLocation(SOUND* sound, D3DXVECTOR3* out) {
    SoundRecord* r = Live(sound);
    if (r && r->is3D && out)
        *out = {r->e.emitter.Position.x, r->e.emitter.Position.y, r->e.emitter.Position.z};
}

void iSoundRadiusSet(SOUND* sound, float radius) {
    SoundRecord* r = Live(sound);
    if (r && r->is3D) r->e.emitter.CurveDistanceScaler = radius;
}

float iSoundRadius(SOUND* sound) {
    SoundRecord* r = Live(sound);
    // A 2D sound answers with 1.0, and the Doppler getter below with 0.0, since neither setter
    // stores anything for it.
    return (r && r->is3D) ? r->e.emitter.CurveDistanceScaler : 1.0f;
}

void iSoundDopplerEffectSet(SOUND* sound, float scale) {
    SoundRecord* r = Live(sound);
    if (r && r->is3D) r->e.emitter.DopplerScaler = scale;
}

float iSoundDopplerEffect(SOUND* sound) {
    SoundRecord* r = Live(sound);
    return (r && r->is3D) ? r->e.emitter.DopplerScaler : 0.0f;
}

void iSoundFilePath(SOUND* sound, char* out) {
    if (!sound || !out || !AudioOn()) return;
    SoundRecord* r = gSoundTable.Get(sound);
    PathCopy260(r ? r->path : std::string("NULL"), out);
}

bool iSoundDestroy(SOUND*& sound) {
    SoundRecord* r = Live(sound);
    if (!r) return false;
    SoundRecordClear(*r);
    // The handle is still needed to name the slot, so the caller's variable is set to null only
    // after this.
    gSoundTable.MarkFreed(reinterpret_cast<intptr_t>(sound));
    sound = nullptr;
    return true;
}

void iSoundEnginePause(bool pause) {
    if (!AudioOn()) return;
    if (pause) {
        // The flag makes repeated calls harmless, but pauses are not counted: after two pauses a
        // single resume starts the engine. Stopping it halts the sound banks' voices as well,
        // since they share this engine.
        if (gSoundEngineRunning) gXAudio2->StopEngine();
        gSoundEngineRunning = false;
    } else {
        if (!gSoundEngineRunning) gXAudio2->StartEngine();
        gSoundEngineRunning = true;
    }
}

int ke2::SoundLiveCount() {
    return gSoundTable.LiveCount();
}
