// The touch layout: the placement rules, the editor's drags and buttons reaching the HUD live and
// at the next start, the left-handed mirror, reset, and the keys it stores.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/frontend/QualitySetter.h"
#include "game/frontend/TouchLayout.h"
#include "game/frontend/TouchLayoutEditor.h"
#include "game/gameflow/ProgressKeys.h"
#include "platform/Animation.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace {

using namespace touch_layout;

// The editor's path in MainGame. In the menu the same page hangs under UI/Settings, so the tests
// that load the menu spell out their own paths.
const std::string EDITOR = "HUD/Settings/Screen/Touch/Editor";

// A rectangle is x, y, width, height: {200, 160, 100, 50} has its centre at (250, 185).
Vec2 Centre(const Vec4& r) { return {r.x + r.z * 0.5f, r.y + r.w * 0.5f}; }

// Compares the text of the key, not its address. The result points into STORED_KEYS, or is null
// for an unknown key, so callers assert on it before reading a range.
const StoredKey* FindKnownKey(const std::string& key) {
    for (const StoredKey& k : STORED_KEYS)
        if (key == k.key) return &k;
    return nullptr;
}

// Works on plain numbers with no scene loaded. Sizes are the unscaled widths and heights; a Place
// adds a centre and a scale.
TEST(TouchLayoutRules, AMoveStaysOnTheScreenAndOffTheOtherControls) {
    const std::vector<Vec2> sizes = {{100, 100}, {100, 100}};
    const std::vector<Place> layout = {{{200, 200}, 1}, {{500, 200}, 1}};
    struct Case {
        Vec2 want, lands;
        const char* what;
    };
    // Control 0 is 100 wide, so its centre keeps 50 from an edge, which gives x 50 and y 670.
    // Control 1 covers x 450 to 550 and y 150 to 250. Wanting (480, 260) would overlap it, so x
    // stays at 200 and only y moves. Wanting (460, 200) has no y to gain, so nothing moves.
    for (const Case& c : {Case{{300, 400}, {300, 400}, "free space"},
                          Case{{-80, 900}, {50, 670}, "beyond the corner: held at the edges"},
                          Case{{480, 260}, {200, 260}, "into the other control: slides along it"},
                          Case{{460, 200}, {200, 200}, "straight into it: stays"},
                          Case{{500, 380}, {500, 380}, "past it to free space"}}) {
        const Place p = MoveToward(sizes, layout, 0, c.want);
        EXPECT_EQ(p.centre, c.lands) << c.what;
        EXPECT_TRUE(Fits(sizes, layout, 0, p)) << c.what;
    }
}

TEST(TouchLayoutRules, ResizingKeepsToItsRangeAndNeverGrowsOverANeighbour) {
    const std::vector<Vec2> sizes = {{100, 100}, {100, 100}};
    const std::vector<Place> layout = {{{60, 200}, 1}, {{200, 200}, 1}};
    struct Case {
        float size, lands;
        Vec2 centre;
        const char* what;
    };
    // At scale 1.2 the control spans x 0 to 120 and just fits. At 1.4 it is 140 wide and would
    // start at -10, so its centre moves to 70 and its right edge to 140, still short of the
    // neighbour's 150. A refused growth keeps both the old scale and the old centre.
    for (const Case& c : {Case{1.2f, 1.2f, {60, 200}, "room to grow"},
                          Case{1.4f, 1.4f, {70, 200}, "at the edge: pushed inwards"},
                          Case{2.5f, 1.0f, {60, 200}, "the largest would reach the neighbour: refused"},
                          Case{0.1f, SMALLEST, {60, 200}, "no smaller than the smallest"}}) {
        const Place p = Resize(sizes, layout, 0, c.size);
        EXPECT_FLOAT_EQ(p.size, c.lands) << c.what;
        EXPECT_NEAR(p.centre.x, c.centre.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.centre.y, c.centre.y, 1e-3f) << c.what;
    }
}

