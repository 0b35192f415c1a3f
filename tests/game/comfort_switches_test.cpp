// Camera shake, flash reduction and the frame cap: stored at once, applied live and at the next
// start, kept by a progress wipe.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/common/Comfort.h"
#include "game/common/FlashGuard.h"
#include "game/frontend/ComfortSettings.h"
#include "game/frontend/QualitySetter.h"
#include "game/gameflow/ProgressKeys.h"
#include "game/player/CameraEffects.h"
#include "game/player/PlayerControl.h"
#include "platform/Animation.h"
#include "platform/Display.h"
#include "platform/Render.h"
#include "platform/Ui.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one begins with its own GameWorld. Inside
// a test, Restart followed by Start shows what came back from the store and not from memory.
struct ComfortSwitches : ::testing::Test {
    GameWorld w;
    void Start() { ASSERT_EQ(w.Load("game_comfort_switches"), ""); }
    // Looked up through the runtime on each call, because the tests use it on both sides of a
    // Restart, where a kept reference could belong to the earlier run.
    Display& display() { return *w.runtime->engine->GetServices().display; }
    void Click(const std::string& path) { w.Get<Button>("Panel/" + path)->Click(); }
    bool Marked(const std::string& path) { return QualitySetter::IsMarked(w.Get<Button>("Panel/" + path)); }
    // The shaker's largest distance from its rest over a few frames.
    float Shaking() {
        // This has to equal the shaker's local position in the scene: the checks for a distance of
        // exactly 0 fail with any other value.
        const Vec3 rest(0, 1.6f, 0);
        float most = 0.0f;
        // One frame of a shake may happen to lie near the rest, so five are sampled and the
        // largest distance kept. A result of 0 therefore means that all five samples were at rest.
        for (int i = 0; i < 5; ++i) {
            w.Frames(1);
            most = std::max(most, glm::distance(w.Find("Camera/Shaker")->GetTransform().LocalPosition(), rest));
        }
        return most;
    }
};

TEST_F(ComfortSwitches, CameraShakeOffHoldsTheViewAtRestEvenMidShake) {
    Start();
    EXPECT_TRUE(Marked("CameraShake")) << "the shake is on at first";
    w.Get<CameraShake>("Camera/Shaker")->SetEnabled(true);
    EXPECT_GT(Shaking(), 0.01f);
    Click("CameraShake");
    // The fallback of -1 tells a stored 0 (switched off) from a key that was never written.
    EXPECT_EQ(w.prefs().GetInt(CAMERA_SHAKE, -1), 0);
    EXPECT_FALSE(Marked("CameraShake"));
    EXPECT_EQ(Shaking(), 0.0f) << "switched off while it shook";

    w.Restart();
    Start();
    EXPECT_FALSE(Marked("CameraShake"));
    // Asked for again in the reloaded scene, so that the zero below cannot come from a shake that
    // nobody started.
    w.Get<CameraShake>("Camera/Shaker")->SetEnabled(true);
    EXPECT_EQ(Shaking(), 0.0f) << "after a restart";
    Click("CameraShake");
    EXPECT_GT(Shaking(), 0.01f) << "on again";
}

// Reduced, the glitch lasts three times as long and its picture and light are dimmed; off again,
// they are as authored.
TEST_F(ComfortSwitches, FlashReductionSlowsAndDimsTheGlitchLive) {
    Start();
    // These pointers serve the whole loop because nothing reloads the scene until the Restart
    // below; after it the image is looked up afresh.
    Image* face = w.Get<Image>("Glitch/Face");
    Light* lamp = w.Get<Light>("Glitch/Lamp");
    Animation* glitch = w.Get<Animation>("Glitch");
    // The reduced values are 0.4 of the authored ones: 0.8 becomes 0.32 and 3.0 becomes 1.2.
    struct Case {
        bool reduced;
        float alpha, intensity;
        bool playingAfterASecondAndAHalf;
    };
    // The button toggles, so the order of the cases matters: from off, one click each gives on,
    // off, on. The third case also shows that dimming starts from the authored values, since 0.32
    // dimmed again would be 0.128. Ending on leaves a 1 stored for the restart.
    for (const Case& c : {Case{true, 0.32f, 1.2f, true}, Case{false, 0.8f, 3.0f, false}, Case{true, 0.32f, 1.2f, true}}) {
        Click("FlashReduction");
        w.Frames(1);
        EXPECT_EQ(w.prefs().GetInt(FLASH_REDUCTION, -1), c.reduced ? 1 : 0);
        EXPECT_EQ(Marked("FlashReduction"), c.reduced);
        EXPECT_EQ(display().FlashReduction(), c.reduced) << "the lamps' flicker";
        EXPECT_NEAR(face->color.a, c.alpha, 1e-5f) << c.reduced;
        EXPECT_NEAR(lamp->intensity, c.intensity, 1e-5f) << c.reduced;
        glitch->Play();
        // The glitch is looked at 1.5 s and then 3.5 s after Play. With the threefold length, the
        // checks fit an authored length between 0.5 s and about 1.17 s: over by the first look as
        // authored, still running when slowed, and over by the second look either way.
        w.Seconds(1.5f);
        EXPECT_EQ(glitch->IsPlaying(), c.playingAfterASecondAndAHalf) << c.reduced;
        w.Seconds(2.0f);
        EXPECT_FALSE(glitch->IsPlaying()) << "it ends all the same";
    }
    w.Restart();
    Start();
    EXPECT_TRUE(display().FlashReduction()) << "after a restart";
    EXPECT_NEAR(w.Get<Image>("Glitch/Face")->color.a, 0.32f, 1e-5f);
}

