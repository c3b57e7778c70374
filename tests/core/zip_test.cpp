/*
 * Builds small ZIP archives with minizip and checks how the zip code opens, lists, finds and
 * extracts their members. A test usually describes members as data, writes them to an archive,
 * extracts by name, then compares three things: the path reported back, the files on disk, and
 * gZipLastError. That global is the only error result of most calls, so it must be read before the
 * next call. Paths handed to the zip functions use backslashes, while checks made directly on the
 * disk use forward slashes. Encrypted members are compressed and encrypted here and handed to
 * minizip as finished bytes.
 */
#include "core/zip.h"
#include "support/test_support.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The constructor covers what most tests vary, so a brace list such as {"x.dds", "here"} is a
// whole member, deflated and unencrypted. The remaining fields are set afterwards on a named
// object.
struct Member {
    Member(std::string n, std::string d, bool compress = true, const char* pw = nullptr)
        : name(std::move(n)), data(std::move(d)), deflate(compress), password(pw) {}
    std::string name;
    std::string data;
    bool deflate = true;
    // Not owned, so the text must outlive the archive writing. Any non-null pointer selects
    // encryption; null means a plain member.
    const char* password = nullptr;
    uLong versionMadeBy = 0; // host in the high byte: 0 DOS, 3 Unix
    uLong externalAttributes = 0;
    // Goes into the local header only. The central directory gets no extra field, so a reader
    // finds these bytes only by looking at the local header.
    std::string localExtra;
    // The fields run seconds, minutes, hours, day, month, year, and the month counts from 0, so 5
    // is June.
    tm_zip date = {56, 34, 12, 15, 5, 2020}; // 2020-06-15 12:34:56
};

// Traditional PKWARE encryption for test archives: Debian's minizip writes encrypted members
// that no reader accepts, so encrypted members are written raw with this.
class ZipCryptoKeys {
  public:
    // Mixing in the password leaves the keys ready for the first header byte. They change with
    // each byte after that, so a member needs a fresh object and its bytes must be processed in
    // order.
    explicit ZipCryptoKeys(const std::string& password) {
        for (char c : password)
            Update(static_cast<unsigned char>(c));
    }
    unsigned char Encrypt(unsigned char plain) {
        // With 16 bits in t, the largest product is 65535 * 65534, which still fits in 32 bits.
        // Bits 8 to 15 of the product become the key byte.
        uint32_t t = (keys_[2] & 0xFFFF) | 2;
        unsigned char c = plain ^ static_cast<unsigned char>((t * (t ^ 1)) >> 8);
        Update(plain);
        return c;
    }
    // Applies the same key byte as Encrypt. The plain byte has to be recovered before Update,
    // because both sides advance the keys with plain text; advancing with the cipher byte would
    // garble everything after the first byte.
    unsigned char Decrypt(unsigned char c) {
        uint32_t t = (keys_[2] & 0xFFFF) | 2;
        unsigned char plain = c ^ static_cast<unsigned char>((t * (t ^ 1)) >> 8);
        Update(plain);
        return plain;
    }

