// The network library's message decoding, as a hostile peer's bytes meet it. The first byte picks
// the message: a values message for every client's range or one client's, a chat relay or a slot
// assignment; the rest is the message after its identifier.
#include "fuzz_support.h"
#include "net_values.h"

namespace {
ke2net::NetValueTables gTables;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gTables.Allocate(ke2net::NetworkLimits{});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    RakNet::BitStream in(data + 1, static_cast<uint32_t>(size - 1), false);
    const ke2net::NetworkLimits& limits = gTables.Limits();
    ke2net::NetFlatRange ranges[ke2net::kNetTypeCount];
    switch (data[0] % 4) {
    case 0:
    case 1: {
        const int client = data[0] % 4 == 0 ? -1 : 3;
        for (int t = 0; t < ke2net::kNetTypeCount; ++t)
            ranges[t] = client < 0
                            ? ke2net::NetFlatRange{0, limits.Entries(t)}
                            : ke2net::NetFlatRange{client * limits.Width(t), (client + 1) * limits.Width(t)};
        gTables.ReadMessage(in, ranges);
        break;
    }
    case 2: {
        char sender[1024], text[1024];
        uint64_t nid;
        if (in.ReadString(sender, sizeof sender) && in.ReadString(text, sizeof text)) in.Read(nid);
        break;
    }
    default: {
        int32_t slot;
        char address[1024], port[1024], name[1024];
        bool inUse, isFree;
        uint64_t nid;
        if (in.Read(slot) && in.ReadString(address, sizeof address) && in.ReadString(port, sizeof port) &&
            in.ReadString(name, sizeof name) && in.ReadBit(inUse) && in.ReadBit(isFree))
            in.Read(nid);
        break;
    }
    }
    return 0;
}
