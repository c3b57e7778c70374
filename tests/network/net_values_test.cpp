/*
 * Tests the value tables that queue typed values under flat indices, write them as one batch
 * message and store what arrives. A sender's Queue calls fill its pending entries, WritePending
 * turns them into bytes and empties the queue, and ReadMessage on the receiver checks the batch
 * against one allowed index range per type before anything is stored. The tests cover round trips,
 * refused messages, full queues and clearing one client. The last one compares the packed bytes
 * with fields written one by one through RakNet's BitStream.
 */
#include "net_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

using namespace ke2net;
using RakNet::BitStream;

namespace {

// Three clients with four values each give 12 entries per type. Client c owns the flat indices 4 *
// c to 4 * c + 3, so client 1 has 4 to 7, and 12 is the first index past the table.
NetworkLimits Small() {
    NetworkLimits l;
    l.maxClients = 3;
    for (int& w : l.width)
        w = 4;
    return l;
}

// One side of a connection: its tables, plus ranges that allow every index of every type. Ranges
// are half open, so {0, 12} covers 0 to 11. Tests that play a restricted sender pass narrower
// ranges to Read.
struct Tables {
    NetValueTables t;
    NetFlatRange all[kNetTypeCount];
    explicit Tables(const NetworkLimits& l = Small()) {
        t.Allocate(l);
        for (int i = 0; i < kNetTypeCount; ++i)
            all[i] = {0, l.Entries(i)};
    }
    // Reads a message as written, past its identifier.
    bool Read(const BitStream& msg, const NetFlatRange* ranges = nullptr) {
        // The stream only wraps the message's bytes (false means no copy), so msg has to outlive
        // the read. The length is rounded up to whole bytes, which leaves padding bits after the
        // last field.
        BitStream in(msg.GetData(), msg.GetNumberOfBytesUsed(), false);
        in.IgnoreBytes(1);
        return t.ReadMessage(in, ranges ? ranges : all);
    }
    // v starts zeroed, so an index that has received nothing compares equal to 0 or to an empty
    // string.
    template <typename T> T Got(int flat) {
        T v{};
        t.Received(flat, v);
        return v;
    }
};

D3DXMATRIX Matrix(float base) {
    D3DXMATRIX m;
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = base + i;
    return m;
}

} // namespace

TEST(NetValues, AnEmptyBatchIsTheIdentifierAndEightCompressedZerosAndChangesNothing) {
    Tables a, b;
    // Gives b a stored value first, because a table that held only zeros could not show whether
    // the empty batch had reset it.
    b.t.Queue<int32_t>(5, 42);
    BitStream seed;
    b.t.WritePending(seed, 139);
    ASSERT_TRUE(b.Read(seed));

    BitStream msg;
    a.t.WritePending(msg, 139);
    EXPECT_EQ(msg.GetData()[0], 139);
    // A zero count takes nine bits, so the message is 8 + 8 * 9 = 80 bits long.
    EXPECT_EQ(msg.GetNumberOfBitsUsed(), 8u + 8u * 9u);
    ASSERT_TRUE(b.Read(msg));
    EXPECT_EQ(b.Got<int32_t>(5), 42);
}

