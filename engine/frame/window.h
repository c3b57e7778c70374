// The engine window: its start-up, its messages and the helpers the device start-up shares.
#pragma once
#include "ke2_types.h"

// Start-up: the desktop mode, the display size, the refresh rate and the window title.
void DisplaySettingsEnumerate();
void WindowCreate(HINSTANCE instance, int showCommand);
void ClientWindowAttach(HWND window);
void WindowReactivate();
// Where the window goes: centred on the desktop (or at the headset's desktop position when its
// display is the target), plus the windowed offsets when windowed.
void WindowPlacement(int& x, int& y);
// The headset's display is the window's target (OculusRift and OculusRiftTargetDisplay both 1).
bool HeadsetDisplayTargeted();
// Closes the engine's own window (the host's window is only let go) at the very end of the exit.
void WindowShutdown();
