#pragma once
// Stand-alone touch look: one-finger drag anywhere off the controls sets the view's yaw and pitch.
#include "platform/Behaviour.h"
#include "platform/Math.h"

class Slider;

class TouchControl : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void Update() override;
    // A slider's change event: new rotation speed, not stored.
    void SetSense();

    float Yaw() const { return xAngle; }
    float Pitch() const { return yAngle; }

private:
    bool IsPointerOverUIObject() const;

    Vec3 FirstPoint{0.0f};   // screen pixels where the drag began
    Vec3 SecondPoint{0.0f};  // screen pixels of the drag's latest move
    float xAngle = 0.0f;     // yaw, degrees
    float yAngle = 0.0f;     // pitch, degrees, positive up, within -80..80
    float xAngleTemp = 0.0f;
    float yAngleTemp = 0.0f;
    float rotSpeed = 1.0f;
    Slider* slider = nullptr;
    GameObject* PlayerBody = nullptr;
};