  private:
    // The order matters: the second key uses the new first key, and the third uses the top byte of
    // the new second key. The multiplication is meant to wrap at 32 bits.
    void Update(unsigned char b) {
        keys_[0] = Crc(keys_[0], b);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
    }
    // One table step of CRC-32, without the inversion before and after that zlib's crc32()
    // performs, so the two are not interchangeable.
    static uint32_t Crc(uint32_t crc, unsigned char b) {
        return get_crc_table()[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    uint32_t keys_[3] = {305419896u, 591751049u, 878082192u};
};

// Negative window bits leave out the zlib header and trailer, since a ZIP member holds a bare
// deflate stream.
std::string RawDeflate(const std::string& data) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY),
              Z_OK);
    // deflateBound gives the worst-case size for this stream, so a single deflate call with
    // Z_FINISH can complete. The string is cut to the real length afterwards.
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Writes a real archive with minizip's zip side.
void MakeZip(const std::string& path, const std::vector<Member>& members) {
    // A backslash is an ordinary file name character on POSIX systems. "res\\pack.zip" becomes
    // "res/pack.zip", and the folder "res" is created first because minizip does not create
    // folders.
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (fs::path(native).has_parent_path()) fs::create_directories(fs::path(native).parent_path());
    // Create mode replaces an existing file, so a test can call this again with the same path and
    // start from an undamaged archive.
    zipFile zf = zipOpen64(native.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const Member& m : members) {
        // Zeroing leaves the DOS date field at 0, which makes minizip take the time from tmz_date
        // instead.
        zip_fileinfo info{};
        info.tmz_date = m.date;
        info.external_fa = m.externalAttributes;
        // Taken over the uncompressed data, before any encryption: it supplies the header's check
        // byte and is passed again when a raw member is closed.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size()));
        // In raw mode minizip writes the bytes exactly as given and computes no size or checksum
        // of its own. The flag value 1 passed below marks the member as encrypted.
        const bool raw = m.password != nullptr;
        ASSERT_EQ(zipOpenNewFileInZip4_64(zf, m.name.c_str(), &info, m.localExtra.data(),
                                          static_cast<uInt>(m.localExtra.size()), nullptr, 0, nullptr,
                                          m.deflate ? Z_DEFLATED : 0, m.deflate ? Z_BEST_COMPRESSION : 0, raw,
                                          -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                          m.versionMadeBy, raw ? 1 : 0, 0),
                  ZIP_OK);
        std::string body = m.data;
        if (raw) {
            // The 12-byte header ends with the CRC's high byte, the check a reader makes.
            std::string plain(11, '\x5a');
            plain += static_cast<char>(crc >> 24);
            plain += m.deflate ? RawDeflate(m.data) : m.data;
            // One key stream runs through the header and then the data, so both are joined before
            // encryption. The stored 13-byte "stored secret" therefore takes 25 bytes in the
            // archive.
            ZipCryptoKeys keys(m.password);
            body.clear();
            for (char c : plain)
                body += static_cast<char>(keys.Encrypt(static_cast<unsigned char>(c)));
        }
        ASSERT_EQ(zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
        // The uncompressed size and CRC have to be supplied for a raw member, since minizip has
        // seen only cipher text. For the others it has tracked both while writing.
        if (raw)
            ASSERT_EQ(zipCloseFileInZipRaw64(zf, m.data.size(), crc), ZIP_OK);
        else
            ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // Writes the central directory. Until this succeeds the file has local members but no index
    // for a reader to find them by.
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Made by Info-ZIP's zip 3.0 ("zip -P pass"): deep.txt deflated, flat.txt stored, both with a data
// descriptor, so the check byte is the DOS time's.
const char kInfoZipEncrypted[] =
    "\x50\x4b\x03\x04\x14\x00\x09\x00\x08\x00\xc4\x28\x64\x52\x28\x87\x7a\x85\x2a\x00\x00\x00\xc8\x00"
    "\x00\x00\x08\x00\x1c\x00\x64\x65\x65\x70\x2e\x74\x78\x74\x55\x54\x09\x00\x03\xc0\x6a\x40\x60\xc0"
    "\x6a\x40\x60\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00\xf1\x9b\xe5\xf2\xbb\x9e"
    "\x29\xfc\xfc\xf0\xb9\x27\x82\x46\x73\xb6\xa7\x07\xc6\xf0\x81\x52\xc0\x9a\xfd\xe4\xdf\xa0\x58\xab"
    "\xc4\x8c\xaf\xf2\x0f\xfe\x12\x15\xb0\xcc\x38\x8c\x50\x4b\x07\x08\x28\x87\x7a\x85\x2a\x00\x00\x00"
    "\xc8\x00\x00\x00\x50\x4b\x03\x04\x0a\x00\x09\x00\x00\x00\xc4\x28\x64\x52\xf5\xd3\x58\x52\x19\x00"
    "\x00\x00\x0d\x00\x00\x00\x08\x00\x1c\x00\x66\x6c\x61\x74\x2e\x74\x78\x74\x55\x54\x09\x00\x03\xc0"
    "\x6a\x40\x60\xc0\x6a\x40\x60\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00\x98\xcd"
    "\x81\x78\x3c\x94\x68\x0c\x09\x7e\x24\x36\x27\x67\x09\xd8\x4e\xcc\x64\x8e\x57\x4e\x73\xd3\x36\x50"
    "\x4b\x07\x08\xf5\xd3\x58\x52\x19\x00\x00\x00\x0d\x00\x00\x00\x50\x4b\x01\x02\x1e\x03\x14\x00\x09"
    "\x00\x08\x00\xc4\x28\x64\x52\x28\x87\x7a\x85\x2a\x00\x00\x00\xc8\x00\x00\x00\x08\x00\x18\x00\x00"
    "\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x00\x00\x00\x00\x64\x65\x65\x70\x2e\x74\x78\x74\x55\x54\x05"
    "\x00\x03\xc0\x6a\x40\x60\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00\x50\x4b\x01"
    "\x02\x1e\x03\x0a\x00\x09\x00\x00\x00\xc4\x28\x64\x52\xf5\xd3\x58\x52\x19\x00\x00\x00\x0d\x00\x00"
    "\x00\x08\x00\x18\x00\x00\x00\x00\x00\x00\x00\x00\x00\xa4\x81\x7c\x00\x00\x00\x66\x6c\x61\x74\x2e"
    "\x74\x78\x74\x55\x54\x05\x00\x03\xc0\x6a\x40\x60\x75\x78\x0b\x00\x01\x04\x00\x00\x00\x00\x04\x00"
    "\x00\x00\x00\x50\x4b\x05\x06\x00\x00\x00\x00\x02\x00\x02\x00\x9c\x00\x00\x00\xe7\x00\x00\x00\x00"
    "\x00";

uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// A wrong password whose decrypted header still ends in the right check byte, so only the data
// itself can give it away.
std::string WrongPasswordPassingCheck(const std::string& right, uint32_t crc) {
    // Must match the header MakeZip builds, eleven filler bytes and the CRC's high byte. With
    // other bytes the password found here would not pass the check on the real archive.
    std::string header(11, '\x5a');
    header += static_cast<char>(crc >> 24);
    ZipCryptoKeys enc(right);
    std::string cipher;
    for (char c : header)
        cipher += static_cast<char>(enc.Encrypt(static_cast<unsigned char>(c)));
    // A wrong password passes a one-byte check about once in 256 tries, so a match normally turns
    // up long before the limit. Candidates start with "w" and so never equal the password "right"
    // used by the caller.
    for (int i = 0; i < 100000; ++i) {
        std::string candidate = "w" + std::to_string(i);
        ZipCryptoKeys dec(candidate);
        unsigned char last = 0;
        for (char c : cipher)
            last = dec.Decrypt(static_cast<unsigned char>(c));
        if (last == static_cast<unsigned char>(crc >> 24)) return candidate;
    }
    ADD_FAILURE() << "no decoy password";
    return {};
}

// Data large enough to span several 16 KiB blocks, and compressible.
std::string BigData() {
    // The numbers jump about but are the same on each run: 0, 919, 838 and so on, repeating only
    // after 1000 lines. The text still compresses well because the words around them stay the
    // same.
    std::string s;
    for (int i = 0; s.size() < 70000; ++i)
        s += "line " + std::to_string(i * 7919 % 1000) + " of the mesh\n";
    return s;
}

// Every regular file under the working directory, relative, with slashes.
std::vector<std::string> FilesHere() {
    // Directory iteration has no fixed order, so the list is sorted before it is compared with a
    // literal one. Folders are left out, and tests that expect one check it separately.
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator("."))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), ".").generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Extract(const char* password, const char* name, const char* archive, const char* ext) {
    // The filler text makes it visible when the call leaves the output path unwritten. The path
    // comes back for failures too, so callers judge success by gZipLastError.
    char out[1024] = "unset";
    ZipItemExtract(password, name, out, archive, ext);
    return out;
}

// Converts to Windows file time, 100-nanosecond steps since 1601. The added constant is the number
// of seconds from 1601 to 1970, so Unix time 0 gives 116444736000000000.
uint64_t FileTimeOf(int64_t unixSeconds) {
    return static_cast<uint64_t>(unixSeconds + 11644473600LL) * 10000000ULL;
}

class ZipTest : public ke2test::TempDirTest {};

TEST_F(ZipTest, ExtractsStoredAndDeflatedMembersBesideTheArchive) {
    const std::string big = BigData();
    MakeZip("res\\pack.zip",
            {{"mesh.md5mesh", big, true}, {"tex.dds", "DDS stored bytes", false}, {"empty.txt", ""}});

    EXPECT_EQ(Extract(nullptr, "mesh", "res\\pack.zip", "md5mesh"), "res\\mesh.md5mesh");
    EXPECT_EQ(gZipLastError, 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of about 70 KB.
    EXPECT_TRUE(ReadFile("res/mesh.md5mesh") == big);

    // A password given for a plain member is not used on it.
    EXPECT_EQ(Extract("secret", "tex", "res\\pack.zip", "dds"), "res\\tex.dds");
    EXPECT_EQ(gZipLastError, 0);
    EXPECT_EQ(ReadFile("res/tex.dds"), "DDS stored bytes");

    EXPECT_EQ(Extract(nullptr, "empty", "res\\pack.zip", "txt"), "res\\empty.txt");
    EXPECT_EQ(gZipLastError, 0);
    EXPECT_EQ(FilesHere(),
              (std::vector<std::string>{"res/empty.txt", "res/mesh.md5mesh", "res/pack.zip", "res/tex.dds"}));
}

TEST_F(ZipTest, ExistingCopyIsReusedWithoutOpeningTheArchive) {
    MakeZip("res\\pack.zip", {{"tex.dds", "from archive"}});
    EXPECT_EQ(Extract(nullptr, "tex", "res\\pack.zip", "dds"), "res\\tex.dds");
    ASSERT_EQ(ReadFile("res/tex.dds"), "from archive");

    fs::remove("res/pack.zip");
    // Different contents show that the second call leaves the file alone; with the original text a
    // rewrite would go unnoticed.
    WriteFile("res\\tex.dds", "changed since");
    gZipLastError = 0;
    EXPECT_EQ(Extract(nullptr, "tex", "res\\pack.zip", "dds"), "res\\tex.dds");
    EXPECT_EQ(gZipLastError, 0); // the missing archive was never opened
    EXPECT_EQ(ReadFile("res/tex.dds"), "changed since");
}

TEST_F(ZipTest, MemberNameIsMatchedIgnoringCase) {
    MakeZip("res\\pack.zip", {{"other.bin", "x"}, {"Wall_Diffuse.DDS", "wall"}});
    // The file on disk takes the caller's spelling, not the archive's. ZipItemFind below reports
    // the archive's own spelling in the entry.
    EXPECT_EQ(Extract(nullptr, "wall_diffuse", "res\\pack.zip", "dds"), "res\\wall_diffuse.dds");
    EXPECT_EQ(gZipLastError, 0);
    EXPECT_EQ(ReadFile("res/wall_diffuse.dds"), "wall");

    ZipHandle* zip = ZipArchiveOpen(nullptr, "res\\pack.zip");
    ASSERT_NE(zip, nullptr);
    // Starts at a value that is no valid index, so the 1 expected later can only come from the
    // call.
    int index = -7;
    ZipEntry entry;
    ZipItemFind(zip, index, "WALL_DIFFUSE.dds", entry);
    EXPECT_EQ(gZipLastError, 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(entry.index, 1);
    EXPECT_STREQ(entry.name, "Wall_Diffuse.DDS");
    EXPECT_EQ(entry.uncompressedSize, 4u);
    EXPECT_EQ(ZipArchiveClose(zip), 0);
}

// Member names and caller names that try to climb out: whatever happens, nothing is written
// outside the archive's folder.
TEST_F(ZipTest, TraversalNamesNeverLeaveTheArchiveFolder) {
    // Climbing parts are dropped, not resolved: "a/../../x.dds" becomes "a\\x.dds", keeping the
    // "a" that resolving would have cancelled. Drive prefixes, leading slashes and "." parts go as
    // well.
    struct Case {
        const char* member;
        const char* callerName; // the member's name without ".dds"
        const char* cleaned;    // the name ZipItemGet reports
    };
    const Case cases[] = {
        {"..\\..\\x.dds", "..\\..\\x", "x.dds"},    {"../x.dds", "../x", "x.dds"},
        {"a/../../x.dds", "a/../../x", "a\\x.dds"}, {"C:\\x.dds", "C:\\x", "x.dds"},
        {"/abs/x.dds", "/abs/x", "abs\\x.dds"},     {"./b/./..\\..//y.dds", "./b/./..\\..//y", "b\\y.dds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Several cases clean to the same "x.dds". A copy left by the previous case would be
        // reused, and the test would pass without reading the new archive.
        fs::remove_all("deep");
        MakeZip("deep\\er\\pack.zip", {{c.member, "payload"}});

        ZipHandle* zip = ZipArchiveOpen(nullptr, "deep\\er\\pack.zip");
        ASSERT_NE(zip, nullptr);
        ZipEntry entry;
        ZipItemGet(entry, zip, 0);
        EXPECT_EQ(gZipLastError, 0);
        EXPECT_STREQ(entry.name, c.cleaned);
        EXPECT_EQ(ZipArchiveClose(zip), 0);

        std::string out = Extract(nullptr, c.callerName, "deep\\er\\pack.zip", "dds");
        EXPECT_EQ(gZipLastError, 0);
        EXPECT_EQ(out, std::string("deep\\er\\") + c.cleaned);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        for (const std::string& f : FilesHere())
            EXPECT_EQ(f.rfind("deep/er/", 0), 0u) << f;
        std::string written = out;
        std::replace(written.begin(), written.end(), '\\', '/');
        EXPECT_EQ(ReadFile(written), "payload");
    }
    EXPECT_FALSE(fs::exists("/abs/x.dds"));

    // An extension that climbs is cleaned too; with no such member nothing is written.
    fs::remove_all("deep");
    MakeZip("deep\\er\\pack.zip", {{"x.dds", "payload"}});
    std::string out = Extract(nullptr, "x", "deep\\er\\pack.zip", "dds\\..\\..\\..\\evil");
    EXPECT_EQ(out, "deep\\er\\x.dds\\evil");
    EXPECT_EQ(gZipLastError, kZipNotFound);
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"deep/er/pack.zip"}));

    // Nothing left once the name is cleaned: refused, nothing written.
    out = Extract(nullptr, "..\\", "deep\\er\\pack.zip", "");
    EXPECT_EQ(gZipLastError, kZipCannotOpen);
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"deep/er/pack.zip"}));
}

