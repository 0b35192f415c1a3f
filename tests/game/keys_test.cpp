// Storages, the nurse key, the main key from the locket, crowbars and boards.
#include <gtest/gtest.h>

#include <set>

#include "../support/TestScenes.h"
#include "GameWorld.h"
#include "ItemsWorld.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"

namespace {

// These tests walk a player into zones, click the shared interaction button and read the outcome
// from active flags, parents, sounds and stored prefs. Storages are opened first, and the object
// one reveals is taken by a further click. Which storage reveals a random object depends on a
// stored draw number, so tests write that pref before opening anything. Tests on the ItemsWorld
// fixture share one world and move between days with NextDay. The plain ones build a world per
// case, because they vary the seed, the difficulty or the scene text.
TEST(Storage, WithNoDrawStoredTheStorageNumberedZeroReveals) {
    // No player in this scene, so nothing writes the day's draw: it reads as 0.
    GameWorld w;
    // Both storages read the same draw but each has its own key object, so the key that turns
    // active tells which storage answered. The storages stand 4 units apart, and the player begins
    // 30 units away from both.
    const char* scene = R"({ "objects": [
      { "name": "Player", "tag": "Player", "position": [0, 0, -30],
        "components": [ { "type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0], "body": true } ] },
      { "name": "Key0", "active": false }, { "name": "Key1", "active": false },
      { "prefab": "items/Storage", "name": "S0", "position": [0, 0, 0],
        "override": { "StorageInteractable": { "isRandom": true, "RandomObjectKey": "nursekey", "RandomObject": "Key0", "StorageNumber": 0 } } },
      { "prefab": "items/Storage", "name": "S1", "position": [4, 0, 0],
        "override": { "StorageInteractable": { "isRandom": true, "RandomObjectKey": "nursekey", "RandomObject": "Key1", "StorageNumber": 1 } } },
      { "name": "HUD", "children": [ { "name": "Controls", "children": [
        { "name": "InteractionButton", "active": false, "components": [ { "type": "Button" } ] } ] } ] } ] })";
    ASSERT_EQ(LoadSceneText(*w.runtime->engine, scene, "storage_nodraw"), "");
    // The pointers are fetched before any storage opens, because revealing a key hangs it on the
    // storage and so changes its path.
    GameObject* key0 = w.Find("Key0");
    GameObject* key1 = w.Find("Key1");
    for (const char* s : {"S0", "S1"}) {
        // One unit to the -Z side of the storage: (0, 0, -1) for S0 and (4, 0, -1) for S1. The
        // frames after it let the engine see the move before the button is clicked.
        w.Find("Player")->GetTransform().SetPosition(w.Find(s)->GetTransform().Position() + Vec3(0, 0, -1));
        w.Frames(3);
        w.Get<Button>("HUD/Controls/InteractionButton")->Click();
    }
    EXPECT_TRUE(key0->ActiveInHierarchy());
    EXPECT_FALSE(key1->ActiveInHierarchy());
    EXPECT_EQ(key0->GetTransform().Parent(), &w.Find("S0")->GetTransform()) << "hangs on the storage";
}

TEST_F(ItemsWorld, OnlyTheDrawnStorageRevealsTheNurseKey) {
    for (int drawn = 0; drawn < 3; ++drawn) {
        SCOPED_TRACE(drawn);
        NextDay();
        // Written after NextDay, so that this value is the one in force for the round, whatever
        // the new day stored.
        w.prefs().SetInt("nursekeyrandom", drawn);
        // Looked up again each round: the last round left the key under a storage, and the new day
        // has it back under Items.
        GameObject* key = w.Find("Items/NurseKey");
        for (int s = 0; s < 3; ++s) {
            const std::string storage = "KeyStore" + std::to_string(s);
            Enter(storage);
            Click();
            // A storage opened after the drawn one must not pull the key over to itself, so the
            // parent matches in one round of the inner loop only.
            EXPECT_EQ(key->GetTransform().Parent() == &w.Find(storage)->GetTransform(), s == drawn) << storage;
            // Nobody takes the key during the loop, so it stays active once revealed. With a draw
            // of 1 it is inactive after KeyStore0, then active after KeyStore1 and still active
            // after KeyStore2.
            EXPECT_EQ(key->ActiveInHierarchy(), s >= drawn) << storage;
            if (s == drawn) {
                const Vec3 at = key->GetTransform().Position();
                const Vec3 spot = w.Find(storage + "/Spot")->GetTransform().Position();
                EXPECT_NEAR(glm::distance(at, spot), 0.0f, 1e-4f) << "put on the storage's spot";
            }
            Leave();
        }
    }
    // Taking it stores it, shows the icon and the tip.
    GameObject* key = w.Find("KeyStore2/NurseKey");
    ASSERT_NE(key, nullptr) << "hangs on the storage that revealed it";
    Enter("KeyStore2");
    Click();  // the key's own zone was entered as it appeared
    EXPECT_EQ(w.prefs().GetInt("nursekeycollected", 0), 1);
    EXPECT_FALSE(key->ActiveInHierarchy());
    EXPECT_TRUE(w.Active("HUD/Items/NurseKeyIcon"));
    EXPECT_TRUE(w.Active("HUD/Tips/KeyCollectedTip"));
    EXPECT_TRUE(Playing("Sounds/KeyPickup"));
}

TEST_F(ItemsWorld, ACollectedItemIsNotRevealedAgainButTheStorageStillOpens) {
    w.prefs().SetInt("nursekeyrandom", 1);
    // The draw still points at KeyStore1, so the collected flag alone has to hold the key back.
    w.prefs().SetInt("nursekeycollected", 1);
    Enter("KeyStore1");
    Click();
    EXPECT_FALSE(w.Active("Items/NurseKey"));
    EXPECT_TRUE(w.Find("Items/NurseKey")) << "not moved either";
    EXPECT_TRUE(w.Get<Animation>("KeyStore1")->IsPlaying("storage-open"));
    EXPECT_TRUE(Playing("KeyStore1"));
    // With its collider off, the opened storage has no zone left for the player to enter.
    EXPECT_FALSE(w.Find("KeyStore1")->GetComponent<Collider>()->Enabled());
    EXPECT_FALSE(ButtonShown());
}

TEST_F(ItemsWorld, AStorageOpensOnceADayAndIsClosedTheNextMorning) {
    GameObject* potion = w.Find("Items/Potion");
    Enter("PlainStore");
    Click();
    EXPECT_TRUE(potion->ActiveInHierarchy());
    // Switching the potion off by hand makes a second reveal visible: if the storage gave its item
    // again, the potion would be active after the next click.
    potion->SetActive(false);  // taken
    Click();
    EXPECT_FALSE(potion->ActiveInHierarchy()) << "a second click on the same visit";
    Leave();
    Enter("PlainStore");
    EXPECT_FALSE(ButtonShown()) << "an open storage offers nothing";
    // Clicked although the button is hidden, to show that the storage has let go of the button and
    // not merely stopped showing it.
    Click();
    EXPECT_FALSE(potion->ActiveInHierarchy());
    // An ordinary storage gives its item again every day.
    NextDay();
    potion = w.Find("Items/Potion");
    Enter("PlainStore");
    EXPECT_TRUE(ButtonShown());
    Click();
    EXPECT_TRUE(potion->ActiveInHierarchy());
}

TEST_F(ItemsWorld, TheStoredCrowbarFollowsTheDrawAndItsPrefix) {
    // The draw picks CrowbarStore1. If the storages read the nurse key's draw of 0 instead,
    // CrowbarStore0 would open with the crowbar and the first check would fail.
    w.prefs().SetInt("crowbarrandom", 1);
    w.prefs().SetInt("nursekeyrandom", 0);  // another prefix's draw does not open this one
    GameObject* crowbar = w.Find("Items/StoredCrowbar");
    Enter("CrowbarStore0");
    Click();
    EXPECT_FALSE(crowbar->ActiveInHierarchy());
    Leave();
    Enter("CrowbarStore1");
    Click();
    EXPECT_TRUE(crowbar->ActiveInHierarchy());
    Click();  // its zone now holds the button
    EXPECT_EQ(w.prefs().GetInt("crowbarcollected", 0), 1);
    EXPECT_TRUE(w.Active("HUD/Items/CrowbarIcon"));
    EXPECT_FALSE(crowbar->ActiveInHierarchy());
}

TEST(CrowbarSpawner, HardHasNoLooseCrowbarsEveryOtherDifficultyExactlyTwo) {
    const struct {
        int difficulty;
        int expected;
    } cases[] = {{0, 2}, {1, 2}, {2, 0}, {3, 2}, {-1, 2}};
    for (const auto& c : cases) {
        // Collects the distinct sets of active crowbars over the six seeds. Four candidates allow
        // six different pairs.
        std::set<std::set<int>> seen;
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " seed " << seed);
            GameWorld w(seed);
            if (c.difficulty >= 0) w.prefs().SetInt("difficulty", c.difficulty);
            ASSERT_EQ(w.Load("game_items"), "");
            w.Frames(1);
            std::set<int> active;
            for (int i = 0; i < 4; ++i)
                if (w.Active("Loose/C" + std::to_string(i))) active.insert(i);
            EXPECT_EQ(static_cast<int>(active.size()), c.expected);
            seen.insert(active);
        }
        // With no crowbars expected, every seed gives the same empty set, so variety is asked for
        // only where a pair is drawn. More than two means at least three different pairs in six
        // seeds.
        if (c.expected) {
            EXPECT_GT(seen.size(), 2u) << "the pair is drawn anew, not fixed";
        }
    }
}

