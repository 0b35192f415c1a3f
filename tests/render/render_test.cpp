// Real GL rendering on the offscreen driver: the fixture room against its reference picture,
// the anti-aliasing pass, letterboxing, cameras, and the script step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <thread>

#include <stb_image.h>

#include "RenderSupport.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "runtime/render/HeadlessDisplay.h"
#include "support/TestScenes.h"

namespace {

const std::string kRoom = std::string(NW_FIXTURES) + "/render_room.json";
const std::string kReference = std::string(NW_FIXTURES) + "/render_room_reference.png";
constexpr int kFrames = 10;

struct Difference {
    double mean = 0.0;       // per channel, 0..255
    double farFraction = 0;  // pixels with a channel more than 16 levels away
};
Difference Compare(const Image8& a, const Image8& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height) return {255.0, 1.0};
    size_t far = 0;
    for (size_t p = 0; p < a.rgba.size(); p += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a.rgba[p + c]) - int(b.rgba[p + c]));
            d.mean += delta;
            worst = std::max(worst, delta);
        }
        far += worst > 16;
    }
    const size_t pixels = a.rgba.size() / 4;
    d.mean /= pixels * 3.0;
    d.farFraction = double(far) / pixels;
    return d;
}

bool ReadPng(const std::string& file, Image8& out) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

Image8 RenderRoom(OffscreenRun& run, const std::function<void(Scene&)>& adjust = nullptr) {
    std::string error;
    EXPECT_TRUE(run.Load(kRoom, error)) << error;
    if (adjust) adjust(*run.runtime->engine->CurrentScene());
    return run.Render(kFrames);
}

}  // namespace

// Guards against a change: the reference is this renderer's own earlier picture of the room, judged
// by eye when it was made, not a picture known to be right. NW_UPDATE_REFERENCES=1 rewrites it (and
// then checks nothing); CI never sets it.
TEST(OffscreenRender, FixtureRoomMatchesItsReference) {
    OffscreenRun run;
    ASSERT_TRUE(run.display->Window().IsOpen()) << run.display->Window().Error();
    const Image8 frame = RenderRoom(run);
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    EXPECT_TRUE(run.GetRenderer().AntiAliasingActive());
    std::string error;
    if (std::getenv("NW_UPDATE_REFERENCES")) {
        ASSERT_TRUE(WritePng(kReference, frame, error)) << error;
        GTEST_SKIP() << "rewrote " << kReference << "; look at it before committing it";
    }
    Image8 reference;
    ASSERT_TRUE(ReadPng(kReference, reference)) << kReference << " is missing; NW_UPDATE_REFERENCES=1 writes it";
    const Difference d = Compare(frame, reference);
    if (d.mean > 0.5 || d.farFraction > 0.002) {
        const std::string actual = std::string(NW_BINARY_DIR) + "/render_room_actual.png";
        WritePng(actual, frame, error);
        ADD_FAILURE() << "frame differs from " << kReference << " (mean " << d.mean << ", far pixels "
                      << d.farFraction * 100 << "%); this frame is in " << actual;
    }
}

TEST(OffscreenRender, AntiAliasingPassSmoothsEdgesOnlySlightly) {
    OffscreenRun run;
    const Image8 on = RenderRoom(run);
    const Image8 off = RenderRoom(run, [](Scene& s) { s.MainCamera()->antiAliasing = false; });
    const Difference d = Compare(on, off);
    EXPECT_GT(d.mean, 0.02) << "the pass changed nothing";
    EXPECT_LT(d.mean, 2.0) << "the pass changed more than edges";
    EXPECT_LT(d.farFraction, 0.05);
}

// llvmpipe rasterises only what was flushed: the view goes to it in parts, so one part is drawn
// while the next is prepared. The picture is the one drawn in one part.
TEST(OffscreenRender, TheViewGoesToTheSoftwareRasteriserInPartsWithTheSamePicture) {
    OffscreenRun parts, whole;
    whole.GetRenderer().drawInParts = false;
    const Image8 inParts = RenderRoom(parts);
    const Image8 inOne = RenderRoom(whole);
    EXPECT_GT(parts.GetRenderer().ScenePartsDrawn(), 1);
    EXPECT_EQ(whole.GetRenderer().ScenePartsDrawn(), 1);
    EXPECT_EQ(inParts.rgba, inOne.rgba);
}

