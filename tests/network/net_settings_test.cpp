/*
 * Checks what the network limits and settings become when their ini files under _res\settings are
 * missing, partial or extreme. The tests write a small file, call NetworkLimitsRead or
 * NetworkSettingsRead and compare the returned struct. Some read again after a further write, and
 * the new contents must show, so a result may not linger from an earlier read.
 */
#include "net_settings.h"

#include "support/test_support.h"

using namespace ke2net;

namespace {

class NetSettings : public ke2test::TempDirTest {};

const char kArrays[] = "_res\\settings\\arrays.ini";

} // namespace

// Whether the file or only its keys are missing, the defaults keep the game's value slots; a
// missing file allows 100 clients, a file without the key 8.
TEST_F(NetSettings, MissingFileOrKeysKeepRoomForTheGamesValues) {
    NetworkLimits none = NetworkLimitsRead();
    WriteFile(kArrays, "[OBJECT LIMITS]\nMesh=1000\n");
    NetworkLimits noKeys = NetworkLimitsRead();
    EXPECT_EQ(none.maxClients, 100);
    EXPECT_EQ(noKeys.maxClients, 8);
    for (const NetworkLimits& l : {none, noKeys}) {
        EXPECT_EQ(l.Width(kNetInt), 2000);
        for (int t = kNetFloat; t < kNetTypeCount; ++t)
            EXPECT_EQ(l.Width(t), 100) << t;
    }
}

// Zero, a negative number and text that is no number all come out as 1, here from 0, -5 and abc.
// The last expected width, 100, is the default of the string type, whose key this file leaves out.
TEST_F(NetSettings, KeysAreReadWithNonPositiveValuesRaisedToOne) {
    WriteFile(kArrays, "[OBJECT LIMITS]\nNetworkClientConnection=3\nNetworkPacketValueInt=0\n"
                       "NetworkPacketValueFloat=-5\nNetworkPacketValueVec2=abc\nNetworkPacketValueVec3=70\n"
                       "NetworkPacketValueVec4=7\nNetworkPacketValueQuat=41\nNetworkPacketValueMatrix=2\n");
    NetworkLimits l = NetworkLimitsRead();
    EXPECT_EQ(l.maxClients, 3);
    const int expect[kNetTypeCount] = {1, 1, 1, 70, 7, 41, 2, 100};
    for (int t = 0; t < kNetTypeCount; ++t)
        EXPECT_EQ(l.Width(t), expect[t]) << t;
    // Entries is the width times the client count: 70 * 3 = 210.
    EXPECT_EQ(l.Entries(kNetVec3), 210);
}

TEST_F(NetSettings, HugeLimitsAreCappedSoFlatIndicesStayInRange) {
    // Multiplied as they stand, these two would overflow a 32-bit int, so the product has to be
    // bounded while the width stays usable.
    WriteFile(kArrays, "[OBJECT LIMITS]\nNetworkClientConnection=999999\nNetworkPacketValueInt=2000000000\n");
    NetworkLimits l = NetworkLimitsRead();
    EXPECT_EQ(l.maxClients, kMaxClientsLimit);
    EXPECT_LE(l.Entries(kNetInt), kMaxEntriesLimit);
    EXPECT_GE(l.Width(kNetInt), 1);
}

TEST_F(NetSettings, EchoAddressAndSessionPasswordComeFromNetworkIni) {
    NetworkSettings defaults = NetworkSettingsRead();
    EXPECT_EQ(defaults.echoUrl, "https://api.ipify.org/");
    EXPECT_FALSE(defaults.passwordSet);

    WriteFile("_res\\settings\\network.ini", "[NETWORK]\nEchoUrl=http://127.0.0.1:9/ip\nSessionPassword=\n");
    NetworkSettings empty = NetworkSettingsRead();
    EXPECT_EQ(empty.echoUrl, "http://127.0.0.1:9/ip");
    EXPECT_TRUE(empty.passwordSet); // an empty password is a password
    EXPECT_EQ(empty.password, "");

    WriteFile("_res\\settings\\network.ini", "[NETWORK]\nSessionPassword=heron\n");
    NetworkSettings set = NetworkSettingsRead();
    EXPECT_TRUE(set.passwordSet);
    EXPECT_EQ(set.password, "heron");
}
