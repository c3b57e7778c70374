// The network library's core: one server or client session at a time with its value tables,
// chat and events. The exported functions drive one instance; tests run several in a process.
// Every public call takes the instance's lock (NetLock), so the host's threads may call it freely.
#pragma once
#include "net_lock.h"
#include "net_player_data.h"
#include "net_settings.h"
#include "net_values.h"

#include "win32/win32_types.h"

#include <mutex>
#include <string>
#include <vector>

namespace ke2net {

// The largest message a session sends or accepts for these limits, in bytes.
uint32_t NetMaxMessageBytes(const NetworkLimits& limits);
// atoi's reading of a port text, or -1 when that is no port.
int NetPortNumber(const char* text);

class NetLibrary {
  public:
    NetLibrary() = default;
    ~NetLibrary();
    NetLibrary(const NetLibrary&) = delete;
    NetLibrary& operator=(const NetLibrary&) = delete;

    // Reads the limits and settings from the run tree (or takes them), allocates and clears the
    // tables. Called again, it stops any session and starts over.
    void Init(HWND owner);
    void Init(HWND owner, const NetworkLimits& limits, const NetworkSettings& settings);
    void Update(); // drains every queued packet of the running session
    void Exit();   // stops the session and frees the tables
    void Stop();

    bool MachineIsServer();
    bool MachineIsClient();
    bool IsActive();
    int ServerMaxClientCount();
    bool ServerNewConnectionMade();    // cleared by the read
    bool ClientConnectedToServer();    // until Stop
    bool ClientServerHasClosed();      // cleared by the read
    bool ClientServerIsFull();         // cleared by the read
    bool ClientUsingInvalidPassword(); // cleared by the read
    std::string ExternalIp();

    // Server session.
    void ServerStart(const char* port, const char* password);
    int ServerConnectedClientCount();
    bool ServerConnectedClientIsActive(int slot);
    void ServerGetClientAddress(char* address, char* port, int slot);
    void ServerGetClientMachineName(char* name, int slot);
    void ServerChatSend(const char* text, int slot);
    bool ServerChatReceive(char* sender, char* text);
    void ServerValuesToClientsBroadcast();

    // Client session.
    void ClientStart(const char* host, const char* serverPort, const char* password, const char* localPort,
                     const char* name);
    int ClientMachineId();
    void ClientChatSend(const char* text);
    bool ClientChatReceive(char* sender, char* text);
    void ClientValuesToServerSend();

    // Values (T is one of NetValueTypes). Out-of-range indices are ignored; a Receive that does
    // not apply leaves its target unchanged.
    template <typename T> void ServerValueSet(const T& value, int valueIndex, int clientIndex);
    template <typename T> void ServerValueReceive(T& out, int valueIndex, int clientIndex);
    template <typename T> void ClientValueSet(const T& value, int valueIndex);
    template <typename T> void ClientValueReceive(T& out, int valueIndex, int clientIndex);

    // The local port of the running session's socket (0 when none).
    unsigned short BoundPort();
    NetworkLimits Limits();

  private:
    void StopLocked();
    void ServerReceiveLocked();
    void ClientReceiveLocked();
    void ServerAssignSlot(const RakNet::Packet* p);
    void ServerHello(RakNet::BitStream& in, int slot);
    void ServerChat(RakNet::BitStream& in, int slot);
    void ServerValues(RakNet::BitStream& in, int slot);
    void ServerLeave(const RakNet::Packet* p);
    void ServerLeaveSlot(int slot); // clears its values, announces the departure, frees it
    void ClientSlotAssign(RakNet::BitStream& in, const RakNet::Packet* p);
    void ClientChat(RakNet::BitStream& in);
    void ClientValues(RakNet::BitStream& in);
    // Sends the server's own chat line (sender "Server") to every client, or to one address.
    void ServerSendOwnChat(const char* text, const RakNet::SystemAddress* to);
    int ServerSlotOf(const RakNet::SystemAddress& from) const; // the active slot of a connection, or -1
    bool ActiveServer() const;
    bool ActiveClientWithSlot() const;
    bool InRange(int type, int valueIndex, int clientIndex) const;
    // Recomputes the setters' windows; called wherever the session, its slot or the tables change.
    void UpdateSetWindows();
    void ShowFailure(const char* text); // a message box, shown with the lock released

    NetLock mutex_;
    bool initialised_ = false;
    HWND owner_ = nullptr;
    NetworkLimits limits_;
    NetworkSettings settings_;
    uint8_t serverMode_ = 0, clientMode_ = 0, active_ = 0;
    struct Events {
        uint8_t newConnection = 0, connectedToServer = 0, serverHasClosed = 0, serverIsFull = 0,
                invalidPassword = 0;
    } events_;
    KE2_RakNet_Server server_;
    KE2_RakNet_Client client_;
    NetValueTables tables_;
    // Where the value setters write, worked out once per change of state rather than per value:
    // per type the values per client (0 while the session takes none) and, for a client, the
    // first flat index of its own slot.
    struct SetWindow {
        int32_t width[kNetTypeCount] = {};
        int32_t base[kNetTypeCount] = {};
        int32_t clients = 0;
    };
    SetWindow serverSet_, clientSet_;

    std::mutex ipMutex_; // the address query may block; it never holds the session lock
    bool ipFetched_ = false;
    std::string ipCache_;
};

} // namespace ke2net
