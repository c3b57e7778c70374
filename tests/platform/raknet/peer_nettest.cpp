// The ENet-backed peer on the loopback: handshake, delivery, limits, time-outs and hostile connections.
#include "raknet/peer.h"

#include <enet/enet.h>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace RakNet;

namespace {

// Returns the peer through DestroyInstance, the counterpart of the GetInstance call that made it,
// so no test has to free a peer on its early exits.
struct PeerDeleter {
    void operator()(RakPeerInterface* p) const { RakPeerInterface::DestroyInstance(p); }
};
using PeerPtr = std::unique_ptr<RakPeerInterface, PeerDeleter>;

// Port 0 lets the system choose a free port, which GetBoundPort then reports, so tests need no
// fixed number. The pure clients pass 0 for maxIncoming. The result is null when the instance or
// its start fails, so callers check it before use.
PeerPtr StartPeer(unsigned short port, unsigned maxIncoming, const char* password = "",
                  unsigned maxConnections = 4) {
    PeerPtr p(RakPeerInterface::GetInstance());
    SocketDescriptor sd(port, nullptr);
    // On a failed start the unique_ptr still owns the instance and destroys it on the way out.
    if (!p || p->Startup(maxConnections, &sd, 1) != RAKNET_STARTED) return nullptr;
    p->SetIncomingPassword(password, static_cast<int>(std::strlen(password)));
    p->SetMaximumIncomingConnections(static_cast<unsigned short>(maxIncoming));
    return p;
}

struct Received {
    unsigned char id;
    std::vector<unsigned char> data;
    SystemAddress from;
};

// Waits up to two seconds for the next packet of the peer.
bool Next(RakPeerInterface& p, Received& out, int ms = 2000) {
    // The steady clock keeps the deadline right even if the system time is set during the wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        // Receive hands back null when nothing is waiting, so the loop polls it, with a 1 ms sleep
        // between tries.
        if (Packet* pk = p.Receive()) {
            // The first byte is the message id. It stays in data too, so a payload starts at
            // data[1].
            out.id = pk->data[0];
            out.data.assign(pk->data, pk->data + pk->length);
            out.from = pk->systemAddress;
            // The bytes and the sender are copied out before this point, because the packet may
            // not be touched once it is given back.
            p.DeallocatePacket(pk);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // On a time-out the output keeps what an earlier call put there, so callers test the result
    // before they look at it.
    return false;
}

// This starts the attempt and no more: whether it was accepted or refused arrives later as a
// packet, which the caller reads with Next. A failed ASSERT in here leaves this helper, not the
// test that called it.
void Connect(RakPeerInterface& client, RakPeerInterface& server, const char* password) {
    ASSERT_EQ(
        client.Connect("127.0.0.1", server.GetBoundPort(), password, static_cast<int>(std::strlen(password))),
        CONNECTION_ATTEMPT_STARTED);
}

} // namespace

TEST(Peer, PasswordHandshakeThenReliableOrderedDataBothWays) {
    PeerPtr server = StartPeer(0, 2, "pw");
    PeerPtr client = StartPeer(0, 0);
    ASSERT_TRUE(server && client);
    // The port was asked for as 0, so a nonzero answer shows that the real one is read back after
    // the bind.
    ASSERT_NE(server->GetBoundPort(), 0);
    Connect(*client, *server, "pw");

    Received r;
    ASSERT_TRUE(Next(*client, r));
    EXPECT_EQ(r.id, ID_CONNECTION_REQUEST_ACCEPTED);
    ASSERT_TRUE(Next(*server, r));
    EXPECT_EQ(r.id, ID_NEW_INCOMING_CONNECTION);
    // Kept because r is overwritten by later packets, and the reply at the end has to name this
    // client.
    SystemAddress clientAddress = r.from;
    // The server sees the client under the port the client itself reports as bound, so both ends
    // agree on one address.
    EXPECT_EQ(clientAddress.ToString(true, '|'), "127.0.0.1|" + std::to_string(client->GetBoundPort()));
    EXPECT_EQ(server->NumberOfConnections(), 1);

    for (int i = 0; i < 50; ++i) {
        BitStream bs;
        bs.Write<unsigned char>(140);
        bs.Write<int32_t>(i);
        // With the broadcast flag set, the unassigned address excludes nobody: the message goes to
        // each connected system, here just the server. A result of 0 would mean that the message
        // was refused.
        ASSERT_NE(client->Send(&bs, HIGH_PRIORITY, RELIABLE_ORDERED, 0, UNASSIGNED_SYSTEM_ADDRESS, true), 0u);
    }
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(Next(*server, r));
        BitStream in(r.data.data(), static_cast<uint32_t>(r.data.size()), false);
        // Steps over the id byte to reach the integer.
        in.IgnoreBytes(1);
        // Starts at a value that was never sent, so a read that changed nothing could not pass for
        // message 0.
        int32_t v = -1;
        ASSERT_TRUE(in.Read(v));
        // Message i must be the i-th to arrive, which checks loss, duplicates and order together.
        EXPECT_EQ(v, i);
    }