TEST(NetValues, EveryTypeRoundTripsAndTheLaterOfTwoEntriesWins) {
    Tables tx, rx;
    // Index 3 of client 2 in flat form, 11, the last entry of the table.
    tx.t.Queue<int32_t>(3 + 2 * 4, 7);
    tx.t.Queue<int32_t>(1, -1000);
    tx.t.Queue<int32_t>(1, 99); // same flat index again
    tx.t.Queue<float>(4, 1.5f);
    tx.t.Queue(2, D3DXVECTOR2(1, -2));
    tx.t.Queue(11, D3DXVECTOR3(3, 4, 5));
    tx.t.Queue(0, D3DXVECTOR4(6, 7, 8, 9));
    tx.t.Queue(6, D3DXQUATERNION(0.6f, 0, 0, 0.8f));
    tx.t.Queue(7, D3DXQUATERNION(0, 0, 0, -1));
    tx.t.Queue(9, Matrix(10));
    tx.t.Queue(8, std::string("Rider"));
    // Queuing an index again adds an entry and does not replace the earlier one, so three are
    // pending for two distinct indices. The receiver counts three as well, and the order of the
    // entries decides which value stays.
    EXPECT_EQ(tx.t.PendingCount(kNetInt), 3);

    BitStream msg;
    tx.t.WritePending(msg, 140);
    for (int type = 0; type < kNetTypeCount; ++type)
        EXPECT_EQ(tx.t.PendingCount(type), 0);
    ASSERT_TRUE(rx.Read(msg));

    EXPECT_EQ(rx.Got<int32_t>(11), 7);
    EXPECT_EQ(rx.Got<int32_t>(1), 99);
    EXPECT_EQ(rx.Got<int32_t>(10), 0);
    EXPECT_EQ(rx.Got<float>(4), 1.5f);
    EXPECT_EQ(rx.Got<D3DXVECTOR2>(2).y, -2.0f);
    D3DXVECTOR3 v3 = rx.Got<D3DXVECTOR3>(11);
    EXPECT_EQ(v3.x + v3.y + v3.z, 12.0f);
    EXPECT_EQ(rx.Got<D3DXVECTOR4>(0).w, 9.0f);
    D3DXQUATERNION q = rx.Got<D3DXQUATERNION>(6);
    // The quaternion's x, y and z travel as 16-bit fractions and w is rebuilt from them. 0.6
    // becomes 39321 / 65535, and w is the root of 1 - 0.36, about 0.8. The root alone cannot be
    // negative, so the sign of w has to travel separately, which the w of -1 at index 7 checks.
    float x = std::floor(0.6f * 65535.0f) / 65535.0f;
    EXPECT_FLOAT_EQ(q.x, x);
    EXPECT_FLOAT_EQ(q.w, std::sqrt(1 - x * x));
    D3DXQUATERNION back = rx.Got<D3DXQUATERNION>(7);
    EXPECT_EQ(back.w, -1.0f);
    EXPECT_EQ(back.x, 0.0f);
    D3DXMATRIX m = rx.Got<D3DXMATRIX>(9);
    EXPECT_EQ(m._11, 10.0f);
    // The last of 16 elements counting up from 10: 10 + 15.
    EXPECT_EQ(m._44, 25.0f);
    EXPECT_EQ(rx.Got<std::string>(8), "Rider");
    EXPECT_EQ(rx.t.ReceivedCount(kNetInt), 3);
}

