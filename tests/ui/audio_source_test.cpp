// Audio sources on the game clock (headless: no device), load errors, the expect-playing step
// and the spatial mix.
#include "audio_support.h"

#include "runtime/audio/Spatial.h"
#include "runtime/core/Script.h"

namespace {

// "gun-empty" is a short one-shot, "generator-hum" a loop.
const char* kRoom = R"({ "objects": [
  { "name": "Click", "components": [ { "type": "AudioSource", "clip": "gun-empty" } ] },
  { "name": "Hum", "components": [ { "type": "AudioSource", "clip": "generator-hum", "loop": true } ] },
  { "name": "Bell", "components": [ { "type": "AudioSource", "clip": "bell", "playOnStart": true } ] },
  { "name": "Mute", "components": [ { "type": "AudioSource" } ] } ] })";

// Each test gets its own AudioWorld, built without the mixer, so after loading a sound moves on
// only when the test runs frames. Bell is already playing when the test body starts, while Click,
// Hum and Mute wait for Play.
class SourceTest : public ::testing::Test {
protected:
    // Load returns an empty string on success, so comparing with "" prints the load error itself.
    // A fatal failure in SetUp also keeps the test body from running on a half-made scene.
    void SetUp() override { ASSERT_EQ(w.Load(kRoom), ""); }
    AudioWorld w;
};

TEST_F(SourceTest, PlayingFollowsTheClipLengthOnGameTime) {
    ClipSource& click = w.Source("Click");
    // ClipFrames rounds down, so the real end lies at or less than one frame after this count. A
    // clip of 18.6 frames gives 18: it still plays after 17 frames and is over after 19, which is
    // why the checks sit one frame either side.
    const int frames = w.ClipFrames("gun-empty");
    // A clip that is not found counts as 0 frames. Stopping here keeps the frame arithmetic below
    // positive.
    ASSERT_GT(frames, 4);
    EXPECT_FALSE(click.IsPlaying());
    click.Play();
    EXPECT_TRUE(click.IsPlaying()) << "playing from the call on";
    w.Frames(frames - 1);
    EXPECT_TRUE(click.IsPlaying()) << "a frame before the clip's end";
    w.Frames(2);
    EXPECT_FALSE(click.IsPlaying()) << "past the clip's end";
}

TEST_F(SourceTest, TimeScaleZeroHoldsTheSoundWhereItIs) {
    ClipSource& click = w.Source("Click");
    const int frames = w.ClipFrames("gun-empty");
    click.Play();
    w.Frames(frames / 2);
    // The position is kept from just before the pause and compared afterwards, since IsPlaying
    // alone would not show a sound that crept forward.
    const double at = click.Position();
    w.time().timeScale = 0.0f;
    w.Frames(600);  // ten real seconds paused
    EXPECT_TRUE(click.IsPlaying());
    EXPECT_DOUBLE_EQ(click.Position(), at);
    w.time().timeScale = 1.0f;
    // With the frames / 2 run before the pause this makes frames - 1 unpaused frames, also for odd
    // counts: 19 gives 9 + 9 = 18. The 600 paused frames must add nothing, or the sound would be
    // long over.
    w.Frames(frames - frames / 2 - 1);
    EXPECT_TRUE(click.IsPlaying()) << "only the unpaused time counts";
    w.Frames(2);
    EXPECT_FALSE(click.IsPlaying());
}

TEST_F(SourceTest, LoopPlaysUntilStoppedAndEndsItsPassWhenLoopingStops) {
    ClipSource& hum = w.Source("Hum");
    const int frames = w.ClipFrames("generator-hum");
    hum.Play();
    w.Frames(frames * 3 + frames / 2);
    EXPECT_TRUE(hum.IsPlaying()) << "three and a half passes in";
    // Clearing the loop flag must not cut the sound or restart it; it only makes the end of the
    // pass under way the last one.
    hum.SetLoop(false);
    EXPECT_TRUE(hum.IsPlaying()) << "the current pass goes on";
    // For a clip of exactly 120 frames, 420 have run and 58 more make 478, two short of the fourth
    // pass's end at 480. The four frames after that reach 482.
    w.Frames(frames / 2 - 2);
    EXPECT_TRUE(hum.IsPlaying());
    w.Frames(4);
    EXPECT_FALSE(hum.IsPlaying()) << "the pass ended at the clip's end";
    hum.SetLoop(true);
    hum.Play();
    // No frame runs between Stop and the check, so stopping a loop has to show at once and not at
    // the next update.
    hum.Stop();
    EXPECT_FALSE(hum.IsPlaying());
}

