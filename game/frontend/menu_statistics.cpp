// The Statistics, World Ranking and FeedBack screens.
#include "frontend/menu_statistics.h"

#include "KestraneEngine2.h"
#include "frontend/display_modes.h"
#include "frontend/master_server.h"
#include "frontend/menu.h"
#include "frontend/menu_widgets.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "presentation/post_process.h"
#include "race/bike_records.h"
#include "race/race_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace drovane {

// Table index of the top visible row. It is clamped wherever it is used and returns to 0 while a
// page is being loaded.
int gRankingScroll = 0;
// One rating for each of rows 0 to 6, starting midway on the 0 to 10 scale. Being global, they
// outlive a visit to the screen.
int gFeedbackRatings[kFeedbackRatingCount] = {5, 5, 5, 5, 5, 5, 5};
// Once set, it switches the feedback text to the thanks and blocks a second upload.
uint8_t gFeedbackSent = 0;

namespace {

constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyHome = 36;
// The search for the player covers ranks 1 to 50, wherever the page is scrolled.
constexpr int kRankingNamesSearched = 50;
const float kWhite[4] = {1, 1, 1, 1};

// The text sizes by their base size (12, 14, ... 36).
float Size(int base) {
    // Sizes go up in twos from 12, so 18 gives index 3 and 24 gives index 6. An odd base falls to
    // the size below it, and bases outside the table take its first or last entry.
    const int i = std::clamp((base - 12) / 2, 0, kTextSizeCount - 1);
    return gTextSizes[i];
}

void Print(const char* text, float x, float y, float size, const float colour[4], bool centred = false) {
    D3DXVECTOR2 at(x, y);
    D3DXVECTOR4 c(colour[0], colour[1], colour[2], colour[3]);
    iPrint(const_cast<char*>(text), size, &at, &c, gFontUbuntu, centred);
}

// Gives the player's own ranking row the colour of their bike, fully opaque.
void PlayerColour(float out[4]) {
    for (int i = 0; i < 3; ++i)
        out[i] = gPlayerBike.colourTarget[i];
    out[3] = 1.0f;
}

// The text is built in the shared gTextBuffer but returned as a string of its own, so later
// formatting cannot change it. Rank 1 reads "- 1".
std::string RankText(int rank) {
    TextFormat(gTextBuffer, "- %d", rank);
    return gTextBuffer;
}

// The World Ranking screen's page of a row: 1-3 for rows 0-2, the lap page for the three rows
// that choose its track, class and direction.
int RowPage(int row) {
    return row <= 2 ? row + 1 : kRankingLaps;
}

// A nonzero gTrack wins over the menu's choice; only when it is 0 does the selected track decide.
int LapTrack() {
    return gTrack != 0 ? gTrack : gTrackSelected;
}

// Draws a page already loaded, which MenuScreenWorldRanking checks first. Keys move the scroll,
// the page's own profile figures are picked, RankingRowsBuild turns both into text, and the rows
// are printed.
void RankingPageDraw(int page) {
    // A held key moves one row per frame, and Page Up wins when both are down.
    if (iKeyDown(kKeyPageUp))
        gRankingScroll -= 1;
    else if (iKeyDown(kKeyPageDown))
        gRankingScroll += 1;
    gRankingScroll = std::clamp(gRankingScroll, 0, kRankingScrollMax);

    const float grey[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    Print("Scroll Up   = Page_UP", 5.0f, 10.0f, Size(16), grey);
    Print("Scroll Down = Page_Down", 5.0f, 9.5f, Size(16), grey);
    Print("Find Me     = Page_Home", 5.0f, 9.0f, Size(16), grey);

    static const char* const kCaptions[4][2] = {
        {"Kills", "Deaths"}, {"Wins", "Losses"}, {"Playtime", "Level"}, {"Fastest Lap", nullptr}};
    // Pages count from 1, so page must be 1 to 4 here. The lap page has a single column, marked by
    // the null second caption.
    const char* const* captions = kCaptions[page - 1];
    const float size = Size(18);
    Print("Rank", 0.0f, 7.0f, size, gMenuTint);
    Print("Name", 2.0f, 7.0f, size, gMenuTint);
    Print(captions[0], 7.0f, 7.0f, size, gMenuTint);
    if (captions[1]) Print(captions[1], 10.0f, 7.0f, size, gMenuTint);

    const PlayerProfileRecord& p = gPlayerProfile;
    // A float because the lap page needs a time. The other pages pass whole numbers through it,
    // which stay exact up to 16,777,216.
    float own1 = 0;
    int own2 = 0;
    switch (page) {
    case kRankingKD:
        own1 = static_cast<float>(p.kills), own2 = p.deaths;
        break;
    case kRankingWL:
        own1 = static_cast<float>(p.wins), own2 = p.losses;
        break;
    case kRankingPlayTime:
        own1 = static_cast<float>(p.playTime), own2 = p.level;
        break;
    default: {
        // A negative index means there is no record slot for this track, class and direction, so
        // the lap list is not read and the no-record time is used.
        const int i = LapRecordIndex(LapTrack(), gSpeedClass, gTrackReverse);
        own1 = i >= 0 ? p.lapRecords[i] : kNoLapRecord;
        break;
    }
    }
    // One row more than the page shows, for the player's own line when they are not among the
    // visible ranks.
    RankingRowText rows[kRankingRowsShown + 1];
    int found = -1;
    const int count =
        RankingRowsBuild(gRankingTables, page, gRankingScroll, gPlayerName, own1, own2, rows, found);
    float bike[4];
    PlayerColour(bike);
    for (int i = 0; i < count; ++i) {
        const RankingRowText& r = rows[i];
        // Rows run downwards 0.75 apart: the first at 6.0, the fifth at 3.0.
        const float y = 6.0f - 0.75f * static_cast<float>(i);
        const float* colour = r.player ? bike : kWhite;
        Print(r.rank.c_str(), 0.0f, y, size, colour);
        Print(r.name.c_str(), 2.0f, y, size, colour);
        Print(r.column1.c_str(), 7.0f, y, size, colour);
        if (!r.column2.empty()) Print(r.column2.c_str(), 10.0f, y, size, colour);
    }
    // The extra row in count means the player is off the page. Jumping puts their rank at the top
    // from the next frame, when the clamp above also holds it within the scroll limit.
    if (count > kRankingRowsShown && found >= 0 && iKeyDown(kKeyHome)) gRankingScroll = found;
}

} // namespace

// Negative times count as 0. As an example, 3725 seconds gives 62 whole minutes, of which 2 are
// left after the hour, and reads "1h : 2m : 5s".
std::string PlayTimeText(int seconds) {
    seconds = std::max(seconds, 0);
    char text[64];
    std::snprintf(text, sizeof text, "%dh : %dm : %ds", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// The same split without seconds, for the ranking column: 3725 reads "1h : 2m".
std::string PlayTimeShortText(int seconds) {
    seconds = std::max(seconds, 0);
    char text[48];
    std::snprintf(text, sizeof text, "%dh : %dm", seconds / 3600, seconds / 60 % 60);
    return text;
}

std::string LapTimeText(float seconds) {
    // The test below is written as a negation because a NaN fails every comparison. The upper
    // limit also stops the subtracting loop from running on endlessly with an infinite time. For a
    // normal lap, 83.5 loses 60 once and reads "1 : 23.500".
    int minutes = 0;
    // A time that is no number shows as none.
    if (!(seconds >= 0.0f) || seconds > 1.0e6f) seconds = kNoLapRecord;
    while (seconds >= 60.0f) {
        seconds -= 60.0f;
        ++minutes;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%d : %0.3f", minutes, seconds);
    return text;
}

// Fills text only and draws nothing. The result is the number of rows filled, with one extra when
// the player is not visible; found gets their table index, or -1.
int RankingRowsBuild(const RankingTables& tables, int page, int scroll, const char* playerName, float own1,
                     int own2, RankingRowText rows[kRankingRowsShown + 1], int& found) {
    // Clamped again so that the table indices below stay in range whatever scroll the caller
    // passes.
    scroll = std::clamp(scroll, 0, kRankingScrollMax);
    // Ranking rows hold the first 15 characters of a name.
    char name[kRankingNameLength + 1];
    RankingNameMake(playerName, name);
    // An empty name matches nothing; without this, blank table entries would be marked as the
    // player.
    const bool named = name[0] != '\0';
    const bool laps = page == kRankingLaps;
    // One conversion serves both table rows and the player's own row, so they cannot differ in
    // format.
    auto column1 = [&](float value) {
        if (laps) return LapTimeText(value);
        if (page == kRankingPlayTime) return PlayTimeShortText(static_cast<int>(value));
        return std::to_string(static_cast<int>(value));
    };
    found = -1;
    // The first match in table order wins, and the search stops there.
    for (int k = 0; k < kRankingNamesSearched && named; ++k)
        if (std::strcmp(tables.names[k], name) == 0) {
            found = k;
            break;
        }
    bool shown = false;
    for (int i = 0; i < kRankingRowsShown; ++i) {
        // The table index, one less than the rank: scroll 10 starts the page at "- 11".
        const int k = scroll + i;
        RankingRowText& r = rows[i];
        r.rank = RankText(k + 1);
        r.name = tables.names[k];
        r.player = named && std::strcmp(tables.names[k], name) == 0;
        shown = shown || r.player;
        r.column1 = column1(laps ? tables.lapTimes[k] : static_cast<float>(tables.value1[k]));
        r.column2 = laps ? std::string() : std::to_string(tables.value2[k]);
    }
    // With the player on the page no own row is added, though found is still set.
    if (shown) return kRankingRowsShown;
    RankingRowText& own = rows[kRankingRowsShown];
    // The own row takes its rank from the table but its figures from the caller, so it has values
    // even when the rank is "N/A". A find at index 30 reads "- 31".
    own.rank = found >= 0 ? RankText(found + 1) : "N/A";
    own.name = playerName;
    own.player = true;
    own.column1 = column1(own1);
    own.column2 = laps ? std::string() : std::to_string(own2);
    return kRankingRowsShown + 1;
}

void MenuScreenStatistics() {
    if (gMenuEntering)
        MenuRowsSet("Statistics", {"Level", "Kills / Deaths", "Wins / Loss", "Playtime",
                                   gMasterServerOnline ? "World Ranking" : "MstSrv Offline", "Back"});
    if (gMenuIdle) {
        const PlayerProfileRecord& p = gPlayerProfile;
        char text[kTextBufferSize];
        TextFormat(text, "%d", p.level);
        gMenuValues[0] = text;
        TextFormat(text, "%d / %d", p.kills, p.deaths);
        gMenuValues[1] = text;
        TextFormat(text, "%d / %d", p.wins, p.losses);
        gMenuValues[2] = text;
        gMenuValues[3] = PlayTimeText(p.playTime);
        if (InputMenuBack()) {
            MenuLeave(kScreenMain);
            return;
        }
    }
    MenuCursorWrap(5);
    if (!gMenuIdle) return;
    // The label is chosen on entering, but the online flag is read again at the moment of
    // selection.
    if (gMenuCursor == 4 && InputMenuSelect()) {
        if (gMasterServerOnline) MenuLeave(kScreenWorldRanking);
    } else if (gMenuCursor == 5 && InputMenuSelect()) {
        MenuLeave(kScreenMain);
    }
}

void MenuScreenWorldRanking() {
    if (gMenuEntering)
        MenuRowsSet("World Ranking",
                    {"Kills / Deaths", "Wins / Losses", "Playtime / Level", "Lap Records", "-", "-", "Back"});
    MenuCursorWrap(6);
    // Taken after the wrap, so it is a valid row for the whole frame. The mode is set before
    // TrackWidget runs below, so the widget already sees it.
    const int row = gMenuCursor;
    // The lap rows choose among the race tracks, whatever mode the player last chose.
    if (row >= 3 && row <= 5) gGameModeSelected = 2;
    if (gMenuIdle) {
        for (int i = 0; i < 3; ++i)
            gMenuValues[i].clear();
        gMenuValues[3] = TrackWidget(3);
        gMenuValues[4] = SpeedClassWidget(4);
        gMenuValues[5] = ReverseWidget(5);
        if (InputMenuBack()) {
            MenuLeave(kScreenStatistics);
            return;
        }
    }
    if (row >= 0 && row <= 5) {
        // Dims the scene so the ranking text stands out; the Back row leaves it alone.
        gSceneBrightness = 0.1f;
        const int page = RowPage(row);
        // Until the loaded page matches, each frame asks for it again and shows the waiting text,
        // so old rows are not drawn under new captions. Rows 3 to 5 share one page, so moving
        // between them does not ask for another.
        if (gRankingPageLoaded == page) {
            RankingPageDraw(page);
        } else {
            gRankingScroll = 0;
            RankingLoad(page);
            Print("Loading Data", 0.0f, 0.0f, Size(18), gMenuTint, true);
        }
    }
    if (gMenuIdle && row == 6 && InputMenuSelect()) MenuLeave(kScreenStatistics);
}

void MenuScreenFeedBack() {
    static std::string forum;
    if (gMenuEntering) {
        MenuRowsSet("FeedBack",
                    {"Overall", "Gameplay", "Performance", "Visuals", "Sound FX", "Music", "Difficulty",
                     gMasterServerOnline ? "Send >>" : "MasterSrv Offline", "Back"});
        // Read once on entering and kept in the static string, so the settings are not read again
        // on every frame that prints it.
        forum = MasterServerSettingsRead().forumPage;
    }
    if (gMenuIdle) {
        for (int i = 0; i < kFeedbackRatingCount; ++i)
            gMenuValues[i] = RatingWidget(i, gFeedbackRatings[i]);
        gSceneBrightness = 0.1f;
        // Sampled before the input is handled, so the thanks appear on the frame after Send is
        // chosen.
        const bool sent = gFeedbackSent != 0;
        const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
        const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        const float faint[4] = {1.0f, 1.0f, 1.0f, 0.5f};
        auto line = [](float y, float size, const float colour[4], const char* text) {
            TextPrintShadowed(-3.0f, y, false, text, size, colour, gFontUbuntu);
        };
        line(6, Size(24), sent ? green : orange,
             sent ? "Thank you for your Feedback" : "Send Your Feedback on Drovane");
        line(5, Size(24), faint, "- - - - - - - - - - - - - - - - - - - -");
        line(4, Size(18), kWhite,
             sent ? "We appricate you filling out the feedback form."
                  : "All feedback is welcome and the team appricates your time!");
        line(3, Size(18), kWhite,
             sent ? "This information will help us find areas of the game that need work"
                  : "Please rate the values from 0 to 10, click send when your done.");
        line(2, Size(18), kWhite,
             sent ? "Thanks again, From the team at Corvandel Designs!"
                  : "We will review all feedback, and, with your help, make Drovane a better game!");
        const std::string invite = "For anything else, talk to us on our forums: " + forum;
        line(0, Size(18), kWhite, invite.c_str());
        if (InputMenuBack()) {
            MenuLeave(kScreenMain);
            return;
        }
    }
    MenuCursorWrap(8);
    if (!gMenuIdle) return;
    if (gMenuCursor == 7 && InputMenuSelect()) {
        // Needs a connection and no earlier upload. The flag goes up right after the call, so
        // selecting Send again does nothing more.
        if (gMasterServerOnline && !gFeedbackSent) {
            MasterServerFeedbackUpload(gFeedbackRatings);
            gFeedbackSent = 1;
        }
    } else if (gMenuCursor == 8 && InputMenuSelect()) {
        MenuLeave(kScreenMain);
    }
}

} // namespace drovane
