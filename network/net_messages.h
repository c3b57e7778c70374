// Identifiers of the session's messages and the dispatch rule both sides share.
#pragma once
#include "net_player_data.h"
#include "net_values.h"

#include "raknet/bit_stream.h"
#include "raknet/peer.h"

#include <cstdint>
#include <cstdio>

namespace ke2net {

enum NetMessageId : unsigned char {
    ID_SLOT_ASSIGN = 135,       // server -> new client: its slot
    ID_CLIENT_HELLO = 136,      // client -> server: its name
    ID_CHAT_TO_CLIENTS = 137,   // server -> clients
    ID_CHAT_TO_SERVER = 138,    // client -> server
    ID_VALUES_TO_CLIENTS = 139, // server -> clients
    ID_VALUES_TO_SERVER = 140,  // client -> server
};

// The identifier of a packet and where its fields begin: after the first byte, or for a
// time-stamped packet after the stamp and the identifier at byte 9. An empty or cut time-stamped
// packet gives 0, which no handler takes.
inline unsigned char NetPacketId(const RakNet::Packet* p, uint32_t* bodyOffset) {
    *bodyOffset = 1;
    if (!p || !p->data || p->length < 1) return 0;
    if (p->data[0] != RakNet::ID_TIMESTAMP) return p->data[0];
    if (p->length < 10) return 0;
    *bodyOffset = 10;
    return p->data[9];
}

// The fields of the library's messages past their identifier, as the handlers read them; each
// reader fails when the message is cut short or a text does not fit its 1024-character buffer.
struct NetSlotAssign { // 135
    int32_t slot = -1;
    char address[kNetTextBuffer], port[kNetTextBuffer], name[kNetTextBuffer];
    bool inUse = false, isFree = false;
    uint64_t networkId = 0;
};
bool NetReadSlotAssign(RakNet::BitStream& in, NetSlotAssign& m);

struct NetClientLine { // 136 (the text is the name) and 138
    int32_t slot = -1;
    char text[kNetTextBuffer];
    uint64_t networkId = 0;
};
bool NetReadClientLine(RakNet::BitStream& in, NetClientLine& m);

struct NetChatLine { // 137; the network id of a relay is read and dropped
    char sender[kNetTextBuffer], text[kNetTextBuffer];
};
bool NetReadChatLine(RakNet::BitStream& in, NetChatLine& m);

// One received message read as the sessions read it, without a connection (for fuzzing and
// tests): the dispatch rule, then the fields of 135 to 138, or a values message stored into
// tables within ranges. The identifier when the message is one of the library's and reads
// whole, else 0.
unsigned char NetMessageDecode(const unsigned char* data, uint32_t length, NetValueTables& tables,
                               const NetFlatRange ranges[kNetTypeCount]);

// Hands every queued packet of a session to handle(id, fields, packet), then releases it.
template <typename Session, typename Handle> void NetDrainPackets(Session& session, Handle&& handle) {
    while (session.peer) {
        RakNet::Packet* p = session.peer->Receive();
        if (!p) break;
        uint32_t body;
        unsigned char id = NetPacketId(p, &body);
        session.packet = p;
        session.packetId = id;
        RakNet::BitStream in(p->data, p->length, false);
        in.IgnoreBytes(body);
        handle(id, in, p);
        session.peer->DeallocatePacket(p);
        session.packet = nullptr;
    }
}

// Every message of the session: high priority, reliable and ordered on channel 0, to one
// address or (to == nullptr) to every connection.
inline void NetSend(RakNet::RakPeerInterface* peer, const RakNet::BitStream& out,
                    const RakNet::SystemAddress* to) {
    peer->Send(&out, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
               to ? *to : RakNet::UNASSIGNED_SYSTEM_ADDRESS, to == nullptr);
}

// The queued values as one message with identifier id, written straight into the packet that
// goes out; the queues count 0 afterwards even when nothing could be sent.
inline void NetSendValues(RakNet::RakPeerInterface* peer, NetValueTables& tables, unsigned char id,
                          const RakNet::SystemAddress* to) {
    bool written = false;
    peer->Send(
        tables.PendingBound(),
        [&](unsigned char* out) {
            written = true;
            return tables.WritePending(out, id);
        },
        RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, to ? *to : RakNet::UNASSIGNED_SYSTEM_ADDRESS,
        to == nullptr);
    if (!written) tables.DropPending();
}

// Copies a text into a caller's 1024-character buffer, cut to fit.
inline void NetCopyText(char* out, const char* text) {
    if (out) std::snprintf(out, 1024, "%s", text);
}

} // namespace ke2net
