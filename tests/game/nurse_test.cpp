// The Nurse: speeds, sprints, patrol, capture, the shot slowdown, the stun and room traps.
#include "NurseWorld.h"

namespace {

// The difficulty and the main key together set her speed. For difficulties 0 to 3 the key at 1
// makes her faster, 3.0 becoming 3.75 on difficulty 0. An unset difficulty counts like 1, and the
// values outside the range, 7 and -1, give 4.5.
TEST_F(NurseTest, SpeedFollowsTheDifficultyAndTheMainKey) {
    struct Case {
        std::optional<int> difficulty;
        int mainKey;
        float speed;
    };
    const Case cases[] = {
        {0, 0, 3.0f},  {1, 0, 4.0f},  {2, 0, 5.5f},  {3, 0, 4.0f},  {std::nullopt, 0, 4.0f}, {7, 0, 4.5f},
        {0, 1, 3.75f}, {1, 1, 4.65f}, {2, 1, 5.75f}, {3, 1, 4.65f}, {std::nullopt, 1, 4.65f}, {-1, 1, 4.5f},
    };
    for (const Case& c : cases) {
        GameWorld fresh;
        if (c.difficulty) fresh.prefs().SetInt("difficulty", *c.difficulty);
        fresh.prefs().SetInt("mainkey", c.mainKey);
        ASSERT_EQ(fresh.Load("nurse_ward"), "");
        const std::string what = "difficulty " + (c.difficulty ? std::to_string(*c.difficulty) : "missing") +
                                 ", main key " + std::to_string(c.mainKey);
        EXPECT_FLOAT_EQ(fresh.First<Nurse>()->CurrentSpeed(), c.speed) << what;
        EXPECT_FLOAT_EQ(fresh.Get<NavAgent>("Nurse")->Speed(), c.speed) << what;
        // Mad from the start: her breathing is the mad one.
        EXPECT_EQ(fresh.Active("Nurse/MadBreathing"), c.mainKey == 1) << what;
        EXPECT_EQ(fresh.Active("Nurse/NormalBreathing"), c.mainKey == 0) << what;
        EXPECT_EQ(fresh.First<Nurse>()->IsGhost(), c.difficulty == 3) << what;
    }
}

// The gap before a sprint is 150 to 200 divided by her walking speed: 50 to 66.7 s at 3.0, 27.3 to
// 36.4 s at 5.5, 26.1 to 34.8 s at 5.75.
TEST_F(NurseTest, SprintsComeAtIntervalsDrawnFromHerSpeedAndLastFiveSeconds) {
    struct Case {
        int difficulty;
        int mainKey;
        float speed;
    };
    for (const Case c : {Case{0, 0, 3.0f}, Case{2, 0, 5.5f}, Case{2, 1, 5.75f}}) {
        GameWorld fresh(11);
        fresh.prefs().SetInt("difficulty", c.difficulty);
        fresh.prefs().SetInt("mainkey", c.mainKey);
        ASSERT_EQ(fresh.Load("nurse_ward"), "");
        auto* a = fresh.Get<NavAgent>("Nurse");
        float t = 0.0f;
        // The cap lies above the longest gap tested, 66.7 s. If no sprint comes, the loop ends
        // there and the upper bound below fails.
        while (a->Speed() != Nurse::SPRINT_SPEED && t < 80.0f) {
            fresh.Seconds(0.05f);
            t += 0.05f;
        }
        EXPECT_GE(t, 150.0f / c.speed - 0.1f) << c.difficulty;
        EXPECT_LE(t, 200.0f / c.speed + 0.1f) << c.difficulty;
        EXPECT_TRUE(fresh.Get<AudioSource>("Nurse/Scream")->IsPlaying());
        // The sprint may have begun up to 0.05 s before the loop saw it. So 4.8 s is still inside
        // its five seconds, and 5.1 s in total is past them.
        fresh.Seconds(4.8f);
        EXPECT_FLOAT_EQ(a->Speed(), Nurse::SPRINT_SPEED);
        fresh.Seconds(0.3f);
        EXPECT_FLOAT_EQ(a->Speed(), c.speed);
    }
}

// The clip plays at half her speed when she walks or sprints, 2.75 at 5.5 and 3.25 at 6.5. Slowed
// by a shot it follows another ratio: 1.5 / 4.5, about 0.33, where half her speed would be 0.75.
TEST_F(NurseTest, TheWalkClipFollowsHerSpeed) {
    Start(2);
    EXPECT_TRUE(Body()->IsPlaying("nurse-walking"));
    EXPECT_FLOAT_EQ(WalkClipSpeed(), 5.5f * 0.5f);
    nurse->GotShot();
    EXPECT_FLOAT_EQ(WalkClipSpeed(), 1.5f / 4.5f);
    w.Seconds(5.1f);
    EXPECT_FLOAT_EQ(WalkClipSpeed(), 5.5f * 0.5f);
    ASSERT_GT(SecondsUntilSpeed(Nurse::SPRINT_SPEED, 40.0f), 0.0f);
    EXPECT_FLOAT_EQ(WalkClipSpeed(), 6.5f * 0.5f);
}

// GoMad changes CurrentSpeed and the breathing at once, but the agent keeps its old 4.0 until its
// speed is next set. Here that is the end of a sprint, which must go back to 4.65 and not to the
// speed she had before.
TEST_F(NurseTest, GoingMadChangesHerSpeedOnlyAtTheNextSpeedChange) {
    Start(1);
    w.prefs().SetInt("mainkey", 1);
    nurse->GoMad();
    EXPECT_FLOAT_EQ(nurse->CurrentSpeed(), 4.65f);
    EXPECT_FLOAT_EQ(agent->Speed(), 4.0f);
    EXPECT_TRUE(w.Active("Nurse/MadBreathing"));
    EXPECT_FALSE(w.Active("Nurse/NormalBreathing"));
    // During a sprint: the sprint ends at the mad speed.
    ASSERT_GT(SecondsUntilSpeed(Nurse::SPRINT_SPEED, 60.0f), 0.0f);
    w.Seconds(5.1f);
    EXPECT_FLOAT_EQ(agent->Speed(), 4.65f);
}

// A sprint that falls due during the stun is dropped, not saved up, and a later one still comes.
// The first wait of 37 s is longer than the longest gap, so at least one has fallen due by then.
TEST_F(NurseTest, NoSprintWhileStunnedOrAfterDeathButTheTimerRunsOn) {
    Start(2);  // sprints 27.3 to 36.4 s apart
    nurse->FreezeNurse();
    w.Seconds(37.0f);
    EXPECT_FLOAT_EQ(agent->Speed(), 5.5f);
    w.Seconds(24.0f);  // the stun is over; the next draw comes within another 36.4 s
    EXPECT_FALSE(nurse->IsFrozen());
    EXPECT_GT(SecondsUntilSpeed(Nurse::SPRINT_SPEED, 37.0f), 0.0f);

    player->Die();
    // The earlier wait stopped as a sprint began, so the player dies during it. Six seconds let
    // its five run out, or the next check would find the old sprint. The 80 s after that hold two
    // of the longest gaps, 72.8 s.
    w.Seconds(6.0f);
    EXPECT_LT(SecondsUntilSpeed(Nurse::SPRINT_SPEED, 80.0f), 0.0f);
}

TEST_F(NurseTest, SheWalksThePatrolLoopAndOtherBodiesDoNotMoveIt) {
    Start(0);
    EXPECT_EQ(agent->Destination(), Pos("Patrol/S0"));
    // The player passing through the next spot changes nothing.
    PutPlayer(Pos("Patrol/S1") + Vec3(0, 1, 0));
    w.Frames(4);
    EXPECT_EQ(agent->Destination(), Pos("Patrol/S0"));
    PutPlayer(Vec3(0, 1, 0));
    for (const char* next : {"Patrol/S1", "Patrol/S2", "Patrol/S0"}) {
        float t = 0.0f;
        // Polled because the time between spots is not fixed. If she is not sent on, t ends at 30
        // or more and the check names the spot.
        while (agent->Destination() != Pos(next) && t < 30.0f) {
            w.Seconds(0.1f);
            t += 0.1f;
        }
        EXPECT_LT(t, 30.0f) << "never sent on to " << next;
    }
}

// The icon changes inside FollowPlayer, while the chase target is refreshed by the frame update,
// so a frame runs before it is read. Ending the chase restores the patrol target within the call
// itself, so no frame is needed there.
TEST_F(NurseTest, ChasingAimsAtThePlayerEveryFrameAndHidingSendsHerBack) {
    Start(0);
    nurse->FollowPlayer(true);
    EXPECT_TRUE(w.Get<Animation>("HUD/HideIcon")->IsPlaying("eye-out"));
    w.Frames(1);
    EXPECT_EQ(agent->Destination(), Pos("Player"));
    PutPlayer(Vec3(5, 1, 2));
    w.Frames(1);
    EXPECT_EQ(agent->Destination(), Pos("Player"));
    nurse->FollowPlayer(false);
    EXPECT_TRUE(w.Get<Animation>("HUD/HideIcon")->IsPlaying("eye-in"));
    EXPECT_EQ(agent->Destination(), Pos("Patrol/S0"));
}

TEST_F(NurseTest, TheChaseEndsInACaptureAndTheDeathScreen) {
    Start(0);
    player->SetHiding(false);
    nurse->FollowPlayer(true);
    w.Seconds(12.0f);
    EXPECT_TRUE(player->isDead());
    EXPECT_TRUE(agent->IsStopped());
    EXPECT_TRUE(Body()->IsPlaying("idle"));
    EXPECT_NE(w.Find("Nurse/Face/Camera"), nullptr);  // the view hangs on her face
    w.Seconds(8.5f);
    EXPECT_TRUE(w.Active("HUD/DeathScreen"));
}

// On difficulty 3 FollowPlayer still turns the icon, but she does not count as following and keeps
// her patrol target. Her speed is 4.0, which puts the first sprint at 50 s at the latest, inside
// the 51 s allowed.
TEST_F(NurseTest, GhostModePatrolsAndScreamsButNeverChasesOrKills) {
    Start(3);
    nurse->FollowPlayer(true);
    EXPECT_TRUE(w.Get<Animation>("HUD/HideIcon")->IsPlaying("eye-out"));
    EXPECT_FALSE(nurse->IsFollowing());
    EXPECT_EQ(agent->Destination(), Pos("Patrol/S0"));
    PutPlayer(NursePos() + Vec3(0, 1, 0));
    w.Frames(5);
    EXPECT_FALSE(player->isDead());
    EXPECT_FALSE(agent->IsStopped());
    PutPlayer(Vec3(0, 1, 0));
    EXPECT_GT(SecondsUntilSpeed(Nurse::SPRINT_SPEED, 51.0f), 0.0f);
    EXPECT_TRUE(Playing("Nurse/Scream"));
}

// During a stun contact goes unseen. After the day has ended it still stops her and plays idle,
// but the player's state and the camera must stay as they were.
TEST_F(NurseTest, ContactWhenStunnedDoesNothingAfterTheEndStopsHerAndDieIgnoresIt) {
    // Stunned: nothing (her volume is off for the stun).
    Start(0);
    nurse->FreezeNurse();
    PutPlayer(NursePos() + Vec3(0, 1, 0));
    w.Frames(5);
    EXPECT_FALSE(player->isDead());

    struct End {
        const char* name;
        void (PlayerControl::*end)();
    };
    for (const End e : {End{"death", &PlayerControl::DieByTrap}, End{"victory", &PlayerControl::Win}}) {
        GameWorld fresh;
        fresh.prefs().SetInt("difficulty", 0);
        ASSERT_EQ(fresh.Load("nurse_ward"), "");
        auto* p = fresh.First<PlayerControl>();
        (p->*e.end)();
        // True after the trap, false after the win. Comparing with it later shows that contact did
        // not turn a victory into a death.
        const bool dead = p->isDead();
        fresh.Find("Player")->GetTransform().SetPosition(fresh.Find("Nurse")->GetTransform().Position() + Vec3(0, 1, 0));
        fresh.Frames(5);
        EXPECT_TRUE(fresh.Get<NavAgent>("Nurse")->IsStopped()) << e.name;
        EXPECT_TRUE(fresh.Get<Animation>("Nurse/Body")->IsPlaying("idle")) << e.name;
        EXPECT_EQ(p->isDead(), dead) << e.name;
        // Die ignored the call: the camera did not go to her face.
        EXPECT_NE(fresh.Find("Player/Camera")->GetTransform().Parent(), &fresh.Find("Nurse/Face")->GetTransform()) << e.name;
    }
}

TEST_F(NurseTest, ASecondHitDoesNotExtendTheSlowdown) {
    Start(1);
    nurse->GotShot();
    EXPECT_FLOAT_EQ(agent->Speed(), 1.5f);
    EXPECT_TRUE(Playing("Nurse/Hit"));
    w.Seconds(3.0f);
    nurse->GotShot();
    w.Seconds(2.1f);  // five seconds after the first hit
    EXPECT_FLOAT_EQ(agent->Speed(), 4.0f);
    w.Seconds(3.0f);
    EXPECT_FLOAT_EQ(agent->Speed(), 4.0f);
}

// Opening depends on the key as the stun starts, closing does not. The key changes to 1 halfway
// through, so a close tied to the key still being at 0 would leave the locket open.
TEST_F(NurseTest, TheStunOpensTheLocketOnlyWhileTheKeyIsThereAndAlwaysClosesIt) {
    for (int key : {0, 1}) {
        GameWorld fresh;
        fresh.prefs().SetInt("difficulty", 0);
        fresh.prefs().SetInt("mainkey", key);
        ASSERT_EQ(fresh.Load("nurse_ward"), "");
        auto* n = fresh.First<Nurse>();
        auto* a = fresh.Get<NavAgent>("Nurse");
        auto* volume = fresh.Get<Collider>("Nurse");
        n->FreezeNurse();
        EXPECT_TRUE(fresh.Get<AudioSource>("Nurse/Scream")->IsPlaying());
        EXPECT_TRUE(fresh.Active("HUD/Tips/NurseStunnedTip"));
        EXPECT_TRUE(n->IsFrozen());
        EXPECT_TRUE(a->IsStopped());
        EXPECT_FALSE(volume->Enabled());
        EXPECT_EQ(fresh.Active("Nurse/Locket"), key == 0) << key;
        fresh.prefs().SetInt("mainkey", 1);  // taken meanwhile
        fresh.Seconds(59.8f);
        EXPECT_TRUE(n->IsFrozen());
        fresh.Seconds(0.3f);
        EXPECT_FALSE(n->IsFrozen());
        EXPECT_FALSE(a->IsStopped());
        EXPECT_TRUE(volume->Enabled());
        EXPECT_FALSE(fresh.Active("Nurse/Locket")) << key;
        EXPECT_TRUE(fresh.Get<Animation>("Nurse/Body")->IsPlaying("nurse-walking"));
    }
}

// A stun and a trap end by the same rule: she resumes the patrol if the player is hiding and gives
// chase if not. Hiding is set after the hold begins, so the choice has to come from the later
// state.
TEST_F(NurseTest, TheEndOfAStunOrATrapChasesOnlyAPlayerInTheOpen) {
    struct Case {
        const char* what;
        void (Nurse::*hold)();
        bool hiding;
    };
    for (const Case c : {Case{"stun", &Nurse::FreezeNurse, true}, Case{"stun", &Nurse::FreezeNurse, false},
                         Case{"trap", &Nurse::TrapNurse, true}, Case{"trap", &Nurse::TrapNurse, false}}) {
        GameWorld fresh;
        fresh.prefs().SetInt("difficulty", 0);
        ASSERT_EQ(fresh.Load("nurse_ward"), "");
        auto* n = fresh.First<Nurse>();
        auto* a = fresh.Get<NavAgent>("Nurse");
        (n->*c.hold)();
        EXPECT_TRUE(a->IsStopped());
        fresh.First<PlayerControl>()->SetHiding(c.hiding);
        fresh.Seconds(60.1f);
        const std::string what = std::string(c.what) + (c.hiding ? ", player hiding" : ", player in the open");
        EXPECT_FALSE(a->IsStopped()) << what;
        EXPECT_EQ(n->IsFollowing(), !c.hiding) << what;
        if (c.hiding) {
            EXPECT_EQ(a->Destination(), fresh.Find("Patrol/S0")->GetTransform().Position()) << what;
        }
        EXPECT_TRUE(fresh.Get<Animation>("Nurse/Body")->IsPlaying("nurse-walking")) << what;
    }
}

// A full trap holds her for 60 s and then moves her to one of two points. UntrapNurse before that
// must cancel the pending move as well as free her.
TEST_F(NurseTest, ATrapEndsInARelocationUnlessSheLeftTheRoomEarly) {
    Start(0);
    nurse->TrapNurse();
    EXPECT_TRUE(w.Active("HUD/Tips/NurseTrappedTip"));
    EXPECT_TRUE(Body()->IsPlaying("idle"));
    const Vec3 held = NursePos();
    w.Seconds(30.0f);
    EXPECT_EQ(NursePos(), held);
    w.Seconds(30.1f);
    const Vec3 r0 = Pos("Relocations/R0"), r1 = Pos("Relocations/R1");
    const Vec3 at = NursePos();
    EXPECT_TRUE(glm::distance(at, r0) < 0.6f || glm::distance(at, r1) < 0.6f) << at.x << " " << at.z;

    // Released after 10 s: no relocation at 60 s, she walks on smoothly.
    nurse->TrapNurse();
    w.Seconds(10.0f);
    nurse->UntrapNurse();
    EXPECT_FALSE(agent->IsStopped());
    EXPECT_TRUE(nurse->IsFollowing());
    EXPECT_TRUE(Body()->IsPlaying("nurse-walking"));
    PutPlayer(Vec3(14, 1, -6));  // far from both relocation points
    // Ten seconds have passed, so 52 more run beyond the 60 s mark. A relocation left pending
    // would show as a jump above 0.5.
    EXPECT_LT(LargestStep(52.0f), 0.5f);
}

// Going out of the RoomLeave box makes her chase. The move that ends a trap also takes her out of
// the box, and that exit must not count, or a hidden player would be hunted without cause.
TEST_F(NurseTest, LeavingTheRoomByHerTrapEndMoveDoesNotGiveAHiddenPlayerAway) {
    Start(0, 0, [](json& scene) {
        scene["objects"].push_back({{"name", "Room"},
                                    {"active", false},
                                    {"components",
                                     {{{"type", "BoxCollider"}, {"size", {4, 3, 4}}, {"center", {0, 1.5, 0}}, {"trigger", true}},
                                      {{"type", "RoomLeave"}, {"nurse", "Nurse"}}}}});
    });
    // A room zone around where she stands, like a ward's.
    GameObject* room = w.Find("Room");
    ASSERT_NE(room, nullptr);
    w.Seconds(3.0f);  // away from the relocation points
    // The box reaches 2 to each side and about 2.8 to a corner, so a point more than 4 away lies
    // outside it and the relocation is a real exit.
    ASSERT_GT(glm::distance(NursePos(), Pos("Relocations/R0")), 4.0f);
    ASSERT_GT(glm::distance(NursePos(), Pos("Relocations/R1")), 4.0f);
    room->GetTransform().SetPosition(NursePos());
    room->SetActive(true);
    // Lets the box register her inside; without an entry there would be no exit to test.
    w.Frames(3);
    nurse->TrapNurse();
    Hiding(true);
    w.Seconds(60.5f);
    EXPECT_FALSE(nurse->IsFollowing());
    const Vec3 to = agent->Destination();
    EXPECT_TRUE(to == Pos("Patrol/S0") || to == Pos("Patrol/S1") || to == Pos("Patrol/S2")) << "heads for " << to.x << " " << to.z;
    EXPECT_TRUE(Body()->IsPlaying("nurse-walking"));

    // Walking out of the room on her own still gives the player away.
    room->GetTransform().SetPosition(NursePos());
    w.Frames(3);
    room->GetTransform().SetPosition(NursePos() + Vec3(0, 25, 0));
    w.Frames(3);
    EXPECT_TRUE(nurse->IsFollowing());
}

// The hold starts at 0 s, the day ends at 20 s and the checks come at 65 s, past the 60 s mark
// that would free her. That end may clear the stun but must not move her or start a chase.
TEST_F(NurseTest, AStunOrTrapEndingAfterTheDayEndedReleasesNothing) {
    struct Case {
        const char* what;
        void (Nurse::*hold)();
        void (PlayerControl::*end)();
    };
    for (const Case c : {Case{"stun, capture", &Nurse::FreezeNurse, &PlayerControl::Die},
                         Case{"stun, victory", &Nurse::FreezeNurse, &PlayerControl::Win},
                         Case{"trap, capture", &Nurse::TrapNurse, &PlayerControl::Die},
                         Case{"trap, victory", &Nurse::TrapNurse, &PlayerControl::Win}}) {
        GameWorld fresh;
        fresh.prefs().SetInt("difficulty", 0);
        ASSERT_EQ(fresh.Load("nurse_ward"), "");
        auto* n = fresh.First<Nurse>();
        auto* a = fresh.Get<NavAgent>("Nurse");
        auto* p = fresh.First<PlayerControl>();
        (n->*c.hold)();
        p->SetHiding(false);
        fresh.Seconds(20.0f);
        (p->*c.end)();
        const Vec3 at = fresh.Find("Nurse")->GetTransform().Position();
        fresh.Seconds(45.0f);
        EXPECT_TRUE(a->IsStopped()) << c.what;
        EXPECT_FALSE(n->IsFollowing()) << c.what;
        EXPECT_LT(glm::distance(fresh.Find("Nurse")->GetTransform().Position(), at), 0.01f) << c.what;
        // A late stun end still clears the stun and closes the locket.
        EXPECT_FALSE(n->IsFrozen()) << c.what;
        EXPECT_TRUE(fresh.Get<Collider>("Nurse")->Enabled()) << c.what;
        EXPECT_FALSE(fresh.Active("Nurse/Locket")) << c.what;
        // And leaving a room now releases nothing either.
        n->UntrapNurse();
        EXPECT_TRUE(a->IsStopped()) << c.what;
    }
}

// UntrapNurse frees the agent and starts the chase even in a stun, but the stun goes on and
// standing on the player does not capture.
TEST_F(NurseTest, LeavingARoomWhileStunnedWalksAndChasesButCannotCatch) {
    Start(0);
    nurse->FreezeNurse();
    w.Seconds(1.0f);
    nurse->UntrapNurse();
    EXPECT_FALSE(agent->IsStopped());
    EXPECT_TRUE(nurse->IsFollowing());
    PutPlayer(NursePos() + Vec3(0, 1, 0));
    w.Frames(10);
    EXPECT_FALSE(player->isDead());
    // Moved out of reach before the stun ends, since her volume comes back on then.
    PutPlayer(Vec3(14, 1, -6));
    w.Seconds(59.5f);
    EXPECT_FALSE(nurse->IsFrozen());
    EXPECT_FALSE(w.Active("Nurse/Locket"));
}

}  // namespace

namespace {

// The sound follows her real movement: stopping the agent directly, with no call to the Nurse, is
// enough to silence it.
TEST_F(NurseTest, HerStepsSoundWhileSheWalksAndStopWithHer) {
    Start(0, 0, [](json& scene) {
        json& n = ObjectNamed(scene, "Nurse");
        n["children"].push_back({{"name", "Footsteps"},
                                 {"components", json::array({{{"type", "AudioSource"}, {"clip", "nurse-steps"}, {"loop", true}}})}});
        for (json& c : n["components"])
            if (c["type"] == "Nurse") c["Footsteps"] = "./Footsteps";
    });
    w.Seconds(0.5f);
    ASSERT_GT(glm::length(agent->Velocity()), Nurse::STEP_SPEED) << "she sets off on her patrol";
    EXPECT_TRUE(Playing("Nurse/Footsteps"));
    agent->SetStopped(true);
    w.Frames(2);
    EXPECT_FALSE(Playing("Nurse/Footsteps")) << "standing still";
    agent->SetStopped(false);
    w.Seconds(0.5f);
    EXPECT_TRUE(Playing("Nurse/Footsteps"));
}

}  // namespace
