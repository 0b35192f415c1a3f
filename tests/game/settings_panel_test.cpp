// The one settings panel of the menu and the pause menu: tabs show one page at a time, the
// buttons reach the settings behaviours beside the panel in both scenes, and what is chosen in
// one scene is what the other starts with.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/frontend/ComfortSettings.h"
#include "game/frontend/QualitySetter.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/SwitchRow.h"
#include "game/player/MovementControls.h"
#include "platform/Display.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Ui.h"

namespace {

// The order is that of the digits in Shown, and a tab's button is the page's name with "Tab"
// added.
const char* const PAGES[] = {"Display", "Sound", "Comfort", "Controls", "Touch"};

struct Where {
    const char* scene;
    const char* panel;
    std::vector<std::string> open;  // the clicks that open it
};

// Tests pick by index: 0 is the menu and 1 the game, so 1 - from is the other scene.
const Where BOTH[] = {
    {"Menu", "UI/Settings", {"UI/Main/SettingsButton"}},
    {"MainGame", "HUD/Settings", {"HUD/Controls/PauseButton", "HUD/PauseMenu/Settings"}},
};

// ASSERT returns only from this helper: after a failure here the calling test still goes on.
void OpenIn(GameWorld& w, const Where& at) {
    ASSERT_EQ(w.Load(at.scene), "");
    // The scene is already loaded when this is stored, so a calibration already on show has to be
    // hidden by hand below. The game scene has none, and Find gives null there.
    w.prefs().SetInt(ComfortSettings::BRIGHTNESS_CHECKED, 1);
    if (GameObject* calibration = w.Find("UI/Calibration")) calibration->SetActive(false);
    w.Seconds(8.0f);  // the game's day banner hides the controls at first
    // The clicks depend on their order: in the game the settings button is reached through the
    // pause menu.
    for (const std::string& click : at.open) ASSERT_EQ(w.Step("click", {click}), "") << at.scene;
}

// Which pages are shown, and which tabs marked, as "10000".
std::string Shown(GameWorld& w, const std::string& panel) {
    // Builds one digit per page and one per tab, so a tab lit for the wrong page fails here in
    // whichever test calls it.
    std::string pages, tabs;
    for (const char* p : PAGES) {
        pages += w.Active(panel + "/Screen/" + p) ? '1' : '0';
        tabs += QualitySetter::IsMarked(w.Get<Button>(panel + "/Screen/Tabs/" + p + "Tab")) ? '1' : '0';
    }
    EXPECT_EQ(pages, tabs) << "the marked tab is not the page shown";
    return pages;
}

TEST(SettingsPanelTest, TabsShowOnePageAtATimeInBothMenus) {
    for (const Where& at : BOTH) {
        GameWorld w;
        // Stored before the panel opens, so the mark on Medium below can only come from reading
        // the store.
        w.prefs().SetInt(QualitySetter::QUALITY, 2);
        OpenIn(w, at);
        const std::string panel = at.panel;
        ASSERT_TRUE(w.Active(panel + "/Screen")) << at.scene;
        EXPECT_EQ(Shown(w, panel), "10000") << at.scene;
        EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>(panel + "/Screen/Display/QualityMedium")))
            << at.scene << ": opening marks the stored quality";
        // Counts down because Display is already open: the first click then really changes the
        // page, and Display is reached again by its own tab at the end.
        for (int i = 4; i >= 0; --i) {
            ASSERT_EQ(w.Step("click", {panel + "/Screen/Tabs/" + PAGES[i] + "Tab"}), "") << at.scene;
            // For i = 3 this gives "00010", the Controls page.
            std::string want(5, '0');
            want[i] = '1';
            EXPECT_EQ(Shown(w, panel), want) << at.scene;
        }
        // Leaves the panel on its third page, so that reopening at "00100" differs from the
        // "10000" it first opened with.
        ASSERT_EQ(w.Step("click", {panel + "/Screen/Tabs/ComfortTab"}), "");
        ASSERT_EQ(w.Step("click", {panel + "/Screen/Back"}), "") << at.scene;
        EXPECT_FALSE(w.Active(panel + "/Screen")) << at.scene;
        // Only the Screen child is hidden; the panel object carrying the behaviours has to stay
        // active.
        EXPECT_TRUE(w.Active(panel)) << "the settings behaviours stay live";
        w.Get<SettingsPanel>(panel)->Open();
        EXPECT_EQ(Shown(w, panel), "00100") << at.scene << ": it opens where it was left";
    }
}

