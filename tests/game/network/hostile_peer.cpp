// A hostile client of a hosted game, speaking the library's wire format over its transport: it
// joins like a player (hello, a greeting, the ready flag) and then, until the host goes away,
// sends what no game would: out-of-range enumerations and indices, NaN and huge floats, a zero
// quaternion, overlong names full of control characters and format directives, values under
// another player's slot, cut-short messages and floods.
//
//   drovane_net_hostile --port P --local-port P --log FILE [--seconds S] [--greet-after N]
#include "net_messages.h"
#include "net_values.h"

#include "raknet/bit_stream.h"
#include "raknet/peer.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace ke2net;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

NetworkLimits HostLimits() {
    NetworkLimits l; // as the run tree's arrays.ini sizes the host's tables
    l.maxClients = 8;
    l.width[kNetInt] = 2000;
    for (int t = kNetFloat; t < kNetString; ++t)
        l.width[t] = 100;
    return l;
}

void SendValues(RakNet::RakPeerInterface* peer, NetValueTables& tables, const RakNet::SystemAddress& to,
                size_t cut = 0) {
    std::vector<unsigned char> bytes;
    size_t n = tables.WritePending(bytes, ID_VALUES_TO_SERVER);
    if (cut && n > cut) n -= cut;
    peer->Send(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(n), RakNet::HIGH_PRIORITY,
               RakNet::RELIABLE_ORDERED, 0, to, false);
}

void SendLine(RakNet::RakPeerInterface* peer, unsigned char id, int slot, const std::string& text,
              const RakNet::SystemAddress& to) {
    RakNet::BitStream out;
    out.Write<unsigned char>(id);
    out.Write<int32_t>(slot);
    out.WriteString(text.c_str(), text.size());
    out.Write<uint64_t>(0);
    peer->Send(&out, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, to, false);
}

} // namespace

