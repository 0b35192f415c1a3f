#include "runtime/audio/Install.h"

#include <iostream>
#include <optional>

#include "runtime/audio/AudioSteps.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/audio/ClipSource.h"
#include "runtime/core/AssetDirs.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

void InstallAudio(Runtime& runtime) {
    AudioSystem& audio =
        runtime.AddSubsystem(std::make_unique<AudioSystem>(GeneratedAssetsDir() + "/sounds"));
    if (!audio.Library().Errors().empty()) std::cerr << "audio: " << audio.Library().Errors();
    if (!runtime.options.headless && runtime.options.film.empty()) {  // a film mixes its own sound
        std::string notes;
        {
            // Sound drivers talk on stderr while they probe; that belongs in the log.
            std::optional<StderrToLog> quiet;
            if (!runtime.options.verbose) quiet.emplace();
            audio.OpenMixer(notes);  // without a mixer the game runs silent on the same state
        }
        if (!notes.empty() && runtime.options.verbose) std::cerr << notes << "\n";
        else if (!notes.empty()) LogOnly(notes);
    }
    runtime.MutableServices().listener = &audio;
    const ClipLibrary& library = audio.Library();
    runtime.registry.Add("AudioSource", [&library] { return std::make_unique<ClipSource>(library); });
    AddAudioSteps(runtime.steps);
}
