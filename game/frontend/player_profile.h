// The player's career: one record of counters, XP and personal lap records, kept between runs in
// playerstats.bin (eleven counters, 44 bytes) and laprecords_v2.bin (32 lap times, 128 bytes).
#pragma once
#include <cstddef>
#include <cstdint>

namespace drovane {

constexpr int kLapRecordCount = 32;
constexpr float kNoLapRecord = 817.123f;
constexpr int kMaxLevel = 30;

struct PlayerProfileRecord {
    int32_t xpAwarded;
    int32_t killXP;
    int32_t positionXP;
    int32_t levelGained;
    int32_t raceXP;
    // The eleven saved counters, in their file order.
    int32_t playTime;
    int32_t kills;
    int32_t deaths;
    int32_t wins;
    int32_t losses;
    int32_t pointsEarned;
    int32_t points;
    int32_t pointsSpent;
    int32_t level;
    int32_t xp; // compared unsigned
    int32_t xpRequired;
    float difficultyXPFactor;
    float lapRecords[kLapRecordCount]; // seconds; kNoLapRecord when none
};
static_assert(offsetof(PlayerProfileRecord, playTime) == 20 &&
              offsetof(PlayerProfileRecord, xpRequired) == 60);

extern PlayerProfileRecord gPlayerProfile;

#pragma pack(push, 1)
struct PlayerStatsFileRecord {
    int32_t playTime, kills, deaths, wins, losses, pointsEarned, points, pointsSpent, level, xp, xpRequired;
};
struct LapRecordsFileRecord {
    float lapRecords[kLapRecordCount];
};
#pragma pack(pop)
static_assert(sizeof(PlayerStatsFileRecord) == 44 && offsetof(PlayerStatsFileRecord, xpRequired) == 40);
static_assert(sizeof(LapRecordsFileRecord) == 128);

constexpr const char* kPlayerStatsFile = "drovane_res\\settings\\playerstats.bin";
constexpr const char* kLapRecordsFile = "drovane_res\\settings\\laprecords_v2.bin";

// The lap-record slot of a track id: the menu track 0 and the race tracks 1 to 3 have one, every
// other id (the arena) none (-1).
int LapTrackSlot(int trackId);
// The index of a lap record (slot x 8 + speed class x 2 + direction), or -1 when the track has no
// lap record or the speed class is out of range. Every lap-record access goes through it.
int LapRecordIndex(int trackId, int speedClass, int reverse);

// Adds to a saved counter, stopping at the ends of its type: the files may hold any value.
void CounterAdd(int32_t& counter, int64_t amount);

void PlayerProfileReset(PlayerProfileRecord& profile);
// Each reads as far as its file goes (a missing file keeps the values) and then brings the level
// into 0 to 30.
void PlayerStatsLoad(PlayerProfileRecord& profile);
void PlayerStatsSave(const PlayerProfileRecord& profile);
void LapRecordsLoad(PlayerProfileRecord& profile);
void LapRecordsSave(const PlayerProfileRecord& profile);

} // namespace drovane
