#pragma once
// The invisible look field: how far the finger that pressed it moved since the last frame.
#include "platform/Behaviour.h"
#include "platform/Math.h"

class FixedTouchField : public Behaviour {
public:
    Vec2 TouchDist{0.0f};   // screen pixels moved since the previous frame
    Vec2 PointerOld{0.0f};  // screen pixels, the pointer's position in the previous frame
    bool Pressed = false;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Update() override;

protected:
    int PointerId = -1;  // finger id of the press, -1 for the mouse
};
