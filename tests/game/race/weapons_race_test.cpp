// Weapon modes played headless to their end with 40 bikes, the player's bike on the autopilot, fixed
// frame time and seed: Weapon Race on each race track (Silence also with the effects on the worker),
// Annihilation on Zezev, DM Arena on the arena. Weapons come online 600 racing frames after the
// start, shots hit and hurt, destroyed bikes come back, and every kill is somebody's death. By
// default a Weapon Race is one lap and Annihilation and DM Arena are cut to a minute of racing;
// DROVANE_WEAPONS_FULL=1 plays every mode's own length.
#include "game/race/game_fixture.h"
#include "race/bike_movement.h"
#include "race/checkpoints.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/weapons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using namespace drovane;
using drovane_test::GameTest;

struct WeaponsRaceCase {
    int mode, track;
    int multiThreading = 0;
};

void PrintTo(const WeaponsRaceCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", track " << c.track << ", MultiThreading " << c.multiThreading;
}

bool Full() {
    const char* full = std::getenv("DROVANE_WEAPONS_FULL");
    return full && std::string(full) == "1";
}

struct WeaponsRaceResult {
    int racingFrames = 0;
    int onlineAt = -1; // racing frame at which weapons came online
    int kills = 0, deaths = 0, diedEvents = 0, respawns = 0;
    long long damageDealt = 0, damageTaken = 0;
    int shotsLaunched = 0, secondariesFired = 0;
    bool damageBeforeOnline = false;
    bool finished = false;
};

class WeaponsRace : public GameTest, public ::testing::WithParamInterface<WeaponsRaceCase> {
  protected:
    void SetUp() override {
        setenv("KESTRANE_RANDOM_SEED", "1234", 1);
        GameTest::SetUp();
    }

    WeaponsRaceResult Run(const WeaponsRaceCase& c) {
        WeaponsRaceResult r;
        MultiThreading = static_cast<uint8_t>(c.multiThreading);
        RaceEnter(c.mode, c.track);
        if (HasFatalFailure()) return r;
        const bool full = Full();
        if (!full) {
            if (c.mode == kWeaponRace) gLapCount = 1;
            if (c.mode == kAnnihilation || c.mode == kDMArena) gRaceTimeRemaining = 60 * 60;
        }
        const int bikes = gAICount + 1;
        bool dead[kMaxBikes] = {};
        int lastAge[kMaxBikes][kShotSlots] = {};
        const int maxFrames = 600 + (c.mode == kWeaponRace ? (gLapCount + 1) * 240 * 60 : 19000);
        int frames = 0;
        while (frames++ < maxFrames) {
            // A racing frame is one that begins with the race running: its rules count it.
            const bool racing = gRacePhase == kRaceRacing && gRaceRunning;
            if (!Frames(1)) break;
            if (gRacePhase == kRaceFinished) {
                r.finished = true;
                break;
            }
            if (!racing) continue;
            ++r.racingFrames;
            if (gWeaponsOnline && r.onlineAt < 0) r.onlineAt = r.racingFrames;
            for (int b = 0; b < bikes; ++b) {
                const BikeRecord& rec = BikeAt(b);
                if (!gWeaponsOnline && (rec.damageDealtTotal != 0 || rec.kills != 0))
                    r.damageBeforeOnline = true;
                if (rec.diedThisFrame) ++r.diedEvents;
                if (!rec.alive) dead[b] = true;
                if (rec.alive && dead[b]) {
                    dead[b] = false;
                    ++r.respawns;
                }
                for (int s = 0; s < kShotSlots; ++s) {
                    if (rec.shotFlying[s] && rec.shotAge[s] == 1 && lastAge[b][s] != 1) ++r.shotsLaunched;
                    lastAge[b][s] = rec.shotFlying[s] ? rec.shotAge[s] : 0;
                }
                if (rec.secondaryFired && rec.secondaryAge == 1) ++r.secondariesFired;
            }
        }
        if (std::getenv("DROVANE_WEAPONS_TRACE"))
            for (int b = 0; b < bikes; ++b) {
                const BikeRecord& rec = BikeAt(b);
                std::fprintf(
                    stderr,
                    "b%d sec %d fired %d lockc %d lockf %d lockdone %d util %d act %d kills %d deaths %d\n",
                    b, rec.secondary, rec.secondaryFired, rec.lockCandidate, rec.lockFrames, rec.lockComplete,
                    rec.utility, rec.utilityActive, rec.kills, rec.deaths);
            }
        for (int b = 0; b < bikes; ++b) {
            const BikeRecord& rec = BikeAt(b);
            r.kills += rec.kills;
            r.deaths += rec.deaths;
            r.damageDealt += rec.damageDealtTotal;
            r.damageTaken += rec.damageTakenTotal;
        }
        gPlayerAutopilot = 0;
        return r;
    }
};

