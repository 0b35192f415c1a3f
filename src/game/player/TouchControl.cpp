/*
 * Turns a drag of the first touch into yaw and pitch for this object, then gives the player's body
 * the main camera's yaw. A touch that begins records its point and the current angles, and later
 * moves are worked out from that record, not from the move before. The speed comes from the
 * preferences in Start and from the slider after a change.
 */
#include "game/player/TouchControl.h"

#include <algorithm>

#include "platform/Binder.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

void TouchControl::Bind(Binder& b) {
    b("slider", slider);
    b("PlayerBody", PlayerBody);
    b.Op("SetSense", &TouchControl::SetSense);
}

void TouchControl::Start() {
    rotSpeed = GetPrefs().GetFloat("sensitivity", 2.0f);
    xAngle = 0.0f;
    yAngle = 0.0f;
    GetTransform().SetRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void TouchControl::SetSense() {
    if (slider) rotSpeed = slider->Value();
}

void TouchControl::Update() {
    const Input& input = GetInput();
    if (input.TouchCount() == 0 || IsPointerOverUIObject()) return;
    const Touch& touch = input.Touches()[0];
    if (touch.phase == TouchPhase::Began) {
        FirstPoint = Vec3(touch.position, 0.0f);
        xAngleTemp = xAngle;
        yAngleTemp = yAngle;
    }
    if (touch.phase != TouchPhase::Moved) return;
    const Resolution screen = GetDisplay().ScreenSize();
    // Both sizes are divisors below.
    if (screen.width <= 0 || screen.height <= 0) return;
    SecondPoint = Vec3(touch.position, 0.0f);
    // Absolute from the drag's start: a full-width drag turns 180 * rotSpeed degrees.
    xAngle = xAngleTemp + rotSpeed * ((SecondPoint.x - FirstPoint.x) * 180.0f / screen.width);
    // At rotSpeed 2, half the screen height asks for 0.5 * 90 * 2 = 90 degrees from level and is
    // cut to 80. The cut value is what the next drag starts from.
    yAngle = std::clamp(yAngleTemp + rotSpeed * ((SecondPoint.y - FirstPoint.y) * 90.0f / screen.height), -80.0f,
                        80.0f);
    GetTransform().SetEuler(Vec3(-yAngle, xAngle, 0.0f));
    if (!PlayerBody) return;
    const Camera* cam = GetScene().MainCamera();
    const float yaw = cam ? cam->GetTransform().Euler().y : xAngle;
    // The body takes the yaw alone and keeps its own x and z angles, so looking up does not tip it
    // over.
    const Vec3 body = PlayerBody->GetTransform().Euler();
    PlayerBody->GetTransform().SetEuler(Vec3(body.x, yaw, body.z));
}

// Any finger resting on a control blocks this look, as does the mouse over one.
bool TouchControl::IsPointerOverUIObject() const {
    const Ui& ui = GetUi();
    if (ui.IsPointerOverWidget(-1)) return true;
    for (const Touch& t : GetInput().Touches())
        if (ui.IsPointerOverWidget(t.fingerId)) return true;
    return false;
}
