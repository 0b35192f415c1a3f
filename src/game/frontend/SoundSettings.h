#pragma once
// Sound settings of the settings panel: the master volume and one per group (effects, ambience,
// voices, the Nurse), and the captions switch; each stored the moment it changes and applied live.
#include <array>

#include "platform/Audio.h"
#include "platform/Behaviour.h"

class Button;
class Captions;
class Slider;

class SoundSettings : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    void SetMasterVolume(Slider* slider) { Store(MASTER, slider); }
    void SetEffectsVolume(Slider* slider) { Store(EFFECTS, slider); }
    void SetAmbienceVolume(Slider* slider) { Store(AMBIENCE, slider); }
    void SetVoicesVolume(Slider* slider) { Store(VOICES, slider); }
    void SetNurseVolume(Slider* slider) { Store(NURSE, slider); }
    // Flips, stores and applies; the button's mark shows "on".
    void ToggleCaptions();

    static constexpr const char* MASTER_VOLUME = "mastervolume";
    static constexpr const char* EFFECTS_VOLUME = "effectsvolume";
    static constexpr const char* AMBIENCE_VOLUME = "ambiencevolume";
    static constexpr const char* VOICES_VOLUME = "voicesvolume";
    static constexpr const char* NURSE_VOLUME = "nursevolume";
    static constexpr const char* CAPTIONS = "captions";
    static constexpr float VOLUME_DEFAULT = 1.0f;

private:
    enum Row { MASTER, EFFECTS, AMBIENCE, VOICES, NURSE, ROW_COUNT };
    static const char* KeyOf(Row row);
    void Store(Row row, Slider* slider);
    void Apply(Row row, float volume);
    void ApplyCaptions();

    std::array<Slider*, ROW_COUNT> sliders{};  // set from the store at start
    Button* CaptionsButton = nullptr;
    Captions* captions = nullptr;  // the HUD's; the menu has none
};
