#pragma once
// The whole headless runtime on a fixture scene, with a store in a fresh folder that survives
// Restart() (an app restart) for the tests of what carries across runs.
#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Scene.h"
#include "runtime/core/Runtime.h"
#include "runtime/prefs/SqlitePrefs.h"

class GameWorld {
public:
    explicit GameWorld(uint64_t seed = 1);
    ~GameWorld();

    // Loads a scene by name (fixtures first); "" on success, else the error.
    std::string Load(const std::string& scene);
    // Drops the runtime and the store, reopens both: what a new run of the app sees.
    void Restart();

    void Frames(int n);
    void Seconds(float s);  // on the headless clock; game time moves with the time scale
    // Runs a script file from the fixtures; 0 when every step passed.
    int Script(const std::string& file);
    // Runs one script step ("teleport", {"Player", "1", "0", "2"}); "" when it passed, else why not.
    std::string Step(const std::string& name, const std::vector<std::string>& args);

    Scene& scene() const { return *runtime->engine->CurrentScene(); }
    GameObject* Find(const std::string& path) const { return scene().Find(path); }
    bool Active(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* First() const {
        return scene().FindFirst<T>();
    }
    // Moves an object and runs a few frames, so the fixed steps report what it entered and left.
    void Put(const std::string& path, const Vec3& at);
    // Runs a bound operation as a button would.
    void Call(const std::string& path, const std::string& method);
    Prefs& prefs() const { return *store; }
    Time& time() const { return runtime->engine->GetTime(); }

    std::string dir;
    uint64_t seed;
    std::unique_ptr<SqlitePrefs> store;
    std::unique_ptr<Runtime> runtime;

private:
    void Boot();
};
