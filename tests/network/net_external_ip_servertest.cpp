// The external-address query against a local address-echo service.
#include "KestraneEngine2_RakNet.h"
#include "net_library.h"

#include "network/echo_server.h"
#include "support/test_support.h"
#include "wininet/wininet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NetExternalIp : public ke2test::TempDirTest {
  protected:
    // Asks the echo server how many queries it has answered. Reading the counter does not add to
    // it: after one address query the answer is 1.
    int Requests() {
        HINTERNET session = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        HINTERNET request = InternetOpenUrlA(session, server.Url("/count").c_str(), nullptr, 0, 0, 0);
        char text[32] = "";
        DWORD got = 0;
        // One byte is held back so that the terminator below always fits.
        InternetReadFile(request, text, sizeof text - 1, &got);
        text[got] = '\0';
        InternetCloseHandle(request);
        InternetCloseHandle(session);
        return std::atoi(text);
    }
    // Each call uses a fresh NetLibrary, so nothing is cached from an earlier URL. Asking twice
    // checks that the second answer equals the first, even when that is empty.
    std::string Query(const std::string& url) {
        ke2net::NetLibrary lib;
        ke2net::NetworkSettings settings;
        settings.echoUrl = url;
        lib.Init(nullptr, ke2net::NetworkLimits(), settings);
        std::string first = lib.ExternalIp();
        EXPECT_EQ(lib.ExternalIp(), first);
        return first;
    }
    // Built anew for each test, so the request count starts from 0.
    ke2test::EchoServer server;
};

} // namespace

TEST_F(NetExternalIp, TheAddressComesFromTheServiceInNetworkIniOnceAProcess) {
    ASSERT_NE(server.Port(), 0);
    WriteFile("_res\\settings\\network.ini", "[NETWORK]\nEchoUrl=" + server.Url("/") + "\n");
    iKestraneEngine2_Raknet_Init(nullptr);
    EXPECT_EQ(iNetExternalIp(), "203.0.113.7");
    EXPECT_EQ(iNetExternalIp(), "203.0.113.7");
    EXPECT_EQ(Requests(), 1);
    iKestraneEngine2_Raknet_Exit();
}

TEST_F(NetExternalIp, OnlyTheFirst128BytesAreKeptAndAFailureIsEmptyForGood) {
    ASSERT_NE(server.Port(), 0);
    // The reply is longer than what is kept, and the result is cut at 128 characters.
    EXPECT_EQ(Query(server.Url("/long")), std::string(128, '9'));
    EXPECT_EQ(Query(server.Url("/fail")), "");
    EXPECT_EQ(Requests(), 2); // one each, the second calls answered from the cache
    EXPECT_EQ(Query("http://127.0.0.1:1/"), "");
}
