#pragma once
// Whether the device can reach the network.
class Network {
public:
    virtual ~Network() = default;
    virtual bool IsReachable() const = 0;
};
