#pragma once
class ScriptSteps;

// "expect-playing PATH true|false": the audio source on that object is (not) playing.
void AddAudioSteps(ScriptSteps& steps);
