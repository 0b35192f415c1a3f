#pragma once
// Navigation on Recast/Detour: at each scene load the navmesh comes from memory (the same
// geometry as last time), the disk cache or a fresh bake; every frame the crowd moves the
// agents on game time and their objects follow.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/nav/NavBake.h"
#include "runtime/nav/NavWorld.h"

class DetourAgent;

struct NavigationSettings {
    std::string cacheDir;  // folder of baked navmeshes; empty keeps them in memory only
    NavBakeSettings bake;
};

// The static boxes of a scene the bake uses: enabled, active, solid box colliders marked
// "walkable" or "navObstacle", in world space.
std::vector<NavBox> CollectNavBoxes(const Scene& scene);

class DetourNav : public Subsystem {
public:
    explicit DetourNav(NavigationSettings settings);
    ~DetourNav() override;

    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;
    void AfterUpdate(Scene& scene, const Time& time) override;

    // Loads the navmesh of these boxes and takes over the scene's agents (SceneLoaded does this
    // with the scene's colliders).
    void Build(Scene& scene, const std::vector<NavBox>& boxes);

    const NavWorld& World() const { return world_; }
    // Recast bakes so far; loads from memory or the disk cache do not count.
    int BakeCount() const { return bakeCount_; }
    // The navmesh as world-space triangles (three corners each) for the renderer's debug view.
    const std::vector<Vec3>& DebugTriangles() const { return debugTriangles_; }

    // Where load problems go (a bad cache file, a failed bake); stderr unless set.
    std::function<void(const std::string&)> onError;

    // Called by the agents when their state changes, and every frame.
    void Sync(DetourAgent& agent);
    void Forget(DetourAgent& agent);
    Vec3 VelocityOf(const DetourAgent& agent) const;

private:
    bool LoadData(const std::string& sceneName, const std::vector<NavBox>& boxes);
    bool Place(DetourAgent& agent);
    void Remove(DetourAgent& agent);
    void Halt(DetourAgent& agent);
    void Follow(DetourAgent& agent, const Vec3& meshPoint, const Vec3& velocity);
    void Release();
    void Report(const std::string& message) const;

    NavigationSettings settings_;
    NavWorld world_;
    std::vector<DetourAgent*> agents_;
    std::vector<Vec3> debugTriangles_;
    int bakeCount_ = 0;
    uint64_t lastHash_ = 0;           // geometry of the navmesh kept in memory
    std::vector<uint8_t> lastData_;  // that navmesh as baked, before Detour patches it
};
