// The client session: the connection attempt, the slot the server assigns, chat and the value
// exchange; the server's answers become the event flags the host polls.
#include "net_library.h"
#include "net_messages.h"

#include <netdb.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <cstdio>

namespace ke2net {

using RakNet::BitStream;
using RakNet::RakPeerInterface;

namespace {

// A null pointer counts as an empty text, so callers need no check of their own; longer text is
// cut to kNetMaxText characters.
std::string Bounded(const char* text) {
    std::string s = text ? text : "";
    if (s.size() > kNetMaxText) s.resize(kNetMaxText);
    return s;
}

// A host name as a dotted IPv4 address; the text itself when it does not resolve.
std::string Resolve(const std::string& host) {
    addrinfo hints{};
    // Only IPv4 results are asked for, which is what makes the sockaddr_in cast below valid. It
    // also matches the AF_INET socket that ClientStart opens.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // The tests run left to right: an empty host never reaches the lookup, and a failed one
    // returns before there is a list to free.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return host;
    char text[INET_ADDRSTRLEN] = {};
    // The first address in the list is used. It is copied into text before the list is freed.
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

} // namespace

void NetLibrary::ClientStart(const char* host, const char* serverPort, const char* password,
                             const char* localPort, const char* name) {
    {
        // This first check only spares a refused start the slow lookup; the lock ends with this
        // block, so its result has to be tested again below.
        Lock lock(mutex_);
        if (!initialised_ || serverMode_ || clientMode_ || active_) return;
    }
    // A name lookup can take seconds; it must not hold up the other thread's calls.
    std::string address = Resolve(Bounded(host));
    // The message is only noted under the lock and shown once the lock has been released.
    const char* failure = nullptr;
    {
        Lock lock(mutex_);
        // Another thread may have started or ended a session during the lookup, so the same
        // conditions are tested again before anything is changed.
        if (!initialised_ || serverMode_ || clientMode_ || active_) return;
        RakPeerInterface* peer = RakPeerInterface::GetInstance();
        if (!peer) {
            failure = "Error: 001 - Failed To Create Client.";
        } else {
            client_.host = Bounded(host);
            client_.serverPort = Bounded(serverPort);
            // A password set in settings_ wins over the argument, even when it is empty, because
            // passwordSet decides and not the text.
            client_.incomingPassword =
                settings_.passwordSet ? Bounded(settings_.password.c_str()) : Bounded(password);
            client_.localPort = Bounded(localPort);
            client_.playerName = Bounded(name);
            client_.own.Reset(false);
            // Cleared for each new session: while it is 0, ClientReceiveLocked still accepts a
            // slot assignment.
            client_.helloSent = 0;
            int local = NetPortNumber(localPort);
            client_.socketDescriptor = RakNet::SocketDescriptor(static_cast<unsigned short>(local), nullptr);
            client_.socketDescriptor.socketFamily = RakNet::AF_INET_FAMILY;
            // A negative port number ends the test before Startup is called and is reported as the
            // same failure.
            if (local < 0 || peer->Startup(static_cast<unsigned>(limits_.maxClients),
                                           &client_.socketDescriptor, 1, -99999) != RakNet::RAKNET_STARTED) {
                failure = "Error: 002 - Failed To Start Client.";
                // The peer has not been stored in client_ yet, so it must be released here or it
                // would leak.
                RakPeerInterface::DestroyInstance(peer);
            } else {
                peer->SetOccasionalPing(true);
                // A timeout of 0 means none was set and leaves RakNet's own default in force.
                if (settings_.clientTimeoutMs)
                    peer->SetTimeoutTime(settings_.clientTimeoutMs, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
                peer->SetMaximumMessageSize(NetMaxMessageBytes(limits_));
                int remote = NetPortNumber(serverPort);
                // The password goes out as bytes with a length. RakNet makes up to 12 attempts 500
                // ms apart, so an unanswered connect takes about 6 seconds.
                const std::string& pw = client_.incomingPassword;
                // The outcome arrives as events; a failed attempt raises none.
                peer->Connect(address.c_str(), static_cast<unsigned short>(remote > 0 ? remote : 0),
                              pw.data(), static_cast<int>(pw.size()), nullptr, 0, 12, 500, 0);
                client_.peer = peer;
                // The mode flags are set only after Startup has succeeded, so a failed start
                // leaves them at 0 and the host can try again.
                clientMode_ = 1;
                active_ = 1;
                serverMode_ = 0;
                UpdateSetWindows();
            }
        }
    }
    if (failure) ShowFailure(failure);
}

// Takes no lock itself although it changes client_, events_ and tables_, so the caller must
// already hold mutex_. Messages with an unknown id are dropped.
void NetLibrary::ClientReceiveLocked() {
    NetDrainPackets(client_, [&](unsigned char id, BitStream& in, const RakNet::Packet* p) {
        switch (id) {
        case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
            events_.connectedToServer = 1;
            break;
        case RakNet::ID_NO_FREE_INCOMING_CONNECTIONS:
            events_.serverIsFull = 1;
            break;
        case RakNet::ID_DISCONNECTION_NOTIFICATION:
        case RakNet::ID_CONNECTION_LOST: // a server that vanished has closed as far as the host can tell
            events_.serverHasClosed = 1;
            break;
        case RakNet::ID_INVALID_PASSWORD:
            events_.invalidPassword = 1;
            break;
        case ID_SLOT_ASSIGN:
            // Once a hello has been sent, further assignments are ignored and the slot stays fixed
            // for the session. A rejected assignment leaves helloSent at 0, so a later one can
            // still be taken.
            if (!client_.helloSent) ClientSlotAssign(in, p);
            break;
        case ID_CHAT_TO_CLIENTS:
            ClientChat(in);
            break;
        case ID_VALUES_TO_CLIENTS:
            ClientValues(in);
            break;
        default:
            break;
        }
    });
}

void NetLibrary::ClientSlotAssign(BitStream& in, const RakNet::Packet* p) {
    NetSlotAssign m;
    // Checked before own is touched. With maxClients 8, slots 0 to 7 pass and 8 is refused.
    if (!NetReadSlotAssign(in, m) || m.slot < 0 || m.slot >= limits_.maxClients) return;
    int32_t slot = m.slot;
    KE2_RakNet_Player_Data& own = client_.own;
    own.index = slot;
    own.address = m.address;
    own.port = m.port;
    own.name = client_.playerName; // the server's idea of the name is not ours
    own.inUse = m.inUse ? 1 : 0;
    own.isFree = m.isFree ? 1 : 0;
    // The manager goes in before the id, so that the id the server chose is the one registered
    // with it.
    own.SetNetworkIDManager(&client_.networkIDManager);
    own.SetNetworkID(m.networkId);
    UpdateSetWindows();

    // The hello confirms the slot and tells the server the player's name. The fields have no tags,
    // so the server must read them in exactly this order.
    BitStream out;
    out.Write<unsigned char>(ID_CLIENT_HELLO);
    out.Write<int32_t>(slot);
    out.WriteString(own.name.c_str());
    out.Write<uint64_t>(own.GetNetworkID());
    NetSend(client_.peer, out, &p->systemAddress);
    client_.helloSent = 1;
}

void NetLibrary::ClientChat(BitStream& in) {
    NetChatLine m;
    // A message that can't be read leaves the last chat line as it was.
    if (NetReadChatLine(in, m)) client_.lastChat.Set(m.sender, m.text);
}

void NetLibrary::ClientValues(BitStream& in) {
    NetFlatRange ranges[kNetTypeCount];
    // The ranges start at 0 for each type and are not narrowed to this client's slot, since the
    // server also sends the other clients' values.
    for (int t = 0; t < kNetTypeCount; ++t)
        ranges[t] = {0, limits_.Entries(t)};
    tables_.ReadMessage(in, ranges);
}

int NetLibrary::ClientMachineId() {
    Lock lock(mutex_);
    return ActiveClientWithSlot() ? client_.own.index : -1;
}

void NetLibrary::ClientChatSend(const char* text) {
    Lock lock(mutex_);
    // The message carries the slot and network id from ClientSlotAssign, so a line sent before
    // then is dropped, not queued.
    if (!ActiveClientWithSlot()) return;
    std::string line = Bounded(text);
    BitStream out;
    out.Write<unsigned char>(ID_CHAT_TO_SERVER);
    out.Write<int32_t>(client_.own.index);
    out.WriteString(line.c_str());
    out.Write<uint64_t>(client_.own.GetNetworkID());
    NetSend(client_.peer, out, nullptr);
}

bool NetLibrary::ClientChatReceive(char* sender, char* text) {
    Lock lock(mutex_);
    // The buffers are tested before unread is cleared, so a call with a null buffer doesn't lose
    // the line. A successful read clears it, and each line is returned once.
    if (!ActiveClientWithSlot() || !client_.lastChat.unread || !sender || !text) return false;
    NetCopyText(sender, client_.lastChat.sender);
    NetCopyText(text, client_.lastChat.text);
    client_.lastChat.unread = 0;
    return true;
}

void NetLibrary::ClientValuesToServerSend() {
    Lock lock(mutex_);
    // As with chat, nothing is sent until the slot is known.
    if (!ActiveClientWithSlot()) return;
    NetSendValues(client_.peer, tables_, ID_VALUES_TO_SERVER, nullptr);
}

} // namespace ke2net
