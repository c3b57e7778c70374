// A record of the module calls the engine's life-cycle and frame calls make, in order, so tests can
// compare the set-up, frame and teardown orders with the contract between the modules. Off unless a
// test starts it; then each call site costs one relaxed load.
#pragma once
#include <atomic>
#include <string>
#include <vector>

namespace ke2 {

extern std::atomic<bool> gCallTraceOn;
void CallTraceNoteSlow(const char* name);
inline void CallTraceNote(const char* name) {
    if (gCallTraceOn.load(std::memory_order_relaxed)) CallTraceNoteSlow(name);
}

// Clears the record and starts recording.
void CallTraceStart();
void CallTraceStop();
std::vector<std::string> CallTrace();

} // namespace ke2

// Calls a module entry point and notes its name: KE2_STEP(SoundTableAllocate) or KE2_STEP(OceanUpdate).
#define KE2_STEP(fn, ...) (ke2::CallTraceNote(#fn), fn(__VA_ARGS__))
