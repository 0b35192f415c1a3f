// Window-independent rules: letterboxing, quality presets, frame timing, background pause, meshes,
// models, generated textures and pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Time.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/Model.h"
#include "runtime/render/Presentation.h"
#include "runtime/render/Textures.h"
#include "runtime/render/Window.h"
#include "support/TestScenes.h"

TEST(Letterbox, FitsTheAspectCentredInAnyScreenShape) {
    struct Case {
        int w, h;
        float aspect;
        ViewportRect expected;
    } cases[] = {
        {1280, 720, 16.0f / 9.0f, {0, 0, 1280, 720}},
        {1920, 1080, 16.0f / 9.0f, {0, 0, 1920, 1080}},
        {1280, 1024, 16.0f / 9.0f, {0, 152, 1280, 720}},   // bars above and below
        {2400, 1080, 16.0f / 9.0f, {240, 0, 1920, 1080}},  // a tall phone held sideways: bars left and right
        {720, 1280, 16.0f / 9.0f, {0, 437, 720, 405}},     // portrait
        {1, 1, 16.0f / 9.0f, {0, 0, 1, 1}},
        {0, 0, 16.0f / 9.0f, {0, 0, 0, 0}},
        {800, 600, 0.0f, {0, 0, 800, 600}},                // no aspect: the whole screen
    };
    for (const Case& c : cases) {
        const ViewportRect r = Letterbox(c.w, c.h, c.aspect);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST(QualityPresets, RiseWithTheLevelAndClampOutsideTheRange) {
    for (int level = 1; level < kQualityLevels; ++level) {
        EXPECT_GE(QualityPresetFor(level).renderScale, QualityPresetFor(level - 1).renderScale);
        EXPECT_GT(QualityPresetFor(level).lights, QualityPresetFor(level - 1).lights);
    }
    EXPECT_FALSE(QualityPresetFor(0).antiAliasing);
    EXPECT_TRUE(QualityPresetFor(3).antiAliasing);
    EXPECT_EQ(QualityPresetFor(3).lights, kMaxLights);
    EXPECT_EQ(QualityPresetFor(-5).lights, QualityPresetFor(0).lights);
    EXPECT_EQ(QualityPresetFor(99).lights, QualityPresetFor(3).lights);
}

TEST(FrameStats, P99IsTheSlowFrameOnlyWhenMoreThanOnePercentAreSlow) {
    FrameStats stats(100.0f);
    for (int i = 0; i < 99; ++i) stats.Add(0.010f);
    stats.Add(0.050f);
    EXPECT_FLOAT_EQ(stats.Last(), 0.050f);
    EXPECT_FLOAT_EQ(stats.P99(), 0.010f);  // 1 slow frame in 100
    stats.Add(0.050f);
    EXPECT_FLOAT_EQ(stats.P99(), 0.050f);  // 2 in 101
}

TEST(FrameStats, ForgetsFramesOlderThanItsWindow) {
    FrameStats stats(1.0f);
    stats.Add(0.5f);  // a hitch
    for (int i = 0; i < 200; ++i) stats.Add(0.01f);
    EXPECT_FLOAT_EQ(stats.P99(), 0.01f);
    EXPECT_LE(stats.Count(), 101);
}

// Feeds frames of work (as a share of the budget) and returns the scale after them.
float ScaleAfter(DynamicResolution& d, int frames, float shareOfBudget) {
    for (int i = 0; i < frames; ++i) d.Add(shareOfBudget * DynamicResolution::kBudgetSeconds);
    return d.Scale();
}

TEST(DynamicResolution, SlowFramesLowerTheScaleUntilTheyFitAndFastOnesRaiseItBack) {
    DynamicResolution d;
    EXPECT_EQ(ScaleAfter(d, 10 * DynamicResolution::kFramesPerStep, 0.9f), 1.0f);  // inside the budget: left alone
    // Pixel work goes with the scale squared: twice the budget wants about 0.63.
    const float slow = ScaleAfter(d, DynamicResolution::kFramesPerStep, 2.0f);
    EXPECT_LT(slow, 0.7f);
    EXPECT_GE(slow, 0.55f);
    EXPECT_EQ(ScaleAfter(d, 100 * DynamicResolution::kFramesPerStep, 10.0f), DynamicResolution::kLowest);  // never below the floor
    // Back up in steps, not in one jump.
    const float first = ScaleAfter(d, DynamicResolution::kFramesPerStep, 0.1f);
    EXPECT_GT(first, DynamicResolution::kLowest);
    EXPECT_LE(first, DynamicResolution::kLowest + 0.13f);
    EXPECT_EQ(ScaleAfter(d, 100 * DynamicResolution::kFramesPerStep, 0.1f), 1.0f);
}

// A machine that now and then runs at half speed for a second (a core waking late): the scale
// settles where the slow spells fit instead of pumping up and down with them.
TEST(DynamicResolution, WorkThatSwingsBetweenTwoSpeedsDoesNotPumpTheScale) {
    DynamicResolution d;
    constexpr int kSpell = 6 * DynamicResolution::kFramesPerStep;  // frames at one speed
    int changes = 0, changesLate = 0;
    float last = d.Scale();
    for (int frame = 0; frame < 200 * kSpell; ++frame) {
        const float speed = (frame / kSpell) % 2 ? 2.0f : 1.0f;
        // Pixel work goes with the scale squared.
        d.Add(speed * 0.9f * DynamicResolution::kBudgetSeconds * d.Scale() * d.Scale());
        if (d.Scale() != last) ++changes, changesLate += frame >= 100 * kSpell;
        last = d.Scale();
    }
    EXPECT_GT(changes, 0);
    EXPECT_LE(changesLate, 4);  // a raise tried now and then, not one per spell
    EXPECT_LE(2.0f * 0.9f * d.Scale() * d.Scale(), 1.0f);  // the slow spells fit the budget
    EXPECT_GE(d.Scale(), DynamicResolution::kLowest);
}

TEST(DynamicResolution, OneSlowFrameAmongQuickOnesChangesNothing) {
    DynamicResolution d;
    ScaleAfter(d, DynamicResolution::kFramesPerStep - 1, 0.7f);
    EXPECT_EQ(ScaleAfter(d, 1, 2.5f), 1.0f);
}

TEST(FocusPause, RestoresOnlyTheTimeScaleItChanged) {
    {
        Time t;
        FocusPause p;
        t.timeScale = 0.5f;  // slow motion in play
        p.Lost(t);
        EXPECT_EQ(t.timeScale, 0.0f);
        p.Lost(t);  // minimised after losing focus: still the first value is kept
        p.Gained(t);
        EXPECT_EQ(t.timeScale, 0.5f);
    }
    {
        Time t;
        FocusPause p;
        t.timeScale = 0.0f;  // the game is paused when the app leaves
        p.Lost(t);
        p.Gained(t);
        EXPECT_EQ(t.timeScale, 0.0f);  // and is still paused on return
    }
    {
        Time t;
        FocusPause p;
        p.Lost(t);
        t.timeScale = 0.25f;  // the game changed it meanwhile: the game's value stays
        p.Gained(t);
        EXPECT_EQ(t.timeScale, 0.25f);
    }
    {
        Time t;
        FocusPause p;
        t.timeScale = 0.75f;
        p.Gained(t);  // a focus gain with no loss before changes nothing
        EXPECT_EQ(t.timeScale, 0.75f);
    }
}

TEST(Meshes, EveryKindIsClosedWoundOutwardAndFillsItsSize) {
    const Vec3 size{1.2f, 2.0f, 0.6f};
    for (const char* kind : {"box", "plane", "cylinder", "sphere", "capsule"}) {
        MeshData m;
        ASSERT_TRUE(BuildMesh(kind, size, m)) << kind;
        ASSERT_FALSE(m.indices.empty()) << kind;
        Vec3 lo(1e9f), hi(-1e9f);
        const float* v = m.vertices.data();
        const int k = MeshData::kFloatsPerVertex;
        auto at = [&](uint32_t i) { return Vec3(v[i * k], v[i * k + 1], v[i * k + 2]); };
        auto normal = [&](uint32_t i) { return Vec3(v[i * k + 3], v[i * k + 4], v[i * k + 5]); };
        for (int v = 0; v < m.VertexCount(); ++v) {
            lo = glm::min(lo, at(v));
            hi = glm::max(hi, at(v));
            EXPECT_NEAR(glm::length(normal(v)), 1.0f, 1e-4f) << kind;
        }
        const Vec3 expected = std::string(kind) == "plane" ? Vec3(size.x, 0.0f, size.z) : size;
        EXPECT_NEAR(hi.x - lo.x, expected.x, 1e-3f) << kind;
        EXPECT_NEAR(hi.y - lo.y, expected.y, 1e-3f) << kind;
        EXPECT_NEAR(hi.z - lo.z, expected.z, 1e-3f) << kind;
        // One winding rule for all: cross(b - a, c - a) points out of the surface, the way the
        // vertex normals do; back-face culling depends on it.
        int inward = 0, triangles = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vec3 a = at(m.indices[i]), b = at(m.indices[i + 1]), c = at(m.indices[i + 2]);
            const Vec3 face = glm::cross(b - a, c - a);
            if (glm::length(face) < 1e-8f) continue;  // degenerate at a pole
            ++triangles;
            if (glm::dot(face, normal(m.indices[i]) + normal(m.indices[i + 1]) + normal(m.indices[i + 2])) <= 0.0f) ++inward;
        }
        EXPECT_GT(triangles, 0) << kind;
        EXPECT_EQ(inward, 0) << kind;
    }
    MeshData m;
    EXPECT_FALSE(BuildMesh("teapot", size, m));
}

TEST(Models, BadFilesAreRefusedNamingFileAndPart) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{", "m.json: not valid JSON"},
        {"{}", "m.json: a model needs a \"parts\" array"},
        {R"({"parts": [{"mesh": "teapot"}]})", "m.json: part 0: 'mesh' must be one of"},
        {R"({"parts": [{}, {"size": [1, 2]}]})", "m.json: part 1: 'size' must be an array of 3 numbers"},
        {R"({"parts": [{"color": [1, "red", 0]}]})", "m.json: part 0: 'color' must hold numbers"},
        {R"({"parts": [{"texture": "marble"}]})", "m.json: part 0: 'texture' must be one of"},
        {R"({"parts": [{"colour": [1, 1, 1]}]})", "m.json: part 0: unknown field 'colour'"},
    };
    for (const Case& c : cases) {
        Model m;
        std::string error;
        EXPECT_FALSE(ParseModel(c.text, "m.json", m, error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
    Model m;
    std::string error;
    ASSERT_TRUE(ParseModel(R"({"parts": [{"mesh": "sphere", "color": [1, 0, 0], "position": [0, 1, 0]}]})", "m.json", m, error)) << error;
    ASSERT_EQ(m.parts.size(), 1u);
    EXPECT_EQ(m.parts[0].color, Vec4(1, 0, 0, 1));  // a missing alpha is opaque
    EXPECT_EQ(m.parts[0].position, Vec3(0, 1, 0));
}

TEST(Models, NamesCannotLeaveTheModelsFolder) {
    Model m;
    std::string error;
    EXPECT_FALSE(LoadModel("../scenes/Menu", m, error));
    EXPECT_NE(error.find("only letters"), std::string::npos) << error;
    EXPECT_FALSE(LoadModel("no_such_model", m, error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    EXPECT_TRUE(LoadModel("bed", m, error)) << error;
}

TEST(GeneratedImages, TexturesTileAndPicturesHaveShape) {
    for (const std::string& name : TextureNames()) {
        std::vector<uint8_t> a, b;
        ASSERT_TRUE(GenerateTexture(name, 64, a)) << name;
        GenerateTexture(name, 64, b);
        EXPECT_EQ(a, b) << name << " is not the same every run";
        int lo = 255, hi = 0, seam = 0, inside = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                lo = std::min<int>(lo, a[(y * 64 + x) * 4]);
                hi = std::max<int>(hi, a[(y * 64 + x) * 4]);
            }
            // Across the wrap the step is no larger than steps inside the texture.
            seam = std::max(seam, std::abs(a[(y * 64 + 63) * 4] - a[(y * 64) * 4]));
            inside = std::max(inside, std::abs(a[(y * 64 + 32) * 4] - a[(y * 64 + 31) * 4]));
        }
        EXPECT_GT(hi - lo, 20) << name << " is flat";
        EXPECT_LE(seam, std::max(inside, 8) * 2) << name << " shows a seam where it repeats";
    }
    for (const std::string& name : PictureNames()) {
        std::vector<uint8_t> mask;
        ASSERT_TRUE(GeneratePicture(name, 64, mask)) << name;
        int covered = 0;
        for (uint8_t v : mask) covered += v > 127;
        EXPECT_GT(covered, 64 * 64 / 20) << name << " is nearly empty";
        EXPECT_LT(covered, 64 * 64 * 95 / 100) << name << " is nearly full";
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(GenerateTexture("marble", 64, out));
    EXPECT_FALSE(GeneratePicture("teapot", 64, out));
}

TEST(Screenshots, F12NumbersShotsInAFolderBesideTheSaves) {
    namespace fs = std::filesystem;
    const fs::path data = ScratchDir() / "shots";
    fs::remove_all(data);
    const std::string first = NextScreenshotFile(data.string());
    EXPECT_EQ(first, (data / "Screenshots" / "shot-0001.png").string());
    EXPECT_TRUE(fs::is_directory(data / "Screenshots"));
    std::ofstream(first).put('x');
    std::ofstream((data / "Screenshots" / "shot-0002.png").string()).put('x');
    EXPECT_EQ(NextScreenshotFile(data.string()), (data / "Screenshots" / "shot-0003.png").string());
}
