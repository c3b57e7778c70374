// Server and client sessions on the loopback, several library instances in one process.
#include "net_library.h"
#include "net_messages.h"

#include "network/net_test_support.h"
#include "support/test_support.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

using namespace ke2net;
using ke2test::ExpectEveryType;
using ke2test::Matrix;
using ke2test::PumpUntil;
using ke2test::SetEveryType;
using ke2test::Settle;
using RakNet::BitStream;

namespace {

constexpr int kW = 2000; // ints per client in these tests

class NetSession : public ke2test::TempDirTest {
  protected:
    NetworkSettings settings;

    std::unique_ptr<NetLibrary> Lib(int clients = 8) {
        auto l = std::make_unique<NetLibrary>();
        l->Init(nullptr, ke2test::TestLimits(clients, kW), settings);
        return l;
    }
    static std::string StartServer(NetLibrary& s, const char* password = "BRAMBLE") {
        s.ServerStart("0", password);
        return std::to_string(s.BoundPort());
    }
    static void StartClient(NetLibrary& c, const std::string& port, const char* name,
                            const char* password = "BRAMBLE", const char* localPort = "0") {
        c.ClientStart("127.0.0.1", port.c_str(), password, localPort, name);
    }
    // Starts a client and waits until it has the expected slot and the server knows its name.
    static void Join(NetLibrary& server, NetLibrary& client, const std::string& port, const char* name,
                     int slot, const char* localPort = "0") {
        StartClient(client, port, name, "BRAMBLE", localPort);
        EXPECT_EQ(client.ClientMachineId(), -1);
        ASSERT_TRUE(PumpUntil({&server, &client}, [&] {
            char got[1024] = "";
            server.ServerGetClientMachineName(got, slot);
            return client.ClientMachineId() == slot && std::strcmp(got, name) == 0;
        })) << name;
        EXPECT_TRUE(client.ClientConnectedToServer());
    }
    static std::pair<std::string, std::string> Chat(NetLibrary& lib, bool server) {
        char sender[1024], text[1024];
        bool got = server ? lib.ServerChatReceive(sender, text) : lib.ClientChatReceive(sender, text);
        return got ? std::make_pair(std::string(sender), std::string(text))
                   : std::make_pair(std::string(), std::string());
    }
};

} // namespace

