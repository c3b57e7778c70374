// Records the sound calls the game makes into the engine (create, destroy, play, stop, volume,
// pitch, place, radius, Doppler) and passes each on to the engine unchanged, as engine_spy.h does
// for the sampler calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SOUND;

namespace spy {

enum class SoundOp { Create, Destroy, Play, Stop, Volume, Ratio, Location, Radius, Doppler };

struct SoundCall {
    SoundOp op = SoundOp::Create;
    intptr_t sound = 0;
    float a = 0, b = 0, c = 0; // the value, or the location
    bool flag = false;         // the loop of a play, the 3D flag of a create
    std::string path;          // of a create
};

extern std::vector<SoundCall> gSoundCalls;
// Told of each play, stop, volume or pitch call as it is recorded, on the calling thread.
extern void (*gSoundCallSeen)(SoundOp op);

SoundCall Call(SoundOp op, const SOUND* sound);
void SoundClear();
// The last call of `op` on the sound, or nothing.
bool LastSound(SoundOp op, const SOUND* sound, SoundCall& out);
int SoundCount(SoundOp op, const SOUND* sound);
// Calls of `op` on the sound since the last clear, in order.
std::vector<SoundCall> SoundCalls(SoundOp op, const SOUND* sound);

} // namespace spy
