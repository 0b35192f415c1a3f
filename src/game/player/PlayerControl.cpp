/*
 * Keeps what the player carries, shows tips and the map, and ends the day by a win or a death.
 * Pickups go through Increase and Decrease or set a flag, and both ways write to the prefs as well
 * as to the screen, so the stored counts and the fields stay in step. Win, Die and DieByTrap share
 * the Won and dead flags: a death is refused once either is set, and a win once dead is. Each of
 * the three ends movement through EndMoving before it tells Control what happened.
 */
#include "game/player/PlayerControl.h"

#include "game/gameflow/GameControl.h"
#include "game/common/Show.h"
#include "game/player/CameraEffects.h"
#include "game/player/MapView.h"
#include "game/player/MovementControls.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Ui.h"

void PlayerControl::Bind(Binder& b) {
    b("Controls", Controls);
    b("PlayerGun", PlayerGun);
    b("NurseAttack", NurseAttack);
    b("DeathSounds", DeathSounds);
    b("FinalBell", FinalBell);
    b("PlayerMovementAudio", PlayerMovementAudio);
    b("Stabbed", Stabbed);
    b("Control", Control);
    b("Movement", Movement);
    b("LookScript", LookScript);
    b("CamTremble", CamTremble);
    b("SixthSenseText", SixthSenseText);
    b("ShellsLeftText", ShellsLeftText);
    b("FusesLeftText", FusesLeftText);
    b("ShellsLeftIcon", ShellsLeftIcon);
    b("FusesLeftIcon", FusesLeftIcon);
    b("FuelCanIcon", FuelCanIcon);
    b("CrowbarIcon", CrowbarIcon);
    b("Crossair", Crossair);
    b("MainKeyIcon", MainKeyIcon);
    b("NurseKeyIcon", NurseKeyIcon);
    b("BloodyScreen", BloodyScreen);
    b("SixthSenseButton", SixthSenseButton);
    b("NormalFireButton", NormalFireButton);
    b("AntiNurseFireButton", AntiNurseFireButton);
    b("NormalLight", NormalLight);
    b("FinalLight", FinalLight);
    b("NurseFront", NurseFront);
    b("Cam", Cam);
    b("PlayerPosition", PlayerPosition);
    b("CrawledPlayerPosition", CrawledPlayerPosition);
    b("Map", Map);
    b("TrapDeathAnimation", TrapDeathAnimation);
    b.Op("SetItemCounts", &PlayerControl::SetItemCounts);
    b.Op("CollectGun", &PlayerControl::CollectGun);
    b.Op("CollectShell", &PlayerControl::CollectShell);
    b.Op("UseShell", &PlayerControl::UseShell);
    b.Op("CollectAntiNurseShell", &PlayerControl::CollectAntiNurseShell);
    b.Op("UseAntiNurseShell", &PlayerControl::UseAntiNurseShell);
    b.Op("CollectSixthSense", &PlayerControl::CollectSixthSense);
    b.Op("UseSixthSense", &PlayerControl::UseSixthSense);
    b.Op("AddFuse", &PlayerControl::AddFuse);
    b.Op("ReduceFuse", &PlayerControl::ReduceFuse);
    b.Op("CollectFuelCan", &PlayerControl::CollectFuelCan);
    b.Op("CollectCrowbar", &PlayerControl::CollectCrowbar);
    b.Op("CollectMainKey", &PlayerControl::CollectMainKey);
    b.Op("ShowTip", &PlayerControl::ShowTip);
    b.Op("OpenMap", &PlayerControl::OpenMap);
    b.Op("HideInRoom", &PlayerControl::HideInRoom);
    b.Op("SetHiding", &PlayerControl::SetHiding);
    b.Op("Win", &PlayerControl::Win);
    b.Op("Die", &PlayerControl::Die);
    b.Op("DieByTrap", &PlayerControl::DieByTrap);
    b.Op("isDead", &PlayerControl::isDead);
    b.Op("GetHiding", &PlayerControl::GetHiding);
    b.Op("IsInsideRoom", &PlayerControl::IsInsideRoom);
    b.State("dead", dead);
    b.State("Won", Won);
    b.State("isHiding", isHiding);
    b.State("insideRoom", insideRoom);
}