TEST_F(NetSession, ThreeClientsGetTheirSlotsExchangeEveryTypeBothWaysAndChat) {
    auto server = Lib();
    std::string port = StartServer(*server);
    ASSERT_TRUE(server->MachineIsServer() && server->IsActive() && !server->MachineIsClient());
    std::unique_ptr<NetLibrary> c[3] = {Lib(), Lib(), Lib()};
    const char* names[3] = {"Anna", "Ben", "Cleo"};
    for (int i = 0; i < 3; ++i)
        Join(*server, *c[i], port, names[i], i);
    EXPECT_TRUE(c[1]->MachineIsClient());
    EXPECT_EQ(server->ServerConnectedClientCount(), 3);
    EXPECT_TRUE(server->ServerNewConnectionMade());
    EXPECT_FALSE(server->ServerNewConnectionMade());
    EXPECT_TRUE(server->ServerConnectedClientIsActive(2));
    EXPECT_FALSE(server->ServerConnectedClientIsActive(3));
    EXPECT_FALSE(server->ServerConnectedClientIsActive(-1));
    EXPECT_FALSE(server->ServerConnectedClientIsActive(8));

    char address[1024] = "", clientPort[1024] = "", name[1024] = "";
    server->ServerGetClientAddress(address, clientPort, 1);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(std::string(clientPort), std::to_string(c[1]->BoundPort()));
    std::strcpy(clientPort, "kept");
    server->ServerGetClientAddress(address, clientPort, 5);
    EXPECT_STREQ(address, "Empty");
    EXPECT_STREQ(clientPort, "kept");
    server->ServerGetClientMachineName(name, 99);
    EXPECT_STREQ(name, "Empty");

    // Each join was announced to everyone connected at the time; the last one is unread everywhere.
    ASSERT_TRUE(PumpUntil({server.get(), c[0].get(), c[1].get(), c[2].get()},
                          [&] { return Chat(*c[0], false).second == "Cleo Has Joined the session."; }));
    EXPECT_EQ(Chat(*server, true),
              std::make_pair(std::string("Server"), std::string("Cleo Has Joined the session.")));
    EXPECT_EQ(Chat(*server, true).first, "");
    Settle({server.get(), c[0].get(), c[1].get(), c[2].get()});
    for (auto& lib : c)
        Chat(*lib, false);

    // Server to clients: each client's values under its own index, read by every client.
    for (int owner = 0; owner < 3; ++owner)
        SetEveryType([&](auto v, int index) { server->ServerValueSet(v, index, owner); }, owner);
    server->ServerValueSet(int32_t(7), 3, 2);
    // Indices outside a client's values would land in another client's, or past the table.
    server->ServerValueSet(std::string("spill"), 100, 0);
    server->ServerValueSet(int32_t(9), kW, 0);
    server->ServerValueSet(int32_t(9), 0, 8);
    server->ServerValueSet(int32_t(9), 0, -1);
    server->ServerValuesToClientsBroadcast();
    ASSERT_TRUE(PumpUntil({c[0].get(), c[1].get(), c[2].get()}, [&] {
        int32_t got[3] = {};
        for (int k = 0; k < 3; ++k)
            c[k]->ClientValueReceive(got[k], 3, 2);
        return got[0] == 7 && got[1] == 7 && got[2] == 7;
    }));
    for (int k = 0; k < 3; ++k)
        for (int owner = 0; owner < 3; ++owner)
            ExpectEveryType([&](auto& out, int index) { c[k]->ClientValueReceive(out, index, owner); },
                            owner);
    int32_t untouched = -5;
    c[0]->ClientValueReceive(untouched, 3, 1);
    EXPECT_EQ(untouched, 0);
    c[0]->ClientValueReceive(untouched, 0, 1);
    EXPECT_EQ(untouched, 0);
    std::string spilled = "?";
    c[0]->ClientValueReceive(spilled, 0, 1);
    EXPECT_EQ(spilled, "");
    untouched = -5;
    c[0]->ClientValueReceive(untouched, 0, 8); // no such client: the target stays
    EXPECT_EQ(untouched, -5);

    // Clients to the server: each under its machine id.
    for (int k = 0; k < 3; ++k) {
        SetEveryType([&](auto v, int index) { c[k]->ClientValueSet(v, index); }, k);
        c[k]->ClientValuesToServerSend();
    }
    ASSERT_TRUE(PumpUntil({server.get()}, [&] {
        std::string s;
        server->ServerValueReceive(s, 3, 2);
        return s == "name 2";
    }));
    for (int owner = 0; owner < 3; ++owner)
        ExpectEveryType([&](auto& out, int index) { server->ServerValueReceive(out, index, owner); }, owner);

    // A client's chat comes back to every client, its sender too, under its name.
    c[1]->ClientChatSend("go");
    std::pair<std::string, std::string> got[3];
    ASSERT_TRUE(PumpUntil({server.get(), c[0].get(), c[1].get(), c[2].get()}, [&] {
        for (int k = 0; k < 3; ++k)
            if (got[k].first.empty()) got[k] = Chat(*c[k], false);
        return !got[0].first.empty() && !got[1].first.empty() && !got[2].first.empty();
    }));
    for (auto& g : got)
        EXPECT_EQ(g, std::make_pair(std::string("Ben"), std::string("go")));
    EXPECT_EQ(Chat(*server, true), std::make_pair(std::string("Ben"), std::string("go")));

    // The server's own line, to one slot, then to everybody.
    server->ServerChatSend(ke2test::Text("only you"), 2);
    ASSERT_TRUE(PumpUntil({c[2].get()}, [&] { return (got[2] = Chat(*c[2], false)).second == "only you"; }));
    EXPECT_EQ(got[2].first, "Server");
    server->ServerChatSend(ke2test::Text("ignored"), 7); // a free slot
    server->ServerChatSend(ke2test::Text("hi"), -1);
    ASSERT_TRUE(PumpUntil({c[0].get()}, [&] { return (got[0] = Chat(*c[0], false)).second != ""; }));
    EXPECT_EQ(got[0], std::make_pair(std::string("Server"), std::string("hi")));
    EXPECT_EQ(Chat(*server, true), std::make_pair(std::string("Server"), std::string("hi")));
    EXPECT_EQ(Chat(*server, true).first, "");
}

