// The bot's map of the building: its walks keep clear of the fixed traps and go through doors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bot/Route.h"

namespace {

// Distance on the floor from point p to the segment a-b.
float ToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

// Two floor segments cross (strictly).
bool Cross(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const auto side = [](Vec3 p, Vec3 q, Vec3 r) { return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x); };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Places the bot walks to: an item of every area, the doors' insides and the exit.
const Vec3 kPlaces[] = {
    {10.6f, 0, 24.2f}, {22.6f, 0, 24.2f}, {10.6f, 0, 15.8f}, {22.6f, 0, 15.8f},  // the wards' cabinets
    {51.6f, 0, 24.2f}, {51.6f, 0, 15.8f}, {61.4f, 0, 29.45f},                    // Ward5, Ward6, the gun
    {8.0f, 0, 18.7f},  {56.0f, 0, 21.3f}, {33.0f, 0, 13.2f},                      // corridor and Hall fuses
    {24.4f, 0, 23.4f}, {37.5f, 0, 27.9f}, {32.0f, 0, 44.0f},                      // storage, lever, Storeroom
    {58.7f, 0, 8.4f},  {31.5f, 0, 2.4f},                                           // the fuel socket, the exit
};

// The fixed tripwires (each 2 m along z) and foot traps of the building.
const Vec3 kWires[][2] = {{{11.5f, 0, 18.2f}, {11.5f, 0, 20.2f}},
                          {{21.0f, 0, 19.8f}, {21.0f, 0, 21.8f}},
                          {{52.5f, 0, 18.2f}, {52.5f, 0, 20.2f}}};
const Vec3 kFootTraps[] = {{28.0f, 0, 16.0f}, {36.0f, 0, 24.0f}, {32.6f, 0, 3.0f}};
constexpr float kFootTrapClearance = 1.0f;  // metres from a foot trap's middle

TEST(BotRoute, EveryWalkBetweenPlacesKeepsClearOfTheFixedTraps) {
    const Route route;
    for (const Vec3& from : kPlaces)
        for (const Vec3& to : kPlaces) {
            const std::vector<Leg> legs = route.Plan(from, to);
            ASSERT_FALSE(legs.empty());
            EXPECT_FLOAT_EQ(legs.back().to.x, to.x);
            EXPECT_FLOAT_EQ(legs.back().to.z, to.z);
            Vec3 at = from;
            for (const Leg& leg : legs) {
                SCOPED_TRACE(route.AreaAt(from) + " -> " + route.AreaAt(to) + " leg to " + std::to_string(leg.to.x) +
                             "," + std::to_string(leg.to.z));
                for (const auto& w : kWires) EXPECT_FALSE(Cross(at, leg.to, w[0], w[1]));
                for (const Vec3& f : kFootTraps) EXPECT_GT(ToSegment(f, at, leg.to), kFootTrapClearance);
                at = leg.to;
            }
        }
}

TEST(BotRoute, IntoAndOutOfARoomGoesThroughItsDoor) {
    const Route route;
    const struct {
        Vec3 from, to;
        std::string door;
    } cases[] = {
        {{32, 0, 20}, {10.6f, 0, 24.2f}, "Building/Ward1/Doors/Door"},
        {{10.6f, 0, 24.2f}, {10.6f, 0, 15.8f}, "Building/Ward3/Doors/Door"},  // Ward1 to Ward3: both doors
        {{40, 0, 20}, {61.4f, 0, 29.45f}, "Building/NurseRoom/Doors/Door"},
    };
    for (const auto& c : cases) {
        bool through = false;
        for (const Leg& leg : route.Plan(c.from, c.to)) through |= leg.via && leg.via->door == c.door;
        EXPECT_TRUE(through) << route.AreaAt(c.from) << " -> " << route.AreaAt(c.to) << " misses " << c.door;
    }
    // Into the power room by its boarded doorway, from the East Corridor's end.
    const std::vector<Leg> power = route.Plan({40, 0, 20}, {58.7f, 0, 8.4f});
    ASSERT_GE(power.size(), 3u);
    EXPECT_EQ(power[power.size() - 2].via->name, "PowerInside");
    EXPECT_EQ(power[power.size() - 3].via->name, "PowerOutside");
}

TEST(BotRoute, AreasFollowTheFloorPlan) {
    const Route route;
    EXPECT_EQ(route.AreaAt({5.5f, 0, 27}), "Ward1");
    EXPECT_EQ(route.AreaAt({58.5f, 0, 13}), "PowerRoom");
    EXPECT_EQ(route.AreaAt({32, 0, 34}), "NorthCorridor");
    EXPECT_EQ(route.AreaAt({32, 0, 20}), "Hall");
    EXPECT_EQ(route.AreaAt({70, 0, 20}), "");
}

}  // namespace

namespace {

// How far the Nurse has to walk to us: what the bot weighs before it leaves a room.
TEST(BotRoute, WalkingMetresFollowTheWaysNotTheWalls) {
    const Route route;
    const struct {
        Vec3 from, to;
        float least, most;  // metres
    } cases[] = {
        {{37.5f, 0, 16.7f}, {46.5f, 0, 18.0f}, 9.0f, 14.0f},    // across the Hall to Ward6's door: nearly straight
        {{10.6f, 0, 24.2f}, {10.6f, 0, 15.8f}, 14.5f, 16.0f},  // Ward1 to Ward3 cabinet: by both doors, not 8.4 m through the walls
        {{32.0f, 0, 20.0f}, {32.0f, 0, 20.0f}, 0.0f, 0.01f},    // where one stands
        {{32.0f, 0, 44.0f}, {31.5f, 0, 2.4f}, 41.0f, 46.0f},    // the Storeroom to the exit, down the middle
    };
    for (const auto& c : cases) {
        const float m = route.Metres(c.from, c.to);
        EXPECT_GE(m, c.least) << route.AreaAt(c.from) << " -> " << route.AreaAt(c.to);
        EXPECT_LE(m, c.most) << route.AreaAt(c.from) << " -> " << route.AreaAt(c.to);
        EXPECT_NEAR(route.Metres(c.to, c.from), m, 0.01f) << "the same both ways";
    }
}

}  // namespace
