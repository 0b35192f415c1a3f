/*
 * Runs one day of the game: it puts the player at a random start, shows what the store says was
 * collected, and plays the timed sequences for the day's start, a death and a win. Progress lives
 * in Prefs, and a new day comes from loading the scene again, so whatever must outlast the day is
 * written there first. Pausing sets timeScale to 0 and swaps the controls for the pause menu,
 * while scene loading waits by frames and goes on regardless. The paused and loading flags keep a
 * second pause or scene change from starting on top of the first.
 */
#include "game/gameflow/GameControl.h"

#include <memory>

#include "game/frontend/AdManager.h"
#include "game/frontend/QualitySetter.h"
#include "game/gameflow/ProgressKeys.h"
#include "game/common/Difficulty.h"
#include "game/common/Show.h"
#include "game/player/MapView.h"
#include "game/player/MovementControls.h"
#include "platform/Ads.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/NavAgent.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"
#include "platform/Ui.h"

void GameControl::Bind(Binder& b) {
    b("PlayerTransform", PlayerTransform);
    // Start indexes this list at random, so it needs at least one entry.
    b("PlayerLocations", PlayerLocations, AtLeast{1});
    b("InGameControls", InGameControls);
    b("CrowbarIcon", CrowbarIcon);
    b("FuelCanIcon", FuelCanIcon);
    b("FusesLeftIcon", FusesLeftIcon);
    b("ShellsLeftIcon", ShellsLeftIcon);
    b("Crossair", Crossair);
    b("MainKeyIcon", MainKeyIcon);
    b("NurseKeyIcon", NurseKeyIcon);
    b("SixthSenseButton", SixthSenseButton);
    b("NormalFireButton", NormalFireButton);
    b("AntiNurseFireButton", AntiNurseFireButton);
    b("MapButton", MapButton);
    b("FusesLeftText", FusesLeftText);
    b("ShellsLeftText", ShellsLeftText);
    b("SixthSenseText", SixthSenseText);
    b("Gun", Gun);
    b("MainKey", MainKey);
    b("NormalLight", NormalLight);
    b("FinalLight", FinalLight);
    b("FinalBell", FinalBell);
    b("DayText", DayText);
    b("DaysLeftText", DaysLeftText);
    b("DayTextAnimation", DayTextAnimation);
    b("BlackScreen", BlackScreen);
    b("DaysWarningText", DaysWarningText);
    b("DeadText", DeadText);
    b("DeathSound", DeathSound);
    b("DeathScreen", DeathScreen);
    b("SurvivedText", SurvivedText);
    b("WinSound", WinSound);
    b("EndTextWithButton", EndTextWithButton);
    b("FarDoc", FarDoc);
    b("DocCloseUp", DocCloseUp);
    b("MurmerSound", MurmerSound);
    b("AfterMurmerSound", AfterMurmerSound);
    b("Nurse", Nurse);
    b("Movement", Movement);
    b("PauseMenu", PauseMenu);
    b("slider", slider);
    b("Quality", Quality);
    b("AdControl", AdControl);
    b("Map", Map);
    b.Op("TestActivation", &GameControl::TestActivation);
    b.Op("RestartLevel", &GameControl::RestartLevel);
    b.Op("LoadMenu", &GameControl::LoadMenu);
    b.Op("TogglePause", &GameControl::TogglePause);
    b.Op("FreezeTime", &GameControl::FreezeTime);
    b.Op("UnfreezeTime", &GameControl::UnfreezeTime);
    b.Op("SetSensitivitySlider", &GameControl::SetSensitivitySlider);
    b.Op("triggerScare", &GameControl::triggerScare);
    b.Op("triggerKnockScare", &GameControl::triggerKnockScare);
    b.Op("ResetScare", &GameControl::ResetScare);
    b.Op("getScare", &GameControl::getScare);
}

