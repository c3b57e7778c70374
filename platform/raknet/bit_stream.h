// A bit-packed message buffer. Multi-byte numbers travel big-endian; bits fill each byte from its
// high bit down, with no padding between fields unless a field aligns itself (strings).
// Every read checks what is left first: a read that does not fit fails and leaves its target.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace RakNet {

class BitStream {
  public:
    BitStream() = default;
    // Reads from data; with copyData false the caller keeps the bytes alive while reading.
    BitStream(const unsigned char* data, uint32_t lengthInBytes, bool copyData);

    void Reset();

    uint32_t GetNumberOfBitsUsed() const { return bits_; }
    uint32_t GetNumberOfBytesUsed() const { return (bits_ + 7) / 8; }
    uint32_t GetReadOffset() const { return readBits_; }
    uint32_t GetNumberOfUnreadBits() const { return bits_ > readBits_ ? bits_ - readBits_ : 0; }
    const unsigned char* GetData() const { return view_ ? view_ : bytes_.data(); }

    // Writing.
    void Write0() { PutBits(0, 1); }
    void Write1() { PutBits(1, 1); }
    void Write(bool value) { PutBits(value ? 1 : 0, 1); }
    template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) void Write(T value) {
        PutBits(ToBits(value), sizeof(T) * 8);
    }
    void WriteAlignedBytes(const unsigned char* data, uint32_t count);
    void AlignWriteToByteBoundary();
    // Small magnitudes take fewer bits: a leading sign bit, then the unsigned form of the value (or
    // of its complement when negative).
    void WriteCompressed(int32_t value);
    void WriteCompressed(uint32_t value);
    // Sign bits of w, x, y, z, then |x|, |y|, |z| as 16-bit fractions of 65535; w is rebuilt on read.
    void WriteNormQuat(float w, float x, float y, float z);
    // A 16-bit length, then the characters from the next byte boundary (longer texts are cut).
    void WriteString(const char* text, size_t length);
    void WriteString(const char* text) { WriteString(text, text ? std::strlen(text) : 0); }

    // Reading.
    bool ReadBit(bool& bit);
    bool Read(bool& value) { return ReadBit(value); }
    template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) bool Read(T& value) {
        uint64_t raw;
        if (!GetBits(raw, sizeof(T) * 8)) return false;
        value = FromBits<T>(raw);
        return true;
    }
    bool ReadAlignedBytes(unsigned char* out, uint32_t count);
    void AlignReadToByteBoundary();
    bool ReadCompressed(int32_t& value);
    bool ReadCompressed(uint32_t& value);
    bool ReadNormQuat(float& w, float& x, float& y, float& z);
    // Fails (out untouched) when the text has capacity characters or more or is cut short;
    // otherwise copies it with a terminator. length gets the number of characters.
    bool ReadString(char* out, size_t capacity, size_t* length = nullptr);
    void IgnoreBits(uint32_t count);
    void IgnoreBytes(uint32_t count) { IgnoreBits(count * 8); }

  private:
    template <typename T> static uint64_t ToBits(T value) {
        if constexpr (sizeof(T) == 1) {
            uint8_t u;
            std::memcpy(&u, &value, 1);
            return u;
        } else if constexpr (sizeof(T) == 2) {
            uint16_t u;
            std::memcpy(&u, &value, 2);
            return u;
        } else if constexpr (sizeof(T) == 4) {
            uint32_t u;
            std::memcpy(&u, &value, 4);
            return u;
        } else {
            static_assert(sizeof(T) == 8);
            uint64_t u;
            std::memcpy(&u, &value, 8);
            return u;
        }
    }
    template <typename T> static T FromBits(uint64_t raw) {
        T value;
        if constexpr (sizeof(T) == 1) {
            uint8_t u = static_cast<uint8_t>(raw);
            std::memcpy(&value, &u, 1);
        } else if constexpr (sizeof(T) == 2) {
            uint16_t u = static_cast<uint16_t>(raw);
            std::memcpy(&value, &u, 2);
        } else if constexpr (sizeof(T) == 4) {
            uint32_t u = static_cast<uint32_t>(raw);
            std::memcpy(&value, &u, 4);
        } else {
            std::memcpy(&value, &raw, 8);
        }
        return value;
    }

    void OwnBytes();
    void PutBits(uint64_t value, unsigned count); // the low count bits, highest first
    bool GetBits(uint64_t& value, unsigned count);
    // Up to 56 unread bits at the top of reg without consuming them; avail says how many are real.
    bool Peek(uint64_t& reg, unsigned& avail) const;

    std::vector<unsigned char> bytes_;
    const unsigned char* view_ = nullptr; // external bytes being read
    uint32_t bits_ = 0;
    uint32_t readBits_ = 0;
};

} // namespace RakNet
