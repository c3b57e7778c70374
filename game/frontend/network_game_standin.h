// Stand-in for the network game (lobby, value exchange, chat); the network-game issue replaces
// it in place.
#pragma once

namespace drovane {

struct NetServerRecord {
    int slotInts[8] = {};
    unsigned char slotBytes[8] = {};
};
struct NetClientRecord {
    int lobbyState = 0;
};
extern NetServerRecord gNetServer;
extern NetClientRecord gNetClient;
extern int gNetSendInterval;
extern int gServerPort;
extern char gHostPassword[64];

void NetServerReceive(NetServerRecord& server);
void NetClientReceive();
void ChatUpdate();
void NetServerSend(NetServerRecord& server);
void NetClientSend();
// The session state changes of a work pass (stop and start requests of server and client).
void NetStateUpdate();
void NetLobbyReset(NetClientRecord& client);
void NetPlayerSlotsReset();
void NetSessionReset();
void NetServerStop(NetServerRecord& server);
void NetClientStop();
void NetClientConnect();

} // namespace drovane
