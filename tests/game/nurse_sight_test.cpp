// The sixth-sense view through the Nurse's eyes, and her scene data's load rule.
#include "NurseWorld.h"

namespace {

// Distance and potion count are set by hand here, and the predicates keep the view apart from the
// freeze, since the view can end while the player still cannot move.
struct SixthSenseTest : NurseTest {
    void SetUp() override { Start(0); }
    // The player exactly d metres from her, with no frame run in between.
    void PlayerAt(float d) {
        // She is the one moved, so the player's own position stays put. The offset has length d
        // because 0.6 and 0.8 are sides of a 3-4-5 triangle: d = 10 gives (6, 0, 8).
        const Vec3 p = Pos("Player");
        w.Find("Nurse")->GetTransform().SetPosition(p + Vec3(0.6f * d, 0.0f, 0.8f * d));
    }
    void Potions(int n) {
        for (int i = 0; i < n; ++i) player->CollectSixthSense();
    }
    // A view opened 12 m from her, and a second later she is 6 m away: it ends early.
    void ViewThenSheClosesIn() {
        PlayerAt(12.0f);
        nurse->ToggleNurseCam(true);
        w.Seconds(1.0f);
        PlayerAt(6.0f);
        w.Frames(1);
    }
    bool Frozen() { return !w.Get<FirstPersonController>("Player")->Enabled(); }
    // Not the opposite of Back(): a half-switched state, such as both cameras on, fails the two of
    // them.
    bool Viewing() {
        return nurse->IsNurseMode() && w.Active("Nurse/Body/Head/NurseCam") && !w.Active("HUD") &&
               !w.Active("Player/Camera");
    }
    bool Back() { return !nurse->IsNurseMode() && !w.Active("Nurse/Body/Head/NurseCam") && w.Active("HUD") && w.Active("Player/Camera"); }
};

TEST_F(SixthSenseTest, FarFromHerTheViewLastsFiveSecondsAndSpendsAPotion) {
    Potions(2);
    PlayerAt(10.5f);
    nurse->ToggleNurseCam(true);
    EXPECT_TRUE(Viewing());
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(w.prefs().GetInt("sixthsensecount", -1), 1);
    w.Seconds(4.9f);
    EXPECT_TRUE(Viewing());
    w.Seconds(0.2f);
    EXPECT_TRUE(Back());
    EXPECT_FALSE(Frozen());
}

// The limit differs by direction: opening needs more than 10 m, while an open view ends only below
// 10 m.
TEST_F(SixthSenseTest, AtTenMetresItIsRefusedWithTheTipAndAViewOnIsNotEnded) {
    Potions(1);
    PlayerAt(10.0f);
    nurse->ToggleNurseCam(true);
    EXPECT_TRUE(Back());
    EXPECT_FALSE(Frozen());
    EXPECT_TRUE(w.Active("HUD/Tips/CannotNurseVisionTip"));
    // A refusal costs nothing, which leaves this one potion for the view opened next.
    EXPECT_EQ(w.prefs().GetInt("sixthsensecount", -1), 1);

    PlayerAt(20.0f);
    nurse->ToggleNurseCam(true);
    PlayerAt(10.0f);
    // Update is called directly so that no frame runs in between and the distance is still exactly
    // 10 m when it is tested.
    nurse->Update();
    EXPECT_TRUE(Viewing());
    PlayerAt(9.99f);
    nurse->Update();
    EXPECT_TRUE(Back());
}

TEST_F(SixthSenseTest, WhenSheClosesInTheViewReturnsAtOnceButThePlayerWaitsFiveSeconds) {
    Potions(1);
    ViewThenSheClosesIn();
    EXPECT_TRUE(Back());
    EXPECT_TRUE(Frozen());
    // The freeze counts from the request, not from the early end: 1 s of view plus 3.8 s is still
    // short of five, and 0.3 s more passes it.
    w.Seconds(3.8f);
    EXPECT_TRUE(Frozen());
    w.Seconds(0.3f);
    EXPECT_FALSE(Frozen());
}

TEST_F(SixthSenseTest, ASecondViewAfterAnEarlyEndIsCutShortByTheFirst) {
    Potions(2);
    // With her agent stopped she does not walk within 10 m during the waits, so the second view
    // ends by time and not by distance.
    agent->SetStopped(true);
    ViewThenSheClosesIn();
    w.Seconds(1.0f);
    PlayerAt(12.0f);
    nurse->ToggleNurseCam(true);
    EXPECT_TRUE(Viewing());
    // The second view has had only 3.1 s of its own, but 1 + 1 + 3.1 s have passed since the first
    // request, whose timer ends it.
    w.Seconds(3.1f);  // five seconds after the first request
    EXPECT_TRUE(Back());
    EXPECT_FALSE(Frozen());
    EXPECT_EQ(w.prefs().GetInt("sixthsensecount", -1), 0);
}

TEST_F(SixthSenseTest, WithNoPotionNothingHappens) {
    PlayerAt(20.0f);
    nurse->ToggleNurseCam(true);
    EXPECT_TRUE(Back());
    EXPECT_FALSE(Frozen());
    EXPECT_FALSE(w.Active("HUD/Tips/CannotNurseVisionTip"));
    // Within ten metres the tip would be due, yet it stays hidden: an empty stock is settled
    // before the distance matters.
    PlayerAt(5.0f);
    nurse->ToggleNurseCam(true);
    EXPECT_FALSE(w.Active("HUD/Tips/CannotNurseVisionTip"));
}

TEST_F(SixthSenseTest, ACaptureDuringTheFrozenTailLeavesThePlayerStill) {
    Potions(1);
    ViewThenSheClosesIn();
    player->Die();
    // Long enough for the view's five seconds to run out after the capture; that must not hand
    // control back to the player.
    w.Seconds(5.0f);
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(movement->HasEnded());
}

TEST(SixthSenseGhost, WorksAndSpendsAPotionInGhostMode) {
    GameWorld w;
    w.prefs().SetInt("difficulty", 3);
    w.prefs().SetInt("sixthsensecount", 1);
    ASSERT_EQ(w.Load("nurse_ward"), "");
    auto* nurse = w.First<Nurse>();
    const Vec3 p = w.Find("Player")->GetTransform().Position();
    w.Find("Nurse")->GetTransform().SetPosition(p + Vec3(0, 0, 15));
    nurse->ToggleNurseCam(true);
    EXPECT_TRUE(nurse->IsNurseMode());
    EXPECT_EQ(w.prefs().GetInt("sixthsensecount", -1), 0);
}

TEST(NurseScene, AnEmptyRelocationListIsALoadErrorNamingTheField) {
    GameWorld w;
    json scene = Ward();
    // The key stays and only its array is emptied, so the load is tested on an empty list, not an
    // absent one.
    for (json& c : ObjectNamed(scene, "Nurse")["components"])
        if (c["type"] == "Nurse") c["NurseRelocations"] = json::array();
    const std::string error = LoadSceneText(*w.runtime->engine, scene.dump(), "nurse_no_relocations");
    EXPECT_NE(error.find("NurseRelocations"), std::string::npos) << error;
    EXPECT_NE(error.find("Nurse"), std::string::npos) << error;
}

}  // namespace
