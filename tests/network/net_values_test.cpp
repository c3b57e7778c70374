#include "net_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace ke2net;
using RakNet::BitStream;

namespace {

NetworkLimits Small() {
    NetworkLimits l;
    l.maxClients = 3;
    for (int& w : l.width)
        w = 4;
    return l;
}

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
        BitStream in(msg.GetData(), msg.GetNumberOfBytesUsed(), false);
        in.IgnoreBytes(1);
        return t.ReadMessage(in, ranges ? ranges : all);
    }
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
    b.t.Queue<int32_t>(5, 42);
    BitStream seed;
    b.t.WritePending(seed, 139);
    ASSERT_TRUE(b.Read(seed));

    BitStream msg;
    a.t.WritePending(msg, 139);
    EXPECT_EQ(msg.GetData()[0], 139);
    EXPECT_EQ(msg.GetNumberOfBitsUsed(), 8u + 8u * 9u);
    ASSERT_TRUE(b.Read(msg));
    EXPECT_EQ(b.Got<int32_t>(5), 42);
}

TEST(NetValues, EveryTypeRoundTripsAndTheLaterOfTwoEntriesWins) {
    Tables tx, rx;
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
    float x = std::floor(0.6f * 65535.0f) / 65535.0f;
    EXPECT_FLOAT_EQ(q.x, x);
    EXPECT_FLOAT_EQ(q.w, std::sqrt(1 - x * x));
    D3DXQUATERNION back = rx.Got<D3DXQUATERNION>(7);
    EXPECT_EQ(back.w, -1.0f);
    EXPECT_EQ(back.x, 0.0f);
    D3DXMATRIX m = rx.Got<D3DXMATRIX>(9);
    EXPECT_EQ(m._11, 10.0f);
    EXPECT_EQ(m._44, 25.0f);
    EXPECT_EQ(rx.Got<std::string>(8), "Rider");
    EXPECT_EQ(rx.t.ReceivedCount(kNetInt), 3);
}

// A reader checks the whole message before it stores anything.
TEST(NetValues, BadOrCutMessagesStoreNothing) {
    Tables rx;
    NetFlatRange client1[kNetTypeCount];
    for (int t = 0; t < kNetTypeCount; ++t)
        client1[t] = {4, 8};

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
    for (int t = 0; t < kNetTypeCount; ++t)
        negative.WriteCompressed(int32_t(t == 3 ? -1 : 0));
    EXPECT_FALSE(rx.Read(negative));

    BitStream longText;
    longText.Write<unsigned char>(140);
    for (int t = 0; t < kNetTypeCount; ++t)
        longText.WriteCompressed(int32_t(t == kNetString ? 1 : 0));
    longText.WriteCompressed(int32_t(1));
    std::string big(1024, 'z');
    longText.WriteString(big.data(), big.size());
    EXPECT_FALSE(rx.Read(longText));

    BitStream good = batch(7);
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
}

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
    rx.t.Queue<int32_t>(6, 1); // queued for client 1: dropped with its range
    rx.t.Queue<int32_t>(9, 2);
    rx.t.ClearClient(1);
    for (int flat = 0; flat < 12; ++flat)
        EXPECT_EQ(rx.Got<int32_t>(flat), flat >= 4 && flat < 8 ? 0 : flat + 100);
    EXPECT_EQ(rx.Got<std::string>(5), "");
    EXPECT_EQ(rx.Got<std::string>(9), "two");
    EXPECT_EQ(rx.t.PendingCount(kNetInt), 1);
}