// Measuring the passes one by one finishes each before the next; the timings say which passes ran
// and the picture is the one drawn without them.
TEST(OffscreenRender, PassesTimedOneByOneSayWhichRanAndLeaveThePictureAlone) {
    struct Case {
        const char* what;
        int quality;
        float scale;
        bool smoothedBelowWindow, intoWindow;
    } const cases[] = {
        {"half size, smoothed, scaled up", 3, 0.5f, true, false},
        {"full size, smoothed into the window", 3, 1.0f, false, false},
        {"full size, no pass after the view", 0, 1.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffscreenRun plain(320, 180), timed(320, 180);
        for (OffscreenRun* run : {&plain, &timed}) {
            run->display->SetQualityLevel(c.quality, true);
            run->display->SetRenderScale(c.scale);
        }
        timed.GetRenderer().timePasses = true;
        const Image8 reference = RenderRoom(plain);
        const Image8 frame = RenderRoom(timed);
        EXPECT_EQ(frame.rgba, reference.rgba);
        const Renderer::PassTimes& p = timed.GetRenderer().LastPassTimes();
        EXPECT_GT(p.clear, 0.0f);
        EXPECT_GT(p.scene, 0.0f);
        EXPECT_EQ(p.smooth > 0.0f, c.smoothedBelowWindow);
        EXPECT_EQ(p.final > 0.0f, !c.intoWindow);
        const Renderer::PassTimes& none = plain.GetRenderer().LastPassTimes();
        EXPECT_EQ(none.clear + none.scene + none.smooth + none.final + none.ui, 0.0f);
    }
}

// The automatic scale gets one measurement per frame after the first, timed by a fence where the
// context has them or by finishing each frame; either way the captured picture is the finished frame.
TEST(OffscreenRender, TheAutomaticScaleIsFedOneFrameTimeAFrameAndCapturesStayWhole) {
    OffscreenRun plain(640, 360);
    plain.display->SetRenderScale(1.0f);  // fixed, so every run draws the same pixels
    const Image8 reference = RenderRoom(plain);
    struct Case {
        const char* what;
        bool fences;
    } const cases[] = {{"one frame in flight, fenced", true}, {"each frame finished", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffscreenRun run(640, 360);
        run.display->SetRenderScale(1.0f);
        Renderer& renderer = run.GetRenderer();
        renderer.dynamicResolution = true;
        renderer.frameFences = c.fences;
        const Image8 frame = RenderRoom(run);
        EXPECT_EQ(renderer.FramesTimedByFence(), c.fences);
        EXPECT_EQ(renderer.FramesTimed(), kFrames - 1);
        EXPECT_EQ(frame.rgba, reference.rgba);
        run.Render(3);
        EXPECT_EQ(renderer.FramesTimed(), kFrames + 2);
    }
}

// A frame cap's wait after a present is not the next frame's work: told when a frame begins, the
// scale is fed the frame alone; counted from the present, the wait as well.
TEST(OffscreenRender, AWaitBetweenFramesIsNotCountedAsTheFramesWork) {
    constexpr float kWaitSeconds = 0.1f;  // six frame budgets; a 160x90 frame of the room is far below
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "told when the frame begins" : "timed from the present");
        OffscreenRun run(160, 90);
        Renderer& renderer = run.GetRenderer();
        renderer.dynamicResolution = true;
        RenderRoom(run);
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::duration<float>(kWaitSeconds));
            if (told) renderer.FrameBegins();
            run.Render(1);
            if (told) EXPECT_LT(renderer.LastFrameWork(), kWaitSeconds);
            else EXPECT_GE(renderer.LastFrameWork(), kWaitSeconds);
        }
    }
}

TEST(OffscreenRender, ShaderThatDoesNotCompileSwitchesThePassOff) {
    OffscreenRun plain;
    const Image8 off = RenderRoom(plain, [](Scene& s) { s.MainCamera()->antiAliasing = false; });

    OffscreenRun run;
    run.GetRenderer().SetAntiAliasingShader("this is not a shader");
    const Image8 frame = RenderRoom(run);
    EXPECT_FALSE(run.GetRenderer().AntiAliasingActive());
    EXPECT_EQ(frame.rgba, off.rgba) << "with the pass off the frame is the plain one";
}

