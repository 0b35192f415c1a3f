#pragma once
// Every key the game stores, with its type and the values its writers keep to, so that
// `nightward prefs set` can refuse a typo or a value the game would never write.
#include <string>

struct KnownKey {
    const char* key;
    bool isFloat;
    double min, max;  // inclusive
};

// The key's entry, or nullptr for a key the game does not use.
const KnownKey* FindKnownKey(const std::string& key);
// The known key nearest to a misspelt one (fewest edits); "" when none is near.
std::string NearestKnownKey(const std::string& key);
