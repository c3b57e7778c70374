// Writers of the capture formats that stb does not write (TIFF, GIF, Windows Media Photo), from
// 8-bit rows: RGBA for TIFF, RGB for the others. False when the library refuses the picture.
#pragma once
#include <cstdint>
#include <vector>

namespace d3dx {

bool WriteTiff(const uint8_t* rgba, int width, int height, std::vector<uint8_t>* out);
bool WriteGif(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out);
bool WriteWmp(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out);

} // namespace d3dx
