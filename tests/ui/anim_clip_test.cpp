// Clip animation: events, playback speed, tracks, reusable fades and load errors.
#include "ui_support.h"

#include "platform/Animation.h"
#include "runtime/ui/ClipAnimation.h"

namespace {

// Loads small scenes from JSON into a UiWorld, plays their clips and checks the effects on
// transforms, active flags, widget colours and the Recorder's log. Most tests advance with Frames,
// and their expected values count a frame as 1/60 s. The sampling test calls Advance on the clip
// component instead, so that it can choose its own step sizes. The last test plays nothing: it
// feeds broken clip lists to the loader and reads the error text. Every test builds its own world,
// so no playback state passes between them.
const char* kDoor = R"({ "objects": [
  { "name": "Door", "components": [
      { "type": "Recorder" },
      { "type": "Animation", "clips": [
          { "name": "door-open", "length": 1,
            "tracks": [ { "path": "Panel", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]] },
                        { "path": "Panel/Bolt", "property": "active", "keys": [[0, true], [0.5, false]] } ],
            "events": [ { "time": 0.5, "method": "Hit" } ] },
          { "name": "door-close", "length": 1,
            "events": [ { "time": 1, "method": "Hit" }, { "time": 0.25, "method": "Hit" } ] },
          { "name": "spin", "length": 0.5, "loop": true, "events": [ { "time": 0.1, "method": "Hit" } ] } ] } ],
    "children": [ { "name": "Panel", "children": [ { "name": "Bolt" } ] } ] } ] })";

// Counts the "hit;" entries in the log by searching again one character past the last match; an
// empty log gives 0. Nothing clears the log, so the tests compare running totals, not hits since
// the last check.
int Hits(const Recorder& r) {
    int n = 0;
    for (size_t at = r.log.find("hit;"); at != std::string::npos; at = r.log.find("hit;", at + 1)) ++n;
    return n;
}

TEST(Animation, EventFiresOnceWhenPlaybackReachesItsTime) {
    UiWorld w;
    ASSERT_EQ(w.Load(kDoor), "");
    auto& anim = w.Get<Animation>("Door");
    auto& log = w.Get<Recorder>("Door");
    anim.Play();  // the default clip is the first, "door-open"
    EXPECT_TRUE(anim.IsPlaying("door-open"));
    // 29 frames are 0.483 s and the two that follow make 0.517 s, so the checks stand on either
    // side of the event at 0.5 s without depending on how a frame landing exactly on it is
    // rounded.
    w.Frames(29);
    EXPECT_EQ(Hits(log), 0) << "before 0.5 s";
    EXPECT_TRUE(w.Obj("Door/Panel/Bolt").ActiveSelf());
    w.Frames(2);
    EXPECT_EQ(Hits(log), 1) << "just after 0.5 s";
    EXPECT_FALSE(w.Obj("Door/Panel/Bolt").ActiveSelf()) << "the active track steps at its key";
    // The panel turns from 0 to 90 degrees in one second, so 31 frames give 46.5 degrees.
    EXPECT_NEAR(w.Obj("Door/Panel").GetTransform().LocalEuler().y, 90.0f * 31 / 60, 0.01f);
    // 91 frames in all, well past the clip's length of 60, so a second firing at the end would
    // show too.
    w.Frames(60);
    EXPECT_EQ(Hits(log), 1) << "once per playback";
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_NEAR(w.Obj("Door/Panel").GetTransform().LocalEuler().y, 90.0f, 0.01f) << "ends on the last key";

    anim.Play("door-open");  // from the start again
    EXPECT_TRUE(anim.IsPlaying());
    // 40 frames are 0.667 s, past the event again but short of the end; the total goes from 1 to 2
    // only if Play rewound the clip.
    w.Frames(40);
    EXPECT_EQ(Hits(log), 2);
}

