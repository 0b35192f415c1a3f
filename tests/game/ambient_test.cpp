// The ambient players: which clip comes next, from which source, and when.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "game/hazards/Ambient.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "support/TestScenes.h"

namespace {

// Builds variants of the ambient scene text and runs them on the headless clock to pin down which
// clip plays, from which source and when. FixtureText supplies the JSON, Replace swaps one
// fragment of it, and LoadSceneText turns the result into a scene. The timing tests then pass
// through Listen, which advances the world in small steps and turns silent-to-playing changes into
// Play records for the assertions to compare. No world is shared between tests, and the tests of
// random timing repeat over seeds 1 to 6.
std::string FixtureText() {
    std::ifstream in(std::string(NW_FIXTURES) + "/game_ambient.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Works on the raw text and changes only the first match. A fragment that isn't found marks the
// test as failed but returns the text untouched, so the caller carries on with the unmodified
// fixture.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Must match the fixture character for character, spaces after the commas included, because
// Replace searches text and not parsed JSON.
const char* CLIPS = R"(["knock", "glitch", "gas-hiss"])";

// The fixture with the ambient clip list replaced; "" on success, else the load error.
std::string LoadWithClips(GameWorld& w, const std::string& clips) {
    return LoadSceneText(*w.runtime->engine, Replace(FixtureText(), CLIPS, clips), "ambient_variant");
}

// A play of a source: when it started, where and which clip.
struct Play {
    // Read after the quarter-second step in which the start was noticed, so it can lag the real
    // start by up to 0.25 s.
    double at;
    std::string source, clip;
};

// The plays of the sources, polled every 0.25 s: a start is a silent-to-playing change.
std::vector<Play> Listen(GameWorld& w, const std::vector<std::string>& paths, float seconds) {
    std::vector<AudioSource*> sources;
    std::vector<bool> was;
    for (const std::string& p : paths) {
        sources.push_back(w.Get<AudioSource>(p));
        // Taking the state before the first step keeps a sound that was already running from
        // counting as a start.
        was.push_back(sources.back()->IsPlaying());
    }
    std::vector<Play> plays;
    for (float t = 0; t < seconds; t += 0.25f) {
        w.Seconds(0.25f);
        for (size_t i = 0; i < sources.size(); ++i) {
            const bool now = sources[i]->IsPlaying();
            // A clip that ends and is followed by another between two polls would look like one
            // long play, since no silent poll separates them.
            if (now && !was[i]) plays.push_back({w.time().time, paths[i], sources[i]->Clip()});
            was[i] = now;
        }
    }
    return plays;
}

TEST(Ambient, GetNewNumberWrapsAtTheEnd) {
    struct Case {
        int current, max, next;
    };
    for (const Case& c : {Case{0, 3, 1}, Case{1, 3, 2}, Case{2, 3, 0}, Case{0, 1, 0}})
        EXPECT_EQ(AmbientScript::GetNewNumber(c.current, c.max), c.next) << c.current << " of " << c.max;
}

TEST(Ambient, SeveralClipsNeverStartWithTheFirstNorPlayOneTwiceRunning) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        GameWorld w(seed);
        ASSERT_EQ(w.Load("game_ambient"), "");
        // With a first play before 20 s and gaps of about a minute at most, 1200 s should hold
        // close to 20 plays, so asking for 15 leaves slack.
        const std::vector<Play> plays = Listen(w, {"Sounds/Ambient"}, 1200.0f);
        ASSERT_GE(plays.size(), 15u) << seed;
        EXPECT_GE(plays[0].at, 10.0) << seed;
        EXPECT_LT(plays[0].at, 20.0) << seed;
        // "knock" is the first entry of the fixture's clip list.
        EXPECT_NE(plays[0].clip, "knock") << seed;
        for (size_t i = 1; i < plays.size(); ++i) {
            EXPECT_NE(plays[i].clip, plays[i - 1].clip) << seed << " play " << i;
            // The tenth of a second on either side is tolerance, because Listen samples the clock
            // instead of seeing the start itself.
            EXPECT_GE(plays[i].at - plays[i - 1].at, 29.9) << seed << " play " << i;
            EXPECT_LT(plays[i].at - plays[i - 1].at, 60.1) << seed << " play " << i;
        }
    }
}

TEST(Ambient, OneClipPlaysAtEveryStepThatFindsTheSourceSilent) {
    GameWorld w;
    ASSERT_EQ(LoadWithClips(w, R"(["glitch"])"), "");
    const std::vector<Play> plays = Listen(w, {"Sounds/Ambient"}, 600.0f);
    // If the first play comes by 20 s and gaps last 59 s, the tenth falls at 20 + 9 * 59 = 551 s,
    // still inside the 600 s.
    ASSERT_GE(plays.size(), 10u);  // a step comes every 30 to 59 s and the clip is short
    for (const Play& p : plays) EXPECT_EQ(p.clip, "glitch");
}

TEST(Ambient, AClipStillPlayingIsLeftAloneByTheNextStep) {
    GameWorld w;
    ASSERT_EQ(LoadWithClips(w, R"(["ambient-deep", "ambient-wind"])"), "");
    AudioSource* s = w.Get<AudioSource>("Sounds/Ambient");
    s->SetLoop(true);  // never ends: every later step finds it playing
    const std::vector<Play> plays = Listen(w, {"Sounds/Ambient"}, 300.0f);
    ASSERT_EQ(plays.size(), 1u);
    // A later step that swapped the clip without a silent poll would not add a Play, so the clip
    // name is compared as well.
    EXPECT_EQ(s->Clip(), plays[0].clip);
}

TEST(Ambient, TheSurroundDrawPicksTheFirstSourceBelow50) {
    struct Case {
        int draw;
        const char* plays;
        const char* silent;
    };
    for (const Case& c : {Case{0, "Left", "Right"}, Case{49, "Left", "Right"}, Case{50, "Right", "Left"},
                          Case{99, "Right", "Left"}}) {
        GameWorld w;
        ASSERT_EQ(w.Load("game_ambient"), "");
        // Tries seeds until one gives the wanted value on its first draw, then seeds the engine
        // with it. This has to come after Load, so that draws made while loading can't use that
        // value up, and right before PlaySound, whose first draw must be the same Range(0, 100).
        for (uint64_t s = 1;; ++s) {
            Random r(s);
            if (r.Range(0, 100) == c.draw) {
                w.runtime->engine->GetRandom().Seed(s);
                break;
            }
        }
        w.First<SurroundAmbientScript>()->PlaySound();
        EXPECT_TRUE(w.Get<AudioSource>(std::string("Sounds/") + c.plays)->IsPlaying()) << c.draw;
        EXPECT_FALSE(w.Get<AudioSource>(std::string("Sounds/") + c.silent)->IsPlaying()) << c.draw;
    }
}

TEST(Ambient, TheFirstSurroundSoundComesAfter60To149Seconds) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        GameWorld w(seed);
        ASSERT_EQ(w.Load("game_ambient"), "");
        // Both sources are watched because either may be drawn, and the extra half second gives a
        // start just under 150 s a poll that can see it.
        const std::vector<Play> plays = Listen(w, {"Sounds/Left", "Sounds/Right"}, 150.5f);
        ASSERT_FALSE(plays.empty()) << seed;
        EXPECT_GE(plays[0].at, 60.0) << seed;
        EXPECT_LT(plays[0].at, 150.0) << seed;
    }
}

TEST(Ambient, TooFewClipsOrSourcesIsALoadErrorNamingTheField) {
    struct Case {
        std::string from, to, field;
    };
    // The last case removes the field altogether, taking the trailing comma and space with it so
    // the text stays valid JSON. The others leave a list that is present but too short.
    const std::vector<Case> cases = {
        {CLIPS, "[]", "Clips"},
        {R"("Clips": ["whispers", "whispers-far"])", R"("Clips": [])", "Clips"},
        {R"(["Sounds/Left", "Sounds/Right"])", R"(["Sounds/Left"])", "Locations"},
        {R"("Locations": ["Sounds/Left", "Sounds/Right"], )", "", "Locations"},
    };
    for (const Case& c : cases) {
        GameWorld w;
        const std::string error =
            LoadSceneText(*w.runtime->engine, Replace(FixtureText(), c.from, c.to), "ambient_bad");
        EXPECT_NE(error.find(c.field), std::string::npos) << c.to << ": " << error;
        EXPECT_NE(error.find("at least"), std::string::npos) << error;
    }
}

}  // namespace
