// GPU particle systems, their emitter shapes and settings, and the collision and force groups they
// can take: collision spheres and triangles, orbital point and line forces, avoid spheres.
//
// A handle is its slot number; a null, destroyed or unknown handle makes every call a no-op (false,
// 0 or 0.0 results).
#pragma once
#include "ke2_types.h"

struct CAMERA;
struct MD5MESH;
struct TEXTURE2D;
struct PARTICLE;
struct PARTICLE_CSG;
struct PARTICLE_CTG;
struct PARTICLE_FOPG;
struct PARTICLE_FOLG;
struct PARTICLE_AASG;

// Input records of the group creates: packed floats, in this order.
struct PARTICLE_COLLISION_SPHERE {
    float x, y, z, radius, damping;
};
struct PARTICLE_FORCE_ORBITAL_POINT {
    float x, y, z, radius, magnitude, epsilon, timeStrength;
};
struct PARTICLE_FORCE_ORBITAL_LINE {
    float x, y, z, axisX, axisY, axisZ, radius, magnitude, epsilon, timeStrength;
};
struct PARTICLE_ACTION_AVOID_SPHERE {
    float x, y, z, radius, magnitude, epsilon;
};

// Systems ------------------------------------------------------------------------------------------

// kind 0..3 (3 alternates 2.0 and 1.0); count at least 1. Null when the table is full.
KE2_API PARTICLE* iParticleCreate(int count, int kind, float value, bool randomSpin);
KE2_API bool iParticleDestroy(PARTICLE*& particle);
// Every particle dies at the next step; emission then starts them again.
KE2_API void iParticleReset(PARTICLE* particle);

// Settings -----------------------------------------------------------------------------------------

KE2_API void iParticleTextureSet(PARTICLE* particle, TEXTURE2D* first, TEXTURE2D* second);
// A particle lives a time between first and second seconds (its own share of the range); third is
// the seconds one step adds to its age; without the flag particles never die of age.
KE2_API void iParticleLifeTimeSet(PARTICLE* particle, float first, float second, float third, bool flag);
KE2_API void iParticleColorSet(PARTICLE* particle, D3DXVECTOR4* start, D3DXVECTOR4* end);
KE2_API void iParticleScaleSet(PARTICLE* particle, float start, float end);
KE2_API void iParticleDampingSet(PARTICLE* particle, float damping);
KE2_API void iParticleGravitySet(PARTICLE* particle, D3DXVECTOR3* gravity);
KE2_API void iParticleAlphaToleranceSet(PARTICLE* particle, float tolerance);
KE2_API void iParticleGlowEnable(PARTICLE* particle, bool enable);
KE2_API void iParticleHBAOEnable(PARTICLE* particle, bool enable);
KE2_API void iParticleFogEnable(PARTICLE* particle, bool enable);
KE2_API void iParticleFogRangeSet(PARTICLE* particle, float nearDistance, float farDistance);
KE2_API void iParticleFogColorSet(PARTICLE* particle, D3DXVECTOR4* color);
KE2_API void iParticleClipPlaneEnable(PARTICLE* particle, bool enable);
KE2_API void iParticleClipPlaneLocationSet(PARTICLE* particle, D3DXVECTOR3* location);
KE2_API void iParticleClipPlaneOrientationSet(PARTICLE* particle, D3DXQUATERNION* orientation);
// mode 0 alpha blend, 1 additive by alpha, 2 and 3 additive; other modes keep the blend.
KE2_API void iParticleRenderModeSet(PARTICLE* particle, int mode, bool depthWrite);
KE2_API void iParticlePauseSet(PARTICLE* particle, bool pause);
// While on, each step starts up to count dead particles at location + their spawn positions, their
// spawn velocities times value. Off keeps the last location, count and value.
KE2_API void iParticleEmit(PARTICLE* particle, D3DXVECTOR3* location, int count, float value, bool on);
KE2_API void iParticleAllowRenderInCameraSet(PARTICLE* particle, CAMERA* camera, bool allow);