TEST_P(WeaponsRace, PlayedToItsEnd) {
#ifdef DROVANE_SANITIZED
    GTEST_SKIP() << "a 40-bike race is minutes long under the sanitizers; the release build runs it";
#endif
    const WeaponsRaceCase c = GetParam();
    const WeaponsRaceResult r = Run(c);
    std::fprintf(
        stderr,
        "mode %d track %d: %d racing frames (%.1f s), online at %d, %d shots, %d secondaries, damage "
        "dealt %lld taken %lld, kills %d deaths %d, %d respawns\n",
        c.mode, c.track, r.racingFrames, r.racingFrames / 60.0, r.onlineAt, r.shotsLaunched,
        r.secondariesFired, r.damageDealt, r.damageTaken, r.kills, r.deaths, r.respawns);
    EXPECT_TRUE(r.finished) << "the race did not end in " << r.racingFrames << " racing frames";
    EXPECT_EQ(r.onlineAt, 600);
    EXPECT_FALSE(r.damageBeforeOnline);
    EXPECT_GT(r.shotsLaunched, 0);
    EXPECT_GT(r.secondariesFired, 0);
    EXPECT_GT(r.damageDealt, 0);
    EXPECT_GT(r.damageTaken, 0);
    // Every kill is somebody's death, and every death was seen in the frame it happened.
    EXPECT_EQ(r.kills, r.deaths);
    EXPECT_EQ(r.diedEvents, r.deaths);
    EXPECT_GT(r.kills, 0);
    EXPECT_GT(r.respawns, 0);
    if (c.mode == kAnnihilation) {
        // Over at the kill target or at the time limit.
        int most = 0;
        for (int b = 0; b <= gAICount; ++b)
            most = std::max(most, BikeAt(b).kills);
        EXPECT_TRUE(gRaceTimeRemaining == 0 || BikeAt(gAICount).kills >= gAnnihilation.killTarget)
            << gRaceTimeRemaining << " frames left, most kills " << most;
    }
    if (c.mode == kDMArena) {
        EXPECT_EQ(gRaceTimeRemaining, 0);
    }
    if (c.mode == kAnnihilation || c.mode == kDMArena) {
        // The results rank by kills.
        Frames(kRankingPeriod + 1);
        for (int p = 1; p < gAICount + 1; ++p)
            EXPECT_GE(BikeAt(gBikeAtPosition[p - 1]).kills, BikeAt(gBikeAtPosition[p]).kills)
                << "position " << p;
    }
}

std::string CaseName(const testing::TestParamInfo<WeaponsRaceCase>& info) {
    const char* tracks[] = {"", "Zezev", "Silence", "Phantom"};
    const std::string track = info.param.track == 10 ? "Arena" : tracks[info.param.track];
    const char* mode = info.param.mode == kWeaponRace     ? "WeaponRace"
                       : info.param.mode == kAnnihilation ? "Annihilation"
                                                          : "DMArena";
    return std::string(mode) + track + (info.param.multiThreading ? "Mt" : "");
}

INSTANTIATE_TEST_SUITE_P(Modes, WeaponsRace,
                         ::testing::Values(WeaponsRaceCase{kWeaponRace, 1}, WeaponsRaceCase{kWeaponRace, 2},
                                           WeaponsRaceCase{kWeaponRace, 3},
                                           WeaponsRaceCase{kWeaponRace, 2, 1},
                                           WeaponsRaceCase{kAnnihilation, 1}, WeaponsRaceCase{kDMArena, 10}),
                         CaseName);

} // namespace
