// The player profile record, its reset, and playerstats.bin and laprecords_v2.bin.
#include "frontend/player_profile.h"

#include "KestraneEngine2.h"
#include "frontend/game_files.h"
#include "frontend/settings_file.h"

#include <algorithm>
#include <cstring>

namespace drovane {

// Holds the one career profile of the running game and moves it to and from two flat files. The
// eleven counters from playTime to xpRequired lie side by side in memory in file order, so loading
// and saving treat them as one run of int32_t values. Loading overlays only the values a file
// supplies, so a caller that wants defaults for the rest must reset the record first.
PlayerProfileRecord gPlayerProfile;

namespace {

// The profile's counters as the file lays them out.
int32_t* Counters(PlayerProfileRecord& p) {
    return &p.playTime;
}

} // namespace

int LapTrackSlot(int trackId) {
    return trackId >= 0 && trackId <= 3 ? trackId : -1;
}

int LapRecordIndex(int trackId, int speedClass, int reverse) {
    const int slot = LapTrackSlot(trackId);
    if (slot < 0 || speedClass < 0 || speedClass > 3) return -1;
    // Track 2, speed class 3, reversed gives 2 x 8 + 3 x 2 + 1 = 23; the highest result, 31, is
    // the last of the 32 records.
    return slot * 8 + speedClass * 2 + (reverse ? 1 : 0);
}

void PlayerProfileReset(PlayerProfileRecord& profile) {
    // The zeroing stops short of difficultyXPFactor: that field and the lap times after it get
    // their values below.
    std::memset(&profile, 0, offsetof(PlayerProfileRecord, difficultyXPFactor));
    profile.xpRequired = static_cast<int32_t>(iFloatInterpolate(0, 0, kMaxLevel, 50, 3000));
    profile.difficultyXPFactor = iFloatInterpolate(static_cast<float>(gAIDifficulty), 0, 4, 0.5f, 2);
    for (float& t : profile.lapRecords)
        t = kNoLapRecord;
}

void CounterAdd(int32_t& counter, int64_t amount) {
    // Clamping the amount first keeps this 64-bit sum from overflowing: 2,147,483,000 + 1,000
    // makes 2,147,484,000, which is stored as 2,147,483,647.
    const int64_t sum = int64_t(counter) + std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX);
    counter = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void PlayerStatsLoad(PlayerProfileRecord& profile) {
    PlayerStatsFileRecord file;
    const long long size = GameFileRead(kPlayerStatsFile, &file, sizeof file);
    const int32_t* values = &file.playTime;
    // Only whole counters are taken: a size of 10 fills playTime and kills, a negative size none.
    for (long long i = 0; i < 11 && (i + 1) * 4 <= size; ++i)
        Counters(profile)[i] = values[i];
    if (profile.level < 0) profile.level = 0;
    if (profile.level > kMaxLevel) profile.level = kMaxLevel;
    if (profile.xp < 0) profile.xp = 0; // compared unsigned, it would buy a million levels
    LapRecordsLoad(profile);
}

void PlayerStatsSave(const PlayerProfileRecord& profile) {
    PlayerStatsFileRecord file;
    std::memcpy(&file, &profile.playTime, sizeof file);
    GameFileWrite(kPlayerStatsFile, &file, sizeof file);
    LapRecordsSave(profile);
}

void LapRecordsLoad(PlayerProfileRecord& profile) {
    LapRecordsFileRecord file;
    const long long size = GameFileRead(kLapRecordsFile, &file, sizeof file);
    for (long long i = 0; i < kLapRecordCount && (i + 1) * 4 <= size; ++i)
        profile.lapRecords[i] = file.lapRecords[i];
}

void LapRecordsSave(const PlayerProfileRecord& profile) {
    LapRecordsFileRecord file;
    std::memcpy(file.lapRecords, profile.lapRecords, sizeof file);
    GameFileWrite(kLapRecordsFile, &file, sizeof file);
}

} // namespace drovane

namespace drovane {
namespace {
// The profile starts reset, as the program loads.
const bool kProfileReset = (PlayerProfileReset(gPlayerProfile), true);
} // namespace
} // namespace drovane
