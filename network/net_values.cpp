#include "net_values.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ke2net {

using RakNet::BitStream;

namespace {

// Wire forms of the values.
void WriteValue(BitStream& bs, int32_t v) {
    bs.WriteCompressed(v);
}
void WriteValue(BitStream& bs, float v) {
    bs.Write(v);
}
void WriteValue(BitStream& bs, const D3DXVECTOR2& v) {
    bs.Write(v.x), bs.Write(v.y);
}
void WriteValue(BitStream& bs, const D3DXVECTOR3& v) {
    bs.Write(v.x), bs.Write(v.y), bs.Write(v.z);
}
void WriteValue(BitStream& bs, const D3DXVECTOR4& v) {
    bs.Write(v.x), bs.Write(v.y), bs.Write(v.z), bs.Write(v.w);
}
void WriteValue(BitStream& bs, const D3DXQUATERNION& q) {
    bs.WriteNormQuat(q.w, q.x, q.y, q.z);
}
void WriteValue(BitStream& bs, const D3DXMATRIX& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            bs.Write(m.m[r][c]);
}
void WriteValue(BitStream& bs, const std::string& s) {
    bs.WriteString(s.data(), std::min(s.size(), kNetMaxText));
}

bool ReadValue(BitStream& bs, int32_t& v) {
    return bs.ReadCompressed(v);
}
bool ReadValue(BitStream& bs, float& v) {
    return bs.Read(v);
}
bool ReadValue(BitStream& bs, D3DXVECTOR2& v) {
    return bs.Read(v.x) && bs.Read(v.y);
}
bool ReadValue(BitStream& bs, D3DXVECTOR3& v) {
    return bs.Read(v.x) && bs.Read(v.y) && bs.Read(v.z);
}
bool ReadValue(BitStream& bs, D3DXVECTOR4& v) {
    return bs.Read(v.x) && bs.Read(v.y) && bs.Read(v.z) && bs.Read(v.w);
}
bool ReadValue(BitStream& bs, D3DXQUATERNION& q) {
    return bs.ReadNormQuat(q.w, q.x, q.y, q.z);
}
bool ReadValue(BitStream& bs, D3DXMATRIX& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!bs.Read(m.m[r][c])) return false;
    return true;
}
bool ReadValue(BitStream& bs, std::string& s) {
    char text[kNetMaxText + 1];
    size_t n = 0;
    if (!bs.ReadString(text, sizeof text, &n)) return false;
    s.assign(text, n);
    return true;
}

template <typename T> T Zero() {
    if constexpr (std::is_same_v<T, std::string>)
        return std::string();
    else {
        T v;
        std::memset(static_cast<void*>(&v), 0, sizeof v);
        return v;
    }
}

// Largest wire size of one value, in bytes.
constexpr size_t kValueBytes[kNetTypeCount] = {5, 4, 8, 12, 16, 7, 64, 3 + kNetMaxText};

} // namespace

template <typename T> void NetValueTableRecord<T>::Allocate(size_t entries) {
    pendingIndices.assign(entries, 0);
    pendingValues.assign(entries, Zero<T>());
    receivedIndices.assign(entries, 0);
    receivedValues.assign(entries, Zero<T>());
    stagedValues.assign(entries, Zero<T>());
}

template <typename T> void NetValueTableRecord<T>::Free() {
    for (auto* v : {&pendingIndices, &receivedIndices})
        std::vector<int32_t>().swap(*v);
    for (auto* v : {&pendingValues, &receivedValues, &stagedValues})
        std::vector<T>().swap(*v);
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
    std::fill(std::begin(pendingCounts_), std::end(pendingCounts_), 0);
    std::fill(std::begin(receivedCounts_), std::end(receivedCounts_), 0);
    allocated_ = true;
}

void NetValueTables::Free() {
    ForEachRecord([](auto, auto& rec) { rec.Free(); });
    std::fill(std::begin(pendingCounts_), std::end(pendingCounts_), 0);
    std::fill(std::begin(receivedCounts_), std::end(receivedCounts_), 0);
    allocated_ = false;
}

