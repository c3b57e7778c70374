// The sprite module's internals for the draw pass and the tests.
#pragma once

struct MD5MESH;
struct SPRITE;

// The quad mesh of a live sprite, else null.
MD5MESH* SpriteMesh(SPRITE* sprite);
// The picking test of instance n (0 the sprite, i + 1 its imposter i) for a mouse at (x, y), each
// 0..1 across the back buffer, y downward.
bool SpritePickedAt(SPRITE* sprite, int n, float mouseX, float mouseY);
// The cursor as fractions of the back buffer (0, 0 when there is no window).
void MouseFractionRead(float* x, float* y);
