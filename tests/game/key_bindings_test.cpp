// Rebinding keys and gamepad buttons on the Controls page: the next key answers, Escape cancels,
// a key bound elsewhere changes places, reset brings the defaults; stored at once, applied live and
// at the next start, and the HUD's buttons click by the new keys only.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "app/KnownKeys.h"
#include "game/frontend/KeyBindings.h"
#include "game/gameflow/GameControl.h"
#include "game/gameflow/ProgressKeys.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace {

const int USE = KeyBindings::ActionIndex("use");
const int FIRE = KeyBindings::ActionIndex("fire");
const int TRAP = KeyBindings::ActionIndex("trap");
const int PAUSE = KeyBindings::ActionIndex("pause");

struct KeyBindingsTest : ::testing::Test {
    GameWorld w;
    void SetUp() override { Start(); }
    void Start() {
        w.prefs().SetInt("difficulty", 0);
        ASSERT_EQ(w.Load("MainGame"), "");
        w.Seconds(1.5f);  // the HUD's controls show
        ASSERT_TRUE(bindings());
    }
    KeyBindings* bindings() { return w.First<KeyBindings>(); }
    void Key(const std::string& name) { ASSERT_EQ(w.Step("key", {name}), ""); }
    std::string Label(const std::string& row, const char* cell) {
        Text* t = w.Get<Text>("HUD/Settings/Screen/Controls/" + row + "/" + cell + "/Label");
        return t ? t->GetText() : "(no label)";
    }
    int Stored(int action, bool pad) { return w.prefs().GetInt(KeyBindings::StoreKey(action, pad), -1); }
    static int KeyIndex(const char* k) {
        for (int i = 0; i < BINDABLE_KEY_COUNT; ++i)
            if (std::string(k) == BINDABLE_KEYS[i]) return i;
        return -1;
    }
    // Clicks on the interaction button (shown for the test) by one press of the key.
    int UsesBy(const std::string& key) {
        Button* use = w.Get<Button>("HUD/Controls/InteractionButton");
        use->Object().SetActive(true);
        int clicks = 0;
        use->AddListener(nullptr, MethodKey{}, [&] { ++clicks; });
        Key(key);
        use->RemoveAllListeners();
        use->Object().SetActive(false);
        return clicks;
    }
};

TEST_F(KeyBindingsTest, TheDefaultsAreShownAndClickTheHudButtons) {
    EXPECT_EQ(Label("use", "Key"), "E");
    EXPECT_EQ(Label("run", "Key"), "Left Shift");
    EXPECT_EQ(Label("use", "Pad"), "Pad A");
    EXPECT_EQ(UsesBy("e"), 1);
    EXPECT_EQ(UsesBy("gamepad a"), 1);
    EXPECT_EQ(UsesBy("r"), 0);
}

TEST_F(KeyBindingsTest, TheNextKeyIsTheNewBindingStoredAndKeptAcrossARestart) {
    w.Get<Button>("HUD/Settings/Screen/Controls/use/Key")->Click();
    EXPECT_EQ(Label("use", "Key"), "Press a key");
    EXPECT_TRUE(w.runtime->engine->GetInput().WaitingForKey());
    Key("r");
    EXPECT_FALSE(bindings()->IsWaiting());
    EXPECT_EQ(Label("use", "Key"), "R");
    EXPECT_EQ(Stored(USE, false), KeyIndex("r"));
    EXPECT_EQ(UsesBy("r"), 1);
    EXPECT_EQ(UsesBy("e"), 0) << "the old key no longer uses";

    w.Restart();
    Start();
    EXPECT_EQ(bindings()->KeyOf(USE), "r");
    EXPECT_EQ(Label("use", "Key"), "R");
    EXPECT_EQ(UsesBy("r"), 1);
    EXPECT_EQ(UsesBy("e"), 0);
}

TEST_F(KeyBindingsTest, AKeyBoundElsewhereChangesPlaces) {
    bindings()->WaitForKey(USE);
    Key("f");  // the fire key
    EXPECT_EQ(bindings()->KeyOf(USE), "f");
    EXPECT_EQ(bindings()->KeyOf(FIRE), "e");
    EXPECT_EQ(Stored(FIRE, false), KeyIndex("e"));
    EXPECT_EQ(Label("fire", "Key"), "E");
    // Gamepad buttons too, and a keyboard key does not answer a gamepad row.
    bindings()->WaitForPad(FIRE);
    EXPECT_EQ(Label("fire", "Pad"), "Press a button");
    Key("x");
    EXPECT_TRUE(bindings()->IsWaiting());
    Key("gamepad rightshoulder");
    EXPECT_EQ(bindings()->PadOf(FIRE), "gamepad rightshoulder");
    EXPECT_EQ(bindings()->PadOf(TRAP), "gamepad x");
    const auto& trap = w.runtime->engine->GetInput().Bound("trap");
    EXPECT_NE(std::find(trap.begin(), trap.end(), "gamepad x"), trap.end());
}