TEST_F(NetSession, WrongPasswordIsReportedOnceAndNeverConnects) {
    auto server = Lib();
    std::string port = StartServer(*server, "BRAMBLE");
    auto client = Lib();
    StartClient(*client, port, "Intruder", "bramble");
    ASSERT_TRUE(
        PumpUntil({server.get(), client.get()}, [&] { return client->ClientUsingInvalidPassword(); }));
    EXPECT_FALSE(client->ClientUsingInvalidPassword());
    Settle({server.get(), client.get()});
    EXPECT_FALSE(client->ClientConnectedToServer());
    EXPECT_EQ(client->ClientMachineId(), -1);
    EXPECT_EQ(server->ServerConnectedClientCount(), 0);
    EXPECT_FALSE(server->ServerNewConnectionMade());
}

TEST_F(NetSession, TheSessionPasswordSettingReplacesThePasswordsGiven) {
    settings.passwordSet = true;
    settings.password = "heron";
    auto server = Lib();
    std::string port = StartServer(*server, "BRAMBLE");
    auto client = Lib();
    Join(*server, *client, port, "Anna", 0); // passes "BRAMBLE" too: both ends use the setting

    NetworkSettings plain;
    auto outsider = std::make_unique<NetLibrary>();
    outsider->Init(nullptr, ke2test::TestLimits(8), plain);
    StartClient(*outsider, port, "Ben", "BRAMBLE");
    EXPECT_TRUE(
        PumpUntil({server.get(), outsider.get()}, [&] { return outsider->ClientUsingInvalidPassword(); }));
}

TEST_F(NetSession, AFullServerAndAClosedServerAreReported) {
    auto server = Lib(2);
    std::string port = StartServer(*server);
    auto a = Lib(2), b = Lib(2), late = Lib(2);
    Join(*server, *a, port, "Anna", 0);
    Join(*server, *b, port, "Ben", 1);
    StartClient(*late, port, "Late");
    ASSERT_TRUE(PumpUntil({server.get(), late.get()}, [&] { return late->ClientServerIsFull(); }));
    EXPECT_FALSE(late->ClientServerIsFull());
    EXPECT_FALSE(late->ClientConnectedToServer());
    EXPECT_EQ(server->ServerConnectedClientCount(), 2);
    EXPECT_EQ(server->ServerMaxClientCount(), 2);

    server->Stop();
    EXPECT_FALSE(server->MachineIsServer() || server->IsActive());
    EXPECT_EQ(server->ServerConnectedClientCount(), 0);
    bool closed[2] = {};
    ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] {
        closed[0] = closed[0] || a->ClientServerHasClosed();
        closed[1] = closed[1] || b->ClientServerHasClosed();
        return closed[0] && closed[1];
    }));
    EXPECT_FALSE(a->ClientServerHasClosed());
    EXPECT_TRUE(a->ClientConnectedToServer()); // until the host stops the client
    a->Stop();
    EXPECT_FALSE(a->ClientConnectedToServer());
}

