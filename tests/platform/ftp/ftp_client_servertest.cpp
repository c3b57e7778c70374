// The FTP session against a real local server: login, binary transfers, rename over a file,
// failures that leave nothing behind, and arguments that could smuggle in a second command.
#include "ftp/ftp_client.h"

#include "support/ftp_server.h"
#include "support/script_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

class FtpClientTest : public ke2test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::filesystem::create_directories("served/#dir");
        std::filesystem::create_directories("local");
        server_ = std::make_unique<ke2test::FtpServer>(dir_ + "/served", "tester", "pw-1");
        ASSERT_NE(server_->Port(), 0);
    }
    void TearDown() override {
        server_.reset();
        TempDirTest::TearDown();
    }
    bool Open(ftp::FtpClient& c, const char* password = "pw-1") {
        return c.Connect("127.0.0.1", server_->Port()) && c.Login("tester", password, "");
    }
    std::unique_ptr<ke2test::FtpServer> server_;
};

} // namespace

TEST_F(FtpClientTest, OnlyAnAcceptedLoginCounts) {
    ftp::FtpClient c;
    EXPECT_FALSE(Open(c, "wrong"));
    EXPECT_FALSE(c.IsLoggedIn());
    EXPECT_FALSE(c.Store("x", "/a.bin")); // nothing goes through without a login
    EXPECT_TRUE(Open(c));
    EXPECT_TRUE(c.IsLoggedIn());

    ftp::FtpClient nobody;
    EXPECT_TRUE(nobody.Connect("127.0.0.1", 1));
    EXPECT_FALSE(nobody.Login("tester", "pw-1", ""));
    EXPECT_FALSE(nobody.Connect("host\r\nname", 21));
    EXPECT_FALSE(nobody.Connect("127.0.0.1", 0));
}

TEST_F(FtpClientTest, BinaryTransfersRenameAndDelete) {
    ftp::FtpClient c;
    ASSERT_TRUE(Open(c));
    const std::string bytes("a\r\nb\0c\n", 7);
    ASSERT_TRUE(c.Store(bytes, "/#dir/one.bin"));
    EXPECT_EQ(ReadFile("served/#dir/one.bin"), bytes); // image mode: no line-end changes

    int64_t size = 0;
    EXPECT_TRUE(c.Size("/#dir/one.bin", size));
    EXPECT_EQ(size, 7);
    EXPECT_FALSE(c.Size("/#dir/none.bin", size));

    std::string names;
    ASSERT_TRUE(c.List("/#dir", names));
    EXPECT_NE(names.find("one.bin"), std::string::npos);

    ASSERT_TRUE(c.Retrieve("/#dir/one.bin", "local\\copy.bin", 7));
    EXPECT_EQ(ReadFile("local/copy.bin"), bytes);

    // Rename replaces an existing file in one step.
    ASSERT_TRUE(c.Store("new", "/#dir/two.tmp"));
    EXPECT_TRUE(c.Rename("/#dir/two.tmp", "/#dir/one.bin"));
    EXPECT_EQ(ReadFile("served/#dir/one.bin"), "new");
    EXPECT_FALSE(std::filesystem::exists("served/#dir/two.tmp"));

    EXPECT_TRUE(c.Delete("/#dir/one.bin"));
    EXPECT_FALSE(std::filesystem::exists("served/#dir/one.bin"));
    EXPECT_FALSE(c.Delete("/#dir/one.bin"));
    EXPECT_TRUE(c.Store("still here", "/#dir/three.bin")); // the session survives a refused command
}

TEST_F(FtpClientTest, AFailedOrOversizedDownloadLeavesTheLocalFileAlone) {
    ftp::FtpClient c;
    ASSERT_TRUE(Open(c));
    WriteFile("local/keep.bin", "old");
    EXPECT_FALSE(c.Retrieve("/#dir/missing.bin", "local\\keep.bin", 100));
    EXPECT_EQ(ReadFile("local/keep.bin"), "old");

    ASSERT_TRUE(c.Store(std::string(100, 'x'), "/#dir/big.bin"));
    EXPECT_FALSE(c.Retrieve("/#dir/big.bin", "local\\keep.bin", 99));
    EXPECT_EQ(ReadFile("local/keep.bin"), "old");
    EXPECT_FALSE(c.Retrieve("/#dir/big.bin", "local\\fresh.bin", 99));
    EXPECT_FALSE(std::filesystem::exists("local/fresh.bin"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("local"), {}), 1); // no part files
}