// Escape cancels and closes nothing; keys not on offer are passed over while the row waits.
TEST_F(KeyBindingsTest, EscapeCancelsAndFixedKeysAreNotOffered) {
    ASSERT_EQ(w.Step("click", {"HUD/Controls/PauseButton"}), "");
    ASSERT_EQ(w.Step("click", {"HUD/PauseMenu/Settings"}), "");
    ASSERT_EQ(w.Step("click", {"HUD/Settings/Screen/Tabs/ControlsTab"}), "");
    ASSERT_EQ(w.Step("click", {"HUD/Settings/Screen/Controls/use/Key"}), "");
    EXPECT_TRUE(bindings()->IsWaiting());
    for (const char* fixed : {"up", "left", "f12"}) {
        Key(fixed);
        EXPECT_TRUE(bindings()->IsWaiting()) << fixed;
    }
    Key("escape");
    EXPECT_FALSE(bindings()->IsWaiting());
    EXPECT_EQ(bindings()->KeyOf(USE), "e");
    EXPECT_EQ(Label("use", "Key"), "E");
    EXPECT_TRUE(w.Active("HUD/Settings/Screen")) << "the Escape went to the row, not to Back";
    EXPECT_EQ(Stored(USE, false), -1) << "nothing stored";
    // A gamepad's player cannot type a key: any pad button at a keyboard row cancels too.
    bindings()->WaitForKey(USE);
    Key("gamepad b");
    EXPECT_FALSE(bindings()->IsWaiting());
    EXPECT_EQ(bindings()->KeyOf(USE), "e");
    EXPECT_TRUE(w.Active("HUD/Settings/Screen")) << "B went to the row, not to Back";
}

TEST_F(KeyBindingsTest, ResetBringsBackTheDefaults) {
    bindings()->WaitForKey(USE);
    Key("r");
    bindings()->WaitForPad(PAUSE);
    Key("gamepad back");
    w.Get<Button>("HUD/Settings/Screen/Controls/Reset")->Click();
    for (int i = 0; i < BINDABLE_ACTION_COUNT; ++i) {
        EXPECT_EQ(bindings()->KeyOf(i), BINDABLE_ACTIONS[i].key) << BINDABLE_ACTIONS[i].name;
        EXPECT_EQ(bindings()->PadOf(i), BINDABLE_ACTIONS[i].pad) << BINDABLE_ACTIONS[i].name;
    }
    EXPECT_EQ(Stored(USE, false), KeyIndex("e"));
    EXPECT_EQ(Label("use", "Key"), "E");
    EXPECT_EQ(Label("pause", "Pad"), "Pad Start");
}

// The pause binding pauses; Escape pauses whatever is bound.
TEST_F(KeyBindingsTest, PauseByItsBindingAndAlwaysByEscape) {
    GameControl* game = w.First<GameControl>();
    ASSERT_TRUE(game);
    for (const char* key : {"p", "escape"}) {
        ASSERT_FALSE(w.Active("HUD/PauseMenu")) << key;
        Key(key);
        EXPECT_TRUE(w.Active("HUD/PauseMenu")) << key;
        Key(key);
        EXPECT_FALSE(w.Active("HUD/PauseMenu")) << key;
    }
}

TEST_F(KeyBindingsTest, EveryBindingKeyIsKnownAndAProgressWipeKeepsThem) {
    for (int i = 0; i < BINDABLE_ACTION_COUNT; ++i)
        for (bool pad : {false, true}) {
            const StoredKey* k = FindKnownKey(KeyBindings::StoreKey(i, pad));
            ASSERT_TRUE(k) << KeyBindings::StoreKey(i, pad);
            EXPECT_EQ(k->max, (pad ? BINDABLE_PAD_COUNT : BINDABLE_KEY_COUNT) - 1);
        }
    bindings()->WaitForKey(USE);
    Key("r");
    WipeProgress(w.prefs());
    EXPECT_EQ(Stored(USE, false), KeyIndex("r"));
}

// The HUD names the bound key or button of the device in use, and nothing under a finger.
TEST_F(KeyBindingsTest, TheHudsHintsFollowTheDeviceAndTheBindings) {
    Input& in = w.runtime->engine->GetInput();
    auto text = [&](const std::string& path) { return w.Get<Text>(path)->GetText(); };
    const std::string useLabel = "HUD/Controls/InteractionButton/KeyLabel";
    const std::string trapLabel = "HUD/Controls/EscapeTrapButton/Label";
    w.Find("HUD/Controls/InteractionButton")->SetActive(true);
    w.Find("HUD/Controls/EscapeTrapButton")->SetActive(true);
    struct Case {
        InputDriver driver;
        const char* use;
        const char* trap;
    };
    for (const Case& c : {Case{InputDriver::Touch, "", "Trapped! Tap to break free"},
                          Case{InputDriver::Keys, "E", "Trapped! Press Space to break free"},
                          Case{InputDriver::Gamepad, "Pad A", "Trapped! Press Pad RB to break free"}}) {
        in.SetDriver(c.driver);
        w.Frames(1);
        EXPECT_EQ(text(useLabel), c.use);
        EXPECT_EQ(text(trapLabel), c.trap);
    }
    in.SetDriver(InputDriver::Keys);
    bindings()->WaitForKey(TRAP);
    Key("t");
    w.Frames(1);
    EXPECT_EQ(text(trapLabel), "Trapped! Press T to break free");
}

// A store edited by hand: an index outside the table falls back to the default.
TEST_F(KeyBindingsTest, AStoredIndexOutsideTheTableFallsBackToTheDefault) {
    w.prefs().SetInt(KeyBindings::StoreKey(USE, false), 9999);
    w.prefs().SetInt(KeyBindings::StoreKey(USE, true), -3);
    w.Restart();
    Start();
    EXPECT_EQ(bindings()->KeyOf(USE), "e");
    EXPECT_EQ(bindings()->PadOf(USE), "gamepad a");
}

}  // namespace
