// The gate between the mesh tables and the host's light-search thread.
//
// The host's worker thread runs the closest-point-light search (iKestraneEngine_LightPointSearch),
// which reads the mesh and instance arrays. POSIX cannot suspend a thread, and suspending one at an
// arbitrary point could stop it mid-pass or inside an allocator lock anyway; so the search asks this
// gate before each pass instead. The main thread holds the gate while it creates or destroys meshes
// and instances (waiting for a pass in progress to end) and the frame end opens it again, once,
// however many holds the frame made. iExit and the module teardown stop the gate: from then on no
// pass runs and holds no longer wait.
#pragma once

namespace ke2 {

// Main thread, before meshes or instances change: closes the gate and waits for a running pass.
void LightSearchHold();
// Main thread, end of the logic frame: opens the gate (unless stopped).
void LightSearchRelease();
// Closes the gate for good (until LightSearchGateReset) after any running pass has ended.
void LightSearchGateStop();
// Start-up: an open, running gate.
void LightSearchGateReset();

bool LightSearchHeld();
bool LightSearchGateStopped();

// Worker thread: true when a pass may run now (then call LightSearchPassEnd after it); false while
// the gate is held or stopped, in which case the pass is skipped, not waited for.
bool LightSearchPassBegin();
void LightSearchPassEnd();

// Scoped pass for the search: `if (LightSearchPass pass; pass) { ... }`.
class LightSearchPass {
  public:
    LightSearchPass() : entered_(LightSearchPassBegin()) {}
    ~LightSearchPass() {
        if (entered_) LightSearchPassEnd();
    }
    LightSearchPass(const LightSearchPass&) = delete;
    LightSearchPass& operator=(const LightSearchPass&) = delete;
    explicit operator bool() const { return entered_; }

  private:
    bool entered_;
};

} // namespace ke2
