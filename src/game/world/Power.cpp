/*
 * Runs the power puzzle through flags in the preferences, which the three behaviours share; the
 * one direct call between them is from the generator to the lever. The generator needs fuel and
 * all fuses, then the hall circuit, before it allows shell making. Generator and lever may be used
 * in either order, as each leaves a flag that the other reads. The shell maker's permission is
 * cleared when the generator's Start runs, so the generator has to be started again each day.
 */
#include "game/world/Power.h"

#include "game/common/Show.h"
#include "game/common/ZoneVolume.h"
#include "game/player/PlayerControl.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"

namespace {
void Disable(Collider* c) {
    if (c) c->SetEnabled(false);
}
// The leading :: reaches the shared single-object Show; this overload only walks the group.
void Show(const std::vector<GameObject*>& group, bool on = true) {
    for (GameObject* o : group) ::Show(o, on);
}
void Hide(const std::vector<GameObject*>& group) { Show(group, false); }
}  // namespace

void GeneratorTrigger::Bind(Binder& b) {
    b("LeverSound", LeverSound);
    b("GeneratorRunning", GeneratorRunning);
    b("Player", Player);
    b("HallFuse", HallFuse);
    b("ActivationLights", ActivationLights);
    b("DeactivationLights", DeactivationLights);
    zone.Bind(b);
    b("FuseRequiredTip", FuseRequiredTip);
    b("FuelRequiredTip", FuelRequiredTip);
    b("HallwayRequiredTip", HallwayRequiredTip);
    b.Op("CheckGeneratorStatus", &GeneratorTrigger::CheckGeneratorStatus);
}

// Power for the shell maker never carries over to the next day.
void GeneratorTrigger::Start() { GetPrefs().SetInt(BULLET_GENERATION_ALLOWED, 0); }

void GeneratorTrigger::CheckGeneratorStatus() {
    Prefs& prefs = GetPrefs();
    const int placedFuses = prefs.GetInt(PLACED_FUSES, 0);
    const int fuelPlaced = prefs.GetInt(FUEL_PLACED, 0);
    const int mainHallFuse = prefs.GetInt(MAIN_HALL_FUSE, 0);
    // Fuel is tested before fuses, so a player lacking both gets the fuel tip. With fuel in, 2
    // placed fuses stop at the next test (2 < 3) and 3 go on.
    if (fuelPlaced != 1) {
        if (Player) Player->ShowTip(FuelRequiredTip);
        zone.Release();
        return;
    }
    if (placedFuses < FUSE_SLOTS) {
        if (Player) Player->ShowTip(FuseRequiredTip);
        zone.Release();
        return;
    }
    // With the circuit off the zone volume is left alone, so the player can come back after
    // throwing the lever; that second use is what sets the shell maker's flag.
    if (mainHallFuse == 1) {
        prefs.SetInt(BULLET_GENERATION_ALLOWED, 1);
        PlayUnlessPlaying(LeverSound);
        PlayUnlessPlaying(GeneratorRunning);
        Show(ActivationLights);
        Hide(DeactivationLights);
        if (HallFuse) HallFuse->StandbyGeneratorMode();
        DisableZoneVolume(*this);
    } else if (Player) {
        Player->ShowTip(HallwayRequiredTip);
    }
    zone.Release();
    // Up with fuel and fuses, even with the circuit still off: a lever thrown later shows green.
    prefs.SetInt(GENERATOR_UP, 1);
}

void LeverScript::Bind(Binder& b) {
    b("LeverUp", LeverUp);
    b("MyTrigger", MyTrigger);
    b("LeverSound", LeverSound);
    b("CircuitConnected", CircuitConnected);
    b("GreenLights", GreenLights);
    b("YellowLights", YellowLights);
    zone.Bind(b);
    b.Op("SwitchOn", &LeverScript::SwitchOn);
    b.Op("StandbyGeneratorMode", &LeverScript::StandbyGeneratorMode);
}

// A day that starts with the circuit on shows the lever thrown.
void LeverScript::Start() {
    // Runs the whole action again, so the lights, the stored flag and the disabled trigger match a
    // lever thrown by hand.
    if (GetPrefs().GetInt(MAIN_HALL_FUSE, 0) == 1) SwitchOn();
}

void LeverScript::SwitchOn() {
    if (GetPrefs().GetInt(GENERATOR_UP, 0) == 1) {
        Show(GreenLights);
        PlayFromStart(CircuitConnected);
    } else {
        Show(YellowLights);
    }
    if (LeverUp) LeverUp->Play();
    GetPrefs().SetInt(MAIN_HALL_FUSE, 1);
    PlayUnlessPlaying(LeverSound);
    zone.Release();
    Disable(MyTrigger);  // thrown once
}

void LeverScript::StandbyGeneratorMode() {
    // CheckGeneratorStatus calls this only with the circuit on; the test matters for calls by
    // operation name, which must not turn the lights green before the lever is thrown.
    if (GetPrefs().GetInt(MAIN_HALL_FUSE, 0) != 1) return;
    Hide(YellowLights);
    Show(GreenLights);
}

void BulletMaker::Bind(Binder& b) {
    b("BulletSpawnPoint", BulletSpawnPoint);
    b("AntiNurseBullet", AntiNurseBullet);
    b("BulletSpawnedSound", BulletSpawnedSound);
    b("Player", Player);
    zone.Bind(b);
    b("NeedsPowerSourceTip", NeedsPowerSourceTip);
    b.Op("GenerateBullet", &BulletMaker::GenerateBullet);
}

// No second shell while one is held.
void BulletMaker::Start() {
    if (GetPrefs().GetInt(ANTI_NURSE_SHELL_COLLECTED, 0) == 1) DisableZoneVolume(*this);
}

void BulletMaker::GenerateBullet() {
    if (GetPrefs().GetInt(BULLET_GENERATION_ALLOWED, 0) != 1) {
        if (Player) Player->ShowTip(NeedsPowerSourceTip);
        zone.Release();
        return;
    }
    if (GetPrefs().GetInt(ANTI_NURSE_SHELL_COLLECTED, 0) != 0) return;  // the button stays
    // Moved before it is shown; with no spawn point set it appears where it already stands.
    if (AntiNurseBullet && BulletSpawnPoint)
        AntiNurseBullet->GetTransform().SetPosition(BulletSpawnPoint->GetTransform().Position());
    PlayFromStart(BulletSpawnedSound);
    Show(AntiNurseBullet);
    DisableZoneVolume(*this);
    zone.Release();
}
