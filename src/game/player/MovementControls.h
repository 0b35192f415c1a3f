#pragma once
// Joystick and look field into the first-person controller; walking, running on stamina, crawling.
#include <string>
#include <vector>

#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class Button;
class FirstPersonController;
class FixedTouchField;
class Joystick;
class Slider;

class MovementControls : public Behaviour {
public:
    Joystick* MoveJoystick = nullptr;
    FixedTouchField* TouchField = nullptr;

    void Bind(Binder& b) override;
    void Start() override;
    void Update() override;

    // Freezes the player: no input, no movement sounds, no run, controller off.
    void StopMoving();
    // Gives the controls back, unless a trap holds the player or their day has ended: whoever
    // asks (a resume, the end of the sixth-sense view, a freed foot), those win.
    void StartMoving();
    // A trap takes hold of the player (stops them) or lets go (they stay stopped until StartMoving).
    void HoldInPlace(bool held);
    // Death or victory: stopped for the rest of the day.
    void EndMoving();
    bool IsHeld() const { return held; }
    bool HasEnded() const { return ended; }
    // The crawl button: toggles crawling unless crawl changes are disabled; standing up needs room
    // overhead, or the player stays down.
    void Crouch();
    void SetCrawl(bool c) { CrawlDisabled = c; }
    bool isCrawling() const { return crawl; }
    // The sensitivity slider's change event.
    void SetSensitivity(Slider* slider);
    // Comfort settings, applied from the next frame: up and down of the look swapped; the run's head bob.
    void SetLookInverted(bool inverted) { lookInverted = inverted; }
    void SetHeadBob(bool on) { headBobOn = on; }
    bool IsLookInverted() const { return lookInverted; }
    float Sensitivity() const { return LookSensitivity; }

    float Stamina() const { return stamina; }
    bool IsRunning() const { return running; }

    static constexpr const char* SENSITIVITY = "sensitivity";
    static constexpr const char* INVERT_Y = "inverty";
    static constexpr const char* HEAD_BOB = "headbob";
    // A gamepad's right stick held fully over looks as a drag of this many pixels a second.
    static constexpr float PAD_LOOK_PIXELS_PER_SECOND = 900.0f;
    static constexpr float RUN_THRESHOLD = 0.7f;  // stick deflection beyond which a run starts
    static constexpr float MAX_STAMINA = 50.0f;
    static constexpr float BREATHING_STAMINA = 15.0f;
    static constexpr float BREATH_ICON_GAP = 16.0f;  // canvas pixels between the stick and the breath sign

private:
    void CheckStamina();
    void WriteRunningSpeeds();
    void WriteWalkingSpeeds();
    void WriteCrawlingSpeeds();
    void EndRun();
    void ShowBreath(bool breathless);
    void PlaceBreathIcon();

    FirstPersonController* fps = nullptr;
    Button* CrawlButton = nullptr;
    std::vector<std::string> CrouchStand;  // [0] shown while standing (a tap crawls), [1] while crawling
    AudioSource* Breathing = nullptr;
    Animation* BreathIcon = nullptr;  // the breath sign: pulses while breathless, fades after
    AudioSource* Walking = nullptr;
    AudioSource* Running = nullptr;
    AudioSource* Crawling = nullptr;
    Animation* HeadBob = nullptr;
    Animation* CrouchAnim = nullptr;
    float stamina = MAX_STAMINA;
    bool crawl = false;
    bool running = false;
    bool Move = true;
    bool held = false;   // a trap holds the player
    bool ended = false;  // dead or won
    bool CrawlDisabled = false;
    float LookSensitivity = 0.1f;  // look axis units per pixel of drag
    bool lookInverted = false;     // "inverty": a drag up looks down
    bool headBobOn = true;         // "headbob"
};
