/*
 * Reads zip archives through minizip: opens them, describes or finds members and extracts them to
 * disk. ZipArchiveOpen opens the file itself and hands minizip callbacks over that descriptor. The
 * item functions then check the handle, close a member left open, step to the wanted one with
 * Select and work on it, and CopyMember does its own decryption, inflation and checking.
 * ZipItemExtract runs the whole sequence for one named file. Results are left in gZipLastError,
 * and the archive object holds the current position and a one-entry cache, so an archive must not
 * be used by two threads at once.
 */
#include "core/zip.h"
#include "ke2_files.h"
#include "win32/files.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

// One code for the whole process, 0 on success, overwritten by later calls, so read it right after
// the call it belongs to. ZipArchiveClose returns its code instead and leaves this one alone.
int gZipLastError = 0;

// The archive's file handle as minizip sees it: opened by us, read through the callbacks below.
struct ZipFileStream {
    int fd = -1;
    // Nothing clears this again: after one failure StreamError keeps reporting an error for this
    // stream.
    bool failed = false;
};

namespace {

namespace fs = std::filesystem;

// ---- file handle under minizip ------------------------------------------------------------

ZipFileStream* Stream(voidpf stream) {
    return static_cast<ZipFileStream*>(stream);
}

// Opens nothing: the opaque pointer is already the open stream, and the name is ignored. Modes
// other than plain reading are refused.
voidpf StreamOpen(voidpf opaque, const void*, int mode) {
    auto* s = Stream(opaque);
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !s || s->fd < 0)
        return nullptr;
    return s;
}

// Loops because read may return less than was asked. A short count at the end of the file is no
// error; only a failed read sets the flag.
uLong StreamRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* s = Stream(stream);
    uLong done = 0;
    while (done < size) {
        ssize_t n = read(s->fd, static_cast<char*>(buf) + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) s->failed = true;
        if (n <= 0) break;
        done += static_cast<uLong>(n);
    }
    return done;
}

uLong StreamWrite(voidpf, voidpf stream, const void*, uLong) {
    Stream(stream)->failed = true; // opened for reading only
    return 0;
}

ZPOS64_T StreamTell(voidpf, voidpf stream) {
    off_t p = lseek(Stream(stream)->fd, 0, SEEK_CUR);
    if (p < 0) {
        Stream(stream)->failed = true;
        return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(p);
}

long StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                 : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                 : origin == ZLIB_FILEFUNC_SEEK_SET ? SEEK_SET
                                                    : -1;
    // An offset above INT64_MAX would turn negative as an off_t, so it is refused before the cast.
    if (whence < 0 || offset > static_cast<ZPOS64_T>(INT64_MAX)) return -1;
    return lseek(Stream(stream)->fd, static_cast<off_t>(offset), whence) < 0 ? -1 : 0;
}

int StreamClose(voidpf, voidpf stream) {
    auto* s = Stream(stream);
    if (s->fd >= 0) close(s->fd);
    // Marks the descriptor as closed, so ~ZipArchive does not close it a second time.
    s->fd = -1;
    return 0;
}

int StreamError(voidpf, voidpf stream) {
    return Stream(stream)->failed ? 1 : 0;
}

// ---- helpers ----------------------------------------------------------------------------------

constexpr int64_t kFileTimeUnixEpoch = 11644473600LL; // seconds from 1601 to 1970
constexpr uint64_t kFileTimeTicksPerSecond = 10000000ULL;

// Unix time 0 becomes 116444736000000000 ticks of 100 ns. A time before 1601 cannot be expressed
// and becomes 0, the value that stands for no known time.
uint64_t FileTimeFromUnix(int64_t seconds) {
    if (seconds < -kFileTimeUnixEpoch) return 0;
    return static_cast<uint64_t>(seconds + kFileTimeUnixEpoch) * kFileTimeTicksPerSecond;
}

