// The scares and the ambient sound as the building places them: each trigger fires where the
// player walks, and the ambient beds end so the next one can follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "game/gameflow/GameControl.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Particles.h"
#include "platform/Random.h"

namespace {

// Checks the scares and the ambient sound in the MainGame scene itself. The first test gives each
// trigger a world of its own, parks the player at STOREROOM, fixes the next random draw and then
// moves the player onto the trigger, looking for the sign its Placed entry names. The second lets
// the ambient sources run for 400 s and records what the background source plays.
const Vec3 STOREROOM{32, 0, 46};  // inside no scare trigger

// Searches upwards from seed 1 for one whose first Range(0, 100) returns the value. There is no
// upper limit, so the value must be one that Range can return.
uint64_t SeedFirstDraw(int value) {
    for (uint64_t s = 1;; ++s) {
        Random r(s);
        if (r.Range(0, 100) == value) return s;
    }
}

struct Placed {
    const char* trigger;   // where the player walks in
    const char* shows;     // what the scare sets going
    // Selects which sign counts as fired: the object being active, its AudioSource or Animation
    // playing, or its ParticleSystem running.
    enum { ACTIVE, SOUND, CLIP, PARTICLES } kind;
};

TEST(BuildingScares, EveryScareFiresWhereThePlayerWalksIn) {
    const std::string B = "Building/";
    const std::vector<Placed> placed = {
        {"WestCorridor/Scares/BabyTrigger", "WestCorridor/Scares/Baby", Placed::ACTIVE},
        {"Hall/Scares/DropDownTrigger", "Hall/Scares/DeadBody", Placed::ACTIVE},
        {"NorthCorridor/Scares/GasTrigger", "NorthCorridor/Scares/GasVent/Smoke", Placed::PARTICLES},
        {"Ward2/Scares/LockerTriggerDoor", "Ward2/Scares/Locker", Placed::CLIP},
        {"Ward2/Scares/LockerTriggerNear", "Ward2/Scares/Locker", Placed::CLIP},
        {"Ward1/Scares/KnockTrigger", "Ward1/Scares/KnockTrigger/Knock", Placed::SOUND},
        {"Ward3/Scares/KnockTrigger", "Ward3/Scares/KnockTrigger/Knock", Placed::SOUND},
        {"Ward5/Scares/KnockTrigger", "Ward5/Scares/KnockTrigger/Knock", Placed::SOUND},
        {"Ward4/Scares/PhotoTrigger", "Ward4/Scares/Photo", Placed::CLIP},
        {"WestCorridor/Scares/SoundTrigger", "WestCorridor/Scares/SoundTrigger/Sound", Placed::SOUND},
        {"NorthCorridor/Scares/SoundTrigger", "NorthCorridor/Scares/SoundTrigger/Sound", Placed::SOUND},
        {"EastCorridor/Scares/SoundTrigger", "EastCorridor/Scares/SoundTrigger/Sound", Placed::SOUND},
    };
    for (const Placed& p : placed) {
        // A new world for each trigger keeps one scare from affecting the next.
        GameWorld w(5);
        w.prefs().SetInt("difficulty", 3);  // ghost mode: the Nurse passes through the player
        ASSERT_EQ(w.Load("MainGame"), "");
        auto* game = w.First<GameControl>();
        game->ResetScare();
        Transform& player = w.Find("Player")->GetTransform();
        // Starting outside the triggers and letting three frames pass makes the later move a real
        // entry.
        player.SetPosition(STOREROOM);
        w.Frames(3);
        Vec3 at = w.Find(B + p.trigger)->GetTransform().Position();
        // The trigger's own position may be above the floor, and the player is to stand on it.
        at.y = 0;
        // Seeded as late as possible, so that loading and the first frames can't use up the draw.
        // The next Range(0, 100) then returns 0.
        w.runtime->engine->GetRandom().Seed(SeedFirstDraw(0));
        player.SetPosition(at);
        w.Frames(3);
        GameObject* shows = w.Find(B + p.shows);
        ASSERT_TRUE(shows) << p.shows;
        bool fired = false;
        switch (p.kind) {
            case Placed::ACTIVE: fired = shows->ActiveInHierarchy(); break;
            case Placed::SOUND: fired = shows->GetComponent<AudioSource>()->IsPlaying(); break;
            case Placed::CLIP: fired = shows->GetComponent<Animation>()->IsPlaying(); break;
            case Placed::PARTICLES: fired = shows->GetComponent<ParticleSystem>()->IsPlaying(); break;
        }
        EXPECT_TRUE(fired) << p.trigger;
    }
}

TEST(BuildingScares, TheRoomToneRunsAndEachAmbientBedEnds) {
    GameWorld w(7);
    w.prefs().SetInt("difficulty", 3);
    ASSERT_EQ(w.Load("MainGame"), "");
    w.Frames(2);
    EXPECT_TRUE(w.Get<AudioSource>("Ambient/RoomTone")->IsPlaying());
    AudioSource* bed = w.Get<AudioSource>("Ambient/Background");
    std::vector<std::string> played;
    bool was = false;
    double startedAt = 0;
    // The game clock is sampled every quarter second, and a start is noted when the source goes
    // from silent to playing, so a bed already playing at the first poll counts as one.
    for (int i = 0; i < 4 * 400; ++i) {  // 400 s in quarter seconds
        w.Seconds(0.25f);
        const bool now = bed->IsPlaying();
        if (now && !was) {
            played.push_back(bed->Clip());
            startedAt = w.time().time;
        }
        if (now) {
            // Measured from the poll that first saw the bed playing. A looping bed would keep
            // playing and fail here after 30 s.
            EXPECT_LT(w.time().time - startedAt, 30.0) << bed->Clip() << " never ends";
        }
        was = now;
    }
    // Six plays give the comparison of neighbours below enough pairs to mean something.
    EXPECT_GE(played.size(), 6u);
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]);
    // Asked again after 400 s, because the room tone has to keep running while the beds come and
    // go.
    EXPECT_TRUE(w.Get<AudioSource>("Ambient/RoomTone")->IsPlaying());
}

}  // namespace
