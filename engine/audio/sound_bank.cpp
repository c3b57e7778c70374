// Sound banks: wave-bank entries streamed from disk in 64 KB blocks on 20 channels, each channel a
// thread of its own that feeds one bank's voice and waits on the voice's buffer-end signal.
//
// Each bank has one lock around its record and its voice, shared by the channel thread, the exports
// and the per-frame 3D update, so none of them meets a voice the other is destroying. The voice's
// callback never takes that lock (it runs on the audio thread inside the mixer's own locks); it
// only raises the bank's buffer-end event.
#include "audio/sound_bank.h"
#include "audio/audio_internal.h"
#include "audio/services.h"
#include "audio/sound_files.h"
#include "core/globals.h"
#include "core/settings.h"
#include "ke2_files.h"
#include "ke2_sound.h"
#include "win32/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// An auto-reset event raised by every finished buffer.
class StreamingVoiceContext : public IXAudio2VoiceCallback {
  public:
    void OnVoiceProcessingPassStart(UINT32) override {}
    void OnVoiceProcessingPassEnd() override {}
    void OnStreamEnd() override {}
    void OnBufferStart(void*) override {}
    void OnBufferEnd(void*) override { Set(); }
    void OnLoopEnd(void*) override {}
    void OnVoiceError(void*, HRESULT) override {}

    // The flag changes under the lock, so a waiter that has just found it false cannot miss the
    // wake. The notify comes after the lock is dropped, so the woken thread does not run straight
    // into it.
    void Set() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            signalled_ = true;
        }
        wake_.notify_all();
    }
    // True when the event was raised within the time (and takes it).
    bool Wait(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> hold(lock_);
        // The predicate also catches a signal raised before the wait began, which then returns at
        // once. Several buffer ends between two waits merge into one, so callers read the voice's
        // queue count again instead of counting signals.
        bool got = wake_.wait_for(hold, timeout, [this] { return signalled_; });
        signalled_ = false;
        return got;
    }
    void Reset() {
        std::lock_guard<std::mutex> hold(lock_);
        signalled_ = false;
    }

  private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool signalled_ = false;
};

// One slot of the bank table. The lock and the voice callback sit behind pointers because a mutex
// cannot be moved: the record stays movable, and the callback address handed to the voice stays
// fixed.
struct SoundBankRecord : ke2::TableSlot { // inUse, freed
    std::string path;
    IXAudio2SourceVoice* voice = nullptr;
    WaveBankReader waveBank;
    uint32_t bufferCount = 0; // blocks in the ring
    std::vector<std::vector<uint8_t>> buffers;
    int file = -1;
    std::unique_ptr<StreamingVoiceContext> context = std::make_unique<StreamingVoiceContext>();
    std::unique_ptr<std::mutex> lock = std::make_unique<std::mutex>();
    // Index in the ring of the block the next read fills; it moves on only when that block has
    // been submitted.
    uint32_t currentBuffer = 0;
    // Byte offset inside the entry's play region where the next read starts. It counts what was
    // handed to the voice, not what was heard.
    uint32_t position = 0;
    uint32_t entryIndex = 0;
    uint32_t voiceChannels = 1;
    int32_t channel = -1;
    bool loop = false;
    // Matters only together with loop: the same entry plays again instead of the next one.
    bool repeatEntry = false;
    // True from the creation of the voice until DestroyVoiceLocked, so also while the bank is
    // paused.
    bool voiceActive = false;
    float frequencyRatio = 1.0f;
    float volume = 1.0f;
    Emitter3D e;
    bool is3D = false;
    std::vector<uint32_t> submitted; // this entry's blocks: bytes, bit 31 the end-of-stream flag
};

// The exports write requests into these atomics and the channel's thread acts on them. Pause and
// quit are also changed under the lock, because PauseHold sleeps on them.
struct StreamChannel {
    std::thread thread;
    std::atomic<bool> running{false};
    // 1 while the thread has a bank to serve. ChannelRelease takes it back to 0, which ends the
    // thread's outer loop.
    std::atomic<int32_t> requests{0};
    // The bank's handle, not a pointer: the thread looks the record up in the table again on each
    // pass.
    std::atomic<intptr_t> bank{0};
    std::atomic<int32_t> state{0}; // 1 play, -1 stop requested, 0 idle
    std::atomic<bool> paused{false};
    std::atomic<bool> quit{false}; // the bank goes away or the engine ends: leave at once
    std::mutex lock;
    std::condition_variable wake; // pause and quit

