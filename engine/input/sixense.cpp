// The motion controllers: two hands of seven buttons, an analog trigger and a stick each, their
// positions and orientations, and each frame's velocity from the change of position.
#include "core/globals.h"
#include "core/helpers.h"
#include "d3dx/d3dx_math.h"
#include "input/services.h"
#include "ke2_input.h"
#include "ke2_maths.h"
#include "sixense/sixense.h"

#include <algorithm>
#include <cmath>

// Reads two motion controllers once per frame and turns their raw records into per-hand state that
// the query functions return. SixenseFramePoll fetches the data, lets the controller manager
// assign hands, clears the per-frame values and then has HandUpdate fill each assigned hand.
// Everything is shared through gSixenseState, while the auto-repeat timers in it are stepped
// separately by the SixenseTimers functions. The poll does not test gSixenseStarted, so that check
// belongs to its caller. The flag becomes true after a successful init and false again only after
// a successful exit.
bool gSixenseStarted = false;

namespace {

constexpr int kButtonsPerHand = 7;
constexpr int kButtons = 2 * kButtonsPerHand;
// The order here sets the public button numbers: 0 to 6 for the left hand and 7 to 13 for the
// right. START is entry 4, so it is button 4 on the left and 11 on the right.
constexpr unsigned int kButtonMasks[kButtonsPerHand] = {
    SIXENSE_BUTTON_1,     SIXENSE_BUTTON_2,        SIXENSE_BUTTON_3,     SIXENSE_BUTTON_4,
    SIXENSE_BUTTON_START, SIXENSE_BUTTON_JOYSTICK, SIXENSE_BUTTON_BUMPER};

// The fields live for different spans. Stick, velocity and the two flags are cleared on each poll,
// while buttons, trigger, position and orientation last until the hand is next read.
struct Hand {
    sixenseUtils::ButtonStates buttons;
    int trigger = 0, stickX = 0, stickY = 0;
    D3DXVECTOR3 position{0, 0, 0};         // millimetres
    D3DXVECTOR3 previousPosition{0, 0, 0}; // metres, z turned
    D3DXQUATERNION orientation{0, 0, 0, 1};
    D3DXVECTOR3 velocityDirection{0, 0, 1};
    D3DXQUATERNION velocityOrientation{0, 0, 0, 1};
    // Distance moved in one frame, in metres, not a rate; Speed divides by the frame time.
    // HandUpdate puts the whole length in the third component and leaves the other two at zero.
    float velocity[3] = {0, 0, 0};
    bool docked = false, hemisphereTracking = false;
};

// `down` follows the press and release edges. While `reported` is set, the down and auto-repeat
// queries answer false even though the button is still held.
struct SixenseButton {
    bool down = false, reported = false;
    AutoRepeatState repeat;
};

struct SixenseState {
    sixenseAllControllerData data{};
    Hand hands[2]; // left, right
    SixenseButton buttons[kButtons];
    // Indexed by AxisRepeatEvent; stick and trigger events share this one array.
    AutoRepeatState axisRepeat[kAxisRepeatEvents];
    float frameSeconds = 1.0f / 60.0f;
};
SixenseState gSixenseState;

// Runs before the hands are read, so a hand without a controller reports a centred stick, no speed
// and undocked instead of the values of an earlier frame.
void SixenseFrameDeltasReset() {
    for (Hand& h : gSixenseState.hands) {
        h.stickX = h.stickY = 0;
        std::fill(std::begin(h.velocity), std::end(h.velocity), 0.0f);
        h.docked = h.hemisphereTracking = false;
        h.velocityDirection = {0, 0, 1};
        h.velocityOrientation = {0, 0, 0, 1};
    }
    gSixenseState.frameSeconds = gFrameSeconds;
}

int StickValue(float j) {
    // Maps -1..1 onto -32768..32768 after clamping. For j = 0.5, u is 0.75 and the result is 24576
    // - 8192 = 16384. Full deflection gives 32768, one more than a 16-bit signed integer holds, so
    // the value has to stay an int.
    const float u = std::clamp((j + 1.0f) / 2.0f, 0.0f, 1.0f);
    return static_cast<int>(u * 32768.0f - (1.0f - u) * 32768.0f);
}

void HandUpdate(Hand& h, SixenseButton* buttons, const sixenseControllerData& c) {
    // Has to come first: justStarted and justStopped below compare this record with the one before
    // it.
    h.buttons.update(&c);
    for (int b = 0; b < kButtonsPerHand; ++b) {
        SixenseButton& e = buttons[b];
        if (e.down && h.buttons.justStopped(kButtonMasks[b]))
            e.down = false;
        else if (!e.down && h.buttons.justStarted(kButtonMasks[b]))
            e.down = true;
        // Runs on each poll while the button is up, so a repeat left over from one press does not
        // carry into the next.
        if (!e.down) e.repeat.ResetUnlessIdle();
    }
    // Scales to 0..255 and truncates, so a half-pulled trigger (0.5) gives 127.
    h.trigger = static_cast<int>(std::clamp(c.trigger, 0.0f, 1.0f) * 255.0f);
    h.stickX = StickValue(c.joystick_x);
    h.stickY = StickValue(c.joystick_y);

    // Taken from h.position before it is overwritten below; moving that assignment up would make
    // the distance always zero. Both points are converted alike, millimetres to metres with z
    // negated, so a raw z of 500 becomes -0.5.
    const D3DXVECTOR3 previous{h.position.x / 1000.0f, h.position.y / 1000.0f, -h.position.z / 1000.0f};
    h.previousPosition = previous;
    const D3DXVECTOR3 now{c.pos[0] / 1000.0f, c.pos[1] / 1000.0f, -c.pos[2] / 1000.0f};
    const D3DXVECTOR3 d = now - previous;
    h.velocity[0] = h.velocity[1] = 0.0f;
    // The length goes on z because +z is the forward axis that velocityOrientation turns towards
    // the movement. The heading is therefore kept apart from the amount, in velocityDirection.
    h.velocity[2] = D3DXVec3Length(&d);
    const D3DXVECTOR3 up{0, 1, 0}, forward{0, 0, 1};
    iQuaternionLookAt(&h.velocityOrientation, &previous, &now, &up);
    iVectorRotate(&h.velocityDirection, &forward, &h.velocityOrientation);
    h.position = {c.pos[0], c.pos[1], c.pos[2]};

    const float(*r)[3] = c.rot_mat;
    // Negates the z row and then the x column of the controller's matrix. Two reflections keep the
    // determinant at +1, so the result is still a rotation, which the quaternion conversion needs;
    // changing just one of the sign groups would break that.
    const D3DXMATRIX m(-r[0][0], r[0][1], r[0][2], 0, -r[1][0], r[1][1], r[1][2], 0, r[2][0], -r[2][1],
                       -r[2][2], 0, 0, 0, 0, 1);
    D3DXQUATERNION q, halfTurn;
    D3DXQuaternionRotationMatrix(&q, &m);
    D3DXQuaternionRotationYawPitchRoll(&halfTurn, 3.14159265358979323846f, 0.0f, -0.0f);
    // D3DX applies the left operand first, so the half turn about y follows q. With an identity
    // rot_mat, m is diag(-1, 1, -1), itself a half turn about y, and the two together bring the
    // hand back to no rotation.
    D3DXQuaternionMultiply(&h.orientation, &q, &halfTurn);

    // These lines only ever set the flags; clearing them is left to SixenseFrameDeltasReset, which
    // therefore has to run earlier in the same poll.
    if (c.is_docked == 1) h.docked = true;
    if (c.hemi_tracking_enabled == 1) h.hemisphereTracking = true;
}

void SixenseControllersUpdate() {
    sixenseUtils::ControllerManager* manager = sixenseUtils::getTheControllerManager();
    // Left comes first to match hands[0] and the first seven buttons. The record index is looked
    // up on each poll because a controller's place in the data need not match its hand.
    const int records[2] = {manager->getIndex(sixenseUtils::ControllerManager::P1L),
                            manager->getIndex(sixenseUtils::ControllerManager::P1R)};
    for (int hand = 0; hand < 2; ++hand) {
        // A hand with no controller assigned (-1) keeps its last state.
        if (records[hand] < 0 || records[hand] >= SIXENSE_MAX_CONTROLLERS) continue;
        // The pointer offset gives each hand its own block of seven buttons, starting at 0 or 7.
        HandUpdate(gSixenseState.hands[hand], gSixenseState.buttons + hand * kButtonsPerHand,
                   gSixenseState.data.controllers[records[hand]]);
    }
}

SixenseButton* Button(unsigned long index) {
    // The index is unsigned, so a negative argument arrives as a huge number and gets null like 14
    // and above. The button queries turn that null into false.
    return index < kButtons ? &gSixenseState.buttons[index] : nullptr;
}

bool StickEvent(int value, AxisRepeatEvent up, int threshold, bool direction, float firstDelay,
                float interval) {
    return StickRepeatFire(gSixenseState.axisRepeat, up, value, threshold, direction, firstDelay, interval);
}

float Speed(const Hand& h, bool kilometres) {
    const float seconds = gFrameSeconds;
    if (seconds <= 0.0f) return 0.0f; // no frame timed yet
    const float* v = h.velocity;
    // Metres per frame to kilometres per hour. A move of 0.02 m in 1/60 s gives 0.02 * 3600 * 60 /
    // 1000 = 4.32 km/h, or about 2.68 miles per hour after the division below.
    float s = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) * 3600.0f / seconds / 1000.0f;
    if (!kilometres) s /= 1.609344f;
    return std::max(s, 0.0f);
}

