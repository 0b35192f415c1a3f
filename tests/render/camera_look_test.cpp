// A camera's own look (the Nurse's eyes): the picture drained toward its tint at about the same
// brightness, darker at the edges, half as strong under flash reduction, and nothing at all on a
// camera without one.
#include <gtest/gtest.h>

#include <functional>

#include "RenderSupport.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "support/TestScenes.h"

namespace {

// Renders a test room with and without a look on its main camera and compares mean colours of the
// two pictures, at the centre and in the corners. Each picture comes from a freshly loaded scene,
// so no setting carries over from one to the next. Bounds are set against the plain picture, not
// against fixed colours. The last test loads scene text instead and checks the error.
const std::string kRoom = std::string(NW_FIXTURES) + "/render_room.json";

struct Tones {
    double red = 0, green = 0, blue = 0;
    double Luma() const { return 0.299 * red + 0.587 * green + 0.114 * blue; }
};
// Mean colour of the box [x0, x1) x [y0, y1) given in fractions of the picture.
Tones Mean(const Image8& img, double x0, double x1, double y0, double y1) {
    Tones t;
    int n = 0;
    for (int y = int(y0 * img.height); y < int(y1 * img.height); ++y)
        for (int x = int(x0 * img.width); x < int(x1 * img.width); ++x, ++n) {
            const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            t.red += p[0], t.green += p[1], t.blue += p[2];
        }
    // The box must cover at least one pixel, since n divides the sums.
    t.red /= n, t.green /= n, t.blue /= n;
    return t;
}
Tones Centre(const Image8& img) { return Mean(img, 0.35, 0.65, 0.35, 0.65); }
// The four corners together.
double CornerLuma(const Image8& img) {
    double sum = 0;
    // Each box is a tenth of the picture wide and high, so those starting at 0.9 end exactly at
    // the far edge.
    for (double x : {0.0, 0.9})
        for (double y : {0.0, 0.9}) sum += Mean(img, x, x + 0.1, y, y + 0.1).Luma();
    return sum / 4;
}

// The look is applied after loading, so it overrides what the scene file gives the camera; gentle
// is set on the renderer instead.
Image8 Render(const std::function<void(Camera&)>& look, bool gentle = false) {
    OffscreenRun run;
    std::string error;
    EXPECT_TRUE(run.Load(kRoom, error)) << error;
    Scene& s = *run.runtime->engine->CurrentScene();
    s.Find("HUD")->SetActive(false);  // the UI is drawn after the look, untouched
    look(*s.MainCamera());
    run.GetRenderer().gentleLook = gentle;
    return run.Render(10);
}

const auto kNurseEyes = [](Camera& c) {
    c.tint = {0.85f, 0.32f, 0.28f, 0.8f};
    c.vignette = 0.8f;
};

TEST(CameraLook, TintAndVignetteOnlyOnTheCameraThatHasThem) {
    for (bool antiAliasing : {false, true}) {
        const Image8 plain = Render([&](Camera& c) { c.antiAliasing = antiAliasing; });
        // Anti-aliasing matches the plain picture's, leaving the look as the only difference.
        const Image8 tinted = Render([&](Camera& c) { kNurseEyes(c), c.antiAliasing = antiAliasing; });
        const Tones was = Centre(plain), now = Centre(tinted);
        ASSERT_GT(was.Luma(), 20.0) << "the room is lit where the camera looks";
        EXPECT_LT(was.red, 1.3 * was.green) << "the room itself is not red";
        EXPECT_GT(now.red, 1.8 * now.green) << "through her eyes it is";
        EXPECT_GT(now.red, 1.8 * now.blue);
        EXPECT_NEAR(now.Luma(), was.Luma(), 0.25 * was.Luma()) << "drained of colour, not of light";
        // Corners are taken relative to the centre, which cancels the room's own uneven light: if
        // plain corners are at 0.5 of the centre, tinted ones must be under 0.3.
        EXPECT_LT(CornerLuma(tinted) / now.Luma(), 0.6 * CornerLuma(plain) / was.Luma()) << "the edges darken";
    }
}

TEST(CameraLook, FlashReductionSoftensItByHalf) {
    const Image8 plain = Render([](Camera&) {});
    const Image8 full = Render(kNurseEyes), gentle = Render(kNurseEyes, true);
    const auto redness = [](const Image8& img) {
        const Tones t = Centre(img);
        // Dividing by brightness keeps a darker picture from counting as less red.
        return (t.red - t.green) / t.Luma();
    };
    const double none = redness(plain), strong = redness(full), soft = redness(gentle);
    // With redness 0 plain and 0.8 at full strength, the softened one must fall between 0.2 and
    // 0.6.
    EXPECT_GT(soft, none + 0.25 * (strong - none)) << "still tinted";
    EXPECT_LT(soft, none + 0.75 * (strong - none)) << "but clearly less";
    EXPECT_GT(CornerLuma(gentle), CornerLuma(full)) << "and the corners less dark";
}

TEST(CameraLook, OutOfRangeValuesAreLoadErrorsNamingTheField) {
    struct Case {
        const char* fields;
        const char* field;
    };
    for (const Case& c : {Case{R"("tint": [1, 0.2, 0.2, 1.5])", "tint"}, Case{R"("tint": [-0.1, 0.2, 0.2, 0.5])", "tint"},
                          Case{R"("vignette": 2)", "vignette"}}) {
        OffscreenRun run;
        const std::string scene = std::string(R"({ "objects": [ { "name": "Eyes", "components": [ { "type": "Camera", )") +
                                  c.fields + " } ] } ] }";
        const std::string error = LoadSceneText(*run.runtime->engine, scene, std::string("camera_look_") + c.field);
        // A load that gives no error text fails here too, as the name is not found in an empty
        // string.
        EXPECT_NE(error.find(c.field), std::string::npos) << c.fields << ": " << error;
        EXPECT_NE(error.find("Eyes"), std::string::npos) << error;
    }
}

}  // namespace
