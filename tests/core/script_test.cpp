// Scenario scripts: steps, @Type.Field paths, failures that name the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreTestSupport.h"
#include "support/TestScenes.h"

namespace {

// Rings after a delay and steps through a sequence, writing what it did into the store.
class Timer : public Behaviour {
public:
    // The failure test matches the list of these fields, "Light ringAfter step enabled", word for
    // word, so adding, renaming or reordering one changes its expected text.
    void Bind(Binder& b) override {
        b("Light", Light);
        b("ringAfter", ringAfter);
        b.Op("Ring", &Timer::Ring);
        b.Op("SetStep", &Timer::SetStep);
        b.Op("HasRung", &Timer::HasRung);
        b.State("step", step);
    }
    // Both run side by side on game time. With the fixture's ringAfter of 2, step becomes 1 at 1
    // s, the ring comes at 2 s, and at 3 s step becomes 2 and the light goes off.
    void Start() override {
        Invoke(&Timer::Ring, ringAfter);
        StartSequence(Steps());
    }
    // A key not yet stored reads as 0, so the first ring stores 1.
    void Ring() { GetPrefs().SetInt("rang", GetPrefs().GetInt("rang", 0) + 1); }
    // Keeps the field and the stored key equal, so scripts can check either one: "expect step"
    // reads the store and "expect-field" reads the member.
    void SetStep(int n) {
        step = n;
        GetPrefs().SetInt("step", n);
    }
    bool HasRung() const { return GetPrefs().GetInt("rang", 0) > 0; }

private:
    Sequence Steps() {
        co_await Wait(1.0f);
        SetStep(1);
        co_await Wait(2.0f);
        SetStep(2);
        Light->SetActive(false);
    }
    // Null until the scene's reference is bound; Steps uses it without a check, so a scene with a
    // Timer must set it.
    GameObject* Light = nullptr;
    float ringAfter = 2.0f;
    int step = 0;
};

// World, store and context last for a whole test, so scripts run one after another in it see the
// time and the stored keys left by those before.
struct ScriptTest : ::testing::Test {
    CoreWorld world;
    std::unique_ptr<ScriptContext> ctx;
    void SetUp() override {
        world.runtime->registry.Add<Timer>("Timer");
        std::string error;
        ASSERT_TRUE(world.engine().LoadNow("core_timers", error)) << error;
        ctx = std::make_unique<ScriptContext>(world.engine(), 1.0f / 60.0f);
    }
    // Writes the text to a file, runs it and returns the script's result; err receives whatever
    // went to stderr, on success too. The temporary stream closes at the end of its statement, so
    // the text is on disk before RunScript opens the file.
    int Run(const std::string& text, std::string* err = nullptr) {
        const auto file = ScratchFile("script.nws");
        std::ofstream(file) << text;
        testing::internal::CaptureStderr();
        const int rc = RunScript(file, *ctx, world.runtime->steps);
        const std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return rc;
    }
};

TEST_F(ScriptTest, FixtureScriptPasses) {
    std::string err;
    EXPECT_EQ(RunScript(NW_FIXTURES "/core_timers.nws", *ctx, world.runtime->steps), 0);
}

TEST_F(ScriptTest, StepsDriveTheStoreAndOperations) {
    std::string err;
    // One call finds the component by its type, the other by the object's path. The two frames
    // stay far below 1 s, so the Timer's own sequence does not overwrite the step.
    EXPECT_EQ(Run("# comment\n\nset days 3\nexpect days 3\nset sensitivity 0.25\nexpect sensitivity 0.25\n"
                  "call Timer SetStep 7\nexpect step 7\ncall Room/Clock SetStep 8\nexpect step 8\nframes 2\n", &err), 0) << err;
}

TEST_F(ScriptTest, LinesOfOnlyWhitespaceOfAnyKindAreBlank) {
    // A form feed or vertical tab passed the blank check and crashed the reader.
    for (const char* blank : {"\f", "\v", " \f\t", "\r", "\t\v\r"}) {
        std::string err;
        EXPECT_EQ(Run(std::string("set days 1\n") + blank + "\nexpect days 1\n", &err), 0) << err;
    }
}

TEST_F(ScriptTest, FieldsAndAnswersReadAndCompare) {
    std::string err;
    // Without a tolerance, ~ allows 0.01, so 2.004 matches 2; with 0.5 given, 2.2 matches as well.
    // A range such as 1..2 includes its ends, while 5 2 7 is a list of accepted values. The wait
    // of 3.1 s passes both the ring at 2 s and the last step at 3 s, which is why the answers
    // differ after it.
    EXPECT_EQ(Run("expect-field Room/Clock Timer.ringAfter = 2\n"
                  "expect-field Room/Clock Timer.ringAfter ~ 2.004\n"
                  "expect-field Room/Clock Timer.ringAfter ~ 2.2 0.5\n"
                  "expect-field Room/Clock Timer.ringAfter < 3\n"
                  "expect-field Room/Clock Timer.ringAfter > 1.5\n"
                  "expect-field Room/Clock Timer.ringAfter in 1..2\n"
                  "expect-field Room/Clock Timer.ringAfter in 5 2 7\n"
                  "expect-field Room/Clock Timer.Light = Room/Lamp\n"
                  "expect-field Room/Clock Timer.enabled = true\n"
                  "expect-field Room/Lamp Transform.position ~ 0,2.5,0\n"
                  "expect-field Room/Lamp GameObject.active = true\n"
                  "expect-field Room/Lamp Transform.position.y in 2.4..2.6\n"
                  "expect-field Room/Clock Timer.step = 0\n"
                  "expect-missing rang\n"
                  "call Timer HasRung = false\n"
                  "wait 3.1\n"
                  "expect-field Room/Clock Timer.step = 2\n"
                  "expect-field Room/Lamp GameObject.active = false\n"
                  "expect-field Room/Lamp GameObject.activeSelf in false\n"
                  "call Timer HasRung = true\n"
                  "call Timer HasRung\n",
                  &err),
              0)
        << err;
}

struct Failure {
    const char* script;
    int line;
    const char* mentions;
};

TEST_F(ScriptTest, FailuresNameFileLineExpectedAndActual) {
    // The cases share one world, so their order matters. Game time must stay below 1 s for "step"
    // to remain unset and below 2 s for HasRung to be false; the only valid wait takes 0.5 s. The
    // case that stores "rang" comes last, since HasRung would answer true after it.
    const Failure cases[] = {
        {"set days 2\nexpect days 3\n", 2, "expected days = 3, actual 2"},
        {"wait 0.5\n# fine so far\nexpect step 1\n", 3, "no such key"},
        {"expect-active Room/Lamp false\n", 1, "expected Room/Lamp active false, actual true"},
        {"expect-active @Timer.Missing true\n", 1, "refers to no object"},
        {"call Timer Explode\n", 1, "no operation 'Explode'"},
        {"call Timer SetStep\n", 1, "takes int"},
        {"dance now\n", 1, "unknown step 'dance'"},
        {"wait soon\n", 1, "usage: wait SECONDS"},
        {"load Nowhere\n", 1, "loading Nowhere failed"},
        {"expect-field Room/Clock Timer.ringAfter = 3\n", 1, "expected Room/Clock Timer.ringAfter = 3, actual 2"},
        {"expect-field Room/Clock Timer.ringAfter ~ 2.1\n", 1, "within 0.01"},
        {"expect-field Room/Clock Timer.ringAfter in 3..4\n", 1, "actual 2"},
        {"expect-field Room/Clock Timer.ringAfter in 3 4\n", 1, "in 3 4, actual 2"},
        {"expect-field Room/Clock Timer.ringAfter > 2\n", 1, "> 2, actual 2"},
        {"expect-field Room/Clock Timer.Light ~ 1\n", 1, "not numbers like 1"},
        {"expect-field Room/Clock Timer.speed = 1\n", 1, "binds no field 'speed' (it has: Light ringAfter step enabled)"},
        {"expect-field Room/Clock Clock.speed = 1\n", 1, "'Room/Clock' has no Clock"},
        {"expect-field Room/Clock Timer.step\n", 1, "usage: expect-field"},
        {"expect-field Room/Clock Timer.ringAfter.y = 1\n", 1, "Timer.ringAfter is 2, which has no y"},
        {"call Timer HasRung = true\n", 1, "expected Timer.HasRung = true, actual false"},
        {"set rang 1\nexpect-missing rang\n", 2, "expected no stored rang, but it holds 1"},
    };
    for (const Failure& f : cases) {
        std::string err;
        EXPECT_EQ(Run(f.script, &err), 1) << f.script;
        EXPECT_NE(err.find(".nws:" + std::to_string(f.line) + ":"), std::string::npos) << err;
        EXPECT_NE(err.find(f.mentions), std::string::npos) << err;
    }
}

}  // namespace
