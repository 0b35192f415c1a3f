// The sound settings (volumes and the captions switch: stored at once, applied live, kept across
// restarts and progress wipes) and the captions: what shows, where it comes from, how it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "GameWorld.h"
#include "game/frontend/QualitySetter.h"
#include "game/frontend/SoundSettings.h"
#include "game/gameflow/ProgressKeys.h"
#include "game/player/Captions.h"
#include "platform/Audio.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {

using Dir = Captions::Direction;

// Fixture around one GameWorld. Nothing is loaded until Start, so a test can write prefs first and
// have the load meet them. The accessors look their object up at each call instead of keeping a
// reference, so they still serve after Restart and a second Start.
struct SoundTest : ::testing::Test {
    GameWorld w;
    void Start() { ASSERT_EQ(w.Load("game_sound"), ""); }
    AudioListener& listener() { return *w.runtime->engine->GetServices().listener; }
    Slider& slider(const std::string& name) { return *w.Get<Slider>("Pause/" + name); }
    Captions& captions() { return *w.Get<Captions>("HUD/Captions"); }
    AudioSource& source(const std::string& path) { return *w.Get<AudioSource>(path); }
    // Takes the texts with their side marks, in the order Captions keeps its lines, so one
    // comparison checks content, side and order together.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const Captions::Line& l : captions().Lines()) out.push_back(l.text);
        return out;
    }
    // Reads the HUD's own Text widget, while shown() reads the component's list; a test that
    // checks both also proves that the list reached the screen. Rows are numbered from 1.
    std::string row(int i) { return w.Get<Text>("HUD/Captions/Row" + std::to_string(i) + "/Text")->GetText(); }
};

// Ties a slider's name to the pref it writes and to the getter that reads its effect. The getter
// is a plain function pointer, so the lambdas below cannot capture and are handed the current
// listener instead.
struct VolumeRow {
    const char* slider;
    const char* key;
    float (*applied)(AudioListener&);
};
const VolumeRow kVolumes[] = {
    {"Master", SoundSettings::MASTER_VOLUME, [](AudioListener& l) { return l.MasterVolume(); }},
    {"Effects", SoundSettings::EFFECTS_VOLUME, [](AudioListener& l) { return l.GroupVolume(SoundGroup::EFFECTS); }},
    {"Ambience", SoundSettings::AMBIENCE_VOLUME, [](AudioListener& l) { return l.GroupVolume(SoundGroup::AMBIENCE); }},
    {"Voices", SoundSettings::VOICES_VOLUME, [](AudioListener& l) { return l.GroupVolume(SoundGroup::VOICES); }},
    {"Nurse", SoundSettings::NURSE_VOLUME, [](AudioListener& l) { return l.GroupVolume(SoundGroup::NURSE); }},
};

// Each round moves one slider, checks the pref, the mix and the other volumes, restarts, and
// checks again. All rounds share one world and so one set of prefs.
TEST_F(SoundTest, EachVolumeIsStoredAppliedLiveAndKeptAcrossARestart) {
    for (const VolumeRow& v : kVolumes) {
        Start();
        EXPECT_FLOAT_EQ(v.applied(listener()), 1.0f) << v.slider << ": full until the player picks";
        EXPECT_FLOAT_EQ(slider(v.slider).Value(), 1.0f) << v.slider;
        // No frame runs between this call and the checks below, so storing and applying both have
        // to happen inside SetValue.
        slider(v.slider).SetValue(0.3f);
        // The default of -1 lies outside the volume range, so a key that was never written cannot
        // pass for a stored value.
        EXPECT_FLOAT_EQ(w.prefs().GetFloat(v.key, -1.0f), 0.3f) << v.slider;
        EXPECT_FLOAT_EQ(v.applied(listener()), 0.3f) << v.slider << ": at once";
        // Catches a slider wired to the wrong group: moving Effects to 0.3 must leave Master,
        // Ambience, Voices and Nurse at 1.
        for (const VolumeRow& other : kVolumes) {
            if (&other != &v) {
                EXPECT_FLOAT_EQ(other.applied(listener()), 1.0f) << v.slider << " moved " << other.slider;
            }
        }
        w.Restart();
        Start();
        EXPECT_FLOAT_EQ(v.applied(listener()), 0.3f) << v.slider << " after a restart";
        EXPECT_FLOAT_EQ(slider(v.slider).Value(), 0.3f) << v.slider;
        // Back to full, because the pref outlives the round. Left at 0.3, Master would fail the
        // check of the other volumes when Effects has its turn.
        slider(v.slider).SetValue(1.0f);
    }
}

