// Stand-in for the race HUD; the front-end issue replaces it in place.
#include "frontend/hud_standin.h"

namespace drovane {

uint8_t gHudScoreboardOpen = 0;

void HudCreate() {}
void HudUpdate() {}
void HudDestroy() {}

} // namespace drovane
