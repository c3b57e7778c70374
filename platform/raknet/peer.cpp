#include "raknet/peer.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace RakNet {

const SystemAddress UNASSIGNED_SYSTEM_ADDRESS{};

std::string SystemAddress::ToString(bool writePort, char portDelimiter) const {
    const auto* b = reinterpret_cast<const unsigned char*>(&binaryAddress);
    char text[32];
    if (writePort)
        std::snprintf(text, sizeof text, "%u.%u.%u.%u%c%u", b[0], b[1], b[2], b[3], portDelimiter,
                      unsigned(port));
    else
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

SocketDescriptor::SocketDescriptor(unsigned short port_, const char* hostAddress_) : port(port_) {
    if (hostAddress_) std::snprintf(hostAddress, sizeof hostAddress, "%s", hostAddress_);
}

namespace {

// Every ENet packet starts with one frame byte: host data, or the connect handshake.
enum : unsigned char { kFrameData = 0, kFramePassword = 1, kFrameAccept = 2 };

// Disconnect reasons carried in ENet's disconnect data; 0 is a time-out.
enum : uint32_t {
    kCodeNotice = 0x4B450001u,
    kCodeInvalidPassword = 0x4B450002u,
    kCodeFull = 0x4B450003u,
};

constexpr uint32_t kConnectMagic = 0x4B453252u; // connect data of this protocol's peers
// Connections that have not shown the password yet (waiting for it, or being turned away) are
// bounded in total and per address; beyond the bound the oldest goes, silently, so that its
// sender does not learn to reconnect at once. The spare peers leave room for the bound, for a
// few "full" answers and for one new connection whatever the others do.
constexpr unsigned kMaxUnproven = 4;
constexpr unsigned kMaxUnprovenPerAddress = 2;
constexpr unsigned kSparePeers = kMaxUnproven + 4;
constexpr unsigned kMaxConnections = 4000;
constexpr uint64_t kPasswordWaitMs = 5000;
constexpr uint64_t kCloseWaitMs = 1000; // a refused connection that does not acknowledge its answer
constexpr size_t kMaxPasswordLength = 1023;
constexpr unsigned kServiceWaitMs = 5;

std::once_flag gEnetOnce;
bool gEnetReady = false;

bool EnetReady() {
    std::call_once(gEnetOnce, [] { gEnetReady = enet_initialize() == 0; });
    return gEnetReady;
}

uint64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SameText(const std::string& expected, const unsigned char* data, size_t length) {
    if (expected.size() != length) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < length; ++i)
        diff |= static_cast<unsigned char>(expected[i]) ^ data[i];
    return diff == 0;
}

struct Link {
    enum class State { Idle, Connecting, AwaitingAccept, Pending, Accepted, Closing };
    State state = State::Idle;
    bool outgoing = false;
    uint64_t since = 0; // when the state was entered
    uint64_t deadline = 0;
    // ENet time of the connect or the last message; ENet's lastReceiveTime covers the
    // acknowledgements and pings in between.
    enet_uint32 heard = 0;
    std::string password; // the one an outgoing connection presents
};

Packet* MakePacket(const unsigned char* data, size_t length, SystemAddress from) {
    auto* p = new (std::nothrow) Packet;
    if (!p) return nullptr;
    p->data = new (std::nothrow) unsigned char[length ? length : 1];
    if (!p->data) {
        delete p;
        return nullptr;
    }
    if (length) std::memcpy(p->data, data, length);
    p->length = static_cast<uint32_t>(length);
    p->bitSize = static_cast<uint32_t>(length * 8);
    p->systemAddress = from;
    return p;
}

// Host data is handed over in the buffer it arrived in, past the frame byte.
Packet* WrapPacket(ENetPacket* packet, SystemAddress from) {
    auto* p = new (std::nothrow) Packet;
    if (!p) return nullptr;
    p->data = packet->data + 1;
    p->length = static_cast<uint32_t>(packet->dataLength - 1);
    p->bitSize = p->length * 8;
    p->systemAddress = from;
    p->owner = packet;
    return p;
}

void FreePacket(Packet* p) {
    if (!p) return;
    if (p->owner)
        enet_packet_destroy(static_cast<ENetPacket*>(p->owner));
    else
        delete[] p->data;
    delete p;
}

} // namespace