// A time of 0 (none known) leaves the file's own time.
timespec TimespecFromFileTime(uint64_t ft) {
    timespec ts{};
    if (ft == 0) {
        ts.tv_nsec = UTIME_OMIT;
        return ts;
    }
    // The seconds turn signed before the epoch is subtracted, so times before 1970 come out
    // negative. 15000000 ticks after 1970 give 1 second and 500000000 ns.
    ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(ft / kFileTimeTicksPerSecond) - kFileTimeUnixEpoch);
    ts.tv_nsec = static_cast<long>((ft % kFileTimeTicksPerSecond) * 100);
    return ts;
}

// Assembled byte by byte, so the result does not depend on the machine's byte order or on
// alignment.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Counts a drive prefix such as "C:" as absolute. The test of p[0] keeps p[1] from being read on
// an empty string.
bool IsAbsolute(const char* p) {
    return p[0] == '\\' || p[0] == '/' || (p[0] != '\0' && p[1] == ':');
}

bool EndsWithSeparator(const std::string& s) {
    return !s.empty() && (s.back() == '/' || s.back() == '\\');
}

// Lexical components of a path with "." and ".." resolved; leading ".." of a relative path stay.
std::vector<std::string> NormalComponents(const std::string& path) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find_first_of("\\/", i);
        if (j == std::string::npos) j = path.size();
        std::string c = path.substr(i, j - i);
        i = j + 1;
        if (c.empty() || c == ".") continue;
        // "a/b/../c" gives a, c, while "../x" keeps both parts because there is nothing before the
        // ".." to remove.
        if (c == ".." && !out.empty() && out.back() != "..")
            out.pop_back();
        else
            out.push_back(c);
    }
    return out;
}

// True when target, once "." and ".." are resolved, lies inside folder.
bool StaysUnder(const std::string& folder, const std::string& target) {
    bool folderAbs = !folder.empty() && (folder[0] == '\\' || folder[0] == '/');
    bool targetAbs = !target.empty() && (target[0] == '\\' || target[0] == '/');
    // A rooted path and a relative one cannot be compared by their parts, so a mix is refused.
    if (folderAbs != targetAbs) return false;
    std::vector<std::string> f = NormalComponents(folder), t = NormalComponents(target);
    // The target needs at least one part more than the folder, so the folder itself does not
    // count. Comparing whole parts keeps "data2/x" from passing as inside "data", and "data/../x"
    // shrinks to one part and fails.
    if (t.size() <= f.size()) return false;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] != t[i]) return false;
    return true;
}

// The common guard of the item functions. On success it leaves gZipLastError as it was, so each
// caller must set its own result.
ZipArchive* CheckedArchive(ZipHandle* handle) {
    if (!handle || !handle->archive) {
        gZipLastError = kZipBadArgument;
        return nullptr;
    }
    if (handle->kind != kZipKindArchiveRead) {
        gZipLastError = kZipWrongKind;
        return nullptr;
    }
    return handle->archive;
}

// Minizip holds one open member at a time. When CopyMember returns early it leaves the member open
// with currentItem set, and this closes it.
void CloseMember(ZipArchive& a) {
    if (a.currentItem >= 0) unzCloseCurrentFile(a.archive);
    a.currentItem = -1;
}

// Points minizip at member index, from the first member when it lies behind.
int Select(ZipArchive& a, int index) {
    // Members can only be stepped through forwards, so going from 5 to 3 restarts at the first and
    // takes three steps. A position of -1 means unknown, as after a failed step, and forces that
    // restart too.
    if (a.position < 0 || index < a.position) {
        a.position = -1;
        if (unzGoToFirstFile(a.archive) != UNZ_OK) return kZipReadFailed;
        a.position = 0;
    }
    while (a.position < index) {
        if (unzGoToNextFile(a.archive) != UNZ_OK) {
            a.position = -1;
            return kZipReadFailed;
        }
        ++a.position;
    }
    return 0;
}

