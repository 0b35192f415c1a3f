// Scare triggers: who sets them off, the shared windows they close, their own pacing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "game/gameflow/GameControl.h"
#include "game/hazards/OnFaceScare.h"
#include "game/hazards/Scares.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Particles.h"
#include "platform/Random.h"

namespace {

// Enter adds another -30 on Z, so a body sets out from (0, 1, -60), well off the X axis the
// triggers stand on.
const Vec3 AWAY{0, 1, -30};

// A seed whose first integer draw from 0 to 99 is `value`.
uint64_t SeedFirstDraw(int value) {
    // Tries seeds in turn; about one in a hundred fits, so it ends quickly. A value outside 0 to
    // 99 would loop for ever.
    for (uint64_t s = 1;; ++s) {
        Random r(s);
        if (r.Range(0, 100) == value) return s;
    }
}

// The chance draw is fixed by seeding the generator just before a body walks in; what a seed
// gives next tells whether a trigger made its draw.
bool DrewSince(Random& now, uint64_t seed, int draws) {
    // Replays the seed, skips `draws` draws and compares the next number with the world's. The
    // range of 2^30 makes a chance match very unlikely, and drawing from a copy leaves the world's
    // generator where it was.
    Random r(seed);
    for (int i = 0; i < draws; ++i) r.Range(0, 100);
    Random copy = now;
    return copy.Range(0, 1 << 30) == r.Range(0, 1 << 30);
}

// A day in the fixture ward, one trigger of each kind along the X axis.
struct Ward {
    GameWorld w;
    GameControl* game = nullptr;
    // Set by each Enter, so that DrewSince can replay the draw that entry was given.
    uint64_t lastSeed = 0;