// Day start: everything is rebuilt from the store, since the scene is loaded afresh each day.
void GameControl::Start() {
    Prefs& prefs = GetPrefs();
    // Counts the days already lost, so it is 0 on the first day and the banner adds 1.
    currentDays = prefs.GetInt(DAYS, 0);
    currentDifficulty = prefs.GetInt(DIFFICULTY, Difficulty::NORMAL);
    ImportSaved();
    // Range leaves out its upper bound, so the index stays inside the list.
    const int start = GetRandom().Range(0, static_cast<int>(PlayerLocations.size()));
    AlignWithDifficulty();
    if (PlayerTransform) {
        const Transform& point = PlayerLocations[start]->GetTransform();
        PlayerTransform->GetTransform().SetPosition(point.Position());
        PlayerTransform->GetTransform().SetRotation(point.Rotation());
    }
    // No scripted scare in the first 150-249 s of a day.
    Invoke(&GameControl::ResetScare, static_cast<float>(GetRandom().Range(150, 250)));
    // Only these two difficulties have a day budget, and so a banner; the others get their
    // controls at once.
    if (currentDifficulty == Difficulty::NORMAL || currentDifficulty == Difficulty::HARD) {
        Show(DayText);
        Show(BlackScreen);
        StartSequence(StartingSequence());
    } else {
        Show(InGameControls);
    }
}

void GameControl::ImportSaved() {
    const Prefs& p = GetPrefs();
    if (p.GetInt(CROWBAR_COLLECTED, 0) == 1) Show(CrowbarIcon);
    // A can that was collected and then used up has both keys set, so the icon needs both checks.
    if (p.GetInt(FUEL_COLLECTED, 0) == 1 && p.GetInt(FUEL_PLACED, 0) == 0) Show(FuelCanIcon);
    if (const int fuses = p.GetInt(FUSES_COLLECTED, 0); fuses > 0) {
        Show(FusesLeftIcon);
        if (FusesLeftText) FusesLeftText->SetText(std::to_string(fuses));
    }
    if (const int shells = p.GetInt(SHELL_COUNT, 0); shells > 0) {
        Show(ShellsLeftIcon);
        if (ShellsLeftText) ShellsLeftText->SetText(std::to_string(shells));
    }
    if (const int potions = p.GetInt(SIXTH_SENSE_COUNT, 0); potions > 0) {
        Show(SixthSenseButton);
        if (SixthSenseText) SixthSenseText->SetText(std::to_string(potions));
    }
    if (p.GetInt(GUN_COLLECTED, 0) == 1) {
        Show(Gun);
        Show(Crossair);
        Show(NormalFireButton);
        // Nested under the gun: the special shell alone shows no fire button.
        if (p.GetInt(ANTI_NURSE_SHELL_COLLECTED, 0) == 1) Show(AntiNurseFireButton);
    }
    if (p.GetInt(NURSE_KEY_COLLECTED, 0) == 1) Show(NurseKeyIcon);
    // Has to follow the nurse key's check: with both keys stored, that icon is shown above and
    // then replaced here. The main key also brings the final light and bell back after a reload.
    if (p.GetInt(MAIN_KEY_COLLECTED, 0) == 1) {
        Hide(NurseKeyIcon);
        Show(MainKeyIcon);
        Hide(NormalLight);
        Show(FinalLight);
        Hide(MainKey);
        if (FinalBell) FinalBell->Play();
    }
}

void GameControl::AlignWithDifficulty() {
    const int difficulty = GetPrefs().GetInt(DIFFICULTY, Difficulty::NORMAL);
    if (difficulty == Difficulty::GHOST || difficulty == Difficulty::EASY) Show(MapButton);
}

// The controls appear 7 s of game time after the day starts.
Sequence GameControl::StartingSequence() {
    co_await Wait(1.5f);
    if (DayText)
        DayText->SetText(DayText->GetText() + " " + std::to_string(GetPrefs().GetInt(DAYS, 0) + 1));
    if (DaysLeftText) {
        // The day now starting is already taken off. With a budget of 5 and 2 days lost, 5 - (2 +
        // 1) leaves "2 days left"; with 4 lost it gives 0, "The last day".
        const int budget = currentDifficulty == Difficulty::HARD ? HARD_DAY_BUDGET : NORMAL_DAY_BUDGET;
        DaysLeftText->SetText(DaysLeftLine(budget - (currentDays + 1)));
    }
    if (DayTextAnimation) DayTextAnimation->Play("text-fade-in");
    co_await Wait(2.5f);
    if (DayTextAnimation) DayTextAnimation->Play("text-fade-out");
    co_await Wait(1.5f);
    // The text goes before the black screen fades, so it does not hang over the scene.
    Hide(DayTextAnimation);
    if (BlackScreen) BlackScreen->Play("black-fade-out");
    co_await Wait(1.5f);
    Show(InGameControls);
}

