/*
 * Lets the player move and resize the on-screen controls by finger, mouse, keys or pad, and keeps
 * the result in Prefs. Start records the scene's places of the copies and the HUD controls, then
 * Load and ApplyAll put the stored layout on both. A drag comes from the handle on a copy as
 * BeginDrag, DragTo and EndDrag; keys and the pad go through Update to MoveSelected and
 * ResizeSelected. The layout stays right-handed throughout: positions are mirrored when shown, and
 * mirrored back when the player moves something. Start has to run first, since it sizes the lists
 * that the other methods index.
 */
#include "game/frontend/TouchLayoutEditor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Transform.h"
#include "platform/Ui.h"

using namespace touch_layout;

namespace {
constexpr float SELECTION_MARGIN = 8.0f;  // canvas pixels around the control last touched
constexpr float KEY_STEP = 24.0f;         // canvas pixels a control moves for one press
constexpr float STICK_PUSH = 0.6f;        // a stick past this moves it one step
constexpr float CARRIED_ALPHA = 0.4f;     // the selection frame, brighter while carried

const char* const PICK_KEYS[] = {"return", "keypad enter", "gamepad a"};
const char* const DROP_KEYS[] = {"return", "keypad enter", "gamepad a", "escape", "gamepad b"};
const char* const SMALLER_KEYS[] = {"-", "keypad -", "gamepad leftshoulder"};
const char* const LARGER_KEYS[] = {"=", "+", "keypad +", "gamepad rightshoulder"};
struct KeyStep {
    const char* key;
    Vec2 dir;
};
const KeyStep MOVE_KEYS[] = {
    {"up", {0, 1}}, {"down", {0, -1}}, {"left", {-1, 0}}, {"right", {1, 0}},
    {"gamepad dpup", {0, 1}}, {"gamepad dpdown", {0, -1}}, {"gamepad dpleft", {-1, 0}}, {"gamepad dpright", {1, 0}},
};

// Taking the array by reference lets the compiler deduce N, so key lists of different lengths
// share this one function.
template <size_t N>
bool AnyDown(const Input& in, const char* const (&keys)[N]) {
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return in.GetKeyDown(k); });
}

Vec2 CentreOf(const Widget& w) {
    const Vec4 r = w.CanvasRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

// The offset that puts the widget's centre here, whatever its anchor and pivot.
Vec2 OffsetFor(const Widget& w, Vec2 centre, Vec2 size) {
    // The anchor is a fraction of the canvas and the pivot a fraction of the widget. With anchor
    // and pivot (1, 0), size 100x100 and centre (1200, 80) on the 1280x720 canvas, the offset is
    // (1200 - 1280 + 50, 80 - 50) = (-30, 30).
    return centre - w.anchor * Vec2(kCanvasWidth, kCanvasHeight) - (Vec2(0.5f) - w.pivot) * size;
}

// Every widget on the object and below it, shown or not.
void WidgetsBelow(const GameObject& o, std::vector<Widget*>& out) {
    for (Widget* w : o.GetComponents<Widget>()) out.push_back(w);
    for (const Transform* child : o.GetTransform().Children()) WidgetsBelow(child->Object(), out);
}

// A copy shows the control as the HUD draws it: its place, size, tint and picture, and the text
// beside it (a count, the break-free hint), so the editor never needs its own copy of the data.
const std::string JOYSTICK_PICTURE = "ring";

void CopyPlace(const Widget& from, Widget& to) {
    to.anchor = from.anchor;
    to.offset = from.offset;
    to.size = from.size;
    to.pivot = from.pivot;
    to.color = from.color;
}

// Searches the children only, so a Text on the object itself is not taken for its label.
Text* FirstText(const GameObject& o) {
    for (const Transform* child : o.GetTransform().Children())
        if (Text* t = child->Object().GetComponentInChildren<Text>()) return t;
    return nullptr;
}

void CopyLook(const Widget& hud, Button& proxy) {
    CopyPlace(hud, proxy);
    if (const auto* b = dynamic_cast<const Button*>(&hud)) proxy.SetImage(b->Image());
    else if (dynamic_cast<const Joystick*>(&hud)) proxy.SetImage(JOYSTICK_PICTURE);
    Text* label = FirstText(proxy.Object());
    if (!label) return;
    const Text* text = FirstText(hud.Object());
    // A copy whose HUD control has no text hides its own label instead of showing the prefab's.
    label->Object().SetActive(text != nullptr);
    if (!text) return;
    CopyPlace(*text, *label);
    label->SetText(text->GetText());
    label->fontSize = text->fontSize;
    label->align = text->align;
}

int ControlIndex(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(TOUCH_CONTROLS)); ++i)
        if (name == TOUCH_CONTROLS[i].object) return i;
    return -1;
}
}  // namespace

