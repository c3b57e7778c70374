// The loading screen: the registry's loading-screen image as one sprite over the whole view of the
// game camera, shown from the frame before a track load until that load ends.
#pragma once

struct SPRITE;

namespace drovane {

extern SPRITE* gLoadingScreenSprite;

// Shows the loading screen (once: a second call while it is up keeps the one sprite).
void LoadingScreenShow();
void LoadingScreenSpriteDestroy();

} // namespace drovane
