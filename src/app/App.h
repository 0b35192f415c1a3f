#pragma once
// Wires a run of the game: every area's install, the game's behaviours, the store.
#include <memory>

#include "runtime/core/Runtime.h"

class Prefs;

// A runtime with every area installed (headless variants when options.headless).
std::unique_ptr<Runtime> CreateRuntime(const RunOptions& options, Prefs& prefs);

// Runs the script and/or the seconds of options on the headless clock; the exit code.
int RunHeadless(Runtime& runtime);

// Runs the game in its window until it quits; the exit code.
int RunWindow(Runtime& runtime);

// The scene a plain start opens.
std::string DefaultScene();
