#include "runtime/ui/UiSteps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "platform/Scene.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Script.h"
#include "runtime/ui/UiSystem.h"

namespace {

// Fingers of the script. A new finger takes the id equal to its place in the touch list when it
// can: the look field reads a touch by using its finger id as the list index.
int Press(Input& in, Vec2 position) {
    auto& touches = in.MutableTouches();
    const auto used = [&](int id) {
        return std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == id; });
    };
    int id = static_cast<int>(touches.size());
    if (used(id))
        for (id = 0; used(id); ++id) {
        }
    touches.push_back({id, position, Vec2(0.0f), TouchPhase::Began});
    return id;
}

Touch* FindTouch(Input& in, int id) {
    for (Touch& t : in.MutableTouches())
        if (t.fingerId == id) return &t;
    return nullptr;
}

void Move(Input& in, int id, Vec2 position) {
    Touch* t = FindTouch(in, id);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Lift(Input& in, int id) {
    Touch* t = FindTouch(in, id);
    if (!t) return;
    if (t->phase == TouchPhase::Began) {  // never seen by a frame: as if it never touched
        std::erase_if(in.MutableTouches(), [&](const Touch& x) { return x.fingerId == id; });
        return;
    }
    t->phase = TouchPhase::Ended;
}

std::string Describe(const Widget* w) { return w ? "'" + w->Object().Path() + "'" : "nothing"; }

void Tap(ScriptContext& ctx, Vec2 at);

// Taps a shown button at its centre, as a finger would; what stood in the way otherwise.
std::string ClickButton(ScriptContext& ctx, UiSystem& ui, GameObject& o) {
    Button* b = o.GetComponent<Button>();
    if (!b) return "'" + o.Path() + "' has no Button";
    if (!o.ActiveInHierarchy()) return "button '" + o.Path() + "' is hidden (its object is inactive)";
    if (!b->raycastTarget) return "button '" + o.Path() + "' takes no pointers (raycastTarget is false)";
    const CanvasMapping m = ui.Mapping();
    const Vec2 at = m.ScreenCentre(*b);
    const Vec4 screen(m.origin, m.ToScreen(Vec2(kCanvasWidth, kCanvasHeight)));
    if (at.x < screen.x || at.y < screen.y || at.x >= screen.z || at.y >= screen.w)
        return "button '" + o.Path() + "' lies off the screen";
    if (Widget* top = ui.TargetAt(at); top != b) return "button '" + o.Path() + "' is covered by " + Describe(top);
    Tap(ctx, at);
    return "";
}

// The one button the usable objects name as their "InteractionButton".
GameObject* InteractionButton(ScriptContext& ctx, std::string& error) {
    Scene* scene = ctx.engine.CurrentScene();
    if (!scene) return error = "no scene is loaded", nullptr;
    GameObject* found = nullptr;
    for (Behaviour* b : scene->FindAll<Behaviour>()) {
        const auto* targets = scene->ReferenceOf(b, "InteractionButton");
        if (!targets || targets->empty() || !(*targets)[0]) continue;
        if (found && found != (*targets)[0])
            return error = "the scene's objects name two interaction buttons: '" + found->Path() + "' and '" +
                           (*targets)[0]->Path() + "'",
                   nullptr;
        found = (*targets)[0];
    }
    if (!found) error = "no object of the scene names an InteractionButton";
    return found;
}

float Number(const std::string& text, const char* what) {
    size_t used = 0;
    const float v = std::stof(text, &used);
    if (used != text.size()) throw std::invalid_argument(std::string(what) + " '" + text + "' is not a number");
    return v;
}

// The touch-drag field: the first shown widget marked "lookField", else the first shown plain
// Widget whose object carries a behaviour (the one that takes its pointer events).
Widget* LookField(const UiSystem& ui) {
    for (Widget* w : ui.Widgets())
        if (w->lookField && w->raycastTarget && w->Object().ActiveInHierarchy()) return w;
    for (Widget* w : ui.Widgets())
        if (typeid(*w) == typeid(Widget) && w->raycastTarget && w->Object().ActiveInHierarchy() &&
            w->Object().GetComponent<Behaviour>())
            return w;
    return nullptr;
}

// A tap at a screen point: down one frame, up the next.
void Tap(ScriptContext& ctx, Vec2 at) {
    Input& in = ctx.engine.GetInput();
    const int id = Press(in, at);
    ctx.RunFrames(1);
    Lift(in, id);
    ctx.RunFrames(1);
}

}  // namespace