struct RakPeerInterface::Impl {
    mutable std::mutex mu;
    ENetHost* host = nullptr;
    std::vector<Link> links; // one per ENet peer of the host
    std::deque<Packet*> inbox;
    std::string password;
    unsigned short maxIncoming = 0;
    uint32_t timeoutMs = 0; // 0: ENet's own
    uint32_t maxMessage = ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE - 1;
    uint32_t receipt = 0;
    std::thread thread;
    std::atomic<bool> running{false};
    std::mutex wakeMu; // the service thread's wait, apart from the state's lock
    std::condition_variable wakeCv;
    uint64_t lastServiceMs = 0;
    bool framesQueued = false;     // handshake frames or closes waiting for a flush
    bool inboxJustEmptied = false; // Receive handed out the last queued packet

    Link& LinkOf(ENetPeer* p) { return links[static_cast<size_t>(p - host->peers)]; }

    static SystemAddress AddressOf(const ENetPeer* p) {
        SystemAddress a;
        a.binaryAddress = p->address.host;
        a.port = p->address.port;
        return a;
    }

    void Notice(MessageID id, SystemAddress from) {
        if (Packet* p = MakePacket(&id, 1, from)) inbox.push_back(p);
    }

    // Host data is handed over only when its identifier is a host message, so no connection
    // can fake a notice (a time-stamped message has its identifier after the 8-byte stamp).
    // Takes the packet (the frame byte first) when it goes to the inbox.
    bool Deliver(ENetPacket* packet, SystemAddress from) {
        const unsigned char* data = packet->data + 1;
        size_t length = packet->dataLength - 1;
        if (length < 1 || length > maxMessage) return false;
        MessageID id = data[0];
        if (id == ID_TIMESTAMP) {
            if (length < 10) return false;
            id = data[9];
        }
        if (id < ID_USER_PACKET_ENUM) return false;
        Packet* p = WrapPacket(packet, from);
        if (!p) return false;
        inbox.push_back(p);
        return true;
    }

    bool SendFrame(ENetPeer* peer, unsigned char kind, const void* data, size_t length) {
        ENetPacket* packet = enet_packet_create(nullptr, length + 1, ENET_PACKET_FLAG_RELIABLE);
        if (!packet) return false;
        packet->data[0] = kind;
        if (length) std::memcpy(packet->data + 1, data, length);
        if (enet_peer_send(peer, 0, packet) < 0) {
            enet_packet_destroy(packet);
            return false;
        }
        framesQueued = true;
        return true;
    }

    unsigned AcceptedIncoming() const {
        unsigned n = 0;
        for (const Link& l : links)
            if (!l.outgoing && l.state == Link::State::Accepted) ++n;
        return n;
    }

    uint32_t SilenceLimitMs() const { return timeoutMs ? timeoutMs : uint32_t(ENET_PEER_TIMEOUT_MAXIMUM); }

    // ENet notices silence only when a resent command's back-off runs out, which can come long
    // after its time-out; the service pass checks the silence itself (CheckDeadlines), and pings
    // often enough that a live connection is never silent for that long.
    void ApplyTimeout(ENetPeer* peer) {
        if (timeoutMs) enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
        enet_peer_ping_interval(
            peer, std::clamp<uint32_t>(SilenceLimitMs() / 4, 10, uint32_t(ENET_PEER_PING_INTERVAL)));
    }

