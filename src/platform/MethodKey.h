#pragma once
// Identifies a member function so that delayed calls and click listeners can be cancelled by
// (object, method), the way the logic names them.
#include <cstring>
#include <string>

class MethodKey {
public:
    MethodKey() = default;
    template <class M>
    static MethodKey Of(M method) {
        MethodKey k;
        k.bytes_.assign(reinterpret_cast<const char*>(&method), sizeof(method));
        return k;
    }
    static MethodKey Named(const std::string& name) {
        MethodKey k;
        k.bytes_ = "name:" + name;
        return k;
    }
    bool operator==(const MethodKey&) const = default;

private:
    std::string bytes_;
};
