/*
 * Pins down the exact bits BitStream writes as well as the values read back. Most tests fill one
 * stream and read its bytes through a second, in the same order, since the data carries no type
 * marks and the reader must know what comes next. A read that fails returns false and leaves the
 * caller's variable as it was, which the tests show by setting a marker value first.
 */
#include "raknet/bit_stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using RakNet::BitStream;

namespace {

// The count takes in a partly filled last byte: 11 bits give 2 bytes.
std::vector<unsigned> Bytes(const BitStream& bs) {
    return std::vector<unsigned>(bs.GetData(), bs.GetData() + bs.GetNumberOfBytesUsed());
}

} // namespace

TEST(BitStream, NumbersTravelBigEndianAndBitsPackFromTheHighBit) {
    BitStream bs;
    bs.Write<int32_t>(0x01020304);
    bs.Write(1.0f);
    bs.Write<uint64_t>(0x1122334455667788ull);
    EXPECT_EQ(Bytes(bs), (std::vector<unsigned>{1, 2, 3, 4, 0x3F, 0x80, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55,
                                                0x66, 0x77, 0x88}));

    BitStream bits;
    bits.Write1();
    bits.Write0();
    bits.Write1();
    bits.Write<uint8_t>(0xFF);
    EXPECT_EQ(bits.GetNumberOfBitsUsed(), 11u);
    // Bits 1, 0, 1 and eight ones make 10111111 111; the five unused low bits are zero, giving BF
    // E0.
    EXPECT_EQ(Bytes(bits), (std::vector<unsigned>{0xBF, 0xE0}));

    BitStream in(bits.GetData(), bits.GetNumberOfBytesUsed(), false);
    bool a, b, c;
    uint8_t v;
    ASSERT_TRUE(in.ReadBit(a) && in.ReadBit(b) && in.ReadBit(c) && in.Read(v));
    EXPECT_TRUE(a && !b && c);
    EXPECT_EQ(v, 0xFF);
}

TEST(BitStream, CompressedIntegersRoundTripAtAnyBitOffsetWithSmallValuesShort) {
    struct Case {
        int32_t value;
        unsigned bits;
    };
    // Sizes step up where another nibble or byte is needed. Negative values are stored as their
    // complement, so -16 becomes 15 and fits 9 bits, -17 becomes 16 and needs 13, and INT_MIN
    // becomes INT_MAX without overflow.
    const Case cases[] = {{0, 9},    {1, 9},      {15, 9},     {16, 13},      {255, 13},
                          {256, 20}, {65535, 20}, {65536, 27}, {INT_MAX, 34}, {-1, 9},
                          {-16, 9},  {-17, 13},   {-1000, 20}, {INT_MIN, 34}};
    for (const Case& c : cases) {
        BitStream bs;
        bs.Write1(); // off the byte boundary
        bs.WriteCompressed(c.value);
        EXPECT_EQ(bs.GetNumberOfBitsUsed() - 1, c.bits) << c.value;
        BitStream in(bs.GetData(), bs.GetNumberOfBytesUsed(), true);
        in.IgnoreBits(1);
        int32_t out = 12345;
        ASSERT_TRUE(in.ReadCompressed(out)) << c.value;
        EXPECT_EQ(out, c.value);
    }
    // Unsigned values have no sign bit, so zero takes 8 bits, not 9.
    BitStream u;
    u.WriteCompressed(uint32_t(0));
    EXPECT_EQ(u.GetNumberOfBitsUsed(), 8u);

    // The bits themselves: sign, a 1 per empty high byte, then the rest (peers read these).
    const std::pair<int32_t, std::vector<unsigned>> exact[] = {{5, {0x7A, 0x80}},
                                                               {-1, {0xF8, 0x00}},
                                                               {200, {0x76, 0x40}},
                                                               {300, {0x60, 0x12, 0xC0}},
                                                               {-70000, {0xC0, 0x22, 0x2D, 0xE0}},
                                                               {0x12345678, {0x04, 0x8D, 0x15, 0x9E, 0x00}}};
    // For 5: sign 0, 111 for three empty bytes, 1 for an empty high nibble, then 0101, which is
    // 01111010 1 or 7A 80. For 200 the nibble flag is 0 and eight bits follow.
    for (const auto& [value, bytes] : exact) {
        BitStream bs;
        bs.WriteCompressed(value);
        EXPECT_EQ(Bytes(bs), bytes) << value;
    }
}