// Emitter shapes (set once; each rewrites every particle's spawn position and velocity) ----------

KE2_API void iParticleEmitterShapeSphereSet(PARTICLE* particle, D3DXQUATERNION* orientation,
                                            D3DXVECTOR3* minimumAngles, D3DXVECTOR3* maximumAngles,
                                            float outerRadius, float innerRadius, float speed);
KE2_API void iParticleEmitterShapeBoxSet(PARTICLE* particle, D3DXQUATERNION* orientation,
                                         D3DXVECTOR3* minimumAngles, D3DXVECTOR3* maximumAngles,
                                         D3DXVECTOR3* minimumCorner, D3DXVECTOR3* maximumCorner, float speed);
KE2_API void iParticleEmitterShapeCylinderSet(PARTICLE* particle, D3DXQUATERNION* orientation,
                                              D3DXVECTOR3* minimumAngles, D3DXVECTOR3* maximumAngles,
                                              D3DXVECTOR3* offset, float length, float outerRadius,
                                              float innerRadius, float speed);
// A mesh without faces leaves the spawn data as it was.
KE2_API void iParticleEmitterShapeMeshSet(PARTICLE* particle, MD5MESH* mesh, D3DXQUATERNION* orientation,
                                          float speed);

// Attaching groups ---------------------------------------------------------------------------------

KE2_API void iParticleCollisionSphereGroupAdd(PARTICLE* particle, PARTICLE_CSG* group);
KE2_API void iParticleCollisionSphereGroupRemove(PARTICLE* particle, PARTICLE_CSG* group);
KE2_API void iParticleCollisionSphereEnable(PARTICLE* particle, bool enable);
KE2_API void iParticleCollisionTriangleGroupAdd(PARTICLE* particle, PARTICLE_CTG* group);
KE2_API void iParticleCollisionTriangleGroupRemove(PARTICLE* particle, PARTICLE_CTG* group);
KE2_API void iParticleCollisionTriangleEnable(PARTICLE* particle, bool enable);
KE2_API void iParticleForceOrbitalPointGroupAdd(PARTICLE* particle, PARTICLE_FOPG* group);
KE2_API void iParticleForceOrbitalPointGroupRemove(PARTICLE* particle, PARTICLE_FOPG* group);
KE2_API void iParticleForceOrbitalPointEnable(PARTICLE* particle, bool enable);
KE2_API void iParticleForceOrbitalLineGroupAdd(PARTICLE* particle, PARTICLE_FOLG* group);
KE2_API void iParticleForceOrbitalLineGroupRemove(PARTICLE* particle, PARTICLE_FOLG* group);
KE2_API void iParticleForceOrbitalLineEnable(PARTICLE* particle, bool enable);
KE2_API void iParticleActionAvoidSphereGroupAdd(PARTICLE* particle, PARTICLE_AASG* group);
KE2_API void iParticleActionAvoidSphereGroupRemove(PARTICLE* particle, PARTICLE_AASG* group);
KE2_API void iParticleActionAvoidSphereEnable(PARTICLE* particle, bool enable);

// Collision sphere, force and avoid groups (at most 99 of each kind). Sub-part indices are clamped to
// the group's elements; a create with no data or a count below 1 gives null. -----------------------