template <typename T> bool NetValueTables::Queue(int32_t flatIndex, const T& value) {
    constexpr int type = kNetTypeOf<T>;
    if (!allocated_ || flatIndex < 0 || flatIndex >= limits_.Entries(type)) return false;
    int32_t& count = pendingCounts_[type];
    if (count >= limits_.Entries(type)) return false;
    auto& rec = Record<T>();
    rec.pendingIndices[count] = flatIndex;
    if constexpr (std::is_same_v<T, std::string>)
        rec.pendingValues[count].assign(value, 0, std::min(value.size(), kNetMaxText));
    else
        rec.pendingValues[count] = value;
    ++count;
    return true;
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
            int32_t flat = rec.pendingIndices[k];
            if (flat >= begin && flat < end) continue;
            if (kept != k) {
                rec.pendingIndices[kept] = flat;
                rec.pendingValues[kept] = std::move(rec.pendingValues[k]);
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

void NetValueTables::WritePending(BitStream& out, unsigned char id) {
    out.Write(id);
    for (int t = 0; t < kNetTypeCount; ++t)
        out.WriteCompressed(pendingCounts_[t]);
    ForEachRecord([&](auto t, auto& rec) {
        for (int32_t k = 0; k < pendingCounts_[t]; ++k) {
            out.WriteCompressed(rec.pendingIndices[k]);
            WriteValue(out, rec.pendingValues[k]);
        }
    });
    std::fill(std::begin(pendingCounts_), std::end(pendingCounts_), 0);
}

bool NetValueTables::ReadMessage(BitStream& in, const NetFlatRange ranges[kNetTypeCount]) {
    if (!allocated_) return false;
    int32_t counts[kNetTypeCount];
    for (int t = 0; t < kNetTypeCount; ++t)
        if (!in.ReadCompressed(counts[t]) || counts[t] < 0 || counts[t] > limits_.Entries(t)) return false;
    bool ok = true;
    ForEachRecord([&](auto t, auto& rec) {
        int32_t begin = std::max(ranges[t].begin, 0), end = std::min(ranges[t].end, limits_.Entries(t));
        for (int32_t k = 0; ok && k < counts[t]; ++k) {
            int32_t flat;
            ok = in.ReadCompressed(flat) && flat >= begin && flat < end && ReadValue(in, rec.stagedValues[k]);
            if (ok) rec.receivedIndices[k] = flat;
        }
    });
    if (!ok) return false;
    ForEachRecord([&](auto t, auto& rec) {
        for (int32_t k = 0; k < counts[t]; ++k)
            rec.receivedValues[rec.receivedIndices[k]] = std::move(rec.stagedValues[k]);
    });
    std::copy(std::begin(counts), std::end(counts), receivedCounts_);
    return true;
}

size_t NetValueTables::MaxMessageBytes(const NetworkLimits& limits) {
    size_t bytes = 1 + kNetTypeCount * 5 + 1;
    for (int t = 0; t < kNetTypeCount; ++t)
        bytes += static_cast<size_t>(limits.Entries(t)) * (5 + kValueBytes[t]);
    return bytes;
}

template bool NetValueTables::Queue(int32_t, const int32_t&);
template bool NetValueTables::Queue(int32_t, const float&);
template bool NetValueTables::Queue(int32_t, const D3DXVECTOR2&);
template bool NetValueTables::Queue(int32_t, const D3DXVECTOR3&);
template bool NetValueTables::Queue(int32_t, const D3DXVECTOR4&);
template bool NetValueTables::Queue(int32_t, const D3DXQUATERNION&);
template bool NetValueTables::Queue(int32_t, const D3DXMATRIX&);
template bool NetValueTables::Queue(int32_t, const std::string&);
template bool NetValueTables::Received(int32_t, int32_t&) const;
template bool NetValueTables::Received(int32_t, float&) const;
template bool NetValueTables::Received(int32_t, D3DXVECTOR2&) const;
template bool NetValueTables::Received(int32_t, D3DXVECTOR3&) const;
template bool NetValueTables::Received(int32_t, D3DXVECTOR4&) const;
template bool NetValueTables::Received(int32_t, D3DXQUATERNION&) const;
template bool NetValueTables::Received(int32_t, D3DXMATRIX&) const;
template bool NetValueTables::Received(int32_t, std::string&) const;

} // namespace ke2net
