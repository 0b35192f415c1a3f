/*
 * Decides reachability from the system's interface list and its two route tables. Unless an answer
 * has been forced, each query reads them afresh, so nothing is cached between calls. A route line
 * counts only when its interface is in the up set, its flags are usable and its destination is not
 * a local one; the first such line settles the answer.
 */
#include "runtime/net/HostNetwork.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <sstream>

namespace {

constexpr unsigned long ROUTE_UP = 0x0001;      // RTF_UP
constexpr unsigned long ROUTE_REJECT = 0x0200;  // RTF_REJECT: an unreachable marker, not a way out

// A file that cannot be opened gives an empty string, which HasRouteThrough takes as a table it
// could not read.
std::string ReadAll(const char* file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Usable(unsigned long flags) { return (flags & ROUTE_UP) && !(flags & ROUTE_REJECT); }

// Destination and mask are little-endian hex words: 169.254.0.0/16 reads "0000FEA9".
bool Ipv4LinkLocal(unsigned long destination) { return (destination & 0xFFFF) == 0xFEA9; }

bool Ipv4Route(const std::string& table, const std::set<std::string>& up) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string iface, destination, gateway, flags;
        // A short line or an interface outside the set is dropped before its numbers are parsed.
        // Flags of 0003 pass Usable, while 0201 fails on the reject bit.
        if (!(f >> iface >> destination >> gateway >> flags) || !up.count(iface)) continue;
        if (Usable(std::stoul(flags, nullptr, 16)) && !Ipv4LinkLocal(std::stoul(destination, nullptr, 16))) return true;
    }
    return false;
}

bool Ipv6Route(const std::string& table, const std::set<std::string>& up) {
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flags, iface;
        if (!(f >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >> use >> flags >> iface))
            continue;
        if (!up.count(iface) || destination.size() != 32) continue;
        // The link-local block fe80::/10 fixes only the top ten bits, so the third hex digit runs
        // from 8 to b.
        const bool linkLocal = destination.compare(0, 3, "fe8") == 0 || destination.compare(0, 3, "fe9") == 0 ||
                               destination.compare(0, 3, "fea") == 0 || destination.compare(0, 3, "feb") == 0;
        const bool multicast = destination.compare(0, 2, "ff") == 0;
        if (Usable(std::stoul(flags, nullptr, 16)) && !linkLocal && !multicast) return true;
    }
    return false;
}

}  // namespace

std::set<std::string> UpInterfaces() {
    std::set<std::string> up;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return up;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // The list has an entry per address, so a name can come up repeatedly; the set keeps it
        // once.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) up.insert(a->ifa_name);
    }
    freeifaddrs(list);
    return up;
}

bool HasRouteThrough(const std::string& ipv4Routes, const std::string& ipv6Routes, const std::set<std::string>& up) {
    // Tested before the empty-table case, so unreadable tables do not count as a network when no
    // interface is up.
    if (up.empty()) return false;
    if (ipv4Routes.empty() && ipv6Routes.empty()) return true;
    try {
        return Ipv4Route(ipv4Routes, up) || Ipv6Route(ipv6Routes, up);
    } catch (const std::exception&) {  // a table we cannot read says nothing either way
        return false;
    }
}

bool HostNetwork::IsReachable() const {
    if (forced_) return *forced_;
    return HasRouteThrough(ReadAll("/proc/net/route"), ReadAll("/proc/net/ipv6_route"), UpInterfaces());
}
