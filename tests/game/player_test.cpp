// The player's counters, flags, tips and the three ways a day ends from the player's side.
#include <gtest/gtest.h>

#include <set>

#include <functional>

#include "GameWorld.h"
#include "game/player/CameraEffects.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "platform/Animation.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace {

// Loads a game day for each test and keeps a pointer to its player. The pointer belongs to that
// loaded scene, so a test that calls Load again has to fetch it anew.
struct PlayerTest : ::testing::Test {
    GameWorld w;
    PlayerControl* player = nullptr;

    void SetUp() override {
        w.prefs().SetInt("difficulty", 0);  // controls at once
        ASSERT_EQ(w.Load("game_day"), "");
        player = w.First<PlayerControl>();
        ASSERT_NE(player, nullptr);
    }
};

// Three counters share one rule: the stored value and the label change together, and the HUD
// element shows while the count is above zero. Each goes up to 3 and back down. At 1 the element
// is still there; at 0 it is hidden, though its label reads 0.
TEST_F(PlayerTest, CountersWriteThroughAndKeepTheirHudInvariant) {
    struct Counter {
        const char* key;
        const char* element;
        const char* label;
        std::function<void(PlayerControl&)> up, down;
    };
    const Counter counters[] = {
        {"shellcount", "HUD/Items/ShellsLeftIcon", "HUD/Items/ShellsLeftIcon/Count",
         [](PlayerControl& p) { p.CollectShell(); }, [](PlayerControl& p) { p.UseShell(); }},
        {"fusescollected", "HUD/Items/FusesLeftIcon", "HUD/Items/FusesLeftIcon/Count",
         [](PlayerControl& p) { p.AddFuse(); }, [](PlayerControl& p) { p.ReduceFuse(); }},
        {"sixthsensecount", "HUD/Controls/SixthSenseButton", "HUD/Controls/SixthSenseButton/Count",
         [](PlayerControl& p) { p.CollectSixthSense(); }, [](PlayerControl& p) { p.UseSixthSense(); }},
    };
    for (const Counter& c : counters) {
        GameObject* element = w.Find(c.element);
        Text* label = w.Get<Text>(c.label);
        c.up(*player);
        EXPECT_TRUE(element->ActiveSelf()) << c.key;
        EXPECT_EQ(label->GetText(), "1");
        c.up(*player);
        c.up(*player);
        // The default of -1 tells a key that was not written from a stored 0, which matters for
        // the last check of the loop.
        EXPECT_EQ(w.prefs().GetInt(c.key, -1), 3) << c.key;
        EXPECT_EQ(label->GetText(), "3") << c.key;
        c.down(*player);
        c.down(*player);
        EXPECT_TRUE(element->ActiveSelf()) << c.key;
        c.down(*player);
        EXPECT_FALSE(element->ActiveSelf()) << c.key;
        EXPECT_EQ(label->GetText(), "0") << c.key;
        EXPECT_EQ(w.prefs().GetInt(c.key, -1), 0) << c.key;
    }
}

TEST_F(PlayerTest, CountersContinueFromTheStoredCountOfEarlierDays) {
    w.prefs().SetInt("shellcount", 2);
    ASSERT_EQ(w.Load("game_day"), "");
    player = w.First<PlayerControl>();
    player->CollectShell();
    EXPECT_EQ(w.prefs().GetInt("shellcount", -1), 3);
    EXPECT_EQ(w.Get<Text>("HUD/Items/ShellsLeftIcon/Count")->GetText(), "3");
}

TEST_F(PlayerTest, TheGunComesWithAShellUnlessThreeAreCarried) {
    player->CollectGun();
    EXPECT_EQ(w.prefs().GetInt("guncollected", -1), 1);
    EXPECT_EQ(w.prefs().GetInt("shellcount", -1), 1);
    EXPECT_TRUE(w.Active("HUD/Items/ShellsLeftIcon"));
    EXPECT_EQ(w.Get<Text>("HUD/Items/ShellsLeftIcon/Count")->GetText(), "1");
    EXPECT_TRUE(w.Active("Player/Camera/Gun"));
    EXPECT_TRUE(w.Active("HUD/Controls/NormalFireButton"));
    EXPECT_TRUE(w.Active("HUD/Items/Crossair"));

    GameWorld full;
    full.prefs().SetInt("shellcount", 3);
    ASSERT_EQ(full.Load("game_day"), "");
    full.First<PlayerControl>()->CollectGun();
    EXPECT_EQ(full.prefs().GetInt("shellcount", -1), 3);
}

