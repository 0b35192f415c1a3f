/*
 * Ties a scene's agents to Detour's crowd. Build gets a navmesh into world_ and links the agents
 * through nav_; from then on Sync brings the crowd in line with one agent's fields by adding,
 * removing, halting or retargeting it. AfterUpdate syncs the agents, steps the crowd once and
 * writes the results to their transforms through Follow. A crowd index is good only for the crowd
 * that gave it, so Release clears the indices before world_ is reset.
 */
#include "runtime/nav/DetourNav.h"

#include <cmath>
#include <iostream>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>

#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "runtime/nav/DetourAgent.h"
#include "runtime/nav/NavCache.h"

namespace {

constexpr float kMovedEpsilon = 1e-3f;  // metres; an object further from where we put it was moved
constexpr float kArrived = 0.05f;       // metres; the crowd slows into its goal and never quite lands
constexpr float kFacingSpeed = 0.05f;   // metres per second; slower than this keeps the heading

dtCrowdAgentParams ParamsOf(const DetourAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = a.Radius();
    p.height = a.Height();
    p.maxAcceleration = a.Acceleration();
    p.maxSpeed = a.Speed();
    // Both ranges grow with the agent: a radius of 0.35 m looks 4.2 m around for neighbours and
    // optimizes its path over 10.5 m.
    p.collisionQueryRange = a.Radius() * 12.0f;
    p.pathOptimizationRange = a.Radius() * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.Moving()) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// Leaves height out, so a difference in y between the agent and its goal cannot delay arrival.
float Distance2D(const float* a, const float* b) { return std::hypot(a[0] - b[0], a[2] - b[2]); }

}  // namespace

std::vector<NavBox> CollectNavBoxes(const Scene& scene) {
    std::vector<NavBox> boxes;
    for (Collider* c : scene.FindAll<Collider>()) {
        if (!c->IsWalkable() && !c->IsNavObstacle()) continue;
        if (c->GetShape() != Collider::Shape::Box || c->IsTrigger() || c->IsBody()) continue;
        if (!c->Enabled() || !c->Object().ActiveInHierarchy()) continue;
        // A collider marked both walkable and obstacle goes in as walkable.
        boxes.push_back(MakeNavBox(c->GetTransform().WorldMatrix(), c->Center(), c->Size(), c->IsWalkable()));
    }
    return boxes;
}

DetourNav::DetourNav(NavigationSettings settings) : settings_(std::move(settings)) {}

DetourNav::~DetourNav() { Release(); }

void DetourNav::Report(const std::string& message) const {
    if (onError) onError(message);
    else std::cerr << message << "\n";
}

void DetourNav::SceneLoaded(Scene& scene) { Build(scene, CollectNavBoxes(scene)); }

void DetourNav::SceneUnloading(Scene&) {
    Release();
    world_.Reset();
    debugTriangles_.clear();
}

void DetourNav::Release() {
    for (DetourAgent* a : agents_) {
        // Agents may outlive the navmesh; with nav_ null their setters only store values.
        a->nav_ = nullptr;
        a->crowdIndex_ = -1;
    }
    agents_.clear();
}

void DetourNav::Build(Scene& scene, const std::vector<NavBox>& boxes) {
    Release();
    world_.Reset();
    debugTriangles_.clear();
    agents_ = scene.FindAll<DetourAgent>();
    bool walkable = false;
    for (const NavBox& b : boxes) walkable = walkable || b.walkable;
    if (!walkable) {
        // Menus have no navmesh and no agents; an agent without one is a scene mistake.
        if (!agents_.empty())
            Report("scene '" + scene.Name() + "': NavAgent on '" + agents_[0]->Object().Path() +
                   "' has no navmesh to walk (no box collider marked \"walkable\")");
    } else if (LoadData(scene.Name(), boxes)) {
        debugTriangles_ = world_.Triangles();
    }
    // Agents are linked even when no navmesh came up; Sync then returns at once. Marking the
    // target dirty hands over a destination that was set before the scene had a mesh.
    for (DetourAgent* a : agents_) {
        a->nav_ = this;
        a->crowdIndex_ = -1;
        a->targetDirty_ = true;
        Sync(*a);
    }
}

