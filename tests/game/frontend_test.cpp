// Display settings and advert pacing.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/QualitySetter.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "runtime/ads/LocalAds.h"
#include "runtime/render/HeadlessDisplay.h"

namespace {

// Drives the settings scene through the runtime's own display and advert services, and reads back
// from them what the game asked for. Start can be called repeatedly in one test: each call is
// another scene start over the same store, while Restart begins a new run.
struct SettingsTest : ::testing::Test {
    GameWorld w;
    void Start() { ASSERT_EQ(w.Load("game_settings"), ""); }
    QualitySetter& quality() { return *w.First<QualitySetter>(); }
    // The cast gives access to what HeadlessDisplay records beyond the Display interface. It is
    // unchecked, so whatever stands in the services must derive from HeadlessDisplay, as
    // WindowedDisplay below does.
    HeadlessDisplay& display() { return static_cast<HeadlessDisplay&>(*w.runtime->MutableServices().display); }
    LocalAds& ads() { return static_cast<LocalAds&>(*w.runtime->MutableServices().ads); }
    // Reads a row of numbered buttons, one flag for each: row Q with a count of 3 looks at
    // Panel/Q0, Panel/Q1 and Panel/Q2.
    std::vector<bool> Marks(const char* row, int count = 3) {
        std::vector<bool> out;
        for (int i = 0; i < count; ++i)
            out.push_back(QualitySetter::IsMarked(w.Get<Button>(std::string("Panel/") + row + std::to_string(i))));
        return out;
    }
};

TEST_F(SettingsTest, AFreshInstallRunsAtTheDisplaysResolutionAndTheTopLevel) {
    Start();
    EXPECT_EQ(display().RequestedResolution().width, 1280);
    EXPECT_EQ(display().RequestedResolution().height, 720);
    EXPECT_TRUE(display().FullScreen());
    EXPECT_EQ(display().QualityLevel(), 3);
    EXPECT_TRUE(display().CostlyChangesApplied());
    EXPECT_EQ(w.prefs().GetInt("resolution", -1), 2);  // written back at every start
    // Marks only reads the buttons, so both rows are brought up to date before it is called.
    quality().SetQualityButtons();
    quality().SetResolutionButtons();
    EXPECT_EQ(Marks("Q"), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Marks("R"), (std::vector<bool>{false, false, true}));
}

// The level chosen is the level applied, at once and at the next start; the store keeps choice + 1.
TEST_F(SettingsTest, GraphicsChoicesComeBackAsChosen) {
    struct Case {
        int choice, level, stored;
    };
    // Three choices map onto levels 0, 1 and 3; level 2 is never chosen. A choice above 2 counts
    // as the top one: 7 gives level 3 and is stored as 3, not 8.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 2}, Case{2, 3, 3}, Case{7, 3, 3}}) {
        Start();
        quality().SetGraphics(c.choice);
        EXPECT_EQ(display().QualityLevel(), c.level) << c.choice;
        // A change made in play leaves the costly changes out; they are applied when a scene
        // starts on a fresh install or in a new run.
        EXPECT_FALSE(display().CostlyChangesApplied());
        EXPECT_EQ(w.prefs().GetInt("quality", -1), c.stored) << c.choice;
        Start();  // the next scene start
        EXPECT_EQ(display().QualityLevel(), c.level) << c.choice;
        quality().SetQualityButtons();
        std::vector<bool> expected(3, false);
        // The choice is limited as the setter limits it, so 7 expects the mark on the third button
        // and the index stays inside the vector.
        expected[std::min(c.choice, 2)] = true;
        EXPECT_EQ(Marks("Q"), expected) << c.choice;
    }
}

TEST_F(SettingsTest, MarkingAChoiceUnmarksThePreviousOne) {
    Start();
    quality().SetGraphics(0);
    // The row is refreshed after the first choice too, so there is an old mark for the second
    // refresh to clear.
    quality().SetQualityButtons();
    quality().SetGraphics(1);
    quality().SetQualityButtons();
    EXPECT_EQ(Marks("Q"), (std::vector<bool>{false, true, false}));
    quality().SetResolution(0);
    quality().SetResolutionButtons();
    quality().SetResolution(1);
    quality().SetResolutionButtons();
    EXPECT_EQ(Marks("R"), (std::vector<bool>{false, true, false}));
}