// The cleaned names that ZipItemGet reports are safe targets for ZipItemUnzip.
TEST_F(ZipTest, UnzipToReportedNamesStaysUnderTheRoot) {
    MakeZip("pack.zip", {{"../../up.txt", "u"}, {"sub/", ""}, {"/etc/zz.txt", "z"}});
    ZipHandle* zip = ZipArchiveOpen(nullptr, "pack.zip");
    ASSERT_NE(zip, nullptr);
    ZipEntry all;
    // Index -1 asks about the archive itself, and the entry's index then holds the member count.
    ZipItemGet(all, zip, -1);
    ASSERT_EQ(all.index, 3);
    for (int i = 0; i < all.index; ++i) {
        ZipEntry e;
        ZipItemGet(e, zip, i);
        ASSERT_EQ(gZipLastError, 0);
        ZipItemUnzip(zip, i, e.name);
        EXPECT_EQ(gZipLastError, 0) << e.name;
    }
    EXPECT_EQ(ZipArchiveClose(zip), 0);
    // The member "sub/" has a trailing slash and becomes a folder. FilesHere skips folders, hence
    // the separate check.
    EXPECT_TRUE(fs::is_directory("sub"));
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"etc/zz.txt", "pack.zip", "up.txt"}));
}

TEST_F(ZipTest, WrongPasswordIsReportedAndLeavesNoFile) {
    const std::string big = BigData();
    MakeZip("res\\locked.zip",
            {{"deflated.dds", big, true, "right"}, {"stored.dds", "stored secret", false, "right"}});
    const std::vector<std::string> before = FilesHere();
    for (const char* name : {"deflated", "stored"}) {
        SCOPED_TRACE(name);
        // The check byte comes from each member's own CRC, so the decoy has to be searched for per
        // member. Wrapping "stored" in std::string compares the text rather than the pointers.
        const std::string decoy =
            WrongPasswordPassingCheck("right", Crc(name == std::string("stored") ? "stored secret" : big));
        // The cast gives all three list elements one type, without which the loop would not
        // compile. Null stands for no password at all and must give the same error as a wrong one.
        for (const char* password : {"wrong", decoy.c_str(), static_cast<const char*>(nullptr)}) {
            SCOPED_TRACE(password ? password : "(none)");
            gZipLastError = 0;
            Extract(password, name, "res\\locked.zip", "dds");
            EXPECT_EQ(gZipLastError, kZipBadPassword);
            // An existing output file is reused without opening the archive, so a file left by a
            // failed attempt would be returned as good on the next call.
            EXPECT_EQ(FilesHere(), before);
        }
    }
    // Nothing half-written stands in the way of the right password.
    EXPECT_EQ(Extract("right", "deflated", "res\\locked.zip", "dds"), "res\\deflated.dds");
    EXPECT_EQ(gZipLastError, 0);
    EXPECT_TRUE(ReadFile("res/deflated.dds") == big);
    Extract("right", "stored", "res\\locked.zip", "dds");
    EXPECT_EQ(gZipLastError, 0);
    EXPECT_EQ(ReadFile("res/stored.dds"), "stored secret");
}

