// The file writers of the asset tools, each producing exactly what the engine's reader of that
// format accepts: md5mesh text, the engine's binary meshes, the particles' CTG collision triangles,
// 16-bit PCM WAV from float samples, Ogg Vorbis through libvorbisenc, and zip archives through minizip.
#pragma once
#include "mesh.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetkit {

// Writes through a temporary file renamed into place (folders made as needed); false on failure.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A static md5mesh: one "origin" joint, one weight per vertex. The first part is the mesh, the rest its
// sub-parts. Engine (x, y, z) is written as file (x, z, y); triangles keep their engine order.
std::string Md5MeshText(const std::vector<MeshPart>& parts);

// The engine's binary mesh file of the parts (the first the mesh, the rest its sub-parts), without
// joints or weights. Normals crease as the engine creases an md5mesh of the same smoothing (0 faceted,
// 1 smooth); vertices split at a crease are appended to their part.
std::string MeshBinFile(const std::vector<MeshPart>& parts, float smoothing);

// The CTG file of the parts' triangles (4 + 84 N bytes), with the two per-triangle parameters.
std::string CtgFile(const MeshPart& part, float parameterA, float parameterB);

// Channels of float samples in [-1, 1] (all the same length) to interleaved 16-bit PCM, rounded
// and clamped.
std::vector<int16_t> Interleave16(const std::vector<std::vector<float>>& channels);
std::string WavFile(const std::vector<std::vector<float>>& channels, uint32_t rate);

// Interleaved 16-bit PCM to an Ogg Vorbis stream at a VBR quality (-0.1..1), with a fixed serial so
// the bytes are the same on every run. The decoded length equals the input's; a loop's end is coded
// as leading into its start. Empty on failure.
std::string OggVorbis(const std::vector<int16_t>& pcm, int channels, long rate, float quality, int serial,
                      bool loop = false);

// A zip archive of named members (deflated, fixed date) written to path.
struct ZipMember {
    std::string name;
    std::string data;
};
bool ZipWrite(const std::filesystem::path& path, const std::vector<ZipMember>& members);

} // namespace assetkit

namespace assetkit {
// An 8-bit RGB image (rows top to bottom) as a PNG file, for contact sheets.
std::string PngRgb(const std::vector<uint8_t>& rgb, int width, int height);
} // namespace assetkit
