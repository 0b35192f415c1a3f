// Links the game's behaviours against the platform library alone: a game file that needs a
// runtime or library symbol makes this program fail to link. (.cc: not a tool of its own.)
#include "game/GameRegistry.h"
#include "platform/Registry.h"

int main() {
    Registry registry;
    RegisterGameBehaviours(registry);
    return registry.Has("GameControl") ? 0 : 1;
}