// An archive from a real zip tool, with a data descriptor and Info-ZIP's extra fields.
TEST_F(ZipTest, ReadsMembersEncryptedByInfoZip) {
    // The array holds zero bytes, so the length is given explicitly; otherwise the copy would stop
    // at the first one. The 1 taken off is the literal's own terminator.
    WriteFile("res\\fix.zip", std::string(kInfoZipEncrypted, sizeof kInfoZipEncrypted - 1));
    for (const char* name : {"deep", "flat"}) {
        SCOPED_TRACE(name);
        Extract("pas", name, "res\\fix.zip", "txt");
        EXPECT_EQ(gZipLastError, kZipBadPassword);
        EXPECT_EQ(FilesHere(), (std::vector<std::string>{"res/fix.zip"}));
    }
    EXPECT_EQ(Extract("pass", "deep", "res\\fix.zip", "txt"), "res\\deep.txt");
    EXPECT_EQ(gZipLastError, 0);
    std::string expected;
    for (int i = 0; i < 8; ++i)
        expected += "Kestrane deflated member ";
    EXPECT_EQ(ReadFile("res/deep.txt"), expected);
    Extract("pass", "flat", "res\\fix.zip", "txt");
    EXPECT_EQ(gZipLastError, 0);
    EXPECT_EQ(ReadFile("res/flat.txt"), "stored member");
    struct stat st;
    ASSERT_EQ(stat("res/flat.txt", &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1614834368); // from the "UT" field, whatever the time zone
}

TEST_F(ZipTest, DamagedDataIsReportedAndLeavesNoFile) {
    const std::string data = "0123456789abcdefghijklmnopqrstuvwxyz";
    MakeZip("res\\pack.zip", {{"tex.dds", data, false}});
    std::string bytes = ReadFile("res/pack.zip");
    size_t at = bytes.find(data);
    ASSERT_NE(at, std::string::npos);
    // The member is stored uncompressed, so its text can be found in the archive. Here '5' (0x35)
    // becomes 0x15; the length stays the same, leaving the CRC to reveal the damage.
    bytes[at + 5] ^= 0x20;
    WriteFile("res\\pack.zip", bytes);

    Extract(nullptr, "tex", "res\\pack.zip", "dds");
    EXPECT_EQ(gZipLastError, kZipBadData);
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"res/pack.zip"}));

    // A local header whose method disagrees with the central directory.
    MakeZip("res\\pack.zip", {{"tex.dds", data, false}});
    bytes = ReadFile("res/pack.zip");
    // Confirms that the first local header starts at offset 0, because the next step relies on
    // fixed positions within it.
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    // Offset 8 is the low byte of the compression method. Changing it from 0 to 8 claims deflate,
    // while the central directory still says stored.
    bytes[8] = 8;
    WriteFile("res\\pack.zip", bytes);
    Extract(nullptr, "tex", "res\\pack.zip", "dds");
    EXPECT_EQ(gZipLastError, kZipBadLocalHeader);
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"res/pack.zip"}));
}