TEST(Animation, EventsFollowThePlaybackSpeed) {
    struct Case {
        float speed;
        // Clip time is frames / 60 * speed. At speed 2, 7 frames reach 0.233 s and 8 reach 0.267
        // s; at speed 0.5, 29 reach 0.242 s and 31 reach 0.258 s. At speeds 1 and 0.5 the frame
        // that falls on 0.25 s itself (15 and 30) is skipped over.
        int before, after;  // frames just before and after the event at 0.25 s of clip time
    };
    for (const Case& c : {Case{1.0f, 14, 16}, Case{2.0f, 7, 8}, Case{0.5f, 29, 31}}) {
        UiWorld w;
        ASSERT_EQ(w.Load(kDoor), "");
        auto& anim = w.Get<Animation>("Door");
        auto& log = w.Get<Recorder>("Door");
        anim.SetSpeed("door-close", c.speed);
        anim.Play("door-close");
        w.Frames(c.before);
        EXPECT_EQ(Hits(log), 0) << "speed " << c.speed;
        w.Frames(c.after - c.before);
        // The clip lists its event at 1 s before the one at 0.25 s, so this also shows that firing
        // goes by time and not by the order in the list.
        EXPECT_EQ(Hits(log), 1) << "speed " << c.speed;
        // 60 / speed frames cover the whole clip, whatever was played before; the 2 extra absorb
        // rounding. That is 32 frames at speed 2 and 122 at speed 0.5.
        w.Frames(static_cast<int>(60 / c.speed) + 2);
        EXPECT_EQ(Hits(log), 2) << "the event at the very end fires, speed " << c.speed;
        EXPECT_FALSE(anim.IsPlaying());
    }
}

TEST(Animation, LoopFiresOncePerPassAndStandsStillAtTimeScaleZero) {
    UiWorld w;
    ASSERT_EQ(w.Load(kDoor), "");
    auto& anim = w.Get<Animation>("Door");
    auto& log = w.Get<Recorder>("Door");
    anim.Play("spin");
    w.Frames(120);  // 2 s of a 0.5 s loop: events at 0.1, 0.6, 1.1, 1.6
    EXPECT_EQ(Hits(log), 4);
    EXPECT_TRUE(anim.IsPlaying("spin"));
    EXPECT_FALSE(anim.IsPlaying("door-open"));
    w.engine().GetTime().timeScale = 0.0f;
    w.Frames(120);
    EXPECT_EQ(Hits(log), 4) << "paused game time";
    w.engine().GetTime().timeScale = 1.0f;
    // The loop stood at the end of its fourth pass, so 12 frames (0.2 s) cross the event at 0.1 s
    // just once. Time caught up from the pause would add more hits.
    w.Frames(12);
    EXPECT_EQ(Hits(log), 5);
    anim.Play("no-such-clip");
    EXPECT_TRUE(anim.IsPlaying("spin")) << "an unknown name does nothing";
}

// A track's value at every time a loop passes, in small steps, jumps and wraps: the pair of keys
// around the time is found however far it moved (two keys at one time: the later one holds).
TEST(Animation, ATrackIsSampledBetweenTheKeysAroundThePlayingTime) {
    UiWorld w;
    ASSERT_EQ(w.Load(R"({ "objects": [ { "name": "Arm", "components": [ { "type": "Animation", "clips": [
        { "name": "wave", "length": 1, "loop": true, "tracks": [ { "property": "position", "keys":
          [[0.1, 0, 0, 0], [0.2, 1, 0, 0], [0.2, 5, 1, 0], [0.5, 2, 3, 0], [0.9, -1, 0, 4], [0.95, 0, 0, 0]] } ] } ] } ] } ] })"),
              "");
    auto& anim = w.Get<ClipAnimation>("Arm");
    const auto& keys = anim.Clips()[0].tracks[0].keys;
    // Works out the value afresh with a plain scan from the first key, as a reference for the
    // component's own lookup. Before the first key and after the last one the end values hold.
    const auto expected = [&](float t) {
        if (t <= keys.front().time) return Vec3(keys.front().value);
        if (t >= keys.back().time) return Vec3(keys.back().value);
        // The scan ends because t is below the last key's time here. Passing keys with an equal
        // time puts the later of the two keys at 0.2 s on the left, and keeps b.time above a.time,
        // so the division is never by zero. At t = 0.35 the keys are those at 0.2 and 0.5,
        // halfway, giving (3.5, 2, 0).
        size_t next = 0;
        while (keys[next].time <= t) ++next;
        const auto& a = keys[next - 1];
        const auto& b = keys[next];
        return Vec3(glm::mix(a.value, b.value, (t - a.time) / (b.time - a.time)));
    };
    std::vector<float> steps(40, 0.01f);
    // After 0.4 s of small steps these jump over several keys, wrap (0.706 + 0.45 goes to 0.156),
    // pass more than two whole loops at once (2.5) and stand still (0.0).
    for (float s : {0.3f, 0.003f, 0.003f, 0.45f, 2.5f, 0.0f, 0.049f, 0.7f}) steps.push_back(s);
    for (int i = 0; i < 30; ++i) steps.push_back(0.07f);
    anim.Play("wave");
    for (float s : steps) {
        anim.Advance(s);
        // The comparison is exact, so the reference must do the same float arithmetic as the
        // component; a formula equal only on paper may fail here. PlayTime is read after the step,
        // with the wrap already applied.
        EXPECT_EQ(w.Obj("Arm").GetTransform().LocalPosition(), expected(anim.PlayTime())) << "at " << anim.PlayTime() << " s";
    }
}