// A refused message leaves the tables as they were.
TEST(NetValues, BadOrCutMessagesStoreNothing) {
    Tables rx;
    NetFlatRange client1[kNetTypeCount];
    for (int t = 0; t < kNetTypeCount; ++t)
        client1[t] = {4, 8};

    // Builds a batch whose first int, at index 5, is valid for client 1 and whose second goes to
    // flat. A receiver that stored entries while still checking them would keep the 55 from a
    // message it then refuses.
    auto batch = [](int flat) {
        NetValueTables tx;
        NetworkLimits wide = Small();
        wide.maxClients = 10; // lets the sender queue what the receiver must refuse
        tx.Allocate(wide);
        tx.Queue<int32_t>(5, 55);
        tx.Queue<int32_t>(flat, 66);
        tx.Queue(6, std::string("x"));
        BitStream msg;
        tx.WritePending(msg, 140);
        return msg;
    };
    // Index 0 lies inside the receiver's table but outside client 1's 4 to 7, so only the range
    // passed to the read can refuse it.
    EXPECT_FALSE(rx.Read(batch(0), client1));  // another client's value
    EXPECT_FALSE(rx.Read(batch(12), client1)); // past the table
    EXPECT_FALSE(rx.Read(batch(12)));
    EXPECT_EQ(rx.Got<int32_t>(5), 0);

    BitStream tooMany;
    tooMany.Write<unsigned char>(140);
    tooMany.WriteCompressed(int32_t(13)); // more ints than the table holds
    for (int t = 1; t < kNetTypeCount; ++t)
        tooMany.WriteCompressed(int32_t(0));
    EXPECT_FALSE(rx.Read(tooMany));
    BitStream negative;
    negative.Write<unsigned char>(140);
    // Type 3 is the three-component vector. Its count of -1 has to be caught as a count, since a
    // check for too many entries alone would let a negative number through.
    for (int t = 0; t < kNetTypeCount; ++t)
        negative.WriteCompressed(int32_t(t == 3 ? -1 : 0));
    EXPECT_FALSE(rx.Read(negative));

    BitStream longText;
    longText.Write<unsigned char>(140);
    for (int t = 0; t < kNetTypeCount; ++t)
        longText.WriteCompressed(int32_t(t == kNetString ? 1 : 0));
    longText.WriteCompressed(int32_t(1));
    // One character more than the longest text the codec test below draws, which is 1023.
    std::string big(1024, 'z');
    longText.WriteString(big.data(), big.size());
    EXPECT_FALSE(rx.Read(longText));

    BitStream good = batch(7);
    // Tries every shorter length, starting at 1 so that the identifier is there to skip.
    // ReadMessage is called directly because Read would take the whole message.
    for (uint32_t cut = 1; cut < good.GetNumberOfBytesUsed(); ++cut) {
        BitStream in(good.GetData(), cut, false);
        in.IgnoreBytes(1);
        EXPECT_FALSE(rx.t.ReadMessage(in, client1)) << cut;
    }
    EXPECT_EQ(rx.Got<int32_t>(5), 0);
    EXPECT_EQ(rx.Got<std::string>(6), "");
    ASSERT_TRUE(rx.Read(good, client1));
    EXPECT_EQ(rx.Got<int32_t>(5), 55);
    EXPECT_EQ(rx.Got<int32_t>(7), 66);

    // Refused late, after entries that name one index twice: what earlier messages stored stays.
    Tables tx;
    // The entries at 5 and 6 are all allowed for client 1. Strings come last in a message, so the
    // refusal at string index 0 comes only after everything before it has passed. The stored 55
    // and x must survive, not 2 and z.
    tx.t.Queue<int32_t>(5, 1);
    tx.t.Queue<int32_t>(5, 2);
    tx.t.Queue(6, std::string("y"));
    tx.t.Queue(6, std::string("z"));
    tx.t.Queue(0, std::string("another client's"));
    BitStream late;
    tx.t.WritePending(late, 140);
    EXPECT_FALSE(rx.Read(late, client1));
    EXPECT_EQ(rx.Got<int32_t>(5), 55);
    EXPECT_EQ(rx.Got<std::string>(6), "x");
}

// Long batches are read without per-field checks while the message has room: an index outside
// the range anywhere, or a cut anywhere, must still refuse the whole message.
TEST(NetValues, LongBatchesWithOneBadIndexOrCutAnywhereStoreNothing) {
    // Two clients of 300 values each: client 0 owns 0 to 299, and a bad entry at position k uses
    // 300 + k, which is inside the table yet belongs to client 1.
    NetworkLimits l;
    l.maxClients = 2;
    for (int& w : l.width)
        w = 300;
    Tables rx(l);
    NetFlatRange client0[kNetTypeCount];
    for (int t = 0; t < kNetTypeCount; ++t)
        client0[t] = {0, 300};
    // 200 entries of one type, the one at position bad (if any) in client 1's range.
    auto batch = [&](int type, int bad) {
        Tables tx(l);
        for (int k = 0; k < 200; ++k) {
            int32_t flat = k == bad ? 300 + k : k;
            // The ints run from -70000 to 129000, so both signs and several compressed lengths
            // occur within one batch.
            if (type == kNetInt) tx.t.Queue<int32_t>(flat, k * 1000 - 70000);
            if (type == kNetVec3) tx.t.Queue(flat, D3DXVECTOR3(float(k), 1, 2));
            if (type == kNetQuat) tx.t.Queue(flat, D3DXQUATERNION(0, 0.6f, 0, 0.8f));
            if (type == kNetMatrix) tx.t.Queue(flat, Matrix(float(k)));
        }
        BitStream msg;
        tx.t.WritePending(msg, 140);
        return msg;
    };
    auto stored = [&](int type) { // entry 5 of the type holds what the batch sent
        if (type == kNetInt) return rx.Got<int32_t>(5) == 5 * 1000 - 70000;
        if (type == kNetVec3) return rx.Got<D3DXVECTOR3>(5).x == 5.0f;
        if (type == kNetQuat) return rx.Got<D3DXQUATERNION>(5).y > 0.5f;
        return rx.Got<D3DXMATRIX>(5)._11 == 5.0f;
    };
    for (int type : {kNetInt, kNetVec3, kNetQuat, kNetMatrix}) {
        // The first two, a middle one and the last two positions, so that a bad index is met at
        // the start, in the long run and at the tail of the batch.
        for (int bad : {0, 1, 100, 198, 199})
            EXPECT_FALSE(rx.Read(batch(type, bad), client0)) << type << " " << bad;
        BitStream good = batch(type, -1);
        for (uint32_t cut = 1; cut < good.GetNumberOfBytesUsed(); ++cut) {
            // The heap block is exactly cut bytes long. A stream over the full message would let a
            // read past the cut land in valid memory and go unnoticed.
            std::vector<unsigned char> bytes(good.GetData(), good.GetData() + cut); // ASan sees past it
            BitStream in(bytes.data(), cut, false);
            in.IgnoreBytes(1);
            ASSERT_FALSE(rx.t.ReadMessage(in, client0)) << type << " " << cut;
        }
        // Has to come before the good read: it shows that none of the refused batches left entry 5
        // behind.
        EXPECT_FALSE(stored(type)) << type;
        ASSERT_TRUE(rx.Read(good, client0)) << type;
        EXPECT_TRUE(stored(type)) << type;
    }
    EXPECT_EQ(rx.Got<int32_t>(199), 199 * 1000 - 70000);
    EXPECT_EQ(rx.Got<D3DXVECTOR3>(150).x, 150.0f);
    EXPECT_EQ(rx.Got<D3DXMATRIX>(199)._44, 214.0f);
}