    void Close(ENetPeer* peer, Link& l, uint32_t code) {
        l.state = Link::State::Closing;
        l.since = NowMs();
        l.deadline = l.since + kCloseWaitMs;
        enet_peer_disconnect_later(peer, code);
        framesQueued = true;
    }

    bool Unproven(const Link& l) const {
        return !l.outgoing && (l.state == Link::State::Pending || l.state == Link::State::Closing);
    }

    // Drops the oldest unproven connection among those from host (any host when all is set)
    // when there are limit of them or more.
    void MakeRoomForUnproven(enet_uint32 fromHost, bool all, unsigned limit) {
        unsigned n = 0;
        size_t oldest = links.size();
        for (size_t i = 0; i < links.size(); ++i) {
            if (!Unproven(links[i]) || (!all && host->peers[i].address.host != fromHost)) continue;
            ++n;
            if (oldest == links.size() || links[i].since < links[oldest].since) oldest = i;
        }
        if (n < limit || oldest == links.size()) return;
        enet_peer_reset(&host->peers[oldest]);
        links[oldest] = Link{};
    }

    // A program that restarts on the same address and port cannot still hold its old connection:
    // that one goes without a notice, and the new one takes over.
    void DropStaleLinks(ENetPeer* fresh) {
        for (size_t i = 0; i < links.size(); ++i) {
            ENetPeer* p = &host->peers[i];
            if (p == fresh || links[i].outgoing || links[i].state == Link::State::Idle) continue;
            if (p->address.host != fresh->address.host || p->address.port != fresh->address.port) continue;
            enet_peer_reset(p);
            links[i] = Link{};
        }
    }

    void OnConnect(ENetPeer* peer, uint32_t data) {
        Link& l = LinkOf(peer);
        ApplyTimeout(peer);
        l.heard = enet_time_get();
        if (l.outgoing) {
            if (l.state != Link::State::Connecting) return;
            l.state = Link::State::AwaitingAccept;
            SendFrame(peer, kFramePassword, l.password.data(), l.password.size());
            return;
        }
        if (data != kConnectMagic) {
            enet_peer_disconnect_now(peer, 0);
            l = Link{};
            return;
        }
        MakeRoomForUnproven(peer->address.host, false, kMaxUnprovenPerAddress);
        MakeRoomForUnproven(0, true, kMaxUnproven);
        if (maxIncoming == 0) {
            Close(peer, l, kCodeFull);
            return;
        }
        l.state = Link::State::Pending;
        l.since = NowMs();
        l.deadline = l.since + kPasswordWaitMs;
    }

    void OnReceive(ENetPeer* peer, ENetPacket* packet) {
        Link& l = LinkOf(peer);
        l.heard = enet_time_get();
        const unsigned char* d = packet->data;
        size_t n = packet->dataLength;
        if (n >= 1) {
            switch (d[0]) {
            case kFrameData:
                if (l.state == Link::State::Accepted && Deliver(packet, AddressOf(peer))) return;
                break;
            case kFramePassword:
                if (l.outgoing || l.state != Link::State::Pending) break;
                if (!SameText(password, d + 1, n - 1)) {
                    Close(peer, l, kCodeInvalidPassword);
                } else if (AcceptedIncoming() >= maxIncoming) {
                    Close(peer, l, kCodeFull);
                } else {
                    DropStaleLinks(peer);
                    l.state = Link::State::Accepted;
                    SendFrame(peer, kFrameAccept, nullptr, 0);
                    Notice(ID_NEW_INCOMING_CONNECTION, AddressOf(peer));
                }
                break;
            case kFrameAccept:
                if (l.outgoing && l.state == Link::State::AwaitingAccept) {
                    l.state = Link::State::Accepted;
                    Notice(ID_CONNECTION_REQUEST_ACCEPTED, AddressOf(peer));
                }
                break;
            default:
                break;
            }
        }
        enet_packet_destroy(packet);
    }

