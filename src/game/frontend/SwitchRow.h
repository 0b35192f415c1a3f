#pragma once
// A settings button from the settings/Switch prefab (an on/off switch or one choice of a row):
// puts its check box at the button's left and its label over the rest. Widget offsets are canvas
// positions, so the prefab cannot place them once for every row.
#include "platform/Behaviour.h"

class SwitchRow : public Behaviour {
public:
    void OnEnable() override;

    static constexpr float BOX = 26.0f;    // canvas pixels, the check box's side
    static constexpr float INSET = 12.0f;  // from the button's left edge to the box
};