// Tries memory, then the disk cache, then a bake. The kept hash and data change only after world_
// has accepted the new data, so they always belong together.
bool DetourNav::LoadData(const std::string& sceneName, const std::vector<NavBox>& boxes) {
    const uint64_t hash = NavGeometryHash(boxes, settings_.bake);
    std::string error;
    // Before the first load lastData_ is empty, and that test keeps a hash of 0 from matching the
    // initial lastHash_.
    if (hash == lastHash_ && !lastData_.empty() && world_.Init(lastData_, error)) return true;

    const std::string& dir = settings_.cacheDir;
    std::vector<uint8_t> data;
    std::string problem;
    if (!dir.empty()) {
        if (ReadNavCache(dir, hash, data, problem)) {
            if (world_.Init(data, error)) {
                lastHash_ = hash;
                lastData_ = std::move(data);
                return true;
            }
            problem = NavCachePath(dir, hash) + ": " + error;
        }
        // A read that fails without giving a problem goes on to the bake with no message.
        if (!problem.empty()) Report("ignoring navmesh cache " + problem + "; baking anew");
    }

    ++bakeCount_;
    if (!BakeNavMesh(boxes, settings_.bake, data, error)) {
        Report("scene '" + sceneName + "': " + error);
        return false;
    }
    if (!world_.Init(data, error)) {
        Report("scene '" + sceneName + "': " + error);
        return false;
    }
    // The navmesh is already in use here, so a failed write is reported but does not fail the
    // load.
    if (!dir.empty() && !WriteNavCache(dir, hash, data, error)) Report(error + " (the navmesh will be baked again next time)");
    lastHash_ = hash;
    lastData_ = std::move(data);
    return true;
}

void DetourNav::Forget(DetourAgent& agent) {
    Remove(agent);
    agent.nav_ = nullptr;
    std::erase(agents_, &agent);
}