    // A thread still here at the end of the program (its table never released) is ended too.
    ~StreamChannel() {
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = true;
        }
        wake.notify_all();
        // Destroying a std::thread that is still joinable terminates the program, hence the join.
        if (thread.joinable()) thread.join();
    }
};

// Objects of one file are destroyed in reverse order of declaration. With the table declared
// before the channels, the channels join their threads while the records those threads use still
// exist.
ke2::ObjectTable<SoundBankRecord> gSoundBankTable(nullptr);
StreamChannel gStreamChannels[kStreamChannelCount];

// Null both with audio off and for a handle the table does not resolve; the exports then do
// nothing or return a neutral value.
SoundBankRecord* Live(SOUNDBANK* bank) {
    return AudioOn() ? gSoundBankTable.Get(bank) : nullptr;
}

bool ChannelLeaving(const StreamChannel& ch) {
    return ch.quit.load() || gExiting.load();
}

// Holds a paused channel until it is resumed or must leave.
void PauseHold(StreamChannel& ch) {
    // Called without the bank's lock, since the export that resumes the channel needs that lock to
    // get through.
    std::unique_lock<std::mutex> hold(ch.lock);
    ch.wake.wait(hold, [&] { return !ch.paused.load() || ChannelLeaving(ch); });
}

// The caller holds the bank's lock. DestroyVoice waits for the audio thread to be done with the
// voice, which works under this lock only because the callback never takes it. Loop, entry index
// and channel are left for the caller to decide on.
void DestroyVoiceLocked(SoundBankRecord& b) {
    if (b.voice) {
        b.voice->Stop(0);
        b.voice->FlushSourceBuffers();
        b.voice->DestroyVoice();
    }
    b.voice = nullptr;
    b.voiceActive = false;
    b.position = 0;
    b.currentBuffer = 0;
}

// The channel gives its bank back: idle again, the bank unbound.
void ChannelRelease(StreamChannel& ch, SoundBankRecord* b) {
    // Takes the bank's lock itself, so it must be called without it. A null bank is allowed: then
    // only the channel is reset.
    ch.state = 0;
    ch.bank = 0;
    ch.paused = false;
    if (b) {
        std::lock_guard<std::mutex> hold(*b->lock);
        // From here iSoundBankStreamPlay accepts the bank again.
        b->channel = -1;
        b->position = 0;
        b->repeatEntry = false;
    }
    // Last step: with requests at 0 the thread leaves its loop.
    --ch.requests;
}

