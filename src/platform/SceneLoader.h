#pragma once
// Asynchronous scene loading by name. The load counts frames, not game time, so it goes on
// while the game is paused. With activation held back its progress stops at 0.9.
#include <memory>
#include <string>

struct SceneLoad {
    std::string sceneName;
    float progress = 0.0f;          // 0..1
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string error;              // why the load failed, empty when it did not
};

class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual std::shared_ptr<SceneLoad> LoadAsync(const std::string& sceneName) = 0;
    virtual const std::string& ActiveSceneName() const = 0;
};
