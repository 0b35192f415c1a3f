// Pointer dispatch, pointer-over, the joystick, keys and the screen-to-canvas mapping.
#include "ui_support.h"

#include "runtime/ui/Canvas.h"

namespace {

const Vec2 kOnStick(140, 140);      // the joystick's centre in the fixture (1280x720 screen)
const Vec2 kOnLook(900, 500);       // free space on the look field
const Vec2 kOnInteract(1160, 120);  // the Use button's centre, under its label
const Vec2 kNowhere(400, 400);      // no widget

TEST(CanvasMapping, LetterboxesTheReferenceCanvasIntoAnyScreen) {
    struct Case {
        Resolution screen;
        float scale;
        Vec2 origin;
    };
    for (const Case& c : {Case{{1280, 720}, 1.0f, {0, 0}}, Case{{1920, 1080}, 1.5f, {0, 0}},
                          Case{{1000, 1000}, 1000.0f / 1280.0f, {0, (1000 - 562.5f) / 2}},
                          Case{{2400, 1080}, 1.5f, {(2400 - 1920) / 2.0f, 0}}}) {
        const CanvasMapping m = CanvasMapping::For(c.screen);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.screen.width << "x" << c.screen.height;
        EXPECT_FLOAT_EQ(m.origin.x, c.origin.x) << c.screen.width << "x" << c.screen.height;
        EXPECT_FLOAT_EQ(m.origin.y, c.origin.y) << c.screen.width << "x" << c.screen.height;
        const Vec2 back = m.ToCanvas(m.ToScreen(Vec2(1280, 720)));
        EXPECT_NEAR(back.x, 1280, 1e-3);
        EXPECT_NEAR(back.y, 720, 1e-3);
    }
}

TEST(Pointer, OverWidgetAnswersPerFinger) {
    UiWorld w;
    w.LoadHud();
    w.Touch(0, kOnStick, TouchPhase::Began);
    w.Touch(1, kNowhere, TouchPhase::Began);
    w.Frames(1);
    EXPECT_TRUE(w.ui->IsPointerOverWidget(0)) << "finger resting on the joystick";
    EXPECT_FALSE(w.ui->IsPointerOverWidget(1)) << "finger on free screen";
    EXPECT_FALSE(w.ui->IsPointerOverWidget(2)) << "no such finger";
    EXPECT_FALSE(w.ui->IsPointerOverWidget(-1)) << "no mouse in a headless run";

    w.Touch(1, kOnLook, TouchPhase::Moved);  // the look field is a widget too
    w.Frames(1);
    EXPECT_TRUE(w.ui->IsPointerOverWidget(1));

    w.Obj("Joystick").SetActive(false);  // hidden widgets take no pointers
    EXPECT_FALSE(w.ui->IsPointerOverWidget(0));

    w.input().SetMouse(Vec2(1240, 680), false);  // the pause button
    EXPECT_TRUE(w.ui->IsPointerOverWidget(-1));
    w.input().SetMouse(Vec2(490, 610), false);  // a label that takes no pointers
    EXPECT_FALSE(w.ui->IsPointerOverWidget(-1));
}

TEST(Pointer, DownAndUpReachTheWidgetsBehavioursWithTheFinger) {
    UiWorld w;
    w.LoadHud();
    auto& look = w.Get<Recorder>("Look");
    w.Touch(3, kOnLook, TouchPhase::Began);
    w.Frames(1);
    EXPECT_EQ(look.log, "down 3 (900,500);");
    w.Touch(3, kOnLook + Vec2(50, 0), TouchPhase::Moved);
    w.Frames(1);
    w.Touch(3, kOnLook + Vec2(50, 0), TouchPhase::Ended);
    w.Frames(2);
    EXPECT_EQ(look.log, "down 3 (900,500);up 3;");
}

TEST(Pointer, TapClicksTheTopmostButtonOnlyWhenLiftedOverIt) {
    UiWorld w;
    w.LoadHud();
    auto& log = w.Get<Recorder>("Log");
    auto& look = w.Get<Recorder>("Look");
    // The label on top of the button passes the tap to the button; the look field below gets nothing.
    w.Touch(0, kOnInteract, TouchPhase::Began);
    w.Frames(1);
    w.Touch(0, kOnInteract, TouchPhase::Ended);
    w.Frames(1);
    EXPECT_EQ(log.log, "hit;");
    EXPECT_EQ(look.log, "");
    // Down on the button, up elsewhere: no click.
    w.Touch(1, kOnInteract, TouchPhase::Began);
    w.Frames(1);
    w.Touch(1, kNowhere, TouchPhase::Ended);
    w.Frames(1);
    EXPECT_EQ(log.log, "hit;");
    // A hidden button is not there for a finger.
    w.Touch(2, Vec2(50, 670), TouchPhase::Began);
    w.Frames(1);
    w.Touch(2, Vec2(50, 670), TouchPhase::Ended);
    w.Frames(1);
    EXPECT_EQ(log.log, "hit;");
}

TEST(Pointer, MouseIsPointerMinusOneOnlyWhileNoFingerIsDown) {
    UiWorld w;
    w.LoadHud();
    auto& look = w.Get<Recorder>("Look");
    w.input().SetMouse(kOnLook, true);
    w.Frames(1);
    w.input().SetMouse(kOnLook, false);
    w.Frames(1);
    EXPECT_EQ(look.log, "down -1 (900,500);up -1;");
    // The window mirrors the mouse as finger 0: with the touch present the mouse is not pressed again.
    look.log.clear();
    w.input().SetMouse(kOnLook, true);
    w.Touch(0, kOnLook, TouchPhase::Began);
    w.Frames(1);
    w.input().SetMouse(kOnLook, false);
    w.Touch(0, kOnLook, TouchPhase::Ended);
    w.Frames(1);
    EXPECT_EQ(look.log, "down 0 (900,500);up 0;");
}

TEST(Joystick, FingerMovesTheKnobAndLiftingCentresIt) {
    UiWorld w;
    w.LoadHud();
    auto& stick = w.Get<Joystick>("Joystick");
    // Half size 100, the knob travels 75 pixels; the fixture's knob image sits on top of it.
    w.Touch(0, kOnStick + Vec2(75, 0), TouchPhase::Began);
    w.Frames(1);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 1.0f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.0f);
    w.Touch(0, kOnStick + Vec2(0, -30), TouchPhase::Moved);
    w.Frames(1);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(stick.Vertical(), -0.4f);
    w.Touch(0, kOnStick + Vec2(600, 600), TouchPhase::Moved);  // dragged far outside: still held, clamped
    w.Frames(1);
    EXPECT_NEAR(glm::length(stick.Value()), 1.0f, 1e-5);
    w.Touch(0, kOnStick + Vec2(600, 600), TouchPhase::Ended);
    w.Frames(1);
    EXPECT_EQ(stick.Value(), Vec2(0.0f));
    // A finger landing elsewhere and sliding onto the stick does not take it.
    w.Touch(1, kNowhere, TouchPhase::Began);
    w.Frames(1);
    w.Touch(1, kOnStick + Vec2(50, 0), TouchPhase::Moved);
    w.Frames(1);
    EXPECT_EQ(stick.Value(), Vec2(0.0f));
}

