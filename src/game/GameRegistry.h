#pragma once
// The table of the game's behaviour type names, as scene files name them.
class Registry;

void RegisterGameBehaviours(Registry& registry);
