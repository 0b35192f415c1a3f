/*
 * Applies the player's comfort choices and keeps them in the preference store. Start reads the
 * stored values, applies brightness, field of view and the switches, and moves the sliders to
 * match. Later, the brightness and field of view setters store and apply their own value, while
 * each toggle writes just its key and calls ApplySwitches, which rereads every switch and updates
 * movement, display and button marks. The store is the single source for the switches; this class
 * holds no copy of them.
 */
#include "game/frontend/ComfortSettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/Binder.h"
#include "game/player/MovementControls.h"
#include "platform/Display.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Ui.h"

namespace {
// Gamma doubles every half of the slider: 0.71 at the left end, 2.83 at the right.
constexpr float GAMMA_PER_SLIDER = 4.0f;
}  // namespace

void ComfortSettings::Bind(Binder& b) {
    b("cam", cam);
    b("BrightnessSlider", BrightnessSlider);
    b("FieldOfViewSlider", FieldOfViewSlider);
    b("SensitivitySlider", SensitivitySlider);
    b("Calibration", Calibration);
    b("Movement", Movement);
    b("InvertYButton", InvertYButton);
    b("HeadBobButton", HeadBobButton);
    b("CameraShakeButton", CameraShakeButton);
    b("FlashReductionButton", FlashReductionButton);
    b("FrameCapButtons", FrameCapButtons);
    b.Op("ToggleInvertY", &ComfortSettings::ToggleInvertY);
    b.Op("ToggleHeadBob", &ComfortSettings::ToggleHeadBob);
    b.Op("ToggleCameraShake", &ComfortSettings::ToggleCameraShake);
    b.Op("ToggleFlashReduction", &ComfortSettings::ToggleFlashReduction);
    b.Op("SetFrameCap", &ComfortSettings::SetFrameCap);
    b.Op("SetBrightness", &ComfortSettings::SetBrightness);
    b.Op("SetFieldOfView", &ComfortSettings::SetFieldOfView);
    b.Op("SetSensitivity", &ComfortSettings::SetSensitivity);
    b.Op("FinishCalibration", &ComfortSettings::FinishCalibration);
}

// At the neutral 0.25 the exponent is 0 and the gamma 1; the default 0.5 gives 4 to the power
// 0.25, about 1.41.
float ComfortSettings::GammaOf(float brightness) {
    return std::pow(GAMMA_PER_SLIDER, std::clamp(brightness, 0.0f, 1.0f) - BRIGHTNESS_NEUTRAL);
}

void ComfortSettings::Start() {
    const float brightness = std::clamp(GetPrefs().GetFloat(BRIGHTNESS, BRIGHTNESS_DEFAULT), 0.0f, 1.0f);
    ApplyBrightness(brightness);
    // Set without notice, so that placing the slider does not come back as a change made by the
    // player.
    if (BrightnessSlider) BrightnessSlider->SetValueWithoutNotify(brightness);
    // With nothing stored, the camera's own angle is the starting point, and the 60 degree default
    // serves only when there is no camera. The clamp covers both: a camera set to 40 starts at 50.
    const float fov = std::clamp(GetPrefs().GetFloat(FIELD_OF_VIEW, cam ? cam->fieldOfView : FIELD_OF_VIEW_DEFAULT),
                                 FIELD_OF_VIEW_MIN, FIELD_OF_VIEW_MAX);
    ApplyFieldOfView(fov);
    if (FieldOfViewSlider) FieldOfViewSlider->SetValueWithoutNotify(fov);
    if (SensitivitySlider)
        SensitivitySlider->SetValueWithoutNotify(GetPrefs().GetFloat(MovementControls::SENSITIVITY, SensitivitySlider->Value()));
    // A missing key reads as 0, so the panel keeps appearing at start until FinishCalibration
    // stores 1.
    if (Calibration) Calibration->SetActive(GetPrefs().GetInt(BRIGHTNESS_CHECKED, 0) == 0);
    ApplySwitches();
}

void ComfortSettings::ToggleInvertY() {
    GetPrefs().SetInt(INVERT_Y, GetPrefs().GetInt(INVERT_Y, 0) != 0 ? 0 : 1);
    ApplySwitches();
}

void ComfortSettings::ToggleHeadBob() {
    // The fallback of 1 must match the one in ApplySwitches. On a fresh store head bob is on, so
    // the first click has to write 0.
    GetPrefs().SetInt(HEAD_BOB, GetPrefs().GetInt(HEAD_BOB, 1) != 0 ? 0 : 1);
    ApplySwitches();
}

