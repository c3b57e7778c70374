// One work tick of the game's exchange for a host with 8 clients and the full slot map: every
// value of every bike and player changes each tick and every tick is a slow one, so the host
// queues and broadcasts all of it (NetServerSend), then takes in the 8 clients' messages
// (the library's update) and reads them (NetServerReceive). Beside it, bare ENet: a host sends a
// message of the same encoding and size (the library broadcasts every client's entries in one
// message) to 8 peers and takes in 8 messages of the client's size.
// Both timings run from the host's send until every client has the host's message and the host
// every client's; the clients' messages go out just before. The clients on both sides take the
// bytes without decoding them. The library's peers service their sockets on threads of their
// own, where bare ENet here services all nine hosts on the measuring thread. The two alternate
// tick by tick.
// Usage: bench_net_tick [ticks]
#include "frontend/network_game.h"
#include "frontend/upgrades.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include "KestraneEngine2_RakNet.h"
#include "game/network/thin_client.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace drovane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClients = 8;
constexpr int kBikes = kAIBikeSlots; // 39 AI records and the host's own bike
const char kPort[] = "16501";
// The host's int entries of one full tick: the slow toggle, session values 10-19, 9 ready flags,
// 7 per-bike blocks and the energy of every bike, kills and deaths of the 9 players, and 24
// upgrade values of the 9 players.
constexpr int kHostInts = 1 + 10 + 9 + 8 * (kBikes + 1) + 2 * 9 + 24 * 9;

double Us(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
        s += x;
    return s / v.size();
}

ke2net::NetworkLimits ClientLimits() {
    ke2net::NetworkLimits l;
    l.maxClients = kClients;
    l.width[ke2net::kNetInt] = 2000;
    return l;
}

// Every exchanged value of the game changes: each bike, each player's flags and upgrades.
void GameTick(int tick) {
    gRaceTimeRemaining = tick;
    gNetReady = tick % 2;
    auto bike = [&](BikeRecord& r, int32_t& control, int32_t& drifting, int i) {
        const float f = static_cast<float>(tick + i);
        r.location[0] = f, r.location[1] = 0.5f * f, r.location[2] = -f;
        r.orientation[1] = 0.6f, r.orientation[3] = 0.8f;
        r.speed = 2.0f + (tick % 7) * 0.1f;
        r.energy = 100.0f + tick % 50;
        r.kills = tick, r.deaths = tick / 2;
        r.colourTarget[0] = (tick % 10) * 0.1f;
        control = tick % 4 - 1;
        drifting = tick % 2;
        r.netPrimaryFiring = tick % 2;
        r.netSecondaryEvent = tick % 6 - 2;
        r.netLockTarget = tick % 10;
        r.netUtility = tick % 5 - 1;
        r.regenCause = tick % 3;
    };
    bike(gPlayerBike, gPlayerBike.controlState, gPlayerBike.driftingInt, 0);
    for (int i = 0; i < kBikes; ++i)
        bike(gAIBikes[i], gAIBikes[i].controlState, gAIBikes[i].netDriftingInt, i + 1);
    for (UpgradeRecord& u : gUpgradeTables)
        for (int32_t& level : u.bikeLevel)
            level = tick % 4;
}

using drovane_test::ThinClient;

