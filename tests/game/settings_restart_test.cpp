// Every setting on the settings screen, changed only through the screen's own widgets (clicks,
// slider drags, key presses), is stored, is still there after the app starts again on the same
// data folder, and has reached what it governs (the camera, the final pass, the mixer, the player,
// the loop's frame cap, the HUD's controls).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "game/common/BindingTables.h"
#include "game/common/Comfort.h"
#include "game/frontend/ComfortSettings.h"
#include "game/frontend/KeyBindings.h"
#include "game/frontend/QualitySetter.h"
#include "game/frontend/SoundSettings.h"
#include "game/frontend/TouchLayoutEditor.h"
#include "game/player/CameraEffects.h"
#include "game/player/Captions.h"
#include "game/player/MovementControls.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "runtime/render/HeadlessDisplay.h"
#include "runtime/ui/Canvas.h"

namespace {

using Steps = std::vector<std::vector<std::string>>;

// Must match the width of the sliders in the scenes: a drag of 100 pixels moves the value by 100 /
// 500 = 0.2 of its range.
constexpr float SLIDER_WIDTH = 500.0f;        // canvas pixels, the Display and Comfort sliders
constexpr float VOLUME_SLIDER_WIDTH = 340.0f;  // the Sound page's, beside their labels
constexpr float CANVAS_CENTRE_X = 640.0f;   // of the 1280x720 canvas
// Whole numbers, because the steps that use them cut them to integers.
const Vec2 STICK_MOVE{150.0f, 60.0f};       // the editor drag of the joystick, canvas pixels

// One setting from end to end: the steps that change it, what the store must hold, and how the
// restarted game shows that it took effect.
struct Row {
    const char* setting;
    const char* page;  // the tab the widget is on
    // A path here is relative to the panel's Screen; ChangeRestartCheck puts the rest in front, so
    // one row suits either scene.
    Steps change;      // script steps on the screen, from the page shown
    std::string key;   // what the store holds afterwards
    float stored;
    // Checks, in the restarted game, that the setting governs what it should.
    std::function<void(GameWorld&)> takesEffect;
};

Display& DisplayOf(GameWorld& w) { return *w.runtime->engine->GetServices().display; }
AudioListener& ListenerOf(GameWorld& w) { return *w.runtime->engine->GetServices().listener; }
MovementControls& Move(GameWorld& w) { return *w.First<MovementControls>(); }
Vec2 Centre(const Vec4& r) { return {r.x + r.z * 0.5f, r.y + r.w * 0.5f}; }
Vec2 HudStick(GameWorld& w) { return Centre(w.Get<Widget>("HUD/Controls/Joystick")->CanvasRect()); }

// A slider dragged from its middle by DX screen pixels ends at this value.
float AfterDrag(float min, float max, float dx) { return min + (0.5f + dx / SLIDER_WIDTH) * (max - min); }

// What the store holds under KEY, integer or float.
float Stored(GameWorld& w, const std::string& key) {
    // NAN marks that no float was found, and the integer is tried next. If that is missing too,
    // -99 comes back, which no row expects, so an unwritten setting cannot pass.
    const float f = w.prefs().GetFloat(key, NAN);
    return std::isnan(f) ? static_cast<float>(w.prefs().GetInt(key, -99)) : f;
}

std::vector<std::string> Drag(const char* path, float dx) {
    // Rounds to whole pixels, as float products such as (0.3 - 0.5) * 340 may fall a hair beside
    // -68.
    return {"drag", path, std::to_string(std::lround(dx)), "0"};
}

// The position in BINDABLE_KEYS is what the store holds for a rebound key. An unknown name gives
// -1.
int KeyIndex(const char* k) {
    for (int i = 0; i < BINDABLE_KEY_COUNT; ++i)
        if (std::string(k) == BINDABLE_KEYS[i]) return i;
    return -1;
}

void Calibrated(GameWorld& w) {
    // Call this before loading a scene, so that the scene already finds both values when it
    // starts.
    w.prefs().SetInt(ComfortSettings::BRIGHTNESS_CHECKED, 1);
    w.prefs().SetInt("difficulty", 0);  // easy: no day banner hiding the controls at first
}

void StartGame(GameWorld& w) {
    ASSERT_EQ(w.Load("MainGame"), "");
    w.Seconds(1.5f);  // the HUD's controls show
}

// Plays each row's steps on the panel at PANEL, opened by OPEN, then checks after a restart.
void ChangeRestartCheck(GameWorld& w, const std::string& panel, const Steps& open, const std::vector<Row>& rows) {
    ASSERT_EQ(CanvasMapping::For(DisplayOf(w).ScreenSize()).scale, 1.0f) << "the drags below are in canvas pixels";
    // The first string of a step is its name and the rest are its arguments, so it is split after
    // s[0].
    for (const auto& s : open) ASSERT_EQ(w.Step(s[0], {s.begin() + 1, s.end()}), "") << s[1];
    for (const Row& r : rows) {
        SCOPED_TRACE(r.setting);
        // Clicked for each row, even if its page is already open, so rows may come in any order.
        ASSERT_EQ(w.Step("click", {panel + "/Screen/Tabs/" + r.page + "Tab"}), "");
        // Taken by value, since the path is rewritten below and the row must stay as written.
        for (std::vector<std::string> s : r.change) {
            // Only an argument with a slash is a widget path: "Sound/Captions" becomes
            // "HUD/Settings/Screen/Sound/Captions", while a key such as "v" and anything starting
            // with "@" pass unchanged.
            if (s.size() > 1 && s[1].find('/') != std::string::npos && s[1][0] != '@') s[1] = panel + "/Screen/" + s[1];
            ASSERT_EQ(w.Step(s[0], {s.begin() + 1, s.end()}), "") << s[0] << " " << (s.size() > 1 ? s[1] : "");
        }
        // Read before the next row and before Back, so a setting that is only saved on closing
        // would fail.
        EXPECT_NEAR(Stored(w, r.key), r.stored, 1e-4f) << "stored at once";
    }
    ASSERT_EQ(w.Step("click", {panel + "/Screen/Back"}), "");

    w.Restart();
    // The game is started whichever scene made the changes, because the effects below are checked
    // on the game's player and HUD.
    StartGame(w);
    // A second pass, after every row has been changed, so a setting that overwrites another one
    // shows up. The checks share one running game, and a later row sees the player where an
    // earlier one left it.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.setting) + ", after a restart");
        EXPECT_NEAR(Stored(w, r.key), r.stored, 1e-4f);
        r.takesEffect(w);
    }
}

