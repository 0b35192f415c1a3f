/*
 * Runs two coroutines side by side, a timed fade and a background scene load, joined only by
 * startLevel, which the fade sets and the load polls.
 */
#include "game/frontend/IntroScript.h"

#include <memory>

#include "platform/Animation.h"
#include "platform/Binder.h"
#include "platform/SceneLoader.h"

void IntroScript::Bind(Binder& b) { b("BlackScreen", BlackScreen); }

void IntroScript::Start() {
    StartSequence(IntroSequence());
    // LoadScene takes the name by value, so the coroutine keeps its own copy after this
    // statement's temporary string is gone.
    StartSequence(LoadScene("Menu"));
}

Sequence IntroScript::IntroSequence() {
    if (BlackScreen) BlackScreen->Play("black-fade-out");
    co_await Wait(FADE_SECONDS);
    if (BlackScreen) BlackScreen->Play("black-fade-in");
    co_await Wait(FADE_SECONDS);
    startLevel = true;
}

// Counts frames: the menu takes over at the later of the intro's end and its own readiness.
Sequence IntroScript::LoadScene(std::string sceneName) {
    co_await NextFrame();
    std::shared_ptr<SceneLoad> load = GetSceneLoader().LoadAsync(sceneName);
    load->allowSceneActivation = false;
    while (!load->isDone) {
        if (load->progress >= 0.9f) load->allowSceneActivation = startLevel;
        co_await NextFrame();
    }
}
