// One camera's pass: its view and projection, published as the pass state every draw reads.
#pragma once

// Builds the camera's view from its pose, lens and viewport, keeps last pass's projection and
// view-projection as the previous ones, updates its frustum planes and publishes the pass state.
void CameraViewBuild(int camera);
// The particles of a camera, with the reset of the physics step accumulator that goes with them.
// Until post-processing lands every camera takes the plain path, so the render loop runs this after
// the plain path's scene too.
void CameraParticlePass(int camera);