// A value written by hand (`prefs set --force`) cannot push a volume out of 0..1.
TEST_F(SoundTest, AStoredVolumeOutOfRangeIsHeldToIt) {
    // Both values are written before Start, so it is the load that has to clamp them: 7 comes down
    // to 1 and -2 comes up to 0.
    w.prefs().SetFloat(SoundSettings::MASTER_VOLUME, 7.0f);
    w.prefs().SetFloat(SoundSettings::NURSE_VOLUME, -2.0f);
    Start();
    EXPECT_FLOAT_EQ(listener().MasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(listener().GroupVolume(SoundGroup::NURSE), 0.0f);
}

TEST_F(SoundTest, TheCaptionsSwitchIsStoredMarkedAndKept) {
    Start();
    EXPECT_FALSE(captions().IsShown()) << "off at first";
    EXPECT_FALSE(QualitySetter::IsMarked(w.Get<Button>("Pause/Captions")));
    w.Get<Button>("Pause/Captions")->Click();
    EXPECT_TRUE(captions().IsShown());
    // The default of -1 tells a switch that was never stored from one stored as off.
    EXPECT_EQ(w.prefs().GetInt(SoundSettings::CAPTIONS, -1), 1);
    EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>("Pause/Captions")));
    w.Restart();
    Start();
    EXPECT_TRUE(captions().IsShown());
    EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>("Pause/Captions")));
}

TEST_F(SoundTest, AProgressWipeKeepsTheSoundSettings) {
    Start();
    slider("Effects").SetValue(0.4f);
    w.Get<Button>("Pause/Captions")->Click();
    // A progress key set beside the settings. Seeing it go proves that the wipe ran, so the
    // settings did not survive merely because nothing happened.
    w.prefs().SetInt("shellcount", 2);
    WipeProgress(w.prefs());
    // The wipe has to leave this key stored as 0; a missing key would read as the default, -1, and
    // fail.
    EXPECT_EQ(w.prefs().GetInt("shellcount", -1), 0);
    EXPECT_FLOAT_EQ(w.prefs().GetFloat(SoundSettings::EFFECTS_VOLUME, -1.0f), 0.4f);
    EXPECT_EQ(w.prefs().GetInt(SoundSettings::CAPTIONS, -1), 1);
}

