/*
 * Decides whether an interstitial is available and shows it through a panel found in the current
 * scene. Initialize must come first; after that a scripted fill, if set, outranks the key check.
 */
#include "runtime/ads/LocalAds.h"

#include "platform/Binder.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "runtime/core/Engine.h"

bool IsValidAppKey(const std::string& key) {
    if (key.size() != 48) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// House adverts need no test mode: the testing switch changes nothing here.
void LocalAds::Initialize(const std::string& appKey, bool) {
    initialized_ = true;
    keyValid_ = IsValidAppKey(appKey);
}

bool LocalAds::IsInterstitialLoaded() const {
    if (!initialized_) return false;
    if (scriptedFill_) return *scriptedFill_;
    return keyValid_;
}

void LocalAds::ShowInterstitial() {
    if (!IsInterstitialLoaded()) return;
    // Counted before the panel is looked for, so the count rises even when no scene or panel is
    // there.
    ++shown_;
    if (Scene* scene = engine_.CurrentScene())
        if (InterstitialPanel* panel = scene->FindFirst<InterstitialPanel>()) panel->Present();
}

void InterstitialPanel::Bind(Binder& b) {
    b("Message", Message);
    b("adverts", adverts);
    b.Op("Close", &InterstitialPanel::Close);
}

void InterstitialPanel::Present() {
    // With three adverts the index runs 0, 1, 2, 0. Without a text widget or adverts the index
    // stays put and the panel still opens.
    if (Message && !adverts.empty()) {
        Message->SetText(adverts[next % adverts.size()]);
        next = (next + 1) % static_cast<int>(adverts.size());
    }
    Object().SetActive(true);
}

void InterstitialPanel::Close() { Object().SetActive(false); }
