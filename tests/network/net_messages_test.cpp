// The connectionless message decoder: the sessions' readers on plain bytes.
#include "net_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ke2net;
using RakNet::BitStream;

namespace {

std::vector<unsigned char> Bytes(const BitStream& bs) {
    return std::vector<unsigned char>(bs.GetData(), bs.GetData() + bs.GetNumberOfBytesUsed());
}

BitStream SlotAssign() {
    BitStream bs;
    bs.Write<unsigned char>(ID_SLOT_ASSIGN);
    bs.Write<int32_t>(2);
    bs.WriteString("127.0.0.1");
    bs.WriteString("6002");
    bs.WriteString("NULL");
    bs.Write1();
    bs.Write0();
    bs.Write<uint64_t>(9);
    return bs;
}

BitStream ClientLine(unsigned char id, const std::string& text) {
    BitStream bs;
    bs.Write(id);
    bs.Write<int32_t>(1);
    bs.WriteString(text.data(), text.size());
    bs.Write<uint64_t>(4);
    return bs;
}

BitStream Chat(const std::string& text) {
    BitStream bs;
    bs.Write<unsigned char>(ID_CHAT_TO_CLIENTS);
    bs.WriteString("Server");
    bs.WriteString(text.data(), text.size());
    return bs;
}

} // namespace

TEST(NetMessages, TheDecoderReadsEachMessageWholeAndRefusesCutOrOversizeOnes) {
    NetworkLimits limits;
    limits.maxClients = 2;
    NetValueTables tables, sender;
    tables.Allocate(limits);
    sender.Allocate(limits);
    NetFlatRange all[kNetTypeCount];
    for (int t = 0; t < kNetTypeCount; ++t)
        all[t] = {0, limits.Entries(t)};
    sender.Queue<int32_t>(3, 77);
    sender.Queue(1, std::string("Anna"));
    BitStream values;
    sender.WritePending(values, ID_VALUES_TO_CLIENTS);

    struct Case {
        const char* what;
        BitStream msg;
        unsigned char id;
    };
    Case cases[] = {
        {"slot assignment", SlotAssign(), ID_SLOT_ASSIGN},
        {"hello", ClientLine(ID_CLIENT_HELLO, "Anna"), ID_CLIENT_HELLO},
        {"chat to the server", ClientLine(ID_CHAT_TO_SERVER, "go"), ID_CHAT_TO_SERVER},
        {"chat to the clients", Chat("hi"), ID_CHAT_TO_CLIENTS},
        {"values", values, ID_VALUES_TO_CLIENTS},
        {"a name that does not fit", ClientLine(ID_CLIENT_HELLO, std::string(1024, 'n')), 0},
        {"a notice", BitStream(), 0},
    };
    cases[6].msg.Write<unsigned char>(RakNet::ID_NEW_INCOMING_CONNECTION);
    for (Case& c : cases) {
        std::vector<unsigned char> b = Bytes(c.msg);
        EXPECT_EQ(NetMessageDecode(b.data(), static_cast<uint32_t>(b.size()), tables, all), c.id) << c.what;
        if (!c.id || c.id == ID_CHAT_TO_CLIENTS) continue; // a chat line's tail is optional
        for (size_t cut = 0; cut < b.size(); ++cut)
            EXPECT_EQ(NetMessageDecode(b.data(), static_cast<uint32_t>(cut), tables, all), 0)
                << c.what << cut;
    }
    int32_t v = 0;
    std::string s;
    EXPECT_TRUE(tables.Received(3, v) && v == 77);
    EXPECT_TRUE(tables.Received(1, s) && s == "Anna");

    // A time-stamped message is read from after its stamp; a stamp with nothing after it is no message.
    BitStream stamped;
    stamped.Write<unsigned char>(RakNet::ID_TIMESTAMP);
    stamped.Write<uint64_t>(5);
    std::vector<unsigned char> chat = Bytes(Chat("late"));
    stamped.WriteAlignedBytes(chat.data(), static_cast<uint32_t>(chat.size()));
    std::vector<unsigned char> b = Bytes(stamped);
    EXPECT_EQ(NetMessageDecode(b.data(), static_cast<uint32_t>(b.size()), tables, all), ID_CHAT_TO_CLIENTS);
    EXPECT_EQ(NetMessageDecode(b.data(), 9, tables, all), 0);
    EXPECT_EQ(NetMessageDecode(nullptr, 0, tables, all), 0);
}
