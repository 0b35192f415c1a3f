// Costs of the collision world on a building-sized fixture: 300 static boxes, 50 trigger
// volumes and 2 bodies. One fixed step (pose sync, overlaps, enter/leave notices) and one ray cast.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Behaviour.h"
#include "platform/CharacterController.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "runtime/physics/BulletPhysics.h"

namespace {

class Counter : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { ++notices; }
    void OnTriggerExit(Collider&) override { ++notices; }
    int notices = 0;
};

struct Building {
    Time time;
    Services services;
    std::unique_ptr<Scene> scene;
    BulletPhysics physics;
    GameObject* runner = nullptr;
    GameObject* walker = nullptr;
    Counter* counter = nullptr;

    Building() {
        services.time = &time;
        scene = std::make_unique<Scene>("bench", services);
        // Grouped as the game scene is: World/Geometry/..., World/Zones/...
        GameObject& world = scene->CreateObject("World");
        GameObject& geometry = scene->CreateObject("Geometry", &world);
        GameObject& zones = scene->CreateObject("Zones", &world);
        // Walls and furniture on a 20 x 15 grid of 3 m cells, over a 60 x 45 m floor.
        for (int i = 0; i < 300; ++i) {
            GameObject& o = scene->CreateObject("Box" + std::to_string(i), &geometry);
            o.GetTransform().SetLocalPosition({(i % 20) * 3.0f, 1.5f, (i / 20) * 3.0f});
            o.GetTransform().SetLocalEuler({0, float(i % 4) * 15.0f, 0});
            auto& c = static_cast<Collider&>(o.AddComponent(std::make_unique<BoxCollider>(), "BoxCollider"));
            c.SetSize({1.0f, 3.0f, 0.3f});
        }
        // Zones between the boxes, each with a behaviour that hears its notices.
        for (int i = 0; i < 50; ++i) {
            GameObject& o = scene->CreateObject("Zone" + std::to_string(i), &zones);
            o.GetTransform().SetLocalPosition({(i % 10) * 6.0f + 1.5f, 1.0f, (i / 10) * 6.0f + 1.5f});
            auto& c = static_cast<Collider&>(o.AddComponent(std::make_unique<BoxCollider>(), "BoxCollider"));
            c.SetSize({2.0f, 2.0f, 2.0f});
            c.SetTrigger(true);
            o.AddComponent(std::make_unique<Counter>(), "Counter");
        }
        runner = &Body("Runner", {1.5f, 1.0f, 1.5f});
        walker = &Body("Walker", {7.5f, 1.0f, 7.5f});
        counter = runner->GetComponent<Counter>();
        physics.Attach(*scene);
        scene->Activate();
        physics.Step(time.fixedDeltaTime);
    }
    ~Building() { physics.Detach(); }

    GameObject& Body(const std::string& name, Vec3 at) {
        GameObject& o = scene->CreateObject(name);
        o.GetTransform().SetLocalPosition(at);
        auto& c = static_cast<Collider&>(o.AddComponent(std::make_unique<CapsuleCollider>(), "CapsuleCollider"));
        c.SetRadius(0.4f);
        c.SetHeight(1.8f);
        c.SetBody(true);
        o.AddComponent(std::make_unique<Counter>(), "Counter");
        return o;
    }
};

// Every step one body hops between a zone and the open, so each step has an enter or a leave;
// the other walks slowly through the building.
void BM_FixedStepWithEnterLeave(benchmark::State& state) {
    Building b;
    int step = 0;
    for (auto _ : state) {
        const bool inside = (++step & 1) != 0;
        b.runner->GetTransform().SetPosition(inside ? Vec3(1.5f, 1.0f, 1.5f) : Vec3(4.5f, 1.0f, 1.5f));
        Vec3 p = b.walker->GetTransform().Position();
        p.x = 7.5f + std::fmod(step * 0.05f, 40.0f);
        b.walker->GetTransform().SetPosition(p);
        b.physics.Step(b.time.fixedDeltaTime);
    }
    if (b.counter->notices < static_cast<int>(state.iterations()) - 1) state.SkipWithError("a step missed its notice");
}
BENCHMARK(BM_FixedStepWithEnterLeave);

// The gun's shot: from inside a zone and the runner's capsule, across the grid.
void BM_Raycast(benchmark::State& state) {
    Building b;
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        hits += b.physics.Raycast({1.5f, 1.6f, 1.5f}, {0.7f, 0.0f, 0.3f}, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    if (hits != static_cast<int>(state.iterations())) state.SkipWithError("the ray missed");
}
BENCHMARK(BM_Raycast);

}  // namespace

BENCHMARK_MAIN();
