#pragma once
// Touches, mouse and keys of this frame. Screen positions are pixels with the origin at the
// bottom-left corner of the screen, y up. The window and the scenario runner fill it alike.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended };

// What drove the game last: a finger or the mouse (the on-screen controls show), keys, a gamepad.
enum class InputDriver { Touch, Keys, Gamepad };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    const std::vector<Touch>& Touches() const { return touches_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }

    Vec2 MousePosition() const { return mousePosition_; }
    bool MouseButton() const { return mouseDown_; }

    // Keys by SDL-style lower-case name: "w", "a", "left", "up", "page up", "left shift", "escape", "f".
    bool GetKey(const std::string& key) const { return keys_.count(key) != 0; }
    bool GetKeyDown(const std::string& key) const { return keysDown_.count(key) != 0; }

    // Analogue axes by name, -1..1, 0 when untouched: "gamepad x", "gamepad y" (left stick, y up),
    // "gamepad look x", "gamepad look y" (right stick, y up). "mouse look x", "mouse look y": the
    // held pointer's motion this frame in pixels (y up), on a desktop while the game looks by mouse.
    // Gamepad buttons are keys: "gamepad a", "gamepad b", "gamepad start", "gamepad dpup"; so are
    // the triggers pulled past 60% ("gamepad lefttrigger", "gamepad righttrigger").
    float GetAxis(const std::string& axis) const {
        auto it = axes_.find(axis);
        return it == axes_.end() ? 0.0f : it->second;
    }
    void SetAxis(const std::string& axis, float value) { axes_[axis] = value; }

    // Everything held this frame (input recording reads it), and what went down this frame.
    const std::unordered_set<std::string>& HeldKeys() const { return keys_; }
    const std::unordered_set<std::string>& KeysDown() const { return keysDown_; }

    // The keys and gamepad buttons the player bound to a named action ("use", "forward"); empty
    // while nothing is bound, and then a button of that action clicks by its own keys only.
    const std::vector<std::string>& Bound(const std::string& action) const {
        static const std::vector<std::string> none;
        auto it = bound_.find(action);
        return it == bound_.end() ? none : it->second;
    }
    void SetBound(const std::string& action, std::vector<std::string> keys) { bound_[action] = std::move(keys); }
    // Set by the window from the latest event (Touch where nothing says otherwise); hints name
    // the key or button of the device in use.
    InputDriver Driver() const { return driver_; }
    void SetDriver(InputDriver d) { driver_ = d; }
    // While a settings row waits for the next key, keys click no buttons.
    bool WaitingForKey() const { return waitingForKey_; }
    void SetWaitingForKey(bool waiting) { waitingForKey_ = waiting; }
    const std::unordered_map<std::string, float>& Axes() const { return axes_; }

    // Filled by the platform layer (window events or script injection) before each frame.
    std::vector<Touch>& MutableTouches() { return touches_; }
    void SetMouse(Vec2 position, bool down) { mousePosition_ = position; mouseDown_ = down; }
    void SetKey(const std::string& key, bool down) {
        if (down) {
            if (keys_.insert(key).second) keysDown_.insert(key);
        } else {
            keys_.erase(key);
        }
    }
    // Ends the frame: drops finished touches, turns Began/Moved into Stationary, clears key-downs.
    void EndFrame() {
        std::vector<Touch> kept;
        for (Touch t : touches_) {
            if (t.phase == TouchPhase::Ended) continue;
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = Vec2(0.0f);
            kept.push_back(t);
        }
        touches_ = std::move(kept);
        keysDown_.clear();
    }

private:
    std::vector<Touch> touches_;
    Vec2 mousePosition_{0.0f};
    bool mouseDown_ = false;
    std::unordered_set<std::string> keys_;
    std::unordered_set<std::string> keysDown_;
    std::unordered_map<std::string, float> axes_;
    std::unordered_map<std::string, std::vector<std::string>> bound_;
    bool waitingForKey_ = false;
    InputDriver driver_ = InputDriver::Touch;
};
