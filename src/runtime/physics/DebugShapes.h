#pragma once
// Collider data for other parts of the runtime: the debug view draws every collider, the navmesh
// bake reads the static boxes.
#include <vector>

#include "platform/Physics.h"
#include "runtime/physics/ColliderGeometry.h"

class Scene;

struct DebugShape {
    Collider::Shape shape = Collider::Shape::Box;
    ColliderKind kind = ColliderKind::Static;
    bool enabled = true;  // enabled and on an active object
    ColliderPose pose;    // world centre, rotation and size
    const Collider* collider = nullptr;
};

// Every collider of the scene, in scene order, inactive ones included (drawn dimmed).
std::vector<DebugShape> CollectDebugShapes(const Scene& scene);

// A static (neither trigger nor body) box collider as the navmesh bake sees it.
struct StaticBox {
    Vec3 center{0.0f};       // world
    Quat rotation{1, 0, 0, 0};
    Vec3 halfExtents{0.5f};  // world, object scale applied
    bool walkable = false;   // its top is floor the navmesh covers
    bool navObstacle = false;  // it cuts the navmesh
    bool enabled = true;     // enabled and on an active object now
    const Collider* collider = nullptr;

    // The eight world corners, for voxelising or bounds.
    std::vector<Vec3> Corners() const;
};

// Every static box collider of the scene, in scene order.
std::vector<StaticBox> CollectStaticBoxes(const Scene& scene);
