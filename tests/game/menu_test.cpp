// The front end: the intro, the main menu and its new game, Continue and start button, and the
// connectivity gate, on the game's own scenes.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "GameWorld.h"
#include "game/frontend/MenuController.h"
#include "game/gameflow/GameControl.h"
#include "platform/Prefs.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "runtime/net/HostNetwork.h"
#include "runtime/render/HeadlessDisplay.h"

namespace {

// Counts the loads the scene's behaviours ask for and hands them to the engine.
class CountingLoader : public SceneLoader {
public:
    explicit CountingLoader(SceneLoader& engine) : engine_(engine) {}
    std::shared_ptr<SceneLoad> LoadAsync(const std::string& name) override {
        ++calls;
        return engine_.LoadAsync(name);
    }
    const std::string& ActiveSceneName() const override { return engine_.ActiveSceneName(); }
    int calls = 0;

private:
    SceneLoader& engine_;
};

// Keeps every load unfinished until the test says it is ready: a slow device.
class HeldLoader : public SceneLoader {
public:
    std::shared_ptr<SceneLoad> LoadAsync(const std::string& name) override {
        auto load = std::make_shared<SceneLoad>();
        load->sceneName = name;
        loads.push_back(load);
        return load;
    }
    const std::string& ActiveSceneName() const override { return name_; }
    std::vector<std::shared_ptr<SceneLoad>> loads;

private:
    std::string name_ = "Launch";
};

const char* const PROGRESS_KEYS[] = {"days", "nursekeycollected", "mainkey", "fusescollected", "sixthsensecount",
                                     "shellcount", "crowbarcollected", "guncollected", "fuelcollected",
                                     "antinurseshellcollected", "generatorup", "fuelplaced", "placedfuses",
                                     "mainhallfuse", "bulletgenerationallowed"};

struct FrontEnd : ::testing::Test {
    GameWorld w;
    std::string Scene() const { return w.runtime->engine->ActiveSceneName(); }
    HostNetwork& network() { return static_cast<HostNetwork&>(*w.runtime->MutableServices().network); }
    MenuController& menu() { return *w.First<MenuController>(); }
    void Set(const std::string& key, int v) { w.prefs().SetInt(key, v); }
    int Get(const std::string& key) { return w.prefs().GetInt(key, -1); }
    // The ready game scene behind the menu, then the start button.
    void PressStart() {
        w.Frames(3);
        ASSERT_TRUE(w.Active("UI/LoadingScreen/StartLevelButton"));
        w.Call("Menu", "StartLevel");
        w.Frames(1);
        ASSERT_EQ(Scene(), "MainGame");
    }
    std::map<std::string, Prefs::Entry> Store() const {
        std::map<std::string, Prefs::Entry> out;
        for (const Prefs::Entry& e : w.prefs().All()) out[e.key] = e;
        return out;
    }
};

TEST_F(FrontEnd, ContinueOnlyOnceAGameWasStartedAndNewGameAsksFirstThen) {
    struct Case {
        int firstTime;
        bool cont, surety, difficulty;
    };
    for (const Case& c : {Case{-1, false, false, true}, Case{0, false, false, true}, Case{1, true, true, false}}) {
        if (c.firstTime >= 0) Set("firsttime", c.firstTime);
        ASSERT_EQ(w.Load("Menu"), "");
        EXPECT_EQ(w.Active("UI/Main/Continue"), c.cont) << c.firstTime;
        menu().CheckNewGame();
        EXPECT_EQ(w.Active("UI/SuretyBox"), c.surety) << c.firstTime;
        EXPECT_EQ(w.Active("UI/DifficultyBox"), c.difficulty) << c.firstTime;
    }
}

// The confirmation writes "firsttime" 0 at once: leaving before a difficulty is chosen keeps the
// old progress in the store, but the next run offers no Continue.
TEST_F(FrontEnd, ConfirmingANewGameForgetsTheStartedOneAtOnce) {
    Set("firsttime", 1);
    Set("shellcount", 2);
    Set("brightnesschecked", 1);  // a returning player: no first-launch panel over the menu
    ASSERT_EQ(w.Load("Menu"), "");
    w.Seconds(2.1f);
    ASSERT_EQ(w.Script("frontend_confirm.nws"), 0);
    EXPECT_EQ(Get("firsttime"), 0);
    EXPECT_FALSE(w.Active("UI/Main/Continue"));
    EXPECT_TRUE(w.Active("UI/DifficultyBox"));  // on to the choice, as on a first run
    w.Restart();
    ASSERT_EQ(w.Load("Menu"), "");
    EXPECT_EQ(Get("shellcount"), 2);
    EXPECT_FALSE(w.Active("UI/Main/Continue"));
}

TEST_F(FrontEnd, ANewGameClearsTheProgressAndStoresTheChosenDifficultyOnly) {
    struct Case {
        int argument, stored;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{7, 2}, Case{-1, 2}}) {
        for (const char* key : PROGRESS_KEYS) Set(key, 1);
        Set("firsttime", 1);
        Set("crowbarrandom", 3);
        Set("quality", 1);
        Set("resolution", 0);
        Set("adcounter", 4);
        w.prefs().SetFloat("sensitivity", 0.7f);
        ASSERT_EQ(w.Load("Menu"), "");
        menu().SetDifficulty(c.argument);
        menu().StartNewGame();
        EXPECT_EQ(Get("difficulty"), c.stored) << c.argument;
        for (const char* key : PROGRESS_KEYS) EXPECT_EQ(Get(key), 0) << key;
        EXPECT_EQ(Get("firsttime"), 1);
        EXPECT_EQ(Get("crowbarrandom"), 3);
        EXPECT_EQ(Get("quality"), 1);
        EXPECT_EQ(Get("resolution"), 0);
        EXPECT_EQ(Get("adcounter"), 4);
        EXPECT_FLOAT_EQ(w.prefs().GetFloat("sensitivity", 0.0f), 0.7f);
    }
}

