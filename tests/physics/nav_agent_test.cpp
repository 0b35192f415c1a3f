// The agent on the fixture floor: a long wall with a gap at its east end, a table, and a closed
// room whose inside is an island the agent cannot reach.
#include <cmath>

#include "nav_support.h"

namespace {

struct NavAgentTest : testing::Test {
    NavRun run{FreshNavCacheDir()};
};

TEST_F(NavAgentTest, WalksAroundTheWallThroughTheGap) {
    NavAgent& agent = run.Agent();
    Transform& t = run.Object("Nurse").GetTransform();
    const Vec3 goal = run.Where("Goal");
    agent.SetDestination(goal);
    Vec3 last = t.Position();
    bool faced = false;
    for (int frame = 0; frame < 60 * 20 && (frame == 0 || glm::length(agent.Velocity()) > 0.0f); ++frame) {
        run.Run(1.0f / 60.0f);
        const Vec3 now = t.Position();
        // Crossing the wall's line happens only in the gap (x 6..10), never through the wall.
        if ((last.z < 0.0f) != (now.z < 0.0f)) {
            EXPECT_GT(now.x, 6.0f) << "crossed at x=" << now.x;
        }
        EXPECT_LE(Flat(last, now), 4.0f / 60.0f + 1e-3f) << "faster than its speed";
        const Vec3 v = agent.Velocity();
        if (glm::length(v) > 3.0f) {
            EXPECT_GT(glm::dot(glm::normalize(Vec3(v.x, 0, v.z)), t.Forward()), 0.99f) << "faces its walk";
            faced = true;
        }
        last = now;
    }
    EXPECT_LT(Flat(t.Position(), goal), 0.1f);
    EXPECT_NEAR(t.Position().y, 0.0f, 0.15f);
    EXPECT_TRUE(faced);
    // A path of about 26 m at 4 m/s: arriving much later means it wandered.
    EXPECT_LT(run.GetScene().GetServices().time->time, 9.0);
    const Vec3 still = t.Position();
    run.Run(1.0f);
    EXPECT_LT(glm::distance(still, t.Position()), 1e-3f) << "stays at its destination";
}

TEST_F(NavAgentTest, StoppedStandsAtOnceAndKeepsItsDestination) {
    NavAgent& agent = run.Agent();
    Transform& t = run.Object("Nurse").GetTransform();
    const Vec3 goal = run.Where("Goal");
    agent.SetDestination(goal);
    run.Run(1.0f);
    agent.SetStopped(true);
    const Vec3 at = t.Position();
    run.Run(2.0f);
    EXPECT_EQ(t.Position(), at);
    EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
    EXPECT_EQ(agent.Destination(), goal);
    EXPECT_TRUE(agent.IsStopped());
    // A new destination while stopped is kept too, and taken up on release.
    const Vec3 other(3.0f, 0.0f, -4.0f);
    agent.SetDestination(other);
    run.Run(0.5f);
    EXPECT_EQ(t.Position(), at);
    agent.SetStopped(false);
    run.Run(8.0f);
    EXPECT_LT(Flat(t.Position(), other), 0.1f);
}

TEST_F(NavAgentTest, EnablingPlacesTheMovedObjectOnTheNearestPolygon) {
    struct Case {
        const char* what;
        Vec3 movedTo;
        Vec3 expectNear;  // where the nearest walkable point lies
        float tolerance;
    };
    // The mesh keeps 0.35 m from walls and floor edges.
    const Case cases[] = {
        {"above the floor", {3, 1.5f, -3}, {3, 0, -3}, 0.05f},
        {"inside the long wall", {-2, 0, 0.05f}, {-2, 0, 0.45f}, 0.2f},
        {"beyond the floor's west edge", {-12, 0, -3}, {-9.5f, 0, -3}, 0.2f},
        {"on the table", {-6, 0.8f, 3.3f}, {-6, 0, 3.9f}, 0.25f},
    };
    NavAgent& agent = run.Agent();
    Transform& t = run.Object("Nurse").GetTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        agent.SetEnabled(false);
        t.SetPosition(c.movedTo);
        run.Run(0.5f);
        EXPECT_EQ(t.Position(), c.movedTo) << "a disabled agent leaves its object alone";
        agent.SetEnabled(true);
        EXPECT_LT(glm::distance(t.Position(), c.expectNear), c.tolerance)
            << "placed at " << t.Position().x << ", " << t.Position().y << ", " << t.Position().z;
    }
    // And it walks on from there.
    agent.SetDestination({3, 0, -4});
    run.Run(6.0f);
    EXPECT_LT(Flat(t.Position(), {3, 0, -4}), 0.1f);
}

