#pragma once
// The advertising service, local: interstitials are house adverts drawn by a panel of the scene
// (InterstitialPanel) that the player closes. The house provider fills only with a valid
// application key; scripted runs decide the fill themselves ("ads loaded true").
#include <optional>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Behaviour.h"

class Engine;
class Text;

// True for exactly 48 lower-case hexadecimal digits.
bool IsValidAppKey(const std::string& key);

class LocalAds : public Ads {
public:
    explicit LocalAds(Engine& engine) : engine_(engine) {}

    // The key is checked and kept only as "valid or not": it is never stored, logged or shown.
    void Initialize(const std::string& appKey, bool testing) override;
    bool IsInterstitialLoaded() const override;
    void ShowInterstitial() override;
    int InterstitialsShown() const override { return shown_; }

    // The test provider: a scripted fill replaces the house provider's.
    void SetScriptedFill(bool loaded) { scriptedFill_ = loaded; }

private:
    Engine& engine_;
    bool initialized_ = false;
    bool keyValid_ = false;
    std::optional<bool> scriptedFill_;
    int shown_ = 0;
};

// The full-screen panel a shown interstitial activates; its close button calls Close.
class InterstitialPanel : public Behaviour {
public:
    void Bind(Binder& b) override;
    // Activates the panel with the next house advert.
    void Present();
    void Close();

private:
    Text* Message = nullptr;
    std::vector<std::string> adverts;  // house advert texts, shown in turn
    int next = 0;
};
