// The loop: creation order, activation, asynchronous loads, random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

#include "CoreTestSupport.h"

namespace {

TEST(Engine, CreationRunsOnceInSceneOrderAfterBindingAndOnFirstActivation) {
    CoreWorld w;
    // The log outlives each test, so entries left by an earlier one would spoil the comparison
    // below.
    Probe::sharedLog().clear();
    ASSERT_EQ(w.LoadText(R"({"objects": [
        {"name": "A", "components": [ {"type": "Probe", "label": "a", "other": "C"} ]},
        {"name": "B", "active": false, "components": [ {"type": "Probe", "label": "b"} ]},
        {"name": "C", "components": [ {"type": "Probe", "label": "c"} ]} ]})"), "");
    // No frame has been stepped, so enabling and starting both belong to the load. They run as two
    // passes over the scene: both enables come before the first start. B is inactive and gets
    // neither, and A's reference to the later C does not move C forward.
    EXPECT_EQ(Probe::sharedLog(), "a:enable;c:enable;a:start;c:start;");
    w.Frames(3);
    EXPECT_EQ(w.ProbeOn("A")->updates, 3);
    EXPECT_EQ(w.ProbeOn("B")->updates, 0);
    w.scene().Find("B")->SetActive(true);
    w.scene().Find("C")->SetActive(false);
    w.Frames(1);
    w.scene().Find("B")->SetActive(false);
    w.scene().Find("B")->SetActive(true);
    // The first activation brings enable and start; the second, after a deactivation, brings
    // enable alone, because a start happens once in a behaviour's life.
    EXPECT_EQ(w.ProbeOn("B")->log, "b:enable,b:start,b:disable,b:enable");
    EXPECT_EQ(w.ProbeOn("C")->log, "c:enable,c:start,c:disable");
    // C was switched off after three frames, so the fourth adds nothing.
    EXPECT_EQ(w.ProbeOn("C")->updates, 3);
    w.ProbeOn("A")->SetEnabled(false);
    w.Frames(2);
    // Three frames, then one more before A was disabled, make 4; the last two do not count.
    EXPECT_EQ(w.ProbeOn("A")->updates, 4);
}

// Each logs the frame hooks its class uses; the scene stops calling the ones a class leaves empty.
struct LateOnly : Behaviour {
    void LateUpdate() override { Probe::sharedLog() += Object().Name() + ":late;"; }
};
struct FixedOnly : Behaviour {
    void FixedUpdate() override { Probe::sharedLog() += Object().Name() + ":fixed;"; }
};

TEST(Engine, EveryUsedFrameHookRunsEachFrameInSceneOrderWhileEmptyOnesAreSkipped) {
    CoreWorld w;
    w.runtime->registry.Add<LateOnly>("LateOnly");
    w.runtime->registry.Add<FixedOnly>("FixedOnly");
    // Makes a fixed step as long as the frame that Frames() steps, so each frame holds one fixed
    // step and the expected log is the same every time.
    w.engine().GetTime().fixedDeltaTime = 1.0f / 60.0f;
    ASSERT_EQ(w.LoadText(R"({"objects": [
        {"name": "L1", "components": [ {"type": "LateOnly"} ]},
        {"name": "F", "components": [ {"type": "FixedOnly"}, {"type": "Probe", "label": "f"} ]},
        {"name": "L2", "components": [ {"type": "LateOnly"} ]},
        {"name": "Off", "active": false, "components": [ {"type": "LateOnly"} ]} ]})"), "");
    for (int frame = 0; frame < 3; ++frame) {
        Probe::sharedLog().clear();
        w.Frames(1);
        // L1 stands before F in the scene, yet F's entry comes first: the fixed hooks of the whole
        // scene run before its late hooks, and scene order holds only within one kind of hook.
        EXPECT_EQ(Probe::sharedLog(), "F:fixed;L1:late;L2:late;") << "frame " << frame;
    }
    EXPECT_EQ(w.ProbeOn("F")->updates, 3);
    // One activated later still gets its hook, after those before it in the scene.
    w.scene().Find("Off")->SetActive(true);
    Probe::sharedLog().clear();
    w.Frames(1);
    EXPECT_EQ(Probe::sharedLog(), "F:fixed;L1:late;L2:late;Off:late;");
}

