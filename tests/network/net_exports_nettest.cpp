// The exported interface, and a session between this process and a client in another one: the
// test starts this same program again, filtered to NetPeerProcess.ClientRole.
#include "KestraneEngine2_RakNet.h"

#include "network/net_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// POSIX leaves the declaration of environ to the program.
extern char** environ;

using ke2test::ExpectEveryType;
using ke2test::SetEveryType;
using ke2test::Text;

namespace {

// Carries the server's port to the second process. Its presence also tells ClientRole that it was
// started as the peer.
const char kPeerPortVariable[] = "KE2_NET_PEER_PORT";

// The exported members of each value family, picked by the value's type.
void ServerSet(int v, int i, int c) {
    iNetServerValueIntSet(v, i, c);
}
void ServerSet(float v, int i, int c) {
    iNetServerValueFloatSet(v, i, c);
}
// The overloads take their value by copy, so the address passed on is good only for the duration
// of the call.
void ServerSet(D3DXVECTOR2 v, int i, int c) {
    iNetServerValueVec2Set(&v, i, c);
}
void ServerSet(D3DXVECTOR3 v, int i, int c) {
    iNetServerValueVec3Set(&v, i, c);
}
void ServerSet(D3DXVECTOR4 v, int i, int c) {
    iNetServerValueVec4Set(&v, i, c);
}
// A quaternion holds four floats like D3DXVECTOR4, but being a separate type it selects its own
// family here.
void ServerSet(D3DXQUATERNION v, int i, int c) {
    iNetServerValueQuatSet(&v, i, c);
}
void ServerSet(D3DXMATRIX v, int i, int c) {
    iNetServerValueMatrixSet(&v, i, c);
}
void ServerSet(std::string v, int i, int c) {
    iNetServerValueStringSet(v, i, c);
}
// The getters take a reference, so the type of the caller's variable picks the overload and an
// unanswered receive leaves that variable as it was.
void ServerGet(int& v, int i, int c) {
    iNetServerValueIntReceive(v, i, c);
}
void ServerGet(float& v, int i, int c) {
    iNetServerValueFloatReceive(v, i, c);
}
void ServerGet(D3DXVECTOR2& v, int i, int c) {
    iNetServerValueVec2Receive(&v, i, c);
}
void ServerGet(D3DXVECTOR3& v, int i, int c) {
    iNetServerValueVec3Receive(&v, i, c);
}
void ServerGet(D3DXVECTOR4& v, int i, int c) {
    iNetServerValueVec4Receive(&v, i, c);
}
void ServerGet(D3DXQUATERNION& v, int i, int c) {
    iNetServerValueQuatReceive(&v, i, c);
}
void ServerGet(D3DXMATRIX& v, int i, int c) {
    iNetServerValueMatrixReceive(&v, i, c);
}
void ServerGet(std::string& v, int i, int c) {
    iNetServerValueStringReceive(v, i, c);
}
// A client names no machine when it sets a value, unlike the server overloads, which take the
// client index as well.
void ClientSet(int v, int i) {
    iNetClientValueIntSet(v, i);
}
void ClientSet(float v, int i) {
    iNetClientValueFloatSet(v, i);
}
void ClientSet(D3DXVECTOR2 v, int i) {
    iNetClientValueVec2Set(&v, i);
}
void ClientSet(D3DXVECTOR3 v, int i) {
    iNetClientValueVec3Set(&v, i);
}
void ClientSet(D3DXVECTOR4 v, int i) {
    iNetClientValueVec4Set(&v, i);
}
void ClientSet(D3DXQUATERNION v, int i) {
    iNetClientValueQuatSet(&v, i);
}
void ClientSet(D3DXMATRIX v, int i) {
    iNetClientValueMatrixSet(&v, i);
}
void ClientSet(std::string v, int i) {
    iNetClientValueStringSet(v, i);
}
void ClientGet(int& v, int i, int c) {
    iNetClientValueIntReceive(v, i, c);
}
void ClientGet(float& v, int i, int c) {
    iNetClientValueFloatReceive(v, i, c);
}
void ClientGet(D3DXVECTOR2& v, int i, int c) {
    iNetClientValueVec2Receive(&v, i, c);
}
void ClientGet(D3DXVECTOR3& v, int i, int c) {
    iNetClientValueVec3Receive(&v, i, c);
}
void ClientGet(D3DXVECTOR4& v, int i, int c) {
    iNetClientValueVec4Receive(&v, i, c);
}
void ClientGet(D3DXQUATERNION& v, int i, int c) {
    iNetClientValueQuatReceive(&v, i, c);
}
void ClientGet(D3DXMATRIX& v, int i, int c) {
    iNetClientValueMatrixReceive(&v, i, c);
}
void ClientGet(std::string& v, int i, int c) {
    iNetClientValueStringReceive(v, i, c);
}

// Runs the library's update until done() holds or the time is up.
template <typename F> bool UpdateUntil(F&& done, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Updating comes first, so done() is tried at least once even with no time left. It runs
        // once per update and may consume a chat message, so its first true result has to end the
        // loop.
        iKestraneEngine2_Raknet_Update();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class NetExports : public ke2test::TempDirTest {
  protected:
    void TearDown() override {
        // Runs even when an ASSERT leaves the test body early, so no session is carried into the
        // next test.
        iKestraneEngine2_Raknet_Exit();
        TempDirTest::TearDown();
    }
};

} // namespace

TEST_F(NetExports, LimitsComeFromArraysIniAndQueriesOutsideASessionAreQuiet) {
    WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\nNetworkClientConnection=3\n");
    // Init reads the limits, so the file has to be written before this call.
    iKestraneEngine2_Raknet_Init(nullptr);
    EXPECT_EQ(iNetServerMaxClientCount(), 3);
    iNetStop(); // no session: nothing to do
    EXPECT_FALSE(iNetMachineIsServer() || iNetMachineIsClient() || iNetworkIsActive());
    EXPECT_FALSE(iNetServerNewConnectionMade() || iNetClientConnectedToServer() ||
                 iNetClientServerHasClosed() || iNetClientServerIsFull() || iNetClientUsingInvalidPassword());
    EXPECT_EQ(iNetClientMachineId(), -1);
    EXPECT_EQ(iNetServerConnectedClientCount(), 0);
    // 9 is a marker: without a session neither receive may write to its output.
    int v = 9;
    iNetServerValueIntReceive(v, 0, 0);
    iNetClientValueIntReceive(v, 0, 0);
    EXPECT_EQ(v, 9);
    // Null pointers have to be tolerated here; getting past these two calls is the whole check.
    iNetServerValueVec3Set(nullptr, 0, 0);
    iNetClientValueQuatReceive(nullptr, 0, 0);
    char s[1024] = "kept", t[1024] = "kept";
    EXPECT_FALSE(iNetServerChatReceive(s, t));
    iNetServerGetClientMachineName(s, 0);
    EXPECT_STREQ(s, "kept");

    // Init again reads the file again.
    WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\nNetworkClientConnection=5\n");
    iKestraneEngine2_Raknet_Init(nullptr);
    EXPECT_EQ(iNetServerMaxClientCount(), 5);
}

TEST_F(NetExports, AClientInAnotherProcessExchangesEveryTypeAndChats) {
    iKestraneEngine2_Raknet_Init(nullptr);
    std::string port = ke2test::FreeUdpPort();
    iNetServerStart(Text(port), Text("BRAMBLE"));
    ASSERT_TRUE(iNetMachineIsServer());

    std::string variable = std::string(kPeerPortVariable) + "=" + port;
    // Only the pointers are copied. The added entry points into variable, which therefore has to
    // stay alive and unchanged until the spawn, and the final null ends the list.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
    std::string filter = "--gtest_filter=NetPeerProcess.ClientRole";
    // On Linux this link names the running program, so the child runs the same test binary
    // wherever it was built.
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter.data(), nullptr};
    pid_t child = -1;
    // posix_spawn returns the error number itself, with 0 for success.
    ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, env.data()), 0);

    char name[1024] = "";
    // The name appearing at index 0 is the sign that the client has joined; values set for client
    // 0 come only after that.
    ASSERT_TRUE(UpdateUntil([&] {
        iNetServerGetClientMachineName(name, 0);
        return std::strcmp(name, "Remote") == 0;
    }));
    EXPECT_TRUE(iNetServerNewConnectionMade());
    SetEveryType([](auto v, int index) { ServerSet(v, index, 0); }, 0);
    iNetServerValuesToClientsBroadcast();

    char sender[1024] = "", text[1024] = "";
    // "done" is sent after the client's values, so its arrival is the cue to check them. Any other
    // message received meanwhile is dropped.
    ASSERT_TRUE(
        UpdateUntil([&] { return iNetServerChatReceive(sender, text) && std::strcmp(text, "done") == 0; }));
    EXPECT_STREQ(sender, "Remote");
    ExpectEveryType([](auto& out, int index) { ServerGet(out, index, 0); }, 0);
    iNetServerChatSend(Text("bye"), -1);

    int status = -1;
    // WNOHANG keeps the wait from blocking, so the library goes on being updated while the client
    // receives "bye" and shuts down.
    ASSERT_TRUE(UpdateUntil([&] { return waitpid(child, &status, WNOHANG) == child; }));
    // A googletest program exits with a nonzero code when a test fails, so this also brings the
    // client's own expectations into this test.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(UpdateUntil([&] { return iNetServerConnectedClientCount() == 0; }));
    // The departure is announced as a chat message, which is read after the client count has
    // dropped to 0.
    ASSERT_TRUE(iNetServerChatReceive(sender, text));
    EXPECT_STREQ(text, "Remote Has left the session.");
}