    void OnDisconnect(ENetPeer* peer, uint32_t code) {
        Link& l = LinkOf(peer);
        SystemAddress from = AddressOf(peer);
        using S = Link::State;
        if (l.outgoing) {
            if (l.state == S::Accepted) {
                Notice(code == kCodeNotice ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST, from);
            } else if (l.state == S::Connecting || l.state == S::AwaitingAccept) {
                if (code == kCodeInvalidPassword)
                    Notice(ID_INVALID_PASSWORD, from);
                else if (code == kCodeFull)
                    Notice(ID_NO_FREE_INCOMING_CONNECTIONS, from);
                else
                    Notice(ID_CONNECTION_ATTEMPT_FAILED, from);
            }
        } else if (l.state == S::Accepted) {
            Notice(code == kCodeNotice ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST, from);
        }
        l = Link{};
    }

    void CheckDeadlines() {
        uint64_t now = NowMs();
        enet_uint32 enetNow = enet_time_get();
        for (size_t i = 0; i < links.size(); ++i) {
            Link& l = links[i];
            ENetPeer* peer = &host->peers[i];
            if (l.state == Link::State::Idle) continue;
            uint32_t silence = std::min<uint32_t>(ENET_TIME_DIFFERENCE(enetNow, peer->lastReceiveTime),
                                                  ENET_TIME_DIFFERENCE(enetNow, l.heard));
            if (peer->state == ENET_PEER_STATE_CONNECTED && silence >= SilenceLimitMs()) {
                OnDisconnect(peer, 0); // as ENet's own time-out would report it
                enet_peer_reset(peer);
                continue;
            }
            if (now < l.deadline) continue;
            if (l.state == Link::State::Pending) {
                enet_peer_disconnect_now(peer, 0);
                l = Link{};
            } else if (l.state == Link::State::Closing && !l.outgoing) {
                enet_peer_reset(peer);
                l = Link{};
            } else if (l.outgoing &&
                       (l.state == Link::State::Connecting || l.state == Link::State::AwaitingAccept)) {
                SystemAddress from = AddressOf(peer);
                enet_peer_reset(peer);
                l = Link{};
                Notice(ID_CONNECTION_ATTEMPT_FAILED, from);
            }
        }
    }

    // One pass over the socket, then every event that pass produced; whether there were any.
    // Acknowledgements go out with the next pass or the next message sent, as in ENet's own loop,
    // so a reply carries them; only the handshake's frames are flushed at once.
    bool ServicePass() {
        if (!host) return false;
        lastServiceMs = NowMs();
        ENetEvent ev;
        bool any = false;
        for (int got = enet_host_service(host, &ev, 0); got > 0; got = enet_host_check_events(host, &ev)) {
            any = true;
            switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(ev.peer, ev.data);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnReceive(ev.peer, ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(ev.peer, ev.data);
                break;
            default:
                break;
            }
        }
        CheckDeadlines();
        if (framesQueued) enet_host_flush(host);
        framesQueued = false;
        return any;
    }

    // The thread keeps connections alive while the host is away. It does not wait on the socket:
    // a host that asks for packets services the socket itself (Receive), so nothing waits for
    // this thread, and its wake-ups would only compete with the host for every datagram.
    void Loop() {
        std::unique_lock<std::mutex> wake(wakeMu);
        while (running.load(std::memory_order_acquire)) {
            wakeCv.wait_for(wake, std::chrono::milliseconds(kServiceWaitMs),
                            [&] { return !running.load(std::memory_order_acquire); });
            std::unique_lock<std::mutex> lock(mu, std::try_to_lock);
            if (!lock.owns_lock() || !host) continue; // the host is in a call and services
            if (NowMs() - lastServiceMs < kServiceWaitMs) continue;
            while (ServicePass()) {
            }
        }
    }

    void StopThread() {
        {
            std::lock_guard<std::mutex> wake(wakeMu);
            running.store(false, std::memory_order_release);
        }
        wakeCv.notify_all();
        if (thread.joinable()) thread.join();
    }

