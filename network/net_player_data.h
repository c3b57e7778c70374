// The session's player records: one per server slot, and the client's own.
#pragma once
#include "raknet/network_id.h"
#include "raknet/peer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ke2net {

constexpr size_t kNetTextBuffer = 1024; // chat, names and addresses, terminator included

class KE2_RakNet_Player_Data : public RakNet::NetworkIDObject {
  public:
    int32_t index = -1;
    std::string address = "NULL";
    std::string port = "NULL";
    std::string name = "NULL";
    uint8_t inUse = 0;
    uint8_t isFree = 0;
    RakNet::SystemAddress systemAddress;

    bool IsActive() const { return inUse == 1 && isFree == 0; }
    // Back to unassigned; free marks a server slot as available.
    void Reset(bool free) {
        index = -1;
        address = port = name = "NULL";
        inUse = 0;
        isFree = free ? 1 : 0;
        systemAddress = RakNet::SystemAddress{};
        manager_ = nullptr;
        networkID_ = RakNet::UNASSIGNED_NETWORK_ID;
    }
};

// The last chat message a side has received and not yet handed to the host.
struct NetChatMessage {
    char sender[kNetTextBuffer] = "NULL";
    char text[kNetTextBuffer] = "empty";
    uint8_t unread = 0;

    void Set(const char* from, const char* line);
};

class KE2_RakNet_Server : public KE2_RakNet_Player_Data {
  public:
    RakNet::SocketDescriptor socketDescriptor;
    RakNet::NetworkIDManager networkIDManager;
    RakNet::Packet* packet = nullptr;
    unsigned char packetId = 0;
    RakNet::RakPeerInterface* peer = nullptr;
    std::string serverPort = "6000";
    std::string incomingPassword;
    int slotCount = 0;
    std::vector<KE2_RakNet_Player_Data> slots;
    NetChatMessage lastChat;
};

class KE2_RakNet_Client : public KE2_RakNet_Player_Data {
  public:
    RakNet::RakPeerInterface* peer = nullptr;
    RakNet::SocketDescriptor socketDescriptor;
    RakNet::NetworkIDManager networkIDManager;
    RakNet::Packet* packet = nullptr;
    unsigned char packetId = 0;
    std::string serverPort = "6001";
    std::string localPort;
    std::string host;
    std::string incomingPassword;
    std::string playerName = "NULL";
    KE2_RakNet_Player_Data own; // its index is the machine id
    uint8_t helloSent = 0;
    NetChatMessage lastChat;

    bool HasSlot() const { return own.IsActive(); }
};

} // namespace ke2net
