// Stand-in for the race HUD; the front-end issue replaces it in place.
#pragma once
#include <cstdint>

namespace drovane {

extern uint8_t gHudScoreboardOpen; // the HUD shows its scoreboard

void HudCreate();
void HudUpdate();
void HudDestroy();

} // namespace drovane