void TouchLayoutHandle::OnPointerDown(const PointerEvent& e) {
    if (!editor || control < 0) return;
    pointer = e.pointerId;
    editor->BeginDrag(control, GetUi().ToCanvas(e.position));
}

void TouchLayoutHandle::Update() {
    if (pointer == kNoPointer || !editor) return;
    const Input& in = GetInput();
    Vec2 at = in.MousePosition();
    // Finger ids start at 0; the mouse, -1, keeps the position read above.
    if (pointer >= 0) {
        const auto& touches = in.Touches();
        auto t = std::find_if(touches.begin(), touches.end(), [&](const Touch& x) { return x.fingerId == pointer; });
        // The finger is no longer listed: the control stays put until OnPointerUp or OnDisable
        // ends the drag.
        if (t == touches.end()) return;
        at = t->position;
    }
    editor->DragTo(control, GetUi().ToCanvas(at));
}

void TouchLayoutHandle::OnPointerUp(const PointerEvent&) {
    // A release without a drag begun here must not reach EndDrag, which would store the layout and
    // mark it as custom.
    if (pointer == kNoPointer) return;
    pointer = kNoPointer;
    if (editor) editor->EndDrag();
}

void TouchLayoutHandle::OnDisable() {
    // The editor closed under the finger: what was dragged so far stays.
    if (pointer != kNoPointer && editor) editor->EndDrag();
    pointer = kNoPointer;
}

void TouchLayoutEditor::Bind(Binder& b) {
    b("Hud", Hud);
    b("Proxies", Proxies);
    b("MirrorOnly", MirrorOnly);
    b("Held", Held);
    b("Editor", Editor);
    b("Selection", Selection);
    b("LeftHandedButtons", LeftHandedButtons);
    b.Op("OpenEditor", &TouchLayoutEditor::OpenEditor);
    b.Op("CloseEditor", &TouchLayoutEditor::CloseEditor);
    b.Op("ToggleLeftHanded", &TouchLayoutEditor::ToggleLeftHanded);
    b.Op("ResetLayout", &TouchLayoutEditor::ResetLayout);
    b.Op("Larger", &TouchLayoutEditor::Larger);
    b.Op("Smaller", &TouchLayoutEditor::Smaller);
    b.Op("LeftHanded", &TouchLayoutEditor::LeftHanded);
}

// Records places as they are at the time of the call, so it has to run before Put first moves the
// widgets. A null root gives an empty list, which Put skips.
std::vector<TouchLayoutEditor::Piece> TouchLayoutEditor::PiecesOf(Widget* root) {
    std::vector<Piece> pieces;
    if (!root) return pieces;
    std::vector<Widget*> below;
    WidgetsBelow(root->Object(), below);
    for (Widget* w : below)
        pieces.push_back({w, w->offset, w->size, CentreOf(*w)});
    // The control itself first.
    std::stable_partition(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.widget == root; });
    return pieces;
}

// A label beside its control (a count) keeps its side in the mirror: it reads the same.
void TouchLayoutEditor::Put(std::vector<Piece>& pieces, Vec2 centre, float size) {
    if (pieces.empty()) return;
    const Vec2 home = pieces[0].centre;
    // Works from the recorded centres and sizes, not the current ones, so repeated calls do not
    // add up. A piece recorded 40 to the right of its control, put at centre (600, 300) with size
    // 1.5, lands at (660, 300) and is 1.5 times its recorded size.
    for (Piece& p : pieces) {
        const Vec2 rel = p.centre - home;
        const Vec2 s = p.size * size;
        p.widget->size = s;
        p.widget->offset = OffsetFor(*p.widget, centre + rel * size, s);
    }
}