    // A large message crosses in fragments; unicast back to the client.
    BitStream big;
    big.Write<unsigned char>(139);
    // One id byte and 100000 four-byte integers make 400001 bytes, far more than a single UDP
    // datagram can hold.
    for (int i = 0; i < 100000; ++i)
        big.Write<int32_t>(i);
    // Here the flag is false, so the address names the receiver instead of the one to leave out.
    ASSERT_NE(server->Send(&big, HIGH_PRIORITY, RELIABLE_ORDERED, 0, clientAddress, false), 0u);
    ASSERT_TRUE(Next(*client, r, 5000));
    ASSERT_EQ(r.data.size(), big.GetNumberOfBytesUsed());
    EXPECT_EQ(0, std::memcmp(r.data.data(), big.GetData(), r.data.size()));
}

// A client sends bytes that look like the library's own notices. The server must drop the first
// three messages and deliver the fourth. All go reliably on one ordered channel, so seeing the
// fourth first proves that the others were discarded and not merely late.
TEST(Peer, DataCannotPassItselfOffAsANotice) {
    PeerPtr server = StartPeer(0, 1, "");
    PeerPtr client = StartPeer(0, 0);
    ASSERT_TRUE(server && client);
    Connect(*client, *server, "");
    Received r;
    ASSERT_TRUE(Next(*client, r)); // accepted: the client may send
    ASSERT_TRUE(Next(*server, r));
    ASSERT_EQ(r.id, ID_NEW_INCOMING_CONNECTION);

    using Bytes = std::vector<unsigned char>;
    // A whole message of one byte, equal to the id the server's own notice carries.
    const Bytes forged = {ID_NEW_INCOMING_CONNECTION};
    // The stamp id and eight bytes of time, with no inner id after them.
    const Bytes shortStamp = {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 0};
    // The inner id sits at index 9, behind the stamp, so a check of the first byte alone would
    // miss this notice.
    const Bytes stampedNotice = {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 0, ID_DISCONNECTION_NOTIFICATION};
    const Bytes stampedChat = {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, 138};
    for (const Bytes& msg : {forged, shortStamp, stampedNotice, stampedChat})
        client->Send(reinterpret_cast<const char*>(msg.data()), static_cast<int>(msg.size()), HIGH_PRIORITY,
                     RELIABLE_ORDERED, 0, UNASSIGNED_SYSTEM_ADDRESS, true);
    ASSERT_TRUE(Next(*server, r));
    // The accepted message arrives whole, with its stamp still in front.
    EXPECT_EQ(r.data, stampedChat);
    // The imitated disconnection did not end the real connection.
    EXPECT_EQ(server->NumberOfConnections(), 1);
}

TEST(Peer, MessagesAboveTheSizeLimitAreDropped) {
    PeerPtr server = StartPeer(0, 1, "");
    PeerPtr client = StartPeer(0, 0);
    ASSERT_TRUE(server && client);
    // This limits what the server takes in. The client has its own limit, set separately below, so
    // each side can be tried alone.
    server->SetMaximumMessageSize(100);
    Connect(*client, *server, "");
    Received r;
    ASSERT_TRUE(Next(*client, r)); // accepted: the client may send
    ASSERT_TRUE(Next(*server, r));
    std::vector<char> msg(101, 'm');
    msg[0] = static_cast<char>(140);
    auto send = [&](size_t n) {
        return client->Send(msg.data(), static_cast<int>(n), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                            UNASSIGNED_SYSTEM_ADDRESS, true);
    };
    // With 100 as the limit, 101 bytes are refused and exactly 100 pass: the limit itself is
    // allowed.
    client->SetMaximumMessageSize(100);
    EXPECT_EQ(send(101), 0u); // the sender refuses
    EXPECT_NE(send(100), 0u);
    ASSERT_TRUE(Next(*server, r));
    EXPECT_EQ(r.data.size(), 100u);

    // The receiver never takes it: it is not acknowledged, which stalls only the connection that
    // sent it until that connection times out.
    client->SetMaximumMessageSize(1000);
    // Raising the client's own limit lets the message leave. The nonzero result says that the
    // sender took it, not that it arrived.
    EXPECT_NE(send(101), 0u);
    EXPECT_FALSE(Next(*server, r, 300));
}

