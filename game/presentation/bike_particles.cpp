#include "presentation/bike_particles.h"

#include "KestraneEngine2.h"
#include "presentation/game_textures.h"
#include "presentation/weapon_visuals.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace drovane {

BikeEffectsRecord gBikeEffects = {};

namespace {

constexpr const char* kParticleBikeFile = "drovane_res\\md5mesh\\particle\\bike.md5mesh";
constexpr const char* kCollisionFile = "drovane_res\\md5mesh\\particle\\CTG.bin";
// The registry's two particle textures: the burst's and the flash's.
constexpr int kBurstTexture = 25, kFlashTexture = 26;
constexpr float kFlashRange = 250.0f;
// Where the collision triangles sit under the bike's origin, in its own axes.
constexpr float kCollisionDrop = -1.6f;
// The flash fades toward this before it dies.
constexpr float kHitColourStart[4] = {1.0f, 0.55f, 0.15f, 0.0f};

D3DXVECTOR3 V(const float* f) {
    return D3DXVECTOR3(f[0], f[1], f[2]);
}
D3DXQUATERNION Q(const float* f) {
    return D3DXQUATERNION(f[0], f[1], f[2], f[3]);
}
void Store(float* out, const D3DXVECTOR3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Bikes 0 .. gAICount; the player's is gAICount.
int BikeCount() {
    return std::clamp(gAICount, 0, kMaxBikes - 1) + 1;
}

// A computer or network slot left by its driver no longer races.
bool OutOfRace(int i) {
    return i < gAICount && gAIBikes[i].controlMode == kBikeNoDriver;
}

// The burst: a bright form of the bike's colour fading to a dark, clear one.
void BurstColours(const BikeRecord& b, D3DXVECTOR4& start, D3DXVECTOR4& end) {
    auto lift = [](float c) { return std::min(1.0f, 0.35f + 0.9f * c); };
    start = D3DXVECTOR4(lift(b.colour[0]), lift(b.colour[1]), lift(b.colour[2]), 1.0f);
    end = D3DXVECTOR4(0.3f * b.colour[0], 0.3f * b.colour[1], 0.3f * b.colour[2], 0.0f);
}

TEXTURE2D* ParticleTexture(int index) {
    return gWeaponTextures[index];
}

// Every bike slot's two systems live from the first load to the exit: the engine's particle table
// loses a slot each time it hands out a destroyed one again, so systems made and freed at every
// load would fill it after a few tracks. A load takes the systems of the bikes it races and sets
// them up afresh; an unload, and a load for the slots it leaves empty, park them: emptied, held
// still and drawn in no camera.
PARTICLE* gShapePool[kMaxBikes] = {};
PARTICLE* gSpherePool[kMaxBikes] = {};

void Park(PARTICLE* p) {
    if (!p) return;
    D3DXVECTOR3 nowhere(0, 0, 0);
    iParticleEmit(p, &nowhere, 0, 0.0f, false);
    iParticleReset(p);
    iParticlePauseSet(p, true);
    if (gCamera) iParticleAllowRenderInCameraSet(p, gCamera, false);
}

// The first load makes them all, the flashes too, so the count of live systems never changes.
void PoolsFill() {
    for (int i = 0; i < kMaxBikes; ++i) {
        if (!gShapePool[i]) {
            gShapePool[i] = iParticleCreate(kBikeShapeParticles, 3, 1.0f / 60.0f, true);
            Park(gShapePool[i]);
        }
        if (!gSpherePool[i]) {
            gSpherePool[i] = iParticleCreate(kBikeSphereParticles, 2, 1.0f / 60.0f, false);
            Park(gSpherePool[i]);
        }
    }
}

// Bike slot i's system, emptied and shown again.
PARTICLE* Take(PARTICLE* p) {
    if (!p) return nullptr;
    iParticleReset(p);
    iParticlePauseSet(p, false);
    if (gCamera) iParticleAllowRenderInCameraSet(p, gCamera, true);
    return p;
}

// An idle system costs a step and a draw of every particle each frame on the graphics card: one
// whose particles are all dead sleeps until it emits again. The emission frame wakes it before its
// step, so nothing is lost.
void Wake(PARTICLE* p, int32_t& idle, bool emits, int idleFrames) {
    idle = emits ? 0 : std::min(idle + 1, idleFrames);
    const bool awake = idle < idleFrames;
    iParticlePauseSet(p, !gPlayerBikeEnabled || !awake);
    if (gCamera) iParticleAllowRenderInCameraSet(p, gCamera, awake);
}

} // namespace

void EffectGlobalsInit() {
    gBikeEffects = BikeEffectsRecord{};
    // A new engine run starts with empty tables.
    std::fill(std::begin(gShapePool), std::end(gShapePool), nullptr);
    std::fill(std::begin(gSpherePool), std::end(gSpherePool), nullptr);
    BikeHitEffectsReset();
}

void BikeHitEffectsReset() {
    BikeEffectsRecord& e = gBikeEffects;
    for (int i = 0; i < kMaxBikes; ++i) {
        e.hitFlag[i] = 0;
        e.hitAmount[i] = 1;
        std::fill(e.shapeEmitPoint[i], e.shapeEmitPoint[i] + 3, 0.0f);
        std::fill(e.sphereEmitPoint[i], e.sphereEmitPoint[i] + 3, 0.0f);
        std::copy(kHitColourStart, kHitColourStart + 4, e.hitColour[i]);
        gBikeHits.flag[i] = 0;
        gBikeHits.level[i] = 0;
        e.shapeIdle[i] = kShapeIdleFrames;
        e.sphereIdle[i] = kSphereIdleFrames;
    }
}

void BikeHitsTake() {
    BikeEffectsRecord& e = gBikeEffects;
    for (int i = 0; i < BikeCount(); ++i) {
        if (!gBikeHits.flag[i]) continue;
        e.hitFlag[i] = 1;
        e.hitAmount[i] = std::clamp(gBikeHits.level[i], 0, kHitAmountMax);
        gBikeHits.flag[i] = 0;
        gBikeHits.level[i] = 0;
    }
}

void BikeShapeParticlesCreate() {
    BikeEffectsRecord& e = gBikeEffects;
    e.mesh = iMeshCreate(const_cast<char*>(kParticleBikeFile), 0.67f);
    if (e.mesh) {
        D3DXVECTOR3 scale(3.0f, 1.0f, 3.0f);
        iMeshScaleSet(e.mesh, &scale, false);
        iMeshHide(e.mesh, false); // only an emitter shape
    }
    D3DXQUATERNION identity(0, 0, 0, 1);
    PoolsFill();
    for (int i = BikeCount(); i < kMaxBikes; ++i)
        Park(gShapePool[i]);
    for (int i = 0; i < BikeCount(); ++i) {
        PARTICLE* p = Take(gShapePool[i]);
        e.shape[i] = p;
        if (!p) continue;
        iParticleLifeTimeSet(p, 0.0f, 0.8f, 1.0f / 60.0f, true);
        iParticleGlowEnable(p, true);
        iParticleRenderModeSet(p, 1, false);
        iParticleEmitterShapeMeshSet(p, e.mesh, &identity, 0.6f);
        iParticleScaleSet(p, 0.5f, 0.15f);
        iParticleTextureSet(p, ParticleTexture(kBurstTexture), nullptr);
        iParticleAlphaToleranceSet(p, 0.025f);
        iParticleDampingSet(p, 0.7f);
    }
}

// Called only in the modes with weapons, as is its destroy.
void BikeSphereParticlesCreate() {
    BikeEffectsRecord& e = gBikeEffects;
    D3DXQUATERNION identity(0, 0, 0, 1);
    D3DXVECTOR3 zero(0, 0, 0);
    PoolsFill();
    for (int i = BikeCount(); i < kMaxBikes; ++i)
        Park(gSpherePool[i]);
    for (int i = 0; i < BikeCount(); ++i) {
        PARTICLE* p = Take(gSpherePool[i]);
        e.sphere[i] = p;
        if (!p) continue;
        iParticleLifeTimeSet(p, 0.0f, 0.5f, 1.0f / 60.0f, true);
        iParticleGlowEnable(p, true);
        iParticleRenderModeSet(p, 0, false);
        D3DXVECTOR3 low = zero, high = zero;
        iParticleEmitterShapeSphereSet(p, &identity, &low, &high, 0.0f, 0.0f, 0.0f);
        // The flash hangs where the weapon fired: no gravity of its own (the burst's is the burst's).
        D3DXVECTOR3 still = zero;
        iParticleGravitySet(p, &still);
        iParticleScaleSet(p, 1.25f, 0.25f);
        iParticleTextureSet(p, ParticleTexture(kFlashTexture), nullptr);
        iParticleAlphaToleranceSet(p, 0.025f);
        iParticleDampingSet(p, 0.0f);
    }
}

void BikeParticleCollisionCreate() {
    BikeEffectsRecord& e = gBikeEffects;
    for (int i = 0; i < BikeCount(); ++i) {
        e.groups[i] = iParticleCTGCreate(const_cast<char*>(kCollisionFile));
        if (!e.shape[i] || !e.groups[i]) continue;
        iParticleCollisionTriangleEnable(e.shape[i], true);
        iParticleCollisionTriangleGroupAdd(e.shape[i], e.groups[i]);
    }
}

void BikeShapeParticlesUpdate() {
    BikeEffectsRecord& e = gBikeEffects;
    BikeHitsTake();
    for (int i = 0; i < BikeCount(); ++i) {
        PARTICLE* p = e.shape[i];
        if (!p) continue;
        const BikeRecord& b = BikeAt(i);
        if (OutOfRace(i)) e.hitFlag[i] = 0;
        Wake(p, e.shapeIdle[i], e.hitFlag[i] != 0, kShapeIdleFrames);
        D3DXVECTOR3 point = V(b.meshLocation);
        Store(e.shapeEmitPoint[i], point);
        // Falling with the bike's climb and left behind by its speed, in its own axes.
        const D3DXVECTOR3 local(0.0f, -(b.localVelocity[1] / 50.0f) - 0.25f, b.speed / 1.75f);
        const D3DXQUATERNION q = Q(b.orientation);
        D3DXVECTOR3 gravity;
        iVectorRotate(&gravity, &local, &q);
        iParticleGravitySet(p, &gravity);
        if (e.hitFlag[i]) {
            D3DXQUATERNION shown = Q(b.visualOrientation);
            iParticleEmitterShapeMeshSet(p, e.mesh, &shown, 1.25f);
            D3DXVECTOR4 start, end;
            BurstColours(b, start, end);
            iParticleColorSet(p, &start, &end);
        }
        iParticleEmit(p, &point, e.hitAmount[i], 1.0f, e.hitFlag[i] != 0);
        e.hitFlag[i] = 0;
        e.hitAmount[i] = 0;
    }
}

void BikeSphereParticlesUpdate() {
    BikeEffectsRecord& e = gBikeEffects;
    const D3DXVECTOR3 eye = V(gCameraLocation);
    for (int i = 0; i < BikeCount(); ++i) {
        PARTICLE* p = e.sphere[i];
        if (!p) continue;
        const BikeRecord& b = BikeAt(i);
        bool flash = false;
        // A secondary released this frame (the weapons frame flies it to age 1 at once) flashes at
        // the weapons' effect point; another bike's only near the camera.
        if (b.secondaryFired && b.secondaryAge == 1) {
            const D3DXVECTOR3 muzzle = V(gWeaponEffectPoints[i]);
            const D3DXVECTOR3 d = muzzle - eye;
            flash = i == gAICount || std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < kFlashRange;
            if (flash) {
                Store(e.sphereEmitPoint[i], muzzle);
                D3DXVECTOR4 start(b.colour[0], b.colour[1], b.colour[2], 0.85f);
                D3DXVECTOR4 end(e.hitColour[i][0], e.hitColour[i][1], e.hitColour[i][2], e.hitColour[i][3]);
                iParticleColorSet(p, &start, &end);
            }
        }
        Wake(p, e.sphereIdle[i], flash, kSphereIdleFrames);
        D3DXVECTOR3 point = V(e.sphereEmitPoint[i]);
        iParticleEmit(p, &point, 1, 4.0f, flash);
    }
}

void BikeParticleCollisionUpdate() {
    BikeEffectsRecord& e = gBikeEffects;
    const D3DXVECTOR3 drop(0.0f, kCollisionDrop, 0.0f);
    for (int i = 0; i < BikeCount(); ++i) {
        if (!e.groups[i]) continue;
        const BikeRecord& b = BikeAt(i);
        const D3DXVECTOR3 at = V(b.location);
        D3DXQUATERNION q = Q(b.orientation);
        D3DXVECTOR3 location = iVectorLocationOffset(&at, &q, &drop);
        iParticleCTGLocationSet(e.groups[i], &location);
        iParticleCTGOrientationSet(e.groups[i], &q);
    }
}

void BikeShapeParticlesDestroy() {
    BikeEffectsRecord& e = gBikeEffects;
    for (PARTICLE*& p : e.shape) {
        Park(p);
        p = nullptr;
    }
    if (e.mesh) iMeshDestroy(e.mesh);
    e.mesh = nullptr;
}

void BikeSphereParticlesDestroy() {
    for (PARTICLE*& p : gBikeEffects.sphere) {
        Park(p);
        p = nullptr;
    }
}

void BikeParticlesRelease() {
    for (int i = 0; i < kMaxBikes; ++i) {
        if (gShapePool[i]) iParticleDestroy(gShapePool[i]);
        if (gSpherePool[i]) iParticleDestroy(gSpherePool[i]);
        gBikeEffects.shape[i] = gBikeEffects.sphere[i] = nullptr;
    }
}

int BikeParticleSystemsPooled() {
    int n = 0;
    for (int i = 0; i < kMaxBikes; ++i)
        n += (gShapePool[i] != nullptr) + (gSpherePool[i] != nullptr);
    return n;
}

void BikeParticleCollisionDestroy() {
    BikeEffectsRecord& e = gBikeEffects;
    for (int i = 0; i < kMaxBikes; ++i) {
        if (!e.groups[i]) continue;
        if (e.shape[i]) iParticleCollisionTriangleGroupRemove(e.shape[i], e.groups[i]);
        iParticleCTGDestroy(e.groups[i]);
    }
}

} // namespace drovane