TEST_F(ComfortSwitches, TheFrameCapIsStoredMarkedAndHandedToTheDisplay) {
    Start();
    EXPECT_EQ(display().FrameCap(), 0) << "unlimited at first";
    EXPECT_TRUE(Marked("Unlimited"));
    struct Case {
        const char* button;
        int cap;
    };
    // Cap30 comes last so that the restart below has a cap other than the initial 0 to bring back.
    for (const Case& c : {Case{"Cap30", 30}, Case{"Cap60", 60}, Case{"Unlimited", 0}, Case{"Cap30", 30}}) {
        Click(c.button);
        EXPECT_EQ(w.prefs().GetInt(FRAME_CAP, -1), c.cap);
        EXPECT_EQ(display().FrameCap(), c.cap);
        // Checks all three buttons after each click, so a mark left on the previous choice fails
        // as well as a missing one. The names are compared as strings, not as pointers.
        for (const char* b : {"Cap30", "Cap60", "Unlimited"}) EXPECT_EQ(Marked(b), std::string(b) == c.button) << b;
    }
    w.Restart();
    Start();
    EXPECT_EQ(display().FrameCap(), 30) << "after a restart";
    // A store edited by hand: out of range is brought back into it.
    for (auto [stored, applied] : {std::pair{999, ComfortSettings::FRAME_CAP_MAX}, {-5, 0}}) {
        // Written straight to the store and before the restart, since the scene's start is what
        // applies it: 999 comes down to FRAME_CAP_MAX and -5 comes up to 0, which is unlimited.
        w.prefs().SetInt(FRAME_CAP, stored);
        w.Restart();
        Start();
        EXPECT_EQ(display().FrameCap(), applied) << stored;
    }
}

TEST_F(ComfortSwitches, AProgressWipeKeepsThem) {
    Start();
    // Each click moves a switch off its initial value, so a wipe that reset or removed one of the
    // keys would show below.
    Click("CameraShake");
    Click("FlashReduction");
    Click("Cap60");
    WipeProgress(w.prefs());
    EXPECT_EQ(w.prefs().GetInt(CAMERA_SHAKE, -1), 0);
    EXPECT_EQ(w.prefs().GetInt(FLASH_REDUCTION, -1), 1);
    EXPECT_EQ(w.prefs().GetInt(FRAME_CAP, -1), 60);
}

// In the game: the face glitch and the photo are guarded, and a capture does not shake the view
// with the shake off.
TEST_F(ComfortSwitches, InTheWardTheGlitchesAreGuardedAndTheCaptureKeepsStill) {
    // Both are stored before the load, so the scene starts with them in force and no button is
    // needed.
    w.prefs().SetInt(FLASH_REDUCTION, 1);
    w.prefs().SetInt(CAMERA_SHAKE, 0);
    ASSERT_EQ(w.Load("MainGame"), "");
    w.Frames(2);
    for (const char* path : {"HUD/ScareGlitch", "Building/Ward4/Scares/Photo"}) {
        FlashGuard* guard = w.Get<FlashGuard>(path);
        ASSERT_TRUE(guard) << path;
        EXPECT_TRUE(guard->Reduced()) << path;
    }
    EXPECT_LT(w.Get<Image>("HUD/ScareGlitch/Dark")->color.a, 0.5f);
    CameraShake* shake = w.First<CameraShake>();
    ASSERT_TRUE(shake);
    w.First<PlayerControl>()->Die();
    // An inactive shaker would keep the camera still in any case, so the stillness below counts
    // only if this holds.
    ASSERT_TRUE(shake->IsActiveAndEnabled());
    GameObject& cam = shake->Object();
    // Taken after the death, so the ten frames are measured from wherever it left the camera.
    const Vec3 before = cam.GetTransform().LocalPosition();
    w.Frames(10);
    EXPECT_EQ(cam.GetTransform().LocalPosition(), before);
}

}  // namespace