void PlayerControl::Start() {
    // Both rolls are stored under their keys as well as in the fields; the three counters go the
    // other way and are read from the prefs, with 0 when a key is absent.
    NurseKeySpawnRandomizer = GetRandom().Range(0, 3);
    CrowbarRandomizer = GetRandom().Range(0, 4);
    GetPrefs().SetInt("crowbarrandom", CrowbarRandomizer);
    GetPrefs().SetInt("nursekeyrandom", NurseKeySpawnRandomizer);
    CurrentFuses = GetPrefs().GetInt(FUSES_COLLECTED, 0);
    CurrentSixthSenseCount = GetPrefs().GetInt(SIXTH_SENSE_COUNT, 0);
    CurrentShellCount = GetPrefs().GetInt(SHELL_COUNT, 0);
}

void PlayerControl::SetItemCounts() {
    CurrentShellCount = GetPrefs().GetInt(SHELL_COUNT, 0);
    CurrentSixthSenseCount = GetPrefs().GetInt(SIXTH_SENSE_COUNT, 0);
    CurrentFuses = GetPrefs().GetInt(FUSES_COLLECTED, 0);
}

// Counters write through at once, so a death never loses a pickup.
void PlayerControl::Increase(int& counter, const char* key, GameObject* element, Text* label) {
    // The old value is tested: 0 to 1 shows the element, 1 to 2 only changes the stored number and
    // the label.
    if (counter++ == 0) Show(element);
    GetPrefs().SetInt(key, counter);
    if (label) label->SetText(std::to_string(counter));
}

void PlayerControl::Decrease(int& counter, const char* key, GameObject* element, Text* label) {
    // Needs a counter of at least 1. The new value is tested: 2 to 1 keeps the element, 1 to 0
    // hides it, and the label then reads 0.
    if (--counter == 0) Hide(element);
    GetPrefs().SetInt(key, counter);
    if (label) label->SetText(std::to_string(counter));
}

namespace {
// Lets an unbound component pass as a null object instead of being dereferenced.
GameObject* ObjectOf(Component* c) { return c ? &c->Object() : nullptr; }
}  // namespace

void PlayerControl::CollectShell() { Increase(CurrentShellCount, SHELL_COUNT, ObjectOf(ShellsLeftIcon), ShellsLeftText); }
void PlayerControl::UseShell() { Decrease(CurrentShellCount, SHELL_COUNT, ObjectOf(ShellsLeftIcon), ShellsLeftText); }
void PlayerControl::AddFuse() { Increase(CurrentFuses, FUSES_COLLECTED, ObjectOf(FusesLeftIcon), FusesLeftText); }
void PlayerControl::ReduceFuse() { Decrease(CurrentFuses, FUSES_COLLECTED, ObjectOf(FusesLeftIcon), FusesLeftText); }
void PlayerControl::CollectSixthSense() {
    Increase(CurrentSixthSenseCount, SIXTH_SENSE_COUNT, ObjectOf(SixthSenseButton), SixthSenseText);
}
void PlayerControl::UseSixthSense() {
    Decrease(CurrentSixthSenseCount, SIXTH_SENSE_COUNT, ObjectOf(SixthSenseButton), SixthSenseText);
}

void PlayerControl::CollectGun() {
    GetPrefs().SetInt(GUN_COLLECTED, 1);
    Show(PlayerGun);
    // The gun brings a shell while fewer than 3 are stored: 2 become 3, and 3 stay 3.
    if (GetPrefs().GetInt(SHELL_COUNT, 0) < 3) CollectShell();
    Show(NormalFireButton);
    Show(Crossair);
}

void PlayerControl::CollectFuelCan() {
    GetPrefs().SetInt(FUEL_COLLECTED, 1);
    Show(FuelCanIcon);
}

void PlayerControl::CollectCrowbar() {
    GetPrefs().SetInt(CROWBAR_COLLECTED, 1);
    Show(CrowbarIcon);
}

void PlayerControl::CollectAntiNurseShell() {
    GetPrefs().SetInt(ANTI_NURSE_SHELL_COLLECTED, 1);
    Show(AntiNurseFireButton);
}

void PlayerControl::UseAntiNurseShell() {
    // This is a flag, not a count, so one use takes it away however often the shell was collected.
    GetPrefs().SetInt(ANTI_NURSE_SHELL_COLLECTED, 0);
    Hide(AntiNurseFireButton);
}