TEST_F(NetSession, ALeavingClientFreesItsSlotAndAFreshSessionStartsWithoutAnId) {
    auto server = Lib();
    std::string port = StartServer(*server);
    auto a = Lib(), b = Lib();
    Join(*server, *a, port, "Anna", 0);
    Join(*server, *b, port, "Ben", 1);
    a->ClientValueSet(int32_t(42), 10);
    a->ClientValueSet(std::string("Anna"), 1);
    a->ClientValuesToServerSend();
    int32_t v = 0;
    ASSERT_TRUE(PumpUntil({server.get()}, [&] { return server->ServerValueReceive(v, 10, 0), v == 42; }));

    a->Stop();
    EXPECT_FALSE(a->MachineIsClient());
    EXPECT_EQ(a->ClientMachineId(), -1);
    ASSERT_TRUE(
        PumpUntil({server.get(), b.get()}, [&] { return server->ServerConnectedClientCount() == 1; }));
    EXPECT_FALSE(server->ServerConnectedClientIsActive(0));
    EXPECT_EQ(Chat(*server, true).second, "Anna Has left the session.");
    server->ServerValueReceive(v, 10, 0);
    EXPECT_EQ(v, 0);
    std::string s = "x";
    server->ServerValueReceive(s, 1, 0);
    EXPECT_EQ(s, "");
    ASSERT_TRUE(PumpUntil({b.get()}, [&] { return Chat(*b, false).second == "Anna Has left the session."; }));

    // The same library joins again: no id until the server's answer, then the freed slot 0.
    StartClient(*a, port, "Cleo");
    EXPECT_EQ(a->ClientMachineId(), -1);
    a->ClientValueSet(int32_t(5), 10); // ignored: no slot yet
    a->ClientChatSend("too early");
    ASSERT_TRUE(PumpUntil({server.get(), a.get()}, [&] { return a->ClientMachineId() == 0; }));
    a->ClientValuesToServerSend();
    Settle({server.get(), a.get()});
    server->ServerValueReceive(v, 10, 0);
    EXPECT_EQ(v, 0);
    EXPECT_NE(Chat(*server, true).second, "too early");
}

// The setters reach only the running session's table: nothing before it starts, no index past a
// client's values (which would land in the next client's).
TEST_F(NetSession, ValueSetsOutsideTheSessionOrAClientsValuesAreDropped) {
    auto server = Lib(2), client = Lib(2);
    server->ServerValueSet(int32_t(1), 0, 0); // no session yet
    client->ClientValueSet(int32_t(1), 0);
    std::string port = StartServer(*server);
    client->ClientValueSet(int32_t(1), 0); // no session yet
    Join(*server, *client, port, "Anna", 0);
    for (auto [valueIndex, clientIndex] : {std::pair{kW, 0}, {-1, 0}, {0, 2}, {0, -1}})
        server->ServerValueSet(int32_t(2), valueIndex, clientIndex);
    client->ClientValueSet(int32_t(2), kW);
    client->ClientValueSet(int32_t(2), -1);
    server->ServerValueSet(int32_t(3), 1, 1);
    server->ServerValuesToClientsBroadcast();
    client->ClientValueSet(int32_t(4), 1);
    client->ClientValuesToServerSend();
    int32_t got = 0;
    ASSERT_TRUE(PumpUntil({server.get(), client.get()}, [&] {
        int32_t a = 0, b = 0;
        client->ClientValueReceive(a, 1, 1);
        server->ServerValueReceive(b, 1, 0);
        return a == 3 && b == 4;
    }));
    for (int slot = 0; slot < 2; ++slot) {
        got = -1;
        client->ClientValueReceive(got, 0, slot);
        EXPECT_EQ(got, 0) << slot;
        got = -1;
        server->ServerValueReceive(got, 0, slot);
        EXPECT_EQ(got, 0) << slot;
    }
}

TEST_F(NetSession, TheLongestNamesAreCutToFitTheJoinNotice) {
    auto server = Lib();
    std::string port = StartServer(*server);
    auto client = Lib();
    std::string longName(1010, 'n');
    Join(*server, *client, port, longName.c_str(), 0);
    auto notice = Chat(*server, true); // set with the name, by the same hello
    EXPECT_EQ(notice.second.size(), 1023u);
    EXPECT_EQ(notice.second.substr(1010), " Has Joined t");
}

TEST_F(NetSession, AClientThatVanishesLosesItsSlot) {
    settings.serverTimeoutMs = 500;
    auto server = Lib();
    std::string port = StartServer(*server);
    auto b = Lib();
    Join(*server, *b, port, "Ben", 0);
    RakNet::RakPeerInterface* ghost = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor sd(0, nullptr);
    ASSERT_EQ(ghost->Startup(1, &sd, 1), RakNet::RAKNET_STARTED);
    ghost->Connect("127.0.0.1", static_cast<unsigned short>(std::stoi(port)), "BRAMBLE", 7);
    ASSERT_TRUE(PumpUntil({server.get()}, [&] { return server->ServerConnectedClientCount() == 2; }));
    char name[1024] = "";
    server->ServerGetClientMachineName(name, 1);
    EXPECT_STREQ(name, "NULL"); // slot assigned, no hello yet
    ghost->Shutdown(0);         // gone without a word
    RakNet::RakPeerInterface::DestroyInstance(ghost);
    ASSERT_TRUE(PumpUntil(
        {server.get(), b.get()}, [&] { return server->ServerConnectedClientCount() == 1; }, 10000));
    EXPECT_FALSE(server->ServerConnectedClientIsActive(1));
    EXPECT_EQ(Chat(*server, true).second, "NULL Has left the session.");
}

