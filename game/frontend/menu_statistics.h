// The Statistics, World Ranking and FeedBack screens: the player's own career, the world rankings
// the master server keeps, and the feedback form sent to it.
#pragma once
#include "frontend/rankings.h"

#include <cstdint>
#include <string>

namespace drovane {

constexpr int kRankingRowsShown = 20;
constexpr int kRankingScrollMax = 30; // rows 31-50 at the most
extern int gRankingScroll;            // first ranking row shown

constexpr int kFeedbackRatingCount = 7;
extern int gFeedbackRatings[kFeedbackRatingCount]; // overall, gameplay, performance, visuals, sound, music,
                                                   // difficulty
extern uint8_t gFeedbackSent;                      // at most once a program run

// "%dh : %dm : %ds" of a play time (the Statistics screen).
std::string PlayTimeText(int seconds);
// "%dh : %dm" of a play time (the ranking's column).
std::string PlayTimeShortText(int seconds);
// "%d : %0.3f": whole minutes, then the seconds left.
std::string LapTimeText(float seconds);

// One printed row of a ranking table.
struct RankingRowText {
    std::string rank, name, column1, column2;
    bool player; // in the bike's colour
};
// What a ranking page shows from the tables at the scroll: the 20 rows, and a 21st with the
// player's own values when the player is not among them. `page` 1-3 are two-column pages
// (3: column 1 a play time), 4 the lap page. Returns the row count; `found` is the player's index
// in the 50 rows, -1 when absent.
int RankingRowsBuild(const RankingTables& tables, int page, int scroll, const char* playerName, float own1,
                     int own2, RankingRowText rows[kRankingRowsShown + 1], int& found);

} // namespace drovane
