// The profile files (playerstats.bin, laprecords_v2.bin, upgrades.bin): layout, round trip,
// damaged files, and the guarded lap-record index.
#include "frontend/player_profile.h"
#include "frontend/master_server.h"
#include "frontend/profile_cycle.h"
#include "frontend/upgrades.h"

#include "game/frontend/frontend_fixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

using namespace drovane;

namespace {

// Gives the tests below two converters between file bytes and typed values, so expected layouts
// can be checked and damaged files built by hand. Both work in the machine's own byte order.
class ProfileFiles : public drovane_test::FrontendTest {
  protected:
    // Copies the bytes out instead of casting the pointer, so the offset needs no alignment. There
    // is no bounds check: callers assert the file's size first.
    template <typename T> static T At(const std::string& file, size_t offset) {
        T v;
        std::memcpy(&v, file.data() + offset, sizeof v);
        return v;
    }
    // Packs the values back to back with no header or padding. The explicit template argument
    // fixes the width, so Bytes<int32_t>({3600, 12}) is 8 bytes.
    template <typename T> static std::string Bytes(std::initializer_list<T> values) {
        std::string s;
        for (T v : values)
            s.append(reinterpret_cast<const char*>(&v), sizeof v);
        return s;
    }
};

} // namespace

TEST_F(ProfileFiles, AFirstStartHasLevelZeroFiftyXPToGoAndNoLapRecords) {
    PlayerStatsLoad(gPlayerProfile);
    EXPECT_EQ(gPlayerProfile.level, 0);
    EXPECT_EQ(gPlayerProfile.xpRequired, 50);
    EXPECT_FLOAT_EQ(gPlayerProfile.difficultyXPFactor, 0.875f);
    for (float t : gPlayerProfile.lapRecords)
        EXPECT_EQ(t, kNoLapRecord);
}

TEST_F(ProfileFiles, CountersLapRecordsAndUpgradesRoundTripAtTheirOffsets) {
    PlayerProfileRecord& p = gPlayerProfile;
    // Walks the counters as one array, which relies on the eleven int32_t fields lying side by
    // side from playTime on, in file order.
    int32_t* counters = &p.playTime;
    for (int i = 0; i < 11; ++i)
        counters[i] = 1000 + i;
    // The loop left 1008 here, which loading would cut down to kMaxLevel, so the round trip needs
    // a level within range.
    p.level = 17;
    // Steps of an eighth are exact in a float and give each slot its own time, so a shifted slot
    // shows up. Slot 1 gets 60.125, read back at byte 4.
    for (int i = 0; i < kLapRecordCount; ++i)
        p.lapRecords[i] = 60.0f + i * 0.125f;
    // Index 23 (2 * 8 + 3 * 2 + 1), hence byte 92 in the lap-record file.
    p.lapRecords[LapRecordIndex(2, 3, 1)] = 42.5f;
    // Cycles through 0 to 3, the levels that loading leaves unchanged. The last entry, 23, gets 3.
    for (int u = 0; u < kUpgradeCount; ++u)
        gUpgradeTables[u].savedLevel = u % 4;
    PlayerStatsSave(p);
    UpgradesSave();

    const std::string stats = ReadFile("drovane_res/settings/playerstats.bin");
    const std::string laps = ReadFile("drovane_res/settings/laprecords_v2.bin");
    const std::string upgrades = ReadFile("drovane_res/settings/upgrades.bin");
    // Eleven counters, 32 lap times and 24 upgrade levels of four bytes each. These are assertions
    // because the reads at fixed offsets below need the full length.
    ASSERT_EQ(stats.size(), 44u);
    ASSERT_EQ(laps.size(), 128u);
    ASSERT_EQ(upgrades.size(), 96u);
    const struct {
        const char* name;
        size_t offset;
        int32_t value;
    } counterTable[] = {{"play time", 0, 1000}, {"kills", 4, 1001},         {"deaths", 8, 1002},
                        {"wins", 12, 1003},     {"losses", 16, 1004},       {"points earned", 20, 1005},
                        {"points", 24, 1006},   {"points spent", 28, 1007}, {"level", 32, 17},
                        {"xp", 36, 1009},       {"xp required", 40, 1010}};
    for (const auto& c : counterTable)
        EXPECT_EQ(At<int32_t>(stats, c.offset), c.value) << c.name;
    EXPECT_FLOAT_EQ(At<float>(laps, 92), 42.5f); // slot 2, class 3, reversed
    EXPECT_FLOAT_EQ(At<float>(laps, 4), 60.125f);
    EXPECT_EQ(At<int32_t>(upgrades, 4 * 23), 3);

    const PlayerProfileRecord before = p;
    // Wipes the values in memory, so that the comparisons below can pass only if the two loads
    // bring them back from disk.
    PlayerProfileReset(p);
    UpgradeTablesInit();
    PlayerStatsLoad(p);
    UpgradesLoad();
    EXPECT_EQ(std::memcmp(&p.playTime, &before.playTime, 44), 0);
    EXPECT_EQ(std::memcmp(p.lapRecords, before.lapRecords, 128), 0);
    for (int u = 0; u < kUpgradeCount; ++u)
        EXPECT_EQ(gUpgradeTables[u].savedLevel, u % 4);
}

