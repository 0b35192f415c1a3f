#pragma once
// A hiding zone: a room behind a door (counts while the door is closed, switches the room's trap
// on while the player is inside) and/or a spot (locks the crouch toggle while the player is in it).
// The Nurse walking into a room zone gives a hiding player away or is trapped there.
#include "platform/Behaviour.h"

class MovementControls;
class Nurse;
class PlayerControl;

class HideScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Lift the zone out of the room (the door opened, or the Nurse found the player hiding).
    void MoveUp();
    // Put it back (the door closed).
    void MoveDown();

    static constexpr float LIFT = 25.0f;  // metres straight up: above every storey's bodies

private:
    GameObject* Trap = nullptr;        // the room's trap, on while the player is in the room
    Nurse* nurse = nullptr;
    MovementControls* Player = nullptr;
    PlayerControl* Control = nullptr;
    bool SpotHiding = false;           // scene data: a spot zone
    bool isRoom = false;               // scene data: a room zone
    bool movedUp = false;
    bool movedDown = true;
};
