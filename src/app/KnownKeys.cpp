/*
 * Finds a stored key by exact name, or the closest one by edit distance for a suggestion.
 */
#include "app/KnownKeys.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // One row serves the whole table: diagonal holds the previous row's value at j - 1, which
        // the loop has already overwritten, so above must be saved before row[j] changes.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

const StoredKey* FindKnownKey(const std::string& key) {
    for (const StoredKey& k : STORED_KEYS)
        if (key == k.key) return &k;
    return nullptr;
}

std::string NearestKnownKey(const std::string& key) {
    std::string best;
    size_t bestDistance = 0;
    for (const StoredKey& k : STORED_KEYS) {
        const size_t d = EditDistance(key, k.key);
        // A strict comparison, so on a tie the earlier table entry wins.
        if (best.empty() || d < bestDistance) best = k.key, bestDistance = d;
    }
    // Near: a third of the key's letters at most, so "sensitvity" finds "sensitivity" and "zzz" nothing.
    return bestDistance <= std::max<size_t>(2, key.size() / 3) ? best : "";
}
