// Where each block of a bike lies in its 1024 x 1024 texture atlas: the bike meshes' texture
// coordinates and the bike textures' layout, one table for both.
#pragma once
#include "mesh.h"

namespace bikeatlas {

inline constexpr assetkit::UvRect kAtlasBody{0.0f, 0.0f, 0.5f, 0.5f};
inline constexpr assetkit::UvRect kAtlasPods{0.5f, 0.0f, 1.0f, 0.25f};
inline constexpr assetkit::UvRect kAtlasFins{0.5f, 0.25f, 1.0f, 0.5f};
inline constexpr assetkit::UvRect kAtlasCanopy{0.0f, 0.5f, 0.25f, 0.75f};
inline constexpr assetkit::UvRect kAtlasNozzle{0.25f, 0.5f, 0.5f, 0.75f};
inline constexpr assetkit::UvRect kAtlasHeadlight{0.5f, 0.5f, 0.625f, 0.625f};
inline constexpr assetkit::UvRect kAtlasRider{0.0f, 0.75f, 0.5f, 1.0f};
inline constexpr assetkit::UvRect kAtlasHelmet{0.5f, 0.75f, 0.75f, 1.0f};

} // namespace bikeatlas