// The world serves only for its prefs here; no scene is loaded.
TEST(TouchLayoutRules, EveryKeyIsKnownWithItsRangeAndAProgressWipeKeepsIt) {
    GameWorld w;
    for (const TouchControlKeys& k : TOUCH_CONTROLS) {
        for (const char* key : {k.x, k.y, k.size}) {
            const StoredKey* known = FindKnownKey(key);
            ASSERT_NE(known, nullptr) << key;
            EXPECT_TRUE(known->isFloat) << key;
            // Stores the lowest allowed value. The size read after the wipe then has to be
            // SMALLEST, and a lost key would show as the default 0 instead.
            w.prefs().SetFloat(key, static_cast<float>(known->min));
        }
        EXPECT_FLOAT_EQ(FindKnownKey(k.x)->max, kCanvasWidth);
        EXPECT_FLOAT_EQ(FindKnownKey(k.y)->max, kCanvasHeight);
        EXPECT_FLOAT_EQ(FindKnownKey(k.size)->min, SMALLEST);
        EXPECT_FLOAT_EQ(FindKnownKey(k.size)->max, LARGEST);
    }
    for (const char* key : {CUSTOM, LEFT_HANDED}) {
        ASSERT_NE(FindKnownKey(key), nullptr) << key;
        w.prefs().SetInt(key, 1);
    }
    WipeProgress(w.prefs());
    EXPECT_EQ(w.prefs().GetInt(LEFT_HANDED, 0), 1);
    EXPECT_FLOAT_EQ(w.prefs().GetFloat(TOUCH_CONTROLS[0].size, 0.0f), SMALLEST);
}

// Fixture for the game scene. Hud gives a live control and Proxy the editor's copy of it, both as
// canvas rectangles, so the two can be compared directly.
struct TouchLayoutTest : ::testing::Test {
    GameWorld w;
    void Start() {
        ASSERT_EQ(w.Load("MainGame"), "");
        w.Seconds(8.0f);  // past the day banner: the controls show
    }
    void OpenEditor() {
        // The clicks are in the order a player needs: each opens the page that holds the next
        // button.
        for (const char* click : {"HUD/Controls/PauseButton", "HUD/PauseMenu/Settings", "HUD/Settings/Screen/Tabs/TouchTab",
                                  "HUD/Settings/Screen/Touch/EditLayout"})
            ASSERT_EQ(w.Step("click", {click}), "") << click;
        ASSERT_TRUE(w.Active(EDITOR));
    }
    Vec4 Hud(const std::string& name) { return w.Get<Widget>("HUD/Controls/" + name)->CanvasRect(); }
    Vec4 Proxy(const std::string& name) { return w.Get<Widget>(EDITOR + "/Controls/" + name)->CanvasRect(); }
    // The component sits on the settings object, not on the Editor object that it shows and hides.
    TouchLayoutEditor& editor() { return *w.Get<TouchLayoutEditor>("HUD/Settings"); }
    Vec3 HandAt() { return w.Find("Player/Head/Camera/Hand")->GetTransform().LocalPosition(); }
    // Every control inside the screen and over no other one.
    void ExpectPlayable(const char* when) {
        std::vector<Vec4> rects;
        // Collects the rectangles first, then takes each pair once by starting k after i. EXPECT
        // lets it name every offender instead of stopping at the first.
        for (const TouchControlKeys& k : TOUCH_CONTROLS) rects.push_back(Hud(k.object));
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(OnScreen(rects[i])) << TOUCH_CONTROLS[i].object << " off the screen " << when;
            for (size_t k = i + 1; k < rects.size(); ++k)
                EXPECT_FALSE(Overlap(rects[i], rects[k]))
                    << TOUCH_CONTROLS[i].object << " over " << TOUCH_CONTROLS[k].object << " " << when;
        }
    }
};

// What a control looks like: its rectangle, tint, picture and the text beside it.
struct Look {
    Vec4 rect, color;
    std::string picture, text;
    // Compares the floats exactly, so a copy has to carry the very same rectangle and tint, not
    // nearly the same.
    bool operator==(const Look&) const = default;
};
// GoogleTest prints values through this operator, so a mismatch reads as a picture, a text and a
// place instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << l.picture << " '" << l.text << "' at " << l.rect.x << "," << l.rect.y << " " << l.rect.z << "x" << l.rect.w
              << " tint " << l.color.r << "," << l.color.g << "," << l.color.b << "," << l.color.a;
}
// Goes through the control's direct children and returns the first text whose child is switched
// on, or an empty string. ActiveSelf asks for the child's own flag, so a hidden parent does not
// change the answer, while a hint that is switched off is passed over.
std::string TextBeside(GameWorld& w, const std::string& path) {
    for (const Transform* child : w.Find(path)->GetTransform().Children())
        if (const auto* t = child->Object().GetComponentInChildren<Text>(); t && child->Object().ActiveSelf()) return t->GetText();
    return "";
}
// A control that is not a Button has no Image() to ask, so it is given the picture name that its
// copy must carry. The editor's copies are all Buttons, which is why CopyLook needs no such case.
Look HudLook(GameWorld& w, const std::string& path) {
    const Widget* c = w.Get<Widget>(path);
    const auto* b = dynamic_cast<const Button*>(c);
    return {c->CanvasRect(), c->color, b ? b->Image() : "ring", TextBeside(w, path)};
}
Look CopyLook(GameWorld& w, const std::string& path) {
    const auto* b = w.Get<Button>(path);
    return {b->CanvasRect(), b->color, b->Image(), TextBeside(w, path)};
}

