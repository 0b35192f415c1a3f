#pragma once
class ScriptSteps;

// Scenario steps of the game scene: `expect-parent PATH PARENT`, `expect-near PATH OTHER METRES`,
// `expect-far PATH OTHER METRES`,
// `wait-near PATH OTHER METRES SECONDS`, `expect-speed PATH VALUE` (the object's navigation agent).
void AddGameSteps(ScriptSteps& steps);