TEST_F(FrontEnd, AfterTheBudgetRanOutContinueStartsDayOneWithNothingCollected) {
    Set("firsttime", 1);
    Set("difficulty", 1);
    Set("days", 9);
    Set("shellcount", 2);
    Set("crowbarcollected", 1);
    ASSERT_EQ(w.Load("MainGame"), "");
    w.Seconds(7.5f);
    w.First<GameControl>()->AfterDeath();  // the death on the tenth day
    w.Seconds(8.5f);
    ASSERT_TRUE(w.Active("HUD/DeathScreen"));
    w.Call("Game", "LoadMenu");
    w.Frames(3);
    ASSERT_EQ(Scene(), "Menu");
    EXPECT_TRUE(w.Active("UI/Main/Continue"));
    w.Call("Menu", "ContinueGame");
    PressStart();
    w.Seconds(2.0f);
    EXPECT_EQ(w.Get<Text>("HUD/DayText")->GetText(), "Day 1");
    EXPECT_FALSE(w.Active("HUD/Items/ShellsLeftIcon"));
    EXPECT_FALSE(w.Active("HUD/Items/CrowbarIcon"));
}

TEST_F(FrontEnd, ContinueAfterAVictoryResumesWithTheMainKeyHeld) {
    Set("firsttime", 1);
    Set("difficulty", 0);
    Set("mainkey", 1);
    Set("nursekeycollected", 1);
    ASSERT_EQ(w.Load("Menu"), "");
    w.Call("Menu", "ContinueGame");
    PressStart();
    EXPECT_TRUE(w.Active("HUD/Items/MainKeyIcon"));
    EXPECT_FALSE(w.Active("HUD/Items/NurseKeyIcon"));
    EXPECT_TRUE(w.Active("World/FinalLight"));
    EXPECT_FALSE(w.Active("World/NormalLight"));
    EXPECT_EQ(Get("mainkey"), 1);
}

TEST_F(FrontEnd, TheLoadedGameWaitsForTheStartButtonForAsLongAsItTakes) {
    ASSERT_EQ(w.Load("Menu"), "");
    menu().SetDifficulty(1);
    menu().StartNewGame();
    EXPECT_TRUE(w.Active("UI/LoadingScreen/LoadingText"));
    EXPECT_FALSE(w.Active("UI/LoadingScreen/StartLevelButton"));
    w.Seconds(120.0f);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_FALSE(w.Active("UI/LoadingScreen/LoadingText"));
    EXPECT_TRUE(w.Active("UI/LoadingScreen/StartLevelButton"));
    w.Call("Menu", "StartLevel");
    w.Frames(1);  // the first frame after the press
    EXPECT_EQ(Scene(), "MainGame");
    EXPECT_EQ(Get("difficulty"), 1);
}

