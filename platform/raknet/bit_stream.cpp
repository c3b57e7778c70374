// The bit stream's buffer handling and its compound fields.
#include "raknet/bit_stream.h"

#include "raknet/bit_packer.h"

#include <algorithm>
#include <cmath>

namespace RakNet {

// Packs fields into a byte buffer at arbitrary bit positions and unpacks them again. Writes append
// at bits_ through PutBits or an aligned byte copy, while reads advance the separate cursor
// readBits_, mostly through Peek. The bytes are either owned in bytes_ or borrowed through view_,
// and storing new data first turns borrowed bytes into owned ones. The buffer holds no field
// markers, so a reader must ask for the same fields, in the same order and widths, as the writer
// put in.
BitStream::BitStream(const unsigned char* data, uint32_t lengthInBytes, bool copyData) {
    if (copyData) {
        if (lengthInBytes) bytes_.assign(data, data + lengthInBytes);
    } else {
        view_ = data;
    }
    bits_ = lengthInBytes * 8;
}

void BitStream::Reset() {
    bytes_.clear();
    view_ = nullptr;
    bits_ = 0;
    readBits_ = 0;
}

// Copies borrowed bytes before a write changes the buffer. Both cursors stay valid because the
// copy keeps the same offsets.
void BitStream::OwnBytes() {
    if (!view_) return;
    bytes_.assign(view_, view_ + GetNumberOfBytesUsed());
    view_ = nullptr;
}

namespace {

uint64_t LoadBig64(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    // The swap puts the first byte in memory at the top of the register, which assumes a
    // little-endian machine. The memcpy allows any byte address.
    return __builtin_bswap64(v);
}

void StoreBig64(unsigned char* p, uint64_t v) {
    v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

} // namespace

// Bits are merged through a 64-bit register: at most 7 bits of the current byte are already
// used, so up to 56 new bits fit in one pass. The buffer keeps 8 zero bytes past its end for
// the register's store.
void BitStream::PutBits(uint64_t value, unsigned count) {
    if (count == 0) return;
    if (count > 56) {
        PutBits(value >> 32, count - 32);
        PutBits(value & 0xFFFFFFFFu, 32);
        return;
    }
    OwnBytes();
    size_t need = (static_cast<size_t>(bits_) + count + 7) / 8 + 8;
    // Growing at least twofold keeps repeated small writes from reallocating each time.
    if (bytes_.size() < need) bytes_.resize(std::max(need, bytes_.size() * 2), 0);
    unsigned used = bits_ & 7;
    unsigned char* at = bytes_.data() + (bits_ >> 3);
    // Keeps just the bits already written in this byte. A byte boundary needs its own case, since
    // shifting by 64 is undefined.
    uint64_t kept = used ? LoadBig64(at) & (~uint64_t(0) << (64 - used)) : 0;
    // With 3 bits used and a 5-bit value, the shift is 64 - 3 - 5 = 56, so the value fills the
    // rest of the first byte.
    StoreBig64(at, kept | ((value & ((uint64_t(1) << count) - 1)) << (64 - used - count)));
    bits_ += count;
}

bool BitStream::GetBits(uint64_t& value, unsigned count) {
    if (GetNumberOfUnreadBits() < count) return false;
    if (count == 0) {
        value = 0;
        return true;
    }
    if (count > 56) {
        // The length check above covers both halves, so neither inner read can fail. A 64-bit
        // field splits 32 and 32.
        uint64_t high = 0, low = 0;
        GetBits(high, count - 32);
        GetBits(low, 32);
        value = (high << 32) | low;
        return true;
    }
    uint64_t reg;
    unsigned avail;
    Peek(reg, avail);
    value = reg >> (64 - count);
    readBits_ += count;
    return true;
}

void BitStream::WriteAlignedBytes(const unsigned char* data, uint32_t count) {
    AlignWriteToByteBoundary();
    // Still needed after aligning, which writes nothing when the position is already on a
    // boundary.
    OwnBytes();
    size_t at = bits_ / 8;
    if (bytes_.size() < at + count) bytes_.resize(std::max(at + count, bytes_.size() * 2), 0);
    if (count) std::memcpy(bytes_.data() + at, data, count);
    bits_ += count * 8;
}

void BitStream::AlignWriteToByteBoundary() {
    if (bits_ & 7) PutBits(0, 8 - (bits_ & 7));
}

void BitStream::AlignReadToByteBoundary() {
    uint32_t aligned = (readBits_ + 7) & ~7u;
    // Position 13 moves to 16, but stops at 13 if the data ends there.
    readBits_ = std::min(aligned, std::max(bits_, readBits_));
}

bool BitStream::ReadAlignedBytes(unsigned char* out, uint32_t count) {
    uint32_t start = readBits_;
    AlignReadToByteBoundary();
    if (GetNumberOfUnreadBits() / 8 < count) {
        // Undoes the alignment too, so a failed read leaves the cursor where it was.
        readBits_ = start;
        return false;
    }
    if (count) std::memcpy(out, GetData() + readBits_ / 8, count);
    readBits_ += count * 8;
    return true;
}

void BitStream::IgnoreBits(uint32_t count) {
    // The 64-bit sum cannot wrap before it is clamped to the end.
    readBits_ = std::min<uint64_t>(static_cast<uint64_t>(readBits_) + count, bits_);
}

bool BitStream::ReadBit(bool& bit) {
    uint64_t v;
    if (!GetBits(v, 1)) return false;
    bit = v != 0;
    return true;
}

namespace {

// Decodes the unsigned form from the top of reg, of which avail bits are real; the number of bits
// taken, or 0 when the code runs past them.
unsigned DecodeCompressed(uint64_t reg, unsigned avail, uint32_t& value) {
    uint32_t v;
    unsigned taken = DecodeCompressedTop(reg, v);
    // Bits past the end may have been decoded as if real; the length check rejects such a code
    // before value is set.
    if (taken > avail) return 0;
    value = v;
    return taken;
}

} // namespace

bool BitStream::Peek(uint64_t& reg, unsigned& avail) const {
    avail = std::min<uint32_t>(GetNumberOfUnreadBits(), 56);
    if (avail == 0) return false;
    const unsigned char* at = GetData() + (readBits_ >> 3);
    unsigned used = readBits_ & 7;
    uint64_t r = 0;
    // The eight-byte load is used only when it stays inside the data; near the end, bytes are
    // gathered singly so a borrowed buffer is not overrun.
    if ((readBits_ >> 3) + 8 <= GetNumberOfBytesUsed()) {
        r = LoadBig64(at);
    } else {
        for (unsigned i = 0, n = (used + avail + 7) / 8; i < n; ++i)
            r |= static_cast<uint64_t>(at[i]) << (56 - 8 * i);
    }
    reg = r << used;
    return true;
}

void BitStream::WriteCompressed(uint32_t value) {
    unsigned bits;
    uint64_t code = CompressedCode(value, bits);
    PutBits(code, bits);
}

bool BitStream::ReadCompressed(uint32_t& value) {
    uint64_t reg;
    unsigned avail;
    if (!Peek(reg, avail)) return false;
    unsigned taken = DecodeCompressed(reg, avail, value);
    if (!taken) return false;
    readBits_ += taken;
    return true;
}

void BitStream::WriteCompressed(int32_t value) {
    bool negative = value < 0;
    unsigned bits;
    uint64_t code =
        CompressedCode(negative ? ~static_cast<uint32_t>(value) : static_cast<uint32_t>(value), bits);
    // The sign goes just above the code. For -5 the complement is 4, so small negatives stay as
    // short as small positives, and the lowest int32_t does not overflow.
    PutBits((uint64_t(negative) << bits) | code, bits + 1);
}

bool BitStream::ReadCompressed(int32_t& value) {
    uint64_t reg;
    unsigned avail;
    // A sign needs at least one code bit after it.
    if (!Peek(reg, avail) || avail < 2) return false;
    uint32_t magnitude;
    unsigned taken = DecodeCompressed(reg << 1, avail - 1, magnitude);
    if (!taken) return false;
    bool negative = (reg >> 63) != 0;
    value = static_cast<int32_t>(negative ? ~magnitude : magnitude);
    readBits_ += taken + 1;
    return true;
}

void BitStream::WriteNormQuat(float w, float x, float y, float z) {
    Write(w < 0.0f);
    Write(x < 0.0f);
    Write(y < 0.0f);
    Write(z < 0.0f);
    Write(NormQuatComponent(x));
    Write(NormQuatComponent(y));
    Write(NormQuatComponent(z));
}

bool BitStream::ReadNormQuat(float& w, float& x, float& y, float& z) {
    // Checking all 52 bits first lets the reads below ignore their results and keeps the outputs
    // from being partly set.
    if (GetNumberOfUnreadBits() < 4 + 3 * 16) return false;
    bool sw = false, sx = false, sy = false, sz = false;
    uint16_t cx = 0, cy = 0, cz = 0;
    ReadBit(sw), ReadBit(sx), ReadBit(sy), ReadBit(sz);
    Read(cx), Read(cy), Read(cz);
    float fx = cx / 65535.0f, fy = cy / 65535.0f, fz = cz / 65535.0f;
    // Rounded components can make the squares add up to slightly over 1; the clamp avoids a NaN
    // from the square root.
    float fw = std::sqrt(std::max(0.0f, 1.0f - fx * fx - fy * fy - fz * fz));
    w = sw ? -fw : fw;
    x = sx ? -fx : fx;
    y = sy ? -fy : fy;
    z = sz ? -fz : fz;
    return true;
}

void BitStream::WriteString(const char* text, size_t length) {
    uint16_t n = static_cast<uint16_t>(std::min<size_t>(length, 0xFFFF));
    Write(n);
    WriteAlignedBytes(reinterpret_cast<const unsigned char*>(text), n);
}

bool BitStream::ReadString(char* out, size_t capacity, size_t* length) {
    uint32_t start = readBits_;
    uint16_t n;
    if (!Read(n)) return false;
    AlignReadToByteBoundary();
    // A capacity of 16 accepts at most 15 characters, leaving room for the terminator. On failure
    // the cursor returns to before the length, so the call can be repeated with a larger buffer.
    if (capacity == 0 || n >= capacity || GetNumberOfUnreadBits() / 8 < n) {
        readBits_ = start;
        return false;
    }
    if (n) std::memcpy(out, GetData() + readBits_ / 8, n);
    out[n] = '\0';
    readBits_ += n * 8u;
    if (length) *length = n;
    return true;
}

} // namespace RakNet
