// Bulk forms of the bit stream for messages of many fields: a writer into a buffer sized once and
// a reader over received bytes, both through a 64-bit register. They produce and accept exactly
// the bits of BitStream's Write, WriteCompressed, WriteNormQuat and WriteString.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace RakNet {

#define KE2_BITS_INLINE inline __attribute__((always_inline))

// A quaternion component as it travels: |v| as a fraction of 65535, NaN as 0.
inline uint16_t NormQuatComponent(float v) {
    float a = std::fabs(v);
    if (!(a >= 0.0f)) a = 0.0f;
    if (a > 1.0f) a = 1.0f;
    return static_cast<uint16_t>(a * 65535.0f);
}

// The compressed form of an unsigned value, right-aligned in the result: for each of the three
// high bytes a 1 bit when it is empty, else a 0 bit and every remaining byte in full; the low byte
// then takes a 1 bit and 4 bits when its high nibble is empty, else a 0 bit and 8 bits.
KE2_BITS_INLINE uint64_t CompressedCode(uint32_t v, unsigned& bits) {
    if (v >> 24) {
        bits = 33;
        return v;
    }
    if (v >> 16) {
        bits = 26;
        return (uint64_t(0b10) << 24) | v;
    }
    if (v >> 8) {
        bits = 19;
        return (uint64_t(0b110) << 16) | v;
    }
    if (v >> 4) {
        bits = 12;
        return (uint64_t(0b1110) << 8) | v;
    }
    bits = 8;
    return (uint64_t(0b1111) << 4) | v;
}

// The signed compressed form (a sign bit, then the unsigned form of the value or of its
// complement), right-aligned; at most 34 bits.
KE2_BITS_INLINE uint64_t SignedCompressedCode(int32_t v, unsigned& bits) {
    bool negative = v < 0;
    uint64_t code = CompressedCode(negative ? ~static_cast<uint32_t>(v) : static_cast<uint32_t>(v), bits);
    code |= uint64_t(negative) << bits;
    ++bits;
    return code;
}

// Decodes the unsigned compressed form from the top of reg: the number of bits it takes (at most
// 33); the value's bits beyond what is real in reg are the caller's to check.
KE2_BITS_INLINE unsigned DecodeCompressedTop(uint64_t reg, uint32_t& value) {
    if (!(reg >> 63)) {
        value = static_cast<uint32_t>(reg >> 31);
        return 33;
    }
    if (!((reg >> 62) & 1)) {
        value = static_cast<uint32_t>((reg << 2) >> 40);
        return 26;
    }
    if (!((reg >> 61) & 1)) {
        value = static_cast<uint32_t>((reg << 3) >> 48);
        return 19;
    }
    if ((reg >> 60) & 1) {
        value = static_cast<uint32_t>((reg << 4) >> 60);
        return 8;
    }
    value = static_cast<uint32_t>((reg << 4) >> 56);
    return 12;
}

// A signed compressed value from the top of reg: its sign bit, then the unsigned form; the
// number of bits it takes.
KE2_BITS_INLINE unsigned DecodeSignedCompressedTop(uint64_t reg, int32_t& v) {
    uint32_t magnitude;
    unsigned taken = DecodeCompressedTop(reg << 1, magnitude) + 1;
    v = static_cast<int32_t>(reg >> 63 ? ~magnitude : magnitude);
    return taken;
}

class BitPacker {
  public:
    // Writes into out, which must hold every byte written plus 8.
    explicit BitPacker(unsigned char* out) : out_(out), at_(out) {}

