// Colour helpers of the menus and the bike.
#pragma once

namespace drovane {

// HSV to RGB with the hue in degrees: the standard six sectors; a hue below 0 or at or above 360
// gives black. Values above 1 are kept (the bike colour uses a value of 1.1).
void ColourFromHue(float hue, float saturation, float value, float rgb[3]);

} // namespace drovane
