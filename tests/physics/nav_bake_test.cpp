// The bake from boxes, the geometry hash and path queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "runtime/nav/NavBake.h"
#include "runtime/nav/NavWorld.h"

namespace {

// A 20 x 12 floor, a wall along x with a gap at its east end, a table.
std::vector<NavBox> Ward() {
    return {
        MakeNavBox({-10, -0.2f, -6}, {10, 0, 6}, true),
        MakeNavBox({-10, 0, -0.1f}, {6, 2.5f, 0.1f}, false),
        MakeNavBox({-7, 0, 2.5f}, {-5, 0.8f, 3.5f}, false),
    };
}

NavWorld& Baked(NavWorld& world, const std::vector<NavBox>& boxes) {
    std::vector<uint8_t> data;
    std::string error;
    EXPECT_TRUE(BakeNavMesh(boxes, NavBakeSettings{}, data, error)) << error;
    EXPECT_TRUE(world.Init(data, error)) << error;
    return world;
}

bool Inside2D(const Vec3& p, const Vec3& min, const Vec3& max) {
    return p.x > min.x && p.x < max.x && p.z > min.z && p.z < max.z;
}

TEST(NavBake, MeshCoversTheFloorAndKeepsClearOfObstacles) {
    NavWorld world;
    const auto tris = Baked(world, Ward()).Triangles();
    ASSERT_FALSE(tris.empty());
    ASSERT_EQ(tris.size() % 3, 0u);
    float area = 0.0f;
    for (size_t i = 0; i < tris.size(); i += 3) {
        area += 0.5f * std::abs(glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]).y);
        const Vec3 centre = (tris[i] + tris[i + 1] + tris[i + 2]) / 3.0f;
        EXPECT_NEAR(centre.y, 0.0f, 0.15f) << "only the floor is walked on, not the table top";
        // Nothing within 0.3 m of the wall or the table (the agent's radius, less voxel rounding).
        EXPECT_FALSE(Inside2D(centre, {-10.3f, 0, -0.4f}, {6.3f, 0, 0.4f})) << centre.x << "," << centre.z;
        EXPECT_FALSE(Inside2D(centre, {-7.3f, 0, 2.2f}, {-4.7f, 0, 3.8f})) << centre.x << "," << centre.z;
    }
    // 240 m2 of floor less the eroded border, the wall and the table: well over half of it remains.
    EXPECT_GT(area, 170.0f);
    EXPECT_LT(area, 240.0f);
}

TEST(NavBake, ObstacleListedBeforeTheFloorBakesTheSame) {
    auto boxes = Ward();
    std::reverse(boxes.begin(), boxes.end());
    NavWorld a, b;
    EXPECT_EQ(Baked(a, Ward()).Triangles().size(), Baked(b, boxes).Triangles().size());
}

TEST(NavBake, NoWalkableGeometryIsAnError) {
    std::vector<uint8_t> data;
    std::string error;
    EXPECT_FALSE(BakeNavMesh({MakeNavBox({0, 0, 0}, {1, 1, 1}, false)}, NavBakeSettings{}, data, error));
    EXPECT_NE(error.find("walkable"), std::string::npos) << error;
    error.clear();
    // A floor narrower than the agent leaves nothing to walk on.
    EXPECT_FALSE(BakeNavMesh({MakeNavBox({0, -0.2f, 0}, {0.5f, 0, 5}, true)}, NavBakeSettings{}, data, error));
    EXPECT_NE(error.find("no polygons"), std::string::npos) << error;
}

TEST(NavBake, HashFollowsGeometryAndSettingsNotFloatNoise) {
    const auto base = Ward();
    const uint64_t h = NavGeometryHash(base, NavBakeSettings{});
    EXPECT_EQ(h, NavGeometryHash(Ward(), NavBakeSettings{}));

    auto noisy = base;
    noisy[1].corners[3].x += 1e-5f;
    EXPECT_EQ(h, NavGeometryHash(noisy, NavBakeSettings{}));

    auto moved = base;
    for (Vec3& c : moved[1].corners) c.z += 0.01f;
    EXPECT_NE(h, NavGeometryHash(moved, NavBakeSettings{}));

    auto flipped = base;
    flipped[2].walkable = true;
    EXPECT_NE(h, NavGeometryHash(flipped, NavBakeSettings{}));

    NavBakeSettings wider;
    wider.agentRadius = 0.5f;
    EXPECT_NE(h, NavGeometryHash(base, wider));
}

