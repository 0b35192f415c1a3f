/*
 * Turns SDL events into the keys, axes, mouse state and touches that the game reads from Input.
 * Handle either passes an event to Apply at once or queues it, when applying it now would hide a
 * touch phase the game has not seen yet. NextFrame replays that queue, so it belongs between
 * frames, after the touches have moved on from Began and Ended; otherwise the same events go back
 * to waiting. The left mouse button poses as finger 0 while no real finger is down.
 */
#include "runtime/render/SdlInput.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr float kStickDeadZone = 0.2f;
// A trigger is a button pressed past 60% of its travel, released below a quarter (no chatter).
constexpr Sint16 kTriggerPress = 20000;
constexpr Sint16 kTriggerRelease = 8192;

// Null becomes an empty string. The lambda takes unsigned char because tolower is undefined for
// negative values, which a plain char can hold.
std::string Lower(const char* s) {
    std::string out(s ? s : "");
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Lower-case SDL key names, except the two that SDL runs together, which the game spells as words.
std::string KeyName(SDL_Keycode sym) {
    const std::string name = Lower(SDL_GetKeyName(sym));
    if (name == "pageup") return "page up";
    if (name == "pagedown") return "page down";
    return name;
}

// Rescales what lies beyond the dead zone so the output starts from 0 at its edge instead of
// jumping to 0.2: 0.6 of the travel gives (0.6 - 0.2) / 0.8 = 0.5. The clamp is for -32768, which
// divides to just under -1.
float Stick(Sint16 raw) {
    const float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    if (std::abs(v) < kStickDeadZone) return 0.0f;
    return (v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone);
}

}  // namespace

// The map owns the opened pads; each is closed here or when its device is removed.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// The result points into the Input's own list, so use it before adding a touch. Null if no touch
// has that id.
Touch* SdlInput::Find(Input& input, int fingerId) {
    for (Touch& t : input.MutableTouches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// The lowest id not in use: with 0 and 2 down, the next is 1. An ended touch's id counts as free
// even while its entry is still listed, so callers look for an old entry before adding one.
int SdlInput::FreeFingerId(const Input& input) const {
    for (int id = 0;; ++id) {
        const auto& ts = input.Touches();
        if (std::none_of(ts.begin(), ts.end(), [id](const Touch& t) { return t.fingerId == id && t.phase != TouchPhase::Ended; }) &&
            std::none_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; }) &&
            !(mouseTouch_ && id == 0))
            return id;
    }
}

// Motion passes the held button as down, so a press made while fingers were on the screen can
// still start its touch at the first motion after they lift.
void SdlInput::MouseTouch(Input& input, Vec2 position, bool down, bool moved) {
    if (down && !mouseTouch_ && fingers_.empty()) {
        mouseTouch_ = true;
        if (Touch* old = Find(input, 0)) *old = Touch{0, position, Vec2(0.0f), TouchPhase::Began};
        else input.MutableTouches().push_back({0, position, Vec2(0.0f), TouchPhase::Began});
    } else if (mouseTouch_ && (moved || !down)) {
        Touch* t = Find(input, 0);
        if (!t) return;
        // Added up, as several motions may arrive in one frame: from 10 to 14 to 17 makes 7.
        t->deltaPosition += position - t->position;
        t->position = position;
        if (!down) {
            t->phase = TouchPhase::Ended;
            mouseTouch_ = false;
        } else if (t->phase != TouchPhase::Began) {
            // A touch that began this frame stays Began however far it moves, or the game would
            // miss the press.
            t->phase = TouchPhase::Moved;
        }
    }
}

// held_ mirrors what is down: the triggers read their state from it, and ReleaseAll learns from it
// which keys to lift.
void SdlInput::Key(Input& input, const std::string& name, bool down) {
    if (down) held_.insert(name);
    else held_.erase(name);
    input.SetKey(name, down);
}

// The events that can change a touch. Mouse events SDL makes up from a finger are left out, as the
// finger's own events already tell the same story.
static bool IsPointer(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return true;
        case SDL_MOUSEMOTION:
            return e.motion.which != SDL_TOUCH_MOUSEID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT;
        default:
            return false;
    }
}

// True if applying the event now would overwrite a phase set this frame: a release on a touch
// still Began, or a press reusing the id of one just Ended. A quick tap thus shows its press in
// one frame and its release in a later one.
bool SdlInput::Collapses(const SDL_Event& e, Input& input) {
    if (e.type == SDL_FINGERUP) {
        auto known = fingers_.find(e.tfinger.fingerId);
        const Touch* t = known == fingers_.end() ? nullptr : Find(input, known->second);
        return t && t->phase == TouchPhase::Began;
    }
    if (e.type == SDL_MOUSEBUTTONUP) {
        const Touch* t = mouseTouch_ ? Find(input, 0) : nullptr;
        return t && t->phase == TouchPhase::Began;
    }
    // A new press would take over the id of a touch that ended this frame.
    if (e.type == SDL_FINGERDOWN && !fingers_.count(e.tfinger.fingerId)) {
        const Touch* t = Find(input, FreeFingerId(input));
        return t && t->phase == TouchPhase::Ended;
    }
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        const Touch* t = Find(input, 0);
        return t && t->phase == TouchPhase::Ended;
    }
    return false;
}

void SdlInput::NextFrame(Input& input) {
    input.SetAxis("mouse look x", 0.0f);  // a frame's motion, summed
    input.SetAxis("mouse look y", 0.0f);
    // The queue is emptied before the replay because Handle queues everything behind a waiting
    // event, and may refill it. Of a double tap in one frame, the first release goes through next
    // and the second press waits again behind it.
    std::vector<Deferred> held = std::move(deferred_);
    deferred_.clear();
    for (const Deferred& d : held) Handle(d.event, input, d.screen, d.window);
}