// Tip starts switched off and at alpha 0.3, so neither end of a fade matches its starting state.
// Clips given as plain names are the reusable ones, not defined in the scene.
const char* kTip = R"({ "objects": [
  { "name": "Tip", "active": false, "components": [
      { "type": "Image", "color": [0, 0, 0, 0.3] },
      { "type": "Animation", "clips": ["tip-in", "tip-out"], "playOnStart": true } ],
    "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "Find the key" } ] } ] },
  { "name": "Black", "components": [
      { "type": "Image", "color": [0, 0, 0, 1] },
      { "type": "Animation", "clips": ["black-fade-in", "black-fade-out"] } ] } ] })";

TEST(Animation, ReusableFadesEndAtFullAndZeroAlpha) {
    UiWorld w;
    ASSERT_EQ(w.Load(kTip), "");
    auto& black = w.Get<Animation>("Black");
    auto& blackImage = w.Get<Image>("Black");
    // The names speak of the black image, not of the view: fade-out takes its alpha from 1 to 0,
    // and fade-in brings it back.
    black.Play("black-fade-out");
    w.Frames(30);
    EXPECT_NEAR(blackImage.color.a, 0.5f, 0.02f);
    w.Frames(40);
    EXPECT_FLOAT_EQ(blackImage.color.a, 0.0f);
    black.Play("black-fade-in");
    w.Frames(70);
    EXPECT_FLOAT_EQ(blackImage.color.a, 1.0f);
    EXPECT_FALSE(black.IsPlaying());
    EXPECT_EQ(blackImage.color.r, 0.0f) << "alpha only";

    // The tip plays its first clip when it is shown; alpha fades the label below it too.
    auto& tip = w.Get<Animation>("Tip");
    // playOnStart must wait while the object is inactive, so these frames leave the clip
    // unstarted.
    w.Frames(10);
    EXPECT_FALSE(tip.IsPlaying());
    w.Obj("Tip").SetActive(true);
    w.Frames(1);
    EXPECT_TRUE(tip.IsPlaying("tip-in"));
    w.Frames(40);
    EXPECT_FLOAT_EQ(w.Get<Image>("Tip").color.a, 1.0f);
    EXPECT_FLOAT_EQ(w.Get<Text>("Tip/Label").color.a, 1.0f);
    tip.Play("tip-out");
    w.Frames(40);
    EXPECT_FLOAT_EQ(w.Get<Text>("Tip/Label").color.a, 0.0f);
}

// A clip that switches an object on starts that object's clip the same frame, when the object
// comes later in the scene, while every other clip stands still.
const char* kRig = R"({ "objects": [
  { "name": "Rig", "components": [
      { "type": "Animation", "playOnStart": true, "clips": [
          { "name": "flip", "length": 1, "tracks": [ { "path": "Late", "property": "active", "keys": [[0, false], [0.3, true]] } ] } ] } ],
    "children": [
      { "name": "Late", "active": false, "components": [
          { "type": "Animation", "playOnStart": true, "clips": [
              { "name": "slide", "length": 1, "tracks": [ { "property": "position", "keys": [[0, 0, 0, 0], [1, 6, 0, 0]] } ] } ] } ] } ] },
  { "name": "Still", "components": [
      { "type": "Animation", "clips": [
          { "name": "lift", "length": 1, "tracks": [ { "property": "position", "keys": [[0, 0, 1, 0], [1, 0, 2, 0]] } ] } ] } ] } ] })";