// Each pass of the outer loop plays one entry: make the voice, read and submit blocks, let the
// queue run dry, destroy the voice. A looping bank comes round again with the entry index already
// moved on; otherwise the channel is released and the thread ends.
void StreamChannelThread(int c) {
    StreamChannel& ch = gStreamChannels[c];
    while (ch.requests > 0 && !ChannelLeaving(ch)) {
        SoundBankRecord* b = gSoundBankTable.Get(ch.bank.load());
        if (!b || ch.state == 0) {
            ChannelRelease(ch, b);
            continue;
        }
        uint32_t entry, length = 0, offset = 0;
        bool served;
        {
            std::lock_guard<std::mutex> hold(*b->lock);
            entry = b->entryIndex;
            // The voice is made anew for each entry, because DestroyVoiceLocked runs after each
            // one; entries of one bank may differ in format.
            if (!b->voiceActive) {
                ADPCMWAVEFORMAT format{};
                if (b->waveBank.GetVoiceFormat(entry, &format) < 0) {
                    SoundMessage("Couldn't get wave format for entry %d::%s \n", static_cast<int>(entry),
                                 b->path.c_str());
                    // Without a voice the request is dropped below; clearing loop keeps the bank
                    // from asking for another round.
                    b->loop = false;
                } else {
                    XAUDIO2_SEND_DESCRIPTOR sendList[2];
                    XAUDIO2_VOICE_SENDS sends = Sends3D(sendList);
                    HRESULT hr =
                        gXAudio2->CreateSourceVoice(&b->voice, &format.wfx, 0, 1.0f, b->context.get(),
                                                    b->is3D ? &sends : nullptr, nullptr);
                    if (hr < 0 || !b->voice) {
                        b->voice = nullptr;
                        SoundMessage("Failed creation of SoundBank source voice: \n\"%s\".", b->path.c_str());
                        b->loop = false;
                    } else {
                        b->voiceChannels = format.wfx.nChannels;
                        b->voiceActive = true;
                        b->voice->Start(0);
                        // Drops a signal left by the previous voice. Nothing has been submitted to
                        // the new one yet, so none of its own buffer ends can be lost here.
                        b->context->Reset();
                        b->currentBuffer = 0;
                        b->submitted.clear();
                    }
                }
            }
            served = b->voiceActive;
            if (served) {
                WaveBankRegion region = b->waveBank.PlayRegion(entry);
                length = region.dwLength;
                // The region's offset counts from the wave data segment, so both are added to get
                // a file offset. With the segment at 4096 and the region at 2048, the entry starts
                // at byte 6144 and its second block is read at 71680.
                offset =
                    b->waveBank.header.Segments[WAVEBANK_SEGIDX_ENTRYWAVEDATA].dwOffset + region.dwOffset;
            }
        }
        if (!served) {
            // The request cannot be served: the channel becomes free again.
            ChannelRelease(ch, b);
            continue;
        }

        bool failed = false;
        for (;;) {
            if (ChannelLeaving(ch)) break;
            if (ch.paused) PauseHold(ch);
            // Checked again because PauseHold also returns when the channel must leave, with the
            // pause still set.
            if (ChannelLeaving(ch)) break;
            std::unique_lock<std::mutex> hold(*b->lock);
            // Also ends an empty entry, a start position past the end, and a stopped one, whose
            // position was moved to the length.
            if (b->position >= length) break;
            // After a stop request the voice has been muted; setting the stored volume again would
            // make it audible.
            if (ch.state != -1) {
                b->voice->SetFrequencyRatio(b->frequencyRatio);
                b->voice->SetVolume(b->volume);
            }
            // The last block is as long as what remains: an entry of 150000 bytes goes out as
            // 65536, 65536 and 18928.
            const uint32_t bytes = std::min<uint32_t>(kStreamBlockBytes, length - b->position);
            uint8_t* block = b->buffers[b->currentBuffer].data();
            const off_t at = static_cast<off_t>(offset) + b->position;
            // The disk read runs without the lock, so the exports and the per-frame update do not
            // wait for it. The block stays valid, since the ring is freed only after this thread
            // has been joined, and it is not among those queued on the voice.
            hold.unlock();
            // Only what was really read is played: a short read ends the entry.
            ssize_t got = pread(b->file, block, bytes, at);
            if (got != static_cast<ssize_t>(bytes)) {
                SoundMessage("Couldn't start SoundBank async read: \n\"%s\".", b->path.c_str());
                failed = true;
                break;
            }
            // Room in the ring: fewer than all but one block queued.
            bool room = false;
            while (!ChannelLeaving(ch)) {
                XAUDIO2_VOICE_STATE state{};
                {
                    std::lock_guard<std::mutex> h(*b->lock);
                    b->voice->GetState(&state);
                }
                // With 4 blocks, room means at most 2 queued. This one makes 3, which leaves one
                // block the voice is not reading for the next read to fill.
                if (state.BuffersQueued < b->bufferCount - 1) {
                    room = true;
                    break;
                }
                // A buffer that ends between GetState and this call leaves the flag set, so the
                // wait returns at once. The 20 ms limit makes the loop look at the leave
                // conditions even when no buffer ends.
                b->context->Wait(20ms);
            }
            if (!room) break;
            hold.lock();
            b->position += bytes;
            XAUDIO2_BUFFER buffer{};
            buffer.AudioBytes = bytes;
            buffer.pAudioData = block;
            buffer.Flags = b->position >= length ? XAUDIO2_END_OF_STREAM : 0;
            b->voice->SubmitSourceBuffer(&buffer);
            // A block has at most 65536 bytes, so bit 31 is free for the flag: the 18928-byte tail
            // above is stored as 18928 | 0x80000000.
            b->submitted.push_back(bytes | (buffer.Flags ? 0x80000000u : 0u));
            b->currentBuffer = (b->currentBuffer + 1) % b->bufferCount;
            if (ch.state == -1) {
                // A stop request jumps to the end, so the next turn of the loop finds nothing left
                // to read.
                b->position = length;
                b->loop = b->repeatEntry = false;
            }
        }
        // Leaving for good: the voice is left to whoever destroys the bank or the table.
        if (ChannelLeaving(ch)) break;

        // After a normal end the queued blocks are still to be heard, so the voice is kept until
        // its queue is empty. A stop or a failed read skips this and drops what is queued.
        if (ch.state != -1 && !failed) {
            for (;;) {
                XAUDIO2_VOICE_STATE state{};
                {
                    std::lock_guard<std::mutex> h(*b->lock);
                    b->voice->GetState(&state);
                }
                if (state.BuffersQueued == 0 || ChannelLeaving(ch) || ch.state == -1) break;
                b->context->Wait(20ms);
            }
            if (ChannelLeaving(ch)) break;
        }
        bool again;
        {
            std::lock_guard<std::mutex> hold(*b->lock);
            // Checked again here because a stop can also arrive while the queue is running dry.
            if (ch.state == -1 || failed) b->loop = b->repeatEntry = false;
            DestroyVoiceLocked(*b);
            again = b->loop;
            // The index wraps to the first entry: in a bank of 3, entry 2 is followed by entry 0.
            // The max keeps the modulo away from zero.
            if (again && !b->repeatEntry)
                b->entryIndex = (b->entryIndex + 1) % std::max(1u, b->waveBank.EntryCount());
        }
        if (!again)
            ChannelRelease(ch, b);
        else if (length == 0)
            std::this_thread::sleep_for(10ms); // a looping bank of empty entries must not spin
    }
    // Once this is false a new request may take the channel. A thread that broke out early has
    // left its requests, bank and state as they were; StreamChannelJoin resets them.
    ch.running = false;
}

