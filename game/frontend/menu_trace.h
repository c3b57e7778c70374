// A test aid: with DROVANE_TRACE_MENU=1 the game prints one line on stdout whenever the loaded
// track, the menu's screen, its focus, whether it takes input (idle) or the race phase changes,
// so a test driving the real program from outside knows when its next key will be taken.
// Without it nothing is printed.
#pragma once

namespace drovane {

// Every frame, after the track's frame.
void MenuTraceFrame();

} // namespace drovane
