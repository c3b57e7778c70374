// The showroom and the bikes' particle effects counted in the engine's tables: the showroom built
// and removed twice leaves no mesh and no mirror caster behind; every track's load makes one burst
// system and collision group per bike (and a flash system in the modes with weapons) and its unload
// frees them; a hit or a kill is emitted once, the next frame, with its amount.
#include "core/live_objects.h"
#include "game/race/game_fixture.h"
#include "mesh/mesh_record.h"
#include "particles/particle_records.h"
#include "presentation/bike_particles.h"
#include "presentation/showroom.h"
#include "presentation/track_scene.h"
#include "presentation/weapon_visuals.h"
#include "race/engine_lock.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/start_grid.h"
#include "race/weapons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace drovane;
using drovane_test::GameTest;

// Planar-mirror caster entries over every live mesh.
int MirrorCasterEntries() {
    int n = 0;
    for (int slot = 1; slot < gMeshTable.HighWater(); ++slot)
        if (const MeshRecord* m = gMeshTable.Get(slot)) n += static_cast<int>(m->planarMirrorCasters.size());
    return n;
}

int CtgLive() {
    int n = 0;
    for (int slot = 1; slot < gParticleCTGTable.HighWater(); ++slot)
        if (gParticleCTGTable.Get(slot)) ++n;
    return n;
}

