// The network game's session: start and stop on the worker, the client's connection wait, the
// lobby tables and their resets, the race signal, the table-width check and the chat overlay.
#include "frontend/network_game.h"

#include "KestraneEngine2.h"
#include "KestraneEngine2_RakNet.h"
#include "frontend/display_modes.h"
#include "frontend/master_server.h"
#include "frontend/menu.h"
#include "frontend/settings_file.h"
#include "frontend/text_format.h"
#include "presentation/post_process.h"
#include "race/game_input.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/race_tables.h"
#include "win32/profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace drovane {

// Two state variables drive the session: gNetServerState and gNetClientState, where 1 asks for a
// start, 2 means running, -1 asks for a stop and 0 is idle. NetStateUpdate acts on these requests,
// so other code sets a state and lets it do the work. NetTablesCheck must have run for the usable
// flags it consults to reflect the library's real limits. Separately, NetRaceStateAct turns the
// received race signal into single actions, and NetChatOverlayUpdate receives, ages and draws the
// chat each frame.
char gServerPort[1024] = "6001";
char gClientPort[1024] = "6002";
char gHostPassword[1024] = "BRAMBLE";
uint8_t gNetLanGame = 0;
// Counts calls of NetClientConnect. 0 also means that the client has not been started yet, so it
// must be back at 0 before a new attempt.
int gNetConnectTicks = 0;
int gNetSendInterval = 3;
uint8_t gRaceCountdownRequest = 0;

std::string gNetPlayerNames[kNetNameSlots];
std::string gNetSentNames[kNetNameSlots];
int gNetSentInts[kNetSentIntCount];
float gNetSentColours[kMaxBikes][3];
int gNetPlayerReady[kNetNameSlots];
int gNetSlowToggle = 0;
int gNetHeartbeat = 0;
uint8_t gNetSnapshotChanged = 0;

NetChatLine gNetChatHistory[kNetChatLines];
// Measured in overlay updates, not in seconds. The last kChatFadeFrames of it are the fade, so it
// should stay above that number.
int gNetChatDisplayTime = 1200;
std::string gNetChatInput;
uint8_t gNetChatOpen = 0;
uint8_t gNetChatPanelShown = 0;

uint8_t gNetUsable = 1;
uint8_t gNetHostUsable = 1;
std::string gNetUnusableText;

// Shared with the exchange.
int gNetServerHeartbeats[kNetMaxClients];
uint8_t gNetServerHeartbeatChanged[kNetMaxClients];
int gNetLastSlowToggle = 0;
// The last race signal already handled, which lets a signal that is received repeatedly act once.
int gNetRaceStateActed = 0;

namespace {

constexpr const char* kNoConnection = "No Connection";
constexpr int kChatFadeFrames = 300;
constexpr int kKeyT = 84, kKeyBackspace = 8;

// Gives the AI bikes back to the computer when a session ends; otherwise a bike would keep the
// control mode it had in the network game.
void AIControlModesReset() {
    for (AIBikeRecord& r : gAIBikes)
        r.controlMode = kBikeComputer;
}

// The chat sound slot (the seventh menu sound) for arrival, typing and deletion.
void ChatSound() {
    SOUND* s = gMenuSounds[kMenuSoundCount - 1].sound;
    if (!s) return;
    // Stopping first restarts the sound, so quick typing is heard key by key.
    if (iSoundPlaying(s)) iSoundStop(s);
    iSoundPlay(s, 0, false);
}

// Runs the initialiser before main. It must stay below the globals of this file: they are
// constructed in order of definition, and NetworkGameGlobalsInit assigns to the std::string tables
// above.
struct GlobalsInit {
    GlobalsInit() { NetworkGameGlobalsInit(); }
} gGlobalsInit;

// The profile call takes its default as text, hence the formatted fallback. A value that is zero,
// negative or not a number comes back as 1.
int LimitRead(const char* key, int fallback, const char* file) {
    char def[16], text[260];
    std::snprintf(def, sizeof def, "%d", fallback);
    GetPrivateProfileStringA("OBJECT LIMITS", key, def, text, sizeof text, file);
    return std::max(1, std::atoi(text));
}

} // namespace

// --- Table widths ---------------------------------------------------------------------------------

NetTableLimits NetTableLimitsRead() {
    // The library's own reading: without the file it keeps 100 clients and its built-in widths,
    // a missing key keeps 8 clients and the same widths.
    static const char kFile[] = "_res\\settings\\arrays.ini";
    NetTableLimits l{100, 2000, 100, 100, 100};
    // The file is opened only to learn whether it exists, because a missing file and a missing key
    // lead to different client counts.
    if (FILE* f = std::fopen("_res/settings/arrays.ini", "rb"))
        std::fclose(f);
    else
        return l;
    l.maxClients = LimitRead("NetworkClientConnection", 8, kFile);
    l.ints = LimitRead("NetworkPacketValueInt", l.ints, kFile);
    l.vec2 = LimitRead("NetworkPacketValueVec2", l.vec2, kFile);
    l.vec3 = LimitRead("NetworkPacketValueVec3", l.vec3, kFile);
    l.quats = LimitRead("NetworkPacketValueQuat", l.quats, kFile);
    return l;
}

