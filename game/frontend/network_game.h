// The network game: the server and client states the menus set, the worker step that starts and
// stops the library's sessions, the lobby tables, the chat overlay, and the per-tick exchange of
// the value slot map (network_game_exchange.cpp).
//
// Every function here runs with gEngineLock held: the main thread holds it for its whole frame
// (the receives, the chat) and the worker for its whole pass (the sends, NetStateUpdate), so no two
// of them and no two network calls ever overlap, and the lobby tables need no lock of their own.
#pragma once
#include "race/bike_records.h"

#include <cstdint>
#include <string>

namespace drovane {

constexpr int kNetMaxClients = 8;                  // the tables below hold this many clients
constexpr int kNetMaxPlayers = kNetMaxClients + 1; // the host is player 0
constexpr int kNetNameSlots = 10;
constexpr int kNetSentIntCount = 2000;
constexpr int kNetBikeBlock = 41; // per-bike values: base + player (or host-side bike) index
constexpr int kNetUpgradeValues = 24;
constexpr int kNetChatLines = 4;
constexpr int kNetChatInputMax = 70;
constexpr int kNetConnectTicksMax = 240;
constexpr size_t kNetNameMax = 32;       // characters a received name keeps
constexpr size_t kNetChatTextMax = 255;  // characters a received chat line keeps

// The int table's slot map (base indices; per-player values add the player index).
enum NetIntSlot : int {
    kNetIntSlowToggle = 0,
    kNetIntHeartbeat = 1, // + machine id
    kNetIntSendInterval = 10,
    kNetIntAICountSelected = 11,
    kNetIntAIDifficulty = 12,
    kNetIntPlayerCount = 13,
    kNetIntRaceState = 14,
    kNetIntSpeedClass = 15,
    kNetIntGameMode = 16,
    kNetIntTrack = 17,
    kNetIntReverse = 18,
    kNetIntTimeRemaining = 19,
    kNetIntDriveState = 20,
    kNetIntPrimaryFiring = 61,
    kNetIntSecondaryEvent = 102,
    kNetIntLockTarget = 143,
    kNetIntUtility = 184,
    kNetIntRegenCause = 225,
    kNetIntDrifting = 266,
    kNetIntEnergy = 277,
    kNetIntKills = 318,
    kNetIntDeaths = 329,
    kNetIntUpgrades = 340, // + 41 k + player, k < 24
    kNetIntPosition = 1324, // + player: the host's race positions, which every machine shows
    kNetIntReady = 1500,
};
constexpr int kNetVec3Colour = 61; // + player; vec3 0 .. 40 are the locations

// Table widths the slot map needs (values per client).
constexpr int kNetNeedInts = kNetIntReady + kNetMaxPlayers; // 1,509
constexpr int kNetNeedVec3 = kNetVec3Colour + kNetMaxPlayers;
constexpr int kNetNeedBikeSlots = kNetBikeBlock; // vec2, vec3 locations, quaternions

// --- Session globals --------------------------------------------------------------------------
extern char gServerPort[1024];
extern char gClientPort[1024];
extern char gHostPassword[1024]; // a protocol token; never logged or shown
extern uint8_t gNetLanGame;
extern int gNetConnectTicks;
extern int gNetSendInterval; // 3 internet, 2 LAN
extern uint8_t gRaceCountdownRequest;

// --- Lobby tables ------------------------------------------------------------------------------
extern std::string gNetPlayerNames[kNetNameSlots];
extern std::string gNetSentNames[kNetNameSlots];
extern int gNetSentInts[kNetSentIntCount];
extern float gNetSentColours[kMaxBikes][3];
extern int gNetPlayerReady[kNetNameSlots];
extern int gNetSlowToggle;
extern int gNetHeartbeat;
extern uint8_t gNetSnapshotChanged;

// --- Chat overlay --------------------------------------------------------------------------------
struct NetChatLine {
    std::string sender;
    std::string text;
    int age = 0;
};
extern NetChatLine gNetChatHistory[kNetChatLines]; // newest first
extern int gNetChatDisplayTime;
extern std::string gNetChatInput;
extern uint8_t gNetChatOpen;
extern uint8_t gNetChatPanelShown; // the connected-players panel

// --- Table widths ---------------------------------------------------------------------------------
// The library's limits as it reads them from _res\settings\arrays.ini, and whether they hold the
// slot map (the widths above; to host, also at most 8 clients). Checked once at start-up; a
// session the tables cannot hold is refused, with gNetUnusableText saying why.
struct NetTableLimits {
    int maxClients = 0;
    int ints = 0, vec2 = 0, vec3 = 0, quats = 0;
};
NetTableLimits NetTableLimitsRead();
// "" when the limits hold the slot map, else the reason.
std::string NetTableLimitsProblem(const NetTableLimits& limits);
void NetTablesCheck();
extern uint8_t gNetUsable;     // the widths hold the slot map: joining is allowed
extern uint8_t gNetHostUsable; // and the client count too: hosting is allowed
extern std::string gNetUnusableText;

// --- Life cycle -------------------------------------------------------------------------------------
void NetworkGameGlobalsInit();
void NetworkGameGlobalsFree();
void NetSessionReset();
void NetPlayerSlotsReset();
void NetLobbyReset();
void NetStateUpdate();
void NetClientConnect();
void NetServerStop();
void NetClientStop();
// An internet game's host keeps its lobby listed on the master server while there is room,
// and delists it when full (every frame of a running server; the listing's own timer decides).
void NetHostListingUpdate();
// The race signal received from the host (network int 14), acted on once per change.
void NetRaceStateAct(int received);

// Per frame while a session runs (the race simulation calls it ChatUpdate).
void NetChatOverlayUpdate();
inline void ChatUpdate() {
    NetChatOverlayUpdate();
}
// A peer's text as the game shows it: at most max characters, control characters as '?'.
std::string NetTextAsData(const char* text, size_t max);
// One received chat line into the history (the oldest drops out).
void NetChatLineAdd(const char* sender, const char* text);
// The chat input's answer to one typed character (iTypedChar): -1 Enter sends a non-empty input.
void NetChatTyped(int typed);

// --- The per-tick exchange ------------------------------------------------------------------------
void NetServerSend();
void NetClientSend();
void NetServerReceive();
void NetClientReceive();

// On a client, after its own ranking: every bike's race position as the host ranked it, so that
// all machines agree on the places (each machine's own view of the others lags).
void NetClientPositionsApply();

// On the client with machine id m: the player whose bike AI record j carries.
inline int NetClientRecordPlayer(int record, int machineId) {
    return record <= machineId ? record : record + 1;
}

} // namespace drovane
