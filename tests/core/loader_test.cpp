// Scene files: building, prefabs, references, operation calls, and the errors of bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreTestSupport.h"

namespace {

// One scene covers the forms a reference may take: a path from the root, "./" and "../" from the
// object that holds the component, ".." for its parent, and null. Several point at objects that
// come later in the file, so references can be resolved only once the objects exist.
TEST(Loader, BuildsTreeWithFieldsReferencesAndPrefabs) {
    CoreWorld w;
    ASSERT_EQ(w.LoadText(R"({
      "prefabs": { "Lamp": { "name": "Lamp", "tag": "Light",
          "components": [ {"type": "Probe", "label": "lamp", "count": 1} ],
          "children": [ {"name": "Bulb", "components": [ {"type": "Probe", "label": "bulb"} ]} ] } },
      "objects": [
        {"name": "Player", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [ {"type": "Probe", "label": "player", "count": 7, "speed": 2.5, "flag": true,
                          "offset": [1, 2, 3], "other": "Hall/Lamp2/Bulb", "others": ["Hall", "./Eyes", null],
                          "onPoke": {"target": "Hall/Lamp2", "method": "PokeWith", "arg": 4}} ],
         "children": [ {"name": "Eyes", "components": [ {"type": "Probe", "label": "eyes", "other": "..", "enabled": false} ]} ]},
        {"name": "Hall", "components": [ {"type": "Probe", "label": "hall", "other": "../Player/Eyes"} ], "children": [
          {"prefab": "Lamp", "name": "Lamp2", "position": [0, 3, 0], "override": { "Probe": {"count": 5}, "Bulb/Probe": {"label": "b2"} }}
        ]}
      ]})"), "");
    Probe* player = w.ProbeOn("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->count, 7);
    EXPECT_FLOAT_EQ(player->speed, 2.5f);
    EXPECT_TRUE(player->flag);
    EXPECT_EQ(player->offset, Vec3(1, 2, 3));
    EXPECT_EQ(player->other, w.scene().Find("Hall/Lamp2/Bulb"));
    ASSERT_EQ(player->others.size(), 3u);
    // "./Eyes" starts at Player itself, so it finds Player's child and not an object called Eyes
    // at the root.
    EXPECT_EQ(player->others[1], w.scene().Find("Player/Eyes"));
    // A null entry keeps its place in the list, so the positions of the others do not shift.
    EXPECT_EQ(player->others[2], nullptr);
    EXPECT_EQ(w.ProbeOn("Player/Eyes")->other, w.scene().Find("Player"));
    EXPECT_FALSE(w.ProbeOn("Player/Eyes")->Enabled());
    // From Hall, which has no parent, "../" leads to the root objects, and the path goes down
    // again from there.
    EXPECT_EQ(w.ProbeOn("Hall")->other, w.scene().Find("Player/Eyes"));
    // The override replaces the prefab's 1 with 5 and leaves the fields it does not name, so the
    // label is still "lamp" in the log checked at the end.
    EXPECT_EQ(w.ProbeOn("Hall/Lamp2")->count, 5);
    EXPECT_EQ(w.scene().Find("Hall/Lamp2")->Tag(), "Light");
    // An override key may lead down to a child before it names the component: "Bulb/Probe" is the
    // Probe on the instance's Bulb.
    EXPECT_EQ(w.ProbeOn("Hall/Lamp2/Bulb")->label, "b2");
    EXPECT_NEAR(w.scene().Find("Hall/Lamp2")->GetTransform().Position().y, 3.0f, 1e-5f);
    // The file gives a single call without an array around it, which is read as a list of one.
    ASSERT_EQ(player->onPoke.size(), 1u);
    EXPECT_TRUE(RunOpCall(player->onPoke[0], &player->Object()));
    // The number 4 from the file arrives as PokeWith's int. The enable and start before it come
    // from the load.
    EXPECT_EQ(w.ProbeOn("Hall/Lamp2")->log, "lamp:enable,lamp:start,lamp:poke 4");
}

struct BadCase {
    const char* what;
    const char* json;
    // Pieces that must each appear in the message; the rest of the wording is free to change.
    std::vector<const char*> mentions;
};

TEST(Loader, BadFilesAreErrorsNamingFileObjectAndField) {
    // The rows go from faults in the text, through types, fields and references, to operation
    // calls. Nested objects are named by their path, as 'A/K', and fields by component and field,
    // as Probe.count, so that an author can find the place in a large file.
    const BadCase cases[] = {
        {"syntax", "{\"objects\": [ {\"name\": \"A\",, } ]}", {"bad.json", "not valid JSON", "line 1"}},
        {"no objects", "{\"scene\": 1}", {"bad.json", "\"objects\""}},
        {"number beyond a double", R"({"objects": [ {"name": "A", "position": [1e400, 0, 0]} ]})", {"bad.json", "1e400"}},
        {"unknown type", R"({"objects": [ {"name": "A", "components": [ {"type": "Nope"} ]} ]})", {"'A'", "unknown component type 'Nope'"}},
        {"missing reference", R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "other": "B/C"} ]} ]})",
         {"'A'", "Probe.other", "no object at path 'B/C'"}},
        {"wrong field type", R"({"objects": [ {"name": "A", "children": [ {"name": "K", "components": [ {"type": "Probe", "count": "many"} ]} ]} ]})",
         {"'A/K'", "Probe.count", "expected an integer"}},
        {"vector size", R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "offset": [1, 2]} ]} ]})",
         {"Probe.offset", "3 numbers"}},
        {"unknown field", R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "cuont": 1} ]} ]})",
         {"Probe.cuont", "unknown field"}},
        {"unknown object key", R"({"objects": [ {"name": "A", "postion": [0, 0, 0]} ]})", {"'A'", "unknown key 'postion'"}},
        {"unknown prefab", R"({"objects": [ {"prefab": "Ghost"} ]})", {"unknown prefab 'Ghost'"}},
        {"override matches nothing", R"({"prefabs": {"P": {"name": "P"}}, "objects": [ {"prefab": "P", "override": {"Probe": {"count": 1}}} ]})",
         {"override 'Probe'", "matches no component"}},
        {"call to a missing operation", R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "onPoke": {"target": "A", "method": "Explode"}} ]} ]})",
         {"Probe.onPoke", "'Explode'", "no behaviour there has that operation"}},
        {"call with a wrong argument", R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "onPoke": {"target": ".", "method": "PokeWith", "arg": true}} ]} ]})",
         {"PokeWith", "takes int"}},
        {"component reference of the wrong type", R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "other": "A"} ]}, {"name": "B", "components": [ {"type": "Probe", "others": 3} ]} ]})",
         {"'B'", "Probe.others", "array of object paths"}},
    };
    for (const BadCase& c : cases) {
        // A new world for each row means no earlier scene is there, so the null check below shows
        // that a failed load leaves no half-built scene behind.
        CoreWorld w;
        // The name given here becomes the file name, which is the "bad.json" some rows look for.
        const std::string error = w.LoadText(c.json, "bad");
        EXPECT_FALSE(error.empty()) << c.what;
        for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(w.engine().CurrentScene(), nullptr) << c.what;
    }
}

