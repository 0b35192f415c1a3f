// Hiding zones, doors and the lethal traps on a small fixture built from the building's prefabs.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "runtime/core/FieldReader.h"
#include "support/TestScenes.h"

namespace {

// Puts the player and a stranger into trigger zones of a small scene and checks what changes:
// hiding, doors, the exit and the lethal traps. The fixture owns the world, and Load fetches the
// player, its controls and the two HUD buttons that the tests act through. Results are read back
// by Field, Height and Playing. Values written to the store before Load reach the new scene as if
// from an earlier day. The TrapSpawner test at the end stands apart and builds a scene from text
// for each of its cases.
struct BuildingZones : ::testing::Test {
    GameWorld w;
    PlayerControl* player = nullptr;
    MovementControls* movement = nullptr;
    Button* use = nullptr;
    Button* escape = nullptr;

    void SetUp() override { Load(); }
    // Tests call this again to begin a new day. The store keeps its values, but the four pointers
    // must be fetched anew, since the old ones belong to the previous scene. A failed ASSERT
    // leaves only this method, so a test that calls it midway would carry on.
    void Load() {
        ASSERT_EQ(w.Load("game_building"), "");
        player = w.Get<PlayerControl>("Player");
        movement = w.Get<MovementControls>("Player");
        use = w.Get<Button>("HUD/Controls/InteractionButton");
        escape = w.Get<Button>("HUD/Controls/EscapeTrapButton");
    }
    // Takes a field as "Type.field" and returns its value as text. A missing object or a failed
    // read returns the message instead, so a wrong path shows up as a readable mismatch in
    // EXPECT_EQ.
    std::string Field(const std::string& path, const std::string& typeAndField) const {
        std::string value, error;
        GameObject* o = w.Find(path);
        if (!o) return "no object " + path;
        return ReadField(*o, typeAndField, value, error) ? value : error;
    }
    // World height of the object. The room's hiding zone rests at 1.5 and stands at 26.5 when
    // lifted, 25 higher.
    float Height(const std::string& path) const { return w.Find(path)->GetTransform().Position().y; }
    // There is no null check, so the path must name an object that has an AudioSource.
    bool Playing(const std::string& path) const { return w.Get<AudioSource>(path)->IsPlaying(); }
    // The player out in the open: out of the room the day "started" in.
    void StepIntoTheOpen() {
        // The first room entry of the day doesn't arm the trap. Using it up here makes the next
        // entry in a test an ordinary one.
        w.Put("Player", {0, 0, 5});
        w.Put("Player", {0, 0, -20});
        ASSERT_FALSE(player->GetHiding());
    }
};

constexpr Vec3 IN_ROOM{0, 0, 5};
constexpr Vec3 CORRIDOR{0, 0, -20};
constexpr Vec3 AT_DOOR_OUTSIDE{0, 0, 0};  // in the door's zone, short of the room's

TEST_F(BuildingZones, EveryRoomEntryArmsTheTrapButTheDaysFirst) {
    w.Put("Player", IN_ROOM);
    EXPECT_TRUE(player->IsInsideRoom());
    EXPECT_TRUE(player->GetHiding());
    EXPECT_FALSE(w.Active("Ward/Hazards/SpearTrap")) << "the first room entry of the day";
    // Entries 2 and 3 both have to arm the trap, which shows that arming repeats and that leaving
    // in between switches it off again.
    for (int entry = 2; entry <= 3; ++entry) {
        SCOPED_TRACE(entry);
        w.Put("Player", CORRIDOR);
        EXPECT_FALSE(player->IsInsideRoom());
        EXPECT_FALSE(player->GetHiding());
        EXPECT_FALSE(w.Active("Ward/Hazards/SpearTrap"));
        w.Put("Player", IN_ROOM);
        EXPECT_TRUE(w.Active("Ward/Hazards/SpearTrap"));
    }
}

TEST_F(BuildingZones, LeavingEitherOfTwoOverlappingSpotsEndsHiding) {
    StepIntoTheOpen();
    w.Put("Player", {10.5f, 0, -5});  // in both
    EXPECT_TRUE(player->GetHiding());
    EXPECT_EQ(Field("Player", "MovementControls.CrawlDisabled"), "true");
    // Leaving A ends hiding and gives crawling back even though B still holds the player.
    w.Put("Player", {11.7f, 0, -5});  // out of A, still in B
    EXPECT_FALSE(player->GetHiding());
    EXPECT_EQ(Field("Player", "MovementControls.CrawlDisabled"), "false");
    w.Put("Player", {14, 0, -5});
    EXPECT_FALSE(player->GetHiding());
}

TEST_F(BuildingZones, ASpotLeftInsideARoomKeepsThePlayerHidden) {
    w.Put("Player", {-1.5f, 0, 7});  // the room and both of its spots
    EXPECT_EQ(Field("Player", "MovementControls.CrawlDisabled"), "true");
    // Both spots are left but the room is not. Crawling comes back, while hiding stays on because
    // of the room.
    w.Put("Player", {2, 0, 4});
    EXPECT_TRUE(player->GetHiding());
    EXPECT_TRUE(player->IsInsideRoom());
    EXPECT_EQ(Field("Player", "MovementControls.CrawlDisabled"), "false");
}

TEST_F(BuildingZones, TheEnemyGivesAwayOnlyAPlayerHidingInARoom) {
    StepIntoTheOpen();
    w.Put("Stranger", {10.5f, 0, -5});  // a spot zone: nothing
    w.Put("Stranger", {0, 0, 5});       // the room, with nobody hiding: not lifted
    EXPECT_NEAR(Height("Ward/Hiding/Room"), 1.5f, 1e-4f);
    // Moving the stranger away first makes its next move into the room a new entry, this time with
    // the player hiding there.
    w.Put("Stranger", {0, 0, -40});
    w.Put("Player", IN_ROOM);
    ASSERT_TRUE(player->GetHiding());
    w.Put("Stranger", {0, 0, 6});
    EXPECT_NEAR(Height("Ward/Hiding/Room"), 26.5f, 1e-4f);
    EXPECT_FALSE(player->GetHiding()) << "the lifted zone leaves the player in the open";
    EXPECT_FALSE(player->IsInsideRoom());
    // The player's entry above was the second of the day and so armed the trap. Lifting the zone
    // has to disarm it as walking out would.
    EXPECT_FALSE(w.Active("Ward/Hazards/SpearTrap"));
}

TEST_F(BuildingZones, RepeatedLiftsAndLowersNeverDrift) {
    const struct {
        std::vector<const char*> calls;
        float height;
    } cases[] = {
        {{"MoveUp", "MoveUp"}, 26.5f},
        {{"MoveDown"}, 1.5f},
        {{"MoveUp", "MoveDown", "MoveDown"}, 1.5f},
        {{"MoveUp", "MoveUp", "MoveDown"}, 1.5f},
    };
    // Each sequence starts from a fresh scene with the zone at 1.5. Two lifts must give 26.5 and
    // not 51.5, and a lower without a lift must stay at 1.5 instead of sinking to -23.5.
    for (const auto& c : cases) {
        Load();
        for (const char* op : c.calls) w.Call("Ward/Hiding/Room", op);
        EXPECT_NEAR(Height("Ward/Hiding/Room"), c.height, 1e-4f) << c.calls.size();
    }
}

TEST_F(BuildingZones, ADoorWorkedFromOutsideLeavesHidingAlone) {
    StepIntoTheOpen();
    w.Put("Player", AT_DOOR_OUTSIDE);
    use->Click();
    EXPECT_EQ(Field("Ward/Doors/Door", "DoorScript.isOpen"), "true");
    // Opening the door lifts the room's hiding zone, and closing it brings the zone back down.
    EXPECT_NEAR(Height("Ward/Hiding/Room"), 26.5f, 1e-4f);
    w.Seconds(1.5f);
    use->Click();
    w.Frames(3);
    EXPECT_EQ(Field("Ward/Doors/Door", "DoorScript.isOpen"), "false");
    EXPECT_NEAR(Height("Ward/Hiding/Room"), 1.5f, 1e-4f);
    // The player stands in the door's zone but short of the room's, so the zone coming down must
    // not hide them.
    EXPECT_FALSE(player->GetHiding());
    EXPECT_FALSE(player->IsInsideRoom());
    EXPECT_TRUE(use->Object().ActiveSelf()) << "a door keeps its button";
}

TEST_F(BuildingZones, AClickDuringTheOpeningClipClosesAtOnce) {
    w.Put("Player", AT_DOOR_OUTSIDE);
    use->Click();
    w.Seconds(0.3f);
    EXPECT_EQ(Field("Ward/Doors/Door", "Animation.playing"), "door-open");
    // The way is already free while the opening clip is still playing.
    EXPECT_EQ(Field("Ward/Doors/Door/Blocker", "BoxCollider.enabled"), "false");
    use->Click();
    // No frame runs between the click and these checks, so the door's state, the clip, the blocker
    // and the zone all have to change within the click itself.
    EXPECT_EQ(Field("Ward/Doors/Door", "DoorScript.isOpen"), "false");
    EXPECT_EQ(Field("Ward/Doors/Door", "Animation.playing"), "door-close");
    EXPECT_EQ(Field("Ward/Doors/Door/Blocker", "BoxCollider.enabled"), "true");
    EXPECT_NEAR(Height("Ward/Hiding/Room"), 1.5f, 1e-4f);
}

TEST_F(BuildingZones, TheClipsPlayTheDoorSounds) {
    w.Put("Player", AT_DOOR_OUTSIDE);
    use->Click();
    w.Frames(2);
    EXPECT_TRUE(Playing("Ward/Doors/Door/DoorOpening"));
    w.Seconds(1.5f);
    use->Click();
    // The closing sound is looked for a full second after the click, whereas two frames were
    // enough for the opening one.
    w.Seconds(1.0f);
    EXPECT_TRUE(Playing("Ward/Doors/Door/DoorClosed"));
}

TEST_F(BuildingZones, TheNurseRoomDoorOpensOnlyWithTheNurseKey) {
    const Vec3 atDoor{20, 0, 0};
    // Without the key: the tip, the rattle, and the hand taken away until the zone is entered anew.
    w.Put("Player", atDoor);
    use->Click();
    EXPECT_EQ(Field("NurseRoomDoor", "DoorScript.isOpen"), "false");
    EXPECT_TRUE(w.Active("HUD/Tips/LockedTip"));
    EXPECT_TRUE(Playing("NurseRoomDoor/DoorLocked"));
    EXPECT_FALSE(use->Object().ActiveSelf());
    // Click is called on the button although it is hidden, and the door must still stay shut.
    use->Click();
    EXPECT_EQ(Field("NurseRoomDoor", "DoorScript.isOpen"), "false");
    // Going out and coming back is what offers the button again after a refusal.
    w.Put("Player", CORRIDOR);
    w.Put("Player", atDoor);
    EXPECT_TRUE(use->Object().ActiveSelf());
    // The key collected on an earlier day: the first click of the new day opens it.
    w.prefs().SetInt("nursekeycollected", 1);
    // The key is in the store before the scene loads, so the new day starts with it already
    // collected.
    Load();
    w.Put("Player", atDoor);
    use->Click();
    EXPECT_EQ(Field("NurseRoomDoor", "DoorScript.isOpen"), "true");
    EXPECT_FALSE(w.Active("HUD/Tips/LockedTip"));
    EXPECT_TRUE(use->Object().ActiveSelf());
}

TEST_F(BuildingZones, AFakeDoorRefusesEveryClickAndDoesNotRestartItsRattle) {
    // How long the rattle lasts, from one click.
    w.Put("Player", {-20, 0, 0.8f});
    use->Click();
    ASSERT_TRUE(Playing("FakeDoor"));
    EXPECT_TRUE(w.Active("HUD/Tips/FakeDoorTip"));
    // Counts the length of the rattle in frames. The limit of 600 keeps the loop from running
    // forever if the sound never stops.
    int frames = 0;
    while (Playing("FakeDoor") && frames < 600) w.Frames(1), ++frames;
    // A rattle of only a few frames would make the halfway click below meaningless.
    ASSERT_GT(frames, 10);
    // A second click halfway keeps the first rattle's end.
    use->Click();
    w.Frames(frames / 2);
    use->Click();
    EXPECT_TRUE(use->Object().ActiveSelf()) << "the fake door keeps its button";
    // With a rattle of 60 frames, the second click comes at frame 30 and this check at 30 + 33 =
    // 63, past the end of the first rattle. Had the click restarted it, it would be only 33 frames
    // in and still sounding.
    w.Frames(frames / 2 + 3);
    EXPECT_FALSE(Playing("FakeDoor"));
}

TEST_F(BuildingZones, TheExitJudgesEveryEntry) {
    const Vec3 atExit{-20, 0, -14.3f};
    // The second pass shows that the refusal isn't given just once. The tip has to be gone in
    // between, or the next check could see the old one.
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry);
        w.Put("Player", atExit);
        EXPECT_TRUE(w.Active("HUD/Tips/ExitLockedTip"));
        EXPECT_FALSE(player->HasWon());
        w.Put("Player", CORRIDOR);
        w.Seconds(21.0f);  // the tip has faded in, stood and faded out
        ASSERT_FALSE(w.Active("HUD/Tips/ExitLockedTip"));
    }
    // Set without a reload, so the exit has to look at the store when the player enters and not
    // only when the scene loads.
    w.prefs().SetInt("mainkey", 1);
    w.Put("Player", atExit);
    EXPECT_TRUE(Playing("ExitDoor/DoorUnlocked"));
    EXPECT_TRUE(player->HasWon());
    // A player already dead does not win.
    Load();
    // The key is still in the store, so the door unlocks and sounds as before, but the win is
    // refused.
    player->Die();
    w.Put("Player", atExit);
    EXPECT_TRUE(Playing("ExitDoor/DoorUnlocked"));
    EXPECT_FALSE(player->HasWon());
}

