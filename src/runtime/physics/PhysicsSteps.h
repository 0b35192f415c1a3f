#pragma once
class BulletPhysics;
class ScriptSteps;

// teleport PATH TARGET, expect-inside PATH VOLUME true|false.
void AddPhysicsSteps(ScriptSteps& steps, BulletPhysics& physics);
