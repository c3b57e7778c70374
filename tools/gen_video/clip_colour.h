// The flat colour of a test clip's frame k, shared by the clip writer and the tests that read it.
#pragma once

struct ClipRgb {
    int r, g, b;
};

// Far apart from one frame to the next, and away from the ends of the range, so a decoded picture
// is told from its neighbours after lossy coding.
inline ClipRgb ClipColour(int k) {
    return {40 + (k * 67) % 176, 40 + (k * 113 + 60) % 176, 40 + (k * 151 + 120) % 176};
}
