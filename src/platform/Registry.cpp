/*
 * Turns type names into new components by map lookup, and lends out the map's own keys, whose
 * addresses survive later insertions.
 */
#include "platform/Registry.h"

std::unique_ptr<Component> Registry::Create(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

const char* Registry::StoredName(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? "" : it->first.c_str();
}