// Using the anti-nurse shell stores 0 and takes its button away again. The main key also changes
// the world, swapping the normal light for the final one.
TEST_F(PlayerTest, FlagsAndTheMainKey) {
    player->CollectCrowbar();
    player->CollectFuelCan();
    player->CollectAntiNurseShell();
    EXPECT_TRUE(w.Active("HUD/Items/CrowbarIcon"));
    EXPECT_TRUE(w.Active("HUD/Items/FuelCanIcon"));
    EXPECT_TRUE(w.Active("HUD/Controls/AntiNurseFireButton"));
    player->UseAntiNurseShell();
    EXPECT_EQ(w.prefs().GetInt("antinurseshellcollected", -1), 0);
    EXPECT_FALSE(w.Active("HUD/Controls/AntiNurseFireButton"));
    player->CollectMainKey();
    EXPECT_EQ(w.prefs().GetInt("mainkey", -1), 1);
    EXPECT_TRUE(w.Active("HUD/Items/MainKeyIcon"));
    EXPECT_TRUE(w.Active("World/FinalLight"));
    EXPECT_FALSE(w.Active("World/NormalLight"));
}

// A tip owns the display for ten seconds. The second one, asked for at 9 s, is lost: at 10.05 s
// the display is free but the second tip shows only after a new call.
TEST_F(PlayerTest, ATipHoldsTheDisplayForTenSeconds) {
    Animation* tip = w.Get<Animation>("HUD/Tip");
    Animation* other = w.Get<Animation>("HUD/OtherTip");
    player->ShowTip(tip);
    EXPECT_TRUE(w.Active("HUD/Tip"));
    w.Seconds(9.0f);
    player->ShowTip(other);  // dropped, not queued
    EXPECT_FALSE(w.Active("HUD/OtherTip"));
    EXPECT_TRUE(w.Active("HUD/Tip"));
    w.Seconds(1.05f);
    EXPECT_FALSE(w.Active("HUD/Tip"));
    player->ShowTip(other);
    EXPECT_TRUE(w.Active("HUD/OtherTip"));
    w.Seconds(11.0f);
    EXPECT_FALSE(w.Active("HUD/OtherTip"));
}

TEST_F(PlayerTest, APausedGameKeepsTheTipWhereItIs) {
    player->ShowTip(w.Get<Animation>("HUD/Tip"));
    w.Seconds(2.0f);
    w.Call("Game", "TogglePause");
    w.Seconds(30.0f);
    EXPECT_TRUE(w.Active("HUD/Tip"));
    w.Call("Game", "TogglePause");
    // The tip had run 2 s before the pause, so this makes 9.9 s and the next step 10.1 s. The 30
    // paused seconds do not count.
    w.Seconds(7.9f);
    EXPECT_TRUE(w.Active("HUD/Tip"));
    w.Seconds(0.2f);
    EXPECT_FALSE(w.Active("HUD/Tip"));
}

// Reading GetStarting uses it up: the first call gives true and clears it, so a second caller on
// the same day gets false.
TEST_F(PlayerTest, ANewDayStartsHiddenInARoomAndGetStartingIsOneShot) {
    EXPECT_TRUE(player->GetHiding());
    EXPECT_TRUE(player->IsInsideRoom());
    EXPECT_TRUE(player->GetStarting());
    EXPECT_FALSE(player->GetStarting());
    EXPECT_FALSE(player->GetStarting());
}

TEST_F(PlayerTest, DayStartDrawsTheStorages) {
    const int crowbar = w.prefs().GetInt("crowbarrandom", -1);
    const int nurseKey = w.prefs().GetInt("nursekeyrandom", -1);
    EXPECT_GE(crowbar, 0);
    EXPECT_LE(crowbar, 3);
    EXPECT_GE(nurseKey, 0);
    EXPECT_LE(nurseKey, 2);
}