TEST_F(SourceTest, PlayRestartsFromTheStart) {
    ClipSource& click = w.Source("Click");
    const int frames = w.ClipFrames("gun-empty");
    click.Play();
    // Read after the first Play, so the check below measures only what the restart adds.
    const unsigned plays = click.PlayCount();
    // The restart comes two frames before the end, so the old run and the new one cannot be
    // confused. With 20 frames, 18 + 19 = 37 would be far past the end if the second Play had not
    // gone back to the start.
    w.Frames(frames - 2);
    click.Play();
    EXPECT_EQ(click.PlayCount(), plays + 1);
    EXPECT_DOUBLE_EQ(click.Position(), 0.0);
    w.Frames(frames - 1);
    EXPECT_TRUE(click.IsPlaying()) << "a whole clip from the restart";
    w.Frames(2);
    EXPECT_FALSE(click.IsPlaying());
}

TEST_F(SourceTest, DeactivatingTheObjectStopsItsSources) {
    ClipSource& hum = w.Source("Hum");
    hum.Play();
    w.Frames(1);
    w.Obj("Hum").SetActive(false);
    // Checked before another frame runs, so deactivation must silence the source straight away.
    EXPECT_FALSE(hum.IsPlaying());
    w.Frames(1);
    w.Obj("Hum").SetActive(true);
    // One frame ran while the object was inactive and one runs now that it is active again, so a
    // resume done in the per-frame update would show up too.
    w.Frames(1);
    EXPECT_FALSE(hum.IsPlaying()) << "reactivation does not resume it";
    w.Obj("Hum").SetActive(false);
    hum.Play();
    EXPECT_FALSE(hum.IsPlaying()) << "an inactive object plays nothing";
}

TEST_F(SourceTest, PlayOnStartAndSourcesWithoutAClip) {
    // The test runs no frame of its own first; loading the scene has to be enough to start a
    // playOnStart source.
    EXPECT_TRUE(w.Source("Bell").IsPlaying()) << "playOnStart plays with the scene";
    ClipSource& mute = w.Source("Mute");
    mute.Play();
    EXPECT_FALSE(mute.IsPlaying()) << "no clip, nothing plays";
    // The earlier Play on the empty source must leave nothing pending or broken: once it has a
    // clip, the next Play works as usual.
    mute.SetClip("gun-empty");
    mute.Play();
    EXPECT_TRUE(mute.IsPlaying());
}

TEST_F(SourceTest, NewClipStopsTheSoundAndAnUnknownOneStaysSilent) {
    ClipSource& hum = w.Source("Hum");
    hum.Play();
    hum.SetClip("generator-hum");
    EXPECT_TRUE(hum.IsPlaying()) << "the same clip changes nothing";
    hum.SetClip("ambient-deep");
    EXPECT_FALSE(hum.IsPlaying()) << "a different clip cuts the current sound";
    hum.Play();
    EXPECT_TRUE(hum.IsPlaying());
    // A bad name set while running is no error, unlike in a scene file, where the load fails. The
    // source keeps the name as given and Play stays silent.
    hum.SetClip("no-such-sound");
    hum.Play();
    EXPECT_FALSE(hum.IsPlaying());
    EXPECT_EQ(hum.Clip(), "no-such-sound");
}

// Volumes out of range are clamped to 0..1 and not refused: 1.5 becomes 1 and -1 becomes 0. Exact
// comparison is fine because the clamp yields the bounds themselves.
TEST_F(SourceTest, VolumesStayInRange) {
    ClipSource& click = w.Source("Click");
    click.SetVolume(1.5f);
    EXPECT_EQ(click.Volume(), 1.0f);
    click.SetVolume(-1.0f);
    EXPECT_EQ(click.Volume(), 0.0f);
    AudioListener& listener = *w.runtime->MutableServices().listener;
    EXPECT_EQ(listener.Volume(), 1.0f);
    listener.SetVolume(0.0f);
    EXPECT_EQ(listener.Volume(), 0.0f);
    listener.SetVolume(3.0f);
    EXPECT_EQ(listener.Volume(), 1.0f);
}

// The scene loader must refuse each row with a message that lets the scene's author find the spot,
// so both the object's name and the offending field or value have to appear in it.
TEST(AudioLoad, BadSourceFieldsAreLoadErrorsNamingObjectAndField) {
    // The JSON fields put after the component's type, and the text the error must contain.
    struct Case {
        const char* fields;
        const char* mentions;
    };
    // The rows cover a clip name that does not resolve, a value of the wrong type, a volume above
    // 1, a maxDistance below the minDistance, a field that is not accepted and an unknown group.
    for (const Case& c : {Case{R"("clip": "door-slam")", "door-slam"}, Case{R"("clip": 3)", "clip"},
                          Case{R"("clip": "bell", "volume": 1.5)", "volume"},
                          Case{R"("clip": "bell", "minDistance": 5, "maxDistance": 2)", "maxDistance"},
                          Case{R"("clip": "bell", "pitch": 2)", "pitch"},
                          Case{R"("clip": "bell", "group": "music")", "group"}}) {
        // A new world for each row, so a failed load leaves nothing behind for the next one.
        AudioWorld w;
        const std::string error =
            w.Load(std::string(R"({ "objects": [ { "name": "Speaker", "components": [ { "type": "AudioSource", )") + c.fields + " } ] } ] }");
        EXPECT_NE(error.find("Speaker"), std::string::npos) << c.fields << ": " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.fields << ": " << error;
    }
}