// The game binds one local port, so a player whose program died rejoins from the address the
// server still holds.
TEST_F(NetSession, AClientThatRejoinsFromTheSameAddressGetsASlotAndKeepsIt) {
    settings.serverTimeoutMs = 600;
    auto server = Lib();
    std::string port = StartServer(*server);
    std::string local = ke2test::FreeUdpPort();
    RakNet::RakPeerInterface* crashed = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor sd(static_cast<unsigned short>(std::stoi(local)), nullptr);
    ASSERT_EQ(crashed->Startup(1, &sd, 1), RakNet::RAKNET_STARTED);
    crashed->Connect("127.0.0.1", static_cast<unsigned short>(std::stoi(port)), "BRAMBLE", 7);
    ASSERT_TRUE(PumpUntil({server.get()}, [&] { return server->ServerConnectedClientCount() == 1; }));
    RakNet::RakPeerInterface::DestroyInstance(crashed); // no notice

    auto client = Lib();
    Join(*server, *client, port, "Anna", 0, local.c_str());
    EXPECT_EQ(server->ServerConnectedClientCount(), 1);
    Settle({server.get(), client.get()}, 900); // past the old connection's time-out
    EXPECT_EQ(server->ServerConnectedClientCount(), 1);
    EXPECT_TRUE(server->ServerConnectedClientIsActive(0));
    EXPECT_EQ(client->ClientMachineId(), 0);
    client->ClientValueSet(int32_t(31), 2);
    client->ClientValuesToServerSend();
    int32_t v = 0;
    EXPECT_TRUE(PumpUntil({server.get()}, [&] { return server->ServerValueReceive(v, 2, 0), v == 31; }));
}

TEST_F(NetSession, AServerThatVanishesCountsAsClosed) {
    settings.clientTimeoutMs = 500;
    RakNet::RakPeerInterface* host = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor sd(0, nullptr);
    ASSERT_EQ(host->Startup(2, &sd, 1), RakNet::RAKNET_STARTED);
    host->SetIncomingPassword("BRAMBLE", 7);
    host->SetMaximumIncomingConnections(2);
    auto client = Lib();
    StartClient(*client, std::to_string(host->GetBoundPort()), "Anna");
    ASSERT_TRUE(PumpUntil({client.get()}, [&] { return client->ClientConnectedToServer(); }));
    host->Shutdown(0); // no notice
    RakNet::RakPeerInterface::DestroyInstance(host);
    EXPECT_TRUE(PumpUntil(
        {client.get()}, [&] { return client->ClientServerHasClosed(); }, 10000));
}

TEST_F(NetSession, StartFailuresShowTheirMessageAndLeaveTheLibraryIdle) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    std::string held = std::to_string(ntohs(a.sin_port));

    auto lib = Lib();
    lib->ServerStart(held.c_str(), "BRAMBLE");
    EXPECT_FALSE(lib->MachineIsServer() || lib->IsActive());
    lib->ClientStart("127.0.0.1", "6001", "BRAMBLE", held.c_str(), "Anna");
    EXPECT_FALSE(lib->MachineIsClient() || lib->IsActive());
    lib->ServerStart("70000", "BRAMBLE"); // no such port
    EXPECT_FALSE(lib->MachineIsServer());
    auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, "Error: 002 - Failed To Start Server.");
    EXPECT_EQ(log[1].text, "Error: 002 - Failed To Start Client.");
    EXPECT_EQ(log[2].text, "Error: 002 - Failed To Start Server.");
    for (auto& box : log) {
        EXPECT_EQ(box.caption, "Message Box");
        EXPECT_EQ(box.type, MB_SETFOREGROUND);
    }
    close(fd);

    // A start while a session runs, and any start before Init, is ignored.
    std::string port = StartServer(*lib);
    unsigned short bound = lib->BoundPort();
    lib->ServerStart("0", "BRAMBLE");
    lib->ClientStart("127.0.0.1", port.c_str(), "BRAMBLE", "0", "Anna");
    EXPECT_TRUE(lib->MachineIsServer() && !lib->MachineIsClient());
    EXPECT_EQ(lib->BoundPort(), bound);
    NetLibrary uninitialised;
    uninitialised.ServerStart("0", "BRAMBLE");
    EXPECT_FALSE(uninitialised.IsActive());
    EXPECT_EQ(win32::MessageBoxLog().size(), 3u);
}