TEST_F(SettingsTest, ResolutionChoices) {
    struct Case {
        int res, width, height;
    };
    // Choices 1 and 2 give the same size here because this display is itself 1280 by 720; the
    // stored number is what tells them apart. A larger display further down separates the two.
    for (const Case& c : {Case{0, 800, 450}, Case{1, 1280, 720}, Case{2, 1280, 720}}) {
        Start();
        quality().SetResolution(c.res);
        EXPECT_EQ(display().RequestedResolution().width, c.width) << c.res;
        EXPECT_EQ(display().RequestedResolution().height, c.height) << c.res;
        EXPECT_EQ(w.prefs().GetInt("resolution", -1), c.res);
        Start();
        EXPECT_EQ(display().RequestedResolution().width, c.width) << "restart " << c.res;
    }
    // Sets up a known 800 and a stored 0, and the next line bends the aspect to 1, so it is clear
    // that choice 5 restores 16:9 and touches neither the resolution nor the store.
    quality().SetResolution(0);
    w.Get<Camera>("Camera")->aspect = 1.0f;
    quality().SetResolution(5);  // only the camera's aspect
    EXPECT_EQ(display().RequestedResolution().width, 800);
    EXPECT_EQ(w.prefs().GetInt("resolution", -1), 0);
    EXPECT_FLOAT_EQ(w.Get<Camera>("Camera")->aspect, 16.0f / 9.0f);
}

TEST_F(SettingsTest, PacedAdvertOnTheFifthRequestCountedAcrossRuns) {
    Start();
    ads().SetScriptedFill(true);
    w.First<AdManager>()->ShowInterstitial();
    w.First<AdManager>()->ShowInterstitial();
    EXPECT_EQ(w.prefs().GetInt("adcounter", -1), 2);
    // Two requests are counted before the restart. The third and fourth, after it, show nothing,
    // and the fifth shows the advert and sets the count back to 0; a count kept only in memory
    // would have reached just 3 by then.
    w.Restart();
    Start();
    ads().SetScriptedFill(true);
    for (int i = 0; i < 2; ++i) w.First<AdManager>()->ShowInterstitial();
    EXPECT_EQ(ads().InterstitialsShown(), 0);
    EXPECT_FALSE(w.Active("Interstitial"));
    w.First<AdManager>()->ShowInterstitial();
    EXPECT_EQ(ads().InterstitialsShown(), 1);
    EXPECT_EQ(w.prefs().GetInt("adcounter", -1), 0);
    EXPECT_TRUE(w.Active("Interstitial"));
    EXPECT_EQ(w.Get<Text>("Interstitial/Message")->GetText(), "Try ghost mode.");
    w.Call("Interstitial", "Close");
    EXPECT_FALSE(w.Active("Interstitial"));
}

TEST_F(SettingsTest, WithNoAdvertLoadedTheCountGrowsAndTheNextLoadedRequestShows) {
    Start();
    ads().SetScriptedFill(false);  // a build with an advertising key would fill
    // Seven requests pass the mark of five without an advert and without a reset. The eighth, once
    // one is loaded, shows at once, so the pacing asks for at least five requests and not for an
    // exact multiple.
    for (int i = 0; i < 7; ++i) w.First<AdManager>()->ShowInterstitial();
    EXPECT_EQ(w.prefs().GetInt("adcounter", -1), 7);
    EXPECT_EQ(ads().InterstitialsShown(), 0);
    ads().SetScriptedFill(true);
    w.First<AdManager>()->ShowInterstitial();
    EXPECT_EQ(ads().InterstitialsShown(), 1);
    EXPECT_EQ(w.prefs().GetInt("adcounter", -1), 0);
    // The count is 0 at this point, so a paced request would show nothing. This one shows
    // regardless and leaves the count alone.
    w.First<AdManager>()->ShowInterstitialAbrupt();
    EXPECT_EQ(ads().InterstitialsShown(), 2);
    EXPECT_EQ(w.prefs().GetInt("adcounter", -1), 0);
}

