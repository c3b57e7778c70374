#include "frontend/loading_screen.h"

#include "presentation/game_textures.h"
#include "race/race_state.h"

#include "ke2_sprites.h"

namespace drovane {

SPRITE* gLoadingScreenSprite = nullptr;

void LoadingScreenShow() {
    if (!gLoadingScreenSprite)
        gLoadingScreenSprite = iSpriteCreate(gGameSprites[kSpriteLoadingScreen], gCamera);
    // The menu space is 32 by 24 units about the centre: the picture covers it all.
    D3DXVECTOR2 centre(0.0f, 0.0f), fullScreen(32.0f, 24.0f);
    iSpriteLocationSet(gLoadingScreenSprite, &centre);
    iSpriteScaleSet(gLoadingScreenSprite, &fullScreen);
    iSpriteShow(gLoadingScreenSprite);
}

void LoadingScreenSpriteDestroy() {
    iSpriteDestroy(gLoadingScreenSprite);
}

} // namespace drovane