// Values, chat and slots of a session, observed by the server and its honest client.
class HostileClient : public NetSession {
  protected:
    void SetUp() override {
        NetSession::SetUp();
        server = Lib(4);
        port = StartServer(*server);
        honest = Lib(4);
        Join(*server, *honest, port, "Honest", 0);
        honest->ClientValueSet(int32_t(55), 5);
        honest->ClientValuesToServerSend();
        evil = RakNet::RakPeerInterface::GetInstance();
        RakNet::SocketDescriptor sd(0, nullptr);
        ASSERT_EQ(evil->Startup(1, &sd, 1), RakNet::RAKNET_STARTED);
        evil->Connect("127.0.0.1", static_cast<unsigned short>(std::stoi(port)), "BRAMBLE", 7);
        bool accepted = false; // a connection sends nothing until it is accepted
        ASSERT_TRUE(PumpUntil({server.get(), honest.get()}, [&] {
            while (RakNet::Packet* p = evil->Receive()) {
                accepted = accepted || p->data[0] == RakNet::ID_CONNECTION_REQUEST_ACCEPTED;
                evil->DeallocatePacket(p);
            }
            return accepted && server->ServerConnectedClientCount() == 2;
        }));
        Send(Hello(1, "Evil"));
        ASSERT_TRUE(PumpUntil({server.get(), honest.get()}, [&] { return Name(1) == "Evil"; }));
        Settle({server.get(), honest.get()});
        Chat(*server, true);
        Chat(*honest, false);
    }
    void TearDown() override {
        RakNet::RakPeerInterface::DestroyInstance(evil);
        NetSession::TearDown();
    }
    void Send(const BitStream& bs) {
        evil->Send(&bs, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS,
                   true);
    }
    void SendPrefixes(const BitStream& bs) {
        for (uint32_t n = 1; n < bs.GetNumberOfBytesUsed(); ++n) {
            BitStream cut(bs.GetData(), n, true);
            Send(cut);
        }
    }
    // Everything sent before has been handled once the server relays this line.
    void Sync(const char* line) {
        Send(ChatTo(1, line));
        ASSERT_TRUE(
            PumpUntil({server.get(), honest.get()}, [&] { return Chat(*server, true).second == line; }));
        ASSERT_TRUE(PumpUntil({honest.get()}, [&] { return Chat(*honest, false).second == line; }));
    }
    std::string Name(int slot) {
        char name[1024] = "";
        server->ServerGetClientMachineName(name, slot);
        return name;
    }
    static BitStream Hello(int32_t slot, const std::string& name) {
        BitStream bs;
        bs.Write<unsigned char>(ID_CLIENT_HELLO);
        bs.Write(slot);
        bs.WriteString(name.data(), name.size());
        bs.Write<uint64_t>(1);
        return bs;
    }
    static BitStream ChatTo(int32_t slot, const std::string& text) {
        BitStream bs;
        bs.Write<unsigned char>(ID_CHAT_TO_SERVER);
        bs.Write(slot);
        bs.WriteString(text.data(), text.size());
        bs.Write<uint64_t>(1);
        return bs;
    }
    static BitStream Ints(std::initializer_list<std::pair<int32_t, int32_t>> entries, int32_t count = -1) {
        BitStream bs;
        bs.Write<unsigned char>(ID_VALUES_TO_SERVER);
        bs.WriteCompressed(count >= 0 ? count : static_cast<int32_t>(entries.size()));
        for (int t = 1; t < kNetTypeCount; ++t)
            bs.WriteCompressed(int32_t(0));
        for (auto& e : entries)
            bs.WriteCompressed(e.first), bs.WriteCompressed(e.second);
        return bs;
    }
    int32_t Int(int valueIndex, int client) {
        int32_t v = -1;
        server->ServerValueReceive(v, valueIndex, client);
        return v;
    }

