// Colour matrices that the post-process colour correction multiplies together.
#pragma once
#include "ke2_types.h"

// Rotation of colours about axis by angle (radians); normalises the caller's axis in place.
void ColorMatrixAxisRotation(D3DXMATRIX* out, D3DXVECTOR3* axis, float angle);
// Hue rotation about the grey axis (1, 1, 1), in degrees.
void ColorMatrixHue(D3DXMATRIX* out, float degrees);
// Saturation s about the luminance (weights 0.3086, 0.6094, 0.0820); 1 keeps colours, 0 gives grey.
void ColorMatrixSaturation(D3DXMATRIX* out, float s);
// T x S x T with T the translation by -0.5 and S the scale by c: a channel k becomes
// (k - 0.5) c - 0.5. Both translations are by -0.5; the colour grading is tuned to that.
void ColorMatrixContrast(D3DXMATRIX* out, float c);