    Ward() {
        w.prefs().SetInt("difficulty", 0);  // no day banner
        // EXPECT, not ASSERT: gtest's fatal assertions return from the function and cannot be used
        // in a constructor.
        EXPECT_EQ(w.Load("game_scares"), "");
        game = w.First<GameControl>();
    }
    Random& random() { return w.runtime->engine->GetRandom(); }
    // The player walks in from far away with the chance draw fixed to `draw`.
    void Enter(const std::string& trigger, int draw, const char* body = "Player") {
        // Moving out first makes the second Put a fresh entry even when the body already stood in
        // the trigger. Seeding between the two keeps anything drawn on the way out from using up
        // the fixed draw.
        w.Put(body, AWAY + Vec3(0, 0, -30));
        lastSeed = SeedFirstDraw(draw);
        random().Seed(lastSeed);
        w.Put(body, w.Find(trigger)->GetTransform().Position());
    }
    bool SoundOn(const std::string& path) { return w.Get<AudioSource>("Sounds/" + path)->IsPlaying(); }
};

// What each trigger's firing leaves behind.
struct Scare {
    const char* trigger;
    // Draws from 0 to chance - 1 hit, and chance itself is the first miss.
    int chance;
    std::function<bool(Ward&)> fired;
};

// These share the gate that getScare() reports: while it is shut none of them fires, and one
// firing shuts it for the others.
const std::vector<Scare>& PacedScares() {
    static const std::vector<Scare> all = {
        {"Baby", BabyTrigger::CHANCE, [](Ward& t) { return t.w.Active("Figure") && t.SoundOn("BabyRun"); }},
        {"Drop", DropDownScare::CHANCE, [](Ward& t) { return t.w.Active("Body") && t.SoundOn("Drop"); }},
        {"Gas", GasSmokeScare::CHANCE,
         [](Ward& t) { return t.w.Get<ParticleSystem>("Smoke")->IsPlaying() && t.SoundOn("Gas"); }},
        {"LockerA", LockerScareTrigger::CHANCE,
         [](Ward& t) { return t.w.Get<Animation>("Locker")->IsPlaying() && !t.w.Active("LockerB"); }},
    };
    return all;
}

// These ignore the shared gate. The knock shuts a flag of its own, which its check reads along
// with the sound.
const std::vector<Scare>& OwnPacedScares() {
    static const std::vector<Scare> all = {
        {"Knock", KnockScareTrigger::CHANCE,
         [](Ward& t) { return t.SoundOn("Knock") && !t.game->getKnockScareStatus(); }},
        {"Photo", TriggeredPhotoGlitch::CHANCE,
         [](Ward& t) { return t.w.Get<Animation>("PhotoFrame")->IsPlaying() && t.SoundOn("Glitch"); }},
        {"Plain", ScareTriggerScript::CHANCE, [](Ward& t) { return t.SoundOn("Whispers"); }},
    };
    return all;
}

TEST(Scares, NoPacedScareInTheFirst150SecondsWhileKnockPhotoAndPlainCanFire) {
    Ward t;
    // One second short of the earliest opening at 150 s; a draw of 0 would hit, so only the shut
    // gate can hold these four back.
    t.w.Seconds(149.0f);
    for (const Scare& s : PacedScares()) {
        t.Enter(s.trigger, 0);
        EXPECT_FALSE(s.fired(t)) << s.trigger;
    }
    for (const Scare& s : OwnPacedScares()) {
        t.Enter(s.trigger, 0);
        EXPECT_TRUE(s.fired(t)) << s.trigger;
    }
    EXPECT_FALSE(t.game->getScare());
    // 149 s, seven entries of 0.1 s and 100 s make 249.7 s, just past the latest opening.
    t.w.Seconds(100.0f);  // the window opened between 150 and 249 s
    EXPECT_TRUE(t.game->getScare());
}

TEST(Scares, AfterAPacedScareNoneOfTheFourFiresFor200To299Seconds) {
    for (const Scare& first : PacedScares()) {
        // A new ward for each first scare, since firing leaves figures out, sounds playing and
        // locker triggers gone.
        Ward t;
        t.w.Seconds(250.0f);
        t.Enter(first.trigger, 0);
        ASSERT_TRUE(first.fired(t)) << first.trigger;
        EXPECT_FALSE(t.game->getScare());
        // With the three entries below this reaches about 198.8 s, still under the shortest pause
        // of 200 s.
        t.w.Seconds(198.5f);  // each entry takes 0.1 s
        for (const Scare& next : PacedScares()) {
            // Compares pointers, which works because both loops walk the same static list.
            if (next.trigger == first.trigger) continue;
            t.Enter(next.trigger, 0);
            EXPECT_FALSE(next.fired(t)) << first.trigger << " then " << next.trigger;
        }
        // 198.5 + 0.3 + 101 = 299.8 s, past the longest pause of 299 s.
        t.w.Seconds(101.0f);
        EXPECT_TRUE(t.game->getScare()) << first.trigger;
    }
}

TEST(Scares, AFailedDrawLeavesTheGateOpenAndReEnteringDrawsAgain) {
    // A copy, because the shared static list is const and must stay as it is for the other tests.
    std::vector<Scare> all = PacedScares();
    for (const Scare& s : OwnPacedScares()) all.push_back(s);
    for (const Scare& s : all) {
        Ward t;
        t.w.Seconds(250.0f);
        t.Enter(s.trigger, s.chance);  // the first draw that misses
        EXPECT_FALSE(s.fired(t)) << s.trigger;
        EXPECT_TRUE(t.game->getScare()) << s.trigger;
        EXPECT_TRUE(t.game->getKnockScareStatus()) << s.trigger;
        t.Enter(s.trigger, s.chance - 1);  // the last draw that hits
        EXPECT_TRUE(s.fired(t)) << s.trigger;
    }
}

TEST(Scares, OtherBodiesSetOffNothingAndDrawNothing) {
    // One ward serves every entry: nothing may fire, so nothing is used up between them.
    Ward t;
    t.w.Seconds(250.0f);
    std::vector<Scare> all = PacedScares();
    for (const Scare& s : OwnPacedScares()) all.push_back(s);
    for (const char* body : {"Stranger", "Visitor"}) {
        for (const Scare& s : all) {
            t.Enter(s.trigger, 0, body);
            EXPECT_FALSE(s.fired(t)) << body << " in " << s.trigger;
            // Zero draws: the body is turned away before the chance is rolled, so it does not
            // shift the random sequence either.
            EXPECT_TRUE(DrewSince(t.random(), t.lastSeed, 0)) << body << " in " << s.trigger << " made a draw";
        }
    }
    EXPECT_TRUE(t.game->getScare());
    EXPECT_TRUE(t.game->getKnockScareStatus());
}

TEST(Scares, OnlyTheNurseClearsTheDroppedBodyAway) {
    Ward t;
    t.w.Seconds(250.0f);
    t.Enter("Drop", 0);
    ASSERT_TRUE(t.w.Active("Body"));
    EXPECT_EQ(t.w.Find("Body")->GetTransform().Position(), t.w.Find("BodySpawn")->GetTransform().Position());
    // The bodies that must change nothing come first; the one that clears the body away comes
    // last, as nothing is left to check after it.
    t.w.Put("Player", t.w.Find("BodySpawn")->GetTransform().Position());
    t.w.Put("Visitor", t.w.Find("BodySpawn")->GetTransform().Position());
    EXPECT_TRUE(t.w.Active("Body"));
    t.w.Put("Stranger", t.w.Find("BodySpawn")->GetTransform().Position());
    EXPECT_FALSE(t.w.Active("Body"));
}

TEST(Scares, TheBabyRunsFromItsMarkForFiveSecondsThenGoes) {
    Ward t;
    t.w.Seconds(250.0f);
    t.Enter("Baby", 0);
    const Vec3 start = t.w.Find("BabyStart")->GetTransform().Position();
    // The entry itself takes 0.1 s, in which the figure covers up to about 0.4 m at 4 m/s; the
    // later check adds this head start.
    const float ran = glm::distance(t.w.Find("Figure")->GetTransform().Position(), start);
    EXPECT_LT(ran, 0.5f);
    t.w.Seconds(1.0f);
    const Vec3 at = t.w.Find("Figure")->GetTransform().Position();
    EXPECT_NEAR(at.x - start.x, 4.0f + ran, 0.2f);  // 4 m/s along its mark's forward (+X)
    EXPECT_NEAR(at.z, start.z, 1e-3f);
    // About 4.9 to 5 s since the start; the 0.2 s after it crosses the five-second mark.
    t.w.Seconds(3.9f);
    EXPECT_TRUE(t.w.Active("Figure"));
    t.w.Seconds(0.2f);
    EXPECT_FALSE(t.w.Active("Figure"));
}

TEST(Scares, ALockerBurstsOnceAndTakesBothItsTriggers) {
    Ward t;
    t.w.Seconds(250.0f);
    // The list above goes in by LockerA; this is the other door to the same locker.
    t.Enter("LockerB", 0);
    EXPECT_TRUE(t.w.Get<Animation>("Locker")->IsPlaying());
    EXPECT_FALSE(t.w.Active("LockerA"));
    EXPECT_FALSE(t.w.Active("LockerB"));
}

TEST(Scares, ThePhotoReArmsAfter60To119Seconds) {
    Ward t;
    auto* photo = t.w.Get<TriggeredPhotoGlitch>("Photo");
    // No wait beforehand, as the photo does not depend on the shared gate.
    t.Enter("Photo", 0);
    EXPECT_FALSE(photo->Armed());
    // Just under the shortest re-arm time of 60 s, leaving room for the entry's own 0.1 s.
    t.w.Seconds(59.8f);
    EXPECT_FALSE(photo->Armed());
    t.Enter("Photo", 0);  // disarmed: nothing
    EXPECT_FALSE(t.w.Get<Animation>("PhotoFrame")->IsPlaying());
    // The total is now about 120 s, past the longest re-arm time of 119 s.
    t.w.Seconds(60.0f);
    EXPECT_TRUE(photo->Armed());
}

TEST(Scares, APlainSoundTriggerFiresOnceAndDrawsBeforeItLooksAtItsSwitch) {
    Ward t;
    t.Enter("Plain", 0);
    EXPECT_TRUE(t.SoundOn("Whispers"));
    // Far longer than the photo's re-arm time, to show that this trigger stays spent instead of
    // pacing itself.
    t.w.Seconds(600.0f);
    EXPECT_FALSE(t.w.Get<ScareTriggerScript>("Plain")->Armed());
    t.Enter("Plain", 0);
    EXPECT_FALSE(t.SoundOn("Whispers"));
    EXPECT_TRUE(DrewSince(t.random(), t.lastSeed, 1)) << "the disarmed trigger still draws";
}

// When the on-face glitch shows: its clip polled every 0.1 s.
std::vector<double> GlitchTimes(Ward& t, float seconds, std::vector<bool>* sounded = nullptr) {
    std::vector<double> at;
    auto* glitch = t.w.Get<Animation>("HUD/Glitch");
    bool was = false;
    for (float s = 0; s < seconds; s += 0.1f) {
        t.w.Seconds(0.1f);
        const bool now = glitch->IsPlaying();
        // Counts only the change from stopped to playing, so a clip seen in several polls is one
        // glitch. The sound is read in the same poll, while it would still be heard.
        if (now && !was) {
            at.push_back(t.w.time().time);
            if (sounded) sounded->push_back(t.SoundOn("FaceGlitch"));
        }
        was = now;
    }
    return at;
}

TEST(Scares, TheOnFaceGlitchComesAt135To199SecondsThenEvery250To449) {
    Ward t;
    const double t0 = t.w.time().time;
    // 200 + 450 + 450 = 1100 s, long enough for three glitches even with the longest waits.
    const std::vector<double> at = GlitchTimes(t, 1100.0f);
    ASSERT_GE(at.size(), 3u);
    EXPECT_GE(at[0] - t0, 135.0);
    EXPECT_LT(at[0] - t0, 200.0);
    for (size_t i = 1; i < at.size(); ++i) {
        // The 0.1 s of slack on either side is the polling step.
        EXPECT_GE(at[i] - at[i - 1], 249.9) << i;
        EXPECT_LT(at[i] - at[i - 1], 450.1) << i;
    }
}

TEST(Scares, TheOnFaceGlitchStillShowsAfterDeathSilently) {
    Ward t;
    std::vector<bool> sounded;
    // Exactly one: the first comes before 200 s, and the second no earlier than 135 + 250 = 385 s.
    ASSERT_EQ(GlitchTimes(t, 200.0f, &sounded).size(), 1u);
    EXPECT_TRUE(sounded[0]);
    t.w.Call("Player", "Die");
    sounded.clear();
    // The second glitch comes at 199 + 449 = 648 s at the latest, inside the 200 + 450 s watched
    // by now.
    EXPECT_EQ(GlitchTimes(t, 450.0f, &sounded).size(), 1u);
    ASSERT_EQ(sounded.size(), 1u);
    EXPECT_FALSE(sounded[0]);
}

}  // namespace
