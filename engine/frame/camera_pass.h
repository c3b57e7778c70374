// The order of one camera's passes, run by the frame's render loop.
#pragma once

// One camera's frame: on the post-processed path shadows, the scene, particles and the chain; on
// the plain path the target and the view.
void CameraRender(int camera);
// The post-processed path's scene into the camera's targets (view, culling, cleared scene targets,
// skies, meshes, light visuals).
void CameraSceneRender(int camera);
// The particles of a camera, with the reset of the physics step accumulator that goes with them.
void CameraParticlePass(int camera);
// A camera that renders into a texture: its final image copied into the texture, mip-maps made
// when the camera asks for them.
void CameraTextureUpdate(int camera);
