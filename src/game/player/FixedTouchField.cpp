#include "game/player/FixedTouchField.h"

#include "platform/Input.h"
#include "platform/Ui.h"

void FixedTouchField::OnPointerDown(const PointerEvent& e) {
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(const PointerEvent&) { Pressed = false; }

void FixedTouchField::Update() {
    if (!Pressed) {
        TouchDist = Vec2(0.0f);
        return;
    }
    // Follow the finger that pressed by its id: list positions shift when another finger lifts.
    const Input& input = GetInput();
    const Touch* own = nullptr;
    if (PointerId >= 0)
        for (const Touch& t : input.Touches())
            if (t.fingerId == PointerId) own = &t;
    Vec2 p;
    if (own) {
        p = own->position;
    } else if (input.TouchCount() == 0) {
        p = input.MousePosition();
    } else {
        // Our finger is gone but others are down: no look from them.
        TouchDist = Vec2(0.0f);
        return;
    }
    TouchDist = p - PointerOld;
    PointerOld = p;
}