    std::unique_ptr<NetLibrary> server, honest;
    std::string port;
    RakNet::RakPeerInterface* evil = nullptr;
};

TEST_F(HostileClient, CannotRenameImpersonateOrWriteAnotherClient) {
    Send(Hello(0, "Pwned"));
    Send(Hello(7, "Pwned"));
    Send(Hello(-1, "Pwned"));
    Send(ChatTo(0, "I am Honest"));
    Send(ChatTo(1000000, "nowhere"));
    Send(Ints({{5, 666}}));             // client 0's value
    Send(Ints({{4 * kW, 1}}));          // past the table
    Send(Ints({{kW + 5, 1}, {-3, 1}})); // one good entry does not save a bad one
    Send(Ints({}, 4 * kW + 1));         // more entries than the table holds
    Sync("sync 1");
    EXPECT_EQ(Name(0), "Honest");
    EXPECT_EQ(Name(1), "Evil"); // a message that lies about its slot is dropped whole
    EXPECT_EQ(Int(5, 0), 55);
    EXPECT_EQ(Int(5, 1), 0);
    EXPECT_EQ(server->ServerConnectedClientCount(), 2);

    Send(Ints({{kW + 5, 777}}));
    Sync("sync 2");
    EXPECT_EQ(Int(5, 1), 777);
}