// Stops at the first widget on each branch, because PiecesOf already takes everything below it;
// going deeper would mirror the children a second time as units of their own.
void TouchLayoutEditor::AddMirrorUnits(GameObject& o) {
    if (Widget* w = o.GetComponent<Widget>()) {
        mirrorUnits.push_back(PiecesOf(w));
        return;
    }
    for (Transform* child : o.GetTransform().Children()) AddMirrorUnits(child->Object());
}

void TouchLayoutEditor::Start() {
    // One entry per TOUCH_CONTROLS row, in the same order: controls, layout and the stored keys
    // all share this index.
    controls.assign(std::size(TOUCH_CONTROLS), Control{});
    std::vector<Widget*> hudOf(controls.size(), nullptr);
    for (Widget* w : Hud) {
        const int i = w ? ControlIndex(w->Object().Name()) : -1;
        if (i >= 0) hudOf[i] = w;
    }
    for (Widget* w : Proxies) {
        const int i = w ? ControlIndex(w->Object().Name()) : -1;
        if (i < 0) continue;
        // The look is copied before PiecesOf records the copy, so the recorded place is the HUD's
        // and not the one the copy had in the editor.
        if (auto* proxy = dynamic_cast<Button*>(w); proxy && hudOf[i]) CopyLook(*hudOf[i], *proxy);
        controls[i].proxy = PiecesOf(w);
        if (auto* handle = w->Object().GetComponent<TouchLayoutHandle>()) {
            handle->editor = this;
            handle->control = i;
        }
    }
    for (size_t i = 0; i < controls.size(); ++i) controls[i].hud = PiecesOf(hudOf[i]);
    for (Control& c : controls) {
        // The HUD's control decides the size and home place, and the copy stands in when there is
        // none. With neither, ownSize stays zero and Load leaves that control out of its check.
        const std::vector<Piece>& own = !c.hud.empty() ? c.hud : c.proxy;
        if (own.empty()) continue;
        c.ownSize = own[0].size;
        // Home is pulled inside the screen too, so a reset does not bring back a place that hangs
        // over the edge.
        c.home.centre = Inside(c.ownSize, {own[0].centre, 1.0f});
    }
    for (GameObject* group : MirrorOnly)
        if (group) AddMirrorUnits(*group);
    if (Selection) selectionColor = Selection->color;
    // A null entry still adds a home, which keeps heldHome in step with Held.
    for (GameObject* o : Held) heldHome.push_back(o ? o->GetTransform().LocalPosition() : Vec3(0.0f));
    // Load needs the homes and own sizes filled in above, and ApplyAll needs the layout that Load
    // builds.
    Load();
    ApplyAll();
}

std::vector<Vec2> TouchLayoutEditor::OwnSizes() const {
    std::vector<Vec2> sizes;
    for (const Control& c : controls) sizes.push_back(c.ownSize);
    return sizes;
}

void TouchLayoutEditor::Load() {
    Prefs& prefs = GetPrefs();
    leftHanded = prefs.GetInt(LEFT_HANDED, 0) != 0;
    layout.clear();
    // The homes go in first: they are the result when no custom layout is in use or the stored one
    // is refused, and the default for a missing key.
    for (const Control& c : controls) layout.push_back(c.home);
    if (prefs.GetInt(CUSTOM, 0) == 0) return;
    std::vector<Place> stored = layout;
    for (size_t i = 0; i < controls.size(); ++i) {
        const TouchControlKeys& k = TOUCH_CONTROLS[i];
        Place p{{prefs.GetFloat(k.x, layout[i].centre.x), prefs.GetFloat(k.y, layout[i].centre.y)},
                std::clamp(prefs.GetFloat(k.size, 1.0f), SMALLEST, LARGEST)};
        // Runs after the size is clamped, since the size decides how near the edge the centre may
        // be.
        p.centre = Inside(controls[i].ownSize, p);
        stored[i] = p;
    }
    // A stored layout with controls over each other (edited by hand) is not used at all.
    const std::vector<Vec2> sizes = OwnSizes();
    for (int i = 0; i < static_cast<int>(stored.size()); ++i)
        if (controls[i].ownSize != Vec2(0.0f) && !Fits(sizes, stored, i, stored[i])) return;
    layout = stored;
}

