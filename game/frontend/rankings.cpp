// The ranking tables, the ranking file format and the merges.
#include "frontend/rankings.h"

#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "race/race_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace drovane {

// Keeps ranking tables as parallel columns, converts them to and from fixed-size row files, and
// merges a player's result into them. A merge puts the result in the spare last row, folds it into
// an older row of the same name if there is one, then sorts all 51 rows and can write them out.
// Whatever sorts last lands in the spare row and is overwritten by the next merge. The screen's
// shared tables go with gRankingPageLoaded, which tells whether their last load succeeded.
RankingTables gRankingTables;
int gRankingPageLoaded = -1;

namespace {

// Static storage starts as zeros, and a lap time of 0 would sort ahead of every real one, so the
// tables are cleared to 817.0 at start-up.
const bool kTablesReady = (RankingTablesClear(gRankingTables), true);

void NameFieldWrite(RankingNameField& field, const char* name) {
    std::memset(&field, 0, sizeof field);
    RankingNameMake(name, field.text);
    // RankingNameMake has ended the text within its 16 bytes, so strlen stops inside the field and
    // the length is at most 15.
    field.length = static_cast<uint32_t>(std::strlen(field.text));
    field.capacity = kRankingNameLength;
}

// Only the text is taken: the length and capacity bytes are never trusted.
void NameFieldRead(const RankingNameField& field, char out[kRankingNameLength + 1]) {
    std::memcpy(out, field.text, kRankingNameLength);
    // Ends the name even when the file's 16 text bytes hold no terminator.
    out[kRankingNameLength] = '\0';
}

void RowEmpty(RankingTables& t, int row) {
    std::memset(t.names[row], 0, sizeof t.names[row]);
    t.value1[row] = t.value2[row] = 0;
    t.lapTimes[row] = kNoLapTime;
}

// The table's row of the player's name among the first 50, or -1. Empty rows never match.
int RowOf(const RankingTables& t, const char* name) {
    // Without this, an empty player name would match the first empty row.
    if (!name[0]) return -1;
    // The last row is left out because it holds the player being merged, who would otherwise match
    // himself.
    for (int row = 0; row < kRankingRows - 1; ++row)
        if (std::strcmp(t.names[row], name) == 0) return row;
    return -1;
}

// Place i receives old row order[i], with its name, values and lap time moved together. The copy
// is needed because a row may be overwritten before its own contents have been moved.
void Reorder(RankingTables& t, const std::vector<int>& order) {
    const RankingTables old = t;
    for (int i = 0; i < kRankingRows; ++i) {
        std::memcpy(t.names[i], old.names[order[i]], sizeof t.names[i]);
        t.value1[i] = old.value1[order[i]];
        t.value2[i] = old.value2[order[i]];
        t.lapTimes[i] = old.lapTimes[order[i]];
    }
}

const char* KindName(int kind) {
    switch (kind) {
    case kRankingKD:
        return "KD";
    case kRankingWL:
        return "WL";
    case kRankingPlayTime:
        return "PLAYTIME";
    // Laps have no entry here: their callers test for that kind first, so null marks an unknown
    // kind.
    default:
        return nullptr;
    }
}

} // namespace

void RankingTablesClear(RankingTables& tables) {
    for (int row = 0; row < kRankingRows; ++row)
        RowEmpty(tables, row);
}

void RankingNameMake(const char* playerName, char out[kRankingNameLength + 1]) {
    // Reads no more than 15 characters, so a longer name is cut and the zero fill below always
    // leaves a terminator.
    const size_t n = strnlen(playerName, kRankingNameLength);
    std::memcpy(out, playerName, n);
    std::memset(out + n, 0, kRankingNameLength + 1 - n);
}

size_t RankingFileSize(int kind) {
    if (kind == kRankingLaps) return kRankingLapFileSize;
    return KindName(kind) ? kRankingIntFileSize : 0;
}

bool RankingFileRead(const char* relativePath, int kind, RankingTables& tables) {
    // Cleared before any check, so a failed read leaves empty rows and not the previous ranking.
    // The columns that the kind does not store also stay empty.
    RankingTablesClear(tables);
    const size_t size = RankingFileSize(kind);
    if (!size) return false;
    std::vector<unsigned char> bytes(size);
    if (GameFileRead(relativePath, bytes.data(), size) != static_cast<long long>(size)) return false;
    for (int row = 0; row < kRankingRows; ++row) {
        if (kind == kRankingLaps) {
            RankingLapFileRow r;
            std::memcpy(&r, bytes.data() + row * sizeof r, sizeof r);
            // A NaN compares false with everything, which would break the ordering that the lap
            // sort relies on.
            tables.lapTimes[row] = std::isnan(r.time) ? kNoLapTime : r.time;
            NameFieldRead(r.name, tables.names[row]);
        } else {
            RankingIntFileRow r;
            std::memcpy(&r, bytes.data() + row * sizeof r, sizeof r);
            tables.value1[row] = r.value1;
            tables.value2[row] = r.value2;
            NameFieldRead(r.name, tables.names[row]);
        }
    }
    return true;
}

