// The tweak-bar module's internals for the engine and the tests.
#pragma once
#include <string>

#include "anttweakbar/anttweakbar.h"

struct ANTTWEAKBAR;

// The library's global settings as the engine keeps them across a restart of the library.
extern std::string gAntTweakBarIconPosition;
extern bool gAntTweakBarIconAlignVertical;
extern int gAntTweakBarIconMarginX, gAntTweakBarIconMarginY;
extern bool gAntTweakBarFontResizable;
extern bool gAntTweakBarHelpVisible;
extern bool gAntTweakBarHelpAlwaysOnTop, gAntTweakBarHelpAlwaysOnBottom;
// The numbers of the next entry and separator, set back to 0 at each frame end.
extern int gAntTweakBarValueCounter;
extern int gAntTweakBarSeparatorCounter;

// The library bar of a live bar (null for any other handle, or with tweak bars off).
TwBar* AntTweakBarLibraryBar(ANTTWEAKBAR* bar);

// The drawing library's lists put on the back buffer through the draw module, and its GPU objects
// released (the library's stop).
void TweakBarsDrawDataRender(void* drawData);
void TweakBarRendererRelease();
// Draws made by the last TweakBarsDrawDataRender.
int TweakBarDrawCount();