TEST(OffscreenRender, QualityLevelsSwitchThePassAtOnceOrAtTheNextScene) {
    OffscreenRun run;
    RenderRoom(run);
    Display& display = *run.runtime->engine->GetServices().display;
    display.SetQualityLevel(0, false);  // the menu's choice: costly changes wait
    EXPECT_EQ(display.QualityLevel(), 0);
    EXPECT_TRUE(run.GetRenderer().AntiAliasingActive());
    RenderRoom(run);  // the next scene start applies it
    EXPECT_FALSE(run.GetRenderer().AntiAliasingActive());
    display.SetQualityLevel(3, true);
    EXPECT_TRUE(run.GetRenderer().AntiAliasingActive());
}

TEST(OffscreenRender, OtherScreenShapesAreLetterboxed) {
    OffscreenRun run(1280, 960);
    const Image8 frame = RenderRoom(run);
    ASSERT_EQ(frame.height, 960);
    auto rowIsBlack = [&](int y) {
        for (int x = 0; x < frame.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (frame.rgba[(size_t(y) * frame.width + x) * 4 + c] != 0) return false;
        return true;
    };
    EXPECT_TRUE(rowIsBlack(0));
    EXPECT_TRUE(rowIsBlack(119));
    EXPECT_TRUE(rowIsBlack(841));
    EXPECT_TRUE(rowIsBlack(959));
    EXPECT_FALSE(rowIsBlack(480));
}

TEST(OffscreenRender, TheActiveCameraWithTheHighestDepthDraws) {
    // Fresh runs, so flickering lamps are at the same moment in each.
    OffscreenRun first, other, third;
    const Image8 main = RenderRoom(first);
    const Image8 second = RenderRoom(other, [](Scene& s) { s.Find("SecondCamera")->SetActive(true); });
    EXPECT_GT(Compare(main, second).mean, 5.0);
    const Image8 back = RenderRoom(third, [](Scene& s) {
        s.Find("SecondCamera")->SetActive(true);
        s.Find("SecondCamera")->GetComponent<Camera>()->enabled = false;
    });
    EXPECT_EQ(back.rgba, main.rgba);
}

// What stands still is merged into shared meshes after the first frame; a part that then moves,
// changes colour or hides must be drawn as it is now, with nothing left where it was.
TEST(OffscreenRender, PartsThatChangeAfterTheFirstFramesLeaveNoTrace) {
    const auto change = [](Scene& s) {
        s.Find("Chair1")->GetTransform().SetPosition({0.3f, 0.0f, 5.5f});  // a model
        s.Find("Crate2")->SetActive(false);                                // a procedural box
        s.Find("Barrel2")->GetComponent<MeshRenderer>()->color = {0.9f, 0.2f, 0.1f, 1.0f};
    };
    // Twice kFrames in each run, so flickering lamps are at the same moment.
    OffscreenRun late, early, still;
    RenderRoom(late);
    change(*late.runtime->engine->CurrentScene());
    const Image8 changedLate = late.Render(kFrames);
    RenderRoom(early, change);
    const Image8 changedEarly = early.Render(kFrames);
    RenderRoom(still);
    const Image8 unchanged = still.Render(kFrames);
    const Difference d = Compare(changedLate, changedEarly);
    EXPECT_LT(d.mean, 0.05);
    EXPECT_LT(d.farFraction, 0.0005);
    EXPECT_GT(Compare(changedLate, unchanged).farFraction, 0.001);  // the change shows at all
}

TEST(OffscreenRender, ScreenshotStepWritesThePng) {
    OffscreenRun run;
    std::string error;
    ASSERT_TRUE(run.Load(kRoom, error)) << error;
    const std::string file = ScratchFile("screenshot_step.png");
    std::remove(file.c_str());
    ScriptContext ctx(*run.runtime->engine, 1.0f / 60.0f);
    const auto* step = run.runtime->steps.Find("screenshot");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->step(ctx, {file}), "");
    Image8 written;
    ASSERT_TRUE(ReadPng(file, written));
    EXPECT_EQ(written.width, 1280);
    EXPECT_NE(step->step(ctx, {"/no/such/folder/x.png"}), "");
    EXPECT_NE(step->step(ctx, {}), "");
}