// Resets the index even when there is no crowd, so a second call does nothing.
void DetourNav::Remove(DetourAgent& agent) {
    if (agent.crowdIndex_ >= 0 && world_.Crowd()) world_.Crowd()->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

bool DetourNav::Place(DetourAgent& agent) {
    Transform& t = agent.GetTransform();
    Vec3 at;
    // The object's origin sits baseOffset above the mesh: with an offset of 1, an object at y = 3
    // is looked up at y = 2. On failure the agent stays out of the crowd, and the next Sync tries
    // again.
    if (!world_.NearestPoint(t.Position() - Vec3(0.0f, agent.BaseOffset(), 0.0f), at)) return false;
    const dtCrowdAgentParams p = ParamsOf(agent);
    const int index = world_.Crowd()->addAgent(&at.x, &p);
    if (index < 0) {
        Report("NavAgent on '" + agent.Object().Path() + "': more than " + std::to_string(NavWorld::kMaxAgents) +
               " agents; this one stays put");
        return false;
    }
    agent.crowdIndex_ = index;
    // The new crowd slot knows no target, even if an earlier slot of this agent had one.
    agent.targetDirty_ = true;
    // Puts the object on the mesh at once and records the spot in placedAt_, or the next Sync
    // would take the agent for moved. Zero velocity keeps its heading.
    Follow(agent, at, Vec3(0.0f));
    return true;
}

// Stops at once: the crowd would otherwise brake at its acceleration.
void DetourNav::Halt(DetourAgent& agent) {
    dtCrowd& crowd = *world_.Crowd();
    // The crowd forgets the target here, which is why releasing a stopped agent has to mark it
    // dirty again.
    crowd.resetMoveTarget(agent.crowdIndex_);
    dtCrowdAgent* ag = crowd.getEditableAgent(agent.crowdIndex_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
}

void DetourNav::Follow(DetourAgent& agent, const Vec3& meshPoint, const Vec3& velocity) {
    Transform& t = agent.GetTransform();
    const Vec3 pos = meshPoint + Vec3(0.0f, agent.BaseOffset(), 0.0f);
    t.SetPosition(pos);
    // Read back from the transform instead of taking pos, so that rounding inside the transform
    // does not look like a move from outside.
    agent.placedAt_ = t.Position();
    // Yaw 0 faces +z: a velocity along +x turns the object to 90 degrees.
    if (std::hypot(velocity.x, velocity.z) > kFacingSpeed)
        t.SetEuler(Vec3(0.0f, glm::degrees(std::atan2(velocity.x, velocity.z)), 0.0f));
}

// May be called at any time and repeatedly. The steps build on each other: an agent needs its
// place in the crowd before it can take parameters, a halt or a target.
void DetourNav::Sync(DetourAgent& agent) {
    if (!world_.Ready()) return;
    if (!agent.enabled_ || !agent.Object().ActiveInHierarchy()) {
        Remove(agent);
        return;
    }
    // Moved from outside (a relocation while enabled): start again from where it now stands.
    if (agent.crowdIndex_ >= 0 && glm::distance(agent.GetTransform().Position(), agent.placedAt_) > kMovedEpsilon)
        Remove(agent);
    if (agent.crowdIndex_ < 0 && !Place(agent)) return;

    dtCrowd& crowd = *world_.Crowd();
    const dtCrowdAgentParams p = ParamsOf(agent);
    // Sent at each Sync, since the update flags depend on Moving() as well as on the settings.
    crowd.updateAgentParameters(agent.crowdIndex_, &p);
    if (agent.stopped_) {
        Halt(agent);
        return;
    }
    // An agent moved from outside after it arrived keeps arrived_, so it stays where it was put
    // and does not walk back.
    if (!agent.targetDirty_ || !agent.hasDestination_ || agent.arrived_) return;
    dtPolyRef ref = 0;
    Vec3 target;
    // targetDirty_ stays set when no reachable point is found, so the next frame asks again.
    if (!world_.NearestReachable(agent.GetTransform().Position(), agent.destination_, target, &ref)) return;
    crowd.requestMoveTarget(agent.crowdIndex_, ref, &target.x);
    agent.targetDirty_ = false;
}

Vec3 DetourNav::VelocityOf(const DetourAgent& agent) const {
    if (agent.crowdIndex_ < 0 || agent.stopped_ || !world_.Crowd()) return Vec3(0.0f);
    const float* v = world_.Crowd()->getAgent(agent.crowdIndex_)->vel;
    return Vec3(v[0], v[1], v[2]);
}

void DetourNav::AfterUpdate(Scene&, const Time& time) {
    if (!world_.Ready()) return;
    // Comes before the test of the time step, so moves and switches take effect while game time
    // stands still.
    for (DetourAgent* a : agents_) Sync(*a);
    if (time.deltaTime <= 0.0f) return;  // game time stands still: so do the agents
    if (std::none_of(agents_.begin(), agents_.end(), [](const DetourAgent* a) { return a->crowdIndex_ >= 0 && a->Moving(); }))
        return;  // every agent stands: nothing to steer

    dtCrowd& crowd = *world_.Crowd();
    crowd.update(time.deltaTime, nullptr);
    for (DetourAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd.getAgent(a->crowdIndex_);
        if (a->stopped_) {
            Halt(*a);
        } else if (a->hasDestination_ && !a->arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                   Distance2D(ag->npos, ag->corridor.getTarget()) <= std::max(a->StoppingDistance(), kArrived)) {
            // The distance is taken to the corridor's target, the reachable point, because
            // destination_ itself may lie off the mesh. A stopping distance of 0 gives a limit of
            // 0.05 m, one of 1.5 gives 1.5 m. The target state is tested first, as the corridor
            // may end elsewhere while a path is still being sought.
            a->arrived_ = true;
            Halt(*a);
        }
        // After a Halt above, ag already shows zero velocity, so an agent that has just arrived
        // keeps its heading.
        Follow(*a, Vec3(ag->npos[0], ag->npos[1], ag->npos[2]), Vec3(ag->vel[0], ag->vel[1], ag->vel[2]));
    }
}
