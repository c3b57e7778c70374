// Stand-in for the network game (lobby, value exchange, chat); the network-game issue replaces
// it in place.
#include "frontend/network_game_standin.h"

#include "KestraneEngine2_RakNet.h"
#include "race/bike_records.h"
#include "race/race_state.h"

#include <cstdio>

namespace drovane {

NetServerRecord gNetServer;
NetClientRecord gNetClient;
int gNetSendInterval = 6;
int gServerPort = 60000;
char gHostPassword[64] = "";

void NetServerReceive(NetServerRecord&) {}
void NetClientReceive() {}
void ChatUpdate() {}
void NetServerSend(NetServerRecord&) {}
void NetClientSend() {}

// The state variables double as requests: -1 asks for a stop and ends at 0, and 1 asks for a
// start. The server moves on to 2 after iNetServerStart, so one request starts it once; a client's
// request goes back to 0 in NetClientConnect.
void NetStateUpdate() {
    if (gNetServerState == -1) {
        iNetStop();
        gNetServerState = 0;
        gNetPlayerCount = 0;
        gNetServer = NetServerRecord();
        for (int i = 0; i < gAICount && i < 39; ++i)
            gAIBikes[i].controlMode = 0;
        NetLobbyReset(gNetClient);
    } else if (gNetServerState == 1) {
        char port[16];
        std::snprintf(port, sizeof port, "%d", gServerPort);
        iNetServerStart(port, gHostPassword);
        gNetServerState = 2;
    }
    if (gNetClientState == -1) {
        NetClientStop();
        NetLobbyReset(gNetClient);
    } else if (gNetClientState == 1) {
        NetClientConnect();
    }
}

void NetLobbyReset(NetClientRecord& client) {
    // Assigning a fresh record puts lobbyState back to 0.
    client = NetClientRecord();
}
void NetPlayerSlotsReset() {}
void NetSessionReset() {
    gNetServer = NetServerRecord();
    gNetClient = NetClientRecord();
}
void NetServerStop(NetServerRecord& server) {
    if (gNetServerState != 0) iNetStop();
    gNetServerState = 0;
    server = NetServerRecord();
}
void NetClientStop() {
    // State 0 means there is nothing to stop, so a second call does not reach iNetStop. When
    // NetStateUpdate calls this the state is -1, so the stop does go through.
    if (gNetClientState != 0) iNetStop();
    gNetClientState = 0;
}
void NetClientConnect() {
    gNetClientState = 0; // no lobby yet: a connection request is dropped
}

} // namespace drovane
