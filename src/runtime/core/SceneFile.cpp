/*
 * Turns a scene's JSON text into a live Scene, or into one error text naming what is wrong.
 * Prefabs are expanded first, then SceneBuilder creates the objects and components, then
 * SceneBinder fills the components' fields, and last ResolveCalls checks the calls between
 * objects. The order matters: a path may name an object further down the file, and a call may name
 * an operation of a component that is bound later. The passes hand each other raw pointers into
 * the JSON document and into the components, so both must stay in place until the last pass ends.
 * Builder, binder and call check add to one shared error list and mostly carry on, so one load
 * reports many faults.
 */
#include "runtime/core/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/Binder.h"
#include "runtime/core/Prefabs.h"

using nlohmann::json;
using namespace scene_detail;
namespace fs = std::filesystem;

namespace {

// A component waiting for its fields. The fields point into the loaded document, which must not be
// changed or freed before binding.
struct PendingBind {
    Component* component;
    const json* fields;
};

// A call whose argument cannot be converted yet. The pointer leads into the component's own list
// of calls, so that list must not grow or move before ResolveCalls has run.
struct PendingCall {
    OpCall* call;
    json arg;
    std::string where;  // for messages
};

// Answers a component's requests for its fields from its JSON description. One binder serves the
// whole scene, and Bind points it at the next component each time.
class SceneBinder : public Binder {
public:
    SceneBinder(Scene& scene, const std::string& file, std::vector<std::string>& errors, std::vector<PendingCall>& calls)
        : scene_(scene), file_(file), errors_(errors), calls_(calls) {}

    // The component's own Bind calls back into the operators below, and each lookup notes the name
    // it asked for. Keys nobody asked for are then reported, which catches misspelt fields.
    void Bind(Component& c, const json& fields) {
        current_ = &c;
        fields_ = &fields;
        // The builder has already read "type", so it counts as used; otherwise it would be
        // reported as unknown.
        used_ = {"type"};
        // The switch belongs to behaviours alone: on another component "enabled" is an unknown
        // field unless its own Bind asks for it.
        if (auto* b = dynamic_cast<Behaviour*>(&c); b && fields.contains("enabled")) {
            bool enabled = true;
            (*this)("enabled", enabled);
            b->SetEnabled(enabled);
        }
        c.Bind(*this);
        for (auto& [k, v] : fields.items())
            if (!used_.count(k)) Fail(k.c_str(), "unknown field (not one that " + std::string(c.TypeName()) + " reads)");
    }

    void operator()(const char* name, bool& v) override { Get(name, v, [](const json& j) { return j.is_boolean(); }, "true or false"); }
    // An int takes only a JSON integer, so 3.0 is refused, while a float takes both 3 and 3.5.
    void operator()(const char* name, int& v) override { Get(name, v, [](const json& j) { return j.is_number_integer(); }, "an integer"); }
    void operator()(const char* name, float& v) override { Get(name, v, [](const json& j) { return j.is_number(); }, "a number"); }
    void operator()(const char* name, std::string& v) override { Get(name, v, [](const json& j) { return j.is_string(); }, "a string"); }
    void operator()(const char* name, Vec2& v) override { Vector(name, &v.x, 2); }
    void operator()(const char* name, Vec3& v) override { Vector(name, &v.x, 3); }
    void operator()(const char* name, Vec4& v) override { Vector(name, &v.x, 4); }
    void operator()(const char* name, std::vector<int>& v) override { List(name, v, [](const json& j) { return j.is_number_integer(); }, "integers"); }
    void operator()(const char* name, std::vector<float>& v) override { List(name, v, [](const json& j) { return j.is_number(); }, "numbers"); }
    void operator()(const char* name, std::vector<std::string>& v) override { List(name, v, [](const json& j) { return j.is_string(); }, "strings"); }
    void operator()(const char* name, json& v) override {
        if (const json* j = Field(name)) v = *j;
    }

