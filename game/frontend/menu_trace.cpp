// The menu trace of the test aid DROVANE_TRACE_MENU.
#include "frontend/menu_trace.h"

#include "frontend/menu.h"
#include "race/race_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace drovane {

void MenuTraceFrame() {
    static const bool on = [] {
        const char* v = std::getenv("DROVANE_TRACE_MENU");
        return v && std::strcmp(v, "1") == 0;
    }();
    if (!on) return;
    static char last[128] = "";
    // Idle only when the screen takes input: not on the frame a screen change began.
    const int idle = gMenuIdle && !gMenuLeaving && !gMenuEntering && !gMenuOpening;
    char line[128];
    std::snprintf(line, sizeof line, "menu: track %d screen %d cursor %d open %d idle %d race %d", gTrack,
                  gMenuScreen, gMenuCursor, gMenuOpen, idle, gRacePhase);
    if (std::strcmp(line, last) == 0) return;
    std::snprintf(last, sizeof last, "%s", line);
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace drovane
