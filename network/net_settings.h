// What the library reads from the run tree's settings: its table limits from
// _res\settings\arrays.ini (section "OBJECT LIMITS") and its own settings from
// _res\settings\network.ini (section "NETWORK").
#pragma once
#include <string>

namespace ke2net {

// The eight value types, in the order of allocation, messages and clearing.
enum NetValueType {
    kNetInt,
    kNetFloat,
    kNetVec2,
    kNetVec3,
    kNetVec4,
    kNetQuat,
    kNetMatrix,
    kNetString,
    kNetTypeCount
};

constexpr int kNetStringWidth = 100; // string values per client, whatever the file says

// A missing arrays.ini gives these; a file without the client key gives kDefaultClientsKey.
struct NetworkLimits {
    int maxClients = 100; // N
    // Values per client (W) of each type. A missing file or key keeps room for every value the
    // game replicates (its int slots run to 1,500 + N).
    int width[kNetTypeCount] = {2000, 100, 100, 100, 100, 100, 100, kNetStringWidth};

    int Width(int type) const { return width[type]; }
    int Entries(int type) const { return maxClients * width[type]; } // N x W
};

// Largest N and N x W accepted from the file: flat indices stay far inside 32 bits and the
// tables inside memory.
constexpr int kMaxClientsLimit = 1024;
constexpr int kDefaultClientsKey = 8;
constexpr int kMaxEntriesLimit = 1 << 20;

// The limits from arrays.ini: a value of 0 or less becomes 1, N is capped at kMaxClientsLimit and
// each W so that N x W stays within kMaxEntriesLimit. A missing file keeps the defaults.
NetworkLimits NetworkLimitsRead();

struct NetworkSettings {
    // The address-echo web service of iNetExternalIp: its body is the caller's address as text.
    std::string echoUrl = "https://api.ipify.org/";
    // When the file sets "SessionPassword", it replaces the password the host passes to the
    // server and client starts, so one deployment shares one password without rebuilding.
    bool passwordSet = false;
    std::string password;
    // Silence after which the server counts a client as gone, and the client its server (0: the
    // transport's own); not read from the file.
    unsigned serverTimeoutMs = 30000;
    unsigned clientTimeoutMs = 0;
};

NetworkSettings NetworkSettingsRead();

} // namespace ke2net