void TouchLayoutEditor::Store() {
    Prefs& prefs = GetPrefs();
    // Writes the unmoved controls too, because CUSTOM makes Load read the whole set.
    for (size_t i = 0; i < controls.size(); ++i) {
        const TouchControlKeys& k = TOUCH_CONTROLS[i];
        prefs.SetFloat(k.x, layout[i].centre.x);
        prefs.SetFloat(k.y, layout[i].centre.y);
        prefs.SetFloat(k.size, layout[i].size);
    }
    prefs.SetInt(CUSTOM, 1);
}

void TouchLayoutEditor::Apply(int i) {
    Control& c = controls[i];
    // A control stored at x 200 is shown at 1280 - 200 = 1080 while left-handed; the layout itself
    // stays as it is.
    const Vec2 centre = leftHanded ? Mirror(layout[i].centre) : layout[i].centre;
    Put(c.proxy, centre, layout[i].size);
    Put(c.hud, centre, layout[i].size);
}

void TouchLayoutEditor::ApplyAll() {
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) Apply(i);
    // Mirrors the recorded centre, not the current one, so switching hands twice brings each unit
    // back. unit[0] exists because a unit is made only from a widget that was found.
    for (std::vector<Piece>& unit : mirrorUnits)
        Put(unit, leftHanded ? Mirror(unit[0].centre) : unit[0].centre, 1.0f);
    for (size_t i = 0; i < Held.size(); ++i) {
        if (!Held[i]) continue;
        const Vec3 home = heldHome[i];
        // Changes sides by negating x in the parent's space, again from the recorded home.
        Held[i]->GetTransform().SetLocalPosition(leftHanded ? Vec3(-home.x, home.y, home.z) : home);
    }
    for (Button* b : LeftHandedButtons) {
        if (!b) continue;
        const auto& children = b->GetTransform().Children();
        if (!children.empty()) children[0]->Object().SetActive(leftHanded);
    }
    // Last, because the selection frame is measured from a copy that may just have moved.
    Select(selected);
}

void TouchLayoutEditor::Select(int i) {
    if (i < 0 || i >= static_cast<int>(controls.size())) return;
    selected = i;
    if (!Selection || controls[i].proxy.empty()) return;
    // Reads the copy's current rectangle, so callers that move a control call Apply before Select.
    const Vec4 r = controls[i].proxy[0].widget->CanvasRect();
    // With anchor and pivot at zero the offset is simply the bottom-left corner. A 120x120 control
    // at (100, 50) gets a 136x136 frame at (92, 42).
    Selection->anchor = Vec2(0.0f);
    Selection->pivot = Vec2(0.0f);
    Selection->offset = Vec2(r.x, r.y) - Vec2(SELECTION_MARGIN);
    Selection->size = Vec2(r.z, r.w) + Vec2(2.0f * SELECTION_MARGIN);
}

// Gives -1 while the focus is on something else, such as another button of the panel, so Enter
// there picks nothing up.
int TouchLayoutEditor::FocusedControl() const {
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
        if (!controls[i].proxy.empty() && controls[i].proxy[0].widget->focused) return i;
    return -1;
}

void TouchLayoutEditor::SetCarrying(bool on) {
    // Update calls this with false on every frame while the editor is closed; without this return
    // each of those calls would store the layout and mark it as custom.
    if (carrying == on) return;
    carrying = on;
    GetInput().SetWaitingForKey(on);  // the arrows move the control, not the focus
    if (Selection) Selection->color.a = on ? CARRIED_ALPHA : selectionColor.a;
    if (!on) Store();
}

void TouchLayoutEditor::Update() {
    // Also gives the arrow keys back to the focus when the panel is closed without CloseEditor.
    if (!Editor || !Editor->ActiveInHierarchy()) return SetCarrying(false);  // closed under it
    const Input& in = GetInput();
    if (!carrying) {
        const int focused = FocusedControl();
        if (focused < 0) return;
        if (focused != selected) Select(focused);
        if (AnyDown(in, PICK_KEYS)) SetCarrying(true);
        // Leaves the frame here even after a pick-up: Enter is in both key lists, so the same
        // press would otherwise put the control down at once.
        return;
    }
    if (AnyDown(in, DROP_KEYS)) return SetCarrying(false);
    Vec2 step(0.0f);
    for (const KeyStep& k : MOVE_KEYS)
        if (in.GetKeyDown(k.key)) step += k.dir;
    const Vec2 stick(in.GetAxis("gamepad x"), in.GetAxis("gamepad y"));
    Vec2 push(0.0f);
    // Only the stronger axis counts: a stick at (0.7, 0.5) gives (1, 0), and one at (0.5, 0.4)
    // gives nothing.
    if (std::max(std::abs(stick.x), std::abs(stick.y)) >= STICK_PUSH)
        push = std::abs(stick.x) >= std::abs(stick.y) ? Vec2(stick.x > 0 ? 1 : -1, 0) : Vec2(0, stick.y > 0 ? 1 : -1);
    // A held stick moves the control once. Letting go sets push to zero, which adds nothing but
    // allows the next push; swinging from right to up counts as a new push.
    if (push != stickWas) step += push;
    stickWas = push;
    if (step != Vec2(0.0f)) MoveSelected(step * KEY_STEP);
    if (AnyDown(in, SMALLER_KEYS)) Smaller();
    if (AnyDown(in, LARGER_KEYS)) Larger();
}

