// Network identifiers of shared objects: a manager hands out 64-bit ids, objects carry one.
#pragma once
#include <cstdint>

namespace RakNet {

using NetworkID = uint64_t;
constexpr NetworkID UNASSIGNED_NETWORK_ID = ~NetworkID(0);

class NetworkIDManager {
  public:
    NetworkID AllocateNetworkID() { return next_++; }

  private:
    NetworkID next_ = 1;
};

class NetworkIDObject {
  public:
    virtual ~NetworkIDObject() = default;

    // Joining a manager gives the object a fresh id when it has none.
    virtual void SetNetworkIDManager(NetworkIDManager* manager) {
        manager_ = manager;
        if (manager_ && networkID_ == UNASSIGNED_NETWORK_ID) networkID_ = manager_->AllocateNetworkID();
    }
    virtual NetworkIDManager* GetNetworkIDManager() const { return manager_; }
    virtual NetworkID GetNetworkID() { return networkID_; }
    virtual void SetNetworkID(NetworkID id) { networkID_ = id; }
    virtual void SetParent(void* parent) { parent_ = parent; }
    virtual void* GetParent() const { return parent_; }

  protected:
    NetworkIDManager* manager_ = nullptr;
    NetworkID networkID_ = UNASSIGNED_NETWORK_ID;
    void* parent_ = nullptr;
};

} // namespace RakNet