TEST_F(BuildingZones, SpearsDropOnlyWhileThePlayerIsInARoomAndTheTrapStands) {
    GameObject* trap = w.Find("Ward/Hazards/SpearTrap");
    GameObject* spear = w.Find("Ward/Hazards/SpearTrap/Spear");
    bool dropped = false;
    // Runs frame by frame and remembers whether the spear was active in any of them, since it may
    // appear and vanish within the period. Each call clears the flag first, so dropped describes
    // the latest watch only.
    auto watch = [&](float seconds) {
        dropped = false;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) w.Frames(1), dropped = dropped || spear->ActiveSelf();
    };
    StepIntoTheOpen();
    // Switched on by hand while the player is outside, so that being outside is the only thing
    // holding the spears back.
    trap->SetActive(true);
    watch(5.0f);
    EXPECT_FALSE(dropped) << "no spear while the player is outside every room";
    // In the room (the day's first entry does not arm it, so the trap is switched on by hand).
    w.Put("Player", {-2.5f, 0, 3});
    trap->SetActive(true);
    watch(2.2f);
    EXPECT_TRUE(dropped);
    // This spot is inside the room but away from the drop point at x 2, z 7, which is used for the
    // kill at the end.
    EXPECT_FALSE(player->isDead()) << "the spear falls away from the player";
    // The trap switched off with its repeating call still scheduled: it stays quiet.
    trap->SetActive(false);
    EXPECT_FALSE(spear->ActiveSelf()) << "a spear in flight goes with its trap";
    watch(5.0f);
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(spear->ActiveSelf());
    // Under the drop point, one kills.
    trap->SetActive(true);
    // Still inside the room, so the spears keep dropping, but now right where the player stands.
    w.Put("Player", {2, 0, 7});
    watch(2.5f);
    EXPECT_TRUE(player->isDead());
}