// The queue of a type holds as many entries as its table, 12 here, even when they all name the
// same index. The thirteenth is refused and the twelfth, 11, is the value that arrives.
TEST(NetValues, QueuesRefuseIndicesOutsideTheTableAndEntriesBeyondTheirRoom) {
    Tables a;
    EXPECT_FALSE(a.t.Queue<int32_t>(-1, 1));
    EXPECT_FALSE(a.t.Queue<int32_t>(12, 1));
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(a.t.Queue<int32_t>(0, i));
    EXPECT_FALSE(a.t.Queue<int32_t>(0, 12));
    EXPECT_EQ(a.t.PendingCount(kNetInt), 12);
    EXPECT_TRUE(a.t.Queue(0, std::string(2000, 'q')));
    BitStream msg;
    a.t.WritePending(msg, 139);
    Tables b;
    ASSERT_TRUE(b.Read(msg)); // a long text travels cut to the receivers' limit
    EXPECT_EQ(b.Got<std::string>(0), std::string(kNetMaxText, 'q'));
    EXPECT_EQ(b.Got<int32_t>(0), 11);
}

TEST(NetValues, ClearingAClientTouchesOnlyItsRange) {
    Tables tx, rx;
    for (int flat = 0; flat < 12; ++flat)
        tx.t.Queue<int32_t>(flat, flat + 100);
    tx.t.Queue(5, std::string("one"));
    tx.t.Queue(9, std::string("two"));
    BitStream msg;
    tx.t.WritePending(msg, 139);
    ASSERT_TRUE(rx.Read(msg));
    // Entries of client 1 and of its neighbours alternate, so dropping 6 and 5 leaves gaps between
    // the ones that stay. 9 and 10 must both remain, with their values intact.
    rx.t.Queue<int32_t>(6, 1); // queued for client 1: dropped with its range
    rx.t.Queue<int32_t>(9, 2);
    rx.t.Queue<int32_t>(5, 3);
    rx.t.Queue<int32_t>(10, -70000);
    rx.t.ClearClient(1);
    for (int flat = 0; flat < 12; ++flat)
        EXPECT_EQ(rx.Got<int32_t>(flat), flat >= 4 && flat < 8 ? 0 : flat + 100);
    EXPECT_EQ(rx.Got<std::string>(5), "");
    EXPECT_EQ(rx.Got<std::string>(9), "two");
    ASSERT_EQ(rx.t.PendingCount(kNetInt), 2);
    // What is still queued goes out whole.
    Tables third;
    BitStream rest;
    rx.t.WritePending(rest, 139);
    ASSERT_TRUE(third.Read(rest));
    EXPECT_EQ(third.t.ReceivedCount(kNetInt), 2);
    EXPECT_EQ(third.Got<int32_t>(9), 2);
    EXPECT_EQ(third.Got<int32_t>(10), -70000);
    EXPECT_EQ(third.Got<int32_t>(5), 0);
    EXPECT_EQ(third.Got<int32_t>(6), 0);
}

