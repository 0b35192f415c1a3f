#include "runtime/ui/UiSystem.h"

#include <algorithm>

#include "platform/Scene.h"
#include "runtime/ui/InputTape.h"
#include "runtime/ui/Panel.h"

namespace {

constexpr float kWalkPush = 0.6f;       // keyboard walk: below the game's 0.7 run threshold
constexpr float kRunPush = 1.0f;        // with Shift held
constexpr float kGamepadDeadZone = 0.15f;

Vec2 ClampUnit(Vec2 v) {
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}

// Pointer events go to the enabled behaviours of the widget's active object.
template <class Hook>
void SendToBehaviours(Widget& w, Hook hook) {
    GameObject& o = w.Object();
    if (!o.ActiveInHierarchy()) return;
    std::vector<Behaviour*> targets = o.GetComponents<Behaviour>();
    for (Behaviour* b : targets)
        if (b->IsActiveAndEnabled()) hook(*b);
}

}  // namespace

Vec2 JoystickValueAt(const Joystick& j, const CanvasMapping& m, Vec2 screen) {
    const Vec4 r = m.ScreenRect(j);
    const Vec2 travel(std::max(r.z * 0.5f * kKnobTravel, 1.0f), std::max(r.w * 0.5f * kKnobTravel, 1.0f));
    return ClampUnit((screen - m.ScreenCentre(j)) / travel);
}

Vec2 JoystickPointFor(const Joystick& j, const CanvasMapping& m, Vec2 value) {
    const Vec4 r = m.ScreenRect(j);
    return m.ScreenCentre(j) + ClampUnit(value) * Vec2(r.z * 0.5f, r.w * 0.5f) * kKnobTravel;
}

// The walk and run keys are the player's bindings, or these while none are bound; the arrow
// keys always walk too.
Vec2 KeyboardStick(const Input& in) {
    const bool anyHeld = !in.HeldKeys().empty();  // none held: no lookup below can find one
    const auto held = [&](const char* action, std::initializer_list<const char*> unbound) {
        if (!anyHeld) return false;
        const std::vector<std::string>& keys = in.Bound(action);
        if (keys.empty()) return std::any_of(unbound.begin(), unbound.end(), [&](const char* k) { return in.GetKey(k); });
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return in.GetKey(k); });
    };
    const float x = (held("right", {"d"}) || in.GetKey("right") ? 1.0f : 0.0f) - (held("left", {"a"}) || in.GetKey("left") ? 1.0f : 0.0f);
    const float y = (held("forward", {"w"}) || in.GetKey("up") ? 1.0f : 0.0f) - (held("back", {"s"}) || in.GetKey("down") ? 1.0f : 0.0f);
    const bool run = held("run", {"left shift", "right shift"});
    if (x != 0.0f || y != 0.0f) {
        const float push = run ? kRunPush : kWalkPush;
        return {x * push, y * push};
    }
    const Vec2 pad(in.GetAxis("gamepad x"), in.GetAxis("gamepad y"));
    if (glm::length(pad) < kGamepadDeadZone) return Vec2(0.0f);
    return run ? pad / glm::length(pad) : ClampUnit(pad);  // the run button pushes the stick all the way
}

CanvasMapping UiSystem::Mapping() const {
    return CanvasMapping::For(services_.display ? services_.display->ScreenSize() : fallback_);
}

void UiSystem::List(const Scene& scene) {
    widgets_ = scene.FindAll<Widget>();
    buttons_ = scene.FindAll<Button>();
    joysticks_ = scene.FindAll<Joystick>();
    panels_ = scene.FindAll<Panel>();
    listedAt_ = GameObject::StructureChanges();
    listenersListed_ = false;  // its indices were into the old buttons
}

void UiSystem::SceneLoaded(Scene& scene) {
    List(scene);
    presses_.clear();
    focus_.Clear();
    listened_.clear();
}

void UiSystem::SceneUnloading(Scene&) {
    widgets_.clear();
    buttons_.clear();
    joysticks_.clear();
    panels_.clear();
    presses_.clear();
    focus_.Clear();
    listened_.clear();
    listenersListed_ = false;
}

