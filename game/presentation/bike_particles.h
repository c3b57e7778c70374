// The bikes' particle effects: per bike a hit burst emitted from a bike-shaped mesh and bouncing off
// a few collision triangles carried with the bike, and, in the modes with weapons, a flash where a
// weapon is released. Created at every track load, updated each frame (on the worker with
// MultiThreading 1), destroyed at unload.
#pragma once
#include "race/bike_records.h"

#include <cstdint>

struct MD5MESH;
struct PARTICLE;
struct PARTICLE_CTG;

namespace drovane {

constexpr int kBikeShapeParticles = 500;
constexpr int kBikeSphereParticles = 35;
constexpr int kHitAmountKill = 40;
constexpr int kHitAmountMax = 500;
// A burst lives at most 0.8 s, a flash 0.5 s: after this many frames without emitting, none is left.
constexpr int kShapeIdleFrames = 60, kSphereIdleFrames = 45;

struct BikeEffectsRecord {
    // The hit tables: taken from the weapons' damage step (gBikeHits), then read and cleared by the
    // burst.
    uint8_t hitFlag[kMaxBikes];
    int32_t hitAmount[kMaxBikes];
    PARTICLE* shape[kMaxBikes];
    PARTICLE* sphere[kMaxBikes];
    PARTICLE_CTG* groups[kMaxBikes];
    float shapeEmitPoint[kMaxBikes][3];
    float sphereEmitPoint[kMaxBikes][3];
    float hitColour[kMaxBikes][4]; // the flash's end colour
    // Frames since each system last emitted; once its particles are all dead it sleeps (held still and
    // drawn in no camera) until it emits again.
    int32_t shapeIdle[kMaxBikes];
    int32_t sphereIdle[kMaxBikes];
    MD5MESH* mesh;                 // the bike shape the bursts start from
};
extern BikeEffectsRecord gBikeEffects;

void EffectGlobalsInit();
void BikeHitEffectsReset();

// The hit tables of this frame, moved over from the ones DamageApply fills (gBikeHits): a hit raises
// the flag and grows the amount with its damage (at most 500); a kill starts it again from 40.
void BikeHitsTake();

void BikeShapeParticlesCreate();
void BikeShapeParticlesUpdate();
void BikeShapeParticlesDestroy();
void BikeParticleCollisionCreate();
void BikeParticleCollisionUpdate();
void BikeParticleCollisionDestroy();
void BikeSphereParticlesCreate();
void BikeSphereParticlesUpdate();
void BikeSphereParticlesDestroy();
// At exit: the particle systems the loads kept for every bike slot (see the pool in the source).
void BikeParticlesRelease();
int BikeParticleSystemsPooled();

} // namespace drovane
