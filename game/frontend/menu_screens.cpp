// The main menu, the pause menu and the settings screens.
#include "frontend/menu.h"
#include "frontend/menu_widgets.h"

namespace drovane {

void MenuScreenPaused() {}
void MenuScreenSettings() {}
void MenuScreenMain() {}
void MenuScreenVideo() {}
void MenuScreenAudio() {}
void MenuScreenAiOptions() {}
void MenuScreenPersonalise() {}
void MenuScreenControls() {}
void OptimiserUpdate() {}
void OptimiserStart() {}
void OptimiserBypass() {}

} // namespace drovane
