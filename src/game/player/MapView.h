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
    // Shows the plan with the marker over this world point; the controls go and the player stops.
    void Open(const Vec3& at);
    // Hides the plan and the world's markers; the controls and the player's movement come back.
    void Close();
    bool IsOpen() const;

private:
    PlanView* Plan = nullptr;
    Widget* Marker = nullptr;
    GameObject* Controls = nullptr;
    MovementControls* Movement = nullptr;
    std::vector<GameObject*> WorldMarkers;  // what OpenMap switched on in the world
};
