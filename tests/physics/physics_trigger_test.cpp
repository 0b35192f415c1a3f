// Trigger notices: enter and leave computed each fixed step, for moving bodies and moving
// volumes; disabled or deactivated colliders drop their overlaps with no notice.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "physics_support.h"
#include "runtime/physics/Entry.h"

namespace {

using Log = std::vector<std::string>;

// The room: a volume at the origin, a second volume overlapping its right half, a far volume,
// and the player outside all of them.
struct Room {
    PhysicsWorld w;
    GameObject& zone = w.Box("Zone", {0, 1, 0}, {4, 3, 4}, "trigger");
    GameObject& side = w.Box("Side", {3, 1, 0}, {4, 3, 4}, "trigger");
    GameObject& far = w.Box("Far", {50, 1, 0}, {4, 3, 4}, "trigger");
    GameObject& player = w.Body("Player", {-10, 1, 0});
    Room() { w.Start(); }
    void PutPlayer(Vec3 at) { player.GetTransform().SetPosition(at); }
};

struct TriggerCase {
    const char* name;
    std::function<void(Room&)> run;
    Log expected;
};

const Log kEnterZone = {"Zone enter Player", "Player enter Zone"};
const Log kLeaveZone = {"Zone leave Player", "Player leave Zone"};

Log Concat(std::initializer_list<Log> parts) {
    Log out;
    for (const Log& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const TriggerCase kCases[] = {
    {"BodyWalksIn", [](Room& r) { r.w.Steps(); r.PutPlayer({-1, 1, 0}); r.w.Steps(3); }, kEnterZone},
    {"BodyWalksOut",
     [](Room& r) { r.PutPlayer({-1, 1, 0}); r.w.Steps(); r.PutPlayer({-10, 1, 0}); r.w.Steps(2); },
     Concat({kEnterZone, kLeaveZone})},
    {"StayingInsideSendsNothingMore", [](Room& r) { r.PutPlayer({-1, 1, 0}); r.w.Steps(10); }, kEnterZone},
    {"VolumeLiftedAndLowered",
     [](Room& r) {
         r.PutPlayer({-1, 1, 0});
         r.w.Steps();
         PhysicsWorld::Move(r.zone, {0, 25, 0});
         r.w.Steps();
         PhysicsWorld::Move(r.zone, {0, -25, 0});
         r.w.Steps();
     },
     Concat({kEnterZone, kLeaveZone, kEnterZone})},
    {"DisabledColliderLeavesSilentlyAndReentersOnEnable",
     [](Room& r) {
         r.PutPlayer({-1, 1, 0});
         r.w.Steps();
         r.zone.GetComponent<Collider>()->SetEnabled(false);
         r.w.Steps();
         r.PutPlayer({-10, 1, 0});  // walking out of a disabled volume says nothing either
         r.w.Steps();
         r.PutPlayer({-1, 1, 0});
         r.w.Steps();
         r.zone.GetComponent<Collider>()->SetEnabled(true);
         r.w.Steps();
     },
     Concat({kEnterZone, kEnterZone})},
    {"DisabledBodyLeavesSilently",
     [](Room& r) {
         r.PutPlayer({-1, 1, 0});
         r.w.Steps();
         r.player.GetComponent<Collider>()->SetEnabled(false);
         r.w.Steps(2);
     },
     kEnterZone},
    {"DeactivatedObjectLeavesSilentlyAndReentersOnActivation",
     [](Room& r) {
         r.PutPlayer({-1, 1, 0});
         r.w.Steps();
         r.zone.SetActive(false);
         r.w.Steps(2);
         r.zone.SetActive(true);
         r.w.Steps();
     },
     Concat({kEnterZone, kEnterZone})},
    {"DeactivatedParentCountsAsDeactivated",
     [](Room& r) {
         GameObject& holder = r.w.Object("Holder", {0, 0, 0});
         r.zone.GetTransform().SetParent(&holder.GetTransform());
         r.PutPlayer({-1, 1, 0});
         r.w.Steps();
         holder.SetActive(false);
         r.w.Steps(2);
     },
     kEnterZone},
    {"VolumeMovedWithItsParent",
     [](Room& r) {
         GameObject& holder = r.w.Object("Holder", {0, 0, 0});
         r.zone.GetTransform().SetParent(&holder.GetTransform());
         r.PutPlayer({-1, 1, 0});
         r.w.Steps();
         PhysicsWorld::Move(holder, {0, 25, 0});
         r.w.Steps();
     },
     Concat({kEnterZone, kLeaveZone})},
    {"TeleportedBodyLeavesThenEnters",
     [](Room& r) {
         r.PutPlayer({-1, 1, 0});
         r.w.Steps();
         r.PutPlayer({50, 1, 0});
         r.w.Steps();
     },
     Concat({kEnterZone, kLeaveZone, {"Far enter Player", "Player enter Far"}})},
    // By the zone's corner the boxes around the shapes overlap while the shapes do not: the pair
    // stays known between steps, and only a move or a resize may change what it reports.
    {"CornerPairChangesOnlyWhenOneSideMoves",
     [](Room& r) {
         r.PutPlayer({-2.35f, 1, -2.35f});
         r.w.Steps(3);
         r.PutPlayer({-2.2f, 1, -2.2f});
         r.w.Steps(3);
         r.PutPlayer({-2.35f, 1, -2.35f});
         r.w.Steps(3);
     },
     Concat({kEnterZone, kLeaveZone})},
    {"CornerPairEntersWhenTheVolumeGrows",
     [](Room& r) {
         r.PutPlayer({-2.35f, 1, -2.35f});
         r.w.Steps(3);
         r.zone.GetComponent<Collider>()->SetSize({4.6f, 3, 4.6f});
         r.w.Steps(3);
     },
     kEnterZone},
    {"TwoOverlappingVolumesEachReport",
     [](Room& r) {
         r.PutPlayer({1.5f, 1, 0});
         r.w.Steps();
         r.PutPlayer({4, 1, 0});  // out of Zone, still in Side
         r.w.Steps();
     },
     Concat({kEnterZone, {"Side enter Player", "Player enter Side"}, kLeaveZone})},
};

class TriggerCases : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerCases, Notices) {
    Room room;
    GetParam().run(room);
    EXPECT_EQ(room.w.TakeLog(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Triggers, StaticsAndTriggersNeverPairAmongThemselves) {
    PhysicsWorld w;
    w.Box("ZoneA", {0, 1, 0}, {4, 3, 4}, "trigger");
    w.Box("ZoneB", {1, 1, 0}, {4, 3, 4}, "trigger");
    w.Box("Wall", {0, 1, 0}, {1, 3, 1});
    GameObject& wall = *w.scene->Find("Wall");
    w.Add<Recorder>(wall, "Recorder");
    w.Start();
    w.Steps(3);
    EXPECT_TRUE(w.TakeLog().empty());
}

TEST(Triggers, DisabledBehavioursStillHear) {
    Room r;
    r.zone.GetComponent<Recorder>()->SetEnabled(false);
    r.PutPlayer({-1, 1, 0});
    r.w.Steps();
    EXPECT_EQ(r.w.TakeLog(), kEnterZone);
}

TEST(Triggers, AMovingTriggerThatIsABodyMeetsVolumesAndBodies) {
    // The Nurse: a trigger volume that is itself a body, so room volumes see it too.
    PhysicsWorld w;
    w.Box("Room", {0, 1, 0}, {4, 3, 4}, "trigger");
    GameObject& nurse = w.Box("Nurse", {10, 1, 0}, {1, 2, 1}, "trigger");
    nurse.GetComponent<Collider>()->SetBody(true);
    w.Body("Player", {-1, 1, 0});
    w.Start();
    w.Steps();
    w.TakeLog();
    nurse.GetTransform().SetPosition({-0.5f, 1, 0});
    w.Steps();
    EXPECT_EQ(w.TakeLog(), (Log{"Room enter Nurse", "Nurse enter Room", "Nurse enter Player", "Player enter Nurse"}));
}

// A notice may switch objects on and off; what it switches off hears nothing more this step,
// and later steps treat it as silently gone.
TEST(Triggers, ActivationChangesInsideANotice) {
    Room r;
    // A pickup: the zone deactivates itself on entering, and the player's enter into the side
    // volume, due in the same step, still arrives.
    r.zone.GetComponent<Recorder>()->onNotice = [&](Collider&, bool enter) {
        if (enter) r.zone.SetActive(false);
    };
    r.PutPlayer({1.5f, 1, 0});
    r.w.Steps();
    EXPECT_EQ(r.w.TakeLog(), (Log{"Zone enter Player", "Side enter Player", "Player enter Side"}));
    r.PutPlayer({-10, 1, 0});
    r.w.Steps(2);
    EXPECT_EQ(r.w.TakeLog(), (Log{"Side leave Player", "Player leave Side"}));

    // The side volume deactivates the player: the player's own notices and any later ones stop.
    r.side.GetComponent<Recorder>()->onNotice = [&](Collider& other, bool enter) {
        if (enter) other.Object().SetActive(false);
    };
    r.PutPlayer({4, 1, 0});
    r.w.Steps(3);
    EXPECT_EQ(r.w.TakeLog(), (Log{"Side enter Player"}));
    r.side.GetComponent<Recorder>()->onNotice = nullptr;
    r.player.SetActive(true);
    r.w.Steps();
    EXPECT_EQ(r.w.TakeLog(), (Log{"Side enter Player", "Player enter Side"}));
}

}  // namespace

namespace {

// Overlap is decided on the true shapes, not their bounding boxes: a few centimetres decide.
TEST(Triggers, OverlapFollowsTheShapesWithinCentimetres) {
    struct Case {
        const char* name;
        Vec3 at;    // the body's centre; the volume is a 2 m cube at the origin
        bool box;   // a 0.8 m box body instead of the capsule (radius 0.4)
        bool inside;
    };
    const float corner = 1.0f + 0.4f / std::sqrt(2.0f);  // capsule touching the cube's vertical edge
    const Case cases[] = {
        {"capsule 5 cm off a face", {1.45f, 0, 0}, false, false},
        {"capsule 5 cm into a face", {1.35f, 0, 0}, false, true},
        {"capsule 5 cm off an edge", {corner + 0.035f, 0, corner + 0.035f}, false, false},
        {"capsule 5 cm into an edge", {corner - 0.035f, 0, corner - 0.035f}, false, true},
        {"capsule fully inside", {0, 0, 0}, false, true},
        {"capsule 5 cm below the floor of it", {0, -1.0f - 0.9f - 0.05f, 0}, false, false},
        {"box 5 cm off", {1.45f, 0, 0}, true, false},
        {"box 5 cm in", {1.35f, 0, 0}, true, true},
        {"box turned 45 degrees, corner 5 cm in", {1.0f + 0.4f * std::sqrt(2.0f) - 0.05f, 0, 0}, true, true},
        {"box turned 45 degrees, corner 5 cm off", {1.0f + 0.4f * std::sqrt(2.0f) + 0.05f, 0, 0}, true, false},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        w.Box("Zone", {0, 0, 0}, {2, 2, 2}, "trigger");
        GameObject& body = c.box ? w.Box("Body", c.at, {0.8f, 0.8f, 0.8f}, "body") : w.Body("Body", c.at);
        if (c.box && std::string(c.name).find("45") != std::string::npos) body.GetTransform().SetEuler({0, 45, 0});
        w.Start();
        w.Steps();
        EXPECT_EQ(!w.TakeLog().empty(), c.inside) << c.name;
    }
}

// A volume sweeping to and fro past a standing body, in small steps, turning back, and jumping:
// it meets the body on exactly the steps its cube overlaps the capsule, however its broadphase
// box lags or leads.
TEST(Triggers, ASweepingVolumeMeetsTheBodyOnTheStepsItsShapeOverlaps) {
    PhysicsWorld w;
    GameObject& zone = w.Box("Zone", {-3, 0, 0}, {2, 2, 2}, "trigger");
    w.Body("Body", {0, 0, 0});
    w.Start();
    std::vector<float> path;
    for (float x = -3.0f; x < 3.0f; x += 0.05f) path.push_back(x);   // steadily right
    for (float x = 3.0f; x > -3.0f; x -= 0.23f) path.push_back(x);   // back, faster
    for (float x : {2.9f, 0.2f, 6.0f, -0.3f, -0.25f, -0.2f, 1.0f, 40.0f, 0.0f}) path.push_back(x);  // jumps
    bool inside = false;
    for (float x : path) {
        zone.GetTransform().SetPosition({x, 0, 0});
        w.Steps();
        for (const std::string& n : w.TakeLog()) {
            if (n == "Zone enter Body") inside = true;
            if (n == "Zone leave Body") inside = false;
        }
        const float gap = std::abs(x) - 1.4f;  // cube half-width plus capsule radius
        if (std::abs(gap) > 0.02f) {
            EXPECT_EQ(inside, gap < 0.0f) << "zone at x = " << x;
        }
    }
}

// A moving trigger's box is worked out from the half box its shape has unturned: over many
// random poses it is the very box, to the bit, that the shape's own getAabb gives.
TEST(Triggers, TheBoxFromTheUnturnedHalfIsTheShapesOwnToTheBit) {
    using namespace physics_detail;
    btBoxShape thin(btVector3(0.4f, 0.25f, 0.01f));
    thin.setMargin(0.005f);  // as thin boxes keep their size
    btBoxShape box(btVector3(0.4f, 0.25f, 0.15f));
    btCapsuleShape capsule(0.3f, 1.2f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const btCollisionShape* shape : {static_cast<const btCollisionShape*>(&box), static_cast<const btCollisionShape*>(&thin),
                                          static_cast<const btCollisionShape*>(&capsule)}) {
        const btVector3 half = UnturnedHalf(*shape);
        int differ = 0;
        for (int i = 0; i < 200000; ++i) {
            btQuaternion q(unit(rng), unit(rng), unit(rng), unit(rng));
            if (i % 4 == 0) q = btQuaternion(btVector3(0, 0, 1), 3.0f * unit(rng));  // a turn about one axis, as a swing
            if (q.length2() < 1e-6f) continue;
            const float reach = i % 2 ? 1.0f : 300.0f;  // near the origin the last bits of the extent show
            const btTransform t(q.normalized(), reach * btVector3(unit(rng), unit(rng), unit(rng)));
            btVector3 low, high, ownLow, ownHigh;
            TurnedBox(half, t, low, high);
            shape->getAabb(t, ownLow, ownHigh);
            if (std::memcmp(&low, &ownLow, 3 * sizeof(float)) || std::memcmp(&high, &ownHigh, 3 * sizeof(float))) ++differ;
        }
        EXPECT_EQ(differ, 0) << shape->getName();
    }
}

}  // namespace