TEST_F(HostileClient, OversizeTextsCutMessagesAndStrayIdentifiersChangeNothing) {
    Send(Hello(1, std::string(1024, 'n')));
    Send(ChatTo(1, std::string(1024, 'c')));
    Send(ChatTo(1, std::string(5000, 'c')));
    SendPrefixes(Hello(1, "Cut"));
    SendPrefixes(ChatTo(1, "cut"));
    SendPrefixes(Ints({{kW + 5, 888}, {kW + 6, 889}}));
    for (unsigned char id : {135, 137, 139, 141, 255}) { // messages a server never takes from a client
        BitStream bs;
        bs.Write(id);
        bs.Write<int32_t>(0);
        Send(bs);
    }
    const unsigned char forgedLeave[] = {RakNet::ID_DISCONNECTION_NOTIFICATION};
    evil->Send(reinterpret_cast<const char*>(forgedLeave), 1, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED,
               0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
    Sync("sync");
    EXPECT_EQ(Name(1), "Evil");
    EXPECT_EQ(Int(5, 1), 0);
    EXPECT_EQ(Int(6, 1), 0);
    EXPECT_EQ(server->ServerConnectedClientCount(), 2);

    // A time-stamped message is read from after its stamp.
    BitStream stamped;
    stamped.Write<unsigned char>(RakNet::ID_TIMESTAMP);
    stamped.Write<uint64_t>(123456789);
    BitStream chat = ChatTo(1, "stamped");
    stamped.WriteAlignedBytes(chat.GetData(), chat.GetNumberOfBytesUsed());
    Send(stamped);
    ASSERT_TRUE(PumpUntil({server.get()}, [&] { return Chat(*server, true).second == "stamped"; }));
}

TEST_F(NetSession, AHostileServerCannotPushAClientOutOfItsTables) {
    RakNet::RakPeerInterface* fake = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor sd(0, nullptr);
    ASSERT_EQ(fake->Startup(2, &sd, 1), RakNet::RAKNET_STARTED);
    fake->SetIncomingPassword("BRAMBLE", 7);
    fake->SetMaximumIncomingConnections(2);
    auto client = Lib(4);
    StartClient(*client, std::to_string(fake->GetBoundPort()), "Anna");
    RakNet::SystemAddress to;
    bool connected = false;
    auto drain = [&](unsigned char want) {
        bool seen = false;
        while (RakNet::Packet* p = fake->Receive()) {
            if (p->data[0] == RakNet::ID_NEW_INCOMING_CONNECTION) to = p->systemAddress, connected = true;
            seen = seen || p->data[0] == want;
            fake->DeallocatePacket(p);
        }
        return seen;
    };
    ASSERT_TRUE(
        PumpUntil({client.get()}, [&] { return drain(0), connected && client->ClientConnectedToServer(); }));
    auto send = [&](const BitStream& bs) {
        fake->Send(&bs, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, to, false);
    };
    auto assign = [](int32_t slot, const std::string& address) {
        BitStream bs;
        bs.Write<unsigned char>(ID_SLOT_ASSIGN);
        bs.Write(slot);
        bs.WriteString(address.data(), address.size());
        bs.WriteString("1");
        bs.WriteString("NULL");
        bs.Write1();
        bs.Write0();
        bs.Write<uint64_t>(9);
        return bs;
    };
    auto chat = [](const std::string& text) {
        BitStream bs;
        bs.Write<unsigned char>(ID_CHAT_TO_CLIENTS);
        bs.WriteString("Server");
        bs.WriteString(text.data(), text.size());
        return bs;
    };
    send(assign(4, "127.0.0.1")); // outside the client's tables
    send(assign(-1, "127.0.0.1"));
    send(assign(1, std::string(1024, 'a'))); // oversize text
    BitStream good = assign(2, "127.0.0.1");
    for (uint32_t n = 1; n < good.GetNumberOfBytesUsed(); ++n)
        send(BitStream(good.GetData(), n, true));
    Settle({client.get()}, 300); // a client without a slot shows nothing else to wait for
    drain(0);
    EXPECT_EQ(client->ClientMachineId(), -1);

    send(good);
    ASSERT_TRUE(PumpUntil({client.get()}, [&] { return drain(ID_CLIENT_HELLO); }));
    EXPECT_EQ(client->ClientMachineId(), 2);
    send(assign(3, "127.0.0.1")); // after the hello: ignored
    send(chat(std::string(1024, 'x')));
    BitStream values;
    values.Write<unsigned char>(ID_VALUES_TO_CLIENTS);
    values.WriteCompressed(int32_t(2));
    for (int t = 1; t < kNetTypeCount; ++t)
        values.WriteCompressed(int32_t(0));
    values.WriteCompressed(int32_t(1)), values.WriteCompressed(int32_t(11));
    values.WriteCompressed(int32_t(4 * kW)), values.WriteCompressed(int32_t(12)); // past the table
    send(values);
    send(chat("done"));
    char sender[1024], text[1024] = "";
    ASSERT_TRUE(PumpUntil({client.get()}, [&] { return client->ClientChatReceive(sender, text); }));
    EXPECT_STREQ(text, "done"); // the oversize line never landed
    EXPECT_EQ(client->ClientMachineId(), 2);
    int32_t v = -1;
    client->ClientValueReceive(v, 1, 0);
    EXPECT_EQ(v, 0);
    client.reset();
    RakNet::RakPeerInterface::DestroyInstance(fake);
}

TEST_F(NetSession, CallsFromTwoThreadsAtOnceStayConsistent) {
    auto server = Lib();
    std::string port = StartServer(*server);
    auto client = Lib();
    Join(*server, *client, port, "Anna", 0);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int tick = 1; !stop.load(); ++tick) {
            server->Update();
            for (int i = 0; i < 50; ++i)
                server->ServerValueSet(int32_t(tick), i, 0);
            server->ServerValuesToClientsBroadcast();
            client->Update();
            client->ClientValueSet(int32_t(tick), 0);
            client->ClientValuesToServerSend();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int32_t last = 0, seen = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
        int32_t v = 0;
        client->ClientValueReceive(v, 49, 0);
        EXPECT_GE(v, last); // ordered delivery: values only grow
        last = v;
        server->ServerValueReceive(seen, 0, 0);
        server->ServerConnectedClientCount();
        char s[1024], t[1024];
        client->ClientChatReceive(s, t);
    }
    stop = true;
    worker.join();
    EXPECT_GT(last, 0);
    EXPECT_GT(seen, 0);
}
