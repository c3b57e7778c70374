// Shadow maps, texture projection, mirrors, glass, environment maps, fluid surfaces and the ocean.
#pragma once
#include "ke2_types.h"

// Release the spot, point and cascade shadow-map sets.
KE2_API void iShadowMapSpotDestroy();
KE2_API void iShadowMapPointDestroy();
KE2_API void iShadowMapCascadeDestroy();