// Returns the first problem found, or an empty text when everything fits. The client count has an
// upper limit, while the widths have lower ones.
std::string NetTableLimitsProblem(const NetTableLimits& l) {
    char text[256];
    if (l.maxClients > kNetMaxClients) {
        std::snprintf(text, sizeof text, "the network library allows %d clients; the game holds at most %d",
                      l.maxClients, kNetMaxClients);
        return text;
    }
    struct Need {
        const char* what;
        int have, need;
    } needs[] = {{"int", l.ints, kNetNeedInts},
                 {"vec2", l.vec2, kNetNeedBikeSlots},
                 {"vec3", l.vec3, std::max(kNetNeedVec3, kNetNeedBikeSlots)},
                 {"quaternion", l.quats, kNetNeedBikeSlots}};
    for (const Need& n : needs)
        if (n.have < n.need) {
            std::snprintf(text, sizeof text, "the network %s table holds %d values per client; the game needs %d",
                          n.what, n.have, n.need);
            return text;
        }
    return "";
}

void NetTablesCheck() {
    NetTableLimits l = NetTableLimitsRead();
    // The library's own count of clients is the one that sizes its slot table.
    l.maxClients = iNetServerMaxClientCount();
    const std::string hostProblem = NetTableLimitsProblem(l);
    // A client's machine id comes from the host, whose own limit counts; its widths still must hold.
    NetTableLimits joining = l;
    // Capping the count means that only the widths can fail the joining check: a library set to
    // more clients than kNetMaxClients rules out hosting but not joining.
    joining.maxClients = std::min(joining.maxClients, kNetMaxClients);
    const std::string joinProblem = NetTableLimitsProblem(joining);
    gNetUsable = joinProblem.empty();
    gNetHostUsable = hostProblem.empty();
    // Both checks test the same widths, so a joining problem is a hosting problem too. It is
    // therefore reported first, and "Hosting Unavailable" appears only when joining still works.
    gNetUnusableText = !gNetUsable        ? "Network Game Unavailable: " + joinProblem
                       : !gNetHostUsable ? "Hosting Unavailable: " + hostProblem
                                         : "";
    if (!gNetUnusableText.empty())
        std::fprintf(stderr, "drovane: %s (see _res/settings/arrays.ini)\n", gNetUnusableText.c_str());
}

// --- Life cycle ---------------------------------------------------------------------------------------

void NetworkGameGlobalsInit() {
    // The server and client states are not touched here; NetSessionReset is the one that clears
    // them.
    gNetConnectTicks = gNetMachineId = gNetPlayerCount = gNetRaceState = 0;
    gNetSlowToggle = gNetHeartbeat = 0;
    gNetSnapshotChanged = 0;
    std::fill(std::begin(gNetServerHeartbeats), std::end(gNetServerHeartbeats), 0);
    std::fill(std::begin(gNetServerHeartbeatChanged), std::end(gNetServerHeartbeatChanged), 0);
    for (NetChatLine& line : gNetChatHistory)
        line = NetChatLine();
    NetLobbyReset();
}

void NetworkGameGlobalsFree() {
    for (NetChatLine& line : gNetChatHistory)
        line = NetChatLine();
    gNetChatInput.clear();
}

// Clears only the variables. It neither calls iNetStop nor resets the names and chat, unlike the
// stop path in NetStateUpdate.
void NetSessionReset() {
    gNetServerState = 0;
    gNetRaceState = gNetRaceStateActed = 0;
    std::fill(std::begin(gNetServerHeartbeats), std::end(gNetServerHeartbeats), 0);
    std::fill(std::begin(gNetServerHeartbeatChanged), std::end(gNetServerHeartbeatChanged), 0);
    gNetClientState = gNetMachineId = gNetConnectTicks = gNetPlayerCount = 0;
    gNetHeartbeat = gNetLastSlowToggle = 0;
    gNetSnapshotChanged = 0;
}

void NetPlayerSlotsReset() {
    // -1000, and -5000 below, are filler values that no real colour or ordinary setting would
    // equal, so a reset slot cannot pass for one holding data.
    std::fill(std::begin(gNetSentInts), std::end(gNetSentInts), -1000);
    for (float(&c)[3] : gNetSentColours) {
        c[0] = 0.0f;
        c[1] = -5000.0f;
        c[2] = 0.0f;
    }
    gNetReady = 0;
    std::fill(std::begin(gNetPlayerReady), std::end(gNetPlayerReady), 0);
    // The chat panel prints gNetPlayerNames directly, so this text is what an empty slot shows.
    for (int i = 0; i < kNetNameSlots; ++i)
        gNetSentNames[i] = gNetPlayerNames[i] = kNoConnection;
}

