// Input record and replay reproduce a run's input frame by frame.
#include "ui_support.h"

#include "runtime/ui/InputTape.h"

namespace {

// Plays a short session: a finger on the stick, a key, a tap, gamepad push; returns the stick trace.
std::vector<Vec2> Session(UiWorld& w, bool live) {
    // One entry per frame. The six frame() calls run whether live or not, so the same index means
    // the same frame in a recorded and a replayed trace.
    std::vector<Vec2> trace;
    const auto frame = [&] {
        w.Frames(1);
        trace.push_back(w.Get<Joystick>("Joystick").Value());
    };
    if (live) w.Touch(0, Vec2(140, 140), TouchPhase::Began);
    frame();
    // Moves the finger (50, 20) from the stick's centre, a partial deflection, so the trace holds
    // a value other than 0 or full tilt.
    if (live) w.Touch(0, Vec2(190, 160), TouchPhase::Moved);
    frame();
    if (live) {
        // Several kinds of input change before the same frame, so the tape has to keep them
        // together in that frame.
        w.Touch(0, Vec2(190, 160), TouchPhase::Ended);
        w.input().SetKey("escape", true);
        w.input().SetKey("left shift", true);
        w.input().SetMouse(Vec2(10, 20), false);
    }
    frame();
    if (live) {
        w.input().SetKey("escape", false);
        w.input().SetKey("w", true);
        // The tap on the Use button overlaps the held w and shift, so finger and keys have to be
        // replayed side by side.
        w.Touch(1, Vec2(1160, 120), TouchPhase::Began);
    }
    frame();
    if (live) {
        // The keys must be let go before the pad is read, since held direction keys win over the
        // gamepad.
        w.input().SetKey("w", false);
        w.input().SetKey("left shift", false);
        w.input().SetAxis("gamepad x", -0.5f);
        w.Touch(1, Vec2(1160, 120), TouchPhase::Ended);
    }
    frame();
    if (live) w.input().SetAxis("gamepad x", 0.0f);
    frame();
    return trace;
}

TEST(InputTape, ReplayReproducesTheRecordedRun) {
    const std::string file = ScratchFile("ui_tape_test.input");
    std::vector<Vec2> recorded;
    std::string recordedLog;
    {
        UiWorld w;
        std::string error;
        // Recording starts before the HUD is loaded, and the replay below is installed at the same
        // point, so both runs count their frames alike.
        ASSERT_TRUE(RecordInput(*w.runtime, file, error)) << error;
        w.LoadHud();
        recorded = Session(w, true);
        recordedLog = w.Get<Recorder>("Log").log;
        EXPECT_TRUE(w.Obj("Resume").ActiveSelf());
    }
    EXPECT_EQ(recordedLog, "hit;");
    UiWorld w;
    std::string error;
    ASSERT_TRUE(ReplayInput(*w.runtime, file, error)) << error;
    w.LoadHud();
    // With live false, Session only advances frames; the input has to come from the tape.
    const std::vector<Vec2> replayed = Session(w, false);
    // Compared exactly, without a tolerance: a value that lost precision on its way through the
    // file would fail.
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(w.Get<Recorder>("Log").log, recordedLog);
    EXPECT_TRUE(w.Obj("Resume").ActiveSelf());
    // Index 3 is the fourth frame, where w and left shift are down; index 4 is the next one, with
    // the keys released and the pad at -0.5.
    EXPECT_EQ(recorded[3], Vec2(0, 1.0f)) << "w with shift held";
    EXPECT_EQ(recorded[4], Vec2(-0.5f, 0)) << "gamepad";
    w.Frames(2);  // past the end: everything it held is let go
    EXPECT_TRUE(w.input().Touches().empty());
    EXPECT_TRUE(w.input().HeldKeys().empty());
}

TEST(InputTape, BadRecordingNamesFileAndLine) {
    const std::string file = ScratchFile("ui_tape_bad.input");
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {Case{"hello\n", ":1: not an input recording"},
                          Case{"nightward-input 1\ntouch 0 1 2 began\n", ":2: 'touch' before the first frame"},
                          Case{"nightward-input 1\nframe\ntouch 0 1 two began\n", ":3: expected: touch ID X Y"},
                          Case{"nightward-input 1\nframe\ntouch 0 1 2 wiggled\n", ":3: expected: touch ID X Y"},
                          Case{"nightward-input 1\nframe\nmouse 1 2 0\njump\n", ":4: unknown line 'jump'"}}) {
        // Each case truncates and rewrites the same file, and the temporary stream closes before
        // Replay reads it.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_EQ(InputTape::Replay(file, error), nullptr);
        EXPECT_NE(error.find(file + c.message), std::string::npos) << error;
    }
    std::string error;
    // There is no line to blame when the file cannot be opened, so this message is checked without
    // a number.
    EXPECT_EQ(InputTape::Replay(file + ".missing", error), nullptr);
    EXPECT_NE(error.find("cannot read the input recording"), std::string::npos);
}

}  // namespace
