#pragma once
// The SDL window with its GL context, and the windowed loop.
#include <string>

#include <SDL2/SDL.h>

#include "platform/Display.h"
#include "runtime/render/Presentation.h"
#include "runtime/render/SdlInput.h"

class Renderer;
class Runtime;
struct RunOptions;

class GameWindow {
public:
    ~GameWindow();
    // Opens the window and its GL 3.3 core (or GLES 3.0) context; false with the reason in error.
    bool Open(const RunOptions& options, std::string& error);
    bool IsOpen() const { return gl_ != nullptr; }
    const std::string& Error() const { return error_; }

    Resolution DrawableSize() const;
    Resolution WindowSize() const;
    Resolution DesktopResolution() const;
    void SetFullScreen(bool fullScreen);
    void Swap();
    SDL_Window* Sdl() const { return window_; }

    // A second GL context on a small hidden window of the same kind, for a thread of its own (its
    // draws compile what the window's would); false when there is none. Made and closed here.
    bool OpenSecondContext();
    // On the calling thread: makes the second context current (false when it cannot), or releases it.
    bool UseSecondContext(bool use);
    void CloseSecondContext();
    bool HasSecondContext() const { return secondGl_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    SDL_Window* secondWindow_ = nullptr;
    SDL_GLContext secondGl_ = nullptr;
    bool sdlStarted_ = false;
    std::string error_;
};

// Display service of a windowed run.
class WindowDisplay : public Display {
public:
    WindowDisplay(GameWindow& window, Renderer& renderer, bool keepWindowed)
        : window_(window), renderer_(renderer), keepWindowed_(keepWindowed) {}
    Resolution ScreenSize() const override { return window_.DrawableSize(); }
    Resolution CurrentResolution() const override { return window_.DesktopResolution(); }
    void SetResolution(int width, int height, bool fullScreen) override;
    using Display::SetQualityLevel;
    void SetQualityLevel(int index, bool applyCostlyChanges) override;
    int QualityLevel() const override;
    void SetGamma(float gamma) override;
    float Gamma() const override;
    void SetFlashReduction(bool on) override;
    void SetRenderScale(float scale) override;
    bool CanQuit() const override { return true; }
    void Quit() override { quitRequested_ = true; }

    bool QuitRequested() const { return quitRequested_; }
    GameWindow& Window() { return window_; }
    Renderer& GetRenderer() { return renderer_; }

private:
    GameWindow& window_;
    Renderer& renderer_;
    bool quitRequested_ = false;
    bool keepWindowed_;  // --windowed: the game's full-screen requests change only the internal size
};

// The next free "Screenshots/shot-NNNN.png" beside the saves (the folder is made if missing).
std::string NextScreenshotFile(const std::string& dataDir);

// Runs the loop in the window InstallRender opened: real clock, events into Input, pause in the
// background, F3 frame timing, F4 colliders, F12 screenshots. With options.screenshot: S seconds on the fixed clock,
// then the last frame as PNG. Returns the exit code.
int RunWindowed(Runtime& runtime);