// Empties the history and brings the panel back, but keeps a chat line that is still being typed.
void NetLobbyReset() {
    NetPlayerSlotsReset();
    for (NetChatLine& line : gNetChatHistory) {
        line.sender.clear();
        line.text.clear();
        line.age = 0;
    }
    gNetChatDisplayTime = 1200;
    gNetChatPanelShown = 1;
}

void NetHostListingUpdate() {
    if (gNetServerState != 2 || gNetLanGame || gTrack != kTrackMenu) return;
    // Both calls only queue work for the master server's own thread; a write refreshes at most
    // every 30 s.
    if (gNetPlayerCount < iNetServerMaxClientCount() - 1)
        MasterServerGameWrite();
    else
        MasterServerGameDelete();
}

void NetServerStop() {
    MasterServerGameDelete(); // nothing when the game was not listed
    iNetStop();
    gNetServerState = 0;
    gNetPlayerCount = 0;
    gNetRaceState = 0;
    gNetSlowToggle = 0;
    std::fill(std::begin(gNetServerHeartbeats), std::end(gNetServerHeartbeats), 0);
    std::fill(std::begin(gNetServerHeartbeatChanged), std::end(gNetServerHeartbeatChanged), 0);
    AIControlModesReset();
}

// Zeroing gNetConnectTicks is what makes the next NetClientConnect start the client again instead
// of polling the old attempt.
void NetClientStop() {
    iNetStop();
    gNetClientState = gNetConnectTicks = gNetMachineId = gNetPlayerCount = 0;
    gNetRaceStateActed = gNetLastSlowToggle = gNetHeartbeat = 0;
    gNetSnapshotChanged = 0;
    AIControlModesReset();
}

// Called once per update while the client state is 1. The first call starts the client, and that
// call and later ones poll for the result, so waiting never blocks the caller.
void NetClientConnect() {
    if (gNetConnectTicks == 0) {
        char* host = gNetLanGame ? gLanAddress : const_cast<char*>(gNetFoundGameAddress.c_str());
        std::string address = host; // the library takes a writable text
        iNetClientStart(address.data(), gServerPort, gHostPassword, gClientPort, gPlayerName);
    }
    const bool connected = iNetClientConnectedToServer();
    if (connected) gNetClientState = 2;
    ++gNetConnectTicks;
    // A full server fails the attempt even if a connection was reported, whereas the time limit
    // counts only without one, so connecting on the very last tick still succeeds. The -1 is
    // cleaned up by the next NetStateUpdate.
    if (iNetClientServerIsFull() || (!connected && gNetConnectTicks >= kNetConnectTicksMax)) gNetClientState = -1;
}

// Starting a server is settled within one call, while a client stays in state 1 over many calls
// until NetClientConnect moves it on. A stop requested during a call is carried out on the next
// one.
void NetStateUpdate() {
    if (gNetServerState == -1) {
        NetServerStop();
        NetLobbyReset();
    } else if (gNetServerState == 1) {
        // Refused outright when the tables cannot hold the game; after the start, running only
        // when the library says this machine now serves (its message box told of a failure).
        if (gNetHostUsable) iNetServerStart(gServerPort, gHostPassword);
        gNetServerState = gNetHostUsable && iNetMachineIsServer() ? 2 : 0;
        // Clears up after a start that failed; when the tables ruled hosting out, nothing was
        // started and there is nothing to stop.
        if (gNetServerState == 0 && gNetHostUsable) iNetStop();
    }
    if (gNetClientState == -1) {
        NetClientStop();
        NetLobbyReset();
    } else if (gNetClientState == 1) {
        if (gNetUsable)
            NetClientConnect();
        else
            gNetClientState = 0;
    }
}

// Acts on changes only: signals 1, 1, 1 request one countdown. Any other value, such as 0, is
// still remembered, so a later 1 counts as new and requests another.
void NetRaceStateAct(int received) {
    if (received == gNetRaceStateActed) return;
    gNetRaceStateActed = received;
    if (received == -1) {
        // On a track, -1 asks to leave it; on the menu's track there is nothing to leave, so the
        // menu's open flag is cleared instead.
        if (gTrack != kTrackMenu)
            gLeaveTrackRequest = 1;
        else
            gMenuOpen = 0;
    } else if (received == 1) {
        gRaceCountdownRequest = 1;
    }
}

// --- Chat overlay --------------------------------------------------------------------------------------

