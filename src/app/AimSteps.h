#pragma once
class ScriptSteps;

// Scenario steps of the gun: `aim PATH` and `fire normal|special`; and `wait-until SECONDS STEP...`.
void AddAimSteps(ScriptSteps& steps);
