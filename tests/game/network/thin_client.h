// A client of a hosted game as thin as the transport allows: the library's peer, its slot from
// the host's assignment, a hello, and raw values messages; what arrives is taken and, on request,
// read into tables of its own so a test can see what the host sent. For the network game's tests
// and its benchmark.
#pragma once
#include "net_messages.h"
#include "net_values.h"

#include "raknet/bit_stream.h"
#include "raknet/peer.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace drovane_test {

// The host's tables as the run tree's arrays.ini sizes them.
inline ke2net::NetworkLimits HostLimits() {
    ke2net::NetworkLimits l;
    l.maxClients = 8;
    l.width[ke2net::kNetInt] = 2000;
    for (int t = ke2net::kNetFloat; t < ke2net::kNetString; ++t)
        l.width[t] = 100;
    return l;
}

struct ThinClient {
    RakNet::RakPeerInterface* peer = nullptr;
    RakNet::SystemAddress server;
    int slot = -1;
    bool connected = false;
    bool closed = false; // the host ended the connection
    std::string name = "Thin";
    ke2net::NetValueTables tables;         // what this client queues
    ke2net::NetValueTables received;       // what the host sent, when read
    bool read = false;                     // read values messages into `received`
    std::function<void()> onValues;        // after each values message read

    bool Start(int localPort, int serverPort, const char* password = "BRAMBLE") {
        peer = RakNet::RakPeerInterface::GetInstance();
        RakNet::SocketDescriptor sd(static_cast<unsigned short>(localPort), nullptr);
        if (!peer || peer->Startup(1, &sd, 1) != RakNet::RAKNET_STARTED) return false;
        peer->SetMaximumMessageSize(1 << 22);
        peer->Connect("127.0.0.1", static_cast<unsigned short>(serverPort), password,
                      static_cast<int>(std::string(password).size()));
        tables.Allocate(HostLimits());
        received.Allocate(HostLimits());
        return true;
    }
    // Takes what has arrived; the number of values messages among it.
    int Drain() {
        int values = 0;
        while (RakNet::Packet* p = peer->Receive()) {
            uint32_t body;
            const unsigned char id = ke2net::NetPacketId(p, &body);
            RakNet::BitStream in(p->data, p->length, false);
            in.IgnoreBytes(body);
            if (id == RakNet::ID_CONNECTION_REQUEST_ACCEPTED) {
                server = p->systemAddress;
                connected = true;
            } else if (id == RakNet::ID_DISCONNECTION_NOTIFICATION || id == RakNet::ID_CONNECTION_LOST) {
                closed = true;
            } else if (id == ke2net::ID_SLOT_ASSIGN && slot < 0) {
                ke2net::NetSlotAssign m;
                if (ke2net::NetReadSlotAssign(in, m)) {
                    slot = m.slot;
                    RakNet::BitStream out;
                    out.Write<unsigned char>(ke2net::ID_CLIENT_HELLO);
                    out.Write<int32_t>(slot);
                    out.WriteString(name.c_str());
                    out.Write<uint64_t>(0);
                    peer->Send(&out, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, server, false);
                }
            } else if (id == ke2net::ID_VALUES_TO_CLIENTS) {
                ++values;
                if (read) {
                    ke2net::NetFlatRange ranges[ke2net::kNetTypeCount];
                    const ke2net::NetworkLimits l = HostLimits();
                    for (int t = 0; t < ke2net::kNetTypeCount; ++t)
                        ranges[t] = {0, l.maxClients * l.width[t]};
                    if (received.ReadMessage(in, ranges) && onValues) onValues();
                }
            }
            peer->DeallocatePacket(p);
        }
        return values;
    }
    // The queued values as one message to the host.
    std::vector<unsigned char> Encode() {
        std::vector<unsigned char> bytes;
        bytes.resize(tables.WritePending(bytes, ke2net::ID_VALUES_TO_SERVER));
        return bytes;
    }
    void Send(const std::vector<unsigned char>& bytes) {
        peer->Send(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                   RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, server, false);
    }
    void Stop() {
        if (!peer) return;
        peer->Shutdown(100);
        RakNet::RakPeerInterface::DestroyInstance(peer);
        peer = nullptr;
        tables.Free();
        received.Free();
    }
};

} // namespace drovane_test
