// The scenario-script reader and every step's arguments on any bytes, against a small scene.
// A run is held to a few frames so that a long wait is not mistaken for a hang.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "FuzzRuntime.h"
#include "runtime/core/Script.h"

namespace {
constexpr int kFramesPerInput = 8;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cout.setstate(std::ios::badbit);  // `print` and friends: only crashes matter here
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzRuntime* fuzz = new FuzzRuntime;
    Engine& engine = *fuzz->runtime->engine;
    std::string error;
    if (!engine.LoadNow("render_empty", error)) std::abort();
    ScriptContext ctx(engine, 1.0f / 60.0f);
    int frames = 0;
    ctx.beforeFrame.push_back([&] {
        if (++frames > kFramesPerInput) ctx.stopRequested = true;
    });
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    RunScript(in, "fuzz.nws", ctx, fuzz->runtime->steps);
    return 0;
}