KE2_API PARTICLE_CSG* iParticleCSGCreate(PARTICLE_COLLISION_SPHERE* data, int count);
KE2_API bool iParticleCSGDestroy(PARTICLE_CSG*& group);
KE2_API void iParticleCSGLocationSet(PARTICLE_CSG* group, D3DXVECTOR3* location);
KE2_API void iParticleCSGLocation(PARTICLE_CSG* group, D3DXVECTOR3* out);
KE2_API void iParticleCSGOrientationSet(PARTICLE_CSG* group, D3DXQUATERNION* orientation);
KE2_API void iParticleCSGOrientation(PARTICLE_CSG* group, D3DXQUATERNION* out);
KE2_API void iParticleCSGSubPartLocationSet(PARTICLE_CSG* group, int index, D3DXVECTOR3* location);
KE2_API void iParticleCSGSubPartLocation(PARTICLE_CSG* group, int index, D3DXVECTOR3* out, bool local);
KE2_API void iParticleCSGSubPartRadiusSet(PARTICLE_CSG* group, int index, float value);
KE2_API float iParticleCSGSubPartRadius(PARTICLE_CSG* group, int index);
KE2_API void iParticleCSGSubPartDampingSet(PARTICLE_CSG* group, int index, float value);
KE2_API float iParticleCSGSubPartDamping(PARTICLE_CSG* group, int index);

KE2_API PARTICLE_FOPG* iParticleFOPGCreate(PARTICLE_FORCE_ORBITAL_POINT* data, int count);
KE2_API bool iParticleFOPGDestroy(PARTICLE_FOPG*& group);
KE2_API void iParticleFOPGLocationSet(PARTICLE_FOPG* group, D3DXVECTOR3* location);
KE2_API void iParticleFOPGLocation(PARTICLE_FOPG* group, D3DXVECTOR3* out);
KE2_API void iParticleFOPGOrientationSet(PARTICLE_FOPG* group, D3DXQUATERNION* orientation);
KE2_API void iParticleFOPGOrientation(PARTICLE_FOPG* group, D3DXQUATERNION* out);
KE2_API void iParticleFOPGSubPartLocationSet(PARTICLE_FOPG* group, int index, D3DXVECTOR3* location);
KE2_API void iParticleFOPGSubPartLocation(PARTICLE_FOPG* group, int index, D3DXVECTOR3* out, bool local);
KE2_API void iParticleFOPGSubPartRadiusSet(PARTICLE_FOPG* group, int index, float value);
KE2_API float iParticleFOPGSubPartRadius(PARTICLE_FOPG* group, int index);
KE2_API void iParticleFOPGSubPartMagnitudeSet(PARTICLE_FOPG* group, int index, float value);
KE2_API float iParticleFOPGSubPartMagnitude(PARTICLE_FOPG* group, int index);
KE2_API void iParticleFOPGSubPartEpsilonSet(PARTICLE_FOPG* group, int index, float value);
KE2_API float iParticleFOPGSubPartEpsilon(PARTICLE_FOPG* group, int index);
KE2_API void iParticleFOPGSubPartTimeStrengthSet(PARTICLE_FOPG* group, int index, float value);
KE2_API float iParticleFOPGSubPartTimeStrength(PARTICLE_FOPG* group, int index);