Widget* UiSystem::WidgetAt(Vec2 screen) const {
    const CanvasMapping m = Mapping();
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
        if (HitsWidget(**it, m, screen)) return *it;
    return nullptr;
}

namespace {
// Buttons, joysticks, sliders and any widget whose object has a behaviour take pointer events.
Widget* Handler(GameObject& o) {
    for (Widget* w : o.GetComponents<Widget>())
        if (dynamic_cast<Button*>(w) || dynamic_cast<Joystick*>(w) || dynamic_cast<Slider*>(w)) return w;
    if (o.GetComponent<Behaviour>()) return o.GetComponent<Widget>();
    return nullptr;
}
}  // namespace

Widget* UiSystem::TargetAt(Vec2 screen) const {
    Widget* hit = WidgetAt(screen);
    if (!hit) return nullptr;
    for (Transform* t = &hit->GetTransform(); t; t = t->Parent())
        if (Widget* w = Handler(t->Object())) return w;
    return hit;
}

bool UiSystem::IsPointerOverWidget(int pointerId) const {
    const Input& in = *services_.input;
    if (pointerId == -1) {
        const bool mouse = mouseSeen_ || in.MouseButton() || in.MousePosition() != Vec2(0.0f);
        return mouse && WidgetAt(in.MousePosition()) != nullptr;
    }
    for (const Touch& t : in.Touches())
        if (t.fingerId == pointerId) return WidgetAt(t.position) != nullptr;
    return false;
}

bool UiSystem::IsPressed(const Widget& w) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.widget == &w; });
}

UiSystem::Press* UiSystem::FindPress(int pointerId) {
    for (Press& p : presses_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

// Touches are the source whenever there are any: the window mirrors the mouse as a touch, and
// taking both would press twice. The mouse is pointer -1 only while no finger is down.
std::vector<UiSystem::Pointer> UiSystem::CollectPointers(const Input& in) {
    std::vector<Pointer> out;
    for (const Touch& t : in.Touches())
        out.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended});
    const bool down = in.MouseButton();
    if (down || in.MousePosition() != Vec2(0.0f)) mouseSeen_ = true;
    if (out.empty()) {
        const bool began = down && !mouseWasDown_;
        const bool ended = !down && mouseWasDown_;
        if (down || ended) out.push_back({-1, in.MousePosition(), began, ended});
    }
    mouseWasDown_ = down;
    return out;
}

void UiSystem::BeginFrame(Scene& scene, const Time&) {
    if (listedAt_ != GameObject::StructureChanges()) List(scene);  // objects made after the load take pointers too
    if (tape_) tape_->Frame(*services_.input);
    DropStaleListeners();
    const Input& in = *services_.input;
    const std::vector<Pointer> pointers = CollectPointers(in);

    // A press whose pointer is gone (lifted without an end, or the mouse superseded by a touch)
    // ends without a tap.
    std::vector<int> gone;
    for (const Press& press : presses_)
        if (std::none_of(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.id == press.pointerId; }))
            gone.push_back(press.pointerId);
    for (int id : gone) EndPress(id, Vec2(0.0f), false);

    bool pressed = false;
    for (const Pointer& p : pointers) {
        if (p.began) {
            pressed = true;
            EndPress(p.id, p.position, false);  // a stale press of a reused id
            Begin(p);
            if (p.ended) EndPress(p.id, p.position, true);  // down and up within one frame: still a tap
        } else if (Press* press = FindPress(p.id)) {
            if (p.ended) EndPress(p.id, p.position, true);
            else Hold(*press, p.position);
        }
    }

    // While a settings row waits for the next key, that key neither moves the focus nor clicks.
    if (!in.WaitingForKey()) ClickButtonsByKey(in, focus_.Frame(in, widgets_, panels_, pressed));
    DriveJoysticksByKeys(in);
}

