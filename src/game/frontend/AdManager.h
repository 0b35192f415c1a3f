#pragma once
// Interstitial adverts: a paced one (at most one per five requests, counted across days and runs)
// and an unpaced one.
#include "platform/Behaviour.h"

class AdManager : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    void ShowInterstitial();
    void ShowInterstitialAbrupt();

    static constexpr const char* AD_COUNTER = "adcounter";

private:
    int adCounter = 0;  // paced requests since the last paced showing
};
