// The spy half for the sound tests: no tests, only the recording exports (sound_spy.h).
#include "sound_spy.h"

#include "ke2_sound.h"

#include <dlfcn.h>

namespace spy {

// Defines the engine's sound functions under their own names, so the game's calls land here, are
// logged and then go on to the real function, which is looked up once on first use. Tests read the
// log through the query functions, which match on operation and handle value. They never
// dereference a sound, so a destroyed one can still be queried. The log grows until SoundClear.
std::vector<SoundCall> gSoundCalls;
void (*gSoundCallSeen)(SoundOp op) = nullptr;

void SoundClear() {
    gSoundCalls.clear();
}

bool LastSound(SoundOp op, const SOUND* sound, SoundCall& out) {
    // Searches from the newest entry back; without a match, out keeps what the caller put in it.
    for (auto it = gSoundCalls.rbegin(); it != gSoundCalls.rend(); ++it)
        if (it->op == op && it->sound == reinterpret_cast<intptr_t>(sound)) {
            out = *it;
            return true;
        }
    return false;
}

int SoundCount(SoundOp op, const SOUND* sound) {
    return static_cast<int>(SoundCalls(op, sound).size());
}

std::vector<SoundCall> SoundCalls(SoundOp op, const SOUND* sound) {
    std::vector<SoundCall> out;
    for (const SoundCall& c : gSoundCalls)
        if (c.op == op && c.sound == reinterpret_cast<intptr_t>(sound)) out.push_back(c);
    return out;
}

SoundCall Call(SoundOp op, const SOUND* s) {
    SoundCall c;
    c.op = op;
    c.sound = reinterpret_cast<intptr_t>(s);
    return c;
}

namespace {

template <class F> F Real(const char* name) {
    // RTLD_NEXT starts the search after this object, so it skips the wrapper of the same name,
    // which would otherwise call itself without end. The name must be the mangled symbol and F its
    // exact signature, as the cast checks neither.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Record(SoundOp op, const SOUND* s, float a = 0, bool flag = false) {
    SoundCall c = Call(op, s);
    c.a = a;
    c.flag = flag;
    gSoundCalls.push_back(c);
    // Runs after the push, so the hook finds its call at the end of the log. Create and location
    // calls are pushed directly and do not reach it.
    if (gSoundCallSeen) gSoundCallSeen(op);
}

} // namespace
} // namespace spy

using spy::SoundOp;

SOUND* iSoundCreate(char* path, bool is3D) {
    static auto real = spy::Real<SOUND* (*)(char*, bool)>("_Z12iSoundCreatePcb");
    // The real call comes first here because the handle to log is its result. A failed create is
    // logged too, with sound 0.
    SOUND* s = real(path, is3D);
    spy::SoundCall c = spy::Call(SoundOp::Create, s);
    c.flag = is3D;
    c.path = path ? path : "";
    spy::gSoundCalls.push_back(c);
    return s;
}
bool iSoundDestroy(SOUND*& sound) {
    // Logged before the real call, which takes the pointer by reference and may change it.
    spy::Record(SoundOp::Destroy, sound);
    static auto real = spy::Real<bool (*)(SOUND*&)>("_Z13iSoundDestroyRP5SOUND");
    return real(sound);
}
void iSoundPlay(SOUND* sound, unsigned int start, bool loop) {
    spy::Record(SoundOp::Play, sound, float(start), loop);
    static auto real = spy::Real<void (*)(SOUND*, unsigned int, bool)>("_Z10iSoundPlayP5SOUNDjb");
    real(sound, start, loop);
}
void iSoundStop(SOUND* sound) {
    spy::Record(SoundOp::Stop, sound);
    static auto real = spy::Real<void (*)(SOUND*)>("_Z10iSoundStopP5SOUND");
    real(sound);
}
void iSoundVolumeSet(SOUND* sound, float volume) {
    spy::Record(SoundOp::Volume, sound, volume);
    static auto real = spy::Real<void (*)(SOUND*, float)>("_Z15iSoundVolumeSetP5SOUNDf");
    real(sound, volume);
}
void iSoundFrequencyRatioSet(SOUND* sound, float ratio) {
    spy::Record(SoundOp::Ratio, sound, ratio);
    static auto real = spy::Real<void (*)(SOUND*, float)>("_Z23iSoundFrequencyRatioSetP5SOUNDf");
    real(sound, ratio);
}
void iSoundLocationSet(SOUND* sound, D3DXVECTOR3* at) {
    spy::SoundCall c = spy::Call(SoundOp::Location, sound);
    // A null location is logged as 0, 0, 0 but still passed on as null.
    if (at) c.a = at->x, c.b = at->y, c.c = at->z;
    spy::gSoundCalls.push_back(c);
    static auto real =
        spy::Real<void (*)(SOUND*, D3DXVECTOR3*)>("_Z17iSoundLocationSetP5SOUNDP11D3DXVECTOR3");
    real(sound, at);
}
void iSoundRadiusSet(SOUND* sound, float radius) {
    spy::Record(SoundOp::Radius, sound, radius);
    static auto real = spy::Real<void (*)(SOUND*, float)>("_Z15iSoundRadiusSetP5SOUNDf");
    real(sound, radius);
}
void iSoundDopplerEffectSet(SOUND* sound, float scale) {
    spy::Record(SoundOp::Doppler, sound, scale);
    static auto real = spy::Real<void (*)(SOUND*, float)>("_Z22iSoundDopplerEffectSetP5SOUNDf");
    real(sound, scale);
}
