// A message peer over ENet: one UDP socket, reliable ordered delivery on one channel, a
// password check on connect and the connection notices of the host's protocol told apart.
// The peer runs its own service thread, so connections are kept alive (acknowledged, pinged)
// while the host is busy; Receive services the socket itself when nothing is queued, so a message
// is handed over as soon as the host asks, never at the thread's next pass. Every call is safe
// from any thread.
#pragma once
#include "raknet/bit_stream.h"
#include "raknet/raknet_types.h"

#include <functional>
#include <memory>

namespace RakNet {

class RakPeerInterface {
  public:
    static RakPeerInterface* GetInstance(); // null when it cannot be made
    static void DestroyInstance(RakPeerInterface* peer);

    // Opens the socket (the first descriptor) for up to maxConnections connections and starts the
    // service thread. RAKNET_STARTED on success; the port in use gives SOCKET_PORT_ALREADY_IN_USE.
    StartupResult Startup(unsigned maxConnections, const SocketDescriptor* socketDescriptors,
                          unsigned socketDescriptorCount, int threadPriority = -99999);
    bool IsActive() const;
    // Sends a disconnection notice to every connection and waits up to blockDuration ms for them
    // to be acknowledged (no notice when 0), then closes the socket. Queued packets are dropped.
    void Shutdown(unsigned blockDuration, unsigned char orderingChannel = 0,
                  PacketPriority disconnectionNotificationPriority = LOW_PRIORITY);

    // Incoming connections must present this password; a mismatch is answered with
    // ID_INVALID_PASSWORD at the other end.
    void SetIncomingPassword(const char* passwordData, int passwordDataLength);
    // Incoming connections beyond this many are answered with ID_NO_FREE_INCOMING_CONNECTIONS.
    void SetMaximumIncomingConnections(unsigned short count);
    unsigned short GetMaximumIncomingConnections() const;
    // Silence after which a connection counts as lost (ID_CONNECTION_LOST).
    void SetTimeoutTime(uint32_t timeMS, const SystemAddress& target);
    void SetOccasionalPing(bool doPing);
    void SetUnreliableTimeout(uint32_t timeMS);
    // Largest message accepted from or sent to a connection (bytes).
    void SetMaximumMessageSize(uint32_t bytes);

    // Starts connecting; the outcome arrives as ID_CONNECTION_REQUEST_ACCEPTED,
    // ID_INVALID_PASSWORD, ID_NO_FREE_INCOMING_CONNECTIONS or ID_CONNECTION_ATTEMPT_FAILED.
    ConnectionAttemptResult Connect(const char* host, unsigned short remotePort, const char* passwordData,
                                    int passwordDataLength, void* publicKey = nullptr,
                                    unsigned connectionSocketIndex = 0,
                                    unsigned sendConnectionAttemptCount = 12,
                                    unsigned timeBetweenSendConnectionAttemptsMS = 500,
                                    uint32_t timeoutTime = 0);

    // Sends to the connection at target, or with broadcast to every connection except target.
    // Returns a non-zero receipt when at least one connection took the message.
    uint32_t Send(const BitStream* bitStream, PacketPriority priority, PacketReliability reliability,
                  char orderingChannel, const SystemAddress& target, bool broadcast,
                  uint32_t forceReceiptNumber = 0);
    uint32_t Send(const char* data, int length, PacketPriority priority, PacketReliability reliability,
                  char orderingChannel, const SystemAddress& target, bool broadcast,
                  uint32_t forceReceiptNumber = 0);

    // The same for a message written straight into the packet that goes out: write(buffer) puts
    // at most capacity bytes into buffer and returns how many. Nothing is sent, and write may not
    // be called, when the peer is not started.
    uint32_t Send(size_t capacity, const std::function<size_t(unsigned char*)>& write,
                  PacketPriority priority, PacketReliability reliability, char orderingChannel,
                  const SystemAddress& target, bool broadcast);

    // Ends one connection; with the notification the other end gets ID_DISCONNECTION_NOTIFICATION.
    void CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification);

    // Null when nothing is queued. With nothing queued it services the socket first, except
    // right after it handed out the last queued packet: that call ends a drain and returns null.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    unsigned short NumberOfConnections() const; // connections past the password check
    unsigned short GetBoundPort() const;        // the local port, once started

    ~RakPeerInterface();

  private:
    RakPeerInterface();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace RakNet
