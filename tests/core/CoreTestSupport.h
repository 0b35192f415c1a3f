/*
 * Gives the core tests a runtime to drive by hand and a behaviour that writes down what is done to
 * it. A test makes a CoreWorld, loads a scene from JSON text, steps frames of 1/60 s and then
 * reads the fields and logs of the Probes it finds by path. A Probe's own log starts empty with
 * it, but the shared log is one string for the whole process, so a test that compares it must
 * clear it first.
 */
#pragma once
// A headless engine with only the core, an in-memory store and test behaviours.
#include <map>
#include <memory>
#include <string>

#include "platform/Binder.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "runtime/core/Runtime.h"
#include "support/TestScenes.h"

// Records what happens to it, for the loop and scheduler tests.
class Probe : public Behaviour {
public:
    void Bind(Binder& b) override {
        b("label", label);
        b("other", other);
        b("others", others);
        b("count", count);
        b("speed", speed);
        b("flag", flag);
        b("offset", offset);
        b("onPoke", onPoke);
        b.Op("Poke", &Probe::Poke);
        b.Op("PokeWith", &Probe::PokeWith);
        b.Op("Toggle", &Probe::Toggle);
        b.Op("Target", &Probe::Target);
    }
    void Start() override { Log("start"); }
    void OnEnable() override { Log("enable"); }
    void OnDisable() override { Log("disable"); }
    void Update() override { ++updates; }

    void Poke() { Log("poke"); }
    void PokeWith(int n) { Log("poke " + std::to_string(n)); }
    void Toggle(bool b) { Log(b ? "toggle on" : "toggle off"); }
    void Target(GameObject* o) { Log("target " + (o ? o->Name() : std::string("null"))); }
    // The two logs differ in shape: "a:enable,a:start" on the Probe itself, "a:enable;a:start;" in
    // the shared one, which keeps the order between Probes.
    void Log(const std::string& what) { log += (log.empty() ? "" : ",") + label + ":" + what; sharedLog() += label + ":" + what + ";"; }
    static std::string& sharedLog() {
        static std::string s;
        return s;
    }

    using Behaviour::CancelInvoke;
    using Behaviour::Invoke;
    using Behaviour::InvokeRepeating;
    using Behaviour::IsInvoking;
    using Behaviour::StartSequence;
    using Behaviour::StopSequence;

    std::string label = "p";
    GameObject* other = nullptr;
    std::vector<GameObject*> others;
    int count = 0;
    float speed = 1.0f;
    bool flag = false;
    Vec3 offset{0.0f};
    std::vector<OpCall> onPoke;
    std::string log;
    int updates = 0;
};

struct CoreWorld {
    // Declared before the runtime, which is handed its address, so it is destroyed after it.
    MemoryPrefs prefs;
    std::unique_ptr<Runtime> runtime;

    CoreWorld() {
        RunOptions o;
        runtime = std::make_unique<Runtime>(o);
        runtime->MutableServices().prefs = &prefs;
        runtime->registry.Add<Probe>("Probe");
        runtime->engine->Source().sceneDirs.insert(runtime->engine->Source().sceneDirs.begin(), NW_FIXTURES);
    }
    Engine& engine() { return *runtime->engine; }
    // Needs a scene to be loaded, since the pointer is null before that; fetch it again after a
    // load, which replaces the scene.
    Scene& scene() { return *runtime->engine->CurrentScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine().Frame(1.0f / 60.0f);
    }
    // Adding a half rounds to the nearest frame: 1 second gives 60.5, cut to 60.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Loads a scene given as JSON text; "" on success, else the error.
    std::string LoadText(const std::string& json, const std::string& name = "inline") {
        return LoadSceneText(engine(), json, name);
    }
    Probe* ProbeOn(const std::string& path) {
        GameObject* o = scene().Find(path);
        return o ? o->GetComponent<Probe>() : nullptr;
    }
};
