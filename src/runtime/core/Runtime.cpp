/*
 * Builds a run's engine over the source tree's scene and prefab folders, seeds its random numbers
 * from the options and adds the core script steps; teardown drops the engine before the objects
 * the runtime owns.
 */
#include "runtime/core/Runtime.h"

#include "runtime/core/AssetDirs.h"

namespace {
SceneSource DefaultSource() {
    SceneSource s;
    s.sceneDirs = {SourceAssetsDir() + "/scenes"};
    s.prefabDirs = {SourceAssetsDir() + "/prefabs"};
    return s;
}
}  // namespace

Runtime::Runtime(RunOptions opts) : options(std::move(opts)) {
    engine = std::make_unique<Engine>(registry, DefaultSource());
    engine->GetRandom().Seed(options.seed);
    AddCoreSteps(steps);
}

Runtime::~Runtime() {
    engine.reset();  // discards the scene while the services still exist
    while (!owned_.empty()) owned_.pop_back();
}

Services& Runtime::MutableServices() { return engine->MutableServices(); }
