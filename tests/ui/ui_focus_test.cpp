// Keyboard and gamepad focus: moving among the top panel's buttons and sliders, clicking and
// sliding with keys, going back, and giving way to touch and the mouse.
#include "ui_support.h"

#include "runtime/ui/Panel.h"

namespace {

// A menu panel with a 2x2 grid, a slider, a dialog opener and a Back key; a dialog panel above
// it; a keyed button outside both.
const char* kScene = R"({"scene": "focus", "objects": [
  {"name": "Log", "components": [{"type": "Recorder"}]},
  {"name": "Outside", "components": [{"type": "Button", "anchor": [0, 0], "offset": [80, 80], "size": [100, 60], "key": "return, x",
     "onClick": [{"target": "Log", "method": "Pick"}]}]},
  {"name": "Menu", "components": [{"type": "Widget", "size": [900, 600], "raycastTarget": false}, {"type": "Panel"}], "children": [
    {"name": "A", "components": [{"type": "Button", "offset": [-150, 200], "size": [200, 60], "onClick": [{"target": "Log", "method": "Pick"}]}]},
    {"name": "B", "components": [{"type": "Button", "offset": [150, 200], "size": [200, 60], "onClick": [{"target": "Log", "method": "Pick"}]}]},
    {"name": "C", "components": [{"type": "Button", "offset": [-150, 100], "size": [200, 60], "onClick": [{"target": "Log", "method": "Pick"}]}]},
    {"name": "D", "components": [{"type": "Button", "offset": [150, 100], "size": [200, 60], "onClick": [{"target": "Log", "method": "Pick"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Button", "offset": [0, 150], "size": [60, 60]}]},
    {"name": "Level", "components": [{"type": "Slider", "offset": [0, 0], "size": [400, 40], "min": 0, "max": 2, "value": 1,
       "onValueChanged": [{"target": "Log", "method": "SetLevel"}]}]},
    {"name": "Open", "components": [{"type": "Button", "offset": [0, -100], "size": [200, 60], "onClick": [{"target": "Dialog", "method": "Show"}]}]},
    {"name": "Back", "components": [{"type": "Button", "offset": [0, -200], "size": [200, 60], "key": "escape, gamepad b",
       "onClick": [{"target": "Log", "method": "Pick"}, {"target": "Menu", "method": "Hide"}]}]}
  ]},
  {"name": "Dialog", "active": false, "components": [{"type": "Widget", "size": [400, 300]}, {"type": "Panel"}], "children": [
    {"name": "Yes", "components": [{"type": "Button", "offset": [-100, 0], "size": [160, 60], "onClick": [{"target": "Log", "method": "Pick"}, {"target": "Dialog", "method": "Hide"}]}]},
    {"name": "No", "components": [{"type": "Button", "offset": [100, 0], "size": [160, 60], "onClick": [{"target": "Dialog", "method": "Hide"}]}]}
  ]}
]})";

// Loads the scene anew for each test. Clicks and slider changes are appended to the Log object's
// text, so one comparison shows what fired, how often and in which order.
struct FocusTest : ::testing::Test {
    UiWorld w;
    void SetUp() override { ASSERT_EQ(w.Load(kScene), ""); }
    // One whole press: a frame with the key down and a frame with it up. The second frame matters,
    // as without a release in between a repeated key would look like one long hold.
    void Key(const std::string& k) {
        w.input().SetKey(k, true);
        w.Frames(1);
        w.input().SetKey(k, false);
        w.Frames(1);
    }
    std::string Focused() {
        Widget* f = w.ui->Focused();
        return f ? f->Object().Name() : "none";
    }
    std::string& log() { return w.Get<Recorder>("Log").log; }
};

TEST_F(FocusTest, ArrowsMoveAShownFocusAmongThePanelsWidgets) {
    w.Frames(1);
    EXPECT_EQ(Focused(), "none") << "no focus shows before a key drove it";
    Key("down");
    EXPECT_EQ(Focused(), "A") << "the first press shows the focus where it is";
    EXPECT_TRUE(w.Get<Button>("Menu/A").focused);
    struct Step {
        const char* key;
        const char* lands;
    };
    // Pressing right on B or down on Back stays put, so the focus does not wrap around. The
    // inactive Hidden button lies between the two rows and must be skipped.
    for (const Step& s : {Step{"right", "B"}, {"right", "B"}, {"down", "D"}, {"left", "C"}, {"up", "A"},
                          {"down", "C"}, {"down", "Level"}, {"down", "Open"}, {"down", "Back"}, {"down", "Back"},
                          {"up", "Open"}}) {
        Key(s.key);
        EXPECT_EQ(Focused(), s.lands) << "after " << s.key;
    }
    EXPECT_FALSE(w.Get<Button>("Menu/A").focused) << "one widget holds the focus";
    EXPECT_EQ(log(), "") << "moving clicks nothing";
}

TEST_F(FocusTest, LeftAndRightSlideAFocusedSlider) {
    // Three presses to reach the slider: the first only shows the focus on A, the second moves to
    // C and the third to Level.
    Key("down");
    Key("down");
    Key("down");
    ASSERT_EQ(Focused(), "Level");
    Key("right");
    Key("left");
    Key("left");
    EXPECT_EQ(log(), "level 1.10;level 1.00;level 0.90;");  // a twentieth of the 0..2 range a press
    // On a slider left and right change the value and do not move the focus.
    EXPECT_EQ(Focused(), "Level");
}

TEST_F(FocusTest, EnterClicksTheFocusedButtonAndNothingElse) {
    // Outside has return among its keys, so this also shows that an open panel keeps that button
    // from answering.
    Key("return");
    EXPECT_EQ(log(), "") << "with no focus shown, Enter is no click, and the button outside the panel keeps still";
    Key("down");
    Key("right");
    Key("return");
    EXPECT_EQ(log(), "pick B;");
    Key("x");
    EXPECT_EQ(log(), "pick B;") << "a button outside the shown panel does not answer its key";
}

TEST_F(FocusTest, EscapeGoesBackAndTheKeysOutsideWorkAgain) {
    Key("down");
    // Back answers its own key although the focus is on A. Its two onClick entries run in order:
    // the pick is logged, then the menu hides.
    Key("escape");
    EXPECT_EQ(log(), "pick Back;");
    EXPECT_FALSE(w.Obj("Menu").ActiveSelf());
    EXPECT_EQ(Focused(), "none");
    Key("down");
    EXPECT_EQ(Focused(), "none") << "no panel, no focus: the arrows walk";
    // The same key that stays mute while the menu is open works as soon as it is hidden.
    Key("x");
    EXPECT_EQ(log(), "pick Back;pick Outside;");
}

TEST_F(FocusTest, TheGamepadMovesClicksAndGoesBack) {
    w.input().SetAxis("gamepad y", -0.9f);
    w.Frames(3);
    EXPECT_EQ(Focused(), "A") << "the stick's first push shows the focus";
    w.Frames(3);
    EXPECT_EQ(Focused(), "A") << "a held stick moves once";
    // The stick has to come back to the centre before a new push counts as another move.
    w.input().SetAxis("gamepad y", 0.0f);
    w.Frames(1);
    w.input().SetAxis("gamepad y", -0.9f);
    w.Frames(2);
    EXPECT_EQ(Focused(), "C");
    // Centred before the pad button is used, so that only the button can move the focus from C to
    // D.
    w.input().SetAxis("gamepad y", 0.0f);
    Key("gamepad dpright");
    EXPECT_EQ(Focused(), "D");
    Key("gamepad a");
    EXPECT_EQ(log(), "pick D;");
    Key("gamepad b");
    EXPECT_EQ(log(), "pick D;pick Back;");
    EXPECT_FALSE(w.Obj("Menu").ActiveSelf());
}

TEST_F(FocusTest, ATouchOrAClickHidesTheFocus) {
    Key("down");
    ASSERT_EQ(Focused(), "A");
    w.Touch(0, Vec2(20, 700), TouchPhase::Began);  // on no widget
    w.Frames(1);
    EXPECT_EQ(Focused(), "none");
    EXPECT_FALSE(w.Get<Button>("Menu/A").focused);
    w.Touch(0, Vec2(20, 700), TouchPhase::Ended);
    w.Frames(1);
    // A is still the remembered place, but Enter must not click a focus the player cannot see.
    Key("return");
    EXPECT_EQ(log(), "") << "a hidden focus clicks nothing";
    // The press only shows the focus again; had it moved as well, it would have landed on C.
    Key("down");
    EXPECT_EQ(Focused(), "A") << "the next key brings it back where it was";
    w.input().SetMouse(Vec2(20, 700), true);
    w.Frames(1);
    EXPECT_EQ(Focused(), "none");
}

TEST_F(FocusTest, ADialogAboveTakesTheFocusAndTheKeys) {
    Key("down");
    // From A these go to C, Level and Open.
    for (const char* k : {"down", "down", "down"}) Key(k);
    ASSERT_EQ(Focused(), "Open");
    Key("return");
    ASSERT_TRUE(w.Obj("Dialog").ActiveSelf());
    Key("down");
    EXPECT_EQ(Focused(), "Yes") << "the dialog's first widget";
    // Yes and No lie side by side, so up and down have nowhere to go within the dialog.
    Key("down");
    Key("up");
    EXPECT_EQ(Focused(), "Yes") << "the menu below is out of reach";
    // Nothing in the dialog has this key, so the press must simply be lost and not fall through to
    // the menu.
    Key("escape");
    EXPECT_TRUE(w.Obj("Menu").ActiveSelf()) << "the menu's Back key does not reach through the dialog";
    Key("return");
    EXPECT_EQ(log(), "pick Yes;");
    EXPECT_FALSE(w.Obj("Dialog").ActiveSelf());
    // The focus was on Open when the dialog came up, and that place is not kept.
    Key("down");
    EXPECT_EQ(Focused(), "A") << "back on the menu, the focus starts afresh";
}

// With no key, press or stick, the focus stands; a change to what is shown still moves it.
TEST_F(FocusTest, WithNoInputTheFocusStandsUntilItsWidgetOrPanelGoes) {
    // Three ways for a focused widget to go: it is hidden itself, its panel component is switched
    // off, or the object holding the panel is hidden.
    enum class Change { HideWidget, DisablePanel, HidePanel };
    for (Change change : {Change::HideWidget, Change::DisablePanel, Change::HidePanel}) {
        // All rounds share one loaded scene, so the focus is reset and whatever the previous round
        // hid or disabled is put back first.
        w.ui->SceneLoaded(w.scene());  // the focus starts afresh
        w.Obj("Menu/A").SetActive(true);
        w.Obj("Menu").SetActive(true);
        w.Get<Panel>("Menu").SetEnabled(true);
        Key("down");
        ASSERT_EQ(Focused(), "A");
        w.Frames(5);
        EXPECT_TRUE(w.Get<Button>("Menu/A").focused) << "quiet frames keep it";
        EXPECT_EQ(Focused(), "A");
        if (change == Change::HideWidget) w.Obj("Menu/A").SetActive(false);
        if (change == Change::DisablePanel) w.Get<Panel>("Menu").SetEnabled(false);
        if (change == Change::HidePanel) w.Obj("Menu").SetActive(false);
        // No key is pressed here: a single quiet frame must be enough to notice the change and
        // clear both the widget's flag and the focus.
        w.Frames(1);
        EXPECT_FALSE(w.Get<Button>("Menu/A").focused) << int(change);
        EXPECT_EQ(Focused(), "none") << int(change);
    }
}

}  // namespace
