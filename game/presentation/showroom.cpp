// The showroom: four meshes far below the menu track, the floor a planar mirror that reflects the
// player's bike and the weapon models standing on it.
#include "presentation/showroom.h"

#include "KestraneEngine2.h"
#include "frontend/settings_file.h"
#include "presentation/bike_visuals.h"
#include "presentation/track_scene.h"
#include "presentation/weapon_visuals.h"
#include "race/race_state.h"
#include "race/start_grid.h"

#include <cstdio>
#include <string>
#include <vector>

namespace drovane {

uint8_t gShowroomBuilt = 0;
MD5MESH* gShowroomDisplayMeshes[kShowroomDisplayCount] = {};

namespace {

constexpr int kFloor = 0, kBox = 1, kRing = 2, kGlow = 3;
constexpr const char* kShowroomFolder = "drovane_res\\md5mesh\\tracks\\track_menu\\showroom\\";
constexpr const char* kShowroomFiles[kShowroomMeshCount] = {"showroom_floor.md5mesh", "showroom_box.md5mesh",
                                                            "showroom_ring.md5mesh", "showroom_glow.md5mesh"};
constexpr const char* kDisplayFiles[kShowroomDisplayCount] = {
    "drovane_res\\md5mesh\\weapons\\display_primary.md5mesh",
    "drovane_res\\md5mesh\\weapons\\display_missile.md5mesh",
    "drovane_res\\md5mesh\\weapons\\display_missile_trim.md5mesh",
    "drovane_res\\md5mesh\\weapons\\display_shoxwave.md5mesh",
    "drovane_res\\md5mesh\\weapons\\display_emburst.md5mesh",
    "drovane_res\\md5mesh\\weapons\\display_rail.md5mesh",
    "drovane_res\\md5mesh\\weapons\\display_utility.md5mesh",
    "drovane_res\\md5mesh\\weapons\\display_extra.md5mesh"};
constexpr float kSmoothing = 0.67f;
const D3DXVECTOR3 kShowroomOrigin(0.0f, -5000.0f, 0.0f);
constexpr float kBikeSpot[3] = {0.0f, -4996.2f, -3.0f};
// The bike turned three-quarters towards the showroom's first camera shot.
constexpr float kShowroomYaw = -30.0f;
// How far a bike on the grid floats above the floor; the next move finds the floor itself.
constexpr float kGridHover = 1.76f;

float gStoredOrientation[4] = {0, 0, 0, 1}; // the bike's own, given back on leaving
std::vector<MD5MESH*> gCasters;             // what the floor was given, taken back on leaving

MD5MESH* Load(const std::string& path) {
    return iMeshCreate(const_cast<char*>(path.c_str()), kSmoothing);
}

// A missing display model leaves its slot empty; the showroom is still built.
MD5MESH* DisplayLoad(const char* path, std::string& missing) {
    if (!iFileExists(const_cast<char*>(path))) {
        missing += std::string(missing.empty() ? "" : ", ") + path;
        return nullptr;
    }
    return iMeshCreate(const_cast<char*>(path), kSmoothing);
}

// Directional light 2 alone, or none; the point lights on or off.
void Lights(MD5MESH* m, bool d2, bool points, bool parts) {
    iMeshDirectionalLightEnableSet(m, false, false, d2, false, parts);
    iMeshPointLightEnableSet(m, points, points, 0, points, 1, points, 2, points, 3, parts);
}

// Every mesh shown in the showroom besides the floor and the bike's shadow (a darkening of the floor
// itself): what the floor reflects. Made once at the build and kept, so the remove takes back
// exactly what the add gave.
// (The bike visuals have no headlight piece, the one caster the mirror would take with its value set.)
std::vector<MD5MESH*> Casters() {
    std::vector<MD5MESH*> list;
    auto add = [&](MD5MESH* m) {
        if (m) list.push_back(m);
    };
    add(gTrackScene.showroomMeshes[kBox]);
    add(gTrackScene.showroomMeshes[kRing]);
    add(gTrackScene.showroomMeshes[kGlow]);
    const BikeVisualsRecord& v = gBikeVisuals;
    add(v.hulls[v.hullShown]);
    add(v.wheels);
    add(v.flames);
    add(v.shields);
    // The projectiles, where the mode made them (never on the menu track, so far).
    const WeaponVisualsRecord& w = gWeaponVisuals;
    for (MD5MESH* m : {w.shots, w.missiles, w.shoxWaves, w.rails, w.emBursts})
        add(m);
    // The display models, the missile's trim among them.
    for (MD5MESH* m : gShowroomDisplayMeshes)
        add(m);
    return list;
}

// The bike record at a spot, at rest, its ground (where its shadow lies) `ground` below it.
void BikeAt(const float location[3], const float orientation[4], float ground) {
    PlayerBikeRecord& p = gPlayerBike;
    for (int i = 0; i < 3; ++i) {
        p.location[i] = p.bodyLocation[i] = p.meshLocation[i] = location[i];
        p.localVelocity[i] = p.alignDelta[i] = 0.0f;
        p.groundHit[i] = i == 1 ? location[i] - ground : location[i];
        p.groundNormal[i] = i == 1 ? 1.0f : 0.0f;
    }
    for (int i = 0; i < 4; ++i)
        p.orientation[i] = p.smoothOrientation[i] = p.visualOrientation[i] = orientation[i];
    p.speed = p.lateralPush = p.wallImpact = p.slopeAccel = 0.0f;
    p.visualPitch = p.visualYaw = p.visualRoll = 0.0f;
}

} // namespace

void ShowroomCreate() {
    if (gShowroomBuilt) return;
    TrackSceneRecord& r = gTrackScene;
    for (int s = 0; s < kShowroomMeshCount; ++s)
        r.showroomMeshes[s] = Load(std::string(kShowroomFolder) + kShowroomFiles[s]);
    MD5MESH* floor = r.showroomMeshes[kFloor];
    if (floor) {
        Lights(floor, true, true, true);
        iMeshEulerOrientationSet(floor, -90.0f, 0.0f, 0.0f, false);
        iMeshShaderNormalMapPlanarMirrorSet(floor, true, false, 0, false);
        iMeshReflectionAmountSet(floor, 0.4f, false);
        iMeshBumpScaleSet(floor, 0.075f, false);
    }
    if (MD5MESH* box = r.showroomMeshes[kBox]) {
        Lights(box, false, false, false);
        iMeshShaderEmissiveSet(box, false);
        D3DXVECTOR3 grey(0.5f, 0.5f, 0.5f);
        iMeshColorSet(box, &grey, false);
    }
    if (MD5MESH* ring = r.showroomMeshes[kRing]) {
        Lights(ring, true, false, false);
        iMeshShaderNormalMapSet(ring, false);
        iMeshBumpScaleSet(ring, 15.0f, false);
    }
    if (MD5MESH* glow = r.showroomMeshes[kGlow]) {
        Lights(glow, false, false, false);
        iMeshShaderEmissiveSet(glow, false);
        iMeshDepthBiasSet(glow, -5);
        iMeshGlowEnable(glow, true, false);
        D3DXVECTOR3 accent(gMenuAccent[0], gMenuAccent[1], gMenuAccent[2]);
        iMeshColorSet(glow, &accent, false);
        iMeshAlphaToleranceSet(glow, 0.1f, false);
    }
    for (MD5MESH* m : r.showroomMeshes) {
        if (!m) continue;
        D3DXVECTOR3 at = kShowroomOrigin;
        iMeshLocationSet(m, &at, false);
        iMeshShow(m, false);
    }

    std::string missing;
    // Hidden until the Upgrades screen places and shows the one it presents.
    for (int d = 0; d < kShowroomDisplayCount; ++d) {
        gShowroomDisplayMeshes[d] = DisplayLoad(kDisplayFiles[d], missing);
        if (gShowroomDisplayMeshes[d]) iMeshHide(gShowroomDisplayMeshes[d], true);
    }
    static bool missingTold = false;
    if (!missing.empty() && !missingTold) {
        std::fprintf(stderr, "Showroom: no display model %s; shown without it\n", missing.c_str());
        missingTold = true;
    }

    gCasters = floor ? Casters() : std::vector<MD5MESH*>();
    for (MD5MESH* c : gCasters)
        iMeshPlanarMirrorCasterAdd(c, floor, false, false, false, false, 0.0f, false, false);

    PlayerBikeRecord& p = gPlayerBike;
    for (int i = 0; i < 4; ++i)
        gStoredOrientation[i] = p.orientation[i];
    D3DXQUATERNION turned;
    iQuaternionFromEulerAngles(&turned, 0.0f, kShowroomYaw, 0.0f);
    const float showroomOrientation[4] = {turned.x, turned.y, turned.z, turned.w};
    BikeAt(kBikeSpot, showroomOrientation, kBikeSpot[1] - kShowroomOrigin.y);
    gPlayerBikeEnabled = 0;
    gShowroomBuilt = r.showroomBuilt = 1;
}

void ShowroomDestroy() {
    if (!gShowroomBuilt) return;
    TrackSceneRecord& r = gTrackScene;
    for (MD5MESH* c : gCasters)
        iMeshPlanarMirrorCasterRemove(c, r.showroomMeshes[kFloor], false);
    gCasters.clear();
    for (MD5MESH*& m : gShowroomDisplayMeshes)
        if (m) iMeshDestroy(m);
    for (MD5MESH*& m : r.showroomMeshes)
        if (m) iMeshDestroy(m);
    const int slot = gAICount >= 0 && gAICount < kStartGridSlots ? gAICount : 0;
    BikeAt(gStartGrid[slot], gStoredOrientation, kGridHover);
    gPlayerBikeEnabled = 1;
    gShowroomBuilt = r.showroomBuilt = 0;
}

} // namespace drovane
