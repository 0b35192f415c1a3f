// Sources voiced through SDL2_mixer on the dummy driver: channels follow the sources' state,
// their volume and the time scale.
#include <SDL_mixer.h>

#include "audio_support.h"

namespace {

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(w.audio->Mixer(), nullptr) << "the mixer did not open on the dummy driver";
        std::string error;
        ASSERT_TRUE(w.engine().LoadNow(std::string(NW_FIXTURES) + "/audio_room.json", error)) << error;
        w.Frames(1);
    }
    // The channel voicing a source, -1 when none does.
    int Channel(const std::string& path) {
        ClipSource& s = w.Source(path);
        return w.audio->Mixer()->Voices(s.channel, &s) ? s.channel : -1;
    }
    AudioWorld w{true};
};

TEST_F(MixerTest, PlayingSourcesAreVoicedOnTheDummyDevice) {
    EXPECT_EQ(w.audio->Mixer()->Driver(), "dummy");
    const int hum = Channel("Generator");
    ASSERT_GE(hum, 0) << "the playOnStart loop has a channel";
    EXPECT_EQ(Mix_Playing(hum), 1);
    EXPECT_EQ(Channel("Bell"), -1) << "a source never played has none";
    w.Source("Bell").Play();
    w.Frames(1);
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
    w.audio->SetVolume(0.0f);
    w.Frames(1);
    EXPECT_EQ(Mix_Volume(hum, -1), 0) << "listener volume 0 silences";
    EXPECT_EQ(Mix_Playing(hum), 1) << "but the sound goes on";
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
    const unsigned voiced = bell.voicedPlay;
    bell.Play();
    w.Frames(1);
    EXPECT_EQ(bell.voicedPlay, voiced + 1) << "a second Play starts the clip again";
    EXPECT_GE(Channel("Bell"), 0);
    std::string error;
    ASSERT_TRUE(w.engine().LoadNow(std::string(NW_FIXTURES) + "/audio_room.json", error)) << error;
    EXPECT_EQ(w.audio->Mixer()->PlayingChannels(), 0) << "the old scene's sounds stop with it";
    w.Frames(1);
    EXPECT_GE(Channel("Generator"), 0) << "the new scene's start their own";
}

}  // namespace
