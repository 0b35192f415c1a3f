// UI pictures are not made at start: a known one shows its shape in the first frame it is shown,
// or later once made frame by frame meanwhile; an unknown name shows a plain rectangle.
#include <gtest/gtest.h>

#include "RenderSupport.h"
#include "runtime/render/Textures.h"
#include "support/TestScenes.h"

namespace {

const char* kPictures = R"({ "objects": [
  { "name": "Camera", "components": [ { "type": "Camera" } ] },
  { "name": "Key", "components": [ { "type": "Image", "picture": "key", "anchor": [0.25, 0.5], "size": [200, 200], "color": [1, 1, 1, 1] } ] },
  { "name": "Teapot", "components": [ { "type": "Image", "picture": "teapot", "anchor": [0.75, 0.5], "size": [200, 200], "color": [1, 1, 1, 1] } ] } ] })";

// The share of bright pixels in the 200 x 200 square centred at (x, y) of a 1280 x 720 picture.
double Bright(const Image8& img, int cx, int cy) {
    int bright = 0, all = 0;
    for (int y = cy - 90; y < cy + 90; ++y)
        for (int x = cx - 90; x < cx + 90; ++x, ++all) bright += img.rgba[(size_t(y) * img.width + x) * 4] > 128;
    return double(bright) / all;
}

}  // namespace

TEST(UiPictures, AKnownPictureShowsItsShapeInItsFirstFrameAndAnUnknownOneASquare) {
    OffscreenRun run(1280, 720);
    ASSERT_TRUE(run.display->Window().IsOpen()) << run.display->Window().Error();
    ASSERT_EQ(LoadSceneText(*run.runtime->engine, kPictures, "ui_pictures"), "");
    const Image8& img = run.Render(1);
    ASSERT_EQ(img.width, 1280);
    const double key = Bright(img, 320, 360), teapot = Bright(img, 960, 360);
    EXPECT_GT(key, 0.05) << "the key is drawn";
    EXPECT_LT(key, 0.9) << "as a key, not a square";
    EXPECT_GT(teapot, 0.95) << "no such picture: a plain rectangle";
}

TEST(UiPictures, APictureMadeWhileHiddenShowsItsShapeWhenShown) {
    OffscreenRun run(1280, 720);
    ASSERT_TRUE(run.display->Window().IsOpen()) << run.display->Window().Error();
    ASSERT_EQ(LoadSceneText(*run.runtime->engine, kPictures, "ui_pictures_hidden"), "");
    GameObject* key = run.runtime->engine->CurrentScene()->Find("Key");
    ASSERT_NE(key, nullptr);
    key->SetActive(false);
    run.Render(PictureNames().size() + 2);  // every picture made by now, one a frame
    key->SetActive(true);
    const Image8& img = run.Render(1);
    const double shown = Bright(img, 320, 360);
    EXPECT_GT(shown, 0.05) << "the key is drawn";
    EXPECT_LT(shown, 0.9) << "as a key, not a square";
}
