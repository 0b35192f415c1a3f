// The mixer opened on its own thread (a player's live run): the game goes on meanwhile, and the
// sources sound once it is ready, with no one asking for it.
#include <SDL.h>
#include <SDL_mixer.h>

#include "audio_support.h"

namespace {

constexpr int kMaxFrames = 500;  // 10 ms apart: far beyond a dummy device's opening

TEST(MixerInBackground, TheFirstScenesLoopSoundsOnceTheMixerIsReady) {
    AudioWorld w{true, true};
    std::string error;
    ASSERT_TRUE(w.engine().LoadNow(std::string(NW_FIXTURES) + "/audio_room.json", error)) << error;
    ClipSource& hum = w.Source("Generator");
    EXPECT_TRUE(hum.IsPlaying()) << "the game's state does not wait for the device";
    int frames = 0;
    for (; hum.channel < 0 && frames < kMaxFrames; ++frames) {
        w.Frames(1);
        SDL_Delay(10);
    }
    ASSERT_GE(hum.channel, 0) << "the playOnStart loop never got a channel";
    EXPECT_EQ(Mix_Playing(hum.channel), 1);
    ASSERT_NE(w.audio->Mixer(), nullptr);
    EXPECT_EQ(w.audio->Mixer()->Driver(), "dummy");
    EXPECT_TRUE(w.audio->Mixer()->Voices(hum.channel, &hum));
    w.Source("Bell").Play();
    w.Frames(1);
    EXPECT_GE(w.Source("Bell").channel, 0) << "a clip of the scene plays at once once the mixer is in";
}

TEST(MixerInBackground, NoSceneComingNeitherHangsTheEndNorTheMixer) {
    { AudioWorld unused{true, true}; }  // its thread waits for a scene that never loads
    AudioWorld w{true, true};
    ASSERT_NE(w.audio->Mixer(), nullptr) << "asked for before any scene: it opens without one";
    std::string error;
    ASSERT_TRUE(w.engine().LoadNow(std::string(NW_FIXTURES) + "/audio_room.json", error)) << error;
    w.Frames(1);
    ClipSource& hum = w.Source("Generator");
    ASSERT_GE(hum.channel, 0) << "a scene after the opening decodes its clips as it loads";
    EXPECT_EQ(Mix_Playing(hum.channel), 1);
}

}  // namespace