TEST(CaptionDirection, TheSideIsTakenFromTheViewLaidFlat) {
    struct Case {
        float yaw, pitch;  // degrees: yaw 0 looks along +z, 90 along +x
        Vec3 source;
        Dir expected;
    };
    // The listener stands at the origin. With yaw 0, a source at (4, 0, 3) is about 53 degrees off
    // ahead and counts as right, while (3, 0, 4) is about 37 degrees off and counts as ahead. With
    // yaw 90 the view runs along +x, so a source at +z is on the left.
    const Case cases[] = {
        {0, 0, {0, 0, 5}, Dir::AHEAD},     {0, 0, {0, 0, -5}, Dir::BEHIND}, {0, 0, {5, 0, 1}, Dir::RIGHT},
        {0, 0, {-5, 0, 1}, Dir::LEFT},     {90, 0, {5, 0, 0}, Dir::AHEAD},  {90, 0, {0, 0, 5}, Dir::LEFT},
        {180, 0, {5, 0, 0}, Dir::LEFT},    {0, 0, {0, 9, 0.2f}, Dir::NONE},  // overhead: no side
        {0, 80, {0, 0, 5}, Dir::AHEAD},    {0, -89.9f, {3, 0, 0}, Dir::RIGHT},  // looking down or up
        {0, 0, {4, 0, 3}, Dir::RIGHT},     {0, 0, {3, 0, 4}, Dir::AHEAD},
    };
    for (const Case& c : cases) {
        // The right-hand factor turns first: pitch about x, then yaw about the upright axis, which
        // keeps the view free of roll. A positive pitch looks down. At -89.9 the flat part of the
        // view direction is only about 0.0017 long, and it must still give a side.
        const Quat view = glm::angleAxis(glm::radians(c.yaw), Vec3(0, 1, 0)) * glm::angleAxis(glm::radians(c.pitch), Vec3(1, 0, 0));
        EXPECT_EQ(Captions::DirectionOf(Vec3(0.0f), view, c.source), c.expected)
            << "yaw " << c.yaw << " pitch " << c.pitch << " source " << c.source.x << "," << c.source.y << "," << c.source.z;
    }
    // The mark's place tells the side as well as its shape: before the text for left, after it for
    // right. Behind is spelled out, and NONE leaves the caption bare.
    EXPECT_EQ(Captions::LineOf("[Knocking]", Dir::LEFT), "\u00ab [Knocking]");
    EXPECT_EQ(Captions::LineOf("[Knocking]", Dir::RIGHT), "[Knocking] \u00bb");
    EXPECT_EQ(Captions::LineOf("[Knocking]", Dir::BEHIND), "[Knocking] behind");
    EXPECT_EQ(Captions::LineOf("[Bell tolls]", Dir::NONE), "[Bell tolls]");
}

// The Nurse 4 m to the right, breathing: her caption shows on the right, follows the view, and
// fades once she is out of hearing.
TEST_F(SoundTest, TheNurseNearShowsHerCaptionFromHerSide) {
    w.prefs().SetInt(SoundSettings::CAPTIONS, 1);
    Start();
    w.Frames(2);
    ASSERT_EQ(shown(), std::vector<std::string>{"[Heavy breathing] \u00bb"}) << "the hum has no caption";
    EXPECT_TRUE(w.Active("HUD/Captions/Row1"));
    EXPECT_FALSE(w.Active("HUD/Captions/Row2"));
    EXPECT_EQ(row(1), "[Heavy breathing] \u00bb");
    // The alignment follows the side: 2 for right, 1 for ahead and, in the game test further down,
    // 0 for left.
    EXPECT_EQ(w.Get<Text>("HUD/Captions/Row1/Text")->align, 2) << "leaning right";
    EXPECT_FLOAT_EQ(w.Get<Text>("HUD/Captions/Row1/Text")->color.a, 1.0f);

    // Turns the view from +z to +x, where she stands. One frame has to be enough to relabel the
    // row she already has.
    w.Find("Camera")->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    w.Frames(1);
    EXPECT_EQ(row(1), "[Heavy breathing] ahead") << "turned to face her";
    EXPECT_EQ(w.Get<Text>("HUD/Captions/Row1/Text")->align, 1);

    w.Find("Nurse")->GetTransform().SetPosition(Vec3(40, 0, 0));  // beyond her breath's 14 m
    // Stops 0.1 s short of the end of the hold. The half fade that follows then ends a little
    // before the middle of the fade, and the wide bounds on its alpha leave room for frame steps.
    // One more whole fade takes it past the end.
    w.Seconds(Captions::HOLD_SECONDS - 0.1f);
    EXPECT_FLOAT_EQ(w.Get<Text>("HUD/Captions/Row1/Text")->color.a, 1.0f) << "held a moment";
    w.Seconds(Captions::FADE_SECONDS / 2);
    const float fading = w.Get<Text>("HUD/Captions/Row1/Text")->color.a;
    EXPECT_GT(fading, 0.2f);
    EXPECT_LT(fading, 0.8f);
    // The backing fades along with the text, but its full strength is BACKING_ALPHA rather than 1,
    // so it is compared with that.
    EXPECT_LT(w.Get<Image>("HUD/Captions/Row1")->color.a, Captions::BACKING_ALPHA);
    w.Seconds(Captions::FADE_SECONDS);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(w.Active("HUD/Captions/Row1"));
}