TEST(NavBake, RotatedBoxUnderAMatrixMatchesTheAxisAlignedOne) {
    // A wall turned 90 degrees about y: its 16 m length now runs along z.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), Vec3(1, 1.25f, 0)) *
                            glm::mat4_cast(QuatFromEuler({0, 90, 0}));
    const NavBox turned = MakeNavBox(world, Vec3(0), Vec3(16, 2.5f, 0.2f), false);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& c : turned.corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    EXPECT_NEAR(lo.x, 0.9f, 1e-4f);
    EXPECT_NEAR(hi.x, 1.1f, 1e-4f);
    EXPECT_NEAR(lo.z, -8.0f, 1e-4f);
    EXPECT_NEAR(hi.z, 8.0f, 1e-4f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
}

TEST(NavPath, GoesThroughTheGapAndEndsAsNearAsItCan) {
    NavWorld world;
    Baked(world, Ward());
    std::vector<Vec3> corners;
    ASSERT_TRUE(world.FindPath({-6, 0, -4}, {-6, 0, 4.8f}, corners));
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(glm::distance(corners.back(), Vec3(-6, 0, 4.8f)), 0.1f);
    bool viaGap = false;
    for (const Vec3& c : corners) viaGap = viaGap || (c.x > 6.0f && std::abs(c.z) < 0.6f);
    EXPECT_TRUE(viaGap);

    // Off the floor: the path ends at the floor's edge.
    ASSERT_TRUE(world.FindPath({-6, 0, -4}, {-6, 0, -20}, corners));
    EXPECT_NEAR(corners.back().z, -5.55f, 0.2f);
}

TEST(NavWorld, RefusesDataThatIsNotANavmesh) {
    NavWorld world;
    std::string error;
    EXPECT_FALSE(world.Init(std::vector<uint8_t>(8, 0), error));
    EXPECT_FALSE(world.Init(std::vector<uint8_t>(4096, 0x5a), error));
    EXPECT_NE(error.find("magic"), std::string::npos) << error;
    EXPECT_FALSE(world.Ready());
    Vec3 p;
    EXPECT_FALSE(world.NearestPoint({0, 0, 0}, p));
}

}  // namespace

namespace {

TEST(NavBake, GeometryBeyondOneTileIsAnErrorNotACrashOrAnHour) {
    const struct {
        const char* what;
        std::vector<NavBox> boxes;
    } cases[] = {
        // A box far away overflowed the grid size: a segmentation fault.
        {"far obstacle", {MakeNavBox({0, -0.2f, 0}, {20, 0, 20}, true), MakeNavBox({2e8f, 0, 0}, {2e8f + 1, 1, 1}, false)}},
        {"huge floor", {MakeNavBox({0, -0.2f, 0}, {1000, 0, 1000}, true)}},  // 15 s and 2.6 GB, then no polygons
        {"far along z", {MakeNavBox({0, -0.2f, 0}, {20, 0, 20}, true), MakeNavBox({0, 0, -3e9f}, {1, 1, -3e9f + 1}, false)}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> data;
        std::string error;
        EXPECT_FALSE(BakeNavMesh(c.boxes, NavBakeSettings{}, data, error)) << c.what;
        EXPECT_NE(error.find("spans"), std::string::npos) << c.what << ": " << error;
    }
    std::vector<uint8_t> data;
    std::string error;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(BakeNavMesh({MakeNavBox({0, -0.2f, 0}, {20, 0, 20}, true), MakeNavBox({nan, 0, 0}, {1, 1, 1}, false)},
                             NavBakeSettings{}, data, error));
    EXPECT_NE(error.find("finite"), std::string::npos) << error;
    // A level as large as the tile allows still bakes.
    EXPECT_TRUE(BakeNavMesh({MakeNavBox({0, -0.2f, 0}, {280, 0, 30}, true)}, NavBakeSettings{}, data, error)) << error;
}

}  // namespace