const ParticleRecord& System(PARTICLE* p) {
    static const ParticleRecord none;
    const ParticleRecord* r = gParticleTable.Get(p);
    return r ? *r : none;
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class EffectsTables : public GameTest {};

TEST_F(EffectsTables, ShowroomBuiltAndRemovedTwiceLeavesNoMeshOrCaster) {
    testing::internal::CaptureStderr();
    ToMenu();
    ASSERT_TRUE(Frames(2));
    const int meshes = ke2::MeshLiveCount(), casters = MirrorCasterEntries();
    const float grid[3] = {gStartGrid[gAICount][0], gStartGrid[gAICount][1], gStartGrid[gAICount][2]};
    int displays = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        {
            std::lock_guard<EngineLock> engine(gEngineLock);
            ShowroomCreate();
            ShowroomCreate(); // built once
        }
        ASSERT_EQ(gShowroomBuilt, 1);
        displays = 0;
        for (MD5MESH* m : gShowroomDisplayMeshes)
            displays += m != nullptr;
        for (MD5MESH* m : gTrackScene.showroomMeshes)
            EXPECT_NE(m, nullptr);
        // (A model of several blocks is a mesh for each.)
        EXPECT_GE(ke2::MeshLiveCount(), meshes + kShowroomMeshCount + displays) << "cycle " << cycle;
        // Everything shown beside the floor is in its mirror: the room, the ring, the glow, the bike's
        // hull, wheels, flame and shield (its shadow lies on the floor) and each display.
        EXPECT_EQ(MirrorCasterEntries(), casters + 3 + 4 + displays) << "cycle " << cycle;
        EXPECT_EQ(gPlayerBikeEnabled, 0);
        ASSERT_TRUE(Frames(5)); // the bike stands still in the showroom
        EXPECT_FLOAT_EQ(gPlayerBike.location[1], -4996.2f);
        EXPECT_FLOAT_EQ(gPlayerBike.location[2], -3.0f);
        EXPECT_FLOAT_EQ(gPlayerBike.meshLocation[1], -4996.2f);
        EXPECT_EQ(gPlayerBike.speed, 0.0f);
        {
            std::lock_guard<EngineLock> engine(gEngineLock);
            ShowroomDestroy();
            ShowroomDestroy(); // not built: nothing
        }
        EXPECT_EQ(gShowroomBuilt, 0);
        EXPECT_EQ(gTrackScene.showroomBuilt, 0);
        EXPECT_EQ(ke2::MeshLiveCount(), meshes) << "cycle " << cycle;
        EXPECT_EQ(MirrorCasterEntries(), casters) << "cycle " << cycle;
        for (MD5MESH* m : gShowroomDisplayMeshes)
            EXPECT_EQ(m, nullptr);
        EXPECT_EQ(gPlayerBikeEnabled, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(gPlayerBike.location[i], grid[i]);
        ASSERT_TRUE(Frames(2));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // A display model not in the run tree is told once for the whole run, never as a message box.
    EXPECT_EQ(Occurrences(err, "Showroom: no display model"), displays < kShowroomDisplayCount ? 1 : 0) << err;
    EXPECT_EQ(err.find("[Message Box]"), std::string::npos) << err;
}

// Each bike slot keeps its two systems from the first load on (the engine's particle table cannot
// take systems made and freed at every load): a load sets up those of the bikes it races, with the
// flash only in the modes with weapons, and parks the rest; the table never grows.
TEST_F(EffectsTables, EveryLoadSetsUpTheBikesSystemsAndNothingGrows) {
    ToMenu();
    ASSERT_TRUE(Frames(2));
    const int systems = ke2::ParticleSystemLiveCount(), highWater = gParticleTable.HighWater();
    EXPECT_EQ(systems, 2 * kMaxBikes);
    EXPECT_EQ(BikeParticleSystemsPooled(), 2 * kMaxBikes);
    const int menuGroups = CtgLive();
    EXPECT_EQ(menuGroups, gAICount + 1);
    struct Case {
        int mode, track;
        bool flashes;
    } cases[] = {{kPureRace, 2, false}, {kWeaponRace, 1, true}, {kWeaponRace, 3, true}, {kDMArena, 10, true},
                 {kPureRace, 2, false}, {kWeaponRace, 1, true}};
    for (const Case& c : cases) {
        gGameModeSelected = c.mode;
        gAICountSelected = 39;
        Switch(c.track);
        ASSERT_TRUE(Frames(2));
        const std::string where = "mode " + std::to_string(c.mode) + ", track " + std::to_string(c.track);
        const int n = gAICount + 1;
        EXPECT_EQ(ke2::ParticleSystemLiveCount(), systems) << where;
        EXPECT_EQ(gParticleTable.HighWater(), highWater) << where;
        EXPECT_EQ(CtgLive(), n) << where;
        for (int i = 0; i < kMaxBikes; ++i) {
            if (i >= n) {
                EXPECT_EQ(gBikeEffects.shape[i], nullptr);
                continue;
            }
            ASSERT_NE(gBikeEffects.shape[i], nullptr) << where;
            const ParticleRecord& burst = System(gBikeEffects.shape[i]);
            EXPECT_EQ(burst.count, kBikeShapeParticles);
            EXPECT_EQ(burst.paused, 1); // asleep until its first burst
            EXPECT_EQ(burst.groups[kCTG].attached.size(), 1u) << where;
            EXPECT_EQ(burst.groups[kCTG].enabled, 1);
            EXPECT_EQ(gBikeEffects.sphere[i] != nullptr, c.flashes) << where;
            if (c.flashes) EXPECT_EQ(System(gBikeEffects.sphere[i]).count, kBikeSphereParticles);
        }
        Switch(0);
        ASSERT_TRUE(Frames(2));
        EXPECT_EQ(ke2::ParticleSystemLiveCount(), systems) << "back from " << where;
        EXPECT_EQ(CtgLive(), menuGroups);
        // The menu's empty slots are parked: emptied, still, not drawn.
        for (PARTICLE* p : gBikeEffects.sphere)
            EXPECT_EQ(p, nullptr);
    }
}

// No hit: nothing is emitted but the system follows the bike. A hit grows the amount with its
// damage; a kill makes it 40. Either is emitted the next update, then the amount is 0 again.
TEST_F(EffectsTables, HitsAndKillsBurstOnceWithTheirAmount) {
    ToMenu();
    gGameModeSelected = kPureRace;
    gAICountSelected = 39;
    Switch(2);
    ASSERT_TRUE(Frames(3));
    std::lock_guard<EngineLock> engine(gEngineLock);
    const int bike = 5;
    const ParticleRecord& burst = System(gBikeEffects.shape[bike]);
    BikeShapeParticlesUpdate();
    EXPECT_EQ(burst.compute.emitting, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(gBikeEffects.shapeEmitPoint[bike][k], gAIBikes[bike].meshLocation[k]);
    // The pull of the bike's climb and speed, turned into its axes: its length is kept.
    const AIBikeRecord& b = gAIBikes[bike];
    const float fall = -(b.localVelocity[1] / 50.0f) - 0.25f, back = b.speed / 1.75f;
    const D3DXVECTOR4& g = burst.compute.gravity;
    EXPECT_NEAR(std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z), std::sqrt(fall * fall + back * back), 1e-4f);

    // The damage step fills the hit tables the bursts take.
    AIBikeRecord& v = gAIBikes[bike];
    auto hit = [&](float damage, bool kill) {
        v.energy = kill ? damage / 2 : 10000.0f;
        v.lastAttacker = 0;
        v.damageTakenFrame = damage;
        DamageApply(v);
        v.damageTakenFrame = 0.0f;
        v.energy = 10000.0f;
    };
    const int killAmount = kHitAmountKill + static_cast<int>(iFloatInterpolate(12.0f, 1, 100, 5, 40));
    struct Case {
        float damage;
        bool killed;
        int amount;
    } cases[] = {{1.0f, false, 5}, {100.0f, false, 40}, {250.0f, false, 40}, {12.0f, true, killAmount}};
    for (const Case& c : cases) {
        hit(c.damage, c.killed);
        BikeShapeParticlesUpdate();
        EXPECT_EQ(burst.compute.emitting, 1) << c.damage;
        EXPECT_EQ(burst.compute.emitCount, c.amount) << c.damage;
        EXPECT_EQ(gBikeEffects.hitAmount[bike], 0);
        EXPECT_EQ(gBikeHits.flag[bike], 0) << c.damage;
        BikeShapeParticlesUpdate();
        EXPECT_EQ(burst.compute.emitting, 0) << c.damage;
    }
    // Hits of one frame add up to the cap.
    for (int k = 0; k < 20; ++k)
        hit(100.0f, false);
    BikeHitsTake();
    EXPECT_EQ(gBikeEffects.hitAmount[bike], kHitAmountMax);
    // A slot its driver left does not burst.
    gAIBikes[bike].controlMode = kBikeNoDriver;
    gBikeEffects.hitFlag[bike] = 1;
    BikeShapeParticlesUpdate();
    EXPECT_EQ(burst.compute.emitting, 0);
    gAIBikes[bike].controlMode = kBikeComputer;
    // Without the player's bike enabled (the showroom) the bursts stand still.
    gPlayerBikeEnabled = 0;
    BikeShapeParticlesUpdate();
    EXPECT_EQ(burst.paused, 1);
    gPlayerBikeEnabled = 1;
    BikeShapeParticlesUpdate();
    EXPECT_EQ(burst.paused, 0);
    // Once the last burst's particles are all dead the system sleeps, undrawn; a hit wakes it in
    // time for its step.
    const size_t camera = static_cast<size_t>(reinterpret_cast<intptr_t>(gCamera));
    for (int f = 0; f < kShapeIdleFrames; ++f)
        BikeShapeParticlesUpdate();
    EXPECT_EQ(burst.paused, 1);
    EXPECT_EQ((*burst.allowRender)[camera], 0);
    hit(30.0f, false);
    BikeShapeParticlesUpdate();
    EXPECT_EQ(burst.paused, 0);
    EXPECT_EQ((*burst.allowRender)[camera], 1);
    EXPECT_EQ(burst.compute.emitting, 1);
}

// A secondary released this frame flashes at the bike's weapon effect point: the player's always,
// another bike's only within 250 of the camera; a secondary already on its way does not.
TEST_F(EffectsTables, ReleasedSecondaryFlashesAtTheWeaponEffectPoint) {
    ToMenu();
    gGameModeSelected = kWeaponRace;
    gAICountSelected = 39;
    Switch(2);
    ASSERT_TRUE(Frames(3));
    std::lock_guard<EngineLock> engine(gEngineLock);
    struct Case {
        const char* name;
        int bike;
        float distance; // of the effect point from the camera
        int age;
        bool flashes;
    };
    const Case cases[] = {
        {"near, released", 5, 100.0f, 1, true},
        {"near, a frame on its way", 5, 100.0f, 2, false},
        {"far, released", 5, 300.0f, 1, false},
        {"the player, far", 39, 300.0f, 1, true},
    };
    for (const Case& c : cases) {
        BikeRecord& b = BikeAt(c.bike);
        b.secondaryFired = 1;
        b.secondaryAge = c.age;
        const float point[3] = {gCameraLocation[0] + c.distance, gCameraLocation[1], gCameraLocation[2] + 1.0f};
        for (int k = 0; k < 3; ++k)
            gWeaponEffectPoints[c.bike][k] = point[k];
        for (float& e : gBikeEffects.sphereEmitPoint[c.bike])
            e = 0.0f;
        BikeSphereParticlesUpdate();
        EXPECT_EQ(System(gBikeEffects.sphere[c.bike]).compute.emitting, c.flashes ? 1 : 0) << c.name;
        for (int k = 0; k < 3 && c.flashes; ++k)
            EXPECT_FLOAT_EQ(gBikeEffects.sphereEmitPoint[c.bike][k], point[k]) << c.name;
        b.secondaryFired = 0;
        b.secondaryAge = 0;
    }
}

} // namespace
