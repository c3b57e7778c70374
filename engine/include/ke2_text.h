// Fonts and screen text. A font draws, in the pass of the camera it was made for, the strings queued
// with iPrint since the last frame; every queue is emptied after each frame is presented.
#pragma once
#include "dwrite/dwrite.h"
#include "ke2_types.h"

struct CAMERA;
struct FONT;

// A font of the family (a font file of the run tree's _res\fonts, else an installed family, else the
// closest installed one). Null after a message: no camera, table full, or no font could be made.
KE2_API FONT* iFontCreate(char* faceName, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                          DWRITE_FONT_STRETCH stretch, CAMERA* camera);
// True when a live font was destroyed; the handle is then set to null.
KE2_API bool iFontDestroy(FONT*& font);
// Queues text for this frame: size in pixels at full display width, position in screen units
// (x -16..16 left to right, y 12..-12 top to bottom, of the font's camera), colour 0..1. Centred text
// is centred on the position; other text starts there with its bottom on it.
KE2_API void iPrint(char* text, float size, D3DXVECTOR2* position, D3DXVECTOR4* colour, FONT* font,
                    bool centred);
// Takes every queued print off the screen (the render end does it each frame).
KE2_API void iPrintsHide();
