#pragma once
// The main menu: fades in from black, offers Continue once a game has been started, confirms
// before a new game overwrites a started one, stores the difficulty, clears the progress for a
// new game and loads the game scene behind a start button. On a desktop it also offers Quit.
#include <string>

#include "platform/Behaviour.h"

class Animation;

class MenuController : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    Sequence FadeInBlack();
    void CheckNewGame();
    void SetNewGame();
    void SetDifficulty(int x);
    void StartNewGame();
    void ContinueGame();
    void StartLevel() { startLevel = true; }
    void Quit();
    Sequence LoadScene(std::string sceneName);

    static constexpr const char* FIRST_TIME = "firsttime";
    static constexpr const char* DIFFICULTY = "difficulty";
    static constexpr const char* DAYS = "days";
    static constexpr const char* NURSE_KEY_COLLECTED = "nursekeycollected";
    static constexpr const char* MAIN_KEY_COLLECTED = "mainkey";
    static constexpr const char* FUSES_COLLECTED = "fusescollected";
    static constexpr const char* SIXTH_SENSE_COUNT = "sixthsensecount";
    static constexpr const char* SHELL_COUNT = "shellcount";
    static constexpr const char* CROWBAR_COLLECTED = "crowbarcollected";
    static constexpr const char* GUN_COLLECTED = "guncollected";
    static constexpr const char* FUEL_COLLECTED = "fuelcollected";
    static constexpr const char* ANTI_NURSE_SHELL_COLLECTED = "antinurseshellcollected";
    static constexpr const char* GENERATOR_UP = "generatorup";
    static constexpr const char* FUEL_PLACED = "fuelplaced";
    static constexpr const char* PLACED_FUSES = "placedfuses";
    static constexpr const char* MAIN_HALL_FUSE = "mainhallfuse";
    static constexpr const char* BULLET_GENERATION_ALLOWED = "bulletgenerationallowed";
    static constexpr float FADE_SECONDS = 2.0f;

private:
    // Starts the one load of this menu; a second request while it runs is ignored.
    void BeginLoad(const std::string& sceneName);

    GameObject* LoadingText = nullptr;       // the loading label, shown while the game scene loads
    GameObject* StartLevelButton = nullptr;  // replaces the label once the scene is ready
    GameObject* LoadingScreen = nullptr;     // optional backdrop of the two, shown when a load starts
    GameObject* ContinueButton = nullptr;
    GameObject* SuretyBox = nullptr;         // asks whether to overwrite the started game
    GameObject* DifficultyBox = nullptr;     // the four difficulty choices
    Animation* BlackScreen = nullptr;        // full-screen black overlay, clip "black-fade-out"
    GameObject* QuitButton = nullptr;        // shown only where the game may close itself (a desktop)

    bool startLevel = false;  // the start button was pressed: the loaded game may take over
    bool loading = false;     // a load is under way
};
