#pragma once
// The player's state for the day: inventory counters and flags (saved at once), their HUD,
// hiding flags, tips, the map and its marker, and the day's end by capture, trap or victory.
#include <string>
#include <vector>

#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class Button;
class Camera;
class CameraShake;
class GameControl;
class Image;
class Light;
class LookAt;
class MapView;
class MovementControls;
class Text;

class PlayerControl : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    void SetItemCounts();
    void CollectGun();
    void CollectShell();
    void UseShell();
    void CollectAntiNurseShell();
    void UseAntiNurseShell();
    void CollectSixthSense();
    void UseSixthSense();
    void AddFuse();
    void ReduceFuse();
    void CollectFuelCan();
    void CollectCrowbar();
    void CollectMainKey();
    // Shows a tip for 10 s unless one is on screen; a request meanwhile is dropped.
    void ShowTip(Animation* tip);
    // The map button: opens the map with the player's marker, or closes it when it is open.
    void OpenMap();
    void HideInRoom(bool c) { insideRoom = c; }
    bool IsInsideRoom() const { return insideRoom; }
    void SetHiding(bool h) { isHiding = h; }
    bool GetHiding() const { return isHiding; }
    bool GetStarting();
    bool isDead() const { return dead; }
    bool HasWon() const { return Won; }
    void Win();
    void Die();
    void DieByTrap();

    static constexpr const char* MAIN_KEY_COLLECTED = "mainkey";
    static constexpr const char* FUSES_COLLECTED = "fusescollected";
    static constexpr const char* SIXTH_SENSE_COUNT = "sixthsensecount";
    static constexpr const char* SHELL_COUNT = "shellcount";
    static constexpr const char* CROWBAR_COLLECTED = "crowbarcollected";
    static constexpr const char* GUN_COLLECTED = "guncollected";
    static constexpr const char* FUEL_COLLECTED = "fuelcollected";
    static constexpr const char* ANTI_NURSE_SHELL_COLLECTED = "antinurseshellcollected";
    static constexpr float TIP_SECONDS = 5.0f;

private:
    void Increase(int& counter, const char* key, GameObject* element, Text* label);
    void Decrease(int& counter, const char* key, GameObject* element, Text* label);
    Sequence TipFade(float waitTime, Animation* tip);

    GameObject* Controls = nullptr;
    GameObject* PlayerGun = nullptr;
    AudioSource* NurseAttack = nullptr;
    std::vector<AudioSource*> DeathSounds;
    AudioSource* FinalBell = nullptr;
    std::vector<AudioSource*> PlayerMovementAudio;
    AudioSource* Stabbed = nullptr;
    GameControl* Control = nullptr;
    MovementControls* Movement = nullptr;
    LookAt* LookScript = nullptr;
    CameraShake* CamTremble = nullptr;
    Text* SixthSenseText = nullptr;
    Text* ShellsLeftText = nullptr;
    Text* FusesLeftText = nullptr;
    Image* ShellsLeftIcon = nullptr;
    Image* FusesLeftIcon = nullptr;
    Image* FuelCanIcon = nullptr;
    Image* CrowbarIcon = nullptr;
    Image* Crossair = nullptr;
    Image* MainKeyIcon = nullptr;
    Image* NurseKeyIcon = nullptr;
    Image* BloodyScreen = nullptr;
    Button* SixthSenseButton = nullptr;
    Button* NormalFireButton = nullptr;
    Button* AntiNurseFireButton = nullptr;
    Light* NormalLight = nullptr;
    Light* FinalLight = nullptr;
    GameObject* NurseFront = nullptr;
    Camera* Cam = nullptr;
    GameObject* PlayerPosition = nullptr;
    GameObject* CrawledPlayerPosition = nullptr;
    MapView* Map = nullptr;
    Animation* TrapDeathAnimation = nullptr;
    int NurseKeySpawnRandomizer = 0;  // this day's nurse-key storage, 0..2
    int CurrentFuses = 0;
    int CrowbarRandomizer = 0;        // this day's crowbar storage, 0..3
    int CurrentSixthSenseCount = 0;
    int CurrentShellCount = 0;
    int Starting = 1;
    bool TipBusy = false;
    bool Won = false;
    bool isHiding = true;
    bool dead = false;
    bool insideRoom = true;
};
