// The game's per-frame sound update (GameSoundsUpdate: announcer, sound barrier, music fade, the
// bike mix with both computer channels, the weapon mix with every bike's weapons and projectiles)
// for a 40-bike weapon race, beside a bare loop making the same FAudio calls on voices of its own.
// The calls are recorded from the game's frames by a helper built from this file with the sound
// exports interposed (bench_game_sounds_calls --record, after the warm pass the timed side also
// makes), and replayed frame by frame by the same helper in a process of its own (--bare: SDL's
// dummy driver opens one device a process); the timed game runs here, with nothing interposed.
// Headless, in the run tree; passes alternate, best kept, with a pause between them for the mixer.
// The same recording is also replayed here through the engine's sound calls from a loop like the
// bare one: that line over the bare one is what the engine's calls cost beyond FAudio's, which no
// change to the game's mixing can win back.
// Usage: bench_game_sounds [passes]
#include "presentation/announcer.h"
#include "presentation/game_sounds.h"
#include "presentation/music.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include "KestraneEngine2.h"

#include <FAudio.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 600;

enum class Op : uint8_t { Play, Stop, Playing, Volume, Ratio, Location, Radius };
struct Call {
    Op op;
    uint16_t sound;
    bool loop;
    float value[3];
};

bool gRecording = false;
std::vector<Call> gCalls;
std::vector<size_t> gFrameEnds;
struct Made {
    intptr_t sound;
    std::string path;
};
std::vector<Made> gMade;

[[maybe_unused]] void Record(Op op, const SOUND* s, float a = 0, bool loop = false, float b = 0,
                             float c = 0) {
    if (gRecording)
        gCalls.push_back({op, static_cast<uint16_t>(reinterpret_cast<intptr_t>(s)), loop, {a, b, c}});
}

template <class F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

} // namespace

#ifdef KE2_BENCH_CALLS
// The game's sound calls, recorded while gRecording, then passed to the engine.
SOUND* iSoundCreate(char* path, bool is3D) {
    static auto real = Real<SOUND* (*)(char*, bool)>("_Z12iSoundCreatePcb");
    SOUND* s = real(path, is3D);
    if (s) gMade.push_back({reinterpret_cast<intptr_t>(s), path});
    return s;
}
void iSoundPlay(SOUND* s, unsigned int start, bool loop) {
    Record(Op::Play, s, 0, loop);
    static auto real = Real<void (*)(SOUND*, unsigned int, bool)>("_Z10iSoundPlayP5SOUNDjb");
    real(s, start, loop);
}
void iSoundStop(SOUND* s) {
    Record(Op::Stop, s);
    static auto real = Real<void (*)(SOUND*)>("_Z10iSoundStopP5SOUND");
    real(s);
}
bool iSoundPlaying(SOUND* s) {
    Record(Op::Playing, s);
    static auto real = Real<bool (*)(SOUND*)>("_Z13iSoundPlayingP5SOUND");
    return real(s);
}
void iSoundVolumeSet(SOUND* s, float v) {
    Record(Op::Volume, s, v);
    static auto real = Real<void (*)(SOUND*, float)>("_Z15iSoundVolumeSetP5SOUNDf");
    real(s, v);
}
void iSoundFrequencyRatioSet(SOUND* s, float v) {
    Record(Op::Ratio, s, v);
    static auto real = Real<void (*)(SOUND*, float)>("_Z23iSoundFrequencyRatioSetP5SOUNDf");
    real(s, v);
}
void iSoundLocationSet(SOUND* s, D3DXVECTOR3* at) {
    if (at) Record(Op::Location, s, at->x, false, at->y, at->z);
    static auto real = Real<void (*)(SOUND*, D3DXVECTOR3*)>("_Z17iSoundLocationSetP5SOUNDP11D3DXVECTOR3");
    real(s, at);
}
void iSoundRadiusSet(SOUND* s, float v) {
    Record(Op::Radius, s, v);
    static auto real = Real<void (*)(SOUND*, float)>("_Z15iSoundRadiusSetP5SOUNDf");
    real(s, v);
}
#endif

