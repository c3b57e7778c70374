#include "net_settings.h"

#include "win32/files.h"
#include "win32/profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ke2net {

namespace {

const char kArraysIni[] = "_res\\settings\\arrays.ini";
const char kNetworkIni[] = "_res\\settings\\network.ini";

bool CanOpen(const char* path) {
    FILE* f = std::fopen(win32::NativePath(path).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

int ReadLimit(const char* key, int fallback) {
    char def[16], text[260];
    std::snprintf(def, sizeof def, "%d", fallback);
    GetPrivateProfileStringA("OBJECT LIMITS", key, def, text, sizeof text, kArraysIni);
    return std::max(1, std::atoi(text));
}

} // namespace

NetworkLimits NetworkLimitsRead() {
    NetworkLimits limits;
    if (!CanOpen(kArraysIni)) return limits;
    static const char* const kKeys[kNetString] = {"NetworkPacketValueInt",   "NetworkPacketValueFloat",
                                                  "NetworkPacketValueVec2",  "NetworkPacketValueVec3",
                                                  "NetworkPacketValueVec4",  "NetworkPacketValueQuat",
                                                  "NetworkPacketValueMatrix"};
    limits.maxClients = std::min(ReadLimit("NetworkClientConnection", kDefaultClientsKey), kMaxClientsLimit);
    for (int t = 0; t < kNetString; ++t)
        limits.width[t] =
            std::min(ReadLimit(kKeys[t], limits.width[t]), kMaxEntriesLimit / limits.maxClients);
    limits.width[kNetString] = std::min(kNetStringWidth, kMaxEntriesLimit / limits.maxClients);
    return limits;
}

NetworkSettings NetworkSettingsRead() {
    NetworkSettings s;
    char text[1024];
    GetPrivateProfileStringA("NETWORK", "EchoUrl", s.echoUrl.c_str(), text, sizeof text, kNetworkIni);
    s.echoUrl = text;
    // A default no file can hold tells a missing key from an empty one.
    static const char kUnset[] = "\x01";
    GetPrivateProfileStringA("NETWORK", "SessionPassword", kUnset, text, sizeof text, kNetworkIni);
    if (std::string(text) != kUnset) {
        s.passwordSet = true;
        s.password = text;
    }
    return s;
}

} // namespace ke2net
