#pragma once
// The one table from scene-file type names to component factories. The runtime registers its
// components (headless or real variants), the game registers its behaviours.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Component.h"

class Registry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    void Add(const std::string& typeName) {
        Add(typeName, [] { return std::make_unique<T>(); });
    }
    void Add(const std::string& typeName, Factory f) { factories_[typeName] = std::move(f); }
    bool Has(const std::string& typeName) const { return factories_.count(typeName) != 0; }
    // nullptr for an unknown type.
    std::unique_ptr<Component> Create(const std::string& typeName) const;
    // The stored name (stable storage for Component::TypeName).
    const char* StoredName(const std::string& typeName) const;

private:
    std::map<std::string, Factory> factories_;
};
