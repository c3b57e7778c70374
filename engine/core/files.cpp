// Files, paths, dialogs and message boxes. Every result goes into the caller's 260-character
// buffer; a result that does not fit is cut to 259 characters.
#include "ke2_files.h"
#include "core/globals.h"
#include "core/settings.h"
#include "win32/file_dialog.h"
#include "win32/files.h"
#include "win32/message_box.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr size_t kPathBufferSize = MAX_PATH;

// Every result is built first and copied last, so a caller may pass the same buffer in and out.
void CopyOut(const std::string& s, char* out) {
    if (!out) return;
    size_t n = s.size() < kPathBufferSize - 1 ? s.size() : kPathBufferSize - 1;
    memcpy(out, s.data(), n);
    out[n] = '\0';
}

// Lets the path functions take null as an empty string; a std::string must not be built from a
// null pointer.
std::string Text(const char* s) {
    return s ? s : "";
}

std::string PathOnly(const std::string& path) {
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExeFile() {
    char buf[4096];
    // readlink writes no terminator, so the string is built from the returned length. The slashes
    // are then turned round because PathOnly looks only for backslashes.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<size_t>(n));
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

bool FileDialog(char* title, char* filter, char file[260], bool save) {
    // No dialog over an exclusive full-screen display.
    if (!gWindowed || !file) return false;
    // The dialog edits a local copy, so a cancelled or failed dialog leaves the caller's file text
    // unchanged.
    char name[kPathBufferSize];
    CopyOut(Text(file), name);

    OPENFILENAMEA ofn;
    ofn.hwndOwner = gWindow;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = name;
    ofn.nMaxFile = kPathBufferSize;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    if (!(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return false;
    CopyOut(name, file);
    return true;
}

} // namespace

// Tests by opening for reading, so a file that exists but cannot be read counts as absent, as does
// a directory.
bool iFileExists(char* path) {
    if (!path || !*path) return false;
    const std::string native = win32::NativePath(path);
    // Non-blocking, so a named pipe does not wait for a writer; only a regular file counts.
    int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular;
}

void iFilePathOnly(char* path, char out[260]) {
    CopyOut(PathOnly(Text(path)), out);
}

void iFileNameOnly(char* path, char out[260]) {
    std::string p = Text(path);
    // The folder is cut off before the dot is looked for, so dots in folder names do no harm. Only
    // the last extension goes: a\b.tar.gz gives b.tar.
    size_t slash = p.rfind('\\');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    CopyOut(name, out);
}

// A path with no dot comes back whole, not empty; a\b.tar.gz gives gz.
void iFileExtOnly(char* path, char out[260]) {
    std::string p = Text(path);
    size_t dot = p.rfind('.');
    CopyOut(dot == std::string::npos ? p : p.substr(dot + 1), out);
}

// The extension is passed without its dot, because the path keeps its own: a\b.txt with dds gives
// a\b.dds.
void iChangeExtension(char* path, char out[260], char* extension) {
    std::string p = Text(path);
    size_t dot = p.rfind('.');
    if (dot != std::string::npos) p.erase(dot + 1);
    CopyOut(p + Text(extension), out);
}

void iEXEFile(char out[260]) {
    CopyOut(ExeFile(), out);
}

// Puts the program's folder in front of a relative path, in place. A second call on the same
// buffer would add the folder again. strnlen bounds the read to the buffer's 260 bytes.
void iGlobalPathMake(char path[260]) {
    if (!path) return;
    CopyOut(PathOnly(ExeFile()) + std::string(path, strnlen(path, kPathBufferSize)), path);
}

bool iFileOpenDialog(char* title, char* filter, char file[260]) {
    return FileDialog(title, filter, file, false);
}

bool iFileSaveDialog(char* title, char* filter, char file[260]) {
    return FileDialog(title, filter, file, true);
}

bool iMessageBox(char* text) {
    return MessageBoxA(gWindow, text, "Message Box", MB_SETFOREGROUND) != 0;
}

// No is the default button, and a box that could not be shown also counts as No.
bool iMessageBoxYesNo(char* text) {
    return MessageBoxA(gWindow, text, "Message Box",
                       MB_YESNO | MB_DEFBUTTON2 | MB_TOPMOST | MB_SETFOREGROUND) == IDYES;
}
