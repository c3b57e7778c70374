#include "net_values.h"

#include "raknet/bit_packer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ke2net {

using RakNet::BitPacker;
using RakNet::BitStream;
using RakNet::BitUnpacker;

namespace {

// Wire forms of the entries: the flat index, then the value; the first field of a value travels
// in one pass with the index. The readers are either checked or trusted (see BasicBitUnpacker).
#define KE2_UNPACK inline __attribute__((always_inline))
void PackEntry(BitPacker& w, int32_t flat, float v) {
    w.CompressedAndFloat(flat, v);
}
void PackEntry(BitPacker& w, int32_t flat, const D3DXVECTOR2& v) {
    w.CompressedAndFloat(flat, v.x), w.Float(v.y);
}
void PackEntry(BitPacker& w, int32_t flat, const D3DXVECTOR3& v) {
    w.CompressedAndFloat(flat, v.x), w.Float(v.y), w.Float(v.z);
}
void PackEntry(BitPacker& w, int32_t flat, const D3DXVECTOR4& v) {
    w.CompressedAndFloat(flat, v.x), w.Float(v.y), w.Float(v.z), w.Float(v.w);
}
void PackEntry(BitPacker& w, int32_t flat, const D3DXQUATERNION& q) {
    w.Compressed(flat), w.NormQuat(q.w, q.x, q.y, q.z);
}
void PackEntry(BitPacker& w, int32_t flat, const D3DXMATRIX& m) {
    w.CompressedAndFloat(flat, m.m[0][0]);
    for (int i = 1; i < 16; ++i)
        w.Float(m.m[i / 4][i % 4]);
}
void PackEntry(BitPacker& w, int32_t flat, const std::string& s) {
    w.Compressed(flat), w.String(s.data(), static_cast<uint16_t>(std::min(s.size(), kNetMaxText)));
}

template <typename Reader> KE2_UNPACK bool UnpackEntry(Reader& r, int32_t& flat, int32_t& v) {
    return r.Compressed(flat, v);
}
template <typename Reader> KE2_UNPACK bool UnpackEntry(Reader& r, int32_t& flat, float& v) {
    return r.CompressedAndFloat(flat, v);
}
template <typename Reader> KE2_UNPACK bool UnpackEntry(Reader& r, int32_t& flat, D3DXVECTOR2& v) {
    return r.CompressedAndFloat(flat, v.x) && r.Float(v.y);
}
template <typename Reader> KE2_UNPACK bool UnpackEntry(Reader& r, int32_t& flat, D3DXVECTOR3& v) {
    return r.CompressedAndFloat(flat, v.x) && r.Float(v.y) && r.Float(v.z);
}
template <typename Reader> KE2_UNPACK bool UnpackEntry(Reader& r, int32_t& flat, D3DXVECTOR4& v) {
    return r.CompressedAndFloat(flat, v.x) && r.Float(v.y) && r.Float(v.z) && r.Float(v.w);
}
template <typename Reader> KE2_UNPACK bool UnpackEntry(Reader& r, int32_t& flat, D3DXQUATERNION& q) {
    return r.Compressed(flat) && r.NormQuat(q.w, q.x, q.y, q.z);
}
template <typename Reader> KE2_UNPACK bool UnpackEntry(Reader& r, int32_t& flat, D3DXMATRIX& m) {
    if (!r.CompressedAndFloat(flat, m.m[0][0])) return false;
    for (int i = 1; i < 16; ++i)
        if (!r.Float(m.m[i / 4][i % 4])) return false;
    return true;
}

#undef KE2_UNPACK

// Largest wire size of one entry in bits when it is bounded (texts are not); a reader with this
// many bits and its look-ahead left reads the entry unchecked.
template <typename T> constexpr size_t kMaxEntryBits = 0;
template <> constexpr size_t kMaxEntryBits<int32_t> = 34 + 34;
template <> constexpr size_t kMaxEntryBits<float> = 34 + 32;
template <> constexpr size_t kMaxEntryBits<D3DXVECTOR2> = 34 + 2 * 32;
template <> constexpr size_t kMaxEntryBits<D3DXVECTOR3> = 34 + 3 * 32;
template <> constexpr size_t kMaxEntryBits<D3DXVECTOR4> = 34 + 4 * 32;
template <> constexpr size_t kMaxEntryBits<D3DXQUATERNION> = 34 + 52;
template <> constexpr size_t kMaxEntryBits<D3DXMATRIX> = 34 + 16 * 32;

template <typename T> T Zero() {
    if constexpr (std::is_same_v<T, std::string>)
        return std::string();
    else {
        T v;
        std::memset(static_cast<void*>(&v), 0, sizeof v);
        return v;
    }
}

constexpr int32_t kMaxQueuedInts = 1 << 24;
static_assert(kMaxEntriesLimit <= kMaxQueuedInts);

// Largest wire size of one value, in bytes.
constexpr size_t kValueBytes[kNetTypeCount] = {5, 4, 8, 12, 16, 7, 64, 3 + kNetMaxText};

} // namespace

