// SDL events into the Input service: touches, the mouse as a touch, keys and the gamepad.
#include <gtest/gtest.h>

#include "runtime/render/SdlInput.h"

namespace {

const Resolution kScreen{1280, 720};

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // 0..1 from the left
    e.tfinger.y = y;  // 0..1 from the top
    return e;
}
SDL_Event MouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

}  // namespace

TEST(SdlInput, FingersGetSmallIdsPixelsFromTheBottomLeftAndPhases) {
    SdlInput sdl;
    Input in;
    sdl.Handle(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f), in, kScreen, kScreen);
    sdl.Handle(Finger(SDL_FINGERDOWN, 42, 0.75f, 0.5f), in, kScreen, kScreen);
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.Touches()[0].fingerId, 0);
    EXPECT_EQ(in.Touches()[1].fingerId, 1);
    EXPECT_EQ(in.Touches()[0].position, Vec2(320, 540));
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began);
    sdl.Handle(Finger(SDL_FINGERMOTION, 9001, 0.3f, 0.25f), in, kScreen, kScreen);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began) << "a touch that began this frame keeps Began";
    in.EndFrame();
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Stationary);
    sdl.Handle(Finger(SDL_FINGERMOTION, 9001, 0.35f, 0.25f), in, kScreen, kScreen);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_NEAR(in.Touches()[0].deltaPosition.x, 64.0f, 1e-3f);
    sdl.Handle(Finger(SDL_FINGERUP, 9001, 0.35f, 0.25f), in, kScreen, kScreen);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);
    in.EndFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    // A new finger reuses the freed id; the held one keeps its own.
    sdl.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), in, kScreen, kScreen);
    EXPECT_EQ(in.Touches()[1].fingerId, 0);
    EXPECT_EQ(in.Touches()[0].fingerId, 1);
}

TEST(SdlInput, TheMouseIsFingerZeroWhileNoFingerIsDown) {
    SdlInput sdl;
    Input in;
    const Resolution window{640, 360};  // HiDPI: the drawable has twice the window's points
    sdl.Handle(MouseMove(100, 60), in, kScreen, window);
    EXPECT_EQ(in.MousePosition(), Vec2(200, 600));
    EXPECT_EQ(in.TouchCount(), 0);
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60), in, kScreen, window);
    EXPECT_TRUE(in.MouseButton());
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.Touches()[0].fingerId, 0);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began);
    in.EndFrame();
    sdl.Handle(MouseMove(110, 60), in, kScreen, window);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.Touches()[0].position, Vec2(220, 600));
    // A real finger meanwhile does not take id 0.
    sdl.Handle(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), in, kScreen, window);
    EXPECT_EQ(in.Touches()[1].fingerId, 1);
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONUP, 110, 60), in, kScreen, window);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(in.MouseButton());
    in.EndFrame();
    // While a finger is down the mouse is only the mouse.
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), in, kScreen, window);
    EXPECT_EQ(in.TouchCount(), 1);
    // Mouse events SDL makes from touches are not a second pointer.
    SDL_Event synthetic = MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1);
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    sdl.Handle(synthetic, in, kScreen, window);
    EXPECT_EQ(in.TouchCount(), 1);
}

TEST(SdlInput, KeysByLowerCaseNameAndTheGamepadAsAxesAndKeys) {
    SdlInput sdl;
    Input in;
    struct Case {
        SDL_Keycode sym;
        const char* name;
    } keys[] = {{SDLK_w, "w"}, {SDLK_LSHIFT, "left shift"}, {SDLK_ESCAPE, "escape"}, {SDLK_UP, "up"}, {SDLK_PAGEUP, "page up"}, {SDLK_PAGEDOWN, "page down"}, {SDLK_RETURN, "return"}};
    for (const Case& k : keys) {
        sdl.Handle(Key(SDL_KEYDOWN, k.sym), in, kScreen, kScreen);
        EXPECT_TRUE(in.GetKey(k.name)) << k.name;
        EXPECT_TRUE(in.GetKeyDown(k.name)) << k.name;
    }
    sdl.Handle(Key(SDL_KEYUP, SDLK_w), in, kScreen, kScreen);
    EXPECT_FALSE(in.GetKey("w"));

    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32767;  // pushed up
    sdl.Handle(axis, in, kScreen, kScreen);
    EXPECT_FLOAT_EQ(in.GetAxis("gamepad y"), 1.0f);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = 3000;  // resting stick noise
    sdl.Handle(axis, in, kScreen, kScreen);
    EXPECT_EQ(in.GetAxis("gamepad x"), 0.0f);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    sdl.Handle(button, in, kScreen, kScreen);
    EXPECT_TRUE(in.GetKey("gamepad a"));
    // A trigger is a button past 60% of its pull, and stays one until it is nearly let go.
    axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    for (auto [pull, held] : {std::pair{16384, false}, {30000, true}, {12000, true}, {4000, false}, {24000, true}}) {
        axis.caxis.value = Sint16(pull);
        sdl.Handle(axis, in, kScreen, kScreen);
        EXPECT_EQ(in.GetKey("gamepad righttrigger"), held) << pull;
    }

    // Leaving the app lets go of everything held.
    sdl.ReleaseAll(in);
    EXPECT_FALSE(in.GetKey("left shift"));
    EXPECT_FALSE(in.GetKey("gamepad a"));
    EXPECT_FALSE(in.GetKey("gamepad righttrigger"));
    EXPECT_EQ(in.GetAxis("gamepad y"), 0.0f);
}

