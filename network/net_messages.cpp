// Readers of the library's messages, shared by the sessions and the connectionless decoder.
#include "net_messages.h"

namespace ke2net {

using RakNet::BitStream;

// Fields are read in the order ServerAssignSlot writes them, so both must change together. The
// chain stops at the first failure, leaving the later fields at their previous contents.
bool NetReadSlotAssign(BitStream& in, NetSlotAssign& m) {
    return in.Read(m.slot) && in.ReadString(m.address, sizeof m.address) &&
           in.ReadString(m.port, sizeof m.port) && in.ReadString(m.name, sizeof m.name) &&
           in.ReadBit(m.inUse) && in.ReadBit(m.isFree) && in.Read(m.networkId);
}

bool NetReadClientLine(BitStream& in, NetClientLine& m) {
    return in.Read(m.slot) && in.ReadString(m.text, sizeof m.text) && in.Read(m.networkId);
}

bool NetReadChatLine(BitStream& in, NetChatLine& m) {
    if (!in.ReadString(m.sender, sizeof m.sender) || !in.ReadString(m.text, sizeof m.text)) return false;
    uint64_t networkId;
    // The result is ignored on purpose: the server's own lines end after the text, and they must
    // still count as whole.
    in.Read(networkId); // present in relays only
    return true;
}

unsigned char NetMessageDecode(const unsigned char* data, uint32_t length, NetValueTables& tables,
                               const NetFlatRange ranges[kNetTypeCount]) {
    RakNet::Packet packet;
    packet.data = const_cast<unsigned char*>(data);
    packet.length = length;
    uint32_t body;
    unsigned char id = NetPacketId(&packet, &body);
    // Id 0 covers null, empty and cut packets. A one-byte message passes with body 1 and length 1,
    // and then fails in its reader for want of fields.
    if (id == 0 || body > length) return 0;
    BitStream in(data, length, false);
    in.IgnoreBytes(body);
    bool whole = false;
    switch (id) {
    case ID_SLOT_ASSIGN: {
        NetSlotAssign m;
        whole = NetReadSlotAssign(in, m);
        break;
    }
    case ID_CLIENT_HELLO:
    case ID_CHAT_TO_SERVER: {
        NetClientLine m;
        whole = NetReadClientLine(in, m);
        break;
    }
    case ID_CHAT_TO_CLIENTS: {
        NetChatLine m;
        whole = NetReadChatLine(in, m);
        break;
    }
    case ID_VALUES_TO_CLIENTS:
    case ID_VALUES_TO_SERVER:
        whole = tables.ReadMessage(in, ranges);
        break;
    default:
        break;
    }
    // A known identifier with a cut body gives 0, just like an unknown one.
    return whole ? id : 0;
}

} // namespace ke2net
