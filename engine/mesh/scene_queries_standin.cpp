// Stand-in for the texture queries of the scene renderer and the cursor of the input module, which
// replace it: no texture can exist yet.
#include "core/window.h"
#include "mesh/scene_queries.h"
#include "win32/window.h"

bool Texture2DSlotLive(intptr_t) {
    return false;
}
bool Texture2DVideoSlotLive(intptr_t) {
    return false;
}

void PickCursorPosition(float* x, float* y) {
    POINT p{};
    GetCursorPos(&p);
    *x = static_cast<float>(p.x - gWindowClientOriginX);
    *y = static_cast<float>(p.y - gWindowClientOriginY);
}
