// The HUD of the game scene: a picture and a place of its own for each item and control, and the
// map's plan of the building.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "GameWorld.h"
#include "game/gameflow/GameControl.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"
#include "runtime/render/Textures.h"
#include "support/TestScenes.h"

namespace {

bool Overlap(const Vec4& a, const Vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

bool IsPicture(const std::string& name) {
    const auto& names = PictureNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Carried items side by side (the nurse key and the main key among them) and the controls each
// read from their picture alone; a picture that is not drawn shows as a plain square.
TEST(Hud, EachItemAndControlHasAPictureAndAPlaceOfItsOwn) {
    GameWorld w;
    ASSERT_EQ(w.Load("MainGame"), "");
    std::map<std::string, std::string> owner;  // picture -> the object showing it
    std::vector<const Image*> items;
    for (Transform* t : w.Find("HUD/Items")->GetTransform().Children()) {
        const Image* icon = t->Object().GetComponent<Image>();
        ASSERT_TRUE(icon) << t->Object().Path();
        EXPECT_TRUE(IsPicture(icon->picture)) << t->Object().Path() << ": '" << icon->picture << "'";
        EXPECT_TRUE(owner.emplace(icon->picture, t->Object().Path()).second)
            << t->Object().Path() << " shows '" << icon->picture << "' as " << owner[icon->picture] << " does";
        for (const Image* other : items)
            EXPECT_FALSE(Overlap(icon->CanvasRect(), other->CanvasRect()))
                << t->Object().Path() << " lies over " << other->Object().Path();
        items.push_back(icon);
    }
    for (Transform* t : w.Find("HUD/Controls")->GetTransform().Children()) {
        const Button* b = t->Object().GetComponent<Button>();
        // The trap's wide button carries its words ("Tap to break free") beside the hand.
        if (!b || t->Object().Name() == "EscapeTrapButton") continue;
        EXPECT_TRUE(IsPicture(b->Image())) << t->Object().Path() << ": '" << b->Image() << "'";
        EXPECT_TRUE(owner.emplace(b->Image(), t->Object().Path()).second)
            << t->Object().Path() << " shows '" << b->Image() << "' as " << owner[b->Image()] << " does";
    }
    EXPECT_GE(owner.size(), 14u) << "seven items and seven controls";
}

// Read at 64 px on a phone, a picture needs strokes of three pixels or more: most of it must
// survive taking one pixel off every edge, and it must fill a fair part of its square.
TEST(Hud, EveryPictureKeepsBoldStrokesAt64Pixels) {
    constexpr int kSize = 64;
    for (const std::string& name : PictureNames()) {
        std::vector<uint8_t> mask;
        ASSERT_TRUE(GeneratePicture(name, kSize, mask)) << name;
        auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize && mask[y * kSize + x] >= 128; };
        int covered = 0, inner = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (!in(x, y)) continue;
                ++covered;
                if (in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1)) ++inner;
            }
        EXPECT_GT(covered, kSize * kSize / 8) << name << " covers " << covered << " pixels";
        EXPECT_GT(inner, covered * 6 / 10) << name << ": " << inner << " of " << covered << " pixels inside its strokes";
    }
}

const char* kPlan = R"({"objects": [
  {"name": "Building", "children": [
    {"name": "Ward1", "children": [
      {"name": "Floor", "position": [5, -0.05, 5], "components": [{"type": "BoxCollider", "size": [10, 0.1, 10], "walkable": true}]},
      {"name": "WallNorth", "position": [5, 1.5, 10], "components": [{"type": "BoxCollider", "size": [10, 3, 0.2], "navObstacle": true}]},
      {"name": "WallEast", "position": [10, 1.5, 5], "rotation": [0, 90, 0], "components": [{"type": "BoxCollider", "size": [10, 3, 0.2], "navObstacle": true}]},
      {"name": "Bed", "position": [3, 0.4, 3], "components": [{"type": "BoxCollider", "size": [2, 0.8, 1], "navObstacle": true}]},
      {"name": "Zone", "position": [5, 1, 5], "components": [{"type": "BoxCollider", "size": [4, 2, 4], "trigger": true}]}
    ]},
    {"name": "NurseRoom", "children": [
      {"name": "Floor", "position": [15, -0.05, 5], "components": [{"type": "BoxCollider", "size": [10, 0.1, 10], "walkable": true}]}
    ]}
  ]},
  {"name": "Plan", "components": [{"type": "PlanView", "source": "Building", "anchor": [0, 0], "pivot": [0, 0], "size": [400, 200]}]}
]})";

