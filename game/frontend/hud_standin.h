// Stand-in for the race HUD; the front-end issue replaces it in place.
#pragma once

namespace drovane {

void HudCreate();
void HudUpdate();
void HudDestroy();

} // namespace drovane