namespace {

using namespace drovane;

// A 40-bike weapon race in motion: speeds, throttles, drifts and knocks of the player; the
// computer bikes around the listener, some firing, charging, shielded, their shots in flight.
void Scene(int f) {
    PlayerBikeRecord& p = gPlayerBike;
    p.topSpeed = 3.0f;
    p.speed = 3.5f + 3.5f * std::sin(f / 50.0f);
    p.controlState = (f / 90) % 4 - 1;
    p.regenerating = (f / 200) % 2;
    p.visualYawInput = 25.0f * std::sin(f / 30.0f);
    p.wallImpact = f % 120 == 0 ? 2.0f : 0.0f;
    p.energy = 150.0f + 100.0f * std::sin(f / 70.0f);
    p.fireRequest = f % 8 == 0;
    p.heat = p.fireRequest ? p.heat + 16 : std::max(0, p.heat - 1);
    p.secondary = kLancerRail;
    p.charging = f % 100 < 60;
    p.secondaryFired = f % 100 >= 60 && f % 100 < 62;
    p.secondaryAge = f % 100 - 59;
    p.chargeFrames = f % 100;
    p.utility = kShield;
    p.utilityActive = (f / 150) % 2;
    for (int i = 0; i < 3; ++i)
        p.meshLocation[i] = p.bodyLocation[i] = gCameraLocation[i] = 0.0f;
    for (int i = 0; i < gAICount; ++i) {
        AIBikeRecord& b = gAIBikes[i];
        const float d = 20.0f + 10.0f * i + 30.0f * std::sin((f + 7 * i) / 40.0f);
        b.cameraDistance = d;
        b.meshLocation[0] = b.bodyLocation[0] = d;
        b.speed = 2.0f + std::sin((f + i) / 25.0f);
        b.topSpeed = 3.0f;
        b.controlState = ((f + 13 * i) / 70) % 4 - 1;
        // The weapons frame keeps the table of shots in flight as it moves them.
        for (int s = 0; s < kShotSlots; ++s) {
            b.shotFlying[s] = (s + f + i) % 3 == 0;
            b.shotLocation[s][0] = d * 0.5f + s;
            FlyingShotTrack(b, s);
        }
        b.secondary = i % 4;
        b.charging = (b.secondary == kEMBurst || b.secondary == kLancerRail) && (f + i) % 90 < 40;
        b.chargeFrames = (f + i) % 90;
        b.secondaryFired = (f + i) % 90 >= 40;
        b.secondaryAge = (f + i) % 90 - 39;
        b.secondaryFlying = (f + i) % 90 >= 40;
        b.secondaryLocation[0] = d + 5.0f;
        b.lockTarget = (i + 1) % gAICount;
        // A missile hit somewhere in the field every few frames.
        gExplosions[i] = ExplosionEntry{static_cast<uint8_t>((f + 11 * i) % 180 < 30),
                                        static_cast<float>((f + 11 * i) % 180),
                                        60.0f,
                                        {1, 1, 1}};
        b.utility = i % 4;
        b.utilityActive = (f + i) % 200 < 120;
        b.utilityFrames = (f + i) % 200;
    }
}

// The bare side: FAudio voices of its own, one per game sound, fed the recorded calls.
struct Voice {
    FAudioSourceVoice* voice = nullptr;
    FAudioBuffer buffer{};
    std::vector<uint8_t> pcm;
    bool looping = false, stopped = false;
    float position[3] = {}, radius = 1;
};

int ChannelsOf(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    std::ifstream in(p, std::ios::binary);
    char header[24] = {};
    if (in.read(header, sizeof header) && std::memcmp(header, "RIFF", 4) == 0) {
        uint16_t channels = 1;
        std::memcpy(&channels, header + 22, 2);
        return channels == 2 ? 2 : 1;
    }
    return path.find("mono") != std::string::npos ? 1 : 2;
}

struct Bare {
    FAudio* audio = nullptr;
    FAudioMasteringVoice* master = nullptr;
    std::vector<Voice> voices; // by the game's handle

