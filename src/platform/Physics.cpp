// Scene-file fields of the colliders and the character controller.
#include <string>

#include "platform/Binder.h"
#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"

void Collider::Changed() {
    // Setters may run before the collider has an object; Object() would then dereference null.
    if (Attached()) Object().NoteChanged();
}

void Collider::Bind(Binder& b) {
    b("center", center_);
    // The subclass constructor has already set the shape, which decides the fields to bind; the
    // shape itself is not bound here.
    if (shape_ == Shape::Box) {
        b("size", size_);
        if (size_.x <= 0.0f || size_.y <= 0.0f || size_.z <= 0.0f) b.Error("size", "every side must be above 0");
    } else {
        b("radius", radius_);
        b("height", height_);
        if (radius_ <= 0.0f) b.Error("radius", "must be above 0");
        if (height_ < 0.0f) b.Error("height", "must be 0 or more");
    }
    b("trigger", isTrigger_);
    b("body", isBody_);
    b("enabled", enabled_);
    b("walkable", walkable_);
    b("navObstacle", navObstacle_);
}

void FirstPersonController::Bind(Binder& b) {
    b("enabled", enabled_);
    b("forwardSpeed", forwardSpeed_);
    b("backwardSpeed", backwardSpeed_);
    b("strafeSpeed", strafeSpeed_);
    b("lookFactor", lookFactor_);
    b("pitchLimits", pitchLimits_);
    // Equal limits pass, which leaves a single allowed pitch.
    if (pitchLimits_.x > pitchLimits_.y) b.Error("pitchLimits", "min is above max");
    if (pitchLimits_.x < -89.0f || pitchLimits_.y > 89.0f) b.Error("pitchLimits", "must lie within -89..89 degrees");
    b("gravity", gravity_);
    b("crouchHeight", crouchHeight_);
    // Negated so that NaN, which fails every comparison, is rejected too.
    if (!(crouchHeight_ > 0.0f)) b.Error("crouchHeight", "must be above 0 metres");
    b("camera", camera_);
}

const std::string& RaycastHit::Tag() const {
    // Tag returns a reference, so a hit without an object needs a string that outlives the call.
    static const std::string none;
    return object ? object->Tag() : none;
}