// A client's own values, as NetClientSend queues them, with the tick as its heartbeat.
std::vector<unsigned char> ClientValues(ThinClient& c, int tick) {
    const ke2net::NetworkLimits l = ClientLimits();
    const int m = c.slot, p = m + 1, ib = m * l.width[ke2net::kNetInt], vb = m * l.width[ke2net::kNetVec3];
    c.tables.Queue<int32_t>(ib + kNetIntHeartbeat + m, tick);
    c.tables.Queue<int32_t>(ib + kNetIntReady + p, tick % 2);
    for (int block : {20, 61, 102, 143, 184, 225, 266})
        c.tables.Queue<int32_t>(ib + block + p, tick % 2);
    for (int block : {277, 318, 329})
        c.tables.Queue<int32_t>(ib + block + p, tick);
    for (int k = 0; k < kNetUpgradeValues; ++k)
        c.tables.Queue<int32_t>(ib + kNetIntUpgrades + kNetBikeBlock * k + p, tick % 4);
    c.tables.Queue(m * l.width[ke2net::kNetVec2] + p, D3DXVECTOR2(0.1f, 2.5f));
    c.tables.Queue(vb + p, D3DXVECTOR3(float(tick), 1.0f, 2.0f));
    c.tables.Queue(vb + kNetVec3Colour + p, D3DXVECTOR3(0.2f, 0.4f, 0.6f));
    c.tables.Queue(m * l.width[ke2net::kNetQuat] + p, D3DXQUATERNION(0, 0.6f, 0, 0.8f));
    return c.Encode();
}

