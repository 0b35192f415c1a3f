#include "runtime/ui/UiSteps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "platform/CharacterController.h"
#include "platform/Render.h"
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

// The look finger and how far one pixel of its drag turns the view (degrees, signed). A drag
// may land a frame late (the field reads the finger after the controls read the field): what
// was sent and has not shown yet counts as turned already.
struct LookHand {
    int finger = -1;
    Vec2 degreesPerPixel{0.1f, -0.1f};  // the default sensitivity; dragging up lowers the pitch
    Vec2 sent{0.0f};                     // the drag of this call (0 after a fresh press)
    Vec2 sentBefore{0.0f};               // the call's before
    int lag = 1;                         // frames between a drag and its turn: 0 or 1
    Vec2 before{0.0f};                   // heading and pitch at the last call
    const FirstPersonController* player = nullptr;

    void Off(Input& in) {
        if (finger >= 0) Lift(in, finger);
        finger = -1;
        sent = sentBefore = Vec2(0.0f);
    }

    // Near the field's edge the finger is lifted and pressed again at its middle: that frame does not look.
    std::string Drag(ScriptContext& ctx, UiSystem& ui, Vec2 d) {
        Input& in = ctx.engine.GetInput();
        Widget* field = LookField(ui);
        if (!field) return "no touch-drag field is shown (mark its Widget with \"lookField\": true)";
        const CanvasMapping m = ui.Mapping();
        const Vec4 r = m.ScreenRect(*field);
        sentBefore = sent;
        Touch* held = finger >= 0 ? FindTouch(in, finger) : nullptr;
        if (held && (held->phase == TouchPhase::Began || ui.IsPressed(*field))) {
            const Vec2 to = held->position + d;
            if (to.x > r.x && to.y > r.y && to.x < r.x + r.z && to.y < r.y + r.w) {
                Move(in, finger, to);
                sent = d;
                return "";
            }
        }
        if (held) Lift(in, finger);
        const Vec2 centre = m.ScreenCentre(*field);
        if (ui.TargetAt(centre) != field)
            return "the touch-drag field '" + field->Object().Path() + "' is covered by " + Describe(ui.TargetAt(centre));
        finger = Press(in, centre);
        sent = Vec2(0.0f);
        return "";
    }

    std::string Toward(ScriptContext& ctx, UiSystem& ui, const Vec3& target, bool pitchToo) {
        const FirstPersonController* fpc = FindPlayer(*ctx.engine.CurrentScene());
        if (!fpc || !fpc->GetCamera()) return "look-toward: no active object tagged \"Player\" has a FirstPersonController with a camera";
        const Vec2 now = HeadingAndPitch(*fpc);
        if (fpc != player) sent = sentBefore = Vec2(0.0f);
        // What the drags did: a turn after a call that sent nothing shows they land late. The
        // heading tells the pixel's worth (only the look turns the body); the pitch, which a head
        // bob also moves, only whether up and down are swapped.
        const float moved = WrapDegrees(now.x - before.x), tilted = now.y - before.y;
        if (fpc == player && std::abs(moved) > 1e-4f) {
            if (sent.x == 0.0f && sentBefore.x != 0.0f) lag = 1;
            if (sent.x != 0.0f && sentBefore.x == 0.0f) lag = 0;
            const float cause = lag ? sentBefore.x : sent.x;
            if (std::abs(cause) >= 1.0f) degreesPerPixel.x = std::clamp(moved / cause, -kMaxDegreesPerPixel, kMaxDegreesPerPixel);
        }
        const float pitchCause = lag ? sentBefore.y : sent.y;
        if (fpc == player && std::abs(pitchCause) >= kSignPixels && tilted * pitchCause * degreesPerPixel.y < 0.0f &&
            std::abs(tilted) > 0.5f * std::abs(pitchCause * degreesPerPixel.y))
            degreesPerPixel.y = -degreesPerPixel.y;
        degreesPerPixel.y = std::copysign(std::abs(degreesPerPixel.x) * fpc->LookFactor().y / fpc->LookFactor().x, degreesPerPixel.y);
        player = fpc;
        const Vec3 eye = fpc->GetCamera()->Object().GetTransform().Position();
        const Vec3 d = target - eye;
        const float flat = std::hypot(d.x, d.z);
        Vec2 turn(0.0f);
        if (flat > 1e-3f) {
            turn.x = WrapDegrees(glm::degrees(std::atan2(d.x, d.z)) - now.x);
            const Vec2 limits = fpc->PitchLimits();
            if (pitchToo) turn.y = std::clamp(glm::degrees(std::atan2(-d.y, flat)), limits.x, limits.y) - now.y;
        }
        Vec2 pixels(0.0f);
        for (int i = 0; i < 2; ++i) {
            if (std::abs(degreesPerPixel[i]) < 1e-5f) continue;
            const float pending = lag ? sent[i] * degreesPerPixel[i] : 0.0f;
            pixels[i] = std::clamp((turn[i] - pending) / degreesPerPixel[i], -kMaxDragPixels, kMaxDragPixels);
        }
        before = now;
        return Drag(ctx, ui, pixels);
    }

    static constexpr float kMaxDragPixels = 300.0f;       // a thumb's flick in one frame
    static constexpr float kSignPixels = 5.0f;            // a tilt this long shows which way is up
    static constexpr float kMaxDegreesPerPixel = 10.0f;   // beyond this a measure is taken as a glitch

    static float WrapDegrees(float a) { return std::remainder(a, 360.0f); }
    // The body's heading (from its forward, free of Euler flips) and the camera's pitch, in degrees.
    static Vec2 HeadingAndPitch(const FirstPersonController& fpc) {
        const Vec3 f = fpc.GetTransform().Forward();
        return Vec2(glm::degrees(std::atan2(f.x, f.z)), WrapDegrees(fpc.GetCamera()->Object().GetTransform().LocalEuler().x));
    }
    static const FirstPersonController* FindPlayer(Scene& scene) {
        for (auto& o : scene.Objects())
            if (o->Tag() == "Player" && o->ActiveInHierarchy())
                if (auto* c = o->GetComponent<FirstPersonController>()) return c;
        return nullptr;
    }
};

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

    // A finger held on the look field between steps, as a player's right thumb: each call moves it
    // for the coming frame. "look off" lifts it.
    auto look = std::make_shared<LookHand>();
    steps.Add("look", "look DX DY | look off  (pixels for the next frame)", [&ui, look](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
        if (a.size() == 1 && a[0] == "off") {
            look->Off(ctx.engine.GetInput());
            return "";
        }
        if (a.size() != 2) return "usage: look DX DY | look off";
        return look->Drag(ctx, ui, Vec2(Number(a[0], "DX"), Number(a[1], "DY")));
    });
    // The same finger, dragged for the coming frame by what turns the view towards a point: the
    // body's heading, and with "level" left out the camera's pitch too. It learns how far a pixel
    // turns from what the last drag did (the look sensitivity, an inverted look).
    steps.Add("look-toward", "look-toward X Y Z [level]", [&ui, look](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
        if (a.size() < 3 || a.size() > 4 || (a.size() == 4 && a[3] != "level")) return "usage: look-toward X Y Z [level]";
        const Vec3 at(Number(a[0], "X"), Number(a[1], "Y"), Number(a[2], "Z"));
        return look->Toward(ctx, ui, at, a.size() == 3);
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
