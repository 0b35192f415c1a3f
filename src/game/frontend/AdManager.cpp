/*
 * Shows interstitial adverts on request, either whenever one is loaded or paced by a stored count
 * that Start reads back.
 */
#include "game/frontend/AdManager.h"

#include "nw_ad_key.h"  // generated at configure time from the build setting
#include "platform/Ads.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"

void AdManager::Bind(Binder& b) {
    b.Op("ShowInterstitial", &AdManager::ShowInterstitial);
    b.Op("ShowInterstitialAbrupt", &AdManager::ShowInterstitialAbrupt);
}

void AdManager::Start() {
    adCounter = GetPrefs().GetInt(AD_COUNTER, 0);
    GetAds().Initialize(NW_AD_APP_KEY, false);
}

void AdManager::ShowInterstitial() {
    adCounter += 1;
    GetPrefs().SetInt(AD_COUNTER, adCounter);
    // A count of 5 is the first to pass. While no advert is loaded the count keeps growing, so the
    // next request that finds one shows it.
    if (GetAds().IsInterstitialLoaded() && adCounter > 4) {
        GetAds().ShowInterstitial();
        adCounter = 0;
    }
    GetPrefs().SetInt(AD_COUNTER, adCounter);
}

void AdManager::ShowInterstitialAbrupt() {
    if (GetAds().IsInterstitialLoaded()) GetAds().ShowInterstitial();
}