void AddUiSteps(ScriptSteps& steps, UiSystem& ui) {
    // The finger holding the joystick between steps; -1 when none.
    auto stickFinger = std::make_shared<int>(-1);

    steps.Add("stick", "stick X Y [SECONDS]  (X, Y in -1..1)", [&ui, stickFinger](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
        if (a.size() < 2 || a.size() > 3) return "usage: stick X Y [SECONDS]";
        const Vec2 v(Number(a[0], "X"), Number(a[1], "Y"));
        if (std::abs(v.x) > 1.0f || std::abs(v.y) > 1.0f) return "X and Y must lie in -1..1";
        const float seconds = a.size() == 3 ? Number(a[2], "SECONDS") : -1.0f;
        if (a.size() == 3 && seconds < 0.0f) return "SECONDS must be 0 or more";
        Input& in = ctx.engine.GetInput();
        if (v == Vec2(0.0f)) {
            if (*stickFinger >= 0) Lift(in, *stickFinger);
            *stickFinger = -1;
        } else {
            Joystick* stick = nullptr;
            for (Widget* w : ui.Widgets())
                if (auto* j = dynamic_cast<Joystick*>(w); j && j->Object().ActiveInHierarchy()) {
                    stick = j;
                    break;
                }
            if (!stick) return "no joystick is shown in the scene";
            const Vec2 at = JoystickPointFor(*stick, ui.Mapping(), v);
            if (ui.TargetAt(at) != stick)
                return "the joystick '" + stick->Object().Path() + "' is covered by " + Describe(ui.TargetAt(at));
            // A finger that no longer holds the stick (a new scene) is lifted and a new one pressed.
            Touch* held = *stickFinger >= 0 ? FindTouch(in, *stickFinger) : nullptr;
            if (held && (held->phase == TouchPhase::Began || ui.IsPressed(*stick))) {
                Move(in, *stickFinger, at);
            } else {
                if (held) Lift(in, *stickFinger);
                *stickFinger = Press(in, at);
            }
        }
        if (seconds >= 0.0f) {
            ctx.RunSeconds(seconds);
            if (*stickFinger >= 0) Lift(in, *stickFinger);
            *stickFinger = -1;
            ctx.RunFrames(1);  // the release lands: the stick reads 0 after the step
        }
        return "";
    });

    steps.Add("drag", "drag [PATH] DX DY  (pixels; the look field, or the shown widget at PATH)",
              [&ui](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
        if (a.size() != 2 && a.size() != 3) return "usage: drag [PATH] DX DY";
        const Vec2 d(Number(a[a.size() - 2], "DX"), Number(a[a.size() - 1], "DY"));
        Widget* field = nullptr;
        if (a.size() == 3) {
            std::string error;
            GameObject* o = ctx.ResolveObject(a[0], error);
            if (!o) return error;
            field = o->GetComponent<Widget>();
            if (!field) return "'" + o->Path() + "' has no widget to drag";
            if (!o->ActiveInHierarchy()) return "'" + o->Path() + "' is hidden (its object is inactive)";
        } else {
            field = LookField(ui);
            if (!field) return "no touch-drag field is shown (mark its Widget with \"lookField\": true)";
        }
        const Vec2 start = ui.Mapping().ScreenCentre(*field);
        if (ui.TargetAt(start) != field)
            return "the widget '" + field->Object().Path() + "' is covered by " + Describe(ui.TargetAt(start));
        Input& in = ctx.engine.GetInput();
        const int id = Press(in, start);
        ctx.RunFrames(1);  // down: the widget takes the finger
        // The look field reads one frame of drag; a widget dragged about follows in a few moves.
        const int moves = a.size() == 3 ? 4 : 1;
        for (int i = 1; i <= moves; ++i) {
            Move(in, id, start + d * (static_cast<float>(i) / moves));
            ctx.RunFrames(1);
        }
        Lift(in, id);
        ctx.RunFrames(1);
        return "";
    });

    steps.Add("click", "click PATH  (a Button's object, or @Type.Field)", [&ui](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "usage: click PATH";
        std::string error;
        GameObject* o = ctx.ResolveObject(a[0], error);
        if (!o) return error;
        return ClickButton(ctx, ui, *o);
    });

    steps.Add("use", "use  (taps the interaction button)", [&ui](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
        if (!a.empty()) return "usage: use";
        std::string error;
        GameObject* o = InteractionButton(ctx, error);
        if (!o) return error;
        if (!o->ActiveInHierarchy()) return "the interaction button '" + o->Path() + "' is hidden: no usable object is offered";
        return ClickButton(ctx, ui, *o);
    });

    steps.Add("tap", "tap X Y  (screen pixels, origin bottom-left)", [](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
        if (a.size() != 2) return "usage: tap X Y";
        Tap(ctx, Vec2(Number(a[0], "X"), Number(a[1], "Y")));
        return "";
    });

    steps.Add("key", "key NAME  (\"e\", \"escape\", \"left shift\": quote names with spaces)", [](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "usage: key NAME";
        Input& in = ctx.engine.GetInput();
        in.SetKey(a[0], true);
        ctx.RunFrames(1);
        in.SetKey(a[0], false);
        return "";
    });

    steps.Add("expect-text", "expect-text PATH [=] TEXT", [](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
        if (a.size() < 2) return "usage: expect-text PATH [=] TEXT";
        std::string error;
        GameObject* o = ctx.ResolveObject(a[0], error);
        if (!o) return error;
        const Text* label = o->GetComponentInChildren<Text>();
        if (!label) return "'" + o->Path() + "' has no Text on it or below it";
        // "expect-text PATH = TEXT": the whole label, exactly.
        const bool exact = a[1] == "=" && a.size() > 2;
        std::string want = a[exact ? 2 : 1];
        for (size_t i = exact ? 3 : 2; i < a.size(); ++i) want += " " + a[i];
        if (exact && label->GetText() != want)
            return "'" + label->Object().Path() + "' shows \"" + label->GetText() + "\", expected exactly \"" + want + "\"";
        if (label->GetText().find(want) == std::string::npos)
            return "'" + label->Object().Path() + "' shows \"" + label->GetText() + "\", expected it to contain \"" + want + "\"";
        return "";
    });
}
