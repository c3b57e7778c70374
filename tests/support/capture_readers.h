// Readers of the TIFF and Windows Media Photo captures, through libtiff and jxrlib, into 8-bit RGB
// rows; kept apart from the engine's headers, whose GUID jxrlib's clashes with.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ke2test {

bool ReadTiffRgb(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb);
bool ReadWmpRgb(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb);

} // namespace ke2test