TEST_F(ProfileFiles, DamagedFilesLoadAsFarAsTheyGoWithLevelsInRange) {
    // Two whole counters and half of the third; the rest keep their reset values.
    WriteFile("drovane_res/settings/playerstats.bin", Bytes<int32_t>({3600, 12}) + "\x01\x02");
    WriteFile("drovane_res/settings/laprecords_v2.bin", Bytes<float>({55.5f}));
    // Only whole values count: of the 10 bytes, 8 fill playTime and kills, and the 2 left over do
    // not reach deaths.
    PlayerStatsLoad(gPlayerProfile);
    EXPECT_EQ(gPlayerProfile.playTime, 3600);
    EXPECT_EQ(gPlayerProfile.kills, 12);
    EXPECT_EQ(gPlayerProfile.deaths, 0);
    EXPECT_EQ(gPlayerProfile.xpRequired, 50);
    EXPECT_FLOAT_EQ(gPlayerProfile.lapRecords[0], 55.5f);
    EXPECT_EQ(gPlayerProfile.lapRecords[1], kNoLapRecord);

    // A level beyond 30, a negative XP (compared unsigned it would buy a million levels).
    WriteFile("drovane_res/settings/playerstats.bin", Bytes<int32_t>({0, 0, 0, 0, 0, 0, 0, 0, 99, -1, 0}));
    // The ninth value is the level and the tenth the XP: 99 is cut to kMaxLevel and -1 is raised
    // to 0.
    PlayerStatsLoad(gPlayerProfile);
    EXPECT_EQ(gPlayerProfile.level, kMaxLevel);
    EXPECT_EQ(gPlayerProfile.xp, 0);
    WriteFile("drovane_res/settings/playerstats.bin", Bytes<int32_t>({0, 0, 0, 0, 0, 0, 0, 0, -4}));
    PlayerStatsLoad(gPlayerProfile);
    EXPECT_EQ(gPlayerProfile.level, 0);

    // Upgrade levels index the screen's four level values; a short file keeps the rest.
    WriteFile("drovane_res/settings/upgrades.bin", Bytes<int32_t>({7, -2, 2}));
    // The file holds three levels, so entry 3 lies past its end. A non-zero value here tells
    // "kept" apart from "reset to zero".
    gUpgradeTables[3].savedLevel = 1;
    UpgradesLoad();
    EXPECT_EQ(gUpgradeTables[0].savedLevel, 3);
    EXPECT_EQ(gUpgradeTables[1].savedLevel, 0);
    EXPECT_EQ(gUpgradeTables[2].savedLevel, 2);
    EXPECT_EQ(gUpgradeTables[3].savedLevel, 1);
}

TEST_F(ProfileFiles, AMissingUpgradesFileIsWrittenWithTheCurrentLevels) {
    gUpgradeTables[5].savedLevel = 2;
    // Loading itself creates the file when there is none, so no save call is needed. Entry 5 lands
    // at byte 20.
    UpgradesLoad();
    const std::string file = ReadFile("drovane_res/settings/upgrades.bin");
    ASSERT_EQ(file.size(), 96u);
    EXPECT_EQ(At<int32_t>(file, 20), 2);
}

