#pragma once
// Turns SDL events into the Input service: touches (ids, pixels from the bottom-left, phases),
// the mouse (also as finger 0 while no real finger is down), keys by lower-case SDL name, and
// the game controller's sticks and buttons.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/Display.h"
#include "platform/Input.h"

class SdlInput {
public:
    ~SdlInput();
    // screen: the drawable size; window: the window size in screen coordinates (they differ on HiDPI).
    void Handle(const SDL_Event& e, Input& input, Resolution screen, Resolution window);
    // Drops every held key, finger and button (the app went to the background).
    void ReleaseAll(Input& input);
    // Call before a frame's events: hands over the pointer events the last frame held back.
    void NextFrame(Input& input);
    // Whether a finger or the mouse drove the game last (true at first), rather than keys or a gamepad:
    // the on-screen joystick is shown only then.
    bool TouchDriven() const { return driver_ == InputDriver::Touch; }
    InputDriver Driver() const { return driver_; }

private:
    Touch* Find(Input& input, int fingerId);
    int FreeFingerId(const Input& input) const;
    void Key(Input& input, const std::string& name, bool down);
    void MouseTouch(Input& input, Vec2 position, bool down, bool moved);
    // Would this event undo a press or a release of this same frame (a quick tap or click)?
    bool Collapses(const SDL_Event& e, Input& input);
    void Apply(const SDL_Event& e, Input& input, Resolution screen, Resolution window);

    // Pointer events held back to the next frame, in order: a press and its release never share one.
    struct Deferred {
        SDL_Event event;
        Resolution screen, window;
    };
    std::vector<Deferred> deferred_;

    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> our small id
    bool mouseTouch_ = false;               // finger 0 is the mouse
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::set<std::string> held_;            // keys and pad buttons we reported down
    InputDriver driver_ = InputDriver::Touch;
};