TEST_F(SoundTest, WithCaptionsOffNothingShows) {
    Start();
    source("Nurse/Scream").Play();
    source("Knock").Play();
    w.Frames(3);
    EXPECT_TRUE(shown().empty());
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(w.Active("HUD/Captions/Row" + std::to_string(i)));
    // Switched off while one shows: it goes at once.
    w.Get<Button>("Pause/Captions")->Click();
    // Switching on needs a frame before a line appears. Switching off does not: no frame runs
    // between the second click and the last checks, so the click itself must clear the list and
    // hide the row.
    w.Frames(1);
    ASSERT_FALSE(shown().empty());
    w.Get<Button>("Pause/Captions")->Click();
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(w.Active("HUD/Captions/Row1"));
}

// Rows stack oldest first; the same caption from two sources is one row, sided by the nearer;
// a source out of its range says nothing; with every row taken the oldest gives way.
TEST_F(SoundTest, CaptionsStackAndTheOldestGivesWay) {
    w.prefs().SetInt(SoundSettings::CAPTIONS, 1);
    Start();
    w.Frames(1);
    source("FarKnock").Play();
    w.Frames(1);
    EXPECT_EQ(shown().size(), 1u) << "the far knock is beyond its 22 m";
    // The sounds are started a frame apart, which gives their captions different ages and makes
    // the expected order certain.
    source("Knock").Play();
    w.Frames(1);
    source("Bell").Play();
    w.Frames(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"[Heavy breathing] \u00bb", "[Knocking] behind", "[Bell tolls]"}));
    EXPECT_EQ(row(2), "[Knocking] behind");
    // A fourth caption for three rows: the breathing, shown first, drops out, the knocking moves
    // from row 2 to row 1, and the scream takes row 3.
    source("Nurse/Scream").Play();
    w.Frames(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"[Knocking] behind", "[Bell tolls]", "[Scream] \u00bb"}));
    EXPECT_EQ(row(3), "[Scream] \u00bb");
}

// In the game: the Nurse teleported to the player's left, captions on.
TEST(GameCaptions, TheNurseAtThePlayersLeftIsCaptionedFromTheLeft) {
    GameWorld w;
    w.prefs().SetInt(SoundSettings::CAPTIONS, 1);
    ASSERT_EQ(w.Load("MainGame"), "");
    w.Frames(2);
    const Transform& view = w.scene().MainCamera()->Object().GetTransform();
    // The camera may be tilted, so the height is dropped and the rest normalized. The point then
    // lies exactly 3 m from the camera, measured level.
    Vec3 left = -view.Right();
    left.y = 0.0f;
    const Vec3 at = view.Position() + 3.0f * glm::normalize(left);
    ASSERT_EQ(w.Step("teleport", {"Nurse", std::to_string(at.x), "0", std::to_string(at.z)}), "");
    w.Frames(2);
    const Text* row = w.Get<Text>("HUD/Captions/Row1/Text");
    ASSERT_TRUE(row);
    EXPECT_TRUE(w.Active("HUD/Captions/Row1"));
    EXPECT_EQ(row->GetText(), "\u00ab [Heavy breathing]");
    EXPECT_EQ(row->align, 0) << "leaning left";
}

