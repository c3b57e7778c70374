// The plain types of the peer layer: message identifiers, send options, addresses, packets.
#pragma once
#include <cstdint>
#include <string>

namespace RakNet {

using MessageID = unsigned char;

// Notices the peer raises itself; the first byte of a packet it hands to the host.
enum DefaultMessageIDTypes : MessageID {
    ID_CONNECTION_REQUEST_ACCEPTED = 16,
    ID_CONNECTION_ATTEMPT_FAILED = 17,
    ID_NEW_INCOMING_CONNECTION = 19,
    ID_NO_FREE_INCOMING_CONNECTIONS = 20,
    ID_DISCONNECTION_NOTIFICATION = 21,
    ID_CONNECTION_LOST = 22,
    ID_INVALID_PASSWORD = 24,
    ID_TIMESTAMP = 27,
    // Host messages start here; data whose identifier is below it is never delivered, so a peer
    // cannot forge a notice.
    ID_USER_PACKET_ENUM = 134,
};

enum PacketPriority {
    IMMEDIATE_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
    NUMBER_OF_PRIORITIES
};

enum PacketReliability {
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
    RELIABLE_SEQUENCED,
};

enum StartupResult {
    RAKNET_STARTED,
    RAKNET_ALREADY_STARTED,
    INVALID_SOCKET_DESCRIPTORS,
    INVALID_MAX_CONNECTIONS,
    SOCKET_FAMILY_NOT_SUPPORTED,
    SOCKET_PORT_ALREADY_IN_USE,
    SOCKET_FAILED_TO_BIND,
    FAILED_TO_CREATE_NETWORK_THREAD,
};

enum ConnectionAttemptResult {
    CONNECTION_ATTEMPT_STARTED,
    INVALID_PARAMETER,
    CANNOT_RESOLVE_DOMAIN_NAME,
    ALREADY_CONNECTED_TO_ENDPOINT,
    CONNECTION_ATTEMPT_ALREADY_IN_PROGRESS,
};

constexpr short AF_INET_FAMILY = 2;

// An IPv4 endpoint: the address in network byte order, the port in host byte order.
struct SystemAddress {
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    // "a.b.c.d", with "<delimiter>port" appended when writePort is set.
    std::string ToString(bool writePort = true, char portDelimiter = '|') const;
    bool operator==(const SystemAddress& o) const {
        return binaryAddress == o.binaryAddress && port == o.port;
    }
    bool operator!=(const SystemAddress& o) const { return !(*this == o); }
};

extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

// The local socket of a peer: port 0 lets the system choose; an empty host binds every address.
struct SocketDescriptor {
    unsigned short port = 0;
    char hostAddress[32] = {};
    short socketFamily = AF_INET_FAMILY;

    SocketDescriptor() = default;
    SocketDescriptor(unsigned short port_, const char* hostAddress_);
};

// One received message or notice. The peer owns it until DeallocatePacket.
struct Packet {
    SystemAddress systemAddress;
    uint32_t length = 0; // bytes
    uint32_t bitSize = 0;
    unsigned char* data = nullptr;
    void* owner = nullptr; // the transport's buffer that data lies in, if any
};

} // namespace RakNet