// A behaviour that draws from its lists at random, so it needs at least two of each.
class Drawer : public Behaviour {
public:
    void Bind(Binder& b) override {
        // AtLeast turns a list that is too short into a load error, so the random draw never meets
        // an empty one. In a list of references a null entry is refused too, as the rows below
        // show.
        b("Points", Points, AtLeast{2});
        b("weights", weights, AtLeast{2});
    }
    std::vector<GameObject*> Points;
    std::vector<float> weights;
};

TEST(Loader, ListsTheLogicDrawsFromNeedTheirLeastLength) {
    struct Case {
        const char* what;
        const char* fields;
        std::vector<const char*> mentions;  // empty: loads
    };
    // A field left out is judged like an empty list, hence "holds 0 entries" for the absent
    // Points. Entries are counted from 0, so the null in second place is entry 1.
    const Case cases[] = {
        {"enough", R"("Points": ["A", "A"], "weights": [1, 2, 3])", {}},
        {"absent", R"("weights": [1, 2])", {"'D'", "Drawer.Points", "holds 0 entries", "at least 2"}},
        {"too short", R"("Points": ["A"], "weights": [1, 2])", {"Drawer.Points", "holds 1 entries"}},
        {"an empty reference", R"("Points": ["A", null], "weights": [1, 2])", {"Drawer.Points", "entry 1 refers to nothing"}},
        {"numbers too", R"("Points": ["A", "A"], "weights": [])", {"Drawer.weights", "holds 0 entries"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreWorld w;
        w.runtime->registry.Add<Drawer>("Drawer");
        // The component is left open after its type so that the row's fields complete it, and
        // object A is there for Points to refer to.
        const std::string error = w.LoadText(std::string(R"({"objects": [ {"name": "A"}, {"name": "D", "components": [ {"type": "Drawer", )") +
                                             c.fields + "} ]} ]}");
        // With no mentions the loop below checks nothing, so a row that should load needs its own
        // test for an empty error.
        if (c.mentions.empty()) {
            EXPECT_EQ(error, "");
        }
        for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    }
}

TEST(Loader, MissingSceneNamesWhereItLooked) {
    CoreWorld w;
    std::string error;
    EXPECT_FALSE(w.engine().LoadNow("NoSuchScene", error));
    EXPECT_NE(error.find("NoSuchScene"), std::string::npos);
    EXPECT_NE(error.find("fixtures"), std::string::npos);
    // Names too long for a path are scenes that are not there (the throwing check aborted).
    for (const std::string& name : {std::string(300, 'a'), std::string(5000, 'b') + ".json"}) {
        // 300 characters exceed the usual limit of 255 for one file name, and 5000 exceed the 4096
        // that Linux allows for a whole path. File-system checks report these as errors, not as a
        // plain "no", so both have to end in the ordinary message.
        EXPECT_FALSE(w.engine().LoadNow(name, error));
        EXPECT_NE(error.find("not found"), std::string::npos) << error;
    }
    // A prefab name also ends up as a file name, so it needs the same care.
    const std::string prefab = w.LoadText(R"({"objects": [ {"prefab": ")" + std::string(300, 'p') + R"("} ]})", "bad");
    EXPECT_NE(prefab.find("unknown prefab"), std::string::npos) << prefab;
}

TEST(Loader, PrefabsThatMultiplyBeyondAnyLevelAreAnErrorNotAnEndlessExpansion) {
    // Eight prefabs, each holding ten of the next: 10^8 objects, never deeper than the nesting limit.
    std::string prefabs;
    for (int i = 0; i < 8; ++i) {
        std::string children;
        // The condition on i leaves P7 without children. The chain therefore ends by itself, with
        // no cycle and no mention of a P8, and the size of the expansion is the only thing wrong
        // with the scene.
        for (int k = 0; k < 10 && i < 7; ++k) children += std::string(k ? ", " : "") + R"({"prefab": "P)" + std::to_string(i + 1) + R"("})";
        prefabs += std::string(i ? ", " : "") + "\"P" + std::to_string(i) + R"(": {"children": [)" + children + "]}";
    }
    CoreWorld w;
    const std::string error = w.LoadText(R"({"prefabs": {)" + prefabs + R"(}, "objects": [ {"prefab": "P0"} ]})", "bad");
    // Looks for the message about the number of objects, since an error about nesting or an
    // unknown prefab would mean another check had stopped the load.
    EXPECT_NE(error.find("objects once prefabs are expanded"), std::string::npos) << error;
}

// Prefab files in folders below prefabs/ (the building's areas), themselves instancing prefabs.
TEST(Loader, PrefabsInFoldersAndFaultsNamingThePrefab) {
    // The engine is told only the path of the scene file, so it has to find the prefabs folder
    // from there, next to scenes.
    const std::filesystem::path root = ScratchDir() / "prefab-folders";
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "prefabs" / "building");
    std::ofstream(root / "prefabs" / "Lamp.json") << R"({"name": "Lamp", "components": [ {"type": "Probe", "label": "lamp"} ]})";
    // Ward refers to Lamp by its bare name although it lies in a subfolder itself: names count
    // from the prefabs folder, not from the folder of the file that uses them.
    std::ofstream(root / "prefabs" / "building" / "Ward.json")
        << R"({"name": "Ward", "children": [ {"name": "Shell", "children": [ {"prefab": "Lamp", "name": "Lamp1"} ]} ]})";
    // The misspelt "Lmap" is intended; it puts the fault inside the prefab, and the error must
    // name both the missing prefab and the one that asked for it.
    std::ofstream(root / "prefabs" / "building" / "Broken.json")
        << R"({"name": "Broken", "children": [ {"prefab": "Lmap", "name": "Lamp1"} ]})";
    struct Case {
        const char* what;
        const char* instance;
        std::vector<const char*> mentions;  // empty: loads
    };
    // The last three rows are refused for the form of the name, with a message that quotes it, and
    // not as unknown prefabs. A name is made of non-empty parts below the prefabs folder, so "..",
    // a leading slash and a double slash are all turned away.
    const Case cases[] = {
        {"a folder", R"({"prefab": "building/Ward", "name": "Ward1", "override": {"Shell/Lamp1/Probe": {"count": 3}}})", {}},
        {"a fault inside names the prefab", R"({"prefab": "building/Broken"})", {"unknown prefab 'Lmap'", "in prefab 'building/Broken'"}},
        {"no way out of the folder", R"({"prefab": "../scenes/S"})", {"prefab name '../scenes/S'", "FOLDER/NAME"}},
        {"no absolute paths", R"({"prefab": "/etc/passwd"})", {"prefab name '/etc/passwd'"}},
        {"no empty folder", R"({"prefab": "building//Ward"})", {"prefab name 'building//Ward'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreWorld w;
        const auto file = root / "scenes" / "S.json";
        // Each row overwrites the same file, and the stream is closed by the end of the statement,
        // before the engine reads it.
        std::ofstream(file) << std::string(R"({"objects": [ {"name": "Building", "children": [ )") + c.instance + " ]} ]}";
        std::string error;
        w.engine().LoadNow(file.string(), error);
        for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
        // Rows that expect an error are finished here; what follows needs a loaded scene.
        if (!c.mentions.empty()) continue;
        ASSERT_EQ(error, "");
        // The path uses Ward1, the name given by the instance, in place of the prefab's own
        // "Ward", and then goes through the prefab inside the prefab.
        Probe* lamp = w.ProbeOn("Building/Ward1/Shell/Lamp1");
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->label, "lamp");
    }
}