// The editor's copies show the HUD's controls where and as the HUD shows them, in the pause menu
// and in the menu, which has no HUD of its own.
TEST_F(TouchLayoutTest, TheEditorShowsWhatTheHudHas) {
    Start();
    ExpectPlayable("at first");
    std::vector<Look> hud;
    // The looks are kept in the order of TOUCH_CONTROLS. The fixed indexes 8 and 5 below depend on
    // that order and have to move with it if the table changes.
    for (const TouchControlKeys& k : TOUCH_CONTROLS) {
        hud.push_back(HudLook(w, std::string("HUD/Controls/") + k.object));
        EXPECT_EQ(CopyLook(w, EDITOR + "/Controls/" + k.object), hud.back()) << k.object;
    }
    EXPECT_EQ(hud[8].text, "Trapped! Tap to break free") << "the break-free hint shows with its button";

    // A second world beside the first. The looks gathered above are plain values, so they can be
    // compared across the two.
    GameWorld menu;
    ASSERT_EQ(menu.Load("Menu"), "");
    for (size_t i = 0; i < hud.size(); ++i) {
        const std::string copy = std::string("UI/Settings/Screen/Touch/Editor/Controls/") + TOUCH_CONTROLS[i].object;
        Look look = CopyLook(menu, copy);
        // Taking over the expected text leaves the rectangle, tint and picture of this control
        // still compared.
        if (i == 5) look.text = hud[i].text;  // the sixth-sense count is the game's, not a look
        EXPECT_EQ(look, hud[i]) << "the menu's editor: " << TOUCH_CONTROLS[i].object;
    }
}

TEST_F(TouchLayoutTest, ADraggedJoystickMovesTheHudAtOnceAndAtTheNextStart) {
    Start();
    OpenEditor();
    const Vec4 before = Hud("Joystick");
    ASSERT_EQ(w.Step("drag", {EDITOR + "/Controls/Joystick", "150", "200"}), "");
    const Vec4 after = Hud("Joystick");
    EXPECT_EQ(Centre(after), Centre(before) + Vec2(150, 200)) << "the HUD's stick follows the drag live";
    EXPECT_EQ(Proxy("Joystick"), after);
    EXPECT_EQ(w.prefs().GetInt(CUSTOM, 0), 1);
    // The stored x is the control's centre, not its left edge.
    EXPECT_FLOAT_EQ(w.prefs().GetFloat("touchjoystickx", 0.0f), Centre(after).x);
    ASSERT_EQ(w.Step("click", {EDITOR + "/Larger"}), "");
    EXPECT_FLOAT_EQ(Hud("Joystick").z, before.z * 1.1f) << "Larger grows the control dragged last";
    ExpectPlayable("after the drag");

    w.Restart();
    Start();
    // The rectangle in after was read before Larger was clicked, so this also shows that growing
    // left the centre where it was.
    EXPECT_EQ(Centre(Hud("Joystick")), Centre(after));
    EXPECT_FLOAT_EQ(Hud("Joystick").z, before.z * 1.1f);
    ExpectPlayable("after a restart");
}

