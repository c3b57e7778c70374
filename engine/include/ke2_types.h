// Value and handle types that cross the engine interface.
#pragma once
#include "ke2_export.h"
#include "win32/win32_types.h"
#include "d3dx/d3dx_types.h"