void PlayerControl::CollectMainKey() {
    GetPrefs().SetInt(MAIN_KEY_COLLECTED, 1);
    Show(MainKeyIcon);
    Hide(NurseKeyIcon);
    Show(FinalLight);
    Hide(NormalLight);
    PlayUnlessPlaying(FinalBell);
}

void PlayerControl::ShowTip(Animation* tip) {
    // A tip asked for while another is up is dropped, not queued.
    if (TipBusy || !tip) return;
    StartSequence(TipFade(TIP_SECONDS, tip));
}

// Suspends at each wait and goes on later, so tip has to stay valid throughout. waitTime is used
// twice, once after the tip comes in and once after it starts to go out: 3 seconds would keep
// TipBusy set for about 6.
Sequence PlayerControl::TipFade(float waitTime, Animation* tip) {
    TipBusy = true;
    tip->Object().SetActive(true);
    tip->Play("tip-in");
    co_await Wait(waitTime);
    tip->Play("tip-out");
    co_await Wait(waitTime);
    tip->Object().SetActive(false);
    TipBusy = false;
}

void PlayerControl::OpenMap() {
    if (Map && Map->IsOpen()) {
        Map->Close();
        return;
    }
    GameObject* marker = PlayerPosition;
    // The crawling marker is moved over the player at height 10 before Open reads its position;
    // the standing marker is used where it is. With no marker the player's own position serves.
    if (Movement && Movement->isCrawling()) {
        marker = CrawledPlayerPosition;
        const Vec3 p = GetTransform().Position();
        if (marker) marker->GetTransform().SetPosition(Vec3(p.x, 10.0f, p.z));
    }
    Show(marker);
    if (Map) Map->Open(marker ? marker->GetTransform().Position() : GetTransform().Position(), GetTransform().Forward());
}

bool PlayerControl::GetStarting() {
    // Answers true once: the first call that finds 1 sets 0, and later calls return false until
    // Starting is 1 again.
    if (Starting != 1) return false;
    Starting = 0;
    return true;
}

void PlayerControl::Win() {
    if (dead) return;
    Won = true;
    if (Movement) Movement->EndMoving();
    if (Control) Control->AfterWin();
}

void PlayerControl::Die() {
    if (Won || dead) return;
    // Has to come before the controls are hidden, because closing an open map shows Controls and
    // calls StartMoving.
    if (Map) Map->Close();
    if (NurseAttack) NurseAttack->Play();
    for (AudioSource* s : PlayerMovementAudio) Hide(s);
    Hide(PlayerGun);
    if (!DeathSounds.empty()) {
        // The size is the upper bound for the random index, and the empty check keeps that range
        // from being 0 to 0.
        AudioSource* s = DeathSounds[GetRandom().Range(0, static_cast<int>(DeathSounds.size()))];
        if (s) s->Play();
    }
    dead = true;
    Hide(Controls);
    if (Movement) Movement->EndMoving();
    if (Cam && NurseFront) {
        // The view is carried by the Nurse's face from now on.
        Transform& cam = Cam->GetTransform();
        cam.SetParent(nullptr, true);
        cam.SetPosition(NurseFront->GetTransform().Position());
        cam.SetParent(&NurseFront->GetTransform(), true);
    }
    // Switched on after the camera has its new parent: a CameraShake keeps its rest position local
    // to the parent.
    if (LookScript) LookScript->SetEnabled(true);
    if (CamTremble) CamTremble->SetEnabled(true);
    if (Control) Control->AfterDeath();
}

// Unlike Die, this does not move the camera to the Nurse; the blood screen, the stab sound and the
// death clip take the place of her attack. Setting dead also makes a later Win or Die return at
// once.
void PlayerControl::DieByTrap() {
    if (Won || dead) return;
    if (Map) Map->Close();
    dead = true;
    Show(BloodyScreen);
    if (Stabbed) Stabbed->Play();
    if (TrapDeathAnimation) TrapDeathAnimation->Play("death-anim");
    for (AudioSource* s : PlayerMovementAudio) Hide(s);
    Hide(PlayerGun);
    Hide(Controls);
    if (Movement) Movement->EndMoving();
    if (Control) Control->AfterDeath();
}
