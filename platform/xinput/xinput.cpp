// XInput on SDL2 game controllers: a user index per pad, XInput's state layout and motors.
#include "xinput/xinput.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace {

// One user index's pad; a null controller marks the slot free. The sent speeds and time describe
// the last rumble request, which XInputSetState compares against.
struct PadSlot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    WORD sentLeft = 0, sentRight = 0;
    uint32_t sentAt = 0;
};

bool gStarted = false;
PadSlot gPads[XUSER_MAX_COUNT];
// Device count at the last rescan. -1 can't equal a real count, so the next update is forced to
// rescan.
int gJoystickCount = -1;
uint64_t gUpdateCount = 0;

// SDL rumbles for a limited time; a standing speed is sent again before it runs out.
constexpr uint32_t kRumbleMs = 0xFFFF;
// Less than half of kRumbleMs, so a caller repeating its speed has ample time to renew the rumble
// before it stops.
constexpr uint32_t kRumbleResendMs = 30000;

constexpr struct {
    SDL_GameControllerButton button;
    WORD bit;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
};

// SDL's stick axis grows downwards, XInput's upwards. Negating -32768 gives 32768, which doesn't
// fit a SHORT, so it is computed as int and capped at 32767.
SHORT StickUp(Sint16 sdlDownPositive) {
    return static_cast<SHORT>(std::min(-static_cast<int>(sdlDownPositive), 32767));
}

// Scales 0..32767 to 0..255, rounding down: 16384 * 255 / 32767 gives 127, and 32767 gives 255.
BYTE Trigger(Sint16 value) {
    return static_cast<BYTE>(std::clamp(static_cast<int>(value), 0, 32767) * 255 / 32767);
}

bool Held(SDL_JoystickID id) {
    for (const PadSlot& p : gPads)
        if (p.controller && p.id == id) return true;
    return false;
}

// Drops pads that went away and gives new pads the lowest free user index.
void PadsRescan() {
    // Runs before the search for new pads so a freed slot can be reused at once. If pad 0 leaves
    // and another arrives, the newcomer becomes user 0 while pad 1 keeps its index.
    for (PadSlot& p : gPads)
        if (p.controller && !SDL_GameControllerGetAttached(p.controller)) {
            SDL_GameControllerClose(p.controller);
            // Also clears the sent speeds, so the next pad here isn't denied its first rumble as a
            // repeat.
            p = PadSlot{};
        }
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Device indices shift as devices come and go, but the instance id stays with a connected
        // device. Matching by id keeps an open pad from taking a second slot.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (Held(id)) continue;
        PadSlot* free = nullptr;
        for (PadSlot& p : gPads)
            if (!p.controller) {
                free = &p;
                break;
            }
        if (!free) break;
        // A pad that fails to open leaves the slot free for the next device in the loop.
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            free->controller = c;
            free->id = id;
        }
    }
    gJoystickCount = n;
}

// Null for an index out of range as well as for an empty slot, so callers need one check.
PadSlot* Pad(DWORD user) {
    if (user >= XUSER_MAX_COUNT) return nullptr;
    PadSlot& p = gPads[user];
    return p.controller ? &p : nullptr;
}

} // namespace

// Reports what SDL held at its last update; it does not poll the device itself. A null state gets
// the same error as an absent pad.
DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    PadSlot* p = Pad(userIndex);
    if (!p || !state) return ERROR_DEVICE_NOT_CONNECTED;
    SDL_GameController* c = p->controller;
    WORD buttons = 0;
    for (const auto& b : kButtons)
        if (SDL_GameControllerGetButton(c, b.button)) buttons |= b.bit;
    // Counts ControllersUpdate calls, so it advances even when this pad hasn't moved; only the low
    // 32 bits are kept.
    state->dwPacketNumber = static_cast<DWORD>(gUpdateCount);
    XINPUT_GAMEPAD& g = state->Gamepad;
    g.wButtons = buttons;
    g.bLeftTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    g.bRightTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    g.sThumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    g.sThumbLY = StickUp(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    g.sThumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    g.sThumbRY = StickUp(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    return ERROR_SUCCESS;
}

DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration) {
    PadSlot* p = Pad(userIndex);
    if (!p || !vibration) return ERROR_DEVICE_NOT_CONNECTED;
    const WORD left = vibration->wLeftMotorSpeed, right = vibration->wRightMotorSpeed;
    const uint32_t now = SDL_GetTicks();
    // Stopped motors need no renewal, but a running speed does: sent at 1000 ms, a repeat at 5000
    // is skipped and one at 31000 is sent. The unsigned subtraction stays right when the tick
    // counter wraps.
    if (left == p->sentLeft && right == p->sentRight &&
        ((left == 0 && right == 0) || now - p->sentAt < kRumbleResendMs))
        return ERROR_SUCCESS;
    SDL_GameControllerRumble(p->controller, left, right, kRumbleMs);
    p->sentLeft = left;
    p->sentRight = right;
    p->sentAt = now;
    return ERROR_SUCCESS;
}

namespace xinput {

bool ControllersInit() {
    // Repeated calls take no further SDL subsystem reference, so a single ControllersShutdown
    // balances them.
    if (gStarted) return true;
    // Devices are read whatever window has the focus (DirectInput's background level).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    // State is read by polling; no events go into the window's queue.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    gStarted = true;
    gJoystickCount = -1;
    return true;
}

void ControllersShutdown() {
    if (!gStarted) return;
    // Controllers are closed while the subsystem is still running; clearing the slots makes later
    // queries report no pad.
    for (PadSlot& p : gPads) {
        if (p.controller) SDL_GameControllerClose(p.controller);
        p = PadSlot{};
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gStarted = false;
    gJoystickCount = -1;
}

// Call regularly, since events are off: this refreshes the states XInputGetState reads. The SDL
// update comes first so that the device count compared below is current.
void ControllersUpdate() {
    if (!gStarted) return;
    SDL_GameControllerUpdate();
    ++gUpdateCount;
    // A pad that comes or goes changes the device count.
    if (SDL_NumJoysticks() != gJoystickCount) PadsRescan();
}

uint64_t ControllersUpdateCount() {
    return gUpdateCount;
}

// Gives SDL's instance id, not a device index; -1 when the user has no pad.
int32_t UserJoystickId(DWORD userIndex) {
    PadSlot* p = Pad(userIndex);
    return p ? p->id : -1;
}

// Lists all game controllers SDL sees, including ones without a user slot. Product goes in the
// high half and vendor in the low: 0x0102 and 0x0304 give 0x01020304. Empty before
// ControllersInit.
std::vector<uint32_t> PadProductIdentifiers() {
    std::vector<uint32_t> ids;
    if (!gStarted) return ids;
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i)
        if (SDL_IsGameController(i))
            ids.push_back((static_cast<uint32_t>(SDL_JoystickGetDeviceProduct(i)) << 16) |
                          SDL_JoystickGetDeviceVendor(i));
    return ids;
}

} // namespace xinput