    // A host-data packet with room for length bytes past its frame byte.
    ENetPacket* NewDataPacket(size_t length, PacketReliability reliability) {
        enet_uint32 flags = reliability == UNRELIABLE || reliability == UNRELIABLE_SEQUENCED
                                ? 0
                                : static_cast<enet_uint32>(ENET_PACKET_FLAG_RELIABLE);
        ENetPacket* packet = enet_packet_create(nullptr, length + 1, flags);
        if (packet) packet->data[0] = kFrameData;
        return packet;
    }

    uint32_t SendLocked(const unsigned char* data, size_t length, PacketReliability reliability,
                        const SystemAddress& target, bool broadcast) {
        if (!host || length > maxMessage) return 0;
        ENetPacket* packet = NewDataPacket(length, reliability);
        if (!packet) return 0;
        if (length) std::memcpy(packet->data + 1, data, length);
        return SendPacket(packet, target, broadcast);
    }

    uint32_t SendPacket(ENetPacket* packet, const SystemAddress& target, bool broadcast) {
        bool sent = false;
        for (size_t i = 0; i < links.size(); ++i) {
            if (links[i].state != Link::State::Accepted) continue;
            ENetPeer* peer = &host->peers[i];
            bool isTarget = AddressOf(peer) == target;
            if (broadcast ? isTarget : !isTarget) continue;
            if (enet_peer_send(peer, 0, packet) == 0) sent = true;
            if (!broadcast) break;
        }
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
        if (!sent) return 0;
        enet_host_flush(host);
        if (++receipt == 0) receipt = 1;
        return receipt;
    }
};

RakPeerInterface::RakPeerInterface() : impl_(new Impl) {}

RakPeerInterface::~RakPeerInterface() {
    Shutdown(0);
}

RakPeerInterface* RakPeerInterface::GetInstance() {
    if (!EnetReady()) return nullptr;
    return new (std::nothrow) RakPeerInterface;
}

void RakPeerInterface::DestroyInstance(RakPeerInterface* peer) {
    delete peer;
}

StartupResult RakPeerInterface::Startup(unsigned maxConnections, const SocketDescriptor* socketDescriptors,
                                        unsigned socketDescriptorCount, int /*threadPriority*/) {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mu);
    if (m.host) return RAKNET_ALREADY_STARTED;
    if (!socketDescriptors || socketDescriptorCount == 0) return INVALID_SOCKET_DESCRIPTORS;
    if (maxConnections == 0 || maxConnections > kMaxConnections) return INVALID_MAX_CONNECTIONS;
    const SocketDescriptor& sd = socketDescriptors[0];
    if (sd.socketFamily != AF_INET_FAMILY) return SOCKET_FAMILY_NOT_SUPPORTED;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = sd.port;
    if (sd.hostAddress[0] && enet_address_set_host_ip(&address, sd.hostAddress) != 0)
        return SOCKET_FAILED_TO_BIND;
    ENetHost* host = enet_host_create(&address, maxConnections + kSparePeers, 1, 0, 0);
    if (!host) return SOCKET_PORT_ALREADY_IN_USE;
    host->maximumPacketSize = static_cast<size_t>(m.maxMessage) + 1;
    // ENet seeds connection ids from the host's address and the clock's second: a peer made again
    // at once in the same memory would present its predecessor's id, and a server that still holds
    // the old connection would take the new attempt for a resend of the old one.
    host->randomSeed ^= std::random_device{}();
    m.host = host;
    m.links.assign(host->peerCount, Link{});
    m.running.store(true);
    try {
        m.thread = std::thread([&m] { m.Loop(); });
    } catch (...) {
        m.running.store(false);
        enet_host_destroy(host);
        m.host = nullptr;
        m.links.clear();
        return FAILED_TO_CREATE_NETWORK_THREAD;
    }
    return RAKNET_STARTED;
}

