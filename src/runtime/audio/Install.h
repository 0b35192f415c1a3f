#pragma once
class Runtime;

// Registers "AudioSource"; sets the listener service; adds the audio subsystem (with SDL2_mixer,
// falling back to the dummy driver, unless headless) and the script step expect-playing.
// Clips are the WAV files in the build's generated sounds folder.
void InstallAudio(Runtime& runtime);
