// Round trip of one full value batch on the loopback: a client sends what the game's host sends
// per client on a slow tick (1,509 ints, 41 vec2, 50 vec3, 41 quaternions, 9 names), the server
// answers with the same batch. Measured through the network library, then through two bare ENet
// hosts exchanging the same bytes, the two alternating. Usage: bench_network_roundtrip [round trips]
#include "net_library.h"
#include "net_messages.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ke2net;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kInts = 1509, kVec2 = 41, kVec3Locations = 41, kVec3Colours = 9, kQuats = 41, kNames = 9;

// Queues one batch under the owner's values, with the round-trip number in int 0.
template <typename Set> void QueueBatch(Set&& set, int round) {
    set(int32_t(round), 0);
    for (int i = 1; i < kInts; ++i)
        set(int32_t(i * 7 + round), i);
    for (int i = 0; i < kVec2; ++i)
        set(D3DXVECTOR2(i * 0.5f, 200.0f), i);
    for (int i = 0; i < kVec3Locations; ++i)
        set(D3DXVECTOR3(i * 10.0f, 2.5f, -i * 3.0f), i);
    for (int i = 0; i < kVec3Colours; ++i)
        set(D3DXVECTOR3(1, 0.5f, 0.25f), 61 + i);
    for (int i = 0; i < kQuats; ++i)
        set(D3DXQUATERNION(0, 0.6f, 0, 0.8f), i);
    for (int i = 0; i < kNames; ++i)
        set(std::string("Player ") + std::to_string(i), i);
}

struct Stats {
    double meanUs, medianUs, minUs;
};

Stats Summarise(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double u : us)
        sum += u;
    return {sum / us.size(), us[us.size() / 2], us.front()};
}

double Us(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

NetworkLimits BenchLimits() {
    NetworkLimits l;
    l.maxClients = 8;
    l.width[kNetInt] = 2000;
    return l;
}

// A server and a client of the library on the loopback, the client holding slot 0.
struct LibrarySession {
    NetLibrary server, client;

    bool Start() {
        server.Init(nullptr, BenchLimits(), NetworkSettings());
        client.Init(nullptr, BenchLimits(), NetworkSettings());
        server.ServerStart("0", "BRAMBLE");
        std::string port = std::to_string(server.BoundPort());
        client.ClientStart("127.0.0.1", port.c_str(), "BRAMBLE", "0", "Bench");
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (client.ClientMachineId() != 0) {
            server.Update();
            client.Update();
            if (Clock::now() > deadline) return false;
        }
        return true;
    }
    // The client's batch to the server and the server's back, the round number in int 0.
    bool RoundTrip(int round) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        QueueBatch([&](auto v, int i) { client.ClientValueSet(v, i); }, round);
        client.ClientValuesToServerSend();
        for (int32_t got = 0; got != round;) {
            server.Update();
            server.ServerValueReceive(got, 0, 0);
            if (Clock::now() > deadline) return false;
        }
        QueueBatch([&](auto v, int i) { server.ServerValueSet(v, i, 0); }, round);
        server.ServerValuesToClientsBroadcast();
        for (int32_t got = 0; got != round;) {
            client.Update();
            client.ClientValueReceive(got, 0, 0);
            if (Clock::now() > deadline) return false;
        }
        return true;
    }
    void Stop() {
        client.Exit();
        server.Exit();
    }
};

std::vector<unsigned char> BatchBytes() {
    NetValueTables t;
    t.Allocate(BenchLimits());
    QueueBatch([&](auto v, int i) { t.Queue(i, v); }, 1);
    RakNet::BitStream bs;
    t.WritePending(bs, ID_VALUES_TO_SERVER);
    return std::vector<unsigned char>(bs.GetData(), bs.GetData() + bs.GetNumberOfBytesUsed());
}

// Two bare ENet hosts on the loopback exchanging the same bytes.
struct BareSession {
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* toServer = nullptr;

    bool Start() {
        if (enet_initialize() != 0) return false;
        ENetAddress any{ENET_HOST_ANY, 0};
        server = enet_host_create(&any, 8, 1, 0, 0);
        client = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!server || !client) return false;
        ENetAddress to;
        enet_address_set_host(&to, "127.0.0.1");
        to.port = server->address.port;
        toServer = enet_host_connect(client, &to, 1, 0);
        ENetEvent ev;
        bool up[2] = {false, false};
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!(up[0] && up[1])) {
            if (enet_host_service(server, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) up[0] = true;
            if (enet_host_service(client, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) up[1] = true;
            if (Clock::now() > deadline) return false;
        }
        return true;
    }
    void RoundTrip(const std::vector<unsigned char>& bytes) {
        ENetEvent ev;
        enet_peer_send(toServer, 0,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(client);
        ENetPeer* fromClient = nullptr;
        ENetPacket* p = nullptr;
        // Both hosts keep being serviced, as the library's service threads do, so acknowledgements flow.
        for (;;) {
            enet_host_service(client, &ev, 0);
            if (enet_host_service(server, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) {
                p = ev.packet;
                fromClient = ev.peer;
                break;
            }
        }
        enet_peer_send(fromClient, 0, enet_packet_create(p->data, p->dataLength, ENET_PACKET_FLAG_RELIABLE));
        enet_packet_destroy(p);
        enet_host_flush(server);
        for (;;) {
            enet_host_service(server, &ev, 0);
            if (enet_host_service(client, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(ev.packet);
                break;
            }
        }
    }
    void Stop() {
        enet_host_destroy(client);
        enet_host_destroy(server);
    }
};

} // namespace

// The two alternate round by round, so that whatever else the machine runs weighs on both alike.
int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    int warmup = std::max(10, rounds / 20);
    std::vector<unsigned char> bytes = BatchBytes();
    LibrarySession library;
    BareSession bareSession;
    if (!library.Start()) {
        std::fprintf(stderr, "library session failed\n");
        return 1;
    }
    if (!bareSession.Start()) {
        std::fprintf(stderr, "bare ENet failed\n");
        return 1;
    }
    std::vector<double> lib, bare;
    for (int round = 1; round <= rounds + warmup; ++round) {
        auto start = Clock::now();
        if (!library.RoundTrip(round)) {
            std::fprintf(stderr, "library round trip %d timed out\n", round);
            return 1;
        }
        auto middle = Clock::now();
        bareSession.RoundTrip(bytes);
        auto end = Clock::now();
        if (round > warmup) {
            lib.push_back(Us(start, middle));
            bare.push_back(Us(middle, end));
        }
    }
    library.Stop();
    bareSession.Stop();
    Stats l = Summarise(lib), b = Summarise(bare);
    std::printf("value batch: %d ints, %d vec2, %d vec3, %d quaternions, %d strings = %zu bytes a message\n",
                kInts, kVec2, kVec3Locations + kVec3Colours, kQuats, kNames, bytes.size());
    std::printf("round trips: %d each, alternating (after %d warm-up)\n", rounds, warmup);
    std::printf("%-22s mean %8.1f us  median %8.1f us  min %8.1f us\n", "network library", l.meanUs,
                l.medianUs, l.minUs);
    std::printf("%-22s mean %8.1f us  median %8.1f us  min %8.1f us\n", "bare ENet, same bytes", b.meanUs,
                b.medianUs, b.minUs);
    std::printf("ratio of means: %.2f\n", l.meanUs / b.meanUs);
    std::printf("ratio: %.2f\n", l.medianUs / b.medianUs); // of medians
    return 0;
}