    // The low count bits of value, highest first (count 1 to 32).
    KE2_BITS_INLINE void Bits(uint64_t value, unsigned count) {
        reg_ |= (value & ((uint64_t(1) << count) - 1)) << (64 - fill_ - count);
        fill_ += count;
        if (fill_ >= 32) {
            uint32_t top = __builtin_bswap32(static_cast<uint32_t>(reg_ >> 32));
            std::memcpy(at_, &top, 4);
            at_ += 4;
            reg_ <<= 32;
            fill_ -= 32;
        }
    }
    void Byte(unsigned char v) { Bits(v, 8); }
    void U16(uint16_t v) { Bits(v, 16); }
    void U32(uint32_t v) { Bits(v, 32); }
    void U64(uint64_t v) { Bits(v >> 32, 32), Bits(v, 32); }
    KE2_BITS_INLINE void Float(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        Bits(u, 32);
    }
    KE2_BITS_INLINE void Compressed(int32_t v) {
        unsigned bits;
        uint64_t code = SignedCompressedCode(v, bits);
        Code(code, bits);
    }
    // Codes made beforehand, one after another (the low bits[k] bits of codes[k], 1 to 64).
    // Every code goes out in the same few steps: the register gives up its whole bytes after each.
    void Codes(const uint64_t* codes, const uint8_t* bits, size_t count) {
        uint64_t reg = reg_, fill = fill_;
        unsigned char* at = at_;
        auto spill = [&] {
            uint64_t big = __builtin_bswap64(reg);
            std::memcpy(at, &big, 8);
            at += fill >> 3;
            reg <<= fill & 56;
            fill &= 7;
        };
        spill();
        for (size_t k = 0; k < count; ++k) {
            uint64_t code = codes[k];
            unsigned n = bits[k];
            if (n > 56) { // room for 56 bits after a spill
                reg |= (code >> 32) << (64 - fill - (n - 32));
                fill += n - 32;
                spill();
                code &= 0xFFFFFFFFu;
                n = 32;
            }
            reg |= code << (64 - fill - n);
            fill += n;
            spill();
        }
        reg_ = reg;
        fill_ = static_cast<unsigned>(fill);
        at_ = at;
    }
    // A code made beforehand (the low bits bits of code, 1 to 64 of them).
    KE2_BITS_INLINE void Code(uint64_t code, unsigned bits) {
        if (bits > 32) Bits(code >> 32, bits - 32), bits = 32;
        Bits(code, bits);
    }
    // An entry's index and first field (the reader takes them in one look).
    KE2_BITS_INLINE void Compressed(int32_t a, int32_t b) { Compressed(a), Compressed(b); }
    KE2_BITS_INLINE void CompressedAndFloat(int32_t a, float b) { Compressed(a), Float(b); }
    void NormQuat(float w, float x, float y, float z) {
        Bits((unsigned(w < 0.0f) << 3) | (unsigned(x < 0.0f) << 2) | (unsigned(y < 0.0f) << 1) |
                 unsigned(z < 0.0f),
             4);
        Bits(NormQuatComponent(x), 16);
        Bits((uint32_t(NormQuatComponent(y)) << 16) | NormQuatComponent(z), 32);
    }
    // A 16-bit length, then the characters from the next byte boundary.
    void String(const char* text, uint16_t length) {
        Bits(length, 16);
        Flush();
        if (length) std::memcpy(at_, text, length);
        at_ += length;
    }

    // Bytes written so far, the last one padded with zero bits.
    size_t Finish() {
        Flush();
        return static_cast<size_t>(at_ - out_);
    }

  private:
    // Moves the register's bytes out, the last partial one padded: the writer is byte-aligned.
    void Flush() {
        unsigned bytes = (fill_ + 7) / 8;
        uint64_t big = __builtin_bswap64(reg_);
        std::memcpy(at_, &big, 8);
        at_ += bytes;
        reg_ = 0;
        fill_ = 0;
    }

    unsigned char* out_;
    unsigned char* at_;
    uint64_t reg_ = 0;
    unsigned fill_ = 0; // bits in reg_, from the top; below 32 between calls
};

