#pragma once
// Comfort settings of the settings panel (in the menu and the pause menu): brightness, field of
// view, look sensitivity and the on/off switches, each stored the moment it changes and applied live; a first-launch panel with the
// photosensitivity warning and the brightness calibration.
#include <vector>

#include "game/common/Comfort.h"
#include "platform/Behaviour.h"

class Button;
class Camera;
class GameObject;
class MovementControls;
class Slider;

class ComfortSettings : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    void SetBrightness(Slider* slider);
    void SetFieldOfView(Slider* slider);
    // Stores the look sensitivity; the player, when there is one, takes it at once.
    void SetSensitivity(Slider* slider);
    // Closes the first-launch panel for good.
    void FinishCalibration();
    // On/off settings: each click flips, stores and applies; the button's mark shows "on".
    void ToggleInvertY();
    void ToggleHeadBob();
    void ToggleCameraShake();
    void ToggleFlashReduction();
    // Frames a second at most (30, 60), 0 for unlimited; the row's matching button is marked.
    void SetFrameCap(int framesPerSecond);

    // Final-pass gamma for a stored brightness (0..1): 1 at BRIGHTNESS_NEUTRAL, rising with it.
    static float GammaOf(float brightness);

    static constexpr const char* BRIGHTNESS = "brightness";
    static constexpr const char* FIELD_OF_VIEW = "fieldofview";
    static constexpr const char* BRIGHTNESS_CHECKED = "brightnesschecked";
    static constexpr const char* INVERT_Y = "inverty";
    static constexpr const char* HEAD_BOB = "headbob";

    static constexpr int FRAME_CAP_MAX = 240;  // frames a second; a stored cap above is taken as this
    static constexpr int FRAME_CAP_CHOICES[] = {30, 60, 0};  // FrameCapButtons' order

    static constexpr float BRIGHTNESS_DEFAULT = 0.5f;
    static constexpr float BRIGHTNESS_NEUTRAL = 0.25f;  // the picture as drawn
    static constexpr float FIELD_OF_VIEW_DEFAULT = 60.0f;  // degrees, vertical
    static constexpr float FIELD_OF_VIEW_MIN = 50.0f;   // degrees, vertical
    static constexpr float FIELD_OF_VIEW_MAX = 100.0f;

private:
    void ApplyBrightness(float brightness);
    void ApplyFieldOfView(float degrees);
    void ApplySwitches();

    Camera* cam = nullptr;                // the view whose field of view is set; the menu has none
    Slider* BrightnessSlider = nullptr;   // set from the store at start
    Slider* FieldOfViewSlider = nullptr;
    Slider* SensitivitySlider = nullptr;  // shows the stored value; its own value until one is stored
    GameObject* Calibration = nullptr;    // first-launch panel: warning, marks, brightness slider
    MovementControls* Movement = nullptr; // the player's look and head bob; the menu has none
    Button* InvertYButton = nullptr;
    Button* HeadBobButton = nullptr;
    Button* CameraShakeButton = nullptr;
    Button* FlashReductionButton = nullptr;
    std::vector<Button*> FrameCapButtons;  // one per FRAME_CAP_CHOICES entry
};
