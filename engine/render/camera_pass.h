// One camera's pass: its view and projection, published as the pass state every draw reads.
#pragma once

// Builds the camera's view from its pose, lens and viewport, keeps last pass's projection and
// view-projection as the previous ones, updates its frustum planes and publishes the pass state.
void CameraViewBuild(int camera);
