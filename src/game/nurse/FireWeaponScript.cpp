#include "game/nurse/FireWeaponScript.h"

#include "game/common/Show.h"
#include "game/nurse/Nurse.h"
#include "game/player/PlayerControl.h"
#include "game/world/FuelCanCollectible.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Render.h"

namespace {
const Vec2 VIEW_CENTRE{0.5f, 0.5f};
}  // namespace

void FireWeaponScript::Bind(Binder& b) {
    b("cam", cam);
    b("Player", Player);
    b("nurse", nurse);
    b("MetalCage", MetalCage);
    b("GunRecoil", GunRecoil);
    b("BulletGenerator", BulletGenerator);
    b("ShotSound", ShotSound);
    b("SpecialShotSound", SpecialShotSound);
    b("EmptyGunSound", EmptyGunSound);
    b.Op("FireNormal", &FireWeaponScript::FireNormal);
    b.Op("FireSpecial", &FireWeaponScript::FireSpecial);
}

// Through the centre of the view, past interaction zones and room volumes: a zone between the
// gun and the Nurse must not swallow the shot. Her own volume is a body and is still hit.
bool FireWeaponScript::Shoot(RaycastHit& hit) const {
    return cam && GetPhysics().RaycastFromCamera(*cam, VIEW_CENTRE, hit, Physics::RayStops::SkipZones);
}

void FireWeaponScript::FireNormal() {
    if (GetPrefs().GetInt(SHELL_COUNT, 0) <= 0) {
        PlayUnlessPlaying(EmptyGunSound);
        return;
    }
    PlayFromStart(ShotSound);
    if (GunRecoil) GunRecoil->Play();
    RaycastHit hit;
    if (!Shoot(hit)) return;  // into empty space: no shell spent
    if (hit.Tag() == ENEMY_TAG) {
        if (nurse) nurse->GotShot();
    } else if (hit.Tag() == METAL_CAGE_TAG) {
        if (MetalCage) MetalCage->OpenCage();
    }
    if (Player) Player->UseShell();
}

void FireWeaponScript::FireSpecial() {
    // The button is hidden without the shell, but a scripted call could still reach here.
    if (GetPrefs().GetInt(ANTI_NURSE_SHELL_COLLECTED, 0) != 1) return;
    if (GunRecoil) GunRecoil->Play();
    PlayFromStart(SpecialShotSound);
    RaycastHit hit;
    if (Shoot(hit)) {
        if (hit.Tag() == ENEMY_TAG && nurse) nurse->FreezeNurse();
        if (Player) Player->UseAntiNurseShell();
    }
    if (BulletGenerator) BulletGenerator->SetEnabled(true);
}
