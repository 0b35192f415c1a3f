/*
 * Walks the scene's colliders and copies role, liveness and world pose into plain records. They
 * are snapshots that a later move does not reach, and their collider pointers own nothing.
 */
#include "runtime/physics/DebugShapes.h"

#include "platform/Scene.h"

std::vector<DebugShape> CollectDebugShapes(const Scene& scene) {
    std::vector<DebugShape> out;
    for (const Collider* c : scene.FindAll<Collider>())
        out.push_back({c->GetShape(), KindOf(*c), IsLive(*c), WorldPose(*c), c});
    return out;
}

std::vector<StaticBox> CollectStaticBoxes(const Scene& scene) {
    std::vector<StaticBox> out;
    for (const Collider* c : scene.FindAll<Collider>()) {
        if (c->GetShape() != Collider::Shape::Box || KindOf(*c) != ColliderKind::Static) continue;
        const ColliderPose p = WorldPose(*c);
        out.push_back({p.center, p.rotation, p.halfExtents, c->IsWalkable(), c->IsNavObstacle(), IsLive(*c), c});
    }
    return out;
}

std::vector<Vec3> StaticBox::Corners() const {
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the x, y and z signs: i = 5 gives (1, -1, 1).
        const Vec3 sign(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        corners.push_back(center + rotation * (sign * halfExtents));
    }
    return corners;
}
