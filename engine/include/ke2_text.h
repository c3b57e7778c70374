// Fonts and screen text.
#pragma once
#include "ke2_types.h"

// Takes every queued print off the screen (the render end does it each frame).
KE2_API void iPrintsHide();
