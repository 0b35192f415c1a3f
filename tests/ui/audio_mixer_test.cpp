// Sources voiced through SDL2_mixer on the dummy driver: channels follow the sources' state,
// their volume and the time scale.
#include <SDL.h>
#include <SDL_mixer.h>

#include "audio_support.h"

namespace {

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Mixer()
        // without checking it again.
        ASSERT_NE(w.audio->Mixer(), nullptr) << "the mixer did not open on the dummy driver";
        std::string error;
        ASSERT_TRUE(w.engine().LoadNow(std::string(NW_FIXTURES) + "/audio_room.json", error)) << error;
        // Loading alone gives no source a channel; the first frame voices the playOnStart loop,
        // which the tests expect to find already sounding.
        w.Frames(1);
    }
    // The channel voicing a source, -1 when none does.
    int Channel(const std::string& path) {
        // The channel number stored in the source counts only when the mixer confirms that this
        // very source is voiced there; otherwise the answer is -1.
        ClipSource& s = w.Source(path);
        return w.audio->Mixer()->Voices(s.channel, &s) ? s.channel : -1;
    }
    // GoogleTest builds a new fixture for each test, so a volume or time scale set on this world
    // does not carry over to the next.
    AudioWorld w{true};
};

TEST_F(MixerTest, PlayingSourcesAreVoicedOnTheDummyDevice) {
    EXPECT_EQ(w.audio->Mixer()->Driver(), "dummy");
    const int hum = Channel("Generator");
    // This has to stop the test on -1, because SDL_mixer reads channel -1 as all channels and
    // Mix_Playing would return a count of them.
    ASSERT_GE(hum, 0) << "the playOnStart loop has a channel";
    EXPECT_EQ(Mix_Playing(hum), 1);
    EXPECT_EQ(Channel("Bell"), -1) << "a source never played has none";
    w.Source("Bell").Play();
    w.Frames(1);
    // The number is kept because Channel gives -1 after Stop, while SDL still has to be asked
    // about the channel that was used.
    const int bell = Channel("Bell");
    ASSERT_GE(bell, 0);
    EXPECT_NE(bell, hum);
    EXPECT_EQ(Mix_Playing(bell), 1);
    w.Source("Bell").Stop();
    w.Frames(1);
    EXPECT_EQ(Mix_Playing(bell), 0) << "stopping halts the channel";
    EXPECT_EQ(Channel("Bell"), -1);
}

TEST_F(MixerTest, ChannelVolumeCarriesSourceListenerAndDistance) {
    const int hum = Channel("Generator");
    ASSERT_GE(hum, 0);
    // 6 m to the right of a camera with minDistance 1: a sixth of full volume.
    EXPECT_NEAR(Mix_Volume(hum, -1), MIX_MAX_VOLUME / 6.0, 1.0);
    // Passing -1 as the volume to Mix_Volume only reads it. The new listener volume reaches the
    // channel on the next frame, so a frame is run before it is read.
    w.audio->SetVolume(0.0f);
    w.Frames(1);
    EXPECT_EQ(Mix_Volume(hum, -1), 0) << "listener volume 0 silences";
    EXPECT_EQ(Mix_Playing(hum), 1) << "but the sound goes on";
    // Full listener volume is restored first, so that the drone's zero can come from its distance
    // alone.
    w.audio->SetVolume(1.0f);
    w.Source("FarDrone").Play();
    w.Frames(1);
    const int far = Channel("FarDrone");
    ASSERT_GE(far, 0);
    EXPECT_EQ(Mix_Volume(far, -1), 0) << "beyond maxDistance";
}

TEST_F(MixerTest, TimeScaleZeroPausesOneShotsAndKeepsLoopsSounding) {
    w.Source("Bell").Play();
    w.Frames(1);
    // Both numbers are taken before the pause, so the last check can tell a resumed channel from a
    // newly assigned one.
    const int bell = Channel("Bell"), hum = Channel("Generator");
    ASSERT_GE(bell, 0);
    ASSERT_GE(hum, 0);
    w.time().timeScale = 0.0f;
    w.Frames(1);
    EXPECT_EQ(Mix_Paused(bell), 1) << "the one-shot waits with the game clock";
    EXPECT_EQ(Mix_Paused(hum), 0) << "the loop sounds on";
    w.time().timeScale = 1.0f;
    w.Frames(1);
    EXPECT_EQ(Mix_Paused(bell), 0);
    EXPECT_EQ(Channel("Bell"), bell) << "resumed on its channel, not restarted";
}

TEST_F(MixerTest, RestartAndSceneChange) {
    w.Source("Bell").Play();
    w.Frames(1);
    ClipSource& bell = w.Source("Bell");
    // The count is copied because bell is a reference and the second Play changes it. The channel
    // number could not show a restart, since the clip may get the same one again.
    const unsigned voiced = bell.voicedPlay;
    bell.Play();
    w.Frames(1);
    EXPECT_EQ(bell.voicedPlay, voiced + 1) << "a second Play starts the clip again";
    EXPECT_GE(Channel("Bell"), 0);
    std::string error;
    ASSERT_TRUE(w.engine().LoadNow(std::string(NW_FIXTURES) + "/audio_room.json", error)) << error;
    // This is checked before a frame is run, as the next frame starts the new scene's own loop and
    // the count would no longer be 0.
    EXPECT_EQ(w.audio->Mixer()->PlayingChannels(), 0) << "the old scene's sounds stop with it";
    w.Frames(1);
    EXPECT_GE(Channel("Generator"), 0) << "the new scene's start their own";
}

}  // namespace

