#include "runtime/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "runtime/ui/Panel.h"

namespace {

constexpr float kStickPush = 0.6f;     // a stick past this moves the focus once
constexpr float kStickRelease = 0.3f;  // and must come back inside this before the next move
constexpr float kSideWeight = 2.0f;    // how much a sideways gap counts against a straight one
constexpr float kCentreWeight = 0.25f; // and how much being off centre does

const char* const ACTIVATE_KEYS[] = {"return", "keypad enter", "gamepad a"};

struct Direction {
    const char* key;
    const char* pad;
    Vec2 dir;
};
const Direction DIRECTIONS[] = {
    {"up", "gamepad dpup", {0, 1}},
    {"down", "gamepad dpdown", {0, -1}},
    {"left", "gamepad dpleft", {-1, 0}},
    {"right", "gamepad dpright", {1, 0}},
};

Vec2 Centre(const Widget& w) {
    const Vec4 r = w.CanvasRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

// The stick's push as one step on its stronger axis, or zero.
Vec2 StickStep(const Input& in) {
    const Vec2 v(in.GetAxis("gamepad x"), in.GetAxis("gamepad y"));
    if (std::max(std::abs(v.x), std::abs(v.y)) < kStickPush) return Vec2(0.0f);
    return std::abs(v.x) >= std::abs(v.y) ? Vec2(v.x > 0 ? 1.0f : -1.0f, 0.0f) : Vec2(0.0f, v.y > 0 ? 1.0f : -1.0f);
}

// Where the eye starts: the highest top edge, then the leftmost.
Widget* FirstInReadingOrder(const std::vector<Widget*>& items) {
    return *std::min_element(items.begin(), items.end(), [](const Widget* a, const Widget* b) {
        const Vec4 ra = a->CanvasRect(), rb = b->CanvasRect();
        const float ta = ra.y + ra.w, tb = rb.y + rb.w;
        return ta != tb ? ta > tb : ra.x < rb.x;
    });
}

}  // namespace

bool IsWithin(const GameObject& o, const GameObject& root) {
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (&t->Object() == &root) return true;
    return false;
}

Widget* NearestToward(const Widget& from, Vec2 dir, const std::vector<Widget*>& candidates) {
    // Along the direction: the gap between facing edges; across it: the gap between the two
    // extents (none when they overlap), so a long slider right below a button wins over a button
    // further down that lines up with it; centres break ties.
    const Vec4 a = from.CanvasRect();
    const Vec2 side(std::abs(dir.y), std::abs(dir.x));
    Widget* best = nullptr;
    float bestScore = 0.0f;
    for (Widget* c : candidates) {
        if (c == &from) continue;
        const Vec4 b = c->CanvasRect();
        if (glm::dot(Centre(*c) - Centre(from), dir) < 1.0f) continue;
        const Vec2 aLo(a.x, a.y), aHi(a.x + a.z, a.y + a.w), bLo(b.x, b.y), bHi(b.x + b.z, b.y + b.w);
        const float along = std::max(0.0f, glm::dot(dir.x + dir.y > 0 ? bLo - aHi : aLo - bHi, glm::abs(dir)));
        const float lo = glm::dot(glm::max(aLo, bLo), side), hi = glm::dot(glm::min(aHi, bHi), side);
        const float across = std::max(0.0f, lo - hi);
        const float offCentre = std::abs(glm::dot(Centre(*c) - Centre(from), side));
        const float score = along + kSideWeight * across + kCentreWeight * offCentre;
        if (!best || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    return best;
}

GameObject* UiFocus::TopPanel(const std::vector<Panel*>& panels) {
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) return &(*it)->Object();
    return nullptr;
}

void UiFocus::Clear() {
    focus_ = nullptr;
    shown_ = false;
    stickWas_ = Vec2(0.0f);
    settled_ = false;
}

namespace {
// Changes whenever a widget or panel may have been shown, hidden or switched.
uint64_t ShownStamp() { return GameObject::ActivityChanges() + Behaviour::EnableChanges(); }
}  // namespace

bool UiFocus::Quiet(const Input& in, const std::vector<Widget*>& widgets, bool pointerPressed) const {
    return settled_ && !pointerPressed && in.KeysDown().empty() && stickWas_ == Vec2(0.0f) &&
           StickStep(in) == Vec2(0.0f) && ShownStamp() == stamp_ && &widgets == widgets_ && widgets.size() == widgetCount_;
}

std::vector<std::string> UiFocus::Frame(const Input& in, const std::vector<Widget*>& widgets,
                                        const std::vector<Panel*>& panels, bool pointerPressed) {
    std::vector<std::string> used;
    if (Quiet(in, widgets, pointerPressed)) return used;
    // Taken before anything below clicks: a click that shows or hides makes the next frame full.
    settled_ = true;
    stamp_ = ShownStamp();
    widgets_ = &widgets;
    widgetCount_ = widgets.size();
    for (Widget* w : widgets) w->focused = false;
    if (pointerPressed) shown_ = false;  // a finger or the mouse took over

    GameObject* top = TopPanel(panels);
    std::vector<Widget*> items;
    if (top)
        for (Widget* w : widgets)
            if ((dynamic_cast<Button*>(w) || dynamic_cast<Slider*>(w)) && w->Object().ActiveInHierarchy() &&
                IsWithin(w->Object(), *top))
                items.push_back(w);
    if (std::find(items.begin(), items.end(), focus_) == items.end()) focus_ = nullptr;  // its panel closed
    if (items.empty()) {
        shown_ = false;
        return used;
    }

    Vec2 step(0.0f);
    for (const Direction& d : DIRECTIONS)
        for (const char* key : {d.key, d.pad})
            if (in.GetKeyDown(key)) {
                step = d.dir;
                used.push_back(key);
            }
    const Vec2 stick = StickStep(in);
    const bool stickReleased = std::max(std::abs(in.GetAxis("gamepad x")), std::abs(in.GetAxis("gamepad y"))) < kStickRelease;
    if (stick != Vec2(0.0f) && stick != stickWas_) step = stick;
    if (stick != Vec2(0.0f)) stickWas_ = stick;
    else if (stickReleased) stickWas_ = Vec2(0.0f);

    bool activate = false;
    for (const char* key : ACTIVATE_KEYS)
        if (in.GetKeyDown(key)) activate = true;

    if (step != Vec2(0.0f)) {
        if (!shown_ || !focus_) {
            // The first push shows where the focus is; it does not move it yet.
            if (!focus_) focus_ = FirstInReadingOrder(items);
            shown_ = true;
        } else if (auto* slider = dynamic_cast<Slider*>(focus_); slider && step.y == 0.0f) {
            slider->SetValue(slider->Value() + step.x * kSliderStep * (slider->maxValue - slider->minValue));
        } else if (Widget* next = NearestToward(*focus_, step, items)) {
            focus_ = next;
        }
    } else if (activate && shown_ && focus_) {
        if (auto* button = dynamic_cast<Button*>(focus_)) {
            for (const char* key : ACTIVATE_KEYS)
                if (in.GetKeyDown(key)) used.push_back(key);
            button->Click();
        }
    }
    if (focus_ && shown_) focus_->focused = true;
    return used;
}
