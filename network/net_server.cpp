// The server session: slots for up to N clients, joins and departures announced as chat, the
// clients' chat relayed, and the value exchange.
#include "net_library.h"
#include "net_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ke2net {

using RakNet::BitStream;
using RakNet::RakPeerInterface;

namespace {

const char kServerName[] = "Server";

// atoi's reading of a port text, or -1 when that is no port.
int PortNumber(const char* text) {
    // Null or text without a leading number reads as 0, which is accepted and lets the system
    // choose a port; BoundPort then tells which. "6000" gives 6000, "70000" gives -1.
    long v = text ? std::atol(text) : 0;
    return v >= 0 && v <= 65535 ? static_cast<int>(v) : -1;
}

// Room for the largest values message, and never less than a chat line with its names.
uint32_t MaxMessage(const NetworkLimits& limits) {
    // The floor is 4 * 1024 + 64 = 4160 bytes, so small value tables do not shrink the limit below
    // what chat needs. The cap keeps the result within a signed 32-bit integer.
    size_t bytes = std::max<size_t>(NetValueTables::MaxMessageBytes(limits), 4 * kNetTextBuffer + 64);
    return static_cast<uint32_t>(std::min<size_t>(bytes, 0x7FFFFFFF));
}

} // namespace

uint32_t NetMaxMessageBytes(const NetworkLimits& limits) {
    return MaxMessage(limits);
}

int NetPortNumber(const char* text) {
    return PortNumber(text);
}