int CurrentInfo(ZipArchive& a, unz_file_info64& info, std::string* rawName) {
    // The first call gets the sizes; the second fetches the name into a buffer with one byte more
    // for the terminator, which the final resize drops.
    if (unzGetCurrentFileInfo64(a.archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return kZipReadFailed;
    if (rawName) {
        rawName->assign(info.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo64(a.archive, &info, rawName->data(), rawName->size(), nullptr, 0, nullptr,
                                    0) != UNZ_OK)
            return kZipReadFailed;
        rawName->resize(info.size_filename);
    }
    return 0;
}

DWORD AttributesOf(const unz_file_info64& info, const std::string& rawName) {
    // The high byte of the version field names the system that wrote the member. For the listed
    // hosts the low byte of external_fa holds DOS attribute bits; for the others its upper 16 bits
    // are read as a Unix mode.
    unsigned host = (info.version >> 8) & 0xFF;
    DWORD attr = 0;
    if (host == 0 || host == 7 || host == 11 || host == 14) {
        unsigned dos = info.external_fa & 0xFF;
        if (dos & 0x01) attr |= kZipAttributeReadOnly;
        if (dos & 0x02) attr |= kZipAttributeHidden;
        if (dos & 0x04) attr |= kZipAttributeSystem;
        if (dos & 0x10) attr |= kZipAttributeDirectory;
        if (dos & 0x20) attr |= kZipAttributeArchive;
    } else {
        unsigned mode = (info.external_fa >> 16) & 0xFFFF;
        // The file type bits tell a folder, and a missing owner write bit means read-only: mode
        // 0100444 gives read-only plus archive.
        if ((mode & 0170000) == 0040000) attr |= kZipAttributeDirectory;
        if (!(mode & 0200)) attr |= kZipAttributeReadOnly;
        attr |= kZipAttributeArchive;
    }
    // Writers that leave the attributes empty still mark folders by the trailing separator.
    if (EndsWithSeparator(rawName)) attr |= kZipAttributeDirectory;
    return attr;
}

// Info-ZIP's extended timestamp ("UT"): a flag byte, then the Unix times it announces.
void ApplyExtendedTimes(const std::vector<unsigned char>& extra, ZipEntry& e) {
    size_t p = 0;
    // Each record has a 2-byte id and a 2-byte size, then its data, so 4 bytes must remain to read
    // a header. A record that claims more than is left ends the walk.
    while (p + 4 <= extra.size()) {
        unsigned id = extra[p] | extra[p + 1] << 8;
        size_t size = extra[p + 2] | extra[p + 3] << 8;
        size_t end = p + 4 + size;
        if (end > extra.size()) break;
        if (id == 0x5455 && size >= 1) {
            unsigned flags = extra[p + 4];
            size_t q = p + 5;
            uint64_t* slots[3] = {&e.modificationTime, &e.accessTime, &e.creationTime};
            for (int bit = 0; bit < 3; ++bit) {
                // Only announced times are stored, one after another, so q moves on only for a set
                // bit. With flags 5 the modification time comes first and the creation time
                // directly after it. A time that is absent keeps the value it had.
                if (!(flags & (1u << bit)) || q + 4 > end) continue;
                *slots[bit] = FileTimeFromUnix(static_cast<int32_t>(Le32(&extra[q])));
                q += 4;
            }
        }
        p = end;
    }
}

// Describes the member minizip points at.
int Describe(ZipArchive& a, int index, ZipEntry& e) {
    // Expects Select to have moved minizip to this index already. The entry is cleared first,
    // which also terminates the name copied below.
    e = ZipEntry{};
    unz_file_info64 info;
    std::string rawName;
    if (int err = CurrentInfo(a, info, &rawName)) return err;

    // The local header and its extra field: opening the member raw checks the header against
    // the central directory without decrypting or inflating anything.
    int method = 0, level = 0;
    int r = unzOpenCurrentFile2(a.archive, &method, &level, 1);
    if (r == UNZ_BADZIPFILE) return kZipBadLocalHeader;
    if (r != UNZ_OK) return kZipReadFailed;
    std::vector<unsigned char> extra;
    // Asked twice, for the size and then for the bytes. Both calls need the member open, so the
    // close comes after them and before the error check, leaving no member open on failure.
    int extraSize = unzGetLocalExtrafield(a.archive, nullptr, 0);
    if (extraSize > 0) {
        extra.resize(static_cast<size_t>(extraSize));
        extraSize = unzGetLocalExtrafield(a.archive, extra.data(), static_cast<unsigned>(extra.size()));
    }
    unzCloseCurrentFile(a.archive);
    if (extraSize < 0) return kZipReadFailed;

    e.index = index;
    std::string clean = ke2::ZipCleanName(rawName.c_str());
    // Cleaning drops a trailing separator, which is what marks a folder's name, so it is put back.
    if (!clean.empty() && EndsWithSeparator(rawName)) clean += '\\';
    strncpy(e.name, clean.c_str(), sizeof e.name - 1);
    e.attributes = AttributesOf(info, rawName);

    // DOS date and time are local time.
    tm t{};
    t.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
    t.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    t.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    t.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    t.tm_min = static_cast<int>(info.tmu_date.tm_min);
    t.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    // -1 lets mktime work out whether daylight saving applied at that date.
    t.tm_isdst = -1;
    time_t utc = mktime(&t);
    uint64_t ft = utc == static_cast<time_t>(-1) ? 0 : FileTimeFromUnix(utc);
    e.accessTime = e.creationTime = e.modificationTime = ft;
    // Runs after the DOS time has filled all three fields, so the Unix times replace it only where
    // they exist.
    ApplyExtendedTimes(extra, e);

    // Sizes beyond 32 bits are shown as UINT32_MAX. CopyMember uses the full sizes from minizip
    // instead.
    e.compressedSize = static_cast<uint32_t>(std::min<ZPOS64_T>(info.compressed_size, UINT32_MAX));
    e.uncompressedSize = static_cast<uint32_t>(std::min<ZPOS64_T>(info.uncompressed_size, UINT32_MAX));
    // Stored only once everything has succeeded, so a failed description is never served from the
    // cache.
    a.cachedEntry = e;
    a.cachedIndex = index;
    return 0;
}

// A name beside target that nothing else uses, opened for writing.
int CreateTemporary(const std::string& target, std::string& tmpPath) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmpPath = target + ".ke2part" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        int fd = open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes open fail when the name exists. Only then is the next serial tried; any
        // other error would repeat, so it is returned at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, since retrying it could loop for ever.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Traditional PKWARE decryption. Debian's minizip reads encrypted members only raw, so the
// key schedule runs here over zlib's CRC table.
class ZipDecrypter {
  public:
    explicit ZipDecrypter(const char* password) {
        for (const char* p = password; *p; ++p)
            Update(static_cast<unsigned char>(*p));
    }
    // The keys depend on every earlier plain byte, so each byte must pass through here exactly
    // once and in order, the encryption header included.
    unsigned char Decrypt(unsigned char c) {
        uint32_t t = (keys_[2] & 0xFFFF) | 2;
        unsigned char plain = c ^ static_cast<unsigned char>((t * (t ^ 1)) >> 8);
        Update(plain);
        return plain;
    }

  private:
    uint32_t Crc(uint32_t crc, unsigned char b) const { return table_[(crc ^ b) & 0xFF] ^ (crc >> 8); }
    void Update(unsigned char plain) {
        keys_[0] = Crc(keys_[0], plain);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
    }
    // Set before the constructor body runs, which already needs the table to mix in the password.
    const z_crc_t* table_ = get_crc_table();
    uint32_t keys_[3] = {305419896u, 591751049u, 878082192u};
};

constexpr int kEncryptionHeaderSize = 12;

// The member's data into the open temporary file; 0 or the error code. The member is read raw
// from minizip, decrypted when it is encrypted, inflated when it is deflated, and its length and
// CRC are checked against the directory.
int CopyMember(ZipArchive& a, int index, int fd, const unz_file_info64& info) {
    const bool encrypted = (info.flag & 1) != 0;
    const bool deflated = info.compression_method == Z_DEFLATED;
    // Only stored and deflated members are supported.
    if (!deflated && info.compression_method != 0) return kZipBadData;
    if (encrypted && ((info.flag & 0x40) || !a.password))
        return kZipBadPassword; // strong encryption or none given

    int method = 0, level = 0;
    int r = unzOpenCurrentFile2(a.archive, &method, &level, 1);
    if (r == UNZ_BADZIPFILE) return kZipBadLocalHeader;
    if (r != UNZ_OK) return kZipReadFailed;
    // Set as soon as the member is open, so any early return below can leave the closing to the
    // caller's CloseMember.
    a.currentItem = index;

    // A wrong password decrypts to garbage: the check byte, inflate or the CRC rejects it.
    const int damaged = encrypted ? kZipBadPassword : kZipBadData;
    // Allocated at the first extraction and kept in the archive for later ones.
    if (!a.buffer) a.buffer = std::make_unique<unsigned char[]>(kZipBufferSize);
    unsigned char* in = a.buffer.get();
    std::vector<unsigned char> out(deflated ? kZipBufferSize : 0);
    std::optional<ZipDecrypter> crypt;
    if (encrypted) crypt.emplace(a.password->c_str());
    int headerLeft = encrypted ? kEncryptionHeaderSize : 0;

    z_stream z{};
    // Negative window bits select raw deflate data, which has no zlib header or trailer, as zip
    // members store it.
    if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK) return kZipBadData;
    // Frees the inflate state on every return path. For stored members the pointer is null,
    // because z was never initialised.
    struct InflateEnd {
        z_stream* z;
        ~InflateEnd() {
            if (z) inflateEnd(z);
        }
    } inflateEndGuard{deflated ? &z : nullptr};

    uLong crc = crc32(0, nullptr, 0);
    ZPOS64_T total = 0;
    bool streamEnded = !deflated;
    // Never more than the directory promises: garbage from a wrong password or a lying size
    // ends here instead of filling the disk.
    auto emit = [&](const unsigned char* data, size_t n) {
        // total never exceeds the promised size, so the subtraction cannot wrap. With 100 bytes
        // promised and 90 written, 20 more are refused because only 10 are left.
        if (n > info.uncompressed_size - total) return damaged;
        crc = crc32(crc, data, static_cast<uInt>(n));
        total += n;
        return WriteAll(fd, data, n) ? 0 : kZipWriteFailed;
    };
    for (;;) {
        int n = unzReadCurrentFile(a.archive, in, kZipBufferSize);
        if (n < 0) return kZipReadFailed;
        if (n == 0) break;
        unsigned char* data = in;
        size_t size = static_cast<size_t>(n);
        // The whole chunk is decrypted before the header is skipped, because the header bytes
        // advance the keys too.
        if (crypt)
            for (size_t i = 0; i < size; ++i)
                data[i] = crypt->Decrypt(data[i]);
        // Counted across chunks, as a read may end inside the header. Only its last byte is
        // compared, before any data has been written.
        while (headerLeft > 0 && size > 0) {
            if (--headerLeft == 0) {
                // The last header byte repeats the CRC's high byte, or with a data descriptor
                // that of the DOS time.
                unsigned check = *data;
                bool ok = check == ((info.crc >> 24) & 0xFF) ||
                          ((info.flag & 0x08) && check == ((info.dosDate >> 8) & 0xFF));
                if (!ok) return kZipBadPassword;
            }
            ++data;
            --size;
        }
        if (size == 0) continue;
        if (!deflated) {
            if (int err = emit(data, size)) return err;
            continue;
        }
        if (streamEnded) return damaged; // data after the end of the stream
        z.next_in = data;
        z.avail_in = static_cast<uInt>(size);
        // One chunk of input can fill the output buffer many times, so inflate runs until the
        // chunk is used up or the stream ends.
        while (z.avail_in > 0 && !streamEnded) {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            int zr = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that no progress was possible this time, so it is not treated
            // as damage.
            if (zr != Z_OK && zr != Z_STREAM_END && zr != Z_BUF_ERROR) return damaged;
            size_t produced = out.size() - z.avail_out;
            if (int err = produced ? emit(out.data(), produced) : 0) return err;
            if (zr == Z_STREAM_END) streamEnded = true;
            if (zr == Z_BUF_ERROR && produced == 0) break;
        }
    }
    // Drain what inflate still holds once the input is consumed.
    while (deflated && !streamEnded) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        int zr = inflate(&z, Z_FINISH);
        size_t produced = out.size() - z.avail_out;
        if (int err = produced ? emit(out.data(), produced) : 0) return err;
        if (zr == Z_STREAM_END)
            streamEnded = true;
        else if (produced == 0)
            return damaged;
    }
    // The check byte lets some wrong passwords through by chance, so length and CRC have the last
    // word. A member that ends inside its encryption header fails here as well.
    if (headerLeft > 0 || total != info.uncompressed_size || crc != info.crc) return damaged;
    a.currentItem = -1;
    unzCloseCurrentFile(a.archive);
    return 0;
}

} // namespace