bool RakPeerInterface::IsActive() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->host != nullptr;
}

void RakPeerInterface::Shutdown(unsigned blockDuration, unsigned char, PacketPriority) {
    Impl& m = *impl_;
    m.StopThread();
    std::lock_guard<std::mutex> lock(m.mu);
    if (!m.host) return;
    if (blockDuration > 0) {
        for (size_t i = 0; i < m.host->peerCount; ++i) {
            ENetPeer* peer = &m.host->peers[i];
            if (peer->state == ENET_PEER_STATE_CONNECTED)
                enet_peer_disconnect_later(peer, kCodeNotice);
            else if (peer->state != ENET_PEER_STATE_DISCONNECTED)
                enet_peer_disconnect(peer, kCodeNotice);
        }
        uint64_t deadline = NowMs() + blockDuration;
        for (;;) {
            bool open = false;
            for (size_t i = 0; i < m.host->peerCount; ++i)
                if (m.host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) open = true;
            if (!open || NowMs() >= deadline) break;
            ENetEvent ev;
            if (enet_host_service(m.host, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(ev.packet);
        }
    }
    enet_host_destroy(m.host);
    m.host = nullptr;
    m.links.clear();
    for (Packet* p : m.inbox)
        FreePacket(p);
    m.inbox.clear();
    m.inboxJustEmptied = false;
}

void RakPeerInterface::SetIncomingPassword(const char* passwordData, int passwordDataLength) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    size_t n = passwordData && passwordDataLength > 0 ? static_cast<size_t>(passwordDataLength) : 0;
    impl_->password.assign(passwordData ? passwordData : "", std::min(n, kMaxPasswordLength));
}

void RakPeerInterface::SetMaximumIncomingConnections(unsigned short count) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->maxIncoming = count;
}

unsigned short RakPeerInterface::GetMaximumIncomingConnections() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->maxIncoming;
}

void RakPeerInterface::SetTimeoutTime(uint32_t timeMS, const SystemAddress&) {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mu);
    m.timeoutMs = timeMS;
    if (!m.host) return;
    for (size_t i = 0; i < m.host->peerCount; ++i)
        if (m.host->peers[i].state == ENET_PEER_STATE_CONNECTED) m.ApplyTimeout(&m.host->peers[i]);
}

// ENet pings idle connections by itself, and every message here is reliable.
void RakPeerInterface::SetOccasionalPing(bool) {}
void RakPeerInterface::SetUnreliableTimeout(uint32_t) {}

void RakPeerInterface::SetMaximumMessageSize(uint32_t bytes) {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mu);
    m.maxMessage =
        std::min<uint32_t>(std::max<uint32_t>(bytes, 1), ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE - 1);
    if (m.host) m.host->maximumPacketSize = static_cast<size_t>(m.maxMessage) + 1;
}

ConnectionAttemptResult RakPeerInterface::Connect(const char* host, unsigned short remotePort,
                                                  const char* passwordData, int passwordDataLength, void*,
                                                  unsigned, unsigned sendConnectionAttemptCount,
                                                  unsigned timeBetweenSendConnectionAttemptsMS, uint32_t) {
    if (!host || !host[0] || remotePort == 0) return INVALID_PARAMETER;
    ENetAddress address;
    if (enet_address_set_host(&address, host) != 0) return CANNOT_RESOLVE_DOMAIN_NAME; // may block on DNS
    address.port = remotePort;
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mu);
    if (!m.host) return INVALID_PARAMETER;
    for (size_t i = 0; i < m.links.size(); ++i) {
        const ENetPeer& p = m.host->peers[i];
        if (m.links[i].state != Link::State::Idle && p.address.host == address.host &&
            p.address.port == address.port)
            return m.links[i].state == Link::State::Accepted ? ALREADY_CONNECTED_TO_ENDPOINT
                                                             : CONNECTION_ATTEMPT_ALREADY_IN_PROGRESS;
    }
    ENetPeer* peer = enet_host_connect(m.host, &address, 1, kConnectMagic);
    if (!peer) return INVALID_PARAMETER;
    Link& l = m.LinkOf(peer);
    l = Link{};
    l.state = Link::State::Connecting;
    l.outgoing = true;
    uint64_t wait = uint64_t(std::max(1u, sendConnectionAttemptCount)) *
                    std::max(100u, timeBetweenSendConnectionAttemptsMS);
    l.deadline = NowMs() + wait;
    size_t n = passwordData && passwordDataLength > 0 ? static_cast<size_t>(passwordDataLength) : 0;
    l.password.assign(passwordData ? passwordData : "", std::min(n, kMaxPasswordLength));
    enet_host_flush(m.host);
    return CONNECTION_ATTEMPT_STARTED;
}

