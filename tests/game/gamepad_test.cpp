// A gamepad plays the ward: SDL's virtual joystick, its events through the window's input
// handling into the game, frame by frame as the window's loop does. It walks, looks, uses and
// fires; the on-screen joystick hides while it drives and comes back at a touch.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "GameWorld.h"
#include "platform/Animation.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "runtime/render/SdlInput.h"

namespace {

const Resolution kScreen{1280, 720};
constexpr Sint16 kFull = 32767;
constexpr Sint16 kTriggerRest = -32768;  // a virtual pad's trigger rests at the axis' low end

class VirtualPad {
public:
    VirtualPad() {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Night Ward test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = index_ < 0 ? nullptr : SDL_JoystickOpen(index_);
        if (!joystick_) {
            error = SDL_GetError();
            return;
        }
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerRest);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerRest);
    }
    ~VirtualPad() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void Button(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }

    std::string error;

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

struct GamepadTest : ::testing::Test {
    GameWorld w{5};
    SdlInput sdl;
    VirtualPad pad;
    int padEvents = 0;

    Input& input() { return w.runtime->engine->GetInput(); }
    // One frame: the last frame's held-back events, this frame's pad events, then the game.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            sdl.NextFrame(input());
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type >= SDL_CONTROLLERAXISMOTION && e.type <= SDL_CONTROLLERDEVICEREMAPPED) ++padEvents;
                sdl.Handle(e, input(), kScreen, kScreen);
            }
            w.Frames(1);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f)); }
    void Press(SDL_GameControllerButton b) {
        pad.Button(b, true);
        Frames(2);
        pad.Button(b, false);
        Frames(2);
    }
    Vec3 Facing() { return w.Find("Player")->GetTransform().Forward(); }
};

TEST_F(GamepadTest, WalksLooksUsesAndFiresAndTheOnScreenStickHidesMeanwhile) {
    ASSERT_EQ(pad.error, "");
    w.prefs().SetInt("difficulty", 0);
    w.prefs().SetInt("guncollected", 1);
    w.prefs().SetInt("shellcount", 2);
    ASSERT_EQ(w.Load("MainGame"), "");
    Seconds(1.5f);
    ASSERT_EQ(w.Step("teleport", {"Player", "StartPoints/Ward1"}), "");
    Frames(2);
    EXPECT_TRUE(sdl.TouchDriven()) << "a touch screen's overlay shows at first";

    // Walk: the left stick pushed up.
    Transform& player = w.Find("Player")->GetTransform();
    const Vec3 start = player.Position();
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -kFull);
    Seconds(1.0f);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Frames(5);
    EXPECT_GT(padEvents, 0) << "the virtual pad's events reached the input";
    EXPECT_FALSE(sdl.TouchDriven()) << "the on-screen joystick hides while the pad drives";
    EXPECT_GT(glm::distance(player.Position(), start), 1.0f);

    // Look: the right stick pushed right turns the view right.
    const Vec3 before = Facing();
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, kFull);
    Seconds(0.5f);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    Frames(2);
    const float turned = glm::degrees(std::acos(std::clamp(glm::dot(before, Facing()), -1.0f, 1.0f)));
    EXPECT_GT(turned, 10.0f);

    // Use: A at the ward's door opens it.
    ASSERT_EQ(w.Step("teleport", {"Player", "5.5", "0", "23.3", "180"}), "");
    Frames(5);
    ASSERT_TRUE(w.Active("HUD/Controls/InteractionButton")) << "the door is offered";
    Press(SDL_CONTROLLER_BUTTON_A);
    Seconds(1.5f);
    EXPECT_EQ(w.Step("expect-field", {"Building/Ward1/Doors/Door", "DoorScript.isOpen", "=", "true"}), "");

    // Fire: X shoots the gun.
    ASSERT_TRUE(w.Active("HUD/Controls/NormalFireButton"));
    Animation* gun = w.Get<Animation>("Player/Head/Camera/Hand/Gun");
    ASSERT_TRUE(gun);
    EXPECT_FALSE(gun->IsPlaying());
    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    Frames(2);
    EXPECT_TRUE(gun->IsPlaying()) << "the recoil of a shot";
    pad.Button(SDL_CONTROLLER_BUTTON_X, false);
    Frames(2);

    // A touch brings the on-screen joystick back.
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 1;
    touch.tfinger.x = 0.1f;
    touch.tfinger.y = 0.8f;
    SDL_PushEvent(&touch);
    Frames(2);
    EXPECT_TRUE(sdl.TouchDriven());
}

}  // namespace
