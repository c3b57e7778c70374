// Where the material parameter setters keep what the material block does not hold (the order of a
// mesh's tessellation constants is render/material_slots.h).
#pragma once
#include "render/material_slots.h"

// The tessellation combination of a mode (below 0 counts as 0, 3 and up as 2) and three switches: 1
// to 8 for modes 0 and 1, 9 to 16 for mode 2.
int TessellationComboOf(int mode, bool s1, bool s2, bool s3);