TEST_F(BuildingZones, SawBladesComeOutOnlyOnceTheMainKeyIsHeld) {
    const struct {
        int mainKey;
        bool shown;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        // Written before the load, so each case begins its day with the key already held or not.
        w.prefs().SetInt("mainkey", c.mainKey);
        Load();
        w.Put("Player", {-30, 0, 10});
        EXPECT_EQ(w.Active("SawBlades"), c.shown) << c.mainKey;
        w.Put("Player", CORRIDOR);
        // Leaving the zone changes nothing in either case: blades that came out stay out, and
        // without the key none appear.
        EXPECT_EQ(w.Active("SawBlades"), c.shown) << "nothing puts them away";
    }
}

TEST_F(BuildingZones, TheTripwireKillsAQuarterSecondAfterItIsTouchedAndOnlyOnce) {
    w.Put("Player", {20, 0, -10});
    w.Put("Player", {25, 0, -10});  // walked on
    // The shot is delayed, so the player is still alive after walking on, and being clear of the
    // wire does not cancel it.
    EXPECT_FALSE(player->isDead());
    // The frames already run by the second Put count towards the quarter second, so 0.2 s more is
    // enough to pass it.
    w.Seconds(0.2f);
    EXPECT_TRUE(player->isDead());
    EXPECT_TRUE(Playing("Tripwire/Gun"));
    // With its collider off, the wire can't be touched a second time.
    EXPECT_FALSE(w.Get<Collider>("Tripwire")->Enabled());
}

