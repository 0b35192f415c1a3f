// The keys and puzzle items in the building, over several days of one seed: what each day draws,
// what a death keeps, and every step stored at once.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "game/nurse/Nurse.h"
#include "game/player/PlayerControl.h"
#include "game/world/FuelCanCollectible.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace {

constexpr float DAY_START_SECONDS = 8.0f;  // the banner, then the controls
constexpr float STUN_SECONDS = 60.0f;       // an anti-nurse shot holds her this long

const char* const NURSE_KEY_STORAGES[] = {"Building/Ward1/Items/Cabinet", "Building/Ward4/Items/Cabinet",
                                          "Building/Ward6/Items/Cabinet"};
const char* const CROWBAR_STORAGES[] = {"Building/Ward2/Items/Cabinet", "Building/Ward3/Items/Cabinet",
                                        "Building/Ward5/Items/Cabinet", "Building/Hall/Items/CrowbarStorage"};
const char* const BOARDS = "Building/PowerRoom/Doors/Planks";

struct WayOut : ::testing::Test {
    GameWorld w{7};
    GameObject* key = nullptr;
    GameObject* crowbar = nullptr;

    void Day() {
        ASSERT_EQ(w.Load("MainGame"), "");
        w.Seconds(DAY_START_SECONDS);
        key = w.Find("Building/Ward1/Items/NurseKey");
        crowbar = w.Find("Building/Ward2/Items/Crowbar");
        ASSERT_TRUE(key && crowbar);
    }
    int Stored(const char* k) const { return w.prefs().GetInt(k, 0); }
    // Feet on the floor under the middle of the object's trigger volume.
    void Enter(GameObject* o) {
        Vec3 at = o->GetTransform().Position();
        for (Collider* c : o->GetComponents<Collider>())
            if (c->IsTrigger()) at = Vec3(o->GetTransform().WorldMatrix() * glm::vec4(c->Center(), 1.0f));
        w.Find("Player")->GetTransform().SetPosition({at.x, 0.0f, at.z});
        w.Frames(3);
    }
    void Enter(const std::string& path) {
        GameObject* o = w.Find(path);
        ASSERT_NE(o, nullptr) << path;
        Enter(o);
    }
    void Leave() {
        w.Find("Player")->GetTransform().SetPosition({32.0f, 0.0f, 20.0f});  // the Hall's middle
        w.Frames(3);
    }
    Button& Use() { return *w.Get<Button>("HUD/Controls/InteractionButton"); }
    bool Offered() { return w.Active("HUD/Controls/InteractionButton"); }
    void Click(const std::string& what) {
        EXPECT_TRUE(Offered()) << what << " offers nothing";
        Use().Click();
        w.Frames(2);
    }
    bool Open(const std::string& storage) { return !w.Find(storage)->GetComponent<Collider>()->Enabled(); }
};

