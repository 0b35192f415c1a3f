#pragma once
class Runtime;

// Registers Camera, Light, MeshRenderer and RenderSettings; sets the display service (the
// window's, or a fixed headless one); opens the window and adds the renderer unless headless;
// adds the script step "screenshot FILE". RunWindowed (Window.h) then runs the loop.
void InstallRender(Runtime& runtime);
