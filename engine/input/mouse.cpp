// The mouse: buttons, the cursor mapped onto the window, cursor placement, the wheel and the
// mouse-look controller that re-centres the cursor as it turns a camera.
#include "core/globals.h"
#include "core/settings.h"
#include "core/window.h"
#include "input/services.h"
#include "ke2_input.h"
#include "mesh/scene_queries.h"
#include "win32/window.h"

#include <algorithm>
#include <cmath>

namespace {

// Answers cursor questions as fractions from 0 to 1 across the display and turns cursor movement
// into look angles. iMouseLook reads how far the cursor has strayed from the centre, adds that to
// a running base and puts the cursor back, so turning never stops at a screen edge. The
// iMouseLook... functions around it share the one state object, and whoever changes its angles
// directly must call LookRebase, or the next update would rebuild the old ones from the base.
// Button states live in a table that other code fills.
struct MouseLookState {
    float pitch = 0, yaw = 0;
    // Angles divided by their speeds, which makes them fractions of the look area that cursor
    // offsets can be added to directly.
    float baseA = 0, baseB = 0;
    float recordedPitch = 0, recordedYaw = 0;
    D3DXVECTOR2 speed{85.0f, 80.0f};
    // Selects the mapping in iMouseReset: the look area while true, the window rectangle while
    // false.
    bool placing = false; // a mouse-look operation places the cursor
};
MouseLookState gLook;

MouseButtonRecord* Button(int code) {
    for (MouseButtonRecord& b : gMouseButtonTable)
        if (b.code == code) return &b;
    return nullptr;
}

// Linear map of v from [lo, hi] onto [0, 1], clamped.
float Unit(float v, float lo, float hi) {
    // An empty range, as from a zero display size, gives 0 instead of dividing by zero.
    return hi > lo ? std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
}

// One axis of the cursor across the window (Windows' frame insets by style: x 12/4/0, y 48/8/0).
float CursorAcross(LONG screen, int size, int frame, int insetStyle0, int insetStyle1) {
    const float v = static_cast<float>(screen - size / 2);
    const float half = 0.5f * static_cast<float>(size);
    // Full screen, the last pixel maps to exactly 1: for size 800, pixel 799 gives v = 399, the
    // upper bound is 798 / 2 = 399, and pixel 0 gives -400, the lower bound.
    if (!gWindowed) return Unit(v, -half, 0.5f * static_cast<float>(size - 2));
    const int style = gDisplaySettings.WindowedStyle;
    const int k = style == 0 ? insetStyle0 : style == 1 ? insetStyle1 : 0;
    return Unit(v - static_cast<float>(frame), -half, 0.5f * static_cast<float>(size - k));
}

POINT CursorRead() {
    // Starts at zero so a failed GetCursorPos yields the screen origin rather than garbage.
    POINT p{0, 0};
    GetCursorPos(&p);
    return p;
}

// The cursor's place in the look area, the w x h rectangle at the screen's top-left corner.
float LookAcross(LONG p, int size) {
    const float s = static_cast<float>(std::max(size, 1));
    // The integer size / 2 matches the truncation when the cursor is placed, so a centred cursor
    // reads exactly 0.5 and the view does not drift. For size 801 it is placed at 400, and (400 -
    // 400 + 400.5) / 801 = 0.5.
    return std::clamp((static_cast<float>(p) - static_cast<float>(size / 2) + 0.5f * s) / s, 0.0f, 1.0f);
}

void CursorPlace(float x, float y) {
    D3DXVECTOR2 at{x, y};
    iMouseReset(&at);
}

// The look angles from pitch and yaw, the cursor at the look centre.
void LookRebase() {
    // The inverse of the sum in iMouseLook, with the same negated pitch speed. Pitch 42.5 at speed
    // 85 gives base -0.5, and -85 * -0.5 is 42.5 again. Both speeds must be non-zero.
    gLook.baseA = gLook.pitch / -gLook.speed.x;
    gLook.baseB = gLook.yaw / gLook.speed.y;
    gLook.placing = true;
    CursorPlace(0.5f, 0.5f);
    gLook.placing = false;
}

} // namespace

bool iMouseButtonDown(int code) {
    const MouseButtonRecord* b = Button(code);
    return b && b->down;
}

bool iMouseButtonClick(int code) {
    MouseButtonRecord* b = Button(code);
    if (!b || !b->clicked) return false;
    b->clicked = 0;
    return true;
}

float iMouseX() {
    return CursorAcross(CursorRead().x, gDisplayWidth, gWindowClientOriginX, 12, 4);
}

float iMouseY() {
    return CursorAcross(CursorRead().y, gDisplayHeight, gWindowClientOriginY, 48, 8);
}