void SdlInput::Handle(const SDL_Event& e, Input& input, Resolution screen, Resolution window) {
    // Once one pointer event waits, the ones after it wait too, so their order holds.
    if (IsPointer(e) && (!deferred_.empty() || Collapses(e, input))) {
        // The sizes are stored with the event, so a resize while it waits does not shift its
        // position. Keys and gamepad events never wait.
        deferred_.push_back({e, screen, window});
        return;
    }
    Apply(e, input, screen, window);
}

void SdlInput::Apply(const SDL_Event& e, Input& input, Resolution screen, Resolution window) {
    if (e.type == SDL_FINGERDOWN || (e.type == SDL_MOUSEBUTTONDOWN && IsPointer(e))) driver_ = InputDriver::Touch;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) driver_ = InputDriver::Keys;
    // Only a stick outside the dead zone counts, so a pad drifting at rest does not take over from
    // touch or keys.
    if (e.type == SDL_CONTROLLERBUTTONDOWN || (e.type == SDL_CONTROLLERAXISMOTION && Stick(e.caxis.value) != 0.0f))
        driver_ = InputDriver::Gamepad;
    // From window units to screen pixels, with y turned to count up from the bottom. A 540 high
    // window on a 1080 high screen puts y = 100 at 1080 - 200 = 880. A window without size scales
    // by 1.
    const float sx = window.width > 0 ? float(screen.width) / window.width : 1.0f;
    const float sy = window.height > 0 ? float(screen.height) / window.height : 1.0f;
    auto mousePixels = [&](int x, int y) { return Vec2(x * sx, screen.height - y * sy); };
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they need no window scale.
            const Vec2 p{e.tfinger.x * screen.width, (1.0f - e.tfinger.y) * screen.height};
            auto known = fingers_.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (known != fingers_.end()) break;
                const int id = FreeFingerId(input);
                fingers_[e.tfinger.fingerId] = id;
                if (Touch* old = Find(input, id)) *old = Touch{id, p, Vec2(0.0f), TouchPhase::Began};
                else input.MutableTouches().push_back({id, p, Vec2(0.0f), TouchPhase::Began});
                break;
            }
            if (known == fingers_.end()) break;
            Touch* t = Find(input, known->second);
            if (!t) break;
            t->deltaPosition += p - t->position;
            t->position = p;
            if (e.type == SDL_FINGERUP) {
                t->phase = TouchPhase::Ended;
                // Frees the SDL finger, while its touch stays listed as Ended for the game to see.
                fingers_.erase(known);
            } else if (t->phase != TouchPhase::Began) {
                t->phase = TouchPhase::Moved;
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (SDL_GetRelativeMouseMode()) {  // the pointer is held: its motion looks
                input.SetAxis("mouse look x", input.GetAxis("mouse look x") + e.motion.xrel * sx);
                input.SetAxis("mouse look y", input.GetAxis("mouse look y") - e.motion.yrel * sy);
                break;
            }
            input.SetMouse(mousePixels(e.motion.x, e.motion.y), input.MouseButton());
            MouseTouch(input, input.MousePosition(), input.MouseButton(), true);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Other buttons and made-up mouse events are not held back by Handle, so they do reach
            // this point and are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input.SetMouse(mousePixels(e.button.x, e.button.y), e.type == SDL_MOUSEBUTTONDOWN);
            MouseTouch(input, input.MousePosition(), input.MouseButton(), false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            Key(input, KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // On arrival, which is a device index; on removal it is an instance id. The map is
            // keyed by the latter so the removal finds its pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // An unplugged pad sends no more motion, so a stick held over at that moment would
                // stay so.
                for (const char* axis : {"gamepad x", "gamepad y", "gamepad look x", "gamepad look y"}) input.SetAxis(axis, 0.0f);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) input.SetAxis("gamepad x", Stick(e.caxis.value));
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) input.SetAxis("gamepad y", -Stick(e.caxis.value));  // up is +
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) input.SetAxis("gamepad look x", Stick(e.caxis.value));
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) input.SetAxis("gamepad look y", -Stick(e.caxis.value));
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                const std::string name = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "gamepad lefttrigger" : "gamepad righttrigger";
                // Read once, so one event cannot both press and release. A value rising to 21000
                // presses, falling to 15000 changes nothing, and 8000 releases.
                const bool held = held_.count(name) != 0;
                if (!held && e.caxis.value > kTriggerPress) Key(input, name, true);
                if (held && e.caxis.value < kTriggerRelease) Key(input, name, false);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Key(input, "gamepad " + Lower(SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button))),
                e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

// Lifts everything at once. Waiting events are dropped so that none presses again afterwards, and
// with fingers_ empty, a finger still on the screen is ignored until it comes down anew.
void SdlInput::ReleaseAll(Input& input) {
    deferred_.clear();
    for (Touch& t : input.MutableTouches()) t.phase = TouchPhase::Ended;
    fingers_.clear();
    mouseTouch_ = false;
    input.SetMouse(input.MousePosition(), false);
    // Sets the keys directly: Key would erase from held_ while this loop walks it.
    for (const std::string& k : held_) input.SetKey(k, false);
    held_.clear();
    for (const char* axis : {"gamepad x", "gamepad y", "gamepad look x", "gamepad look y"}) input.SetAxis(axis, 0.0f);
}
