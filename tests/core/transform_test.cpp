// Transforms: world pose through parents, re-parenting that keeps the world pose, Euler angles.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "CoreTestSupport.h"

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectSameRotation(const Quat& a, const Quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f); }

// An empty scene with the clock its objects read.
struct SceneOnAClock {
    Time time;
    Services services{.time = &time};
    Scene scene{"t", services};
};

TEST(Transform, EulerConventionsMatchTheGame) {
    // Positive yaw turns right, positive pitch looks down (forward is +Z).
    ExpectNear(QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(QuatFromEuler({30, 0, 0}) * Vec3(0, 0, 1), {0, -0.5f, 0.8660254f});
    const Vec3 cases[] = {{10, 20, 30}, {350, 90, 0}, {45, 180, 270}, {0, 0, 0}, {80, 300, 10}};
    for (const Vec3& e : cases) ExpectSameRotation(QuatFromEuler(EulerFromQuat(QuatFromEuler(e))), QuatFromEuler(e));
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
    SceneOnAClock clock;
    Scene& scene = clock.scene;
    struct Case {
        Vec3 parentPos, parentEuler, parentScale, childPos, childEuler;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0, 45, 0}},
        {{5, -2, 7}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {10, 0, 0}},
        {{1, 1, 1}, {30, 60, 10}, {2, 2, 2}, {-3, 4, 0.5f}, {5, 200, 15}},
    };
    for (const Case& c : cases) {
        GameObject& parent = scene.CreateObject("parent");
        parent.GetTransform().SetLocalPosition(c.parentPos);
        parent.GetTransform().SetLocalEuler(c.parentEuler);
        parent.GetTransform().SetLocalScale(c.parentScale);
        GameObject& child = scene.CreateObject("child");
        child.GetTransform().SetPosition(c.childPos);
        child.GetTransform().SetEuler(c.childEuler);
        const Quat world = child.GetTransform().Rotation();

        child.GetTransform().SetParent(&parent.GetTransform());
        ExpectNear(child.GetTransform().Position(), c.childPos);
        ExpectSameRotation(child.GetTransform().Rotation(), world);
        EXPECT_EQ(parent.GetTransform().Find("child"), &child.GetTransform());

        parent.GetTransform().SetLocalPosition(c.parentPos + Vec3(0, 25, 0));  // the child moves with it
        ExpectNear(child.GetTransform().Position(), c.childPos + Vec3(0, 25, 0) * 1.0f, 1e-3f);

        child.GetTransform().SetParent(nullptr);
        ExpectNear(child.GetTransform().Position(), c.childPos + Vec3(0, 25, 0), 1e-3f);
        ExpectSameRotation(child.GetTransform().Rotation(), world);
        EXPECT_TRUE(parent.GetTransform().Children().empty());
    }
}

TEST(Transform, ParentingFollowsActivityAndRefusesLoops) {
    SceneOnAClock clock;
    Scene& scene = clock.scene;
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b", &a);
    a.SetActive(false);
    EXPECT_TRUE(b.ActiveSelf());
    EXPECT_FALSE(b.ActiveInHierarchy());
    b.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(b.ActiveInHierarchy());
    a.GetTransform().SetParent(&b.GetTransform());
    b.GetTransform().SetParent(&a.GetTransform());  // would be a loop: refused
    EXPECT_EQ(b.GetTransform().Parent(), nullptr);
    EXPECT_EQ(scene.Find("b/a"), &a);
}

// The world position composed afresh from the local poses: the oracle for the cached one.
Vec3 ComposedPosition(const Transform& t) {
    glm::mat4 m(1.0f);
    for (const Transform* at = &t; at; at = at->Parent())
        m = glm::translate(glm::mat4(1.0f), at->LocalPosition()) * glm::mat4_cast(at->LocalRotation()) *
            glm::scale(glm::mat4(1.0f), at->LocalScale()) * m;
    return Vec3(m[3]);
}