// The batch codec packs in bulk; the bit stream's own field writes are the reference, bit for bit,
// and what the codec reads back is what the bit stream's reads give.
TEST(NetValues, TheBatchCodecMatchesTheBitStreamsFieldsBitForBit) {
    NetworkLimits l;
    l.maxClients = 4;
    for (int& w : l.width)
        w = 400;
    Tables tx(l), rx(l);
    // A fixed seed makes each run draw the same sequence, so a mismatch can be repeated.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Values on both sides of nibble and byte boundaries, where the compressed length can change,
    // and the extremes of int32. The pick(18) below has to match the number of entries.
    const int32_t edges[] = {0,         1,       15, 16,  255, 256,  65535, 65536,  0xFFFFFF,
                             0x1000000, INT_MAX, -1, -16, -17, -256, -257,  -65537, INT_MIN};
    auto anInt = [&] { return pick(3) ? edges[pick(18)] : static_cast<int32_t>(rng() >> pick(32)); };
    // One draw in four is an arbitrary bit pattern, which can be a NaN. That is why values are
    // compared as bytes further down: a NaN is not equal to itself.
    auto aFloat = [&] {
        uint32_t u = rng();
        float f;
        std::memcpy(&f, &u, 4);
        return pick(4) ? (pick(2) ? -1.0f : 1.0f) * static_cast<float>(rng() % 100000) / 7.0f : f;
    };
    // Half the draws fall on the first 16 indices, so repeated indices are certain among 300
    // entries. The others spread over all 1600.
    auto aFlat = [&] { return pick(2) ? pick(16) : pick(l.Entries(kNetInt)); };
    // The reference message is laid out by hand: identifier, the eight counts, then the entries
    // type by type. The blocks below must keep the type order of the enum, or the bytes cannot
    // match.
    BitStream ref;
    ref.Write<unsigned char>(140);
    constexpr int kEach = 300;
    for (int t = 0; t < kNetTypeCount; ++t)
        ref.WriteCompressed(int32_t(t == kNetString ? 100 : kEach));
    for (int k = 0; k < kEach; ++k) {
        int32_t flat = aFlat(), v = anInt();
        tx.t.Queue(flat, v);
        ref.WriteCompressed(flat), ref.WriteCompressed(v);
    }
    for (int k = 0; k < kEach; ++k) {
        int32_t flat = aFlat();
        float v = aFloat();
        tx.t.Queue(flat, v);
        ref.WriteCompressed(flat), ref.Write(v);
    }
    for (int k = 0; k < kEach; ++k) {
        int32_t flat = aFlat();
        D3DXVECTOR2 v(aFloat(), aFloat());
        tx.t.Queue(flat, v);
        ref.WriteCompressed(flat), ref.Write(v.x), ref.Write(v.y);
    }
    for (int k = 0; k < kEach; ++k) {
        int32_t flat = aFlat();
        // The order in which the arguments are drawn is unspecified, but v is built once and goes
        // to both sides, so they cannot differ.
        D3DXVECTOR3 v(aFloat(), aFloat(), aFloat());
        tx.t.Queue(flat, v);
        ref.WriteCompressed(flat), ref.Write(v.x), ref.Write(v.y), ref.Write(v.z);
    }
    for (int k = 0; k < kEach; ++k) {
        int32_t flat = aFlat();
        D3DXVECTOR4 v(aFloat(), aFloat(), aFloat(), aFloat());
        tx.t.Queue(flat, v);
        ref.WriteCompressed(flat), ref.Write(v.x), ref.Write(v.y), ref.Write(v.z), ref.Write(v.w);
    }
    for (int k = 0; k < kEach; ++k) {
        int32_t flat = aFlat();
        // Reaches 69999 / 65535, a little above 1, so components no unit quaternion can have must
        // be packed alike too.
        auto c = [&] { return (pick(2) ? -1.0f : 1.0f) * static_cast<float>(pick(70000)) / 65535.0f; };
        D3DXQUATERNION q(c(), c(), c(), c());
        tx.t.Queue(flat, q);
        ref.WriteCompressed(flat), ref.WriteNormQuat(q.w, q.x, q.y, q.z);
    }
    for (int k = 0; k < kEach; ++k) {
        int32_t flat = aFlat();
        D3DXMATRIX m;
        for (int i = 0; i < 16; ++i)
            m.m[i / 4][i % 4] = aFloat();
        tx.t.Queue(flat, m);
        ref.WriteCompressed(flat);
        for (int i = 0; i < 16; ++i)
            ref.Write(m.m[i / 4][i % 4]);
    }
    for (int k = 0; k < 100; ++k) {
        int32_t flat = pick(l.Entries(kNetString));
        std::string v(static_cast<size_t>(pick(5) ? pick(20) : pick(1024)),
                      static_cast<char>('a' + pick(26)));
        tx.t.Queue(flat, v);
        ref.WriteCompressed(flat), ref.WriteString(v.data(), v.size());
    }
    std::vector<unsigned char> bytes;
    size_t n = tx.t.WritePending(bytes, 140);
    // The returned length is what counts, and only that many bytes are compared.
    ASSERT_EQ(n, ref.GetNumberOfBytesUsed());
    EXPECT_EQ(0, std::memcmp(bytes.data(), ref.GetData(), n));

    // Read back: every entry lands where the bit stream's reads say (the last of a flat index wins).
    ASSERT_TRUE(rx.Read(ref));
    // A second reader over the same bytes, which has to step over the identifier and the counts
    // before it reaches the first entry.
    BitStream in(ref.GetData(), ref.GetNumberOfBytesUsed(), false);
    in.IgnoreBytes(1);
    for (int t = 0; t < kNetTypeCount; ++t) {
        int32_t count;
        ASSERT_TRUE(in.ReadCompressed(count));
    }
    auto same = [](const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; };
    // Per type, the raw bytes last read for each flat index. A later entry overwrites an earlier
    // one, the same rule the tables follow.
    std::map<int32_t, std::vector<unsigned char>> last[kNetTypeCount];
    for (int t = 0; t < kNetTypeCount; ++t) {
        int count = t == kNetString ? 100 : kEach;
        for (int k = 0; k < count; ++k) {
            int32_t flat;
            ASSERT_TRUE(in.ReadCompressed(flat));
            ASSERT_LT(flat, l.Entries(t));
            std::vector<unsigned char> raw;
            auto keep = [&](const void* p, size_t size) {
                raw.assign(static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + size);
            };
            if (t == kNetInt) {
                int32_t v;
                ASSERT_TRUE(in.ReadCompressed(v));
                keep(&v, 4);
            } else if (t == kNetQuat) {
                float q[4];
                ASSERT_TRUE(in.ReadNormQuat(q[3], q[0], q[1], q[2])); // x, y, z, w in memory
                keep(q, 16);
            } else if (t == kNetString) {
                char text[1024];
                size_t len = 0;
                ASSERT_TRUE(in.ReadString(text, sizeof text, &len));
                keep(text, len);
            } else {
                // Floats per entry, indexed by type. The zeros stand for the int and the
                // quaternion, which the branches above handle.
                const int floats[] = {0, 1, 2, 3, 4, 0, 16};
                float f[16];
                for (int i = 0; i < floats[t]; ++i)
                    ASSERT_TRUE(in.Read(f[i]));
                keep(f, 4u * floats[t]);
            }
            last[t][flat] = raw;
        }
    }
    for (auto& [flat, raw] : last[kNetInt])
        EXPECT_TRUE(same(&rx.t.Record<int32_t>().receivedValues[flat], raw.data(), 4)) << flat;
    for (auto& [flat, raw] : last[kNetFloat])
        EXPECT_TRUE(same(&rx.t.Record<float>().receivedValues[flat], raw.data(), 4)) << flat;
    for (auto& [flat, raw] : last[kNetVec3])
        EXPECT_TRUE(same(&rx.t.Record<D3DXVECTOR3>().receivedValues[flat], raw.data(), 12)) << flat;
    for (auto& [flat, raw] : last[kNetQuat])
        EXPECT_TRUE(same(&rx.t.Record<D3DXQUATERNION>().receivedValues[flat], raw.data(), 16)) << flat;
    for (auto& [flat, raw] : last[kNetMatrix])
        EXPECT_TRUE(same(&rx.t.Record<D3DXMATRIX>().receivedValues[flat], raw.data(), 64)) << flat;
    for (auto& [flat, raw] : last[kNetString])
        EXPECT_EQ(rx.t.Record<std::string>().receivedValues[flat], std::string(raw.begin(), raw.end()));
}
