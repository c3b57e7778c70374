#include "core/globals.h"

HWND gWindow = nullptr;
