#pragma once
// The scene reader's first pass: the file's JSON, and prefab instances expanded into plain object
// descriptions (the prefab's objects under the instance's name, pose and overrides).
#include <nlohmann/json.hpp>
#include <string>

#include "runtime/core/SceneFile.h"

namespace scene_detail {

// A problem that ends the load; the message names the file and the object.
struct LoadError {
    std::string message;
};

// The text as JSON (comments allowed); false with the file named in error.
bool ParseJson(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error);
bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::string& error);

// Replaces every prefab instance in objects (the scene's "objects" array) by what it stands for,
// at every depth; throws LoadError.
void ExpandPrefabs(nlohmann::json& objects, const SceneSource& source, const nlohmann::json& inlinePrefabs,
                   const std::string& file);

}  // namespace scene_detail
