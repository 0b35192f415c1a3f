#include "game/frontend/NetworkCheckScript.h"

#include <memory>

#include "platform/Binder.h"
#include "platform/Network.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"

void NetworkCheckScript::Bind(Binder& b) {
    b("isNoNetScene", isNoNetScene);
    b.Op("CheckNetwork", &NetworkCheckScript::CheckNetwork);
}

// The check that finds no network still schedules the next one; the scene change discards it.
void NetworkCheckScript::KeepCheckingNetwork() {
    if (!GetNetwork().IsReachable()) {
        if (isNoNetScene) return;
        BeginLoad("NoNetScene");
    }
    if (!isNoNetScene) Invoke(&NetworkCheckScript::KeepCheckingNetwork, CHECK_PERIOD_SECONDS);
}

void NetworkCheckScript::CheckNetwork() {
    if (GetNetwork().IsReachable()) BeginLoad("Menu");
}

// Time carries across scenes: a switch started or finished while the game was paused would
// otherwise reach a menu whose fade waits forever on stopped game time.
void NetworkCheckScript::BeginLoad(const std::string& sceneName) {
    GetTime().timeScale = 1.0f;
    if (loading) return;
    loading = true;
    StartSequence(LoadScene(sceneName));
}

// Counts frames; the new scene takes over as soon as it is ready.
Sequence NetworkCheckScript::LoadScene(std::string sceneName) {
    co_await NextFrame();
    std::shared_ptr<SceneLoad> load = GetSceneLoader().LoadAsync(sceneName);
    load->allowSceneActivation = false;
    while (!load->isDone) {
        if (load->progress >= 0.9f) load->allowSceneActivation = true;
        co_await NextFrame();
    }
    loading = false;  // only reached when the load failed: the scene is still ours
}