TEST_F(BuildingZones, TheFootTrapTakesExactlyTenTapsThenLetsThePlayerBeFor15Seconds) {
    w.Put("Player", {30, 0, -10});
    ASSERT_TRUE(movement->IsHeld());
    EXPECT_TRUE(escape->Object().ActiveSelf());
    // Nine taps must not be enough, and a StartMoving call between them must not free the player
    // early.
    for (int tap = 1; tap <= 9; ++tap) {
        escape->Click();
        // What a resume, or the end of the sixth-sense view, asks for changes nothing.
        movement->StartMoving();
        EXPECT_TRUE(movement->IsHeld()) << tap;
        EXPECT_EQ(Field("Player", "MovementControls.Move"), "false") << tap;
    }
    escape->Click();
    EXPECT_FALSE(movement->IsHeld());
    EXPECT_EQ(Field("Player", "MovementControls.Move"), "true");
    EXPECT_FALSE(escape->Object().ActiveSelf());
    // With no listener left, further clicks on the escape button do nothing.
    EXPECT_EQ(escape->ListenerCount(), 0);
    // Re-arms 15 s later.
    w.Put("Player", CORRIDOR);
    // Stepping in after about 14.5 s must still be harmless. The player then leaves, so that the
    // next step in is a new entry, and another 0.6 s brings the total past 15 s.
    w.Seconds(14.5f);
    w.Put("Player", {30, 0, -10});
    EXPECT_FALSE(movement->IsHeld());
    w.Put("Player", CORRIDOR);
    w.Seconds(0.6f);
    w.Put("Player", {30, 0, -10});
    EXPECT_TRUE(movement->IsHeld());
    // The count of taps starts over at ten when the trap catches the player again.
    EXPECT_EQ(Field("FootTrap", "FootHolderScript.escapeTrials"), "10");
}

