// The walk keys and the buttons' keys follow the player's bindings in the input; with none bound
// they are the built-in ones. The arrows always walk.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "runtime/ui/UiSystem.h"

namespace {

// Returns the stick for the given held keys on a fresh Input, so no key or binding carries over
// between cases. Each action is bound to a keyboard key and a gamepad button together.
Vec2 StickWith(const std::vector<std::string>& held, bool bound) {
    Input in;
    if (bound) {
        in.SetBound("forward", {"i", "gamepad dpup"});
        in.SetBound("back", {"k", "gamepad dpdown"});
        in.SetBound("left", {"j", "gamepad dpleft"});
        in.SetBound("right", {"l", "gamepad dpright"});
        in.SetBound("run", {"right ctrl", "gamepad leftstick"});
    }
    for (const std::string& k : held) in.SetKey(k, true);
    return KeyboardStick(in);
}

TEST(BoundKeys, TheWalkKeysFollowTheBindings) {
    struct Case {
        std::vector<std::string> held;
        bool bound;
        Vec2 stick;
    };
    const float walk = 0.6f, run = 1.0f;
    // Once bound, the built-in keys stop counting: w no longer walks and left shift no longer
    // runs, while i and right ctrl take their place. The arrows work with and without bindings.
    for (const Case& c : {Case{{"w"}, false, {0, walk}}, Case{{"d", "left shift"}, false, {run, 0}},
                          Case{{"w"}, true, {0, 0}}, Case{{"i"}, true, {0, walk}}, Case{{"j"}, true, {-walk, 0}},
                          Case{{"k", "right ctrl"}, true, {0, -run}}, Case{{"k", "left shift"}, true, {0, -walk}},
                          Case{{"gamepad dpright"}, true, {walk, 0}}, Case{{"up"}, true, {0, walk}},
                          Case{{"left"}, false, {-walk, 0}}}) {
        const Vec2 s = StickWith(c.held, c.bound);
        EXPECT_NEAR(s.x, c.stick.x, 1e-5f) << c.held[0] << (c.bound ? " bound" : "");
        EXPECT_NEAR(s.y, c.stick.y, 1e-5f) << c.held[0] << (c.bound ? " bound" : "");
    }
}

TEST(BoundKeys, TheRunButtonPushesTheGamepadStickAllTheWay) {
    Input in;
    in.SetBound("run", {"left shift", "gamepad leftstick"});
    in.SetAxis("gamepad y", 0.4f);
    // Without the run button a partial push passes through unchanged; holding the button raises
    // the same 0.4 to the full 1.0.
    EXPECT_NEAR(KeyboardStick(in).y, 0.4f, 1e-5f);
    in.SetKey("gamepad leftstick", true);
    EXPECT_NEAR(KeyboardStick(in).y, 1.0f, 1e-5f);
}

}  // namespace