// The other process's side of the test above; skipped when run on its own.
TEST(NetPeerProcess, ClientRole) {
    const char* port = std::getenv(kPeerPortVariable);
    if (!port) GTEST_SKIP() << "started by NetExports.AClientInAnotherProcessExchangesEveryTypeAndChats";
    iKestraneEngine2_Raknet_Init(nullptr);
    iNetClientStart(Text("127.0.0.1"), Text(port), Text("BRAMBLE"), Text("0"), Text("Remote"));
    ASSERT_TRUE(iNetMachineIsClient());
    ASSERT_TRUE(UpdateUntil([] { return iNetClientMachineId() == 0 && iNetClientConnectedToServer(); }));
    // String value 1 reading "name 0" is taken as the sign that the server's broadcast has
    // arrived. The string starts empty on each try, so an old result can't pass.
    ASSERT_TRUE(UpdateUntil([] {
        std::string s;
        iNetClientValueStringReceive(s, 1, 0);
        return s == "name 0";
    }));
    ExpectEveryType([](auto& out, int index) { ClientGet(out, index, 0); }, 0);
    // The client's own values are set only after the received ones are checked, and they are sent
    // before "done", which the server takes as its cue to read them.
    SetEveryType([](auto v, int index) { ClientSet(v, index); }, 0);
    iNetClientValuesToServerSend();
    iNetClientChatSend(Text("done"));
    char sender[1024] = "", text[1024] = "";
    ASSERT_TRUE(
        UpdateUntil([&] { return iNetClientChatReceive(sender, text) && std::strcmp(text, "bye") == 0; }));
    EXPECT_STREQ(sender, "Server");
    // A plain TEST has no fixture to do this, and the server is waiting for both the disconnect
    // and the end of this process.
    iKestraneEngine2_Raknet_Exit();
}
