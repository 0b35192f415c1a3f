#pragma once
// Drawing distinct scene objects to switch on: every candidate that can be activated (inactive
// itself, its parent active) is equally likely, and none is drawn twice, so a draw always ends.
#include <vector>

class GameObject;
class Random;

// Whether activating the object would show it: it is inactive and its parent stands active.
bool Activatable(const GameObject* o);
int CountActivatable(const std::vector<GameObject*>& candidates);
// Indices into `candidates` of up to `count` distinct activatable ones, in draw order.
std::vector<int> DrawActivatable(Random& random, const std::vector<GameObject*>& candidates, int count);
