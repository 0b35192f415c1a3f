#pragma once
// Scenario scripts: one step a line, '#' comments. Each area registers its own steps.
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

class Behaviour;
class Engine;
class GameObject;

class ScriptContext {
public:
    explicit ScriptContext(Engine& engine, float frameSeconds) : engine(engine), frameSeconds(frameSeconds) {}

    Engine& engine;
    float frameSeconds;  // the headless clock's frame time

    // Object by path ("HUD/Controls") or "@Type.Field"; nullptr with the reason in error.
    GameObject* ResolveObject(const std::string& path, std::string& error) const;
    // Behaviour by object path (first with the method) or by type name when the scene holds one.
    Behaviour* ResolveTarget(const std::string& target, const std::string& method, std::string& error) const;
    void RunFrames(int frames);
    // Advances the clock by seconds (frames of frameSeconds); game time moves with the time scale.
    void RunSeconds(float seconds);
    // Hook run before every frame a step runs (input steps hold the joystick this way).
    std::vector<std::function<void()>> beforeFrame;
    // Set by a hook when the run must end (the window closed, SIGTERM): no more frames or steps.
    bool stopRequested = false;
};

// A step returns "" on success, or what went wrong (expected and actual value).
using ScriptStep = std::function<std::string(ScriptContext&, const std::vector<std::string>& args)>;

class ScriptSteps {
public:
    void Add(const std::string& name, std::string usage, ScriptStep step) { steps_[name] = {std::move(usage), std::move(step)}; }
    struct Entry {
        std::string usage;
        ScriptStep step;
    };
    const Entry* Find(const std::string& name) const;
    const std::map<std::string, Entry>& All() const { return steps_; }

private:
    std::map<std::string, Entry> steps_;
};

// The steps of the core: wait, frames, set, expect, expect-active, call, load, expect-scene, print.
void AddCoreSteps(ScriptSteps& steps);

// Runs a script file; returns 0 when every step passed, otherwise prints "FILE:LINE: message" and
// returns 1 (also when the run was stopped before the script's end).
int RunScript(const std::string& file, ScriptContext& ctx, const ScriptSteps& steps);
// The same from a stream; file names it in the messages.
int RunScript(std::istream& in, const std::string& file, ScriptContext& ctx, const ScriptSteps& steps);