TEST_F(ZipTest, MissingMemberAndUnreadableArchives) {
    MakeZip("res\\pack.zip", {{"tex.dds", "t"}});
    EXPECT_EQ(Extract(nullptr, "other", "res\\pack.zip", "dds"), "res\\other.dds");
    EXPECT_EQ(gZipLastError, kZipNotFound);
    EXPECT_FALSE(fs::exists("res/other.dds"));

    WriteFile("res\\fake.zip", "this is plain text and not an archive at all");
    // A folder with an archive's name is a separate case: on Linux, opening it for reading can
    // succeed, and only the read fails.
    fs::create_directories("res/folder.zip");
    for (const char* archive : {"res\\fake.zip", "res\\missing.zip", "res\\folder.zip"}) {
        SCOPED_TRACE(archive);
        gZipLastError = 0;
        EXPECT_EQ(Extract(nullptr, "tex", archive, "dds"), "res\\tex.dds");
        EXPECT_EQ(gZipLastError, kZipCannotOpen);
        EXPECT_EQ(ZipArchiveOpen(nullptr, archive), nullptr);
        EXPECT_EQ(gZipLastError, kZipCannotOpen);
    }
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"res/fake.zip", "res/pack.zip"}));
}

TEST_F(ZipTest, ArchiveWithoutFolderExtractsIntoWorkingDirectory) {
    MakeZip("pack.zip", {{"x.dds", "here"}});
    EXPECT_EQ(Extract(nullptr, "x", "pack.zip", "dds"), "x.dds");
    EXPECT_EQ(gZipLastError, 0);
    EXPECT_EQ(ReadFile("x.dds"), "here");
}

