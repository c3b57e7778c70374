// Stand-in for the menus, the menu sprites and the graphics optimiser; the front-end issue
// replaces it in place.
#include "frontend/menus_standin.h"

#include "KestraneEngine2.h"
#include "frontend/master_server.h"
#include "frontend/settings_file.h"

namespace drovane {

MenuSoundRecord gMenuSounds[kMenuSoundCount];
int gMenuCursor = 0;
const char* gMenuLabels[kMenuItemsMax] = {};
int gOptimiserState[5] = {};

void MenuSpritesCreate() {}
void MenuSpritesDestroy() {}
// The menus apply what the master server's sessions found (the status check of every load).
void MenuUpdate() {
    MasterServerFrame();
}
void BikeNameTagsDraw() {}
void OptimiserUpdate() {}

void MenuSoundsVolumeApply() {
    for (MenuSoundRecord& s : gMenuSounds)
        if (s.sound) iSoundVolumeSet(s.sound, s.volume * gVolumeFx);
}

} // namespace drovane
