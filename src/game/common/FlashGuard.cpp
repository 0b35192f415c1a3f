#include "game/common/FlashGuard.h"

#include "game/common/Comfort.h"
#include "platform/Animation.h"
#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Ui.h"

void FlashGuard::Bind(Binder& b) {
    b("clips", clips);
    b("slow", slow);
    b("dim", dim);
}

// The full-strength values are the scene's own, taken once before any dimming.
void FlashGuard::Start() {
    auto collect = [&](auto& self, GameObject& o) -> void {
        for (Image* i : o.GetComponents<Image>()) images.push_back({i, i->color});
        for (Light* l : o.GetComponents<Light>()) lamps.push_back({l, l->intensity});
        for (Transform* child : o.GetTransform().Children()) self(self, child->Object());
    };
    collect(collect, Object());
    Apply(Read());
}

// The switch may change in the pause menu while the effect plays; the store is read again only
// once something was set.
void FlashGuard::Update() {
    const Prefs& prefs = GetPrefs();
    if (&prefs == readFrom && prefs.Changes() == readAt) return;
    const bool want = Read();
    if (want != reduced) Apply(want);
}

bool FlashGuard::Read() {
    const Prefs& prefs = GetPrefs();
    readFrom = &prefs;
    readAt = prefs.Changes();
    return FlashReduced(prefs);
}

void FlashGuard::Apply(bool on) {
    reduced = on;
    const float share = on ? dim : 1.0f;
    for (auto& [image, color] : images) image->color = Vec4(Vec3(color), color.a * share);
    for (auto& [light, intensity] : lamps) light->intensity = intensity * share;
    if (Animation* anim = Object().GetComponent<Animation>())
        for (const std::string& clip : clips) anim->SetSpeed(clip, on ? slow : 1.0f);
}
