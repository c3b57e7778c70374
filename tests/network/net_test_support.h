// Helpers of the network tests: pumping library instances until something happens, free ports,
// writable texts for the char* interface.
#pragma once
#include "net_library.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace ke2test {

// Updates every instance until done() holds or the time is up.
inline bool PumpUntil(std::initializer_list<ke2net::NetLibrary*> libs, const std::function<bool()>& done,
                      int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        for (ke2net::NetLibrary* l : libs)
            l->Update();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Updates for a while so that anything in flight has arrived.
inline void Settle(std::initializer_list<ke2net::NetLibrary*> libs, int ms = 150) {
    PumpUntil(
        libs, [] { return false; }, ms);
}

// A UDP port nobody holds right now, as text.
inline std::string FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return std::to_string(ntohs(a.sin_port));
}

// A writable copy of a text for the interface's char* arguments.
class Text {
  public:
    Text(const std::string& s) : buf_(s.begin(), s.end()) { buf_.push_back('\0'); }
    operator char*() { return buf_.data(); }

  private:
    std::vector<char> buf_;
};

inline ke2net::NetworkLimits TestLimits(int clients, int intWidth = 2000) {
    ke2net::NetworkLimits l;
    l.maxClients = clients;
    l.width[ke2net::kNetInt] = intWidth;
    return l;
}

inline D3DXMATRIX Matrix(float base) {
    D3DXMATRIX m;
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = base + i;
    return m;
}

// Sets one value of every type under (value index, owner) through set(value, index).
template <typename SetFn> inline void SetEveryType(SetFn&& set, int owner) {
    float f = static_cast<float>(owner);
    set(int32_t(1000 + owner), 1500 + owner);
    set(0.5f + f, 4);
    set(D3DXVECTOR2(f, -f), owner + 1);
    set(D3DXVECTOR3(f, 2 * f, 3 * f), 62 + owner);
    set(D3DXVECTOR4(f, f, f, 1), 99);
    set(D3DXQUATERNION(0, 0, 0, owner % 2 ? -1.0f : 1.0f), owner + 1);
    set(Matrix(f), 0);
    set(std::string("name ") + std::to_string(owner), owner + 1);
}

// Checks the values SetEveryType put under owner, read through get(out, index).
template <typename GetFn> inline void ExpectEveryType(GetFn&& get, int owner) {
    SCOPED_TRACE(owner);
    float f = static_cast<float>(owner);
    int32_t i = 0;
    float fl = 0;
    D3DXVECTOR2 v2{};
    D3DXVECTOR3 v3{};
    D3DXVECTOR4 v4{};
    D3DXQUATERNION q{};
    D3DXMATRIX m{};
    std::string s;
    get(i, 1500 + owner), get(fl, 4), get(v2, owner + 1), get(v3, 62 + owner), get(v4, 99), get(q, owner + 1);
    get(m, 0), get(s, owner + 1);
    EXPECT_EQ(i, 1000 + owner);
    EXPECT_EQ(fl, 0.5f + f);
    EXPECT_EQ(v2.y, -f);
    EXPECT_EQ(v3.z, 3 * f);
    EXPECT_EQ(v4.w, 1.0f);
    EXPECT_EQ(q.w, owner % 2 ? -1.0f : 1.0f);
    EXPECT_EQ(m._43, f + 14);
    EXPECT_EQ(s, "name " + std::to_string(owner));
}

} // namespace ke2test
