// The running game's menus driven as a player would: SDL key, button and motion events for the
// game's window, taken by the engine's message pump under the game's engine lock, and frames run
// until a screen has settled.
#pragma once
#include "KestraneEngine2.h"
#include "frontend/menu.h"
#include "game/frontend/menu_driver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace drovane_test {

class MenuEvents : public MenuDriver {
  protected:
    MenuEvents() { pumpAtOnce_ = true; }

    // The pointer moved to a point of the menu's screen space (x -16..16, y -12..12); the window's
    // pixels for it come from what the engine reads at two points (its mapping is affine).
    static void PointAt(float x, float y) {
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(iWindow()), &w, &h);
        const int a = std::min(w, h) / 4, b = std::min(w, h) / 2; // inside the window: the engine clamps
        Motion(a, a);
        const float xa = iMouseX(), ya = iMouseY();
        Motion(b, b);
        const float xb = iMouseX(), yb = iMouseY();
        const float ux = (x + 16.0f) / 32.0f, uy = (12.0f - y) / 24.0f;
        const int px = static_cast<int>(a + (ux - xa) / (xb - xa) * (b - a) + 0.5f);
        const int py = static_cast<int>(a + (uy - ya) / (yb - ya) * (b - a) + 0.5f);
        Motion(px, py);
    }
    static void Press(SDL_Keycode key) {
        Key(key, true);
        ASSERT_TRUE(Frames(1));
        Key(key, false);
        ASSERT_TRUE(Frames(1));
    }
    static void Type(const char* text) {
        for (const char* c = text; *c; ++c)
            Press(static_cast<SDL_Keycode>(*c));
    }
    // A row hovered, then clicked.
    static void ClickRow(int row) {
        PointAt(drovane::gMenuRowPosition[row][0] + 1.0f, drovane::gMenuRowPosition[row][1] + 0.2f);
        ASSERT_TRUE(Frames(1));
        ASSERT_EQ(drovane::gMenuCursor, row) << drovane::gMenuLabels[row];
        Button(true);
        ASSERT_TRUE(Frames(1));
        Button(false);
        ASSERT_TRUE(Frames(1));
    }
    // The screen shown and taking input, its rows settled.
    static bool On(int screen, int settle = 20) {
        using namespace drovane;
        return Until([screen] {
                   return gMenuOpen && gMenuScreen == screen && gMenuIdle && !gMenuLeaving && !gMenuEntering;
               }) &&
               Frames(settle);
    }
    static void Focus(int row) {
        for (int i = 0; i < 12 && drovane::gMenuCursor != row; ++i)
            Press(drovane::gMenuCursor < row ? SDLK_DOWN : SDLK_UP);
        ASSERT_EQ(drovane::gMenuCursor, row);
    }
    static void Choose(int row) {
        Focus(row);
        Press(SDLK_RETURN);
    }
};

} // namespace drovane_test