TEST(HeadlessRender, HasAFixedDisplayAndRefusesScreenshots) {
    RunOptions o;
    o.headless = true;
    Runtime runtime(o);
    InstallRender(runtime);
    auto* display = dynamic_cast<HeadlessDisplay*>(runtime.engine->GetServices().display);
    ASSERT_NE(display, nullptr);
    display->SetResolution(800, 450, true);
    EXPECT_EQ(display->ScreenSize().width, 1280);
    EXPECT_EQ(display->RequestedResolution().width, 800);
    display->SetQualityLevel(7);
    EXPECT_EQ(display->QualityLevel(), 3);
    ScriptContext ctx(*runtime.engine, 1.0f / 60.0f);
    const std::string message = runtime.steps.Find("screenshot")->step(ctx, {"x.png"});
    EXPECT_NE(message.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << message;
}

TEST(OffscreenRender, FrameTimingOverlayDrawsOnTop) {
    OffscreenRun plain, timed;
    const Image8 without = RenderRoom(plain);
    timed.GetRenderer().overlay = true;
    const Image8 with = RenderRoom(timed);
    EXPECT_GT(timed.GetRenderer().Stats().Count(), 0);
    // Only the top-left strip changes.
    int changedTop = 0, changedRest = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const size_t p = (size_t(y) * with.width + x) * 4;
            const bool changed = with.rgba[p] != without.rgba[p] || with.rgba[p + 1] != without.rgba[p + 1];
            (y < 40 && x < 400 ? changedTop : changedRest) += changed;
        }
    EXPECT_GT(changedTop, 500);
    EXPECT_EQ(changedRest, 0);
}

TEST(GameWindow, WithNoDisplaySaysSoAndHowToRunHeadless) {
    // Without a display SDL would quietly fall back to drawing offscreen; a player would see nothing.
    const char* keep = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = keep ? keep : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    RunOptions o;
    o.headless = false;
    GameWindow window;
    std::string error;
    EXPECT_FALSE(window.Open(o, error));
    EXPECT_NE(error.find("No display"), std::string::npos) << error;
    EXPECT_NE(error.find("nightward --headless"), std::string::npos) << error;
    if (!saved.empty()) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
}

TEST(OffscreenRender, ColliderViewOutlinesTriggersAndBodies) {
    const std::string file = std::string(NW_FIXTURES) + "/render_colliders.json";
    auto render = [&](bool debug) {
        OffscreenRun run(640, 360);
        run.runtime->registry.Add<BoxCollider>("BoxCollider");
        run.runtime->registry.Add<CapsuleCollider>("CapsuleCollider");
        std::string error;
        EXPECT_TRUE(run.Load(file, error)) << error;
        run.GetRenderer().debugShapes = debug;
        return run.Render(1);
    };
    const Image8 plain = render(false), outlined = render(true);
    int yellow = 0, cyan = 0;
    for (size_t p = 0; p < outlined.rgba.size(); p += 4) {
        const int r = outlined.rgba[p], g = outlined.rgba[p + 1], b = outlined.rgba[p + 2];
        yellow += r > 200 && g > 170 && b < 100;
        cyan += r < 100 && g > 180 && b > 200;
    }
    EXPECT_GT(yellow, 100) << "the trigger is outlined in yellow";
    EXPECT_GT(cyan, 100) << "the body is outlined in cyan";
    EXPECT_GT(Compare(plain, outlined).farFraction, 0.002);
}

TEST(OffscreenRender, ParticlesAndTheInternalResolution) {
    const std::string file = std::string(NW_FIXTURES) + "/render_colliders.json";
    auto render = [&](bool smoke) {
        OffscreenRun run(640, 360);
        run.runtime->registry.Add<BoxCollider>("BoxCollider");
        run.runtime->registry.Add<CapsuleCollider>("CapsuleCollider");
        std::string error;
        EXPECT_TRUE(run.Load(file, error)) << error;
        run.runtime->engine->CurrentScene()->Find("Smoke")->SetActive(smoke);
        return run.Render(30);
    };
    const Image8 clear = render(false), smoky = render(true);
    EXPECT_GT(Compare(clear, smoky).farFraction, 0.005) << "the smoke shows";
    // A lower internal size is scaled up to the same window: the same picture, softer.
    OffscreenRun full(640, 360), low(640, 360);
    const Image8 sharp = RenderRoom(full);
    low.display->SetResolution(320, 180, true);
    const Image8 soft = RenderRoom(low);
    ASSERT_EQ(soft.width, 640);
    const Difference d = Compare(sharp, soft);
    EXPECT_GT(d.mean, 0.5);
    EXPECT_LT(d.mean, 8.0);
}