template <typename T> void NetValueTableRecord<T>::Allocate(size_t entries) {
    if constexpr (std::is_same_v<T, int32_t>) {
        pendingCodes.assign(entries, 0);
        pendingCodeBits.assign(entries, 0);
    } else {
        pendingIndices.assign(entries, 0);
        pendingValues.assign(entries, Zero<T>());
    }
    receivedValues.assign(entries, Zero<T>());
    replaced.assign(entries, Replaced{0, Zero<T>()});
}

template <typename T> void NetValueTableRecord<T>::Free() {
    std::vector<int32_t>().swap(pendingIndices);
    for (auto* v : {&pendingValues, &receivedValues})
        std::vector<T>().swap(*v);
    std::vector<Replaced>().swap(replaced);
    std::vector<uint64_t>().swap(pendingCodes);
    std::vector<uint8_t>().swap(pendingCodeBits);
}

template <typename T> void NetValueTableRecord<T>::Clear(size_t begin, size_t end) {
    end = std::min(end, receivedValues.size());
    for (size_t i = begin; i < end; ++i)
        receivedValues[i] = Zero<T>();
}

template <typename F> void NetValueTables::ForEachRecord(F&& f) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<int, static_cast<int>(I)>{}, std::get<I>(records_)), ...);
    }
    (std::make_index_sequence<kNetTypeCount>{});
}

void NetValueTables::Allocate(const NetworkLimits& limits) {
    limits_ = limits;
    ForEachRecord([&](auto type, auto& rec) { rec.Allocate(static_cast<size_t>(limits_.Entries(type))); });
    // An integer is queued as one 64-bit code, which holds any index below 2^24 (the limits
    // read from arrays.ini stay far below).
    for (int t = 0; t < kNetTypeCount; ++t)
        entries_[t] = t == kNetInt ? std::min(limits_.Entries(t), kMaxQueuedInts) : limits_.Entries(t);
    std::fill(std::begin(pendingCounts_), std::end(pendingCounts_), 0);
    std::fill(std::begin(receivedCounts_), std::end(receivedCounts_), 0);
    allocated_ = true;
}

void NetValueTables::Free() {
    ForEachRecord([](auto, auto& rec) { rec.Free(); });
    std::fill(std::begin(entries_), std::end(entries_), 0);
    std::fill(std::begin(pendingCounts_), std::end(pendingCounts_), 0);
    std::fill(std::begin(receivedCounts_), std::end(receivedCounts_), 0);
    allocated_ = false;
}

template <typename T> bool NetValueTables::Received(int32_t flatIndex, T& out) const {
    constexpr int type = kNetTypeOf<T>;
    if (!allocated_ || flatIndex < 0 || flatIndex >= limits_.Entries(type)) return false;
    out = std::get<NetValueTableRecord<T>>(records_).receivedValues[flatIndex];
    return true;
}

