// File-system layer: engine paths use backslashes and Windows' case-insensitive names.
#pragma once
#include <cstddef>
#include <string>

namespace win32 {

// The path as the system call needs it: backslashes become slashes and, when a component is
// missing, a directory entry that matches it without regard to case is taken instead.
std::string NativePath(const char* path);

// Writes a whole file under a temporary name and renames it over the target, so a crash never
// leaves half a file. False when any step failed (the old file is then untouched, and the
// temporary file gone). The temporaries of earlier writers of the same file that were killed
// are removed first.
bool ReplaceFile(const char* path, const void* data, size_t size);

// Removes from a folder (a native path) what killed writers left there: "<name>.tmp<pid>" of
// ReplaceFile and "<name>.part<pid>_<n>" of a download, whose process no longer runs. With a name,
// only the leftovers of that file.
void LeftoversRemove(const std::string& folder, const std::string& name = "");

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const char* path, std::string& out);

} // namespace win32