TEST_F(WayOut, TheWayOutStepByStepOverFiveDays) {
    w.prefs().SetInt("difficulty", 3);  // she never catches the player in ghost mode

    // Day 1: only the drawn storage holds the nurse key. Then a death.
    Day();
    const int firstDraw = Stored("nursekeyrandom");
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(NURSE_KEY_STORAGES[s]);
        Enter(NURSE_KEY_STORAGES[s]);
        Click("a closed storage");
        EXPECT_TRUE(Open(NURSE_KEY_STORAGES[s]));
        EXPECT_EQ(key->GetTransform().Parent() == &w.Find(NURSE_KEY_STORAGES[s])->GetTransform(), s == firstDraw);
        EXPECT_EQ(key->ActiveInHierarchy(), s >= firstDraw);
        Leave();
    }
    w.First<PlayerControl>()->Die();
    EXPECT_EQ(Stored("nursekeycollected"), 0);

    // Day 2: closed again and drawn anew; this time the key is taken.
    int draw = firstDraw;
    for (int day = 0; day < 8 && draw == firstDraw; ++day) {
        Day();  // the seed is fixed, so the days that repeat the draw are the same every run
        draw = Stored("nursekeyrandom");
    }
    ASSERT_NE(draw, firstDraw) << "eight days with the same draw";
    for (const char* s : NURSE_KEY_STORAGES) EXPECT_FALSE(Open(s)) << s;
    Enter(NURSE_KEY_STORAGES[draw]);
    Click("the drawn storage");
    EXPECT_TRUE(key->ActiveInHierarchy());
    Click("the nurse key");
    EXPECT_EQ(Stored("nursekeycollected"), 1);
    EXPECT_TRUE(w.Active("HUD/Items/NurseKeyIcon"));
    Leave();

    // Day 3: the collected key stays collected and no storage gives it again. The stored
    // crowbar breaks the PowerRoom's boards.
    Day();
    EXPECT_EQ(Stored("nursekeycollected"), 1);
    Enter(NURSE_KEY_STORAGES[Stored("nursekeyrandom")]);
    Click("the drawn storage");
    EXPECT_FALSE(key->ActiveInHierarchy());
    Enter(CROWBAR_STORAGES[Stored("crowbarrandom")]);
    Click("the crowbar's storage");
    Click("the crowbar");
    EXPECT_EQ(Stored("crowbarcollected"), 1);
    Enter(BOARDS);
    Click("the boards");
    EXPECT_FALSE(w.Active(std::string(BOARDS) + "/Boards"));
    EXPECT_FALSE(w.Active(std::string(BOARDS) + "/Blocker"));

    // Day 4: the boards are whole again and break again. Three fuses into the box; the cage
    // opened as the gun opens it; the can into the socket; the stunned Nurse's locket.
    Day();
    EXPECT_TRUE(w.Active(std::string(BOARDS) + "/Boards"));
    Enter(BOARDS);
    Click("the boards");
    EXPECT_FALSE(w.Active(std::string(BOARDS) + "/Blocker"));
    for (int f = 1; f <= 3; ++f) {
        Enter("Spawners/Fuse" + std::to_string(f));
        Click("a fuse");
        Leave();
    }
    EXPECT_EQ(Stored("fusescollected"), 3);
    Enter("Building/PowerRoom/Items/FuseBox");
    Click("the fuse box");
    EXPECT_EQ(Stored("placedfuses"), 3);
    EXPECT_EQ(Stored("fusescollected"), 0);
    EXPECT_FALSE(Offered()) << "the complete box retires";
    Leave();

    const std::string cage = "Building/Storeroom/Items/FuelCage";
    Enter(cage + "/FuelZone");
    EXPECT_FALSE(Offered()) << "out of reach while caged";
    w.Get<FuelCanCollectible>(cage + "/FuelZone")->OpenCage();
    w.Frames(3);
    Click("the freed can");
    EXPECT_EQ(Stored("fuelcollected"), 1);
    Enter("Building/PowerRoom/Items/FuelSocket");
    Click("the fuel socket");
    EXPECT_EQ(Stored("fuelplaced"), 1);
    EXPECT_FALSE(w.Active("HUD/Items/FuelCanIcon"));

    w.First<Nurse>()->FreezeNurse();
    w.Frames(2);
    ASSERT_TRUE(w.Active("Nurse/Locket")) << "the stun opens her locket";
    Enter("Nurse/Locket");
    Click("the locket");
    EXPECT_EQ(Stored("mainkey"), 1);
    EXPECT_TRUE(w.Active("HUD/Controls/MapButton"));
    EXPECT_TRUE(w.Active("Nurse/MadBreathing"));

    // Day 5: what was done stays done.
    Day();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w.Find("Building/PowerRoom/Items/FuseBox/Slot" + std::to_string(i) + "/Fuse")->ActiveSelf());
    EXPECT_TRUE(w.Active("Building/PowerRoom/Items/FuelSocket/Can"));
    EXPECT_TRUE(w.Active(cage + "/BadCage"));
    EXPECT_FALSE(w.Active(cage + "/FuelCan"));
    EXPECT_FALSE(w.Active(cage + "/FuelZone"));
    EXPECT_EQ(Stored("placedfuses"), 3);
    EXPECT_EQ(Stored("fuelplaced"), 1);
}

TEST_F(WayOut, WhenSheWakesTheLocketIsGoneFromTheButtonToo) {
    w.prefs().SetInt("difficulty", 3);
    Day();
    w.First<Nurse>()->FreezeNurse();
    w.Frames(2);
    Enter("Nurse/Locket");
    ASSERT_TRUE(Offered());
    w.Seconds(STUN_SECONDS + 1.0f);  // the player stays by her
    EXPECT_FALSE(w.Active("Nurse/Locket"));
    EXPECT_FALSE(Offered());
    Use().Click();
    EXPECT_EQ(Stored("mainkey"), 0);
    EXPECT_TRUE(w.Active("Nurse/NormalBreathing"));
}

}  // namespace