TEST_F(TouchLayoutTest, NoDragPutsAControlOverAnotherOrOffTheScreen) {
    Start();
    OpenEditor();
    struct Case {
        const char* control;
        float dx, dy;
    };
    // The drags build on each other, since nothing resets the layout between them: the second
    // CrawlButton drag starts from wherever the first one ended.
    for (const Case& c : {Case{"CrawlButton", 0, 140}, {"CrawlButton", 0, -400}, {"Joystick", -500, 900},
                          {"PauseButton", 200, 200}, {"InteractionButton", -140, -130}}) {
        const Vec2 at = Centre(Proxy(c.control));
        ASSERT_EQ(w.Step("drag", {EDITOR + "/Controls/" + c.control, std::to_string(c.dx), std::to_string(c.dy)}), "");
        ExpectPlayable(c.control);
        // A blocked control may stop short but must not be thrown farther than the finger went. A
        // drag of (-140, -130), for one, may move it by about 191 at most; the small margin is for
        // rounding.
        EXPECT_LE(glm::length(Centre(Proxy(c.control)) - at), glm::length(Vec2(c.dx, c.dy)) + 1e-3f);
    }
}

TEST_F(TouchLayoutTest, LeftHandedMirrorsTheControlsTheLookFieldAndTheItems) {
    Start();
    // The right-handed places are measured before the switch, because they are what the mirror is
    // checked against.
    const Vec4 stick = Hud("Joystick"), fire = Hud("NormalFireButton");
    const Vec4 look = w.Get<Widget>("HUD/Controls/LookField")->CanvasRect();
    const Vec4 count = w.Get<Widget>("HUD/Controls/SixthSenseButton/Count")->CanvasRect();
    const Vec4 sense = Hud("SixthSenseButton");
    const Vec3 hand = HandAt();
    // With the hand at x 0 the mirrored position would equal the old one, and the check after the
    // switch would prove nothing.
    ASSERT_GT(hand.x, 0.0f) << "the gun is held in the right hand";
    OpenEditor();
    ASSERT_EQ(w.Step("click", {EDITOR + "/LeftHanded"}), "");
    EXPECT_TRUE(editor().LeftHanded());
    EXPECT_EQ(HandAt(), Vec3(-hand.x, hand.y, hand.z)) << "the gun goes to the left hand, away from the stick";
    EXPECT_EQ(w.prefs().GetInt(LEFT_HANDED, 0), 1);
    // The mirror works on centres: x becomes the canvas width less x. A stick centred at 200 ends
    // up 200 from the right edge.
    EXPECT_NEAR(Centre(Hud("Joystick")).x, kCanvasWidth - Centre(stick).x, 1e-3f) << "the stick goes right";
    EXPECT_NEAR(Centre(Hud("NormalFireButton")).x, kCanvasWidth - Centre(fire).x, 1e-3f) << "the buttons go left";
    EXPECT_NEAR(Centre(w.Get<Widget>("HUD/Controls/LookField")->CanvasRect()).x, kCanvasWidth - Centre(look).x, 1e-3f);
    const Vec4 mirroredCount = w.Get<Widget>("HUD/Controls/SixthSenseButton/Count")->CanvasRect();
    // Compares offsets from the button, not places. A count 30 to the right of its button must
    // still be 30 to the right after the switch, so the offset keeps its sign.
    EXPECT_NEAR(Centre(mirroredCount).x - Centre(Hud("SixthSenseButton")).x, Centre(count).x - Centre(sense).x, 1e-3f)
        << "the count stays by its button, on the side it reads from";
    const Vec4 icon = w.Get<Widget>("HUD/Items/ShellsLeftIcon")->CanvasRect();
    const Vec4 shells = w.Get<Widget>("HUD/Items/ShellsLeftIcon/Count")->CanvasRect();
    EXPECT_GT(icon.x, kCanvasWidth / 2) << "the item row leaves the corner the pause button takes";
    EXPECT_GT(shells.x, icon.x) << "a count stays right of its icon";
    ExpectPlayable("left-handed");
    // The click went to the editor's own LeftHanded button, and this is the one on the page behind
    // it. Both have to show the same choice.
    EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>("HUD/Settings/Screen/Touch/LeftHanded")));

    // A drag in the mirror moves the control where the finger goes.
    ASSERT_EQ(w.Step("drag", {EDITOR + "/Controls/Joystick", "-100", "50"}), "");
    // The drag counts in screen directions, on top of the mirrored place: a stick moved from 200
    // to width less 200 goes on to width less 300. Applying the drag before the mirror would send
    // it the opposite way from the finger.
    EXPECT_EQ(Centre(Hud("Joystick")), Vec2(kCanvasWidth - Centre(stick).x - 100, Centre(stick).y + 50));

    w.Restart();
    Start();
    EXPECT_EQ(Centre(Hud("Joystick")), Vec2(kCanvasWidth - Centre(stick).x - 100, Centre(stick).y + 50));
    EXPECT_GT(Centre(w.Get<Widget>("HUD/Controls/LookField")->CanvasRect()).x, 0.0f);
    EXPECT_LT(Centre(w.Get<Widget>("HUD/Controls/LookField")->CanvasRect()).x, kCanvasWidth / 2);
    EXPECT_EQ(HandAt(), Vec3(-hand.x, hand.y, hand.z)) << "after a restart";
    // A shot's recoil moves the gun in the hand, not back to the right.
    w.Find("Player/Head/Camera/Hand/Gun")->SetActive(true);
    w.Get<Animation>("Player/Head/Camera/Hand/Gun")->Play("gun-recoil");
    w.Seconds(0.05f);
    // The position is relative to Hand, which carries the mirroring. The recoil plays on the Gun
    // below it, so a local x of 0 means the gun stays in whichever hand holds it.
    const Vec3 kick = w.Find("Player/Head/Camera/Hand/Gun")->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(kick.x, 0.0f) << "the kick stays in the hand that holds it";
    EXPECT_LT(kick.z, 0.0f) << "and is a kick back";
}