std::string NetTextAsData(const char* text, size_t max) {
    // strnlen stops at max, so a text without a terminator within that length is still read within
    // bounds.
    std::string out(text, strnlen(text, max));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return out;
}

void NetChatLineAdd(const char* sender, const char* text) {
    for (int i = kNetChatLines - 1; i > 0; --i)
        gNetChatHistory[i] = gNetChatHistory[i - 1];
    // Lines come from other machines: bounded, and control characters shown as '?'.
    gNetChatHistory[0].sender = NetTextAsData(sender, kNetNameMax);
    gNetChatHistory[0].text = NetTextAsData(text, kNetChatTextMax);
    gNetChatHistory[0].age = 0;
}

// -1 is Enter. It closes the input even when nothing was typed, and without a running session the
// text is discarded unsent. The sent line is not added to the history here.
void NetChatTyped(int typed) {
    if (typed == -1) {
        gNetChatOpen = 0;
        if (!gNetChatInput.empty()) {
            std::string text = gNetChatInput;
            if (gNetServerState == 2)
                iNetServerChatSend(text.data(), -1);
            else if (gNetClientState == 2)
                iNetClientChatSend(text.data());
            gNetChatInput.clear();
        }
    } else if (typed >= 32 && typed < 127 && static_cast<int>(gNetChatInput.size()) < kNetChatInputMax) {
        gNetChatInput.push_back(static_cast<char>(typed));
        ChatSound();
    }
}

void NetChatOverlayUpdate() {
    const bool server = gNetServerState == 2;
    static char sender[1024], text[1024];
    sender[0] = text[0] = '\0';
    // At most one message is taken per update, so a burst of messages appears over several frames.
    if (server ? iNetServerChatReceive(sender, text) : iNetClientChatReceive(sender, text)) {
        sender[sizeof sender - 1] = text[sizeof text - 1] = '\0';
        ChatSound();
        NetChatLineAdd(sender, text);
    }

    // While the input is open the race's and the menus' keys are locked.
    if (!gNetChatOpen) {
        if (iKeyDown(kKeyT)) gNetChatOpen = gInputLocked = 1;
    } else {
        NetChatTyped(iTypedChar(true));
        // Enter may just have closed the input, so the lock is released in the same update and
        // Backspace is read only if the input is still open.
        if (!gNetChatOpen)
            gInputLocked = 0;
        else if (iKeyClickAutoRepeat(kKeyBackspace, 25.0f, 2.0f) && !gNetChatInput.empty()) {
            gNetChatInput.pop_back();
            ChatSound();
        }
    }

    const float size = gTextSizes[4];
    float y = -6.0f;
    for (NetChatLine& line : gNetChatHistory) {
        // The age stops at the display time, so old lines do not count on forever.
        if (line.age < gNetChatDisplayTime) ++line.age;
        // Skipped before y moves, so an empty line leaves no gap on the screen.
        if (line.text.empty()) continue;
        // With a display time of 1200 a line is fully opaque up to about age 900, then fades to
        // nothing by 1200.
        const float alpha = iFloatInterpolateSmooth(static_cast<float>(line.age + 1),
                                                    static_cast<float>(gNetChatDisplayTime - kChatFadeFrames),
                                                    static_cast<float>(gNetChatDisplayTime), 1.0f, 0.0f);
        const float name[4] = {1.0f, 0.8f, 0.2f, alpha}, white[4] = {1.0f, 1.0f, 1.0f, alpha};
        // Names and texts come from other machines: printed as data, never as a format.
        TextPrintShadowed(-15.5f, y, false, line.sender.c_str(), size, name, gFontUbuntu);
        TextPrintShadowed(-11.0f, y, false, line.text.c_str(), size, white, gFontUbuntu);
        y -= 0.7f;
    }
    // The input sits directly below the last line with text, so it moves down as the history
    // fills.
    if (gNetChatOpen) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        TextPrintShadowed(-15.5f, y, false, gNetChatInput.empty() ? "Chat......" : gNetChatInput.c_str(), size,
                          white, gFontUbuntu);
    }

    if (gNetChatPanelShown && iNetworkIsActive()) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 0.8f};
        const int max = iNetServerMaxClientCount();
        char line[64];
        std::snprintf(line, sizeof line, "Total Connected Players : %d/%d", gNetPlayerCount, max);
        float py = 11.0f;
        TextPrintShadowed(9.0f, py, false, line, size, white, gFontUbuntu);
        // Lists one slot fewer than the library's maximum. The second bound keeps the index inside
        // gNetPlayerNames when the library allows more clients than there are name slots.
        for (int i = 0; i < max - 1 && i < kNetNameSlots; ++i) {
            py -= 0.6f;
            TextPrintShadowed(9.0f, py, false, gNetPlayerNames[i].c_str(), size, white, gFontUbuntu);
        }
    }
}

} // namespace drovane
