#pragma once
// Desktop free camera for trying scenes: flies and turns its object with the keyboard.
#include "platform/Behaviour.h"

class CameraControl : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Update() override;

private:
    float MainSpeed = 10.0f;  // units per second
    float RotSpeed = 2.0f;    // degrees per second
};
