// The bike meshes: instances placed, turned and coloured from the bike records each frame.
#include "presentation/bike_visuals.h"

#include "KestraneEngine2.h"
#include "frontend/settings_file.h"
#include "presentation/game_textures.h"
#include "presentation/weapon_visuals.h"
#include "race/bike_records.h"
#include "race/pickups.h"
#include "race/race_state.h"

#include <cmath>

namespace drovane {

uint8_t gBikeVariantSwitchA = 0;
uint8_t gBikeVariantSwitchB = 0;
BikeVisualsRecord gBikeVisuals = {};

namespace {

constexpr const char* kHullFiles[kBikeHullModels] = {"drovane_res\\md5mesh\\bikes\\bike_arvo\\bike.md5mesh",
                                                     "drovane_res\\md5mesh\\bikes\\bike_tesk\\bike.md5mesh"};
constexpr const char* kWheelFile = "drovane_res\\md5mesh\\bikes\\wheel.md5mesh";
constexpr const char* kFlameFile = "drovane_res\\md5mesh\\bikes\\engine_flame.md5mesh";
constexpr const char* kShadowFile = "drovane_res\\md5mesh\\bikes\\shadow.md5mesh";
constexpr const char* kShieldFile = "drovane_res\\md5mesh\\bikes\\shield.md5mesh";
constexpr const char* kPickupFiles[3] = {"drovane_res\\md5mesh\\pickups\\weapon.md5mesh",
                                         "drovane_res\\md5mesh\\pickups\\energy.md5mesh",
                                         "drovane_res\\md5mesh\\pickups\\utility.md5mesh"};
constexpr int kPickupInstances[3] = {10, 10, 5};

// Where an absent bike's instances wait: far below every course, so the distance culling hides them.
const D3DXVECTOR3 kAway(0.0f, -5000.0f, 0.0f);

// Blending of the shadow quads: the texture's alpha lays its darkness over the floor.
constexpr unsigned long kBlendOpAdd = 1, kBlendSourceAlpha = 5, kBlendInverseSourceAlpha = 6;

// Culling distances by part: hulls far, flames mid, wheels, shadows and shields near.
constexpr float kHullCullDistance = 1500.0f;
constexpr float kFlameCullDistance = 800.0f;
constexpr float kNearCullDistance = 400.0f;

// The shadow quads are blended over the floor, so they must not hide what is drawn after them (no
// depth writes). The engine draws a pass's blended meshes after its opaque ones and in slot order,
// and the bikes are made after the track, so the quads come after the floor they darken.
void ShadowMaterialSet(MD5MESH* m) {
    if (!m) return;
    iMeshShaderNormalMapAlphaMaskSet(m, true);
    iMeshBlendEnableSet(m, true);
    iMeshBlendModeSet(m, kBlendOpAdd, kBlendSourceAlpha, kBlendInverseSourceAlpha);
    iMeshDepthSortEnable(m, false);
}

MD5MESH* Load(const char* path, int instances) {
    MD5MESH* m = iMeshCreate(const_cast<char*>(path), 1.0f);
    if (!m) return nullptr;
    iMeshImpostersCreate(m, instances);
    iMeshHide(m, true); // the mesh's own instance is never a bike
    return m;
}

void Free(MD5MESH*& m) {
    if (m) iMeshDestroy(m);
    m = nullptr;
}

D3DXVECTOR3 V(const float* f) {
    return D3DXVECTOR3(f[0], f[1], f[2]);
}
D3DXQUATERNION Q(const float* f) {
    return D3DXQUATERNION(f[0], f[1], f[2], f[3]);
}

void Place(MD5MESH* m, int i, const D3DXVECTOR3& at, const D3DXQUATERNION& q) {
    if (!m) return;
    D3DXVECTOR3 location = at;
    D3DXQUATERNION orientation = q;
    iMeshImposterLocationSet(m, i, &location, true);
    iMeshImposterOrientationSet(m, i, &orientation, true);
}

void Away(MD5MESH* m, int i) {
    if (!m) return;
    D3DXVECTOR3 location = kAway;
    iMeshImposterLocationSet(m, i, &location, true);
    iMeshImposterHide(m, i, true);
}

void Show(MD5MESH* m, int i, bool shown) {
    if (!m) return;
    if (shown)
        iMeshImposterShow(m, i, true);
    else
        iMeshImposterHide(m, i, true);
}

void Cull(MD5MESH* m, const D3DXVECTOR3& eye, float distance, int count) {
    if (!m) return;
    D3DXVECTOR3 point = eye;
    iMeshImposterDistanceBasedGroupAutoCulling(m, &point, distance, count, true);
}

void TexturesBind() {
    BikeVisualsRecord& v = gBikeVisuals;
    D3DXVECTOR2 one(1, 1);
    const int model = v.hullShown;
    iMeshShaderNormalMapTextureUpdate(v.hulls[model], gBikeTextures[kBikeDiffuse][model],
                                      gBikeTextures[kBikeNormal][model], gBikeTextures[kBikeSpecular][model], &one,
                                      true);
    const int blur = gBikeVariantSwitchB ? 4 : 0;
    iMeshShaderNormalMapTextureUpdate(v.wheels, gWheelTextures[blur + 0][model], gWheelTextures[blur + 1][model],
                                      gWheelTextures[blur + 2][model], &one, true);
    iMeshShaderEmissiveTextureUpdate(v.flames, gEngineTextures[kEngineEmissive], &one, true);
    // Black and unlit-looking: the shadow map is its own colour, alpha and (red 0) specular map.
    iMeshShaderNormalMapAlphaMaskTextureUpdate(v.shadows, gShadowTexture, nullptr, gShadowTexture, nullptr,
                                               &one, true);
    iMeshShaderEmissiveTextureUpdate(v.shields, gBikeShieldTexture, &one, true);
    iMeshShaderEmissiveTextureUpdate(gEnergyPickupMesh, gEnergyPickupTexture, &one, true);
}

} // namespace

void BikeVisualsCreate() {
    BikeVisualsRecord& v = gBikeVisuals;
    v.hullShown = gBikeVariantSwitchA ? 1 : 0;
    for (int m = 0; m < kBikeHullModels; ++m)
        v.hulls[m] = m == v.hullShown ? Load(kHullFiles[m], kMaxBikes) : nullptr;
    v.wheels = Load(kWheelFile, kMaxBikes * kWheelsPerBike);
    v.flames = Load(kFlameFile, kMaxBikes);
    v.shadows = Load(kShadowFile, kMaxBikes);
    v.shields = Load(kShieldFile, kMaxBikes);
    iMeshShaderNormalMapSet(v.hulls[v.hullShown], true);
    iMeshShaderNormalMapSet(v.wheels, true);
    iMeshShaderEmissiveSet(v.flames, true);
    ShadowMaterialSet(v.shadows);
    iMeshShaderEmissiveSet(v.shields, true);
    gWeaponPickupMesh = Load(kPickupFiles[0], kPickupInstances[0]);
    gEnergyPickupMesh = Load(kPickupFiles[1], kPickupInstances[1]);
    gUtilityPickupMesh = Load(kPickupFiles[2], kPickupInstances[2]);
    iMeshShaderEmissiveSet(gEnergyPickupMesh, true);
    // The pickup sets show their instances themselves; until then every one waits away.
    MD5MESH* pickups[3] = {gWeaponPickupMesh, gEnergyPickupMesh, gUtilityPickupMesh};
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < kPickupInstances[s]; ++i)
            Away(pickups[s], i);
    for (int i = 0; i < kMaxBikes; ++i) {
        Away(v.hulls[v.hullShown], i);
        Away(v.flames, i);
        Away(v.shadows, i);
        Away(v.shields, i);
        for (int w = 0; w < kWheelsPerBike; ++w)
            Away(v.wheels, kWheelsPerBike * i + w);
    }
    WeaponVisualsCreate();
    v.created = 1;
}

