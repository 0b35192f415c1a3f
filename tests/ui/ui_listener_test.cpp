// Click listener rules of the shared interaction button.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "ui_support.h"

namespace {

// A zone-like behaviour with two actions; `during` runs inside Act (to change listeners mid-click).
struct Zone : Behaviour {
    // Raised before during runs, so an Act that changes the listeners from inside its own call is
    // still counted.
    int acts = 0;
    int others = 0;
    std::function<void(Zone&)> during;
    void Act() {
        ++acts;
        if (during) during(*this);
    }
    void Other() { ++others; }
};

struct ButtonWorld {
    Time time;
    Services services;
    // Declared after time and services, so it is destroyed before them; services.time points at
    // the member time.
    std::unique_ptr<Scene> scene;
    // These three point into components whose unique_ptr was handed to AddComponent, so they are
    // borrowed and must not be deleted here.
    Button* button = nullptr;
    Zone* a = nullptr;
    Zone* b = nullptr;
    ButtonWorld() {
        services.time = &time;
        scene = std::make_unique<Scene>("listeners", services);
        GameObject& bo = scene->CreateObject("InteractionButton");
        button = static_cast<Button*>(&bo.AddComponent(std::make_unique<Button>(), "Button"));
        a = static_cast<Zone*>(&scene->CreateObject("ZoneA").AddComponent(std::make_unique<Zone>(), "Zone"));
        b = static_cast<Zone*>(&scene->CreateObject("ZoneB").AddComponent(std::make_unique<Zone>(), "Zone"));
    }
};

struct ListenerCase {
    const char* name;
    std::function<void(ButtonWorld&)> arrange;
    // The counters are not reset between clicks, so the second pair holds running totals: 2 then 4
    // means two runs in each click.
    int firstActs, firstOthersB;  // a->acts and b->acts + b->others after the first click
    int secondActs, secondOthersB;  // the same after a second click
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListenerCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ListenerCase& c, std::ostream* os) { *os << c.name; }

class ListenerRules : public ::testing::TestWithParam<ListenerCase> {};

TEST_P(ListenerRules, ClickRunsTheListenersAttachedWhenItBegan) {
    const ListenerCase& c = GetParam();
    ButtonWorld w;
    // Runs once only. Both clicks use the same button, so what a listener changes during the first
    // click shows up in the totals of the second.
    c.arrange(w);
    w.button->Click();
    EXPECT_EQ(w.a->acts, c.firstActs) << "first click";
    // The sum lets one column serve cases that attach b's Act and the case that attaches b's
    // Other.
    EXPECT_EQ(w.b->acts + w.b->others, c.firstOthersB) << "first click";
    w.button->Click();
    EXPECT_EQ(w.a->acts, c.secondActs) << "after the second click";
    EXPECT_EQ(w.b->acts + w.b->others, c.secondOthersB) << "after the second click";
}

INSTANTIATE_TEST_SUITE_P(
    Button, ListenerRules,
    ::testing::Values(
        ListenerCase{"AddedTwiceRunsTwice", [](ButtonWorld& w) {
                         w.button->AddListener(w.a, &Zone::Act);
                         // The repeated pair is kept as a second entry rather than merged, which
                         // gives 2 runs per click and 4 in total.
                         w.button->AddListener(w.a, &Zone::Act);
                     }, 2, 0, 4, 0},
        ListenerCase{"RemoveDropsEveryRegistrationOfThePairOnly", [](ButtonWorld& w) {
                         w.button->AddListener(w.a, &Zone::Act);
                         w.button->AddListener(w.a, &Zone::Act);
                         w.button->AddListener(w.a, &Zone::Other);  // same object, other action
                         w.button->AddListener(w.b, &Zone::Act);    // other object, same action
                         // Both a/Act entries go, so a->acts stays 0. The a/Other entry is left in
                         // place but has no column here, and b's Act still runs once per click,
                         // giving 1 then 2.
                         w.button->RemoveListener(w.a, &Zone::Act);
                     }, 0, 1, 0, 2},
        ListenerCase{"RemovingWhatIsNotThereChangesNothing", [](ButtonWorld& w) {
                         w.button->AddListener(w.a, &Zone::Act);
                         // Each of these removals matches only half of the registered pair, the
                         // action here and the object on the next line, so a's Act keeps running:
                         // 1, then 2.
                         w.button->RemoveListener(w.b, &Zone::Act);
                         w.button->RemoveListener(w.a, &Zone::Other);
                     }, 1, 0, 2, 0},
        ListenerCase{"AddedDuringAClickWaitsForTheNextClick", [](ButtonWorld& w) {
                         w.button->AddListener(w.a, &Zone::Act);
                         w.a->during = [&w](Zone&) {
                             // The first click has already begun, so b stays at 0. The second
                             // click finds b attached from its start and brings it to 1.
                             w.button->AddListener(w.b, &Zone::Act);
                             w.a->during = nullptr;
                         };
                     }, 1, 0, 2, 1},
        ListenerCase{"ReleasingItselfDuringAClickStillRunsTheOthersOfThatClick", [](ButtonWorld& w) {
                         w.button->AddListener(w.a, &Zone::Act);
                         w.button->AddListener(w.b, &Zone::Act);
                         // z is the same object as w.a. Its entry goes while it is running, yet b,
                         // next in the list, is still called: a stops at 1 and b reaches 2.
                         w.a->during = [&w](Zone& z) { w.button->RemoveListener(&z, &Zone::Act); };
                     }, 1, 1, 1, 2},
        ListenerCase{"RemovingALaterListenerDuringAClickTakesEffectNextClick", [](ButtonWorld& w) {
                         w.button->AddListener(w.a, &Zone::Act);
                         w.button->AddListener(w.b, &Zone::Act);
                         // b still runs in the first click although a, called before it, has
                         // removed it. In the second click only a runs, and its repeated removal
                         // finds nothing: 2 and 1.
                         w.a->during = [&w](Zone&) { w.button->RemoveListener(w.b, &Zone::Act); };
                     }, 1, 1, 2, 1},
        ListenerCase{"RemoveAllDuringAClickLeavesThatClickWhole", [](ButtonWorld& w) {
                         w.button->AddListener(w.a, &Zone::Act);
                         w.button->AddListener(w.b, &Zone::Other);
                         // b's Other still runs in the first click, after the list was emptied.
                         // The second click has nobody to call, so both totals stay at 1.
                         w.a->during = [&w](Zone&) { w.button->RemoveAllListeners(); };
                     }, 1, 1, 1, 1}),
    [](const ::testing::TestParamInfo<ListenerCase>& i) { return std::string(i.param.name); });

// Each frame the UI drops the listeners that no longer stand and hides a button left with none,
// also on a button that had none when the scene began.
TEST(Listeners, AStaleListenerIsDroppedAndItsButtonHiddenAtTheNextFrame) {
    UiWorld w;
    ASSERT_EQ(w.Load(R"({"objects": [
        {"name": "First", "components": [{"type": "Button"}, {"type": "Recorder"}]},
        {"name": "Second", "components": [{"type": "Button"}]} ]})"), "");
    // Lets the UI see both buttons without listeners for a few frames before one is attached, so
    // Second must still be visible afterwards to pass.
    w.Frames(3);
    auto& second = w.Get<Button>("Second");
    // The owner sits on another object than the button, so hiding Second does not touch the
    // listener's own object.
    auto* owner = &w.Get<Recorder>("First");
    bool stands = true;
    // The key identifies the action, the first lambda performs it, and the second tells whether
    // the listener still stands. The second reads the local flag by reference, so flipping the
    // flag is enough to make the listener stale.
    second.AddListener(owner, MethodKey::Of(&Recorder::Hit), [owner] { owner->Hit(); }, [&] { return stands; });
    w.Frames(3);
    EXPECT_EQ(second.ListenerCount(), 1);
    EXPECT_TRUE(w.Obj("Second").ActiveSelf());
    stands = false;  // nothing else changes
    // A single frame must both drop the listener and hide the button; a check spread over later
    // frames would fail here.
    w.Frames(1);
    EXPECT_EQ(second.ListenerCount(), 0);
    EXPECT_FALSE(w.Obj("Second").ActiveSelf());
    EXPECT_TRUE(w.Obj("First").ActiveSelf()) << "a button that never had listeners stays";
}

}  // namespace
