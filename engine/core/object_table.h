// The slot rule every engine object table follows. A handle is the object's slot number; slot 0
// is never given out. Create takes the lowest destroyed slot, else the next never-used one; a
// full table shows the kind's "Max ... Created!" box and gives the null handle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ke2 {

// The two flag bytes every table record starts with.
struct TableSlot {
    uint8_t inUse = 0;
    uint8_t freed = 0;
};

void ShowEngineMessage(const char* text); // the engine's "Message Box" (engine/core/helpers.cpp)

template <class Record>
class ObjectTable {
  public:
    explicit ObjectTable(const char* fullMessage) : fullMessage_(fullMessage) {}

    // Allocates limit records (slots 0 .. limit - 1), each built by its constructor.
    void Allocate(int limit) {
        records_.clear();
        records_.resize(limit > 0 ? static_cast<size_t>(limit) : 0);
        highWater_ = 1;
    }
    void Release() {
        records_.clear();
        records_.shrink_to_fit();
        highWater_ = 1;
    }

    bool Allocated() const { return !records_.empty(); }
    int Limit() const { return static_cast<int>(records_.size()); }
    // 1 + the highest slot ever given out; loops over the kind run over 1 .. HighWater() - 1.
    int HighWater() const { return highWater_; }

    // The slot a create would take, or 0 after showing the full-table message.
    int ReserveSlot() const {
        int slot = highWater_;
        for (int i = 1; i < highWater_ && i < Limit(); ++i)
            if (records_[i].freed) {
                slot = i;
                break;
            }
        if (slot >= Limit() || records_[slot].inUse) {
            if (fullMessage_) ShowEngineMessage(fullMessage_);
            return 0;
        }
        return slot;
    }

    // The same for a table none of whose slots is ever destroyed (the shader pipelines): the next
    // never-used slot, without the search for a destroyed one that would make filling the table
    // quadratic in its size.
    int ReserveNextSlot() const {
        if (highWater_ >= Limit() || records_[highWater_].inUse) {
            if (fullMessage_) ShowEngineMessage(fullMessage_);
            return 0;
        }
        return highWater_;
    }

    // Marks a reserved slot live once the module has built its object there.
    // The slot's place decides growth, not its flags: modules reset the whole record before
    // committing, which clears a reused slot's freed flag.
    void CommitSlot(int slot) {
        Record& r = records_[slot];
        r.inUse = 1;
        r.freed = 0;
        if (slot == highWater_) ++highWater_;
    }

    // The live record of a handle, or null for a null, out-of-range, unused or destroyed handle.
    Record* Get(intptr_t handle) {
        if (handle <= 0 || handle >= Limit()) return nullptr;
        Record& r = records_[handle];
        return (r.inUse && !r.freed) ? &r : nullptr;
    }
    const Record* Get(intptr_t handle) const { return const_cast<ObjectTable*>(this)->Get(handle); }
    template <class Handle>
    Record* Get(Handle* handle) {
        return Get(reinterpret_cast<intptr_t>(handle));
    }

    // Live objects of the kind now.
    int LiveCount() const {
        int n = 0;
        for (int i = 1; i < highWater_ && i < Limit(); ++i)
            if (records_[i].inUse && !records_[i].freed) ++n;
        return n;
    }

    // The record of any slot inside the table, live or not (for module loops and teardown).
    Record& Slot(int slot) { return records_[slot]; }

    // Marks a live slot destroyed; the module releases the record's resources first.
    bool MarkFreed(intptr_t handle) {
        Record* r = Get(handle);
        if (!r) return false;
        r->freed = 1;
        r->inUse = 0;
        return true;
    }

  private:
    const char* fullMessage_;
    std::vector<Record> records_;
    int highWater_ = 1;
};

template <class Handle>
inline Handle* HandleFromSlot(int slot) {
    return reinterpret_cast<Handle*>(static_cast<intptr_t>(slot));
}

} // namespace ke2
