#pragma once
// The window-independent rules of presentation: letterboxing, quality presets, frame timing,
// and pausing game time while the app is in the background.
#include <deque>

struct Time;

// A viewport in pixels, origin bottom-left.
struct ViewportRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// The largest rectangle of this aspect (width / height) centred in the screen; bars fill the rest.
ViewportRect Letterbox(int screenWidth, int screenHeight, float aspect);

struct QualityPreset {
    float renderScale;   // internal resolution relative to the viewport
    int lights;          // the nearest lights that light each frame
    bool antiAliasing;   // the full-screen pass
};
constexpr int kQualityLevels = 4;
constexpr int kMaxLights = 8;
// Level clamped into 0..kQualityLevels - 1.
const QualityPreset& QualityPresetFor(int level);

// The share of the quality's render scale the frame budget allows: measured work above the
// budget lowers it, room to spare raises it back. Pixel work goes with the scale squared.
// A raise that is soon undone makes the next raise wait twice as long, so frame times that
// swing between two levels do not pump the picture's sharpness up and down.
class DynamicResolution {
public:
    static constexpr float kBudgetSeconds = 1.0f / 60.0f;
    static constexpr float kLowest = 0.5f;   // below half the quality's scale the ward turns to mush
    static constexpr int kFramesPerStep = 12;  // decided over this many frames: one slow frame does not count
    static constexpr int kSettleSteps = 10;    // a drop within this many decisions of a raise undoes it
    static constexpr int kLongestWait = 32;    // decisions with room to spare before a raise, at most
    // workSeconds: the frame's own work, without waiting for the display.
    void Add(float workSeconds);
    float Scale() const { return scale_; }

private:
    float scale_ = 1.0f;
    float total_ = 0.0f;
    int frames_ = 0;
    int roomy_ = 0;          // decisions in a row with room to grow
    int wait_ = 1;           // of those needed before a raise
    int sinceRaise_ = kSettleSteps;  // decisions since the last raise
};

// Frame times of the last few seconds: the latest and the 99th percentile.
class FrameStats {
public:
    explicit FrameStats(float windowSeconds = 5.0f) : windowSeconds_(windowSeconds) {}
    void Add(float frameSeconds);
    float Last() const { return samples_.empty() ? 0.0f : samples_.back(); }
    float P99() const;
    int Count() const { return static_cast<int>(samples_.size()); }

private:
    float windowSeconds_;
    float total_ = 0.0f;
    std::deque<float> samples_;
};

// Stops game time while the app is in the background and gives it back on return. Only what it
// changed is restored: if the game set the time scale meanwhile, the game's value stays.
class FocusPause {
public:
    void Lost(Time& time);
    void Gained(Time& time);
    bool Paused() const { return paused_; }

private:
    bool paused_ = false;
    float saved_ = 1.0f;
};
