#include "runtime/core/Engine.h"

#include <iostream>

namespace {
constexpr int kMaxFixedStepsPerFrame = 8;  // a long frame does not spiral into ever more steps
}

Engine::Engine(Registry& registry, SceneSource source) : registry_(registry), source_(std::move(source)) {
    services_.time = &time_;
    services_.random = &random_;
    services_.input = &input_;
    services_.scenes = this;
    onError = [](const std::string& message) { std::cerr << message << "\n"; };
}

Engine::~Engine() {
    if (scene_) {
        for (Subsystem* s : subsystems_) s->SceneUnloading(*scene_);
        scene_->Discard();
    }
}

bool Engine::Build(const std::string& sceneName, std::unique_ptr<Scene>& out, std::string& error) {
    const std::string file = FindSceneFile(source_, sceneName);
    if (file.empty()) {
        error = "scene '" + sceneName + "' not found (looked for " + sceneName + ".json in";
        for (const auto& d : source_.sceneDirs) error += " " + d;
        error += ")";
        return false;
    }
    out = LoadSceneFile(file, sceneName, source_, registry_, services_, error);
    return out != nullptr;
}

bool Engine::LoadNow(const std::string& sceneName, std::string& error) {
    std::unique_ptr<Scene> next;
    if (!Build(sceneName, next, error)) return false;
    Swap(std::move(next), sceneName);
    return true;
}

void Engine::Swap(std::unique_ptr<Scene> next, const std::string& name) {
    if (scene_) {
        for (Subsystem* s : subsystems_) s->SceneUnloading(*scene_);
        scene_->Discard();
        scene_.reset();
    }
    scene_ = std::move(next);
    ++sceneSerial_;
    activeName_ = name;
    fixedAccumulator_ = 0.0;
    for (Subsystem* s : subsystems_) s->SceneLoaded(*scene_);
    scene_->Activate();
    if (onSceneActivated) onSceneActivated(*scene_);
}

std::shared_ptr<SceneLoad> Engine::LoadAsync(const std::string& sceneName) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = sceneName;
    loads_.push_back({load, 0, nullptr, sceneSerial_});
    return load;
}

void Engine::ApplicationFocus(bool focused) {
    if (!scene_) return;
    const std::vector<Behaviour*> targets = scene_->Behaviours();  // a hook may activate objects
    for (Behaviour* b : targets)
        if (b->IsActiveAndEnabled()) b->OnApplicationFocus(focused);
}

void Engine::Frame(float realSeconds) {
    time_.unscaledDeltaTime = realSeconds;
    time_.unscaledTime += realSeconds;
    time_.deltaTime = realSeconds * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    if (Scene* scene = scene_.get()) {
        for (Subsystem* s : subsystems_) s->BeginFrame(*scene, time_);

        fixedAccumulator_ += time_.deltaTime;
        const float frameDelta = time_.deltaTime;
        for (int i = 0; i < kMaxFixedStepsPerFrame && fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime; ++i) {
            fixedAccumulator_ -= time_.fixedDeltaTime;
            time_.deltaTime = time_.fixedDeltaTime;  // inside a fixed step, a frame is one step
            scene->FixedUpdate();
            for (Subsystem* s : subsystems_) s->FixedStep(*scene, time_);
        }
        if (fixedAccumulator_ > time_.fixedDeltaTime) fixedAccumulator_ = 0.0;
        time_.deltaTime = frameDelta;

        scene->Update();
        scene->GetScheduler().Tick();
        for (Subsystem* s : subsystems_) s->AfterUpdate(*scene, time_);
        scene->LateUpdate();
        for (Subsystem* s : subsystems_) s->EndFrame(*scene, time_);
    }
    input_.EndFrame();
    StepLoads();
}

// Loads count frames: the first frame builds the scene (progress 0.9), a later frame with
// activation allowed swaps it in. One load at a time, in the order they were asked for.
// A load held back by a scene that has gone can never be allowed any more (its owner's
// sequences went with the scene): it is dropped, or it would block every later load.
void Engine::StepLoads() {
    std::erase_if(loads_, [this](const PendingLoad& p) {
        if (p.owner == sceneSerial_ || p.load->allowSceneActivation) return false;
        p.load->error = "dropped: the scene that asked for it has gone";
        p.load->isDone = true;
        return true;
    });
    if (loads_.empty()) return;
    PendingLoad& p = loads_.front();
    ++p.framesSeen;
    if (!p.built && p.load->error.empty()) {
        std::string error;
        if (Build(p.load->sceneName, p.built, error)) {
            p.load->progress = 0.9f;
        } else {
            p.load->error = error;
            p.load->isDone = true;
            if (onError) onError(error);
            loads_.erase(loads_.begin());
        }
        return;
    }
    if (p.built && p.load->allowSceneActivation) {
        std::shared_ptr<SceneLoad> load = p.load;
        std::unique_ptr<Scene> next = std::move(p.built);
        loads_.erase(loads_.begin());
        Swap(std::move(next), load->sceneName);
        load->progress = 1.0f;
        load->isDone = true;
    }
}