    void operator()(const char* name, GameObject*& v) override {
        std::vector<Target> t;
        // A successful single lookup yields exactly one entry, so t[0] exists; a JSON null there
        // sets the pointer to null.
        if (References(name, false, t)) v = t[0].object;
    }
    void operator()(const char* name, std::vector<GameObject*>& v) override {
        std::vector<Target> t;
        if (!References(name, true, t)) return;
        v.clear();
        for (auto& x : t) v.push_back(x.object);
    }
    void operator()(const char* name, std::vector<OpCall>& v) override {
        if (const json* j = Field(name)) Calls(name, *j, v);
    }
    void Calls(const char* name, const json& j, std::vector<OpCall>& v) override {
        // A lone call may be written without the array brackets.
        const json list = j.is_array() ? j : json::array({j});
        v.clear();
        v.reserve(list.size());
        for (const json& e : list) {
            if (!e.is_object() || !e.contains("method") || !e["method"].is_string()) {
                Fail(name, "each call must be {\"target\": PATH, \"method\": NAME, \"arg\": ...}");
                return;
            }
            OpCall call;
            call.method = e["method"];
            // A call without a target goes to the component's own object. A target that is not a
            // string makes value() throw, which ends the load.
            const std::string target = e.value("target", std::string("."));
            call.target = Resolve(target);
            if (!call.target) {
                Fail(name, "target '" + target + "' is not an object of the scene");
                return;
            }
            v.push_back(call);
        }
        // The addresses are taken only once the list is full, since an element's address would not
        // survive a reallocation. A bad entry returns earlier, so none of that list's calls are
        // queued.
        for (size_t i = 0; i < v.size(); ++i)
            calls_.push_back({&v[i], list[i].value("arg", json()), Where(name)});
    }

protected:
    // Resolves paths to objects, each with an optional number: "Door#2" gives the object at "Door"
    // and index 2, and plain "Door" gives index 0. False means the field is absent or faulty, and
    // out may then hold only the first few targets.
    bool References(const char* name, bool listWanted, std::vector<Target>& out) override {
        const json* j = Field(name);
        if (!j) return false;
        std::vector<json> items;
        if (listWanted) {
            if (!j->is_array()) {
                Fail(name, "expected an array of object paths");
                return false;
            }
            items.assign(j->begin(), j->end());
        } else {
            items.push_back(*j);
        }
        std::vector<GameObject*> recorded;
        for (const json& item : items) {
            // A null keeps its place in the list, so later entries do not shift.
            if (item.is_null()) {
                out.push_back({nullptr, 0});
                recorded.push_back(nullptr);
                continue;
            }
            if (!item.is_string()) {
                Fail(name, "expected an object path, got " + item.dump());
                return false;
            }
            std::string path = item;
            int index = 0;
            if (const size_t hash = path.rfind('#'); hash != std::string::npos) {
                index = std::atoi(path.c_str() + hash + 1);
                path = path.substr(0, hash);
            }
            GameObject* o = Resolve(path);
            if (!o) {
                Fail(name, "no object at path '" + path + "'");
                return false;
            }
            out.push_back({o, index});
            recorded.push_back(o);
        }
        // Reached only when each item resolved, so the scene does not record half a list.
        scene_.RecordReference(current_, name, recorded);
        return true;
    }

    void Fail(const char* name, const std::string& message) override { errors_.push_back(Where(name) + ": " + message); }
    Component* Current() override { return current_; }
    // Operations arrive while their component is bound, so a call can be checked only after all
    // components have been through Bind. One announced by a component that is not a behaviour is
    // dropped.
    void AddOperation(Operation op) override {
        if (auto* b = dynamic_cast<Behaviour*>(current_)) Register(*b, std::move(op));
    }

private:
    std::string Where(const char* field) const {
        return file_ + ": object '" + current_->Object().Path() + "', " + current_->TypeName() + "." + field;
    }

    // Marks the name as used even when the key is absent or its value turns out wrong, so a badly
    // typed field gives one error and not a second one for being unknown.
    const json* Field(const char* name) {
        used_.insert(name);
        auto it = fields_->find(name);
        return it == fields_->end() ? nullptr : &*it;
    }

    // An absent or wrongly typed field leaves v as it was, so the value the component was
    // constructed with serves as the default.
    template <class T, class Check>
    void Get(const char* name, T& v, Check ok, const char* what) {
        const json* j = Field(name);
        if (!j) return;
        if (!ok(*j)) return Fail(name, std::string("expected ") + what + ", got " + j->dump());
        v = j->get<T>();
    }

    template <class T, class Check>
    void List(const char* name, std::vector<T>& v, Check ok, const char* what) {
        const json* j = Field(name);
        if (!j) return;
        if (!j->is_array()) return Fail(name, std::string("expected an array of ") + what);
        // Collected aside, so a bad element leaves the component's list untouched.
        std::vector<T> out;
        for (const json& e : *j) {
            if (!ok(e)) return Fail(name, std::string("expected an array of ") + what + ", found " + e.dump());
            out.push_back(e.get<T>());
        }
        v = std::move(out);
    }

    // Writes through a pointer to the first member, so the vector types must keep their floats
    // side by side in order.
    void Vector(const char* name, float* v, size_t n) {
        const json* j = Field(name);
        if (!j) return;
        if (!j->is_array() || j->size() != n) return Fail(name, "expected an array of " + std::to_string(n) + " numbers");
        for (size_t i = 0; i < n; ++i) {
            if (!(*j)[i].is_number()) return Fail(name, "expected numbers, found " + (*j)[i].dump());
            v[i] = (*j)[i].get<float>();
        }
    }