// Turns each wanted volume into a drag from the slider's middle, which is 0.5 on a range of 0 to
// 1: 0.3 gives (0.3 - 0.5) * 340 = -68 pixels. The callers pass five different values, so two
// mixed-up groups would be noticed.
std::vector<Row> VolumeRows(float master, float effects, float ambience, float voices, float nurse) {
    // Captures by value, because the check runs long after this function has returned.
    const auto group = [](SoundGroup g, float v) {
        return [g, v](GameWorld& w) { EXPECT_NEAR(ListenerOf(w).GroupVolume(g), v, 1e-4f); };
    };
    return {
        {"master volume", "Sound", {Drag("Sound/Master", (master - 0.5f) * VOLUME_SLIDER_WIDTH)}, SoundSettings::MASTER_VOLUME,
         master, [master](GameWorld& w) { EXPECT_NEAR(ListenerOf(w).MasterVolume(), master, 1e-4f); }},
        {"effects volume", "Sound", {Drag("Sound/Effects", (effects - 0.5f) * VOLUME_SLIDER_WIDTH)},
         SoundSettings::EFFECTS_VOLUME, effects, group(SoundGroup::EFFECTS, effects)},
        {"ambience volume", "Sound", {Drag("Sound/Ambience", (ambience - 0.5f) * VOLUME_SLIDER_WIDTH)},
         SoundSettings::AMBIENCE_VOLUME, ambience, group(SoundGroup::AMBIENCE, ambience)},
        {"voices volume", "Sound", {Drag("Sound/Voices", (voices - 0.5f) * VOLUME_SLIDER_WIDTH)}, SoundSettings::VOICES_VOLUME,
         voices, group(SoundGroup::VOICES, voices)},
        {"Nurse volume", "Sound", {Drag("Sound/Nurse", (nurse - 0.5f) * VOLUME_SLIDER_WIDTH)}, SoundSettings::NURSE_VOLUME,
         nurse, group(SoundGroup::NURSE, nurse)},
    };
}

