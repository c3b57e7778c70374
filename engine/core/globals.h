// Engine-wide state that several modules read.
#pragma once
#include "ke2_types.h"

extern HWND gWindow; // the engine window (null until the window exists)
