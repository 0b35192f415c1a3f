/*
 * Registers a script step that compares an object's audio source with the expected playing state.
 * Bad arguments, an unresolved object and a missing source each return their own message before
 * the state is compared.
 */
#include "runtime/audio/AudioSteps.h"

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "runtime/core/Script.h"

void AddAudioSteps(ScriptSteps& steps) {
    steps.Add("expect-playing", "expect-playing PATH true|false  (the AudioSource on that object)",
              [](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
                  if (a.size() != 2 || (a[1] != "true" && a[1] != "false")) return "usage: expect-playing PATH true|false";
                  std::string error;
                  GameObject* o = ctx.ResolveObject(a[0], error);
                  if (!o) return error;
                  const AudioSource* s = o->GetComponent<AudioSource>();
                  if (!s) return "'" + o->Path() + "' has no AudioSource";
                  const bool want = a[1] == "true";
                  if (s->IsPlaying() == want) return "";
                  const std::string clip = s->Clip().empty() ? "no clip" : "clip '" + s->Clip() + "'";
                  // Reached when the state differs from the wanted one, so the actual state is
                  // worded as the opposite of want without asking the source again.
                  return "'" + o->Path() + "' (" + clip + ") is " + (want ? "silent" : "playing") + ", expected it " +
                         (want ? "playing" : "silent");
              });
}