namespace {

// One looping source in each group, all in the middle of the head.
const char* kGroups = R"({ "objects": [
  { "name": "Camera", "components": [ { "type": "Camera" } ] },
  { "name": "Hum", "components": [ { "type": "AudioSource", "clip": "generator-hum", "loop": true, "playOnStart": true } ] },
  { "name": "Tone", "components": [ { "type": "AudioSource", "clip": "room-tone", "loop": true, "playOnStart": true, "group": "ambience" } ] },
  { "name": "Talk", "components": [ { "type": "AudioSource", "clip": "murmur", "loop": true, "playOnStart": true, "group": "voices" } ] },
  { "name": "Breath", "components": [ { "type": "AudioSource", "clip": "nurse-breath", "loop": true, "playOnStart": true, "group": "nurse" } ] } ] })";

// The scene above has one source for each entry, Hum falling under EFFECTS as it names no group. A
// source whose group is not listed here would keep its volume when level sets the others, and the
// silence checks would hear it.
constexpr SoundGroup kAllGroups[] = {SoundGroup::EFFECTS, SoundGroup::AMBIENCE, SoundGroup::VOICES, SoundGroup::NURSE};

TEST(MixerGroups, AGroupAtZeroIsSilentInTheOutputAndTheOthersSoundOn) {
    AudioWorld w{true};
    ASSERT_NE(w.audio->Mixer(), nullptr);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns how many times the device has been opened, 0 when it is not open.
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    ASSERT_EQ(format, AUDIO_F32SYS) << "the tap reads float samples";
    ASSERT_EQ(w.Load(kGroups), "");
    OutputTap tap;
    constexpr long kSamples = 8192;  // a tenth of a second of stereo
    // Mixes a few frames with these volumes and measures what leaves the mixer.
    const auto level = [&](float master, SoundGroup only, float onlyVolume, float othersVolume) {
        w.audio->SetMasterVolume(master);
        // Each call sets all four groups, so no measurement depends on the one before. With NURSE,
        // 0 and 1, for example, the nurse is muted and the other three are at full.
        for (SoundGroup g : kAllGroups) w.audio->SetGroupVolume(g, g == only ? onlyVolume : othersVolume);
        w.Frames(2);
        tap.Reset();
        tap.Rms(1);  // let a buffer mixed before the change go by
        tap.Reset();
        return tap.Rms(kSamples);
    };
    EXPECT_GT(level(1, SoundGroup::EFFECTS, 1, 1), 100.0) << "everything at full sounds";
    for (SoundGroup g : kAllGroups) {
        const int n = static_cast<int>(g);
        EXPECT_GT(level(1, g, 1, 0), 20.0) << "group " << n << " alone sounds";
        EXPECT_EQ(level(1, g, 0, 0), 0.0) << "group " << n << " at 0, the others at 0: silence";
        EXPECT_GT(level(1, g, 0, 1), 20.0) << "group " << n << " at 0: the others sound on";
    }
    // The groups are back at full here, so only the master can cause the silence.
    EXPECT_EQ(level(0, SoundGroup::EFFECTS, 1, 1), 0.0) << "master at 0 silences every group";
    // One channel for each of the four looping sources: a volume of 0 must leave them playing, so
    // that they can be heard again when it is raised.
    EXPECT_EQ(w.audio->Mixer()->PlayingChannels(), 4) << "silenced, but nothing stopped";
}

TEST(MixerGroups, AChannelIsMixedAtSourceTimesMasterTimesGroup) {
    AudioWorld w{true};
    ASSERT_EQ(w.Load(kGroups), "");
    w.Frames(1);
    struct Case {
        float master, nurse, effects;
    };
    // The sources set no volume of their own, so master times group is the whole factor. In the
    // third case the breath gets 128 * 0.5 * 0.5 = 32 and the hum 0; in the last they get 32 and
    // 102.4.
    for (const Case& c : {Case{1, 1, 1}, Case{0.5f, 1, 1}, Case{0.5f, 0.5f, 0}, Case{1, 0.25f, 0.8f}}) {
        w.audio->SetMasterVolume(c.master);
        w.audio->SetGroupVolume(SoundGroup::NURSE, c.nurse);
        w.audio->SetGroupVolume(SoundGroup::EFFECTS, c.effects);
        w.Frames(1);
        ClipSource& breath = w.Source("Breath");
        ClipSource& hum = w.Source("Hum");
        // With channel -1 Mix_Volume would return an average over all channels, which could pass
        // for a real level.
        ASSERT_TRUE(w.audio->Mixer()->Voices(breath.channel, &breath));
        // SDL_mixer keeps volumes as whole numbers up to 128, so a product such as 102.4 cannot be
        // met exactly; hence the tolerance of 1.
        EXPECT_NEAR(Mix_Volume(breath.channel, -1), MIX_MAX_VOLUME * c.master * c.nurse, 1.0) << c.master << " " << c.nurse;
        EXPECT_NEAR(Mix_Volume(hum.channel, -1), MIX_MAX_VOLUME * c.master * c.effects, 1.0) << c.master << " " << c.effects;
    }
}

}  // namespace