TEST(AudioLoad, ASourceIsAnEffectUnlessItsGroupSaysOtherwise) {
    AudioWorld w;
    ASSERT_EQ(w.Load(R"({ "objects": [
      { "name": "Click", "components": [ { "type": "AudioSource", "clip": "gun-empty" } ] },
      { "name": "Breath", "components": [ { "type": "AudioSource", "clip": "nurse-breath", "group": "nurse", "caption": "[Breathing]" } ] },
      { "name": "Tone", "components": [ { "type": "AudioSource", "clip": "room-tone", "group": "ambience" } ] },
      { "name": "Talk", "components": [ { "type": "AudioSource", "clip": "murmur", "group": "voices" } ] } ] })"),
              "");
    // Click names no group and so falls back to the effects; the other three show that a named
    // group is honoured.
    EXPECT_EQ(w.Source("Click").Group(), SoundGroup::EFFECTS);
    EXPECT_EQ(w.Source("Breath").Group(), SoundGroup::NURSE);
    EXPECT_EQ(w.Source("Tone").Group(), SoundGroup::AMBIENCE);
    EXPECT_EQ(w.Source("Talk").Group(), SoundGroup::VOICES);
    EXPECT_EQ(w.Source("Breath").Caption(), "[Breathing]");
    EXPECT_EQ(w.Source("Click").Caption(), "");
}

TEST_F(SourceTest, ExpectPlayingStep) {
    // Takes the step from the runtime's own table and calls it directly, with no script file. An
    // empty result means the step passed; otherwise it is the message.
    const auto step = [&](std::vector<std::string> args) {
        ScriptContext ctx(w.engine(), 1.0f / 60.0f);
        return w.runtime->steps.Find("expect-playing")->step(ctx, args);
    };
    EXPECT_EQ(step({"Bell", "true"}), "");
    EXPECT_EQ(step({"Hum", "false"}), "");
    EXPECT_EQ(step({"Hum", "true"}), "'Hum' (clip 'generator-hum') is silent, expected it playing");
    EXPECT_EQ(step({"Bell", "false"}), "'Bell' (clip 'bell') is playing, expected it silent");
    // Only the presence of an error is required for an unknown object, not its wording.
    EXPECT_NE(step({"Nowhere", "true"}), "");
    EXPECT_EQ(step({"Bell", "yes"}), "usage: expect-playing PATH true|false");
}

TEST(AudioScript, ScriptWaitsOutAOneShotWhileTheLoopGoesOn) {
    AudioWorld w;
    std::string error;
    ASSERT_TRUE(w.engine().LoadNow(std::string(NW_FIXTURES) + "/audio_room.json", error)) << error;
    ScriptContext ctx(w.engine(), 1.0f / 60.0f);
    // The waits and expectations are in the fixture script; a result of 0 means it ran through
    // without a failure.
    EXPECT_EQ(RunScript(std::string(NW_FIXTURES) + "/audio_room.nws", ctx, w.runtime->steps), 0);
}

// Checks the pure calculation, without a source, a mixer or a clock.
TEST(AudioSpatial, GainFallsWithDistanceAndPanFollowsTheSide) {
    struct Case {
        Vec3 listenerEuler;
        Vec3 source;
        float gain, pan;
    };
    // Listener at the origin; minDistance 2, maxDistance 20.
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 1}, 1.0f, 0.0f},     // close ahead: full, centred
                          Case{{0, 0, 0}, {0, 0, 4}, 0.5f, 0.0f},     // twice minDistance: half
                          Case{{0, 0, 0}, {8, 0, 0}, 0.25f, 1.0f},    // far right
                          Case{{0, 0, 0}, {-8, 0, 0}, 0.25f, -1.0f},  // far left
                          Case{{0, 90, 0}, {0, 0, 8}, 0.25f, -1.0f},  // turned right: ahead is now left
                          Case{{0, 0, 0}, {0, 0, 25}, 0.0f, 0.0f}}) { // beyond maxDistance: silent
        // Up to minDistance the gain is full, then it goes as minDistance / distance: 2 / 4 = 0.5
        // and 2 / 8 = 0.25, and past 20 it is 0. The pan uses the direction relative to the
        // listener: a yaw of 90 turns its front to +x, so a source on +z is on its left at -1.
        const SpatialMix m = ComputeSpatial(Vec3(0.0f), QuatFromEuler(c.listenerEuler), c.source, 2.0f, 20.0f);
        EXPECT_NEAR(m.gain, c.gain, 1e-4f) << c.source.x << "," << c.source.z << " yaw " << c.listenerEuler.y;
        EXPECT_NEAR(m.pan, c.pan, 1e-4f) << c.source.x << "," << c.source.z << " yaw " << c.listenerEuler.y;
    }
}

}  // namespace
