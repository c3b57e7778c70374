// Planar mirrors as the other effects passes see them: the engine-wide mirror flags, the steps of the
// mirror pass, the side test against a mirror's plane and the culling of a mirror's casters by it.
#pragma once
#include "d3dx/d3dx_types.h"
#include "render/draw_bindings.h"

extern bool gAnyPlanarMirrorActive;  // some target is live
extern bool gAnyPlanarMirrorShadows; // some live target re-runs the shadows for its view

// True when every shown instance of the target's mirror mesh lies wholly outside the camera's view.
bool PlanarMirrorHiddenTest(int renderTexture2D, int camera);
// The mirror's pose and planes, the camera reflected in it, and the mirror mesh's texture matrices.
void PlanarMirrorReflectedCameraBuild(int camera, int renderTexture2D);
void RenderTexture2DTargetBind(int renderTexture2D);
// Whether the point (widened by margin) lies on the far side of the mirror from its reflected eye,
// the side the mirror shows.
bool RenderTexture2DPlaneSideTest(int renderTexture2D, const D3DXVECTOR3& point, float margin);
// Culls the instances of the target's casters that lie wholly on the reflected eye's side.
void MirrorCasterInstancesCull(int renderTexture2D);
// Every mesh's entries for a target that is going away.
void PlanarMirrorTargetCastersForget(int renderTexture2D);

// The mirror twins of the shadow and texture-projection passes, drawn from the reflected eye.
void ShadowMapCascadeMirrorPassRender(int camera, int renderTexture2D);
void ShadowMapPointMirrorPassRender(int camera, int renderTexture2D);
void ShadowMapSpotMirrorPassRender(int camera, int renderTexture2D);
void TextureProjectionMirrorPassRender(int camera, int renderTexture2D);
// A caster's entry for the target asks for clipping at the mirror's plane, or for texture projection.
bool PlanarMirrorCasterClips(int mesh, int renderTexture2D);
bool PlanarMirrorCasterProjects(int mesh, int renderTexture2D);
