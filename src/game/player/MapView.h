#pragma once
// The map the map button opens: the building's plan over the whole view, with the player's marker
// where OpenMap put it. The player stands still while it is open (its controls go with the view
// of the ward), and the day goes on: a look at the map costs time, as it would in the ward.
#include <vector>

#include "platform/Behaviour.h"

class MovementControls;
class PlanView;
class Widget;

class MapView : public Behaviour {
public:
    void Bind(Binder& b) override;
    // Shows the plan with the marker over this world point and its facing mark ahead of it; the
    // controls go and the player stops.
    void Open(const Vec3& at, const Vec3& facing);
    // Hides the plan and the world's markers; the controls and the player's movement come back.
    void Close();
    bool IsOpen() const;

private:
    static void Centre(Widget& w, Vec2 canvas);
    static constexpr float FACING_PIXELS = 30.0f;  // from the marker's centre to the facing dot's

    PlanView* Plan = nullptr;
    Widget* Marker = nullptr;
    Widget* Facing = nullptr;  // a dot just ahead of the marker, the way the player looks
    Widget* MapButton = nullptr;    // wherever the touch layout put it,
    Widget* CloseButton = nullptr;  // the map's own button takes its place: a second tap closes
    GameObject* Controls = nullptr;
    MovementControls* Movement = nullptr;
    std::vector<GameObject*> WorldMarkers;  // what OpenMap switched on in the world
};
