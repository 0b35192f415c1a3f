#pragma once
// The advertising service client: interstitials only.
#include <string>

class Ads {
public:
    virtual ~Ads() = default;
    virtual void Initialize(const std::string& appKey, bool testing) = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    // Shows an interstitial over the game; the caller does not wait for it.
    virtual void ShowInterstitial() = 0;
    virtual int InterstitialsShown() const = 0;
};
