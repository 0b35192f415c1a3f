#pragma once
class ScriptSteps;

// Scenario steps of the game scene: `expect-parent PATH PARENT`.
void AddGameSteps(ScriptSteps& steps);
