// What the frame calls of the sound and video module.
#pragma once
#include "d3d11/d3d11.h"
#include "render/draw_bindings.h"

#include <cstdint>

void SoundTableAllocate();
void SoundBankTableAllocate();
void SoundBankTableRelease();
void SoundTableRelease();
void SoundEmittersUpdate();
void SoundBankEmittersUpdate();
// Frees the engine's array of sound sample buffers (audio shut-down).
void SoundBuffersFree();

void Texture2DVideoTableAllocate();
void Texture2DVideoTableRelease();
void Texture2DVideoFramesUpdate();

// The video library's one-time start-up: formats and codecs available to the video module.
void VideoCodecsRegister();
// iExit: asks a playing full-screen video player to end its loop.
void VideoPlayerStopRequest();
// Ends a playback and waits until the player thread is gone (engine exit).
void VideoPlayerShutdown();