// The three timer functions all go through here, so a repeat state added to this walk is stored,
// advanced and interpolated together with the rest.
template <typename F> void EachRepeat(F f) {
    for (SixenseButton& b : gSixenseState.buttons)
        f(b.repeat);
    for (AutoRepeatState& a : gSixenseState.axisRepeat)
        f(a);
}

} // namespace

void SixenseFramePoll() {
    sixenseSetActiveBase(0);
    sixenseGetAllNewestData(&gSixenseState.data);
    // The manager works out which controller is left and right from this data, so it has to be
    // updated after the fetch and before SixenseControllersUpdate asks for the indices.
    sixenseUtils::getTheControllerManager()->update(&gSixenseState.data);
    SixenseFrameDeltasReset();
    SixenseControllersUpdate();
}

bool SixenseExit() {
    return sixenseExit() == SIXENSE_SUCCESS;
}

void SixenseTimersPrevStore() {
    EachRepeat([](AutoRepeatState& s) { s.PrevStore(); });
}
void SixenseTimersAdvance(float step) {
    EachRepeat([step](AutoRepeatState& s) { s.Advance(step); });
}
void SixenseTimersInterpolate(float alpha) {
    EachRepeat([alpha](AutoRepeatState& s) { s.Interpolate(alpha); });
}

