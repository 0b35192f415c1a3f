// nw_map SCENE.json OUT.png: a top-down map of a scene, with its navmesh, its colliders (floors,
// solid, trigger and body colours), its named points and the names of its areas.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "Canvas.h"
#include "app/App.h"
#include "platform/Binder.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "runtime/core/SceneFile.h"
#include "runtime/nav/DetourNav.h"

namespace {

// The map only reads the scene; nothing is stored.
class NoPrefs : public Prefs {
public:
    // Handing back the caller's default makes the scene load as if no setting had ever been saved.
    int GetInt(const std::string&, int d) const override { return d; }
    float GetFloat(const std::string&, float d) const override { return d; }
    void SetInt(const std::string&, int) override {}
    void SetFloat(const std::string&, float) override {}
    std::vector<Entry> All() const override { return {}; }
};

// Stands in for a behaviour the game does not know (a test fixture's own): the map needs only
// the geometry, so it reads the fields and keeps none of them.
class Ignored : public Component {
public:
    explicit Ignored(std::set<std::string> fields) : fields_(std::move(fields)) {}
    void Bind(Binder& b) override {
        // A JSON value can take a field of whatever type the file holds, so the names are all this
        // class has to know.
        for (const std::string& f : fields_) {
            nlohmann::json unused;
            b(f.c_str(), unused);
        }
    }

private:
    std::set<std::string> fields_;
};

// Registers an Ignored stand-in for every component type of the file the registry lacks.
void IgnoreUnknownTypes(const std::string& file, Registry& registry) {
    // Has to run before the scene is loaded, because the loader looks up component types in this
    // registry.
    nlohmann::json doc;
    try {
        std::ifstream in(file);
        // The last two arguments let the parser throw on bad input and skip comments in the file.
        doc = nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::exception&) {
        return;  // the loader reports the file's own error
    }
    std::map<std::string, std::set<std::string>> unknown;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_array()) {
            for (const auto& e : j) walk(e);
        } else if (j.is_object()) {
            // Takes an object at any depth with a string "type" as a component; where in the file
            // it sits is not checked.
            if (j.contains("type") && j["type"].is_string() && !registry.Has(j["type"]))
                for (auto& [k, v] : j.items()) unknown[j["type"]].insert(k);
            for (auto& [k, v] : j.items()) walk(v);
        }
    };
    walk(doc);
    for (auto& [type, fields] : unknown) {
        fields.erase("type");
        std::cerr << "map: leaving out component type '" << type << "' (not one of the game's)\n";
        // The factory captures its own copy of the names, since unknown is gone by the time the
        // loader creates components.
        registry.Add(type, [fields] { return std::make_unique<Ignored>(fields); });
    }
}

constexpr Rgb kBackground{22, 22, 26}, kFloor{58, 58, 66}, kNavmesh{64, 132, 196}, kNavEdge{120, 180, 230},
    kSolid{196, 196, 190}, kTrigger{90, 210, 120}, kBody{236, 84, 72}, kPoint{250, 212, 64},
    kAreaName{255, 255, 255}, kLabel{255, 140, 40};

// Convex hull (monotone chain) of a collider's corners seen from above.
std::vector<Vec2> Footprint(std::vector<Vec2> p) {
    // The chain relies on this order, by x and then by y. The function expects at least one point.
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    // Builds the lower side from left to right. A cross product of 0 or less means a right turn, a
    // straight line or a repeated point, so the middle point is dropped.
    for (size_t i = 0; i < p.size(); h[k++] = p[i++])
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    // Comes back along the upper side; t keeps it from removing points of the finished lower side.
    // It ends on the starting point again, which the resize cuts off. The eight corners of an
    // upright box, each footprint corner twice, come out as four points.
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0; h[k++] = p[i])
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

struct Shape {
    const Collider* collider;
    std::vector<Vec2> outline;  // world x, z
    Vec2 centre;
    float radius = 0.0f;        // capsules: a disc
};