// Every on/off switch and choice on every page shows its check box inside its button at the left,
// clear of the label, so the lit box reads as the button's state.
TEST(SettingsPanelTest, EverySwitchShowsItsBoxBesideItsLabel) {
    GameWorld w;
    OpenIn(w, BOTH[0]);
    // Counts the rows checked, as the loop would pass without a word if it found none.
    int seen = 0;
    for (const char* page : PAGES) {
        ASSERT_EQ(w.Step("click", {std::string("UI/Settings/Screen/Tabs/") + page + "Tab"}), "");
        for (SwitchRow* row : w.scene().FindAll<SwitchRow>()) {
            // FindAll also gives rows that are not showing, such as those on the other pages; they
            // get their turn when their own tab is clicked.
            if (!row->Object().ActiveInHierarchy()) continue;
            ++seen;
            const std::string path = row->Object().Path();
            // In a CanvasRect x and y are one corner, z the width and w the height, so x + z is
            // the far edge.
            const Vec4 button = w.Get<Button>(path)->CanvasRect();
            const Vec4 box = w.Get<Widget>(path + "/Box")->CanvasRect();
            const Vec4 mark = w.Get<Widget>(path + "/Mark")->CanvasRect();
            const Vec4 label = w.Get<Widget>(path + "/Label")->CanvasRect();
            EXPECT_EQ(mark, box) << path << ": the lit box fills the empty one";
            EXPECT_GE(box.x, button.x) << path;
            // The whole box must lie in the button's left half.
            EXPECT_LE(box.x + box.z, button.x + button.z * 0.5f) << path << ": the box sits at the left";
            EXPECT_GE(box.y, button.y) << path;
            EXPECT_LE(box.y + box.w, button.y + button.w) << path;
            EXPECT_GE(label.x, box.x + box.z) << path << ": the label is clear of the box";
            // The small slack allows for rounding where the label ends exactly at the button's
            // edge.
            EXPECT_LE(label.x + label.z, button.x + button.z + 0.01f) << path;
        }
    }
    EXPECT_GE(seen, 15) << "the pages' switches and choices";
}

// Chosen through either scene's panel, the settings are stored, applied and shown by the other.
TEST(SettingsPanelTest, WhatOneSceneStoresTheOtherStartsWith) {
    // Goes both ways, menu to game and then game to menu, each with a fresh world and store.
    for (int from = 0; from < 2; ++from) {
        const Where& a = BOTH[from];
        const Where& b = BOTH[1 - from];
        GameWorld w;
        OpenIn(w, a);
        const std::string p = a.panel;
        w.Get<Slider>(p + "/Screen/Display/Brightness")->SetValue(0.8f);
        w.Get<Slider>(p + "/Screen/Display/FieldOfView")->SetValue(85.0f);
        ASSERT_EQ(w.Step("click", {p + "/Screen/Display/QualityLow"}), "");
        ASSERT_EQ(w.Step("click", {p + "/Screen/Tabs/ComfortTab"}), "");
        w.Get<Slider>(p + "/Screen/Comfort/Sensitivity")->SetValue(0.6f);
        ASSERT_EQ(w.Step("click", {p + "/Screen/Comfort/InvertY"}), "");
        // The default of -1 is no valid choice, so a key that was never written fails.
        EXPECT_EQ(w.prefs().GetInt(QualitySetter::QUALITY, -1), 1) << a.scene;
        EXPECT_FLOAT_EQ(w.prefs().GetFloat(MovementControls::SENSITIVITY, -1.0f), 0.6f) << a.scene;
        EXPECT_EQ(w.prefs().GetInt(ComfortSettings::INVERT_Y, -1), 1) << a.scene;

        // Takes down the running app but keeps its store, so whatever scene b shows must have come
        // from there.
        w.Restart();
        OpenIn(w, b);
        const std::string q = b.panel;
        Display& display = *w.runtime->engine->GetServices().display;
        // The display holds a gamma, not the slider's value, so the expected number goes through
        // the same conversion.
        EXPECT_NEAR(display.Gamma(), ComfortSettings::GammaOf(0.8f), 1e-5f) << b.scene;
        EXPECT_FLOAT_EQ(w.Get<Slider>(q + "/Screen/Display/Brightness")->Value(), 0.8f) << b.scene;
        EXPECT_FLOAT_EQ(w.Get<Slider>(q + "/Screen/Display/FieldOfView")->Value(), 85.0f) << b.scene;
        EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>(q + "/Screen/Display/QualityLow"))) << b.scene;
        EXPECT_FLOAT_EQ(w.Get<Slider>(q + "/Screen/Comfort/Sensitivity")->Value(), 0.6f) << b.scene;
        EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>(q + "/Screen/Comfort/InvertY"))) << b.scene;
        // The menu has no player and First gives null there, so these checks run only when the
        // game is the second scene.
        if (auto* move = w.First<MovementControls>()) {
            EXPECT_TRUE(move->IsLookInverted());
            EXPECT_FLOAT_EQ(w.Get<Camera>("Player/Head/Camera")->fieldOfView, 85.0f);
        }
    }
}