// Switches others from inside its own Update, once.
struct Switcher : Behaviour {
    std::function<void()> once;
    void Update() override {
        // The field is emptied before the call, so the function runs in one Update only, and it
        // runs from the local f, which stays alive until the call returns.
        if (auto f = std::exchange(once, nullptr)) f();
    }
};

TEST(Engine, ABehaviourSwitchedOnDuringTheFramesHooksRunsThemThatFrameWhenItComesLater) {
    CoreWorld w;
    w.runtime->registry.Add<Switcher>("Switcher");
    ASSERT_EQ(w.LoadText(R"({"objects": [
        {"name": "Early", "components": [ {"type": "Probe", "label": "e"} ]},
        {"name": "S", "components": [ {"type": "Switcher"} ]},
        {"name": "Late", "components": [ {"type": "Probe", "label": "l"} ]},
        {"name": "LateOff", "components": [ {"type": "Probe", "label": "o"} ]} ]})"), "");
    Probe& early = *w.ProbeOn("Early");
    Probe& late = *w.ProbeOn("Late");
    Probe& lateOff = *w.ProbeOn("LateOff");
    w.Frames(2);
    late.SetEnabled(false);
    w.scene().Find("LateOff")->SetActive(false);
    w.Frames(3);  // quiet frames: only the running ones are looked at
    EXPECT_EQ(early.updates, 5);
    EXPECT_EQ(late.updates, 2);
    EXPECT_EQ(lateOff.updates, 2);

    // S stands between Early and the other two, so when this runs Early has had its Update for the
    // frame and the others are still to come. One is switched by its component and one by its
    // object, to cover both ways.
    w.scene().Find("S")->GetComponent<Switcher>()->once = [&] {
        late.SetEnabled(true);
        w.scene().Find("LateOff")->SetActive(true);
        early.SetEnabled(false);
    };
    w.Frames(1);
    EXPECT_EQ(early.updates, 6) << "it ran before the switch";
    EXPECT_EQ(late.updates, 3) << "switched on before its turn";
    EXPECT_EQ(lateOff.updates, 3) << "activated before its turn";
    w.Frames(2);
    // Early was disabled after its sixth Update and stays there, while the other two go from 3 to
    // 5 over these two frames.
    EXPECT_EQ(early.updates, 6);
    EXPECT_EQ(late.updates, 5);
    EXPECT_EQ(lateOff.updates, 5);
}

TEST(Engine, AsyncLoadHoldsAtNinetyPercentAndCountsFramesWhilePaused) {
    CoreWorld w;
    ASSERT_EQ(w.LoadText(R"({"objects": [ {"name": "Old", "components": [ {"type": "Probe"} ]} ]})"), "");
    // Game time stands still from here on, so a load that waited on it would never move; the
    // frames must carry it.
    w.engine().GetTime().timeScale = 0.0f;
    auto load = w.engine().LoadAsync("core_small");
    load->allowSceneActivation = false;
    w.Frames(5);
    // A load that may not activate yet stops at 0.9 and is not done, and the old scene stays
    // current meanwhile.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_NE(w.scene().Find("Old"), nullptr);
    load->allowSceneActivation = true;
    // One frame is enough once activation is allowed, because the load was already waiting at the
    // limit. The scene() calls after it return the new scene.
    w.Frames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(w.engine().ActiveSceneName(), "core_small");
    EXPECT_EQ(w.scene().Find("Old"), nullptr);
    EXPECT_NE(w.scene().Find("Room/Lamp"), nullptr);
}