TEST(CrowbarSpawner, TooFewCandidatesIsALoadErrorNotAnEndlessDraw) {
    const struct {
        const char* what;
        const char* objects;
    } cases[] = {
        {"one candidate", R"({ "name": "A", "active": false })"},
        {"one already active", R"({ "name": "A", "active": false }, { "name": "B" })"},
        {"one under an inactive parent",
         R"({ "name": "A", "active": false }, { "name": "Shut", "active": false, "children": [ { "name": "B", "active": false } ] })"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld w;
        // The scene path depends on the case: the references become ["A"], ["A", "B"] or ["A",
        // "Shut/B"].
        const std::string b = std::string(c.what).find("parent") != std::string::npos ? "Shut/B" : "B";
        const std::string refs = std::string(c.what) == "one candidate" ? R"(["A"])" : R"(["A", ")" + b + R"("])";
        const std::string scene = R"({ "objects": [ )" + std::string(c.objects) +
                                  R"(, { "name": "Spawner", "components": [ { "type": "CrowbarSpawner", "Objects": )" + refs +
                                  " } ] } ] }";
        const std::string error = LoadSceneText(*w.runtime->engine, scene, "spawner_short");
        // The load error has to name the object, the field and the number of usable candidates, so
        // that a scene's author can find the mistake.
        EXPECT_NE(error.find("Spawner"), std::string::npos) << error;
        EXPECT_NE(error.find("Objects"), std::string::npos) << error;
        EXPECT_NE(error.find("only 1 of"), std::string::npos) << error;
    }
}

TEST_F(ItemsWorld, ASecondCrowbarShowsTheTipAndStaysUntilTheNextEntry) {
    // Both paths are taken before the first pickup changes which crowbars are active.
    const std::string first = LooseCrowbar(0), second = LooseCrowbar(1);
    Enter(first);
    Click();
    EXPECT_EQ(w.prefs().GetInt("crowbarcollected", 0), 1);
    EXPECT_FALSE(w.Active(first));
    Leave();
    Enter(second);
    Click();
    EXPECT_TRUE(w.Active(second)) << "stays where it lies";
    EXPECT_TRUE(w.Active("HUD/Tips/CrowbarCollectedTip"));
    EXPECT_FALSE(ButtonShown()) << "released";
    Leave();
    Enter(second);
    EXPECT_TRUE(ButtonShown()) << "offered again on the next entry";
}

TEST_F(ItemsWorld, BoardsNeedTheCrowbarAndAreWholeAgainEveryDay) {
    Enter("Boards");
    Click();
    EXPECT_TRUE(w.Active("Boards/Boards"));
    EXPECT_TRUE(w.Active("HUD/Tips/CrowbarRequiredTip"));
    EXPECT_TRUE(ButtonShown()) << "a refusal keeps the button";
    // The refusal left the button in place, so the next click works without leaving and entering
    // again.
    w.prefs().SetInt("crowbarcollected", 1);
    Click();
    EXPECT_FALSE(w.Active("Boards/Boards"));
    EXPECT_FALSE(w.Active("Boards/Blocker"));
    EXPECT_FALSE(w.Find("Boards")->GetComponent<Collider>()->Enabled());
    EXPECT_TRUE(Playing("Boards/Break"));
    EXPECT_FALSE(ButtonShown());
    // The day changes at the top of the loop, so the second pass also proves that boards broken on
    // a later day are restored. The crowbar pref is set once and must last through both days.
    for (int day = 0; day < 2; ++day) {
        NextDay();
        EXPECT_TRUE(w.Active("Boards/Boards"));
        EXPECT_TRUE(w.Active("Boards/Blocker"));
        Enter("Boards");
        Click();
        EXPECT_FALSE(w.Active("Boards/Boards")) << "the crowbar is not used up";
    }
}

TEST(MainKey, TheLocketGivesTheKeyEnragesHerAndShowsTheMapOnEveryDifficulty) {
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        SCOPED_TRACE(difficulty);
        ItemsDay d(difficulty);
        d.Show("Nurse/Locket");  // she is stunned
        d.Enter("Nurse/Locket");
        d.Click();
        EXPECT_EQ(d.w.prefs().GetInt("mainkey", 0), 1);
        EXPECT_TRUE(d.w.Active("HUD/Controls/MapButton"));
        EXPECT_TRUE(d.w.Active("HUD/Items/MainKeyIcon"));
        EXPECT_FALSE(d.w.Active("Nurse/Locket"));
        // ActiveSelf is needed here: under the hidden locket the key would count as inactive in
        // the hierarchy even if it had never been taken.
        EXPECT_FALSE(d.w.Find("Nurse/Locket/MainKey")->ActiveSelf());
        EXPECT_TRUE(d.w.Active("HUD/Tips/MainKeyTip"));
        EXPECT_TRUE(d.Playing("Sounds/ItemPickup"));
        EXPECT_FALSE(d.ButtonShown());
        EXPECT_TRUE(d.NurseMad());
    }
}

TEST_F(ItemsWorld, TheLocketIsOutOfReachOnceSheWakes) {
    Show("Nurse/Locket");
    Enter("Nurse/Locket");
    EXPECT_TRUE(ButtonShown());
    Hide("Nurse/Locket");  // the stun ends with the player standing by her
    w.Frames(1);
    EXPECT_FALSE(ButtonShown());
    // The click comes after the button is gone, so a locket still holding on to it would give the
    // key here.
    Click();
    EXPECT_EQ(w.prefs().GetInt("mainkey", 0), 0);
    // The key's own flag is still set, which tells an untaken key from one merely hidden along
    // with the locket.
    EXPECT_TRUE(w.Find("Nurse/Locket/MainKey")->ActiveSelf());
    EXPECT_FALSE(NurseMad());
}

}  // namespace