TEST(Joystick, KeysAndGamepadDriveItUnlessAFingerHoldsIt) {
    UiWorld w;
    w.LoadHud();
    auto& stick = w.Get<Joystick>("Joystick");
    struct Case {
        std::vector<std::string> keys;
        Vec2 pad;
        Vec2 expected;
    };
    const Case cases[] = {
        {{"w"}, {0, 0}, {0, 0.6f}},                     // walk: below the 0.7 run threshold
        {{"w", "left shift"}, {0, 0}, {0, 1.0f}},       // run
        {{"a", "down"}, {0, 0}, {-0.6f, -0.6f}},        // diagonal walks on both axes
        {{"d", "right", "right shift"}, {0, 0}, {1, 0}},
        {{"w", "s"}, {0, 0}, {0, 0}},                   // opposite keys cancel
        {{}, {0.5f, -0.25f}, {0.5f, -0.25f}},           // gamepad left stick
        {{}, {0.1f, 0.05f}, {0, 0}},                    // inside the dead zone
        {{"up"}, {0.9f, 0}, {0, 0.6f}},                 // keys win over the pad
        {{}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (const char* k : {"w", "a", "s", "d", "up", "down", "left", "right", "left shift", "right shift"})
            w.input().SetKey(k, false);
        for (const auto& k : c.keys) w.input().SetKey(k, true);
        w.input().SetAxis("gamepad x", c.pad.x);
        w.input().SetAxis("gamepad y", c.pad.y);
        w.Frames(1);
        EXPECT_FLOAT_EQ(stick.Horizontal(), c.expected.x) << ::testing::PrintToString(c.keys);
        EXPECT_FLOAT_EQ(stick.Vertical(), c.expected.y) << ::testing::PrintToString(c.keys);
    }
    w.input().SetKey("w", true);
    w.Touch(0, kOnStick + Vec2(-75, 0), TouchPhase::Began);
    w.Frames(1);
    EXPECT_EQ(stick.Value(), Vec2(-1, 0)) << "a finger on the stick wins over the keys";
    w.Obj("Joystick").SetActive(false);
    w.Frames(1);
    EXPECT_EQ(stick.Value(), Vec2(0.0f)) << "a hidden stick reads 0";
}

TEST(Button, KeyClicksOnlyButtonsShownBeforeTheKeyWasPressed) {
    UiWorld w;
    w.LoadHud();
    w.input().SetKey("escape", true);
    w.Frames(1);
    EXPECT_FALSE(w.Obj("Pause").ActiveSelf());
    EXPECT_TRUE(w.Obj("Resume").ActiveSelf()) << "the resume button shown by the pause must not take the same key press";
    w.Frames(1);  // held, not pressed again
    EXPECT_TRUE(w.Obj("Resume").ActiveSelf());
    w.input().SetKey("escape", false);
    w.input().SetKey("escape", true);
    w.Frames(1);
    EXPECT_TRUE(w.Obj("Pause").ActiveSelf());

    auto& log = w.Get<Recorder>("Log");
    w.input().SetKey("gamepad x", true);  // second key of "e, gamepad x"
    w.Frames(1);
    EXPECT_EQ(log.log, "hit;");
    w.Obj("Interact").SetActive(false);
    w.input().SetKey("e", true);
    w.Frames(1);
    EXPECT_EQ(log.log, "hit;") << "a hidden button ignores its key";
}

TEST(Slider, DraggingRunsTheChangeCallsWithValueAndSlider) {
    UiWorld w;
    w.LoadHud();
    auto& slider = w.Get<Slider>("Sens");
    auto& log = w.Get<Recorder>("Log");
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    w.Touch(0, Vec2(540, 680), TouchPhase::Began);  // a quarter along the 400-pixel track, range 0..2
    w.Frames(1);
    EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
    EXPECT_EQ(log.log, "level 0.50;pick Sens;");
    w.Frames(1);  // resting finger: no change, no call
    EXPECT_EQ(log.log, "level 0.50;pick Sens;");
    slider.SetValue(9.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 2.0f) << "clamped to the range";
    slider.SetValueWithoutNotify(1.5f);
    EXPECT_EQ(log.log, "level 0.50;pick Sens;level 2.00;pick Sens;");
}

}  // namespace
