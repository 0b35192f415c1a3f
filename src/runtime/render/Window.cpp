#include "runtime/render/Window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Script.h"
#include "runtime/render/FramePacer.h"
#include "runtime/render/Renderer.h"

namespace {

// A scene's first frames link its shaders; the GL driver's compile scratch is freed by then but
// stays in the heap's holes. Given back once, it is about 5 MB less resident for the whole scene.
constexpr int kFramesBeforeTrim = 120;

void ReleaseFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);  // about 2.6 ms, once
#endif
}

// SDL falls back to its offscreen driver when no display answers; a player would see nothing,
// so that counts as no display unless it was asked for.
bool DriverIsInvisible(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// What a window's kind of pixels is chosen by (set before it is made; the context's version after).
void SetWindowAttributes() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool CreateContext(SDL_Window* window, SDL_GLContext& gl) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    gl = SDL_GL_CreateContext(window);
    if (gl) return true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gl = SDL_GL_CreateContext(window);
    return gl != nullptr;
}

}  // namespace

std::string NextScreenshotFile(const std::string& dataDir) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(dataDir.empty() ? "." : dataDir) / "Screenshots";
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "shot-%04d.png", n);
        if (!fs::exists(dir / name, ec)) return (dir / name).string();
    }
}

GameWindow::~GameWindow() {
    CloseSecondContext();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool GameWindow::Open(const RunOptions& options, std::string& error) {
    const std::string headlessHint =
        "Run without a window: nightward --headless --scene NAME [--script FILE] [--seconds S]; "
        "or render offscreen with no display: SDL_VIDEODRIVER=offscreen nightward ...";
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // we mirror the mouse as a touch ourselves
    int started = 0;
    {
        // Display libraries probing for a server talk on stderr; that belongs in the log.
        std::optional<StderrToLog> quiet;
        if (!options.verbose) quiet.emplace();
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
    if (started != 0) {
        error_ = error = std::string("No display to open a window on (") + SDL_GetError() + "). " + headlessHint;
        return false;
    }
    sdlStarted_ = true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (DriverIsInvisible(driver) && !(asked && std::strcmp(asked, driver) == 0)) {
        error_ = error = "No display to open a window on (no X11 or Wayland display answered). " + headlessHint;
        return false;
    }
    SetWindowAttributes();
    const bool fixedSize = options.windowed || !options.screenshot.empty() || !options.film.empty() || DriverIsInvisible(driver);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fixedSize) flags |= SDL_WINDOW_RESIZABLE;
    else flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Night Ward", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        error_ = error = std::string("Could not open a window: ") + SDL_GetError() + ". " + headlessHint;
        return false;
    }
    if (!CreateContext(window_, gl_)) {
        error_ = error = std::string("No OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError() + ". " + headlessHint;
        return false;
    }
    SDL_GL_SetSwapInterval(options.screenshot.empty() ? 1 : 0);
    return true;
}

bool GameWindow::OpenSecondContext() {
    if (!gl_ || secondGl_) return secondGl_ != nullptr;
    constexpr int kSecondWindowSize = 16;  // pixels: it only ever draws a triangle or two
    SetWindowAttributes();  // as the game's window was made, so its pixels are of the same kind
    secondWindow_ = SDL_CreateWindow("Night Ward (shaders)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kSecondWindowSize,
                                     kSecondWindowSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Made current here by SDL: the game's own context is made current again at once.
    if (secondWindow_ && !CreateContext(secondWindow_, secondGl_)) secondGl_ = nullptr;
    SDL_GL_MakeCurrent(window_, gl_);
    if (!secondGl_) CloseSecondContext();
    return secondGl_ != nullptr;
}

bool GameWindow::UseSecondContext(bool use) {
    if (!secondGl_) return false;
    return SDL_GL_MakeCurrent(secondWindow_, use ? secondGl_ : nullptr) == 0;
}

void GameWindow::CloseSecondContext() {
    if (secondGl_) SDL_GL_DeleteContext(secondGl_);
    if (secondWindow_) SDL_DestroyWindow(secondWindow_);
    secondGl_ = nullptr;
    secondWindow_ = nullptr;
}

Resolution GameWindow::DrawableSize() const {
    Resolution r;
    if (window_) SDL_GL_GetDrawableSize(window_, &r.width, &r.height);
    return r;
}

Resolution GameWindow::WindowSize() const {
    Resolution r;
    if (window_) SDL_GetWindowSize(window_, &r.width, &r.height);
    return r;
}

Resolution GameWindow::DesktopResolution() const {
    SDL_DisplayMode mode;
    const int index = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    if (SDL_GetDesktopDisplayMode(index, &mode) != 0) return DrawableSize();
    return {mode.w, mode.h};
}

void GameWindow::SetFullScreen(bool fullScreen) {
    if (window_) SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GameWindow::Swap() {
    if (window_ && gl_) SDL_GL_SwapWindow(window_);
}

void WindowDisplay::SetResolution(int width, int height, bool fullScreen) {
    renderer_.SetInternalResolution(width, height);
    if (!keepWindowed_) window_.SetFullScreen(fullScreen);
}

void WindowDisplay::SetQualityLevel(int index, bool applyCostlyChanges) { renderer_.SetQualityLevel(index, applyCostlyChanges); }

int WindowDisplay::QualityLevel() const { return renderer_.QualityLevel(); }

void WindowDisplay::SetGamma(float gamma) { renderer_.SetGamma(gamma); }

float WindowDisplay::Gamma() const { return renderer_.Gamma(); }

void WindowDisplay::SetRenderScale(float scale) {
    Display::SetRenderScale(scale);
    renderer_.SetRenderScale(RenderScale());
}

void WindowDisplay::SetFlashReduction(bool on) {
    Display::SetFlashReduction(on);
    renderer_.gentleFlicker = on;
    renderer_.gentleLook = on;
}

int RunWindowed(Runtime& runtime) {
    auto* display = dynamic_cast<WindowDisplay*>(runtime.engine->GetServices().display);
    if (!display) {
        std::cerr << "No window: this run was set up headless\n";
        return 2;
    }
    GameWindow& window = display->Window();
    if (!window.IsOpen()) {
        std::cerr << window.Error() << "\n";
        return 2;
    }
    Renderer& renderer = display->GetRenderer();
    Engine& engine = *runtime.engine;
    const RunOptions& options = runtime.options;
    SdlInput sdlInput;
    FocusPause focus;
    bool quit = false;
    // A device with a touch screen looks by finger, not by holding the pointer.
    const bool touchScreen = SDL_GetNumTouchDevices() > 0;

    // Window, app and key events. Only a live run takes game input (scripts inject their own) and
    // pauses in the background (a scripted run keeps its fixed clock).
    ShownWidgets shown;  // the look fields, without a walk over the scene each frame
    auto pump = [&](bool live) {
        if (live) sdlInput.NextFrame(engine.GetInput());
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    if (!live) break;
                    engine.ApplicationFocus(false);  // the game pauses itself first, so the pause outlasts the focus
                    focus.Lost(engine.GetTime());
                    sdlInput.ReleaseAll(engine.GetInput());
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    if (live) focus.Gained(engine.GetTime());
                    break;
                case SDL_WINDOWEVENT:
                    if (!live) break;
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        engine.ApplicationFocus(false);
                        focus.Lost(engine.GetTime());
                        sdlInput.ReleaseAll(engine.GetInput());
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                        focus.Gained(engine.GetTime());
                    }
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) renderer.overlay = !renderer.overlay;
                    if (e.key.keysym.sym == SDLK_F4 && !e.key.repeat) renderer.debugShapes = !renderer.debugShapes;
                    if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
                        const std::string file = NextScreenshotFile(options.dataDir);
                        renderer.RequestCapture(file);
                        std::cout << "Screenshot: " << file << "\n";
                    }
                    break;
                default:
                    break;
            }
            if (live) sdlInput.Handle(e, engine.GetInput(), window.DrawableSize(), window.WindowSize());
        }
        if (live) {
            renderer.touchControls = sdlInput.TouchDriven();
            engine.GetInput().SetDriver(sdlInput.Driver());
        }
        // The mouse looks while the day is in play: the pointer is held whenever a look field
        // shows and the window has focus; the pause menu (Esc) hides the field and frees it.
        if (live) {
            bool looking = !focus.Paused() && !touchScreen;
            if (looking) {
                looking = false;
                if (Scene* scene = engine.CurrentScene())
                    for (const ShownWidget& s : shown.Of(*scene))
                        if (s.widget->lookField) looking = true;
            }
            if (looking != (SDL_GetRelativeMouseMode() == SDL_TRUE)) SDL_SetRelativeMouseMode(looking ? SDL_TRUE : SDL_FALSE);
        }
        if (display->QuitRequested()) quit = true;
    };

    if (!options.screenshot.empty() || !options.script.empty() || runtime.driver || runtime.inputOver ||
        !options.film.empty()) {
        // Scripted, replayed, filmed and screenshot runs use the fixed clock, so the same run draws the same frames.
        ScriptContext ctx(engine, options.frameSeconds);
        // SDL turns SIGTERM and SIGINT into a quit event: it ends a scripted run too.
        ctx.beforeFrame.push_back([&] {
            pump(false);
            if (quit) ctx.stopRequested = true;
        });
        if (runtime.driver) return runtime.driver(ctx);
        if (!options.script.empty())
            if (int rc = RunScript(options.script, ctx, runtime.steps)) return rc;
        if (options.screenshot.empty()) {
            if (runtime.inputOver && options.script.empty())  // the recording, then any seconds asked for
                while (!runtime.inputOver() && !ctx.stopRequested) ctx.RunFrames(1);
            if (options.seconds > 0.0f) ctx.RunSeconds(options.seconds);
            return 0;
        }
        const int frames = std::max(1, static_cast<int>(std::ceil(std::max(options.seconds, 0.0f) / options.frameSeconds - 1e-4f)));
        for (int i = 0; i < frames && !quit; ++i) {
            pump(false);
            if (i == frames - 1) renderer.RequestCapture(options.screenshot);
            engine.Frame(options.frameSeconds);
        }
        if (!renderer.CaptureDone() || !renderer.CaptureError().empty()) {
            std::cerr << "Screenshot failed: " << (renderer.CaptureError().empty() ? "the window closed first" : renderer.CaptureError()) << "\n";
            return 1;
        }
        std::cout << "Wrote " << options.screenshot << "\n";
        return 0;
    }

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double gameSeconds = 0.0;
    FramePacer pacer;
    int swapCap = -1;  // the cap the swap interval was set for
    const Scene* settled = nullptr;  // the scene whose first frames' free memory was given back
    int sceneFrames = 0;
    while (!quit) {
        pump(true);
        if (quit) break;
        if (SDL_GetWindowFlags(window.Sdl()) & SDL_WINDOW_MINIMIZED) SDL_Delay(50);  // nothing to show
        const Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a drag of the window, a breakpoint) is not a leap of game time.
        const float dt = std::min(static_cast<float>(double(now - last) / double(frequency)), 0.1f);
        last = now;
        renderer.FrameBegins();
        engine.Frame(dt);
        if (engine.CurrentScene() != settled) {
            settled = engine.CurrentScene();
            sceneFrames = 0;
        }
        if (++sceneFrames == kFramesBeforeTrim) ReleaseFreeHeap();
        gameSeconds += engine.GetTime().deltaTime;
        if (options.seconds >= 0.0f && gameSeconds >= options.seconds) break;
        // Unlimited drops the wait for the display's refresh too; a cap keeps it, against tearing.
        const int cap = display->FrameCap();
        if (cap != swapCap) SDL_GL_SetSwapInterval(cap == 0 ? 0 : 1), swapCap = cap;
        const double wait = pacer.WaitAfterFrame(double(SDL_GetPerformanceCounter()) / double(frequency), cap);
        if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return 0;
}