// Every source of the game's scenes and prefabs names its group; the Nurse's are hers; the sounds
// a player must not miss are captioned.
TEST(GameSounds, EverySourceHasItsGroupAndTheWarningSoundsTheirCaptions) {
    namespace fs = std::filesystem;
    std::map<std::string, std::set<std::string>> captioned;  // clip: its captions
    int sources = 0;
    // Held in a std::function because the lambda has to call itself by name. It returns nothing,
    // as ASSERT_TRUE requires, and a failed assert leaves only the current call, so the walk goes
    // on with the neighbouring nodes.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j, const std::string& where) {
        if (j.is_array())
            for (const auto& e : j) walk(e, where);
        if (!j.is_object()) return;
        // value() throws on anything but an object, so the is_object test above has to come first.
        if (j.value("type", "") == "AudioSource") {
            ++sources;
            const std::string clip = j.value("clip", "");
            ASSERT_TRUE(j.contains("group")) << where << ": the source of '" << clip << "' names no group";
            // rfind with position 0 can only match at the start, which makes this a prefix test.
            if (clip.rfind("nurse-", 0) == 0) {
                EXPECT_EQ(j["group"], "nurse") << where << ": " << clip;
            }
            if (j.contains("caption")) captioned[clip].insert(j["caption"].get<std::string>());
        }
        for (const auto& [key, value] : j.items()) walk(value, where);
    };
    for (const auto& e : fs::recursive_directory_iterator(NW_SOURCE_ASSETS)) {
        if (e.path().extension() != ".json" || e.path().string().find("/clips/") != std::string::npos) continue;
        std::ifstream in(e.path());
        walk(nlohmann::json::parse(in), e.path().filename().string());
    }
    // The walk reports only on sources it meets, so without a minimum the group check would pass
    // on a folder that held hardly any.
    EXPECT_GT(sources, 50);
    // The index operator adds an empty set for a clip it has not seen, so a clip used by no source
    // fails just like one that has no caption.
    for (const char* clip : {"nurse-breath", "nurse-breath-mad", "nurse-scream", "nurse-steps", "knock", "door-open",
                             "foot-trap", "wire-snap", "bell"})
        EXPECT_FALSE(captioned[clip].empty()) << clip << " is never captioned";
}

// The settings panel's Sound page, in the menu and in the game: its rows reach the mix and the
// HUD's captions, and what the menu set holds in the game.
TEST(SoundPage, TheMenusRowsHoldInTheGameAndThePauseMenusReachTheCaptions) {
    GameWorld w;
    ASSERT_EQ(w.Load("Menu"), "");
    AudioListener& listener = *w.runtime->engine->GetServices().listener;
    w.Get<Slider>("UI/Settings/Screen/Sound/Nurse")->SetValue(0.2f);
    w.Get<Slider>("UI/Settings/Screen/Sound/Master")->SetValue(0.6f);
    EXPECT_FLOAT_EQ(listener.GroupVolume(SoundGroup::NURSE), 0.2f);
    EXPECT_FLOAT_EQ(listener.MasterVolume(), 0.6f);
    w.Restart();
    ASSERT_EQ(w.Load("MainGame"), "");
    // Fetched again after the restart and the load; the reference taken in the menu belongs to the
    // earlier run.
    AudioListener& game = *w.runtime->engine->GetServices().listener;
    EXPECT_FLOAT_EQ(game.GroupVolume(SoundGroup::NURSE), 0.2f);
    EXPECT_FLOAT_EQ(game.MasterVolume(), 0.6f);
    EXPECT_FLOAT_EQ(w.Get<Slider>("HUD/Settings/Screen/Sound/Nurse")->Value(), 0.2f);
    EXPECT_FALSE(w.Get<Captions>("HUD/Captions")->IsShown());
    w.Get<Button>("HUD/Settings/Screen/Sound/Captions")->Click();
    EXPECT_TRUE(w.Get<Captions>("HUD/Captions")->IsShown());
    EXPECT_TRUE(QualitySetter::IsMarked(w.Get<Button>("HUD/Settings/Screen/Sound/Captions")));
}

}  // namespace
