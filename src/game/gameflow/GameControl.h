#pragma once
// The game scene's controller: starts the day from the store, paces the scares, ends the day in
// death or victory, changes scenes, and owns the pause menu and the time freeze.
#include <string>
#include <vector>

#include "platform/Behaviour.h"

class AdManager;
class Animation;
class AudioSource;
class Button;
class Image;
class Light;
class MapView;
class MovementControls;
class NavAgent;
class QualitySetter;
class Slider;
class Text;

class GameControl : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    void ImportSaved();
    void AlignWithDifficulty();
    Sequence StartingSequence();

    bool getScare() const { return canScare; }
    void triggerScare();
    void ResetScare() { canScare = true; }
    bool getKnockScareStatus() const { return canKnockScare; }
    void triggerKnockScare();
    void ResetKnockScare() { canKnockScare = true; }
    void TestActivation();

    void AfterDeath();
    void AfterWin();
    void ResetSavedProgress();
    Sequence AfterDeathSequence();
    Sequence AfterWinSequence();
    Sequence AlternateAfterWinSequence();
    void RestartLevel();
    void LoadMenu();
    Sequence LoadScene(std::string sceneName);

    void TogglePause();
    // Losing focus mid-day opens the pause menu; a pause the player did not ask for shows no advert.
    void OnApplicationFocus(bool focused) override;
    void FreezeTime();
    void UnfreezeTime();
    void SetSensitivitySlider();

    bool IsPaused() const { return paused; }

    static constexpr const char* DAYS = "days";
    static constexpr const char* DIFFICULTY = "difficulty";
    static constexpr const char* NURSE_KEY_COLLECTED = "nursekeycollected";
    static constexpr const char* MAIN_KEY_COLLECTED = "mainkey";
    static constexpr const char* FUSES_COLLECTED = "fusescollected";
    static constexpr const char* SIXTH_SENSE_COUNT = "sixthsensecount";
    static constexpr const char* SHELL_COUNT = "shellcount";
    static constexpr const char* CROWBAR_COLLECTED = "crowbarcollected";
    static constexpr const char* GUN_COLLECTED = "guncollected";
    static constexpr const char* FUEL_COLLECTED = "fuelcollected";
    static constexpr const char* ANTI_NURSE_SHELL_COLLECTED = "antinurseshellcollected";
    static constexpr const char* FUEL_PLACED = "fuelplaced";
    static constexpr const char* MAIN_HALL_FUSE = "mainhallfuse";
    static constexpr const char* SENSITIVITY = "sensitivity";
    static constexpr int NORMAL_DAY_BUDGET = 10;
    static constexpr int HARD_DAY_BUDGET = 5;
    // The banner's second line: the days of the budget after this one.
    static std::string DaysLeftLine(int daysLeft);

private:
    void FadeToBlack();
    void Pause(bool showAdvert);
    void ShowInterstitialIfLoaded();

    // Day start.
    GameObject* PlayerTransform = nullptr;
    std::vector<GameObject*> PlayerLocations;  // start points
    GameObject* InGameControls = nullptr;
    Image* CrowbarIcon = nullptr;
    Image* FuelCanIcon = nullptr;
    Image* FusesLeftIcon = nullptr;
    Image* ShellsLeftIcon = nullptr;
    Image* Crossair = nullptr;
    Image* MainKeyIcon = nullptr;
    Image* NurseKeyIcon = nullptr;
    Button* SixthSenseButton = nullptr;
    Button* NormalFireButton = nullptr;
    Button* AntiNurseFireButton = nullptr;
    Button* MapButton = nullptr;
    Text* FusesLeftText = nullptr;
    Text* ShellsLeftText = nullptr;
    Text* SixthSenseText = nullptr;
    GameObject* Gun = nullptr;
    GameObject* MainKey = nullptr;
    Light* NormalLight = nullptr;
    Light* FinalLight = nullptr;
    AudioSource* FinalBell = nullptr;
    Text* DayText = nullptr;
    Text* DaysLeftText = nullptr;  // under the banner on normal and hard
    Animation* DayTextAnimation = nullptr;
    Animation* BlackScreen = nullptr;
    // Day end.
    Text* DaysWarningText = nullptr;
    GameObject* DeadText = nullptr;
    AudioSource* DeathSound = nullptr;
    GameObject* DeathScreen = nullptr;
    GameObject* SurvivedText = nullptr;
    AudioSource* WinSound = nullptr;
    GameObject* EndTextWithButton = nullptr;
    Animation* FarDoc = nullptr;
    GameObject* DocCloseUp = nullptr;
    AudioSource* MurmerSound = nullptr;
    AudioSource* AfterMurmerSound = nullptr;
    NavAgent* Nurse = nullptr;
    MovementControls* Movement = nullptr;
    // Pause.
    GameObject* PauseMenu = nullptr;
    Slider* slider = nullptr;
    QualitySetter* Quality = nullptr;
    AdManager* AdControl = nullptr;
    MapView* Map = nullptr;  // closed before a pause the player did not ask for

    bool canScare = false;
    bool canKnockScare = true;
    int currentDays = 0;
    int currentDifficulty = 1;
    bool paused = false;
    bool loading = false;  // a scene change is under way
};
