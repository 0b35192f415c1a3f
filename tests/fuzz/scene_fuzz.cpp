// The scene reader on any bytes: JSON, prefab expansion (inline and the project's prefabs),
// components and their fields, references and calls. Any input ends in a scene or an error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRuntime.h"
#include "runtime/core/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzRuntime* fuzz = new FuzzRuntime;  // one for the run: building it costs far more than a scene
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    Engine& engine = *fuzz->runtime->engine;
    const std::string file = std::string(NW_SOURCE_ASSETS) + "/scenes/fuzz.json";  // prefabs beside it
    auto scene = LoadSceneFromText(text, file, "Fuzz", engine.Source(), fuzz->runtime->registry, engine.GetServices(), error);
    if (!scene && error.empty()) std::abort();  // a refusal must say why
    if (scene) scene->Discard();
    return 0;
}
