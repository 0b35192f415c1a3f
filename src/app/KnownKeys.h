#pragma once
// Lookups in the game's table of stored keys (STORED_KEYS), so that `nightward prefs set` can
// refuse a typo or a value the game would never write.
#include <string>

#include "game/gameflow/ProgressKeys.h"

// The key's entry, or nullptr for a key the game does not use.
const StoredKey* FindKnownKey(const std::string& key);
// The known key nearest to a misspelt one (fewest edits); "" when none is near.
std::string NearestKnownKey(const std::string& key);