TEST_F(FtpClientTest, ArgumentsWithLineBreaksOrNulNeverReachTheServer) {
    ftp::FtpClient c;
    ASSERT_TRUE(Open(c));
    ASSERT_TRUE(c.Store("victim", "/#dir/victim.bin"));
    const std::string hostile[] = {"/#dir/a\r\nDELE /#dir/victim.bin", "/#dir/a\nDELE /#dir/victim.bin",
                                   std::string("/#dir/a\0b", 9), "#dir/relative.bin", ""};
    for (const std::string& path : hostile) {
        EXPECT_FALSE(c.Store("x", path));
        EXPECT_FALSE(c.Delete(path));
        EXPECT_FALSE(c.Rename("/#dir/victim.bin", path));
        EXPECT_FALSE(c.Rename(path, "/#dir/x.bin"));
        int64_t size;
        EXPECT_FALSE(c.Size(path, size));
    }
    EXPECT_EQ(ReadFile("served/#dir/victim.bin"), "victim");
    EXPECT_FALSE(c.Login("tester\r\nDELE /#dir/victim.bin", "pw-1", ""));
    EXPECT_EQ(ReadFile("served/#dir/victim.bin"), "victim");
}

namespace {

using Clock = std::chrono::steady_clock;

// Against a server that never answers QUIT, or answers it with "221-" lines without end, the quit
// waits no longer than the session's deadline or the operation time-out, and not at all once the
// session is cancelled.
TEST(FtpHostileServerTest, QuitEndsWithinTheSessionsBoundWhateverTheServerDoes) {
    for (const char* mode : {"noquit", "quitlines"}) {
        ke2test::ScriptServer server("support/hostile_ftp_server.py", {mode});
        ASSERT_NE(server.Port(), 0);
        const struct {
            const char* name;
            bool deadline, cancel;
            std::chrono::milliseconds most;
        } cases[] = {{"deadline in 2 s", true, false, std::chrono::milliseconds(3000)},
                     {"1.5 s time-out", false, false, std::chrono::milliseconds(2500)},
                     {"cancelled", false, true, std::chrono::milliseconds(500)}};
        for (const auto& c : cases) {
            ftp::FtpClient client;
            client.TimeoutSet(std::chrono::milliseconds(1500));
            if (c.deadline) client.DeadlineSet(Clock::now() + std::chrono::seconds(2));
            ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
            ASSERT_TRUE(client.Login("anyone", "any", "")) << mode << ", " << c.name;
            if (c.cancel) client.Cancel();
            const auto start = Clock::now();
            client.Quit();
            EXPECT_LT(Clock::now() - start, c.most) << mode << ", " << c.name;
        }
    }
}

// A server that drips its replies a byte at a time: the login fails at the deadline, the quit
// after it costs nothing more, and a cancel from another thread ends a login at once.
TEST(FtpHostileServerTest, ADrippingServerCostsNoMoreThanTheDeadline) {
    ke2test::ScriptServer server("support/hostile_ftp_server.py", {"drip"});
    ASSERT_NE(server.Port(), 0);
    auto start = Clock::now();
    {
        ftp::FtpClient client;
        client.DeadlineSet(start + std::chrono::seconds(2));
        ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
        EXPECT_FALSE(client.Login("anyone", "any", ""));
        client.Quit();
    }
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3500));

    ftp::FtpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    std::thread cancel([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.Cancel();
    });
    start = Clock::now();
    EXPECT_FALSE(client.Login("anyone", "any", ""));
    client.Quit();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    cancel.join();
}

} // namespace