TEST(Animation, SwitchingAnObjectOnStartsItsClipInTheSameFrame) {
    UiWorld w;
    ASSERT_EQ(w.Load(kRig), "");
    GameObject& late = w.Obj("Rig/Late");
    // The key at 0.3 s falls on a frame boundary (18 frames), where rounding decides the frame, so
    // the switch is looked for and not assumed. The limit of 60 ends the loop if it never comes.
    int frames = 0;
    while (!late.ActiveSelf() && frames < 60) w.Frames(1), ++frames;
    ASSERT_TRUE(late.ActiveSelf());
    // The clip moves 6 units a second, 0.1 a frame. A value of 0 here would mean it started one
    // frame late.
    EXPECT_NEAR(late.GetTransform().LocalPosition().x, 6.0f / 60.0f, 1e-4f) << "one frame of its clip, frame " << frames;
    w.Frames(6);
    EXPECT_NEAR(late.GetTransform().LocalPosition().x, 7 * 6.0f / 60.0f, 1e-4f);
    // The first key of "lift" has y = 1 and the object stands at 0, so posing an unplayed clip
    // even at its start would show.
    EXPECT_EQ(w.Obj("Still").GetTransform().LocalPosition().y, 0.0f) << "a clip never played does not move";

    // A clip played between frames moves from the next frame on; one that ended stands.
    w.Get<Animation>("Still").Play("lift");
    w.Frames(30);
    EXPECT_NEAR(w.Obj("Still").GetTransform().LocalPosition().y, 1.5f, 1e-3f);
    w.Frames(60);
    EXPECT_FALSE(w.Get<Animation>("Still").IsPlaying());
    // The clip left y at 2; moving the object away shows whether anything still writes that pose.
    w.Obj("Still").GetTransform().SetLocalPosition(Vec3(0.0f));
    w.Frames(5);
    EXPECT_EQ(w.Obj("Still").GetTransform().LocalPosition().y, 0.0f) << "an ended clip no longer poses";
}

TEST(Animation, BadClipIsALoadErrorNamingTheField) {
    struct Case {
        // The raw JSON value of the "clips" field, pasted into the scene below, so it need not be
        // a list.
        const char* clips;
        const char* reason;
    };
    const Case cases[] = {
        {R"("not a list")", "expected an array of clips"},
        {R"([{"length": 1}])", "a clip needs a \"name\""},
        {R"([{"name": "a", "length": 0}])", "\"length\" must be a number of seconds above 0"},
        {R"([{"name": "a", "length": 1, "lenght": 2}])", "unknown clip field 'lenght'"},
        {R"([{"name": "a", "length": 1}, {"name": "a", "length": 2}])", "two clips are named 'a'"},
        {R"([{"name": "a", "length": 1, "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}])", "unknown property 'wobble'"},
        {R"([{"name": "a", "length": 1, "tracks": [{"path": "Arm", "property": "position", "keys": [[0, 1, 2, 3]]}]}])",
         "no child 'Arm' below 'Door'"},
        {R"([{"name": "a", "length": 1, "tracks": [{"property": "position", "keys": [[0, 1, 2]]}]}])", "expected [time, 3 value(s)]"},
        {R"([{"name": "a", "length": 1, "tracks": [{"property": "scale", "keys": [[0.5, 1, 1, 1], [0.2, 2, 2, 2]]}]}])",
         "keys must be in time order"},
        {R"([{"name": "a", "length": 1, "tracks": [{"property": "scale", "keys": [[2, 1, 1, 1]]}]}])", "past the clip's end"},
        {R"([{"name": "a", "length": 1, "tracks": [{"property": "alpha", "keys": [[0, 1]]}]}])", "no widget on or below 'Door'"},
        {R"([{"name": "a", "length": 1, "events": [{"time": 3, "method": "Hit"}]}])", "event 'Hit' at 3 s lies outside the clip"},
        {R"([{"name": "a", "length": 1, "events": [{"time": 0.5, "method": "Slam"}]}])", "call of 'Slam' on 'Door': no behaviour there has that operation"},
        {R"([{"name": "a", "length": 1, "events": [{"time": 0.5, "method": "Hit", "target": "Hinge"}]}])", "target './Hinge' is not an object"},
        {R"(["black-fade-sideways"])", "no reusable clip 'black-fade-sideways'"},
        {R"(["../scenes/Menu"])", "'../scenes/Menu' is not a clip name"},
    };
    for (const Case& c : cases) {
        UiWorld w;
        // Door has a Recorder, so "Hit" is a valid method, but no children and no widget; the
        // cases on a missing child, target or widget rely on that.
        const std::string scene = std::string(R"({ "objects": [ { "name": "Door", "components": [ { "type": "Recorder" },
            { "type": "Animation", "clips": )") + c.clips + R"( } ] } ] })";
        const std::string error = w.Load(scene);
        // Both checks look for a part of the message, one for the place and one for the reason, so
        // the wording around them may change.
        EXPECT_NE(error.find("object 'Door', Animation.clips"), std::string::npos) << c.clips << "\n" << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.clips << "\n" << error;
    }
}

}  // namespace
