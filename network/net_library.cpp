/*
 * Runs the part of a session that server and client share: set-up, teardown, state queries,
 * one-shot events and the typed value store. The public calls lock the instance and then use
 * helpers that expect the lock to be held. Init sizes the tables, a session start raises the mode
 * flags, Update drains packets into tables and events, and StopLocked undoes the session. Values
 * sit in one flat array per type, client after client, and the setters are gated by windows that
 * must be recomputed after every change of mode, slot or tables.
 */
#include "net_library.h"

#include "net_messages.h"

#include "win32/message_box.h"
#include "wininet/wininet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ke2net {

// Both texts are cut to 1023 characters plus the terminator. There is room for one message, so a
// new one replaces an unread one.
void NetChatMessage::Set(const char* from, const char* line) {
    std::snprintf(sender, sizeof sender, "%s", from);
    std::snprintf(text, sizeof text, "%s", line);
    unread = 1;
}

NetLibrary::~NetLibrary() {
    Lock lock(mutex_);
    StopLocked();
}

void NetLibrary::Init(HWND owner) {
    Init(owner, NetworkLimitsRead(), NetworkSettingsRead());
}

void NetLibrary::Init(HWND owner, const NetworkLimits& limits, const NetworkSettings& settings) {
    Lock lock(mutex_);
    // A running session must end before its limits change, since its slots and tables were sized
    // by the old ones.
    StopLocked();
    owner_ = owner;
    limits_ = limits;
    settings_ = settings;
    tables_.Allocate(limits_);
    initialised_ = true;
    UpdateSetWindows();
}

void NetLibrary::Update() {
    Lock lock(mutex_);
    if (serverMode_)
        ServerReceiveLocked();
    else if (clientMode_)
        ClientReceiveLocked();
}

void NetLibrary::Exit() {
    Lock lock(mutex_);
    StopLocked();
    tables_.Free();
    initialised_ = false;
    UpdateSetWindows();
}

void NetLibrary::Stop() {
    Lock lock(mutex_);
    StopLocked();
}

// Expects the lock to be held. The peer is shut down first, waiting up to 300 ms for its notices
// to go out, and only then destroyed; the null pointer also ends a packet drain.
void NetLibrary::StopLocked() {
    if (serverMode_ && server_.peer) {
        server_.peer->Shutdown(300, 0, RakNet::LOW_PRIORITY);
        RakNet::RakPeerInterface::DestroyInstance(server_.peer);
        server_.peer = nullptr;
        server_.slots.clear();
        server_.slotCount = 0;
    } else if (clientMode_ && client_.peer) {
        client_.peer->Shutdown(300, 0, RakNet::LOW_PRIORITY);
        RakNet::RakPeerInterface::DestroyInstance(client_.peer);
        client_.peer = nullptr;
        client_.helloSent = 0;
        // A later session must not act under this one's machine id before its own slot arrives.
        client_.own.Reset(false);
    } else {
        // With no session there is nothing to undo, so events and table contents stay as they are.
        return;
    }
    serverMode_ = clientMode_ = active_ = 0;
    events_ = Events{};
    server_.lastChat.unread = 0;
    client_.lastChat.unread = 0;
    tables_.ClearAll();
    // Must follow the clearing of the mode flags: the windows then come out zero and the setters
    // ignore further values.
    UpdateSetWindows();
}

bool NetLibrary::MachineIsServer() {
    Lock lock(mutex_);
    return serverMode_ != 0;
}

bool NetLibrary::MachineIsClient() {
    Lock lock(mutex_);
    return clientMode_ != 0;
}

bool NetLibrary::IsActive() {
    Lock lock(mutex_);
    return active_ != 0;
}

int NetLibrary::ServerMaxClientCount() {
    Lock lock(mutex_);
    return limits_.maxClients;
}

namespace {
// Reads and clears in one step under the caller's lock, so one event is reported once: a second
// poll gives false until the event happens again.
bool TakeFlag(uint8_t& flag) {
    bool set = flag != 0;
    flag = 0;
    return set;
}
} // namespace

bool NetLibrary::ServerNewConnectionMade() {
    Lock lock(mutex_);
    return TakeFlag(events_.newConnection);
}

bool NetLibrary::ClientConnectedToServer() {
    Lock lock(mutex_);
    return events_.connectedToServer != 0;
}

bool NetLibrary::ClientServerHasClosed() {
    Lock lock(mutex_);
    return TakeFlag(events_.serverHasClosed);
}

bool NetLibrary::ClientServerIsFull() {
    Lock lock(mutex_);
    return TakeFlag(events_.serverIsFull);
}

bool NetLibrary::ClientUsingInvalidPassword() {
    Lock lock(mutex_);
    return TakeFlag(events_.invalidPassword);
}