TEST_F(BuildingZones, NothingGivesADeadOrWinningPlayerTheControlsBack) {
    const struct {
        const char* end;
        std::function<void(PlayerControl&)> run;
    } cases[] = {
        {"caught", [](PlayerControl& p) { p.Die(); }},
        {"killed by a trap", [](PlayerControl& p) { p.DieByTrap(); }},
        {"won", [](PlayerControl& p) { p.Win(); }},
    };
    // Each case holds the player in the foot trap first and then ends the day. The ten taps that
    // would normally release the player, and a direct StartMoving, must both leave Move off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        Load();
        w.Put("Player", {30, 0, -10});
        ASSERT_TRUE(movement->IsHeld());
        c.run(*player);
        for (int tap = 0; tap < 10; ++tap) escape->Click();
        movement->StartMoving();
        EXPECT_EQ(Field("Player", "MovementControls.Move"), "false");
    }
}

TEST_F(BuildingZones, TheAxeKillsALivePlayerAndLeavesACaughtOneAlone) {
    // The blade sweeps the middle of its swing 0.6 s into it.
    player->Die();
    // The player is dead before reaching the axe, so the bloody screen would be a sign that the
    // axe had struck as well.
    w.Put("Player", {30, 0, 10});
    w.Seconds(1.0f);
    EXPECT_FALSE(w.Active("HUD/BloodyScreen")) << "caught by the Nurse first";
    Load();
    w.Put("Player", {30, 0, 10});
    // One second covers the blade's pass through the middle at 0.6 s.
    w.Seconds(1.0f);
    EXPECT_TRUE(player->isDead());
    EXPECT_TRUE(w.Active("HUD/BloodyScreen"));
}

