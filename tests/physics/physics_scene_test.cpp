// Colliders and the controller from scene files, and the script steps on the corridor fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/Behaviour.h"
#include "platform/Binder.h"
#include "platform/CharacterController.h"
#include "platform/NavAgent.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "runtime/core/Runtime.h"
#include "runtime/physics/DebugShapes.h"
#include "runtime/nav/Install.h"
#include "runtime/physics/Install.h"
#include "support/TestScenes.h"

namespace {

// Counts the notices its object hears into the store: "Name.enter", "Name.leave".
class NoticeCounter : public Behaviour {
public:
    // Both notices go through Count, which keys them by the object's name, so two objects with the
    // same name would share their counts.
    void OnTriggerEnter(Collider&) override { Count(".enter"); }
    void OnTriggerExit(Collider&) override { Count(".leave"); }
    // The room's volume: lift by 25 m and put back, switch the collider.
    void Bind(Binder& b) override {
        b.Op("MoveUp", &NoticeCounter::MoveUp);
        b.Op("MoveDown", &NoticeCounter::MoveDown);
        b.Op("Switch", &NoticeCounter::Switch);
    }
    // Works on the world position and keeps no memory of the start, so each MoveUp needs one
    // MoveDown to bring the object back.
    void MoveUp() { GetTransform().SetPosition(GetTransform().Position() + Vec3(0, 25, 0)); }
    void MoveDown() { GetTransform().SetPosition(GetTransform().Position() - Vec3(0, 25, 0)); }
    void Switch(bool on) { Object().GetComponent<Collider>()->SetEnabled(on); }

private:
    void Count(const char* what) {
        const std::string key = Object().Name() + what;
        // A key not yet stored reads as 0, so the first notice stores 1. The counts live in the
        // preferences, outside the component, where they can be read without reaching into it.
        GetPrefs().SetInt(key, GetPrefs().GetInt(key, 0) + 1);
    }
};

// Holds the run axis of its object's controller, as the game's movement controls would.
class AxisDriver : public Behaviour {
public:
    void Bind(Binder& b) override { b.Op("Run", &AxisDriver::Run); }
    // Needs a FirstPersonController on the same object. The axis is set once and the controller
    // holds it, so a run goes on until another call, such as Run(0), replaces it. The sideways
    // part is always zero.
    void Run(float forward) { Object().GetComponent<FirstPersonController>()->SetRunAxis({0, forward}); }
};

// Once told to chase, steers its agent to the target every frame and notes "Name.reached" when close.
class Chaser : public Behaviour {
public:
    // Fills the two references by name from the scene data. Both must be set in a scene that calls
    // Chase, since Update uses them without a check.
    void Bind(Binder& b) override {
        b("Agent", Agent);
        b("Target", Target);
        b.Op("Chase", &Chaser::Chase);
    }
    void Chase() { chasing = true; }
    void Update() override {
        // Until Chase is called neither reference is touched, so an idle chaser may leave them
        // unset.
        if (!chasing) return;
        const Vec3 to = Target->GetTransform().Position();
        // The target may move, so the destination is given again each frame rather than once in
        // Chase.
        Agent->SetDestination(to);
        const Vec3 d = to - GetTransform().Position();
        // Height is left out: an offset of (0.6, 5, 0.8) has a flat length of 1.0 and counts as
        // reached. The chase does not stop there; later frames just store the same 1 again.
        if (glm::length(Vec2(d.x, d.z)) < 1.2f) GetPrefs().SetInt(Object().Name() + ".reached", 1);
    }

private:
    NavAgent* Agent = nullptr;
    GameObject* Target = nullptr;
    bool chasing = false;
};

// Builds a runtime with physics and navigation but no renderer, and leaves the choice of scene to
// the test through Load or LoadObject. Components named in scene files are registered in the
// constructor, ahead of any load.
struct Corridor : ::testing::Test {
    // Declared before the runtime, which holds a plain pointer to it. Members are destroyed in
    // reverse order, so the store outlives its user; swapping the two would break that.
    MemoryPrefs prefs;
    std::unique_ptr<Runtime> runtime;
    Corridor() {
        runtime = std::make_unique<Runtime>(RunOptions{});
        runtime->MutableServices().prefs = &prefs;
        InstallPhysics(*runtime);
        InstallNavigation(*runtime, NavigationSettings{"-", {}});
        runtime->registry.Add<NoticeCounter>("NoticeCounter");
        runtime->registry.Add<Chaser>("Chaser");
        runtime->registry.Add<AxisDriver>("AxisDriver");
        runtime->registry.Add<Camera>("Camera");  // the renderer is not installed here
        // Inserted at the front, so the fixture folder comes ahead of the folders already listed.
        runtime->engine->Source().sceneDirs.insert(runtime->engine->Source().sceneDirs.begin(), NW_FIXTURES);
    }
    // Turns the result into a string, empty on success, so that a failed comparison prints the
    // loader's own message.
    std::string Load(const std::string& name) {
        std::string error;
        return runtime->engine->LoadNow(name, error) ? "" : error;
    }
    // Loads a one-object scene whose object carries the given components (JSON array text).
    std::string LoadObject(const std::string& components) {
        const std::filesystem::path file = ScratchFile("bad.json");
        // The components text is pasted in unescaped and must itself be a JSON array. The
        // temporary stream closes at the end of this statement, so the file is complete when
        // LoadNow reads it. Each call overwrites the last scene.
        std::ofstream(file) << R"({"scene": "Bad", "objects": [ {"name": "Thing", "components": )" << components << "} ] }";
        std::string error;
        return runtime->engine->LoadNow(file.string(), error) ? "" : error;
    }
    int RunScript(const std::string& file, std::string& err) {
        ScriptContext ctx(*runtime->engine, 1.0f / 60.0f);
        testing::internal::CaptureStderr();
        // The leading colons are needed: this member has the same name and would hide the free
        // function. Stderr is captured around the call so that a failing script's output can be
        // shown with the assertion.
        const int rc = ::RunScript(file, ctx, runtime->steps);
        err = testing::internal::GetCapturedStderr();
        return rc;
    }
};

TEST_F(Corridor, FixtureScriptPasses) {
    ASSERT_EQ(Load("physics_corridor"), "");
    std::string err;
    EXPECT_EQ(RunScript(std::string(NW_FIXTURES) + "/physics_corridor.nws", err), 0) << err;
    // The teleport kept the spot's heading and the controller did not slide the player back.
    const Transform& player = runtime->engine->CurrentScene()->Find("Player")->GetTransform();
    EXPECT_NEAR(player.Position().z, 28.0f, 0.01f);
    EXPECT_NEAR(player.Euler().y, 180.0f, 0.01f);
}

TEST_F(Corridor, StepsExplainFailures) {
    ASSERT_EQ(Load("physics_corridor"), "");
    ScriptContext ctx(*runtime->engine, 1.0f / 60.0f);
    // Calls a registered step directly, without a script file, and returns its message; an empty
    // string is success. The name must be registered, as the lookup result is used unchecked.
    const auto step = [&](const std::string& name, std::vector<std::string> args) {
        return runtime->steps.Find(name)->step(ctx, args);
    };
    EXPECT_EQ(step("expect-inside", {"Player", "EndZone", "true"}),
              "expected 'Player' inside 'EndZone', but it is outside");
    // The first path must have a body and the second a trigger. EndZone is a volume, so it fails
    // as the first; Floor on the next line is solid, so it fails as the second.
    EXPECT_EQ(step("expect-inside", {"EndZone", "Room", "false"}), "'EndZone' has no body collider");
    EXPECT_EQ(step("expect-inside", {"Player", "Floor", "false"}), "'Floor' has no trigger collider");
    EXPECT_EQ(step("expect-inside", {"Player", "Room", "maybe"}), "usage: expect-inside PATH VOLUME true|false");
    EXPECT_NE(step("teleport", {"Player", "Nowhere"}), "");
    EXPECT_EQ(step("teleport", {"Player"}), "usage: teleport PATH TARGET, or teleport PATH X Y Z [YAW]");
    EXPECT_NE(step("teleport", {"Player", "1", "0", "north"}).find("'north' is not a number"), std::string::npos);
    // A number must use up its whole argument. A parser that stops at the first odd character
    // would take 2x as 2 and move the player.
    EXPECT_NE(step("teleport", {"Player", "1", "0", "2x"}).find("'2x' is not a number"), std::string::npos);

    // A point and a heading, as a screenshot tour places the camera.
    const Transform& player = runtime->engine->CurrentScene()->Find("Player")->GetTransform();
    ASSERT_EQ(step("teleport", {"Player", "0.5", "0", "3.25", "90"}), "");
    EXPECT_NEAR(glm::distance(player.Position(), Vec3(0.5f, 0.0f, 3.25f)), 0.0f, 1e-4f);
    EXPECT_NEAR(player.Euler().y, 90.0f, 0.01f);
    ASSERT_EQ(step("teleport", {"Player", "0", "0", "4"}), "");
    EXPECT_NEAR(player.Euler().y, 90.0f, 0.01f);  // no heading given: it keeps its own
}

TEST_F(Corridor, SceneDataSetsTheControllerAndColliders) {
    ASSERT_EQ(Load("physics_corridor"), "");
    Scene& scene = *runtime->engine->CurrentScene();
    auto* fpc = scene.Find("Player")->GetComponent<FirstPersonController>();
    ASSERT_NE(fpc, nullptr);
    EXPECT_EQ(fpc->LookFactor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(fpc->PitchLimits(), Vec2(-70.0f, 70.0f));
    EXPECT_EQ(fpc->GetCamera(), scene.Find("Player/Camera")->GetComponent<Camera>());  // the child camera by default

    // The navmesh bake's view: static boxes only, with their marks and world boxes.
    const std::vector<StaticBox> boxes = CollectStaticBoxes(scene);
    // Asserted because the checks below index the list directly. They also depend on its order, so
    // reordering the objects in the fixture can break them.
    ASSERT_EQ(boxes.size(), 4u);  // floor, two walls, the baffle
    EXPECT_TRUE(boxes[0].walkable);
    EXPECT_FALSE(boxes[0].navObstacle);
    EXPECT_TRUE(boxes[1].navObstacle);
    // Half extents, so this floor measures 4 by 1 by 40 m.
    EXPECT_EQ(boxes[0].halfExtents, Vec3(2, 0.5f, 20));
    EXPECT_EQ(boxes[1].center, Vec3(-2.5f, 1.5f, 15));

    // The debug view: every collider with its role.
    const std::vector<DebugShape> shapes = CollectDebugShapes(scene);
    ASSERT_EQ(shapes.size(), 7u);
    EXPECT_EQ(shapes[3].shape, Collider::Shape::Capsule);
    EXPECT_EQ(shapes[3].kind, ColliderKind::Body);
    EXPECT_EQ(shapes[4].kind, ColliderKind::Trigger);
    scene.Find("Room")->SetActive(false);
    // A deactivated object keeps its place in the list and is only marked as not enabled; index 6
    // is still the room.
    EXPECT_FALSE(CollectDebugShapes(scene)[6].enabled);
}

TEST_F(Corridor, ScaleAppliesToBoxes) {
    ASSERT_EQ(LoadObject(R"([ {"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 3]} ])"), "");
    Scene& scene = *runtime->engine->CurrentScene();
    GameObject& thing = *scene.Find("Thing");
    thing.GetTransform().SetLocalScale({2, 3, 1});
    thing.GetTransform().SetLocalPosition({5, 0, 0});
    const StaticBox box = CollectStaticBoxes(scene).at(0);
    // Size times scale is (1*2, 2*3, 3*1) = (2, 6, 3), and half of that is (1, 3, 1.5). The centre
    // offset (0, 1, 0) scales to (0, 3, 0) and is added to the position (5, 0, 0).
    EXPECT_EQ(box.halfExtents, Vec3(1, 3, 1.5f));
    EXPECT_EQ(box.center, Vec3(5, 3, 0));  // the centre offset scales too
}

