#pragma once
// The display of headless runs: a fixed 1280x720 screen that keeps the values the game sets.
#include "platform/Display.h"

class HeadlessDisplay : public Display {
public:
    Resolution ScreenSize() const override { return {1280, 720}; }
    Resolution CurrentResolution() const override { return {1280, 720}; }
    void SetResolution(int width, int height, bool fullScreen) override {
        resolution_ = {width, height};
        fullScreen_ = fullScreen;
    }
    using Display::SetQualityLevel;
    void SetQualityLevel(int index, bool applyCostlyChanges) override {
        quality_ = index < 0 ? 0 : index >= QualityLevelCount() ? QualityLevelCount() - 1 : index;
        costlyApplied_ = applyCostlyChanges;
    }
    int QualityLevel() const override { return quality_; }
    void SetGamma(float gamma) override { gamma_ = gamma; }
    float Gamma() const override { return gamma_; }
    bool CanQuit() const override { return canQuit; }
    void Quit() override { quitRequested = canQuit; }

    bool canQuit = false;        // a headless run stands for a phone unless a test says otherwise
    bool quitRequested = false;  // the game asked to end

    // What the game last asked for (tests read these).
    Resolution RequestedResolution() const { return resolution_; }
    bool FullScreen() const { return fullScreen_; }
    bool CostlyChangesApplied() const { return costlyApplied_; }

private:
    Resolution resolution_{1280, 720};
    bool fullScreen_ = true;
    int quality_ = 3;
    bool costlyApplied_ = true;
    float gamma_ = 1.0f;
};