TEST_F(ZipTest, HandleChecksAndMemberCount) {
    MakeZip("pack.zip", {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
    ZipHandle* zip = ZipArchiveOpen("pw", "pack.zip");
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(gZipLastError, 0);

    ZipEntry e;
    ZipItemGet(e, zip, -1);
    EXPECT_EQ(gZipLastError, 0);
    EXPECT_EQ(e.index, 3);
    EXPECT_STREQ(e.name, "");
    EXPECT_EQ(e.uncompressedSize, 0u);

    // Backwards and forwards through the members.
    for (int i : {2, 0, 1, 2}) {
        ZipItemGet(e, zip, i);
        EXPECT_EQ(gZipLastError, 0);
        EXPECT_EQ(e.index, i);
        EXPECT_EQ(e.name[0], 'a' + i);
    }
    // 3 is one past the last member. -2 is the first negative index that is invalid, since -1 asks
    // for the count.
    for (int bad : {3, -2}) {
        ZipItemGet(e, zip, bad);
        EXPECT_EQ(gZipLastError, kZipBadArgument);
        ZipItemUnzip(zip, bad, "x.txt");
        EXPECT_EQ(gZipLastError, kZipBadArgument);
    }
    ZipItemGet(e, nullptr, 0);
    EXPECT_EQ(gZipLastError, kZipBadArgument);

    // A failed search must overwrite both this 5 and the index left in the entry with -1, so
    // neither can be mistaken for a match.
    int index = 5;
    ZipItemFind(zip, index, "nope.txt", e);
    EXPECT_EQ(gZipLastError, kZipNotFound);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(e.index, -1);

    // With an unexpected kind the close is refused and the handle stays usable. Restoring the kind
    // afterwards lets the final close succeed.
    zip->kind = 2;
    ZipItemGet(e, zip, 0);
    EXPECT_EQ(gZipLastError, kZipWrongKind);
    EXPECT_EQ(ZipArchiveClose(zip), kZipWrongKind);
    zip->kind = kZipKindArchiveRead;
    EXPECT_EQ(ZipArchiveClose(nullptr), kZipBadArgument);
    EXPECT_EQ(ZipArchiveClose(zip), 0);
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"pack.zip"}));
}