// Ends a channel's thread and waits for it; the channel is idle afterwards.
void StreamChannelJoin(StreamChannel& ch) {
    {
        std::lock_guard<std::mutex> hold(ch.lock);
        ch.quit = true;
    }
    ch.wake.notify_all();
    // Wakes a thread that is waiting for a buffer to end, so it sees quit without sitting out the
    // timeout.
    if (SoundBankRecord* b = gSoundBankTable.Get(ch.bank.load())) b->context->Set();
    // The caller must not hold the bank's lock: the thread may need it on its way out, and both
    // would then wait forever. A channel that never ran has nothing to join and is simply reset.
    if (ch.thread.joinable()) ch.thread.join();
    ch.running = false;
    ch.requests = 0;
    ch.bank = 0;
    ch.state = 0;
    ch.paused = false;
    // Cleared only after the join, so the leaving thread cannot miss it; the channel can then be
    // used again.
    ch.quit = false;
}

void SoundBankRecordClear(SoundBankRecord& b) {
    // The thread goes first, and before the lock is taken: it uses the file, the blocks and the
    // voice that are released below.
    if (b.channel >= 0 && b.channel < kStreamChannelCount) StreamChannelJoin(gStreamChannels[b.channel]);
    std::lock_guard<std::mutex> hold(*b.lock);
    DestroyVoiceLocked(b);
    if (b.file >= 0) close(b.file);
    b.file = -1;
    // The fields are reset one by one instead of assigning an empty record, because the lock held
    // here belongs to the record and has to outlive this function.
    b.path.clear();
    b.waveBank.Release();
    b.buffers.clear();
    b.bufferCount = 0;
    b.channel = -1;
    b.loop = b.repeatEntry = false;
    b.entryIndex = 0;
    b.frequencyRatio = b.volume = 1.0f;
    b.e = Emitter3D{};
    b.is3D = false;
}

} // namespace

bool StreamChannelRunning(int channel) {
    return channel >= 0 && channel < kStreamChannelCount && gStreamChannels[channel].running;
}

std::vector<uint32_t> SoundBankSubmittedBlocks(SOUNDBANK* bank) {
    SoundBankRecord* b = gSoundBankTable.Get(bank);
    if (!b) return {};
    // The list is copied under the lock, since the channel thread may be adding to it. It is
    // emptied when the next voice starts, so it can still be read after an entry has ended.
    std::lock_guard<std::mutex> hold(*b->lock);
    return b->submitted;
}

