/*
 * Polls the keyboard each frame and moves or turns the object by speed times frame time, so the
 * pace does not depend on the frame rate. Keys are tested one by one, so several add up and
 * opposite moves cancel.
 */
#include "game/player/CameraControl.h"

#include "platform/Binder.h"
#include "platform/Input.h"
#include "platform/Time.h"

void CameraControl::Bind(Binder& b) {
    b("MainSpeed", MainSpeed);
    b("RotSpeed", RotSpeed);
}

void CameraControl::Update() {
    const Input& in = GetInput();
    Transform& t = GetTransform();
    // At 10 units per second, a 0.02 s frame moves 0.2 units.
    const float m = MainSpeed * GetTime().deltaTime;
    const float r = RotSpeed * GetTime().deltaTime;
    // Multiplying on the right turns about the object's own axes, not the world's.
    auto turn = [&t](const Vec3& degrees) { t.SetRotation(t.Rotation() * QuatFromEuler(degrees)); };
    // The horizontal keys run opposite to the usual layout, as the scenes were tuned with them.
    if (in.GetKey("f")) t.SetEuler(Vec3(0.0f, 90.0f, 0.0f));
    if (in.GetKey("page up")) t.SetPosition(t.Position() + t.Up() * m);
    if (in.GetKey("page down")) t.SetPosition(t.Position() - t.Up() * m);
    if (in.GetKey("w")) t.SetPosition(t.Position() + t.Forward() * m);
    if (in.GetKey("s")) t.SetPosition(t.Position() - t.Forward() * m);
    if (in.GetKey("d")) t.SetPosition(t.Position() - t.Right() * m);
    if (in.GetKey("a")) t.SetPosition(t.Position() + t.Right() * m);
    if (in.GetKey("up")) turn(Vec3(-r, 0.0f, 0.0f));
    if (in.GetKey("down")) turn(Vec3(r, 0.0f, 0.0f));
    if (in.GetKey("left")) turn(Vec3(0.0f, r, 0.0f));
    if (in.GetKey("right")) turn(Vec3(0.0f, -r, 0.0f));
}
