/*
 * Connects rendering to the runtime: component types first, then the display and the screenshot
 * step. A headless run gets a fixed display and a step that only explains why it can't work.
 * Otherwise the window is made first, because the renderer and the display both refer to it, and
 * the step captures a frame through the renderer.
 */
#include "runtime/render/Install.h"

#include <filesystem>
#include <memory>

#include "platform/Render.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/HeadlessDisplay.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Window.h"

// The cache folder wins over the data folder, and DefaultCacheDir is the last resort.
std::string TextureCacheFile(const RunOptions& options) {
    namespace fs = std::filesystem;
    constexpr const char* kFile = "textures.cache";
    if (!options.cacheDir.empty()) return (fs::path(options.cacheDir) / kFile).string();
    if (!options.dataDir.empty()) return (fs::path(options.dataDir) / kFile).string();
    const std::string xdg = DefaultCacheDir();
    // With no folder at all the result stays empty; joining would give a bare file name in the
    // working directory.
    return xdg.empty() ? xdg : (fs::path(xdg) / kFile).string();
}

void InstallRender(Runtime& runtime) {
    runtime.registry.Add<Camera>("Camera");
    runtime.registry.Add<Light>("Light");
    runtime.registry.Add<MeshRenderer>("MeshRenderer");
    runtime.registry.Add<RenderSettings>("RenderSettings");
    Services& services = runtime.MutableServices();

    if (runtime.options.headless) {
        services.display = &runtime.Own(std::make_unique<HeadlessDisplay>());
        runtime.steps.Add("screenshot", "screenshot FILE", [](ScriptContext&, const std::vector<std::string>&) {
            return std::string("screenshot needs a window: run without --headless, or with "
                               "SDL_VIDEODRIVER=offscreen to render with no screen");
        });
        return;
    }

    // The renderer's callbacks and the screenshot step hold references to this window, so it has
    // to outlive them.
    GameWindow& window = runtime.Own(std::make_unique<GameWindow>());
    std::string error;
    window.Open(runtime.options, error);  // RunWindowed reports a failure
    Renderer& renderer = runtime.AddSubsystem(std::make_unique<Renderer>(
        [&window] { return window.DrawableSize(); }, [&window] { window.Swap(); }));
    renderer.overlay = runtime.options.frameStats;
    renderer.dynamicResolution = runtime.options.adaptiveResolution;
    renderer.textureCache = TextureCacheFile(runtime.options);
    if (runtime.options.shaderWarmUp && window.OpenSecondContext())
        renderer.StartWarmUp([&window] { return window.UseSecondContext(true); }, [&window] { window.UseSecondContext(false); },
                             [&window] { window.CloseSecondContext(); });
    // A run set to write a screenshot or film is kept windowed even when the windowed option is
    // off.
    const bool keepWindowed = runtime.options.windowed || !runtime.options.screenshot.empty() || !runtime.options.film.empty();
    services.display = &runtime.Own(std::make_unique<WindowDisplay>(window, renderer, keepWindowed));

    runtime.steps.Add("screenshot", "screenshot FILE", [&window, &renderer](ScriptContext& ctx, const std::vector<std::string>& args) {
        if (args.size() != 1) return std::string("usage: screenshot FILE");
        if (!window.IsOpen()) return window.Error();
        // The request has to come before the frame, since the one frame run next is the one to be
        // captured.
        renderer.RequestCapture(args[0]);
        ctx.RunFrames(1);
        if (!renderer.CaptureDone()) return std::string("no frame was drawn");
        return renderer.CaptureError();
    });
}
