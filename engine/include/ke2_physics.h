// Physics: the PhysX-shaped scene, actors, materials, joints, controllers, cloth and soft bodies.
#pragma once
#include "ke2_types.h"

struct PHYSXMATERIAL;

// A physics material from its restitution, static and dynamic friction; null when the table is full.
KE2_API PHYSXMATERIAL* iPhysxMaterialCreate(float restitution, float staticFriction, float dynamicFriction);