TEST_F(TouchLayoutTest, ResetPutsEveryControlBackAndKeepsTheHand) {
    Start();
    std::vector<Vec4> home;
    for (const TouchControlKeys& k : TOUCH_CONTROLS) home.push_back(Hud(k.object));
    OpenEditor();
    ASSERT_EQ(w.Step("drag", {EDITOR + "/Controls/Joystick", "300", "0"}), "");
    ASSERT_EQ(w.Step("drag", {EDITOR + "/Controls/CrawlButton", "-300", "200"}), "");
    // Gives Reset a changed size to undo as well as two moved controls.
    ASSERT_EQ(w.Step("click", {EDITOR + "/Smaller"}), "");
    ASSERT_EQ(w.Step("click", {EDITOR + "/Reset"}), "");
    for (size_t i = 0; i < home.size(); ++i) EXPECT_EQ(Hud(TOUCH_CONTROLS[i].object), home[i]) << TOUCH_CONTROLS[i].object;
    // Reset has to leave a stored 0; a missing key would read as -1.
    EXPECT_EQ(w.prefs().GetInt(CUSTOM, -1), 0);
    // The hand is a choice of its own, shown by its box: Reset keeps it, as the page says.
    ASSERT_EQ(w.Step("click", {EDITOR + "/LeftHanded"}), "");
    ASSERT_EQ(w.Step("drag", {EDITOR + "/Controls/Joystick", "-200", "0"}), "");
    ASSERT_EQ(w.Step("click", {EDITOR + "/Reset"}), "");
    EXPECT_TRUE(editor().LeftHanded());
    // In the left hand, home means the mirror of the scene's place, so the stick is expected at
    // the canvas width less its old x.
    EXPECT_NEAR(Centre(Hud("Joystick")).x, kCanvasWidth - Centre(home[0]).x, 1e-3f);
    // Back to the right hand, otherwise the comparison with home after the restart would meet a
    // mirrored layout.
    ASSERT_EQ(w.Step("click", {EDITOR + "/LeftHanded"}), "");
    ASSERT_EQ(w.Step("key", {"escape"}), "");
    EXPECT_FALSE(w.Active(EDITOR)) << "Esc closes the editor";
    EXPECT_TRUE(w.Active("HUD/Settings/Screen")) << "and only the editor";
    w.Restart();
    Start();
    for (size_t i = 0; i < home.size(); ++i) EXPECT_EQ(Hud(TOUCH_CONTROLS[i].object), home[i]) << TOUCH_CONTROLS[i].object;
}