// Flattens a collider onto the ground plane: world x and z become the x and y of a Vec2, and
// height is dropped.
Shape ShapeOf(const Collider& c) {
    const glm::mat4 world = c.GetTransform().WorldMatrix();
    Shape s{&c, {}, Vec2(0.0f)};
    const Vec3 centre = Vec3(world * glm::vec4(c.Center(), 1.0f));
    s.centre = Vec2(centre.x, centre.z);
    if (c.GetShape() == Collider::Shape::Capsule) {
        const Vec3 scale = c.GetTransform().LocalScale();
        // The larger horizontal scale wins: radius 0.5 with scale (1, 2, 1.5) gives 0.75, and the
        // height scale plays no part.
        s.radius = c.Radius() * std::max(std::abs(scale.x), std::abs(scale.z));
        // Sixteen steps of 22.5 degrees close the circle, so a capsule has a convex outline and is
        // drawn like a box.
        for (int i = 0; i < 16; ++i) {
            const float a = glm::radians(22.5f * i);
            s.outline.push_back(s.centre + s.radius * Vec2(std::cos(a), std::sin(a)));
        }
        return s;
    }
    std::vector<Vec2> corners;
    // Projects all corners of the box, so one that is tilted in the scene still gets the outline
    // it covers from above.
    for (const Vec3& p : MakeNavBox(world, c.Center(), c.Size(), false).corners) corners.emplace_back(p.x, p.z);
    s.outline = Footprint(corners);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Top-down map of a scene: navmesh, colliders and named points."};
    std::string sceneFile, out;
    std::vector<std::string> points;
    float scale = 20.0f;
    app.add_option("scene", sceneFile, "Scene file (.json)")->required()->check(CLI::ExistingFile);
    app.add_option("out", out, "PNG to write")->required();
    std::string areas = "Building";
    app.add_option("--points", points,
                   "Object paths to mark (default: every placed object with neither components nor children)")
        ->delimiter(',');
    app.add_option("--areas", areas, "Object whose children are named at the middle of their floors (default: Building)");
    app.add_option("--scale", scale, "Pixels per metre")->check(CLI::Range(2.0f, 200.0f));
    std::vector<std::string> labels;
    app.add_option("--label", labels, "TEXT=PATH: a marker with TEXT at the object (a walkthrough's steps)");
    CLI11_PARSE(app, argc, argv);

    RunOptions options;
    options.headless = true;
    NoPrefs prefs;
    auto runtime = CreateRuntime(options, prefs);
    IgnoreUnknownTypes(sceneFile, runtime->registry);
    std::string error;
    const SceneSource& source = runtime->engine->Source();
    auto scene = LoadSceneFile(sceneFile, sceneFile, source, runtime->registry, runtime->engine->GetServices(), error);
    if (!scene) {
        std::cerr << error << "\n";
        return 1;
    }

    // The navmesh, baked afresh (the map never trusts or fills a cache).
    NavWorld nav;
    std::vector<Vec3> triangles;
    const std::vector<NavBox> boxes = CollectNavBoxes(*scene);
    std::vector<uint8_t> data;
    // Init runs only if the bake succeeded, so error holds the reason of whichever step failed.
    // Failure is not fatal: triangles stays empty and the rest of the map is still drawn.
    if (!BakeNavMesh(boxes, NavBakeSettings{}, data, error) || !nav.Init(data, error))
        std::cerr << sceneFile << ": no navmesh drawn: " << error << "\n";
    else
        triangles = nav.Triangles();

    std::vector<Shape> shapes;
    // Colliders of inactive objects are left out. A disabled collider on an active object stays in
    // the list and, if solid, is drawn fainter below.
    for (Collider* c : scene->FindAll<Collider>())
        if (c->Object().ActiveInHierarchy()) shapes.push_back(ShapeOf(*c));
    std::vector<GameObject*> marks;
    if (points.empty()) {
        // Points (start, patrol, spawn) are bare leaves put somewhere; empty groups sit at their
        // parent's origin and would pile up there.
        for (auto& o : scene->Objects())
            if (o->Components().empty() && o->GetTransform().Children().empty() && o->ActiveInHierarchy() &&
                o->GetTransform().LocalPosition() != Vec3(0.0f))
                marks.push_back(o.get());
    } else {
        for (const std::string& p : points) {
            GameObject* o = scene->Find(p);
            if (!o) {
                std::cerr << sceneFile << ": --points: no object at path '" << p << "'\n";
                return 1;
            }
            marks.push_back(o);
        }
    }

    std::vector<std::pair<std::string, GameObject*>> labelled;
    for (const std::string& l : labels) {
        // The first '=' splits the label, so "a=b=c" means text "a" at path "b=c". Without any '='
        // the object stays null and ends in the same error as an unknown path.
        const size_t eq = l.find('=');
        GameObject* o = eq == std::string::npos ? nullptr : scene->Find(l.substr(eq + 1));
        if (!o) {
            std::cerr << sceneFile << ": --label takes TEXT=PATH of an object of the scene (got '" << l << "')\n";
            return 1;
        }
        labelled.emplace_back(l.substr(0, eq), o);
    }

    // The bounds start inside out, so the first point sets both. If nothing grows them, lo.x stays
    // above hi.x, which is the test for an empty map. Labelled objects do not widen the bounds.
    Vec2 lo(1e30f), hi(-1e30f);
    auto grow = [&](Vec2 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); };
    for (const Shape& s : shapes)
        for (Vec2 p : s.outline) grow(p);
    for (const Vec3& t : triangles) grow(Vec2(t.x, t.z));
    for (GameObject* o : marks) grow(Vec2(o->GetTransform().Position().x, o->GetTransform().Position().z));
    if (lo.x > hi.x) {
        std::cerr << sceneFile << ": nothing to draw (no colliders, navmesh or points)\n";
        return 1;
    }
    // Leaves a margin of one metre on each side; it must come after the empty test, which needs
    // the untouched bounds.
    lo -= Vec2(1.0f), hi += Vec2(1.0f);
    // 30 m at 20 pixels per metre make 600 pixels. The limit of 8192 crops the right and bottom of
    // a larger map, since px keeps the requested scale.
    const int width = std::min(8192, static_cast<int>(std::ceil((hi.x - lo.x) * scale)));
    const int height = std::min(8192, static_cast<int>(std::ceil((hi.y - lo.y) * scale)));
    // North (+z) is up.
    auto px = [&](Vec2 w) { return Vec2((w.x - lo.x) * scale, (hi.y - w.y) * scale); };
    auto pxAll = [&](const std::vector<Vec2>& ws) {
        std::vector<Vec2> p;
        for (Vec2 w : ws) p.push_back(px(w));
        return p;
    };

    Canvas canvas(width, height, kBackground);
    // Floors go first, so that the navmesh, solids, markers and names drawn after them stay
    // visible.
    for (const Shape& s : shapes)
        if (s.collider->IsWalkable() && !s.collider->IsTrigger()) canvas.FillConvex(pxAll(s.outline), kFloor);
    // Every three consecutive vertices form one triangle.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const std::vector<Vec2> tri = pxAll({{triangles[i].x, triangles[i].z},
                                              {triangles[i + 1].x, triangles[i + 1].z},
                                              {triangles[i + 2].x, triangles[i + 2].z}});
        canvas.FillConvex(tri, kNavmesh);
        canvas.Outline(tri, kNavEdge);
    }
    // The order of the tests matters: a trigger is drawn as one even if it is also a body, and a
    // body even if it is walkable. Plain walkable colliders fall through, having been drawn as
    // floors.
    for (const Shape& s : shapes) {
        const Collider& c = *s.collider;
        const std::vector<Vec2> o = pxAll(s.outline);
        if (c.IsTrigger()) {
            canvas.FillConvex(o, kTrigger, 0.2f);
            canvas.Outline(o, kTrigger);
        } else if (c.IsBody()) {
            canvas.FillConvex(o, kBody);
        } else if (!c.IsWalkable()) {
            canvas.FillConvex(o, kSolid, c.Enabled() ? 1.0f : 0.4f);
        }
    }
    const int textScale = scale >= 15.0f ? 2 : 1;
    for (GameObject* o : marks) {
        const Vec3 w = o->GetTransform().Position();
        const Vec2 p = px(Vec2(w.x, w.z));
        canvas.Disc(p, 3.0f, kPoint);
        canvas.Text(p + Vec2(5.0f, -4.0f * textScale), o->Name(), kPoint, textScale);
    }
    for (const auto& [text, o] : labelled) {
        const Vec3 w = o->GetTransform().Position();
        const Vec2 p = px(Vec2(w.x, w.z));
        // The smaller background disc on top turns the marker into a ring, which sets labels apart
        // from the solid points.
        canvas.Disc(p, 6.0f, kLabel);
        canvas.Disc(p, 3.0f, kBackground);
        canvas.Text(p + Vec2(8.0f, -4.0f * textScale), text, kLabel, textScale);
    }
    // Each area's name at the middle of the floors below it.
    if (GameObject* root = scene->Find(areas)) {
        for (Transform* child : root->GetTransform().Children()) {
            // Averages the floor centres weighted by floor area, so a small side floor barely
            // moves the name. A 4 x 5 floor at x = 0 and a 2 x 5 floor at x = 6 put it at x = 2.
            Vec2 sum(0.0f);
            float weight = 0.0f;
            for (const Shape& s : shapes) {
                if (!s.collider->IsWalkable() || s.collider->IsTrigger()) continue;
                // Climbs the parents to see whether the floor belongs to this area; a collider on
                // the area object itself counts too.
                const Transform* t = &s.collider->GetTransform();
                while (t && t != child) t = t->Parent();
                if (!t) continue;
                const Vec3 size = s.collider->Size();
                sum += s.centre * (size.x * size.z);
                weight += size.x * size.z;
            }
            // An area without floors gets no name, which also avoids dividing by zero.
            if (weight <= 0.0f) continue;
            const std::string name = child->Object().Name();
            // Text is placed by its top-left corner, so it moves back by about half its size,
            // taken as 6 x 7 font pixels per character. "Hall" at text scale 2 shifts 24 pixels
            // left and 7 up.
            const Vec2 p = px(sum / weight) - Vec2(3.0f * textScale * name.size(), 3.5f * textScale);
            canvas.Text(p, name, kAreaName, textScale);
        }
    }
    if (!canvas.WritePng(out)) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    std::cout << out << ": " << width << " x " << height << " px, " << shapes.size() << " colliders, "
              << triangles.size() / 3 << " navmesh triangles, " << marks.size() << " points\n";
    return 0;
}
