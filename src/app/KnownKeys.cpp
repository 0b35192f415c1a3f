#include "app/KnownKeys.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr double NO_LIMIT = 2147483647.0;

// The stored keys of the game, by the ranges their writers keep to.
constexpr KnownKey KNOWN_KEYS[] = {
    {"days", false, 0, NO_LIMIT},
    {"nursekeycollected", false, 0, 1},
    {"mainkey", false, 0, 1},
    {"fusescollected", false, 0, 3},
    {"sixthsensecount", false, 0, NO_LIMIT},  // no limit in ghost mode
    {"shellcount", false, 0, 3},
    {"crowbarcollected", false, 0, 1},
    {"guncollected", false, 0, 1},
    {"fuelcollected", false, 0, 1},
    {"antinurseshellcollected", false, 0, 1},
    {"generatorup", false, 0, 1},
    {"fuelplaced", false, 0, 1},
    {"placedfuses", false, 0, 3},
    {"mainhallfuse", false, 0, 1},
    {"bulletgenerationallowed", false, 0, 1},
    {"difficulty", false, 0, 3},
    {"firsttime", false, 0, 1},
    {"crowbarrandom", false, 0, 3},
    {"nursekeyrandom", false, 0, 2},
    {"sensitivity", true, 0.01, 10},
    {"quality", false, 1, 3},
    {"resolution", false, 0, 2},
    {"adcounter", false, 0, NO_LIMIT},
    {"brightness", true, 0, 1},
    {"fieldofview", true, 50, 100},
    {"brightnesschecked", false, 0, 1},
};

size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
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

const KnownKey* FindKnownKey(const std::string& key) {
    for (const KnownKey& k : KNOWN_KEYS)
        if (key == k.key) return &k;
    return nullptr;
}

std::string NearestKnownKey(const std::string& key) {
    std::string best;
    size_t bestDistance = 0;
    for (const KnownKey& k : KNOWN_KEYS) {
        const size_t d = EditDistance(key, k.key);
        if (best.empty() || d < bestDistance) best = k.key, bestDistance = d;
    }
    // Near: a third of the key's letters at most, so "sensitvity" finds "sensitivity" and "zzz" nothing.
    return bestDistance <= std::max<size_t>(2, key.size() / 3) ? best : "";
}
