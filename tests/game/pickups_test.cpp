// The gun, shells, the anti-nurse shell and potions: what each checks, its limit and its tip.
#include <gtest/gtest.h>

#include "PowerWorld.h"

namespace {

// The gun is taken in all four cases; the limit of three holds back just the shell that comes with
// it, so 2 becomes 3 but 3 stays 3.
TEST(Pickups, TheGunAddsAShellUnlessThreeAreCarried) {
    const struct {
        int carried, after;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.carried);
        PowerWorld p({{"shellcount", c.carried}});
        p.Enter("Pickups/Gun");
        ASSERT_TRUE(p.Offered());
        p.Click();
        EXPECT_EQ(p.Stored("guncollected"), 1);
        EXPECT_EQ(p.Stored("shellcount"), c.after);
        EXPECT_FALSE(p.w.Active("Pickups/Gun"));
        EXPECT_TRUE(p.w.Active("Player/Camera/Gun"));
        EXPECT_TRUE(p.w.Active("HUD/NormalFireButton"));
        EXPECT_TRUE(p.Playing("Sounds/Pickup"));
        EXPECT_FALSE(p.Offered());
    }
}

// The gun stays away because its flag is stored, while the shell and the potion have no such flag
// and return with the new day. The count of 2 is one shell from the gun and one from the pickup.
TEST(Pickups, ADayWithTheGunTakenHasNoGunButShellsAndPotionsAreBack) {
    PowerWorld p;
    p.Enter("Pickups/Gun");
    p.Click();
    p.Enter("Pickups/Shell");
    p.Click();
    p.Enter("Pickups/Potion");
    p.Click();
    EXPECT_FALSE(p.w.Active("Pickups/Shell"));
    EXPECT_FALSE(p.w.Active("Pickups/Potion"));
    EXPECT_EQ(p.Stored("shellcount"), 2);
    p.Day();
    EXPECT_FALSE(p.w.Active("Pickups/Gun"));
    EXPECT_TRUE(p.w.Active("Pickups/Shell"));
    EXPECT_TRUE(p.w.Active("Pickups/Potion"));
    EXPECT_EQ(p.Stored("shellcount"), 2);
    EXPECT_EQ(p.Stored("sixthsensecount"), 1);
}

// A refusal changes nothing but the tip: the count, the pickup and the button all stay, so the
// player can click again.
TEST(Pickups, AFourthShellIsRefusedAndTheButtonStays) {
    PowerWorld p({{"shellcount", 3}});
    p.Enter("Pickups/Shell");
    p.Click();
    EXPECT_TRUE(p.TipShown("ShellLimit"));
    EXPECT_EQ(p.Stored("shellcount"), 3);
    EXPECT_TRUE(p.w.Active("Pickups/Shell"));
    EXPECT_TRUE(p.Offered()) << "a refused shell keeps the button";
    EXPECT_FALSE(p.Playing("Sounds/Pickup"));
    // Two shells short of the limit, it is taken.
    p.w.prefs().SetInt("shellcount", 2);
    // The new day loads the scene with the stored count of 2, and the same click now brings it to
    // 3.
    p.Day();
    p.Enter("Pickups/Shell");
    p.Click();
    EXPECT_EQ(p.Stored("shellcount"), 3);
    EXPECT_FALSE(p.w.Active("Pickups/Shell"));
    EXPECT_FALSE(p.Offered());
}

TEST(Pickups, TheAntiNurseShellIsTakenWhateverTheShellCount) {
    for (int carried : {0, 3}) {
        SCOPED_TRACE(carried);
        PowerWorld p({{"shellcount", carried}});
        // Switched on by hand here; in play the shell maker does it.
        p.w.Find("Pickups/AntiNurseShell")->SetActive(true);
        p.Enter("Pickups/AntiNurseShell");
        p.Click();
        EXPECT_EQ(p.Stored("antinurseshellcollected"), 1);
        EXPECT_EQ(p.Stored("shellcount"), carried);
        EXPECT_TRUE(p.TipShown("AntiNurse"));
        EXPECT_FALSE(p.TipShown("ShellLimit"));
        EXPECT_TRUE(p.w.Active("HUD/AntiNurseFireButton"));
        EXPECT_FALSE(p.w.Active("Pickups/AntiNurseShell"));
        EXPECT_FALSE(p.Offered());
    }
}

// The limit of ten potions is lifted on difficulty 3 alone, where ten become eleven. Unlike a
// refused shell, a refused potion gives the button up although the pickup stays.
TEST(Pickups, TheEleventhPotionOnlyInGhostMode) {
    const struct {
        int difficulty;
        bool taken;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        PowerWorld p({{"difficulty", c.difficulty}, {"sixthsensecount", 10}});
        p.Enter("Pickups/Potion");
        p.Click();
        EXPECT_EQ(p.Stored("sixthsensecount"), c.taken ? 11 : 10);
        EXPECT_EQ(p.w.Active("Pickups/Potion"), !c.taken);
        EXPECT_EQ(p.TipShown("PotionLimit"), !c.taken);
        EXPECT_FALSE(p.Offered()) << "a potion releases the button either way";
    }
    // Nine carried: the tenth is taken on normal.
    PowerWorld p({{"sixthsensecount", 9}});
    p.Enter("Pickups/Potion");
    p.Click();
    EXPECT_EQ(p.Stored("sixthsensecount"), 10);
    EXPECT_FALSE(p.w.Active("Pickups/Potion"));
}

}  // namespace
