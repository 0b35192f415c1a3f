#include "runtime/core/Prefabs.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using nlohmann::json;
namespace fs = std::filesystem;

namespace scene_detail {

bool ParseJson(const std::string& text, const std::string& file, json& out, std::string& error) {
    try {
        out = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {  // a syntax error, or a number beyond the double range (1e400)
        error = file + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::string& file, json& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    // Parsing from memory is several times faster than from the stream.
    std::stringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), file, out, error);
}

namespace {

// Far more than any level holds; a prefab that contains itself many times over would otherwise
// expand for ever (ten copies sixteen levels deep).
constexpr int kMaxExpandedObjects = 200000;

// Expands prefab instances into plain object descriptions.
class PrefabExpander {
public:
    PrefabExpander(const SceneSource& source, const json& inlinePrefabs, const std::string& file)
        : source_(source), inline_(inlinePrefabs), file_(file) {}

    json Expand(json o, int depth = 0) {
        if (!o.is_object()) throw LoadError{file_ + ": an object description must be a JSON object, got " + o.dump()};
        if (depth > 16) throw LoadError{file_ + ": prefabs nest too deep (a prefab that contains itself?)"};
        if (++expanded_ > kMaxExpandedObjects)
            throw LoadError{file_ + ": more than " + std::to_string(kMaxExpandedObjects) +
                            " objects once prefabs are expanded (a prefab that contains itself?)"};
        if (!o.contains("prefab")) return ExpandChildren(std::move(o), depth);
        if (!o["prefab"].is_string()) throw LoadError{file_ + ": \"prefab\" must be a name"};
        const std::string name = o["prefab"];
        json result = Instance(o, name);
        // Say which prefab file a fault below is in: the building's areas are prefabs of prefabs.
        try {
            result = ExpandChildren(std::move(result), depth);
        } catch (const LoadError& e) {
            throw LoadError{e.message + " (in prefab '" + name + "')"};
        }
        // After the expansion, so an override reaches into the prefabs this one instances.
        if (o.contains("override")) ApplyOverrides(result, o["override"], name);
        return result;
    }

private:
    // The prefab's tree with the instance's keys replaced and its lists appended.
    json Instance(const json& o, const std::string& name) {
        json result = Prefab(name);
        for (const auto& [k, v] : o.items()) {
            if (k == "prefab" || k == "override") continue;
            if (k == "components" || k == "children") {
                if (!v.is_array()) throw LoadError{file_ + ": \"" + k + "\" of prefab instance '" + name + "' must be an array"};
                for (const auto& e : v) result[k].push_back(e);
            } else {
                result[k] = v;
            }
        }
        return result;
    }

    json ExpandChildren(json result, int depth) {
        if (result.contains("children")) {
            json& children = result["children"];
            if (!children.is_array())
                throw LoadError{file_ + ": \"children\" of '" + result.value("name", std::string("?")) + "' must be an array"};
            for (auto& c : children) c = Expand(std::move(c), depth + 1);
        }
        return result;
    }

    // "Door" or "building/Ward1": names below the prefab folders, which cannot leave them.
    static bool ValidPrefabName(const std::string& name) {
        std::stringstream ss(name);
        std::string part;
        int parts = 0;
        while (std::getline(ss, part, '/')) {
            if (part.empty()) return false;
            for (char c : part)
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
            ++parts;
        }
        return parts > 0 && name.back() != '/';
    }

    json Prefab(const std::string& name) {
        if (inline_.is_object() && inline_.contains(name)) return inline_[name];
        if (!ValidPrefabName(name))
            throw LoadError{file_ + ": prefab name '" + name + "' must be NAME or FOLDER/NAME (letters, digits, '-', '_')"};
        if (auto it = files_.find(name); it != files_.end()) return it->second;
        for (const auto& dir : source_.prefabDirs) {
            const std::string path = dir + "/" + name + ".json";
            std::error_code ec;  // a name too long for a path is no prefab, not an abort
            if (!fs::exists(path, ec)) continue;
            json j;
            std::string error;
            if (!ReadJsonFile(path, j, error)) throw LoadError{error};
            return files_[name] = std::move(j);
        }
        throw LoadError{file_ + ": unknown prefab '" + name + "'"};
    }

    // "Type", "Type#N" or "child/path/Type": merges fields into that component of the prefab.
    void ApplyOverrides(json& object, const json& overrides, const std::string& prefab) {
        if (!overrides.is_object()) throw LoadError{file_ + ": \"override\" of prefab '" + prefab + "' must be an object"};
        for (auto& [where, fields] : overrides.items()) {
            std::string path = where, type = where;
            const size_t slash = where.rfind('/');
            json* target = &object;
            if (slash != std::string::npos) {
                path = where.substr(0, slash);
                type = where.substr(slash + 1);
                target = Child(object, path);
            }
            int index = 0;
            if (const size_t hash = type.find('#'); hash != std::string::npos) {
                index = std::atoi(type.c_str() + hash + 1);
                type = type.substr(0, hash);
            }
            json* component = nullptr;
            if (target && target->contains("components"))
                for (auto& c : (*target)["components"])
                    if (c.value("type", std::string()) == type && index-- == 0) component = &c;
            if (!component) throw LoadError{file_ + ": override '" + where + "' of prefab '" + prefab + "' matches no component"};
            if (!fields.is_object()) throw LoadError{file_ + ": override '" + where + "' must be an object of fields"};
            for (auto& [k, v] : fields.items()) (*component)[k] = v;
        }
    }

    json* Child(json& object, const std::string& path) {
        json* at = &object;
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/')) {
            json* next = nullptr;
            if (at->contains("children"))
                for (auto& c : (*at)["children"])
                    if (c.value("name", std::string()) == part) next = &c;
            if (!next) return nullptr;
            at = next;
        }
        return at;
    }

    const SceneSource& source_;
    int expanded_ = 0;
    const json& inline_;
    std::map<std::string, json> files_;  // each prefab file is read once per load
    std::string file_;
};

}  // namespace

void ExpandPrefabs(json& objects, const SceneSource& source, const json& inlinePrefabs, const std::string& file) {
    PrefabExpander expander(source, inlinePrefabs, file);
    for (json& o : objects) o = expander.Expand(std::move(o));
}

}  // namespace scene_detail
