// The Multi Player, Network Host and Network Client screens.
#include "frontend/menu_multiplayer.h"

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "frontend/display_modes.h"
#include "frontend/master_server.h"
#include "frontend/menu.h"
#include "frontend/menu_play.h"
#include "frontend/menu_widgets.h"
#include "frontend/network_game.h"
#include "frontend/race_names.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "presentation/post_process.h"
#include "race/bike_records.h"
#include "race/race_state.h"
#include "race/start_grid.h"

#include <algorithm>
#include <cstdio>

namespace drovane {

// Runs the three multiplayer menu screens, one of them per frame. They do no networking
// themselves: setting gNetServerState or gNetClientState to 1 asks for a start and -1 for a stop,
// while gGameSearchState brings back the answer of an internet search. gNetLanGame, set on the
// first screen, decides whether the lobbies deal with the master server. While a lobby is up it
// repositions and recolours the shared bike records every frame, so the ways back out go through
// Leave, which puts the bikes back.
uint8_t gNoGamesWarning = 0;

namespace {

const float kWhite[4] = {1, 1, 1, 1};
const float kRed[4] = {1, 0, 0, 1};
const float kFaint[4] = {1, 1, 1, 0.5f};
constexpr float kHiddenDepth = 5000.0f;

// Base sizes step by 2 from 12, so 18 gives entry 3 and 24 gives entry 6. The clamp keeps a size
// outside the table on its first or last entry.
float Size(int base) {
    return gTextSizes[std::clamp((base - 12) / 2, 0, kTextSizeCount - 1)];
}

// A warning block at x -3: its red heading, the dashed line and the white lines from y 4 down.
void WarningBlock(const char* heading, std::initializer_list<const char*> lines) {
    gSceneBrightness = 0.1f;
    TextPrintShadowed(-3.0f, 6.0f, false, heading, Size(24), kRed, gFontUbuntu);
    TextPrintShadowed(-3.0f, 5.0f, false, "- - - - - - - - - - - - - - - - - - - -", Size(24), kFaint,
                      gFontUbuntu);
    // Each line sits 1 lower than the one before, so a block of five fills y 4 down to 0.
    float y = 4.0f;
    for (const char* line : lines) {
        TextPrintShadowed(-3.0f, y, false, line, Size(18), kWhite, gFontUbuntu);
        y -= 1.0f;
    }
}

// The internet game's listing and its local copy go.
void ListingRemove() {
    // A LAN game never gets a listing, so there is nothing to take down.
    if (gNetLanGame) return;
    MasterServerGameDelete();
    MasterServerGameFileRemove();
}

// Puts a bike upright and at rest: the orientation is the identity quaternion and the speed is
// zeroed. A positive drop lowers it, so a drop of 5000 on a grid place at y 0 gives y -5000.
void BikePlace(BikeRecord& bike, const float at[3], float drop) {
    bike.location[0] = at[0];
    bike.location[1] = at[1] - drop;
    bike.location[2] = at[2];
    bike.orientation[0] = bike.orientation[1] = bike.orientation[2] = 0.0f;
    bike.orientation[3] = 1.0f;
    bike.speed = 0.0f;
}

// Writes the target colour as well as the shown one. OwnColour therefore keeps the bike grey until
// something has written a new colourTarget.
void Grey(BikeRecord& bike) {
    for (int i = 0; i < 3; ++i)
        bike.colour[i] = bike.colourTarget[i] = 0.6f;
}

void OwnColour(BikeRecord& bike) {
    for (int i = 0; i < 3; ++i)
        bike.colour[i] = bike.colourTarget[i];
}

// Bounds the loops over gAIBikes whatever gAICount holds; a negative count gives no bikes.
int AISlots() {
    return std::clamp(gAICount, 0, kAIBikeSlots);
}

// Every frame of the lobbies on the menu track: the lobby's bikes stand on the grid, free slots
// grey, free slots beyond the chosen field out of sight below it.
void LobbyPlace(bool host) {
    if (gTrack != 0) return;
    OwnColour(gPlayerBike);
    // The host stands on place 0 and the client with id 0 on place 1, matching the host's layout,
    // where gAIBikes[i] takes place i + 1. An id of -1 gives place 0.
    const int own = host ? 0 : std::clamp(gNetMachineId + 1, 0, kStartGridSlots - 1);
    BikePlace(gPlayerBike, gStartGrid[own], 0.0f);
    for (int i = 0; i < AISlots(); ++i) {
        AIBikeRecord& bike = gAIBikes[i];
        // The first gNetPlayerCount records stand for the players who have joined; the rest are
        // free slots.
        const bool player = i < gNetPlayerCount;
        if (player)
            OwnColour(bike);
        else
            Grey(bike);
        // A client changes only the colours of the other bikes; their places and control modes are
        // set here on the host alone.
        if (!host) continue;
        if (!player) bike.controlMode = kBikeNoDriver;
        const int slot = std::min(i + 1, kStartGridSlots - 1);
        // With 2 players joined and 5 selected, bikes 0-1 show their own colours, 2-4 stand grey
        // on the grid and 5 upwards are dropped out of sight. A joined player is never dropped,
        // even beyond the selected count.
        BikePlace(bike, gStartGrid[slot], !player && i >= gAICountSelected ? kHiddenDepth : 0.0f);
    }
}

void Leave(int screen) {
    MenuLeave(screen);
    LobbyBikesReset();
}

} // namespace

void LobbyBikesReset() {
    // Outside a lobby the AI bikes take the places from 0 and the player the one after them: with
    // 7 AI bikes they fill 0-6 and the player gets 7.
    const int own = std::clamp(gAICount, 0, kStartGridSlots - 1);
    BikePlace(gPlayerBike, gStartGrid[own], 0.0f);
    for (int i = 0; i < AISlots(); ++i) {
        AIBikeRecord& bike = gAIBikes[i];
        BikePlace(bike, gStartGrid[std::min(i, kStartGridSlots - 1)], 0.0f);
        bike.colourDirty = 1;
        // Undoes only the mode LobbyPlace sets on free slots; a bike in another control mode keeps
        // it.
        if (bike.controlMode == kBikeNoDriver) bike.controlMode = kBikeComputer;
    }
}

void MenuScreenMultiPlayer() {
    static bool searchAsked = false;
    if (gMenuEntering) {
        // A search asked for on an earlier visit does not move this one on.
        searchAsked = false;
        MenuRowsSet("Multi Player", {gMasterServerOnline ? "Internet - Search" : "MasterSrv Offline",
                                     "Internet - Region", "Lan - Host", "Lan - Join", "Back"});
    }
    // A search runs on the master server's worker; its answer arrives on a later frame.
    if (searchAsked && gGameSearchState == kGameSearchFound) {
        // Flag and state are both cleared before leaving, so that one answer moves the menu on
        // once.
        searchAsked = false;
        gGameSearchState = kGameSearchIdle;
        gNetClientState = 1;
        MenuLeave(kScreenNetworkClient);
        return;
    }
    if (searchAsked && (gGameSearchState == kGameSearchNoneFound || gGameSearchState == kGameSearchOffline)) {
        searchAsked = false;
        // Has to be worked out before the state goes back to idle on the next line. Finding no
        // game turns this machine into the host, unless its hosting right was revoked; an offline
        // answer never does.
        const bool mayHost = gGameSearchState == kGameSearchNoneFound && !gHostingRevoked;
        gGameSearchState = kGameSearchIdle;
        if (mayHost) {
            gNetServerState = 1;
            MenuLeave(kScreenNetworkHost);
            return;
        }
        if (gHostingRevoked) gNoGamesWarning = 1;
        MasterServerGameFileRemove();
    }
    if (gMenuIdle) {
        gMenuValues[0] = gNoGamesWarning ? "No Games" : "";
        gMenuValues[1] = RegionWidget(1);
        if (gNoGamesWarning) {
            TextPrintShadowed(-3.0f, 6.0f, false, "Warning: No Games Found - Unable to Host", Size(24), kRed,
                              gFontUbuntu);
            TextPrintShadowed(-3.0f, 5.0f, false, "- - - - - - - - - - - - - - - - - - - -", Size(24), kFaint,
                              gFontUbuntu);
            const char* lines[] = {
                "There are currently no active games to join",
                "Your hosting permissions have been revoked due to previous Firewall Failure",
                "Please ensure ports 6001-6002 TCP+UDP are forwarded on your router", "Then Restart the game",
                "Note: You will no longer be allowed to Host Games"};
            for (int i = 0; i < 5; ++i)
                TextPrintShadowed(-3.0f, 4.0f - static_cast<float>(i), false, lines[i], Size(18), kWhite,
                                  gFontUbuntu);
        }
        if (InputMenuBack()) {
            // A text entry left on would block select and back on the next screen too.
            gMenuTextEntry = 0;
            Leave(kScreenMain);
            return;
        }
    }
    MenuCursorWrap(4);
    if (!gMenuIdle || !InputMenuSelect()) return;
    switch (gMenuCursor) {
    case 0:
        // Select is ignored while offline or while a search is still running, so a second press
        // starts no second search.
        if (!gMasterServerOnline || gGameSearchState == kGameSearchRunning) break;
        gNoGamesWarning = 0;
        gNetSendInterval = 3;
        gNetLanGame = 0;
        MasterServerGameFind();
        searchAsked = true;
        break;
    case 2:
        gNetSendInterval = 2;
        gNetLanGame = 1;
        // Hosting is requested at once, whereas Lan - Join leaves gNetClientState alone: the
        // client screen raises it on Connect, after the address can be typed.
        gNetServerState = 1;
        MenuLeave(kScreenNetworkHost);
        break;
    case 3:
        gNetSendInterval = 2;
        gNetLanGame = 1;
        MenuLeave(kScreenNetworkClient);
        break;
    case 4:
        Leave(kScreenMain);
        break;
    // Row 1 needs no action on select, since RegionWidget handles it above.
    default:
        break;
    }
}

void MenuScreenNetworkHost() {
    if (gMenuEntering)
        MenuRowsSet("Network Host", {"Start", "GameMode", "Track", "Reverse", "Speed Class", "Ai - Count",
                                     "Ai - Difficulty", "Back"});
    // Called in every phase, not just when idle, so the bikes hold their places while the rows fly
    // in and out.
    LobbyPlace(true);
    if (gMenuIdle) {
        gMenuValues[0].clear();
        RaceChoiceValuesSet(1);
        // Checked every idle frame, so the listing follows the lobby. If the server takes 8
        // clients, the game is listed with up to 6 joined and removed at 7; when a player drops
        // out it is written again.
        if (!gNetLanGame) {
            if (gHostingRevoked)
                WarningBlock("Warning: Game Removed (Firewall Failure)",
                             {"Your game has been deleted from the master server",
                              "A Client was unable to connect to your game due to your firewall",
                              "Please ensure ports 6001-6002 TCP+UDP are forwarded on your router",
                              "Then Restart the game", "Note: You will no longer be allowed to Host Games"});
            else if (gNetPlayerCount < iNetServerMaxClientCount() - 1)
                MasterServerGameWrite();
            else
                MasterServerGameDelete();
        }
        // The back input counts only while nobody has joined and no text is being typed. The Back
        // row leaves with players present as well.
        if (!gMenuTextEntry && gNetPlayerCount == 0 && InputMenuBack()) {
            ListingRemove();
            gNetServerState = -1;
            Leave(kScreenMultiPlayer);
            return;
        }
    }
    MenuCursorWrap(7);
    if (!gMenuIdle) return;
    if (gMenuCursor == 0 && InputMenuSelect()) {
        // Start does nothing until at least one player has joined.
        if (gNetPlayerCount < 1) return;
        // The listing goes first, so that a search no longer offers a game that is starting.
        // Clearing gMenuOpen comes last and hands over to the menu's closing step.
        ListingRemove();
        gNetRaceState = -1;
        MenuRaceStartSounds();
        gMenuOpen = 0;
    } else if (gMenuCursor == 7 && InputMenuSelect()) {
        ListingRemove();
        gNetServerState = -1;
        Leave(kScreenMultiPlayer);
    }
}

void MenuScreenNetworkClient() {
    if (gMenuEntering)
        MenuRowsSet("Network Client", {"Connect", "IP Address", "GameMode", "Track", "Reverse", "Speed Class",
                                       "Ai - Count", "Ai - Difficulty", "Back"});
    LobbyPlace(false);
    if (gMenuIdle) {
        static const char* const kStates[3] = {"No Connection", "Connecting", "Established"};
        // The range test guards the array index as well: a stopped client at -1 shows an empty
        // value.
        gMenuValues[0] = gNetClientState >= 0 && gNetClientState <= 2 ? kStates[gNetClientState] : "";
        // The search sets the state to 1 before it opens this screen, so 0 in an internet game
        // means that the connection attempt has ended without success.
        if (!gNetLanGame && gNetClientState == 0) {
            MasterServerHostFailed();
            WarningBlock("Warning: Unable to Connect (Host Failure)",
                         {"The host of this game has: 1=Firewall issues, or, 2=No longer hosting",
                          "This game has now been deleted from the Master Server",
                          "The Host has been informed and had their ability to host revoked.",
                          "Please click Back and try again"});
        }
        if (gNetLanGame && gNetClientState == 0 && gMenuCursor == 1) {
            // Enter on an empty address keeps the one typed before.
            const std::string typed = TextEntryWidget(1, gLanAddress, nullptr);
            // Copies through "%s", so a percent sign in the typed text stays plain text, and cuts
            // an address too long for the array.
            std::snprintf(gLanAddress, sizeof gLanAddress, "%s", typed.c_str());
        }
        gMenuValues[1] = gNetLanGame ? std::string(gLanAddress) : gNetFoundGameAddress;
        // The race choices are shown as plain text and not through the widgets used on the host
        // screen, so a client can read but not change them.
        gMenuValues[2] = gRaceNames.gameMode;
        gMenuValues[3] = gRaceNames.track;
        gMenuValues[4] = gRaceNames.direction;
        gMenuValues[5] = gRaceNames.speedClass;
        char count[kTextShortSize];
        TextFormatShort(count, "%i", gAICountSelected);
        gMenuValues[6] = count;
        gMenuValues[7] = gRaceNames.difficulty;
        if (!gMenuTextEntry && InputMenuBack()) {
            if (!gNetLanGame) MasterServerGameFileRemove();
            gNetClientState = -1;
            Leave(kScreenMultiPlayer);
            return;
        }
    }
    MenuCursorWrap(8);
    if (!gMenuIdle) return;
    if (gMenuCursor == 0 && InputMenuSelect()) {
        // Connect works only for a LAN game that is not connected; pressing it while connecting or
        // established changes nothing. An internet game is already connecting when the screen
        // opens.
        if (gNetLanGame && gNetClientState == 0) gNetClientState = 1;
    } else if (gMenuCursor == 8 && InputMenuSelect()) {
        if (!gNetLanGame) MasterServerGameFileRemove();
        gNetClientState = -1;
        Leave(kScreenMultiPlayer);
    }
}

} // namespace drovane
