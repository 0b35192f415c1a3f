// Fuses scattered and fitted, the caged fuel can and its socket.
#include <gtest/gtest.h>

#include <set>

#include "ItemsWorld.h"
#include "game/player/PlayerControl.h"
#include "game/world/FuelCanCollectible.h"
#include "game/world/Fuses.h"
#include "platform/Prefs.h"

namespace {

// Checks how loose fuses are scattered, carried and fitted, how the fuel can is freed, taken and
// put in its socket, and what of this survives into the next day. Stored counts are written first
// and NextDay called after, because the objects take them up when a day starts. Where an item is
// used, the test then enters its zone, clicks the offered button and compares the store, the
// scene, the HUD and the sounds. Carried and fitted fuses are separate counts, so a click at the
// box has to change both together.
TEST(FuseSpawner, TheDrawPicksPointsThirtyThreeThirtyFourThirtyThree) {
    // The draws sit on both sides of each border: 0 to 32 gives point 0 (33 values), 33 to 66
    // gives point 1 (34 values) and 67 to 99 gives point 2 (33 values).
    const struct {
        int draw, point;
    } cases[] = {{0, 0}, {32, 0}, {33, 1}, {66, 1}, {67, 2}, {99, 2}};
    for (const auto& c : cases) EXPECT_EQ(FuseSpawner::PointFor(c.draw), c.point) << c.draw;
}

TEST(FuseSpawner, EachFuseLiesOnOneOfItsOwnFirstThreePointsEveryDay) {
    std::set<std::string> used;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        ItemsDay d(-1, seed);
        d.w.prefs().SetInt("placedfuses", 3);  // fitted on an earlier day: they lie out all the same
        d.NextDay();
        for (int f = 0; f < 3; ++f) {
            const Vec3 at = d.w.Find("Fuses/Fuse" + std::to_string(f))->GetTransform().Position();
            int on = -1;
            for (int p = 0; p < 3; ++p) {
                const std::string point = "FusePoints/F" + std::to_string(f) + "_" + std::to_string(p);
                // The comma puts both steps under the one if: a match notes the point for this
                // fuse and adds its name to the set shared by the seeds. A fuse lying anywhere
                // else leaves on at -1.
                if (glm::distance(at, d.w.Find(point)->GetTransform().Position()) < 1e-4f) on = p, used.insert(point);
            }
            EXPECT_GE(on, 0) << "fuse " << f << " seed " << seed;
            EXPECT_TRUE(d.w.Active("Fuses/Fuse" + std::to_string(f)));
        }
    }
    // Fixed points would leave exactly three names in the set however many seeds ran, so a fourth
    // name shows that at least one fuse moved between seeds.
    EXPECT_GT(used.size(), 3u) << "the points are drawn, not fixed";
}

// Slot searches the world at each call, so no pointer has to be kept across a NextDay. Stored
// answers -1 for a missing key, which cannot be mistaken for a stored count of 0.
struct FuseWorld : ItemsWorld {
    void PickUp(int fuse) {
        Enter("Fuses/Fuse" + std::to_string(fuse));
        Click();
        Leave();
    }
    GameObject* Slot(int i) { return w.Find("FuseBox/Slot" + std::to_string(i) + "/Fuse"); }
    int Stored(const char* key) { return w.prefs().GetInt(key, -1); }
};

TEST_F(FuseWorld, AFourthFuseStaysWhereItLiesWithTheButtonStillShown) {
    w.prefs().SetInt("fusescollected", 2);
    NextDay();  // the player reloads the count
    PickUp(0);
    EXPECT_EQ(Stored("fusescollected"), 3);
    EXPECT_FALSE(w.Active("Fuses/Fuse0"));
    EXPECT_TRUE(Playing("Sounds/ItemPickup"));
    Enter("Fuses/Fuse1");
    Click();
    EXPECT_EQ(Stored("fusescollected"), 3);
    EXPECT_TRUE(w.Active("Fuses/Fuse1"));
    EXPECT_TRUE(w.Active("HUD/Tips/FuseLimitTip"));
    EXPECT_TRUE(ButtonShown());
}