// One request per process at most: whatever the first answer holds (nothing when the service
// cannot be reached) is what every call returns.
std::string NetLibrary::ExternalIp() {
    std::string url;
    {
        // The address is copied out and the session lock released before the query, so a slow
        // network does not stall Update or the value calls.
        Lock lock(mutex_);
        url = settings_.echoUrl;
    }
    // Held through the whole query: a second caller waits here, then finds the cached answer
    // instead of asking again.
    std::lock_guard<std::mutex> ipLock(ipMutex_);
    if (!ipFetched_) {
        HINTERNET internet = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        HINTERNET request = InternetOpenUrlA(internet, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
        char text[129];
        DWORD got = 0;
        InternetReadFile(request, text, 128, &got);
        // The buffer has one byte more than the 128 requested, so a full read still has room for
        // the terminator. A read that yields nothing leaves an empty string.
        text[got <= 128 ? got : 0] = '\0';
        InternetCloseHandle(request);
        InternetCloseHandle(internet);
        ipCache_ = text;
        ipFetched_ = true;
    }
    return ipCache_;
}

unsigned short NetLibrary::BoundPort() {
    Lock lock(mutex_);
    RakNet::RakPeerInterface* peer = serverMode_ ? server_.peer : clientMode_ ? client_.peer : nullptr;
    return peer ? peer->GetBoundPort() : 0;
}

NetworkLimits NetLibrary::Limits() {
    Lock lock(mutex_);
    return limits_;
}

void NetLibrary::ShowFailure(const char* text) {
    HWND owner;
    {
        // Only the handle is fetched under the lock. The message box blocks until it is dismissed,
        // and other threads must be able to go on meanwhile.
        Lock lock(mutex_);
        owner = owner_;
    }
    MessageBoxA(owner, text, "Message Box", MB_SETFOREGROUND);
}

bool NetLibrary::ActiveServer() const {
    return active_ && serverMode_;
}

bool NetLibrary::ActiveClientWithSlot() const {
    return active_ && clientMode_ && client_.HasSlot();
}

bool NetLibrary::InRange(int type, int valueIndex, int clientIndex) const {
    return tables_.Allocated() && valueIndex >= 0 && valueIndex < limits_.Width(type) && clientIndex >= 0 &&
           clientIndex < limits_.maxClients;
}

void NetLibrary::UpdateSetWindows() {
    // Both windows start closed, so the early return and a missing mode or slot leave every width
    // at 0.
    serverSet_ = clientSet_ = SetWindow{};
    if (!tables_.Allocated()) return;
    int own = client_.own.index;
    bool server = ActiveServer(), client = ActiveClientWithSlot() && own >= 0 && own < limits_.maxClients;
    for (int t = 0; t < kNetTypeCount; ++t) {
        // A negative width must not get through: the setters compare as unsigned and would take it
        // for a huge limit.
        int32_t width = std::max(limits_.Width(t), 0);
        if (server) serverSet_.width[t] = width;
        // With 10 values per client and own slot 2 the base is 20, so the client's value 3 lands
        // at flat index 23.
        if (client) clientSet_.width[t] = width, clientSet_.base[t] = own * width;
    }
    if (server) serverSet_.clients = std::max(limits_.maxClients, 0);
}

// Values.

template <typename T> void NetLibrary::ServerValueSet(const T& value, int valueIndex, int clientIndex) {
    Lock lock(mutex_);
    int32_t width = serverSet_.width[kNetTypeOf<T>];
    // One unsigned comparison covers both ends: -1 turns into 4294967295 and fails. A closed
    // window has width 0 and refuses every index, which replaces separate checks of mode and
    // tables.
    if (static_cast<uint32_t>(valueIndex) >= static_cast<uint32_t>(width) ||
        static_cast<uint32_t>(clientIndex) >= static_cast<uint32_t>(serverSet_.clients))
        return;
    tables_.Queue(valueIndex + clientIndex * width, value);
}

template <typename T> void NetLibrary::ServerValueReceive(T& out, int valueIndex, int clientIndex) {
    Lock lock(mutex_);
    constexpr int type = kNetTypeOf<T>;
    if (!ActiveServer() || !InRange(type, valueIndex, clientIndex)) return;
    tables_.Received(valueIndex + clientIndex * limits_.Width(type), out);
}

template <typename T> void NetLibrary::ClientValueSet(const T& value, int valueIndex) {
    Lock lock(mutex_);
    constexpr int type = kNetTypeOf<T>;
    if (static_cast<uint32_t>(valueIndex) >= static_cast<uint32_t>(clientSet_.width[type])) return;
    tables_.Queue(clientSet_.base[type] + valueIndex, value);
}

template <typename T> void NetLibrary::ClientValueReceive(T& out, int valueIndex, int clientIndex) {
    Lock lock(mutex_);
    constexpr int type = kNetTypeOf<T>;
    // Unlike the setter, this accepts any client's index, so a client can read the others' values
    // too.
    if (!ActiveClientWithSlot() || !InRange(type, valueIndex, clientIndex)) return;
    tables_.Received(valueIndex + clientIndex * limits_.Width(type), out);
}

// The template bodies are in this source file, so other sources can link only against the types
// instantiated here. A new value type needs its own line below.
#define KE2_NET_VALUE_FUNCTIONS(T)                                                                           \
    template void NetLibrary::ServerValueSet(const T&, int, int);                                            \
    template void NetLibrary::ServerValueReceive(T&, int, int);                                              \
    template void NetLibrary::ClientValueSet(const T&, int);                                                 \
    template void NetLibrary::ClientValueReceive(T&, int, int);
KE2_NET_VALUE_FUNCTIONS(int32_t)
KE2_NET_VALUE_FUNCTIONS(float)
KE2_NET_VALUE_FUNCTIONS(D3DXVECTOR2)
KE2_NET_VALUE_FUNCTIONS(D3DXVECTOR3)
KE2_NET_VALUE_FUNCTIONS(D3DXVECTOR4)
KE2_NET_VALUE_FUNCTIONS(D3DXQUATERNION)
KE2_NET_VALUE_FUNCTIONS(D3DXMATRIX)
KE2_NET_VALUE_FUNCTIONS(std::string)
#undef KE2_NET_VALUE_FUNCTIONS

} // namespace ke2net
