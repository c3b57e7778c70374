// The weapon meshes: instances shown, placed and coloured from the weapons records each frame.
#include "presentation/weapon_visuals.h"

#include "KestraneEngine2.h"
#include "presentation/game_textures.h"
#include "race/bike_maths.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include <cmath>
#include <string>

namespace drovane {

// Draws eight kinds of weapon effect as meshes with many instances each, driven wholly by the bike
// records. WeaponVisualsCreate loads the meshes with their instances hidden, WeaponVisualsUpdate
// then walks the bikes each frame and shows or hides every instance through Show and Hide, and
// WeaponVisualsDestroy frees them. The created flag gates the update and stops a second load. The
// update also advances the explosion timers, so it has to run exactly once per frame.
WeaponVisualsRecord gWeaponVisuals = {};
// Rewritten by WeaponVisualsUpdate for all kMaxBikes entries, and left as it was while the meshes
// are not created.
float gWeaponEffectPoints[kMaxBikes][3] = {};

namespace {

constexpr const char* kFolder = "drovane_res\\md5mesh\\weapons\\";

// Where an unused instance waits: far below every course.
const D3DXVECTOR3 kAway(0.0f, -5000.0f, 0.0f);

// Weapon texture registry entries the meshes draw with.
enum : int {
    // These values index gWeaponTextures, so a reordering there must be carried over here.
    kTexTarget = 0,
    kTexEMBurst = 6,
    kTexPrimary = 7,
    kTexMissile = 11,
    kTexShoxWave = 12,
    kTexExplosion = 17,
    kTexWarp = 20,
    kTexRail = 24,
};

// The gun's place on the bike, in the bike's axes from its mesh point.
const D3DXVECTOR3 kGunOffset(0.0f, 0.35f, 3.0f);

using bikemaths::Q;
using bikemaths::V;

// Returns null when the mesh cannot be created. Show, Hide and Texture skip a null mesh, so a
// failed load loses only that effect.
MD5MESH* Load(const char* name, int instances) {
    const std::string path = std::string(kFolder) + name + ".md5mesh";
    MD5MESH* m = iMeshCreate(const_cast<char*>(path.c_str()), 1.0f);
    if (!m) return nullptr;
    iMeshImpostersCreate(m, instances);
    iMeshHide(m, true); // the mesh's own instance is never a weapon
    iMeshShaderEmissiveSet(m, true);
    iMeshGlowEnable(m, true, true);
    for (int i = 0; i < instances; ++i) {
        D3DXVECTOR3 away = kAway;
        iMeshImposterLocationSet(m, i, &away, true);
        iMeshImposterHide(m, i, true);
    }
    return m;
}

// Takes the handle by reference so that the record's own field becomes null and a second call does
// nothing.
void Free(MD5MESH*& m) {
    if (m) iMeshDestroy(m);
    m = nullptr;
}

void Hide(MD5MESH* m, int i) {
    if (m && iMeshImposterIsShown(m, i)) iMeshImposterHide(m, i, true);
}

// The engine calls take non-const pointers, hence the local copies. The instance is shown last,
// once its place, turn, size and colour are set.
void Show(MD5MESH* m, int i, const D3DXVECTOR3& at, const D3DXQUATERNION& q, const D3DXVECTOR3& scale,
          const D3DXVECTOR3& colour) {
    if (!m) return;
    D3DXVECTOR3 location = at, size = scale, rgb = colour;
    D3DXQUATERNION orientation = q;
    iMeshImposterLocationSet(m, i, &location, true);
    iMeshImposterOrientationSet(m, i, &orientation, true);
    iMeshImposterScaleSet(m, i, &size, true);
    iMeshImposterColorSet(m, i, &rgb, true);
    iMeshImposterShow(m, i, true);
}

void Texture(MD5MESH* m, int texture) {
    if (!m) return;
    D3DXVECTOR2 one(1, 1);
    iMeshShaderEmissiveTextureUpdate(m, gWeaponTextures[texture], &one, true);
}

} // namespace

void WeaponVisualsCreate() {
    WeaponVisualsRecord& w = gWeaponVisuals;
    // Only a mode that fights has them: even hidden, 680 instances cost every frame a little.
    if (!GameModeHasWeapons() || w.created) return;
    w.shots = Load("primary", kMaxBikes * kShotSlots);
    w.missiles = Load("missile", kMaxBikes);
    w.explosions = Load("explosion", kMaxBikes);
    w.shoxWaves = Load("shoxwave", kMaxBikes);
    w.rails = Load("rail", kMaxBikes);
    w.emBursts = Load("emburst", kMaxBikes);
    w.warps = Load("warp", kMaxBikes);
    w.lockMarkers = Load("lockon", kMaxBikes);
    // Set even if a mesh failed to load, so nothing is retried until WeaponVisualsDestroy.
    w.created = 1;
}

void WeaponVisualsDestroy() {
    WeaponVisualsRecord& w = gWeaponVisuals;
    for (MD5MESH** m : {&w.shots, &w.missiles, &w.explosions, &w.shoxWaves, &w.rails, &w.emBursts, &w.warps,
                        &w.lockMarkers})
        Free(*m);
    // Clears running explosions, so none carries over into the next track.
    for (ExplosionEntry& e : gExplosions)
        e = ExplosionEntry();
    w.created = 0;
}

void WeaponVisualsUpdate() {
    WeaponVisualsRecord& w = gWeaponVisuals;
    if (!w.created) return;
    Texture(w.shots, kTexPrimary);
    Texture(w.missiles, kTexMissile);
    Texture(w.explosions, kTexExplosion);
    Texture(w.shoxWaves, kTexShoxWave);
    Texture(w.rails, kTexRail);
    Texture(w.emBursts, kTexEMBurst);
    Texture(w.warps, kTexWarp);
    Texture(w.lockMarkers, kTexTarget);
    const D3DXVECTOR3 one(1, 1, 1);
    // Runs over all kMaxBikes, not just the bikes in the race, so the instances of absent bikes
    // are hidden too. The test is inclusive because index gAICount is a bike as well.
    for (int i = 0; i < kMaxBikes; ++i) {
        const bool present = i <= gAICount;
        BikeRecord& b = BikeAt(i);
        const D3DXVECTOR3 colour = V(b.colourTarget);
        const D3DXVECTOR3 mesh = V(b.meshLocation);
        const D3DXQUATERNION facing = Q(b.smoothOrientation);
        const D3DXVECTOR3 gun = iVectorLocationOffset(&mesh, &facing, &kGunOffset);
        gWeaponEffectPoints[i][0] = gun.x;
        gWeaponEffectPoints[i][1] = gun.y;
        gWeaponEffectPoints[i][2] = gun.z;

        for (int s = 0; s < kShotSlots; ++s) {
            // Must match the layout allocated at creation: slot 3 of bike 2 is instance 2 *
            // kShotSlots + 3.
            const int k = kShotSlots * i + s;
            if (present && b.shotFlying[s])
                Show(w.shots, k, V(b.shotLocation[s]), Q(b.shotOrientation[s]), one, colour);
            else
                Hide(w.shots, k);
        }

        // A bike has one secondary in flight at a time, so at most one of the four branches below
        // shows an instance and the others hide theirs.
        const bool flying = present && b.secondaryFlying;
        const D3DXVECTOR3 at = V(b.secondaryLocation);
        const D3DXQUATERNION q = Q(b.secondaryOrientation);
        // Fraction of the flight used up. A life of zero counts as finished (1.0) and avoids the
        // division.
        const float life = b.secondaryLife > 0 ? static_cast<float>(b.secondaryAge) / b.secondaryLife : 1.0f;
        if (flying && b.secondary == kFusionMissile)
            Show(w.missiles, i, at, q, one, colour);
        else
            Hide(w.missiles, i);
        // The sine swings the scale between 0.70 and 1.00 of kShoxHitRadius, so the ring is never
        // drawn wider than that radius.
        if (flying && b.secondary == kShoxWave) {
            // The ring shows the reach of the wave and pulses as it goes.
            const float r = kShoxHitRadius * (0.85f + 0.15f * std::sin(b.secondaryAge * 0.5f));
            Show(w.shoxWaves, i, at, q, D3DXVECTOR3(r, 4.0f, r), colour);
        } else {
            Hide(w.shoxWaves, i);
        }
        if (flying && b.secondary == kLancerRail)
            Show(w.rails, i, at, q, D3DXVECTOR3(4.0f, 4.0f, 40.0f), colour);
        else
            Hide(w.rails, i);
        // At age 10 of a life of 60, life is 0.167 and the burst has half its radius; from age 20
        // it is full size.
        if (flying && b.secondary == kEMBurst) {
            // The burst grows to its radius over its first third and holds there.
            const float radius = WeaponStatsOf(b.statIndex).emRadius * std::fmin(1.0f, 3.0f * life);
            Show(w.emBursts, i, at, facing, D3DXVECTOR3(radius, radius, radius), colour);
        } else {
            Hide(w.emBursts, i);
        }

        const bool warping = present && b.alive && b.utility == kWarp && b.utilityActive;
        if (warping)
            Show(w.warps, i, V(b.bodyLocation), facing, one, colour);
        else
            Hide(w.warps, i);

        // Only the player's own lock is drawn, so at most one marker shows. It takes the camera's
        // orientation to stay square to the view.
        const bool locking = present && b.alive && gPlayerBike.lockTarget == i && gPlayerBike.lockAcquired &&
                             b.lockIndicator[0] > 0.0f;
        if (locking) {
            const float s = b.lockIndicator[0];
            Show(w.lockMarkers, i, V(b.bodyLocation), gCameraState.orientation, D3DXVECTOR3(s, s, s),
                 D3DXVECTOR3(1.0f, b.lockIndicator[1], b.lockIndicator[2]));
        } else {
            Hide(w.lockMarkers, i);
        }

        // An explosion swells to its radius and fades over its frames, then ends.
        ExplosionEntry& e = gExplosions[i];
        if (e.flag && present) {
            // At timer 0 the radius is 0.1 of full; it is full from timer 7 (4 * 7 / 30 + 0.1 >
            // 1), while fade falls steadily, to 0.5 at timer 15.
            const float t = e.timer / kExplosionFrames;
            const float radius = e.radius * std::fmin(1.0f, 4.0f * t + 0.1f);
            const float fade = 1.0f - t;
            Show(
                w.explosions, i, V(b.bodyLocation), facing, D3DXVECTOR3(radius, radius, radius),
                D3DXVECTOR3(e.colour[0] * fade + fade, e.colour[1] * fade + 0.5f * fade, e.colour[2] * fade));
            e.timer += 1.0f;
            // The instance drawn this frame stays visible until the next update finds the flag
            // clear and hides it.
            if (e.timer >= kExplosionFrames) e.flag = 0;
        } else {
            e.flag = 0;
            Hide(w.explosions, i);
        }
    }
}

} // namespace drovane
