// The building of the game scene: every room reachable by the Nurse through closed doors, the
// doors and the boards stopping the player, the start points inside room zones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "runtime/nav/DetourNav.h"
#include "runtime/nav/NavBake.h"
#include "runtime/nav/NavWorld.h"

namespace {

// Loads the MainGame scene and checks its layout in three ways: on a navmesh baked from the
// scene's boxes, by walking the player against doorways, and by standing the player on the start
// points. The navmesh test compares sample points with what the mesh offers, using Flat so that
// height plays no part. The other two place the player through script steps and then read
// positions or zone membership. Each Place pairs a label for the failure message with a point at
// floor level.
struct Place {
    const char* what;
    Vec3 point;
};

// Height is dropped because the sample points all have y 0, while the mesh surface need not lie
// exactly there.
float Flat(const Vec3& a, const Vec3& b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

TEST(BuildingPlan, TheNavmeshReachesEveryRoomThroughClosedDoors) {
    GameWorld w;
    ASSERT_EQ(w.Load("MainGame"), "");
    // The scene as loaded: every door closed, the power room boarded up.
    std::vector<uint8_t> data;
    std::string error;
    ASSERT_TRUE(BakeNavMesh(CollectNavBoxes(w.scene()), NavBakeSettings{}, data, error)) << error;
    NavWorld nav;
    // The baked bytes are moved into the NavWorld, so data must not be read after this.
    ASSERT_TRUE(nav.Init(std::move(data), error)) << error;
    const Vec3 nurse = w.Find("Nurse")->GetTransform().Position();

    const Place rooms[] = {
        {"Ward1", {5.5f, 0, 28}},   {"Ward2", {17.5f, 0, 28}},   {"Ward3", {5.5f, 0, 12}},      {"Ward4", {17.5f, 0, 12}},
        {"Ward5", {46.5f, 0, 28}},  {"Ward6", {46.5f, 0, 12}},   {"NurseRoom", {58.5f, 0, 27}}, {"PowerRoom", {58.5f, 0, 13}},
        {"Hall", {32, 0, 20}},      {"WestCorridor west end", {1, 0, 20}}, {"EastCorridor east end", {63, 0, 20}},
        {"NorthCorridor", {32, 0, 34}}, {"Storeroom", {32, 0, 48}}, {"Storeroom west end", {21.5f, 0, 46}},
        {"SouthCorridor", {32, 0, 8}}, {"Exit lobby", {32, 0, 1}},
    };
    // Two separate questions are asked for each room. NearestPoint shows whether there is floor at
    // the point at all, and NearestReachable whether that floor connects to the Nurse's start. A
    // room sealed by its door would pass the first and fail the second.
    for (const Place& r : rooms) {
        Vec3 onMesh, reached;
        // Success only means that some point was found, however far off; the 0.3 m limit decides
        // whether it is the right place.
        ASSERT_TRUE(nav.NearestPoint(r.point, onMesh));
        EXPECT_LT(Flat(onMesh, r.point), 0.3f) << r.what << " has no floor on the navmesh";
        ASSERT_TRUE(nav.NearestReachable(nurse, r.point, reached));
        EXPECT_LT(Flat(reached, r.point), 0.3f) << r.what << " cannot be reached from the Nurse's start";
    }
    // Walls and the gaps between rooms stay off the mesh.
    const Place solid[] = {
        {"between Ward1 and Ward2", {11.5f, 0, 27}}, {"between Ward3 and Ward4", {11.5f, 0, 13}},
        {"between Ward2 and the Hall", {23.5f, 0, 26}}, {"outside the west end", {-1.5f, 0, 20}},
        {"in the wall of Ward1 beside its door", {3.5f, 0, 22}},
    };
    for (const Place& s : solid) {
        Vec3 onMesh;
        ASSERT_TRUE(nav.NearestPoint(s.point, onMesh));
        EXPECT_GT(Flat(onMesh, s.point), 0.3f) << s.what << " is walkable";
    }
}

TEST(BuildingPlan, ClosedDoorsAndTheBoardsStopThePlayerAnOpenDoorwayDoesNot) {
    struct Case {
        const char* what;
        // Kept as strings because the teleport step takes its arguments as text. Yaw 0 looks
        // towards +z and 180 towards -z.
        const char* start[4];   // x y z yaw, in the corridor facing the doorway
        const char* blocker;    // disabled first when the doorway is to be open
        float line;             // the wall the player must not cross (z)
        bool open;
    };
    const Case cases[] = {
        {"Ward1's closed door", {"5.5", "0", "20.4", "0"}, nullptr, 22.0f, false},
        {"Ward3's closed door", {"5.5", "0", "19.6", "180"}, nullptr, 18.0f, false},
        {"the boarded power room", {"58.5", "0", "19.6", "180"}, nullptr, 18.0f, false},
        {"the nurse room's closed door", {"58.5", "0", "20.4", "0"}, nullptr, 22.0f, false},
        {"Ward1's door open", {"5.5", "0", "20.4", "0"}, "Building/Ward1/Doors/Door/Blocker", 22.0f, true},
        {"the boards broken", {"58.5", "0", "19.6", "180"}, "Building/PowerRoom/Doors/Planks/Blocker", 18.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld w;
        w.prefs().SetInt("difficulty", 0);
        ASSERT_EQ(w.Load("MainGame"), "");
        w.Seconds(0.5f);
        if (c.blocker) {
            ASSERT_NE(w.Get<BoxCollider>(c.blocker), nullptr);
            // Switching the collider off directly tests the doorway alone, without the door's
            // script, its clip or the breaking of the boards.
            w.Get<BoxCollider>(c.blocker)->SetEnabled(false);
        }
        ASSERT_EQ(w.Step("teleport", {"Player", c.start[0], c.start[1], c.start[2], c.start[3]}), "");
        // Ward1 starts at z 20.4, short of its line at 22, which gives +1. Ward3 starts at 19.6,
        // above its line at 18, which gives -1.
        const float towards = std::stof(c.start[2]) < c.line ? 1.0f : -1.0f;  // +z or -z into the room
        w.runtime->engine->GetInput().SetAxis("gamepad y", 1.0f);
        w.Seconds(2.0f);
        w.runtime->engine->GetInput().SetAxis("gamepad y", 0.0f);
        const float z = w.Find("Player")->GetTransform().Position().z;
        // Positive means inside the room whichever way it faces. Ending at z 23.4 in Ward1 gives
        // (23.4 - 22) * 1 = 1.4, while ending at 18.5 before Ward3 gives (18.5 - 18) * -1 = -0.5.
        const float beyond = (z - c.line) * towards;  // metres past the wall line
        // An open doorway has to let the player more than a metre in, so merely standing on the
        // line does not count as passing.
        if (c.open) EXPECT_GT(beyond, 1.0f) << "stopped at z " << z;
        else EXPECT_LT(beyond, 0.0f) << "got through to z " << z;
    }
}

TEST(BuildingPlan, EveryStartPointLiesInItsWardsRoomZone) {
    GameWorld w;
    w.prefs().SetInt("difficulty", 0);
    ASSERT_EQ(w.Load("MainGame"), "");
    w.Seconds(0.2f);
    for (const char* ward : {"Ward1", "Ward3", "Ward5", "Ward6"}) {
        SCOPED_TRACE(ward);
        ASSERT_EQ(w.Step("teleport", {"Player", std::string("StartPoints/") + ward}), "");
        w.Frames(2);
        EXPECT_EQ(w.Step("expect-inside", {"Player", std::string("Building/") + ward + "/Hiding/Room", "true"}), "");
        // The start point must also lie clear of the door's own zone, not just inside the room's.
        EXPECT_EQ(w.Step("expect-inside", {"Player", std::string("Building/") + ward + "/Doors/Door", "false"}), "");
    }
}

}  // namespace
