#pragma once
// The loop: owns the clock, the services, the current scene and the subsystems that the
// libraries plug in (physics, navigation, UI, animation, audio, renderer).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Registry.h"
#include "runtime/core/SceneFile.h"

// A runtime service with per-frame work. Every hook is optional.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // The scene has been built and bound; creation hooks have not run yet.
    virtual void SceneLoaded(Scene&) {}
    // The scene is about to be discarded.
    virtual void SceneUnloading(Scene&) {}
    // Start of a frame, before fixed steps: input dispatch (pointer events, clicks).
    virtual void BeginFrame(Scene&, const Time&) {}
    // After the behaviours' FixedUpdate of one step: physics, trigger notices, controller motion.
    virtual void FixedStep(Scene&, const Time&) {}
    // After Update and the scheduler: animation, navigation agents, audio, look.
    virtual void AfterUpdate(Scene&, const Time&) {}
    // After LateUpdate: rendering.
    virtual void EndFrame(Scene&, const Time&) {}
};

class Engine : public SceneLoader {
public:
    // Time, random, input and the scene loader are the engine's own; the others are set by installs.
    Engine(Registry& registry, SceneSource source);
    ~Engine() override;

    void AddSubsystem(Subsystem* s) { subsystems_.push_back(s); }
    // The first subsystem of a kind (benchmarks time one subsystem's step on its own).
    template <class T>
    T* FindSubsystem() const {
        for (Subsystem* s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Loads and activates a scene at once; false (with the message in error) when the file is bad.
    bool LoadNow(const std::string& sceneName, std::string& error);
    // Runs one frame of realSeconds of real time.
    void Frame(float realSeconds);
    // Tells the scene's active behaviours that the app lost or regained focus.
    void ApplicationFocus(bool focused);

    Scene* CurrentScene() const { return scene_.get(); }
    Time& GetTime() { return time_; }
    Input& GetInput() { return input_; }
    Random& GetRandom() { return random_; }
    const Services& GetServices() const { return services_; }
    Services& MutableServices() { return services_; }
    SceneSource& Source() { return source_; }
    Registry& GetRegistry() { return registry_; }

    // SceneLoader
    std::shared_ptr<SceneLoad> LoadAsync(const std::string& sceneName) override;
    const std::string& ActiveSceneName() const override { return activeName_; }

    // Called with every load error (bad scene file), once.
    std::function<void(const std::string&)> onError;
    // Called after a new scene has been activated.
    std::function<void(Scene&)> onSceneActivated;

private:
    void StepLoads();
    void Swap(std::unique_ptr<Scene> next, const std::string& name);

    bool Build(const std::string& sceneName, std::unique_ptr<Scene>& out, std::string& error);

    Registry& registry_;
    SceneSource source_;
    Services services_;
    Time time_;
    Input input_;
    Random random_;
    std::vector<Subsystem*> subsystems_;
    std::unique_ptr<Scene> scene_;
    std::string activeName_;
    double fixedAccumulator_ = 0.0;

    struct PendingLoad {
        std::shared_ptr<SceneLoad> load;
        int framesSeen = 0;
        std::unique_ptr<Scene> built;
        unsigned long long owner = 0;  // serial of the scene that asked for it
    };
    unsigned long long sceneSerial_ = 0;  // counts activated scenes
    std::vector<PendingLoad> loads_;
};