std::string GameControl::DaysLeftLine(int daysLeft) {
    if (daysLeft <= 0) return "The last day";
    return std::to_string(daysLeft) + (daysLeft == 1 ? " day left" : " days left");
}

void GameControl::triggerScare() {
    // Blocks the next scripted scare until ResetScare runs, 200 to 299 s from now.
    canScare = false;
    Invoke(&GameControl::ResetScare, static_cast<float>(GetRandom().Range(200, 300)));
}

void GameControl::triggerKnockScare() {
    // The knock scare has its own flag and a shorter pause, 120 to 144 s, so the two kinds do not
    // block each other.
    canKnockScare = false;
    Invoke(&GameControl::ResetKnockScare, static_cast<float>(GetRandom().Range(120, 145)));
}

// Writes the store only: the icons follow when ImportSaved runs at the next start. The fuel counts
// as placed, so its icon stays away.
void GameControl::TestActivation() {
    Prefs& p = GetPrefs();
    p.SetInt(CROWBAR_COLLECTED, 1);
    p.SetInt(FUEL_PLACED, 1);
    p.SetInt(FUEL_COLLECTED, 1);
    p.SetInt(FUSES_COLLECTED, 3);
    p.SetInt(SHELL_COUNT, 3);
    p.SetInt(SIXTH_SENSE_COUNT, 3);
    p.SetInt(GUN_COLLECTED, 1);
    p.SetInt(MAIN_HALL_FUSE, 1);
}

void GameControl::AfterDeath() {
    if (currentDifficulty == Difficulty::NORMAL || currentDifficulty == Difficulty::HARD) {
        const int budget = currentDifficulty == Difficulty::NORMAL ? NORMAL_DAY_BUDGET : HARD_DAY_BUDGET;
        // currentDays is still the count before this death. With a budget of 5, dying with 4 days
        // lost gives 4 + 1 == 5 and wipes the progress; with 3 lost the count just becomes 4.
        if (currentDays + 1 == budget) {
            // The last day of the budget is lost: the whole game starts over.
            ResetSavedProgress();
            Show(DaysWarningText);
        } else {
            currentDays += 1;
            // Stored at once and not after the death screen, so leaving during the sequence does
            // not win the day back.
            GetPrefs().SetInt(DAYS, currentDays);
        }
    }
    StartSequence(AfterDeathSequence());
}

void GameControl::ResetSavedProgress() { WipeProgress(GetPrefs()); }

void GameControl::ShowInterstitialIfLoaded() {
    // An advert that has not loaded is skipped, and the sequences keep their timing without it.
    if (GetAds().IsInterstitialLoaded()) GetAds().ShowInterstitial();
}

// The black overlay fades in over the scene: every ending starts with it.
void GameControl::FadeToBlack() {
    // Start shows this overlay only on normal and hard, so an ending has to show it for itself.
    Show(BlackScreen);
    if (BlackScreen) BlackScreen->Play("black-fade-in");
}

// The death screen comes 8 s of game time after the death.
Sequence GameControl::AfterDeathSequence() {
    // The waits add up as 3 + 1.5 + 1.5 + 2 = 8; the advert gets its turn 2 s before the death
    // screen.
    co_await Wait(3.0f);
    FadeToBlack();
    co_await Wait(1.5f);
    Show(DeadText);
    if (DeathSound) DeathSound->Play();
    co_await Wait(1.5f);
    ShowInterstitialIfLoaded();
    co_await Wait(2.0f);
    Show(DeathScreen);
}

void GameControl::AfterWin() {
    if (Nurse) Nurse->SetStopped(true);
    // Range gives 0 to 99, so 96 of 100 wins get the murmur ending and 4 the plain one.
    if (GetRandom().Range(0, 100) < 96) StartSequence(AlternateAfterWinSequence());
    else StartSequence(AfterWinSequence());
}

// Plain ending: the end panel after 10 s.
Sequence GameControl::AfterWinSequence() {
    if (Movement) Movement->StopMoving();
    // Hiding the controls also keeps OnApplicationFocus from opening the pause menu over the
    // ending.
    Hide(InGameControls);
    FadeToBlack();
    // The waits add up as 6 + 2 + 2 = 10.
    co_await Wait(6.0f);
    Show(SurvivedText);
    if (WinSound) WinSound->Play();
    co_await Wait(2.0f);
    ShowInterstitialIfLoaded();
    co_await Wait(2.0f);
    Show(EndTextWithButton);
    Hide(SurvivedText);
}

