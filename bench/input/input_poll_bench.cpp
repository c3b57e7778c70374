// The engine's per-frame input update (the pad poll of XInput users 0 to 4 and the DirectInput
// poll, as the frame begin runs them) with four virtual pads and two virtual wheels, against SDL's
// own SDL_GameControllerUpdate followed by reading the same state (each pad's fourteen buttons and
// six axes through the game-controller calls, each wheel's axes, hat and buttons through the
// joystick calls). Both run in one process on the same devices, in alternating chunks; each side's
// best chunk counts. Ends with "ratio: X", the engine's time over SDL's.
#include "dinput/dinput_sim.h"
#include "input/services.h"
#include "KestraneEngine2.h"
#include "support/bench_engine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int kPads = 4, kWheels = 2;
// Used both to describe the virtual wheels and to bound the read loops, so the loops never ask for
// an axis or button the device lacks.
constexpr int kWheelAxes = 8, kWheelButtons = 32;
constexpr uint16_t kWheelProduct = 0xc294;
// Long enough that the clock calls around a chunk vanish in its time; each chunk's total is
// divided by this to give one frame.
constexpr int kChunkFrames = 20000;
constexpr int kChunks = 12;

// SDL's standard buttons without the guide button, which is why the pads are attached with 15
// buttons but 14 are read.
constexpr SDL_GameControllerButton kPadButtons[] = {SDL_CONTROLLER_BUTTON_A,
                                                    SDL_CONTROLLER_BUTTON_B,
                                                    SDL_CONTROLLER_BUTTON_X,
                                                    SDL_CONTROLLER_BUTTON_Y,
                                                    SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                                    SDL_CONTROLLER_BUTTON_BACK,
                                                    SDL_CONTROLLER_BUTTON_START,
                                                    SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};

// Writing to a volatile is a visible effect, so the compiler cannot discard the SDL reads whose
// sum ends up here.
volatile int gSink = 0;

// Zero-initialising the descriptor leaves its callbacks and other unset fields empty; SDL checks
// the version field before accepting it. The return value is the new device index, or negative on
// failure. The calls in main ignore it and rely on the device counts checked later.
int Attach(SDL_JoystickType type, int axes, int buttons, int hats, uint16_t vendor, uint16_t product) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = static_cast<Uint16>(type);
    d.naxes = static_cast<Uint16>(axes);
    d.nbuttons = static_cast<Uint16>(buttons);
    d.nhats = static_cast<Uint16>(hats);
    d.vendor_id = vendor;
    d.product_id = product;
    return SDL_JoystickAttachVirtualEx(&d);
}

double Nanoseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::nano>(b - a).count();
}

} // namespace

int main() {
    bench::ScratchFolderEnter("ke2-bench-input-poll");
    // The run tree's shaders, so that the start-up finds every stage it loads.
    std::error_code ignored;
    // The parent folder must exist before the link can be made. Both calls report through the
    // error code instead of throwing, so a link left by an earlier run does not stop the program.
    std::filesystem::create_directories("_res/default", ignored);
    std::filesystem::create_directory_symlink(std::string(KE2_RUN_DIR) + "/_res/default/Precompiled",
                                              "_res/default/Precompiled", ignored);
    // SDL can attach virtual devices only once its joystick subsystem is up. All six are attached
    // before the engine starts.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 1;
    // Each pad gets its own product id, 0x028e to 0x0291, while the two wheels below share one.
    for (int i = 0; i < kPads; ++i)
        Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0, 0x045e, static_cast<uint16_t>(0x028e + i));
    for (int i = 0; i < kWheels; ++i)
        Attach(SDL_JOYSTICK_TYPE_WHEEL, kWheelAxes, kWheelButtons, 1, 0x046d, kWheelProduct);
    // Product id in the high half, vendor id in the low half: 0xc294 and 0x046d make 0xc294046d.
    // The cast comes before the shift because a uint16_t would be promoted to a signed int, which
    // this value would overflow.
    dinput::ForceFeedbackSimulate((uint32_t(kWheelProduct) << 16) | 0x046d, 1);
    if (!bench::EngineStart()) return 1;
    for (int i = 0; i < kPads; ++i)
        iGamepadXbox360Create();
    for (int i = 0; i < kWheels; ++i)
        if (!iDirectInputDeviceCreate(false, 0)) return 1;
    GamepadXbox360Poll();
    // Timing starts only if the engine sees all four pads and both wheels; with fewer, it would be
    // compared with SDL while doing less work.
    if (iGamepadXbox360ConnectedCount() != kPads || iDirectInputDeviceCount() != kWheels) return 1;

    // The reference opens the same devices itself.
    std::vector<SDL_GameController*> pads;
    std::vector<SDL_Joystick*> wheels;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // A device for which SDL has a controller mapping is read through the game-controller
        // calls; the rest go in the wheel list and are read as plain joysticks.
        if (SDL_IsGameController(i))
            pads.push_back(SDL_GameControllerOpen(i));
        else
            wheels.push_back(SDL_JoystickOpen(i));
    }

    // Larger than any real time, so the first chunk always replaces it.
    double engineBest = 1e300, sdlBest = 1e300;
    // The sides alternate within each chunk, with t1 both ending the engine's part and starting
    // SDL's. Keeping the minimum drops chunks that other activity on the machine slowed down.
    for (int chunk = 0; chunk < kChunks; ++chunk) {
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kChunkFrames; ++f) {
            GamepadXbox360Poll();
            DirectInputDevicesPoll();
        }
        auto t1 = std::chrono::steady_clock::now();
        int sum = 0;
        for (int f = 0; f < kChunkFrames; ++f) {
            // This also updates the plain joysticks, so the wheel reads below see fresh state
            // without a separate SDL_JoystickUpdate.
            SDL_GameControllerUpdate();
            for (SDL_GameController* c : pads) {
                for (SDL_GameControllerButton b : kPadButtons)
                    sum += SDL_GameControllerGetButton(c, b);
                for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
                    sum += SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a));
            }
            for (SDL_Joystick* j : wheels) {
                for (int a = 0; a < kWheelAxes; ++a)
                    sum += SDL_JoystickGetAxis(j, a);
                sum += SDL_JoystickGetHat(j, 0);
                for (int b = 0; b < kWheelButtons; ++b)
                    sum += SDL_JoystickGetButton(j, b);
            }
        }
        auto t2 = std::chrono::steady_clock::now();
        // Stored after t2, so the volatile write is not part of SDL's time.
        gSink = sum;
        // Nanoseconds for one frame: a chunk of 40 ms is 40,000,000 / 20,000 = 2,000 ns.
        engineBest = std::min(engineBest, Nanoseconds(t0, t1) / kChunkFrames);
        sdlBest = std::min(sdlBest, Nanoseconds(t1, t2) / kChunkFrames);
    }
    std::printf("devices: %d pads, %d other controllers\n", kPads, kWheels);
    std::printf("engine per-frame input update: %.0f ns\n", engineBest);
    std::printf("SDL_GameControllerUpdate + reads: %.0f ns\n", sdlBest);
    // Above 1 means that the engine's update takes longer than SDL's.
    std::printf("ratio: %.2f\n", engineBest / sdlBest);
    // The handles opened for the reference are this program's own and are closed before the engine
    // shuts down.
    for (SDL_GameController* c : pads)
        SDL_GameControllerClose(c);
    for (SDL_Joystick* j : wheels)
        SDL_JoystickClose(j);
    iKestraneEngine_Exit();
    return 0;
}
