// PNG files of 8-bit RGB images through zlib: one IDAT chunk, no filtering.
#include "writers.h"

#include <zlib.h>

namespace assetkit {
namespace {
// Most significant byte first, as PNG requires: 0x01020304 is written as 01 02 03 04.
void Be32(std::string& s, uint32_t v) {
    for (int k = 3; k >= 0; --k)
        s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}
void Chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, while the checksum covers the type and the data. The type
    // must have four characters.
    Be32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    Be32(out, static_cast<uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}
} // namespace

std::string PngRgb(const std::vector<uint8_t>& rgb, int width, int height) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Every row starts with filter type 0, so a row 2 pixels wide takes 7 bytes.
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(rgb.data()) + static_cast<size_t>(y) * width * 3,
                   static_cast<size_t>(width) * 3);
    }
    // Starts as the upper bound for the buffer; compress2 replaces it with the real length, and
    // the resize then cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK)
        return {};
    packed.resize(size);
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    Be32(header, static_cast<uint32_t>(width));
    Be32(header, static_cast<uint32_t>(height));
    // Bit depth 8 and colour type 2 (RGB), then three zero fields. The explicit length keeps the
    // zero bytes, which would otherwise end the string.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", "");
    return out;
}

} // namespace assetkit