// World poses are cached: every change above or at an object must reach its world pose and
// its version; reading a pose changes nothing.
TEST(Transform, CachedWorldPoseFollowsEveryChangeAbove) {
    SceneOnAClock clock;
    Scene& scene = clock.scene;
    Transform& root = scene.CreateObject("root").GetTransform();
    Transform& mid = scene.CreateObject("mid").GetTransform();
    Transform& leaf = scene.CreateObject("leaf").GetTransform();
    Transform& other = scene.CreateObject("other").GetTransform();
    mid.SetParent(&root, false);
    leaf.SetParent(&mid, false);
    leaf.SetLocalPosition({0, 0, 1});
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"root moved", [&] { root.SetLocalPosition({10, 0, 0}); }},
        {"mid turned", [&] { mid.SetLocalEuler({0, 90, 0}); }},
        {"root scaled", [&] { root.SetLocalScale({2, 2, 2}); }},
        {"leaf set in world", [&] { leaf.SetPosition({0, 5, 0}); }},
        {"mid re-parented, world kept", [&] { mid.SetParent(&other, true); }},
        {"new parent moved", [&] { other.SetLocalPosition({0, 1, 0}); }},
        {"mid re-parented to the root, local kept", [&] { mid.SetParent(nullptr, false); }},
        {"mid set in world", [&] { mid.SetPosition({-3, 0, 2}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 was = leaf.Position();  // cached before the change
        const uint64_t before = leaf.WorldVersion();
        c.change();
        ExpectNear(leaf.Position(), ComposedPosition(leaf), 1e-3f);
        if (leaf.Position() != was) {
            EXPECT_NE(leaf.WorldVersion(), before);
        }
    }
    const uint64_t still = leaf.WorldVersion();
    (void)leaf.WorldMatrix();
    EXPECT_EQ(leaf.WorldVersion(), still) << "reading the pose is not a change";
}

// The world matrix as built for every child: local = translate * rotate * scale, then the
// parent's matrix times it, summed column by column in this order.
glm::mat4 FullWorld(const glm::mat4& parent, const Vec3& p, const Quat& q, const Vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    const glm::mat4 b(glm::vec4(r[0] * s.x, 0.0f), glm::vec4(r[1] * s.y, 0.0f), glm::vec4(r[2] * s.z, 0.0f), glm::vec4(p, 1.0f));
    glm::mat4 m;
    for (int j = 0; j < 3; ++j) m[j] = parent[0] * b[j][0] + parent[1] * b[j][1] + parent[2] * b[j][2];
    m[3] = parent[0] * b[3][0] + parent[1] * b[3][1] + parent[2] * b[3][2] + parent[3];
    return m;
}

// A child that only shifts (as a trap's blade below its swinging arm) takes a shorter way to its
// world matrix; over many random parents (turned by negative angles, so with -0 in them, mirrored,
// scaled) it is the full product to the bit.
TEST(Transform, AChildThatOnlyShiftsHasTheFullProductsWorldMatrixToTheBit) {
    SceneOnAClock clock;
    Scene& scene = clock.scene;
    Transform& root = scene.CreateObject("root").GetTransform();
    Transform& arm = scene.CreateObject("arm").GetTransform();
    Transform& blade = scene.CreateObject("blade").GetTransform();
    arm.SetParent(&root, false);
    blade.SetParent(&arm, false);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const auto angle = [&](int i) { return i % 3 == 0 ? 0.0f : 180.0f * u(rng); };
    int differ = 0;
    for (int i = 0; i < 300000; ++i) {
        root.SetLocalPosition(50.0f * Vec3(u(rng), u(rng), u(rng)));
        root.SetLocalEuler({angle(i), angle(i / 3), angle(i / 9)});
        root.SetLocalScale(i % 5 ? Vec3(1.0f) : Vec3(u(rng), u(rng), 2.0f * u(rng)));
        arm.SetLocalPosition(i % 7 ? 2.0f * Vec3(u(rng), u(rng), u(rng)) : Vec3(0.0f));
        arm.SetLocalEuler({0, 0, 90.0f * u(rng)});
        blade.SetLocalPosition(i % 2 ? Vec3(0.0f, -1.75f, 0.0f) : 3.0f * Vec3(u(rng), u(rng), u(rng)));
        const glm::mat4 want = FullWorld(arm.WorldMatrix(), blade.LocalPosition(), blade.LocalRotation(), blade.LocalScale());
        if (std::memcmp(&want, &blade.WorldMatrix(), sizeof want)) ++differ;
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