int main(int argc, char** argv) {
    std::string port = "6001", local = "6009", logPath;
    int seconds = 90, greetAfter = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--port") port = v;
        else if (k == "--local-port") local = v;
        else if (k == "--log") logPath = v;
        else if (k == "--seconds") seconds = std::atoi(v.c_str());
        else if (k == "--greet-after") greetAfter = std::atoi(v.c_str());
    }
    FILE* log = std::fopen(logPath.c_str(), "w");
    if (!log) return 2;
    setvbuf(log, nullptr, _IOLBF, 0);

    RakNet::RakPeerInterface* peer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor sd(static_cast<unsigned short>(std::atoi(local.c_str())), nullptr);
    if (!peer || peer->Startup(1, &sd, 1) != RakNet::RAKNET_STARTED) return 3;
    peer->SetMaximumMessageSize(1 << 20);
    const char password[] = "BRAMBLE";
    peer->Connect("127.0.0.1", static_cast<unsigned short>(std::atoi(port.c_str())), password,
                  static_cast<int>(std::strlen(password)));

    const NetworkLimits limits = HostLimits();
    NetValueTables tables;
    tables.Allocate(limits);
    const int wInt = limits.width[kNetInt], wVec = limits.width[kNetVec3];
    RakNet::SystemAddress server;
    int slot = -1, hellos = 0, tick = 0;
    bool greeted = false, connected = false, closed = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // A name of 1,000 characters with line breaks and format directives, and one past the limit.
    std::string longName;
    for (int i = 0; longName.size() < 1000; ++i)
        longName += i % 3 == 0 ? "%s%n\n" : "Hostile\r\t";
    const std::string overlong(3000, 'X');

    while (std::chrono::steady_clock::now() < end && !closed) {
        while (RakNet::Packet* p = peer->Receive()) {
            uint32_t body;
            const unsigned char id = NetPacketId(p, &body);
            RakNet::BitStream in(p->data, p->length, false);
            in.IgnoreBytes(body);
            if (id == RakNet::ID_CONNECTION_REQUEST_ACCEPTED) {
                server = p->systemAddress;
                connected = true;
            } else if (id == RakNet::ID_DISCONNECTION_NOTIFICATION || id == RakNet::ID_CONNECTION_LOST) {
                closed = true;
            } else if (id == ID_SLOT_ASSIGN && slot < 0) {
                NetSlotAssign m;
                if (NetReadSlotAssign(in, m)) {
                    slot = m.slot;
                    std::fprintf(log, "slot %d\n", slot);
                    SendLine(peer, ID_CLIENT_HELLO, slot, overlong, server); // dropped: too long
                    SendLine(peer, ID_CLIENT_HELLO, 0, "Impostor", server);  // another slot's
                    SendLine(peer, ID_CLIENT_HELLO, slot, longName, server);
                }
            } else if (id == ID_CHAT_TO_CLIENTS) {
                NetChatLine m;
                if (NetReadChatLine(in, m) && std::strncmp(m.text, "hello from ", 11) == 0) ++hellos;
            }
            peer->DeallocatePacket(p);
        }
        if (!connected || slot < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        ++tick;
        const int player = slot + 1;
        const int ib = slot * wInt, vb = slot * wVec;
        // Its own block, with values no bike can take.
        tables.Queue<int32_t>(ib + 1 + slot, tick / 4 % 2); // heartbeat, so the host reads the rest
        tables.Queue<int32_t>(ib + 1500 + player, 1);       // ready
        const int32_t ints[][2] = {{20, 99},  {61, -3},     {102, 77}, {143, 1000}, {184, -5},
                                   {225, 9},  {266, 3},     {277, INT_MAX}, {318, -7}, {329, INT_MIN}};
        for (const auto& v : ints)
            tables.Queue<int32_t>(ib + v[0] + player, v[1]);
        for (int k = 0; k < 24; ++k)
            tables.Queue<int32_t>(ib + 340 + 41 * k + player, 1 << 30);
        const float f = tick % 2 ? kNaN : 1e30f;
        tables.Queue(vb + player, D3DXVECTOR3(f, kInf, -1e30f));
        tables.Queue(vb + 61 + player, D3DXVECTOR3(kNaN, kInf, 1e9f));
        tables.Queue(slot * limits.width[kNetVec2] + player, D3DXVECTOR2(kNaN, 1e30f));
        tables.Queue(slot * limits.width[kNetQuat] + player,
                     tick % 2 ? D3DXQUATERNION(0, 0, 0, 0) : D3DXQUATERNION(1e20f, kNaN, 0, 1));
        tables.Queue(slot * kNetStringWidth + player, longName);
        SendValues(peer, tables, server);
        // Another player's values (client 0, player 1): moved far away, renamed, made ready.
        if (slot != 0) {
            tables.Queue<int32_t>(0 * wInt + 20 + 1, 2);
            tables.Queue(0 * wVec + 1, D3DXVECTOR3(5000, 5000, 5000));
            tables.Queue(0 * kNetStringWidth + 1, std::string("Pwned"));
            SendValues(peer, tables, server);
        }
        // A message cut short.
        tables.Queue<int32_t>(ib + 20 + player, 1);
        tables.Queue(vb + player, D3DXVECTOR3(1, 2, 3));
        SendValues(peer, tables, server, 5);
        // Now and then a flood.
        if (tick % 100 == 50)
            for (int i = 0; i < 200; ++i) {
                tables.Queue<int32_t>(ib + 20 + player, i);
                SendValues(peer, tables, server);
            }
        if (!greeted && hellos >= greetAfter) {
            greeted = true;
            SendLine(peer, ID_CHAT_TO_SERVER, 0, "I am Clio", server); // claims client 0's slot
            SendLine(peer, ID_CHAT_TO_SERVER, slot, std::string(5000, 'Y'), server);
            SendLine(peer, ID_CHAT_TO_SERVER, slot, "hello from Hostile", server);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(log, "ticks %d closed %d\n", tick, closed ? 1 : 0);
    std::fclose(log);
    peer->Shutdown(100);
    RakNet::RakPeerInterface::DestroyInstance(peer);
    tables.Free();
    return 0;
}
