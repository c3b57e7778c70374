/*
 * Reads and edits INI files by loading the whole file into lines, working on those, and for a
 * write putting the whole file back. Load splits the text, FindSection bounds a section, and
 * SectionHeader and KeyLine classify lines for both the reader and the writer. Nothing is cached
 * between calls, so a change made by another program is seen at the next read. gProfileLock is
 * held from load to write-back, so two threads cannot lose each other's edits.
 */
#include "win32/profile.h"
#include "win32/files.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Not recursive: GetPrivateProfileIntA takes no lock itself because it goes through
// GetPrivateProfileStringA, which does.
std::mutex gProfileLock;

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(Trim(a).c_str(), Trim(b).c_str()) == 0; }

struct IniFile {
    std::vector<std::string> lines;
    bool crlf = true;
};

bool Load(const char* path, IniFile& ini) {
    std::string text;
    if (!win32::ReadWholeFile(path, text)) return false;
    // One CRLF anywhere, or no line break at all, selects CRLF, so a file with mixed endings comes
    // out of a write with CRLF throughout.
    ini.crlf = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        std::string line = text.substr(i, j - i);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ini.lines.push_back(line);
        i = j + 1;
    }
    return true;
}

// The section name when the line is a section header.
bool SectionHeader(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = t.substr(1, close - 1);
    return true;
}

bool KeyLine(const std::string& line, std::string& key, std::string& value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    // The first '=' splits the line, so a=b=c has the value b=c.
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

// [begin, end) of the section's lines after its header; begin == npos when absent.
void FindSection(const IniFile& ini, const char* section, size_t& header, size_t& end) {
    header = std::string::npos;
    end = ini.lines.size();
    std::string name;
    // The first section of that name wins, and the next header of whatever name ends it. For the
    // lines [a], x=1, [b], y=2, section a gives header 0 and end 2; section b gives 2 and 4.
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        if (!SectionHeader(ini.lines[i], name)) continue;
        if (header != std::string::npos) {
            end = i;
            return;
        }
        if (SameName(name, section)) header = i;
    }
}

} // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* out,
                               DWORD size, const char* path) {
    // A zero size must leave here, or size - 1 below would wrap to a huge unsigned number.
    if (!out || size == 0) return 0;
    std::string result = defaultText ? Trim(defaultText) : std::string();
    if (section && key && path) {
        std::lock_guard<std::mutex> lock(gProfileLock);
        IniFile ini;
        if (Load(path, ini)) {
            size_t header, end;
            FindSection(ini, section, header, end);
            if (header != std::string::npos) {
                std::string k, v;
                for (size_t i = header + 1; i < end; ++i) {
                    if (KeyLine(ini.lines[i], k, v) && SameName(k, key)) {
                        // Quotes go only as a matching pair, and the length test stops a lone
                        // quote from counting as both ends.
                        if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
                            v = v.substr(1, v.size() - 2);
                        result = v;
                        break;
                    }
                }
            }
        }
    }
    size_t n = result.size() < size - 1 ? result.size() : size - 1;
    memcpy(out, result.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

// An existing key with an empty or non-numeric value gives 0, not the default. A negative number
// wraps in UINT and comes back intact when cast to int.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* path) {
    char buf[260];
    std::string def = std::to_string(defaultValue);
    GetPrivateProfileStringA(section, key, def.c_str(), buf, sizeof buf, path);
    return static_cast<UINT>(atoi(buf));
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path) {
    if (!section || !path) return 0;
    std::lock_guard<std::mutex> lock(gProfileLock);
    IniFile ini;
    // A failed load does not stop the write: the list stays empty and the new text gets CRLF
    // endings.
    Load(path, ini);
    while (!ini.lines.empty() && Trim(ini.lines.back()).empty()) ini.lines.pop_back();

    size_t header, end;
    FindSection(ini, section, header, end);
    if (!key) {
        if (header != std::string::npos) ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + end);
    } else if (header == std::string::npos) {
        if (value) {
            ini.lines.push_back(std::string("[") + section + "]");
            ini.lines.push_back(std::string(key) + "=" + value);
        }
    } else {
        // lastKey ends on the section's last non-blank line, or on the header, so a new key goes
        // in before the blank lines that separate sections.
        size_t found = std::string::npos, lastKey = header;
        std::string k, v;
        for (size_t i = header + 1; i < end; ++i) {
            if (KeyLine(ini.lines[i], k, v)) {
                lastKey = i;
                if (found == std::string::npos && SameName(k, key)) found = i;
            } else if (!Trim(ini.lines[i]).empty()) {
                lastKey = i;
            }
        }
        if (found != std::string::npos) {
            if (value)
                ini.lines[found] = std::string(key) + "=" + value;
            else
                ini.lines.erase(ini.lines.begin() + found);
        } else if (value) {
            ini.lines.insert(ini.lines.begin() + lastKey + 1, std::string(key) + "=" + value);
        }
    }

    std::string text;
    const char* eol = ini.crlf ? "\r\n" : "\n";
    for (const std::string& line : ini.lines) text += line + eol;
    return win32::ReplaceFile(path, text.data(), text.size()) ? 1 : 0;
}
