// Colour helpers.
#include "frontend/ui_colour.h"

#include <cmath>

namespace drovane {

// The sector picks which channel holds the value v, which sits at the floor p and which ramps
// between them: t rises with f in the even sectors, q falls in the odd ones. Hue 90 at full
// saturation and value gives h 1.5, sector 1 and q 0.5: (0.5, 1, 0).
void ColourFromHue(float hue, float saturation, float value, float rgb[3]) {
    const float h = hue / 60.0f;
    const float sector = std::floor(h);
    const float f = h - sector;
    const float v = value;
    const float p = v * (1.0f - saturation);
    const float q = v * (1.0f - f * saturation);
    const float t = v * (1.0f - (1.0f - f) * saturation);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(sector)) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        break;
    }
    if (!(hue >= 0.0f && hue < 360.0f)) r = g = b = 0;
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
}

} // namespace drovane