// Murmur ending: the end panel after 21.5 s.
Sequence GameControl::AlternateAfterWinSequence() {
    if (Movement) Movement->StopMoving();
    Hide(InGameControls);
    FadeToBlack();
    co_await Wait(2.0f);
    if (MurmerSound) MurmerSound->Play();
    Show(FarDoc);
    if (FarDoc) FarDoc->Play();
    // The longest part of 2 + 14 + 1.5 + 2 + 2 = 21.5 s; the close-up that follows is up for 1.5 s
    // only.
    co_await Wait(14.0f);
    if (AfterMurmerSound) AfterMurmerSound->Play();
    Show(DocCloseUp);
    co_await Wait(1.5f);
    Hide(DocCloseUp);
    Hide(FarDoc);
    Show(SurvivedText);
    if (WinSound) WinSound->Play();
    co_await Wait(2.0f);
    ShowInterstitialIfLoaded();
    co_await Wait(2.0f);
    Show(EndTextWithButton);
    Hide(SurvivedText);
}

// A second tap while a change is under way is ignored: its load would be built and then held
// forever behind the first.
void GameControl::RestartLevel() {
    // The pause menu leaves timeScale at 0; it is set back before the scene changes.
    GetTime().timeScale = 1.0f;
    if (loading) return;
    loading = true;
    StartSequence(LoadScene("MainGame"));
}

void GameControl::LoadMenu() {
    GetTime().timeScale = 1.0f;
    if (loading) return;
    loading = true;
    StartSequence(LoadScene("Menu"));
}

// Counts frames, so it goes on while paused; the new scene takes over once it has loaded.
Sequence GameControl::LoadScene(std::string sceneName) {
    // sceneName is taken by value because this coroutine goes on after RestartLevel or LoadMenu
    // has returned, when a reference to their temporary string would dangle.
    co_await NextFrame();
    std::shared_ptr<SceneLoad> load = GetSceneLoader().LoadAsync(sceneName);
    // Holds the switch until the loop sees progress reach 0.9. The loop then keeps waiting, and
    // ends early if the load reports an error.
    load->allowSceneActivation = false;
    while (!load->isDone && load->error.empty()) {
        if (load->progress >= 0.9f) load->allowSceneActivation = true;
        co_await NextFrame();
    }
    // Clearing the flag lets the player try again.
    loading = false;  // only reached when the load failed: the scene is still ours
}

void GameControl::TogglePause() {
    // The first tap pauses and returns; the rest undoes, step by step, what Pause did.
    if (!paused) {
        Pause(true);
        return;
    }
    GetTime().timeScale = 1.0f;
    Show(InGameControls);
    Hide(PauseMenu);
    if (Movement) Movement->StartMoving();
    paused = false;
}

void GameControl::Pause(bool showAdvert) {
    GetTime().timeScale = 0.0f;
    if (Movement) Movement->StopMoving();
    Hide(InGameControls);
    Show(PauseMenu);
    // The slider and quality buttons are refreshed at each opening, so they show the stored
    // values.
    SetSensitivitySlider();
    if (Quality) Quality->SetQualityButtons();
    // The pause button asks for an advert; losing the focus passes false, so leaving the app does
    // not bring one up.
    if (showAdvert && AdControl) AdControl->ShowInterstitial();
    paused = true;
}

void GameControl::OnApplicationFocus(bool focused) {
    if (!focused && !paused && Map) Map->Close();  // the pause shows over the controls, not the map
    // Only while the day is in play: not over the banner, a death or the sixth-sense view.
    if (focused || paused || !InGameControls || !InGameControls->ActiveSelf()) return;
    Pause(false);
}

void GameControl::FreezeTime() {
    // Unlike Pause, this also silences the listener and leaves the menu, the controls and the
    // paused flag alone. UnfreezeTime undoes both settings.
    GetTime().timeScale = 0.0f;
    GetListener().SetVolume(0.0f);
}

void GameControl::UnfreezeTime() {
    GetTime().timeScale = 1.0f;
    GetListener().SetVolume(1.0f);
}

// Without notifying: moving the slider here must not store the value as the player's choice.
void GameControl::SetSensitivitySlider() {
    // 0.25 is the sensitivity shown until the player has stored one.
    if (slider) slider->SetValueWithoutNotify(GetPrefs().GetFloat(SENSITIVITY, 0.25f));
}
