// The point-light indicator mesh, for the camera passes and the tests.
#pragma once
#include <cstdint>

struct MD5MESH;

extern bool gPointLightVisualShown;    // the indicators exist (also when their mesh failed to load)
extern MD5MESH* gPointLightVisualMesh; // instance 0 for light 0, imposter i for light i + 1

// The texture the indicators are drawn with: the default point-light diffuse map (0 until the
// default textures exist; the draw then binds its default diffuse map).
intptr_t PointLightVisualTexture();
