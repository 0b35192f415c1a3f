// The interaction-zone protocol that every usable object shares.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/common/InteractionZone.h"
#include "platform/Binder.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/Registry.h"

namespace {

// A usable object that counts its action's runs and releases the button when told to.
class ZoneProbe : public Behaviour {
public:
    void Bind(Binder& b) override { zone.Bind(b); }
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }
    // The run is counted before the button is let go, so the run that releases the zone counts
    // too.
    void Act() {
        ++runs;
        if (releaseOnAct) zone.Release();
    }
    InteractionZone zone{this, &ZoneProbe::Act};
    int runs = 0;
    bool releaseOnAct = false;
};

struct ZoneTest : ::testing::Test {
    GameWorld w;
    ZoneProbe* a = nullptr;
    ZoneProbe* b = nullptr;
    Button* use = nullptr;

    // The probe type is registered before the load so that game_zones can create its ZoneProbe
    // objects; the lookups that follow depend on both.
    void SetUp() override {
        w.runtime->registry.Add<ZoneProbe>("ZoneProbe");
        ASSERT_EQ(w.Load("game_zones"), "");
        a = w.Get<ZoneProbe>("ZoneA");
        b = w.Get<ZoneProbe>("ZoneB");
        use = w.Get<Button>("HUD/Use");
    }
    bool Shown() const { return use->Object().ActiveSelf(); }
};

TEST_F(ZoneTest, OnlyThePlayerIsOffered) {
    w.Put("Stranger", {-1.5f, 1, 0});  // inside A only
    EXPECT_FALSE(Shown());
    EXPECT_EQ(use->ListenerCount(), 0);
    // Same spot as the stranger, so the button showing now can only be due to who stands there.
    w.Put("Player", {-1.5f, 1, 0});
    EXPECT_TRUE(Shown());
    use->Click();
    EXPECT_EQ(a->runs, 1);
    EXPECT_EQ(b->runs, 0);
    w.Put("Player", {0, 1, -10});
    EXPECT_FALSE(Shown());
    // Hiding is not enough: a listener left behind could still run A's action with the player
    // outside.
    EXPECT_EQ(use->ListenerCount(), 0);
}

TEST_F(ZoneTest, OverlappingZonesBothRunAndEitherLeaveHidesTheButton) {
    w.Put("Player", {0.5f, 1, 0});  // inside both
    // Both zones listen on the one button, so a single click runs each action once.
    use->Click();
    EXPECT_EQ(a->runs, 1);
    EXPECT_EQ(b->runs, 1);
    w.Put("Player", {2.5f, 1, 0});  // left A, still in B
    // A's exit hides the shared button although B stays attached, so a hidden button does not mean
    // that no zone holds it.
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(b->zone.Attached());
}

TEST_F(ZoneTest, AReleasedZoneWaitsForTheNextEntry) {
    a->releaseOnAct = true;
    w.Put("Player", {-1.5f, 1, 0});
    use->Click();
    // The second click finds A's listener gone, so runs stays at 1 while the player still stands
    // inside.
    use->Click();
    EXPECT_EQ(a->runs, 1);
    EXPECT_FALSE(Shown());
    w.Put("Player", {0, 1, -10});
    w.Put("Player", {-1.5f, 1, 0});
    use->Click();
    EXPECT_EQ(a->runs, 2);
}

TEST_F(ZoneTest, AZoneRetiredBySomeoneElseLetsGoOfTheButtonOnly) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> retire;
    };
    const Case cases[] = {
        {"object deactivated", [](GameObject& o) { o.SetActive(false); }},
        {"volume disabled", [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld fresh;
        fresh.runtime->registry.Add<ZoneProbe>("ZoneProbe");
        ASSERT_EQ(fresh.Load("game_zones"), "");
        Button* button = fresh.Get<Button>("HUD/Use");
        // Alone in A: retiring A hides the button.
        fresh.Find("Player")->GetTransform().SetPosition({-1.5f, 1, 0});
        fresh.Frames(3);
        c.retire(*fresh.Find("ZoneA"));
        fresh.Frames(1);
        EXPECT_FALSE(button->Object().ActiveSelf());
        EXPECT_EQ(button->ListenerCount(), 0);
        // Clicked while hidden, to show that no listener of A's survives.
        button->Click();
        EXPECT_EQ(fresh.Get<ZoneProbe>("ZoneA")->runs, 0);
        // In B too: retiring B keeps nothing stale, and A's own button is untouched by B's.
        fresh.Find("ZoneA")->SetActive(true);
        // Both switches are turned on again, which undoes either kind of retirement.
        fresh.Find("ZoneA")->GetComponent<Collider>()->SetEnabled(true);
        // Out of both zones first, so the move to x 0.5 is a fresh entry into A and B.
        fresh.Find("Player")->GetTransform().SetPosition({0, 1, -10});
        fresh.Frames(3);
        fresh.Find("Player")->GetTransform().SetPosition({0.5f, 1, 0});
        fresh.Frames(3);
        c.retire(*fresh.Find("ZoneB"));
        fresh.Frames(1);
        // Walking out of one overlapping zone hides the button, but retiring B leaves it up for A
        // and removes only B's listener.
        EXPECT_TRUE(button->Object().ActiveSelf()) << "the player still stands in A";
        button->Click();
        EXPECT_EQ(fresh.Get<ZoneProbe>("ZoneA")->runs, 1);
        EXPECT_EQ(fresh.Get<ZoneProbe>("ZoneB")->runs, 0);
    }
}

}  // namespace