// The whole screen from the pause menu of "MainGame".
TEST(SettingsRestartTest, EverySettingFromThePauseMenuIsStoredKeptAndApplied) {
    GameWorld w;
    Calibrated(w);
    StartGame(w);
    // Taken before any change, since the moved joystick is expected at this place plus the drag.
    const Vec2 stickBefore = HudStick(w);
    // 0.05 + (0.5 + 100 / 500) * 0.95 = 0.715.
    const float sensitivity = AfterDrag(0.05f, 1.0f, 100.0f);

    // Each row has to move its setting away from the default, or the store and the effect would
    // prove nothing. The stored number is often an index rather than the effect itself: quality is
    // stored as 1 for display level 0, and render scale as 1 for a factor of 0.5.
    std::vector<Row> rows = {
        {"brightness", "Display", {Drag("Display/Brightness", 100)}, ComfortSettings::BRIGHTNESS, 0.7f,
         [](GameWorld& w) { EXPECT_NEAR(DisplayOf(w).Gamma(), ComfortSettings::GammaOf(0.7f), 1e-5f); }},
        {"field of view", "Display", {Drag("Display/FieldOfView", 150)}, ComfortSettings::FIELD_OF_VIEW, 90.0f,
         [](GameWorld& w) { EXPECT_FLOAT_EQ(w.Get<Camera>("Player/Head/Camera")->fieldOfView, 90.0f); }},
        {"quality", "Display", {{"click", "Display/QualityLow"}}, QualitySetter::QUALITY, 1.0f,
         [](GameWorld& w) { EXPECT_EQ(DisplayOf(w).QualityLevel(), 0); }},
        {"resolution", "Display", {{"click", "Display/Resolution450"}}, QualitySetter::RESOLUTION, 0.0f,
         [](GameWorld& w) {
             // The reference cast throws if the display is not the headless one. It is asked for
             // the resolution requested, as there is no real window to measure.
             const Resolution r = dynamic_cast<HeadlessDisplay&>(DisplayOf(w)).RequestedResolution();
             EXPECT_EQ(r.width, 800);
             EXPECT_EQ(r.height, 450);
         }},
        {"render scale", "Display", {{"click", "Display/RenderScale50"}}, QualitySetter::RENDER_SCALE, 1.0f,
         [](GameWorld& w) { EXPECT_FLOAT_EQ(DisplayOf(w).RenderScale(), 0.5f); }},
        {"captions", "Sound", {{"click", "Sound/Captions"}}, SoundSettings::CAPTIONS, 1.0f,
         [](GameWorld& w) { EXPECT_TRUE(w.First<Captions>()->IsShown()); }},
        {"sensitivity", "Comfort", {Drag("Comfort/Sensitivity", 100)}, MovementControls::SENSITIVITY, sensitivity,
         [sensitivity](GameWorld& w) { EXPECT_NEAR(Move(w).Sensitivity(), sensitivity, 1e-4f); }},
        {"invert-Y", "Comfort", {{"click", "Comfort/InvertY"}}, ComfortSettings::INVERT_Y, 1.0f,
         [](GameWorld& w) { EXPECT_TRUE(Move(w).IsLookInverted()); }},
        {"camera shake", "Comfort", {{"click", "Comfort/CameraShake"}}, CAMERA_SHAKE, 0.0f,
         [](GameWorld& w) {
             // The scene starts with a shake running: switched off, the view holds still through it.
             auto* shake = w.Get<CameraShake>("Player/Head/Camera");
             // Renews the shake so that it is sure to be running for the ten frames compared
             // below.
             shake->shakeDuration = 1.0f;
             const Vec3 rest = shake->GetTransform().LocalPosition();
             for (int i = 0; i < 10; ++i) {
                 w.Frames(1);
                 EXPECT_EQ(shake->GetTransform().LocalPosition(), rest) << "frame " << i;
             }
         }},
        {"head bob", "Comfort", {{"click", "Comfort/HeadBob"}}, ComfortSettings::HEAD_BOB, 0.0f,
         [](GameWorld& w) {
             // The distance walked is checked first, as a player who never moved would not bob
             // either.
             const Vec3 from = w.Find("Player")->GetTransform().Position();
             ASSERT_EQ(w.Step("stick", {"0", "1", "0.6"}), "");
             EXPECT_GT(glm::length(w.Find("Player")->GetTransform().Position() - from), 0.5f) << "the player walked";
             EXPECT_FALSE(w.Get<Animation>("Player/Head/Camera")->IsPlaying()) << "the head bobs while walking";
         }},
        {"flash reduction", "Comfort", {{"click", "Comfort/FlashReduction"}}, FLASH_REDUCTION, 1.0f,
         [](GameWorld& w) {
             // Looks at both ends: the flag handed to the display and the one that other code
             // reads from the store.
             EXPECT_TRUE(DisplayOf(w).FlashReduction());
             EXPECT_TRUE(FlashReduced(w.prefs()));
         }},
        {"frame cap", "Comfort", {{"click", "Comfort/FrameCap30"}}, FRAME_CAP, 30.0f,
         [](GameWorld& w) { EXPECT_EQ(DisplayOf(w).FrameCap(), 30); }},
        {"crawl key", "Controls", {{"click", "Controls/crawl/Key"}, {"key", "v"}},
         KeyBindings::StoreKey(KeyBindings::ActionIndex("crawl"), false), static_cast<float>(KeyIndex("v")),
         [](GameWorld& w) {
             // The old key is tried first, while the player still stands; after the new key has
             // worked, a crawl could no longer be told from one the old key caused.
             ASSERT_EQ(w.Step("key", {"c"}), "");
             w.Frames(2);
             EXPECT_FALSE(Move(w).isCrawling()) << "the old key still crawls";
             ASSERT_EQ(w.Step("key", {"v"}), "");
             w.Frames(2);
             EXPECT_TRUE(Move(w).isCrawling()) << "the new key does not crawl";
         }},
        {"moved joystick", "Touch",
         {{"click", "Touch/EditLayout"},
          {"drag", "Touch/Editor/Controls/Joystick", std::to_string(static_cast<int>(STICK_MOVE.x)),
           std::to_string(static_cast<int>(STICK_MOVE.y))},
          {"click", "Touch/Editor/Done"}},
         "touchjoystickx", stickBefore.x + STICK_MOVE.x,
         [stickBefore](GameWorld& w) {
             // Compared exactly, which holds because the drag is in whole canvas pixels. The row
             // itself covers only the x key, so the y key is read here.
             EXPECT_EQ(HudStick(w), stickBefore + STICK_MOVE);
             EXPECT_FLOAT_EQ(w.prefs().GetFloat("touchjoysticky", 0.0f), stickBefore.y + STICK_MOVE.y);
         }},
    };
    const std::vector<Row> volumes = VolumeRows(0.3f, 0.4f, 0.2f, 0.1f, 0.45f);
    // Goes in after the five Display rows and before captions, which keeps the Sound page's rows
    // together. A Display row added above needs this 5 raised.
    rows.insert(rows.begin() + 5, volumes.begin(), volumes.end());
    // Pausing comes first, as the settings button is part of the pause menu.
    ChangeRestartCheck(w, "HUD/Settings", {{"click", "HUD/Controls/PauseButton"}, {"click", "HUD/PauseMenu/Settings"}},
                       rows);
}