    // "." the own object, "./A/B" below it, "../X" from its parent, otherwise from the scene root.
    GameObject* Resolve(const std::string& path) const {
        GameObject* self = &current_->Object();
        if (path == ".") return self;
        if (path.rfind("./", 0) == 0) {
            Transform* t = self->GetTransform().Find(path.substr(2));
            return t ? &t->Object() : nullptr;
        }
        if (path == ".." || path.rfind("../", 0) == 0) {
            // Climb one parent per "..": above a root object is the scene root.
            GameObject* at = self;
            std::string rest = path;
            // From A/B/C, "../../X" climbs to B with "../X" left, then to A with "X" left, and so
            // finds A/X. The climb stops once there is no parent.
            while (at && (rest == ".." || rest.rfind("../", 0) == 0)) {
                Transform* p = at->GetTransform().Parent();
                at = p ? &p->Object() : nullptr;
                // A bare ".." has no slash after it to skip, and substr(3) on two characters would
                // throw.
                rest = rest.size() > 2 ? rest.substr(3) : "";
            }
            if (rest.empty()) return at;
            // Past a root object the rest is looked up from the scene root, so "../X" on a root
            // object can name another root. A bare ".." there returned null above, which the
            // callers report as an error.
            if (!at) return scene_.Find(rest);
            Transform* t = at->GetTransform().Find(rest);
            return t ? &t->Object() : nullptr;
        }
        return scene_.Find(path);
    }

    Scene& scene_;
    std::string file_;
    std::vector<std::string>& errors_;
    std::vector<PendingCall>& calls_;
    Component* current_ = nullptr;
    const json* fields_ = nullptr;
    std::set<std::string> used_;
};

// Creates objects depth first, each parent before its children, and queues the components for
// binding instead of binding them.
class SceneBuilder {
public:
    SceneBuilder(Scene& scene, const Registry& registry, const std::string& file, std::vector<std::string>& errors)
        : scene_(scene), registry_(registry), file_(file), errors_(errors) {}

    void Build(const json& o, GameObject* parent) {
        // "prefab" and "override" are missing here because expansion has consumed them; an
        // "override" on an object that instances no prefab is therefore reported as unknown.
        static const std::set<std::string> known = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};
        const std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "Object";
        GameObject& obj = scene_.CreateObject(name, parent);
        const std::string where = file_ + ": object '" + obj.Path() + "'";
        for (auto& [k, v] : o.items())
            if (!known.count(k)) errors_.push_back(where + ": unknown key '" + k + "'");
        if (o.contains("tag")) {
            if (o["tag"].is_string()) obj.SetTag(o["tag"]);
            else errors_.push_back(where + ": \"tag\" must be a string");
        }
        if (o.contains("active")) {
            if (o["active"].is_boolean()) obj.SetActive(o["active"].get<bool>());
            else errors_.push_back(where + ": \"active\" must be true or false");
        }
        Transform& t = obj.GetTransform();
        Vec3 v;
        if (Vector(o, "position", v, where)) t.SetLocalPosition(v);
        if (Vector(o, "rotation", v, where)) t.SetLocalEuler(v);
        if (Vector(o, "scale", v, where)) t.SetLocalScale(v);
        if (o.contains("components")) {
            if (!o["components"].is_array()) errors_.push_back(where + ": \"components\" must be an array");
            else
                for (const json& c : o["components"]) AddComponent(obj, c, where);
        }
        // No array check is needed: prefab expansion has already thrown for children that are not
        // an array or not objects.
        if (o.contains("children"))
            for (const json& c : o["children"]) Build(c, &obj);
    }

    std::vector<PendingBind> binds;

private:
    void AddComponent(GameObject& obj, const json& c, const std::string& where) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            errors_.push_back(where + ": each component needs a \"type\"");
            return;
        }
        const std::string type = c["type"];
        std::unique_ptr<Component> comp = registry_.Create(type);
        if (!comp) {
            errors_.push_back(where + ": unknown component type '" + type + "'");
            return;
        }
        Component& added = obj.AddComponent(std::move(comp), registry_.StoredName(type));
        // Keeps the address of the description inside the document, not a copy.
        binds.push_back({&added, &c});
    }

    // False both for an absent key and for a malformed one, but only the malformed one adds an
    // error; either way the transform keeps its value.
    bool Vector(const json& o, const char* key, Vec3& v, const std::string& where) {
        if (!o.contains(key)) return false;
        const json& j = o[key];
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
            errors_.push_back(where + ": \"" + key + "\" must be an array of 3 numbers");
            return false;
        }
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }

    Scene& scene_;
    const Registry& registry_;
    std::string file_;
    std::vector<std::string>& errors_;
};