TEST_F(FuseWorld, CarriedFusesGoInWithOneClick) {
    // The box ends with the smaller of 3 and placed plus carried, and the player keeps the
    // remainder: 2 fitted and 3 carried make 5, so 3 are fitted and 2 stay.
    const struct {
        int placed, carried;
        int placedAfter, carriedAfter;
        bool complete;
    } cases[] = {
        {1, 1, 2, 0, false},
        {1, 2, 3, 0, true},
        {0, 3, 3, 0, true},
        {2, 3, 3, 2, true},  // the box takes one; the rest stay in hand
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placed << " fitted, " << c.carried << " carried");
        ItemsDay d;
        d.w.prefs().SetInt("placedfuses", c.placed);
        d.NextDay();
        // Comes after NextDay so that the fuses reach the player of the day under test; no loose
        // fuse has to be visited.
        for (int i = 0; i < c.carried; ++i) d.w.First<PlayerControl>()->AddFuse();
        d.Enter("FuseBox");
        d.Click();
        EXPECT_EQ(d.w.prefs().GetInt("placedfuses", -1), c.placedAfter);
        EXPECT_EQ(d.w.prefs().GetInt("fusescollected", -1), c.carriedAfter);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.w.Find("FuseBox/Slot" + std::to_string(i) + "/Fuse")->ActiveSelf(), i < c.placedAfter) << i;
        EXPECT_EQ(d.w.Get<Text>("HUD/Items/FusesLeftIcon/Count")->GetText(), std::to_string(c.carriedAfter));
        EXPECT_EQ(d.w.Active("HUD/Items/FusesLeftIcon"), c.carriedAfter > 0);
        EXPECT_TRUE(d.Playing("FuseBox/FixedFuse"));
        EXPECT_EQ(d.Playing("FuseBox/AllFusesPlaced"), c.complete);
        EXPECT_EQ(d.w.Active("HUD/Tips/FusesPlacedTip"), c.complete);
        EXPECT_EQ(d.ButtonShown(), !c.complete) << "kept until the box is complete";
        EXPECT_EQ(d.w.Find("FuseBox")->GetComponent<Collider>()->Enabled(), !c.complete);
    }
}

TEST_F(FuseWorld, AnEmptyHandIsRefusedAndTheCountStoredUnchanged) {
    // One fitted fuse leaves room in the box, so the refusal can only come from the empty hand.
    w.prefs().SetInt("placedfuses", 1);
    NextDay();
    Enter("FuseBox");
    Click();
    EXPECT_TRUE(w.Active("HUD/Tips/FusesRequiredTip"));
    EXPECT_EQ(Stored("placedfuses"), 1);
    EXPECT_FALSE(Playing("FuseBox/FixedFuse"));
    EXPECT_TRUE(ButtonShown());
}

TEST_F(FuseWorld, ThreeFusesCarriedAndFittedCompleteTheBoxForGood) {
    for (int f = 0; f < 3; ++f) PickUp(f);
    EXPECT_EQ(Stored("fusescollected"), 3);
    Enter("FuseBox");
    Click();
    EXPECT_EQ(Stored("placedfuses"), 3);
    Leave();
    NextDay();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Slot(i)->ActiveSelf()) << i;
    EXPECT_FALSE(w.Find("FuseBox")->GetComponent<Collider>()->Enabled());
    Enter("FuseBox");
    EXPECT_FALSE(ButtonShown()) << "a complete box offers nothing";
    EXPECT_TRUE(w.Active("Fuses/Fuse0")) << "the loose fuses are back all the same";
}

// A missing key reads as -100 because -1 and -2 are themselves stored values here. It must still
// be missing afterwards, while 7 is rewritten as 3 and -2 as 0.
TEST(FusePlacement, AStoredCountOutOfRangeIsPulledBackAndOnlyThenWritten) {
    const struct {
        int stored;  // -100: no key
        int shown;
        int after;   // -100: still no key
    } cases[] = {{-100, 0, -100}, {0, 0, 0}, {2, 2, 2}, {3, 3, 3}, {7, 3, 3}, {-2, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ItemsDay d;
        if (c.stored != -100) d.w.prefs().SetInt("placedfuses", c.stored);
        d.NextDay();
        EXPECT_EQ(d.w.prefs().GetInt("placedfuses", -100), c.after);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.w.Find("FuseBox/Slot" + std::to_string(i) + "/Fuse")->ActiveSelf(), i < c.shown) << i;
        EXPECT_EQ(d.w.Find("FuseBox")->GetComponent<Collider>()->Enabled(), c.shown < 3);
    }
}

