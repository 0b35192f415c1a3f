// Reachability from the system's interface and route tables.
#include <gtest/gtest.h>

#include "runtime/net/HostNetwork.h"

namespace {

// Alone, this is a table that was read and holds no routes, which gives false; an empty string
// stands for a table that cannot be read.
const std::string V4_HEADER = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Addresses are hex with their bytes reversed: 0000FEA9 reads as A9 FE 00 00, that is 169.254.0.0.
// The mask is zero in each row, even for a subnet.
std::string V4(const std::string& iface, const std::string& destination, const std::string& flags) {
    return iface + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t0\t00000000\t0\t0\t0\n";
}

// Here the destination is in plain byte order, the 40 is a hex prefix length of 64, and the
// interface comes last.
std::string V6(const std::string& destination, const std::string& flags, const std::string& iface) {
    return destination + " 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000001 00000000 " +
           flags + "     " + iface + "\n";
}

TEST(HostNetwork, ARouteThroughAnInterfaceThatIsUpCounts) {
    const std::set<std::string> eth{"eth0"};
    struct Case {
        const char* what;
        std::string v4, v6;
        std::set<std::string> up;
        bool reachable;
    };
    // Flag bit 1 means up, 2 gateway and hex 200 reject, so 0003 counts, 0002 is not up and 0201
    // is up but rejecting. When neither table can be read, an interface that is up is enough for
    // true.
    const Case cases[] = {
        {"default route on eth0", V4_HEADER + V4("eth0", "00000000", "0003"), "", eth, true},
        {"subnet route on eth0", V4_HEADER + V4("eth0", "000200C0", "0001"), "", eth, true},
        {"no interface up", V4_HEADER + V4("eth0", "00000000", "0003"), "", {}, false},
        {"route through an interface that is down", V4_HEADER + V4("wlan0", "00000000", "0003"), "", eth, false},
        {"route not up", V4_HEADER + V4("eth0", "00000000", "0002"), "", eth, false},
        {"reject route", V4_HEADER + V4("eth0", "00000000", "0201"), "", eth, false},
        {"only the link-local 169.254/16", V4_HEADER + V4("eth0", "0000FEA9", "0001"), "", eth, false},
        {"header only", V4_HEADER, "", eth, false},
        {"tables that cannot be read", "", "", eth, true},
        {"tables that cannot be read, nothing up", "", "", {}, false},
        {"garbage", V4_HEADER + "eth0 zz qq ww\n", "", eth, false},
        {"IPv6 global route", V4_HEADER, V6("fd000000000000000000000000000000", "00000001", "eth0"), eth, true},
        {"IPv6 link-local only", V4_HEADER, V6("fe800000000000000000000000000000", "00000001", "eth0"), eth, false},
        {"IPv6 multicast only", V4_HEADER, V6("ff000000000000000000000000000000", "00000001", "eth0"), eth, false},
        {"IPv6 reject route", V4_HEADER, V6("00000000000000000000000000000000", "00200200", "eth0"), eth, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasRouteThrough(c.v4, c.v6, c.up), c.reachable) << c.what;
}

TEST(HostNetwork, LoopbackIsNeverAnInterfaceThatIsUp) {
    // This asks the real host, whose interfaces vary, so only the absence of lo is checked.
    EXPECT_EQ(UpInterfaces().count("lo"), 0u);
}

TEST(HostNetwork, AForcedAnswerReplacesTheSystems) {
    HostNetwork network;
    // Both answers are forced, since one alone could match what the system says anyway.
    network.Force(false);
    EXPECT_FALSE(network.IsReachable());
    network.Force(true);
    EXPECT_TRUE(network.IsReachable());
}

}  // namespace