void ComfortSettings::ToggleCameraShake() {
    GetPrefs().SetInt(CAMERA_SHAKE, CameraShakeOn(GetPrefs()) ? 0 : 1);
    ApplySwitches();
}

void ComfortSettings::ToggleFlashReduction() {
    GetPrefs().SetInt(FLASH_REDUCTION, FlashReduced(GetPrefs()) ? 0 : 1);
    ApplySwitches();
}

void ComfortSettings::SetFrameCap(int framesPerSecond) {
    // Zero means unlimited, so a negative request lifts the cap, while 500 is stored as 240.
    GetPrefs().SetInt(FRAME_CAP, std::clamp(framesPerSecond, 0, FRAME_CAP_MAX));
    ApplySwitches();
}

// The camera shake and the flash guards read the store themselves as they act.
void ComfortSettings::ApplySwitches() {
    Prefs& prefs = GetPrefs();
    const bool inverted = prefs.GetInt(INVERT_Y, 0) != 0;
    const bool headBob = prefs.GetInt(HEAD_BOB, 1) != 0;
    if (Movement) {
        Movement->SetLookInverted(inverted);
        Movement->SetHeadBob(headBob);
    }
    // Clamped again on reading, because the stored number need not have come through SetFrameCap.
    const int cap = std::clamp(prefs.GetInt(FRAME_CAP, 0), 0, FRAME_CAP_MAX);
    GetDisplay().SetFlashReduction(FlashReduced(prefs));
    GetDisplay().SetFrameCap(cap);
    std::vector<std::pair<Button*, bool>> marks = {{InvertYButton, inverted}, {HeadBobButton, headBob},
        {CameraShakeButton, CameraShakeOn(prefs)}, {FlashReductionButton, FlashReduced(prefs)}};
    // Stops at the shorter of the two lists. A stored cap of 45 matches no choice, so it is
    // applied but every frame cap mark goes off.
    for (size_t i = 0; i < FrameCapButtons.size() && i < std::size(FRAME_CAP_CHOICES); ++i)
        marks.push_back({FrameCapButtons[i], FRAME_CAP_CHOICES[i] == cap});
    // A button is marked by its first child.
    for (auto [button, on] : marks) {
        if (!button) continue;
        const auto& children = button->GetTransform().Children();
        if (!children.empty()) children[0]->Object().SetActive(on);
    }
}

void ComfortSettings::SetBrightness(Slider* slider) {
    if (!slider) return;
    const float brightness = std::clamp(slider->Value(), 0.0f, 1.0f);
    GetPrefs().SetFloat(BRIGHTNESS, brightness);
    ApplyBrightness(brightness);
    // The other panel's slider follows, so both show what is applied.
    if (BrightnessSlider && BrightnessSlider != slider) BrightnessSlider->SetValueWithoutNotify(brightness);
}

void ComfortSettings::SetFieldOfView(Slider* slider) {
    if (!slider) return;
    const float fov = std::clamp(slider->Value(), FIELD_OF_VIEW_MIN, FIELD_OF_VIEW_MAX);
    GetPrefs().SetFloat(FIELD_OF_VIEW, fov);
    ApplyFieldOfView(fov);
}

void ComfortSettings::SetSensitivity(Slider* slider) {
    if (!slider) return;
    // With a player present the slider itself is handed over; otherwise the value is just stored.
    if (Movement) Movement->SetSensitivity(slider);
    else GetPrefs().SetFloat(MovementControls::SENSITIVITY, slider->Value());
}

void ComfortSettings::FinishCalibration() {
    GetPrefs().SetInt(BRIGHTNESS_CHECKED, 1);
    // SetSensitivity does not move this slider when the change came from another one, so it
    // catches up with the store here.
    if (SensitivitySlider)
        SensitivitySlider->SetValueWithoutNotify(GetPrefs().GetFloat(MovementControls::SENSITIVITY, SensitivitySlider->Value()));
    if (Calibration) Calibration->SetActive(false);
}

void ComfortSettings::ApplyBrightness(float brightness) { GetDisplay().SetGamma(GammaOf(brightness)); }

void ComfortSettings::ApplyFieldOfView(float degrees) {
    if (cam) cam->fieldOfView = degrees;
}
