// Script steps that play the HUD as a finger would.
#include "ui_support.h"

namespace {

// A step returns an empty string when it passed and the reason when it did not. The log is read
// with no Frames call in between, so the click step has to finish the whole tap before it returns.
TEST(Steps, ClickTapsAShownButtonAndRefusesOthersWithAReason) {
    UiWorld w;
    w.LoadHud();
    auto& log = w.Get<Recorder>("Log");
    EXPECT_EQ(w.Step("click", {"Interact"}), "");
    EXPECT_EQ(log.log, "hit;");
    struct Case {
        const char* path;
        const char* message;
    };
    // One case for each way a path can fail: an object that is hidden, an object of the wrong
    // kind, and no object. The message is searched for, not compared whole, so other text may
    // surround it.
    for (const Case& c : {Case{"Hidden", "button 'Hidden' is hidden"}, Case{"Log", "'Log' has no Button"},
                          Case{"Nowhere", "no object at path 'Nowhere'"}}) {
        const std::string result = w.Step("click", {c.path});
        EXPECT_NE(result.find(c.message), std::string::npos) << c.path << ": " << result;
    }
    // The refused clicks must leave no trace: the count is still the one hit from before the loop.
    EXPECT_EQ(log.log, "hit;");
    // Arguments arrive as words, as in a script line. The point lies on the Interact button, so a
    // tap by position adds the same hit as a click by path.
    EXPECT_EQ(w.Step("tap", {"1160", "120"}), "");
    EXPECT_EQ(log.log, "hit;hit;");
    EXPECT_EQ(w.Step("key", {"escape"}), "");
    EXPECT_TRUE(w.Obj("Resume").ActiveSelf());
    // The resume button lies over the pause-screen centre; nothing covers it.
    EXPECT_EQ(w.Step("click", {"Resume"}), "");
    EXPECT_TRUE(w.Obj("Pause").ActiveSelf());
}

TEST(Steps, StickHoldsTheJoystickThroughTheFingerPath) {
    UiWorld w;
    w.LoadHud();
    auto& stick = w.Get<Joystick>("Joystick");
    // Without a third argument the step leaves its finger down, which is why the value survives
    // the thirty frames below with no further step.
    EXPECT_EQ(w.Step("stick", {"0", "1"}), "");
    w.Frames(1);
    EXPECT_FLOAT_EQ(stick.Vertical(), 1.0f);
    // The finger id is read from the touch list, so the test does not depend on which id the step
    // picks.
    EXPECT_TRUE(w.ui->IsPointerOverWidget(w.input().Touches().at(0).fingerId)) << "a finger holds it";
    w.Frames(30);
    EXPECT_FLOAT_EQ(stick.Vertical(), 1.0f) << "held across steps";
    EXPECT_EQ(w.Step("stick", {"0.5", "0"}), "");
    w.Frames(1);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.0f);
    // A centred stick means release: the finger is lifted and has left the touch list a frame
    // later.
    EXPECT_EQ(w.Step("stick", {"0", "0"}), "");
    w.Frames(1);
    EXPECT_EQ(stick.Value(), Vec2(0.0f));
    EXPECT_TRUE(w.input().Touches().empty());

    const double before = w.engine().GetTime().time;
    EXPECT_EQ(w.Step("stick", {"0", "0.71", "0.5"}), "");
    // Half a second is 30 frames of 1/60 s and the release takes one more, 31 in all or about
    // 0.5167 s. The tolerance absorbs the rounding of the float steps.
    EXPECT_NEAR(w.engine().GetTime().time - before, 0.5 + 1.0 / 60, 1e-4) << "held for the seconds, then released";
    EXPECT_EQ(stick.Value(), Vec2(0.0f));
    // The value 2 is refused; only the presence of a reason is checked, not its wording.
    EXPECT_NE(w.Step("stick", {"2", "0"}), "");
    w.Obj("Joystick").SetActive(false);
    EXPECT_EQ(w.Step("stick", {"1", "0"}), "no joystick is shown in the scene");
}

TEST(Steps, DragGivesTheLookFieldOneFrameOfDrag) {
    UiWorld w;
    w.LoadHud();
    auto& field = w.Get<DragProbe>("Look");
    EXPECT_EQ(w.Step("drag", {"30", "-10"}), "");
    // The whole movement must arrive in one frame; spread over several, the probe would record
    // several smaller drags.
    ASSERT_EQ(field.drags.size(), 1u);
    EXPECT_EQ(field.drags[0], Vec2(30, -10));
    EXPECT_FALSE(field.pressed);
    // With a finger already on the stick the drag finger is the second touch, and the field's
    // read of the touch list by finger id still finds it.
    EXPECT_EQ(w.Step("stick", {"1", "0"}), "");
    w.Frames(1);
    // DragProbe uses the pointer id as an index into the touch list, so with the stick's finger at
    // index 0 this one needs id 1. An id past the end of the list would make the probe read the
    // mouse position instead.
    EXPECT_EQ(w.Step("drag", {"-5", "7"}), "");
    ASSERT_EQ(field.drags.size(), 2u);
    EXPECT_EQ(field.drags[1], Vec2(-5, 7));
    EXPECT_FLOAT_EQ(w.Get<Joystick>("Joystick").Horizontal(), 1.0f) << "the stick stays held";
}

TEST(Steps, ExpectTextMatchesPartOfTheLabel) {
    UiWorld w;
    w.LoadHud();
    // The words after the path are joined with single spaces before the search, so "Day" and "3"
    // look for "Day 3".
    EXPECT_EQ(w.Step("expect-text", {"Status", "Day", "3"}), "");
    EXPECT_EQ(w.Step("expect-text", {"Status", "of", "10"}), "");
    EXPECT_EQ(w.Step("expect-text", {"Interact", "Use"}), "") << "the label below a button";
    EXPECT_EQ(w.Step("expect-text", {"Status", "Day", "4"}), "'Status' shows \"Day 3 of 10\", expected it to contain \"Day 4\"");
    EXPECT_EQ(w.Step("expect-text", {"Log", "x"}), "'Log' has no Text on it or below it");
}

}  // namespace

namespace {

TEST(Steps, AScriptPlaysTheHudAndAHiddenButtonFailsIt) {
    UiWorld w;
    w.LoadHud();
    const std::string file = ScratchFile("ui_steps_test.script");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // RunScript opens the file.
    std::ofstream(file) << "# the HUD as a player would use it\n"
                           "expect-text Status Day 3 of 10\n"
                           "stick 0 1 0.5\n"
                           "drag 20 0\n"
                           "click Interact\n"
                           "key escape\n"
                           "click Resume\n";
    // Uses the same 1/60 s step as UiWorld::Frames, and serves both script runs.
    ScriptContext ctx(w.engine(), 1.0f / 60.0f);
    EXPECT_EQ(RunScript(file, ctx, w.runtime->steps), 0);
    EXPECT_EQ(w.Get<Recorder>("Log").log, "hit;");
    EXPECT_EQ(w.Get<DragProbe>("Look").drags, std::vector<Vec2>{Vec2(20, 0)});
    std::ofstream(file) << "click Hidden\n";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunScript(file, ctx, w.runtime->steps), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The error names the script, the line and the step as written, and the next check looks for
    // the step's own reason.
    EXPECT_NE(err.find("ui_steps_test.script:1: click Hidden"), std::string::npos) << err;
    EXPECT_NE(err.find("button 'Hidden' is hidden"), std::string::npos) << err;
}

}  // namespace
