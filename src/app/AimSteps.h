#pragma once
class ScriptSteps;

// Scenario steps of the gun: `aim PATH` and `fire normal|special`.
void AddAimSteps(ScriptSteps& steps);
