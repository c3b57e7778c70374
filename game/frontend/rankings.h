// The world rankings: the in-memory tables the World Ranking screen shows, the ranking files the
// master server keeps (51 fixed rows, no header), and the merge of the player's values into them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace drovane {

constexpr int kRankingRows = 51; // 50 shown and one spare
constexpr int kRankingNameLength = 15;
constexpr float kNoLapTime = 817.0f;

enum RankingKind { kRankingKD = 1, kRankingWL = 2, kRankingPlayTime = 3, kRankingLaps = 4 };

#pragma pack(push, 1)
// A name as the ranking files hold it: four zero bytes, the text (at most 15 characters and its
// terminator), its length and the capacity 15.
struct RankingNameField {
    uint32_t zero;
    char text[kRankingNameLength + 1];
    uint32_t length;
    uint32_t capacity;
};
struct RankingIntFileRow {
    int32_t value1;
    int32_t value2;
    RankingNameField name;
};
struct RankingLapFileRow {
    float time;
    RankingNameField name;
};
#pragma pack(pop)
static_assert(sizeof(RankingNameField) == 28 && offsetof(RankingNameField, length) == 20);
static_assert(sizeof(RankingIntFileRow) == 36 && offsetof(RankingIntFileRow, name) == 8);
static_assert(sizeof(RankingLapFileRow) == 32 && offsetof(RankingLapFileRow, name) == 4);
constexpr size_t kRankingIntFileSize = kRankingRows * sizeof(RankingIntFileRow); // 1,836
constexpr size_t kRankingLapFileSize = kRankingRows * sizeof(RankingLapFileRow); // 1,632

struct RankingTables {
    char names[kRankingRows][kRankingNameLength + 1];
    int32_t value1[kRankingRows];
    int32_t value2[kRankingRows];
    float lapTimes[kRankingRows];
};

extern RankingTables gRankingTables;
extern int gRankingPageLoaded; // the kind in the tables, -1 none

// Empty names, values 0, lap times 817.0.
void RankingTablesClear(RankingTables& tables);
// A player's name as a ranking row holds it: the first 15 characters.
void RankingNameMake(const char* playerName, char out[kRankingNameLength + 1]);

// The file size of a kind's ranking.
size_t RankingFileSize(int kind);
// Reads a ranking file (a path relative to the program folder) into the tables; only a file of
// exactly its kind's size is taken (names always terminated, lap times that are not numbers
// empty). False, with the tables cleared, otherwise.
bool RankingFileRead(const char* relativePath, int kind, RankingTables& tables);
bool RankingFileWrite(const char* relativePath, int kind, const RankingTables& tables);

// The local copy of a kind's ranking: "" for a lap ranking of a track without lap records.
std::string RankingLocalPath(int kind, int trackId, int speedClass, int reverse);
// The screen's tables from the local copy of a kind; laps for the loaded track (or the chosen one
// on the menu track), speed class and direction. The page stays -1 when there is no valid copy.
void RankingLoad(int kind);

// The player's values into the 50-row table (a row of the same name takes them only when value1
// is no lower), sorted highest value1 first, rows of equal value1 in the reverse of their earlier
// order; then the 51 rows are written to path (when given).
void RankingMerge(RankingTables& tables, int32_t value1, int32_t value2, const char* playerName,
                  const char* relativePath);
// The same for lap times: a row of the same name takes the time only when it is no slower;
// sorted fastest first, equal times in their earlier order.
void LapRankingMerge(RankingTables& tables, float time, const char* playerName, const char* relativePath);

} // namespace drovane