    bool Start() {
        if (FAudioCreate(&audio, 0, FAUDIO_DEFAULT_PROCESSOR) != 0) return false;
        if (FAudio_CreateMasteringVoice(audio, &master, 0, 0, 0, 0, nullptr) != 0) return false;
        FAudio_StartEngine(audio);
        size_t top = 0;
        for (const Made& m : gMade)
            top = std::max(top, static_cast<size_t>(m.sound) + 1);
        voices.resize(top);
        for (const Made& m : gMade) {
            Voice& v = voices[m.sound];
            if (v.voice) continue;
            const uint16_t channels = static_cast<uint16_t>(ChannelsOf(m.path));
            FAudioWaveFormatEx format{FAUDIO_FORMAT_PCM,
                                      channels,
                                      44100,
                                      44100u * 2 * channels,
                                      static_cast<uint16_t>(2 * channels),
                                      16,
                                      0};
            if (FAudio_CreateSourceVoice(audio, &v.voice, &format, 0, 2.0f, nullptr, nullptr, nullptr) != 0)
                return false;
            v.pcm.assign(44100u * 2 * channels, 0);
            v.buffer.Flags = FAUDIO_END_OF_STREAM;
            v.buffer.AudioBytes = static_cast<uint32_t>(v.pcm.size());
            v.buffer.pAudioData = v.pcm.data();
        }
        return true;
    }
    void Stop() {
        for (Voice& v : voices)
            if (v.voice) FAudioVoice_DestroyVoice(v.voice);
        if (master) FAudioVoice_DestroyVoice(master);
        if (audio) FAudio_Release(audio);
    }
    bool Playing(Voice& v) {
        FAudioVoiceState state;
        FAudioSourceVoice_GetState(v.voice, &state, 0);
        return state.BuffersQueued > 0;
    }
    void Frame(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const Call& c = gCalls[i];
            if (c.sound >= voices.size() || !voices[c.sound].voice) continue;
            Voice& v = voices[c.sound];
            switch (c.op) {
            case Op::Play:
                if (!v.stopped && v.looping == c.loop && Playing(v)) {
                    FAudioSourceVoice_Start(v.voice, 0, 0);
                    break;
                }
                if (!c.loop) FAudioSourceVoice_ExitLoop(v.voice, 0);
                FAudioSourceVoice_Stop(v.voice, 0, 0);
                FAudioSourceVoice_FlushSourceBuffers(v.voice);
                v.buffer.LoopCount = c.loop ? FAUDIO_LOOP_INFINITE : 0;
                FAudioSourceVoice_SubmitSourceBuffer(v.voice, &v.buffer, nullptr);
                v.looping = c.loop;
                FAudioSourceVoice_Start(v.voice, 0, 0);
                break;
            case Op::Stop:
                FAudioSourceVoice_Stop(v.voice, 0, 0);
                FAudioSourceVoice_FlushSourceBuffers(v.voice);
                v.stopped = true;
                break;
            case Op::Playing:
                Playing(v);
                break;
            case Op::Volume:
                FAudioVoice_SetVolume(v.voice, c.value[0], 0);
                break;
            case Op::Ratio:
                FAudioSourceVoice_SetFrequencyRatio(v.voice, c.value[0], 0);
                break;
            case Op::Location:
                std::memcpy(v.position, c.value, sizeof v.position);
                break;
            case Op::Radius:
                v.radius = c.value[0];
                break;
            }
        }
    }
};

double OursPass() {
    double total = 0;
    for (int f = 0; f < kFrames; ++f) {
        Scene(f);
        const auto t0 = Clock::now();
        GameSoundsUpdate();
        total += Seconds(t0);
        if (gRecording) gFrameEnds.push_back(gCalls.size());
    }
    return total / kFrames;
}

[[maybe_unused]] double BarePass(Bare& bare) {
    double total = 0;
    size_t from = 0;
    for (int f = 0; f < kFrames; ++f) {
        Scene(f); // the same scene work outside the timing, so both sides see the same caches
        const auto t0 = Clock::now();
        bare.Frame(from, gFrameEnds[f]);
        total += Seconds(t0);
        from = gFrameEnds[f];
    }
    return total / kFrames;
}

