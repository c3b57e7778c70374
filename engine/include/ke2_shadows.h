// Shadow maps, texture projection, mirrors, glass, environment maps, fluid surfaces and the ocean.
#pragma once
#include "ke2_types.h"

struct MD5MESH;

// Release the spot, point and cascade shadow-map sets.
KE2_API void iShadowMapSpotDestroy();
KE2_API void iShadowMapPointDestroy();
KE2_API void iShadowMapCascadeDestroy();

// Meshes drawn into a planar-glass mesh's refraction map; the last bool reaches a main mesh's
// sub-parts. Adding twice lists the caster twice; one remove drops every entry.
KE2_API void iMeshPlanarGlassRefractionMapCasterAdd(MD5MESH* caster, MD5MESH* glass, bool subParts);
KE2_API void iMeshPlanarGlassRefractionMapCasterRemove(MD5MESH* caster, MD5MESH* glass, bool subParts);