void NetLibrary::ServerStart(const char* port, const char* password) {
    // Set under the lock but shown after it is released, because the message box blocks and
    // ShowFailure takes the lock itself.
    const char* failure = nullptr;
    {
        Lock lock(mutex_);
        // A second start is ignored without a message; the running session has to be stopped
        // first.
        if (!initialised_ || serverMode_ || clientMode_ || active_) return;
        // A password from the settings wins over the argument, even when it is empty, as long as
        // passwordSet is on.
        std::string pw = settings_.passwordSet ? settings_.password : std::string(password ? password : "");
        if (pw.size() > kNetMaxText) pw.resize(kNetMaxText);
        server_.incomingPassword = pw;
        RakPeerInterface* peer = RakPeerInterface::GetInstance();
        if (!peer) {
            failure = "Error: 001 - Failed To Create Server.";
        } else {
            peer->SetIncomingPassword(pw.data(), static_cast<int>(pw.size()));
            peer->SetTimeoutTime(settings_.serverTimeoutMs, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
            peer->SetMaximumMessageSize(MaxMessage(limits_));
            int n = limits_.maxClients;
            server_.slotCount = n;
            server_.serverPort = port ? port : "";
            server_.slots.assign(static_cast<size_t>(n), KE2_RakNet_Player_Data{});
            // A default record has isFree 0, which ServerAssignSlot would not pick. Reset(true) is
            // what makes the slots available.
            for (KE2_RakNet_Player_Data& s : server_.slots)
                s.Reset(true);
            int portNumber = PortNumber(port);
            server_.socketDescriptor =
                RakNet::SocketDescriptor(static_cast<unsigned short>(portNumber), nullptr);
            server_.socketDescriptor.socketFamily = RakNet::AF_INET_FAMILY;
            // A bad port is -1 and stops the test before Startup, so the value it was cast to in
            // the descriptor is never bound.
            if (portNumber < 0 || peer->Startup(static_cast<unsigned>(n), &server_.socketDescriptor, 1,
                                                -99999) != RakNet::RAKNET_STARTED) {
                failure = "Error: 002 - Failed To Start Server.";
                // server_.peer and the mode flags are still unset here, so after this clean-up
                // another start can be tried.
                RakPeerInterface::DestroyInstance(peer);
                server_.slots.clear();
                server_.slotCount = 0;
            } else {
                // The peer accepts no incoming connections until this is set; the limit matches
                // the number of slots.
                peer->SetMaximumIncomingConnections(static_cast<unsigned short>(n));
                peer->SetOccasionalPing(true);
                peer->SetUnreliableTimeout(1000);
                // The session becomes visible only once the peer is fully started. The windows
                // come last because they are computed from these flags.
                server_.peer = peer;
                serverMode_ = 1;
                active_ = 1;
                clientMode_ = 0;
                UpdateSetWindows();
            }
        }
    }
    if (failure) ShowFailure(failure);
}

void NetLibrary::ServerReceiveLocked() {
    // Runs under Update's lock. Senders are identified by connection address, and an address
    // without an active slot gives -1, which the handlers drop.
    NetDrainPackets(server_, [&](unsigned char id, BitStream& in, const RakNet::Packet* p) {
        switch (id) {
        case RakNet::ID_NEW_INCOMING_CONNECTION:
            // Raised before a slot is sought, so the host also sees the event when the connection
            // is then turned away.
            events_.newConnection = 1;
            ServerAssignSlot(p);
            break;
        case ID_CLIENT_HELLO:
            ServerHello(in, ServerSlotOf(p->systemAddress));
            break;
        case ID_CHAT_TO_SERVER:
            ServerChat(in, ServerSlotOf(p->systemAddress));
            break;
        case ID_VALUES_TO_SERVER:
            ServerValues(in, ServerSlotOf(p->systemAddress));
            break;
        case RakNet::ID_DISCONNECTION_NOTIFICATION:
        case RakNet::ID_CONNECTION_LOST: // a lost client is gone as surely as one that said so
            ServerLeave(p);
            break;
        default:
            break;
        }
    });
}

int NetLibrary::ServerSlotOf(const RakNet::SystemAddress& from) const {
    for (size_t i = 0; i < server_.slots.size(); ++i)
        if (server_.slots[i].IsActive() && server_.slots[i].systemAddress == from) return static_cast<int>(i);
    return -1;
}

void NetLibrary::ServerAssignSlot(const RakNet::Packet* p) {
    // A new connection from an address that holds a slot comes from a program that restarted
    // (the game binds one local port): its old slot is left, and it joins afresh.
    int stale = ServerSlotOf(p->systemAddress);
    // Leaving first frees the slot for the search below, so a restarted client gets in even when
    // the server was full.
    if (stale >= 0) ServerLeaveSlot(stale);
    int s = -1;
    // The lowest free slot wins: with 0, 1 and 2 taken, if 1 leaves, the next client becomes 1.
    for (size_t i = 0; i < server_.slots.size() && s < 0; ++i)
        if (server_.slots[i].isFree == 1) s = static_cast<int>(i);
    if (s < 0) {
        // Every slot holds a live client: this connection cannot take part.
        server_.peer->CloseConnection(p->systemAddress, true);
        return;
    }
    KE2_RakNet_Player_Data& slot = server_.slots[static_cast<size_t>(s)];
    slot.inUse = 1;
    slot.index = s;
    // The bar splits address from port without clashing with the colons of an IPv6 address. With
    // no bar, the whole text is the address and the port stays empty.
    std::string text = p->systemAddress.ToString(true, '|');
    size_t bar = text.find('|');
    slot.address = text.substr(0, bar);
    slot.port = bar == std::string::npos ? "" : text.substr(bar + 1);
    slot.systemAddress = p->systemAddress;
    slot.isFree = 0;
    // The manager has to be set before the id is asked for, since it is what issues the id.
    slot.SetNetworkIDManager(&server_.networkIDManager);
    RakNet::NetworkID nid = slot.GetNetworkID();

    BitStream out;
    out.Write<unsigned char>(ID_SLOT_ASSIGN);
    out.Write<int32_t>(s);
    out.WriteString(slot.address.c_str());
    out.WriteString(slot.port.c_str());
    // Still "NULL" at this point; the real name arrives with the client's hello.
    out.WriteString(slot.name.c_str());
    // These two bits are inUse and isFree, in the order NetReadSlotAssign reads them; 1 and 0 make
    // the record active on the client.
    out.Write1();
    out.Write0();
    out.Write<uint64_t>(nid);
    NetSend(server_.peer, out, &p->systemAddress);
}

void NetLibrary::ServerSendOwnChat(const char* text, const RakNet::SystemAddress* to) {
    BitStream out;
    out.Write<unsigned char>(ID_CHAT_TO_CLIENTS);
    // No network id follows the text, which is how the server's own line differs from a relayed
    // one.
    out.WriteString(kServerName);
    out.WriteString(text);
    NetSend(server_.peer, out, to);
}

// The sender is known by its connection; a message that claims another slot is dropped.
void NetLibrary::ServerHello(BitStream& in, int slot) {
    NetClientLine m;
    if (slot < 0 || !NetReadClientLine(in, m) || m.slot != slot) return;
    const char* name = m.text;
    server_.slots[static_cast<size_t>(slot)].name = name;
    char text[kNetTextBuffer];
    // A name can fill the whole buffer, so the suffix may be cut off. A negative result is a
    // formatting error and gives an empty line.
    if (std::snprintf(text, sizeof text, "%s Has Joined the session.", name) < 0)
        text[0] = '\0'; // cut to fit
    ServerSendOwnChat(text, nullptr);
    // The broadcast reaches only the clients; this lets the server's host read the announcement as
    // well.
    server_.lastChat.Set(kServerName, text);
}

void NetLibrary::ServerChat(BitStream& in, int slot) {
    NetClientLine m;
    if (slot < 0 || !NetReadClientLine(in, m) || m.slot != slot) return;
    const char* text = m.text;
    KE2_RakNet_Player_Data& from = server_.slots[static_cast<size_t>(slot)];
    BitStream out;
    out.Write<unsigned char>(ID_CHAT_TO_CLIENTS);
    out.WriteString(from.name.c_str());
    out.WriteString(text);
    out.Write<uint64_t>(from.GetNetworkID());
    // A null address means every connection, so the sender gets its own line back too.
    NetSend(server_.peer, out, nullptr);
    server_.lastChat.Set(from.name.c_str(), text);
}

// A client writes only its own values.
void NetLibrary::ServerValues(BitStream& in, int slot) {
    if (slot < 0) return;
    NetFlatRange ranges[kNetTypeCount];
    // With 10 values per client, slot 2 may write flat indices from 20 up to but not including 30.
    // The range comes from the connection's slot, not from anything in the message.
    for (int t = 0; t < kNetTypeCount; ++t)
        ranges[t] = {slot * limits_.Width(t), (slot + 1) * limits_.Width(t)};
    tables_.ReadMessage(in, ranges);
}

void NetLibrary::ServerLeave(const RakNet::Packet* p) {
    int slot = ServerSlotOf(p->systemAddress);
    if (slot >= 0) ServerLeaveSlot(slot);
}

void NetLibrary::ServerLeaveSlot(int slot) {
    KE2_RakNet_Player_Data& s = server_.slots[static_cast<size_t>(slot)];
    // Clears the values while the slot is still taken, so the next client in it does not inherit
    // them.
    tables_.ClearClient(slot);
    char text[kNetTextBuffer];
    // Must come before Reset, which sets the name back to "NULL".
    if (std::snprintf(text, sizeof text, "%s Has left the session.", s.name.c_str()) < 0) text[0] = '\0';
    s.Reset(true);
    ServerSendOwnChat(text, nullptr);
    server_.lastChat.Set(kServerName, text);
}

int NetLibrary::ServerConnectedClientCount() {
    Lock lock(mutex_);
    // The slots are counted one by one, because slotCount holds the capacity and not the number of
    // clients.
    if (!serverMode_) return 0;
    int n = 0;
    for (const KE2_RakNet_Player_Data& s : server_.slots)
        n += s.IsActive() ? 1 : 0;
    return n;
}

bool NetLibrary::ServerConnectedClientIsActive(int slot) {
    Lock lock(mutex_);
    return serverMode_ && slot >= 0 && slot < static_cast<int>(server_.slots.size()) &&
           server_.slots[static_cast<size_t>(slot)].IsActive();
}

void NetLibrary::ServerGetClientAddress(char* address, char* port, int slot) {
    Lock lock(mutex_);
    // Without an active server both buffers stay untouched, so the caller should fill them
    // beforehand.
    if (!ActiveServer()) return;
    if (slot >= 0 && slot < static_cast<int>(server_.slots.size()) &&
        server_.slots[static_cast<size_t>(slot)].IsActive()) {
        NetCopyText(address, server_.slots[static_cast<size_t>(slot)].address.c_str());
        NetCopyText(port, server_.slots[static_cast<size_t>(slot)].port.c_str());
    } else {
        // Only the address reports an empty slot; the port buffer keeps what it held.
        NetCopyText(address, "Empty");
    }
}

void NetLibrary::ServerGetClientMachineName(char* name, int slot) {
    Lock lock(mutex_);
    if (!ActiveServer()) return;
    bool active = slot >= 0 && slot < static_cast<int>(server_.slots.size()) &&
                  server_.slots[static_cast<size_t>(slot)].IsActive();
    NetCopyText(name, active ? server_.slots[static_cast<size_t>(slot)].name.c_str() : "Empty");
}

void NetLibrary::ServerChatSend(const char* text, int slot) {
    Lock lock(mutex_);
    if (!ActiveServer()) return;
    char line[kNetTextBuffer];
    std::snprintf(line, sizeof line, "%s", text ? text : "");
    // Slot -1 addresses everyone. An inactive or out-of-range slot sends nothing and leaves the
    // last chat line alone.
    if (slot == -1) {
        ServerSendOwnChat(line, nullptr);
    } else if (slot >= 0 && slot < static_cast<int>(server_.slots.size()) &&
               server_.slots[static_cast<size_t>(slot)].IsActive()) {
        ServerSendOwnChat(line, &server_.slots[static_cast<size_t>(slot)].systemAddress);
    } else {
        return;
    }
    // The server's own line also becomes unread, so the next ServerChatReceive hands it back to
    // the host, even if it went to one client.
    server_.lastChat.Set(kServerName, line);
}

bool NetLibrary::ServerChatReceive(char* sender, char* text) {
    Lock lock(mutex_);
    // A null buffer is refused before anything is consumed, so the message stays unread for a
    // later call.
    if (!ActiveServer() || !server_.lastChat.unread || !sender || !text) return false;
    NetCopyText(sender, server_.lastChat.sender);
    NetCopyText(text, server_.lastChat.text);
    server_.lastChat.unread = 0;
    return true;
}

void NetLibrary::ServerValuesToClientsBroadcast() {
    Lock lock(mutex_);
    if (!ActiveServer()) return;
    // Sends what the setters queued since the last call as one message, so setting many values and
    // then broadcasting once costs a single send.
    NetSendValues(server_.peer, tables_, ID_VALUES_TO_CLIENTS, nullptr);
}

} // namespace ke2net
