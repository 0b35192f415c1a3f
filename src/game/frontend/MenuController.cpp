/*
 * Turns menu taps into stored settings and one scene load. FIRST_TIME at 1 means a game was
 * started: it brings up ContinueButton and makes CheckNewGame show SuretyBox instead of
 * DifficultyBox. StartNewGame and ContinueGame both end in BeginLoad, which raises loading, and
 * LoadScene then holds the new scene back until StartLevel sets startLevel. Only a failed load
 * lowers loading again, so the handlers that test it stay shut until then.
 */
#include "game/frontend/MenuController.h"

#include <memory>

#include "game/common/Difficulty.h"
#include "game/common/Show.h"
#include "platform/Animation.h"
#include "platform/Binder.h"
#include "platform/Display.h"
#include "platform/Prefs.h"
#include "platform/SceneLoader.h"

void MenuController::Bind(Binder& b) {
    b("LoadingText", LoadingText);
    b("StartLevelButton", StartLevelButton);
    b("LoadingScreen", LoadingScreen);
    b("ContinueButton", ContinueButton);
    b("SuretyBox", SuretyBox);
    b("DifficultyBox", DifficultyBox);
    b("BlackScreen", BlackScreen);
    b("QuitButton", QuitButton);
    b.Op("CheckNewGame", &MenuController::CheckNewGame);
    b.Op("SetNewGame", &MenuController::SetNewGame);
    b.Op("SetDifficulty", &MenuController::SetDifficulty);
    b.Op("StartNewGame", &MenuController::StartNewGame);
    b.Op("ContinueGame", &MenuController::ContinueGame);
    b.Op("StartLevel", &MenuController::StartLevel);
    b.Op("Quit", &MenuController::Quit);
}

void MenuController::Start() {
    StartSequence(FadeInBlack());
    if (GetPrefs().GetInt(FIRST_TIME, 0) == 1) Show(ContinueButton);
    if (QuitButton) QuitButton->SetActive(GetDisplay().CanQuit());
}

void MenuController::Quit() {
    // Tested here as well as in Start, since hiding the button does not stop another caller of
    // this bound operation.
    if (GetDisplay().CanQuit()) GetDisplay().Quit();
}

Sequence MenuController::FadeInBlack() {
    if (BlackScreen) BlackScreen->Play("black-fade-out");
    co_await Wait(FADE_SECONDS);
    Hide(BlackScreen);
}

// While a load is under way the menu takes no more requests: a second tap must not change the
// difficulty or the progress of the game being loaded, nor queue a second load.
void MenuController::CheckNewGame() {
    if (loading) return;
    if (GetPrefs().GetInt(FIRST_TIME, 0) == 1) Show(SuretyBox);
    else Show(DifficultyBox);
}

void MenuController::SetNewGame() {
    if (loading) return;
    Hide(ContinueButton);
    // With the flag back at 0, CheckNewGame goes straight to DifficultyBox and Start leaves
    // ContinueButton unshown until StartNewGame sets it again.
    GetPrefs().SetInt(FIRST_TIME, 0);
}

void MenuController::SetDifficulty(int x) {
    if (loading) return;
    // A value that is none of the three named here is stored as HARD, so this method writes one of
    // four known levels.
    const int stored = x == Difficulty::EASY || x == Difficulty::NORMAL || x == Difficulty::GHOST ? x : Difficulty::HARD;
    GetPrefs().SetInt(DIFFICULTY, stored);
}

void MenuController::StartNewGame() {
    if (loading) return;
    Prefs& p = GetPrefs();
    if (p.GetInt(FIRST_TIME, 0) == 0) p.SetInt(FIRST_TIME, 1);
    // Progress goes back to 0 before the load begins; DIFFICULTY is left out of the list, so the
    // level already chosen survives.
    for (const char* key : {DAYS, NURSE_KEY_COLLECTED, MAIN_KEY_COLLECTED, FUSES_COLLECTED, SIXTH_SENSE_COUNT, SHELL_COUNT,
                            CROWBAR_COLLECTED, GUN_COLLECTED, FUEL_COLLECTED, ANTI_NURSE_SHELL_COLLECTED, GENERATOR_UP,
                            FUEL_PLACED, PLACED_FUSES, MAIN_HALL_FUSE, BULLET_GENERATION_ALLOWED})
        p.SetInt(key, 0);
    BeginLoad("MainGame");
}

void MenuController::ContinueGame() {
    if (loading) return;
    BeginLoad("MainGame");
}

void MenuController::BeginLoad(const std::string& sceneName) {
    loading = true;
    Hide(SuretyBox);
    Hide(DifficultyBox);
    Show(LoadingScreen);
    Show(LoadingText);
    StartSequence(LoadScene(sceneName));
}

// Counts frames. The game scene waits behind the start button, which appears once it is ready.
Sequence MenuController::LoadScene(std::string sceneName) {
    co_await NextFrame();
    std::shared_ptr<SceneLoad> load = GetSceneLoader().LoadAsync(sceneName);
    load->allowSceneActivation = false;
    while (!load->isDone) {
        if (load->progress >= 0.9f) {
            Hide(LoadingText);
            Show(StartLevelButton);
            // Copied again each frame, so a press of the start button takes effect on the next
            // pass of this loop.
            load->allowSceneActivation = startLevel;
        }
        co_await NextFrame();
    }
    if (!load->error.empty()) {  // the engine has said why; give the menu back
        loading = false;
        Hide(LoadingText);
        Hide(LoadingScreen);
    }
}