void iSixenseRazorHydraInit() {
    if (gSixenseStarted) return;
    if (sixenseInit() != SIXENSE_SUCCESS) {
        ke2::ShowEngineMessage("Sixense - Razor Hydra - Failed to Init!");
        return;
    }
    // This mode gives one player two controllers, which is what lets both P1L and P1R be assigned.
    sixenseUtils::getTheControllerManager()->setGameType(
        sixenseUtils::ControllerManager::ONE_PLAYER_TWO_CONTROLLER);
    gSixenseStarted = true;
}

void iSixenseRazorHydraDestroy() {
    if (!gSixenseStarted) return;
    // A failed exit leaves the flag set, so a later call tries again and init does not start the
    // library a second time.
    if (!SixenseExit())
        ke2::ShowEngineMessage("Sixense - Razor Hydra - Failed to Exit!");
    else
        gSixenseStarted = false;
}

bool iSixenseRazorHydraBaseIsConnected() {
    // The flag is tested first, so the library is not called before init. Base 0 is also the one
    // the poll reads.
    return gSixenseStarted && sixenseIsBaseConnected(0) == 1;
}

bool iSixenseRazorHydraHemisphereTrackingIsEnabled() {
    // Both hands have to be tracking, whereas the docked query below is satisfied by either hand.
    return gSixenseStarted && gSixenseState.hands[0].hemisphereTracking &&
           gSixenseState.hands[1].hemisphereTracking;
}

bool iSixenseRazorHydraControllersAreDocked() {
    return gSixenseStarted && (gSixenseState.hands[0].docked || gSixenseState.hands[1].docked);
}

bool iSixenseRazorHydraButtonDown(unsigned long button) {
    const SixenseButton* b = Button(button);
    return b && b->down && !b->reported;
}

bool iSixenseRazorHydraButtonClick(unsigned long button) {
    SixenseButton* b = Button(button);
    return b && ButtonClickTake(b->down, b->reported);
}

bool iSixenseRazorHydraButtonClickAutoRepeat(unsigned long button, float firstDelay, float interval) {
    SixenseButton* b = Button(button);
    // The order of the tests matters: Fire changes the repeat state, so it is reached only while
    // the button is held and not yet reported.
    return b && b->down && !b->reported && b->repeat.Fire(firstDelay, interval);
}