// A press and its release in one frame (a quick tap, a touchpad's tap-to-click, xdotool click)
// reach the game as a press this frame and a release the next, so the UI sees a tap; the events
// after a held-back one keep their order.
TEST(SdlInput, APressAndReleaseInOneFrameArriveOverTwoFrames) {
    struct Case {
        const char* what;
        SDL_Event down, up;
    };
    const Case cases[] = {
        {"finger", Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
        {"mouse", MouseButton(SDL_MOUSEBUTTONDOWN, 640, 360), MouseButton(SDL_MOUSEBUTTONUP, 640, 360)},
    };
    for (const Case& c : cases) {
        SdlInput sdl;
        Input in;
        // Two quick clicks within one frame: four frames, one phase each.
        for (const SDL_Event& e : {c.down, c.up, c.down, c.up}) sdl.Handle(e, in, kScreen, kScreen);
        std::vector<TouchPhase> phases;
        for (int frame = 0; frame < 5; ++frame) {
            if (frame > 0) sdl.NextFrame(in);
            phases.push_back(in.TouchCount() == 1 ? in.Touches()[0].phase : TouchPhase::Stationary);
            EXPECT_LE(in.TouchCount(), 1) << c.what;
            in.EndFrame();
        }
        EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                                   TouchPhase::Ended, TouchPhase::Stationary}))
            << c.what;
        EXPECT_EQ(in.TouchCount(), 0) << c.what;
    }
}

TEST(SdlInput, ReleaseAllDropsTheEventsHeldBack) {
    SdlInput sdl;
    Input in;
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), in, kScreen, kScreen);
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONUP, 10, 10), in, kScreen, kScreen);
    sdl.ReleaseAll(in);
    in.EndFrame();
    sdl.NextFrame(in);
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_FALSE(in.MouseButton());
}

// The on-screen joystick shows while fingers or the mouse drive, hides at a key or a gamepad, and
// comes back at the next touch; a key's auto-repeat or a stick resting in its dead zone changes nothing.
TEST(SdlInput, KeysAndGamepadsHideTheTouchControlsUntilTheNextTouch) {
    SdlInput sdl;
    Input in;
    EXPECT_TRUE(sdl.TouchDriven());
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERAXISMOTION;
    pad.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    pad.caxis.value = 1000;  // inside the dead zone
    sdl.Handle(pad, in, kScreen, kScreen);
    EXPECT_TRUE(sdl.TouchDriven());
    pad.caxis.value = 30000;
    sdl.Handle(pad, in, kScreen, kScreen);
    EXPECT_FALSE(sdl.TouchDriven());
    sdl.Handle(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), in, kScreen, kScreen);
    EXPECT_TRUE(sdl.TouchDriven());
    SDL_Event repeat = Key(SDL_KEYDOWN, SDLK_w);
    repeat.key.repeat = 1;
    sdl.Handle(repeat, in, kScreen, kScreen);
    EXPECT_TRUE(sdl.TouchDriven());
    sdl.Handle(Key(SDL_KEYDOWN, SDLK_w), in, kScreen, kScreen);
    EXPECT_FALSE(sdl.TouchDriven());
    in.EndFrame();
    sdl.NextFrame(in);
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), in, kScreen, kScreen);
    EXPECT_TRUE(sdl.TouchDriven());
}