// The menu takes over at the later of the intro's end (4 s) and the menu being ready.
TEST(Intro, TheMenuTakesOverWhenTheIntroIsOverAndTheMenuIsReady) {
    for (const float readyAt : {0.5f, 3.0f, 6.0f, 9.5f}) {
        HeldLoader loader;
        GameWorld w;
        w.runtime->MutableServices().scenes = &loader;
        ASSERT_EQ(w.Load("Launch"), "");
        float allowedAt = -1.0f;
        for (int frame = 1; frame <= 12 * 60 && allowedAt < 0.0f; ++frame) {
            w.Frames(1);
            const float t = frame / 60.0f;
            if (frame < 2) continue;  // the loader waits one frame before it asks
            ASSERT_EQ(loader.loads.size(), 1u);
            EXPECT_EQ(loader.loads[0]->sceneName, "Menu");
            if (t >= readyAt) loader.loads[0]->progress = 0.9f;
            if (loader.loads[0]->allowSceneActivation) allowedAt = t;
        }
        EXPECT_NEAR(allowedAt, std::max(4.0f, readyAt), 2.5f / 60.0f) << readyAt;
        // Held on black after the second fade until the menu is ready.
        EXPECT_TRUE(w.Active("Card/BlackScreen"));
        EXPECT_FLOAT_EQ(w.Get<Image>("Card/BlackScreen")->color.a, 1.0f) << readyAt;
        w.runtime->MutableServices().scenes = w.runtime->engine.get();
    }
}

TEST_F(FrontEnd, AFastMenuIsShownFourSecondsAfterLaunch) {
    ASSERT_EQ(w.Load("Launch"), "");
    w.Seconds(1.5f);
    EXPECT_LT(w.Get<Image>("Card/BlackScreen")->color.a, 0.01f);  // the title card is showing
    w.Seconds(2.45f);
    EXPECT_EQ(Scene(), "Launch");
    w.Seconds(0.1f);
    EXPECT_EQ(Scene(), "Menu");
}

// A gated scene tests at its start and every 60 s; what was collected is already stored.
TEST_F(FrontEnd, LosingTheNetworkInAGatedSceneLeadsToTheNoNetworkScreenAtTheNextTest) {
    for (const char* scene : {"Menu", "MainGame"}) {
        network().Force(true);
        Set("shellcount", 2);
        ASSERT_EQ(w.Load(scene), "");
        w.Seconds(30.0f);
        network().Force(false);
        w.Seconds(29.5f);
        EXPECT_EQ(Scene(), scene);
        const auto before = Store();
        w.Seconds(1.0f);
        EXPECT_EQ(Scene(), "NoNetScene") << scene;
        EXPECT_EQ(Store().size(), before.size());
        for (const auto& [key, e] : Store()) EXPECT_EQ(e.intValue, before.at(key).intValue) << key;
        // Without a network at its start the scene goes at once.
        ASSERT_EQ(w.Load(scene), "");
        w.Frames(3);
        EXPECT_EQ(Scene(), "NoNetScene") << scene;
    }
}

TEST_F(FrontEnd, RetryDoesNothingWithoutANetworkAndLeadsToTheMenuWithOne) {
    Set("firsttime", 1);
    network().Force(false);
    ASSERT_EQ(w.Load("NoNetScene"), "");
    w.Call("Gate", "CheckNetwork");
    w.Seconds(5.0f);
    EXPECT_EQ(Scene(), "NoNetScene");
    network().Force(true);
    w.Seconds(120.0f);  // nothing runs by itself here
    EXPECT_EQ(Scene(), "NoNetScene");
    w.Call("Gate", "CheckNetwork");
    w.Frames(3);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_TRUE(w.Active("UI/Main/Continue"));
}