// A slot is track * 8 + class * 2 + 1 if reversed, so track 3, class 3, reversed gives 24 + 6 + 1
// = 31, the last one. Everything out of range must give -1, not a neighbour's slot.
TEST(LapRecordIndex, OnlyTracksWithLapRecordsGetASlot) {
    const struct {
        int track, speedClass, reverse, index;
    } cases[] = {
        {0, 0, 0, 0},   {1, 0, 1, 9},   {2, 3, 1, 23}, {3, 3, 7, 31},  // any non-zero direction is reversed
        {10, 0, 0, -1}, {11, 3, 1, -1}, {4, 0, 0, -1}, {-1, 0, 0, -1}, // the arena and unknown ids
        {1, 4, 0, -1},  {1, -1, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LapRecordIndex(c.track, c.speedClass, c.reverse), c.index)
            << c.track << " " << c.speedClass << " " << c.reverse;
}

TEST_F(ProfileFiles, ATrackUnloadAddsTheRaceAndWritesEveryFile) {
    ProfileTrackLoad(); // offline: no master server is set
    gTrack = 2, gRacePlayTime = 95, gRaceKills = 3, gRaceDeaths = 1, gRaceCompleted = 1;
    ProfileTrackUnload();
    // The other race values stay set, so the second unload adds them again: play time becomes 95 +
    // 95 = 190 and kills 3 + 3 = 6.
    gTrack = 0, gRaceCompleted = 0; // the menu track counts neither a win nor a loss
    ProfileTrackUnload();
    ProfileTrackLoad();
    EXPECT_EQ(gPlayerProfile.playTime, 190);
    EXPECT_EQ(gPlayerProfile.kills, 6);
    EXPECT_EQ(gPlayerProfile.deaths, 2);
    EXPECT_EQ(gPlayerProfile.wins, 1);
    EXPECT_EQ(gPlayerProfile.losses, 0);
    EXPECT_EQ(gRaceNames.track, "Zezev Peaks");
    for (const char* file : {"settings.bin", "upgrades.bin", "playerstats.bin", "laprecords_v2.bin"})
        EXPECT_TRUE(std::filesystem::exists(std::string("drovane_res/settings/") + file)) << file;
    MasterServerShutdown();
}

TEST_F(ProfileFiles, ASavedGameWithEveryCountAtItsLimitPlaysARaceAndSavesWithoutOverflow) {
    // Only the leading bytes, as many as a stats record has, go into the file.
    WriteFile("drovane_res/settings/playerstats.bin",
              ke2test::FileBytes(std::string(KE2_SOURCE_DIR) + "/fuzz/corpus/saves/every_count_at_limit.bin")
                  .substr(0, sizeof(PlayerStatsFileRecord)));
    ProfileTrackLoad();
    EXPECT_EQ(gPlayerProfile.level, kMaxLevel);
    gTrack = 1, gGameMode = 2, gRaceCompleted = 1, gWeaponsEnabled = 1;
    // The counters already stand at their limit, so any plain addition of these would overflow.
    gRacePlayTime = INT32_MAX, gRaceKills = 1000, gRaceDeaths = INT32_MAX;
    RaceXPAward(gPlayerProfile);
    ProfileTrackUnload();
    gRaceCompleted = 0; // a loss too
    ProfileTrackUnload();
    // Clears memory so that the values checked below are those the unloads saved.
    PlayerProfileReset(gPlayerProfile);
    PlayerStatsLoad(gPlayerProfile);
    const PlayerProfileRecord& p = gPlayerProfile;
    for (int32_t v : {p.playTime, p.kills, p.deaths, p.wins, p.losses, p.pointsEarned, p.points})
        EXPECT_EQ(v, INT32_MAX);
    EXPECT_EQ(p.level, kMaxLevel);
    MasterServerShutdown();
}

TEST_F(ProfileFiles, RaceXPAndLevelPointsStopAtTheTopOfTheirType) {
    PlayerProfileReset(gPlayerProfile);
    gPlayerProfile.level = 3;
    // Just 10 short of the limit; the check that raceXP exceeds 10 proves that the award really
    // crosses it.
    gPlayerProfile.xp = INT32_MAX - 10;
    gPlayerProfile.points = gPlayerProfile.pointsEarned = INT32_MAX - 2;
    gGameMode = 1, gRaceCompleted = 1;
    // With every entry at 1, the award does not depend on which bike's position is read.
    for (int& position : gBikePosition)
        position = 1;
    RaceXPAward(gPlayerProfile);
    EXPECT_GT(gPlayerProfile.raceXP, 10);
    EXPECT_EQ(gPlayerProfile.points, INT32_MAX);
    EXPECT_EQ(gPlayerProfile.pointsEarned, INT32_MAX);
    // A sum that wrapped round would be negative.
    EXPECT_GE(gPlayerProfile.xp, 0);
}

// A writer killed in the middle of its write (here by its file-size limit) leaves its temporary
// file, and the old file whole; the next start removes the temporary, and a killed download's.
TEST_F(ProfileFiles, AWriterKilledMidWriteLeavesNoTemporaryFileAfterTheNextStart) {
    gPlayerProfile.kills = 12;
    PlayerStatsSave(gPlayerProfile);
    const std::string before = ReadFile("drovane_res/settings/playerstats.bin");
    // The child shares the working directory, so it writes beside the same stats file, and its
    // process id ends up in the temporary file's name.
    const pid_t writer = fork();
    if (writer == 0) {
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit); // the write past 16 bytes kills the writer (SIGXFSZ)
        const std::string big(4096, 'x');
        GameFileWrite(kPlayerStatsFile, big.data(), big.size());
        // Reached only if the limit did not kill the child. It then exits normally, WIFSIGNALED is
        // false and the test stops, without the child running on into the parent's checks.
        _exit(0);
    }
    int status = 0;
    // Waits for the child to end, so the files are in their final state and its id belongs to a
    // finished process.
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string settings = "drovane_res/settings/", network = settings + "#Network/";
    const std::string tmp = settings + "playerstats.bin.tmp" + std::to_string(writer);
    ASSERT_TRUE(std::filesystem::exists(tmp));
    EXPECT_EQ(ReadFile(settings + "playerstats.bin"), before);
    std::filesystem::create_directories(network);
    // Imitates the leftover of a download by the same dead process; an empty file will do, as only
    // its presence is checked.
    const std::string part = network + "#MOTD.ini.part" + std::to_string(writer) + "_1";
    WriteFile(part, "");

    GameFilesLeftoversRemove(); // the next start
    EXPECT_FALSE(std::filesystem::exists(tmp));
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_EQ(ReadFile(settings + "playerstats.bin"), before);
}