namespace ke2 {

// Makes a relative name with backslashes: "C:\a\..\b/c" gives "a\b\c". A ".." is dropped, not
// resolved, so a stays. A null name gives an empty string.
std::string ZipCleanName(const char* name) {
    std::string out;
    if (!name) return out;
    std::string s(name);
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find_first_of("\\/", i);
        if (j == std::string::npos) j = s.size();
        std::string c = s.substr(i, j - i);
        i = j + 1;
        // Repeated, and done before the dot test, so "C:.." is first reduced to ".." and then
        // dropped.
        while (c.size() >= 2 && c[1] == ':')
            c.erase(0, 2);
        if (c.empty() || c == "." || c == "..") continue;
        if (!out.empty()) out += '\\';
        out += c;
    }
    return out;
}

} // namespace ke2

// The order matters: the member is closed before the archive, and unzClose still calls back into
// the stream, which must exist until then. The last line closes the descriptor only if StreamClose
// has not.
ZipArchive::~ZipArchive() {
    if (archive) {
        if (currentItem >= 0) unzCloseCurrentFile(archive);
        unzClose(archive);
    }
    if (stream && stream->fd >= 0) close(stream->fd);
}

// Returns a handle the caller must pass to ZipArchiveClose, or null with the reason in
// gZipLastError. Until the end a unique_ptr owns the archive, so each failure after the descriptor
// is stored also closes it. The password is only kept here, not tested; CopyMember finds out
// whether it fits.
ZipHandle* ZipArchiveOpen(const char* password, const char* archivePath) {
    auto a = std::make_unique<ZipArchive>();
    if (password) a->password = password;
    if (a->archive) {
        gZipLastError = kZipAlreadyOpen;
        return nullptr;
    }
    std::error_code ec;
    // The current folder is fixed at opening, so a later change of folder does not move where
    // relative targets go.
    a->rootFolder = fs::current_path(ec).string();
    if (ec || !archivePath) {
        gZipLastError = kZipCannotOpen;
        return nullptr;
    }
    if (!EndsWithSeparator(a->rootFolder)) a->rootFolder += '\\';

    std::string native = win32::NativePath(archivePath);
    // O_NONBLOCK keeps the open from hanging on a named pipe; the check below then refuses
    // anything but a regular file.
    int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
    }
    if (fd < 0) {
        gZipLastError = kZipCannotOpen;
        return nullptr;
    }
    a->stream = std::make_unique<ZipFileStream>();
    a->stream->fd = fd;

    zlib_filefunc64_def io{};
    io.zopen64_file = StreamOpen;
    io.zread_file = StreamRead;
    io.zwrite_file = StreamWrite;
    io.ztell64_file = StreamTell;
    io.zseek64_file = StreamSeek;
    io.zclose_file = StreamClose;
    io.zerror_file = StreamError;
    io.opaque = a->stream.get();
    a->archive = unzOpen2_64(archivePath, &io);
    unz_global_info64 global;
    if (!a->archive || unzGetGlobalInfo64(a->archive, &global) != UNZ_OK) {
        gZipLastError = kZipCannotOpen;
        return nullptr;
    }
    // The count is an int, so a larger directory is cut at INT_MAX.
    a->count = static_cast<int>(std::min<ZPOS64_T>(global.number_entry, INT_MAX));
    a->position = 0; // a fresh unzip handle points at the first member

    auto* handle = new ZipHandle;
    handle->kind = kZipKindArchiveRead;
    handle->archive = a.release();
    gZipLastError = 0;
    return handle;
}

