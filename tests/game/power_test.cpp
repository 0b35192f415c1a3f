// The generator, the hall lever and the shell maker: refusals, the two orders, a new day, and the
// shell maker offering one anti-nurse shell at a time.
#include <gtest/gtest.h>

#include "PowerWorld.h"

namespace {

// A retired device stays in the scene with its collider off, so the collider tells whether it can
// still be offered.
bool GeneratorLive(const PowerWorld& p) { return p.w.Get<Collider>("Power/Generator")->Enabled(); }

// The first thing missing decides the tip: with nothing in place it is Fuel, with fuel alone it is
// Fuses. Refusals for these two leave generatorup unwritten, read back as -1. The missing circuit
// is different: it refuses too, but already stores generatorup as 1.
TEST(Generator, RefusesInTheOrderFuelFusesCircuit) {
    const struct {
        int fuel, fuses, circuit;
        const char* tip;
        int up;
    } cases[] = {
        {0, 3, 1, "Fuel", -1}, {0, 0, 0, "Fuel", -1}, {1, 2, 1, "Fuses", -1}, {1, 0, 0, "Fuses", -1},
        {1, 3, 0, "Hallway", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        PowerWorld p({{"fuelplaced", c.fuel}, {"placedfuses", c.fuses}, {"mainhallfuse", c.circuit}});
        p.Enter("Power/Generator");
        p.Click();
        EXPECT_TRUE(p.TipShown(c.tip));
        EXPECT_FALSE(p.Offered()) << "a refusal releases the button";
        EXPECT_EQ(p.Stored("generatorup"), c.up);
        EXPECT_EQ(p.Stored("bulletgenerationallowed"), 0);
        EXPECT_TRUE(GeneratorLive(p));
        EXPECT_FALSE(p.w.Active("Power/Running"));
        EXPECT_TRUE(p.w.Active("Power/Standing"));
        EXPECT_FALSE(p.Playing("Sounds/GeneratorHum"));
        // The zone stays live: leaving and coming back offers it again.
        p.Enter("Power/Generator");
        EXPECT_TRUE(p.Offered());
    }
}

// A stored mainhallfuse of 1 means the lever was thrown earlier, so the day opens with its yellow
// light. The successful start turns that light green and retires the generator.
TEST(Generator, StartsWithFuelFusesAndCircuitAndRetires) {
    PowerWorld p({{"fuelplaced", 1}, {"placedfuses", 3}, {"mainhallfuse", 1}});
    EXPECT_TRUE(p.w.Active("Power/Yellow")) << "the lever starts thrown";
    p.Enter("Power/Generator");
    p.Click();
    EXPECT_EQ(p.Stored("bulletgenerationallowed"), 1);
    EXPECT_EQ(p.Stored("generatorup"), 1);
    EXPECT_TRUE(p.Playing("Sounds/GeneratorStart"));
    EXPECT_TRUE(p.Playing("Sounds/GeneratorHum"));
    EXPECT_TRUE(p.w.Active("Power/Running"));
    EXPECT_FALSE(p.w.Active("Power/Standing"));
    EXPECT_TRUE(p.w.Active("Power/Green"));
    EXPECT_FALSE(p.w.Active("Power/Yellow"));
    EXPECT_FALSE(GeneratorLive(p));
    EXPECT_FALSE(p.Offered());
    p.Enter("Power/Generator");
    EXPECT_FALSE(p.Offered()) << "retired for the rest of the day";
}

// With the generator still down, the lever gives its own sound and yellow but not the circuit
// sound. Starting the generator later changes the light without another throw.
TEST(Lever, ThrownFirstShowsYellowThenTheGeneratorTurnsItGreen) {
    PowerWorld p({{"fuelplaced", 1}, {"placedfuses", 3}});
    p.Enter("Power/Lever");
    p.Click();
    EXPECT_EQ(p.Stored("mainhallfuse"), 1);
    EXPECT_TRUE(p.w.Active("Power/Yellow"));
    EXPECT_FALSE(p.w.Active("Power/Green"));
    EXPECT_TRUE(p.Playing("Sounds/Lever"));
    EXPECT_FALSE(p.Playing("Sounds/Circuit"));
    EXPECT_TRUE(p.w.Get<Animation>("Power/Lever")->IsPlaying());
    EXPECT_FALSE(p.Offered());
    p.Enter("Power/Lever");
    EXPECT_FALSE(p.Offered()) << "thrown once";
    p.Enter("Power/Generator");
    p.Click();
    EXPECT_TRUE(p.w.Active("Power/Green"));
    EXPECT_FALSE(p.w.Active("Power/Yellow"));
    EXPECT_EQ(p.Stored("bulletgenerationallowed"), 1);
}

// The generator counts as up without the circuit: the lever then shows green at once, but the
// shell maker has no power until a second generator click.
TEST(Lever, ThrownAfterTheGeneratorIsUpShowsGreenWithoutPower) {
    PowerWorld p({{"fuelplaced", 1}, {"placedfuses", 3}});
    p.Enter("Power/Generator");
    p.Click();
    EXPECT_TRUE(p.TipShown("Hallway"));
    EXPECT_EQ(p.Stored("generatorup"), 1);
    // A tip on display blocks the next one, so the Hallway tip has to go before the Power tip
    // below can be seen.
    p.TipsGone();
    p.Enter("Power/Lever");
    p.Click();
    EXPECT_TRUE(p.w.Active("Power/Green"));
    EXPECT_FALSE(p.w.Active("Power/Yellow"));
    EXPECT_TRUE(p.Playing("Sounds/Circuit"));
    p.Enter("Power/ShellMaker");
    p.Click();
    EXPECT_TRUE(p.TipShown("Power"));
    EXPECT_FALSE(p.w.Active("Pickups/AntiNurseShell"));
    // The first click was refused, so the generator is still live. With the lever thrown, this one
    // passes all three checks and allows shell making.
    p.Enter("Power/Generator");
    p.Click();
    EXPECT_EQ(p.Stored("bulletgenerationallowed"), 1);
    p.Enter("Power/ShellMaker");
    p.Click();
    EXPECT_TRUE(p.w.Active("Pickups/AntiNurseShell"));
}

// Fuel, fuses, the lever and generatorup carry over, but the permission to make shells goes back
// to 0. The lights therefore look ready while the shell maker still refuses, until one more
// generator click, with no new fuel or fuses, restores it.
TEST(Power, ANewDayNeedsTheGeneratorAgain) {
    PowerWorld p({{"fuelplaced", 1}, {"placedfuses", 3}});
    p.Enter("Power/Lever");
    p.Click();
    p.Enter("Power/Generator");
    p.Click();
    ASSERT_EQ(p.Stored("bulletgenerationallowed"), 1);
    p.Day();
    EXPECT_EQ(p.Stored("bulletgenerationallowed"), 0);
    EXPECT_TRUE(p.w.Active("Power/Green")) << "the lever starts thrown and green";
    EXPECT_FALSE(p.w.Active("Power/Yellow"));
    EXPECT_FALSE(p.w.Get<Collider>("Power/Lever")->Enabled());
    EXPECT_FALSE(p.w.Active("Power/Running")) << "lights as the scene sets them";
    EXPECT_TRUE(GeneratorLive(p));
    p.Enter("Power/ShellMaker");
    p.Click();
    EXPECT_TRUE(p.TipShown("Power"));
    EXPECT_FALSE(p.Offered());
    EXPECT_FALSE(p.w.Active("Pickups/AntiNurseShell"));
    p.Enter("Power/Generator");
    p.Click();
    p.Enter("Power/ShellMaker");
    p.Click();
    EXPECT_TRUE(p.w.Active("Pickups/AntiNurseShell"));
}

// The shell is an object already in the scene that is moved to the spawn point and switched on.
// Switching off the maker's collider keeps it to one shell.
TEST(ShellMaker, MakesOneShellAtItsSpawnPointAndRetires) {
    PowerWorld p({{"fuelplaced", 1}, {"placedfuses", 3}, {"mainhallfuse", 1}});
    p.Enter("Power/Generator");
    p.Click();
    p.Enter("Power/ShellMaker");
    p.Click();
    GameObject* shell = p.w.Find("Pickups/AntiNurseShell");
    EXPECT_TRUE(shell->ActiveSelf());
    EXPECT_LT(glm::length(shell->GetTransform().Position() - p.w.Find("Power/ShellMaker/Spawn")->GetTransform().Position()), 1e-4f);
    EXPECT_TRUE(p.Playing("Sounds/ShellMaker"));
    EXPECT_FALSE(p.w.Get<Collider>("Power/ShellMaker")->Enabled());
    EXPECT_FALSE(p.Offered());
}

// With a shell held, a click at a powered shell maker does nothing: no shell, sound or tip, and
// the button stays. The flag is set after the day began, so it is the click that checks it. On a
// new day the flag is found at the start and the collider is off from then on.
TEST(ShellMaker, WithAShellHeldIgnoresTheClickAndKeepsTheButton) {
    PowerWorld p({{"fuelplaced", 1}, {"placedfuses", 3}, {"mainhallfuse", 1}});
    p.Enter("Power/Generator");
    p.Click();
    p.w.prefs().SetInt("antinurseshellcollected", 1);
    p.Enter("Power/ShellMaker");
    p.Click();
    EXPECT_TRUE(p.Offered());
    EXPECT_FALSE(p.w.Active("Pickups/AntiNurseShell"));
    EXPECT_FALSE(p.Playing("Sounds/ShellMaker"));
    EXPECT_FALSE(p.TipShown("Power"));
    // A day that starts with the shell held offers nothing at the shell maker.
    p.Day();
    EXPECT_FALSE(p.w.Get<Collider>("Power/ShellMaker")->Enabled());
    p.Enter("Power/ShellMaker");
    EXPECT_FALSE(p.Offered());
}

}  // namespace
