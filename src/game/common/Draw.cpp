/*
 * Picks random distinct objects that could be switched on, by pooling the indices of the eligible
 * ones and removing each as it is drawn.
 */
#include "game/common/Draw.h"

#include "platform/GameObject.h"
#include "platform/Random.h"

bool Activatable(const GameObject* o) {
    if (!o || o->ActiveSelf()) return false;
    const Transform* parent = o->GetTransform().Parent();
    return !parent || parent->Object().ActiveInHierarchy();
}

int CountActivatable(const std::vector<GameObject*>& candidates) {
    int n = 0;
    for (const GameObject* o : candidates) n += Activatable(o) ? 1 : 0;
    return n;
}

std::vector<int> DrawActivatable(Random& random, const std::vector<GameObject*>& candidates, int count) {
    std::vector<int> pool;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
        if (Activatable(candidates[i])) pool.push_back(i);
    std::vector<int> drawn;
    while (count-- > 0 && !pool.empty()) {
        const int k = random.Range(0, static_cast<int>(pool.size()));
        drawn.push_back(pool[k]);
        // The last index fills the gap: a pool of 2, 5, 7 with k = 0 becomes 7, 5, so 2 cannot
        // come up again.
        pool[k] = pool.back();
        pool.pop_back();
    }
    return drawn;
}
