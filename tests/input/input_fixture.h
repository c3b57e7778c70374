// A started engine with SDL's virtual joysticks standing in for pads and other controllers, and
// helpers that feed the window SDL events and run logic steps.
#pragma once
#include "core/engine_fixture.h"
#include "core/globals.h"
#include "win32/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ke2test {

class InputTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Virtual joysticks need the joystick subsystem before the engine starts its own use of it.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        if (started_) iKestraneEngine_Exit();
        while (!joysticks_.empty())
            Detach(joysticks_.back());
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        EngineTest::TearDown();
    }

    bool StartEngine(const std::string& settings = "") {
        DisplaySettings(settings);
        started_ = Start();
        return started_;
    }

    // A pad (SDL game controller) or another controller (a wheel) with the given product.
    SDL_Joystick* AttachPad(uint16_t product = 0x028e, SDL_VirtualJoystickDesc* extra = nullptr) {
        SDL_VirtualJoystickDesc d = extra ? *extra : SDL_VirtualJoystickDesc{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = 6;
        d.nbuttons = 15;
        d.vendor_id = 0x045e;
        d.product_id = product;
        if (!d.name) d.name = "Virtual Pad";
        return Attach(d);
    }
    SDL_Joystick* AttachWheel(uint16_t product, const char* name = "Virtual Wheel") {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_WHEEL;
        d.naxes = 8;
        d.nbuttons = 32;
        d.nhats = 1;
        d.vendor_id = 0x046d;
        d.product_id = product;
        d.name = name;
        return Attach(d);
    }
    static uint32_t WheelProduct(uint16_t product) { return (static_cast<uint32_t>(product) << 16) | 0x046d; }

    void Detach(SDL_Joystick* j) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        std::erase(joysticks_, j);
    }

    // Logic time without rendering: `frames` of logic, the interpolation at the step's end.
    static void Step(float frames = 1.0f) {
        iKestraneEngine_GameLogic_Update(frames);
        iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.1f, 0.1f);
    }
    // The frame-begin poll of pads and controllers.
    static void Poll() { iKestraneEngine_GameLogic_Begin(); }

    // SDL events for the engine window, delivered by the message pump.
    static uint32_t WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(gWindow)); }
    static void Key(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        iKestraneEngine_HandleMessages();
    }
    static void MouseButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = WindowId();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
        iKestraneEngine_HandleMessages();
    }
    static void Wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = WindowId();
        e.wheel.y = notches;
        SDL_PushEvent(&e);
        iKestraneEngine_HandleMessages();
    }
    // The cursor at a point of the window's client area.
    static void MouseMove(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        iKestraneEngine_HandleMessages();
    }
    static POINT Cursor() {
        POINT p{};
        GetCursorPos(&p);
        return p;
    }

  private:
    SDL_Joystick* Attach(const SDL_VirtualJoystickDesc& d) {
        const int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        joysticks_.push_back(j);
        return j;
    }

    bool started_ = false;
    std::vector<SDL_Joystick*> joysticks_;
};

} // namespace ke2test
