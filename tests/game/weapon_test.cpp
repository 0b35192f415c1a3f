// The gun's two shots: what a shell is spent on, and the shell maker offered again after the
// anti-nurse shot.
#include <gtest/gtest.h>

#include "PowerWorld.h"
#include "game/nurse/Nurse.h"
#include "platform/NavAgent.h"

namespace {

constexpr float NORTH = 0, EAST = 90, SOUTH = 180, WEST = -90;  // Nurse, cage, open space, wall

float NurseSpeed(const PowerWorld& p) { return p.w.Get<NavAgent>("Nurse")->Speed(); }
bool Stunned(const PowerWorld& p) { return p.w.Get<Nurse>("Nurse")->IsFrozen(); }

TEST(FireNormal, SpendsAShellOnAnyHitAndNoneOnAMiss) {
    const struct {
        const char* what;
        float yaw;
        int after;
        bool slowed;
    } cases[] = {{"open space", SOUTH, 2, false}, {"the wall", WEST, 1, false}, {"the cage", EAST, 1, false},
                 {"the Nurse", NORTH, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PowerWorld p({{"shellcount", 2}});
        p.Face(c.yaw);
        p.w.Call("Player", "FireNormal");
        p.w.Frames(1);
        EXPECT_EQ(p.Stored("shellcount"), c.after);
        EXPECT_EQ(NurseSpeed(p) == Nurse::SLOWDOWN_SPEED, c.slowed) << NurseSpeed(p);
        EXPECT_FALSE(Stunned(p));
        EXPECT_TRUE(p.Playing("Sounds/Shot"));
        EXPECT_TRUE(p.Recoiling());
        EXPECT_FALSE(p.Playing("Sounds/Empty"));
    }
}

// The first shot breaks the cage and lowers the can's zone within reach; the second passes where
// the cage stood, spends its shell on the wall behind, and breaks nothing again.
TEST(FireNormal, TheCageOpensOnceAndEachShotSpendsAShell) {
    PowerWorld p({{"shellcount", 3}});
    const float raised = p.w.Find("CageZone")->GetTransform().Position().y;
    p.Face(EAST);
    p.w.Call("Player", "FireNormal");
    EXPECT_EQ(p.Stored("shellcount"), 2);
    EXPECT_FALSE(p.w.Active("Cage"));
    EXPECT_TRUE(p.w.Active("BrokenCage"));
    EXPECT_TRUE(p.Playing("Sounds/MetalBreak"));
    EXPECT_NEAR(p.w.Find("CageZone")->GetTransform().Position().y, raised - 3.0f, 1e-4f);
    p.w.Seconds(6.0f);  // the breaking has died away
    ASSERT_FALSE(p.Playing("Sounds/MetalBreak"));
    p.w.Call("Player", "FireNormal");
    EXPECT_EQ(p.Stored("shellcount"), 1);
    EXPECT_FALSE(p.Playing("Sounds/MetalBreak"));
    EXPECT_NEAR(p.w.Find("CageZone")->GetTransform().Position().y, raised - 3.0f, 1e-4f);
}

// A shot at anything else leaves the cage whole.
TEST(FireNormal, OnlyTheCageBreaksTheCage) {
    PowerWorld p({{"shellcount", 3}});
    for (float yaw : {NORTH, WEST, SOUTH}) {
        p.Face(yaw);
        p.w.Call("Player", "FireNormal");
    }
    EXPECT_TRUE(p.w.Active("Cage"));
    EXPECT_FALSE(p.w.Active("BrokenCage"));
}

TEST(FireNormal, WithoutShellsOnlyClicks) {
    PowerWorld p({{"shellcount", 0}});
    p.w.Find("HUD/NormalFireButton")->SetActive(true);
    p.Face(NORTH);
    p.w.Call("Player", "FireNormal");
    EXPECT_TRUE(p.Playing("Sounds/Empty"));
    EXPECT_FALSE(p.Playing("Sounds/Shot"));
    EXPECT_FALSE(p.Recoiling());
    EXPECT_EQ(p.Stored("shellcount"), 0);
    EXPECT_TRUE(p.w.Active("HUD/NormalFireButton"));
}

// A zone between the gun and the target does not stop the shot: with the Nurse gone, the ray
// passes the potion's zone into open space and spends nothing.
// Through the potion's zone in front of her, and in ghost mode too.
TEST(FireNormal, ReachesTheNurseThroughAZone) {
    for (int difficulty : {1, 3}) {
        SCOPED_TRACE(difficulty);
        PowerWorld p({{"shellcount", 1}, {"difficulty", difficulty}});
        p.Face(NORTH);
        p.w.Call("Player", "FireNormal");
        p.w.Frames(1);
        EXPECT_EQ(NurseSpeed(p), Nurse::SLOWDOWN_SPEED);
        EXPECT_EQ(p.Stored("shellcount"), 0);
    }
}

TEST(FireNormal, PassesThroughInteractionZones) {
    PowerWorld p({{"shellcount", 1}});
    p.w.Find("Nurse")->SetActive(false);
    p.Face(NORTH);
    RaycastHit hit;
    ASSERT_TRUE(p.w.runtime->MutableServices().physics->Raycast({0, 1.6f, 0}, {0, 0, 1}, hit));
    ASSERT_EQ(hit.object->Name(), "OnTheWay") << "the fixture puts a zone on the way";
    p.w.Call("Player", "FireNormal");
    EXPECT_EQ(p.Stored("shellcount"), 1);
}

struct Special : ::testing::Test {
    PowerWorld p{{{"fuelplaced", 1}, {"placedfuses", 3}, {"mainhallfuse", 1}, {"guncollected", 1}}};
    // Powers the shell maker, makes the shell and takes it.
    void MakeAndTakeShell() {
        p.Enter("Power/Generator");
        p.Click();
        p.Enter("Power/ShellMaker");
        p.Click();
        p.Enter("Pickups/AntiNurseShell");
        p.Click();
        ASSERT_EQ(p.Stored("antinurseshellcollected"), 1);
        ASSERT_FALSE(p.w.Get<Collider>("Power/ShellMaker")->Enabled());
    }
    bool MakerLive() const { return p.w.Get<Collider>("Power/ShellMaker")->Enabled(); }
};

TEST_F(Special, OnAWallSpendsTheShellOnAMissKeepsIt) {
    MakeAndTakeShell();
    p.Face(SOUTH);
    p.w.Call("Player", "FireSpecial");
    EXPECT_FALSE(Stunned(p));
    EXPECT_TRUE(p.Playing("Sounds/SpecialShot"));
    EXPECT_TRUE(p.Recoiling());
    EXPECT_EQ(p.Stored("antinurseshellcollected"), 1);
    EXPECT_TRUE(p.w.Active("HUD/AntiNurseFireButton"));
    EXPECT_TRUE(MakerLive());
    p.Face(WEST);
    p.w.Call("Player", "FireSpecial");
    EXPECT_FALSE(Stunned(p));
    EXPECT_EQ(p.Stored("antinurseshellcollected"), 0);
    EXPECT_FALSE(p.w.Active("HUD/AntiNurseFireButton"));
    EXPECT_TRUE(MakerLive());
}

TEST_F(Special, ASecondShellTheSameDayAfterTheShot) {
    MakeAndTakeShell();
    p.Face(NORTH);
    p.w.Call("Player", "FireSpecial");
    EXPECT_TRUE(Stunned(p)) << "the shot passes the zone in front of her";
    EXPECT_EQ(p.Stored("antinurseshellcollected"), 0);
    EXPECT_FALSE(p.w.Active("HUD/AntiNurseFireButton"));
    EXPECT_TRUE(MakerLive());
    p.Enter("Power/ShellMaker");
    p.Click();
    EXPECT_TRUE(p.w.Active("Pickups/AntiNurseShell")) << "no new generator click needed";
    p.Enter("Pickups/AntiNurseShell");
    p.Click();
    EXPECT_EQ(p.Stored("antinurseshellcollected"), 1);
}

// Reachable only through its button, which is hidden without the shell; a scripted call is not.
TEST_F(Special, WithoutTheShellDoesNothing) {
    p.Face(NORTH);
    p.w.Call("Player", "FireSpecial");
    EXPECT_FALSE(p.Playing("Sounds/SpecialShot"));
    EXPECT_FALSE(p.Recoiling());
    EXPECT_FALSE(Stunned(p));
    EXPECT_EQ(p.Stored("antinurseshellcollected"), -1);
}

TEST(FireButtons, KeysAndGamepadFireWhileTheButtonsShow) {
    PowerWorld p({{"shellcount", 3}, {"antinurseshellcollected", 1}});
    p.Face(WEST);
    p.w.Find("HUD/NormalFireButton")->SetActive(true);
    p.w.Find("HUD/AntiNurseFireButton")->SetActive(true);
    Input& in = *p.w.runtime->MutableServices().input;
    const auto press = [&](const char* key) {
        in.SetKey(key, true);
        p.w.Frames(1);
        in.SetKey(key, false);
        p.w.Frames(1);
    };
    press("f");
    EXPECT_EQ(p.Stored("shellcount"), 2);
    press("gamepad x");
    EXPECT_EQ(p.Stored("shellcount"), 1);
    press("g");
    EXPECT_EQ(p.Stored("antinurseshellcollected"), 0);
}

}  // namespace