#ifndef KE2_BENCH_CALLS
// The recorded calls made again through the engine, on the game's own sounds: the handles match
// when this process made the same sounds in the same order, which every recorded path confirms.
bool ReplayReady() {
    for (const Made& m : gMade) {
        char path[260] = {};
        iSoundFilePath(reinterpret_cast<SOUND*>(m.sound), path);
        if (m.path != path) return false;
    }
    return !gMade.empty();
}

double ReplayPass() {
    double total = 0;
    size_t from = 0;
    for (int f = 0; f < kFrames; ++f) {
        Scene(f);
        const auto t0 = Clock::now();
        for (size_t i = from; i < gFrameEnds[f]; ++i) {
            const Call& c = gCalls[i];
            SOUND* s = reinterpret_cast<SOUND*>(static_cast<intptr_t>(c.sound));
            switch (c.op) {
            case Op::Play:
                iSoundPlay(s, 0, c.loop);
                break;
            case Op::Stop:
                iSoundStop(s);
                break;
            case Op::Playing:
                iSoundPlaying(s);
                break;
            case Op::Volume:
                iSoundVolumeSet(s, c.value[0]);
                break;
            case Op::Ratio:
                iSoundFrequencyRatioSet(s, c.value[0]);
                break;
            case Op::Location: {
                D3DXVECTOR3 at(c.value[0], c.value[1], c.value[2]);
                iSoundLocationSet(s, &at);
                break;
            }
            case Op::Radius:
                iSoundRadiusSet(s, c.value[0]);
                break;
            }
        }
        total += Seconds(t0);
        from = gFrameEnds[f];
    }
    return total / kFrames;
}
#endif

#ifdef KE2_BENCH_CALLS
// The recording, for the bare side's own process (SDL's dummy driver opens one device a process).
bool Save(const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    const uint64_t calls = gCalls.size(), frames = gFrameEnds.size(), made = gMade.size();
    out.write(reinterpret_cast<const char*>(&calls), 8);
    out.write(reinterpret_cast<const char*>(gCalls.data()),
              static_cast<std::streamsize>(calls * sizeof(Call)));
    out.write(reinterpret_cast<const char*>(&frames), 8);
    out.write(reinterpret_cast<const char*>(gFrameEnds.data()),
              static_cast<std::streamsize>(frames * sizeof(size_t)));
    out.write(reinterpret_cast<const char*>(&made), 8);
    for (const Made& m : gMade) {
        const uint64_t length = m.path.size();
        out.write(reinterpret_cast<const char*>(&m.sound), sizeof m.sound);
        out.write(reinterpret_cast<const char*>(&length), 8);
        out.write(m.path.data(), static_cast<std::streamsize>(length));
    }
    return static_cast<bool>(out);
}

#endif

bool Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    uint64_t calls = 0, frames = 0, made = 0;
    in.read(reinterpret_cast<char*>(&calls), 8);
    gCalls.resize(calls);
    in.read(reinterpret_cast<char*>(gCalls.data()), static_cast<std::streamsize>(calls * sizeof(Call)));
    in.read(reinterpret_cast<char*>(&frames), 8);
    gFrameEnds.resize(frames);
    in.read(reinterpret_cast<char*>(gFrameEnds.data()),
            static_cast<std::streamsize>(frames * sizeof(size_t)));
    in.read(reinterpret_cast<char*>(&made), 8);
    gMade.resize(made);
    for (Made& m : gMade) {
        uint64_t length = 0;
        in.read(reinterpret_cast<char*>(&m.sound), sizeof m.sound);
        in.read(reinterpret_cast<char*>(&length), 8);
        m.path.resize(length);
        in.read(m.path.data(), static_cast<std::streamsize>(length));
    }
    return static_cast<bool>(in) && frames == kFrames;
}

#ifdef KE2_BENCH_CALLS

// The bare side, in its own process: prints its best time per frame in seconds.
int BareMain(const std::string& file, int passes) {
    Bare bare;
    if (!Load(file) || !bare.Start()) {
        std::fprintf(stderr, "bench_game_sounds: no bare FAudio device\n");
        return 1;
    }
    double best = 1e9;
    for (int p = 0; p < passes; ++p)
        best = std::min(best, BarePass(bare));
    std::printf("%.9f\n", best);
    bare.Stop();
    return 0;
}
#endif

} // namespace

