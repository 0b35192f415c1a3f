// Day start, scare pacing, day end and pause of the game scene's controller.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/gameflow/GameControl.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/CharacterController.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "runtime/ads/LocalAds.h"
#include "support/TestScenes.h"

namespace {

// Loads the day scene over a prepared store, moves the game clock on, and checks what the
// controller shows and writes from the day's opening to death, victory or restart. Settings go
// into the store before the scene is loaded, because the day is set up from them. Timed events are
// checked just before and just after they are due, and pausing must stop that clock. StartDay
// fills the game and player pointers for the scene it loads, so a new load needs them fetched
// again. Tests that compare several stores build a separate world for each case, so that no key
// leaks into the next.
struct DayTest : ::testing::Test {
    GameWorld w;
    GameControl* game = nullptr;
    PlayerControl* player = nullptr;

    void StartDay() {
        ASSERT_EQ(w.Load("game_day"), "");
        game = w.First<GameControl>();
        player = w.First<PlayerControl>();
        ASSERT_TRUE(game && player);
    }
    LocalAds& ads() { return static_cast<LocalAds&>(*w.runtime->MutableServices().ads); }
};

TEST_F(DayTest, ControlsAppearSevenSecondsIntoANormalDayWithTheDayBanner) {
    w.prefs().SetInt("days", 3);
    StartDay();
    EXPECT_TRUE(w.Active("HUD/DayText"));
    EXPECT_TRUE(w.Active("HUD/BlackScreen"));
    EXPECT_FALSE(w.Active("HUD/Controls"));
    w.Seconds(6.9f);
    EXPECT_FALSE(w.Active("HUD/Controls"));
    // The stored number counts the days already spent, so 3 reads as Day 4. The banner object is
    // already hidden at 6.9 s, but its text can still be read.
    EXPECT_EQ(w.Get<Text>("HUD/DayText")->GetText(), "Day 4");
    EXPECT_FALSE(w.Active("HUD/DayText"));
    // 6.9 s plus 0.15 s makes 7.05 s, just past the moment the controls are due.
    w.Seconds(0.15f);
    EXPECT_TRUE(w.Active("HUD/Controls"));
    EXPECT_FALSE(w.Active("HUD/Controls/MapButton"));
}

TEST_F(DayTest, EasyAndGhostModeHandOverTheControlsAtOnceWithTheMap) {
    // The same world is loaded twice, and StartDay points game and player at the second scene.
    for (int difficulty : {0, 3}) {
        w.prefs().SetInt("difficulty", difficulty);
        StartDay();
        EXPECT_TRUE(w.Active("HUD/Controls")) << difficulty;
        EXPECT_TRUE(w.Active("HUD/Controls/MapButton")) << difficulty;
        EXPECT_FALSE(w.Active("HUD/DayText")) << difficulty;
        EXPECT_FALSE(w.Active("HUD/BlackScreen")) << difficulty;
    }
}

TEST_F(DayTest, PlayerStandsOnOneOfTheStartPoints) {
    StartDay();
    const Vec3 p = w.Find("Player")->GetTransform().Position();
    const Vec3 a = w.Find("Starts/A")->GetTransform().Position();
    const Vec3 b = w.Find("Starts/B")->GetTransform().Position();
    // Either point is accepted, since the test does not fix which one is picked.
    EXPECT_TRUE(glm::distance(p, a) < 1e-4f || glm::distance(p, b) < 1e-4f);
}

TEST(DayStart, ADayWithNowhereToStartIsALoadError) {
    // An empty list and a list whose only entry is null are told apart: the first reports the
    // count 0, the second the index 0 of the entry at fault.
    const struct {
        const char* points;
        const char* says;
    } cases[] = {{"[]", "holds 0 entries"}, {"[null]", "entry 0 refers to nothing"}};
    for (const auto& c : cases) {
        GameWorld w;
        const std::string error = LoadSceneText(
            *w.runtime->engine,
            std::string(R"({"objects": [{"name": "Game", "components": [{"type": "GameControl", "PlayerLocations": )") +
                c.points + "}]}]}",
            "nowhere");
        // The message must name the object, the component and the field, so that whoever edits the
        // scene can find the place.
        EXPECT_NE(error.find("'Game', GameControl.PlayerLocations"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(DayTest, AFreshGameShowsNoItemsOnTheHud) {
    StartDay();
    // ActiveSelf reads the object's own flag. On a normal day HUD/Controls is still off at this
    // point, and a check that took the parent into account would pass whatever state its buttons
    // were in.
    for (const char* path : {"HUD/Items/CrowbarIcon", "HUD/Items/FuelCanIcon", "HUD/Items/FusesLeftIcon",
                             "HUD/Items/ShellsLeftIcon", "HUD/Items/Crossair", "HUD/Items/MainKeyIcon",
                             "HUD/Items/NurseKeyIcon", "HUD/Controls/SixthSenseButton",
                             "HUD/Controls/NormalFireButton", "HUD/Controls/AntiNurseFireButton", "Player/Camera/Gun"})
        EXPECT_FALSE(w.Find(path)->ActiveSelf()) << path;
    EXPECT_TRUE(w.Active("World/NormalLight"));
    EXPECT_FALSE(w.Active("World/FinalLight"));
}

TEST_F(DayTest, TheStoreRebuildsTheHud) {
    struct Case {
        std::vector<std::pair<const char*, int>> stored;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    // The pairs of keys matter here. The anti-nurse shell shows nothing without the gun, a placed
    // fuel can hides the icon of the collected one, and the main key takes the place of the nurse
    // key's icon, removes the key from the world and swaps the lights.
    const std::vector<Case> cases = {
        {{{"antinurseshellcollected", 1}}, {}, {"HUD/Controls/AntiNurseFireButton", "Player/Camera/Gun"}},
        {{{"guncollected", 1}, {"antinurseshellcollected", 1}},
         {"Player/Camera/Gun", "HUD/Items/Crossair", "HUD/Controls/NormalFireButton", "HUD/Controls/AntiNurseFireButton"},
         {}},
        {{{"fuelcollected", 1}, {"fuelplaced", 1}}, {}, {"HUD/Items/FuelCanIcon"}},
        {{{"fuelcollected", 1}}, {"HUD/Items/FuelCanIcon"}, {}},
        {{{"fusescollected", 2}, {"shellcount", 3}, {"sixthsensecount", 1}, {"crowbarcollected", 1}},
         {"HUD/Items/FusesLeftIcon", "HUD/Items/ShellsLeftIcon", "HUD/Controls/SixthSenseButton", "HUD/Items/CrowbarIcon"},
         {}},
        {{{"nursekeycollected", 1}, {"mainkey", 1}},
         {"HUD/Items/MainKeyIcon", "World/FinalLight"},
         {"HUD/Items/NurseKeyIcon", "World/NormalLight", "World/MainKey"}},
    };
    for (const Case& c : cases) {
        GameWorld fresh;
        for (auto [k, v] : c.stored) fresh.prefs().SetInt(k, v);
        ASSERT_EQ(fresh.Load("game_day"), "");
        for (const char* p : c.shown) EXPECT_TRUE(fresh.Find(p)->ActiveSelf()) << p;
        for (const char* p : c.hidden) EXPECT_FALSE(fresh.Find(p)->ActiveSelf()) << p;
    }
    // The three counts differ, so a counter fed from the wrong key would show the wrong number.
    GameWorld counts;
    counts.prefs().SetInt("fusescollected", 2);
    counts.prefs().SetInt("shellcount", 3);
    counts.prefs().SetInt("sixthsensecount", 1);
    ASSERT_EQ(counts.Load("game_day"), "");
    EXPECT_EQ(counts.Get<Text>("HUD/Items/FusesLeftIcon/Count")->GetText(), "2");
    EXPECT_EQ(counts.Get<Text>("HUD/Items/ShellsLeftIcon/Count")->GetText(), "3");
    EXPECT_EQ(counts.Get<Text>("HUD/Controls/SixthSenseButton/Count")->GetText(), "1");
}

TEST_F(DayTest, NoScareWindowBeforeTheFirstDelayAndPauseHoldsIt) {
    StartDay();
    EXPECT_FALSE(game->getScare());
    // Knock scares are open from the start, unlike the paced scares, which wait for a first delay.
    EXPECT_TRUE(game->getKnockScareStatus());
    w.Seconds(10.0f);
    game->TogglePause();
    // Longer than the latest opening at 249 s, so a delay that ran on through the pause would be
    // over by now.
    w.Seconds(400.0f);  // paused: game time stands still
    EXPECT_FALSE(game->getScare());
    game->TogglePause();
    w.Seconds(139.0f);  // 149 s of play: the earliest opening is 150 s
    EXPECT_FALSE(game->getScare());
    w.Seconds(101.0f);  // 250 s: the latest is 249 s
    EXPECT_TRUE(game->getScare());
    // Using the window closes it and starts a new delay: still shut 199 s later, open again by 300
    // s.
    game->triggerScare();
    EXPECT_FALSE(game->getScare());
    w.Seconds(199.0f);
    EXPECT_FALSE(game->getScare());
    w.Seconds(101.0f);
    EXPECT_TRUE(game->getScare());
    // The knock has a shorter delay of its own: still shut after 119 s and open again by 145 s
    // (119 + 26).
    game->triggerKnockScare();
    w.Seconds(119.0f);
    EXPECT_FALSE(game->getKnockScareStatus());
    w.Seconds(26.0f);
    EXPECT_TRUE(game->getKnockScareStatus());
}

// Losing focus mid-day opens the pause menu as the pause button would, but counts no advert; it
// does nothing over the banner or when already paused, and Resume gives the day back.
TEST_F(DayTest, LosingFocusMidDayOpensThePauseMenuWithoutAnAdvert) {
    StartDay();
    w.runtime->engine->ApplicationFocus(false);
    w.Frames(1);
    EXPECT_FALSE(w.Active("HUD/PauseMenu")) << "the banner is still on: no controls, no pause";
    w.Seconds(8.0f);
    ASSERT_TRUE(w.Active("HUD/Controls"));
    // Taken as a baseline because only the difference matters: losing focus must add 0 and the
    // player's own pause 1.
    const int adverts = w.prefs().GetInt("adcounter", 0);
    w.runtime->engine->ApplicationFocus(false);
    // The second loss must not act as a toggle, which would close the menu again and let the day
    // run on unattended.
    w.runtime->engine->ApplicationFocus(false);  // focus lost, then minimised
    EXPECT_TRUE(w.Active("HUD/PauseMenu"));
    EXPECT_FALSE(w.Active("HUD/Controls"));
    EXPECT_EQ(w.time().timeScale, 0.0f);
    EXPECT_EQ(w.prefs().GetInt("adcounter", 0), adverts) << "a pause the player did not ask for";
    w.runtime->engine->ApplicationFocus(true);
    EXPECT_TRUE(w.Active("HUD/PauseMenu")) << "the menu waits for the player";
    game->TogglePause();
    EXPECT_FALSE(w.Active("HUD/PauseMenu"));
    EXPECT_EQ(w.time().timeScale, 1.0f);
    game->TogglePause();  // the player's own pause counts
    EXPECT_EQ(w.prefs().GetInt("adcounter", 0), adverts + 1);
}

// Scripts open the paced-scare window at once instead of waiting out the first delay.
TEST_F(DayTest, ResetScareOperationOpensTheScareWindow) {
    StartDay();
    ASSERT_FALSE(game->getScare());
    w.Call("Game", "ResetScare");
    EXPECT_TRUE(game->getScare());
    // A window opened by the reset is used up like one that opened by itself.
    game->triggerScare();
    EXPECT_FALSE(game->getScare());
}

TEST_F(DayTest, PauseHoldsTheBanner) {
    StartDay();
    w.Seconds(2.0f);
    game->TogglePause();
    w.Seconds(30.0f);
    EXPECT_TRUE(w.Active("HUD/DayText"));
    // With no days stored, the count starts at 0 and the banner reads Day 1.
    EXPECT_EQ(w.Get<Text>("HUD/DayText")->GetText(), "Day 1");
    game->TogglePause();
    // 2.0 s before the pause and 3.4 s after it make 5.4 s, and the next step reaches 5.6 s. The
    // 30 s between them must not count.
    w.Seconds(3.4f);  // the banner goes at 5.5 s of game time
    EXPECT_TRUE(w.Active("HUD/DayText"));
    w.Seconds(0.2f);
    EXPECT_FALSE(w.Active("HUD/DayText"));
}

TEST_F(DayTest, TestActivationWritesAWellEquippedState) {
    StartDay();
    w.Call("Game", "TestActivation");
    // The default of -1 makes a key that was not written fail, as none of the expected values is
    // -1.
    for (auto [k, v] : std::vector<std::pair<const char*, int>>{{"crowbarcollected", 1}, {"fuelplaced", 1},
                                                               {"fuelcollected", 1}, {"fusescollected", 3},
                                                               {"shellcount", 3}, {"sixthsensecount", 3},
                                                               {"guncollected", 1}, {"mainhallfuse", 1}})
        EXPECT_EQ(w.prefs().GetInt(k, -1), v) << k;
    EXPECT_FALSE(w.Find("HUD/Items/CrowbarIcon")->ActiveSelf());  // only the next day shows it
}

// Deaths at each difficulty and day: the day count, or the wipe on the budget's last day.
TEST_F(DayTest, DayBudgetByDifficulty) {
    struct Case {
        int difficulty, days;
        int daysAfter;
        bool wiped;
    };
    // Difficulties 0 and 3 never spend a day in these cases. Difficulty 1 has ten days: a death
    // with 8 stored makes 9, and one with 9 stored wipes back to 0. Difficulty 2 has five: 3
    // becomes 4, and 4 wipes.
    const Case cases[] = {
        {0, 0, 0, false}, {0, 12, 12, false}, {3, 9, 9, false}, {1, 0, 1, false}, {1, 8, 9, false},
        {1, 9, 0, true},  {2, 3, 4, false},   {2, 4, 0, true},
    };
    for (const Case& c : cases) {
        GameWorld day;
        day.prefs().SetInt("difficulty", c.difficulty);
        day.prefs().SetInt("days", c.days);
        // The shells stand for the player's progress, which a wipe clears to 0. The keys firsttime
        // and difficulty must come through it unchanged.
        day.prefs().SetInt("shellcount", 2);
        day.prefs().SetInt("firsttime", 1);
        ASSERT_EQ(day.Load("game_day"), "");
        day.Seconds(8.0f);
        day.Call("Player", "Die");
        // No time passes after Die, so the new count has to be in the store at once and not only
        // when the death screen appears.
        EXPECT_EQ(day.prefs().GetInt("days", -1), c.daysAfter) << c.difficulty << "/" << c.days;
        EXPECT_EQ(day.prefs().GetInt("shellcount", -1), c.wiped ? 0 : 2) << c.difficulty << "/" << c.days;
        EXPECT_EQ(day.Find("HUD/DaysWarningText")->ActiveSelf(), c.wiped) << c.difficulty << "/" << c.days;
        EXPECT_EQ(day.prefs().GetInt("firsttime", -1), 1);
        EXPECT_EQ(day.prefs().GetInt("difficulty", -1), c.difficulty);
    }
}

TEST_F(DayTest, DeathScreenEightSecondsAfterTheDeathWithOrWithoutAnAdvert) {
    for (bool loaded : {false, true}) {
        GameWorld day;
        ASSERT_EQ(day.Load("game_day"), "");
        // Decides whether an advert is ready before the death asks for one; the screens must keep
        // the same times either way.
        static_cast<LocalAds&>(*day.runtime->MutableServices().ads).SetScriptedFill(loaded);
        day.Seconds(8.0f);
        day.Call("Player", "Die");
        // The steps add up from the death: 4.4 s and 4.6 s lie around the dead text, 7.9 s and
        // 8.05 s around the death screen.
        day.Seconds(4.4f);
        EXPECT_TRUE(day.Active("HUD/BlackScreen"));
        EXPECT_FALSE(day.Active("HUD/DeadText"));
        day.Seconds(0.2f);
        EXPECT_TRUE(day.Active("HUD/DeadText"));
        day.Seconds(3.3f);
        EXPECT_FALSE(day.Active("HUD/DeathScreen")) << loaded;
        day.Seconds(0.15f);
        EXPECT_TRUE(day.Active("HUD/DeathScreen")) << loaded;
        EXPECT_EQ(day.runtime->MutableServices().ads->InterstitialsShown(), loaded ? 1 : 0);
        EXPECT_EQ(day.Active("HUD/Interstitial"), loaded);
    }
}

// Turns the whole store into one string, so a single comparison notices a key that was added,
// removed or changed.
std::string Dump(const Prefs& p) {
    std::string out;
    for (const auto& e : p.All()) out += e.key + "=" + std::to_string(e.isFloat ? e.floatValue : e.intValue) + ";";
    return out;
}

// The first integer draw of a fresh generator with this seed falls in [lo, hi).
uint64_t SeedDrawing(int lo, int hi) {
    // Tries seeds from 1 upwards and has no upper limit, so the caller must pass a range that a
    // draw from Range(0, 100) can hit, or the loop does not end.
    for (uint64_t s = 1;; ++s) {
        Random r(s);
        const int v = r.Range(0, 100);
        if (v >= lo && v < hi) return s;
    }
}

TEST_F(DayTest, EndPanelTimingsOfBothEndings) {
    // Draws in [lo, hi) choose the ending. From 96 up the panel comes after 10 s, below 96 after
    // 21.5 s; {96, 97} and {95, 96} force exactly 96 and 95. The advert must not shift either
    // time.
    struct Case {
        int lo, hi;
        float panelAt;
        bool loaded;
    };
    // 95 and 96 are the draws either side of the boundary.
    for (const Case& c : {Case{96, 100, 10.0f, false}, Case{96, 100, 10.0f, true}, Case{0, 96, 21.5f, false},
                          Case{0, 96, 21.5f, true}, Case{96, 97, 10.0f, false}, Case{95, 96, 21.5f, false}}) {
        GameWorld day;
        day.prefs().SetInt("difficulty", 0);
        ASSERT_EQ(day.Load("game_day"), "");
        static_cast<LocalAds&>(*day.runtime->MutableServices().ads).SetScriptedFill(c.loaded);
        // Taken after loading, so anything the day's start may store is already in it and only the
        // victory is measured.
        const std::string before = Dump(day.prefs());
        // Seeded right before Win, with no frame in between, so that the draw for the ending is
        // the first one from this seed. Any earlier draw would use up the chosen number.
        day.runtime->engine->GetRandom().Seed(SeedDrawing(c.lo, c.hi));
        day.Call("Player", "Win");
        EXPECT_FALSE(day.Active("HUD/Controls"));
        day.Seconds(c.panelAt - 0.1f);
        EXPECT_FALSE(day.Active("HUD/EndTextWithButton")) << c.panelAt;
        EXPECT_TRUE(day.Active("HUD/SurvivedText")) << c.panelAt;
        // Moves from 0.1 s before the panel to 0.05 s after it, where the survived text has to
        // give way.
        day.Seconds(0.15f);
        EXPECT_TRUE(day.Active("HUD/EndTextWithButton")) << c.panelAt;
        EXPECT_FALSE(day.Active("HUD/SurvivedText"));
        EXPECT_EQ(day.runtime->MutableServices().ads->InterstitialsShown(), c.loaded ? 1 : 0);
        EXPECT_EQ(Dump(day.prefs()), before);  // a victory writes nothing
    }
}

TEST_F(DayTest, PausingTwiceReturnsToPlay) {
    StartDay();
    w.Seconds(8.0f);
    game->TogglePause();
    EXPECT_EQ(w.time().timeScale, 0.0f);
    EXPECT_FALSE(w.Active("HUD/Controls"));
    EXPECT_TRUE(w.Active("HUD/PauseMenu"));
    // Nothing is stored, so the slider shows the default of 0.25. The -1 read back on the next
    // line proves that opening the menu did not write that default as if the player had chosen it.
    EXPECT_FLOAT_EQ(w.Get<Slider>("HUD/PauseMenu/Sensitivity")->Value(), 0.25f);
    EXPECT_FLOAT_EQ(w.prefs().GetFloat("sensitivity", -1.0f), -1.0f);  // showing it stores nothing
    EXPECT_FALSE(w.Get<FirstPersonController>("Player")->Enabled()) << "the player moves while paused";
    game->TogglePause();
    EXPECT_EQ(w.time().timeScale, 1.0f);
    EXPECT_TRUE(w.Active("HUD/Controls"));
    EXPECT_FALSE(w.Active("HUD/PauseMenu"));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(w.Get<FirstPersonController>("Player")->Enabled()) << "resuming did not give the movement back";
}

TEST_F(DayTest, FreezeSilencesUntilUnfrozenEvenThroughAPause) {
    StartDay();
    w.Seconds(8.0f);
    game->FreezeTime();
    EXPECT_EQ(w.time().timeScale, 0.0f);
    // A freeze stops time and sound but leaves the controls up, unlike a pause, which hides them.
    EXPECT_TRUE(w.Active("HUD/Controls"));
    AudioListener& listener = *w.runtime->MutableServices().listener;
    EXPECT_EQ(listener.Volume(), 0.0f);
    game->TogglePause();
    game->TogglePause();
    // Resuming from the pause sets time running again even though the freeze was not lifted, but
    // the sound stays off until UnfreezeTime.
    EXPECT_EQ(w.time().timeScale, 1.0f);
    EXPECT_EQ(listener.Volume(), 0.0f);
    game->UnfreezeTime();
    EXPECT_EQ(listener.Volume(), 1.0f);
}

TEST_F(DayTest, RestartFromThePauseMenuStartsTheNextDayUnpaused) {
    w.prefs().SetInt("difficulty", 0);
    StartDay();
    // Pausing first leaves the time scale at 0, which the restart must undo or the new day would
    // stand still.
    game->TogglePause();
    game->RestartLevel();
    w.Frames(5);
    EXPECT_EQ(w.time().timeScale, 1.0f);
    // The restart puts a new scene in place, so the controller is looked up again instead of using
    // the game pointer from the old one.
    GameControl* next = w.First<GameControl>();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->IsPaused());
    EXPECT_FALSE(w.Active("HUD/PauseMenu"));
}

}  // namespace