// The render scale draws fewer pixels and scales them up, smoothed at the drawn size; a chosen
// resolution only caps the view's size: above the window's, or of another shape, it changes nothing.
TEST(OffscreenRender, RenderScaleAndAResolutionAboveTheWindows) {
    OffscreenRun full(640, 360), half(640, 360), halfPlain(640, 360), chosenHalf(640, 360), tall(640, 360);
    const Image8 sharp = RenderRoom(full);
    half.display->SetRenderScale(0.5f);
    const Image8 soft = RenderRoom(half);
    ASSERT_EQ(soft.width, 640);
    const Difference d = Compare(sharp, soft);
    EXPECT_GT(d.mean, 0.5);
    EXPECT_LT(d.mean, 8.0);
    chosenHalf.display->SetResolution(320, 180, true);
    EXPECT_EQ(Compare(RenderRoom(chosenHalf), soft).mean, 0.0) << "the same drawn size, the same picture";
    halfPlain.display->SetRenderScale(0.5f);
    const Image8 rough = RenderRoom(halfPlain, [](Scene& s) { s.MainCamera()->antiAliasing = false; });
    EXPECT_GT(Compare(rough, soft).farFraction, 0.0003) << "the anti-aliasing still runs below the window's size";
    tall.display->SetResolution(1024, 768, true);
    EXPECT_EQ(Compare(RenderRoom(tall), sharp).mean, 0.0) << "drawn at the window's size and shape";
}

// Brightness is a gamma on each surface as it is drawn: without the anti-aliasing every channel of
// an opaque view becomes 255 * (c / 255)^(1 / gamma). The anti-aliasing then blends lifted colours,
// which moves only edges a little off the curve.
TEST(OffscreenRender, BrightnessGammaLiftsTheDarkTonesOfTheView) {
    for (bool antiAliasing : {false, true}) {
        const auto adjust = [&](Scene& s) {
            s.MainCamera()->antiAliasing = antiAliasing;
            s.Find("HUD")->SetActive(false);     // the UI has its own
            for (const char* seeThrough : {"Puddle", "Drip0", "Drip1"}) s.Find(seeThrough)->SetActive(false);  // blended after the lift
        };
        OffscreenRun plain, bright;
        const Image8 before = RenderRoom(plain, adjust);
        bright.runtime->engine->GetServices().display->SetGamma(2.0f);
        const Image8 after = RenderRoom(bright, adjust);
        ASSERT_EQ(after.rgba.size(), before.rgba.size());
        int below = 0, above = 0, lifted = 0;
        for (size_t i = 0; i < before.rgba.size(); i += 4)
            for (size_t c = 0; c < 3; ++c) {
                const int was = before.rgba[i + c], now = after.rgba[i + c];
                // Within the rounding of the plain frame, which the square root widens near black.
                const double low = 255.0 * std::sqrt(std::max(was - 0.5, 0.0) / 255.0) - 1.0;
                const double high = 255.0 * std::sqrt((was + 0.5) / 255.0) + 1.0;
                below += now < low;
                above += now > high;
                if (was > 0 && was < 40 && now > was + 10) ++lifted;
            }
        const double channels = double(before.rgba.size()) / 4 * 3;
        if (antiAliasing) {
            EXPECT_LT((below + above) / channels, 0.02) << "only edges";
        } else {
            EXPECT_EQ(below, 0);
            EXPECT_EQ(above, 0);
        }
        EXPECT_GT(lifted, 1000) << "the dark tones rise";
    }
}

// While keys or a gamepad drive, the on-screen joystick is not drawn; the rest of the UI is.
TEST(OffscreenRender, TheJoystickHidesWhileKeysDrive) {
    const std::string hud = std::string(NW_FIXTURES) + "/render_joystick.json";
    OffscreenRun shown, hidden;
    std::string error;
    ASSERT_TRUE(shown.Load(hud, error)) << error;
    ASSERT_TRUE(hidden.Load(hud, error)) << error;
    hidden.GetRenderer().touchControls = false;
    const Image8 with = shown.Render(2), without = hidden.Render(2);
    ASSERT_EQ(with.rgba.size(), without.rgba.size());
    // The stick sits 40..240 px from the bottom-left corner of the 1280x720 canvas.
    auto differs = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = (size_t(with.height - 1 - y) * with.width + x) * 4;
                if (with.rgba[i] != without.rgba[i] || with.rgba[i + 1] != without.rgba[i + 1]) ++n;
            }
        return n;
    };
    EXPECT_GT(differs(40, 40, 240, 240), 1000) << "the stick is gone";
    EXPECT_EQ(differs(300, 300, 1280, 720), 0) << "nothing else changed";
    auto lit = [&](const Image8& f, int x, int y) { return f.rgba[(size_t(f.height - 1 - y) * f.width + x) * 4] > 100; };
    EXPECT_TRUE(lit(without, 1220, 660)) << "the pause button is still drawn";
}

