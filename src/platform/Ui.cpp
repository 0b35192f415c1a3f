// Scene fields and behaviour of the widgets declared in platform/Ui.h.
#include <algorithm>
#include <sstream>

#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Ui.h"

// The anchor picks a point on the canvas, the offset moves it, and the pivot says which point of
// the widget lands there. With the defaults (anchor and pivot 0.5, size 100 by 100) the corner is
// 640 - 50 = 590, 360 - 50 = 310.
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
    // The counter is shared by all buttons and never goes down, so comparing it with a remembered
    // value tells whether a listener was added anywhere since.
    ++listenerAdds_;
}

bool Button::HasListener(const Behaviour* target, const MethodKey& key) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.target == target && l.key == key; });
}

void Button::DropStaleListeners() {
    const size_t before = listeners_.size();
    std::erase_if(listeners_, [](const Listener& l) { return !l.Stands(); });
    // The size comparison matters: a button that had no listeners to begin with, such as one
    // working through its scene calls alone, stays shown.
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
    // The standing check runs just before each call, so a listener whose condition an earlier one
    // ended is skipped, while one merely removed during this click still runs.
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
        // Trims spaces around each name, so "e, gamepad x" gives "e" and "gamepad x". For a part
        // made of spaces the first erase empties it, the second wraps to position 0 and does
        // nothing, and the empty name is dropped below.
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

namespace {

// A box collider's world footprint seen from above (x, z of the south-west corner, width, depth)
// and its world height.
Vec4 Footprint(const Collider& c, float& height) {
    const glm::mat4& world = c.GetTransform().WorldMatrix();
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sign on each axis, which visits all eight corners.
        // Taking bounds after the transform gives an axis-aligned footprint that grows with
        // rotation: a 4 by 1 box turned 45 degrees about y covers about 3.54 by 3.54.
        const Vec3 corner = c.Center() + c.Size() * 0.5f * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vec3 p = Vec3(world * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p), hi = glm::max(hi, p);
    }
    height = hi.y - lo.y;
    return {lo.x, lo.z, hi.x - lo.x, hi.z - lo.z};
}

// Puts a space before a capital and before the first digit of a number: "Room12B" becomes "Room 12
// B". Runs of capitals are split as well, so "ICU" reads "I C U".
std::string Spaced(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i], before = i ? name[i - 1] : ' ';
        const bool upper = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
        if (i && ((upper && before != ' ') || (digit && !(before >= '0' && before <= '9')))) out += ' ';
        out += c;
    }
    return out;
}

void CollectPieces(const GameObject& o, std::vector<PlanView::Piece>& pieces, Vec4& floors) {
    // An inactive object ends the walk here, so nothing below it is drawn either.
    if (!o.ActiveInHierarchy()) return;
    for (Collider* c : o.GetComponents<Collider>()) {
        if (c->GetShape() != Collider::Shape::Box || c->IsTrigger() || c->IsBody() || !c->Enabled()) continue;
        float height = 0.0f;
        const Vec4 area = Footprint(*c, height);
        // Walkable is tested first, so a collider that is also an obstacle counts as floor. Floors
        // alone widen the bounds; walls leave the label's place unchanged.
        if (c->IsWalkable()) {
            pieces.push_back({area, false});
            const Vec2 lo = glm::min(Vec2(floors.x, floors.y), Vec2(area.x, area.y));
            // The area holds a corner and a size while the bounds hold two corners, hence the
            // sums.
            const Vec2 hi = glm::max(Vec2(floors.z, floors.w), Vec2(area.x + area.z, area.y + area.w));
            floors = {lo.x, lo.y, hi.x, hi.y};
        } else if (c->IsNavObstacle() && height >= PlanView::kWallHeight) {
            pieces.push_back({area, true});
        }
    }
    for (Transform* child : o.GetTransform().Children()) CollectPieces(child->Object(), pieces, floors);
}

}  // namespace

void PlanView::Measure() const {
    if (measured_) return;
    // Set before the source is checked, so an absent source is remembered too and the plan stays
    // empty; assigning a source after the first use has no effect.
    measured_ = true;
    if (!source) return;
    for (Transform* area : source->GetTransform().Children()) {
        // The bounds start inside out, so the first floor replaces them whole. An area without
        // floors leaves x above z, fails the test below and gets no label. Floors spanning x 0 to
        // 6 and z 0 to 4 put the name at (3, 2.8).
        Vec4 floors(1e30f, 1e30f, -1e30f, -1e30f);  // lo x, lo z, hi x, hi z
        CollectPieces(area->Object(), pieces_, floors);
        // Near the north edge, so the player's marker in the middle of a room leaves the name readable.
        if (floors.x <= floors.z)
            labels_.push_back({Spaced(area->Object().Name()), {(floors.x + floors.z) * 0.5f, floors.w - kLabelInset}});
    }
    // Without pieces the bounds keep their zeros instead of the inside-out start values.
    if (pieces_.empty()) return;
    lo_ = Vec2(1e30f), hi_ = Vec2(-1e30f);
    for (const Piece& p : pieces_) {
        lo_ = glm::min(lo_, Vec2(p.area.x, p.area.y));
        hi_ = glm::max(hi_, Vec2(p.area.x + p.area.z, p.area.y + p.area.w));
    }
}

const std::vector<PlanView::Piece>& PlanView::Pieces() const {
    Measure();
    return pieces_;
}

const std::vector<PlanView::Label>& PlanView::Labels() const {
    Measure();
    return labels_;
}

Vec2 PlanView::CanvasPoint(const Vec3& world) const {
    Measure();
    const Vec4 r = CanvasRect();
    // Keeps the divisions below finite when the plan is empty or has no extent along an axis.
    const Vec2 extent = glm::max(hi_ - lo_, Vec2(1e-3f));
    // The smaller ratio makes the plan fit both ways without distortion. A 40 by 20 metre plan in
    // a 400 by 300 rectangle gets min(10, 15) = 10, so it is 400 by 200 and centred, with 50
    // pixels free above and below.
    const float scale = std::min(r.z / extent.x, r.w / extent.y);  // reference pixels per metre
    const Vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    return centre + (Vec2(world.x, world.z) - (lo_ + hi_) * 0.5f) * scale;
}

// The scale is positive and neither axis is flipped, so the south-west corner stays the
// bottom-left one and the sizes stay non-negative.
Vec4 PlanView::CanvasArea(const Vec4& area) const {
    const Vec2 a = CanvasPoint(Vec3(area.x, 0.0f, area.y));
    const Vec2 b = CanvasPoint(Vec3(area.x + area.z, 0.0f, area.y + area.w));
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void PlanView::Bind(Binder& b) {
    Widget::Bind(b);
    b("source", source);
    b("floorColor", floorColor);
    b("wallColor", wallColor);
    b("labelColor", labelColor);
    b("fontSize", fontSize);
}

void Slider::SetValue(float v) {
    const float old = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping: asking for 2 on a 0 to 1 slider already at 1 runs no event.
    if (value_ == old) return;
    for (const OpCall& call : valueChangedCalls_) RunOpCall(call, &Object(), value_);
    if (onValueChanged) onValueChanged(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    // std::clamp needs its bounds in order, so a range given with min above max is sorted first.
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::Bind(Binder& b) {
    Widget::Bind(b);
    b("min", minValue);
    b("max", maxValue);
    // Read through a local after the range, so the value is clamped to the limits just bound, and
    // loading a scene runs no change event.
    float v = value_;
    b("value", v);
    SetValueWithoutNotify(v);
    b("onValueChanged", valueChangedCalls_);
}

void Joystick::Bind(Binder& b) { Widget::Bind(b); }
