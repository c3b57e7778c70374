#include "wininet/wininet.h"

#include "network/echo_server.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The whole body read in pieces of the given size, or "<none>" when the request gave no handle.
std::string Fetch(const std::string& url, DWORD piece) {
    HINTERNET session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET request = InternetOpenUrlA(session, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    std::string body = request ? "" : "<none>";
    char buf[512];
    DWORD got = 0;
    while (request && InternetReadFile(request, buf, piece, &got) && got)
        body.append(buf, got);
    InternetCloseHandle(request);
    InternetCloseHandle(session);
    return body;
}

} // namespace

TEST(WinInet, GetReadsTheBodyInPiecesAndRefusesFailedRequests) {
    ke2test::EchoServer server;
    ASSERT_NE(server.Port(), 0);
    EXPECT_EQ(Fetch(server.Url("/"), 128), "203.0.113.7");
    EXPECT_EQ(Fetch(server.Url("/long"), 7), std::string(300, '9'));
    EXPECT_EQ(Fetch(server.Url("/fail"), 128), "<none>");
    EXPECT_EQ(Fetch(server.Url("/missing"), 128), "<none>");
    EXPECT_EQ(Fetch("ftp://127.0.0.1/", 128), "<none>");
    EXPECT_EQ(Fetch(server.Url("/count"), 128), "4"); // ftp never reached it

    // Nobody listens on port 1 of the loopback.
    EXPECT_EQ(Fetch("http://127.0.0.1:1/", 128), "<none>");
    DWORD got = 99;
    EXPECT_FALSE(InternetReadFile(nullptr, nullptr, 0, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(InternetCloseHandle(nullptr));
}
