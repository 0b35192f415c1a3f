#pragma once
// A headless runtime with the UI installed and a few recording behaviours for the UI tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/TestScenes.h"
#include "platform/Binder.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "runtime/core/Runtime.h"
#include "runtime/ui/Install.h"
#include "runtime/ui/UiSystem.h"

// Logs pointer events and operation calls: "down 0 (640,360);up 0;hit;level 0.5;pick Slider".
class Recorder : public Behaviour {
public:
    void Bind(Binder& b) override {
        b.Op("Hit", &Recorder::Hit);
        b.Op("SetLevel", &Recorder::SetLevel);
        b.Op("Pick", &Recorder::Pick);
    }
    void OnPointerDown(const PointerEvent& e) override {
        log += "down " + std::to_string(e.pointerId) + " (" + std::to_string(int(e.position.x)) + "," +
               std::to_string(int(e.position.y)) + ");";
    }
    void OnPointerUp(const PointerEvent& e) override { log += "up " + std::to_string(e.pointerId) + ";"; }
    void Hit() { log += "hit;"; }
    void SetLevel(float v) { log += "level " + std::to_string(v).substr(0, 4) + ";"; }
    void Pick(GameObject* o) { log += "pick " + (o ? o->Name() : std::string("null")) + ";"; }
    std::string log;
};

// Hides its own object and shows another: the pause and resume buttons.
class Swapper : public Behaviour {
public:
    void Bind(Binder& b) override {
        b("show", show);
        b.Op("Swap", &Swapper::Swap);
    }
    void Swap() {
        if (show) show->SetActive(true);
        Object().SetActive(false);
    }
    GameObject* show = nullptr;
};

// The game's touch-drag field rule: the pressing finger's id indexes this frame's touch list,
// and each frame yields that frame's movement. Records every non-zero drag.
class DragProbe : public Behaviour {
public:
    void OnPointerDown(const PointerEvent& e) override {
        pressed = true;
        pointerId = e.pointerId;
        old = e.position;
    }
    void OnPointerUp(const PointerEvent&) override { pressed = false; }
    void Update() override {
        if (!pressed) return;
        const auto& touches = GetInput().Touches();
        const Vec2 p = pointerId >= 0 && pointerId < static_cast<int>(touches.size()) ? touches[pointerId].position
                                                                                      : GetInput().MousePosition();
        if (p != old) drags.push_back(p - old);
        old = p;
    }
    bool pressed = false;
    int pointerId = -1;
    Vec2 old{0.0f};
    std::vector<Vec2> drags;
};

struct UiWorld {
    std::unique_ptr<Runtime> runtime;
    UiSystem* ui = nullptr;

    UiWorld() {
        RunOptions o;
        runtime = std::make_unique<Runtime>(o);
        runtime->registry.Add<Recorder>("Recorder");
        runtime->registry.Add<Swapper>("Swapper");
        runtime->registry.Add<DragProbe>("DragProbe");
        InstallUi(*runtime);
        ui = dynamic_cast<UiSystem*>(runtime->MutableServices().ui);
    }
    Engine& engine() { return *runtime->engine; }
    Scene& scene() { return *engine().CurrentScene(); }
    Input& input() { return engine().GetInput(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine().Frame(1.0f / 60.0f);
    }
    // Loads the HUD fixture (tests/fixtures/ui_hud.json).
    void LoadHud() {
        std::string error;
        ASSERT_TRUE(engine().LoadNow(std::string(NW_FIXTURES) + "/ui_hud.json", error)) << error;
    }
    // Loads a scene given as JSON text; "" on success, else the load error.
    std::string Load(const std::string& json) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return LoadSceneText(engine(), json, std::string("ui_test_") + info->test_suite_name() + "_" + info->name());
    }
    GameObject& Obj(const std::string& path) {
        GameObject* o = scene().Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Obj(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    // Runs a script step as a script line would; "" when it passed.
    std::string Step(const std::string& name, const std::vector<std::string>& args) {
        ScriptContext ctx(engine(), 1.0f / 60.0f);
        return runtime->steps.Find(name)->step(ctx, args);
    }
    // Touch list editing, as the window would fill it before a frame.
    void Touch(int id, Vec2 at, TouchPhase phase) {
        auto& touches = input().MutableTouches();
        for (auto& t : touches)
            if (t.fingerId == id) {
                t.position = at;
                t.phase = phase;
                return;
            }
        touches.push_back({id, at, Vec2(0.0f), phase});
    }
};
