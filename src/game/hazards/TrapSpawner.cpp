/*
 * Checks at load that enough distinct traps can be switched on, then activates a random draw of
 * max of them once, at Start.
 */
#include "game/hazards/TrapSpawner.h"

#include <string>

#include "game/common/Draw.h"
#include "platform/Binder.h"
#include "platform/GameObject.h"

void TrapSpawner::Bind(Binder& b) {
    b("Traps", Traps);
    b("max", max);
    b.State("rand", rand);
    if (max < 0) b.Error("max", "must be 0 or more");
    // Each pair is compared once, with j below i, and null entries are skipped.
    for (size_t i = 0; i < Traps.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (Traps[i] && Traps[i] == Traps[j])
                b.Error("Traps", "entry " + std::to_string(i) + " repeats entry " + std::to_string(j) + " ('" +
                                     Traps[i]->Path() + "')");
    // Drawing from fewer candidates than it arms could never finish: the data must offer enough.
    const int ready = CountActivatable(Traps);
    if (ready < max)
        b.Error("Traps", "only " + std::to_string(ready) + " of " + std::to_string(Traps.size()) +
                             " traps are inactive under an active parent; " + std::to_string(max) + " are armed each day");
}

void TrapSpawner::Start() {
    for (int i : DrawActivatable(GetRandom(), Traps, max)) {
        rand = i;
        Traps[i]->SetActive(true);
        // The draw is made once, with the full max, so counting down here does not shorten the
        // loop.
        --max;
    }
}