// The ring is drawn at 200 px from a 128 px picture, the knob at 90 px, the pause button plain.
TEST(OffscreenRender, APictureDrawnLargerThanItWasMadeLooksTheSameReadFromItsTopLevel) {
    const std::string hud = std::string(NW_FIXTURES) + "/render_joystick.json";
    OffscreenRun direct, levels;
    std::string error;
    ASSERT_TRUE(direct.Load(hud, error)) << error;
    ASSERT_TRUE(levels.Load(hud, error)) << error;
    levels.GetRenderer().magnifiedTopLevel = false;
    const Image8 a = direct.Render(2), b = levels.Render(2);
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    size_t drawn = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) drawn += a.rgba[i] > 0;
    EXPECT_GT(drawn, 1000u) << "the stick is drawn";
    EXPECT_TRUE(a.rgba == b.rgba);
}

// A light a few metres from all of a draw is lit at the vertices: the same picture as per pixel.
TEST(OffscreenRender, AFarLightLitAtTheVerticesLooksAsLitPerPixel) {
    OffscreenRun run;
    std::string error;
    ASSERT_TRUE(run.Load(std::string(NW_FIXTURES) + "/render_far_light.json", error)) << error;
    const Image8 vertexLit = run.Render(3);
    run.GetRenderer().vertexLightDistance = 1e9f;  // every light per pixel
    const Image8 pixelLit = run.Render(3);
    run.runtime->engine->CurrentScene()->Find("FarLamp")->SetActive(false);
    const Image8 unlit = run.Render(3);
    ASSERT_EQ(vertexLit.rgba.size(), pixelLit.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < pixelLit.rgba.size(); ++i) worst = std::max(worst, std::abs(int(vertexLit.rgba[i]) - int(pixelLit.rgba[i])));
    EXPECT_LE(worst, 3) << "the far light looks different lit at the vertices";
    EXPECT_GT(Compare(pixelLit, unlit).mean, 3.0) << "the far lamp should light the wall";
}

// The black screen over a day's start hides the view: its first frame leaves the view out (so it
// shows at once), the covered frames after draw it (its programs made behind the cover); a cover
// that lets anything through never leaves it out.
TEST(OffscreenRender, AnOpaqueCoverLeavesTheViewOutOfItsFirstFrameOnly) {
    struct Case {
        const char* what;
        float alpha;
        float width;
        const char* picture;
        bool leftOut;
    };
    const Case cases[] = {
        {"opaque, the whole view", 1.0f, 1280.0f, "", true},
        {"almost opaque", 0.99f, 1280.0f, "", false},
        {"narrower than the view", 1.0f, 1200.0f, "", false},
        {"a picture (its own alpha)", 1.0f, 1280.0f, "circle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffscreenRun run;
        std::string error;
        ASSERT_TRUE(run.Load(std::string(NW_FIXTURES) + "/render_cover.json", error)) << error;
        auto& cover = *run.runtime->engine->CurrentScene()->Find("Cover")->GetComponent<Image>();
        cover.color.a = c.alpha;
        cover.size.x = c.width;
        cover.picture = c.picture;
        const Image8 first = run.Render(1);
        EXPECT_EQ(run.GetRenderer().ViewsDrawn(), c.leftOut ? 0 : 1);
        const Image8 second = run.Render(1);
        if (c.leftOut) {
            EXPECT_LT(Compare(first, second).mean, 0.01) << "covered frames look the same, drawn or not";
        }
        run.Render(2);
        EXPECT_EQ(run.GetRenderer().ViewsDrawn(), c.leftOut ? 3 : 4) << "only the first covered frame leaves it out";
    }
    OffscreenRun run;
    std::string error;
    ASSERT_TRUE(run.Load(std::string(NW_FIXTURES) + "/render_cover.json", error)) << error;
    const Image8 covered = run.Render(1);
    run.runtime->engine->CurrentScene()->Find("Cover")->SetActive(false);
    EXPECT_GT(Compare(covered, run.Render(1)).mean, 3.0) << "the wall shows once the cover goes";
}
