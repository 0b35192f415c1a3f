#pragma once
class Runtime;

// Colliders, the character controller, the Physics service, its subsystem and script steps.
void InstallPhysics(Runtime& runtime);