namespace {

// A pass runs its frames back to back, far faster than the device mixes, so the stops' flushes pile
// up in the voices' queues; between passes the mixer is given time to take them, as it has between a
// running game's frames.
void Settle() {
    usleep(30000);
}

bool GameStart() {
    setenv("KESTRANE_HEADLESS", "1", 1);
    setenv("KE2_D3D11_BACKEND", "recording", 1);
    if (!iKestraneEngine_Init(nullptr, 1, false)) {
        std::fprintf(stderr, "bench_game_sounds: the engine did not start\n");
        return false;
    }
    if (iKestraneEngine_GameLogicInitBegin()) iKestraneEngine_GameLogicInitEnd();
    GameAudioGlobalsInit();
    RaceStateReset();
    gAICount = kAIBikeSlots;
    gTrack = 1;
    gWeaponPickupsEnabled = 1;
    gRacePhase = kRaceRacing;
    for (int i = 0; i < gAICount; ++i)
        gAIBikes[i].bikeIndex = i;
    gPlayerBike.bikeIndex = gAICount;
    SoundBarrierSoundsCreate();
    MusicCreate();
    BikeSoundsCreate();
    WeaponSoundsCreate();
    AnnouncerSoundsCreate();
    return true;
}

void GameStop() {
    GameSoundsDestroy();
    iKestraneEngine_Exit();
}

// One line of a helper's output, read as a number; false when it failed.
[[maybe_unused]] bool Helper(const std::string& command, double& value) {
    FILE* child = popen(command.c_str(), "r");
    if (!child) return false;
    const bool read = std::fscanf(child, "%lf", &value) == 1;
    return pclose(child) == 0 && read;
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::current_path(KE2_RUN_DIR);
#ifdef KE2_BENCH_CALLS
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0)
        return BareMain(argv[2], std::max(1, std::atoi(argv[3])));
    if (argc == 3 && std::strcmp(argv[1], "--record") == 0) {
        if (!GameStart()) return 1;
        // The same warm pass the timed side makes first, so the recording starts from the state its
        // timed passes start from.
        OursPass();
        Settle();
        gRecording = true;
        OursPass();
        gRecording = false;
        const bool saved = Save(argv[2]);
        std::printf("%.1f\n", static_cast<double>(gCalls.size()) / kFrames);
        GameStop();
        return saved ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s --record <file> | --bare <file> <passes>\n", argv[0]);
    return 2;
#else
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string helper =
        "'" +
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bench_game_sounds_calls").string() +
        "'";
    char file[] = "/tmp/bench_game_sounds_XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return 1;
    close(fd);
    double callsPerFrame = 0;
    if (!Helper(helper + " --record '" + file + "'", callsPerFrame)) {
        std::fprintf(stderr, "bench_game_sounds: the recording failed\n");
        std::filesystem::remove(file);
        return 1;
    }
    if (!GameStart()) return 1;
    const bool replay = Load(file) && ReplayReady();
    OursPass(); // warm
    Settle();
    double ours = 1e9, ref = 1e9, engine = 1e9;
    for (int p = 0; p < passes; ++p) {
        ours = std::min(ours, OursPass());
        Settle();
        if (replay) engine = std::min(engine, ReplayPass());
        Settle();
        double t = 0;
        if (!Helper(helper + " --bare '" + file + "' 1", t) || t <= 0) {
            std::fprintf(stderr, "bench_game_sounds: the bare side failed\n");
            std::filesystem::remove(file);
            return 1;
        }
        ref = std::min(ref, t);
    }
    std::filesystem::remove(file);
    std::printf("calls per frame: %.1f\n", callsPerFrame);
    std::printf("game sound update, 40 bikes: %.2f us per frame\n", ours * 1e6);
    if (replay) std::printf("the same calls, engine only: %.2f us per frame\n", engine * 1e6);
    std::printf("bare FAudio calls:           %.2f us per frame\n", ref * 1e6);
    std::printf("ratio: %.3f\n", ours / ref);
    GameStop();
    return 0;
#endif
}