TEST_F(Corridor, BadColliderDataIsALoadErrorNamingTheField) {
    struct Case {
        const char* components;
        const char* field;
    };
    // Besides unknown fields and wrong types, these cover values out of range. Pitch limits fail
    // when the lower is above the upper and also at -90 to 90, while the corridor scene loads with
    // -70 to 70.
    const Case cases[] = {
        {R"([ {"type": "BoxCollider", "radius": 1} ])", "radius"},  // a box has no radius
        {R"([ {"type": "BoxCollider", "size": [1, 0, 1]} ])", "size"},
        {R"([ {"type": "BoxCollider", "trigger": "yes"} ])", "trigger"},
        {R"([ {"type": "CapsuleCollider", "size": [1, 1, 1]} ])", "size"},
        {R"([ {"type": "CapsuleCollider", "radius": -0.5} ])", "radius"},
        {R"([ {"type": "FirstPersonController", "pitchLimits": [30, -30]} ])", "pitchLimits"},
        {R"([ {"type": "FirstPersonController", "pitchLimits": [-90, 90]} ])", "pitchLimits"},
        {R"([ {"type": "FirstPersonController", "camera": "Nowhere"} ])", "camera"},
    };
    for (const Case& c : cases) {
        const std::string error = LoadObject(c.components);
        // The message has to name the object as well as the field, so that someone editing a large
        // scene file can find the entry.
        EXPECT_NE(error.find("Thing"), std::string::npos) << c.components << ": " << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.components << ": " << error;
    }
}

}  // namespace