bool SoundBankVoiceVolume(SOUNDBANK* bank, float* volume) {
    SoundBankRecord* b = gSoundBankTable.Get(bank);
    if (!b || !volume) return false;
    std::lock_guard<std::mutex> hold(*b->lock);
    if (!b->voice) return false;
    // Asks the voice itself, so a paused bank can report 0 while iSoundBankVolume still gives the
    // stored volume.
    b->voice->GetVolume(volume);
    return true;
}

void SoundBankTableAllocate() {
    gSoundBankTable.Allocate(gObjectLimits.SoundBank);
}

void SoundBankTableRelease() {
    // Every channel stops and is joined before any record goes.
    for (StreamChannel& ch : gStreamChannels)
        StreamChannelJoin(ch);
    // Slots count from 1; ReserveSlot uses 0 to say that there is none.
    for (int i = 1; i < gSoundBankTable.HighWater() && i < gSoundBankTable.Limit(); ++i) {
        SoundBankRecord& b = gSoundBankTable.Slot(i);
        if (b.inUse && !b.freed) SoundBankRecordClear(b);
    }
    gSoundBankTable.Release();
}

void SoundBankEmittersUpdate() {
    if (!AudioOn()) return;
    const UINT32 flags = EmitterCalculateFlags();
    for (int i = 1; i < gSoundBankTable.HighWater() && i < gSoundBankTable.Limit(); ++i) {
        SoundBankRecord& b = gSoundBankTable.Slot(i);
        if (!b.inUse || b.freed || !b.is3D) continue;
        std::lock_guard<std::mutex> hold(*b.lock);
        // The lock is held across the update, so the channel thread cannot destroy the voice in
        // the middle of it.
        if (b.voiceActive && b.voice)
            EmitterVoiceUpdate(b.e, flags, b.frequencyRatio, b.voice, b.voiceChannels);
    }
}