// Only a button with listeners has any to drop. While none is added, those listed last time are
// all there is to look at; once one is, the rest of the pass looks at every button, in order.
void UiSystem::DropStaleListeners() {
    const uint64_t mark = Button::ListenerAdds();
    size_t from = 0;
    if (listenersListed_ && mark == listenerMark_) {
        from = buttons_.size();
        for (size_t i : listened_) {
            buttons_[i]->DropStaleListeners();
            if (Button::ListenerAdds() != mark) {
                from = i + 1;
                break;
            }
        }
    }
    const bool whole = from < buttons_.size() || !listenersListed_ || Button::ListenerAdds() != mark;
    for (size_t i = from; i < buttons_.size(); ++i) buttons_[i]->DropStaleListeners();
    if (!whole) return;
    listened_.clear();
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->ListenerCount() > 0) listened_.push_back(i);
    listenersListed_ = true;
    listenerMark_ = mark;
}

void UiSystem::Begin(const Pointer& p) {
    Widget* w = TargetAt(p.position);
    if (!w) return;
    presses_.push_back({p.id, w});
    const PointerEvent ev{p.id, p.position};
    SendToBehaviours(*w, [&](Behaviour& b) { b.OnPointerDown(ev); });
    if (Press* press = FindPress(p.id)) Hold(*press, p.position);
}

void UiSystem::Hold(Press& press, Vec2 position) {
    Widget* w = press.widget;
    if (!w->Object().ActiveInHierarchy()) {
        if (auto* j = dynamic_cast<Joystick*>(w)) j->SetValue(Vec2(0.0f));  // hidden: untouched
        return;
    }
    if (auto* j = dynamic_cast<Joystick*>(w)) {
        j->SetValue(JoystickValueAt(*j, Mapping(), position));
    } else if (auto* s = dynamic_cast<Slider*>(w)) {
        const Vec4 r = Mapping().ScreenRect(*s);
        const float t = std::clamp((position.x - r.x) / std::max(r.z, 1.0f), 0.0f, 1.0f);
        s->SetValue(s->minValue + t * (s->maxValue - s->minValue));
    }
}

void UiSystem::EndPress(int pointerId, Vec2 position, bool tap) {
    Press* press = FindPress(pointerId);
    if (!press) return;
    const Press done = *press;
    std::erase_if(presses_, [&](const Press& x) { return x.pointerId == pointerId; });
    Widget* w = done.widget;
    if (auto* j = dynamic_cast<Joystick*>(w)) j->SetValue(Vec2(0.0f));
    const PointerEvent ev{pointerId, position};
    SendToBehaviours(*w, [&](Behaviour& b) { b.OnPointerUp(ev); });
    // A tap clicks when the finger comes up over the button it went down on.
    if (auto* button = dynamic_cast<Button*>(w); button && tap && TargetAt(position) == button) button->Click();
}

void UiSystem::ClickButtonsByKey(const Input& in, const std::vector<std::string>& taken) {
    if (in.KeysDown().empty()) return;  // only a key going down clicks
    // Decide on the buttons shown before any click: a pause key must not also hit the resume
    // button that the pause just showed.
    const GameObject* top = UiFocus::TopPanel(panels_);
    const auto down = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) {
            return in.GetKeyDown(k) && std::find(taken.begin(), taken.end(), k) == taken.end();
        });
    };
    std::vector<Button*> hit;
    for (Button* b : buttons_) {
        if (!b->Object().ActiveInHierarchy() || (top && !IsWithin(b->Object(), *top))) continue;
        if (down(b->Keys()) || (!b->action.empty() && down(in.Bound(b->action)))) hit.push_back(b);
    }
    for (Button* b : hit) b->Click();
}

void UiSystem::DriveJoysticksByKeys(const Input& in) {
    const Vec2 keys = KeyboardStick(in);
    for (Joystick* j : joysticks_) {
        if (IsPressed(*j)) continue;  // a finger on it wins
        j->SetValue(j->Object().ActiveInHierarchy() ? keys : Vec2(0.0f));
    }
}
