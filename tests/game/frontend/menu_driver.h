// Drives the running game's menus as a player would: SDL key, mouse and text events for the game's
// window, delivered by the frame loop's message pump, and frames run until the menu has settled.
#pragma once
#include "KestraneEngine2.h"
#include "frontend/menu.h"
#include "game/race/game_fixture.h"
#include "race/engine_lock.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace drovane_test {

class MenuDriver : public GameTest {
  protected:
    MenuDriver() { pumpAtOnce_ = false; }
    // A player past the first start: name given, settings kept.
    void ReturningPlayerSetUp(const char* name) {
        GameTest::SetUp();
        drovane::gFirstRun = 0;
        std::snprintf(drovane::gPlayerName, sizeof drovane::gPlayerName, "%s", name);
        drovane::SettingsSave();
    }
    static SDL_Window* Window() {
        for (Uint32 id = 1; id < 16; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    static Uint32 WindowId() { return Window() ? SDL_GetWindowID(Window()) : 0; }

    // An event for the game's window: left for the frame loop's message pump, or, when a fixture
    // sets pumpAtOnce_, taken by the engine's pump at once under the game's engine lock.
    static void Push(SDL_Event& e) {
        if (!pumpAtOnce_) {
            SDL_PushEvent(&e);
            return;
        }
        std::lock_guard<drovane::EngineLock> engine(drovane::gEngineLock);
        SDL_PushEvent(&e);
        iKestraneEngine_HandleMessages();
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        Push(e);
    }
    static void Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    static void Button(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = WindowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    // One press: down for a frame, then up for a frame.
    static void Press(SDL_Keycode key) {
        Key(key, true);
        Frames(1);
        Key(key, false);
        Frames(1);
    }
    // Characters typed as a player types them, one key press each (lower case, digits, '.').
    static void Type(const char* text) {
        for (const char* c = text; *c; ++c)
            Press(static_cast<SDL_Keycode>(*c));
    }

    // The pointer at a place of the menu's screen space (x -16..16, y -12..12). The window's pixels
    // for it are found from what the engine reads back at two corners.
    static void PointAt(float x, float y) {
        int w = 0, h = 0;
        SDL_GetWindowSize(Window(), &w, &h);
        auto read = [](int px, int py, float& mx, float& my) {
            Motion(px, py);
            Frames(1);
            mx = iMouseX(), my = iMouseY();
        };
        // Inside the window, away from the edges where the reading is clamped.
        const int ax = w / 4, bx = 3 * w / 4, ay = h / 4, by = 3 * h / 4;
        float x0, y0, x1, y1;
        read(ax, ay, x0, y0);
        read(bx, by, x1, y1);
        const float ux = (x + 16.0f) / 32.0f, uy = (12.0f - y) / 24.0f;
        const int px =
            x1 > x0 ? ax + static_cast<int>((ux - x0) / (x1 - x0) * static_cast<float>(bx - ax) + 0.5f) : 0;
        const int py =
            y1 > y0 ? ay + static_cast<int>((uy - y0) / (y1 - y0) * static_cast<float>(by - ay) + 0.5f) : 0;
        Motion(px, py);
        Frames(1);
    }
    static void Click() {
        Button(true);
        Frames(1);
        Button(false);
        Frames(1);
    }

    // Frames until `done` holds, at most `limit`; false when it never did.
    static bool Until(const std::function<bool()>& done, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!Frames(1)) return false;
        }
        return done();
    }
    // The screen shown and taking input.
    static bool OnScreen(int screen, int limit = 200) {
        return Until(
            [screen] { return drovane::gMenuOpen && drovane::gMenuScreen == screen && drovane::gMenuIdle; },
            limit);
    }
    // The cursor moved to `row` by the arrow keys.
    static bool Focus(int row) {
        for (int i = 0; i < 12 && drovane::gMenuCursor != row; ++i)
            Press(drovane::gMenuCursor < row ? SDLK_DOWN : SDLK_UP);
        return drovane::gMenuCursor == row;
    }
    // A row chosen with the keys: focused, then Enter.
    static bool Choose(int row) {
        if (!Focus(row)) return false;
        Press(SDLK_RETURN);
        return true;
    }
    // A value widget pressed right or left until `reached` holds.
    static bool Adjust(int row, SDL_Keycode key, const std::function<bool()>& reached, int limit = 60) {
        if (!Focus(row)) return false;
        for (int i = 0; i < limit && !reached(); ++i)
            Press(key);
        return reached();
    }

    static inline bool pumpAtOnce_ = false;
};

} // namespace drovane_test
