// Files, CTG collision triangles, WAV from float samples and zip archives.
#include "wave_writer.h"
#include "writers.h"

#include <minizip/zip.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace assetkit {

// The bytes go to a sibling .tmp file and the rename then puts it in place of path, so a write
// that fails here returns before an existing file is touched.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        // The inner block ends the stream's life before the rename, so its buffer is flushed and
        // its handle closed by then.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

// An int32 triangle count, then 21 floats (84 bytes) per triangle in host byte order, so two
// triangles take 172 bytes.
std::string CtgFile(const MeshPart& part, float parameterA, float parameterB) {
    std::string s;
    auto put = [&](float f) {
        char b[4];
        std::memcpy(b, &f, 4);
        s.append(b, 4);
    };
    auto putVec = [&](Vec3 v) {
        put(v.x);
        put(v.y);
        put(v.z);
    };
    const int32_t n = static_cast<int32_t>(part.triangles.size());
    s.append(reinterpret_cast<const char*>(&n), 4);
    for (const auto& t : part.triangles) {
        const Vec3 v0 = part.vertices[t[0]].position, v1 = part.vertices[t[1]].position,
                   v2 = part.vertices[t[2]].position;
        const Vec3 e1 = v1 - v0, e2 = v2 - v0, n3 = Cross(e1, e2);
        // Equals the squared length of n3, so it is zero for a triangle without area, which gets
        // zero vectors below.
        const float det = Dot(e1, Cross(e2, n3));
        const Vec3 normal = Normalized(n3);
        putVec(normal);
        put(-Dot(normal, v0));
        putVec(v0);
        putVec(v1);
        putVec(v2);
        put(parameterA);
        // Dotted with p - v0, this gives v1's barycentric weight, and the last vector gives v2's.
        // With e1 (2,0,0) and e2 (0,4,0) they are (0.5,0,0) and (0,0.25,0).
        putVec(det != 0 ? Cross(e2, n3) * (1.0f / det) : Vec3{});
        put(parameterB);
        putVec(det != 0 ? Cross(n3, e1) * (1.0f / det) : Vec3{});
    }
    return s;
}

// The first channel sets the frame count, so the others must be at least as long.
std::vector<int16_t> Interleave16(const std::vector<std::vector<float>>& channels) {
    const size_t frames = channels.empty() ? 0 : channels[0].size();
    std::vector<int16_t> out(frames * channels.size());
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels.size(); ++c) {
            // Clamping first keeps the cast in range: -1 gives -32767, 0.5 gives 16384, and NaN
            // becomes 32767.
            const double v = std::lround(std::fmax(-1.0, std::fmin(1.0, channels[c][i])) * 32767.0);
            out[i * channels.size() + c] = static_cast<int16_t>(v);
        }
    return out;
}

std::string WavFile(const std::vector<std::vector<float>>& channels, uint32_t rate) {
    const std::vector<int16_t> pcm = Interleave16(channels);
    std::string data(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2);
    return gen_audio::PcmWave(static_cast<uint16_t>(channels.size()), rate, 16, data);
}

bool ZipWrite(const std::filesystem::path& path, const std::vector<ZipMember>& members) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (const ZipMember& m : members) {
        zip_fileinfo info{};
        // A fixed time keeps the clock out of the archive; months count from 0.
        info.tmz_date = {0, 0, 12, 1, 0, 2024}; // 2024-01-01 12:00:00
        ok = ok && zipOpenNewFileInZip64(zf, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, 6, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, m.data.data(), static_cast<unsigned>(m.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    // zipClose stands first so that it runs, and releases the handle, even after a member failed.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

} // namespace assetkit