// Two taps one frame apart: the first load takes over; the second, still held back by the scene
// that has gone, must not block the loads the new scene asks for.
TEST(Engine, AHeldLoadWhoseSceneHasGoneIsDroppedAndLaterLoadsComplete) {
    CoreWorld w;
    ASSERT_EQ(w.LoadText(R"({"objects": [ {"name": "Old"} ]})"), "");
    auto first = w.engine().LoadAsync("core_small");
    auto second = w.engine().LoadAsync("core_small");
    first->allowSceneActivation = false;
    second->allowSceneActivation = false;
    // Lets both loads be taken up while held, so that the first can switch scenes with the second
    // still pending.
    w.Frames(1);
    first->allowSceneActivation = true;
    w.Frames(1);
    ASSERT_TRUE(first->isDone);
    EXPECT_EQ(w.engine().ActiveSceneName(), "core_small");
    w.Frames(1);
    // A dropped load ends as done with an error, so code that polls isDone does not wait for it
    // forever.
    EXPECT_TRUE(second->isDone);
    EXPECT_FALSE(second->error.empty());
    const std::string other = ScratchFile("other.json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // load reads it.
    std::ofstream(other) << R"({"objects": [ {"name": "Other"} ]})";
    auto later = w.engine().LoadAsync(other);
    later->allowSceneActivation = false;
    w.Frames(2);
    EXPECT_FLOAT_EQ(later->progress, 0.9f);  // held by a live scene: kept
    later->allowSceneActivation = true;
    w.Frames(1);
    EXPECT_TRUE(later->isDone);
    EXPECT_NE(w.scene().Find("Other"), nullptr);
}

// A load its owner allowed before it went (a script's load, a gate's switch) still completes.
TEST(Engine, AnAllowedLoadOutlivesTheSceneThatAskedForIt) {
    CoreWorld w;
    ASSERT_EQ(w.LoadText(R"({"objects": [ {"name": "Old"} ]})"), "");
    const std::string other = ScratchFile("outlives.json");
    std::ofstream(other) << R"({"objects": [ {"name": "Other"} ]})";
    auto first = w.engine().LoadAsync("core_small");
    auto second = w.engine().LoadAsync(other);
    // Neither load had its activation held, so both go through in these frames in the order they
    // were asked for, and the second one's scene is current at the end.
    w.Frames(4);
    EXPECT_TRUE(first->isDone);
    EXPECT_TRUE(second->isDone);
    EXPECT_TRUE(second->error.empty()) << second->error;
    EXPECT_NE(w.scene().Find("Other"), nullptr);
}

TEST(Engine, FailedAsyncLoadKeepsTheOldSceneAndSaysWhy) {
    CoreWorld w;
    std::string reported;
    w.engine().onError = [&](const std::string& m) { reported = m; };
    ASSERT_EQ(w.LoadText(R"({"objects": [ {"name": "Old"} ]})"), "");
    auto load = w.engine().LoadAsync("NoSuchScene");
    w.Frames(3);
    // A failure also counts as done, so a caller has to read error to tell it from success.
    EXPECT_TRUE(load->isDone);
    EXPECT_NE(load->error.find("NoSuchScene"), std::string::npos);
    // The same text reaches the load object and the engine's error hook.
    EXPECT_EQ(reported, load->error);
    EXPECT_NE(w.scene().Find("Old"), nullptr);
}

TEST(Engine, OperationsAreCallableByName) {
    CoreWorld w;
    ASSERT_EQ(w.LoadText(R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "label": "a"} ]} ]})"), "");
    Probe* p = w.ProbeOn("A");
    const Operation* toggle = p->FindOperation("Toggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->kind, ArgKind::Bool);
    OpArg arg;
    arg.b = true;
    // Runs the operation directly with a filled argument; the calls below go by name through
    // RunOpCall instead.
    toggle->run(arg);
    OpCall call;
    call.target = &p->Object();
    call.method = "Target";
    // Target then logs the name of the object it was handed, which is why the entry below ends in
    // "target A".
    EXPECT_TRUE(RunOpCall(call, &p->Object()));  // no argument: the sender
    EXPECT_EQ(p->log, "a:enable,a:start,a:toggle on,a:target A");
    call.method = "Nothing";
    // An unknown name gives false, with a null sender accepted here.
    EXPECT_FALSE(RunOpCall(call, nullptr));
}

