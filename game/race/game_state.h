// The game's state machine: the first-frame set-up, then in every frame either the unload of the
// current track, the load of the track in gTrack, or that track's frame. The menu is track 0.
#pragma once
#include <string>

namespace drovane {

void GameFirstFrameInit();
void GameStateUpdate();

void TrackLoadMenu();
void TrackLoadZezevPhantom();
void TrackLoadSilenceRez();
void TrackUnloadMenu();
void TrackUnloadRace();
void TrackFrameMenu();
void TrackFrameZezev();
void TrackFrameSilence();
void TrackFramePhantom();
void TrackFrameRez();

// The playing frame's own texts: the banner, the window-mode notice and the frame-rate warning.
void BannerPrint();
void WarningsPrint();
// The frame-rate warning's text for a frame rate ("" when none shows, and before the engine's first
// measured second, while its rate reads 0).
std::string FpsWarningText(int frameRate);
// F12: the first free screenshot number, and the save.
int ScreenShotNumberNext();
void ScreenShotKey();

} // namespace drovane