// With Checked false the reader trusts its caller to have made sure, through RoomyBelow, that every
// field it reads lies inside the data: no read checks what is left, and every look is one load.
template <bool Checked> class BasicBitUnpacker {
  public:
    // Reads bits [offsetBits, lengthBits) of data.
    BasicBitUnpacker(const unsigned char* data, size_t lengthBits, size_t offsetBits)
        : data_(data), bits_(lengthBits), at_(offsetBits < lengthBits ? offsetBits : lengthBits) {}
    template <bool C>
    explicit BasicBitUnpacker(const BasicBitUnpacker<C>& other)
        : data_(other.data_), bits_(other.bits_), at_(other.at_) {}

    size_t Offset() const { return at_; }
    size_t Unread() const { return bits_ - at_; }
    // Offsets below this one leave room for fields of up to bits in all and their look-ahead: an
    // unchecked reader may read them from there.
    size_t RoomyBelow(size_t bits) const { return bits_ >= bits + 64 ? bits_ - bits - 63 : 0; }

    KE2_BITS_INLINE bool Bits(uint64_t& value, unsigned count) { // count at most 57
        if (Checked && Unread() < count) return false;
        value = count ? Peek() >> (64 - count) : 0;
        at_ += count;
        return true;
    }
    bool U16(uint16_t& v) {
        uint64_t r;
        if (!Bits(r, 16)) return false;
        v = static_cast<uint16_t>(r);
        return true;
    }
    KE2_BITS_INLINE bool U32(uint32_t& v) {
        uint64_t r;
        if (!Bits(r, 32)) return false;
        v = static_cast<uint32_t>(r);
        return true;
    }
    KE2_BITS_INLINE bool Float(float& v) {
        uint32_t u;
        if (!U32(u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    KE2_BITS_INLINE bool Compressed(int32_t& v) {
        if (Checked && Unread() < 2) return false;
        unsigned taken = SignedTop(Peek(), v);
        if (Checked && taken > Unread()) return false;
        at_ += taken;
        return true;
    }
    // Two fields from one look at the bits when they fit (the writer's pairs, or any two fields).
    KE2_BITS_INLINE bool Compressed(int32_t& a, int32_t& b) {
        if (Checked && Unread() < 2) return false;
        uint64_t reg = Peek();
        unsigned ta = SignedTop(reg, a);
        if (ta > 23) { // the second may reach past the bits looked at
            if (Checked && ta > Unread()) return false;
            at_ += ta;
            return Compressed(b);
        }
        unsigned tb = SignedTop(reg << ta, b);
        if (Checked && ta + tb > Unread()) return false;
        at_ += ta + tb;
        return true;
    }
    KE2_BITS_INLINE bool CompressedAndFloat(int32_t& a, float& b) {
        if (Checked && Unread() < 2) return false;
        uint64_t reg = Peek();
        unsigned ta = SignedTop(reg, a);
        if (ta > 25) {
            if (Checked && ta > Unread()) return false;
            at_ += ta;
            return Float(b);
        }
        if (Checked && ta + 32 > Unread()) return false;
        uint32_t u = static_cast<uint32_t>((reg << ta) >> 32);
        std::memcpy(&b, &u, 4);
        at_ += ta + 32;
        return true;
    }
    bool NormQuat(float& w, float& x, float& y, float& z) {
        if (Checked && Unread() < 52) return false;
        uint64_t reg = Peek();
        at_ += 52;
        float fx = static_cast<uint16_t>(reg >> 44) / 65535.0f;
        float fy = static_cast<uint16_t>(reg >> 28) / 65535.0f;
        float fz = static_cast<uint16_t>(reg >> 12) / 65535.0f;
        float rest = 1.0f - fx * fx - fy * fy - fz * fz;
        float fw = std::sqrt(rest > 0.0f ? rest : 0.0f);
        w = reg >> 63 ? -fw : fw;
        x = (reg >> 62) & 1 ? -fx : fx;
        y = (reg >> 61) & 1 ? -fy : fy;
        z = (reg >> 60) & 1 ? -fz : fz;
        return true;
    }
    // A string of fewer than capacity characters: where its characters start and how many there
    // are. Fails, consuming nothing, when it is longer or cut short. Only for a checked reader.
    bool String(const char*& text, size_t& length, size_t capacity) {
        static_assert(Checked, "a text's length is known only once read");
        size_t start = at_;
        uint16_t n;
        if (!U16(n)) return false;
        at_ = (at_ + 7) & ~size_t(7);
        if (at_ > bits_) at_ = bits_;
        if (n >= capacity || Unread() / 8 < n) {
            at_ = start;
            return false;
        }
        text = reinterpret_cast<const char*>(data_ + at_ / 8);
        length = n;
        at_ += size_t(n) * 8;
        return true;
    }

  private:
    template <bool C> friend class BasicBitUnpacker;

    static KE2_BITS_INLINE unsigned SignedTop(uint64_t reg, int32_t& v) {
        return DecodeSignedCompressedTop(reg, v);
    }
    // The next 64 bits (zero past the end), at least 57 of them from the current position.
    KE2_BITS_INLINE uint64_t Peek() const {
        size_t byte = at_ >> 3, bytes = (bits_ + 7) >> 3;
        uint64_t r;
        if (!Checked || byte + 8 <= bytes) {
            std::memcpy(&r, data_ + byte, 8);
            r = __builtin_bswap64(r);
        } else {
            r = 0;
            for (size_t i = 0; byte + i < bytes; ++i)
                r |= static_cast<uint64_t>(data_[byte + i]) << (56 - 8 * i);
        }
        return r << (at_ & 7);
    }

    const unsigned char* data_;
    size_t bits_;
    size_t at_;
};

using BitUnpacker = BasicBitUnpacker<true>;

#undef KE2_BITS_INLINE

} // namespace RakNet
