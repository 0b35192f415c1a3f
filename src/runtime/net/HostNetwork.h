#pragma once
// Network reachability as the operating system reports it: some interface other than loopback
// is up and running and carries a usable route. Nothing is sent; the game never opens a socket.
#include <optional>
#include <set>
#include <string>

#include "platform/Network.h"

class HostNetwork : public Network {
public:
    bool IsReachable() const override;
    // From now on report this instead of asking the system (offline runs, scripts, tests).
    void Force(bool reachable) { forced_ = reachable; }

private:
    std::optional<bool> forced_;
};

// Names of the interfaces that are up and running, loopback left out.
std::set<std::string> UpInterfaces();

// Whether one of the tables routes anywhere but link-local or multicast through an interface of
// `up`. The texts are /proc/net/route (a header line, then Iface Destination Gateway Flags ...)
// and /proc/net/ipv6_route (Destination PrefixLength ... Flags Iface); either may be empty. When
// both are (a system that does not let us read them), an interface that is up is taken as enough.
bool HasRouteThrough(const std::string& ipv4Routes, const std::string& ipv6Routes, const std::set<std::string>& up);