// The same entries in the library's encoding, for bare ENet.
std::vector<unsigned char> Encoded(bool host) {
    ke2net::NetValueTables t;
    t.Allocate(ClientLimits());
    if (host) {
        // The library broadcasts one message holding every client's entries.
        const ke2net::NetworkLimits l = ClientLimits();
        for (int c = 0; c < kClients; ++c) {
            const int ints = c * l.width[ke2net::kNetInt], vecs = c * l.width[ke2net::kNetVec3];
            for (int i = 0; i < kHostInts; ++i)
                t.Queue<int32_t>(ints + i * 2, i * 3 + 1);
            for (int i = 0; i <= kBikes; ++i) {
                t.Queue(vecs + i, D3DXVECTOR2(0.1f, 2.5f));
                t.Queue(vecs + i, D3DXVECTOR3(float(i), 1.0f, 2.0f));
                t.Queue(vecs + i, D3DXQUATERNION(0, 0.6f, 0, 0.8f));
            }
            for (int p = 0; p <= kClients; ++p)
                t.Queue(vecs + kNetVec3Colour + p, D3DXVECTOR3(0.2f, 0.4f, 0.6f));
        }
    } else {
        for (int i = 0; i < 36; ++i)
            t.Queue<int32_t>(300 + i, i);
        t.Queue(1, D3DXVECTOR2(0.1f, 2.5f));
        t.Queue(1, D3DXVECTOR3(1.0f, 1.0f, 2.0f));
        t.Queue(kNetVec3Colour + 1, D3DXVECTOR3(0.2f, 0.4f, 0.6f));
        t.Queue(1, D3DXQUATERNION(0, 0.6f, 0, 0.8f));
    }
    std::vector<unsigned char> bytes;
    const size_t n = t.WritePending(bytes, ke2net::ID_VALUES_TO_CLIENTS);
    bytes.resize(n);
    t.Free();
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    const int warmup = std::max(10, ticks / 20);

    // The host: the game's functions over the network library's exports.
    iKestraneEngine2_Raknet_Init(nullptr);
    char port[] = "16501", password[] = "BRAMBLE";
    iNetServerStart(port, password);
    if (!iNetMachineIsServer()) {
        std::fprintf(stderr, "the host did not start\n");
        return 1;
    }
    gNetServerState = 2;
    gNetSendInterval = 1;
    gAICount = kBikes;
    gTrack = 0;
    NetPlayerSlotsReset();
    std::vector<ThinClient> clients(kClients);
    for (int m = 0; m < kClients; ++m) {
        if (!clients[m].Start(16510 + m, std::atoi(kPort))) return 1;
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (clients[m].slot != m) {
            iKestraneEngine2_Raknet_Update();
            clients[m].Drain();
            if (Clock::now() > deadline) {
                std::fprintf(stderr, "client %d got no slot\n", m);
                return 1;
            }
        }
    }
    NetServerReceive(); // the new connections: every last-sent copy goes out again

    // Bare ENet: one host and 8 peers.
    if (enet_initialize() != 0) return 1;
    ENetAddress any{ENET_HOST_ANY, 0};
    ENetHost* server = enet_host_create(&any, kClients, 1, 0, 0);
    std::vector<ENetHost*> peers;
    std::vector<ENetPeer*> toServer;
    for (int m = 0; m < kClients; ++m) {
        peers.push_back(enet_host_create(nullptr, 1, 1, 0, 0));
        ENetAddress to;
        enet_address_set_host(&to, "127.0.0.1");
        to.port = server->address.port;
        toServer.push_back(enet_host_connect(peers[m], &to, 1, 0));
    }
    std::vector<ENetPeer*> fromClients;
    {
        ENetEvent ev;
        int up = 0;
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (static_cast<int>(fromClients.size()) < kClients || up < kClients) {
            if (enet_host_service(server, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT)
                fromClients.push_back(ev.peer);
            for (ENetHost* h : peers)
                if (enet_host_service(h, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) ++up;
            if (Clock::now() > deadline) return 1;
        }
    }
    const std::vector<unsigned char> hostBytes = Encoded(true), clientBytes = Encoded(false);

    std::vector<double> ours, bare;
    for (int tick = 1; tick <= ticks + warmup; ++tick) {
        // --- the game's exchange ---
        for (ThinClient& c : clients)
            c.Send(ClientValues(c, tick));
        GameTick(tick);
        const auto a = Clock::now();
        gNetTick = 1;
        NetServerSend();
        bool delivered[kClients] = {};
        for (int got = 0, arrived = 0; got < kClients || arrived < kClients;) {
            iKestraneEngine2_Raknet_Update();
            got = 0;
            for (int m = 0; m < kClients; ++m) {
                int heartbeat = 0;
                iNetServerValueIntReceive(heartbeat, kNetIntHeartbeat + m, m);
                got += heartbeat == tick;
                if (!delivered[m] && clients[m].Drain() > 0) {
                    delivered[m] = true;
                    ++arrived;
                }
            }
        }
        NetServerReceive();
        const auto b = Clock::now();

        // --- bare ENet, the same bytes ---
        ENetEvent ev;
        for (int m = 0; m < kClients; ++m) {
            enet_peer_send(toServer[m], 0,
                           enet_packet_create(clientBytes.data(), clientBytes.size(), ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(peers[m]);
        }
        const auto c = Clock::now();
        enet_host_broadcast(server, 0,
                            enet_packet_create(hostBytes.data(), hostBytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(server);
        bool arrivedAt[kClients] = {};
        for (int got = 0, arrived = 0; got < kClients || arrived < kClients;) {
            if (enet_host_service(server, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(ev.packet);
                ++got;
            }
            for (int m = 0; m < kClients; ++m)
                if (enet_host_service(peers[m], &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(ev.packet);
                    if (!arrivedAt[m]) ++arrived;
                    arrivedAt[m] = true;
                }
        }
        const auto d = Clock::now();
        if (tick > warmup) {
            ours.push_back(Us(a, b));
            bare.push_back(Us(c, d));
        }
    }
    for (ThinClient& cl : clients)
        cl.Stop();
    iKestraneEngine2_Raknet_Exit();
    for (ENetHost* h : peers)
        enet_host_destroy(h);
    enet_host_destroy(server);

    std::printf("one work tick, host with %d clients, every value changing: %zu bytes to each client, %zu from each\n",
                kClients, hostBytes.size(), clientBytes.size());
    std::printf("%-34s mean %8.1f us  median %8.1f us\n", "game exchange (send + receive)", Mean(ours), Median(ours));
    std::printf("%-34s mean %8.1f us  median %8.1f us\n", "bare ENet, same bytes", Mean(bare), Median(bare));
    std::printf("ratio: %.2f\n", Median(ours) / Median(bare));
    return 0;
}
