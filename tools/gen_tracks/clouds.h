// The cloud layer every track shows far below its course: a wide disc that curves down towards its
// rim, so the cloud sea meets the sky's horizon haze instead of ending at an edge.
#pragma once
#include "track_meshes.h"

namespace tracks {

constexpr float kCloudRadius = 7500.0f;  // inside the camera's far clip of 8000
constexpr float kCloudHeight = -2400.0f; // in the mesh; the game scales it by 0.5 in height
constexpr float kCloudRimDrop = 800.0f;  // how far the rim lies below the centre
constexpr int kCloudRings = 40, kCloudSegments = 96;

// Facing up; texture coordinates planar in x and z over 0..1 (the game tiles them).
Mesh CloudLayer();

} // namespace tracks
