// The renderer and the UI keep their widget lists between frames: a widget made, hidden or shown
// after the first frame must be drawn, hit and left out at once, in scene order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "RenderSupport.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "runtime/ui/UiSystem.h"
#include "support/TestScenes.h"

namespace {

const char* kHud = R"({ "objects": [
  { "name": "Camera", "components": [ { "type": "Camera", "clearColor": [0, 0, 0, 1] } ] },
  { "name": "Holder" },
  { "name": "Pause", "components": [
    { "type": "Button", "anchor": [1, 1], "offset": [-60, -60], "size": [80, 80], "color": [0.8, 0.8, 0.8, 1] } ] } ] })";

constexpr Vec2 kSpot{320.0f, 360.0f};  // screen pixels: the centre of the widgets made below

Image& MakeSquare(Scene& scene, const std::string& name, GameObject* parent, const Vec4& color) {
    GameObject& o = scene.CreateObject(name, parent);
    auto& image = static_cast<Image&>(o.AddComponent(std::make_unique<Image>(), "Image"));
    image.anchor = {0.25f, 0.5f};
    image.size = {200.0f, 200.0f};
    image.color = color;
    return image;
}

// The red and green of the captured pixel at the spot.
std::pair<int, int> RedGreen(const Image8& img) {
    const size_t i = (size_t(kSpot.y) * img.width + size_t(kSpot.x)) * 4;
    return {img.rgba[i], img.rgba[i + 1]};
}

}  // namespace

TEST(UiWidgets, AWidgetMadeHiddenOrShownAfterTheFirstFrameIsDrawnAndHitAtOnce) {
    OffscreenRun run(1280, 720);
    ASSERT_TRUE(run.display->Window().IsOpen()) << run.display->Window().Error();
    ASSERT_EQ(LoadSceneText(*run.runtime->engine, kHud, "ui_widgets_late"), "");
    auto* ui = dynamic_cast<UiSystem*>(run.runtime->MutableServices().ui);
    ASSERT_NE(ui, nullptr);
    Scene& scene = *run.runtime->engine->CurrentScene();
    GameObject& holder = *scene.Find("Holder");
    run.Render(2);

    Image* white = nullptr;
    Image* red = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        std::pair<int, int> redGreen;     // at the spot
        std::function<Widget*()> hit;     // the widget a pointer at the spot finds
    };
    const Step steps[] = {
        {"nothing there yet", [] {}, {0, 0}, [] { return nullptr; }},
        {"made after the first frame", [&] { white = &MakeSquare(scene, "White", &holder, Vec4(1.0f)); },
         {255, 255}, [&] { return white; }},
        {"hidden", [&] { white->Object().SetActive(false); }, {0, 0}, [] { return nullptr; }},
        {"shown again", [&] { white->Object().SetActive(true); }, {255, 255}, [&] { return white; }},
        {"its parent hidden", [&] { holder.SetActive(false); }, {0, 0}, [] { return nullptr; }},
        {"its parent shown", [&] { holder.SetActive(true); }, {255, 255}, [&] { return white; }},
        {"a later one made over it", [&] { red = &MakeSquare(scene, "Red", nullptr, Vec4(1, 0, 0, 1)); },
         {255, 0}, [&] { return red; }},
        {"the later one hidden", [&] { red->Object().SetActive(false); }, {255, 255}, [&] { return white; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const Image8& img = run.Render(1);
        ASSERT_EQ(img.width, 1280);
        EXPECT_EQ(RedGreen(img), s.redGreen);
        EXPECT_EQ(ui->WidgetAt(kSpot), s.hit());
    }
}

// The first frame under an opaque cover leaves the view out (the black screen that opens a day).
TEST(UiWidgets, ACoverMadeOrShownAfterTheFirstFrameLeavesTheViewOutAtOnce) {
    OffscreenRun run(1280, 720);
    ASSERT_TRUE(run.display->Window().IsOpen()) << run.display->Window().Error();
    ASSERT_EQ(LoadSceneText(*run.runtime->engine, kHud, "ui_widgets_cover"), "");
    Scene& scene = *run.runtime->engine->CurrentScene();
    run.Render(1);
    ASSERT_EQ(run.GetRenderer().ViewsDrawn(), 1);

    Image& cover = MakeSquare(scene, "Cover", nullptr, Vec4(0, 0, 0, 1));
    cover.anchor = {0.5f, 0.5f};
    cover.size = {1280.0f, 720.0f};
    run.Render(1);
    EXPECT_EQ(run.GetRenderer().ViewsDrawn(), 1) << "made after the first frame";
    run.Render(1);
    EXPECT_EQ(run.GetRenderer().ViewsDrawn(), 2) << "covered frames after the first draw the view";
    cover.Object().SetActive(false);
    run.Render(1);
    EXPECT_EQ(run.GetRenderer().ViewsDrawn(), 3) << "hidden";
    cover.Object().SetActive(true);
    run.Render(1);
    EXPECT_EQ(run.GetRenderer().ViewsDrawn(), 3) << "shown again";
}