// Arming the day's optional traps: a scene of its own per case.
TEST(TrapSpawner, ArmsDistinctInactiveTrapsAndRefusesTooFew) {
    // T0 to T2 can be armed. Lit is already active, and T3 is inactive but sits under the inactive
    // Shut, so neither of these counts as a candidate.
    const char* traps = R"({"name": "Hall", "children": [
        {"name": "T0", "active": false}, {"name": "T1", "active": false}, {"name": "T2", "active": false},
        {"name": "Lit"}, {"name": "Shut", "active": false, "children": [{"name": "T3", "active": false}]}]})";
    const struct {
        const char* what;
        const char* list;
        int max;
        int armed;            // of T0..T2
        const char* error;    // "" loads
    } cases[] = {
        {"exactly as many as it arms", R"(["Hall/T0", "Hall/T1", "Hall/T2"])", 3, 3, ""},
        {"fewer armed than offered", R"(["Hall/T0", "Hall/T1", "Hall/T2"])", 2, 2, ""},
        {"none to arm", "[]", 0, 0, ""},
        {"too few", R"(["Hall/T0", "Hall/T1"])", 3, 0, "only 2 of 2 traps"},
        {"an active one is no candidate", R"(["Hall/T0", "Hall/T1", "Hall/Lit"])", 3, 0, "only 2 of 3 traps"},
        {"nor one under an inactive parent", R"(["Hall/T0", "Hall/T1", "Hall/Shut/T3"])", 3, 0, "only 2 of 3 traps"},
        {"nor a repeat", R"(["Hall/T0", "Hall/T1", "Hall/T0"])", 2, 0, "entry 2 repeats entry 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld w;
        // Joins the shared objects with one Spawner whose trap list and max come from the case,
        // giving a complete scene as JSON text.
        const std::string json = std::string(R"({"objects": [)") + traps +
                                 R"(, {"name": "Spawner", "components": [{"type": "TrapSpawner", "Traps": )" + c.list +
                                 ", \"max\": " + std::to_string(c.max) + "}]}]}";
        const std::string error = LoadSceneText(*w.runtime->engine, json, "spawner");
        // A case with an expected error has to fail at load, naming both the count or repeat and
        // the field. There is no scene to look at afterwards, so the rest is skipped.
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("TrapSpawner.Traps"), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        w.Frames(1);
        int armed = 0;
        // Only the number of armed traps is compared, not which ones. With max 2 and three
        // offered, any two of them will do.
        for (const char* t : {"Hall/T0", "Hall/T1", "Hall/T2"}) armed += w.Active(t) ? 1 : 0;
        EXPECT_EQ(armed, c.armed);
        // A trap that was active from the start must not be switched off by the arming.
        EXPECT_TRUE(w.Active("Hall/Lit"));
    }
}

}  // namespace