// Time carries across scenes; a menu reached with time stopped would wait forever on its fade.
TEST_F(FrontEnd, TheGateAndRetryStartTheNextSceneWithTimeRunning) {
    network().Force(false);
    w.time().timeScale = 0.0f;
    ASSERT_EQ(w.Load("Menu"), "");
    w.Frames(3);
    ASSERT_EQ(Scene(), "NoNetScene");
    EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f);
    w.time().timeScale = 0.0f;  // paused while the switch was under way
    network().Force(true);
    w.Call("Gate", "CheckNetwork");
    w.Frames(3);
    ASSERT_EQ(Scene(), "Menu");
    w.Seconds(2.1f);
    EXPECT_FALSE(w.Active("UI/BlackScreen"));
}

// A second tap while a load is under way: one load, and the first tap's choice stands.
TEST_F(FrontEnd, ASecondTapWhileALoadIsUnderWayIsIgnored) {
    struct Case {
        const char* what;
        const char* scene;
        std::function<void(GameWorld&)> tap;
        const char* lands;
    };
    int difficulty = 1;  // each tap chooses the next one
    const Case cases[] = {
        {"Continue", "Menu", [](GameWorld& g) { g.Call("Menu", "ContinueGame"); }, "Menu"},
        {"a difficulty", "Menu",
         [&difficulty](GameWorld& g) {
             g.First<MenuController>()->SetDifficulty(difficulty++);
             g.First<MenuController>()->StartNewGame();
         },
         "Menu"},
        {"next day", "MainGame", [](GameWorld& g) { g.Call("Game", "RestartLevel"); }, "MainGame"},
        {"main menu", "MainGame", [](GameWorld& g) { g.Call("Game", "LoadMenu"); }, "Menu"},
        {"retry", "NoNetScene", [](GameWorld& g) { g.Call("Gate", "CheckNetwork"); }, "Menu"},
    };
    for (const Case& c : cases) {
        Set("firsttime", 1);
        Set("shellcount", 2);
        CountingLoader counting(*w.runtime->engine);
        w.runtime->MutableServices().scenes = &counting;
        ASSERT_EQ(w.Load(c.scene), "");
        w.runtime->MutableServices().scenes = w.runtime->engine.get();
        c.tap(w);
        w.Frames(1);
        c.tap(w);
        w.Frames(1);
        c.tap(w);
        w.Frames(3);
        EXPECT_EQ(counting.calls, 1) << c.what;
        if (std::string(c.scene) == "Menu") {
            if (std::string(c.what) == "a difficulty") {
                EXPECT_EQ(Get("difficulty"), 1);
            }
            w.Call("Menu", "StartLevel");
            w.Frames(1);
            EXPECT_EQ(Scene(), "MainGame") << c.what;
        } else {
            EXPECT_EQ(Scene(), c.lands) << c.what;
        }
    }
}

// Two "next day" taps one frame apart used to leave a second load held forever, and every later
// scene change queued behind it.
TEST_F(FrontEnd, AfterADoubleTapOnNextDayLaterSceneChangesStillHappen) {
    ASSERT_EQ(w.Load("MainGame"), "");
    w.Call("Game", "RestartLevel");
    w.Frames(1);
    w.Call("Game", "RestartLevel");
    w.Frames(5);
    ASSERT_EQ(Scene(), "MainGame");
    w.Call("Game", "LoadMenu");
    w.Frames(5);
    EXPECT_EQ(Scene(), "Menu");
}

}  // namespace

// Quit is offered only where the game may close itself (a desktop window), and asks it to.
TEST_F(FrontEnd, QuitOnlyWhereTheGameMayCloseItselfAndItClosesIt) {
    auto& display = static_cast<HeadlessDisplay&>(*w.runtime->MutableServices().display);
    for (const bool desktop : {false, true}) {
        display.canQuit = desktop;
        display.quitRequested = false;
        Set("brightnesschecked", 1);
        ASSERT_EQ(w.Load("Menu"), "");
        w.Seconds(2.1f);
        EXPECT_EQ(w.Active("UI/Main/Quit"), desktop);
        w.Call("Menu", "Quit");
        EXPECT_EQ(display.quitRequested, desktop);
    }
}