// Takes a 0 to 1 position and clamps it; null is ignored.
void iMouseReset(D3DXVECTOR2* position) {
    if (!position) return;
    const float x = std::clamp(position->x, 0.0f, 1.0f), y = std::clamp(position->y, 0.0f, 1.0f);
    const int w = gDisplayWidth, h = gDisplayHeight;
    if (gLook.placing) {
        SetCursorPos(static_cast<int>(x * static_cast<float>(w)),
                     static_cast<int>(y * static_cast<float>(h)));
        return;
    }
    RECT r{};
    GetWindowRect(gWindow, &r);
    int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    if (gWindowed && gDisplaySettings.WindowedStyle == 0)
        a0 = a1 = 3, b0 = 22, b1 = 3;
    else if (gWindowed && gDisplaySettings.WindowedStyle == 1)
        a0 = a1 = b0 = b1 = 1;
    // Span between the frame insets. With width 800, style 0 and the window at x = 100, position
    // 0.5 lands on 103 + 0.5 * 794 = 500.
    const float spanX = static_cast<float>(2 * (w / 2) - a0 - a1),
                spanY = static_cast<float>(2 * (h / 2) - b0 - b1);
    SetCursorPos(static_cast<int>(static_cast<float>(r.left + a0) + x * spanX),
                 static_cast<int>(static_cast<float>(r.top + b0) + y * spanY));
}

void iWindowsMouseHide(bool hide) {
    // ShowCursor keeps a counter in Windows, so repeated hides would need as many shows. Calling
    // it only on a change keeps the two balanced.
    if (hide == gWindowsMouseHidden) return;
    ShowCursor(hide ? 0 : 1);
    gWindowsMouseHidden = hide;
}

// With reset, takes the given angles as the new starting point and centres the cursor, leaving the
// angles unwritten. Otherwise it adds the cursor's offset: at width 800 and speedB 80, x = 480 is
// 0.6 across, so angle B grows by 0.1 * 80 = 8.
void iMouseLook(float* angleA, float speedA, float* angleB, float speedB, bool reset) {
    if (!angleA || !angleB) return;
    gLook.placing = true;
    if (reset) {
        gLook.baseA = *angleA / speedA;
        gLook.baseB = *angleB / speedB;
        CursorPlace(0.5f, 0.5f);
    } else {
        const POINT p = CursorRead();
        const float nX = LookAcross(p.x, gDisplayWidth), nY = LookAcross(p.y, gDisplayHeight);
        const float candidateA = gLook.baseA + (0.5f - nY);
        const float candidateB = gLook.baseB + (nX - 0.5f);
        // Each axis is re-centred only if it moved. Without that the same offset would be added
        // again on the next call.
        if (candidateA != gLook.baseA) {
            gLook.baseA = candidateA;
            CursorPlace(nX, 0.5f);
        }
        // Read again because the placement above may have moved y; the sideways re-centring must
        // keep the new y.
        const float nY2 = LookAcross(CursorRead().y, gDisplayHeight);
        if (candidateB != gLook.baseB) {
            gLook.baseB = candidateB;
            CursorPlace(0.5f, nY2);
        }
        *angleA = speedA * candidateA;
        *angleB = speedB * candidateB;
    }
    gLook.placing = false;
}

void iMouseLookSet(D3DXVECTOR2* pitchYaw) {
    if (!pitchYaw) return;
    gLook.pitch = pitchYaw->x;
    gLook.yaw = pitchYaw->y;
    LookRebase();
}

// Advances the look by the mouse movement and returns pitch in x and yaw in y. While the device is
// lost it returns zeros but keeps the stored angles.
D3DXVECTOR2 iMouseLookLimits(float pitchLimit) {
    if (gLostDevice) return {0.0f, 0.0f};
    iMouseLook(&gLook.pitch, -gLook.speed.x, &gLook.yaw, gLook.speed.y, false);
    const float limit = std::clamp(pitchLimit, -89.999f, 89.999f);
    int pitchState = 0;
    if (gLook.pitch > limit) pitchState = 1;
    if (gLook.pitch < -limit) pitchState = 2;
    if (pitchState) {
        // Lands just inside the limit, so 63 against a limit of 60 becomes 59.996 and does not
        // trip the test again by itself.
        gLook.pitch = pitchState == 1 ? limit - 0.004f : -limit + 0.004f;
        LookRebase();
    }
    if (gLook.yaw > 359.999f || gLook.yaw < -359.999f) {
        // Yaw restarts at 0 after a full turn either way, which keeps the returned value within
        // 359.999 of zero.
        gLook.yaw = 0.0f;
        LookRebase();
    }
    return {gLook.pitch, gLook.yaw};
}

void iMouseLookRecord() {
    gLook.recordedPitch = gLook.pitch;
    gLook.recordedYaw = gLook.yaw;
}

// Before any iMouseLookRecord the recorded angles are 0, so this turns the view to pitch 0, yaw 0.
void iMouseLookRecordSet() {
    gLook.pitch = gLook.recordedPitch;
    gLook.yaw = gLook.recordedYaw;
    LookRebase();
}

void iMouseLookSpeedSet(D3DXVECTOR2* speed) {
    if (speed) gLook.speed = *speed;
}

void iMouseLookSpeed(D3DXVECTOR2* speed) {
    if (speed) *speed = gLook.speed;
}

// Reading does not clear the wheel value; a caller that wants movement since its last look sets it
// back with iMouseZSet.
float iMouseZ(float scale) {
    return gMouseWheel * scale;
}

void iMouseZSet(float value) {
    gMouseWheel = value;
}

void PickCursorPosition(float* x, float* y) {
    // The picking helpers read the cursor as the game does: across the window, in back-buffer pixels.
    *x = iMouseX() * static_cast<float>(gDisplayWidth);
    *y = iMouseY() * static_cast<float>(gDisplayHeight);
}
