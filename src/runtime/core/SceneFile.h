#pragma once
// Builds a scene from its JSON file: objects, prefabs with overrides, components bound through
// the Binder. Errors name the file, the object and the field.
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/Registry.h"

struct SceneSource {
    std::vector<std::string> sceneDirs;   // where "NAME.json" is looked for
    std::vector<std::string> prefabDirs;  // where prefab "NAME.json" is looked for
};

// The file a scene name stands for: NAME itself when it ends in .json, otherwise the first
// NAME.json in the scene folders; empty when there is none.
std::string FindSceneFile(const SceneSource& source, const std::string& name);

// nullptr with every problem in error (one per line) when the file is bad.
std::unique_ptr<Scene> LoadSceneFile(const std::string& file, const std::string& sceneName, const SceneSource& source,
                                     const Registry& registry, const Services& services, std::string& error);
// The same from the file's text, already in memory (file names it in errors and finds the prefabs
// folder beside it).
std::unique_ptr<Scene> LoadSceneFromText(const std::string& text, const std::string& file, const std::string& sceneName,
                                         const SceneSource& source, const Registry& registry, const Services& services,
                                         std::string& error);