TEST_F(NavAgentTest, MovedWhileEnabledWalksOnFromTheNewPlace) {
    NavAgent& agent = run.Agent();
    Transform& t = run.Object("Nurse").GetTransform();
    agent.SetDestination({-8, 0, -4});
    run.Run(0.2f);
    t.SetPosition({2, 0, -5});  // a relocation with the agent left on
    run.Run(0.1f);
    EXPECT_LT(Flat(t.Position(), {2, 0, -5}), 0.5f) << "not dragged back to where the crowd had it";
    run.Run(4.0f);
    EXPECT_LT(Flat(t.Position(), {-8, 0, -4}), 0.1f);
}

TEST_F(NavAgentTest, UnreachableDestinationGoesAsNearAsTheMeshAllows) {
    NavAgent& agent = run.Agent();
    Transform& t = run.Object("Nurse").GetTransform();
    const Vec3 inside = run.Where("RoomInside");
    agent.SetDestination(inside);
    run.Run(15.0f);
    const Vec3 at = t.Position();
    // The nearest reachable points are just outside the room's walls: 1.6 m + 0.35 m from its centre.
    EXPECT_LT(Flat(at, inside), 2.2f);
    EXPECT_GT(Flat(at, inside), 1.6f) << "got inside the closed room";
    EXPECT_LT(glm::length(agent.Velocity()), 0.01f);
    run.Run(1.0f);
    EXPECT_LT(glm::distance(at, t.Position()), 1e-3f);
    EXPECT_EQ(agent.Destination(), inside);
}

TEST_F(NavAgentTest, NothingMovesAtTimeScaleZero) {
    NavAgent& agent = run.Agent();
    Transform& t = run.Object("Nurse").GetTransform();
    agent.SetDestination(run.Where("Goal"));
    run.Run(0.5f);
    run.GetScene().GetServices().time->timeScale = 0.0f;
    const Vec3 at = t.Position();
    run.Run(2.0f);
    EXPECT_EQ(t.Position(), at);
    run.GetScene().GetServices().time->timeScale = 1.0f;
    run.Run(0.5f);
    EXPECT_GT(glm::distance(t.Position(), at), 1.0f);
}

TEST_F(NavAgentTest, StoppingDistanceEndsTheWalkShort) {
    auto& agent = static_cast<DetourAgent&>(run.Agent());
    EXPECT_EQ(agent.StoppingDistance(), 0.0f);
    NavRun other(FreshNavCacheDir(), "nav_stopping");
    Transform& t = other.Object("Nurse").GetTransform();
    other.Agent().SetDestination({4, 0, 0});
    other.Run(5.0f);
    EXPECT_NEAR(Flat(t.Position(), {4, 0, 0}), 1.5f, 0.1f);
}

TEST(NavAgentScene, BadFieldsAreLoadErrors) {
    auto runtime = std::make_unique<Runtime>(RunOptions{});
    runtime->registry.Add<BoxCollider>("BoxCollider");
    NavigationSettings settings;
    settings.cacheDir = "-";
    InstallNavigation(*runtime, settings);
    runtime->engine->Source().sceneDirs.push_back(NW_FIXTURES);
    std::string error;
    EXPECT_FALSE(runtime->engine->LoadNow("nav_bad_agent", error));
    EXPECT_NE(error.find("Nurse"), std::string::npos) << error;
    EXPECT_NE(error.find("speed"), std::string::npos) << error;
    EXPECT_NE(error.find("stoppingDistance"), std::string::npos) << error;
}

}  // namespace
