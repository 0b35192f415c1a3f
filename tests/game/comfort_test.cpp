// Brightness, field of view and the first-launch calibration: stored at once, applied live, kept
// across restarts and progress wipes.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/frontend/ComfortSettings.h"
#include "game/gameflow/ProgressKeys.h"
#include "game/player/MovementControls.h"
#include "game/frontend/QualitySetter.h"
#include "platform/Display.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Ui.h"

namespace {

// A new GameWorld for each test, so the first Start in a test finds no choices made by another
// one. Restart and a second Start then show what the store alone brings back.
struct ComfortTest : ::testing::Test {
    GameWorld w;
    void Start() { ASSERT_EQ(w.Load("game_comfort"), ""); }
    Display& display() { return *w.runtime->engine->GetServices().display; }
    Slider& slider(const std::string& path) { return *w.Get<Slider>(path); }
    // Reads the scene's camera and not the store, so a value that was saved but not applied is
    // noticed. The camera is looked up on each call because Start loads the scene anew.
    float fov() { return w.Get<Camera>("Camera")->fieldOfView; }
};

TEST_F(ComfortTest, AFreshInstallAsksForCalibrationAndLiftsTheDarkTones) {
    Start();
    EXPECT_TRUE(w.Active("Calibration"));
    EXPECT_NEAR(display().Gamma(), ComfortSettings::GammaOf(ComfortSettings::BRIGHTNESS_DEFAULT), 1e-5f);
    // A gamma above 1 lifts the dark tones; this bound keeps the default brightness from drifting
    // down to the neutral mark, where GammaOf gives 1.
    EXPECT_GT(display().Gamma(), 1.2f);
    EXPECT_FLOAT_EQ(slider("Pause/Brightness").Value(), ComfortSettings::BRIGHTNESS_DEFAULT);
    EXPECT_FLOAT_EQ(fov(), 62.0f) << "the scene's own field of view until the player picks one";
    // With nothing stored, the slider has to take its position from the camera, or it would show a
    // value that is not in use.
    EXPECT_FLOAT_EQ(slider("Pause/FieldOfView").Value(), 62.0f);
}

TEST_F(ComfortTest, GammaRisesWithBrightnessAndIsNeutralAtItsMark) {
    EXPECT_FLOAT_EQ(ComfortSettings::GammaOf(ComfortSettings::BRIGHTNESS_NEUTRAL), 1.0f);
    // Starting from 0 makes the first step demand a gamma above zero for brightness 0; each later
    // step must be strictly larger than the one before.
    float last = 0.0f;
    for (float b : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        EXPECT_GT(ComfortSettings::GammaOf(b), last) << b;
        last = ComfortSettings::GammaOf(b);
    }
    // Brightness is held to 0..1 before it is turned into gamma: -3 counts as 0 and 7 as 1.
    EXPECT_FLOAT_EQ(ComfortSettings::GammaOf(-3.0f), ComfortSettings::GammaOf(0.0f));
    EXPECT_FLOAT_EQ(ComfortSettings::GammaOf(7.0f), ComfortSettings::GammaOf(1.0f));
}

// A slider's move is stored and shown at once, the other panel's slider follows, and the next run
// starts with it; the calibration once done is not asked again.
TEST_F(ComfortTest, BrightnessFromEitherSliderIsStoredAppliedAndKept) {
    Start();
    slider("Calibration/Brightness").SetValue(0.9f);
    EXPECT_FLOAT_EQ(w.prefs().GetFloat(ComfortSettings::BRIGHTNESS, -1.0f), 0.9f);
    EXPECT_NEAR(display().Gamma(), ComfortSettings::GammaOf(0.9f), 1e-5f);
    EXPECT_FLOAT_EQ(slider("Pause/Brightness").Value(), 0.9f);
    // Closes the panel and also stores BRIGHTNESS_CHECKED, which is how the next run knows not to
    // ask again.
    w.Call("Settings", "FinishCalibration");
    EXPECT_FALSE(w.Active("Calibration"));

    w.Restart();
    // Puts the new run's display at a neutral gamma first, so the value for 0.9 seen after Start
    // can only have been applied by the scene's start.
    display().SetGamma(1.0f);
    Start();
    EXPECT_NEAR(display().Gamma(), ComfortSettings::GammaOf(0.9f), 1e-5f);
    EXPECT_FLOAT_EQ(slider("Pause/Brightness").Value(), 0.9f);
    EXPECT_FALSE(w.Active("Calibration"));
    // Now the other slider leads. 0.1 lies below the neutral mark, so the gamma has to fall under
    // 1.
    slider("Pause/Brightness").SetValue(0.1f);
    EXPECT_NEAR(display().Gamma(), ComfortSettings::GammaOf(0.1f), 1e-5f);
    EXPECT_LT(display().Gamma(), 1.0f);
}

TEST_F(ComfortTest, FieldOfViewIsStoredWithinItsRangeAndAppliedLive) {
    struct Case {
        float chosen, applied;
    };
    // The first two choices lie inside the range; 40 and 120 are brought to its ends, 50 and 100.
    // The store must hold the limited value too, not the one asked for. Each pass begins with the
    // field of view left by the previous one (62, 60, 90, 50), never with the value it is about to
    // check.
    for (const Case& c : {Case{60, 60}, Case{90, 90}, Case{40, 50}, Case{120, 100}}) {
        Start();
        slider("Pause/FieldOfView").SetValue(c.chosen);
        EXPECT_FLOAT_EQ(fov(), c.applied) << c.chosen;
        EXPECT_FLOAT_EQ(w.prefs().GetFloat(ComfortSettings::FIELD_OF_VIEW, -1.0f), c.applied) << c.chosen;
        w.Restart();
        Start();
        EXPECT_FLOAT_EQ(fov(), c.applied) << "after a restart, " << c.chosen;
        EXPECT_FLOAT_EQ(slider("Pause/FieldOfView").Value(), c.applied);
    }
}

TEST_F(ComfortTest, AProgressWipeKeepsTheComfortSettings) {
    Start();
    slider("Pause/Brightness").SetValue(0.8f);
    slider("Pause/FieldOfView").SetValue(85.0f);
    w.Call("Settings", "FinishCalibration");
    // A piece of progress to show that the wipe did run. It reads back as 0 and not as the
    // fallback -1, so the wipe leaves the key in place with a zero.
    w.prefs().SetInt("shellcount", 2);
    WipeProgress(w.prefs());
    EXPECT_EQ(w.prefs().GetInt("shellcount", -1), 0);
    EXPECT_FLOAT_EQ(w.prefs().GetFloat(ComfortSettings::BRIGHTNESS, -1.0f), 0.8f);
    EXPECT_FLOAT_EQ(w.prefs().GetFloat(ComfortSettings::FIELD_OF_VIEW, -1.0f), 85.0f);
    // If the wipe took this mark, a player who had already calibrated would be asked again.
    EXPECT_EQ(w.prefs().GetInt(ComfortSettings::BRIGHTNESS_CHECKED, 0), 1);
}

// In the game: the pause menu's switches reach the player at once and at the next start.
TEST_F(ComfortTest, ThePauseMenusSwitchesReachThePlayerAndComeBack) {
    ASSERT_EQ(w.Load("MainGame"), "");
    // Good only until the Restart below; after it the component is fetched again from the new
    // scene.
    MovementControls* move = w.First<MovementControls>();
    ASSERT_TRUE(move);
    EXPECT_FALSE(move->IsLookInverted());
    EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>("HUD/Settings/Screen/Comfort/HeadBob"))) << "the head bob is on at first";
    // The two switches start in opposite states, inversion off and head bob on, so one click each
    // stores a 1 and a 0.
    w.Get<Button>("HUD/Settings/Screen/Comfort/InvertY")->Click();
    w.Get<Button>("HUD/Settings/Screen/Comfort/HeadBob")->Click();
    EXPECT_TRUE(move->IsLookInverted());
    EXPECT_EQ(w.prefs().GetInt(ComfortSettings::INVERT_Y, -1), 1);
    EXPECT_EQ(w.prefs().GetInt(ComfortSettings::HEAD_BOB, -1), 0);
    EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>("HUD/Settings/Screen/Comfort/InvertY")));
    EXPECT_FALSE(QualitySetter::IsMarked(w.Get<Button>("HUD/Settings/Screen/Comfort/HeadBob")));
    w.Restart();
    ASSERT_EQ(w.Load("MainGame"), "");
    EXPECT_TRUE(w.First<MovementControls>()->IsLookInverted());
    EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>("HUD/Settings/Screen/Comfort/InvertY")));
    // The first click after a restart must turn inversion off: the toggle works from the restored
    // state, not from the default.
    w.Get<Button>("HUD/Settings/Screen/Comfort/InvertY")->Click();
    EXPECT_FALSE(w.First<MovementControls>()->IsLookInverted());
}

}  // namespace