TEST(BitStream, NormalisedQuaternionKeepsSignsAndSixteenBitFractions) {
    BitStream bs;
    bs.WriteNormQuat(-1.0f, 0.0f, 0.0f, 0.0f);
    bs.WriteNormQuat(0.8f, 0.6f, 0.0f, 0.0f);
    bs.WriteNormQuat(0.5f, -0.5f, 0.5f, -0.5f);
    // Each takes 4 sign bits and three 16-bit fractions, 4 + 48 = 52; the size of w is not sent.
    EXPECT_EQ(bs.GetNumberOfBitsUsed(), 3u * 52u);

    BitStream in(bs.GetData(), bs.GetNumberOfBytesUsed(), false);
    float w, x, y, z;
    ASSERT_TRUE(in.ReadNormQuat(w, x, y, z));
    EXPECT_EQ(w, -1.0f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);

    ASSERT_TRUE(in.ReadNormQuat(w, x, y, z));
    // Fractions are cut down, not rounded, and w is rebuilt from the unit length, so its expected
    // value must use the cut x.
    float expectX = std::floor(0.6f * 65535.0f) / 65535.0f;
    EXPECT_FLOAT_EQ(x, expectX);
    EXPECT_FLOAT_EQ(w, std::sqrt(1.0f - expectX * expectX));
    EXPECT_EQ(y, 0.0f);

    ASSERT_TRUE(in.ReadNormQuat(w, x, y, z));
    EXPECT_NEAR(w, 0.5f, 1e-4);
    EXPECT_NEAR(x, -0.5f, 1e-4);
    EXPECT_NEAR(y, 0.5f, 1e-4);
    EXPECT_NEAR(z, -0.5f, 1e-4);
}

TEST(BitStream, StringsAreBoundedByTheReadersBuffer) {
    BitStream bs;
    bs.Write1(); // the text aligns itself to the next byte
    bs.WriteString("hello");
    // A buffer of 1024 holds 1023 characters and the terminator, so 1024 characters are one too
    // many.
    std::string longest(1023, 'a'), tooLong(1024, 'b');
    bs.WriteString(longest.c_str());
    bs.WriteString(tooLong.c_str());
    bs.WriteString("after");

    BitStream in(bs.GetData(), bs.GetNumberOfBytesUsed(), false);
    in.IgnoreBits(1);
    char buf[1024];
    size_t n = 0;
    ASSERT_TRUE(in.ReadString(buf, sizeof buf, &n));
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(n, 5u);
    ASSERT_TRUE(in.ReadString(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), longest);
    std::strcpy(buf, "kept");
    EXPECT_FALSE(in.ReadString(buf, sizeof buf));
    EXPECT_STREQ(buf, "kept");
}

TEST(BitStream, ShortReadsFailAndLeaveTheirTargets) {
    const unsigned char three[] = {1, 2, 3};
    BitStream in(three, 3, false);
    int32_t v = 77;
    EXPECT_FALSE(in.Read(v));
    EXPECT_EQ(v, 77);
    // The failed read must not use up the three bytes it found.
    EXPECT_EQ(in.GetReadOffset(), 0u);

    // A length that claims more characters than the message holds.
    BitStream s;
    // Builds a string by hand: a 16-bit length of 500, then only four characters.
    s.Write<uint16_t>(500);
    s.Write<uint32_t>(0x41414141);
    BitStream sin(s.GetData(), s.GetNumberOfBytesUsed(), false);
    char buf[1024] = "same";
    EXPECT_FALSE(sin.ReadString(buf, sizeof buf));
    EXPECT_STREQ(buf, "same");

    BitStream c;
    c.WriteCompressed(int32_t(70000));
    // 70000 takes 27 bits and only 16 are kept. The leading flags are there but the number is not,
    // so the read position must return to 0.
    BitStream cut(c.GetData(), 2, false);
    int32_t out = 5;
    EXPECT_FALSE(cut.ReadCompressed(out));
    EXPECT_EQ(out, 5);
    EXPECT_EQ(cut.GetReadOffset(), 0u);

    float w = 9, x = 9, y = 9, z = 9;
    BitStream q(three, 3, false);
    EXPECT_FALSE(q.ReadNormQuat(w, x, y, z));
    EXPECT_EQ(w, 9.0f);

    BitStream skip(three, 3, false);
    // Skipping past the end must make the next read fail, not reach beyond the three bytes.
    skip.IgnoreBytes(10);
    uint8_t b = 4;
    EXPECT_FALSE(skip.Read(b));
    EXPECT_EQ(b, 4);
}
