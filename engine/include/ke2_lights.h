// Lights: four directional lights (indices 0..3) and the configured number of point lights (at
// least 4), any of which can be a spot light. Every call clamps its index into range, so an index
// outside it addresses the first or last light. Colours keep their fourth component apart: the
// colour is stored with alpha 1 and the alpha given is kept in x, y and z of a second value.
#pragma once
#include "ke2_types.h"

// Directional lights: the direction is the orientation applied to (0, 0, 1).
KE2_API void iLightDirectionalSet(D3DXQUATERNION* orientation, D3DXVECTOR4* color, int index);
KE2_API void iLightDirectionalOrientationSet(D3DXQUATERNION* orientation, int index);
// Degrees, as iQuaternionFromEulerAngles.
KE2_API void iLightDirectionalEulerOrientationSet(float x, float y, float z, int index);
KE2_API void iLightDirectionalColorSet(D3DXVECTOR4* color, int index);
KE2_API void iLightDirectionalDirection(D3DXVECTOR3* out, int index);
KE2_API void iLightDirectionalColor(D3DXVECTOR4* out, int index);
KE2_API void iLightDirectionalOrientation(D3DXQUATERNION* out, int index);

// Point lights.
KE2_API void iLightPointSet(D3DXVECTOR3* location, D3DXVECTOR4* color, int index);
KE2_API void iLightPointLocationSet(D3DXVECTOR3* location, int index);
KE2_API void iLightPointLocation(D3DXVECTOR3* out, int index);
KE2_API void iLightPointColorSet(D3DXVECTOR4* color, int index);
KE2_API void iLightPointColor(D3DXVECTOR4* out, int index);
KE2_API void iLightPointRangeSet(float range, int index);
KE2_API float iLightPointRange(int index);
KE2_API void iLightPointFallOffSet(float fallOff, int index);
KE2_API float iLightPointFallOff(int index);
// Spot lights: the cone angle and orientation only take while the light is a spot light; the
// orientation of a plain point light resets its spot direction to (0, 0, 1).
KE2_API void iLightPointMakeSpotLightSet(bool spotLight, int index);
KE2_API void iLightPointSpotConeAngleSet(float angle, int index);
KE2_API void iLightPointSpotOrientationSet(D3DXQUATERNION* orientation, int index);
KE2_API void iLightPointSpotEulerOrientationSet(float x, float y, float z, int index);
KE2_API void iLightPointSpotOrientation(D3DXQUATERNION* out, int index);
KE2_API void iLightPointSpotDirection(D3DXVECTOR3* out, int index);
KE2_API int iLightPointCount();

// Debug indicators: a small mesh at every point light, facing each camera and tinted with the light's
// colour. Show loads it once (a second show does nothing until a hide).
KE2_API void iPointLightVisualShow();
KE2_API void iPointLightVisualHide();

// The closest-light search: fills each mesh instance's light slots with the lights fixed for its
// enabled slots, or with the nearest N lights (N = enabled slots) in table order. The host calls
// it from a thread of its own, registered once; the engine holds it back while meshes change and
// a pass in a frame that changed them does nothing.
KE2_API void iKestraneEngine_LightPointSearch();
KE2_API void iKestraneEngine_LightPointSearch_ThreadHandleSet(void* thread);