// Whichever end comes first stands. After Win, Die neither kills nor moves the camera. After
// DieByTrap, Win is refused and a further Die adds no day, so the count stays at 1.
TEST_F(PlayerTest, EndStatesExcludeEachOther) {
    player->Win();
    player->Die();
    EXPECT_FALSE(player->isDead());
    EXPECT_EQ(w.Find("Player/Camera")->GetTransform().Parent(), &w.Find("Player")->GetTransform());
    EXPECT_FALSE(w.First<LookAt>()->Enabled());

    GameWorld trap;
    trap.prefs().SetInt("difficulty", 1);
    ASSERT_EQ(trap.Load("game_day"), "");
    PlayerControl* p = trap.First<PlayerControl>();
    p->DieByTrap();
    EXPECT_TRUE(p->isDead());
    EXPECT_TRUE(trap.Active("HUD/Items/BloodyScreen"));
    EXPECT_EQ(trap.prefs().GetInt("days", -1), 1);
    p->Win();
    EXPECT_FALSE(p->HasWon());
    p->Die();  // a second death counts nothing and leaves the camera where it is
    EXPECT_EQ(trap.prefs().GetInt("days", -1), 1);
    EXPECT_EQ(trap.Find("Player/Camera")->GetTransform().Parent(), &trap.Find("Player")->GetTransform());
}

// The camera becomes a child of the nurse's face with no offset, so it goes along when she moves.
// The player's own sounds and the controls are switched off with it.
TEST_F(PlayerTest, CaptureCarriesTheCameraOnTheNursesFace) {
    player->Die();
    GameObject* cam = w.Find("Nurse/Face/Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_LT(glm::distance(cam->GetTransform().Position(), w.Find("Nurse/Face")->GetTransform().Position()), 1e-4f);
    EXPECT_TRUE(w.First<LookAt>()->Enabled());
    EXPECT_TRUE(w.First<CameraShake>()->Enabled());
    EXPECT_FALSE(w.Active("HUD/Controls"));
    for (const char* s : {"Player/Walking", "Player/Running", "Player/Crawling", "Player/Breathing"})
        EXPECT_FALSE(w.Find(s)->ActiveSelf()) << s;
    w.Find("Nurse")->GetTransform().SetPosition(Vec3(5, 0, 5));
    w.Frames(200);  // the shake has run out: the camera rests on the face again
    EXPECT_LT(glm::distance(cam->GetTransform().Position(), w.Find("Nurse/Face")->GetTransform().Position()), 1e-4f);
}

// OpenMap picks the marker for the stance at the time of the call, so it is called again after
// crouching. The marker takes x and z from the player but keeps its own height of 10.
TEST_F(PlayerTest, TheMapMarkerFollowsTheStance) {
    player->OpenMap();
    EXPECT_TRUE(w.Active("Map/PlayerPosition"));
    EXPECT_FALSE(w.Active("Map/CrawledPlayerPosition"));
    w.First<MovementControls>()->Crouch();
    player->OpenMap();
    EXPECT_TRUE(w.Active("Map/CrawledPlayerPosition"));
    const Vec3 p = w.Find("Player")->GetTransform().Position();
    const Vec3 m = w.Find("Map/CrawledPlayerPosition")->GetTransform().Position();
    EXPECT_FLOAT_EQ(m.x, p.x);
    EXPECT_FLOAT_EQ(m.y, 10.0f);
    EXPECT_FLOAT_EQ(m.z, p.z);
}

TEST_F(PlayerTest, ATrapAfterAVictoryKillsNoOneAndCountsNoDay) {
    // Read before the win, since what matters is that the count does not change.
    const int days = w.prefs().GetInt("days", 0);
    player->Win();
    player->DieByTrap();
    EXPECT_FALSE(player->isDead());
    EXPECT_TRUE(player->HasWon());
    EXPECT_FALSE(w.Active("HUD/Items/BloodyScreen"));
    // Gives a delayed death or day count time to show before the final check.
    w.Seconds(5.0f);
    EXPECT_EQ(w.prefs().GetInt("days", 0), days);
}

// The storages are drawn as the scene loads, so each seed is a separate day. The loop stops early
// once four crowbar values and three nurse key values have turned up. Comparing whole sets also
// fails on a value outside the ranges.
TEST(PlayerStorages, EveryCrowbarAndNurseKeyStorageComesUpOverTheDays) {
    std::set<int> crowbar, nurseKey;
    for (uint64_t seed = 1; seed <= 40 && (crowbar.size() < 4 || nurseKey.size() < 3); ++seed) {
        GameWorld day(seed);
        ASSERT_EQ(day.Load("game_day"), "");
        crowbar.insert(day.prefs().GetInt("crowbarrandom", -1));
        nurseKey.insert(day.prefs().GetInt("nursekeyrandom", -1));
    }
    EXPECT_EQ(crowbar, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(nurseKey, (std::set<int>{0, 1, 2}));
}

}  // namespace
