/*
 * Carries five volume rows and a captions switch between the preferences, the page's controls and
 * the audio listener. Start reads each stored volume, applies it and sets the slider to match;
 * Store goes the other way, from slider to preference and listener. Level bounds the value on both
 * paths.
 */
#include "game/frontend/SoundSettings.h"

#include <algorithm>
#include <cmath>

#include "game/player/Captions.h"
#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace {
// clamp would let NaN through, since comparisons with it are false, so NaN becomes the default
// first; 1.4 becomes 1 and -0.2 becomes 0.
float Level(float v) { return std::isnan(v) ? SoundSettings::VOLUME_DEFAULT : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void SoundSettings::Bind(Binder& b) {
    b("MasterSlider", sliders[MASTER]);
    b("EffectsSlider", sliders[EFFECTS]);
    b("AmbienceSlider", sliders[AMBIENCE]);
    b("VoicesSlider", sliders[VOICES]);
    b("NurseSlider", sliders[NURSE]);
    b("CaptionsButton", CaptionsButton);
    b("captions", captions);
    b.Op("SetMasterVolume", &SoundSettings::SetMasterVolume);
    b.Op("SetEffectsVolume", &SoundSettings::SetEffectsVolume);
    b.Op("SetAmbienceVolume", &SoundSettings::SetAmbienceVolume);
    b.Op("SetVoicesVolume", &SoundSettings::SetVoicesVolume);
    b.Op("SetNurseVolume", &SoundSettings::SetNurseVolume);
    b.Op("ToggleCaptions", &SoundSettings::ToggleCaptions);
}

// A row added to the enum needs a case here and in Apply: without them it would share the master
// volume's key and change no sound.
const char* SoundSettings::KeyOf(Row row) {
    switch (row) {
        case EFFECTS: return EFFECTS_VOLUME;
        case AMBIENCE: return AMBIENCE_VOLUME;
        case VOICES: return VOICES_VOLUME;
        case NURSE: return NURSE_VOLUME;
        default: return MASTER_VOLUME;
    }
}

void SoundSettings::Start() {
    for (int r = 0; r < ROW_COUNT; ++r) {
        const Row row = static_cast<Row>(r);
        const float volume = Level(GetPrefs().GetFloat(KeyOf(row), VOLUME_DEFAULT));
        Apply(row, volume);
        // Set without notifying, so filling in the slider does not count as a change by the
        // player.
        if (sliders[r]) sliders[r]->SetValueWithoutNotify(volume);
    }
    ApplyCaptions();
}

void SoundSettings::Store(Row row, Slider* slider) {
    if (!slider) return;
    const float volume = Level(slider->Value());
    GetPrefs().SetFloat(KeyOf(row), volume);
    Apply(row, volume);
}

void SoundSettings::Apply(Row row, float volume) {
    AudioListener& listener = GetListener();
    switch (row) {
        case MASTER: listener.SetMasterVolume(volume); break;
        case EFFECTS: listener.SetGroupVolume(SoundGroup::EFFECTS, volume); break;
        case AMBIENCE: listener.SetGroupVolume(SoundGroup::AMBIENCE, volume); break;
        case VOICES: listener.SetGroupVolume(SoundGroup::VOICES, volume); break;
        case NURSE: listener.SetGroupVolume(SoundGroup::NURSE, volume); break;
        default: break;
    }
}

void SoundSettings::ToggleCaptions() {
    // Any nonzero stored number counts as on and toggles to 0; 0 or nothing stored toggles to 1.
    GetPrefs().SetInt(CAPTIONS, GetPrefs().GetInt(CAPTIONS, 0) != 0 ? 0 : 1);
    ApplyCaptions();
}

void SoundSettings::ApplyCaptions() {
    const bool on = GetPrefs().GetInt(CAPTIONS, 0) != 0;
    if (captions) captions->SetShown(on);
    // A button is marked by its first child.
    if (CaptionsButton) {
        const auto& children = CaptionsButton->GetTransform().Children();
        if (!children.empty()) children[0]->Object().SetActive(on);
    }
}
