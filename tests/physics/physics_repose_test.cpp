// Only colliders noted as changed are re-posed each step: every way a static can change (an
// ancestor moves, it comes back from being off, its shape is edited) must still reach the world.
#include <gtest/gtest.h>

#include <functional>

#include "physics_support.h"

namespace {

// A wall two levels down a holder chain, 9.5 m ahead of the ray; posed once before each case.
struct Nested {
    PhysicsWorld w;
    GameObject& outer = w.Object("Outer", {0, 0, 10});
    GameObject& inner = w.Object("Inner", {0, 0, 0}, &outer);
    GameObject& wall = w.Object("Wall", {0, 1, 0}, &inner);
    GameObject& elsewhere = w.Object("Elsewhere", {0, 0, 20});
    BoxCollider& box = w.Add<BoxCollider>(wall, "BoxCollider");
    Nested() {
        box.SetSize({4, 4, 1});
        w.Start();
        w.Steps();
    }
    float Distance() {
        RaycastHit hit;
        if (!w.physics.Raycast({0, 1, 0}, {0, 0, 1}, hit)) return -1.0f;
        return hit.distance;
    }
};

struct ReposeCase {
    const char* name;
    std::function<void(Nested&)> change;
    float distance;
};

const ReposeCase kCases[] = {
    {"Unchanged", [](Nested&) {}, 9.5f},
    {"GrandparentMoves", [](Nested& n) { PhysicsWorld::Move(n.outer, {0, 0, 5}); }, 14.5f},
    {"ParentMovesTwice", [](Nested& n) {
         PhysicsWorld::Move(n.inner, {0, 0, 1});
         n.w.Steps();
         PhysicsWorld::Move(n.inner, {0, 0, 1});
     }, 11.5f},
    {"ParentMovedWhileDeactivatedThenReactivated", [](Nested& n) {
         n.wall.SetActive(false);
         n.w.Steps();
         PhysicsWorld::Move(n.inner, {0, 0, -4});
         n.w.Steps();
         n.wall.SetActive(true);
     }, 5.5f},
    {"HolderDeactivatedMovedReactivated", [](Nested& n) {
         n.outer.SetActive(false);
         n.w.Steps();
         PhysicsWorld::Move(n.outer, {0, 0, 5});
         n.w.Steps();
         n.outer.SetActive(true);
     }, 14.5f},
    {"ParentMovedWhileDisabledThenEnabled", [](Nested& n) {
         n.box.SetEnabled(false);
         n.w.Steps();
         PhysicsWorld::Move(n.inner, {0, 0, 2});
         n.w.Steps();
         n.box.SetEnabled(true);
     }, 11.5f},
    {"SizeGrows", [](Nested& n) { n.box.SetSize({4, 4, 3}); }, 8.5f},
    {"CentreMoves", [](Nested& n) { n.box.SetCenter({0, 0, -2}); }, 7.5f},
    {"Reparented", [](Nested& n) { n.wall.GetTransform().SetParent(&n.elsewhere.GetTransform(), false); }, 19.5f},
};

class ReposeCases : public ::testing::TestWithParam<ReposeCase> {};

TEST_P(ReposeCases, TheRayMeetsTheWallWhereItNowStands) {
    Nested n;
    GetParam().change(n);
    n.w.Steps();
    EXPECT_NEAR(n.Distance(), GetParam().distance, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ReposeCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