// Entries still queued for the cleared range are dropped, so they cannot reach anyone after it.
void NetValueTables::ClearRange(int type, int32_t begin, int32_t end) {
    ForEachRecord([&](auto t, auto& rec) {
        if (t != type || !allocated_) return;
        begin = std::max(begin, 0);
        end = std::min(end, limits_.Entries(t));
        if (begin >= end) return;
        rec.Clear(static_cast<size_t>(begin), static_cast<size_t>(end));
        int32_t& count = pendingCounts_[t];
        int32_t kept = 0;
        for (int32_t k = 0; k < count; ++k) {
            int32_t flat;
            if constexpr (t == kNetInt) // the index is the code's first field
                RakNet::DecodeSignedCompressedTop(rec.pendingCodes[k] << (64 - rec.pendingCodeBits[k]), flat);
            else
                flat = rec.pendingIndices[k];
            if (flat >= begin && flat < end) continue;
            if (kept != k) {
                if constexpr (t == kNetInt) {
                    rec.pendingCodes[kept] = rec.pendingCodes[k];
                    rec.pendingCodeBits[kept] = rec.pendingCodeBits[k];
                } else {
                    rec.pendingIndices[kept] = flat;
                    rec.pendingValues[kept] = std::move(rec.pendingValues[k]);
                }
            }
            ++kept;
        }
        count = kept;
    });
}

void NetValueTables::ClearAll() {
    if (!allocated_) return;
    ForEachRecord([&](auto t, auto& rec) { rec.Allocate(static_cast<size_t>(limits_.Entries(t))); });
    std::fill(std::begin(pendingCounts_), std::end(pendingCounts_), 0);
    std::fill(std::begin(receivedCounts_), std::end(receivedCounts_), 0);
}

void NetValueTables::ClearClient(int client) {
    if (client < 0 || client >= limits_.maxClients) return;
    for (int t = 0; t < kNetTypeCount; ++t)
        ClearRange(t, client * limits_.Width(t), client * limits_.Width(t) + limits_.Width(t));
}

// Room for the queued entries' largest form, and for the writer's last full-word store.
size_t NetValueTables::PendingBound() const {
    size_t bound = 1 + kNetTypeCount * 5 + 8;
    for (int t = 0; t < kNetTypeCount; ++t)
        bound += static_cast<size_t>(pendingCounts_[t]) * (5 + kValueBytes[t]);
    return bound;
}

size_t NetValueTables::WritePending(std::vector<unsigned char>& out, unsigned char id) {
    size_t bound = PendingBound();
    if (out.size() < bound) out.resize(bound);
    return WritePending(out.data(), id);
}

// The integers' codes are joined, the other values packed straight from the queues.
size_t NetValueTables::WritePending(unsigned char* out, unsigned char id) {
    BitPacker w(out);
    w.Byte(id);
    for (int t = 0; t < kNetTypeCount; ++t)
        w.Compressed(pendingCounts_[t]);
    ForEachRecord([&](auto t, auto& rec) {
        BitPacker p = w; // a copy whose address is never taken stays in registers
        if constexpr (t == kNetInt) {
            p.Codes(rec.pendingCodes.data(), rec.pendingCodeBits.data(),
                    static_cast<size_t>(pendingCounts_[t]));
        } else {
            const int32_t* index = rec.pendingIndices.data();
            const auto* value = rec.pendingValues.data();
            for (int32_t k = 0, n = pendingCounts_[t]; k < n; ++k)
                PackEntry(p, index[k], value[k]);
        }
        w = p;
    });
    DropPending();
    return w.Finish();
}

void NetValueTables::WritePending(BitStream& out, unsigned char id) {
    std::vector<unsigned char> bytes;
    size_t n = WritePending(bytes, id);
    out.WriteAlignedBytes(bytes.data(), static_cast<uint32_t>(n));
}

bool NetValueTables::ReadMessage(BitStream& in, const NetFlatRange ranges[kNetTypeCount]) {
    BitUnpacker r(in.GetData(), in.GetNumberOfBitsUsed(), in.GetReadOffset());
    bool ok = ReadMessage(r, ranges);
    in.IgnoreBits(static_cast<uint32_t>(r.Offset() - in.GetReadOffset()));
    return ok;
}

