// Scene fields and behaviour of the widgets declared in platform/Ui.h.
#include <algorithm>
#include <sstream>

#include "platform/Binder.h"
#include "platform/Ui.h"

Vec4 Widget::CanvasRect() const {
    const Vec2 corner = anchor * Vec2(kCanvasWidth, kCanvasHeight) + offset - pivot * size;
    return {corner.x, corner.y, size.x, size.y};
}

void Widget::Bind(Binder& b) {
    b("anchor", anchor);
    b("offset", offset);
    b("size", size);
    b("pivot", pivot);
    b("color", color);
    b("raycastTarget", raycastTarget);
    b("lookField", lookField);
}

void Button::AddListener(Behaviour* target, MethodKey key, std::function<void()> fn, std::function<bool()> alive) {
    listeners_.push_back({target, std::move(key), std::move(fn), std::move(alive)});
}

bool Button::HasListener(const Behaviour* target, const MethodKey& key) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.target == target && l.key == key; });
}

void Button::DropStaleListeners() {
    const size_t before = listeners_.size();
    std::erase_if(listeners_, [](const Listener& l) { return !l.Stands(); });
    if (listeners_.size() != before && listeners_.empty()) Object().SetActive(false);
}

void Button::RemoveListener(Behaviour* target, const MethodKey& key) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.target == target && l.key == key; });
}

void Button::RemoveAllListeners() { listeners_.clear(); }

void Button::Click() {
    // A listener may add or remove listeners (a zone releasing the button): this click runs the
    // ones attached when it began, so it works on a copy.
    const std::vector<Listener> attached = listeners_;
    for (const Listener& l : attached)
        if (l.Stands()) l.fn();
    for (const OpCall& call : onClick_) RunOpCall(call, &Object());
}

void Button::Bind(Binder& b) {
    Widget::Bind(b);
    b("picture", picture_);
    b("onClick", onClick_);
    b("action", action);
    // "key": one key name or several separated by commas ("e,gamepad x").
    std::string keys;
    b("key", keys);
    std::stringstream in(keys);
    for (std::string k; std::getline(in, k, ',');) {
        k.erase(0, k.find_first_not_of(' '));
        k.erase(k.find_last_not_of(' ') + 1);
        if (!k.empty()) keys_.push_back(k);
    }
}

void Text::Bind(Binder& b) {
    Widget::Bind(b);
    b("text", text_);
    b("fontSize", fontSize);
    b("align", align);
    if (align < 0 || align > 2) {
        b.Error("align", "expected 0 (left), 1 (centre) or 2 (right), got " + std::to_string(align));
        align = 1;
    }
}

void Image::Bind(Binder& b) {
    Widget::Bind(b);
    b("picture", picture);
    b("underBrightness", underBrightness);
}

void Slider::SetValue(float v) {
    const float old = value_;
    SetValueWithoutNotify(v);
    if (value_ == old) return;
    for (const OpCall& call : valueChangedCalls_) RunOpCall(call, &Object(), value_);
    if (onValueChanged) onValueChanged(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::Bind(Binder& b) {
    Widget::Bind(b);
    b("min", minValue);
    b("max", maxValue);
    float v = value_;
    b("value", v);
    SetValueWithoutNotify(v);
    b("onValueChanged", valueChangedCalls_);
}

void Joystick::Bind(Binder& b) { Widget::Bind(b); }
