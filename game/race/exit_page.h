// The web page the game opens when it ends: the forum when the master server was reached with
// this version, else the game's home page. Both addresses are settings
// (drovane_res\settings\webpages.ini, section "WEB PAGES", keys Forum and Home); an empty one
// opens nothing, and nothing opens in headless runs.
#pragma once
#include <string>

namespace drovane {

constexpr const char* kWebPagesSettingsFile = "drovane_res\\settings\\webpages.ini";

struct WebPages {
    std::string forum;
    std::string home;
};

WebPages WebPagesRead();
// The address for this run ("" for none).
std::string ExitPageAddress(const WebPages& pages, bool masterServerOnline);
void ExitPageOpen();

} // namespace drovane
