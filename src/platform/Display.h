#pragma once
// The screen: its size, the display's own resolution, full-screen resolution and quality level.
struct Resolution {
    int width = 0;
    int height = 0;
};

class Display {
public:
    virtual ~Display() = default;
    // Current size of the screen (the window's drawable area) in pixels.
    virtual Resolution ScreenSize() const = 0;
    // The display's own resolution.
    virtual Resolution CurrentResolution() const = 0;
    // Renders at this internal size, full screen, scaled to the window.
    virtual void SetResolution(int width, int height, bool fullScreen) = 0;
    // Quality level by index, 0 (lowest) to QualityLevelCount() - 1. Without the costly changes
    // the anti-aliasing switch waits for the next scene start; the rest applies at once.
    virtual void SetQualityLevel(int index, bool applyCostlyChanges) = 0;
    void SetQualityLevel(int index) { SetQualityLevel(index, true); }
    virtual int QualityLevel() const = 0;
    virtual int QualityLevelCount() const { return 4; }
    // Gamma of the final picture: 1 shows it as rendered, above 1 lifts the dark tones.
    virtual void SetGamma(float gamma) = 0;
    virtual float Gamma() const = 0;
    // A desktop window may be closed by the game itself (the menu's Quit); a phone's system
    // closes apps on its own, so there the game offers no quit.
    virtual bool CanQuit() const { return false; }
    // Ends the program after this frame; nothing where CanQuit is false.
    virtual void Quit() {}
    // Flickering lights lose their sharp drop-outs and most of their depth.
    virtual void SetFlashReduction(bool on) { flashReduction_ = on; }
    bool FlashReduction() const { return flashReduction_; }
    // Frames a second a live window draws at most; 0 = as fast as it can. Fixed-clock runs ignore it.
    void SetFrameCap(int framesPerSecond) { frameCap_ = framesPerSecond > 0 ? framesPerSecond : 0; }
    int FrameCap() const { return frameCap_; }
    // Share of the view's width and height the 3D picture is drawn at (RENDER_SCALE_MIN..1), scaled
    // up to the view; 0 (automatic) takes the quality level's, lowered in a player's window while
    // frames run over their budget.
    virtual void SetRenderScale(float scale) {
        renderScale_ = scale <= 0.0f ? 0.0f : scale < RENDER_SCALE_MIN ? RENDER_SCALE_MIN : scale > 1.0f ? 1.0f : scale;
    }
    float RenderScale() const { return renderScale_; }
    static constexpr float RENDER_SCALE_MIN = 0.25f;

private:
    float renderScale_ = 0.0f;
    bool flashReduction_ = false;
    int frameCap_ = 0;
};