std::string UtBlock(uint8_t flags, std::vector<int32_t> times) {
    std::string b = "UT";
    // The size covers the flag byte and the times but not the 4-byte block header, so three times
    // give 13.
    uint16_t size = static_cast<uint16_t>(1 + 4 * times.size());
    b += char(size & 0xFF);
    b += char(size >> 8);
    b += char(flags);
    // Times are written low byte first: 1000000000 is 0x3B9ACA00 and becomes 00 CA 9A 3B.
    for (int32_t t : times)
        for (int i = 0; i < 4; ++i)
            b += char((static_cast<uint32_t>(t) >> (8 * i)) & 0xFF);
    return b;
}

TEST_F(ZipTest, TimesAndAttributesOfMembers) {
    // DOS times carry no zone and are read as local time. Fixing the zone to UTC makes 12:34:56 on
    // 15 June 2020 equal 1592224496 on any machine; tzset makes the C library pick up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    Member dosReadOnly{"ro.txt", "r"};
    dosReadOnly.externalAttributes = 0x01 | 0x20;
    Member hiddenSystem{"hs.txt", "h"};
    hiddenSystem.externalAttributes = 0x02 | 0x04;
    Member unixReadOnly{"unix.txt", "u"};
    unixReadOnly.versionMadeBy = 3 << 8;
    // Unix hosts keep the file mode in the upper 16 bits. Mode 0100444 is a regular file with no
    // write permission, which should be reported as read-only.
    unixReadOnly.externalAttributes = 0100444u << 16;
    Member stamped{"ut.txt", "t"};
    // An unknown 6-byte block comes first, so the reader has to step over it by its size to reach
    // the times. It contains a zero byte, hence the explicit length.
    stamped.localExtra =
        std::string("\x99\x99\x02\x00zz", 6) + UtBlock(0x07, {981173106, 1000000000, 1200000000});
    MakeZip("pack.zip", {dosReadOnly, hiddenSystem, unixReadOnly, stamped});

    ZipHandle* zip = ZipArchiveOpen(nullptr, "pack.zip");
    ASSERT_NE(zip, nullptr);
    ZipEntry e;
    ZipItemGet(e, zip, 0);
    EXPECT_EQ(e.attributes, kZipAttributeReadOnly | kZipAttributeArchive);
    EXPECT_EQ(e.modificationTime, FileTimeOf(1592224496)); // DOS time, local = UTC here
    // Without a time block in the extra field, the modification time stands in for the other two.
    EXPECT_EQ(e.accessTime, e.modificationTime);
    EXPECT_EQ(e.creationTime, e.modificationTime);
    ZipItemGet(e, zip, 1);
    EXPECT_EQ(e.attributes, kZipAttributeHidden | kZipAttributeSystem);
    ZipItemGet(e, zip, 2);
    EXPECT_EQ(e.attributes, kZipAttributeReadOnly | kZipAttributeArchive);
    ZipItemGet(e, zip, 3);
    EXPECT_EQ(e.modificationTime, FileTimeOf(981173106));
    EXPECT_EQ(e.accessTime, FileTimeOf(1000000000));
    EXPECT_EQ(e.creationTime, FileTimeOf(1200000000));
    EXPECT_EQ(ZipArchiveClose(zip), 0);

    for (const char* n : {"ro", "hs", "unix", "ut"})
        Extract(nullptr, n, "pack.zip", "txt");
    struct stat st;
    ASSERT_EQ(stat("ro.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1592224496);
    ASSERT_EQ(stat("unix.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(stat("hs.txt", &st), 0); // hidden and system mean nothing here
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    ASSERT_EQ(stat("ut.txt", &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 981173106);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
}

} // namespace
