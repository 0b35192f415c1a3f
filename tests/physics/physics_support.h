#pragma once
// Scenes built in code on a bare collision world: a clock, colliders, and a behaviour that
// writes every trigger notice it receives into one shared log.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/CharacterController.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "runtime/physics/BulletPhysics.h"

inline std::vector<std::string>& NoticeLog() {
    static std::vector<std::string> log;
    return log;
}

class Recorder : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerExit(Collider& other) override { Note("leave", other); }
    // Runs inside the notice, after it is logged (activation changes from a notice).
    std::function<void(Collider&, bool enter)> onNotice;

private:
    void Note(const char* what, Collider& other) {
        NoticeLog().push_back(Object().Name() + " " + what + " " + other.Object().Name());
        if (onNotice) onNotice(other, what[0] == 'e');
    }
};

struct PhysicsWorld {
    Time time;
    Services services;
    std::unique_ptr<Scene> scene;
    BulletPhysics physics;  // after the scene: detaches before the colliders go

    PhysicsWorld() {
        services.time = &time;
        scene = std::make_unique<Scene>("test", services);
        NoticeLog().clear();
    }
    ~PhysicsWorld() { physics.Detach(); }

    template <class T>
    T& Add(GameObject& o, const char* type) {
        return static_cast<T&>(o.AddComponent(std::make_unique<T>(), type));
    }
    GameObject& Object(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
        GameObject& o = scene->CreateObject(name, parent);
        o.GetTransform().SetLocalPosition(position);
        return o;
    }
    // A box collider; kind "static", "trigger" or "body". Triggers and bodies carry a Recorder.
    GameObject& Box(const std::string& name, Vec3 position, Vec3 size, const std::string& kind = "static") {
        GameObject& o = Object(name, position);
        auto& c = Add<BoxCollider>(o, "BoxCollider");
        c.SetSize(size);
        c.SetTrigger(kind == "trigger");
        c.SetBody(kind == "body");
        if (kind != "static") Add<Recorder>(o, "Recorder");
        return o;
    }
    // A standing body capsule: radius 0.4, height 1.8, centred on the object.
    GameObject& Body(const std::string& name, Vec3 position) {
        GameObject& o = Object(name, position);
        auto& c = Add<CapsuleCollider>(o, "CapsuleCollider");
        c.SetRadius(0.4f);
        c.SetHeight(1.8f);
        c.SetBody(true);
        Add<Recorder>(o, "Recorder");
        return o;
    }
    void Start() {
        physics.Attach(*scene);
        scene->Activate();
    }
    void Steps(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene->FixedUpdate();
            physics.Step(time.fixedDeltaTime);
        }
    }
    static void Move(GameObject& o, Vec3 by) {
        o.GetTransform().SetPosition(o.GetTransform().Position() + by);
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        out.swap(NoticeLog());
        return out;
    }
};