TEST(Loader, AnInstancesOwnComponentsAndChildrenAddToItsPrefabs) {
    CoreWorld w;
    // The prefab has no name of its own, so the instance supplies "L".
    ASSERT_EQ(w.LoadText(R"({"prefabs": {"Lamp": {"components": [ {"type": "Probe", "label": "from prefab"} ],
                                                "children": [ {"name": "Bulb"} ]}},
                             "objects": [ {"prefab": "Lamp", "name": "L",
                                           "components": [ {"type": "Probe", "label": "own"} ],
                                           "children": [ {"name": "Shade"} ]} ]})"),
              "");
    GameObject* lamp = w.scene().Find("L");
    ASSERT_NE(lamp, nullptr);
    std::vector<std::string> labels;
    // ProbeOn gives back a single Probe, and there are two on this object, so the components are
    // walked in order.
    for (auto& c : lamp->Components())
        if (auto* p = dynamic_cast<Probe*>(c.get())) labels.push_back(p->label);
    // The prefab's components come first and the instance's own are added after them; neither
    // replaces the other, though both are Probes.
    EXPECT_EQ(labels, (std::vector<std::string>{"from prefab", "own"}));
    EXPECT_NE(w.scene().Find("L/Bulb"), nullptr);
    EXPECT_NE(w.scene().Find("L/Shade"), nullptr);
}

}  // namespace
