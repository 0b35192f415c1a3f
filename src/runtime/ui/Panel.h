#pragma once
// A group of widgets that buttons open and close: "Show" and "Hide" activate and deactivate the
// panel's own object (a settings page, a dialog's Back button).
#include "platform/Behaviour.h"

class Panel : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Show() { Object().SetActive(true); }
    void Hide() { Object().SetActive(false); }
};
