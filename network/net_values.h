// The typed value tables: per type a queue of (flat index, value) entries waiting to be sent and
// the received values by flat index, where flat index = value index + client index x W(type).
#pragma once
#include "net_settings.h"

#include "d3dx/d3dx_types.h"
#include "raknet/bit_packer.h"
#include "raknet/bit_stream.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace ke2net {

template <typename T> struct NetValueTableRecord {
    // Integers are queued as their wire codes; the other types as (flat index, value).
    std::vector<int32_t> pendingIndices;
    std::vector<T> pendingValues;
    // An integer entry's index and value in their wire form, made as it is queued (at most 61
    // bits, the index being below 2^24), and the number of its bits.
    std::vector<uint64_t> pendingCodes;
    std::vector<uint8_t> pendingCodeBits;
    std::vector<T> receivedValues; // by flat index
    // The message reader's record, in arrival order, of where it stored and what it replaced,
    // until the whole message checks out (side by side, so that one stream of stores keeps it).
    struct Replaced {
        int32_t flat;
        T value;
    };
    std::vector<Replaced> replaced;

    void Allocate(size_t entries);
    void Free();
    void Clear(size_t begin, size_t end);
};

// The C++ form of each type's values, in type order.
using NetValueTypes = std::tuple<int32_t, float, D3DXVECTOR2, D3DXVECTOR3, D3DXVECTOR4, D3DXQUATERNION,
                                 D3DXMATRIX, std::string>;

template <typename T, typename Tuple> struct NetTypeIndexOf;
template <typename T, typename... Ts> struct NetTypeIndexOf<T, std::tuple<T, Ts...>> {
    static constexpr int value = 0;
};
template <typename T, typename U, typename... Ts> struct NetTypeIndexOf<T, std::tuple<U, Ts...>> {
    static constexpr int value = 1 + NetTypeIndexOf<T, std::tuple<Ts...>>::value;
};
template <typename T> constexpr int kNetTypeOf = NetTypeIndexOf<T, NetValueTypes>::value;

// Texts travel with at most this many characters (the receivers' buffers hold 1024).
constexpr size_t kNetMaxText = 1023;

// Flat indices a reader accepts per type: [begin, end).
struct NetFlatRange {
    int32_t begin = 0;
    int32_t end = 0;
};

class NetValueTables {
  public:
    void Allocate(const NetworkLimits& limits); // every entry cleared
    void Free();
    bool Allocated() const { return allocated_; }
    const NetworkLimits& Limits() const { return limits_; }

    template <typename T> NetValueTableRecord<T>& Record() {
        return std::get<NetValueTableRecord<T>>(records_);
    }

    // Appends one entry unless the flat index is outside the table or the queue is full.
    template <typename T> bool Queue(int32_t flatIndex, const T& value);
    // The received value at a flat index, or false when it lies outside the table.
    template <typename T> bool Received(int32_t flatIndex, T& out) const;

    // Clears pending and received entries of [begin, end) of one type (strings become "").
    void ClearRange(int type, int32_t begin, int32_t end);
    void ClearAll();              // every entry of every type; the counts become 0
    void ClearClient(int client); // the client's range of every type

    // The queued entries as one message with identifier id (counts, then each type's entries),
    // after which the queues count 0 again. The bytes go to the front of out, which grows as it
    // needs; the result is their number.
    size_t WritePending(std::vector<unsigned char>& out, unsigned char id);
    size_t WritePending(unsigned char* out, unsigned char id); // out holds PendingBound() bytes
    size_t PendingBound() const;
    void DropPending() { std::fill(std::begin(pendingCounts_), std::end(pendingCounts_), 0); }
    void WritePending(RakNet::BitStream& out, unsigned char id); // appended, byte-aligned
    // Reads a values message from the stream's read position (past its identifier). Every count
    // must fit its table and every flat index its type's range; otherwise, or when the message is
    // cut short, nothing is stored and the result is false.
    bool ReadMessage(RakNet::BitStream& in, const NetFlatRange ranges[kNetTypeCount]);
    bool ReadMessage(RakNet::BitUnpacker& in, const NetFlatRange ranges[kNetTypeCount]);

    int32_t PendingCount(int type) const { return pendingCounts_[type]; }
    int32_t ReceivedCount(int type) const { return receivedCounts_[type]; }

    // Upper bound of a values message's size for these limits, in bytes.
    static size_t MaxMessageBytes(const NetworkLimits& limits);

  private:
    template <typename F> void ForEachRecord(F&& f);

    template <typename T> using RecordOf = NetValueTableRecord<T>;
    std::tuple<RecordOf<int32_t>, RecordOf<float>, RecordOf<D3DXVECTOR2>, RecordOf<D3DXVECTOR3>,
               RecordOf<D3DXVECTOR4>, RecordOf<D3DXQUATERNION>, RecordOf<D3DXMATRIX>, RecordOf<std::string>>
        records_;
    int32_t entries_[kNetTypeCount] = {}; // N x W of each type, 0 until allocated
    int32_t pendingCounts_[kNetTypeCount] = {};
    int32_t receivedCounts_[kNetTypeCount] = {};
    NetworkLimits limits_;
    bool allocated_ = false;
};

// Inline: the value exports call it once per value.
template <typename T>
inline __attribute__((always_inline)) bool NetValueTables::Queue(int32_t flatIndex, const T& value) {
    constexpr int type = kNetTypeOf<T>;
    int32_t& count = pendingCounts_[type];
    if (static_cast<uint32_t>(flatIndex) >= static_cast<uint32_t>(entries_[type]) || count >= entries_[type])
        return false;
    auto& rec = Record<T>();
    if constexpr (std::is_same_v<T, int32_t>) {
        // The codes are made here, where nothing waits on them; the batch writer only joins them.
        unsigned indexBits, valueBits;
        uint64_t index = RakNet::CompressedCode(static_cast<uint32_t>(flatIndex), indexBits); // sign bit 0
        ++indexBits;
        uint64_t code = RakNet::SignedCompressedCode(value, valueBits);
        rec.pendingCodes[count] = index << valueBits | code;
        rec.pendingCodeBits[count] = static_cast<uint8_t>(indexBits + valueBits);
    } else if constexpr (std::is_same_v<T, std::string>) {
        rec.pendingIndices[count] = flatIndex;
        rec.pendingValues[count].assign(value, 0, std::min(value.size(), kNetMaxText));
    } else {
        rec.pendingIndices[count] = flatIndex;
        rec.pendingValues[count] = value;
    }
    ++count;
    return true;
}

} // namespace ke2net