SOUNDBANK* iSoundBankCreate(char* path, bool is3D) {
    if (!AudioOn() || !path || !gSoundBankTable.Allocated()) return nullptr;
    // The slot is committed only at the very end, so a failure on the way returns with the slot
    // uncommitted.
    int slot = gSoundBankTable.ReserveSlot();
    if (slot == 0) {
        SoundMessage("Too many SOUNDBANK* objects created.\nFailed creation of WaveBank file: \n%s", path);
        return nullptr;
    }
    if (!iFileExists(path)) {
        SoundMessage(
            "File path to SOUNDBANK* object does not exists.\nFailed creation of WaveBank file: \n\"%s\".",
            path);
        return nullptr;
    }
    SoundBankRecord& b = gSoundBankTable.Slot(slot);
    // The reader's result is checked before anything is sized from the file.
    if (b.waveBank.Open(path) < 0) {
        SoundMessage("Failed to wavebank data: \n%s", path);
        SoundMessage("Failed creation of WaveBank file: \n%s.", path);
        return nullptr;
    }
    // This descriptor is the one the channel thread reads blocks from, and it stays open until
    // SoundBankRecordClear. O_CLOEXEC keeps it out of programs the process starts.
    b.file = open(win32::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (b.file < 0) {
        // Not streamable: the bank is not made.
        SoundMessage("Failed to open wavebank for async: \n%s", path);
        b.waveBank.Release();
        SoundMessage("Failed creation of WaveBank file: \n%s.", path);
        return nullptr;
    }
    // A fixed ring of blocks whatever the entry count.
    b.bufferCount = kStreamRingBlocks;
    // 4 blocks of 65536 bytes are 256 KB per bank, allocated once here, so streaming allocates no
    // sample memory.
    b.buffers.assign(kStreamRingBlocks, std::vector<uint8_t>(kStreamBlockBytes));
    b.currentBuffer = b.position = 0;
    b.channel = -1;
    if (is3D) {
        b.e.Defaults();
        b.is3D = true;
    }
    b.path = path;
    gSoundBankTable.CommitSlot(slot);
    return ke2::HandleFromSlot<SOUNDBANK>(slot);
}

bool iSoundBankDestroy(SOUNDBANK*& bank) {
    SoundBankRecord* b = Live(bank);
    if (!b) return false;
    // Waits for the channel's thread to end. The slot is marked freed only afterwards, because
    // StreamChannelJoin still looks the bank up by its handle.
    SoundBankRecordClear(*b);
    gSoundBankTable.MarkFreed(reinterpret_cast<intptr_t>(bank));
    bank = nullptr;
    return true;
}

void iSoundBankStreamPlay(SOUNDBANK* bank, int entryIndex, unsigned long startPosition, bool loop,
                          bool repeatEntry, int channel) {
    SoundBankRecord* b = Live(bank);
    if (!b) return;
    {
        std::lock_guard<std::mutex> hold(*b->lock);
        // A bank that is already playing or bound to a channel keeps its current playback, and the
        // new request is ignored.
        if (entryIndex < 0 || static_cast<uint32_t>(entryIndex) >= b->waveBank.EntryCount() ||
            b->voiceActive || b->channel != -1)
            return;
        b->entryIndex = static_cast<uint32_t>(entryIndex);
        b->loop = loop;
        // The start is a byte offset into the entry, used for the first entry only; later rounds
        // start at 0.
        b->position = static_cast<uint32_t>(startPosition);
        if (repeatEntry) b->repeatEntry = true;
        if (channel < 0 || channel >= kStreamChannelCount) {
            b->channel = -1;
            b->voiceActive = b->loop = b->repeatEntry = false;
            b->position = 0;
            return;
        }
    }
    StreamChannel& ch = gStreamChannels[channel];
    // A channel serves one bank at a time: while its thread runs, a further request is dropped,
    // not queued.
    if (ch.running) return;
    if (ch.thread.joinable()) ch.thread.join(); // the last request's thread has ended
    {
        std::lock_guard<std::mutex> hold(*b->lock);
        b->channel = channel;
    }
    // The thread reads these fields as soon as it starts, so they are all set before it is
    // created. Setting running here, not in the thread, makes a second call refuse the channel at
    // once.
    ch.bank = reinterpret_cast<intptr_t>(bank);
    ch.state = 1;
    ch.paused = false;
    ch.quit = false;
    ch.requests = 1;
    ch.running = true;
    ch.thread = std::thread(StreamChannelThread, channel);
}

bool iSoundBankIsStreaming(SOUNDBANK* bank) {
    SoundBankRecord* b = Live(bank);
    if (!b) return false;
    std::lock_guard<std::mutex> hold(*b->lock);
    // The channel thread sets this when it has made the voice, so the answer can still be false
    // right after iSoundBankStreamPlay and for a moment between two looped entries.
    return b->voiceActive;
}

void iSoundBankStreamStop(SOUNDBANK* bank) {
    SoundBankRecord* b = Live(bank);
    if (!b) return;
    std::lock_guard<std::mutex> hold(*b->lock);
    if (b->channel < 0 || !b->voiceActive) return;
    StreamChannel& ch = gStreamChannels[b->channel];
    if (ch.paused) return;
    // Only a request: the channel thread destroys the voice. Muting it here makes the stop heard
    // at once, and the signal ends the thread's wait.
    ch.state = -1;
    if (b->voice) b->voice->SetVolume(0.0f);
    b->context->Set();
}

void iSoundBankStreamPause(SOUNDBANK* bank, bool pause) {
    SoundBankRecord* b = Live(bank);
    if (!b) return;
    std::lock_guard<std::mutex> hold(*b->lock);
    if (b->channel < 0 || !b->voiceActive) return;
    StreamChannel& ch = gStreamChannels[b->channel];
    if (pause && !ch.paused) {
        {
            // The lock order is the bank's first, then the channel's. PauseHold holds only the
            // channel's while it sleeps, so the two cannot block each other.
            std::lock_guard<std::mutex> h(ch.lock);
            ch.paused = true;
        }
        if (b->voice) b->voice->SetVolume(0.0f);
    } else if (!pause && ch.paused) {
        {
            std::lock_guard<std::mutex> h(ch.lock);
            ch.paused = false;
        }
        ch.wake.notify_all();
        if (b->voice) b->voice->SetVolume(b->volume);
    }
}

void iSoundBankFrequencyRatioSet(SOUNDBANK* bank, float ratio) {
    SoundBankRecord* b = Live(bank);
    if (!b) return;
    std::lock_guard<std::mutex> hold(*b->lock);
    // The voice is created with a highest ratio of 1.0, so a request for 2.0 is stored as 1.0.
    // Without a voice the value is kept, and the thread applies it before each block.
    b->frequencyRatio = std::clamp(ratio, 0.0f, 1.0f);
    if (b->channel >= 0 && b->voiceActive && b->voice) b->voice->SetFrequencyRatio(b->frequencyRatio);
}

float iSoundBankFrequencyRatio(SOUNDBANK* bank) {
    SoundBankRecord* b = Live(bank);
    if (!b) return 1.0f;
    std::lock_guard<std::mutex> hold(*b->lock);
    return b->frequencyRatio;
}

void iSoundBankVolumeSet(SOUNDBANK* bank, float volume) {
    SoundBankRecord* b = Live(bank);
    if (!b) return;
    std::lock_guard<std::mutex> hold(*b->lock);
    b->volume = volume;
    if (b->channel >= 0 && b->voiceActive && b->voice) b->voice->SetVolume(volume);
}

float iSoundBankVolume(SOUNDBANK* bank) {
    SoundBankRecord* b = Live(bank);
    if (!b) return 1.0f;
    std::lock_guard<std::mutex> hold(*b->lock);
    return b->volume;
}

void iSoundBankLocationSet(SOUNDBANK* bank, D3DXVECTOR3* location) {
    SoundBankRecord* b = Live(bank);
    if (!b || !b->is3D || !location) return;
    std::lock_guard<std::mutex> hold(*b->lock);
    // Only the emitter changes here; the voice follows at the next SoundBankEmittersUpdate.
    b->e.emitter.Position = {location->x, location->y, location->z};
}

void iSoundBankLocation(SOUNDBANK* bank, D3DXVECTOR3* out) {
    SoundBankRecord* b = Live(bank);
    if (!b || !b->is3D || !out) return;
    std::lock_guard<std::mutex> hold(*b->lock);
    *out = {b->e.emitter.Position.x, b->e.emitter.Position.y, b->e.emitter.Position.z};
}

void iSoundBankRadiusSet(SOUNDBANK* bank, float radius) {
    SoundBankRecord* b = Live(bank);
    if (!b || !b->is3D) return;
    std::lock_guard<std::mutex> hold(*b->lock);
    b->e.emitter.CurveDistanceScaler = radius;
}

float iSoundBankRadius(SOUNDBANK* bank) {
    SoundBankRecord* b = Live(bank);
    return (b && b->is3D) ? b->e.emitter.CurveDistanceScaler : 1.0f;
}

void iSoundBankDopplerEffectSet(SOUNDBANK* bank, float scale) {
    SoundBankRecord* b = Live(bank);
    if (!b || !b->is3D) return;
    std::lock_guard<std::mutex> hold(*b->lock);
    b->e.emitter.DopplerScaler = scale;
}

float iSoundBankDopplerEffect(SOUNDBANK* bank) {
    SoundBankRecord* b = Live(bank);
    return (b && b->is3D) ? b->e.emitter.DopplerScaler : 0.0f;
}

int iSoundBankIndexCount(SOUNDBANK* bank) {
    SoundBankRecord* b = Live(bank);
    return b ? static_cast<int>(b->waveBank.EntryCount()) : 0;
}

int iSoundBankCurrentIndex(SOUNDBANK* bank) {
    SoundBankRecord* b = Live(bank);
    if (!b) return 0;
    std::lock_guard<std::mutex> hold(*b->lock);
    return static_cast<int>(b->entryIndex);
}

unsigned long iSoundBankCurrentIndexStreamPosition(SOUNDBANK* bank) {
    SoundBankRecord* b = Live(bank);
    if (!b) return 0;
    std::lock_guard<std::mutex> hold(*b->lock);
    // Counts bytes handed to the voice, so it can run ahead of what is heard by the queued blocks,
    // up to 3 x 65536 = 196608 bytes.
    return b->voiceActive ? b->position : 0;
}

void iSoundBankFilePath(SOUNDBANK* bank, char* out) {
    // With audio off or a null handle the caller's buffer stays untouched; a handle that resolves
    // to no bank writes the text NULL.
    if (!bank || !out || !AudioOn()) return;
    SoundBankRecord* b = gSoundBankTable.Get(bank);
    PathCopy260(b ? b->path : std::string("NULL"), out);
}