// The order isolates each refusal. The wrong password comes while the single place is free, so
// room cannot be the cause; the last client has the right password, so only the taken place can
// be.
TEST(Peer, WrongPasswordAndFullServerAreToldApart) {
    PeerPtr server = StartPeer(0, 1, "right");
    PeerPtr first = StartPeer(0, 0), wrong = StartPeer(0, 0), second = StartPeer(0, 0);
    ASSERT_TRUE(server && first && wrong && second);
    Received r;

    Connect(*wrong, *server, "wrong");
    ASSERT_TRUE(Next(*wrong, r));
    EXPECT_EQ(r.id, ID_INVALID_PASSWORD);

    Connect(*first, *server, "right");
    ASSERT_TRUE(Next(*first, r));
    // This also shows that the refused attempt did not keep the place occupied.
    EXPECT_EQ(r.id, ID_CONNECTION_REQUEST_ACCEPTED);

    Connect(*second, *server, "right");
    ASSERT_TRUE(Next(*second, r));
    EXPECT_EQ(r.id, ID_NO_FREE_INCOMING_CONNECTIONS);

    // The server saw one connection only.
    ASSERT_TRUE(Next(*server, r));
    EXPECT_EQ(r.id, ID_NEW_INCOMING_CONNECTION);
    // The server's queue was not read until now, so a notice about either refused client would
    // still be waiting here.
    EXPECT_FALSE(Next(*server, r, 200));
    EXPECT_EQ(server->NumberOfConnections(), 1);
}

TEST(Peer, ShutdownSendsANoticeAndAnUnansweredConnectFails) {
    PeerPtr server = StartPeer(0, 1, "");
    PeerPtr client = StartPeer(0, 0);
    ASSERT_TRUE(server && client);
    Connect(*client, *server, "");
    Received r;
    ASSERT_TRUE(Next(*client, r));
    ASSERT_TRUE(Next(*server, r));

    // The 300 ms give the disconnection notice time to go out; another test passes 0 to leave
    // silently.
    client->Shutdown(300);
    EXPECT_FALSE(client->IsActive());
    ASSERT_TRUE(Next(*server, r));
    EXPECT_EQ(r.id, ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(server->NumberOfConnections(), 0);

    // Nobody listens on the port the closed client had: the attempt fails after its tries.
    unsigned short deadPort;
    {
        // The block's end destroys the probe and releases its port, which leaves deadPort as a
        // number that was just free.
        PeerPtr probe = StartPeer(0, 0);
        ASSERT_TRUE(probe);
        deadPort = probe->GetBoundPort();
    }
    PeerPtr lonely = StartPeer(0, 0);
    ASSERT_TRUE(lonely);
    // Three tries 100 ms apart are over well inside the three seconds allowed below.
    ASSERT_EQ(lonely->Connect("127.0.0.1", deadPort, "", 0, nullptr, 0, 3, 100), CONNECTION_ATTEMPT_STARTED);
    ASSERT_TRUE(Next(*lonely, r, 3000));
    EXPECT_EQ(r.id, ID_CONNECTION_ATTEMPT_FAILED);
}

// A plain socket holds the port while the peer tries to bind the same one. It must stay open until
// Startup has answered.
TEST(Peer, StartupOnAPortInUseFails) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    // The port was left at 0 for the bind, so the number the system chose has to be read back.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    PeerPtr p(RakPeerInterface::GetInstance());
    SocketDescriptor sd(ntohs(a.sin_port), nullptr);
    EXPECT_EQ(p->Startup(4, &sd, 1), SOCKET_PORT_ALREADY_IN_USE);
    EXPECT_FALSE(p->IsActive());
    close(fd);
}

namespace {

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Connects and waits for both ends' notices; the server's notice names the client's address.
void Join(RakPeerInterface& client, RakPeerInterface& server, SystemAddress* at = nullptr) {
    // The password is fixed, so a server used with Join must have been started with "pw".
    Connect(client, server, "pw");
    Received r;
    ASSERT_TRUE(Next(client, r));
    ASSERT_EQ(r.id, ID_CONNECTION_REQUEST_ACCEPTED);
    ASSERT_TRUE(Next(server, r));
    ASSERT_EQ(r.id, ID_NEW_INCOMING_CONNECTION);
    if (at) *at = r.from;
}

} // namespace