// Index -1 asks for the number of members, returned in entry.index. On failure the entry comes
// back cleared, never half filled.
void ZipItemGet(ZipEntry& entry, ZipHandle* handle, int index) {
    entry = ZipEntry{};
    ZipArchive* a = CheckedArchive(handle);
    if (!a) return;
    CloseMember(*a);
    if (index == -1) {
        entry.index = a->count;
        gZipLastError = 0;
        return;
    }
    if (index < 0 || index >= a->count) {
        gZipLastError = kZipBadArgument;
        return;
    }
    // A cache hit does not move minizip, so a.position may still point at another member
    // afterwards.
    if (index == a->cachedIndex) {
        entry = a->cachedEntry;
        gZipLastError = 0;
        return;
    }
    int err = Select(*a, index);
    if (!err) err = Describe(*a, index, entry);
    if (err) entry = ZipEntry{};
    gZipLastError = err;
}

void ZipItemFind(ZipHandle* handle, int& index, const char* name, ZipEntry& entry) {
    index = -1;
    entry = ZipEntry{};
    ZipArchive* a = CheckedArchive(handle);
    if (!a) return;
    CloseMember(*a);
    if (!name) {
        gZipLastError = kZipNotFound;
        return;
    }
    int found = -1;
    int err = a->count > 0 ? Select(*a, 0) : 0;
    // Goes through the directory one step at a time and takes the first match. The stored name is
    // compared without regard to case but is not cleaned, so the separators must match exactly.
    for (int i = 0; !err && found < 0 && i < a->count; ++i) {
        if (i > 0) err = Select(*a, i);
        unz_file_info64 info;
        std::string rawName;
        if (!err) err = CurrentInfo(*a, info, &rawName);
        if (!err && strcasecmp(rawName.c_str(), name) == 0) found = i;
    }
    if (found < 0) {
        gZipLastError = err ? err : kZipNotFound;
        return;
    }
    index = found;
    // Also sets the final gZipLastError, so index can be valid while describing the member failed.
    ZipItemGet(entry, handle, found);
}