// Each entry goes straight into its table, the value it replaces kept aside; when the message
// turns out bad, the replaced values are put back, last first (an index may come twice).
bool NetValueTables::ReadMessage(BitUnpacker& reader, const NetFlatRange ranges[kNetTypeCount]) {
    if (!allocated_) return false;
    BitUnpacker& in = reader;
    int32_t counts[kNetTypeCount];
    for (int t = 0; t < kNetTypeCount; ++t)
        if (!in.Compressed(counts[t]) || counts[t] < 0 || counts[t] > limits_.Entries(t)) return false;
    bool ok = true;
    int32_t stored[kNetTypeCount] = {};
    ForEachRecord([&](auto t, auto& rec) {
        if (!ok) return;
        int32_t begin = std::max(ranges[t].begin, 0), end = std::min(ranges[t].end, limits_.Entries(t));
        auto* replaced = rec.replaced.data();
        auto* received = rec.receivedValues.data();
        using T = std::decay_t<decltype(*received)>;
        uint32_t span = end > begin ? static_cast<uint32_t>(end - begin) : 0;
        auto inside = [&](int32_t flat) {
            return static_cast<uint32_t>(flat) - static_cast<uint32_t>(begin) < span;
        };
        int32_t k = 0, n = counts[t];
        if constexpr (kMaxEntryBits < T >> 0) {
            // Entries that lie well inside the message are read without per-field checks.
            RakNet::BasicBitUnpacker<false> r(in);
            size_t roomyBelow = in.RoomyBelow(kMaxEntryBits<T>);
            for (; k < n && r.Offset() < roomyBelow; ++k) {
                int32_t flat;
                T value;
                UnpackEntry(r, flat, value);
                if (!inside(flat)) {
                    ok = false;
                    break;
                }
                replaced[k] = {flat, received[flat]};
                received[flat] = value;
            }
            in = BitUnpacker(r);
        }
        BitUnpacker r = in; // a copy whose address is never taken stays in registers
        for (; ok && k < n; ++k) {
            int32_t flat = -1;
            if constexpr (std::is_same_v<T, std::string>) {
                const char* text;
                size_t length;
                ok = r.Compressed(flat) && r.String(text, length, kNetMaxText + 1) && inside(flat);
                if (!ok) break;
                replaced[k].flat = flat;
                replaced[k].value.swap(received[flat]);
                received[flat].assign(text, length);
            } else {
                T value;
                ok = UnpackEntry(r, flat, value) && inside(flat);
                if (!ok) break;
                replaced[k] = {flat, received[flat]};
                received[flat] = value;
            }
        }
        stored[t] = k;
        in = r;
    });
    if (ok) {
        std::copy(std::begin(counts), std::end(counts), receivedCounts_);
        return true;
    }
    ForEachRecord([&](auto t, auto& rec) {
        auto* replaced = rec.replaced.data();
        auto* received = rec.receivedValues.data();
        for (int32_t k = stored[t] - 1; k >= 0; --k) {
            if constexpr (std::is_same_v<decltype(rec.receivedValues), std::vector<std::string>>)
                received[replaced[k].flat].swap(replaced[k].value);
            else
                received[replaced[k].flat] = replaced[k].value;
        }
    });
    return false;
}

size_t NetValueTables::MaxMessageBytes(const NetworkLimits& limits) {
    size_t bytes = 1 + kNetTypeCount * 5 + 1;
    for (int t = 0; t < kNetTypeCount; ++t)
        bytes += static_cast<size_t>(limits.Entries(t)) * (5 + kValueBytes[t]);
    return bytes;
}

template bool NetValueTables::Received(int32_t, int32_t&) const;
template bool NetValueTables::Received(int32_t, float&) const;
template bool NetValueTables::Received(int32_t, D3DXVECTOR2&) const;
template bool NetValueTables::Received(int32_t, D3DXVECTOR3&) const;
template bool NetValueTables::Received(int32_t, D3DXVECTOR4&) const;
template bool NetValueTables::Received(int32_t, D3DXQUATERNION&) const;
template bool NetValueTables::Received(int32_t, D3DXMATRIX&) const;
template bool NetValueTables::Received(int32_t, std::string&) const;

} // namespace ke2net