void TouchLayoutEditor::MoveSelected(Vec2 step) {
    if (selected < 0 || selected >= static_cast<int>(controls.size())) return;
    // The step is meant as the player sees it, so it is added to the shown place. Left-handed, x
    // 200 shows at 1080; one step right makes 1104, which goes back into the layout as 176.
    const Vec2 shown = (leftHanded ? Mirror(layout[selected].centre) : layout[selected].centre) + step;
    layout[selected] = MoveToward(OwnSizes(), layout, selected, leftHanded ? Mirror(shown) : shown);
    Store();
    Apply(selected);
    Select(selected);
}

void TouchLayoutEditor::OpenEditor() {
    if (Editor) Editor->SetActive(true);
    ApplyAll();
}

void TouchLayoutEditor::CloseEditor() {
    // Puts a carried control down first, which stores it and returns the arrow keys to the focus.
    SetCarrying(false);
    if (Editor) Editor->SetActive(false);
}

void TouchLayoutEditor::ToggleLeftHanded() {
    leftHanded = !leftHanded;
    GetPrefs().SetInt(LEFT_HANDED, leftHanded ? 1 : 0);
    ApplyAll();
}

void TouchLayoutEditor::ResetLayout() {
    for (size_t i = 0; i < controls.size(); ++i) layout[i] = controls[i].home;
    // The stored places stay in Prefs, but Load does not read them while this is 0, and the next
    // Store overwrites them.
    GetPrefs().SetInt(CUSTOM, 0);
    ApplyAll();
}

void TouchLayoutEditor::BeginDrag(int i, Vec2 at) {
    if (i < 0 || i >= static_cast<int>(controls.size())) return;
    Select(i);
    // Keeps the control from jumping its centre to the finger. Touched at (1000, 100) with its
    // centre at (1010, 105), it keeps (10, 5), so a finger at (1050, 100) asks for (1060, 105).
    grab = (leftHanded ? Mirror(layout[i].centre) : layout[i].centre) - at;
}

void TouchLayoutEditor::DragTo(int i, Vec2 at) {
    if (i < 0 || i >= static_cast<int>(controls.size())) return;
    const Vec2 shown = at + grab;
    // Only the wanted end place is tested, not the path, so a control held up by another one gets
    // past it once the finger is far enough beyond. Nothing is stored until EndDrag.
    layout[i] = MoveToward(OwnSizes(), layout, i, leftHanded ? Mirror(shown) : shown);
    Apply(i);
    Select(i);
}

void TouchLayoutEditor::EndDrag() { Store(); }

void TouchLayoutEditor::ResizeSelected(float by) {
    if (selected < 0 || selected >= static_cast<int>(controls.size())) return;
    // A refused size returns the old place, so the steps below then just repeat what is already
    // there.
    layout[selected] = Resize(OwnSizes(), layout, selected, layout[selected].size + by);
    Store();
    Apply(selected);
    Select(selected);
}

void TouchLayoutEditor::Larger() { ResizeSelected(SIZE_STEP); }
void TouchLayoutEditor::Smaller() { ResizeSelected(-SIZE_STEP); }

Place TouchLayoutEditor::PlaceOf(const std::string& object) const {
    const int i = ControlIndex(object);
    // The layout is still empty before Start has run, and the default Place is returned then too.
    return i >= 0 && i < static_cast<int>(layout.size()) ? layout[i] : Place{};
}