// Without touch: the focus picks a control, Enter takes it, the arrows move it and - and + size
// it, Enter puts it down (stored), and then the arrows move the focus again.
TEST_F(TouchLayoutTest, KeysPickAControlMoveItAndPutItDown) {
    Start();
    OpenEditor();
    const Vec4 before = Hud("MapButton");
    ASSERT_EQ(w.Step("key", {"down"}), "");  // shows the focus, on the top-left control
    ASSERT_TRUE(w.Get<Widget>(EDITOR + "/Controls/MapButton")->focused);
    ASSERT_EQ(w.Step("key", {"return"}), "");
    EXPECT_TRUE(editor().Carrying());
    // An arrow key moves the control by 24 units, so two left make -48. Down lowers y, as the
    // canvas counts upwards. The = key serves as plus.
    for (const char* key : {"left", "left", "down", "="}) ASSERT_EQ(w.Step("key", {key}), "") << key;
    EXPECT_TRUE(w.Active(EDITOR)) << "the arrows moved the control, not the focus off it";
    const Vec4 moved = Hud("MapButton");
    EXPECT_EQ(Centre(moved), Centre(before) + Vec2(-48, -24)) << "two steps left, one down, live on the HUD";
    EXPECT_FLOAT_EQ(moved.z, before.z * 1.1f) << "+ makes it larger";
    ASSERT_EQ(w.Step("key", {"escape"}), "");
    EXPECT_FALSE(editor().Carrying());
    EXPECT_TRUE(w.Active(EDITOR)) << "Esc puts the control down before it closes anything";
    EXPECT_FLOAT_EQ(w.prefs().GetFloat("touchmapx", 0.0f), Centre(moved).x);
    // The same key that moved the control a moment ago must now leave it alone, which shows that
    // Esc really ended the carrying.
    ASSERT_EQ(w.Step("key", {"down"}), "");
    EXPECT_EQ(Hud("MapButton"), moved) << "put down, the arrows move the focus again";
    ExpectPlayable("after the keys");
    ASSERT_EQ(w.Step("key", {"escape"}), "");
    EXPECT_FALSE(w.Active(EDITOR));
    w.Restart();
    Start();
    EXPECT_EQ(Centre(Hud("MapButton")), Centre(moved));
}

// A store edited by hand: out-of-range places come back inside, controls over each other give
// way to the scene's layout; the game starts either way.
TEST_F(TouchLayoutTest, ABadStoredLayoutNeverPutsAControlWhereItCannotBeUsed) {
    struct Case {
        const char* key;
        float value;
    };
    for (const Case& c : {Case{"touchjoystickx", -5000.0f}, {"touchjoysticksize", 40.0f}, {"touchcrawlx", 160.0f}}) {
        // A world of its own for each case, so that one case's stored values cannot reach the
        // next.
        GameWorld fresh;
        fresh.prefs().SetInt(CUSTOM, 1);
        // Stored in all three cases, but it matters most in the last, where x 160 joins it and
        // puts the crawl button at (160, 160). The other two test a place far off the screen and a
        // size far out of range.
        fresh.prefs().SetFloat("touchcrawly", 160.0f);
        fresh.prefs().SetFloat(c.key, c.value);
        ASSERT_EQ(fresh.Load("MainGame"), "") << c.key;
        std::vector<Vec4> rects;
        for (const TouchControlKeys& k : TOUCH_CONTROLS) rects.push_back(fresh.Get<Widget>(std::string("HUD/Controls/") + k.object)->CanvasRect());
        // The same rule as ExpectPlayable, written out because that helper reads the fixture's own
        // world, which is not loaded here.
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(OnScreen(rects[i])) << c.key << ": " << TOUCH_CONTROLS[i].object;
            for (size_t k = i + 1; k < rects.size(); ++k) EXPECT_FALSE(Overlap(rects[i], rects[k])) << c.key;
        }
    }
}

// In the menu there is no HUD: the editor moves its copies, and the game starts with them.
TEST_F(TouchLayoutTest, TheMenusEditorSetsUpTheGame) {
    ASSERT_EQ(w.Load("Menu"), "");
    w.Find("UI/Calibration")->SetActive(false);
    w.Seconds(3.0f);
    for (const char* click : {"UI/Main/SettingsButton", "UI/Settings/Screen/Tabs/TouchTab", "UI/Settings/Screen/Touch/EditLayout"})
        ASSERT_EQ(w.Step("click", {click}), "") << click;
    // The menu's copies lie exactly where the game's controls do, as an earlier test checks, so
    // this rectangle can stand for the HUD's joystick in the comparison at the end.
    const Vec4 before = w.Get<Widget>("UI/Settings/Screen/Touch/Editor/Controls/Joystick")->CanvasRect();
    ASSERT_EQ(w.Step("drag", {"UI/Settings/Screen/Touch/Editor/Controls/Joystick", "150", "60"}), "");
    // Only what the editor stored can carry the drag over, since the menu is gone by the time the
    // game scene loads.
    w.Restart();
    Start();
    EXPECT_EQ(Centre(Hud("Joystick")), Centre(before) + Vec2(150, 60));
}

}  // namespace
