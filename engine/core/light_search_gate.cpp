/*
 * Keeps search passes and changes to the mesh tables apart, using three flags under one mutex and
 * a condition variable. A pass starts only while the gate is open and no other pass runs. A hold
 * closes the gate first and then waits, so no new pass can slip in before the wait ends.
 */
#include "core/light_search_gate.h"

#include <condition_variable>
#include <mutex>

namespace ke2 {

namespace {
std::mutex gGateMutex;
std::condition_variable gPassEnded;
bool gHeld = false;
bool gStopped = false;
bool gPassRunning = false;
} // namespace

// Must not be called from inside a pass: the caller would wait for itself.
void LightSearchHold() {
    std::unique_lock<std::mutex> lock(gGateMutex);
    gHeld = true;
    gPassEnded.wait(lock, [] { return !gPassRunning; });
}

void LightSearchRelease() {
    std::lock_guard<std::mutex> lock(gGateMutex);
    // The frame end may still call this after a stop; the check keeps the gate shut until
    // LightSearchGateReset.
    if (!gStopped) gHeld = false;
}

void LightSearchGateStop() {
    std::unique_lock<std::mutex> lock(gGateMutex);
    gStopped = true;
    gHeld = true;
    gPassEnded.wait(lock, [] { return !gPassRunning; });
}

void LightSearchGateReset() {
    std::lock_guard<std::mutex> lock(gGateMutex);
    gStopped = false;
    gHeld = false;
}

bool LightSearchHeld() {
    std::lock_guard<std::mutex> lock(gGateMutex);
    return gHeld;
}

bool LightSearchGateStopped() {
    std::lock_guard<std::mutex> lock(gGateMutex);
    return gStopped;
}

bool LightSearchPassBegin() {
    std::lock_guard<std::mutex> lock(gGateMutex);
    if (gHeld || gStopped || gPassRunning) return false;
    gPassRunning = true;
    return true;
}

void LightSearchPassEnd() {
    {
        std::lock_guard<std::mutex> lock(gGateMutex);
        gPassRunning = false;
    }
    // Notified after the lock is dropped, so a woken waiter can take the mutex at once.
    gPassEnded.notify_all();
}

} // namespace ke2
