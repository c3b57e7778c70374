/*
 * Fills the caller's matrix with one colour adjustment, laid out for row vectors, so each column
 * makes one output channel. Hue is an axis rotation about grey.
 */
#include "core/color_matrix.h"

#include "d3dx/d3dx_math.h"

#include <cmath>

void ColorMatrixAxisRotation(D3DXMATRIX* out, D3DXVECTOR3* axis, float angle) {
    D3DXVec3Normalize(axis, axis);
    float x = axis->x, y = axis->y, z = axis->z;
    float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    *out = D3DXMATRIX(c + k * x * x, k * x * y - z * s, k * x * z + y * s, 0, //
                      k * x * y + z * s, c + k * y * y, k * y * z - x * s, 0, //
                      k * x * z - y * s, k * y * z + x * s, c + k * z * z, 0, //
                      0, 0, 0, 1);
}

void ColorMatrixHue(D3DXMATRIX* out, float degrees) {
    // A local axis is needed because the rotation normalises it in place.
    D3DXVECTOR3 grey(1.0f, 1.0f, 1.0f);
    ColorMatrixAxisRotation(out, &grey, degrees * 0.017453292519943295f);
}

void ColorMatrixSaturation(D3DXMATRIX* out, float s) {
    // The weights add up to 1, so each colour column does too and greys pass unchanged. With s =
    // 0.5, red keeps 0.5 + 0.1543 of itself.
    const float r = (1.0f - s) * 0.3086f, g = (1.0f - s) * 0.6094f, b = (1.0f - s) * 0.0820f;
    *out = D3DXMATRIX(s + r, r, r, 0, //
                      g, s + g, g, 0, //
                      b, b, s + b, 0, //
                      0, 0, 0, 1);
}

void ColorMatrixContrast(D3DXMATRIX* out, float c) {
    D3DXMATRIX shift, scale;
    D3DXMatrixTranslation(&shift, -0.5f, -0.5f, -0.5f);
    D3DXMatrixScaling(&scale, c, c, c);
    *out = shift * scale * shift;
}
