// The QA step "walkto": steers the player's controller along the navmesh, never teleports.
#include "nav_support.h"
#include "platform/CharacterController.h"
#include "runtime/physics/Install.h"

namespace {

struct WalkTo : testing::Test {
    WalkTo() {
        runtime = std::make_unique<Runtime>(RunOptions{});
        InstallPhysics(*runtime);
        NavigationSettings settings;
        settings.cacheDir = "-";
        InstallNavigation(*runtime, settings);
        runtime->engine->Source().sceneDirs.push_back(NW_FIXTURES);
        std::string error;
        EXPECT_TRUE(runtime->engine->LoadNow("nav_walk", error)) << error;
    }
    // Runs the step to its end before returning, advancing the engine's own clock on the way. An
    // empty string means success; anything else is the message a script would show.
    std::string Step(const std::vector<std::string>& args) {
        ScriptContext ctx(*runtime->engine, 1.0f / 60.0f);
        return runtime->steps.Find("walkto")->step(ctx, args);
    }
    Vec3 Where(const std::string& path) { return runtime->engine->CurrentScene()->Find(path)->GetTransform().Position(); }
    std::unique_ptr<Runtime> runtime;
};

TEST_F(WalkTo, WalksRoundTheWallToTheTarget) {
    const double before = runtime->engine->GetTime().time;
    EXPECT_EQ(Step({"Goal"}), "");
    EXPECT_LT(Flat(Where("Player"), Where("Goal")), 0.5f);
    // About 26 m at 5 m/s: it walked (a teleport takes no time; a wander takes much longer).
    const double took = runtime->engine->GetTime().time - before;
    EXPECT_GT(took, 4.0);
    // Over 26 m these bounds allow average speeds from about 2.9 to 6.5 m/s, around the 5.2 s a
    // steady walk takes. The time is the engine's, so the speed of the machine does not matter.
    EXPECT_LT(took, 9.0);
    auto* fpc = runtime->engine->CurrentScene()->Find("Player")->GetComponent<FirstPersonController>();
    EXPECT_EQ(fpc->RunAxis(), Vec2(0.0f)) << "lets go of the stick at the end";
}

TEST_F(WalkTo, FailsWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"RoomInside"}, "stuck"},   // inside a closed room: it gets only to the wall
        {{"Nowhere"}, "no object at path"},
        {{}, "usage: walkto PATH"},
    };
    // The cases share one scene, and the first leaves the player against a wall. The other two
    // fail on their arguments, so where the player stands does not matter to them.
    for (const Case& c : cases) {
        const std::string message = Step(c.args);
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

TEST_F(WalkTo, NeedsAnEnabledPlayer) {
    auto* fpc = runtime->engine->CurrentScene()->Find("Player")->GetComponent<FirstPersonController>();
    fpc->SetEnabled(false);
    EXPECT_NE(Step({"Goal"}).find("disabled"), std::string::npos);
    // The controller is still disabled here, yet the message is now about the tag: the player is
    // looked up by tag before the enabled switch is examined. Swapping the two halves of this test
    // would hide the first message.
    runtime->engine->CurrentScene()->Find("Player")->SetTag("Untagged");
    EXPECT_NE(Step({"Goal"}).find("tagged \"Player\""), std::string::npos);
}

}  // namespace
