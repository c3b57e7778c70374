/*
 * Reads both addresses from the settings file afresh on each ExitPageOpen call, picks one by the
 * master server flag and hands it to the shell.
 */
#include "race/exit_page.h"

#include "frontend/game_files.h"
#include "frontend/master_server.h"
#include "win32/profile.h"
#include "win32/shell.h"

namespace drovane {

WebPages WebPagesRead() {
    WebPages pages;
    const std::string path = GameFilePath(kWebPagesSettingsFile);
    if (path.empty()) return pages;
    char text[1024];
    // A missing file or key gives the empty default, and a value over 1023 characters is cut to
    // fit text.
    GetPrivateProfileStringA("WEB PAGES", "Forum", "", text, sizeof text, path.c_str());
    // Copied out here because the next read overwrites text.
    pages.forum = text;
    GetPrivateProfileStringA("WEB PAGES", "Home", "", text, sizeof text, path.c_str());
    pages.home = text;
    return pages;
}

std::string ExitPageAddress(const WebPages& pages, bool masterServerOnline) {
    return masterServerOnline ? pages.forum : pages.home;
}

void ExitPageOpen() {
    const std::string address = ExitPageAddress(WebPagesRead(), gMasterServerOnline != 0);
    if (!address.empty()) ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace drovane
