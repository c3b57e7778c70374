// 64 looping 3D voices on SDL's dummy device, for a few seconds each way:
//  - through the engine: 64 3D sounds, moved every update, placed by SoundEmittersUpdate;
//  - FAudio alone: the same 64 voices, sends, reverb submix and per-update calculation made with
//    FAudio's own calls, without the engine.
// Printed: the update's cost per frame and the mixer's cost per quantum (its callback timed on the
// audio thread), both sides, then the ratio of their mix + update time per second.
#include "../../tools/gen_audio/audio_writer.h"
#include "audio/services.h"
#include "audio/audio_startup.h"
#include "core/settings.h"
#include "ke2_sound.h"

#include <FAudio.h>
#include <FAudioFX.h>
#include <F3DAudio.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kVoices = 64;
// At 60 updates a second this gives about 180 updates a side.
constexpr double kSeconds = 3.0;

// TimedMix adds to both counters on the audio thread while Run resets and reads them on the main
// thread, hence the atomics.
std::atomic<uint64_t> gMixNanoseconds{0};
std::atomic<uint64_t> gMixQuanta{0};

// Installed in place of the plain mixing procedure, so it has to call mix itself; without that
// call the quantum would not be mixed at all. Both sides install this same function, which makes
// their mixer times comparable.
void FAUDIOCALL TimedMix(FAudioEngineCallEXT mix, FAudio* audio, float* output, void*) {
    auto t0 = Clock::now();
    mix(audio, output);
    gMixNanoseconds += static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
    ++gMixQuanta;
}

struct Result {
    double updateMicroseconds = 0.0; // per update of all 64 voices
    double mixMicroseconds = 0.0;    // per mixed quantum
    double quantaPerSecond = 0.0;
};

// The position depends on nothing but voice and frame, so both sides move their voices along the
// same paths.
D3DXVECTOR3 Orbit(int voice, int frame) {
    // An update turns a voice by 0.02 radians, 1.2 a second at 60 Hz. Voices start 0.098 apart,
    // and 64 * 0.098 = 6.27 spreads them round almost one full circle.
    float a = 0.02f * frame + voice * 0.098f;
    // Radii run from 5 to 20. Voice 17 circles at 5 + 1 = 6, at height 0.5 * 2 = 1.
    float r = 5.0f + voice % 16;
    return {r * std::cos(a), 0.5f * (voice % 5), r * std::sin(a)};
}