KE2_API PARTICLE_FOLG* iParticleFOLGCreate(PARTICLE_FORCE_ORBITAL_LINE* data, int count);
KE2_API bool iParticleFOLGDestroy(PARTICLE_FOLG*& group);
KE2_API void iParticleFOLGLocationSet(PARTICLE_FOLG* group, D3DXVECTOR3* location);
KE2_API void iParticleFOLGLocation(PARTICLE_FOLG* group, D3DXVECTOR3* out);
KE2_API void iParticleFOLGOrientationSet(PARTICLE_FOLG* group, D3DXQUATERNION* orientation);
KE2_API void iParticleFOLGOrientation(PARTICLE_FOLG* group, D3DXQUATERNION* out);
KE2_API void iParticleFOLGSubPartLocationSet(PARTICLE_FOLG* group, int index, D3DXVECTOR3* location);
KE2_API void iParticleFOLGSubPartLocation(PARTICLE_FOLG* group, int index, D3DXVECTOR3* out, bool local);
KE2_API void iParticleFOLGSubPartAxisSet(PARTICLE_FOLG* group, int index, D3DXVECTOR3* axis);
KE2_API void iParticleFOLGSubPartAxis(PARTICLE_FOLG* group, int index, D3DXVECTOR3* out, bool local);
KE2_API void iParticleFOLGSubPartRadiusSet(PARTICLE_FOLG* group, int index, float value);
KE2_API float iParticleFOLGSubPartRadius(PARTICLE_FOLG* group, int index);
KE2_API void iParticleFOLGSubPartMagnitudeSet(PARTICLE_FOLG* group, int index, float value);
KE2_API float iParticleFOLGSubPartMagnitude(PARTICLE_FOLG* group, int index);
KE2_API void iParticleFOLGSubPartEpsilonSet(PARTICLE_FOLG* group, int index, float value);
KE2_API float iParticleFOLGSubPartEpsilon(PARTICLE_FOLG* group, int index);
KE2_API void iParticleFOLGSubPartTimeStrengthSet(PARTICLE_FOLG* group, int index, float value);
KE2_API float iParticleFOLGSubPartTimeStrength(PARTICLE_FOLG* group, int index);
// true: the line scales gravity by modifier inside its radius; false: switch off, modifier 1.0.
KE2_API void iParticleFOLGSubPartGravityModSet(PARTICLE_FOLG* group, int index, bool enable, float modifier);

KE2_API PARTICLE_AASG* iParticleAASGCreate(PARTICLE_ACTION_AVOID_SPHERE* data, int count);
KE2_API bool iParticleAASGDestroy(PARTICLE_AASG*& group);
KE2_API void iParticleAASGLocationSet(PARTICLE_AASG* group, D3DXVECTOR3* location);
KE2_API void iParticleAASGLocation(PARTICLE_AASG* group, D3DXVECTOR3* out);
KE2_API void iParticleAASGOrientationSet(PARTICLE_AASG* group, D3DXQUATERNION* orientation);
KE2_API void iParticleAASGOrientation(PARTICLE_AASG* group, D3DXQUATERNION* out);
KE2_API void iParticleAASGSubPartLocationSet(PARTICLE_AASG* group, int index, D3DXVECTOR3* location);
KE2_API void iParticleAASGSubPartLocation(PARTICLE_AASG* group, int index, D3DXVECTOR3* out, bool local);
KE2_API void iParticleAASGSubPartRadiusSet(PARTICLE_AASG* group, int index, float value);
KE2_API float iParticleAASGSubPartRadius(PARTICLE_AASG* group, int index);
KE2_API void iParticleAASGSubPartMagnitudeSet(PARTICLE_AASG* group, int index, float value);
KE2_API float iParticleAASGSubPartMagnitude(PARTICLE_AASG* group, int index);
KE2_API void iParticleAASGSubPartEpsilonSet(PARTICLE_AASG* group, int index, float value);
KE2_API float iParticleAASGSubPartEpsilon(PARTICLE_AASG* group, int index);

// Collision triangle groups and their file (a count, then 84 bytes a triangle) --------------------

// Writes every face of the mesh's bind pose (nothing for a dead mesh); the path is taken under the
// program's folder. A face of no area gets zero edge duals.
KE2_API void iParticleCollisionTriangleGroupFileFromMeshCreate(MD5MESH* mesh, char* path, float parameterA,
                                                               float parameterB);
// At most 64 triangles; a negative count or a file shorter than its count is refused.
KE2_API PARTICLE_CTG* iParticleCTGCreate(char* path);
KE2_API bool iParticleCTGDestroy(PARTICLE_CTG*& group);
KE2_API void iParticleCTGLocationSet(PARTICLE_CTG* group, D3DXVECTOR3* location);
KE2_API void iParticleCTGLocation(PARTICLE_CTG* group, D3DXVECTOR3* out);
KE2_API void iParticleCTGOrientationSet(PARTICLE_CTG* group, D3DXQUATERNION* orientation);
KE2_API void iParticleCTGOrientation(PARTICLE_CTG* group, D3DXQUATERNION* out);