bool RankingFileWrite(const char* relativePath, int kind, const RankingTables& tables) {
    const size_t size = RankingFileSize(kind);
    if (!size) return false;
    std::vector<unsigned char> bytes(size);
    for (int row = 0; row < kRankingRows; ++row) {
        if (kind == kRankingLaps) {
            RankingLapFileRow r;
            r.time = tables.lapTimes[row];
            NameFieldWrite(r.name, tables.names[row]);
            std::memcpy(bytes.data() + row * sizeof r, &r, sizeof r);
        } else {
            RankingIntFileRow r;
            r.value1 = tables.value1[row];
            r.value2 = tables.value2[row];
            NameFieldWrite(r.name, tables.names[row]);
            std::memcpy(bytes.data() + row * sizeof r, &r, sizeof r);
        }
    }
    return GameFileWrite(relativePath, bytes.data(), size);
}

std::string RankingLocalPath(int kind, int trackId, int speedClass, int reverse) {
    char path[kPathSize];
    if (kind == kRankingLaps) {
        const int slot = LapTrackSlot(trackId);
        // This also rejects a speed class outside 0 to 3. Track 2, class 1, reversed ends in
        // Records_LAPS_2_1_1.bin, and any non-zero reverse is written as 1.
        if (LapRecordIndex(trackId, speedClass, reverse) < 0) return "";
        std::snprintf(path, sizeof path, "drovane_res\\settings\\#Network\\Records_LAPS_%d_%d_%d.bin", slot,
                      speedClass, reverse ? 1 : 0);
    } else if (const char* name = KindName(kind)) {
        std::snprintf(path, sizeof path, "drovane_res\\settings\\#Network\\Records_%s.bin", name);
    } else {
        return "";
    }
    return path;
}

void RankingLoad(int kind) {
    // Reset first, so an unknown kind or a failed read cannot leave the earlier page marked as
    // loaded.
    gRankingPageLoaded = -1;
    const int track = gTrack != 0 ? gTrack : gTrackSelected;
    const std::string path = RankingLocalPath(kind, track, gSpeedClass, gTrackReverse);
    if (!path.empty() && RankingFileRead(path.c_str(), kind, gRankingTables)) gRankingPageLoaded = kind;
}

void RankingMerge(RankingTables& t, int32_t value1, int32_t value2, const char* playerName,
                  const char* relativePath) {
    const int spare = kRankingRows - 1;
    RankingNameMake(playerName, t.names[spare]);
    t.value1[spare] = value1;
    t.value2[spare] = value2;
    const int found = RowOf(t, t.names[spare]);
    if (found >= 0) {
        if (static_cast<uint32_t>(value1) >= static_cast<uint32_t>(t.value1[found])) {
            t.value1[found] = value1;
            t.value2[found] = value2;
        }
        // The result now lives in the player's older row, so the spare is emptied to keep the name
        // from appearing twice.
        RowEmpty(t, spare);
    }
    std::vector<int> order(kRankingRows);
    for (int i = 0; i < kRankingRows; ++i)
        order[i] = kRankingRows - 1 - i; // equal values end in the reverse of their order
    // Since the order starts from the last row, a newcomer in the spare row goes ahead of rows
    // with an equal value1.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return t.value1[a] > t.value1[b]; });
    Reorder(t, order);
    // The KD, WL and PLAYTIME files share one row layout, so this kind gives the right format for
    // all three; the path alone decides which ranking is replaced.
    if (relativePath) RankingFileWrite(relativePath, kRankingKD, t);
}

void LapRankingMerge(RankingTables& t, float time, const char* playerName, const char* relativePath) {
    const int spare = kRankingRows - 1;
    RankingNameMake(playerName, t.names[spare]);
    t.lapTimes[spare] = std::isnan(time) ? kNoLapTime : time;
    const int found = RowOf(t, t.names[spare]);
    if (found >= 0) {
        // The quicker time stays: a new 61.5 leaves an older 60.0 alone, while a new 58.0 replaces
        // it.
        if (t.lapTimes[found] >= t.lapTimes[spare]) t.lapTimes[found] = t.lapTimes[spare];
        RowEmpty(t, spare);
    }
    std::vector<int> order(kRankingRows);
    for (int i = 0; i < kRankingRows; ++i)
        order[i] = i;
    // Here the order starts from the first row, so a newcomer goes behind equal times, and one
    // without a time goes behind the empty rows.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return t.lapTimes[a] < t.lapTimes[b]; });
    Reorder(t, order);
    if (relativePath) RankingFileWrite(relativePath, kRankingLaps, t);
}

} // namespace drovane