// A few from the menu's screen reach the game started later.
TEST(SettingsRestartTest, TheMenusScreenReachesTheGame) {
    GameWorld w;
    Calibrated(w);
    ASSERT_EQ(w.Load("Menu"), "");
    // Hidden so that it does not cover the buttons clicked next.
    w.Find("UI/Calibration")->SetActive(false);
    w.Seconds(3.0f);
    // 0.05 + (0.5 - 150 / 500) * 0.95 = 0.24.
    const float sensitivity = AfterDrag(0.05f, 1.0f, -150.0f);
    // The drags go the other way from those in the pause menu's test: brightness ends at 0.5 - 0.2
    // = 0.3. The field of view gives 60 here and 90 there for 150 pixels either way, which fits a
    // slider from 50 to 100.
    std::vector<Row> rows = {
        {"brightness", "Display", {Drag("Display/Brightness", -100)}, ComfortSettings::BRIGHTNESS, 0.3f,
         [](GameWorld& w) { EXPECT_NEAR(DisplayOf(w).Gamma(), ComfortSettings::GammaOf(0.3f), 1e-5f); }},
        {"field of view", "Display", {Drag("Display/FieldOfView", -150)}, ComfortSettings::FIELD_OF_VIEW, 60.0f,
         [](GameWorld& w) { EXPECT_FLOAT_EQ(w.Get<Camera>("Player/Head/Camera")->fieldOfView, 60.0f); }},
        {"invert-Y", "Comfort", {{"click", "Comfort/InvertY"}}, ComfortSettings::INVERT_Y, 1.0f,
         [](GameWorld& w) { EXPECT_TRUE(Move(w).IsLookInverted()); }},
        // The menu has no player: the slider only stores, and the game takes it at its start.
        {"sensitivity", "Comfort", {Drag("Comfort/Sensitivity", -150)}, MovementControls::SENSITIVITY, sensitivity,
         [sensitivity](GameWorld& w) { EXPECT_NEAR(Move(w).Sensitivity(), sensitivity, 1e-4f); }},
        {"frame cap", "Comfort", {{"click", "Comfort/FrameCap60"}}, FRAME_CAP, 60.0f,
         [](GameWorld& w) { EXPECT_EQ(DisplayOf(w).FrameCap(), 60); }},
        {"left-handed", "Touch", {{"click", "Touch/LeftHanded"}}, "touchlefthanded", 1.0f,
         [](GameWorld& w) {
             // Asks the editor for its flag and then the HUD for the result: the joystick's centre
             // must lie in the right half of the canvas.
             EXPECT_TRUE(w.First<TouchLayoutEditor>()->LeftHanded());
             EXPECT_GT(HudStick(w).x, CANVAS_CENTRE_X) << "the stick moves to the right thumb";
         }},
    };
    // The 0.0 and 1.0 are drags of -170 and 170 pixels, right to the two ends of the slider.
    const std::vector<Row> volumes = VolumeRows(0.6f, 0.9f, 0.0f, 1.0f, 0.25f);
    // Added at the end, behind the Touch row; the order does not matter, as each row opens its own
    // tab.
    rows.insert(rows.end(), volumes.begin(), volumes.end());
    ChangeRestartCheck(w, "UI/Settings", {{"click", "UI/Main/SettingsButton"}}, rows);
}

}  // namespace