// Runs `update` at 60 Hz for the bench's time with the mix timed; returns the averages.
template <class Update> Result Run(Update update) {
    // The counters are shared by both sides, and the mixer may already be running when Run starts,
    // so earlier quanta are cleared away first.
    gMixNanoseconds = 0;
    gMixQuanta = 0;
    double updateSeconds = 0.0;
    int frames = 0;
    auto start = Clock::now(), next = start;
    while (Clock::now() - start < std::chrono::duration<double>(kSeconds)) {
        auto t0 = Clock::now();
        update(frames);
        // The clock stops before the sleep, so the wait for the next frame is not counted as
        // update time.
        updateSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
        // The deadline moves on from the previous deadline and not from the present time, so a
        // late wake-up does not slow the rate. After an overrun sleep_until returns at once until
        // the loop has caught up.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Result r;
    r.updateMicroseconds = updateSeconds / frames * 1e6;
    // If no quantum was mixed the cost is reported as 0 instead of dividing by zero. Otherwise
    // 30,000,000 ns over 300 quanta gives 100 us.
    r.mixMicroseconds = gMixQuanta ? gMixNanoseconds / 1e3 / gMixQuanta : 0.0;
    r.quantaPerSecond = gMixQuanta / elapsed;
    return r;
}

Result EngineSide(const std::string& wavPath) {
    gObjectLimits.Sound = kVoices + 1;
    AudioStartup();
    // Stops here because gXAudio2 is dereferenced below to reach the native engine.
    if (!gXAudio2) {
        std::fprintf(stderr, "bench_audio: no audio engine\n");
        std::exit(1);
    }
    SoundTableAllocate();
    std::vector<SOUND*> sounds;
    // A local copy, because data() gives a writable pointer only on a string that is not const.
    std::string path = wavPath;
    for (int i = 0; i < kVoices; ++i) {
        sounds.push_back(iSoundCreate(path.data(), true));
        iSoundPlay(sounds.back(), 0, true);
    }
    FAudio_SetEngineProcedureEXT(gXAudio2->Native(), TimedMix, nullptr);
    Result r = Run([&](int frame) {
        for (int i = 0; i < kVoices; ++i) {
            D3DXVECTOR3 p = Orbit(i, frame);
            iSoundLocationSet(sounds[i], &p);
        }
        // One call after the 64 new locations are set; both parts fall within the timed update.
        SoundEmittersUpdate();
    });
    // The engine's audio is shut down before FAudioAlone starts, so its voices do not load the
    // second measurement.
    SoundTableRelease();
    AudioShutdown();
    return r;
}

Result FAudioAlone(const std::string& pcm) {
    FAudio* audio = nullptr;
    FAudioCreate(&audio, 0, FAUDIO_DEFAULT_PROCESSOR);
    FAudioMasteringVoice* master = nullptr;
    FAudio_CreateMasteringVoice(audio, &master, FAUDIO_DEFAULT_CHANNELS, FAUDIO_DEFAULT_SAMPLERATE, 0, 0,
                                nullptr);
    FAudioDeviceDetails details{};
    FAudio_GetDeviceDetails(audio, 0, &details);
    const uint32_t channels = details.OutputFormat.Format.nChannels;
    FAPO* reverb = nullptr;
    FAudioCreateReverb(&reverb, 0);
    FAudioEffectDescriptor effect{reverb, 1, 1};
    FAudioEffectChain chain{1, &effect};
    FAudioSubmixVoice* submix = nullptr;
    FAudio_CreateSubmixVoice(audio, &submix, 1, details.OutputFormat.Format.nSamplesPerSec, 0, 0, nullptr,
                             &chain);
    FAudioFXReverbI3DL2Parameters forest = FAUDIOFX_I3DL2_PRESET_FOREST;
    // The preset is in I3DL2 terms while the reverb effect takes its own native parameters, so it
    // is converted first.
    FAudioFXReverbParameters native{};
    ReverbConvertI3DL2ToNative(&forest, &native);
    FAudioVoice_SetEffectParameters(submix, 0, &native, sizeof(native), FAUDIO_COMMIT_NOW);

    FAudioWaveFormatEx format{1, 1, 44100, 88200, 2, 16, 0};
    // The filter flag on both sends is what lets the update set an output filter for the dry and
    // the reverb path separately.
    FAudioSendDescriptor sendList[2] = {{FAUDIO_SEND_USEFILTER, master}, {FAUDIO_SEND_USEFILTER, submix}};
    FAudioVoiceSends sends{2, sendList};
    FAudioBuffer buffer{};
    buffer.Flags = FAUDIO_END_OF_STREAM;
    buffer.AudioBytes = static_cast<uint32_t>(pcm.size());
    // FAudio keeps this pointer and does not copy the samples, so pcm must outlive the voices. The
    // 64 voices share the one buffer. With the loop start and length left at 0, the whole buffer
    // repeats.
    buffer.pAudioData = reinterpret_cast<const uint8_t*>(pcm.data());
    buffer.LoopCount = FAUDIO_LOOP_INFINITE;
    std::vector<FAudioSourceVoice*> voices(kVoices);
    for (auto& v : voices) {
        FAudio_CreateSourceVoice(audio, &v, &format, 0, 2.0f, nullptr, &sends, nullptr);
        FAudioSourceVoice_SubmitSourceBuffer(v, &buffer, nullptr);
        FAudioSourceVoice_Start(v, 0, FAUDIO_COMMIT_NOW);
    }
    F3DAUDIO_HANDLE x3d;
    F3DAudioInitialize(details.OutputFormat.dwChannelMask, 343.5f, x3d);
    F3DAUDIO_LISTENER listener{};
    listener.OrientFront = {0, 0, 1};
    listener.OrientTop = {0, 1, 0};
    float azimuth = 0.0f, matrix[8] = {};
    // Curve distances are fractions of CurveDistanceScaler, here 100. A voice 20 units away is at
    // 0.2, so its volume is 0.8, its LFE level is 0.2 and its reverb level is about 0.63.
    F3DAUDIO_DISTANCE_CURVE_POINT volumePoints[2] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    F3DAUDIO_DISTANCE_CURVE_POINT lfePoints[3] = {{0.0f, 1.0f}, {0.25f, 0.0f}, {1.0f, 0.0f}};
    F3DAUDIO_DISTANCE_CURVE_POINT reverbPoints[3] = {{0.0f, 0.5f}, {0.75f, 1.0f}, {1.0f, 0.0f}};
    F3DAUDIO_DISTANCE_CURVE volumeCurve{volumePoints, 2}, lfeCurve{lfePoints, 3},
        reverbCurve{reverbPoints, 3};
    F3DAUDIO_CONE cone{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    std::vector<F3DAUDIO_EMITTER> emitters(kVoices);
    for (auto& e : emitters) {
        e = {};
        e.OrientFront = {0, 0, 1};
        e.OrientTop = {0, 1, 0};
        e.ChannelCount = 1;
        e.ChannelRadius = 2.0f;
        // The emitters hold pointers to these locals, so the curves, cone and azimuth must live
        // until Run has returned.
        e.pChannelAzimuths = &azimuth;
        e.pVolumeCurve = &volumeCurve;
        e.pLFECurve = &lfeCurve;
        e.pReverbCurve = &reverbCurve;
        e.pCone = &cone;
        e.InnerRadius = 2.0f;
        e.InnerRadiusAngle = F3DAUDIO_PI / 4.0f;
        e.CurveDistanceScaler = 100.0f;
        e.DopplerScaler = 1.0f;
    }
    F3DAUDIO_DSP_SETTINGS dsp{};
    dsp.SrcChannelCount = 1;
    dsp.DstChannelCount = channels;
    dsp.pMatrixCoefficients = matrix;
    FAudio_SetEngineProcedureEXT(audio, TimedMix, nullptr);
    Result r = Run([&](int frame) {
        for (int i = 0; i < kVoices; ++i) {
            D3DXVECTOR3 p = Orbit(i, frame);
            F3DAUDIO_VECTOR previous = emitters[i].Position;
            emitters[i].Position = {p.x, p.y, p.z};
            // Writes its results into the one dsp and matrix that the voices share, so they must
            // be applied to voice i before the next voice is calculated.
            F3DAudioCalculate(x3d, &listener, &emitters[i], 0x3D, &dsp);
            emitters[i].Velocity = {p.x - previous.x, p.y - previous.y, p.z - previous.z};
            FAudioSourceVoice_SetFrequencyRatio(voices[i], dsp.DopplerFactor, FAUDIO_COMMIT_NOW);
            FAudioVoice_SetOutputMatrix(voices[i], master, 1, channels, matrix, FAUDIO_COMMIT_NOW);
            FAudioVoice_SetOutputMatrix(voices[i], submix, 1, 1, &dsp.ReverbLevel, FAUDIO_COMMIT_NOW);
            // Turns a coefficient from 0 to 1 into the filter's frequency, which has the same
            // range: 1 gives 2 * sin(30 degrees) = 1, 0.5 gives about 0.52 and 0 gives 0.
            FAudioFilterParameters direct{
                FAudioLowPassFilter, 2.0f * std::sin(F3DAUDIO_PI / 6.0f * dsp.LPFDirectCoefficient), 1.0f};
            FAudioFilterParameters wet{FAudioLowPassFilter,
                                       2.0f * std::sin(F3DAUDIO_PI / 6.0f * dsp.LPFReverbCoefficient), 1.0f};
            FAudioVoice_SetOutputFilterParameters(voices[i], master, &direct, FAUDIO_COMMIT_NOW);
            FAudioVoice_SetOutputFilterParameters(voices[i], submix, &wet, FAUDIO_COMMIT_NOW);
        }
    });
    // Senders go before their targets: FAudio does not destroy a voice while another still sends
    // to it. So the sources come first, then the submix, then the mastering voice.
    for (auto v : voices)
        FAudioVoice_DestroyVoice(v);
    FAudioVoice_DestroyVoice(submix);
    FAudioVoice_DestroyVoice(master);
    FAudio_StopEngine(audio);
    FAudio_Release(audio);
    reverb->Release(reverb);
    return r;
}

} // namespace

int main() {
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string pcm = gen_audio::Tone(1, 44100, 16, 44100, {440}, 0.3);
    const std::string wavPath = "/tmp/ke2_bench_audio_tone.wav";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // EngineSide opens it.
    std::ofstream(wavPath, std::ios::binary) << gen_audio::PcmWave(1, 44100, 16, pcm);

    Result engine = EngineSide(wavPath);
    Result alone = FAudioAlone(pcm);
    std::remove(wavPath.c_str());
    std::printf("64 looping 3D voices, 60 updates a second, %.0f s each, SDL dummy device\n", kSeconds);
    std::printf("%-14s %18s %18s %14s %22s\n", "", "update us/frame", "mix us/quantum", "quanta/s",
                "mix + update us/s");
    // Microseconds of work per second of sound: 100 us a quantum at 100 quanta a second plus 50 us
    // an update at 60 updates gives 13,000, or 1.3% of one core.
    auto perSecond = [](const Result& r) {
        return r.mixMicroseconds * r.quantaPerSecond + r.updateMicroseconds * 60.0;
    };
    auto row = [&](const char* name, const Result& r) {
        std::printf("%-14s %18.1f %18.1f %14.1f %22.0f\n", name, r.updateMicroseconds, r.mixMicroseconds,
                    r.quantaPerSecond, perSecond(r));
    };
    row("engine", engine);
    row("FAudio alone", alone);
    std::printf("ratio: %.2f\n", perSecond(engine) / perSecond(alone)); // mix + update per second
    return 0;
}