// Checks each bound call against the operations of its target and converts its argument.
void ResolveCalls(std::vector<PendingCall>& calls, Scene& scene, std::vector<std::string>& errors) {
    for (PendingCall& p : calls) {
        const Operation* op = nullptr;
        // The first behaviour on the target that knows the method wins, in component order. If
        // none does, op ends as null.
        for (auto& c : p.call->target->Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                if ((op = b->FindOperation(p.call->method))) break;
        const std::string at = p.where + ": call of '" + p.call->method + "' on '" + p.call->target->Path() + "'";
        if (!op) {
            errors.push_back(at + ": no behaviour there has that operation");
            continue;
        }
        OpArg& a = p.call->arg;
        a.kind = op->kind;
        // A missing argument and an explicit null are the same, and both are accepted whatever
        // kind the operation takes; hasArg tells them from a real value.
        p.call->hasArg = !p.arg.is_null();
        if (!p.call->hasArg) continue;
        bool ok = false;
        switch (op->kind) {
            // Leaves ok false, so giving an argument to an operation that takes none is an error.
            case ArgKind::None: break;
            case ArgKind::Int: ok = p.arg.is_number_integer(); if (ok) a.i = p.arg.get<int>(); break;
            case ArgKind::Float: ok = p.arg.is_number(); if (ok) a.f = p.arg.get<float>(); break;
            case ArgKind::Bool: ok = p.arg.is_boolean(); if (ok) a.b = p.arg.get<bool>(); break;
            case ArgKind::Object:
                // Looked up directly in the scene, without the "." and ".." forms a call's target
                // may use.
                ok = p.arg.is_string() && (a.object = scene.Find(p.arg.get<std::string>())) != nullptr;
                break;
        }
        if (!ok) errors.push_back(at + ": it takes " + ArgKindName(op->kind) + ", not " + p.arg.dump());
    }
}

}  // namespace

std::string FindSceneFile(const SceneSource& source, const std::string& name) {
    std::error_code ec;  // a name too long for a path is a scene that is not there, not an abort
    // A name ending in ".json" is taken as a path and not searched for in the scene folders;
    // otherwise the first folder that has the file wins.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) return fs::exists(name, ec) ? name : "";
    for (const auto& dir : source.sceneDirs) {
        const std::string path = dir + "/" + name + ".json";
        if (fs::exists(path, ec)) return path;
    }
    return "";
}

std::unique_ptr<Scene> LoadSceneFile(const std::string& file, const std::string& sceneName, const SceneSource& source,
                                     const Registry& registry, const Services& services, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadSceneFromText(text.str(), file, sceneName, source, registry, services, error);
}

// The file name is used for messages and to locate the prefab folder; the text itself need not
// come from it.
std::unique_ptr<Scene> LoadSceneFromText(const std::string& text, const std::string& file, const std::string& sceneName,
                                         const SceneSource& source, const Registry& registry, const Services& services,
                                         std::string& error) {
    json doc;
    if (!ParseJson(text, file, doc, error)) return nullptr;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = file + ": a scene file is an object with an \"objects\" array";
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(sceneName, services);
    std::vector<std::string> errors;
    std::vector<PendingCall> calls;
    try {
        SceneSource local = source;
        // For "assets/scenes/Ward.json" this gives "assets/prefabs". Put first, it wins over a
        // prefab of the same name in the source's folders.
        local.prefabDirs.insert(local.prefabDirs.begin(), (fs::path(file).parent_path().parent_path() / "prefabs").string());
        const json inlinePrefabs = doc.value("prefabs", json::object());
        json& objects = doc["objects"];
        // Rewrites the array in place, so it must finish before the builder takes addresses inside
        // it.
        ExpandPrefabs(objects, local, inlinePrefabs, file);

        SceneBuilder builder(*scene, registry, file, errors);
        for (const json& o : objects) builder.Build(o, nullptr);
        // Binding against a tree with missing components would only add follow-on errors, so it
        // waits for a clean build.
        if (errors.empty()) {
            SceneBinder binder(*scene, file, errors, calls);
            for (const PendingBind& p : builder.binds) binder.Bind(*p.component, *p.fields);
            ResolveCalls(calls, *scene, errors);
        }
    } catch (const LoadError& e) {
        errors.push_back(e.message);
    } catch (const json::exception& e) {
        // Catches wrongly typed values met outside the checks above; the message names the file
        // but not the object.
        errors.push_back(file + ": " + e.what());
    }
    if (!errors.empty()) {
        error.clear();
        // With 23 errors the text holds the first 20, one per line, and then "(3 more)".
        for (size_t i = 0; i < errors.size() && i < 20; ++i) error += (i ? "\n" : "") + errors[i];
        if (errors.size() > 20) error += "\n(" + std::to_string(errors.size() - 20) + " more)";
        // The half-built scene is destroyed here with its pointer, so a caller gets a complete
        // scene or none.
        return nullptr;
    }
    return scene;
}
