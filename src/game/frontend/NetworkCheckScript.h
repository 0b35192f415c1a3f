#pragma once
// The connectivity gate. In a gated scene it sends the app to "NoNetScene" when the device has
// no network, at the scene's start and every 60 s of game time after; in "NoNetScene"
// (isNoNetScene on) its retry returns to "Menu" once a network is there.
#include <string>

#include "platform/Behaviour.h"

class NetworkCheckScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override { KeepCheckingNetwork(); }

    void KeepCheckingNetwork();
    void CheckNetwork();
    Sequence LoadScene(std::string sceneName);

    static constexpr float CHECK_PERIOD_SECONDS = 60.0f;  // game time between two tests

private:
    // Starts the one switch of this gate; a later request while it runs is ignored.
    void BeginLoad(const std::string& sceneName);

    bool isNoNetScene = false;  // on only in "NoNetScene"
    bool loading = false;       // a switch is under way
};
