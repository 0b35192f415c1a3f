/*
 * Builds the audio subsystem over the generated sounds folder, then hooks it into the runtime as
 * the listener service, a component factory and script steps.
 */
#include "runtime/audio/Install.h"

#include <iostream>

#include "runtime/audio/AudioSteps.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/audio/ClipSource.h"
#include "runtime/core/AssetDirs.h"
#include "runtime/core/Runtime.h"

void InstallAudio(Runtime& runtime) {
    AudioSystem& audio =
        runtime.AddSubsystem(std::make_unique<AudioSystem>(GeneratedAssetsDir() + "/sounds"));
    if (!audio.Library().Errors().empty()) std::cerr << "audio: " << audio.Library().Errors();
    // A film mixes its own sound; without a mixer the game runs silent on the same state.
    if (!runtime.options.headless && runtime.options.film.empty())
        audio.OpenMixer(runtime.options.verbose, runtime.options.backgroundAudio);
    runtime.MutableServices().listener = &audio;
    // The factory and each source it makes hold this library by reference, so the subsystem has to
    // outlive them.
    const ClipLibrary& library = audio.Library();
    runtime.registry.Add("AudioSource", [&library] { return std::make_unique<ClipSource>(library); });
    AddAudioSteps(runtime.steps);
}