TEST_F(ItemsWorld, TheCageBreaksOnceAndTheCanComesWithinReach) {
    auto* cage = w.Get<FuelCanCollectible>("FuelCage/FuelZone");
    // Measured while caged, since OpenCage lowers the zone and the check below needs the height it
    // started from.
    const float raised = w.Find("FuelCage/FuelZone")->GetTransform().Position().y;
    Enter("FuelCage/FuelZone");
    EXPECT_FALSE(ButtonShown()) << "out of reach while caged";
    cage->OpenCage();
    cage->OpenCage();  // a second shot
    // Two calls may lower the zone by one CAGED_RAISE_M only; a second drop would fail here.
    EXPECT_NEAR(w.Find("FuelCage/FuelZone")->GetTransform().Position().y, raised - FuelCanCollectible::CAGED_RAISE_M, 1e-4f);
    EXPECT_FALSE(w.Active("FuelCage/GoodCage"));
    EXPECT_TRUE(w.Active("FuelCage/BadCage"));
    EXPECT_TRUE(Playing("FuelCage"));
    // The player has not moved since Enter, so the button must come from the zone sinking to them,
    // and that takes frames to be noticed.
    w.Frames(3);
    EXPECT_TRUE(ButtonShown()) << "the lowered zone reaches the player";
    Click();
    EXPECT_EQ(w.prefs().GetInt("fuelcollected", 0), 1);
    EXPECT_TRUE(w.Active("HUD/Items/FuelCanIcon"));
    EXPECT_FALSE(w.Active("FuelCage/FuelCan"));
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(w.Find("FuelCage/FuelZone")->GetComponent<Collider>()->Enabled());
}

TEST_F(ItemsWorld, AFreedCanNotTakenIsCagedAgainNextDayATakenOneNeverReturns) {
    w.Get<FuelCanCollectible>("FuelCage/FuelZone")->OpenCage();
    NextDay();
    EXPECT_TRUE(w.Active("FuelCage/GoodCage"));
    EXPECT_FALSE(w.Active("FuelCage/BadCage"));
    // Only this key keeps the cage broken on a later day; opening it alone did not.
    w.prefs().SetInt("fuelcollected", 1);
    NextDay();
    EXPECT_FALSE(w.Active("FuelCage/GoodCage"));
    EXPECT_TRUE(w.Active("FuelCage/BadCage"));
    EXPECT_FALSE(w.Active("FuelCage/FuelCan"));
    EXPECT_FALSE(w.Active("FuelCage/FuelZone"));
    const float y = w.Find("FuelCage/FuelZone")->GetTransform().Position().y;
    w.Get<FuelCanCollectible>("FuelCage/FuelZone")->OpenCage();
    EXPECT_EQ(w.Find("FuelCage/FuelZone")->GetTransform().Position().y, y) << "already broken";
    EXPECT_FALSE(Playing("FuelCage"));
}

TEST_F(ItemsWorld, TheSocketTakesTheCarriedCanAndKeepsIt) {
    Enter("FuelSocket");
    Click();
    EXPECT_TRUE(w.Active("HUD/Tips/FindFuelTip"));
    EXPECT_TRUE(ButtonShown()) << "a refusal keeps the button";
    EXPECT_EQ(w.prefs().GetInt("fuelplaced", 0), 0);
    // Given while the player still stands at the socket, so the button kept by the refusal serves
    // the second click without a new Enter.
    w.First<PlayerControl>()->CollectFuelCan();
    EXPECT_TRUE(w.Active("HUD/Items/FuelCanIcon"));
    Click();
    EXPECT_EQ(w.prefs().GetInt("fuelplaced", 0), 1);
    // Fitting does not clear this key, so the icon has to depend on both: collected and not yet
    // placed.
    EXPECT_EQ(w.prefs().GetInt("fuelcollected", 0), 1) << "stays 1";
    EXPECT_FALSE(w.Active("HUD/Items/FuelCanIcon"));
    EXPECT_TRUE(w.Active("FuelSocket/Can"));
    EXPECT_TRUE(Playing("FuelSocket"));
    EXPECT_FALSE(ButtonShown());
    NextDay();
    EXPECT_TRUE(w.Active("FuelSocket/Can"));
    EXPECT_FALSE(w.Find("FuelSocket")->GetComponent<Collider>()->Enabled());
}

}  // namespace