int iSixenseRazorHydraLeftTrigger() {
    return gSixenseState.hands[0].trigger;
}
int iSixenseRazorHydraRightTrigger() {
    return gSixenseState.hands[1].trigger;
}

bool iSixenseRazorHydraLeftTriggerAutoRepeat(int threshold, float firstDelay, float interval) {
    // The threshold is on the 0..255 scale. FireWhile is called even when the trigger is below it,
    // so the repeat state also learns of the release; a threshold of 0 is met at rest.
    return gSixenseState.axisRepeat[kLeftTriggerEvent].FireWhile(gSixenseState.hands[0].trigger >= threshold,
                                                                 firstDelay, interval);
}
bool iSixenseRazorHydraRightTriggerAutoRepeat(int threshold, float firstDelay, float interval) {
    return gSixenseState.axisRepeat[kRightTriggerEvent].FireWhile(gSixenseState.hands[1].trigger >= threshold,
                                                                  firstDelay, interval);
}

int iSixenseRazorHydraLeftThumbStickX() {
    return gSixenseState.hands[0].stickX;
}
int iSixenseRazorHydraLeftThumbStickY() {
    return gSixenseState.hands[0].stickY;
}
int iSixenseRazorHydraRightThumbStickX() {
    return gSixenseState.hands[1].stickX;
}
int iSixenseRazorHydraRightThumbStickY() {
    return gSixenseState.hands[1].stickY;
}

bool iSixenseRazorHydraLeftThumbStickXAutoRepeat(int threshold, bool direction, float firstDelay,
                                                 float interval) {
    return StickEvent(gSixenseState.hands[0].stickX, kLeftXUp, threshold, direction, firstDelay, interval);
}
bool iSixenseRazorHydraLeftThumbStickYAutoRepeat(int threshold, bool direction, float firstDelay,
                                                 float interval) {
    return StickEvent(gSixenseState.hands[0].stickY, kLeftYUp, threshold, direction, firstDelay, interval);
}
bool iSixenseRazorHydraRightThumbStickXAutoRepeat(int threshold, bool direction, float firstDelay,
                                                  float interval) {
    return StickEvent(gSixenseState.hands[1].stickX, kRightXUp, threshold, direction, firstDelay, interval);
}
bool iSixenseRazorHydraRightThumbStickYAutoRepeat(int threshold, bool direction, float firstDelay,
                                                  float interval) {
    return StickEvent(gSixenseState.hands[1].stickY, kRightYUp, threshold, direction, firstDelay, interval);
}

void iSixenseRazorHydraLeftPosition(D3DXVECTOR3* position) {
    // Gives the raw controller position in millimetres with z not negated, unlike the velocity
    // direction and orientation, which use the turned axis. A null pointer is ignored, as in the
    // getters that follow.
    if (position) *position = gSixenseState.hands[0].position;
}
void iSixenseRazorHydraRightPosition(D3DXVECTOR3* position) {
    if (position) *position = gSixenseState.hands[1].position;
}
void iSixenseRazorHydraLeftOrientation(D3DXQUATERNION* orientation) {
    if (orientation) *orientation = gSixenseState.hands[0].orientation;
}
void iSixenseRazorHydraRightOrientation(D3DXQUATERNION* orientation) {
    if (orientation) *orientation = gSixenseState.hands[1].orientation;
}
void iSixenseRazorHydraLeftVelocityDirection(D3DXVECTOR3* direction) {
    if (direction) *direction = gSixenseState.hands[0].velocityDirection;
}
void iSixenseRazorHydraRightVelocityDirection(D3DXVECTOR3* direction) {
    if (direction) *direction = gSixenseState.hands[1].velocityDirection;
}
void iSixenseRazorHydraLeftVelocityOrientation(D3DXQUATERNION* orientation) {
    if (orientation) *orientation = gSixenseState.hands[0].velocityOrientation;
}
void iSixenseRazorHydraRightVelocityOrientation(D3DXQUATERNION* orientation) {
    if (orientation) *orientation = gSixenseState.hands[1].velocityOrientation;
}
float iSixenseRazorHydraLeftSpeed(bool kilometres) {
    return Speed(gSixenseState.hands[0], kilometres);
}
float iSixenseRazorHydraRightSpeed(bool kilometres) {
    return Speed(gSixenseState.hands[1], kilometres);
}
