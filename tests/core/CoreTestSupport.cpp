/*
 * Turns a JSON string into a scene file in the process's own temporary folder and has the engine
 * load it from there by path.
 */
#include "CoreTestSupport.h"

#include <filesystem>
#include <fstream>

std::string CoreWorld::LoadText(const std::string& json, const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("nw-core-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    const auto file = dir / "scenes" / (name + ".json");
    std::ofstream(file) << json;
    std::string error;
    if (!engine().LoadNow(file.string(), error)) return error;
    return "";
}