// In the game the sensitivity slider reaches the player at once, not only the store.
TEST(SettingsPanelTest, ThePauseMenusSensitivityTurnsThePlayersLook) {
    GameWorld w;
    OpenIn(w, BOTH[1]);
    ASSERT_EQ(w.Step("click", {"HUD/Settings/Screen/Tabs/ComfortTab"}), "");
    w.Get<Slider>("HUD/Settings/Screen/Comfort/Sensitivity")->SetValue(0.5f);
    // Read straight after SetValue with no frame in between, so the slider has to pass the value
    // on in its own callback.
    EXPECT_FLOAT_EQ(w.First<MovementControls>()->Sensitivity(), 0.5f);
}

// The first-launch calibration's slider and the panel's show the same brightness.
TEST(SettingsPanelTest, TheCalibrationSliderMovesThePanels) {
    GameWorld w;
    ASSERT_EQ(w.Load("Menu"), "");
    // Nothing has been stored yet in this world, which is why the calibration shows by itself.
    ASSERT_TRUE(w.Active("UI/Calibration"));
    w.Get<Slider>("UI/Calibration/Brightness")->SetValue(0.7f);
    EXPECT_FLOAT_EQ(w.Get<Slider>("UI/Settings/Screen/Display/Brightness")->Value(), 0.7f);
    ASSERT_EQ(w.Step("click", {"UI/Calibration/Done"}), "");
    EXPECT_FALSE(w.Active("UI/Calibration"));
    // Done writes the flag that the other tests set by hand to count the calibration as finished.
    EXPECT_EQ(w.prefs().GetInt(ComfortSettings::BRIGHTNESS_CHECKED, 0), 1);
}

// Without touching the screen: the keys open the panel from either menu, and Esc steps back one
// panel at a time (the settings, then the pause).
TEST(SettingsPanelTest, KeysReachThePanelAndEscapeStepsBackOneAtATime) {
    GameWorld menu;
    ASSERT_EQ(menu.Load("Menu"), "");
    menu.prefs().SetInt(ComfortSettings::BRIGHTNESS_CHECKED, 1);
    menu.Find("UI/Calibration")->SetActive(false);
    menu.Seconds(3.0f);
    // The first key only makes the focus visible, so the second down is the first that moves it.
    for (const char* k : {"down", "down", "return"}) ASSERT_EQ(menu.Step("key", {k}), "");
    EXPECT_TRUE(menu.Active("UI/Settings/Screen")) << "down shows the focus on New game, down again Settings";
    for (const char* k : {"down", "down"}) ASSERT_EQ(menu.Step("key", {k}), "");
    EXPECT_TRUE(menu.Get<Slider>("UI/Settings/Screen/Display/Brightness")->focused)
        << "from the first tab down is the slider right below, not the button in line further down";
    // Closes the panel so that the next part starts with a fresh focus on the Display tab.
    ASSERT_EQ(menu.Step("key", {"escape"}), "");
    ASSERT_EQ(menu.Step("click", {"UI/Main/SettingsButton"}), "");
    // Down shows the focus on the first tab, two steps right pass Sound to reach Comfort, and
    // return presses it.
    for (const char* k : {"down", "right", "right", "return"}) ASSERT_EQ(menu.Step("key", {k}), "");
    EXPECT_TRUE(menu.Active("UI/Settings/Screen/Comfort"));
    ASSERT_EQ(menu.Step("key", {"escape"}), "");
    EXPECT_FALSE(menu.Active("UI/Settings/Screen"));
    EXPECT_TRUE(menu.Active("UI/Main"));

    // The same walk in the game, where the panel lies on top of the pause menu and Esc has two
    // levels to leave.
    GameWorld game;
    ASSERT_EQ(game.Load("MainGame"), "");
    game.Seconds(8.0f);
    ASSERT_EQ(game.Step("key", {"escape"}), "");
    ASSERT_TRUE(game.Active("HUD/PauseMenu"));
    for (const char* k : {"down", "down", "return"}) ASSERT_EQ(game.Step("key", {k}), "");
    ASSERT_TRUE(game.Active("HUD/Settings/Screen"));
    ASSERT_EQ(game.Step("key", {"escape"}), "");
    EXPECT_FALSE(game.Active("HUD/Settings/Screen"));
    EXPECT_TRUE(game.Active("HUD/PauseMenu")) << "Esc in the settings left the pause too";
    // The pad's B button takes the same way back as Esc, here closing the pause itself.
    ASSERT_EQ(game.Step("key", {"gamepad b"}), "");
    EXPECT_FALSE(game.Active("HUD/PauseMenu"));
    EXPECT_TRUE(game.Active("HUD/Controls"));
}

}  // namespace