// Floors and storey-high walls make the plan (a bed and a zone do not); it keeps its proportions,
// sits in the middle of its rectangle, and names each area near its north edge.
TEST(Hud, ThePlanDrawsFloorsAndWallsFittedIntoItsRectangle) {
    GameWorld w;
    ASSERT_EQ(LoadSceneText(*w.runtime->engine, kPlan, "hud_plan"), "");
    const PlanView* plan = w.Get<PlanView>("Plan");
    ASSERT_TRUE(plan);
    int floors = 0, walls = 0;
    for (const PlanView::Piece& p : plan->Pieces()) {
        (p.wall ? walls : floors)++;
        const Vec4 r = plan->CanvasArea(p.area);
        EXPECT_TRUE(r.x >= -1e-3f && r.y >= -1e-3f && r.x + r.z <= 400.001f && r.y + r.w <= 200.001f)
            << r.x << "," << r.y << " " << r.z << "x" << r.w;
    }
    EXPECT_EQ(floors, 2);
    EXPECT_EQ(walls, 2);
    // The turned wall runs north-south.
    const auto east = std::find_if(plan->Pieces().begin(), plan->Pieces().end(),
                                   [](const PlanView::Piece& p) { return p.wall && p.area.w > 5.0f; });
    ASSERT_NE(east, plan->Pieces().end());
    EXPECT_NEAR(east->area.x, 9.9f, 1e-3f);
    EXPECT_NEAR(east->area.z, 0.2f, 1e-3f);
    // x 0..20, z 0..10.1: the plan is as wide as its rectangle, centred in its height, square metres square.
    const Vec4 ward = plan->CanvasArea({0, 0, 10, 10});
    EXPECT_NEAR(ward.z, ward.w, 1e-3f);
    EXPECT_NEAR(plan->CanvasPoint({10, 0, 5.05f}).x, 200.0f, 1e-2f);
    EXPECT_NEAR(plan->CanvasPoint({10, 0, 5.05f}).y, 100.0f, 1e-2f);
    EXPECT_NEAR(plan->CanvasPoint({0, 0, 0}).y, 100.0f - 5.05f * 200.0f / 10.1f, 1e-2f);
    ASSERT_EQ(plan->Labels().size(), 2u);
    EXPECT_EQ(plan->Labels()[0].name, "Ward 1");
    EXPECT_EQ(plan->Labels()[1].name, "Nurse Room");
    EXPECT_NEAR(plan->Labels()[1].at.x, 15.0f, 1e-3f);
    EXPECT_NEAR(plan->Labels()[1].at.y, 10.0f - PlanView::kLabelInset, 1e-3f);
}

// Losing focus with the map open closes it first: the pause menu comes up over the controls, and
// Resume gives back the day with the map shut and the world's marker hidden.
TEST(Hud, LosingFocusWithTheMapOpenClosesItAndPauses) {
    GameWorld w;
    w.prefs().SetInt("difficulty", 0);
    ASSERT_EQ(w.Load("MainGame"), "");
    w.Frames(2);
    ASSERT_EQ(w.Step("click", {"HUD/Controls/MapButton"}), "");
    ASSERT_TRUE(w.Active("HUD/Map"));
    w.runtime->engine->ApplicationFocus(false);
    GameControl* game = w.First<GameControl>();
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FALSE(w.Active("HUD/Map"));
    EXPECT_FALSE(w.Active("Player/PlayerPosition"));
    game->TogglePause();
    EXPECT_TRUE(w.Active("HUD/Controls"));
    EXPECT_FALSE(w.Active("HUD/Map"));
}

Vec2 CentreOf(const Widget& w) {
    const Vec4 r = w.CanvasRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

// The touch layout moves the controls: the breath sign follows the stick (above it, or below when
// the stick is at the top), and the map's own button opens where the map button stands.
TEST(Hud, TheBreathSignAndTheMapsButtonFollowAMovedLayout) {
    const struct {
        Vec2 stick;        // the stick's centre
        float signAbove;   // the breath sign's centre above the stick's, canvas pixels
    } cases[] = {{{1100, 200}, 110 + 16 + 32}, {{640, 600}, -(110 + 16 + 32)}};
    for (const auto& c : cases) {
        GameWorld w;
        w.prefs().SetInt("difficulty", 3);
        ASSERT_EQ(w.Load("MainGame"), "");
        w.Frames(2);
        ASSERT_EQ(w.Step("teleport", {"Player", "32", "0", "46", "90"}), "");
        Joystick* stick = w.Get<Joystick>("HUD/Controls/Joystick");
        stick->offset = c.stick - stick->size * 0.5f;  // anchored and pivoted at its bottom-left
        ASSERT_EQ(w.Step("stick", {"0", "1", "12.5"}), "");
        ASSERT_TRUE(w.Active("HUD/Controls/BreathIcon"));
        const Vec2 sign = CentreOf(*w.Get<Image>("HUD/Controls/BreathIcon"));
        EXPECT_NEAR(sign.x, c.stick.x, 0.5f);
        EXPECT_NEAR(sign.y, c.stick.y + c.signAbove, 0.5f);
    }
    GameWorld w;
    w.prefs().SetInt("difficulty", 0);
    ASSERT_EQ(w.Load("MainGame"), "");
    w.Frames(2);
    Button* map = w.Get<Button>("HUD/Controls/MapButton");
    map->offset = {-400, -60};
    ASSERT_EQ(w.Step("click", {"HUD/Controls/MapButton"}), "");
    ASSERT_TRUE(w.Active("HUD/Map"));
    const Vec2 open = CentreOf(*map), close = CentreOf(*w.Get<Button>("HUD/Map/Close"));
    EXPECT_NEAR(glm::distance(open, close), 0.0f, 1e-3f);
    ASSERT_EQ(w.Step("click", {"HUD/Map/Close"}), "");
    EXPECT_FALSE(w.Active("HUD/Map"));
}

}  // namespace