uint32_t RakPeerInterface::Send(const BitStream* bitStream, PacketPriority, PacketReliability reliability,
                                char, const SystemAddress& target, bool broadcast, uint32_t) {
    if (!bitStream) return 0;
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->SendLocked(bitStream->GetData(), bitStream->GetNumberOfBytesUsed(), reliability, target,
                             broadcast);
}

uint32_t RakPeerInterface::Send(const char* data, int length, PacketPriority, PacketReliability reliability,
                                char, const SystemAddress& target, bool broadcast, uint32_t) {
    if (!data || length <= 0) return 0;
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->SendLocked(reinterpret_cast<const unsigned char*>(data), static_cast<size_t>(length),
                             reliability, target, broadcast);
}

uint32_t RakPeerInterface::Send(size_t capacity, const std::function<size_t(unsigned char*)>& write,
                                PacketPriority, PacketReliability reliability, char,
                                const SystemAddress& target, bool broadcast) {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mu);
    if (!m.host) return 0;
    ENetPacket* packet = m.NewDataPacket(capacity, reliability);
    if (!packet) return 0;
    size_t length = write(packet->data + 1);
    if (length == 0 || length > capacity || length > m.maxMessage) {
        enet_packet_destroy(packet);
        return 0;
    }
    packet->dataLength = length + 1; // the room left over is never sent
    return m.SendPacket(packet, target, broadcast);
}

void RakPeerInterface::CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification) {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mu);
    if (!m.host) return;
    for (size_t i = 0; i < m.links.size(); ++i) {
        ENetPeer* peer = &m.host->peers[i];
        if (m.links[i].state == Link::State::Idle || Impl::AddressOf(peer) != target) continue;
        if (sendDisconnectionNotification) {
            m.Close(peer, m.links[i], kCodeNotice);
        } else {
            enet_peer_disconnect_now(peer, 0);
            m.links[i] = Link{};
        }
    }
    enet_host_flush(m.host);
}

Packet* RakPeerInterface::Receive() {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mu);
    // A host that polls gets what has reached the socket at once, not at the thread's next pass.
    // A host that drains (asks until there is nothing) has just taken all that reached it: the
    // asking that ends the drain is answered without another pass over the socket.
    if (m.inbox.empty()) {
        if (m.inboxJustEmptied) {
            m.inboxJustEmptied = false;
            return nullptr;
        }
        m.ServicePass();
        if (m.inbox.empty()) return nullptr;
    }
    Packet* p = m.inbox.front();
    m.inbox.pop_front();
    m.inboxJustEmptied = m.inbox.empty();
    return p;
}

void RakPeerInterface::DeallocatePacket(Packet* packet) {
    FreePacket(packet);
}

unsigned short RakPeerInterface::NumberOfConnections() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    unsigned n = 0;
    for (const Link& l : impl_->links)
        if (l.state == Link::State::Accepted) ++n;
    return static_cast<unsigned short>(n);
}

unsigned short RakPeerInterface::GetBoundPort() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->host ? impl_->host->address.port : 0;
}

} // namespace RakNet
