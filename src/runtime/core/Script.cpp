/*
 * Runs a scenario line by line: the first token of a line picks a registered step, and the rest go
 * to it as arguments. A step fails by returning text or by throwing, and the first failure ends
 * the run with 1. Steps reach the game through ScriptContext, which looks objects and behaviours
 * up in the engine's current scene at each call and stores none of them. RunFrames runs the hooks
 * before each engine frame; a hook that sets stopRequested ends first the frames, then the script.
 */
#include "runtime/core/Script.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/Behaviour.h"
#include "platform/Scene.h"
#include "runtime/core/Engine.h"

namespace {

// Quotes count only at the start of a token: "HUD/My Panel" in quotes is one token, but a"b c"
// splits into a"b and c". A quoted token may be empty, and there is no escape for a quote inside
// one.
std::vector<std::string> Tokenize(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string token;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) token += line[i];
            // Steps over the closing quote. When the quote was left open, i ends one past the
            // size, which the < tests above still treat as the end.
            ++i;
        } else {
            for (; i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])); ++i) token += line[i];
        }
        out.push_back(token);
    }
    return out;
}

std::vector<Component*> ComponentsOfType(const Scene& scene, const std::string& type) {
    std::vector<Component*> out;
    for (auto& o : scene.Objects())
        for (auto& c : o->Components())
            if (type == c->TypeName()) out.push_back(c.get());
    return out;
}

}  // namespace

GameObject* ScriptContext::ResolveObject(const std::string& path, std::string& error) const {
    Scene* scene = engine.CurrentScene();
    if (!scene) {
        error = "no scene is loaded";
        return nullptr;
    }
    if (!path.empty() && path[0] == '@') {
        const std::string ref = path.substr(1);
        const size_t dot = ref.find('.');
        // With no dot, npos as the length takes the whole of ref: "@Door" gives type Door,
        // "@Door.target" gives type Door and field target.
        const std::string type = ref.substr(0, dot);
        auto found = ComponentsOfType(*scene, type);
        if (found.size() != 1) {
            error = "'" + path + "': the scene holds " + std::to_string(found.size()) + " " + type + " (needs exactly one)";
            return nullptr;
        }
        if (dot == std::string::npos) return &found[0]->Object();
        const std::string field = ref.substr(dot + 1);
        const auto* targets = scene->ReferenceOf(found[0], field);
        if (!targets || targets->empty() || !(*targets)[0]) {
            error = "'" + path + "': " + type + "." + field + " refers to no object in the scene data";
            return nullptr;
        }
        return (*targets)[0];
    }
    GameObject* o = scene->Find(path);
    if (!o) error = "no object at path '" + path + "'";
    return o;
}

Behaviour* ScriptContext::ResolveTarget(const std::string& target, const std::string& method, std::string& error) const {
    Scene* scene = engine.CurrentScene();
    if (!scene) {
        error = "no scene is loaded";
        return nullptr;
    }
    // Type names come before paths: an object whose path equals the name of a component type in
    // the scene is not looked up.
    auto ofType = ComponentsOfType(*scene, target);
    if (ofType.size() > 1) {
        error = "the scene holds " + std::to_string(ofType.size()) + " " + target + "; name the object by path";
        return nullptr;
    }
    if (ofType.size() == 1) {
        auto* b = dynamic_cast<Behaviour*>(ofType[0]);
        if (!b || !b->FindOperation(method)) {
            error = target + " has no operation '" + method + "'";
            return nullptr;
        }
        return b;
    }
    GameObject* o = ResolveObject(target, error);
    if (!o) return nullptr;
    for (auto& c : o->Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->FindOperation(method)) return b;
    error = "no behaviour of '" + o->Path() + "' has an operation '" + method + "'";
    return nullptr;
}

void ScriptContext::RunFrames(int frames) {
    for (int i = 0; i < frames && !stopRequested; ++i) {
        for (auto& hook : beforeFrame) hook();
        // A hook may have just asked to stop; the frame it ran for is then not played.
        if (stopRequested) break;
        engine.Frame(frameSeconds);
    }
}

void ScriptContext::RunSeconds(float seconds) {
    // Rounds to the nearest whole frame: at 0.02 s a frame, 0.5 s is 25 frames and 0.005 s is
    // none.
    RunFrames(static_cast<int>(std::lround(seconds / frameSeconds)));
}

const ScriptSteps::Entry* ScriptSteps::Find(const std::string& name) const {
    auto it = steps_.find(name);
    // The pointer stays valid when other steps are added, since map entries do not move.
    return it == steps_.end() ? nullptr : &it->second;
}

int RunScript(const std::string& file, ScriptContext& ctx, const ScriptSteps& steps) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << file << ": cannot be read\n";
        return 1;
    }
    return RunScript(in, file, ctx, steps);
}

int RunScript(std::istream& in, const std::string& file, ScriptContext& ctx, const ScriptSteps& steps) {
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> tokens = Tokenize(line);
        // Blank means what the tokenizer skips (a form feed, a vertical tab too).
        if (tokens.empty() || tokens[0][0] == '#') continue;
        const size_t first = line.find_first_not_of(" \t\f\v");
        const std::string name = tokens[0];
        tokens.erase(tokens.begin());
        const ScriptSteps::Entry* step = steps.Find(name);
        if (!step) {
            std::cerr << file << ":" << lineNo << ": unknown step '" << name << "' (steps:";
            for (auto& [n, e] : steps.All()) std::cerr << " " << n;
            std::cerr << ")\n";
            return 1;
        }
        std::string failure;
        // Steps may let number parsing and the like throw; the usage text then tells the script's
        // writer what was expected.
        try {
            failure = step->step(ctx, tokens);
        } catch (const std::exception& e) {
            failure = std::string("bad arguments (") + e.what() + "); usage: " + step->usage;
        }
        if (!failure.empty()) {
            std::cerr << file << ":" << lineNo << ": " << line.substr(first) << "\n  " << failure << "\n";
            return 1;
        }
        // Tested after the failure, so a step that failed because of the stop still prints its own
        // message.
        if (ctx.stopRequested) {
            std::cerr << file << ":" << lineNo << ": stopped here (the window closed or the run was asked to end)\n";
            return 1;
        }
    }
    return 0;
}
