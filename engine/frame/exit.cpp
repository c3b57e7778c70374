// iExit: the program ends at the host's next message pump, after the current frame.
#include "audio/services.h"
#include "core/call_trace.h"
#include "core/globals.h"
#include "core/light_search_gate.h"
#include "ke2_time.h"
#include "win32/window.h"

void iExit() {
    gLightSearchThreadKnown = false;
    ke2::LightSearchGateStop();
    if (gVideoPlayerActive) KE2_STEP(VideoPlayerStopRequest);
    gExiting = true;
    SendMessageA(gWindow, WM_DESTROY, 0, 0);
}
