/*
 * Keeps the recorded names under one mutex: starting empties the list before raising the flag,
 * stopping only lowers the flag, and readers get a copy that later notes cannot change.
 */
#include "core/call_trace.h"

#include <mutex>

namespace ke2 {

std::atomic<bool> gCallTraceOn{false};

namespace {
std::mutex gTraceMutex;
std::vector<std::string> gTrace;
} // namespace

void CallTraceNoteSlow(const char* name) {
    std::lock_guard<std::mutex> lock(gTraceMutex);
    gTrace.emplace_back(name);
}

void CallTraceStart() {
    std::lock_guard<std::mutex> lock(gTraceMutex);
    gTrace.clear();
    gCallTraceOn = true;
}

void CallTraceStop() {
    gCallTraceOn = false;
}

std::vector<std::string> CallTrace() {
    std::lock_guard<std::mutex> lock(gTraceMutex);
    return gTrace;
}

} // namespace ke2