TEST(Random, RangesAndBallAndSeeds) {
    // b shares a's seed but draws nothing in the loop, so it is still at its first number when it
    // is compared with the fresh c further down.
    Random a(42), b(42);
    std::set<int> ints;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        const int n = a.Range(150, 250);
        ASSERT_GE(n, 150);
        ASSERT_LT(n, 250);
        ints.insert(n);
        const float f = a.Range(2.0f, 3.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        ASSERT_LE(glm::length(a.InsideUnitSphere()), 1.0f + 1e-6f);
    }
    // The upper bound of a whole-number range is left out, so 150 to 249 makes 100 values. With
    // 20000 draws each is expected about 200 times, so a missing one points to a fault in the
    // range.
    EXPECT_EQ(ints.size(), 100u);
    EXPECT_GE(lo, 2.0f);
    EXPECT_LE(hi, 3.0f);
    EXPECT_LT(lo, 2.001f);
    EXPECT_GT(hi, 2.999f);
    // An empty range gives back its bound instead of dividing by a width of zero or failing.
    EXPECT_EQ(a.Range(5, 5), 5);
    Random c(42);
    EXPECT_EQ(b.Range(0, 1000000), c.Range(0, 1000000));
    // Uniform in volume: about an eighth of the points fall within half the radius.
    int inner = 0;
    for (int i = 0; i < 40000; ++i) inner += glm::length(b.InsideUnitSphere()) < 0.5f;
    // Half the radius holds 0.5 cubed, or 0.125, of the volume. Over 40000 points the spread of
    // that share is about 0.0017, so 0.01 leaves ample room, while a radius drawn evenly would
    // give about 0.5.
    EXPECT_NEAR(inner / 40000.0, 0.125, 0.01);
}

// Counts the fixed steps it is given.
class Stepper : public Probe {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

TEST(Engine, FixedStepsFollowGameTimeSoAPauseHoldsPhysics) {
    CoreWorld w;
    w.runtime->registry.Add<Stepper>("Stepper");
    ASSERT_EQ(w.LoadText(R"({"objects": [ {"name": "S", "components": [ {"type": "Stepper"} ]} ]})"), "");
    auto* s = w.scene().Find("S")->GetComponent<Stepper>();
    const float step = w.engine().GetTime().fixedDeltaTime;
    w.Seconds(1.0f);
    // One step either way is allowed, because the sum of sixty rounded frame times can end just
    // short of a step or just past it.
    EXPECT_NEAR(s->steps, std::lround(1.0f / step), 1);
    const int before = s->steps;
    w.engine().GetTime().timeScale = 0.0f;
    w.Seconds(1.0f);
    EXPECT_EQ(s->steps, before) << "fixed steps ran while paused";
    w.engine().GetTime().timeScale = 0.5f;
    w.Seconds(1.0f);
    // Half speed turns the 60 frames into 0.5 seconds of game time, counted from the total before
    // the pause.
    EXPECT_NEAR(s->steps - before, std::lround(0.5f / step), 1);
}

}  // namespace

// FindAll keeps its lists between calls: what is made since must show at once, in scene order.
TEST(Scene, FindAllListsWhatWasMadeSinceItLastListedInSceneOrder) {
    Time time;
    // The scene is built without an engine, with the clock as the one service set.
    Services services{.time = &time};
    Scene scene("listed", services);
    std::unique_ptr<Scene> other;
    const auto probe = [](GameObject& o, const std::string& label) {
        static_cast<Probe&>(o.AddComponent(std::make_unique<Probe>(), "Probe")).label = label;
    };
    const auto labels = [](const Scene& s) {
        std::string out;
        for (const Probe* p : s.FindAll<Probe>()) out += p->label;
        return out;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* labels;
    };
    // The rows build on one another in the same scene, so each expected string includes what the
    // earlier rows made. Order follows the objects first and their components second: "c" goes on
    // A after B exists but is listed before "b". D is a child of A yet comes last because it was
    // made last; a walk down the tree would give "acdb".
    const Step steps[] = {
        {"nothing made", [] {}, ""},
        {"an object", [&] { probe(scene.CreateObject("A"), "a"); }, "a"},
        {"a second one", [&] { probe(scene.CreateObject("B"), "b"); }, "ab"},
        {"a component on the first", [&] { probe(*scene.Find("A"), "c"); }, "acb"},
        {"an object with none", [&] { scene.CreateObject("Empty"); }, "acb"},
        {"a child of the first, made last", [&] { probe(scene.CreateObject("D", scene.Find("A")), "d"); }, "acbd"},
        {"another scene made and dropped", [&] {
             // The second scene's "x" must not show up in the first one's list, neither while it
             // lives nor after it is gone.
             other = std::make_unique<Scene>("other", services);
             probe(other->CreateObject("X"), "x");
             other.reset();
         }, "acbd"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(labels(scene), s.labels);
        // Labels are one letter long, so the length of the string is the number of Probes. Asking
        // for the base type must find the same ones without disturbing the list kept for Probe.
        EXPECT_EQ(scene.FindAll<Behaviour>().size(), std::string(s.labels).size()) << "each type listed on its own";
    }
}
