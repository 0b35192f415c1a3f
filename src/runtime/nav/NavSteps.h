#pragma once
class DetourNav;
class ScriptSteps;

// "walkto PATH": steers the player (the "Player"-tagged object with a FirstPersonController)
// along the navmesh to an object, frame by frame through the controller's run axis.
void AddNavSteps(ScriptSteps& steps, DetourNav& nav);