TEST(AppKey, OnlyFortyEightLowerCaseHexDigitsCount) {
    const std::string good(48, 'a');
    EXPECT_TRUE(IsValidAppKey(good));
    EXPECT_TRUE(IsValidAppKey("0123456789abcdef0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(IsValidAppKey(""));
    // One digit too few and, below, one too many: the length must be exactly 48.
    EXPECT_FALSE(IsValidAppKey(std::string(47, 'a')));
    EXPECT_FALSE(IsValidAppKey(std::string(49, 'a')));
    EXPECT_FALSE(IsValidAppKey("0123456789ABCDEF0123456789abcdef0123456789abcdef"));
    // A single g among 47 good digits is enough to refuse the key.
    EXPECT_FALSE(IsValidAppKey("0123456789abcdeg0123456789abcdef0123456789abcdef"));
}

TEST(AppKey, WithoutAValidKeyTheHouseProviderNeverFills) {
    GameWorld w;
    LocalAds& ads = static_cast<LocalAds&>(*w.runtime->MutableServices().ads);
    // The order matters: nothing is loaded before Initialize, nor after it with a bad key, and
    // only the valid key at the end fills. SetScriptedFill is left alone so that the key alone
    // decides.
    EXPECT_FALSE(ads.IsInterstitialLoaded());  // not initialised
    ads.Initialize("not a key", false);
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    // Showing with nothing loaded must not count as an advert shown.
    ads.ShowInterstitial();
    EXPECT_EQ(ads.InterstitialsShown(), 0);
    ads.Initialize(std::string(48, 'f'), false);
    EXPECT_TRUE(ads.IsInterstitialLoaded());
}

// A window smaller than the display it is on, as on a desktop.
class WindowedDisplay : public HeadlessDisplay {
public:
    // The two sizes differ on purpose: code that took full resolution from the window would ask
    // for 640 by 360 instead of 1920 by 1080.
    Resolution ScreenSize() const override { return {640, 360}; }
    Resolution CurrentResolution() const override { return {1920, 1080}; }
};

TEST_F(SettingsTest, FullResolutionIsTheDisplaysNotTheWindows) {
    WindowedDisplay windowed;
    // The runtime's own display is kept to be put back at the end, because windowed is a local and
    // is destroyed before the fixture's world. The swap comes before Start, which already applies
    // a resolution.
    Display* own = w.runtime->MutableServices().display;
    w.runtime->MutableServices().display = &windowed;
    Start();  // a fresh install starts at full resolution
    EXPECT_EQ(windowed.RequestedResolution().width, 1920);
    EXPECT_EQ(windowed.RequestedResolution().height, 1080);
    // Leaves full resolution first, so that choosing it again has something to change.
    quality().SetResolution(0);
    quality().SetResolution(2);
    EXPECT_EQ(windowed.RequestedResolution().width, 1920);
    EXPECT_EQ(windowed.RequestedResolution().height, 1080);
    w.runtime->MutableServices().display = own;
}

// A new run has a new display, at the display's own starting values; the choices must come from the store.
// Automatic (the default) and three fixed scales, applied at once and at the next start; a choice
// out of range changes nothing, and a stored one out of range starts automatic.
TEST_F(SettingsTest, RenderScaleChoicesComeBackAsChosen) {
    Start();
    // A scale of 0 stands for automatic; it is the first of the four buttons.
    EXPECT_EQ(display().RenderScale(), 0.0f);
    quality().SetRenderScaleButtons();
    EXPECT_EQ(Marks("S", 4), (std::vector<bool>{true, false, false, false}));
    struct Case {
        int choice;
        float scale;
    };
    for (const Case& c : {Case{1, 0.5f}, Case{2, 0.75f}, Case{3, 1.0f}, Case{0, 0.0f}}) {
        // The formula gives a valid choice other than the one tested: 1 gives 2, 2 gives 3, 3
        // gives 1 and 0 gives 1. The next call therefore always has a real change to make.
        quality().SetRenderScale(1 + c.choice % 3);  // something else first
        quality().SetRenderScale(c.choice);
        EXPECT_EQ(display().RenderScale(), c.scale) << c.choice;
        EXPECT_EQ(w.prefs().GetInt("renderscale", -1), c.choice);
        // 0.3 matches none of the choices, so the scale checked after Start must have been applied
        // again from the store.
        display().SetRenderScale(0.3f);  // not what was chosen
        Start();
        EXPECT_EQ(display().RenderScale(), c.scale) << c.choice;
        quality().SetRenderScaleButtons();
        std::vector<bool> expected(4, false);
        expected[c.choice] = true;
        EXPECT_EQ(Marks("S", 4), expected) << c.choice;
    }
    // Choice 2 sets a known state; 4 and -1 lie just outside 0..3 and must leave both the store
    // and the scale of 0.75 as they are.
    quality().SetRenderScale(2);
    quality().SetRenderScale(4);
    quality().SetRenderScale(-1);
    EXPECT_EQ(w.prefs().GetInt("renderscale", -1), 2);
    EXPECT_EQ(display().RenderScale(), 0.75f);
    // Written past the setter, which would have refused it, to see how the scene's start treats
    // such a value.
    w.prefs().SetInt("renderscale", 9);
    Start();
    EXPECT_EQ(display().RenderScale(), 0.0f);
}

TEST_F(SettingsTest, TheStoredChoicesAreAppliedByTheNextRun) {
    struct Case {
        int graphics, level, res, width;
    };
    for (const Case& c : {Case{0, 0, 0, 800}, Case{1, 1, 1, 1280}, Case{2, 3, 2, 1280}}) {
        Start();
        quality().SetGraphics(c.graphics);
        quality().SetResolution(c.res);
        w.Restart();
        // Picks a level other than the expected one, 0 when 3 is expected and 3 otherwise.
        // Together with the 320 by 200 below, it makes sure that the values checked after Start
        // come from the store and not from the new display's starting state.
        display().SetQualityLevel(c.level == 3 ? 0 : 3, false);  // not what was chosen
        display().SetResolution(320, 200, false);
        Start();
        EXPECT_EQ(display().QualityLevel(), c.level) << c.graphics;
        EXPECT_TRUE(display().CostlyChangesApplied()) << c.graphics;
        EXPECT_EQ(display().RequestedResolution().width, c.width) << c.res;
        EXPECT_TRUE(display().FullScreen());
    }
}

}  // namespace
