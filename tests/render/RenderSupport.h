#pragma once
// A windowed runtime on SDL's offscreen driver (EGL pbuffer, llvmpipe): real GL with no screen.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/Install.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Window.h"
#include "runtime/ui/Install.h"

struct OffscreenRun {
    std::unique_ptr<Runtime> runtime;
    WindowDisplay* display = nullptr;

    // warmUp: the first view's shaders built ahead on a second context, as a player's run does.
    OffscreenRun(int width = 1280, int height = 720, bool warmUp = false) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RunOptions o;
        o.headless = false;
        o.windowed = true;
        o.width = width;
        o.height = height;
        o.shaderWarmUp = warmUp;
        runtime = std::make_unique<Runtime>(o);
        InstallUi(*runtime);
        InstallRender(*runtime);
        display = dynamic_cast<WindowDisplay*>(runtime->engine->GetServices().display);
    }
    Renderer& GetRenderer() { return display->GetRenderer(); }
    bool Load(const std::string& file, std::string& error) { return runtime->engine->LoadNow(file, error); }
    // Runs frames on the fixed clock and captures the last one.
    const Image8& Render(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (i == frames - 1) GetRenderer().RequestCapture("");
            runtime->engine->Frame(1.0f / 60.0f);
        }
        return GetRenderer().LastCapture();
    }
};
