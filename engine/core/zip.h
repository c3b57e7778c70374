// Zip archives for the from-zip loaders: a member is extracted to a file beside its archive and
// the ordinary loader reads that file. The archive is read by minizip over our own file handle.
#pragma once
#include "ke2_files.h"
#include "win32/files.h"
#include "win32/win32_types.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

// Result of the last archive operation; 0 for success.
extern int gZipLastError;

constexpr int kZipCannotOpen = 0x00000200;     // archive unreadable or not a zip; target not creatable
constexpr int kZipWriteFailed = 0x00000400;    // writing the target failed
constexpr int kZipNotFound = 0x00000500;       // no member of that name
constexpr int kZipBadLocalHeader = 0x00000700; // a member's local header is inconsistent
constexpr int kZipReadFailed = 0x00000800;     // reading the archive failed
constexpr int kZipBadPassword = 0x00001000;    // the password does not decrypt the member
constexpr int kZipBadArgument = 0x00010000;    // null handle or member index out of range
constexpr int kZipWrongKind = 0x00080000;      // handle of another kind
constexpr int kZipAlreadyOpen = 0x01000000;    // the archive object was already open
constexpr int kZipBadData = 0x05000000;        // the member's compressed data is bad

constexpr int kZipKindArchiveRead = 1;
constexpr int kZipBufferSize = 16384;

// Win32 file attribute bits as members report them.
constexpr DWORD kZipAttributeReadOnly = 0x01;
constexpr DWORD kZipAttributeHidden = 0x02;
constexpr DWORD kZipAttributeSystem = 0x04;
constexpr DWORD kZipAttributeDirectory = 0x10;
constexpr DWORD kZipAttributeArchive = 0x20;

// A member's description. Times are Windows FILETIME values (100 ns units since 1601, UTC).
struct ZipEntry {
    int index = -1;
    char name[260] = {};
    DWORD attributes = 0;
    uint64_t accessTime = 0;
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
};

struct ZipFileStream; // the archive's file handle under minizip

struct ZipArchive {
    void* archive = nullptr; // minizip unzip handle; null while not open
    int currentItem = -1;    // member whose data is open for reading
    ZipEntry cachedEntry;
    int cachedIndex = -1;
    std::optional<std::string> password;
    std::unique_ptr<unsigned char[]> buffer; // allocated at the first extraction
    std::string rootFolder;                  // working directory at open, trailing backslash

    // Bookkeeping beneath the unzip handle.
    std::unique_ptr<ZipFileStream> stream;
    int position = -1; // member minizip currently points at; -1 unknown
    int count = 0;     // number of members

    ~ZipArchive();
};

struct ZipHandle {
    int kind = kZipKindArchiveRead;
    ZipArchive* archive = nullptr;
};

// Extracts member name + "." + extension into the archive's folder as that file, unless a file
// of that name is already there (with reuseExisting; otherwise it is extracted over). outPath
// always receives the target path.
void ZipItemExtract(const char* password, const char* name, char outPath[1024], const char* archivePath,
                    const char* extension, bool reuseExisting = true);

ZipHandle* ZipArchiveOpen(const char* password, const char* archivePath);
void ZipItemFind(ZipHandle* handle, int& index, const char* name, ZipEntry& entry);
// index -1 describes the archive: entry.index is the number of members.
void ZipItemGet(ZipEntry& entry, ZipHandle* handle, int index);
void ZipItemUnzip(ZipHandle* handle, int index, const char* targetPath);
int ZipArchiveClose(ZipHandle* handle);

namespace ke2 {
// A name made safe to join under a folder: both separators become backslashes, drive prefixes,
// empty, "." and ".." components are dropped. Never absolute, never climbs.
std::string ZipCleanName(const char* name);

// The from-zip loaders' frame: extracts item.extension beside the archive, runs load on the
// extracted path and, when asked, deletes the file again, but only a file this call extracted
// (one that was there before is the user's).
template <class Loader>
auto ZipExtractAndLoad(char* archivePath, char* itemName, char* extension, char* password,
                       bool deleteExtracted, Loader load) {
    std::string archive = archivePath ? archivePath : "";
    char folder[260] = {};
    iFilePathOnly(archive.data(), folder);
    const std::string member = std::string(itemName ? itemName : "") + "." + (extension ? extension : "");
    std::string expected = std::string(folder) + ZipCleanName(member.c_str());
    const bool existed = iFileExists(expected.data());
    char extracted[1024] = {};
    ZipItemExtract(password, itemName, extracted, archivePath, extension);
    auto result = load(extracted);
    if (deleteExtracted && !existed && expected == extracted && iFileExists(extracted))
        std::remove(win32::NativePath(extracted).c_str());
    return result;
}
} // namespace ke2