TEST(Peer, SilenceEndsAConnectionAtTheConfiguredTimeWhileIdleOnesStay) {
    PeerPtr server = StartPeer(0, 2, "pw");
    PeerPtr idle = StartPeer(0, 0), gone = StartPeer(0, 0);
    ASSERT_TRUE(server && idle && gone);
    // Set before anyone joins and for no particular address, so it covers both connections to
    // come.
    server->SetTimeoutTime(1000, UNASSIGNED_SYSTEM_ADDRESS);
    Join(*idle, *server);
    SystemAddress goneAt;
    Join(*gone, *server, &goneAt);

    Received r;
    // Only the server is polled here, so the clients must keep their connections alive without
    // calls to Receive.
    EXPECT_FALSE(Next(*server, r, 1300)); // nothing is said for longer than the time-out: both stay
    gone->Shutdown(0);                    // gone without a word
    auto vanished = std::chrono::steady_clock::now();
    ASSERT_TRUE(Next(*server, r, 5000));
    double took = SecondsSince(vanished);
    EXPECT_EQ(r.id, ID_CONNECTION_LOST);
    // The address proves that the vanished client was dropped and not the idle one.
    EXPECT_EQ(r.from, goneAt);
    // Silence counts from the last thing heard, which is up to a ping interval (a quarter of the
    // time-out) before the peer went; ENet's own back-off made it 1.5 s.
    EXPECT_GE(took, 0.7);
    // A ping interval of 250 ms puts the loss between 0.75 and 1.0 s after the client went. The
    // bounds add 50 ms below and 250 ms above for scheduling.
    EXPECT_LE(took, 1.25);
    EXPECT_EQ(server->NumberOfConnections(), 1);
}

// A program that restarts binds the same local port: its new connection takes over from the one
// the server still holds, which goes without a notice of its own.
TEST(Peer, ANewConnectionFromAKnownAddressReplacesTheStaleOne) {
    PeerPtr server = StartPeer(0, 2, "pw");
    PeerPtr first = StartPeer(0, 0);
    ASSERT_TRUE(server && first);
    server->SetTimeoutTime(1000, UNASSIGNED_SYSTEM_ADDRESS);
    // Read while the first peer lives, because the second must bind the same number to look like
    // the same address.
    unsigned short local = first->GetBoundPort();
    SystemAddress firstAt, secondAt;
    Join(*first, *server, &firstAt);
    first.reset(); // crashed: no notice

    PeerPtr second = StartPeer(local, 0);
    ASSERT_TRUE(second);
    // Join expects the new-connection notice as the server's next packet, so a loss notice for the
    // stale connection would fail here.
    Join(*second, *server, &secondAt);
    EXPECT_EQ(secondAt, firstAt);
    EXPECT_EQ(server->NumberOfConnections(), 1);
    Received r;
    EXPECT_FALSE(Next(*server, r, 1200)); // the stale connection's time-out passes unseen
    BitStream bs;
    bs.Write<unsigned char>(139);
    // Both connections had the same address, so this checks that a send to it reaches the new one.
    ASSERT_NE(server->Send(&bs, HIGH_PRIORITY, RELIABLE_ORDERED, 0, secondAt, false), 0u);
    ASSERT_TRUE(Next(*second, r));
    EXPECT_EQ(r.id, 139);
    EXPECT_EQ(server->NumberOfConnections(), 1);
}

// Sockets that open connections and never present the password, reopening each one the server
// drops, must not keep a client out.
TEST(Peer, ConnectionsThatNeverSendThePasswordCannotKeepAClientOut) {
    // Two connections in all, against sixteen sockets that want one.
    PeerPtr server = StartPeer(0, 2, "pw", 2);
    ASSERT_TRUE(server);
    constexpr enet_uint32 kConnectData = 0x4B453252u; // what this protocol's peers present
    ENetAddress to;
    enet_address_set_host(&to, "127.0.0.1");
    to.port = server->GetBoundPort();
    std::vector<ENetHost*> silent;
    for (int i = 0; i < 16; ++i) {
        // Each host has its own socket and room for one outgoing connection, so the server sees
        // sixteen different ports.
        ENetHost* h = enet_host_create(nullptr, 1, 1, 0, 0);
        ASSERT_NE(h, nullptr);
        // The request is only queued here; it leaves when the flood thread services the host.
        enet_host_connect(h, &to, 1, kConnectData);
        silent.push_back(h);
    }
    std::atomic<bool> stop{false};
    // From here until the join the hosts belong to this thread, since an ENet host may not be used
    // from two threads at once.
    std::thread flood([&] {
        while (!stop.load()) {
            for (ENetHost* h : silent) {
                ENetEvent ev;
                while (enet_host_service(h, &ev, 0) > 0)
                    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) enet_host_connect(h, &to, 1, kConnectData);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // every spare connection taken
    PeerPtr client = StartPeer(0, 0);
    ASSERT_TRUE(client);
    auto start = std::chrono::steady_clock::now();
    Connect(*client, *server, "pw");
    Received r;
    // The result is kept and checked after the join, because leaving the test with the thread
    // still joinable would end the process.
    bool got = Next(*client, r, 4000);
    double took = SecondsSince(start);
    stop = true;
    flood.join();
    // Safe to destroy only after the join, as the flood thread walks this list.
    for (ENetHost* h : silent)
        enet_host_destroy(h);
    ASSERT_TRUE(got);
    EXPECT_EQ(r.id, ID_CONNECTION_REQUEST_ACCEPTED);
    // Being let in at last is not enough: the wait above allows 4 s, but the flood may cost the
    // client less than one.
    EXPECT_LT(took, 1.0);
}