void BikeVisualsDestroy() {
    BikeVisualsRecord& v = gBikeVisuals;
    for (MD5MESH*& m : v.hulls)
        Free(m);
    Free(v.wheels);
    Free(v.flames);
    Free(v.shadows);
    Free(v.shields);
    Free(gWeaponPickupMesh);
    Free(gEnergyPickupMesh);
    Free(gUtilityPickupMesh);
    WeaponVisualsDestroy();
    v.created = 0;
}

void BikeVisualsUpdate() {
    BikeVisualsRecord& v = gBikeVisuals;
    if (!v.created) return;
    TexturesBind();
    MD5MESH* hull = v.hulls[v.hullShown];
    for (int i = 0; i < kMaxBikes; ++i) {
        const bool present = i <= gAICount;
        BikeRecord& b = BikeAt(i);
        if (!present || !b.alive) {
            Away(hull, i);
            Away(v.flames, i);
            Away(v.shadows, i);
            Away(v.shields, i);
            for (int w = 0; w < kWheelsPerBike; ++w)
                Away(v.wheels, kWheelsPerBike * i + w);
            continue;
        }
        const D3DXVECTOR3 at = V(b.meshLocation);
        const D3DXQUATERNION q = Q(b.visualOrientation);
        Place(hull, i, at, q);
        Show(hull, i, true);
        // Displayed colour: the bike's own, brightened by its hit and energy glow. The colours only
        // ease while the race runs, so before it the bike shows the colour it was given.
        const float* own = gRaceRunning || gRacePaused ? b.colour : b.colourTarget;
        D3DXVECTOR3 rgb(own[0] + b.glow[0], own[1] + b.glow[1], own[2] + b.glow[2]);
        if (hull) iMeshImposterColorSet(hull, i, &rgb, true);

        const float wheelAngle = i == gAICount ? gPlayerBike.wheelAngle : gAIBikes[i].wheelAngle;
        D3DXQUATERNION spin, wheelQ;
        iQuaternionFromEulerAngles(&spin, wheelAngle, 0.0f, 0.0f);
        iQuaternionMultiply(&wheelQ, &spin, &q);
        const float* offsets[kWheelsPerBike] = {kFrontWheelOffset, kRearWheelOffset};
        for (int w = 0; w < kWheelsPerBike; ++w) {
            const D3DXVECTOR3 off = V(offsets[w]);
            Place(v.wheels, kWheelsPerBike * i + w, iVectorLocationOffset(&at, &q, &off), wheelQ);
            Show(v.wheels, kWheelsPerBike * i + w, true);
        }

        // The flame grows with speed toward the boost top speed and takes the engine colour.
        const D3DXVECTOR3 flameOff = V(kFlameOffset);
        Place(v.flames, i, iVectorLocationOffset(&at, &q, &flameOff), q);
        const float top = b.boostTopSpeed > 0.0f ? b.boostTopSpeed : 1.0f;
        const float length = iFloatInterpolate(std::fabs(b.speed), 0.0f, top, 0.3f, 1.5f);
        if (v.flames) {
            D3DXVECTOR3 scale(1.0f, 1.0f, length), engine = V(b.engineColour);
            iMeshImposterScaleSet(v.flames, i, &scale, true);
            iMeshImposterColorSet(v.flames, i, &engine, true);
        }
        Show(v.flames, i, true);

        // The shadow lies on the last floor hit under the bike, lifted off it a little.
        const D3DXVECTOR3 ground = V(b.groundHit), normal = V(b.groundNormal);
        Place(v.shadows, i, ground + normal * 0.05f, Q(b.orientation));
        if (v.shadows) {
            D3DXVECTOR3 black(0, 0, 0);
            iMeshImposterColorSet(v.shadows, i, &black, true);
        }
        Show(v.shadows, i, b.groundDistance < b.groundRayLength);

        const bool shield = b.utility == kShield && b.utilityActive;
        Place(v.shields, i, V(b.bodyLocation), Q(b.smoothOrientation));
        Show(v.shields, i, shield);
    }
    WeaponVisualsUpdate();
}

void BikeImpostersCull() {
    BikeVisualsRecord& v = gBikeVisuals;
    if (!v.created) return;
    const D3DXVECTOR3 eye = V(gCameraLocation);
    const int nearCount = gImposterLimitNear > 0 ? gImposterLimitNear : 1;
    const int allCount = nearCount + (gImposterLimitMid > 0 ? gImposterLimitMid : 0) +
                         (gImposterLimitFar > 0 ? gImposterLimitFar : 0);
    Cull(v.hulls[v.hullShown], eye, kHullCullDistance, allCount);
    Cull(v.flames, eye, kFlameCullDistance, nearCount + (gImposterLimitMid > 0 ? gImposterLimitMid : 0));
    Cull(v.wheels, eye, kNearCullDistance, kWheelsPerBike * nearCount);
    Cull(v.shadows, eye, kNearCullDistance, nearCount);
    // A shield shows only while active: culling must not bring back a hidden one.
    for (int i = 0; i < kMaxBikes; ++i) {
        const BikeRecord& b = BikeAt(i);
        const bool shield = i <= gAICount && b.alive && b.utility == kShield && b.utilityActive;
        if (!shield) Show(v.shields, i, false);
    }
}

} // namespace drovane