void ZipItemUnzip(ZipHandle* handle, int index, const char* targetPath) {
    ZipArchive* a = CheckedArchive(handle);
    if (!a) return;
    CloseMember(*a);
    if (index < 0 || index >= a->count || !targetPath) {
        gZipLastError = kZipBadArgument;
        return;
    }
    ZipEntry entry;
    ZipItemGet(entry, handle, index);
    if (gZipLastError) return;
    unz_file_info64 info;
    std::string rawName;
    // Needed even after ZipItemGet, which may have answered from the cache without moving minizip
    // to this member.
    int err = Select(*a, index);
    if (!err) err = CurrentInfo(*a, info, &rawName);
    if (err) {
        gZipLastError = err;
        return;
    }

    std::string joined = IsAbsolute(targetPath) ? std::string(targetPath) : a->rootFolder + targetPath;
    std::string native = win32::NativePath(joined.c_str());
    std::error_code ec;
    // A folder member has no data to copy: creating the folder, with its parents, completes it.
    if (entry.attributes & kZipAttributeDirectory) {
        fs::create_directories(native, ec);
        gZipLastError = ec ? kZipCannotOpen : 0;
        return;
    }
    while (EndsWithSeparator(native) && native.size() > 1)
        native.pop_back();
    fs::path parent = fs::path(native).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    // Written under a temporary name and renamed at the end: a target that exists is always
    // complete, since the next extraction takes any file there for a finished one.
    std::string tmp;
    int fd = ec ? -1 : CreateTemporary(native, tmp);
    if (fd < 0) {
        gZipLastError = kZipCannotOpen;
        return;
    }
    err = CopyMember(*a, index, fd, info);
    // Closes the member when CopyMember stopped early; after a success there is nothing left to
    // close.
    CloseMember(*a);
    // A delayed write error can surface only at close, so it counts too, but it does not replace
    // an earlier error.
    if (close(fd) != 0 && !err) err = kZipWriteFailed;
    if (!err) {
        // Times and permissions are set on the temporary file, so the target appears under its
        // real name with both in place.
        timespec times[2] = {TimespecFromFileTime(entry.accessTime),
                             TimespecFromFileTime(entry.modificationTime)};
        utimensat(AT_FDCWD, tmp.c_str(), times, 0);
        // Of the archive's attributes only read-only means anything here.
        if (entry.attributes & kZipAttributeReadOnly) {
            struct stat st;
            if (stat(tmp.c_str(), &st) == 0) chmod(tmp.c_str(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
        }
        if (rename(tmp.c_str(), native.c_str()) != 0) err = kZipCannotOpen;
    }
    // On any failure the temporary file is removed, and a target that existed before is left as it
    // was.
    if (err) unlink(tmp.c_str());
    gZipLastError = err;
}

// Frees both the archive and the handle, so the handle must not be used afterwards. A null or
// wrong handle is refused with a code and nothing is freed.
int ZipArchiveClose(ZipHandle* handle) {
    if (!handle || !handle->archive) return kZipBadArgument;
    if (handle->kind != kZipKindArchiveRead) return kZipWrongKind;
    delete handle->archive;
    delete handle;
    return 0;
}

void ZipItemExtract(const char* password, const char* name, char outPath[1024], const char* archivePath,
                    const char* extension, bool reuseExisting) {
    char fallback[1024];
    // Lets the rest write the path without testing for null when the caller does not want it.
    char* out = outPath ? outPath : fallback;
    out[0] = '\0';

    std::string archive = archivePath ? archivePath : "";
    char folder[260] = {};
    iFilePathOnly(archive.data(), folder);
    std::string member = std::string(name ? name : "") + "." + (extension ? extension : "");
    // The caller's name is cleaned like a member's: the file lands in the archive's folder.
    std::string leaf = ke2::ZipCleanName(member.c_str());
    std::string target = std::string(folder) + leaf;
    // The size test leaves room for the terminator in the 1024 bytes of outPath. A path that fits
    // is still reported to the caller when the request is refused.
    if (leaf.empty() || target.size() >= 1024 || !StaysUnder(folder, target)) {
        if (target.size() < 1024) memcpy(out, target.c_str(), target.size() + 1);
        gZipLastError = kZipCannotOpen;
        return;
    }
    memcpy(out, target.c_str(), target.size() + 1);

    // An earlier extraction is reused as it is.
    if (reuseExisting && iFileExists(out)) return;

    ZipHandle* zip = ZipArchiveOpen(password, archivePath);
    if (!zip) return;
    int index = -1;
    ZipEntry entry;
    // Looks for the name as given, while the file on disk uses the cleaned one. "hero" with
    // extension "bin" is searched as "hero.bin".
    ZipItemFind(zip, index, member.c_str(), entry);
    if (index >= 0 && gZipLastError == 0) {
        ZipItemGet(entry, zip, index);
        if (gZipLastError == 0) ZipItemUnzip(zip, index, target.c_str());
    }
    // Runs whether or not the member was found, and leaves the extraction's code in gZipLastError
    // for the caller.
    ZipArchiveClose(zip);
}
